#pragma once
// The program's one drawing layer: a Canvas draws on a surface with pens,
// solid fills, clipping and text set in the fonts the font layer resolves
// and measures (font_metrics.h), so what a layout measured is what is drawn.
// Coordinates are in surface units, the origin at the top left; a one-unit
// pen on whole coordinates covers whole pixels, as windows expect.

#include <cstdint>
#include <string_view>

#include "platform/draw/colour.h"
#include "platform/draw/font_metrics.h"

typedef struct _cairo cairo_t;

namespace tamrix::draw {

class ImageSurface;

struct Pen {
  Rgb colour;
  double width = 1;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// A rectangle by its left and top edges and its size, in surface units.
struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

class Canvas {
 public:
  explicit Canvas(ImageSurface& surface);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Nests a state: clip, origin, pen and font come back at restore.
  void save();
  void restore();
  // Narrows the clip to the box (intersected with the clip in force).
  void clip(const Box& box);
  // Moves the origin by (dx, dy).
  void translate(double dx, double dy);

  void setPen(const Pen& pen) { pen_ = pen; }
  const Pen& pen() const { return pen_; }
  void setFont(const FontSpec& font) { font_ = font; }
  const FontSpec& font() const { return font_; }
  void setTextColour(Rgb colour) { textColour_ = colour; }

  // Fills the box with one colour, replacing what was there.
  void fillRect(const Box& box, Rgb colour);
  // Outlines the box with the pen, inside its edges.
  void drawRect(const Box& box);
  void drawLine(double x0, double y0, double x1, double y1);
  // Writes Windows-1252 text in the font and text colour with its top at y
  // (the baseline lies the font's ascent lower).
  void drawText(double x, double y, std::string_view text);

  cairo_t* context() const { return cr_; }

 private:
  void strokeWithPen();

  cairo_t* cr_;
  Pen pen_;
  FontSpec font_;
  Rgb textColour_;
};

}  // namespace tamrix::draw
