/*
 * Joins the pixel window to the toolkit's display and input queue. Cell and pixel writes go to the
 * composer; presenting composes them into the window's surface and then shows it. Input runs the
 * other way: window events are translated and pushed as toolkit events, while a signal only sets a
 * flag that the next read turns into a key.
 */
#include "platform/sdl/sdl_display.h"

#include <csignal>

#include "platform/dos/ending_signals.h"
#include "platform/gfx/text_grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen_shot.h"

namespace sdl {
namespace {

// Ctrl-C from outside (kill -INT) is the break key, as on the terminal.
volatile std::sig_atomic_t break_requested = 0;
void on_break() noexcept { break_requested = 1; }

// Handed to the window's wait, which asks it after each slice, so a flag set by a signal ends the
// wait without any window event.
bool woken() { return break_requested != 0 || ui::screen_shot_requested(); }

}  // namespace

void SdlInput::read_ready() {
  SDL_Event event;
  while (window_.next_event(event)) {
    // An exposed window needs only its existing surface shown again; nothing is composed anew.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) window_.show();
    for (const ui::Event& translated : keys_.translate(event)) push(translated);
  }
  if (break_requested != 0) {
    // Cleared before the push; several signals between two reads give one key press.
    break_requested = 0;
    push(ui::Event::key_press(ui::key::ctrl_c));
  }
}

void SdlInput::block(int32_t timeout_ms) { window_.wait(timeout_ms, woken); }

// The input queue keeps a reference to the window, so window_ has to be initialised before input_,
// as the order of the members ensures.
SdlDisplay::SdlDisplay(std::unique_ptr<VideoWindow> window)
    : Display(ui::screen_columns, ui::screen_rows, ui::Size{gfx::cell_width, gfx::cell_height}),
      window_(std::move(window)),
      input_(*window_),
      composer_(ui::screen_columns, ui::screen_rows) {
  dos::set_break_action(on_break);
}

SdlDisplay::~SdlDisplay() { dos::set_break_action(nullptr); }

void SdlDisplay::cell_written(ui::Point cell) { composer_.cell_written(cell); }

void SdlDisplay::put_pixel(int x, int y, uint8_t colour) { composer_.put_pixel(x, y, colour); }

void SdlDisplay::send_row(int row, const ui::Cell*, int) { composer_.draw_row(*this, row); }

void SdlDisplay::present(std::optional<ui::Point> cursor, bool) {
  composer_.compose(window_->surface(), cursor, *this);
  window_->show();
}

gfx::IndexedImage SdlDisplay::picture() const { return window_->picture(); }

gfx::Palette SdlDisplay::picture_palette() const { return gfx::to_8_bit(window_->surface().palette()); }

}  // namespace sdl
