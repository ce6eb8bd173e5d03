/*
 * Converts dialog units to pixels from a font's measured width and height.
 */
#include "gui/layout/dialog_units.h"

#include <cstdint>

namespace tamrix::gui {
namespace {

// a * b / c (c > 0) rounded half away from zero, as the platform's scaled
// product rounds.
int32_t scaledProduct(int32_t a, int32_t b, int32_t c) {
  // The 64-bit product of two 32-bit values cannot overflow.
  const int64_t product = int64_t{a} * b;
  // Division truncates towards zero, so half of c is added with the product's sign: 30 over 4
  // gives 8 and -30 over 4 gives -8.
  return static_cast<int32_t>((product >= 0 ? product + c / 2 : product - c / 2) / c);
}

}  // namespace

DialogBaseUnits dialogBaseUnits(int32_t alphabetWidth, int32_t fontHeight) {
  // Adding half of 52 rounds to nearest: 340 gives 366 / 52 = 7.
  return {(alphabetWidth + 26) / 52, fontHeight};
}

int32_t horizontalPixels(int32_t dialogUnits, const DialogBaseUnits& base) {
  return scaledProduct(dialogUnits, base.x, 4);
}

int32_t verticalPixels(int32_t dialogUnits, const DialogBaseUnits& base) {
  return scaledProduct(dialogUnits, base.y, 8);
}

Rect dialogRectToPixels(const Rect& r, const DialogBaseUnits& base) {
  const int32_t left = horizontalPixels(r.x, base);
  const int32_t top = verticalPixels(r.y, base);
  // Converting the far edge and subtracting keeps touching rectangles touching: with base.x 6, x 5
  // and width 5 run from 8 to 15, a width of 7, where the width converted alone would give 8.
  return {left, top, horizontalPixels(r.x + r.width, base) - left,
          verticalPixels(r.y + r.height, base) - top};
}

}  // namespace tamrix::gui
