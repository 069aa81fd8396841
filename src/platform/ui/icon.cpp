#include "platform/ui/icon.h"

namespace ui {

Icon::Icon(Region region, const IconImage& image, std::string title)
    : Component(region), image_(image), title_(std::move(title)) {}

void Icon::draw(Canvas& canvas, bool current) const {
  const Colour colour = canvas.pick(current ? colours().current : colours().normal);
  canvas.image(Region::at(0, 0, region().width(), region().height()), image_, icon_size, title_, colour);
  // On pixels the title goes in the row of cells below the picture.
  if (canvas.display().pixels() == nullptr || title_.empty()) return;
  const int cell_height = canvas.display().cell_size().height;
  const int row = (icon_size + cell_height - 1) / cell_height;
  const int start = (region().width() - static_cast<int>(title_.size())) / 2;
  canvas.text(start < 0 ? 0 : start, row, title_, colour);
}

}  // namespace ui
