/*
 * Runs the window toolkit on a display in memory, once as a pixel grid and once as plain text
 * cells, and checks that regions given in either unit land where they should. Adding a window to
 * the manager draws it, so the tests read pixels, colours or text straight afterwards. Input takes
 * the other way: events are pushed into the display's queue, and pump passes them through the
 * event manager to the windows. The last test covers the colour pairs, which hold one colour for
 * text and one for graphics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/event_manager.h"
#include "platform/ui/icon.h"
#include "platform/ui/memory_display.h"
#include "platform/ui/window_manager.h"
#include "screen/colour_tables.h"

namespace {

using ui::Event;
using ui::Region;
using ui::Units;

// The toolkit on a display of its own kind: pixels or cells.
struct Screen {
  // The display is only referred to and must outlive the Screen, which is why each test declares
  // it first.
  explicit Screen(ui::MemoryDisplay& shown) : display(shown), events(display, 100), windows(display, events) {
    events.add_device(std::make_unique<ui::MouseDevice>());
  }
  // Wait::no makes get return false once the queue is empty, which ends the loop.
  void pump() {
    Event event;
    while (events.get(event, ui::Wait::no)) windows.dispatch(event);
  }
  // Members are built in this order: the event manager needs the display, and the window manager
  // needs both.
  ui::MemoryDisplay& display;
  ui::EventManager events;
  ui::WindowManager windows;
};

ui::IconImage test_image() {
  ui::IconImage image{};
  // Values run from 1 to 15 and repeat, so no pixel is 0 and neighbours differ: the last one, at
  // 1023, is 4.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(1 + i % 15);
  return image;
}

// Cells 8 x 19 pixels: the main window and the icon window where the pixel
// display puts them, the status line in cells.
TEST(DisplayUnits, WindowsGivenInPixelsStayExactAndCellsScaleByTheCellSize) {
  ui::MemoryDisplay pixels(ui::PixelGrid{});
  Screen screen(pixels);
  const ui::IconImage image = test_image();
  auto icon_window = std::make_unique<ui::Window>(Region::at(5, 12, 32, 32), false, Units::pixels);
  // Four by two cells are 32 x 38 pixels, six lines taller than the window that holds them.
  icon_window->add(std::make_unique<ui::Icon>(Region::at(0, 0, 4, 2), image, ""));
  ui::Window& icon = screen.windows.add(std::move(icon_window));
  ui::Window& main = screen.windows.add(std::make_unique<ui::Window>(Region::at(42, 4, 591, 39), false, Units::pixels));
  ui::Window& status = screen.windows.add(std::make_unique<ui::Window>(Region::at(1, 19, 23, 1), false));

  EXPECT_EQ(icon.region(), Region::at(5, 12, 32, 32));
  EXPECT_EQ(main.region(), Region::at(42, 4, 591, 39));
  // Cells scale by 8 and 19: column 1 is pixel 8, row 19 is 19 * 19 = 361, and 23 columns are 184
  // pixels.
  EXPECT_EQ(status.region(), Region::at(8, 361, 184, 19));

  const gfx::PixelSurface& surface = *pixels.pixels();
  EXPECT_EQ(surface.pixel(5, 12), image[0]);
  EXPECT_EQ(surface.pixel(36, 43), image[32 * 32 - 1]);
  // Pixel (20, 30) is 15 across and 18 down from the window's corner at (5, 12), hence image[18 *
  // 32 + 15].
  EXPECT_EQ(surface.pixel(20, 30), image[18 * 32 + 15]);
  EXPECT_EQ(surface.pixel(4, 12), 1) << "the background left of the icon window";
  EXPECT_EQ(surface.pixel(5, 44), 1) << "the icon's second row of cells is cut at the window's 32 pixels";
}

TEST(DisplayUnits, APressInPixelsFindsTheButtonOfACellWindow) {
  ui::MemoryDisplay pixels(ui::PixelGrid{});
  Screen screen(pixels);
  // Frame at pixel (80, 95); inside the border the client area starts at (88, 114);
  // the button at cell (2, 1) covers pixels 104-183 across, 133-151 down.
  auto window = std::make_unique<ui::Window>(Region::at(10, 5, 20, 5), true);
  window->add(std::make_unique<ui::Border>());
  auto& button = window->add(std::make_unique<ui::PushButton>(2, 1, 10, "&Ok"));
  std::vector<std::string> calls;
  button.function = [&](ui::Component&, const Event&, ui::EventCode code) {
    calls.push_back(std::to_string(code));
    return code;
  };
  // Moving the pointer leaves the window itself in place, so the button reference taken above
  // stays good.
  ui::Window& shown = screen.windows.add(std::move(window));
  EXPECT_EQ(shown.screen_region(button), Region::at(104, 133, 80, 19));
  // One pixel left of the button, one below it, then its last: 104 + 80 - 1 = 183 across and 133 +
  // 19 - 1 = 151 down.
  for (auto [x, y] : {std::pair{103, 140}, std::pair{120, 152}, std::pair{183, 151}}) {
    screen.display.input().push_event(Event::mouse(ui::event_mouse_press, x, y));
    screen.display.input().push_event(Event::mouse(ui::event_mouse_release, x, y));
  }
  screen.pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"1002"})) << "only the press on its last pixel";
  // The button starts in column 13 and is 10 wide, so a two-letter label centred in it begins four
  // cells on, in column 17.
  EXPECT_EQ(pixels.text_at(17, 7, 2), "Ok") << "text lands in the cells of the grid";
}

TEST(DisplayUnits, ATextDisplayDrawsAnIconsTitle) {
  ui::MemoryDisplay cells;
  Screen screen(cells);
  const ui::IconImage image = test_image();
  auto window = std::make_unique<ui::Window>(Region::at(30, 10, 20, 1), false);
  window->add(std::make_unique<ui::Icon>(Region::at(0, 0, 20, 1), image, "Tessaron"));
  screen.windows.add(std::move(window));
  // Eight letters in 20 cells leave six blanks on either side.
  EXPECT_EQ(cells.text_at(30, 10, 20), "      Tessaron      ");
  EXPECT_EQ(cells.pixels(), nullptr);
  ui::Window& in_pixels =
      screen.windows.add(std::make_unique<ui::Window>(Region::at(42, 4, 591, 39), false, Units::pixels));
  // The region's last pixel is (632, 42). Divided by 8 and 19, the corners fall in cells (5, 0)
  // and (79, 2), both inclusive.
  EXPECT_EQ(in_pixels.region(), (Region{5, 0, 79, 2})) << "the cells of 640 x 480 that its pixels fall in";
}

// The graphics colours of the tables differ from the text ones in these entries.
TEST(ColourTables, PixelDisplaysDrawTheGraphicsPairs) {
  using enum ui::Ega;
  struct Case {
    const char* name;
    ui::ColourPair pair;
    ui::ColourPair expected;
  };
  // In each expected pair the text colour comes first and the graphics colour second.
  const std::vector<Case> cases = {
      {"normal title behind", normal_colours.title_inactive, {{yellow, dark_grey}, {yellow, light_blue}}},
      {"error title", error_colours.title, {{light_red, dark_grey}, {white, red}}},
      {"error border", error_colours.border, {{light_red, light_grey}, {light_red, light_red}}},
      {"report title", report_colours.title, {{white, dark_grey}, {red, light_grey}}},
      {"report title behind", report_colours.title_inactive, {{yellow, white}, {dark_grey, yellow}}},
      {"normal border in front", normal_colours.border_front, {{white, light_grey}, {light_blue, light_blue}}},
      {"start-up border", startup_colours.border, {{white, light_grey}, {blue, blue}}},
      {"blanker", blanker_colours.normal, {{black, black}, {white, black}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pair, c.expected) << c.name;

  ui::MemoryDisplay pixels(ui::PixelGrid{});
  Screen screen(pixels);
  // The table is switched back before the window is added, yet the title must show the error
  // table's graphics pair. The parts therefore have to be made and put into the window while
  // error_colours is in use.
  ui::use_colour_table(error_colours);
  auto window = std::make_unique<ui::Window>(Region::at(8, 6, 65, 10), true);
  window->add(std::make_unique<ui::Border>());
  window->add(std::make_unique<ui::TitleBar>("Error Message"));
  ui::use_colour_table(normal_colours);
  screen.windows.add(std::move(window));
  // Row 7 is the first inside the border of a window that starts at row 6, where the title bar
  // lies.
  EXPECT_EQ(pixels.colour_at(40, 7), (ui::Colour{white, red}));
}

}  // namespace
