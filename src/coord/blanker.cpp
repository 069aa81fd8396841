/*
 * Covers the screen with a window holding one button or icon, moves that about and takes the
 * window away again. show_blanker sets the two handles that move_blanker dereferences, so it has
 * to come first. On a text display, selecting the button raises wake_request.
 */
#include "coord/blanker.h"

#include <cstdlib>
#include <memory>

#include "platform/ui/button.h"
#include "screen/colour_tables.h"
#include "screen/program_icon.h"
#include "screen/screen.h"
#include "screen/wait_flags.h"

bool blanked = false;
int16_t blanker_tick = 0;

namespace {

ui::Handle<ui::Window> blanker_window;
ui::Handle<ui::Component> blanker_button;

ui::EventCode blanker_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select) wake_request = 1;
  return code;
}

}  // namespace

void show_blanker() {
  // The blanker's colours are in force only while its window is built; normal_colours is put back
  // at the end.
  ui::use_colour_table(blanker_colours);
  if (display->text_mode()) {
    auto window = std::make_unique<ui::Window>(ui::Region::at(0, 0, display->columns(), display->rows()), true);
    auto& button = window->add(std::make_unique<ui::PushButton>(35, 15, 10, "Tessaron"));
    button.function = blanker_selected;
    blanker_button = button;
    blanker_window = window_manager->add(std::move(window));
  } else {
    auto window = std::make_unique<ui::Window>(ui::Region::at(0, 0, 640, 480), true, ui::Units::pixels);
    blanker_button = window->add(make_program_icon("Tessaron"));
    blanker_window = window_manager->add(std::move(window));
  }
  ui::use_colour_table(normal_colours);
}

void move_blanker() {
  const int16_t n = blanker_tick++;
  // Calls that find 0 to 9 only count; the one that finds 10 resets the counter and moves the
  // button.
  if (n < 10) return;
  blanker_tick = 0;
  // Never seeded: every run moves through the same places.
  if (display->text_mode()) {
    const int left = std::rand() % 65;
    const int top = std::rand() % 20;
    blanker_button->store_region(ui::Region{left, top, left + 10, top + 1});
  } else {
    // left is at most 549 and top at most 399, which leaves at least 91 by 81 pixels of the 640 by
    // 480 window.
    const int left = std::rand() % 550;
    const int top = std::rand() % 400;
    blanker_button->store_region(ui::Region::at(left, top, titled_icon_width, titled_icon_height));
  }
  blanker_button->event(ui::Event::of(ui::event_new_region));
  blanker_window->add(*blanker_button);
  event_manager->put(ui::Event::of(ui::event_repaint));
}

void hide_blanker() {
  if (blanker_window) window_manager->destroy(*blanker_window);
}
