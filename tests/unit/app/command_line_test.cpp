// The commands that set up a LAN take their operands and no more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

TEST(CommandLine, InitAndIdTakeTheirOperandsAndNoMore) {
  // Operands are compared for misuse too: two folders after --init are refused but still handed
  // back, and so is an empty one. In the last row another option comes before --init, which makes
  // it an ordinary run with no operands.
  const struct {
    std::vector<const char*> args;
    Request request;
    std::vector<std::string> operands;
  } cases[] = {
      {{"tessaron", "--init", "/mnt/lan"}, Request::init, {"/mnt/lan"}},
      {{"tessaron", "--init"}, Request::misuse, {}},
      {{"tessaron", "--init", ""}, Request::misuse, {""}},
      {{"tessaron", "--init", "a", "b"}, Request::misuse, {"a", "b"}},
      {{"tessaron", "--id", "001"}, Request::identity, {"001"}},
      {{"tessaron", "--id", "001", "MAINGRP"}, Request::identity, {"001", "MAINGRP"}},
      {{"tessaron", "--id"}, Request::misuse, {}},
      {{"tessaron", "--id", "001", "MAINGRP", "x"}, Request::misuse, {"001", "MAINGRP", "x"}},
      {{"tessaron", "/O", "--init", "/mnt/lan"}, Request::run, {}},
  };
  for (const auto& c : cases) {
    // The lists hold no closing null pointer as a real argv does, so the count alone marks their
    // end.
    const CommandLine line = read_command_line(static_cast<int>(c.args.size()), c.args.data());
    // args[1] is there in every row, as each has at least one argument after the program name.
    EXPECT_EQ(line.request, c.request) << c.args.size() << " arguments after " << c.args[1];
    EXPECT_EQ(line.operands, c.operands) << c.args[1];
  }
  testing::internal::CaptureStderr();
  // Misuse answers with exit code 2 and puts the usage on stderr, although stdout is the stream
  // passed in.
  EXPECT_EQ(answer_request(Request::misuse, stdout), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("tessaron --id ID [GROUP]\n"), std::string::npos);
}

TEST(CommandLine, CheckTakesOneFolderAndAStationCount) {
  // Without operands the folder is "." and the count 1. A count may follow as its own argument or
  // after "=", before or after the folder. 1 and 999 are accepted, 0 and 1000 are not, and neither
  // are trailing letters, an empty value or a number too long for 64 bits.
  const struct {
    std::vector<const char*> args;
    Request request;
    std::string folder;
    int stations;
  } cases[] = {
      {{"tessaron", "--check"}, Request::check, ".", 1},
      {{"tessaron", "--check", "/mnt/lan"}, Request::check, "/mnt/lan", 1},
      {{"tessaron", "--check", "/mnt/lan", "--stations", "40"}, Request::check, "/mnt/lan", 40},
      {{"tessaron", "--check", "--stations=3", "/mnt/lan"}, Request::check, "/mnt/lan", 3},
      {{"tessaron", "--check", "--stations", "999"}, Request::check, ".", 999},
      {{"tessaron", "--check", "a", "b"}, Request::misuse, "", 0},
      {{"tessaron", "--check", ""}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--stations"}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--stations", "0"}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--stations", "1000"}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--stations", "99999999999999999999"}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--stations", "3x"}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--stations="}, Request::misuse, "", 0},
      {{"tessaron", "--check", "--wait", "3"}, Request::misuse, "", 0},
      {{"tessaron", "/O", "--check"}, Request::run, "", 0},
  };
  for (const auto& c : cases) {
    const CommandLine line = read_command_line(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(line.request, c.request) << c.args.back();
    // The folder and count in the misuse and run rows are only fillers, so the comparison stops at
    // the request.
    if (c.request != Request::check) continue;
    // The folder is the single operand, and the station count is kept apart from it.
    EXPECT_EQ(line.operands, std::vector<std::string>{c.folder}) << c.args.back();
    EXPECT_EQ(line.stations, c.stations) << c.args.back();
  }
  testing::internal::CaptureStderr();
  // The same answer as for the other commands, looked at here for the line on --check.
  EXPECT_EQ(answer_request(Request::misuse, stdout), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("tessaron --check [DIR] [--stations N]\n"), std::string::npos);
}

}  // namespace
