#pragma once
// The arithmetic of the graph pane's mouse work, without widgets: which
// edge of a frame a press grabs, the rubber band of a resize drag, when a
// drag or a tip starts, and the conversion of pixels to graph units.

#include <cstdint>

namespace tamrix::graphpane {

struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

enum class ResizeMode : int32_t { None = 0, Right = 1, Bottom = 2, Corner = 3 };

// The resize a press starts on a frame: up to 4 pixels right of the right
// edge grabs it (the corner when also within 4 of the bottom), up to 4
// below the bottom edge grabs that.
ResizeMode resizeModeAt(const PixelRect& frame, int32_t x, int32_t y);

struct PixelSize {
  int32_t width = 0;
  int32_t height = 0;
};
// The rubber band of a resize drag from the frame's top-left to the mouse:
// never below 10 pixels, and a corner drag keeps the frame's proportions.
PixelSize resizeDragSize(ResizeMode mode, const PixelRect& frame, int32_t mouseX, int32_t mouseY);

// Whole graph units one screen pixel covers (0 when a unit spans more than
// a pixel, so an arrow key then leaves the object where it is).
int32_t unitsPerPixel(double pixelsPerUnit);

// Whether the pointer stayed close enough to its position when the tip
// timer was set for the tip to show (at most 1 pixel away).
bool tipStillWanted(int32_t setX, int32_t setY, int32_t nowX, int32_t nowY);

// Distance a press must travel before a move drag starts: 2 pixels for the
// first movement, 1 for later ones.
bool moveDragStarts(int32_t pressX, int32_t pressY, int32_t x, int32_t y, bool firstMove);

}  // namespace tamrix::graphpane
