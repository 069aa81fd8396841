#include <gtest/gtest.h>

#include <string>

#include "platform/dos/utf8.h"

// What a terminal would act on is shown as '?'; letters of any script, and
// bytes of a DOS code page that are no control, stay as they are.
TEST(ControlsVisible, EveryControlATerminalActsOnAndNothingElse) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"\x1b]0;owned\x07title", "?]0;owned?title"},
      {"tab\there\r\n\x7f", "tab?here???"},
      {"csi \xc2\x9b" "2J and \xc2\x80 and \xc2\x9f", "csi ?2J and ? and ?"},
      {"a lone \x9b" "2J, \x80 and \x85", "a lone ?2J, ? and ?"},
      {"M\xc3\xbcller \xe2\x82\xac \xc2\xa0 \xc4\x80", "M\xc3\xbcller \xe2\x82\xac \xc2\xa0 \xc4\x80"},
      {"code page \xe9\xa0\xff", "code page \xe9\xa0\xff"},
      {"cut short \xc2", "cut short \xc2"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::controls_visible(c.text), c.shown) << c.text;
}
