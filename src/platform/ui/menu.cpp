/*
 * Draws the menu bar and an open pop-up menu, and finds their items by position, hot key or step.
 * The bar has no stored columns: drawing and pointer lookup both use column_of(), so they agree.
 * The pop-up reads its items from the PullDownItem it was made with, which must outlive it. Its
 * row for an item is the index plus one, because the frame takes row 0.
 */
#include "platform/ui/menu.h"

#include <algorithm>

namespace ui {

// The region stays empty: the pop-up places items by index, and draw() takes its width from the
// canvas.
PopUpItem::PopUpItem(std::string_view marked_text, int32_t item_value, ComponentFunction item_function)
    : Component({}), text_(marked_text) {
  value = item_value;
  function = std::move(item_function);
}

void PopUpItem::draw(Canvas& canvas, bool current) const {
  Colour colour = canvas.pick(current ? colours().menu_current : colours().menu);
  canvas.fill(Region::at(0, 0, canvas.width(), 1), colour);
  canvas.hot_text(1, 0, text_, colour, colour);
}

void Separator::draw(Canvas& canvas, bool) const {
  canvas.fill(Region::at(0, 0, canvas.width(), 1), canvas.pick(colours().menu));
}

PullDownItem::PullDownItem(std::string_view marked_text) : Component({}), text_(marked_text) {}

PopUpItem& PullDownItem::add(std::unique_ptr<PopUpItem> item) {
  items_.push_back(std::move(item));
  return *items_.back();
}

void PullDownItem::draw(Canvas& canvas, bool open) const {
  Colour colour = canvas.pick(open ? colours().menu_current : colours().menu);
  canvas.hot_text(0, 0, text_, colour, colour);
}

PullDownItem& MenuBar::add(std::unique_ptr<PullDownItem> item) {
  items_.push_back(std::move(item));
  return *items_.back();
}

// With items 4, 4 and 6 wide, column_of(2) is 8. An index past the end gives the width of all
// items together.
int MenuBar::column_of(std::size_t index) const {
  int column = 0;
  for (std::size_t i = 0; i < index && i < items_.size(); ++i) column += items_[i]->shown_width();
  return column;
}

int MenuBar::item_at(int column) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    int start = column_of(i);
    if (column >= start && column < start + items_[i]->shown_width()) return static_cast<int>(i);
  }
  return -1;
}

// When items share a hot key, the first one wins.
int MenuBar::item_with_hot_key(char c) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->has_hot_key(c)) return static_cast<int>(i);
  return -1;
}

void MenuBar::draw(Canvas& canvas, bool) const {
  canvas.fill(Region::at(0, 0, canvas.width(), 1), canvas.pick(colours().menu));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Canvas part = canvas.part(Region::at(column_of(i), 0, items_[i]->shown_width(), 1));
    items_[i]->draw(part, static_cast<int>(i) == open_);
  }
}

namespace {
// The widest item sets the width, plus a blank and a frame cell on each side; the height adds the
// two frame rows. Three items, the widest of 10 characters, take 14 x 5 cells, which is 112 x 80
// units with cells of 8 x 16. The corner is added after scaling because it is already in display
// units.
Region pop_up_region(Point corner, Size cell, const PullDownItem& pull_down) {
  int width = 0;
  for (const auto& item : pull_down.items()) width = std::max(width, item->shown_width());
  const int height = static_cast<int>(pull_down.items().size()) + 2;
  return scaled(Region::at(0, 0, width + 4, height), cell).moved(corner.column, corner.row);
}
}  // namespace

PopUpWindow::PopUpWindow(Point corner, Size cell, const PullDownItem& pull_down)
    : Window(pop_up_region(corner, cell, pull_down), false, Units::display),
      pull_down_(pull_down),
      colours_(colour_table()) {
  move(0);
}

void PopUpWindow::draw(Display& display, bool) const {
  const Region r = region();
  // The region is in display units but the drawing below counts cells, hence the divisions by the
  // cell size.
  const int width = r.width() / cell().width;
  Canvas canvas(display, {r.left, r.top}, r, width);
  Region whole = Region::at(0, 0, width, r.height() / cell().height);
  const Colour menu = canvas.pick(colours_.menu);
  canvas.fill(whole, menu);
  canvas.frame(whole, menu);
  const auto& items = pull_down_.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    int row = static_cast<int>(i) + 1;
    if (items[i]->separator()) {
      // The line has to meet the frame on both sides, so it is drawn here across the full width
      // and the separator's own draw() is not called.
      canvas.put(0, row, glyph_tee_left, menu);
      for (int column = 1; column < whole.right; ++column) canvas.put(column, row, glyph_horizontal, menu);
      canvas.put(whole.right, row, glyph_tee_right, menu);
      continue;
    }
    Canvas part = canvas.part(Region::at(1, row, width - 2, 1));
    items[i]->draw(part, static_cast<int>(i) == current_);
  }
}

// Null for an empty menu and for one of separators only, where move() leaves current_ at 0.
PopUpItem* PopUpWindow::current_item() const {
  const auto& items = pull_down_.items();
  if (current_ < 0 || current_ >= static_cast<int>(items.size())) return nullptr;
  PopUpItem* item = items[static_cast<std::size_t>(current_)].get();
  return item->separator() ? nullptr : item;
}

// Steps over separators; direction 0 settles on the first selectable item.
void PopUpWindow::move(int direction) {
  const auto count = static_cast<int>(pull_down_.items().size());
  if (count == 0) return;
  int step = direction < 0 ? -1 : 1;
  int at = direction == 0 ? current_ : current_ + step;
  for (int tried = 0; tried < count; ++tried, at += step) {
    // Adding count keeps the index from going negative: with 5 items, up from 0 gives -1, then (-1
    // + 5) % 5 = 4. The loop tries each item at most once, so it ends even when all are
    // separators.
    at = (at % count + count) % count;
    if (!pull_down_.items()[static_cast<std::size_t>(at)]->separator()) {
      current_ = at;
      return;
    }
  }
}

PopUpItem* PopUpWindow::item_at(Point screen) const {
  const Region r = region();
  const Size c = cell();
  // One is taken off for the top frame row: with the top at 32 and cells 16 high, row 70 gives 38
  // / 16 - 1 = 1, the second item. The frame's top row gives -1 and its bottom row the item count,
  // both outside the list; the side columns are ruled out below.
  int index = screen.row < r.top ? -1 : (screen.row - r.top) / c.height - 1;
  if (screen.column < r.left + c.width || screen.column > r.right - c.width || index < 0 ||
      index >= static_cast<int>(pull_down_.items().size()))
    return nullptr;
  PopUpItem* item = pull_down_.items()[static_cast<std::size_t>(index)].get();
  return item->separator() ? nullptr : item;
}

PopUpItem* PopUpWindow::item_with_hot_key(char c) const {
  for (const auto& item : pull_down_.items())
    if (!item->separator() && item->has_hot_key(c)) return item.get();
  return nullptr;
}

// An item that is not in this menu, or null, leaves the current one as it was. A separator is not
// refused here, but item_at() and item_with_hot_key() do not return one.
void PopUpWindow::set_current(PopUpItem* item) {
  const auto& items = pull_down_.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) current_ = static_cast<int>(i);
}

}  // namespace ui
