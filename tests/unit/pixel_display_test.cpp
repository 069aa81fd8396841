/*
 * Checks that text cells and freely placed pixels combine into the right picture, at three levels.
 * The composer tests feed cells and pixels by hand and read colours back from a surface. The
 * screen shot test saves a display's content and reads both resulting files. The fixture tests
 * build the whole program screen on an in-memory display, push mouse events through the global
 * event and window managers, and check pixels, text and `wake_request`, so that shared state is
 * set afresh for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/screen_build.h"
#include "coord/blanker.h"
#include "platform/gfx/text_grid.h"
#include "platform/sdl/screen_composer.h"
#include "platform/ui/memory_display.h"
#include "platform/ui/screen_shot.h"
#include "screen/program_icon.h"
#include "screen/screen.h"
#include "screen/wait_flags.h"
#include "station/station_identity.h"
#include "support/temp_dir.h"

namespace {

using ui::Cell;
using ui::Colour;
using ui::Ega;

// Cells of one row, in a colour pair, as the display hands them on.
std::vector<Cell> row_of(Ega foreground, Ega background) {
  return std::vector<Cell>(ui::screen_columns, Cell{U' ', Colour{foreground, background}, false});
}

// Pixels drawn over cells show until a later write of their cell, as windows
// drawn in order would hide them, and show again once drawn again.
TEST(ScreenComposer, TheLaterOfAPixelAndItsCellShows) {
  ui::MemoryDisplay cells(ui::PixelGrid{gfx::cell_height});
  sdl::ScreenComposer composer(ui::screen_columns, ui::screen_rows);
  gfx::PixelSurface surface;
  const std::vector<Cell> blue = row_of(Ega::white, Ega::blue);
  const std::vector<Cell> black = row_of(Ega::white, Ega::black);

  composer.cell_written({0, 0});
  composer.draw_row(0, blue.data(), ui::screen_columns);
  // Pixel (5, 12) lies in cell (0, 0), which spans pixels 0-7 across and 0-18 down, so the cell
  // written above and this pixel compete for the same spot.
  composer.put_pixel(5, 12, 14);
  composer.compose(surface, std::nullopt, cells);
  EXPECT_EQ(surface.pixel(5, 12), 14) << "drawn after its cell";
  EXPECT_EQ(surface.pixel(6, 12), 1) << "the cell's background around it";

  // Announcing the cell write after the pixel is what hides the pixel; the order of these calls
  // decides the outcome, not the colours.
  composer.cell_written({0, 0});
  composer.draw_row(0, black.data(), ui::screen_columns);
  composer.compose(surface, std::nullopt, cells);
  EXPECT_EQ(surface.pixel(5, 12), 0) << "a window drawn over it hides it";

  composer.put_pixel(5, 12, 14);
  composer.compose(surface, std::nullopt, cells);
  EXPECT_EQ(surface.pixel(5, 12), 14) << "drawn again over the same cell";

  const std::vector<Cell> last = row_of(Ega::white, Ega::green);
  composer.draw_row(ui::screen_rows - 1, last.data(), ui::screen_columns);
  composer.compose(surface, std::nullopt, cells);
  EXPECT_EQ(surface.pixel(300, 479), 2) << "the lines below the last row take its background";
}

TEST(ScreenComposer, TheCursorIsABarUnderItsCell) {
  ui::MemoryDisplay cells(ui::PixelGrid{gfx::cell_height});
  // On a pixel grid a cell is written at its pixel position, here (24, 38), while the cursor below
  // is given in cells as (3, 2). The bar is expected in 14, the cell's yellow foreground, across
  // pixels 24-31.
  cells.write_cell({3 * 8, 2 * 19}, Cell{U'a', Colour{Ega::yellow, Ega::blue}, false});
  sdl::ScreenComposer composer(ui::screen_columns, ui::screen_rows);
  gfx::PixelSurface surface;
  composer.compose(surface, ui::Point{3, 2}, cells);
  EXPECT_EQ(surface.pixel(3 * 8, 2 * 19 + gfx::underline_row), 14);
  EXPECT_EQ(surface.pixel(3 * 8 + 7, 2 * 19 + gfx::underline_row + 1), 14);
  EXPECT_NE(surface.pixel(4 * 8, 2 * 19 + gfx::underline_row), 14) << "only under the cell";
}

// Reads in binary so the bytes compare unchanged. A file that cannot be opened gives an empty
// string, which the size checks in the caller then catch.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScreenShot, SavesThePictureAndTheCellTextOrNothing) {
  testing_support::TempDir dir;
  // Without a pixel grid this display takes positions in cells, so {2, 1} is column 2 of row 1.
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
  // The length counts bytes, not columns: two spaces, Q, three bytes for the frame glyph and two
  // spaces make 8.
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
    station_identity.station_id = "001";
    station_identity.group_id = "MAINGRP";
    wake_request = 0;
    auto memory = std::make_unique<ui::MemoryDisplay>(ui::PixelGrid{gfx::cell_height});
    // The raw pointer is taken before the move, since `memory` is empty afterwards and the tests
    // still need to reach the display.
    memory_ = memory.get();
    build_screen(std::move(memory));
  }
  void TearDown() override {
    hide_blanker();
    destroy_screen();
    std::filesystem::current_path(previous_);
  }
  // Takes pixel positions. Both events are queued first, then the loop dispatches until the queue
  // is empty, so the effects of the click can be checked on return.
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

TEST_F(PixelScreen, IconWindowMainWindowAndBorderedStatusWindowsInTheirPixels) {
  EXPECT_EQ(pixel(5, 12), program_icon[0]);
  EXPECT_EQ(pixel(5 + 31, 12 + 31), program_icon[32 * 32 - 1]);
  // The icon is stored row by row, 32 pixels wide, with its corner at (5, 12): column 10 of row 5
  // is index 170.
  EXPECT_EQ(pixel(5 + 10, 12 + 5), program_icon[5 * 32 + 10]);
  EXPECT_EQ(memory_->text_at(5, 1, 10), " File   Pe") << "the menu bar from pixel 42, in the cell it falls in";
  EXPECT_NE(memory_->text(0).find("QX Dezo(tm) Tessaron(tm) Version 2.10"), std::string::npos);
  EXPECT_EQ(memory_->text_at(1, 19, 22), "ID: 001 GROUP: MAINGRP") << "the status line stays in its cells";
  // The ID window covers pixels 8-191 across, 361-379 down; its outline is black.
  for (auto [x, y] : {std::pair{8, 370}, std::pair{191, 370}, std::pair{100, 361}, std::pair{100, 379}})
    EXPECT_EQ(pixel(x, y), 0) << x << ", " << y;
}

TEST_F(PixelScreen, TheIconAndTheBlankersIconSetTheWakeRequest) {
  click(10, 20);
  EXPECT_EQ(wake_request, 1) << "the main icon";
  // Cleared so that the 1 expected at the end can only come from the blanker's icon.
  wake_request = 0;

  show_blanker();
  EXPECT_EQ(memory_->text_at(0, 2, 8), "Tessaron") << "the title below the picture";
  EXPECT_EQ(pixel(0, 0), program_icon[0]);
  // The generator as the program starts with it, never seeded.
  std::srand(1);
  blanker_tick = 0;
  for (int i = 0; i < 11; ++i) move_blanker();
  // Reseeding replays the numbers `move_blanker` drew, so the test can work out the new place
  // itself. This holds only while the move draws across first, then down, with no other draw
  // before them. The largest values, 549 / 8 = 68 and 399 / 19 = 21, keep the eight-letter title
  // two rows below within the screen.
  std::srand(1);
  const int left = std::rand() % 550 / 8, top = std::rand() % 400 / 19;
  ui::Event event;
  while (event_manager->get(event, ui::Wait::no)) window_manager->dispatch(event);
  EXPECT_EQ(memory_->text_at(left, top + 2, 8), "Tessaron") << "moved on the eleventh call, within 550 x 400";
  // Cells become pixels again, plus 3 to land inside the picture: cell (10, 4) would be clicked at
  // (83, 79).
  click(left * 8 + 3, top * 19 + 3);
  EXPECT_EQ(wake_request, 1) << "the blanker's icon";
}

}  // namespace
