#pragma once
// Hot-key markup: "&File" shows "File" with the F underlined and F as its key.

#include <string>
#include <string_view>

namespace ui {

// Hot keys are kept in lower case; a typed key is folded the same way.
char fold_hot_key(char c);

struct HotKeyText {
  std::string shown;
  int hot_index = -1;  // position in `shown`, -1 when there is none
  char key = 0;        // lower case, 0 when there is none

  explicit HotKeyText(std::string_view marked);
  bool matches(char c) const;
};

}  // namespace ui
