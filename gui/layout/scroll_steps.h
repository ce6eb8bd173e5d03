#pragma once
// The arithmetic of pane scrolling, in the pane's own units (rows, columns,
// pixels, tabs): how far each scroll-bar code moves, how ranges beyond the
// scroll bars' reach are scaled, how wheel notches speed up when they come
// fast, how a drag outside the pane scrolls it, and where the floating
// scroll bar sits in a pane's bottom strip. Written without widgets.

#include <cstdint>
#include <optional>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

// The most steps a scroll bar is given; larger ranges are scaled.
inline constexpr int32_t kMaxScrollSteps = 32767;
// One wheel notch.
inline constexpr int32_t kWheelNotch = 120;

enum class ScrollCode : uint8_t {
  LineBack,   // line up / left
  LineAhead,  // line down / right
  PageBack,
  PageAhead,
  ThumbPosition,  // the thumb was released at the track position
  ThumbTrack,     // the thumb is being dragged
  Start,          // top / left end
  End,            // bottom / right end
  EndScroll,      // the bar's gesture ended; nothing moves
};

// A range on a bar: positions 0..range in units, shown as 0..maximum steps
// of `scale` units each.
struct ScrollBarScale {
  int32_t scale = 1;
  int32_t maximum = 0;
  friend bool operator==(const ScrollBarScale&, const ScrollBarScale&) = default;
};
ScrollBarScale scrollBarScale(int32_t range);

// One direction of a scroller.
struct ScrollAxis {
  int32_t position = 0;
  int32_t line = 1;
  int32_t page = 1;
  int32_t range = 0;
  int32_t scale = 1;
};

// The position a code asks for (before the scroller clamps it); nothing for
// codes that move nothing. The vertical direction snaps line-up and thumb
// tracking to line boundaries; the horizontal one does not.
std::optional<int32_t> verticalScrollTarget(ScrollCode code, const ScrollAxis& axis, int32_t trackPosition);
std::optional<int32_t> horizontalScrollTarget(ScrollCode code, const ScrollAxis& axis, int32_t trackPosition);

// Units of one page of a pane `pixels` wide with units `unit` pixels wide:
// (pixels + 1) / unit - 1, but 1 when the quotient is below 2; 0 when either
// is not positive.
int32_t pageUnits(int32_t pixels, int32_t unit);

// What the previous wheel event left behind.
struct WheelState {
  int64_t lastTimeMs = 0;
  int32_t speedClass = 0;
};
struct WheelStep {
  int32_t lines = 0;  // negative: back (a forward turn)
  int32_t speedClass = 1;
};
// The lines one wheel event scrolls (delta in 120ths of a notch): with
// acceleration, events that follow each other within a few milliseconds
// per notch scroll 3, 8, 16 or 24 times as far. Updates the state.
WheelStep wheelStep(int32_t delta, int64_t nowMs, bool accelerate, WheelState& state);

// The step of drag auto-scrolling in one direction for a pointer at `at`
// against the content edges [low, high): a line per 10 pixels outside, from
// one line up to one page; 0 inside.
int32_t autoScrollStep(int32_t at, int32_t low, int32_t high, int32_t line, int32_t page);

// The shift of a paint's origin when the pane paints its contents at their
// scrolled place: minus the scrolled pixels, or nothing when they do not fit
// the 16-bit reach of the device.
std::optional<Point> viewportShift(int32_t posX, int32_t unitWidth, int32_t posY, int32_t unitHeight);

// The floating horizontal scroll bar in a pane's bottom strip: the bar and
// its splitter handle for a left end at x.
struct FloatBarPlacement {
  int32_t x = 0;      // the left end kept
  int32_t width = 0;  // the width kept
  Rect bar;
  Rect mover;
};
// At least 50 pixels wide, not left of minX; the handle is 5 pixels wide.
FloatBarPlacement placeFloatBar(int32_t x, int32_t minX, const Rect& strip, int32_t thumbHeight);
// The left end after the strip changed: moved by half the change when the bar
// has a width.
int32_t relaidFloatBarX(int32_t x, int32_t width, const Rect& strip);

}  // namespace tamrix::gui
