#pragma once
// A run of the report tool on a raw data file in a fresh directory, with what
// it printed and what it returned.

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

 protected:
  // The arguments after the program name, as a user types them.
  ReportRun report(const std::vector<std::string>& args) const;
  // Empty when the file is JSON as a strict parser takes it (no NaN, no
  // Infinity), else the parser's complaint.
  std::string json_problem(const std::string& name) const;
  // The file is strict JSON and holds each of the parts.
  void expect_json_holds(const std::string& name, const std::vector<std::string>& parts) const;
};
