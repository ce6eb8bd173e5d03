/*
 * Owns a Cairo ARGB32 bitmap whose size is given in logical units and multiplied by a device
 * scale, so drawing uses logical units while the pixel accessors count device pixels.
 */
#include "platform/draw/image_surface.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace tamrix::draw {

ImageSurface::ImageSurface(int32_t width, int32_t height, double deviceScale)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), scale_(deviceScale > 0 ? deviceScale : 1.0) {
  make();
}

ImageSurface::~ImageSurface() { cairo_surface_destroy(surface_); }

// Rounds up so a fractional scale keeps the last partial pixel: 101 units at 1.25 give 126.25,
// hence 127. The old surface_ is overwritten, not freed, so resize destroys it first.
void ImageSurface::make() {
  const int32_t w = std::max(1, static_cast<int32_t>(std::ceil(width_ * scale_)));
  const int32_t h = std::max(1, static_cast<int32_t>(std::ceil(height_ * scale_)));
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_set_device_scale(surface_, scale_, scale_);
}

int32_t ImageSurface::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int32_t ImageSurface::pixelHeight() const { return cairo_image_surface_get_height(surface_); }
int32_t ImageSurface::stride() const { return cairo_image_surface_get_stride(surface_); }

uint8_t* ImageSurface::data() {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

const uint8_t* ImageSurface::data() const {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

uint32_t ImageSurface::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return 0;
  // The stride is in bytes, so the row is found before the cast to 32-bit pixels.
  const uint8_t* row = data() + static_cast<ptrdiff_t>(y) * stride();
  return reinterpret_cast<const uint32_t*>(row)[x];
}

void ImageSurface::resize(int32_t width, int32_t height, double deviceScale) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (deviceScale <= 0) deviceScale = 1.0;
  // An unchanged size keeps the drawing; otherwise the new surface starts clear and pointers from
  // data() become invalid.
  if (width == width_ && height == height_ && deviceScale == scale_) return;
  cairo_surface_destroy(surface_);
  width_ = width;
  height_ = height;
  scale_ = deviceScale;
  make();
}

}  // namespace tamrix::draw
