#pragma once
// Integer rectangles, points and sizes in pixels, for the window and dialog
// arithmetic that is written without widgets.

#include <cstdint>

namespace tamrix::gui {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its left and top edges and its size; right and bottom lie
// just outside it.
struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  int32_t left() const { return x; }
  int32_t top() const { return y; }
  int32_t right() const { return x + width; }
  int32_t bottom() const { return y + height; }
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tamrix::gui
