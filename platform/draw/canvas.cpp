#include "platform/draw/canvas.h"

#include <cairo.h>

#include "platform/draw/font_cairo.h"
#include "platform/draw/image_surface.h"

namespace tamrix::draw {

namespace {

void setSource(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

}  // namespace

Canvas::Canvas(ImageSurface& surface) : cr_(cairo_create(surface.cairoSurface())) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Canvas::~Canvas() { cairo_destroy(cr_); }

void Canvas::save() { cairo_save(cr_); }
void Canvas::restore() { cairo_restore(cr_); }

void Canvas::clip(const Box& box) {
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_clip(cr_);
}

void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }

void Canvas::fillRect(const Box& box, Rgb colour) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setSource(cr_, colour);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Canvas::strokeWithPen() {
  setSource(cr_, pen_.colour);
  cairo_set_line_width(cr_, pen_.width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  cairo_stroke(cr_);
}

void Canvas::drawRect(const Box& box) {
  // Half a pen inside each edge, so the outline covers the box's own pixels.
  const double h = pen_.width / 2;
  cairo_rectangle(cr_, box.x + h, box.y + h, box.width - pen_.width, box.height - pen_.width);
  strokeWithPen();
}

void Canvas::drawLine(double x0, double y0, double x1, double y1) {
  // Lines through pixel centres, so a one-unit pen covers one row of pixels.
  const double h = pen_.width / 2;
  cairo_move_to(cr_, x0 + h, y0 + h);
  cairo_line_to(cr_, x1 + h, y1 + h);
  strokeWithPen();
}

void Canvas::drawText(double x, double y, std::string_view text) {
  if (text.empty()) return;
  setSource(cr_, textColour_);
  showFontText(cr_, font_, x, y, text);
}

}  // namespace tamrix::draw
