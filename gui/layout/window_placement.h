#pragma once
// Where a new object window opens inside the main frame, the cascade that
// moves each next window down and right, and the caption an object window
// shows. Written without widgets: the caller gathers the frame's measures.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

// The frame's measures that the placement reads.
struct PlacementMetrics {
  int32_t captionHeight = 0;
  int32_t sizingFrameWidth = 0;
  int32_t sizingFrameHeight = 0;
  int32_t verticalScrollBarWidth = 0;
  // The strip the fixed command window takes at the top (0 when it floats).
  int32_t commandStrip = 0;
  // Digit width of the frame font and character width of the table font.
  int32_t frameDigitWidth = 0;
  int32_t tableCharWidth = 0;
  Size frameClient;
  bool frameIconic = false;
};

// The next cascade steps; the frame sets both to 1 when it starts.
struct CascadeCounters {
  int32_t x = 1;
  int32_t y = 1;
};

// The creation rectangle (in frame client coordinates) of a window whose
// wanted width is widthHint (0 or less: a table-wide window). Advances the
// counters, restarting a direction at 1 when the window would leave the frame.
Rect initialPlacement(const PlacementMetrics& metrics, int32_t widthHint, CascadeCounters& cascade);

// The rectangle a window is created with: moved up (not above 0) when its
// bottom lies below the frame's client height.
Rect keepInsideClient(Rect rect, int32_t clientHeight);

// Whether a window's name means untitled: empty, or "UNTITLED" in any case.
bool isUntitledName(std::string_view name);

// Whether a window's name is a file path (it names a folder), which keeps
// its case; object names are shown in lower case.
bool isPathName(std::string_view name);

// The caption: the type text in lower case with a capital first letter,
// " - (", the name in lower case ("untitled" for an untitled window) unless
// it is a path, which stays as it is, and ")".
std::string captionText(std::string_view typeText, std::string_view name, bool untitled);

// A Save As path without the four characters "macw" at its end.
std::string withoutMacwSuffix(std::string_view path);

}  // namespace tamrix::gui
