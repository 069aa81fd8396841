#pragma once
// The pixel kit in memory. With no adapter (the default) it is what a
// station without a pixel window has: the splash is skipped. Tests give it
// an adapter and read back the pixels, the palettes and the mode.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/pixel_kit.h"

namespace gfx {

class MemoryPixelKit final : public PixelKit {
 public:
  explicit MemoryPixelKit(Adapter adapter = Adapter::neither) : adapter_(adapter) {}

  Adapter query_adapter() override { return adapter_; }
  bool select_display_type(DisplayType type) override;
  bool set_mode(DisplayMode mode) override;
  Palette read_palette() override { return palette_; }
  void set_palette(const Palette& six_bit) override;
  void put_pixel(int x, int y, uint8_t colour) override;

  // What a test makes the kit refuse.
  bool refuse_display_type = false;
  bool refuse_graphics = false;

  std::optional<DisplayType> display_type() const { return type_; }
  DisplayMode mode() const { return mode_; }
  int mode_changes() const { return mode_changes_; }
  const Palette& palette() const { return palette_; }
  // Every palette set, in order.
  const std::vector<Palette>& palettes_set() const { return palettes_set_; }
  int pixels_put() const { return pixels_put_; }
  // The colour at x, y; 0 where nothing was drawn.
  uint8_t pixel(int x, int y) const;

 private:
  Adapter adapter_;
  std::optional<DisplayType> type_;
  DisplayMode mode_ = DisplayMode::text;
  int mode_changes_ = 0;
  Palette palette_ = ega_palette;
  std::vector<Palette> palettes_set_;
  int pixels_put_ = 0;
  std::vector<uint8_t> pixels_;  // allocated when a display type is selected
};

}  // namespace gfx
