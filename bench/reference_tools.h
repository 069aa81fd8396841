#pragma once
// The reference tools the loads are measured against, and the count a load's
// capture record holds; shared by the benchmarks.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "comparison.h"

namespace bench {

// A field of the capture record the load just wrote in this directory, counted from 0.
inline double captured_field(const std::filesystem::path& common, int field) {
  std::ifstream record(common / "yxzvq001.x$x");
  std::string value;
  for (int i = 0; i <= field; ++i) std::getline(record, value, '\t');
  return std::strtod(value.c_str(), nullptr);
}

// Drops the file's cached pages, as the load does at every rewind.
inline void drop_cache(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// dd's bytes per second reading `blocks` blocks from the start (0: the whole
// file), with this iflag ("cold": none, after the file's pages were dropped).
inline double dd_rate(const std::filesystem::path& file, uint32_t block, const char* iflag, uint64_t blocks = 0) {
  if (std::string_view(iflag) == "cold") {
    drop_cache(file);
    iflag = "";
  }
  const std::string command = "dd if='" + file.string() + "' of=/dev/null bs=" + std::to_string(block) +
                              (iflag[0] != '\0' ? std::string(" iflag=") + iflag : std::string()) +
                              (blocks > 0 ? " count=" + std::to_string(blocks) : std::string()) + " 2>/dev/null";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return 0.0;
  const uint64_t read = blocks > 0 ? blocks * block : std::filesystem::file_size(file) / block * block;
  return static_cast<double>(read) / seconds_since(start);
}

// The CPU load's unit of work with nothing around it, per second.
inline double bare_chdir_rate(double seconds) {
  uint64_t count = 0;
  const auto start = Clock::now();
  while (true) {
    [[maybe_unused]] const int changed = ::chdir(".");
    if (++count % 100 == 0 && seconds_since(start) >= seconds) break;
  }
  return static_cast<double>(count) / seconds_since(start);
}

// Where `"key" : ` ends in fio's JSON output, searching from the position given.
inline std::size_t after_key(const std::string& json, const char* key, std::size_t from) {
  std::string needle = "\"";
  needle += key;
  needle += "\" : ";
  const std::size_t at = json.find(needle, from);
  return at == std::string::npos ? at : at + needle.size();
}

// fio's JSON output of a run with these job options (one job); empty when it failed.
inline std::string fio_json(const std::string& job) {
  const std::string command = "fio --output-format=json --name=io --numjobs=1 " + job + " 2>/dev/null";
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return {};
  std::string json;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, out)) > 0;) json.append(chunk, got);
  if (::pclose(out) != 0) return {};
  return json;
}

// fio's completion latency of its reads at these percentiles ("50.000000",
// as its JSON names them), in nanoseconds; 0 for one it did not give.
inline std::vector<double> fio_read_clat_ns(const std::string& job, const std::vector<std::string>& percentiles) {
  const std::string json = fio_json(job);
  std::vector<double> values(percentiles.size(), 0.0);
  const std::size_t read = after_key(json, "read", 0);
  const std::size_t clat = read == std::string::npos ? read : after_key(json, "clat_ns", read);
  const std::size_t listed = clat == std::string::npos ? clat : after_key(json, "percentile", clat);
  if (listed == std::string::npos) return values;
  for (std::size_t i = 0; i < percentiles.size(); ++i) {
    const std::size_t value = after_key(json, percentiles[i].c_str(), listed);
    if (value != std::string::npos) values[i] = std::strtod(json.c_str() + value, nullptr);
  }
  return values;
}

// fio run with these job options: its reads and writes per second
// together; 0 when it failed.
inline double fio_iops(const std::string& job) {
  const std::string json = fio_json(job);
  if (json.empty()) return 0.0;
  double iops = 0;
  for (const char* direction : {"read", "write"}) {
    const std::size_t section = after_key(json, direction, 0);
    const std::size_t value = section == std::string::npos ? section : after_key(json, "iops", section);
    if (value == std::string::npos) return 0.0;
    iops += std::strtod(json.c_str() + value, nullptr);
  }
  return iops;
}

}  // namespace bench
