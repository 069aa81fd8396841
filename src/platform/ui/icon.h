#pragma once
// An icon: a 32 x 32 picture of palette indices and a title. The text
// display shows the title only; a pixel display the picture, centred at the
// top of the icon's region, with the title centred below it.

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/component.h"

namespace ui {

inline constexpr int icon_size = 32;
using IconImage = std::array<uint8_t, icon_size * icon_size>;

class Icon : public Component {
 public:
  Icon(Region region, const IconImage& image, std::string title, Units units = Units::cells);
  void set_title(std::string title) { title_ = std::move(title); }
  const std::string& title() const { return title_; }
  const IconImage& image() const { return image_; }

  // A title wider than the region reaches out of it on both sides.
  Region drawn_region() const override;
  void draw(Canvas& canvas, bool current) const override;
  bool tab_stop() const override { return true; }
  bool pressable() const override { return true; }

 private:
  int title_width() const;  // in pixels

  const IconImage& image_;
  std::string title_;
};

}  // namespace ui
