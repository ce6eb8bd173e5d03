/*
 * Reads a graph's layers, styles and axis flag bytes into what the value-axis pages show, and
 * turns the edited choices back into flag bytes. The element queries go through the layers by way
 * of seriesElementCount and elementAxis, and hasDualScales builds on both. The zero-line and
 * number-box readers each have a writer that clears its own bits before setting them, so the other
 * bits of the byte survive.
 */
#include "graph/pages/axis_page_rules.h"

#include <algorithm>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_number_text.h"

namespace tamrix::axispage {

int32_t seriesElementCount(const Graph& graph) {
  int32_t n = 0;
  for (int32_t l = 0; l < graph.layerCount(); ++l) n += graph.layer(l)->elementCount;
  return n;
}

int32_t elementAxis(const Graph& graph, int32_t i) {
  int32_t k = 0;
  const GraphLayer* layer = graph.layerOfElement(i, false, &k);
  const GrLineStyle* style = layer != nullptr ? layer->elementLineStyle(k) : nullptr;
  return style != nullptr ? style->axisCode : 0;
}

int32_t openingAxis(const Graph& graph, int32_t asked) {
  if (graph.layerCount() == 0) return asked;
  const GraphLayer* first = graph.layer(0);
  for (int32_t k = 0; k < first->elementCount; ++k) {
    const GrLineStyle* style = first->elementLineStyle(k);
    if ((style != nullptr ? style->axisCode : 0) == asked) return asked;
  }
  if (first->elementCount == 0) return asked;
  const GrLineStyle* style = first->elementLineStyle(0);
  // The first style's code is used when no series matches, so a code outside the four axes is
  // pulled into 0 to 3.
  return std::clamp<int32_t>(style != nullptr ? style->axisCode : 0, 0, 3);
}

bool hasDualScales(const Graph& graph) {
  bool on[4] = {false, false, false, false};
  const int32_t n = seriesElementCount(graph);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = elementAxis(graph, i);
    if (a >= 0 && a < 4) on[a] = true;
    // Codes 0 and 2 together are not dual; only a pair on facing sides ends the search.
    if ((on[0] && on[1]) || (on[2] && on[3])) return true;
  }
  return false;
}

bool offersNormalizedData(Graph& graph) {
  if (graph.hasSource()) return true;
  const GrAttributes* a = graph.attributes();
  const bool categorical = a != nullptr && (a->types[0].type & 0x0FF00000) == 0x500000;
  return !categorical && !graph.allMembersBoxPlots();
}

std::string endpointText(double value, bool multiple, bool maximum) {
  if (isNA(value)) return multiple ? (maximum ? "Local Max" : "Local Min") : "";
  std::string text = formatNumber(value, -9.0f, 0);
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

double readEndpoint(std::string_view text) {
  vstring typed;
  // A 20-character text loses its last 4 before it is parsed.
  typed.assignView(text.substr(0, std::min<size_t>(text.size(), 16)));
  return typed.parseNumberLenient();
}

namespace {
constexpr uint8_t kZeroLine = 0x02;
constexpr uint8_t kZeroInFront = 0x80;
constexpr uint8_t kCommaDecimal = 0x10;
constexpr uint8_t kNoThousands = 0x20;
constexpr uint8_t kNoLeadingZeros = 0x40;
}  // namespace

int32_t zeroLineChoice(uint8_t axisFlags) {
  // The in-front bit counts only along with the zero-line bit: 0x80 alone reads as 0, 0x82 as 2.
  if ((axisFlags & kZeroLine) == 0) return 0;
  return (axisFlags & kZeroInFront) != 0 ? 2 : 1;
}

uint8_t withZeroLineChoice(uint8_t axisFlags, int32_t choice) {
  // Both bits go first, so that 0x82 with choice 1 becomes 0x02.
  auto f = static_cast<uint8_t>(axisFlags & ~(kZeroLine | kZeroInFront));
  if (choice >= 1) f |= kZeroLine;
  if (choice >= 2) f |= kZeroInFront;
  return f;
}

NumberBoxes numberBoxes(uint8_t axisFlags) {
  return {(axisFlags & kNoThousands) == 0, (axisFlags & kCommaDecimal) != 0, (axisFlags & kNoLeadingZeros) == 0};
}

uint8_t withNumberBoxes(uint8_t axisFlags, const NumberBoxes& boxes) {
  auto f = static_cast<uint8_t>(axisFlags & ~(kCommaDecimal | kNoThousands | kNoLeadingZeros));
  if (!boxes.thousands) f |= kNoThousands;
  if (boxes.commaDecimal) f |= kCommaDecimal;
  if (!boxes.leadingZeros) f |= kNoLeadingZeros;
  return f;
}

// Axis 3 gives 0x80000000; the clamp keeps the bit inside the 32-bit mask.
uint32_t axisLockBit(int32_t axis) { return 0x10000000u << std::clamp(axis, 0, 3); }

std::string labelAngleText(int32_t index) {
  if (index <= 0) return "Auto";
  // Index 1 gives 90, 7 gives 0 and 13 gives -90.
  return std::to_string(105 - 15 * index);
}

}  // namespace tamrix::axispage
