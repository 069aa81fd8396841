#include <gtest/gtest.h>

#include <string>

#include "results/statistics.h"
#include "support/temp_lan.h"

namespace {

const std::string header = "@@@\r\nMon Dec 21 01:46:02 1992\r\nUser Name  :\t U \r\n@@@\r\n";
const std::string header_copy = "Mon Dec 21 01:46:02 1992\r\nUser Name  :\t U \r\n";

class StatisticsTest : public TempLan {
 protected:
  void SetUp() override {
    TempLan::SetUp();
    latest_sum = 0.0f;
    latest_count = 0;
    put("qxlparms.cfg", "U\r\nL\r\n512\r\n1\r\n1\r\n1\r\n1\r\n4096\r\n1\r\n20\r\n20\r\n" + dir() +
                            "\r\nraw.dat\r\nbatch.dat\r\nstat.dat\r\nQX Dezo(tm) Tessaron(tm) Version 2.10\r\n");
  }
};

TEST_F(StatisticsTest, TotalsEverySection) {
  put("raw.dat", "ignored before the first marker\r\n" + header + "001\t100\t0\r\n002\t200\r\n003\t 300\r\n" +
                     header + "001\t10\r\nno tab here\r\n002\t20\r\n");
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 600\r\nNumber of Work Stations = 3\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 30\r\nNumber of Work Stations = 2\r\n");
  EXPECT_EQ(latest_sum, 30.0f);
  EXPECT_EQ(latest_count, 2);
  EXPECT_FALSE(exists("statopt.sem"));
  EXPECT_FALSE(exists("evalopt.sem"));
}

TEST_F(StatisticsTest, EmptySectionsAndTheLatestTotalsBetweenRuns) {
  put("raw.dat", header + "001\t7\r\n" + header + header);
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), header_copy + "Total Throughput = 7\r\nNumber of Work Stations = 1\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 0\r\nNumber of Work Stations = 0\r\n\r\n\r\n" +
                                      header_copy + "Total Throughput = 0\r\nNumber of Work Stations = 0\r\n");
  EXPECT_EQ(latest_count, 1) << "the last section that had records";

  put("raw.dat", "no marker at all\r\n");
  produce_statistics();
  EXPECT_EQ(bytes_of("stat.dat"), "");
  EXPECT_EQ(latest_sum, 7.0f);
}

TEST_F(StatisticsTest, RefusedRunsLeaveNoSemaphoreOfTheirOwn) {
  produce_statistics();  // no raw data file
  EXPECT_FALSE(exists("statopt.sem"));
  EXPECT_FALSE(exists("evalopt.sem"));
  EXPECT_FALSE(exists("stat.dat"));

  put("raw.dat", header);
  put("evalopt.sem");
  produce_statistics();
  EXPECT_FALSE(exists("statopt.sem"));
  EXPECT_TRUE(exists("evalopt.sem")) << "held by another station";
  EXPECT_FALSE(exists("stat.dat"));
}

}  // namespace
