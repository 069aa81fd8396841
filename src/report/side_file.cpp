/*
 * Walks a side file once, passing its lines to a receiver, then looks up each section's key in the
 * raw data file to find the line its header stands on. Keys, line numbers and the receiver's
 * section calls stay in step, so the i-th result belongs to the i-th section the receiver was
 * given. The raw data file is opened only after the side file has been read through, so the
 * receiver has taken in every section before it is known which of them have a header.
 */
#include "report/side_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <utility>

#include "platform/dos/files.h"
#include "results/run_collection.h"

namespace report {
namespace {

constexpr std::string_view section_mark = runs_section_mark;

struct SectionKey {
  long long offset = -1;  // -1: a section line that names none
  std::string date;
};

// Reads the byte before the offset too, to see that the marker starts a line; offset 0 has no such
// byte. For offset 100 and a date of 19 characters that is 27 bytes from byte 99: 1, 5 for the
// longer marker, 19, and 2 for the line end.
bool header_at(std::FILE* raw, const SectionKey& key) {
  if (key.offset < 0) return false;
  const long long from = key.offset == 0 ? 0 : key.offset - 1;
  std::string bytes(static_cast<std::size_t>(key.offset - from) + 5 + key.date.size() + 2, '\0');
  if (::fseeko(raw, from, SEEK_SET) != 0) return false;
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), raw));
  std::string_view text = bytes;
  // A marker is a whole line.
  if (key.offset > 0 && !text.starts_with('\n')) return false;
  text.remove_prefix(static_cast<std::size_t>(key.offset - from));
  for (const std::string_view marker : {"@@@\r\n", "@@@\n"}) {
    if (!text.starts_with(marker)) continue;
    text.remove_prefix(marker.size());
    if (!text.starts_with(key.date)) return false;
    text.remove_prefix(key.date.size());
    // The date must fill its line: a longer line that only begins with it is no match.
    return text.starts_with("\r\n") || text.starts_with('\n');
  }
  return false;
}

std::optional<SectionKey> parse_section_key(std::string_view text) {
  SectionKey key;
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos || tab == 0) return std::nullopt;
  // The number must fill the field up to the tab, and a negative one is refused, which keeps -1
  // free to mean no header.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + tab, key.offset);
  if (ec != std::errc() || end != text.data() + tab || key.offset < 0) return std::nullopt;
  key.date = std::string(text.substr(tab + 1));
  return key;
}

enum class SideLine { line, too_long, cut_short, end };

SideLine read_side_line(std::FILE* file, std::string& line, std::size_t longest) {
  line.clear();
  bool too_long = false;
  int c = 0;
  while ((c = std::getc(file)) != EOF && c != '\n') {
    // Bytes past the limit are read and dropped, so memory stays bounded and the next call starts
    // at the next line.
    if (line.size() < longest) line += static_cast<char>(c);
    else too_long = true;
  }
  // Tested before the carriage return is removed, so a last line holding nothing else still counts
  // as cut short.
  if (c == EOF && line.empty() && !too_long) return SideLine::end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (c == EOF) return SideLine::cut_short;
  return too_long ? SideLine::too_long : SideLine::line;
}

std::vector<std::size_t> marker_lines(const std::string& raw_name, std::span<const SectionKey> keys) {
  std::vector<std::size_t> lines(keys.size(), 0);
  dos::FilePtr raw;
  if (!dos::open_file(raw_name, "rb", raw)) return lines;
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (header_at(raw.get(), keys[i])) found.push_back(i);
  }
  // In offset order one forward pass serves every header, each count going on from where the last
  // one stopped.
  std::sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) { return keys[a].offset < keys[b].offset; });
  if (found.empty() || ::fseeko(raw.get(), 0, SEEK_SET) != 0) return lines;
  // One pass counts the line ends before each offset.
  std::vector<char> buffer(std::size_t{1} << 20);
  long long at = 0;
  std::size_t ends = 0;
  std::size_t next = 0;
  while (next < found.size()) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), raw.get());
    if (got == 0) break;
    std::size_t counted = 0;
    // An offset past this chunk waits for a later one. Two sections with the same offset get the
    // same line, as the second counts over an empty range.
    while (next < found.size() && keys[found[next]].offset < at + static_cast<long long>(got)) {
      const auto upto = static_cast<std::size_t>(keys[found[next]].offset - at);
      ends += static_cast<std::size_t>(std::count(buffer.begin() + static_cast<long>(counted), buffer.begin() + static_cast<long>(upto), '\n'));
      counted = upto;
      lines[found[next++]] = ends + 1;
    }
    ends += static_cast<std::size_t>(std::count(buffer.begin() + static_cast<long>(counted), buffer.begin() + static_cast<long>(got), '\n'));
    at += static_cast<long long>(got);
  }
  return lines;
}

// Reads the lines into the receiver, and the key of each section line with its number.
bool read_lines(std::FILE* file, std::size_t longest, std::string_view items, SideFileLines& lines,
                std::vector<SectionKey>& keys, std::vector<std::size_t>& numbers, Diagnostics& diagnostics) {
  std::string line;
  std::size_t number = 0;
  bool told_orphans = false;
  for (SideLine read; (read = read_side_line(file, line, longest)) != SideLine::end;) {
    ++number;
    if (read == SideLine::cut_short) {
      diagnostics.warn(number, "the line has no line end: it was cut short and is left out");
      break;
    }
    if (read == SideLine::line && line.starts_with(section_mark)) {
      const std::optional<SectionKey> key = parse_section_key(std::string_view(line).substr(section_mark.size()));
      if (!key) {
        diagnostics.warn(number, "the section line names no byte offset and date: its " + std::string(items) +
                                     " are left out");
      }
      // A section line with a bad key still takes a place, so the lines under it are not added to
      // the section before.
      keys.push_back(key.value_or(SectionKey{}));
      numbers.push_back(number);
      lines.section(number);
    } else if (!keys.empty()) {
      lines.line(number, line, read == SideLine::too_long);
    } else if (!std::exchange(told_orphans, true)) {
      diagnostics.warn(number, std::string(items) + " before the first section line belong to no test: left out");
    }
  }
  lines.end(number);
  // End of file and a read error both end the loop; only the stream's error flag tells them apart.
  return std::ferror(file) == 0;
}

}  // namespace

std::optional<std::vector<std::size_t>> read_side_file(const std::string& raw_name, const std::string& name,
                                                       std::size_t longest, std::string_view items,
                                                       SideFileLines& lines, Diagnostics& diagnostics,
                                                       std::string& unreadable) {
  dos::FilePtr file;
  if (const dos::Status opened = dos::open_file(name, "rb", file); !opened) {
    if (!opened.is_absent()) {
      unreadable = opened.kind() == dos::Status::Kind::not_regular ? "it is not a regular file"
                                                                   : std::strerror(opened.error());
    }
    return std::nullopt;
  }
  std::vector<SectionKey> keys;
  std::vector<std::size_t> numbers;
  if (!read_lines(file.get(), longest, items, lines, keys, numbers, diagnostics)) {
    unreadable = "reading it failed";
    return std::nullopt;
  }
  std::vector<std::size_t> markers = marker_lines(raw_name, keys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // A key without an offset was already told while reading.
    if (keys[i].offset < 0 || markers[i] != 0) continue;
    diagnostics.warn(numbers[i], "no test of " + raw_name + " has its header at byte " + std::to_string(keys[i].offset) +
                                     " dated \"" + keys[i].date + "\": its " + std::string(items) + " are left out");
  }
  return markers;
}

}  // namespace report
