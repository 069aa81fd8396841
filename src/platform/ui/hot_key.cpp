/*
 * Splits marked text into the text shown and its hot key, and compares typed characters with that
 * key in lower case.
 */
#include "platform/ui/hot_key.h"

#include <cctype>

namespace ui {

char fold_hot_key(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

HotKeyText::HotKeyText(std::string_view marked) {
  for (std::size_t i = 0; i < marked.size(); ++i) {
    // Later marks, and one with nothing after it, are shown as they stand.
    if (marked[i] == '&' && i + 1 < marked.size() && hot_index < 0) {
      hot_index = static_cast<int>(shown.size());
      key = fold_hot_key(marked[i + 1]);
      continue;
    }
    shown += marked[i];
  }
}

bool HotKeyText::matches(char c) const {
  return key != 0 && fold_hot_key(c) == key;
}

}  // namespace ui
