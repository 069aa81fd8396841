#include "platform/sdl/sdl_display.h"

#include <csignal>

#include "platform/dos/ending_signals.h"
#include "platform/gfx/text_grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen_picture.h"
#include "platform/ui/screen_shot.h"

namespace sdl {
namespace {

constexpr int width = gfx::PixelSurface::width;
constexpr int height = gfx::PixelSurface::height;

// Ctrl-C from outside (kill -INT) is the break key, as on the terminal.
volatile std::sig_atomic_t break_requested = 0;
void on_break() noexcept { break_requested = 1; }

bool woken() { return break_requested != 0 || ui::screen_shot_requested(); }

}  // namespace

void SdlInput::read_ready() {
  SDL_Event event;
  while (window_.next_event(event)) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) window_.show();
    for (const ui::Event& translated : keys_.translate(event)) push(translated);
  }
  if (break_requested != 0) {
    break_requested = 0;
    push(ui::Event::key_press(ui::key::ctrl_c));
  }
}

void SdlInput::block(int32_t timeout_ms) { window_.wait(timeout_ms, woken); }

SdlDisplay::SdlDisplay(std::unique_ptr<VideoWindow> window)
    : Display(ui::screen_columns, ui::screen_rows, ui::Size{gfx::cell_width, gfx::cell_height}),
      window_(std::move(window)),
      input_(*window_),
      cell_pixels_(width, height),
      cell_written_at_(static_cast<std::size_t>(ui::screen_columns * ui::screen_rows), 0),
      pixel_written_at_(static_cast<std::size_t>(width * height), 0),
      drawn_pixels_(static_cast<std::size_t>(width * height), 0) {
  dos::set_break_action(on_break);
}

SdlDisplay::~SdlDisplay() { dos::set_break_action(nullptr); }

std::size_t SdlDisplay::pixel_index(int x, int y) const { return static_cast<std::size_t>(y * width + x); }

void SdlDisplay::cell_written(ui::Point cell) {
  cell_written_at_[static_cast<std::size_t>(cell.row * columns() + cell.column)] = ++writes_;
}

void SdlDisplay::put_pixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t index = pixel_index(x, y);
  drawn_pixels_[index] = static_cast<uint8_t>(colour & 0x0F);
  pixel_written_at_[index] = ++writes_;
}

void SdlDisplay::send_row(int row, const ui::Cell* cells, int count) {
  for (int column = 0; column < count; ++column)
    gfx::draw_text_cell(cell_pixels_, column, row, ui::text_cell_of(cells[column]));
  if (row != rows() - 1) return;
  for (int y = rows() * gfx::cell_height; y < height; ++y)
    for (int x = 0; x < width; ++x)
      cell_pixels_.set(x, y, static_cast<uint8_t>(cells[x / gfx::cell_width].colour.background));
}

void SdlDisplay::present(std::optional<ui::Point> cursor, bool) {
  gfx::PixelSurface& surface = window_->surface();
  for (int y = 0; y < height; ++y) {
    const int row = y / gfx::cell_height < rows() ? y / gfx::cell_height : rows() - 1;
    for (int x = 0; x < width; ++x) {
      const std::size_t index = pixel_index(x, y);
      const uint64_t cell_time = cell_written_at_[static_cast<std::size_t>(row * columns() + x / gfx::cell_width)];
      surface.put_pixel(x, y, pixel_written_at_[index] > cell_time ? drawn_pixels_[index] : cell_pixels_.at(x, y));
    }
  }
  if (cursor) {
    const auto caret = static_cast<uint8_t>(cell(*cursor).colour.foreground);
    const int top = cursor->row * gfx::cell_height + gfx::underline_row;
    for (int y = top; y < top + 2; ++y)
      for (int x = cursor->column * gfx::cell_width; x < (cursor->column + 1) * gfx::cell_width; ++x)
        surface.put_pixel(x, y, caret);
  }
  window_->show();
}

gfx::IndexedImage SdlDisplay::picture() const {
  const gfx::PixelSurface& surface = window_->surface();
  gfx::IndexedImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.set(x, y, surface.pixel(x, y));
  return image;
}

gfx::Palette SdlDisplay::picture_palette() const { return gfx::to_8_bit(window_->surface().palette()); }

}  // namespace sdl
