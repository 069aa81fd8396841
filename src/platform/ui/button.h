#pragma once
// Push buttons and prompts.

#include <string>

#include "platform/ui/component.h"

namespace ui {

class PushButton : public Component {
 public:
  // One row high; the text is centred, "&" marks the hot key.
  PushButton(int column, int row, int width, std::string_view marked_text);
  void draw(Canvas& canvas, bool current) const override;
  bool tab_stop() const override { return true; }
  bool pressable() const override { return true; }
  char hot_key() const override { return text_.key; }
  const std::string& marked_text() const { return marked_; }

 private:
  std::string marked_;
  HotKeyText text_;
};

class Prompt : public Component {
 public:
  enum class Align { left, right };
  Prompt(int column, int row, int width, std::string text, Align align = Align::left);
  void draw(Canvas& canvas, bool current) const override;

 private:
  std::string text_;
  Align align_;
};

}  // namespace ui
