#pragma once
// Text drawn with the font layer's own Cairo fonts, so drawing and measuring
// share one font cache (private to platform/draw).

#include <string_view>

#include "platform/draw/font_metrics.h"

typedef struct _cairo cairo_t;
typedef struct _FcConfig FcConfig;

namespace tamrix::draw {

// Shows Windows-1252 text in the font with its top at (x, y), in the
// context's current source.
void showFontText(cairo_t* cr, const FontSpec& font, double x, double y, std::string_view text);

// The font configuration the layer matches its fonts in (its own, set up at
// the first use), for the tests that hold it against Fontconfig's own.
FcConfig* drawingFontConfiguration();

}  // namespace tamrix::draw
