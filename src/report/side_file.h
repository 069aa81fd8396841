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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/files.h"
#include "report/raw_section.h"

namespace report {

struct SectionKey {
  long long offset = -1;  // -1: a section line that names none
  std::string date;
};

class SideFileLines {
 public:
  virtual ~SideFileLines() = default;
  // A section line and its key; none when it names none (which is told).
  virtual void section(std::size_t number, const std::optional<SectionKey>& key) = 0;
  // Any other line of a section, without its line end; too_long when it is
  // longer than the file's lines can be, its text then cut.
  virtual void line(std::size_t number, const std::string& text, bool too_long) = 0;
};

// Reads the file line by line into the receiver; lines before the first
// section line and a last line without its line end are told and left out,
// in messages that call what the file holds its items ("runs").
// False when the file could not be read.
bool read_side_file(std::FILE* file, std::size_t longest, std::string_view items, SideFileLines& lines,
                    Diagnostics& diagnostics);

// For each section key, the line of the raw data file (from 1, as its
// readers count lines) on which its header's marker stands; 0 where no
// header with that date opens at that offset, which is told for a key read
// from the side file's line given.
std::vector<std::size_t> header_lines(const std::string& raw_name, std::span<const SectionKey> keys,
                                      std::span<const std::size_t> side_lines, std::string_view items,
                                      Diagnostics& diagnostics);

// The file beside the raw data file, opened for reading; none when it is
// not there, or, with the reason in unreadable, when it cannot be read.
dos::FilePtr open_side_file(const std::string& name, std::string& unreadable);

}  // namespace report
