#include "platform/ui/icon.h"

#include <algorithm>

#include "platform/gfx/font8x8.h"

namespace ui {
namespace {
// Between the picture and the title below it.
constexpr int title_gap = 4;
}  // namespace

Icon::Icon(Region region, const IconImage& image, std::string title, Units units)
    : Component(region, units), image_(image), title_(std::move(title)) {}

int Icon::title_width() const { return static_cast<int>(title_.size()) * gfx::font_width; }

Region Icon::drawn_region() const {
  const Region r = region();
  if (units() != Units::pixels) return r;
  const int reach = std::max(0, (title_width() - r.width() + 1) / 2);
  // Kept inside the client area: at its left edge the title moves right.
  const int left = std::max(r.left - reach, std::min(r.left, 0));
  return {left, r.top, std::max(r.right + reach, left + title_width() - 1), r.bottom};
}

void Icon::draw(Canvas& canvas, bool current) const {
  const Colour colour = canvas.pick(current ? colours().current : colours().normal);
  const Region r = region();
  if (canvas.display().pixels() == nullptr) {
    canvas.fill(Region::at(0, 0, r.width(), r.height()), colour);
    const int start = (r.width() - static_cast<int>(title_.size())) / 2;
    canvas.text(std::max(start, 0), 0, title_, colour);
    return;
  }
  // In pixels from the corner of what is drawn.
  const Region drawn = drawn_region();
  const int scale = units() == Units::pixels ? 1 : canvas.display().cell_size().width;
  const int centre = (r.left - drawn.left) * scale + r.width() * scale / 2;
  canvas.picture({centre - icon_size / 2, 0}, image_, icon_size);
  if (title_.empty()) return;
  const int title_left = std::clamp(centre - title_width() / 2, 0, std::max(drawn.width() * scale - title_width(), 0));
  canvas.pixel_text({title_left, icon_size + title_gap}, title_, colour);
}

}  // namespace ui
