#pragma once
// The pull-down menu bar: pull-down items, each with its pop-up menu of
// items and separators. The window manager runs an open menu.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

class PopUpItem : public Component {
 public:
  PopUpItem(std::string_view marked_text, int32_t item_value, ComponentFunction item_function);
  void draw(Canvas& canvas, bool current) const override;
  bool tab_stop() const override { return !separator_; }
  char hot_key() const override { return text_.key; }
  bool separator() const { return separator_; }
  int shown_width() const { return static_cast<int>(text_.shown.size()); }

 protected:
  bool separator_ = false;

 private:
  HotKeyText text_;
};

// An empty line that cannot be selected.
class Separator : public PopUpItem {
 public:
  Separator() : PopUpItem("", 0, nullptr) { separator_ = true; }
  void draw(Canvas& canvas, bool current) const override;
};

class PullDownItem : public Component {
 public:
  explicit PullDownItem(std::string_view marked_text);
  PopUpItem& add(std::unique_ptr<PopUpItem> item);
  const std::vector<std::unique_ptr<PopUpItem>>& items() const { return items_; }
  int shown_width() const { return static_cast<int>(text_.shown.size()); }
  char hot_key() const override { return text_.key; }
  void draw(Canvas& canvas, bool open) const override;

 private:
  HotKeyText text_;
  std::vector<std::unique_ptr<PopUpItem>> items_;
};

class MenuBar : public Component {
 public:
  MenuBar() : Component({}) {}
  PullDownItem& add(std::unique_ptr<PullDownItem> item);
  const std::vector<std::unique_ptr<PullDownItem>>& items() const { return items_; }
  // The column of an item relative to the bar, and the item at a column (-1: none).
  int column_of(std::size_t index) const;
  int item_at(int column) const;
  int item_with_hot_key(char c) const;
  void draw(Canvas& canvas, bool) const override;
  void set_open(int index) { open_ = index; }

 private:
  std::vector<std::unique_ptr<PullDownItem>> items_;
  int open_ = -1;
};

// The pop-up menu of one pull-down item while it is open.
class PopUpWindow : public Window {
 public:
  // The corner in display units, where cells are `cell` large.
  PopUpWindow(Point corner, Size cell, const PullDownItem& pull_down);
  void draw(Display& display, bool front) const override;
  PopUpItem* current_item() const;
  void move(int direction);
  PopUpItem* item_at(Point screen) const;
  PopUpItem* item_with_hot_key(char c) const;
  void set_current(PopUpItem* item);

 private:
  const PullDownItem& pull_down_;
  ColourTable colours_;
  int current_ = 0;
};

}  // namespace ui
