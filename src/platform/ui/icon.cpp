#include "platform/ui/icon.h"

namespace ui {

Icon::Icon(Region region, const IconImage& image, std::string title)
    : Component(region), image_(image), title_(std::move(title)) {}

void Icon::draw(Canvas& canvas, bool current) const {
  Colour colour = current ? colours().current : colours().normal;
  int width = region().width();
  canvas.fill(Region::at(0, 0, width, region().height()), colour);
  int start = (width - static_cast<int>(title_.size())) / 2;
  canvas.text(start < 0 ? 0 : start, 0, title_, colour);
}

}  // namespace ui
