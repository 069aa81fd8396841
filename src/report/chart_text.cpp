/*
 * Measures text on a private Cairo surface and shapes strings for the chart. Measuring goes
 * through use_chart_font, and a width found here holds on another surface only if that surface's
 * context is set up by the same function. fitted cuts a text to a width, and display_text turns
 * raw bytes into the UTF-8 that Cairo needs.
 */
#include "report/chart_text.h"

#include <cairo.h>

#include <cstdint>

#include "report/utf8.h"

namespace report {
namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";

}  // namespace

void use_chart_font(cairo_t* context, const Font& font) {
  cairo_select_font_face(context, chart_typeface, CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(context, font.size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

TextMeter::TextMeter()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), context_(cairo_create(surface_)) {}

TextMeter::~TextMeter() {
  cairo_destroy(context_);
  cairo_surface_destroy(surface_);
}

// Runs from the origin to the right edge of the ink, so the bearing before the first glyph counts,
// but spaces at the end do not.
double TextMeter::width(std::string_view text, const Font& font) {
  return box(text, font, 0.0, 0.0).right();
}

Box TextMeter::box(std::string_view text, const Font& font, double x, double y) {
  use_chart_font(context_, font);
  // Cairo reads up to a NUL, which a string_view need not have.
  const std::string copy(text);
  cairo_text_extents_t extents{};
  cairo_text_extents(context_, copy.c_str(), &extents);
  // y_bearing is negative for ink above the baseline, so the box's top lies above y.
  return {x + extents.x_bearing, y + extents.y_bearing, extents.width, extents.height};
}

std::string TextMeter::fitted(std::string_view text, const Font& font, double room) {
  if (width(text, font) <= room) return std::string(text);
  // Cut at character boundaries, longest first that fits with the ellipsis.
  std::size_t low = 0, high = text.size();
  while (low < high) {
    // Rounding up keeps mid above low, so the search also ends when low is high - 1.
    const std::size_t mid = (low + high + 1) / 2;
    std::size_t cut = mid;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0u) == 0x80u) --cut;
    if (width(std::string(text.substr(0, cut)) + std::string(ellipsis), font) <= room) low = mid;
    else high = mid - 1;
  }
  // The search counts bytes and can stop inside a character: if bytes 4 and 5 form one and low is
  // 5, the cut goes back to 4.
  std::size_t cut = low;
  while (cut > 0 && cut < text.size() && (static_cast<uint8_t>(text[cut]) & 0xC0u) == 0x80u) --cut;
  std::string_view kept = text.substr(0, cut);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  // Nothing is returned rather than an ellipsis on its own.
  if (kept.empty()) return {};
  return std::string(kept) + std::string(ellipsis);
}

std::string display_text(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '?';
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = utf8_length(bytes.substr(i)); length > 0) {
      out += bytes.substr(i, length);
      i += length;
    } else if (c < 0xA0) {
      out += '?';  // C1 controls
      ++i;
    } else {
      // A lone 0xE9 becomes 0xC3 0xA9, the two-byte form of U+00E9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

}  // namespace report
