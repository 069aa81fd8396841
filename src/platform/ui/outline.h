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
  void draw(Canvas& canvas, bool) const override {
    // Black, as a frame of lines stands out from any table's fill.
    canvas.outline(Region::at(0, 0, region().width(), region().height()), Ega::black);
  }
};

}  // namespace ui
