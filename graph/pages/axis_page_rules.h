#pragma once
// The rules of the value-axis pages of the graph options sheet that do not
// depend on widgets: which axis a page opens on, whether the graph has dual
// scales, which scaling methods are offered, and the texts of the end
// points and label settings.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class Graph;
struct GrAxisSettings;

namespace axispage {

inline constexpr const char* kAxisNames[4] = {"Left", "Right", "Bottom", "Top"};

// The element count of every layer of the graph.
int32_t seriesElementCount(const Graph& graph);
// The axis code of element i (0 for an element without a style).
int32_t elementAxis(const Graph& graph, int32_t i);
// The axis a page opens on: the asked axis when a series of the first layer
// is drawn against it, else the first series' axis.
int32_t openingAxis(const Graph& graph, int32_t asked);
// Elements on both the left and the right axis, or on both the bottom and
// the top; an element of a layer without styles counts on the left.
bool hasDualScales(const Graph& graph);
// "Normalized data" is offered for a graph bound to a source, and for one
// that is neither categorical nor a multiple graph of source-less box plots.
bool offersNormalizedData(Graph& graph);
// An end point in 9 significant digits; NA is empty, or "Local Max" and
// "Local Min" on a multiple graph whose members scale themselves.
std::string endpointText(double value, bool multiple, bool maximum);
// A typed end point (at most 16 characters read), NA when it is no number.
double readEndpoint(std::string_view text);

// The zero-line choice of the axis flags and back: 0 none, 1 behind the
// data, 2 in front.
int32_t zeroLineChoice(uint8_t axisFlags);
uint8_t withZeroLineChoice(uint8_t axisFlags, int32_t choice);
// The three separator boxes: thousands separator and leading zeros are
// stored as "off" bits.
struct NumberBoxes {
  bool thousands = true;
  bool commaDecimal = false;
  bool leadingZeros = true;
};
NumberBoxes numberBoxes(uint8_t axisFlags);
uint8_t withNumberBoxes(uint8_t axisFlags, const NumberBoxes& boxes);
// The axis-lock bit of an axis in the attribute set's lock mask.
uint32_t axisLockBit(int32_t axis);
// The texts of the label angle combo: "Auto", then 90 down to -90 by 15.
std::string labelAngleText(int32_t index);
inline constexpr int32_t kLabelAngleCount = 14;

}  // namespace axispage
}  // namespace tamrix
