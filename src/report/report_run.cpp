#include "report/report_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dos/utf8.h"
#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/dos/files.h"
#include "platform/dos/text_stream.h"
#include "report/chart.h"
#include "report/comparison.h"
#include "report/csv_export.h"
#include "report/html_page.h"
#include "report/json_export.h"
#include "report/output_threads.h"
#include "report/plain_table.h"
#include "report/run_sections.h"
#include "report/scaling.h"
#include "report/scaling_export.h"
#include "report/section_reader.h"
#include "report/section_summary.h"
#include "report/series_sections.h"
#include "report/timeline_export.h"
#include "results/run_collection.h"
#include "results/series_collection.h"

namespace report {
namespace {

constexpr std::string_view standard_stream = "-";
// Exports run to many megabytes: few large writes cost the system far less than many small ones.
constexpr std::size_t write_buffer = std::size_t{1} << 20;

class StreamDiagnostics : public Diagnostics {
 public:
  StreamDiagnostics(std::FILE* err, std::string raw) : err_(err), raw_(std::move(raw)) {}
  void warn(std::size_t line, const std::string& message) override {
    // The message quotes the file, which anyone may have written.
    std::fprintf(err_, "tessaron-report: %s:%zu: %s\n", dos::controls_visible(raw_).c_str(), line,
                 dos::controls_visible(message).c_str());
  }

 private:
  std::FILE* err_;
  std::string raw_;
};

void complain(std::FILE* err, const std::string& message) {
  std::fprintf(err, "tessaron-report: %s\n", dos::controls_visible(message).c_str());
}

// The name messages give the input by.
std::string input_name(const ReportOptions& options) {
  return options.raw == standard_stream ? "standard input" : options.raw;
}

// The file a path names, so that no output replaces the raw data or another output.
std::string identity_of(const std::string& path) {
  const std::optional<std::string> host = dos::host_path(path);
  return host ? dos::resolved_path(*host) : path;
}

// By what stands at the name, a link followed: a directory the user may not read is no regular file either.
std::string why_unreadable(const std::string& path, const dos::Status& opened) {
  const std::optional<std::string> host = dos::host_path(path);
  struct stat info {};
  if (host && dos::files().stat(*host, info) && !S_ISREG(info.st_mode)) return "it is not a regular file";
  return opened.error() == 0 ? "it cannot be opened" : std::strerror(opened.error());
}

// No output may replace the raw data file or another output.
bool outputs_apart(const ReportOptions& options, std::FILE* err) {
  std::vector<std::string> taken = {options.raw == standard_stream ? std::string() : identity_of(options.raw)};
  for (const std::string* path :
       {&options.csv, &options.json, &options.png, &options.chart, &options.html, &options.timeline}) {
    if (path->empty() || *path == standard_stream) continue;
    const std::string identity = identity_of(*path);
    if (identity == taken.front()) {
      complain(err, *path + " is the raw data file itself; it is never replaced");
      return false;
    }
    if (std::find(taken.begin(), taken.end(), identity) != taken.end()) {
      complain(err, *path + " is named for two outputs");
      return false;
    }
    taken.push_back(identity);
  }
  return true;
}

dos::FilePtr open_input(const ReportOptions& options, std::FILE* err) {
  if (options.raw == standard_stream) {
    int fd = -1;
    const dos::Status duplicated = dos::files().duplicate(STDIN_FILENO, fd);
    dos::FilePtr in = duplicated ? dos::text_stream(fd, true) : nullptr;
    if (!in) {
      complain(err,
               std::string("cannot read standard input: ") + std::strerror(duplicated ? errno : duplicated.error()));
    }
    return in;
  }
  dos::FilePtr raw;
  if (const dos::Status opened = dos::open_file(options.raw, "r", raw); !opened)
    complain(err, "cannot read " + options.raw + ": " + why_unreadable(options.raw, opened));
  return raw;
}

// Whether accounts other than this one may put names in the directory of
// the path: it is another's, or its group or everyone may write it.
bool others_can_write_beside(dos::FileSystem& fs, const std::string& host) {
  const std::filesystem::path parent = std::filesystem::path(host).parent_path();
  struct stat directory {};
  if (!fs.stat(parent.empty() ? std::string(".") : parent.string(), directory)) return false;
  return directory.st_uid != ::geteuid() || (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// An output file, or standard output for "-": written aside and renamed
// over the old file only when whole; through a symbolic link, over the file
// it leads to, so that the link stays. A device or a FIFO (/dev/null, a pipe
// to another program) takes the output as it is written: renaming a file
// over it would replace the device itself. Where other accounts can put
// names, another account's link is not followed, and a FIFO without a
// reader is refused rather than waited for.
class Output {
 public:
  Output(const std::string& path, std::FILE* out) : path_(path), out_(out) {}

  // Opened before the raw data is read, so that a directory that takes no file is told at once.
  bool open(std::FILE* err) {
    if (path_.empty()) return true;
    if (path_ == standard_stream) {
      // Standard output is flushed at exit, so its buffer lives as long.
      static std::array<char, write_buffer> standard_buffer;
      std::setvbuf(out_, standard_buffer.data(), _IOFBF, standard_buffer.size());
      return true;
    }
    dos::FileSystem& fs = dos::files();
    const std::optional<std::string> host = dos::host_path(path_);
    const bool shared = host && others_can_write_beside(fs, *host);
    struct stat name {};
    const bool is_link = host && fs.lstat(*host, name) && S_ISLNK(name.st_mode);
    if (is_link && shared && name.st_uid != ::geteuid()) {
      complain(err, "cannot write " + path_ + ": it is another user's link in a directory other users can write");
      return false;
    }
    struct stat info {};
    const bool there = host && fs.stat(*host, info);
    if (there && !S_ISREG(info.st_mode)) {
      if (S_ISDIR(info.st_mode)) {
        complain(err, "cannot write " + path_ + ": it is a directory");
        return false;
      }
      const bool wait_for_reader = !(shared && S_ISFIFO(info.st_mode));
      int fd = -1;
      dos::Status opened = fs.open(*host, O_WRONLY | O_CLOEXEC | O_NOCTTY | (wait_for_reader ? 0 : O_NONBLOCK), 0, fd);
      if (!opened && opened.error() == ENXIO) {
        complain(err, "cannot write " + path_ + ": it is a FIFO that nothing reads");
        return false;
      }
      // Written as any pipe is once its reader is there: a full pipe waits.
      if (opened && !wait_for_reader) opened = fs.set_status_flags(fd, 0);
      if (opened) device_ = dos::file_stream(fd, false, false);
      else if (fd >= 0) fs.close(fd);
      if (!device_) {
        complain(err, "cannot write " + path_ + ": " + std::strerror(opened ? errno : opened.error()));
        return false;
      }
      use_buffer(device_.get());
      return true;
    }
    std::string target = path_;
    if (is_link) {
      // Where it leads, even when nothing is there yet.
      const std::filesystem::path link(*host);
      std::string to;
      fs.read_link(link, to);
      std::filesystem::path leads(to);
      if (leads.is_relative()) leads = link.parent_path() / leads;
      target = dos::resolved_path(leads);
    }
    file_.emplace(target, false);
    if (*file_) {
      use_buffer(file_->stream());
      return true;
    }
    complain(err, "cannot write " + path_ + ": " + std::strerror(file_->status().error()));
    return false;
  }
  bool wanted() const { return !path_.empty(); }
  std::FILE* stream() { return file_ ? file_->stream() : device_ ? device_.get() : out_; }
  // False when a write failed; an old file then stays as it was.
  bool commit(std::FILE* err, bool written = true) {
    if (!wanted()) return true;
    if (file_) {
      if (written && file_->commit().ok()) return true;
      complain(err, "writing " + path_ + " failed; it is left as it was");
      return false;
    }
    const bool device = device_ != nullptr;
    const bool flagged = std::ferror(stream()) != 0;
    const bool flushed = device ? dos::close_file(device_).ok() : std::fflush(out_) == 0;
    if (written && flushed && !flagged) return true;
    complain(err, device ? "writing " + path_ + " failed" : "writing to standard output failed");
    return false;
  }

 private:
  void use_buffer(std::FILE* stream) {
    buffer_ = std::make_unique<char[]>(write_buffer);
    std::setvbuf(stream, buffer_.get(), _IOFBF, write_buffer);
  }

  std::string path_;
  std::FILE* out_;
  // Declared before device_ and file_: members are destroyed in reverse order, so the streams are
  // gone before their buffer is freed.
  std::unique_ptr<char[]> buffer_;  // outlives the stream that uses it
  dos::FilePtr device_;
  std::optional<dos::ReplacementFile> file_;
};

// A file beside a raw data file named on the command line (its runs, its
// series), where there is one.
template <typename Sections>
std::optional<Sections> read_beside(const ReportOptions& options, const std::string& name, const char* items,
                                    std::FILE* err) {
  if (options.raw == standard_stream || options.compare) return std::nullopt;
  StreamDiagnostics diagnostics(err, name);
  std::string unreadable;
  std::optional<Sections> sections = Sections::read(options.raw, diagnostics, unreadable);
  if (!unreadable.empty()) complain(err, "cannot read " + name + ": " + unreadable + "; the " + items + " are left out");
  return sections;
}

// Both outputs put in place side by side: replacing a large file makes its
// file system write it out first (ext4 does at a rename over an old file),
// and the two need not wait for each other.
bool commit_both(Output& first, Output& second, std::FILE* err) {
  bool second_written = true;
  std::optional<std::thread> beside;
  try {
    beside.emplace([&] { second_written = second.commit(err); });
  } catch (const std::system_error&) {
    second_written = second.commit(err);
  }
  const bool first_written = first.commit(err);
  if (beside) beside->join();
  return first_written && second_written;
}

bool write_picture(Output& output, const ChartPicture& picture, ChartFormat format, std::FILE* err) {
  if (!output.wanted()) return true;
  // Opened only now, after the raw data was read, unlike CSV and JSON; a chart path that cannot be
  // written is therefore told at the end.
  if (!output.open(err)) return false;
  return output.commit(err, write_chart(picture, format, output.stream()));
}

}  // namespace

int run_report(const ReportOptions& options, std::FILE* out, std::FILE* err) {
  if (!outputs_apart(options, err)) return 2;
  dos::FilePtr raw = open_input(options, err);
  if (!raw) return 1;
  Output csv(options.csv, out), json(options.json, out), png(options.png, out), chart(options.chart, out),
      html(options.html, out), timeline(options.timeline, out);
  if (!csv.open(err) || !json.open(err) || !html.open(err) || !timeline.open(err)) return 1;
  const ByteUnit& unit = options.binary ? binary_unit : decimal_unit;
  const std::string name = input_name(options);
  StreamDiagnostics diagnostics(err, name);
  const std::optional<RunSections> runs = read_beside<RunSections>(options, runs_file_name(options.raw), "runs", err);
  const RunSections* known_runs = runs ? &*runs : nullptr;
  // A scaling takes no series.
  const std::optional<SeriesSections> series =
      options.scaling ? std::nullopt : read_beside<SeriesSections>(options, series_file_of(options.raw), "series", err);
  const SeriesSections* known_series = series ? &*series : nullptr;

  std::vector<ExportSink*> sinks;
  std::optional<ComparisonReader> comparing;
  std::optional<CsvExport> csv_export;
  std::optional<JsonExport> json_export;
  std::optional<TimelineExport> timeline_export;
  std::optional<OutputThreads> threads;  // ended before the exports they feed
  std::optional<PlainTable> table;
  std::optional<SectionSummary> summary;
  std::optional<ScalingReader> scaling;
  std::optional<HtmlPage> page;
  std::optional<ScalingReader> page_sweeps;  // every sweep of the file, as --scaling finds them
  const bool table_only =
      !csv.wanted() && !json.wanted() && !png.wanted() && !chart.wanted() && !html.wanted() && !timeline.wanted();
  if (options.compare) {
    sinks.push_back(&comparing.emplace(options.compare->first, options.compare->second, diagnostics));
  } else if (options.scaling) {
    sinks.push_back(&scaling.emplace(options.tests));
  } else {
    std::vector<ExportSink*> exports;
    if (csv.wanted()) exports.push_back(&csv_export.emplace(csv.stream(), unit, known_runs));
    if (json.wanted()) exports.push_back(&json_export.emplace(json.stream(), name, unit, known_runs, known_series));
    if (timeline.wanted()) {
      exports.push_back(&timeline_export.emplace(timeline.stream(), timeline_is_json(options.timeline), name, unit,
                                                 known_series));
    }
    if (!exports.empty()) sinks.push_back(&threads.emplace(exports));
    if (html.wanted()) {
      sinks.push_back(&page.emplace(name, unit, known_runs, known_series));
      sinks.push_back(&page_sweeps.emplace(options.tests));
    }
    if (table_only) sinks.push_back(&table.emplace(out, unit, options.wide, known_series));
    if (png.wanted() || chart.wanted() || (table_only && options.test != 0)) {
      sinks.push_back(&summary.emplace(options.test));
    }
  }

  const ReadSummary read = read_raw_data(raw.get(), sinks, diagnostics);
  if (threads) threads->finish();
  if (std::ferror(raw.get()) != 0) {
    complain(err, "reading " + name + " failed: nothing is exported");
    return 1;
  }
  if (read.sections == 0) {
    complain(err, name + " holds no \"@@@\" marker line: it is not a raw data file; nothing is exported");
    return 1;
  }
  if (options.test > read.sections) {
    complain(err, name + " holds " + std::to_string(read.sections) + " tests; there is no test " +
                      std::to_string(options.test));
    return 2;
  }

  for (const TestRange& range : options.tests) {
    if (range.last <= read.sections) continue;
    complain(err, name + " holds " + std::to_string(read.sections) + " tests; there is no test " +
                      std::to_string(std::max(range.first, read.sections + 1)));
    return 2;
  }

  // Every chart asked for, its picture made only then.
  const auto write_charts = [&](const std::function<ChartPicture()>& make) {
    if (!png.wanted() && !chart.wanted()) return true;
    const ChartPicture picture = make();
    const bool as_png = write_picture(png, picture, ChartFormat::png, err);
    return write_picture(chart, picture, options.chart_format, err) && as_png;
  };
  bool written = true;
  if (scaling) {
    const std::vector<Sweep> sweeps = scaling->sweeps(known_runs, unit);
    if (sweeps.empty()) {
      complain(err, name + (options.tests.empty()
                                ? ": no sweep in it: no tests one after another with the same settings and different "
                                  "numbers of stations (--tests names the tests of one)"
                                : ": none of the tests named has a total"));
      return 1;
    }
    if (table_only) print_scaling(out, sweeps);
    if (csv.wanted()) write_scaling_csv(csv.stream(), sweeps);
    if (json.wanted()) write_scaling_json(json.stream(), sweeps, name);
    written = csv.commit(err) && written;
    written = json.commit(err) && written;
    written = write_charts([&] { return scaling_chart(sweeps, name); }) && written;
  } else if (comparing) {
    const Comparison comparison = comparing->finish();
    if (const std::string problem = comparison_problem(comparison, read.sections); !problem.empty()) {
      complain(err, name + ": " + problem);
      return 2;
    }
    if (table_only) print_comparison(out, comparison, unit);
    if (csv.wanted()) write_comparison_csv(csv.stream(), comparison, unit);
    if (json.wanted()) write_comparison_json(json.stream(), comparison, name, unit);
    written = csv.commit(err) && written;
    written = json.commit(err) && written;
    written = write_charts([&] { return comparison_chart(comparison, name, unit); }) && written;
  } else {
    if (json_export) json_export->finish();
    if (timeline_export) timeline_export->finish();
    written = commit_both(csv, json, err) && written;
    written = timeline.commit(err) && written;
    if (page) written = html.commit(err, page->write(html.stream(), page_sweeps->sweeps(known_runs, unit))) && written;
    written = write_charts([&] { return summary_chart(*summary, name, unit, known_runs, known_series); }) && written;
    if (table) table->finish();
    if (table_only && summary && summary->chosen()) {
      const ChosenTest& chosen = *summary->chosen();
      print_stations(out, chosen, unit, known_runs ? known_runs->at_line(chosen.header.line) : nullptr, options.wide,
                     known_series ? known_series->at_line(chosen.header.line) : nullptr);
    }
  }
  if (table_only && (std::fflush(out) != 0 || std::ferror(out) != 0)) {
    complain(err, "writing the table to standard output failed");
    written = false;
  }
  return written ? 0 : 1;
}

}  // namespace report
