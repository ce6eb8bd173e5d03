#include "gui/layout/scroll_steps.h"

#include <algorithm>
#include <cstdlib>

namespace tamrix::gui {

ScrollBarScale scrollBarScale(int32_t range) {
  const int64_t r = std::max(range, 0);
  const int64_t steps = (r + 128) / kMaxScrollSteps;
  const int64_t scale = steps + 1;
  return {static_cast<int32_t>(scale), static_cast<int32_t>((r + steps) / scale)};
}

std::optional<int32_t> verticalScrollTarget(ScrollCode code, const ScrollAxis& a, int32_t track) {
  const int32_t line = std::max(a.line, 1);
  switch (code) {
    case ScrollCode::LineBack: return line * ((a.position - line) / line);
    case ScrollCode::LineAhead: return a.position + line;
    case ScrollCode::PageBack: {
      const int32_t off = a.position % line;
      return a.position - (off != 0 ? off : a.page);
    }
    case ScrollCode::PageAhead: return a.position + a.page;
    case ScrollCode::ThumbPosition: return static_cast<int32_t>(int64_t{track} * a.scale);
    case ScrollCode::ThumbTrack:
      return static_cast<int32_t>(line * ((int64_t{track} * a.scale) / line));
    case ScrollCode::Start: return 0;
    case ScrollCode::End: return a.range;
    case ScrollCode::EndScroll: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int32_t> horizontalScrollTarget(ScrollCode code, const ScrollAxis& a, int32_t track) {
  switch (code) {
    case ScrollCode::LineBack: return a.position - a.line;
    case ScrollCode::LineAhead: return a.position + a.line;
    case ScrollCode::PageBack: return a.position - a.page;
    case ScrollCode::PageAhead: return a.position + a.page;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: return static_cast<int32_t>(int64_t{track} * a.scale);
    case ScrollCode::Start: return 0;
    case ScrollCode::End: return a.range;
    case ScrollCode::EndScroll: return std::nullopt;
  }
  return std::nullopt;
}

int32_t pageUnits(int32_t pixels, int32_t unit) {
  if (pixels <= 0 || unit <= 0) return 0;
  const int32_t q = (pixels + 1) / unit;
  return q < 2 ? 1 : q - 1;
}

WheelStep wheelStep(int32_t delta, int64_t nowMs, bool accelerate, WheelState& state) {
  WheelStep step;
  step.lines = -delta / kWheelNotch;
  const int64_t n = std::max(std::abs(step.lines), 1);
  step.speedClass = accelerate ? static_cast<int32_t>(6 + ((state.lastTimeMs - nowMs) * 320) / (n * 1000)) : 1;
  if (state.speedClass >= 4) {
    switch (step.speedClass) {
      case 2: step.lines *= 3; break;
      case 3: step.lines *= 8; break;
      case 4: step.lines *= 16; break;
      case 5:
      case 6: step.lines *= 24; break;
      default: break;
    }
  } else if ((state.speedClass == 2 || state.speedClass == 3) && step.speedClass >= 2) {
    step.lines *= 3;
  }
  state.lastTimeMs = nowMs;
  state.speedClass = step.speedClass;
  return step;
}

int32_t autoScrollStep(int32_t at, int32_t low, int32_t high, int32_t line, int32_t page) {
  if (at < low) return std::min(-line, std::max(line * ((at - low) / 10), -page));
  if (at > high) return std::max(line, std::min(page, line * ((at - high) / 10)));
  return 0;
}

std::optional<Point> viewportShift(int32_t posX, int32_t unitWidth, int32_t posY, int32_t unitHeight) {
  const int64_t dx = int64_t{posX} * unitWidth;
  const int64_t dy = int64_t{posY} * unitHeight;
  if (dx > kMaxScrollSteps || dy > kMaxScrollSteps) return std::nullopt;
  return Point{static_cast<int32_t>(-dx), static_cast<int32_t>(-dy)};
}

FloatBarPlacement placeFloatBar(int32_t x, int32_t minX, const Rect& strip, int32_t thumbHeight) {
  int32_t width = strip.right() - x;
  if (width < 50) {
    width = 50;
    x = strip.right() - 50;
  }
  if (x < minX) {
    width -= minX - x;
    x = minX;
  }
  FloatBarPlacement p;
  p.x = x;
  p.width = width;
  p.bar = {x + 5, strip.top() - 1, width - 5, thumbHeight + 2};
  p.mover = {x, strip.top(), 5, thumbHeight + 1};
  return p;
}

int32_t relaidFloatBarX(int32_t x, int32_t width, const Rect& strip) {
  if (width <= 0) return x;
  return x - (x + width - strip.right()) / 2;
}

}  // namespace tamrix::gui
