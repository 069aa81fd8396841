#include "report/report_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/png_writer.h"
#include "report/chart.h"
#include "report/csv_export.h"
#include "report/json_export.h"
#include "report/plain_table.h"
#include "report/section_reader.h"
#include "report/section_summary.h"

namespace report {
namespace {

class StreamDiagnostics : public Diagnostics {
 public:
  StreamDiagnostics(std::FILE* err, std::string raw) : err_(err), raw_(std::move(raw)) {}
  void warn(std::size_t line, const std::string& message) override {
    std::fprintf(err_, "tessaron-report: %s:%zu: %s\n", raw_.c_str(), line, message.c_str());
  }

 private:
  std::FILE* err_;
  std::string raw_;
};

void complain(std::FILE* err, const std::string& message) {
  std::fprintf(err, "tessaron-report: %s\n", message.c_str());
}

// The file a path names, so that no output replaces the raw data or another output.
std::string identity_of(const std::string& path) {
  const std::optional<std::string> host = dos::host_path(path);
  std::error_code ignored;
  return host ? std::filesystem::weakly_canonical(*host, ignored).string() : path;
}

std::string why_unreadable(const std::string& path) {
  const int cause = errno;
  const std::optional<std::string> host = dos::host_path(path);
  struct stat info {};
  if (host && ::stat(host->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return "it is not a regular file";
  return cause == 0 ? "it cannot be opened" : std::strerror(cause);
}

// No output may replace the raw data file or another output.
bool outputs_apart(const ReportOptions& options, std::FILE* err) {
  std::vector<std::string> taken = {identity_of(options.raw)};
  for (const std::string* path : {&options.csv, &options.json, &options.png}) {
    if (path->empty()) continue;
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

// Opened before the raw data is read, so that a directory that takes no file is told at once.
bool open_output(const std::string& path, std::optional<dos::ReplacementFile>& file, std::FILE* err) {
  if (path.empty()) return true;
  file.emplace(path, false);
  if (*file) return true;
  complain(err, "cannot write " + path + ": " + std::strerror(errno));
  return false;
}

bool commit_output(const std::string& path, std::optional<dos::ReplacementFile>& file, std::FILE* err) {
  if (!file || file->commit() == 0) return true;
  complain(err, "writing " + path + " failed; it is left as it was");
  return false;
}

}  // namespace

int run_report(const ReportOptions& options, std::FILE* out, std::FILE* err) {
  if (!outputs_apart(options, err)) return 2;
  errno = 0;
  dos::FilePtr raw = dos::open_file(options.raw, "r");
  if (!raw) {
    complain(err, "cannot read " + options.raw + ": " + why_unreadable(options.raw));
    return 1;
  }
  std::optional<dos::ReplacementFile> csv_file, json_file;
  if (!open_output(options.csv, csv_file, err) || !open_output(options.json, json_file, err)) return 1;

  std::vector<ExportSink*> sinks;
  std::optional<CsvExport> csv;
  if (csv_file) sinks.push_back(&csv.emplace(csv_file->stream()));
  std::optional<JsonExport> json;
  if (json_file) sinks.push_back(&json.emplace(json_file->stream(), options.raw));
  const bool table_only = options.csv.empty() && options.json.empty() && options.png.empty();
  std::optional<PlainTable> table;
  if (table_only) sinks.push_back(&table.emplace(out));
  std::optional<SectionSummary> summary;
  if (!options.png.empty() || (table_only && options.test != 0)) sinks.push_back(&summary.emplace(options.test));

  StreamDiagnostics diagnostics(err, options.raw);
  const ReadSummary read = read_raw_data(raw.get(), sinks, diagnostics);
  if (std::ferror(raw.get()) != 0) {
    complain(err, "reading " + options.raw + " failed: nothing is exported");
    return 1;
  }
  if (read.sections == 0) {
    complain(err, options.raw + " holds no \"@@@\" marker line: it is not a raw data file; nothing is exported");
    return 1;
  }
  if (options.test > read.sections) {
    complain(err, options.raw + " holds " + std::to_string(read.sections) + " tests; there is no test " +
                      std::to_string(options.test));
    return 2;
  }

  if (json) json->finish();
  bool written = commit_output(options.csv, csv_file, err);
  written = commit_output(options.json, json_file, err) && written;
  if (!options.png.empty() &&
      !gfx::write_png(options.png, draw_chart(*summary, options.raw), gfx::to_8_bit(gfx::ega_palette))) {
    complain(err, "writing " + options.png + " failed; it is left as it was");
    written = false;
  }
  if (table_only && summary && summary->chosen()) print_stations(out, *summary->chosen());
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    complain(err, "writing the table to standard output failed");
    written = false;
  }
  return written ? 0 : 1;
}

}  // namespace report
