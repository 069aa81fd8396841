#include "report/series_sections.h"

#include "report/side_file.h"
#include "results/series_collection.h"

namespace report {
namespace {

// A bin line is a few dozen characters, a station's first line a few hundred.
constexpr std::size_t longest_line = 1 << 20;
constexpr std::string_view series_words = "series";

// The series file's sections, before their keys are found in the raw data
// file: each station's first line, then as many bin lines as it says.
class SeriesLines : public SideFileLines {
 public:
  explicit SeriesLines(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  void section(std::size_t number, const std::optional<SectionKey>& key) override {
    cut_short(number);
    keys.push_back(key.value_or(SectionKey{}));
    sections.emplace_back().series_line = number;
  }
  void line(std::size_t number, const std::string& text, bool too_long) override {
    last_line_ = number;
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
  void end() { cut_short(last_line_); }
  // At a section line or the end of the file: a station whose bins it cut off is told.
  void cut_short(std::size_t number) {
    if (station_ && bins_left_ > 0) {
      diagnostics_.warn(number, "the series of station " + station_->station + " ends before its last bin: left out");
    }
    station_.reset();
    bins_left_ = 0;
  }
  std::vector<SectionKey> keys;
  std::vector<SectionSeries> sections;

 private:
  void keep() {
    sections.back().stations.push_back(std::move(*station_));
    station_.reset();
  }
  Diagnostics& diagnostics_;
  std::optional<LoadSeries> station_;
  std::size_t bins_left_ = 0;
  std::size_t last_line_ = 0;
};

}  // namespace

const SectionSeries* SeriesSections::at_line(std::size_t marker_line) const {
  const auto found = sections_.find(marker_line);
  return found == sections_.end() ? nullptr : &found->second;
}

std::optional<SeriesSections> SeriesSections::read(const std::string& raw_name, Diagnostics& diagnostics,
                                                   std::string& unreadable) {
  dos::FilePtr file = open_side_file(series_file_of(raw_name), unreadable);
  if (!file) return std::nullopt;
  SeriesLines read(diagnostics);
  const bool whole = read_side_file(file.get(), longest_line, series_words, read, diagnostics);
  read.end();
  if (!whole) {
    unreadable = "reading it failed";
    return std::nullopt;
  }
  std::vector<std::size_t> side_lines;
  for (const SectionSeries& section : read.sections) side_lines.push_back(section.series_line);
  const std::vector<std::size_t> lines = header_lines(raw_name, read.keys, side_lines, series_words, diagnostics);
  SeriesSections series;
  for (std::size_t i = 0; i < read.sections.size(); ++i) {
    if (lines[i] != 0) series.sections_[lines[i]] = std::move(read.sections[i]);
  }
  return series;
}

}  // namespace report
