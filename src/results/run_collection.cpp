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

// The first line of the file, if it is whole and not too large.
std::optional<std::string> first_line(const dos::FoundFile& found, struct stat& status) {
  dos::FilePtr file;
  if (!dos::open_found(found, "r", file, &status) || static_cast<std::size_t>(status.st_size) > run_file_limit)
    return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk{};
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
    text.append(chunk.data(), got);
    if (text.size() > run_file_limit) return std::nullopt;
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) return std::nullopt;
  return text.substr(0, end);
}

// The station's run of this test, from its run file.
std::optional<RunRecord> run_of(const dos::FoundFile& found, std::string_view id, std::optional<int64_t> instant_ns) {
  struct stat status {};
  const std::optional<std::string> line = first_line(found, status);
  if (!line) return std::nullopt;
  std::string why;
  std::optional<RunRecord> record = parse_run_record(*line, why);
  if (!record || !dos::same_name(record->station, id)) return std::nullopt;
  // Another test's run file, left from a station that was late to it.
  if (instant_ns ? record->instant_ns != instant_ns
                 : fileserver::timespec_ns(status.st_mtim) < fileserver::timespec_ns(selection_posted_at)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::string runs_file_name(std::string_view raw_data_file) { return std::string(raw_data_file) + ".runs"; }

std::string runs_section_line(const RawHeaderKey& header) {
  return std::string(runs_section_mark) + std::to_string(header.offset) + "\t" + header.date;
}

RunCollection collect_run_files(const std::optional<RawHeaderKey>& header, std::span<const std::string> collected_ids,
                                std::optional<int64_t> instant_ns) {
  RunCollection collection;
  const std::vector<dos::FoundFile> found = dos::find_entries(common_path_join(run_file_pattern));
  for (const std::string& id : collected_ids) {
    std::optional<RunRecord> run;
    for (const dos::FoundFile& file : found) {
      if (!dos::same_name(file.name.substr(5, 3), id)) continue;
      if (!run) run = run_of(file, id, instant_ns);
      dos::remove_found(file);
    }
    if (run) {
      run->station = id;
      collection.runs.push_back(std::move(*run));
    } else {
      collection.without.push_back(id);
    }
  }
  if (!header || collection.runs.empty()) return collection;
  std::string text = runs_section_line(*header) + "\n";
  for (const RunRecord& run : collection.runs) text += run_record_line(run) + "\n";
  const std::string name = runs_file_name(test_parameters.raw_data_file);
  dos::RecordAppendFile runs(name);
  collection.write_failed = !runs || !runs.append(text).ok();
  return collection;
}
