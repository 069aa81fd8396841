#pragma once
// Group boxes of radio buttons: one Tab stop per group; arrows move the
// selection inside it.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

class RadioButton : public Component {
 public:
  // Position relative to the group box's corner.
  RadioButton(int column, int row, int width, std::string_view marked_text, int32_t item_value);
  void draw(Canvas& canvas, bool current) const override;
  char hot_key() const override { return text_.key; }
  bool selected() const { return selected_; }

 private:
  friend class GroupBox;
  HotKeyText text_;
  bool selected_ = false;
};

// The box's top line carries its title, its bottom line runs on the row
// below its region; a box that starts on the row below another shares that
// line as its top, joined to the sides.
class GroupBox : public Component {
 public:
  GroupBox(Region region, std::string title);
  Region drawn_region() const override;
  RadioButton& add(std::unique_ptr<RadioButton> button);
  // Selects the button; the others of the group are cleared. The button's
  // function hears -204 (drawn as current) and then the select code.
  EventCode choose(RadioButton& button, const Event& event);
  RadioButton* selected() const;

  void draw(Canvas& canvas, bool current) const override;
  bool tab_stop() const override;
  EventCode select(const Event& event) override;
  bool key(dos::KeyCode key) override;
  void pointer(const Event& event, Point at) override;
  // The button with this hot key, if any.
  RadioButton* with_hot_key(char c) const;

 private:
  bool joins_box_above() const;

  std::string title_;
  std::vector<std::unique_ptr<RadioButton>> buttons_;
};

}  // namespace ui
