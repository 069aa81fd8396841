/*
 * Reads a PCX file, draws it centred in a graphics mode, waits, and returns to text mode. The
 * header, the picture's size and the adapter are checked before the mode changes, so those
 * failures can return at once. After the palette is saved, both the broken-data exit and the
 * normal one go through return_to_text. The SplashPicture supplies the pixel kit and the line
 * buffers and receives the header and size.
 */
#include "screen/splash_picture.h"

#include <span>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "platform/gfx/byte_source.h"

namespace {

constexpr int16_t kind_ega = 1;
constexpr int16_t kind_vga = 2;

uint16_t display_time_of(int seconds) {
  if (seconds <= 0) return 0;
  // 65 s is 65,000 ms and still fits 16 bits; 66,000 would wrap to a short time, so longer
  // requests get the largest value.
  if (seconds > 65) return 65535;
  return static_cast<uint16_t>(seconds * 1000);
}

void wait_for_display_time(uint16_t display_time_ms) {
  if (display_time_ms > 0) {
    dos::sleep_ms(display_time_ms);
    return;
  }
  // A display time of 0 means no time limit: other keys are read and dropped until Esc comes.
  while (dos::read_key() != dos::key_esc) {
  }
}

void return_to_text(gfx::PixelKit& kit, const gfx::Palette& saved) {
  kit.set_mode(gfx::DisplayMode::text);
  kit.set_palette(saved);
}

}  // namespace

SplashPicture::SplashPicture(int seconds, gfx::PixelKit& pixel_kit)
    : kit(pixel_kit), display_time_ms(display_time_of(seconds)) {}

int show_splash_picture(SplashPicture& picture, std::string_view file_name) {
  // Only a plain file, as every reading open takes: a FIFO or a device left
  // in its place would block start-up before anything is on the screen.
  dos::FilePtr file;
  if (!dos::open_file(file_name, "rb", file)) return splash_cannot_open;
  gfx::StreamByteSource source(file.get());
  std::array<uint8_t, gfx::pcx_header_size> raw{};
  if (gfx::read_bytes(source, raw) != raw.size()) return splash_short_header;
  picture.header = gfx::parse_pcx_header(raw);
  if (picture.header.manufacturer != gfx::pcx_manufacturer) return splash_refused;
  // The adapter is not known yet, so this tests against the tallest screen, 480 lines. A picture
  // of 400 lines passes here but is refused further down on an EGA screen of 350.
  const auto size = gfx::pcx_picture_size(picture.header, gfx::screen_height(gfx::DisplayType::vga_640x480));
  if (!size) return splash_refused;
  picture.width = size->width;
  picture.height = size->height;

  gfx::PixelKit& kit = picture.kit;
  const gfx::Adapter adapter = kit.query_adapter();
  if (adapter == gfx::Adapter::neither) return splash_no_display;
  picture.display_kind = adapter == gfx::Adapter::ega ? kind_ega : kind_vga;
  const gfx::DisplayType type =
      picture.display_kind == kind_ega ? gfx::DisplayType::ega_640x350 : gfx::DisplayType::vga_640x480;
  const int screen_height = gfx::screen_height(type);
  if (picture.height > screen_height) return splash_refused;
  if (!kit.select_display_type(type) || !kit.set_mode(gfx::DisplayMode::graphics)) return splash_no_display;

  // The palette has to be read before the picture's own replaces it, or return_to_text would have
  // nothing to restore.
  const gfx::Palette saved = kit.read_palette();
  if (picture.header.version != gfx::pcx_version_without_palette) kit.set_palette(gfx::pcx_palette(picture.header));

  const int x_offset = (gfx::screen_width - picture.width) / 2;
  const int y_offset = (screen_height - picture.height) / 2;
  const auto line = std::span(picture.line_buffer).first(picture.header.planes * picture.header.bytes_per_line);
  const auto row = std::span(picture.pixel_row).first(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    if (gfx::decode_pcx_line(source, line) != gfx::PcxLine::complete) {
      file.reset();
      return_to_text(kit, saved);
      return splash_broken;
    }
    gfx::pcx_line_to_pixels(line, picture.header, row);
    for (int x = 0; x < picture.width; ++x) kit.put_pixel(x + x_offset, y + y_offset, row[static_cast<std::size_t>(x)]);
  }
  // source reads through this file, so it can be closed only now that the last line is decoded; it
  // is not held open during the wait.
  file.reset();
  kit.update();

  wait_for_display_time(picture.display_time_ms);
  return_to_text(kit, saved);
  return splash_shown;
}
