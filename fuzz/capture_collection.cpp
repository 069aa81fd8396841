// Collecting capture files from a common path of odd names. The input lists
// entries cut at "\n==\n", each its name, a line end and its bytes; a name
// starting with "/" makes a directory of the rest. Every capture file is
// appended and deleted; nothing else is touched.

#include <cstdint>
#include <string>
#include <vector>

#include "station/parameter_record.h"
#include "platform/dos/search.h"
#include "results/raw_data.h"
#include "support/scratch_lan.h"

namespace {

struct Entry {
  std::string name;
  std::string bytes;
  bool directory;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzzing::split(std::string_view(reinterpret_cast<const char*>(data), size), "\n==\n");
  if (parts.size() > 64) return -1;
  fuzzing::fresh_lan();
  std::vector<Entry> entries;
  for (const std::string_view part : parts) {
    const std::size_t end = part.find('\n');
    Entry entry{std::string(part.substr(0, end)), end == std::string_view::npos ? "" : std::string(part.substr(end + 1)),
                false};
    if (entry.name.starts_with('/')) {
      entry.name.erase(0, 1);
      entry.directory = true;
    }
    if (!fuzzing::creatable(entry.name) || entry.name == "raw.dat" || entry.name == "qxlparms.cfg" ||
        fuzzing::exists(entry.name))
      continue;
    if (entry.directory)
      fuzzing::make_directory(entry.name);
    else
      fuzzing::put(entry.name, entry.bytes);
    entries.push_back(std::move(entry));
  }
  test_parameters.variance_sec = 0;
  fuzzing::put("raw.dat", "");
  const int16_t collected = collect_capture_files();
  for (const Entry& entry : entries) {
    const bool capture = !entry.directory && !entry.name.starts_with('.') && dos::wildcard_match("yxzvq???.x$x", entry.name);
    if (capture && collected == 1) fuzzing::check(!fuzzing::exists(entry.name), "a collected capture file is deleted");
    if (!capture) fuzzing::check(fuzzing::exists(entry.name), "no other entry is deleted");
    if (!capture && !entry.directory)
      fuzzing::check(fuzzing::bytes_of(entry.name) == entry.bytes, "no other file is changed");
  }
  return 0;
}
