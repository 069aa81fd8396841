/*
 * Opens a display, builds the screen on it and runs the event loop. open_pixel_kit may leave an
 * open window in pixel_window, which open_display hands to the graphics display; failing that, the
 * terminal is tried. build_screen fills the shared display, event_manager and window_manager that
 * run_main_loop works with, so it has to run before the loop.
 */
#include "app/screen_build.h"

#include <cstdlib>
#include <string_view>

#include "app/main_window.h"
#include "coord/wait_mode.h"
#include "platform/gfx/memory_pixel_kit.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/window_pixel_kit.h"
#include "platform/terminal/terminal_display.h"
#include "platform/ui/devices.h"
#include "platform/ui/screen_shot.h"
#include "screen/colour_tables.h"
#include "screen/screen.h"
#include "screen/status_fields.h"

namespace {

struct DisplayChoice {
  bool text;
  std::unique_ptr<ui::Display> (*open)();
};

// Opened for the splash picture, then taken by the graphics display.
std::unique_ptr<sdl::VideoWindow> pixel_window;

std::unique_ptr<ui::Display> open_pixel_window() {
  // A window already opened for the splash is reused; a null result sends open_display on to its
  // next choice.
  if (!pixel_window) pixel_window = sdl::VideoWindow::open();
  if (!pixel_window) return nullptr;
  return std::make_unique<sdl::SdlDisplay>(std::move(pixel_window));
}

std::unique_ptr<ui::Display> open_terminal() { return ui::TerminalDisplay::open(); }

// In the order they are tried: the first that installs itself is used.
// TESSARON_DISPLAY=text keeps to the text displays.
constexpr DisplayChoice display_choices[] = {{false, open_pixel_window}, {true, open_terminal}};

bool text_only() {
  const char* forced = std::getenv("TESSARON_DISPLAY");
  // The match is exact: "TEXT" or an empty value leaves the pixel window in play.
  return forced != nullptr && std::string_view(forced) == "text";
}

}  // namespace

std::unique_ptr<gfx::PixelKit> open_pixel_kit() {
  if (!text_only() && !pixel_window) pixel_window = sdl::VideoWindow::open();
  if (!pixel_window) return std::make_unique<gfx::MemoryPixelKit>();
  // Until the screen is built a screen shot holds the window's pixels and no cells.
  ui::set_screen_shot_source([window = pixel_window.get()] { return sdl::content_of(*window); });
  return std::make_unique<sdl::WindowPixelKit>(*pixel_window);
}

std::unique_ptr<ui::Display> open_display() {
  const bool text_only_displays = text_only();
  for (const DisplayChoice& choice : display_choices) {
    if (text_only_displays && !choice.text) continue;
    if (auto opened = choice.open()) return opened;
  }
  return nullptr;
}

void build_screen(std::unique_ptr<ui::Display> chosen) {
  ui::use_screen_background(screen_background);
  ui::use_colour_table(startup_colours);
  // chosen must not be null, as display is dereferenced from the next line on.
  display = std::move(chosen);
  dos::set_key_source(&display->input());
  ui::set_screen_shot_source([] { return ui::content_of(*display); });

  event_manager = std::make_unique<ui::EventManager>(*display, 100);
  event_manager->add_device(std::make_unique<ui::KeyboardDevice>());
  event_manager->add_device(std::make_unique<ui::MouseDevice>());
  event_manager->add_device(std::make_unique<ui::CursorDevice>(*display));

  window_manager = std::make_unique<ui::WindowManager>(*display, *event_manager);
  build_main_window();
  ui::use_colour_table(normal_colours);
  build_status_line();
  window_manager->add(*main_window);

  // At the head it comes out before anything already queued, and run_main_loop answers it by
  // entering wait mode.
  event_manager->put(ui::Event::of(ui::event_startup), ui::Where::head);
}

void run_main_loop() {
  ui::Event event;
  for (;;) {
    event_manager->get(event, ui::Wait::yes);
    // Wait mode runs to its end first; the start-up event is dispatched only after it returns.
    if (event.type == ui::event_startup) run_wait_mode();
    ui::EventCode code = window_manager->dispatch(event);
    if (code == ui::event_exit || code == ui::event_no_window) return;
  }
}
