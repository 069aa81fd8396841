#pragma once
// The files the coordinator keeps beside a raw data file (its runs, its
// series): lines under section lines "@@@\t<offset>\t<date>", each naming
// the header of its test by the header's byte offset in the raw data file
// and its date line. The report finds each header in the raw data file
// itself, so a section whose header is gone, or a file that does not
// belong to the raw data file, adds nothing.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/raw_section.h"

namespace report {

class SideFileLines {
 public:
  virtual ~SideFileLines() = default;
  // A section line, which may name no header (that is told).
  virtual void section(std::size_t number) = 0;
  // Any other line of a section, without its line end; too_long when it is
  // longer than the file's lines can be, its text then cut.
  virtual void line(std::size_t number, const std::string& text, bool too_long) = 0;
  // The file ended after the line of this number.
  virtual void end(std::size_t) {}
};

// Reads the file beside the raw data file (name) line by line into the
// receiver, in messages calling what it holds its items ("runs"): lines
// before the first section line and a last line without its line end are
// told and left out. For each section, in order, the line of the raw data
// file (from 1, as its readers count lines) on which its header's marker
// stands; 0 where no header with that date opens at that offset (told) or
// the section line named none. Empty when the file is not there, or, with
// the reason in unreadable, when it cannot be read.
std::optional<std::vector<std::size_t>> read_side_file(const std::string& raw_name, const std::string& name,
                                                       std::size_t longest, std::string_view items,
                                                       SideFileLines& lines, Diagnostics& diagnostics,
                                                       std::string& unreadable);

}  // namespace report
