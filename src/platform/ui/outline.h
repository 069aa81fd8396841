#pragma once
// A border one pixel wide around a window's client area on a pixel display,
// where a frame of cells would not fit (a one-row window); nothing on a text
// display. Drawn over what it surrounds, so it goes after it.

#include "platform/ui/component.h"

namespace ui {

class Outline : public Component {
 public:
  // The region it runs along, in cells of the client area.
  explicit Outline(Region region) : Component(region) {}
  // In the border's colour of its table; its window is never in front.
  void draw(Canvas& canvas, bool) const override {
    canvas.outline(Region::at(0, 0, region().width(), region().height()), colours().border.graphics.foreground);
  }
};

}  // namespace ui
