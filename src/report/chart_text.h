#pragma once
// Measures text as Cairo will draw it, so that a layout can keep texts apart.

#include <string>
#include <string_view>

#include "report/chart_picture.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace report {

// Sets the chart's typeface in this size on a context, with metrics that do
// not depend on the surface, so that a PNG, an SVG and a PDF agree.
void use_chart_font(cairo_t* context, const Font& font);

class TextMeter {
 public:
  TextMeter();
  ~TextMeter();
  TextMeter(const TextMeter&) = delete;
  TextMeter& operator=(const TextMeter&) = delete;

  double width(std::string_view text, const Font& font);
  // The ink box of the text placed at x on the baseline y.
  Box box(std::string_view text, const Font& font, double x, double y);
  // The text, shortened with an ellipsis where it is wider than the room; empty when not even that fits.
  std::string fitted(std::string_view text, const Font& font, double room);

 private:
  cairo_surface_t* surface_;
  cairo_t* context_;
};

// Text from the file as valid UTF-8: a byte that starts no valid sequence is
// taken as the Latin-1 character of its value, control characters become '?'.
std::string display_text(std::string_view bytes);

}  // namespace report
