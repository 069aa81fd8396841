/*
 * Draws one-row buttons and prompts. Each fills its full width first and writes its text over
 * that, so the space beside the text has the same background.
 */
#include "platform/ui/button.h"

namespace ui {

PushButton::PushButton(int column, int row, int width, std::string_view marked_text, Role role)
    : Component(Region::at(column, row, width, 1)), text_(marked_text), role_(role) {}

void PushButton::draw(Canvas& canvas, bool current) const {
  const ColourTable& c = colours();
  Colour colour = canvas.pick(!enabled() ? c.inactive : current ? c.button_current : c.button);
  int width = region().width();
  canvas.fill(Region::at(0, 0, width, 1), colour);
  // A 4-letter label in a width of 10 starts at column 3; a label wider than the button gives a
  // negative start, which the next line turns into 0.
  int start = (width - static_cast<int>(text_.shown.size())) / 2;
  canvas.hot_text(start < 0 ? 0 : start, 0, text_, colour, current ? colour : canvas.pick(c.button_hot_key));
}

Prompt::Prompt(int column, int row, int width, std::string text, Align align)
    : Component(Region::at(column, row, width, 1)), text_(std::move(text)), align_(align) {}

void Prompt::draw(Canvas& canvas, bool) const {
  int width = region().width();
  int start = align_ == Align::right ? width - static_cast<int>(text_.size()) : 0;
  const Colour colour = canvas.pick(colours().normal);
  canvas.fill(Region::at(0, 0, width, 1), colour);
  canvas.text(start < 0 ? 0 : start, 0, text_, colour);
}

}  // namespace ui
