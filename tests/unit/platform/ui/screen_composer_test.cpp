#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/screen_build.h"
#include "coord/blanker.h"
#include "coord/program_reset.h"
#include "platform/gfx/text_grid.h"
#include "platform/ui/screen_composer.h"
#include "platform/ui/memory_display.h"
#include "platform/ui/screen_shot.h"
#include "screen/colour_tables.h"
#include "screen/program_icon.h"
#include "screen/screen.h"
#include "screen/wait_flags.h"
#include "station/station_identity.h"
#include "support/temp_dir.h"

namespace {

using ui::Cell;
using ui::Colour;
using ui::Ega;

Cell blank(Ega background) { return Cell{U' ', Colour{Ega::white, background}, false}; }

// Pixels drawn over cells show until a later write of their cell, as windows
// drawn in order would hide them, and show again once drawn again.
TEST(ScreenComposer, TheLaterOfAPixelAndItsCellShows) {
  ui::MemoryDisplay shown(ui::PixelGrid{});
  const auto pixel = [&](int x, int y) { return shown.pixels()->pixel(x, y); };
  shown.fill(shown.screen(), blank(Ega::blue));
  shown.put_pixel(5, 12, 14);
  shown.flush();
  EXPECT_EQ(pixel(5, 12), 14) << "drawn after its cell";
  EXPECT_EQ(pixel(6, 12), 1) << "the cell's background around it";

  shown.fill(shown.screen(), blank(Ega::black));
  shown.flush();
  EXPECT_EQ(pixel(5, 12), 0) << "a window drawn over it hides it";

  shown.put_pixel(5, 12, 14);
  shown.flush();
  EXPECT_EQ(pixel(5, 12), 14) << "drawn again over the same cell";

  shown.fill(shown.screen(), blank(Ega::green));
  shown.flush();
  EXPECT_EQ(pixel(300, 479), 2) << "the lines below the last row take its background";
}

// A window placed in pixels covers part of the cells at its edges: there the
// cell beneath shows around it, also when the window draws twice over its cell.
TEST(ScreenComposer, ACellShownInPartShowsTheCellBeneathAroundIt) {
  ui::MemoryDisplay shown(ui::PixelGrid{});
  const auto pixel = [&](int x, int y) { return shown.pixels()->pixel(x, y); };
  shown.fill(shown.screen(), blank(Ega::blue));
  const ui::Region part{42, 4, 47, 18};  // of the cell at pixel 40, 0
  shown.write_cell({40, 0}, blank(Ega::light_grey), part);
  shown.write_cell({40, 0}, Cell{U'Q', Colour{Ega::black, Ega::white}, false}, part);
  shown.flush();
  for (auto [x, y] : {std::pair{40, 10}, std::pair{41, 18}, std::pair{45, 3}})
    EXPECT_EQ(pixel(x, y), 1) << x << ", " << y << ": the background beneath";
  EXPECT_EQ(pixel(42, 4), 15) << "the cell drawn last, inside its part";
  EXPECT_EQ(pixel(47, 18), 15);
  EXPECT_EQ(shown.text_at(5, 0, 1), "Q") << "the screen's text holds the cell";

  shown.write_cell({40, 0}, blank(Ega::red));
  shown.flush();
  EXPECT_EQ(pixel(40, 0), 4) << "a whole cell written over it shows whole";
}

TEST(ScreenComposer, TheCursorIsABarUnderItsCell) {
  ui::MemoryDisplay cells(ui::PixelGrid{});
  cells.write_cell({3 * 8, 2 * 19}, Cell{U'a', Colour{Ega::yellow, Ega::blue}, false});
  ui::ScreenComposer composer(ui::screen_columns, ui::screen_rows);
  gfx::PixelSurface surface;
  composer.compose(surface, ui::Point{3, 2}, cells);
  EXPECT_EQ(surface.pixel(3 * 8, 2 * 19 + gfx::underline_row), 14);
  EXPECT_EQ(surface.pixel(3 * 8 + 7, 2 * 19 + gfx::underline_row + 1), 14);
  EXPECT_NE(surface.pixel(4 * 8, 2 * 19 + gfx::underline_row), 14) << "only under the cell";
}

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScreenShot, SavesThePictureAndTheCellTextOrNothing) {
  testing_support::TempDir dir;
  ui::MemoryDisplay shown;
  shown.fill(shown.screen(), Cell{U' ', Colour{Ega::white, Ega::blue}, false});
  shown.write_cell({2, 1}, Cell{U'Q', Colour{Ega::white, Ega::blue}, false});
  shown.write_cell({3, 1}, Cell{ui::glyph_vertical, Colour{Ega::white, Ega::blue}, false});
  const std::string png = dir.file("screen.png");

  ASSERT_TRUE(ui::save_screen_shot(ui::content_of(shown), png));
  const std::string png_bytes = read_all(png);
  ASSERT_GE(png_bytes.size(), 8U);
  EXPECT_EQ(png_bytes.substr(1, 3), "PNG");
  const std::string text = read_all(png + ".txt");
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25U);
  EXPECT_EQ(rows[1].substr(0, 8), "  Q\u2502  ") << "frame glyphs as the terminal shows them, in UTF-8";

  const ui::ScreenContent content = ui::content_of(shown);
  EXPECT_EQ(content.picture.width, 640);
  EXPECT_EQ(content.picture.height, 25 * gfx::cell_height);

  const std::string nowhere = dir.file("missing/screen.png");
  EXPECT_FALSE(ui::save_screen_shot(content, nowhere));
  EXPECT_FALSE(std::filesystem::exists(nowhere + ".txt"));
}

}  // namespace

namespace {

// The program's screen on a pixel display of 8 x 19 cells.
class PixelScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
    reset_program_state();
    station_identity.station_id = "001";
    station_identity.group_id = "MAINGRP";
    auto memory = std::make_unique<ui::MemoryDisplay>(ui::PixelGrid{});
    memory_ = memory.get();
    build_screen(std::move(memory));
  }
  void TearDown() override {
    hide_blanker();
    destroy_screen();
    std::filesystem::current_path(previous_);
  }
  void click(int x, int y) {
    memory_->input().push_event(ui::Event::mouse(ui::event_mouse_press, x, y));
    memory_->input().push_event(ui::Event::mouse(ui::event_mouse_release, x, y));
    ui::Event event;
    while (event_manager->get(event, ui::Wait::no)) window_manager->dispatch(event);
  }
  uint8_t pixel(int x, int y) const { return memory_->pixels()->pixel(x, y); }

  testing_support::TempDir directory_;
  std::filesystem::path previous_;
  ui::MemoryDisplay* memory_ = nullptr;
};

constexpr uint8_t blue = 1, light_grey = 7, black = 0, white = 15;

// Windows placed in pixels show at their pixels, the screen background
// around them; their text stays in the cells of the grid.
TEST_F(PixelScreen, TheIconWindowAndTheMainWindowShowAtTheirPixels) {
  struct Point {
    const char* what;
    int x, y;
    uint8_t colour;
  };
  const Point points[] = {
      {"background above the icon window", 2, 2, blue},
      {"background left of the icon window", 4, 12, blue},
      {"the icon's first pixel", 5, 12, program_icon[0]},
      {"the icon's last pixel", 36, 43, program_icon[32 * 32 - 1]},
      {"background right of the icon window", 37, 20, blue},
      {"background below the icon window", 20, 44, blue},
      {"background left of the main window", 41, 30, blue},
      {"the main window's menu bar at its left edge", 42, 30, light_grey},
      {"the main window's last pixels across", 632, 30, light_grey},
      {"background right of the main window", 633, 30, blue},
      {"the main window's last row", 42, 42, light_grey},
      {"background below the main window", 42, 43, blue},
  };
  for (const Point& p : points) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << ", " << p.y;
  EXPECT_EQ(memory_->text_at(5, 1, 10), " File   Pe") << "the menu bar from the cell pixel 42 falls in";
  EXPECT_EQ(memory_->text_at(24, 0, 37), "QX Dezo(tm) Tessaron(tm) Version 2.10");
  click(40, 25);
  EXPECT_EQ(window_manager->front(), main_window.get()) << "left of the window's pixels no menu opens";
  click(44, 25);
  EXPECT_NE(window_manager->front(), main_window.get()) << "the File menu";
}

// The status windows' border line is the normal table's border, the text a
// cell inside it; a window in front takes the border's second state.
TEST_F(PixelScreen, BordersTakeTheirTablesColourByState) {
  const auto line = static_cast<uint8_t>(normal_colours.border.graphics.foreground);
  ASSERT_EQ(line, light_grey);
  // The ID window covers pixels 8-191 across, 361-379 down.
  for (auto [x, y] : {std::pair{8, 370}, std::pair{191, 370}, std::pair{100, 361}, std::pair{100, 379}})
    EXPECT_EQ(pixel(x, y), line) << x << ", " << y;
  EXPECT_EQ(memory_->text_at(2, 19, 22), "ID: 001 GROUP: MAINGRP");
  for (int x = 8; x < 16; ++x)
    for (int y = 361; y <= 379; ++y) ASSERT_EQ(pixel(x, y), light_grey) << "nothing of the text touches the line";

  auto dialog = std::make_unique<ui::Window>(ui::Region::at(20, 6, 40, 5), true);
  dialog->add(std::make_unique<ui::Border>());
  ui::Window& front = window_manager->add(std::move(dialog));
  EXPECT_EQ(pixel(20 * 8 + 3, 6 * 19 + 9), static_cast<uint8_t>(normal_colours.border_front.graphics.foreground));
  EXPECT_EQ(normal_colours.border_front.graphics.foreground, ui::Ega::light_blue);
  window_manager->destroy(front);
}

TEST_F(PixelScreen, TheBlankersIconShowsInTheRegionItMovesBy) {
  click(10, 20);
  EXPECT_EQ(wake_request, 1) << "the main icon";
  wake_request = 0;

  // The picture centred at the top of 56 x 48 pixels, the title centred
  // below it; at the screen's left edge the title moves right to stay whole.
  show_blanker();
  EXPECT_EQ(pixel(12, 0), program_icon[0]);
  EXPECT_EQ(pixel(11, 0), black);
  EXPECT_EQ(pixel(0, 36), white) << "the T of the title";
  // The generator as the program starts with it, never seeded.
  std::srand(1);
  blanker_tick = 0;
  for (int i = 0; i < 11; ++i) move_blanker();
  std::srand(1);
  const int left = std::rand() % 550, top = std::rand() % 400;
  ui::Event event;
  while (event_manager->get(event, ui::Wait::no)) window_manager->dispatch(event);
  EXPECT_EQ(pixel(left + 12, top), program_icon[0]) << "moved on the eleventh call, within 550 x 400";
  EXPECT_EQ(pixel(left + 43, top + 31), program_icon[32 * 32 - 1]);
  EXPECT_EQ(pixel(left + 11, top + 5), black);
  // "Tessaron" in 64 pixels: from 4 left of the region to 4 right of it;
  // the T's bar, then the blank column after it.
  EXPECT_EQ(pixel(left - 4, top + 36), white);
  EXPECT_EQ(pixel(left - 4 + 6, top + 36), black);
  EXPECT_EQ(pixel(left + 57, top + 36 + 3), white) << "the right stem of the n, the last letter";
  EXPECT_EQ(memory_->text_at(left / 8, (top + 40) / 19, 8), "Tessaron") << "the screen's text holds the title";
  click(left + 55 + 2, top + 2);
  EXPECT_EQ(wake_request, 0) << "right of the region";
  click(left + 55, top + 47);
  EXPECT_EQ(wake_request, 1) << "the region's last pixel";
}

}  // namespace
