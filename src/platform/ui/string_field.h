#pragma once
// A one-line text field with a character limit. Its whole text is marked
// when it becomes current, so the first key typed replaces it.

#include <string>

#include "platform/ui/component.h"

namespace ui {

class StringField : public Component {
 public:
  // Edits `text` in place: every key typed changes it at once.
  StringField(Region region, std::string& text, std::size_t max_chars);
  // Edits its own copy of `initial`.
  StringField(Region region, std::string_view initial, std::size_t max_chars);

  const std::string& text() const { return *text_; }
  // Replaces the text, cut to the limit.
  void set_text(std::string_view text);
  std::size_t max_chars() const { return max_chars_; }
  // A field the program writes and the operator cannot reach (status fields).
  void set_read_only(bool read_only) { read_only_ = read_only; }
  bool marked() const { return marked_; }

  void draw(Canvas& canvas, bool current) const override;
  bool tab_stop() const override { return !read_only_; }
  void become_current() override;
  EventCode leave(const Event& event) override;
  bool key(dos::KeyCode key) override;
  void pointer(const Event& event, Point at) override;
  std::optional<Point> caret() const override;

 private:
  int first_shown() const;

  std::string own_;
  std::string* text_;
  std::size_t max_chars_;
  std::size_t caret_ = 0;
  bool marked_ = false;
  bool read_only_ = false;
};

}  // namespace ui
