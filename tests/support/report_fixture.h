#pragma once
// A run of the report tool on a raw data file in a fresh directory, with what
// it printed and what it returned.

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_lan.h"

struct ReportRun {
  int code = 0;
  std::string out;
  std::string err;
};

class ReportFixture : public TempLan {
 public:
  // A file kept beside the tests in tests/report.
  static std::string stored(const std::string& name);
  // The 20 lines of a header block with this test type, CR LF ended.
  static std::string header(const std::string& test_type, const std::string& comment = "c");
  // A station's series as the coordinator gathers it, CR LF ended: from the
  // common instant, its window from 0.2 ms to end_ms (0: the end of the last
  // second), what it moved in each second (bytes read, or tasks), with a p50
  // of 100 us and a p99 of 400 us where it moved bytes.
  static std::string series_lines(const std::string& station, const std::vector<uint64_t>& per_second,
                                  bool tasks = false, int64_t end_ms = 0);

 protected:
  // The arguments after the program name, as a user types them.
  ReportRun report(const std::vector<std::string>& args) const;
  // Empty when the file is JSON as a strict parser takes it (no NaN, no
  // Infinity), else the parser's complaint.
  std::string json_problem(const std::string& name) const;
  // The file is strict JSON and holds each of the parts.
  void expect_json_holds(const std::string& name, const std::vector<std::string>& parts) const;
};
