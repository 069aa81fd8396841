// Before gtest, whose <signal.h> makes si_value a macro.
#include "report/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_fixture.h"

namespace {

// Adds nothing to the shared fixture but a suite name of its own. The tests write raw.dat, run the
// report on it and compare exit code, messages and output text exactly, so a change in rounding,
// column width or key order shows up here.
class ReportFigures : public ReportFixture {};

// Both fields are text, not numbers, so a caller can put "1e400" or "nan" where the throughput
// stands. After them come writes, reads, seconds, seconds per write and seconds per read; the
// 40000, 60 and 0.00150 turn up again in the expected JSON.
std::string nic_record(const std::string& station, const std::string& throughput) {
  return station + "\t" + throughput + "\t0\t40000\t60\t0.00000\t0.00150\r\n";
}

// Worked out by hand: NIC stations of 80, 40, 20 and 60 Mbit/s (10, 5, 2.5
// and 7.5 MB/s), an I/O station of 8 Mbit/s with 1000 writes and 3000 reads
// in 60 s, a CPU test without records and one with a record.
const std::string hand_made = ReportFixture::header("NIC Throughput", "four") + nic_record("001", "80000000") +
                              nic_record("002", "40000000") + nic_record("003", "20000000") +
                              nic_record("004", "60000000") + ReportFixture::header("I/O Throughput", "one") +
                              "001\t8000000\t1000\t3000\t60\t0.00000\t0.00000\r\n" +
                              ReportFixture::header("CPU Bandwidth   ", "none") +
                              ReportFixture::header("CPU Bandwidth   ", "cpu") + "001\t2024\t123456\t61\r\n";

// Reads the same file twice, in decimal and in binary units. The total is 200000000 / 8 / 1000000
// = 25.000 MB/s, or 23.842 when divided by 1048576. The variation divides by the number of
// stations, not by one less: deviations of 30, 10, 30 and 10 around a mean of 50 give the root of
// 500, 22.36, and 22.36 / 50 = 0.447.
TEST_F(ReportFigures, UnitsAndSpreadOfAHandMadeFile) {
  put("raw.dat", hand_made);
  // The first row also fixes which tests get which figures: IOPS only for the I/O test, (1000 +
  // 3000) / 60 = 66.667, no MB/s for CPU tests, and a null spread instead of zeros where a test
  // has no records. The second row lists just the parts that the binary unit changes.
  for (const auto& [binary, key, expected] : std::vector<std::tuple<bool, std::string, std::vector<std::string>>>{
           {false,
            "mb_per_s",
            {R"("station": "001", "throughput": 80000000, "reads": 40000, "seconds": 60, "seconds_per_read": 0.00150, "mb_per_s": 10.000})",
             R"("totals": {"throughput": 200000000, "stations": 4, "left_out": 0, "mb_per_s": 25.000})",
             R"("spread": {"stations": 4, "min": 20000000, "median": 50000000.000, "max": 80000000, "variation": 0.447, )"
             R"("min_mb_per_s": 2.500, "median_mb_per_s": 6.250, "max_mb_per_s": 10.000})",
             R"("writes": 1000, "reads": 3000, "seconds": 60, "seconds_per_write": 0.00000, "seconds_per_read": 0.00000, "mb_per_s": 1.000, "iops": 66.667})",
             R"("totals": {"throughput": 8000000, "stations": 1, "left_out": 0, "mb_per_s": 1.000, "iops": 66.667})",
             R"("spread": {"stations": 1, "min": 8000000, "median": 8000000.000, "max": 8000000, "variation": 0.000,)",
             R"("records": [],
      "totals": {"throughput": 0, "stations": 0, "left_out": 0},
      "spread": null)",
             R"("totals": {"throughput": 2024, "stations": 1, "left_out": 0},
      "spread": {"stations": 1, "min": 2024, "median": 2024.000, "max": 2024, "variation": 0.000})"}},
           {true,
            "mib_per_s",
            {R"("seconds_per_read": 0.00150, "mib_per_s": 9.537})", R"("left_out": 0, "mib_per_s": 23.842})",
             R"("median_mib_per_s": 5.960, "max_mib_per_s": 9.537})"}},
       }) {
    SCOPED_TRACE(key);
    std::vector<std::string> args = {"raw.dat", "--json", "out.json", "--csv", "out.csv"};
    if (binary) args.push_back("--binary");
    const ReportRun run = report(args);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    expect_json_holds("out.json", expected);
    const std::string csv = bytes_of("out.csv");
    // The line end in the searched text proves that iops is the last column, and the key proves
    // that --binary renames the column and not only its values.
    EXPECT_NE(csv.find(",tasks," + key + ",iops\n"), std::string::npos) << "new columns after the old ones";
    // The field after the two 0.00000 is the tasks column, empty for an I/O test. The text stops
    // before the MB/s value, which differs between the two passes.
    EXPECT_NE(csv.find(",001,8000000,1000,3000,60,0.00000,0.00000,,"), std::string::npos) << csv;
  }
}

// The wide table: the total as stat.dat holds it beside MB/s, the spread
// of every test in one form (a CPU test's min and max as its median).
TEST_F(ReportFigures, TheWideTableGivesTotalsInBothUnitsAndTheSpreadInOneForm) {
  // Appends a fifth test, so that one CPU test has two stations and a spread above zero: the total
  // is 694763 + 716753 = 1411516, the median 705758, and the variation 10995 / 705758 = 0.016.
  put("raw.dat", hand_made + header("CPU Bandwidth   ", "two") + "001\t694763\t42380543\t61\r\n" +
                     "002\t716753\t43721933\t61\r\n");
  const ReportRun run = report({"raw.dat", "--test", "2", "--wide"});
  EXPECT_EQ(run.code, 0);
  // The spread columns are in MB/s for the NIC and I/O tests but in tasks/s for the CPU tests,
  // while a test without records shows dashes. The station list below belongs to the test chosen
  // with --test.
  EXPECT_EQ(run.out,
            "Test  Date                 Type            Stations                   Total        MB/s        IOPS  "
            "       Min      Median         Max      CV  Comment\n"
            "   1  1992-12-21 01:46:02  NIC Throughput         4        200000000 bits/s      25.000           -  "
            "     2.500       6.250      10.000   0.447  four\n"
            "   2  1992-12-21 01:46:02  I/O Throughput         1          8000000 bits/s       1.000      66.667  "
            "     1.000       1.000       1.000   0.000  one\n"
            "   3  1992-12-21 01:46:02  CPU Bandwidth          0               0 tasks/s           -           -  "
            "         -           -           -       -  none\n"
            "   4  1992-12-21 01:46:02  CPU Bandwidth          1            2024 tasks/s           -           -  "
            "  2024.000    2024.000    2024.000   0.000  cpu\n"
            "   5  1992-12-21 01:46:02  CPU Bandwidth          2         1411516 tasks/s           -           -  "
            "694763.000  705758.000  716753.000   0.016  two\n"
            "\nStations of test 2: I/O Throughput, 1992-12-21 01:46:02, \"one\"\n"
            "Station               Throughput          MB/s          IOPS\n"
            "001               8000000 bits/s         1.000        66.667\n"
            "Per station (1 with a number): min 1.000, median 1.000, max 1.000 MB/s; coefficient of variation 0.000\n");
}

// Whole numbers as integers and the per-operation seconds with their five
// decimals, where the record's text is a JSON number; else plain fixed text.
TEST_F(ReportFigures, NumbersAreWrittenAsTheRecordHoldsThem) {
  // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold, so a detour through
  // float would print 16777216. In the second record " 0700", "60." and ".5" are no JSON numbers
  // and must be rewritten, while "1e5" is one and stays as it is.
  put("raw.dat", header("NIC Throughput") + "001\t600000000\t0\t16777217\t60\t0.00000\t0.00005\r\n" +
                     "002\t 0700\t0\t1e5\t60.\t0.00000\t.5\r\n");
  // An assertion rather than an expectation, since the checks below read the files this run
  // writes.
  ASSERT_EQ(report({"raw.dat", "--json", "out.json", "--csv", "out.csv"}).code, 0);
  const std::string json = bytes_of("out.json");
  EXPECT_NE(json.find(R"("throughput": 600000000, "reads": 16777217, "seconds": 60, "seconds_per_read": 0.00005,)"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("throughput": 700, "reads": 1e5, "seconds": 60, "seconds_per_read": 0.5,)"), std::string::npos)
      << json;
  const std::string csv = bytes_of("out.csv");
  // A NIC record's writes and seconds per write are left blank although the record holds zeros;
  // the JSON above has no such keys either. The rate is 600000000 / 8000000 = 75.000.
  EXPECT_NE(csv.find(",001,600000000,,16777217,60,,0.00005,,75.000,\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",002,700,,1e5,60,,0.5,,0.000,\n"), std::string::npos) << csv;
  // The median of two stations is their mean, (700 + 600000000) / 2 = 300000350. Floats of this
  // size lie 32 apart, so the exact figure needs double arithmetic.
  EXPECT_NE(json.find(R"("min": 700, "median": 300000350.000, "max": 600000000)"), std::string::npos) << json;
}

// Good to about 1 %: three digits, never a fourth from rounding up, never an exponent.
TEST(NumberText, ThreeSignificantDigits) {
  // 9.996 and 999.6 gain a digit when rounded, so the decimals must be chosen after rounding:
  // 9.996 becomes 10.0, not 10.00. Large values are filled up with zeros, and zero, which has no
  // leading digit, is written plainly.
  for (const auto& [value, text] : std::vector<std::pair<double, std::string>>{
           {449.536, "450"}, {1998.848, "2000"}, {12.345, "12.3"}, {9.996, "10.0"}, {999.6, "1000"},
           {0.001234, "0.00123"}, {123456789.0, "123000000"}, {1.0, "1.00"}, {0.0, "0"}}) {
    EXPECT_EQ(report::significant3(value), text) << value;
  }
}

// One case: the records that follow a single NIC header, and what each output must then hold. The
// expected texts are fragments to be searched for, except the note, which must end the output.
struct NotFinite {
  const char* name;
  std::string records;
  // Given without the program's name, which the loop puts in front. A text that ends in a line
  // break also proves that nothing more follows in that message.
  std::vector<std::string> messages;
  std::vector<std::string> json;  // parts of the export
  std::string csv;
  std::string table;  // the total as the wide table shows it
  // Empty where no single record is left out, as when only the total overflows.
  std::string note;   // what the table says below its lines
};

// Numbers that are not finite are told, kept out of the totals and the
// spread, and exported as their text alike in CSV and JSON.
TEST_F(ReportFigures, NumbersThatAreNotFiniteAreToldAndLeftOut) {
  // 3e38 still fits a 32-bit float, whose largest value is about 3.4e38, but the sum of two does
  // not. So each station stays finite and counted, with left_out at 0, and only the total becomes
  // "inf".
  const std::string huge = "300000000000000000000000000000000000000";
  const std::vector<NotFinite> cases = {
      {"1e400",
       nic_record("001", "100") + nic_record("002", "1e400"),
       {"raw.dat:22: record of station \"002\": throughput \"1e400\" is not a finite number, left out of the totals "
        "and charts\n"},
       {R"("station": "002", "throughput": "1e400", "reads": 40000, "seconds": 60, "seconds_per_read": 0.00150, "mb_per_s": null})",
        R"("totals": {"throughput": 100, "stations": 2, "left_out": 1, "mb_per_s": 0.000})",
        R"("spread": {"stations": 1, "min": 100,)"},
       ",002,1e400,,40000,60,,0.00150,,,\n",
       "100 bits/s (1 not finite, left out)",
       "Test 1: 1 throughput is not finite and left out of the total\n"},
      {"nan and inf",
       nic_record("001", "nan") + nic_record("002", "100") + "003\t-inf\t0\t1\tinf\t0\t0\r\n",
       {"raw.dat:21: record of station \"001\": throughput \"nan\" is not a finite number",
        "raw.dat:23: record of station \"003\": throughput \"-inf\" is not a finite number, left out of the totals "
        "and charts; seconds \"inf\" is not a finite number\n"},
       {R"("throughput": "nan")", R"("throughput": "-inf", "reads": 1, "seconds": "inf")",
        R"("totals": {"throughput": 100, "stations": 3, "left_out": 2, )"},
       ",003,-inf,,1,inf,,0,,,\n",
       "100 bits/s (2 not finite, left out)",
       "Test 1: 2 throughputs are not finite and left out of the total\n"},
      {"a total that overflows",
       nic_record("001", huge) + nic_record("002", huge),
       {"raw.dat:1: the total of test 1 overflows 32-bit floating point, as the statistics file shows it: it is "
        "left out of the charts\n"},
       {R"("throughput": )" + huge + ",", R"("totals": {"throughput": "inf", "stations": 2, "left_out": 0, "mb_per_s": null})"},
       ",001," + huge + ",",
       "inf bits/s",
       ""},
  };
  for (const NotFinite& c : cases) {
    SCOPED_TRACE(c.name);
    put("raw.dat", header("NIC Throughput") + c.records);
    // Asks for the chart too, so that drawing also meets these values. The messages are only
    // warnings: the exit code stays 0.
    const ReportRun run = report({"raw.dat", "--json", "out.json", "--csv", "out.csv", "--png", "out.png"});
    EXPECT_EQ(run.code, 0);
    for (const std::string& message : c.messages) {
      EXPECT_NE(run.err.find("tessaron-report: " + message), std::string::npos) << message << "\nnot in\n" << run.err;
    }
    expect_json_holds("out.json", c.json);
    EXPECT_NE(bytes_of("out.csv").find(c.csv), std::string::npos) << bytes_of("out.csv");
    const std::string wide = report({"raw.dat", "--wide"}).out;
    // The blanks on both sides make the whole total match, so that "inf bits/s" is not found
    // inside "-inf bits/s".
    EXPECT_NE(wide.find(" " + c.table + " "), std::string::npos) << wide;
    const std::string narrow = report({"raw.dat"}).out;
    // The table's last line ends with the comment column, here "c". With an empty note this also
    // checks that nothing is printed below the table.
    EXPECT_TRUE(narrow.ends_with(" c\n" + c.note)) << narrow;
  }
}

// Stations of either test, a blank where one lacks a record, the change in
// per cent and the totals, in every output.
TEST_F(ReportFigures, CompareTwoTestsStationByStation) {
  // Only station 002 is in both tests, so it alone gets a change: (44 - 40) / 40 = 10 %. The
  // totals take in every station of each test, shared or not: (54 - 200) / 200 = -73 %.
  put("raw.dat", hand_made + header("NIC Throughput", "later") + nic_record("002", "44000000") +
                     nic_record("005", "10000000"));
  const ReportRun run = report({"raw.dat", "--compare", "1", "5"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Test 1: NIC Throughput, 1992-12-21 01:46:02, \"four\"\n"
            "Test 5: NIC Throughput, 1992-12-21 01:46:02, \"later\"\n"
            "Station            Test 1 bits/s       Test 1 MB/s           Test 5 bits/s       Test 5 MB/s    Change %\n"
            "001                     80000000            10.000                       -                 -           -\n"
            "002                     40000000             5.000                44000000             5.500      10.000\n"
            "003                     20000000             2.500                       -                 -           -\n"
            "004                     60000000             7.500                       -                 -           -\n"
            "005                            -                 -                10000000             1.250           -\n"
            "Total                  200000000            25.000                54000000             6.750     -73.000\n");

  // The same comparison in binary units: 40000000 / 8 / 1048576 = 4.768. The changes in per cent
  // stay as they were, since they do not depend on the unit.
  ASSERT_EQ(report({"raw.dat", "--compare", "1", "5", "--csv", "out.csv", "--json", "out.json", "--binary"}).code, 0);
  // A missing record is an empty field here, a dash in the table and null in the JSON, never a
  // zero that could pass for a measured value.
  EXPECT_EQ(bytes_of("out.csv"),
            "station,test_1_throughput,test_5_throughput,change_percent,test_1_mib_per_s,test_5_mib_per_s\n"
            "001,80000000,,,9.537,\n"
            "002,40000000,44000000,10.000,4.768,5.245\n"
            "003,20000000,,,2.384,\n"
            "004,60000000,,,7.153,\n"
            "005,,10000000,,,1.192\n"
            "total,200000000,54000000,-73.000,23.842,6.437\n");
  expect_json_holds(
      "out.json",
      {R"({"station": "002", "throughput": [40000000, 44000000], "mib_per_s": [4.768, 5.245], "change_percent": 10.000})",
       R"({"station": "005", "throughput": [null, 10000000], "mib_per_s": [null, 1.192], "change_percent": null})",
       R"("totals": {"throughput": [200000000, 54000000], "stations": [4, 2], "left_out": [0, 0], )"
       R"("mib_per_s": [23.842, 6.437], "change_percent": -73.000})",
       R"({"test": 5, "date": "Mon Dec 21 01:46:02 1992", "date_iso": "1992-12-21T01:46:02", )"
       R"("test_type": "NIC Throughput", "comment": "later", "throughput_unit": "bits/s"})"});
}

// A request that cannot be met ends with code 2 and a single message, compared whole, so a further
// line on the error output would fail the test.
TEST_F(ReportFigures, CompareRefusesTestsItCannotCompare) {
  put("raw.dat", hand_made);
  for (const auto& [tests, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"1", "9"}, "raw.dat: the file holds 4 tests; there is no test 9"},
           {{"1", "4"}, "raw.dat: test 1 is in bits/s and test 4 in tasks/s: they cannot be compared"},
       }) {
    const ReportRun run = report({"raw.dat", "--compare", tests[0], tests[1], "--csv", "out.csv"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "tessaron-report: " + message + "\n");
    // The refusal has to come before any output is opened, or an empty out.csv would be left
    // behind.
    EXPECT_FALSE(exists("out.csv"));
  }
}

}  // namespace
