#pragma once
// The graphics display: the pixel window, 80 x 25 cells of 8 x 19 pixels in
// the 8 x 8 font, icons drawn as pixels over the cells in the order they were
// drawn. Keys and the mouse come through the program's one input queue.

#include <memory>

#include "platform/gfx/indexed_image.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/video_window.h"
#include "platform/ui/display.h"
#include "platform/ui/screen_composer.h"

namespace sdl {

class SdlInput : public ui::InputQueue {
 public:
  explicit SdlInput(VideoWindow& window) : window_(window) {}

 protected:
  void read_ready() override;
  void block(int32_t timeout_ms) override;

 private:
  VideoWindow& window_;
  KeyTranslator keys_;
};

class SdlDisplay : public ui::Display {
 public:
  // Takes the window the splash picture was shown in.
  explicit SdlDisplay(std::unique_ptr<VideoWindow> window);
  ~SdlDisplay() override;

  ui::InputQueue& input() override { return input_; }
  gfx::PixelSurface* pixels() override { return &window_->surface(); }
  void put_pixel(int x, int y, uint8_t colour) override;
  gfx::IndexedImage picture() const override;
  gfx::Palette picture_palette() const override;

 protected:
  void send_row(int row, const ui::Cell* cells, int count) override;
  void present(std::optional<ui::Point> cursor, bool everything) override;
  void cell_written(ui::Point cell) override;

 private:
  std::unique_ptr<VideoWindow> window_;
  SdlInput input_;
  ui::ScreenComposer composer_;
};

}  // namespace sdl
