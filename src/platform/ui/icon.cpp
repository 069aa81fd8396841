#include "platform/ui/icon.h"

namespace ui {

Icon::Icon(Region region, const IconImage& image, std::string title)
    : Component(region), image_(image), title_(std::move(title)) {}

void Icon::draw(Canvas& canvas, bool current) const {
  const Colour colour = canvas.pick(current ? colours().current : colours().normal);
  canvas.image(Region::at(0, 0, region().width(), region().height()), image_, icon_size, title_, colour);
}

}  // namespace ui
