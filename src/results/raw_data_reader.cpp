#include "results/raw_data_reader.h"

namespace {

constexpr std::size_t piece_limit = 80;

}  // namespace

std::optional<RawDataPiece> RawDataReader::next() {
  RawDataPiece piece;
  bool at_end = false;
  while (piece.text.size() < piece_limit) {
    const int ch = std::getc(raw_);
    if (ch == EOF) {
      at_end = true;
      break;
    }
    piece.text += static_cast<char>(ch);
    if (ch == '\n') break;
  }
  if (piece.text.empty()) return std::nullopt;
  // The last line of a file may lack its line end and still be whole.
  piece.marker = at_line_start_ && (piece.text == "@@@\n" || (at_end && piece.text == "@@@"));
  at_line_start_ = piece.text.back() == '\n';
  return piece;
}
