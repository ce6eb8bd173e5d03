#pragma once
// The value vocabulary of graph options: colours, symbols and their sizes,
// line patterns, hatches, axis assignment, label units, angles and number
// formats. Option text arrives upper-cased outside double quotes, so
// keywords match whole upper-case words and a quoted value never matches.

#include <cstdint>

namespace tamrix {

class vstring;
class Graph;
struct GrFontRef;

// Errors of graph options.
namespace grerror {
inline constexpr int32_t kInvalidOption = 831;
inline constexpr int32_t kBadElementParameter = 832;
inline constexpr int32_t kBadColour = 833;
inline constexpr int32_t kBadSymbol = 834;
inline constexpr int32_t kBadLinePattern = 835;
inline constexpr int32_t kBadHatch = 836;
inline constexpr int32_t kBadAxis = 837;
inline constexpr int32_t kBadGraphType = 838;
inline constexpr int32_t kBadScaleOption = 839;
inline constexpr int32_t kBadLegendOption = 840;
inline constexpr int32_t kBadDateScaleOption = 846;
inline constexpr int32_t kBadArgument = 862;
}  // namespace grerror

// A colour keyword, rgb(r, g, b) in the first string, or the first three
// strings as red, green and blue (whole numbers 0 to 255). Error 833 naming
// the first string that is no such number; the answer is then 0.
uint32_t parseGraphColour(const vstring* arguments);

// The codes of keyword-or-number values; -1 when the text is neither.
int32_t symbolCode(const vstring& text);
int32_t symbolSizeCode(const vstring& text);
int32_t linePatternCode(const vstring& text);
int32_t hatchCode(const vstring& text);
// LEFT (L), RIGHT (R), BOTTOM (B), TOP (T); -1 otherwise.
int32_t axisAssignCode(const vstring& text);

// A font argument list into the font: sizes (12 or 12PT, strictly between
// 0.5 and 100 points), an installed face name, and the switches B, I, U and
// S with an optional sign. An empty first argument leaves the font; false
// with error 1507 (the font unchanged) when nothing was recognised.
bool parseFontSpec(Graph* graph, const vstring* arguments, GrFontRef& font);

// The frame code (1 to 16) that draws these sides.
int32_t frameCodeFromSides(bool left, bool top, bool right, bool bottom);

}  // namespace tamrix
