/*
 * Builds a one-row window whose text field leaves room for an outline on the graphics display
 * only.
 */
#include "screen/line_window.h"

#include "platform/ui/outline.h"
#include "screen/screen.h"

LineWindow build_line_window(int column, int row, int width, std::size_t kept, std::string_view text) {
  auto window = std::make_unique<ui::Window>(ui::Region::at(column, row, width, 1), false);
  const int inset = display->text_mode() ? 0 : 1;
  auto field = std::make_unique<ui::StringField>(ui::Region::at(inset, 0, width - inset, 1), text, kept);
  field->set_read_only(true);
  ui::StringField& added = window->add(std::move(field));
  if (inset != 0) window->add(std::make_unique<ui::Outline>(ui::Region::at(0, 0, width, 1)));
  // The window owns the field, so the reference is good only while the window lives.
  return {std::move(window), added};
}
