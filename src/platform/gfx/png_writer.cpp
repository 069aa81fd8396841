#include "platform/gfx/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/dos/files.h"

namespace gfx {
namespace {

// Quiet: the screen may be on the terminal that standard error writes to.
// The failure is the writer's result.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump to here: this frame holds no object
// with a destructor, so nothing is skipped.
bool encode(std::FILE* stream, const IndexedImage& image, const png_color* palette, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, palette_size);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(std::string_view path, const IndexedImage& image, const Palette& eight_bit) {
  if (image.width <= 0 || image.height <= 0) return false;
  png_color palette[palette_size];
  for (int i = 0; i < palette_size; ++i) palette[i] = {eight_bit[i].red, eight_bit[i].green, eight_bit[i].blue};

  // Two pixels a byte, the left one in the high nibble.
  const std::size_t row_bytes = (static_cast<std::size_t>(image.width) + 1) / 2;
  std::vector<png_byte> packed(row_bytes * static_cast<std::size_t>(image.height), 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    png_bytep row = &packed[static_cast<std::size_t>(y) * row_bytes];
    rows[static_cast<std::size_t>(y)] = row;
    for (int x = 0; x < image.width; ++x) {
      const auto nibble = static_cast<png_byte>(image.at(x, y) & 0x0F);
      row[x / 2] = static_cast<png_byte>(row[x / 2] | (x % 2 == 0 ? nibble << 4 : nibble));
    }
  }

  dos::ReplacementFile file(path, false);
  if (!file || !encode(file.stream(), image, palette, rows.data())) return false;
  if (std::ferror(file.stream()) != 0) return false;
  return file.commit().ok();
}

}  // namespace gfx
