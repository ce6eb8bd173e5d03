/*
 * Keeps a process-wide byte total in step with the pictures alive: the constructor adds its
 * surface's size, the destructor takes the same amount off. Relaxed atomics are enough because the
 * counter orders no other data.
 */
#include "graph/device/graph_bitmap.h"

#include <cstring>

#include "platform/draw/image_surface.h"

namespace tamrix {
namespace {

std::atomic<int64_t>& bitmapTotal() {
  static std::atomic<int64_t> total{0};
  return total;
}

}  // namespace

TXBitmap::TXBitmap(int32_t width, int32_t height)
    : width_(width < 1 ? 1 : width),
      height_(height < 1 ? 1 : height),
      surface_(std::make_unique<draw::ImageSurface>(width_, height_)) {
  bytes_ = static_cast<int64_t>(surface_->stride()) * surface_->pixelHeight();
  bitmapTotal().fetch_add(bytes_, std::memory_order_relaxed);
}

TXBitmap::~TXBitmap() { bitmapTotal().fetch_sub(bytes_, std::memory_order_relaxed); }

std::unique_ptr<draw::ImageSurface> TXBitmap::snapshot() const {
  auto copy = std::make_unique<draw::ImageSurface>(width_, height_, surface_->deviceScale());
  const size_t n = static_cast<size_t>(surface_->stride()) * surface_->pixelHeight();
  // A single copy of the whole block needs equal strides, since rows would otherwise start at
  // different offsets.
  if (copy->stride() == surface_->stride()) std::memcpy(copy->data(), surface_->data(), n);
  return copy;
}

int64_t TXBitmap::totalBytes() { return bitmapTotal().load(std::memory_order_relaxed); }

}  // namespace tamrix
