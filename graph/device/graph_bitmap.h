#pragma once
// The off-screen picture of a graph pane: a Cairo image the drawing thread
// draws into and the pane copies to the screen. Every picture alive counts
// its bytes in one process-wide total, which the pane holds to a budget
// after each drawing.

#include <atomic>
#include <cstdint>
#include <memory>

namespace tamrix::draw {
class ImageSurface;
}

namespace tamrix {

// The off-screen picture of a graph pane.
class TXBitmap {
 public:
  // The bytes all kept pictures may take together at the end of a drawing.
  static constexpr int64_t kBudgetBytes = 20'000'000;

  TXBitmap(int32_t width, int32_t height);
  ~TXBitmap();
  TXBitmap(const TXBitmap&) = delete;
  TXBitmap& operator=(const TXBitmap&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int64_t byteCount() const { return bytes_; }
  draw::ImageSurface& surface() { return *surface_; }
  const draw::ImageSurface& surface() const { return *surface_; }

  // Set once the drawing has put its background, frame and axes in.
  bool hasContent() const { return content_.load(std::memory_order_acquire); }
  void markContent() { content_.store(true, std::memory_order_release); }

  // A copy of the pixels as they stand (the drawing thread hands these to
  // the pane while it goes on drawing).
  std::unique_ptr<draw::ImageSurface> snapshot() const;

  // Bytes of all pictures alive.
  static int64_t totalBytes();
  static bool overBudget() { return totalBytes() > kBudgetBytes; }

 private:
  int32_t width_;
  int32_t height_;
  int64_t bytes_;
  std::unique_ptr<draw::ImageSurface> surface_;
  std::atomic<bool> content_{false};
};

}  // namespace tamrix
