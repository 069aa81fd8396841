/*
 * Checks how capture_results turns a test code, a count and elapsed milliseconds into the
 * tab-separated record yxzvq001.x$x. Load settings reach it through the shared test_parameters, so
 * the table test sets them before each call and then compares the file byte for byte. The other
 * tests cover replacing an earlier record and failing to write one.
 */
#include <gtest/gtest.h>

#include <string>

#include "loads/capture.h"
#include "station/parameter_record.h"
#include "support/faulty_files.h"
#include "support/temp_lan.h"

namespace {

struct CaptureCase {
  const char* what;
  int16_t code;
  uint32_t count;
  int32_t elapsed;
  // These matter for code 2, where count is cycles: a random cycle with writes on is one write
  // plus rw_ratio reads, so 1000 at ratio 3 gives 3000 reads.
  uint16_t do_writes, sequential, rw_ratio;
  const char* record;
};

class CaptureTest : public TempLan {};

TEST_F(CaptureTest, RecordsFollowTheArithmetic) {
  // NIC throughput is expected rounded up: 40000 * 4096 * 8 / 60 = 21845333.3 becomes 21845334.
  const CaptureCase cases[] = {
      {"NIC example", 1, 40000, 60000, 1, 1, 1, "001\t21845334\t0\t40000\t60\t0.00000\t0.00150\r\n"},
      {"under one second counts as one", 1, 400, 999, 1, 1, 1, "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n"},
      {"the fraction of a second is dropped", 1, 400, 1999, 1, 1, 1, "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n"},
      {"negative time counts as one second", 1, 400, -5, 1, 1, 1, "001\t13107200\t0\t400\t1\t0.00000\t0.00250\r\n"},
      {"CPU example", 3, 123456, 61500, 1, 1, 1, "001\t2024\t123456\t61\r\n"},
      {"CPU length 0", 3, 1, 0, 1, 1, 1, "001\t1\t1\t1\r\n"},
      {"I/O random, ratio 3", 2, 1000, 10000, 1, 0, 3, "001\t3200\t1000\t3000\t10\t0.00000\t0.00000\r\n"},
      {"I/O sequential writes", 2, 1000, 10000, 1, 1, 3, "001\t800\t1000\t0\t10\t0.01000\t0.00000\r\n"},
      {"I/O read only", 2, 500, 10000, 0, 0, 3, "001\t400\t0\t500\t10\t0.00000\t0.02000\r\n"},
      {"I/O random, ratio 0", 2, 1000, 10000, 1, 0, 0, "001\t800\t1000\t0\t10\t0.01000\t0.00000\r\n"},
  };
  for (const CaptureCase& c : cases) {
    test_parameters.nic_block_size = 4096;
    // With one-byte blocks, 4000 moves in 10 seconds give 4000 * 8 / 10 = 3200.
    test_parameters.io_block_size = 1;
    test_parameters.do_writes = c.do_writes;
    test_parameters.sequential = c.sequential;
    test_parameters.rw_ratio = c.rw_ratio;
    EXPECT_EQ(capture_results(c.code, c.count, c.elapsed), 0) << c.what;
    EXPECT_EQ(bytes_of("yxzvq001.x$x"), c.record) << c.what;
  }
}

TEST_F(CaptureTest, ASecondCaptureReplacesTheFirstAndLeavesNoTemporaryFile) {
  capture_results(3, 101, 5000);
  capture_results(3, 201, 5000);
  // 201 / 5 = 40.2 is recorded as 40.
  EXPECT_EQ(bytes_of("yxzvq001.x$x"), "001\t40\t201\t5\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir())) ++files;
  // Counting entries catches a leftover under whatever name.
  EXPECT_EQ(files, 1);
}

// An older record left uncollected must not pass for this test's result.
TEST_F(CaptureTest, ARecordThatCannotBeWrittenIsReportedAndLeavesNoRecord) {
  put("yxzvq001.x$x", "001\t40\t201\t5\r\n");
  testing_support::FaultyFiles disk;
  disk.fill_after("*", 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(capture_results(3, 101, 5000), -1);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("\nWrite of test capture file " + dir() + "\\yxzvq001.x$x failed\n"), std::string::npos) << shown;
  EXPECT_FALSE(exists("yxzvq001.x$x"));
}

}  // namespace
