#pragma once
// Push buttons and prompts.

#include <string>

#include "platform/ui/component.h"

namespace ui {

class PushButton : public Component {
 public:
  // What a button does for its window, so Esc and the program find it
  // without reading its label.
  enum class Role { none, ok, cancel, close };
  // One row high; the text is centred, "&" marks the hot key.
  PushButton(int column, int row, int width, std::string_view marked_text, Role role = Role::none);
  void draw(Canvas& canvas, bool current) const override;
  bool tab_stop() const override { return true; }
  bool pressable() const override { return true; }
  char hot_key() const override { return text_.key; }
  Role role() const { return role_; }
  bool skips_leave() const override { return role_ == Role::cancel; }

 private:
  HotKeyText text_;
  Role role_;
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
