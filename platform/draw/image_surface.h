#pragma once
// A drawing surface held in memory: premultiplied 32-bit ARGB pixels in
// native byte order, one row every stride bytes, as Cairo keeps them. Panes
// draw into one and show the same bytes on the screen without a copy; the
// device scale says how many pixels one unit of drawing covers.

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace tamrix::draw {

class ImageSurface {
 public:
  // A surface of width x height units at the device scale (pixels per
  // unit); the pixels start transparent. A size below 1 unit counts as 1.
  ImageSurface(int32_t width, int32_t height, double deviceScale = 1.0);
  ~ImageSurface();
  ImageSurface(const ImageSurface&) = delete;
  ImageSurface& operator=(const ImageSurface&) = delete;

  // Size in units and in pixels.
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t pixelWidth() const;
  int32_t pixelHeight() const;
  double deviceScale() const { return scale_; }
  int32_t stride() const;
  // The pixels, valid until the surface is resized or destroyed.
  uint8_t* data();
  const uint8_t* data() const;
  // The pixel at (x, y) in pixels as 0xAARRGGBB; 0 outside.
  uint32_t pixel(int32_t x, int32_t y) const;

  // A new size (the pixels start transparent again); nothing when the size
  // and scale are those already held.
  void resize(int32_t width, int32_t height, double deviceScale);

  cairo_surface_t* cairoSurface() const { return surface_; }

 private:
  void make();

  int32_t width_;
  int32_t height_;
  double scale_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace tamrix::draw
