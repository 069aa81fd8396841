/*
 * Holds the screen's global objects and tears them down in the reverse of the order they were
 * created in.
 */
#include "screen/screen.h"

#include "platform/ui/screen_shot.h"
#include "screen/messages.h"

std::unique_ptr<ui::Display> display;
std::unique_ptr<ui::EventManager> event_manager;
std::unique_ptr<ui::WindowManager> window_manager;
ui::Handle<ui::Window> main_window;

void destroy_screen() {
  close_message_window();
  window_manager.reset();
  event_manager.reset();
  if (display) {
    // Both sources are unset first, so neither stays in place once the display is gone.
    ui::set_screen_shot_source(nullptr);
    dos::set_key_source(nullptr);
    display.reset();
  }
}
