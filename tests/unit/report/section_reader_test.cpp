/*
 * Tests how the report copes with damaged raw data and with awkward output paths. Each test writes
 * its input through the fixture, calls report with some outputs, and checks the exit code, the
 * messages and what is on disk afterwards. Faults inside a raw file are told by line while the
 * exit code stays 0; an unreadable input or a failed write gives 1, and an output that clashes
 * with the input or another output gives 2. Where a run is refused or fails, the tests also check
 * that existing files keep their content.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/other_user.h"
#include "support/faulty_files.h"
#include "support/report_fixture.h"

namespace {

class ReportInput : public ReportFixture {
 protected:
  std::size_t csv_rows() const {
    const std::string csv = bytes_of("out.csv");
    // The header line is not a row. A file without any line feed wraps to the largest size_t,
    // which matches no expected count.
    return static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) - 1;
  }
};

// Seven fields parted by tabs, ending in seconds_per_write and seconds_per_read; the cases below
// damage them one way at a time.
const std::string record_001 = "001\t100\t0\t400\t60\t0.00000\t0.15000\r\n";
const std::string record_002 = "002\t200\t0\t400\t60\t0.00000\t0.15000\r\n";

struct BadInput {
  const char* name;
  std::string raw;
  std::vector<std::string> messages;  // each on standard error, once
  // A record with missing or unreadable fields still makes a row; one that is too long or holds no
  // tab makes none.
  std::size_t rows;                   // exported all the same
};

// Each fault is told with the line it is on, and the rest of the file is
// exported: the exit code stays 0.
TEST_F(ReportInput, BadLinesAreToldByNumberAndTheRestIsExported) {
  const std::string nic = header("NIC Throughput");
  const std::vector<BadInput> cases = {
      {"section cut short",
       nic + record_001 + nic.substr(0, 60),
       {"raw.dat:22: the file ends inside the header of test 2: the test has no records and no totals",
        "raw.dat:22: the header of test 2 lacks LAN Tested, Test File, IO Blocks,",
        "raw.dat:25: not a setting of the header: \"LAN Tested \"\n"},
       1},
      {"missing fields",
       nic + "001\t100\t0\r\n" + record_002,
       {"raw.dat:21: record of station \"001\": lacks reads, seconds, seconds_per_write, seconds_per_read\n"},
       2},
      {"non-numbers",
       nic + "001\tfast\t0\t400\t60\t0.00000\t0,15000\r\n\t5\t0\t1\t1\t0\t0\r\n" + record_002,
       {"raw.dat:21: record of station \"001\": throughput \"fast\" is no number; seconds_per_read \"0,15000\" is no "
        "number\n",
        "raw.dat:22: record of station \"\": no station ID\n"},
       3},
      {"a 10 MB line",
       nic + record_001 + "003\t" + std::string(10'000'000, 'x') + "\r\n" + record_002,
       {"raw.dat:22: the line is longer than one read of 80 characters: left out of the records"},
       2},
      {"text before the first marker and a record without a tab",
       "notes\r\nmore notes\r\n" + nic + record_001 + "no tab here\r\n\r\n",
       {"raw.dat:1: the 2 lines before the first marker are ignored\n",
        "raw.dat:24: not a station record (it holds no tab)"},
       1},
      {"settings that are no numbers and an unknown test type",
       header("Token Ring").replace(header("Token Ring").find("512 kb"), 6, "big") + record_001,
       {"raw.dat:5: Test File \"big\" is no number of kb\n",
        "raw.dat:1: test 1 has the unknown test type \"Token Ring\": its records give the station and throughput only"},
       1},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    put("raw.dat", c.raw);
    const ReportRun run = report({"raw.dat", "--csv", "out.csv", "--json", "out.json"});
    EXPECT_EQ(run.code, 0);
    for (const std::string& message : c.messages) {
      const std::string line = "tessaron-report: " + message;
      const std::size_t at = run.err.find(line);
      EXPECT_NE(at, std::string::npos) << message << "\nnot in:\n" << run.err;
      // Searching on from at + 1 finds a repeat. If the message was missing, npos + 1 wraps to 0
      // and the search fails again, so only the check above reports it.
      EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "told twice: " << message;
    }
    EXPECT_EQ(csv_rows(), c.rows);
    EXPECT_EQ(json_problem("out.json"), "");
  }
}

TEST_F(ReportInput, ACutShortSectionHasNoTotalsAndTheTooLongLineNoRecord) {
  const std::string nic = header("NIC Throughput");
  put("raw.dat", nic + record_001 + "003\t" + std::string(200, 'x') + "\r\n" + record_002 + nic.substr(0, 60));
  ASSERT_EQ(report({"raw.dat", "--json", "out.json"}).code, 0);
  const std::string json = bytes_of("out.json");
  EXPECT_NE(json.find("\"records\": [],\n      \"totals\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"line\": 23, \"station\": \"002\""), std::string::npos) << "lines keep their numbers";
  EXPECT_EQ(json.find("\"station\": \"003\""), std::string::npos);
  // The total is 100 + 200; the long line adds a station but no throughput, although it is missing
  // from the records.
  EXPECT_NE(json.find("\"totals\": {\"throughput\": 300, \"stations\": 3, \"left_out\": 0,"), std::string::npos)
      << "the statistics report counts the first read of the long line";
}

// Nothing to read: a message, exit code 1 and no output file.
TEST_F(ReportInput, AFileThatCannotBeReadGivesNoOutput) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing.dat", "cannot read missing.dat: No such file or directory"},
      {"dir.dat", "cannot read dir.dat: it is not a regular file"},
      {"fifo.dat", "cannot read fifo.dat: it is not a regular file"},
      {"text.dat", "text.dat holds no \"@@@\" marker line: it is not a raw data file; nothing is exported"},
      {"lone.dat", "lone.dat holds no \"@@@\" marker line"},
  };
  std::filesystem::create_directory(lan->file("dir.dat"));
  // The FIFO has no writer, so a blocking open for reading would wait forever; the report has to
  // see what kind of file it is first.
  ASSERT_EQ(::mkfifo(lan->file("fifo.dat").c_str(), 0600), 0);
  // A setting and a record alone do not make raw data: without a marker line nothing is exported.
  put("text.dat", "User Name  :\t U \r\n001\t100\r\n");
  // A marker counts only when it is alone on its line.
  put("lone.dat", "@@@ not alone\r\n");
  for (const auto& [raw, message] : cases) {
    SCOPED_TRACE(raw);
    const ReportRun run = report({raw, "--csv", "out.csv", "--json", "out.json", "--png", "out.png", "--html", "out.html"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("tessaron-report: " + message), std::string::npos) << run.err;
    EXPECT_FALSE(exists("out.csv") || exists("out.json") || exists("out.png") || exists("out.html"));
  }
  // Just the four inputs remain; missing.dat was never created, and the refused runs added
  // nothing.
  EXPECT_EQ(lan->entries(), (std::vector<std::string>{"dir.dat", "fifo.dat", "lone.dat", "text.dat"}))
      << "no temporary file is left";
}

TEST_F(ReportInput, OutputsNeverReplaceTheRawDataOrEachOther) {
  const std::string raw = header("CPU Bandwidth   ") + "001\t2024\t123456\t61\r\n";
  put("raw.dat", raw);
  // The other spelling, with ./ and in capitals, has to be recognised as the same file, so
  // comparing the names as typed would not do.
  const ReportRun itself = report({"raw.dat", "--csv", "./RAW.DAT"});
  EXPECT_EQ(itself.code, 2);
  EXPECT_EQ(itself.err, "tessaron-report: ./RAW.DAT is the raw data file itself; it is never replaced\n");
  const ReportRun twice = report({"raw.dat", "--csv", "out", "--png", "out"});
  EXPECT_EQ(twice.code, 2);
  EXPECT_EQ(bytes_of("raw.dat"), raw);
  // The clash is found before anything is written, so not even the first of the two outputs
  // appears.
  EXPECT_FALSE(exists("out"));
}

// A link keeps leading where it led, to the new output; a FIFO or a device
// is written into, never replaced by a file.
TEST_F(ReportInput, OutputsGoThroughLinksAndIntoFifos) {
  namespace fs = std::filesystem;
  put("raw.dat", header("CPU Bandwidth   ") + "001\t2024\t123456\t61\r\n");
  put("old.csv", "old");
  // Relative link targets are resolved from the link's own directory, so both links stay inside
  // the test directory.
  fs::create_symlink("old.csv", lan->file("link.csv"));
  // The target does not exist yet; the report has to create later.json and not put a file in the
  // link's place.
  fs::create_symlink("later.json", lan->file("dangling.json"));
  ASSERT_EQ(::mkfifo(lan->file("fifo.json").c_str(), 0600), 0);
  // On Linux, opening a FIFO for both reading and writing does not wait for another end, so the
  // test can hold it and call report in the same thread.
  std::FILE* reader = std::fopen(lan->file("fifo.json").c_str(), "r+");  // holds the FIFO open, as a reader would
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(report({"raw.dat", "--csv", "link.csv", "--json", "dangling.json"}).code, 0);
  ASSERT_EQ(report({"raw.dat", "--json", "fifo.json"}).code, 0);
  EXPECT_TRUE(fs::is_symlink(lan->file("link.csv")) && fs::is_symlink(lan->file("dangling.json")));
  EXPECT_TRUE(bytes_of("old.csv").starts_with("test,line,"));
  EXPECT_TRUE(bytes_of("later.json").starts_with("{\n  \"file\": \"raw.dat\""));
  EXPECT_TRUE(fs::is_fifo(lan->file("fifo.json")));
  std::string piped(64, '\0');
  // The stream also counts as a writer, so the FIFO never reaches its end: asking for more than
  // the report wrote would block. The first 64 bytes are enough to know the document.
  piped.resize(std::fread(piped.data(), 1, piped.size(), reader));
  std::fclose(reader);
  EXPECT_TRUE(piped.starts_with("{\n  \"file\": \"raw.dat\"")) << piped;
}

// Where other users can put names, another user's link leads nowhere and a
// FIFO that nothing reads is refused at once; each refusal names the file.
// This user's own link there still leads to its file.
TEST_F(ReportInput, InADirectoryOthersWriteAnotherUsersLinkAndAnUnreadFifoAreRefused) {
  namespace fs = std::filesystem;
  put("raw.dat", header("CPU Bandwidth   ") + "001\t2024\t123456\t61\r\n");
  put("mine.csv", "this user's own file");
  // Out.csv becomes a link owned by another user that leads to mine.csv. Without root the whole
  // test is skipped, the FIFO and own-link checks included.
  if (!testing_support::link_as_nobody(lan->file("mine.csv"), lan->file("out.csv")))
    GTEST_SKIP() << "needs root to plant another user's link";
  // No reader is opened here, unlike in the test above, so a blocking open for writing would hang.
  ASSERT_EQ(::mkfifo(lan->file("out.json").c_str(), 0666), 0);
  fs::create_symlink(lan->file("mine.json"), lan->file("own.json"));
  const ReportRun planted = report({"raw.dat", "--csv", "out.csv"});
  EXPECT_EQ(planted.code, 1);
  EXPECT_EQ(planted.err, "tessaron-report: cannot write out.csv: it is another user's link in a directory "
                         "other users can write\n");
  const ReportRun fifo = report({"raw.dat", "--json", "out.json"});
  EXPECT_EQ(fifo.code, 1);
  EXPECT_EQ(fifo.err, "tessaron-report: cannot write out.json: it is a FIFO that nothing reads\n");
  // The refusal must come before the target is opened for writing, or this content would be gone.
  EXPECT_EQ(bytes_of("mine.csv"), "this user's own file");
  EXPECT_TRUE(fs::is_symlink(lan->file("out.csv")));
  EXPECT_TRUE(fs::is_fifo(lan->file("out.json")));
  // Same directory, but the link belongs to the user running the report, so it is followed and
  // mine.json is created.
  EXPECT_EQ(report({"raw.dat", "--json", "own.json"}).code, 0);
  EXPECT_TRUE(bytes_of("mine.json").starts_with("{\n  \"file\": \"raw.dat\""));
}

TEST_F(ReportInput, AFullDiskKeepsTheOldOutputsAndSaysSo) {
  std::string raw;
  for (int test = 0; test < 20; ++test) raw += header("NIC Throughput") + record_001 + record_002;
  put("raw.dat", raw);
  put("out.json", "old");
  put("out.png", "old");
  put("out.html", "old");
  // Made only after the raw data and the old outputs are in place, so that the fault meets the
  // report's writes and not the test's own.
  testing_support::FaultyFiles disk;
  disk.fill_after("*", 0);
  const ReportRun run = report({"raw.dat", "--json", "out.json", "--png", "out.png", "--html", "out.html"});
  EXPECT_EQ(run.code, 1);
  // Each output gets its own message, so a failure on the first must not keep the report from
  // trying and naming the others.
  for (const char* name : {"out.json", "out.png", "out.html"}) {
    EXPECT_NE(run.err.find("tessaron-report: writing " + std::string(name) + " failed; it is left as it was\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(bytes_of(name), "old");
  }
  // Only the input and the three old outputs are left, so a failed write must also remove whatever
  // it had begun.
  EXPECT_EQ(lan->entries(), (std::vector<std::string>{"out.html", "out.json", "out.png", "raw.dat"}));
}

}  // namespace
