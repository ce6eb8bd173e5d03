/*
 * Draws shapes, images and text through cairo, on an image in memory or on a PDF or SVG file. A
 * Canvas holds the cairo context and keeps pen, font and text colour as members, which are handed
 * to cairo at the moment of drawing. The shape methods build a path in the context and then fill
 * or stroke it, with strokeWithPen as the common end of the outlines. Cairo's stroke and fill
 * consume the path, so a shape that needs both must preserve it in between.
 */
#include "platform/draw/canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/draw/font_cairo.h"
#include "platform/draw/image_surface.h"

namespace tamrix::draw {

namespace {

void setSource(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

cairo_line_cap_t cairoCap(LineCap cap) {
  switch (cap) {
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::Flat: return CAIRO_LINE_CAP_BUTT;
    case LineCap::Square: break;
  }
  return CAIRO_LINE_CAP_SQUARE;
}

// Whether pixel (x, y) of the 8 x 8 tile is set in the hatch.
bool hatchBit(Hatch hatch, int x, int y) {
  // With y running down, x + y == 7 rises from the bottom left to the top right, and x == y falls.
  // Straight lines sit in the last row or column, so repeated tiles give one line in 8 pixels.
  switch (hatch) {
    case Hatch::Horizontal: return y == 7;
    case Hatch::Vertical: return x == 7;
    case Hatch::ForwardDiagonal: return x + y == 7;
    case Hatch::BackwardDiagonal: return x == y;
    case Hatch::Cross: return x == 7 || y == 7;
    case Hatch::DiagonalCross: return x == y || x + y == 7;
  }
  return false;
}

// The hatch as a repeating tile: set pixels opaque in the colour, the rest
// transparent. The tile is in device pixels whatever the user scale.
cairo_pattern_t* hatchPattern(Hatch hatch, Rgb c) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(tile);
  uint8_t* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  // The format holds premultiplied colour in native 32-bit words. Pixels here are fully opaque or
  // fully clear, so no multiplication is needed.
  const uint32_t argb = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) row[x] = hatchBit(hatch, x, y) ? argb : 0;
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  // The pattern holds its own reference to the tile, so this drops only ours.
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Nearest keeps the hatch pixels crisp instead of blending them with their neighbours.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

}  // namespace

VectorSurface::VectorSurface(Format format, const std::string& path, double widthPoints, double heightPoints)
    : surface_(format == Format::Pdf ? cairo_pdf_surface_create(path.c_str(), widthPoints, heightPoints)
                                     : cairo_svg_surface_create(path.c_str(), widthPoints, heightPoints)) {}

// Drops one reference. A Canvas still alive on this surface holds another, and the file is then
// completed when that one goes, unless finish was called before.
VectorSurface::~VectorSurface() { cairo_surface_destroy(surface_); }

// Cairo reports a failed creation through the status of the surface it returns, not through a null
// pointer.
bool VectorSurface::isValid() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

void VectorSurface::showPage() { cairo_surface_show_page(surface_); }

void VectorSurface::finish() { cairo_surface_finish(surface_); }

// Hard edges on pixel images; the vector constructor below leaves cairo's default in place.
Canvas::Canvas(ImageSurface& surface) : cr_(cairo_create(surface.cairoSurface())) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Canvas::Canvas(VectorSurface& surface) : cr_(cairo_create(surface.cairoSurface())) {}

Canvas::~Canvas() { cairo_destroy(cr_); }

void Canvas::save() { cairo_save(cr_); }
void Canvas::restore() { cairo_restore(cr_); }

void Canvas::clip(const Box& box) {
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_clip(cr_);
}

void Canvas::resetClip() { cairo_reset_clip(cr_); }

void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }

void Canvas::setAntialias(bool on) {
  cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Canvas::fillRect(const Box& box, Rgb colour) {
  cairo_save(cr_);
  // The source operator replaces the pixels instead of blending over them; the save and restore
  // around it keep it from affecting later drawing.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setSource(cr_, colour);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Canvas::drawImage(const ImageSurface& image, const Box& box) {
  const int32_t pw = image.pixelWidth();
  const int32_t ph = image.pixelHeight();
  // An empty image would divide by zero below, and a zero scale would put the context into a
  // lasting error state.
  if (pw < 1 || ph < 1 || box.width <= 0 || box.height <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, box.x, box.y);
  // From here one unit is one image pixel: a 100 x 50 image in a 200 x 25 box is scaled by 2 and
  // 0.5.
  cairo_scale(cr_, box.width / pw, box.height / ph);
  cairo_set_source_surface(cr_, image.cairoSurface(), 0, 0);
  cairo_rectangle(cr_, 0, 0, pw, ph);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Strokes the path already built in the context and clears it. The width is in user units, so a
// scale in force at this point would scale the pen as well.
void Canvas::strokeWithPen() {
  setSource(cr_, pen_.colour);
  cairo_set_line_width(cr_, pen_.width);
  cairo_set_line_cap(cr_, cairoCap(pen_.cap));
  cairo_stroke(cr_);
}

void Canvas::drawRect(const Box& box) {
  // Half a pen inside each edge, so the outline covers the box's own pixels.
  const double h = pen_.width / 2;
  // A 10 x 10 box at the origin with a pen of 2 gives a path from 1 to 9, and the stroke covers 0
  // to 10.
  cairo_rectangle(cr_, box.x + h, box.y + h, box.width - pen_.width, box.height - pen_.width);
  strokeWithPen();
}

double Canvas::pathOffset() const {
  // Widths are rounded first and count as at least 1: 0.3 gives 0.5, 2.4 gives 0 and 2.5 gives
  // 0.5.
  const long whole = std::max(1L, std::lround(pen_.width));
  return whole % 2 == 1 ? 0.5 : 0.0;
}

void Canvas::drawLine(double x0, double y0, double x1, double y1) {
  // Centred on its path as device lines are: an odd pen covers as many
  // pixels on either side of the path's pixel, an even one half above and
  // half below the pixel's top (left) edge.
  const double h = pathOffset();
  cairo_move_to(cr_, x0 + h, y0 + h);
  cairo_line_to(cr_, x1 + h, y1 + h);
  strokeWithPen();
}

// Leaves the closed path in the context for the caller to fill or stroke. The first line_to acts
// as a move_to, since a new path has no current point.
void Canvas::tracePolygon(std::span<const Point> points) {
  cairo_new_path(cr_);
  for (const Point& p : points) cairo_line_to(cr_, p.x, p.y);
  cairo_close_path(cr_);
}

// Uses the points as given, without the shift by pathOffset that drawLine makes.
void Canvas::strokePolyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  cairo_new_path(cr_);
  for (const Point& p : points) cairo_line_to(cr_, p.x, p.y);
  strokeWithPen();
}

void Canvas::fillPolygon(std::span<const Point> points, Rgb colour) {
  if (points.size() < 3) return;
  tracePolygon(points);
  setSource(cr_, colour);
  cairo_fill(cr_);
}

void Canvas::hatchPolygon(std::span<const Point> points, Hatch hatch, Rgb colour) {
  if (points.size() < 3) return;
  tracePolygon(points);
  cairo_pattern_t* pattern = hatchPattern(hatch, colour);
  // The tile follows device pixels, not the user scale or origin.
  cairo_matrix_t toUser;
  // A pattern matrix leads from user space to the pattern's, so the current transform makes tile
  // and device pixels coincide. With the origin moved by 3, user x = 5 is device pixel 8 and takes
  // tile column 0.
  cairo_get_matrix(cr_, &toUser);
  cairo_pattern_set_matrix(pattern, &toUser);
  cairo_set_source(cr_, pattern);
  cairo_fill(cr_);
  cairo_pattern_destroy(pattern);
}

void Canvas::outlinePolygon(std::span<const Point> points) {
  if (points.size() < 2) return;
  tracePolygon(points);
  strokeWithPen();
}

void Canvas::drawEllipse(const Box& box, const Rgb* fill, bool outline) {
  if (box.width <= 0 || box.height <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, box.x + box.width / 2, box.y + box.height / 2);
  // A unit circle under this scale becomes the ellipse: a 40 x 20 box scales by 20 and 10.
  cairo_scale(cr_, box.width / 2, box.height / 2);
  cairo_new_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  // The path survives the restore but the scale does not, so the pen keeps an even width around
  // the ellipse.
  cairo_restore(cr_);
  if (fill != nullptr) {
    setSource(cr_, *fill);
    if (outline) {
      cairo_fill_preserve(cr_);
    } else {
      cairo_fill(cr_);
    }
  }
  if (outline) strokeWithPen();
  // Clears the path when neither fill nor outline has consumed it, so it cannot join the next
  // shape.
  cairo_new_path(cr_);
}

void Canvas::fillGradient(const Box& box, Rgb from, Rgb to, bool horizontal) {
  if (box.width <= 0 || box.height <= 0) return;
  // The gradient runs exactly between the box's edges; the coordinate across its direction has no
  // influence, hence 0.
  cairo_pattern_t* pattern = horizontal ? cairo_pattern_create_linear(box.x, 0, box.x + box.width, 0)
                                        : cairo_pattern_create_linear(0, box.y, 0, box.y + box.height);
  cairo_pattern_add_color_stop_rgb(pattern, 0, from.r / 255.0, from.g / 255.0, from.b / 255.0);
  cairo_pattern_add_color_stop_rgb(pattern, 1, to.r / 255.0, to.g / 255.0, to.b / 255.0);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_set_source(cr_, pattern);
  cairo_fill(cr_);
  cairo_pattern_destroy(pattern);
}

void Canvas::drawTextRotated(double x, double y, std::string_view text, double degrees) {
  if (text.empty()) return;
  if (degrees == 0) {
    drawText(x, y, text);
    return;
  }
  cairo_save(cr_);
  // Moving the origin first makes (x, y) the centre of the turn, and the text is then set at 0, 0.
  cairo_translate(cr_, x, y);
  // The device's y runs down, so a counter-clockwise turn is a negative one.
  cairo_rotate(cr_, -degrees * M_PI / 180.0);
  setSource(cr_, textColour_);
  showFontText(cr_, font_, 0, 0, text);
  cairo_restore(cr_);
}

void Canvas::drawText(double x, double y, std::string_view text) {
  if (text.empty()) return;
  setSource(cr_, textColour_);
  showFontText(cr_, font_, x, y, text);
}

}  // namespace tamrix::draw
