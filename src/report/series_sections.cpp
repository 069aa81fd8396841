#include "report/series_sections.h"

#include "report/side_file.h"
#include "results/series_collection.h"

namespace report {
namespace {

// A bin line is a few dozen characters, a station's first line a few hundred.
constexpr std::size_t longest_line = 1 << 20;

// The series file's sections, before their keys are found in the raw data
// file: each station's first line, then as many bin lines as it says.
class SeriesLines : public SideFileLines {
 public:
  explicit SeriesLines(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  void section(std::size_t number) override {
    cut_short(number);
    sections.emplace_back().series_line = number;
  }
  void line(std::size_t number, const std::string& text, bool too_long) override {
    std::string why;
    if (bins_left_ > 0) {
      --bins_left_;
      if (!station_) return;  // a broken series' other bins
      const std::optional<SeriesBin> bin =
          too_long ? std::nullopt
                   : parse_series_bin(text, station_->bins.empty() ? nullptr : &station_->bins.back(), why);
      if (!bin) {
        diagnostics_.warn(number, "not a bin of station " + station_->station + "'s series (" +
                                      (too_long ? std::string("too long") : why) + "): its series is left out");
        station_.reset();
        return;
      }
      station_->bins.push_back(*bin);
      if (bins_left_ == 0) keep();
      return;
    }
    if (too_long) {
      diagnostics_.warn(number, "the line is longer than any series line: left out");
      return;
    }
    station_ = parse_series_head(text, bins_left_, why);
    if (!station_) diagnostics_.warn(number, "not the first line of a station's series (" + why + "): left out");
    else if (bins_left_ == 0) keep();
  }
  void end(std::size_t number) override { cut_short(number); }
  std::vector<SectionSeries> sections;

 private:
  // At a section line or the end of the file: a station whose bins it cut off is told.
  void cut_short(std::size_t number) {
    if (station_ && bins_left_ > 0) {
      diagnostics_.warn(number, "the series of station " + station_->station + " ends before its last bin: left out");
    }
    station_.reset();
    bins_left_ = 0;
  }
  void keep() {
    sections.back().stations.push_back(std::move(*station_));
    station_.reset();
  }
  Diagnostics& diagnostics_;
  std::optional<LoadSeries> station_;
  std::size_t bins_left_ = 0;
};

}  // namespace

const SectionSeries* SeriesSections::at_line(std::size_t marker_line) const {
  const auto found = sections_.find(marker_line);
  return found == sections_.end() ? nullptr : &found->second;
}

std::optional<SeriesSections> SeriesSections::read(const std::string& raw_name, Diagnostics& diagnostics,
                                                   std::string& unreadable) {
  SeriesLines read(diagnostics);
  const std::optional<std::vector<std::size_t>> lines =
      read_side_file(raw_name, series_file_of(raw_name), longest_line, "series", read, diagnostics, unreadable);
  if (!lines) return std::nullopt;
  SeriesSections series;
  for (std::size_t i = 0; i < read.sections.size(); ++i) {
    if ((*lines)[i] != 0) series.sections_[(*lines)[i]] = std::move(read.sections[i]);
  }
  return series;
}

}  // namespace report
