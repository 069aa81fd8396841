#include "report/report_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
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

struct Output {
  const std::string& path;
  std::unique_ptr<dos::ReplacementFile> file;
};

}  // namespace

int run_report(const ReportOptions& options, std::FILE* out, std::FILE* err) {
  const std::string raw_identity = identity_of(options.raw);
  std::vector<std::string> targets;
  for (const std::string* path : {&options.csv, &options.json, &options.png}) {
    if (path->empty()) continue;
    const std::string identity = identity_of(*path);
    if (identity == raw_identity) {
      complain(err, *path + " is the raw data file itself; it is never replaced");
      return 2;
    }
    for (const std::string& taken : targets) {
      if (taken == identity) {
        complain(err, *path + " is named for two outputs");
        return 2;
      }
    }
    targets.push_back(identity);
  }

  errno = 0;
  dos::FilePtr raw = dos::open_file(options.raw, "r");
  if (!raw) {
    complain(err, "cannot read " + options.raw + ": " + why_unreadable(options.raw));
    return 1;
  }

  std::vector<ExportSink*> sinks;
  std::optional<Output> csv_file, json_file;
  for (auto [path, slot] : {std::pair{&options.csv, &csv_file}, std::pair{&options.json, &json_file}}) {
    if (path->empty()) continue;
    slot->emplace(Output{*path, std::make_unique<dos::ReplacementFile>(*path, false)});
    if (!*(*slot)->file) {
      complain(err, "cannot write " + *path + ": " + std::strerror(errno));
      return 1;
    }
  }
  std::optional<CsvExport> csv;
  if (csv_file) sinks.push_back(&csv.emplace(csv_file->file->stream()));
  std::optional<JsonExport> json;
  if (json_file) sinks.push_back(&json.emplace(json_file->file->stream(), options.raw));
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

  int result = 0;
  if (json) json->finish();
  for (std::optional<Output>* output : {&csv_file, &json_file}) {
    if (*output && (*output)->file->commit() != 0) {
      complain(err, "writing " + (*output)->path + " failed; it is left as it was");
      result = 1;
    }
  }
  if (!options.png.empty() && !gfx::write_png(options.png, draw_chart(*summary, options.raw),
                                              gfx::to_8_bit(gfx::ega_palette))) {
    complain(err, "writing " + options.png + " failed; it is left as it was");
    result = 1;
  }
  if (table_only && summary && summary->chosen()) print_stations(out, *summary->chosen());
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    complain(err, "writing the table to standard output failed");
    result = 1;
  }
  return result;
}

}  // namespace report
