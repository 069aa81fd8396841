// A station's series file as the coordinator reads it before it appends the
// series beside raw.dat: what is accepted reads back as itself, its bins in
// time order and within their bound.

#include <cstdint>
#include <string>
#include <string_view>

#include "station/load_series.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string why;
  const std::optional<LoadSeries> series =
      parse_series(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (!series) {
    fuzzing::check(!why.empty(), "a refused series says why");
    return 0;
  }
  fuzzing::check(series->bins.size() <= series_most_bins(), "a series holds no more bins than the longest test");
  for (std::size_t i = 1; i < series->bins.size(); ++i) {
    fuzzing::check(series->bins[i].place.second >= series->bins[i - 1].place.end(), "bins in time order");
  }
  const std::string text = series_text(*series);
  const std::optional<LoadSeries> again = parse_series(text, why);
  fuzzing::check(again && series_text(*again) == text, "an accepted series reads back as itself");
  return 0;
}
