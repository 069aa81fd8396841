#include "screen/program_icon.h"

#include <array>
#include <string_view>

#include "screen/wait_flags.h"

namespace {

// One character a pixel, the colour number in hex: 1 blue, 6 brown, 7 light
// grey, 8 dark grey, a light green, b light cyan, e yellow, f white. A big T
// over three stations on one cable.
constexpr std::array<std::string_view, ui::icon_size> rows = {
    "88888888888888888888888888888888",
    "81111111111111111111111111111118",
    "81111111111111111111111111111118",
    "81111111111111111111111111111118",
    "811111eeeeeeeeeeeeeeeeeeee611118",
    "811111eeeeeeeeeeeeeeeeeeee611118",
    "811111eeeeeeeeeeeeeeeeeeee611118",
    "81111116666666eeee66666666611118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111eeee61111111111118",
    "81111111111111111111111111111118",
    "8111ffffff111ffffff111ffffff1118",
    "8111fbbbbf111fbbbbf111fbbbbf1118",
    "8111fbbbbf111fbbbbf111fbbbbf1118",
    "8111fbbbbf111fbbbbf111fbbbbf1118",
    "8111ffffff111ffffff111ffffff1118",
    "81111177111111177111111177111118",
    "81111177111111177111111177111118",
    "81111177111111177111111177111118",
    "811aaaaaaaaaaaaaaaaaaaaaaaaaa118",
    "81122222222222222222222222222118",
    "81111111111111111111111111111118",
    "81111111111111111111111111111118",
    "88888888888888888888888888888888",
};

// A row of the wrong length or a character that is no colour stops the build.
constexpr uint8_t colour_of(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  throw "not a colour number";
}

constexpr ui::IconImage image_of(const std::array<std::string_view, ui::icon_size>& lines) {
  ui::IconImage image{};
  for (std::size_t y = 0; y < lines.size(); ++y) {
    if (lines[y].size() != ui::icon_size) throw "not 32 pixels wide";
    for (std::size_t x = 0; x < lines[y].size(); ++x) image[y * ui::icon_size + x] = colour_of(lines[y][x]);
  }
  return image;
}

ui::EventCode icon_selected(ui::Component&, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select) wake_request = 1;
  return code;
}

constexpr ui::IconImage checked = image_of(rows);

}  // namespace

const ui::IconImage program_icon = checked;

// In pixels: the picture alone, or with a title below it in the region the
// blanker moves it by.
std::unique_ptr<ui::Icon> make_program_icon(std::string title) {
  const ui::Region region = title.empty() ? ui::Region::at(0, 0, ui::icon_size, ui::icon_size)
                                          : ui::Region::at(0, 0, titled_icon_width, titled_icon_height);
  auto icon = std::make_unique<ui::Icon>(region, program_icon, std::move(title), ui::Units::pixels);
  icon->function = icon_selected;
  return icon;
}
