#include "report/plain_table.h"

#include <string>

#include "report/number_text.h"

namespace report {
namespace {

// Text from the file may hold control characters; a terminal must not take them as commands.
std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return out;
}

std::string shown_date(const SectionHeader& header) {
  if (header.date_iso.empty()) return printable(header.date);
  std::string date = header.date_iso;
  date[10] = ' ';
  return date;
}

}  // namespace

void PlainTable::section_end(const SectionHeader& header, const std::optional<SectionTotals>& totals) {
  if (!headed_) {
    std::fprintf(out_, "%4s  %-19s  %-14s  %8s  %22s  %s\n", "Test", "Date", "Type", "Stations", "Total", "Comment");
    headed_ = true;
  }
  const std::optional<std::string>& type = header.values[test_type_field];
  const std::optional<std::string>& comment = header.values[test_type_field - 1];
  std::string total = "-";
  std::string stations = "-";
  if (totals) {
    const std::string sum = total_number(totals->sum);
    total = sum.empty() ? "?" : sum + " " + std::string(throughput_unit(header.kind));
    stations = std::to_string(totals->count);
  }
  std::fprintf(out_, "%4d  %-19s  %-14s  %8s  %22s  %s\n", header.number, shown_date(header).c_str(),
               printable(type.value_or("?")).c_str(), stations.c_str(), total.c_str(),
               printable(comment.value_or("")).c_str());
}

void print_stations(std::FILE* out, const ChosenTest& test) {
  std::fprintf(out, "\nStations of test %d\n%-8s  %22s\n", test.header.number, "Station", "Throughput");
  for (const StationBar& station : test.stations) {
    const std::string value =
        station.throughput ? plain_number(*station.throughput) + " " + std::string(throughput_unit(test.header.kind))
                           : "?";
    std::fprintf(out, "%-8s  %22s\n", printable(station.station).c_str(), value.c_str());
  }
}

}  // namespace report
