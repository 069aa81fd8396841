#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/text_grid.h"
#include "platform/sdl/screen_composer.h"
#include "platform/ui/memory_display.h"
#include "platform/ui/screen_shot.h"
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
  composer.put_pixel(5, 12, 14);
  composer.compose(surface, std::nullopt, cells);
  EXPECT_EQ(surface.pixel(5, 12), 14) << "drawn after its cell";
  EXPECT_EQ(surface.pixel(6, 12), 1) << "the cell's background around it";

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
  cells.write_cell({3 * 8, 2 * 19}, Cell{U'a', Colour{Ega::yellow, Ega::blue}, false});
  sdl::ScreenComposer composer(ui::screen_columns, ui::screen_rows);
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
