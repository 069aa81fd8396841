#pragma once
// The raw data file as its readers take it: pieces of at most 80 characters
// (a longer line gives several), NUL bytes kept. "@@@" is a section marker
// only when it is a whole line, so that no stray "@@@" at the start of other
// text, or in the tail of a long line, shifts the sections after it.

#include <cstdio>
#include <optional>
#include <string>

struct RawDataPiece {
  std::string text;  // with its "\n" when the line ends here
  bool marker = false;
};

class RawDataReader {
 public:
  explicit RawDataReader(std::FILE* raw) : raw_(raw) {}
  // The next piece; empty at the end of the file.
  std::optional<RawDataPiece> next();

 private:
  std::FILE* raw_;
  bool at_line_start_ = true;
};
