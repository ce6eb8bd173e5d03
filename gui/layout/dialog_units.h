#pragma once
// Dialog units: the measure dialog templates are written in, a quarter of
// the font's average character width across and an eighth of its height
// down, so a dialog grows with its font.

#include <cstdint>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

struct DialogBaseUnits {
  int32_t x = 0;  // (width of "A..Za..z" + 26) / 52
  int32_t y = 0;  // the font's height
};

// The base units of a font from the width of the 52 Latin letters and the
// font's height, both in pixels.
DialogBaseUnits dialogBaseUnits(int32_t alphabetWidth, int32_t fontHeight);

// Pixels of dialog units, rounded to the nearest pixel.
int32_t horizontalPixels(int32_t dialogUnits, const DialogBaseUnits& base);
int32_t verticalPixels(int32_t dialogUnits, const DialogBaseUnits& base);
Rect dialogRectToPixels(const Rect& dialogUnits, const DialogBaseUnits& base);

}  // namespace tamrix::gui
