#include "results/raw_data_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A line of 200 characters, its end included, comes as pieces of 80, 80 and 40.
constexpr std::size_t piece_limit = 80;

enum class ReadState { skip, header, records, end };

// The number after the first tab, read as strtod reads it: leading blanks
// skipped, stopping at the first character that cannot continue it. A
// plain decimal that a field's end follows reads the same without it.
float add_throughput(float sum, const std::string& text, std::size_t tab) {
  const std::string_view after = std::string_view(text).substr(tab + 1);
  const std::optional<PlainDecimal> plain = leading_plain_decimal(after);
  const bool field_ends = plain && (plain->length == after.size() || after[plain->length] == '\t' ||
                                    after[plain->length] == '\r' || after[plain->length] == '\n');
  return static_cast<float>(static_cast<double>(sum) +
                            (field_ends ? plain->value : std::strtod(text.c_str() + tab + 1, nullptr)));
}

}  // namespace

bool RawDataReader::fill() {
  // Refills only once the buffer is used up, since reading overwrites what is in it.
  if (pos_ < len_) return true;
  pos_ = 0;
  len_ = std::fread(buffer_.data(), 1, buffer_.size(), raw_);
  return len_ > 0;
}

const RawDataPiece* RawDataReader::next() {
  RawDataPiece& piece = piece_;
  piece.text.clear();
  bool at_end = false;
  while (piece.text.size() < piece_limit) {
    if (!fill()) {
      at_end = true;
      break;
    }
    const char* start = buffer_.data() + pos_;
    const std::size_t avail = std::min(len_ - pos_, piece_limit - piece.text.size());
    const auto* line_end = static_cast<const char*>(std::memchr(start, '\n', avail));
    const std::size_t taken = line_end == nullptr ? avail : static_cast<std::size_t>(line_end - start) + 1;
    piece.text.append(start, taken);
    pos_ += taken;
    if (line_end != nullptr) break;
  }
  if (piece.text.empty()) return nullptr;
  // A full read: the line goes on unless the file ends here.
  if (!at_end && piece.text.back() != '\n' && !fill()) at_end = true;
  // The last line of a file may lack its line end and still be whole.
  piece.marker = at_line_start_ && (piece.text == "@@@\n" || (at_end && piece.text == "@@@"));
  piece.line = line_;
  piece.continued = !at_line_start_;
  piece.line_ends = piece.text.back() == '\n' || at_end;
  at_line_start_ = piece.text.back() == '\n';
  if (at_line_start_) ++line_;
  return &piece;
}

void walk_raw_sections(std::FILE* raw, RawSectionVisitor& visitor) {
  RawDataReader reader(raw);
  ReadState state = ReadState::skip;
  SectionTotals totals;
  while (state != ReadState::end) {
    const RawDataPiece* piece = reader.next();
    switch (state) {
      case ReadState::skip:
        if (!piece) {
          state = ReadState::end;
        } else if (piece->marker) {
          visitor.section_opened(*piece);
          state = ReadState::header;
        } else {
          visitor.before_sections(*piece);
        }
        break;
      case ReadState::header:
        if (!piece) {
          visitor.header_cut_short();
          state = ReadState::end;
        } else if (piece->marker) {
          totals = {};
          visitor.records_opened(*piece);
          state = ReadState::records;
        } else {
          visitor.header_line(*piece);
        }
        break;
      case ReadState::records:
        if (!piece) {
          visitor.section_closed(totals, true);
          state = ReadState::end;
        } else if (piece->marker) {
          visitor.section_closed(totals, false);
          visitor.section_opened(*piece);
          state = ReadState::header;
        } else if (const std::size_t tab = piece->text.find('\t'); tab != std::string::npos) {
          ++totals.count;
          totals.sum = add_throughput(totals.sum, piece->text, tab);
          visitor.station_record(*piece, totals);
        } else {
          visitor.other_line(*piece);
        }
        break;
      case ReadState::end:
        break;
    }
  }
}
