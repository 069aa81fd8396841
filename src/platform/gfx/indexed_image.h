/*
 * Keeps one byte per pixel in a single vector, which both accessors reach through the same index
 * calculation.
 */
#pragma once
// A picture of colour numbers, row after row.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

struct IndexedImage {
  IndexedImage() = default;
  IndexedImage(int image_width, int image_height, uint8_t colour = 0)
      : width(image_width),
        height(image_height),
        pixels(static_cast<std::size_t>(image_width) * static_cast<std::size_t>(image_height), colour) {}

  // Unlike set, this does not check the range: x and y must lie inside the picture.
  uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
  // Points outside the picture are ignored.
  void set(int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[index(x, y)] = colour;
  }
  friend bool operator==(const IndexedImage&, const IndexedImage&) = default;

  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

 private:
  std::size_t index(int x, int y) const {
    // In a picture 640 wide, the point (3, 2) is at 2 * 640 + 3 = 1283.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

}  // namespace gfx
