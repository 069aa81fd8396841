#include "results/run_collection.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "platform/dos/files.h"
#include "platform/dos/record_files.h"
#include "platform/dos/search.h"
#include "platform/fileserver/server_clock.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"

namespace {

// Two histograms of a few hundred buckets each: a file far larger is no run file.
constexpr std::size_t run_file_limit = 256 * 1024;

// The station's run of this test, from its run file.
std::optional<RunRecord> run_of(const dos::FoundFile& found, std::string_view id, std::optional<int64_t> instant_ns) {
  struct stat status {};
  const std::optional<std::string> text = station_file_text(found, run_file_limit, status);
  const std::size_t end = text ? text->find('\n') : std::string::npos;
  if (end == std::string::npos) return std::nullopt;
  std::string why;
  std::optional<RunRecord> record = parse_run_record(std::string_view(*text).substr(0, end), why);
  if (!record || !dos::same_name(record->station, id) || !of_this_test(record->instant_ns, status, instant_ns)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::optional<std::string> station_file_text(const dos::FoundFile& found, std::size_t limit, struct stat& status) {
  dos::FilePtr file;
  if (!dos::open_found(found, "r", file, &status) || static_cast<std::size_t>(status.st_size) > limit) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk{};
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
    text.append(chunk.data(), got);
    if (text.size() > limit) return std::nullopt;
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return text;
}

bool of_this_test(std::optional<int64_t> file_instant_ns, const struct stat& status, std::optional<int64_t> instant_ns) {
  // Another test's file, left from a station that was late to it.
  if (instant_ns) return file_instant_ns == instant_ns;
  return fileserver::timespec_ns(status.st_mtim) >= fileserver::timespec_ns(selection_posted_at);
}

std::string runs_file_name(std::string_view raw_data_file) { return std::string(raw_data_file) + ".runs"; }

std::string runs_section_line(const RawHeaderKey& header) {
  // For offset 512 the line is "@@@", a tab, "512", a tab and the date.
  return std::string(runs_section_mark) + std::to_string(header.offset) + "\t" + header.date;
}

std::vector<std::string> take_station_files(std::string_view pattern, std::span<const std::string> collected_ids,
                                            const StationFileTaker& take) {
  std::vector<std::string> without;
  const std::vector<dos::FoundFile> found = dos::find_entries(common_path_join(pattern));
  for (const std::string& id : collected_ids) {
    bool taken = false;
    for (const dos::FoundFile& file : found) {
      if (!dos::same_name(file.name.substr(5, 3), id)) continue;
      if (!taken) taken = take(file, id);
      dos::remove_found(file);
    }
    if (!taken) without.push_back(id);
  }
  return without;
}

bool append_side_section(std::string_view name, const RawHeaderKey& header, const std::string& lines) {
  dos::RecordAppendFile file(name);
  return file && file.append(runs_section_line(header) + "\n" + lines).ok();
}

RunCollection collect_run_files(const std::optional<RawHeaderKey>& header, std::span<const std::string> collected_ids,
                                std::optional<int64_t> instant_ns, std::span<const std::string> notes) {
  RunCollection collection;
  collection.without = take_station_files(run_file_pattern, collected_ids, [&](const dos::FoundFile& file, const std::string& id) {
    std::optional<RunRecord> run = run_of(file, id, instant_ns);
    if (!run) return false;
    run->station = id;
    collection.runs.push_back(std::move(*run));
    return true;
  });
  if (!header || (collection.runs.empty() && notes.empty())) return collection;
  std::string text;
  for (const RunRecord& run : collection.runs) text += run_record_line(run) + "\n";
  for (const std::string& note : notes) text += std::string(runs_note_mark) + note + "\n";
  collection.write_failed = !append_side_section(runs_file_name(test_parameters.raw_data_file), *header, text);
  return collection;
}
