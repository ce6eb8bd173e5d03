#pragma once
// The rows of the element lists of the option pages and the box plot
// preview, apart from the toolkit: each row shows what the series will
// look like (its line and symbols, or its fills), drawn through the
// graph's own drawers; the preview is one vertical box plot in the box
// styles of the attribute set.

#include <cstdint>
#include <string>

#include "graph/device/draw_context.h"

namespace tamrix {

class GrAttributes;
struct GrLineStyle;

// The row colour of the element lists: light grey when selected, else
// white.
inline constexpr uint32_t kDisplayRowSelected = 0xE0E0E0;

// Which of the two samples of a line row draw the style's pattern: the
// colour sample only when patterns are always used, the grey sample
// unless solid lines are always used.
struct LineSamplePatterns {
  bool colourSample = false;
  bool greySample = true;
};
// A row of the lines page's list (u = row width / 150): the series number
// at (5, 5), then the line in the style's colour and, 65 units further
// right, in its grey, each from 22 pixels in across 56 units with the
// style's symbol at 10, 28 and 46 units ("abc" for the label symbols).
void paintLineDisplayItem(DrawContext& context, const DeviceRect& item, int32_t index,
                          const GrLineStyle& style, bool selected, const LineSamplePatterns& patterns);
// A row of the fill page's list (u = row width / 138): the series number,
// three bars in the fill colour and hatch and three, 64 units further
// right, in the grey shade and hatch, from 4 to 28 pixels below the top.
void paintBarDisplayItem(DrawContext& context, const DeviceRect& item, int32_t index,
                         const GrLineStyle& style, bool selected);

// The box plot preview in the client rectangle (u = its height / 206,
// centred, 11 units down): outliers when `outliers`, whiskers, staples,
// the shaded confidence band, the mean, the median and the box, plain or
// notched.
void paintBoxPlotPreview(DrawContext& context, const DeviceRect& client, const GrAttributes& attributes,
                         bool outliers);

// Column 0 of a row of the legend list: the series number, one digit led
// by a blank.
std::string legendRowNumber(int32_t series);
// Column 0 of a group row of the axis label list: the 1-based observation
// numbers the group covers, from the end of the previous group (-1 for the
// first) + 2 to this group's end + 1.
std::string groupRowRange(int32_t previousEnd, int32_t end);

}  // namespace tamrix
