/*
 * Renders a laid-out picture with Cairo and hands the bytes piece by piece to a callback, which
 * writes to a stream or appends to a string. All formats share the same drawing code: shapes
 * first, in their order, then the texts over them. SVG and PDF surfaces send their output through
 * the callback themselves, while a PNG is painted in memory and encoded afterwards. Errors stay in
 * Cairo's status and are read at the end rather than after each call.
 */
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include "report/chart.h"
#include "report/chart_text.h"

namespace report {
namespace {

// A short write turns into a Cairo error, which is how a failing stream reaches the result of
// write_chart.
cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void set_colour(cairo_t* context, const Colour& colour) {
  cairo_set_source_rgb(context, colour.red, colour.green, colour.blue);
}

void draw(cairo_t* context, const ChartPicture& picture) {
  for (const Shape& shape : picture.shapes) {
    set_colour(context, shape.colour);
    const Box& b = shape.box;
    if (shape.kind == Shape::Kind::rectangle) {
      cairo_rectangle(context, b.left, b.top, b.width, b.height);
      cairo_fill(context);
      continue;
    }
    // Lines on pixel centres stay sharp in the PNG.
    const auto crisp = [&shape](double v) { return std::floor(v) + (static_cast<int>(shape.line_width) % 2 == 1 ? 0.5 : 0.0); };
    // Only level and upright lines are moved to the pixel grid, as a slanted one would change its
    // angle. A level line of width 1 at y 100.7 goes to 100.5 and fills the row from 100 to 101;
    // one of width 2 goes to 100 and fills two rows.
    const bool level = b.height == 0.0, upright = b.width == 0.0;
    const double x1 = upright ? crisp(b.left) : b.left, y1 = level ? crisp(b.top) : b.top;
    const double x2 = upright ? x1 : b.right(), y2 = level ? y1 : b.bottom();
    cairo_set_line_width(context, shape.line_width);
    const double dash[] = {6.0, 4.0};
    cairo_set_dash(context, dash, shape.kind == Shape::Kind::dashed_line ? 2 : 0, 0.0);
    cairo_move_to(context, x1, y1);
    cairo_line_to(context, x2, y2);
    cairo_stroke(context);
  }
  cairo_set_dash(context, nullptr, 0, 0.0);
  for (const PlacedText& text : picture.texts) {
    use_chart_font(context, text.font);
    set_colour(context, text.colour);
    cairo_move_to(context, text.x, text.y);
    cairo_show_text(context, text.text.c_str());
  }
}

// Draws the picture in the format, each piece of the file handed to write with the closure.
bool write_chart_with(const ChartPicture& picture, ChartFormat format, cairo_write_func_t write, void* closure) {
  const double width = picture.width, height = picture.height;
  cairo_surface_t* surface = nullptr;
  switch (format) {
    // A new image of this format starts out black and draw paints no background, so the picture's
    // own shapes have to bring one.
    case ChartFormat::png: surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height); break;
    case ChartFormat::svg: surface = cairo_svg_surface_create_for_stream(write, closure, width, height); break;
    case ChartFormat::pdf: surface = cairo_pdf_surface_create_for_stream(write, closure, width, height); break;
  }
  cairo_t* context = cairo_create(surface);
  draw(context, picture);
  // Read before the context is destroyed. It also covers a surface that could not be created,
  // because Cairo then returns a context already in an error state.
  bool written = cairo_status(context) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(context);
  if (format == ChartFormat::png && written) {
    written = cairo_surface_write_to_png_stream(surface, write, closure) == CAIRO_STATUS_SUCCESS;
  }
  // Finishing makes SVG and PDF surfaces send what they still hold, so the closure must live until
  // here and the surface's status counts only afterwards.
  cairo_surface_finish(surface);
  written = written && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

// True means that fwrite took every piece; flushing and closing the stream stay with the caller.
// After a failure the stream may already hold part of the file.
bool write_chart(const ChartPicture& picture, ChartFormat format, std::FILE* out) {
  return write_chart_with(picture, format, write_to, out);
}

std::string chart_bytes(const ChartPicture& picture, ChartFormat format) {
  std::string bytes;
  if (!write_chart_with(picture, format, append_to, &bytes)) bytes.clear();
  return bytes;
}

}  // namespace report
