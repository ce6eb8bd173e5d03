#pragma once
// The program's one drawing layer: a Canvas draws on a surface with pens,
// solid fills, clipping and text set in the fonts the font layer resolves
// and measures (font_metrics.h), so what a layout measured is what is drawn.
// Coordinates are in surface units, the origin at the top left; a one-unit
// pen on whole coordinates covers whole pixels, as windows expect.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/draw/colour.h"
#include "platform/draw/font_metrics.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tamrix::draw {

class ImageSurface;

// How the open ends of a stroke are finished.
enum class LineCap : uint8_t { Square, Round, Flat };

struct Pen {
  Rgb colour;
  double width = 1;
  LineCap cap = LineCap::Square;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Point {
  double x = 0;
  double y = 0;
};

// The hatch patterns of area fills, each an 8 x 8 tile of surface pixels
// drawn in the hatch colour over what lies beneath.
enum class Hatch : uint8_t { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

// A vector surface written to a file: PDF pages for printing, or SVG, which
// only the tests read back. Sizes are in points; the file is complete once
// the surface is finished or destroyed.
class VectorSurface {
 public:
  enum class Format : uint8_t { Pdf, Svg };
  VectorSurface(Format format, const std::string& path, double widthPoints, double heightPoints);
  ~VectorSurface();
  VectorSurface(const VectorSurface&) = delete;
  VectorSurface& operator=(const VectorSurface&) = delete;
  // Whether the file could be opened for writing.
  bool isValid() const;
  // Ends the current page and starts another (PDF).
  void showPage();
  // Writes what is left and closes the file.
  void finish();
  cairo_surface_t* cairoSurface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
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
  explicit Canvas(VectorSurface& surface);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Nests a state: clip, origin, pen and font come back at restore.
  void save();
  void restore();
  // Narrows the clip to the box (intersected with the clip in force).
  void clip(const Box& box);
  // Removes every clip set since the last save.
  void resetClip();
  // Moves the origin by (dx, dy).
  void translate(double dx, double dy);
  // Edges smoothed (the library's default) or left hard, pixel for pixel.
  void setAntialias(bool on);

  void setPen(const Pen& pen) { pen_ = pen; }
  const Pen& pen() const { return pen_; }
  // The shift that centres the pen on a path through whole coordinates
  // (a whole coordinate names a pixel): 0.5 for odd widths, which run
  // through the pixel's centre, 0 for even ones, which run along its top
  // (left) edge.
  double pathOffset() const;
  void setFont(const FontSpec& font) { font_ = font; }
  const FontSpec& font() const { return font_; }
  void setTextColour(Rgb colour) { textColour_ = colour; }

  // Fills the box with one colour, replacing what was there.
  void fillRect(const Box& box, Rgb colour);
  // Outlines the box with the pen, inside its edges.
  void drawRect(const Box& box);
  void drawLine(double x0, double y0, double x1, double y1);
  // An open polyline through the points, stroked with the pen.
  void strokePolyline(std::span<const Point> points);
  // A closed polygon filled with one colour, without outline.
  void fillPolygon(std::span<const Point> points, Rgb colour);
  // The same area covered with a hatch in the colour; the rest shows through.
  void hatchPolygon(std::span<const Point> points, Hatch hatch, Rgb colour);
  // The polygon's outline with the pen.
  void outlinePolygon(std::span<const Point> points);
  // The ellipse inscribed in the box: filled (when fill is set) and outlined
  // (when outline is set).
  void drawEllipse(const Box& box, const Rgb* fill, bool outline);
  // A linear gradient across the box from one colour to the other, along x
  // when horizontal is set, else along y.
  void fillGradient(const Box& box, Rgb from, Rgb to, bool horizontal);
  // The image's pixels scaled into the box (a bitmap of a drawing too
  // complex to send as vector paths).
  void drawImage(const ImageSurface& image, const Box& box);
  // Writes Windows-1252 text in the font and text colour with its top at y
  // (the baseline lies the font's ascent lower).
  void drawText(double x, double y, std::string_view text);
  // The same text turned counter-clockwise by the angle (degrees) about its
  // top left corner at (x, y).
  void drawTextRotated(double x, double y, std::string_view text, double degrees);

  cairo_t* context() const { return cr_; }

 private:
  void strokeWithPen();
  void tracePolygon(std::span<const Point> points);

  cairo_t* cr_;
  Pen pen_;
  FontSpec font_;
  Rgb textColour_;
};

}  // namespace tamrix::draw
