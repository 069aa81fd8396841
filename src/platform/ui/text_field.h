#pragma once
// A multi-line text field the operator can read and scroll but not change,
// with a vertical scroll bar in its last column when it has one.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

class TextField : public Component {
 public:
  enum class Storage { copy, in_place };  // in_place: the caller keeps the text alive
  enum class Bar { none, vertical };
  TextField(Region region, std::string_view text, Storage storage, Bar bar);

  std::string_view text() const { return text_; }
  int first_line() const { return first_line_; }
  int line_count() const { return static_cast<int>(lines_.size()); }
  // The wrapped line as shown, without the blanks that fill the field.
  std::string_view line(int index) const;

  void draw(Canvas& canvas, bool current) const override;
  EventCode event(const Event& event) override;
  bool key(dos::KeyCode key) override;
  void pointer(const Event& event, Point at) override;
  bool scroll(int lines) override;
  void placed(int visible_width) override;

 private:
  int shown_width() const;
  int text_width() const;
  int page() const { return region().height(); }
  void wrap();

  std::string own_;
  std::string_view text_;
  Bar bar_;
  std::vector<std::string_view> lines_;
  int first_line_ = 0;
  int visible_width_ = 1 << 30;  // until a window places it
};

}  // namespace ui
