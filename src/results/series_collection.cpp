#include "results/series_collection.h"

#include <sys/stat.h>

#include "platform/dos/search.h"
#include "results/run_collection.h"
#include "station/common_files.h"
#include "station/load_series.h"
#include "station/parameter_record.h"

namespace {

// The longest test's bins, a few dozen bytes each.
constexpr std::size_t series_file_limit = 4 << 20;

}  // namespace

std::string series_file_of(std::string_view raw_data_file) { return std::string(raw_data_file) + ".series"; }

SeriesCollection collect_series_files(const std::optional<RawHeaderKey>& header,
                                      std::span<const std::string> collected_ids, std::optional<int64_t> instant_ns) {
  SeriesCollection collection;
  std::string text;
  take_station_files(series_file_pattern, collected_ids, [&](const dos::FoundFile& file, const std::string& id) {
    struct stat status {};
    const std::optional<std::string> read = station_file_text(file, series_file_limit, status);
    std::string why;
    std::optional<LoadSeries> series = read ? parse_series(*read, why) : std::nullopt;
    if (!series || !dos::same_name(series->station, id) || !of_this_test(series->instant_ns, status, instant_ns)) {
      return false;
    }
    series->station = id;
    text += series_text(*series);
    collection.stations.push_back(id);
    return true;
  });
  if (!header || collection.stations.empty()) return collection;
  collection.write_failed = !append_side_section(series_file_of(test_parameters.raw_data_file), *header, text);
  return collection;
}
