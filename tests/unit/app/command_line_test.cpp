// The commands that set up a LAN take their operands and no more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Each row gives a full argument list, the request expected and the operands handed on. Operands
// are kept even when the request is misuse, so an empty path still shows up as one empty operand.
// In the last row "--init" comes after "/O": it is then no command, and the program simply runs.
TEST(CommandLine, InitAndIdTakeTheirOperandsAndNoMore) {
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
    // The list has no null pointer at its end, so the parser must go by the count alone.
    const CommandLine line = read_command_line(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(line.request, c.request) << c.args.size() << " arguments after " << c.args[1];
    EXPECT_EQ(line.operands, c.operands) << c.args[1];
  }
  // Misuse answers with exit code 2 and puts the usage on stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(answer_request(Request::misuse, stdout), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("tessaron --id ID [GROUP]\n"), std::string::npos);
}

}  // namespace
