#pragma once
// The raw data file as its readers take it: pieces of at most 80 characters
// (a longer line gives several), NUL bytes kept. "@@@" is a section marker
// only when it is a whole line, so that no stray "@@@" at the start of other
// text, or in the tail of a long line, shifts the sections after it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RawDataPiece {
  std::string text;  // with its "\n" when the line ends here
  bool marker = false;
  std::size_t line = 0;    // the number of the line it belongs to, from 1
  bool continued = false;  // a later piece of a line longer than one read
  bool line_ends = false;  // the line ends with this piece
};

// Reads ahead of the pieces it hands out: the stream is its own from the
// first piece to the end of the file (or the first read that fails).
class RawDataReader {
 public:
  explicit RawDataReader(std::FILE* raw) : raw_(raw), buffer_(buffer_size) {}
  // The next piece, valid until the next call; nullptr at the end of the
  // file. One piece is filled again each time: a record costs no allocation.
  const RawDataPiece* next();

 private:
  static constexpr std::size_t buffer_size = 65536;
  // False when nothing is left to read.
  bool fill();

  std::FILE* raw_;
  std::vector<char> buffer_;
  RawDataPiece piece_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_line_start_ = true;
  std::size_t line_ = 1;
};

// The plain decimal a text begins with, digits with at most one point
// between them and 15 digits in all, the form of nearly every number in the
// file: its value, rounded as strtod and from_chars round it, and its length;
// empty when the text begins with none. Inline: the readers take it for every
// field of millions of records.
struct PlainDecimal {
  double value = 0.0;
  std::size_t length = 0;
};
inline std::optional<PlainDecimal> leading_plain_decimal(std::string_view text) {
  // The digits as a whole number are exact in a double, and so is a power
  // of ten up to 10^22, so one division rounds as a correct reading does.
  static constexpr std::array<double, 16> powers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  uint64_t digits = 0;
  std::size_t count = 0, point = text.size(), at = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return std::nullopt;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
    } else if (c == '.' && point == text.size() && at > 0) {
      point = at;
    } else {
      break;
    }
  }
  if (count == 0 || point + 1 == at) return std::nullopt;
  const auto whole = static_cast<double>(digits);
  return PlainDecimal{point == text.size() ? whole : whole / powers[at - point - 1], at};
}
// The whole text as a plain decimal.
inline std::optional<double> plain_decimal(std::string_view text) {
  const std::optional<PlainDecimal> plain = leading_plain_decimal(text);
  if (!plain || plain->length != text.size()) return std::nullopt;
  return plain->value;
}

// The totals of one block of records: the throughput fields summed in 32-bit
// floating point, rounded after each addition, and the number of records.
struct SectionTotals {
  float sum = 0.0f;
  int16_t count = 0;
};

// What the walk over the sections meets, in file order. Every reader of the
// raw data file follows this one walk, so their sections and totals agree.
class RawSectionVisitor {
 public:
  virtual ~RawSectionVisitor() = default;
  // A line before the first marker, which no section holds.
  virtual void before_sections(const RawDataPiece&) {}
  // The marker that opens a header.
  virtual void section_opened(const RawDataPiece&) {}
  virtual void header_line(const RawDataPiece&) {}
  // The marker that closes the header; the records follow.
  virtual void records_opened(const RawDataPiece&) {}
  // A piece holding a tab is a station record; the totals include it.
  virtual void station_record(const RawDataPiece&, const SectionTotals&) {}
  // A piece without a tab is no station record and counts for nothing.
  virtual void other_line(const RawDataPiece&) {}
  // The records end at the next marker or at the end of the file.
  virtual void section_closed(const SectionTotals&, bool /* at_end_of_file */) {}
  // The file ended inside a header.
  virtual void header_cut_short() {}
};

// Skip to the first marker; then header lines up to the next marker, and
// records up to the marker after that or the end of the file.
void walk_raw_sections(std::FILE* raw, RawSectionVisitor& visitor);
