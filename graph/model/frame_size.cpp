// The frame size a graph is laid out in: members of a multiple graph
// shrink with their number; pies and bar-like graphs size their frame from
// the number of pies or bars when the frame size is automatic, scatter
// graphs are square and seasonal panels twice as wide as high.

#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"

namespace tamrix {

namespace {

constexpr uint16_t kAutomaticFrame = 0x02;
constexpr uint16_t kMemberScaling = 0x04;

uint32_t typeWordOf(const Graph& g) { return g.layerCount() > 0 ? g.typeWords(0).type & 0xFF : 0; }

bool isPie(const Graph& g) { return g.layerCount() > 0 && typeWordOf(g) == 3; }

// The kind byte, bits 20 to 27 of the type word.
uint32_t kindByteOf(const Graph& g) { return g.layerCount() > 0 ? (g.typeWords(0).type >> 20) & 0xFF : 0; }

// An XY graph drawn with symbols.
bool isScatter(const Graph& g) {
  if (g.layerCount() == 0) return false;
  const uint32_t type = g.typeWords(0).type;
  return (type & 0x0F) == 1 && (type & 0x20000) != 0;
}

bool isBarLike(const Graph& g) {
  if (g.layerCount() == 0) return false;
  const uint32_t type = g.typeWords(0).type;
  const uint32_t word = type & 0xFF;
  return word == 0x20 || word == 0x40 || word == 0x80 || word == 0x60 || word == 0x50 ||
         (type & 0x300000) == 0x300000 || g.isBoxPlot();
}

// Pies down and across: as square a grid as divides the count, else the
// rows of its square root.
void pieGrid(int32_t pies, int32_t& down, int32_t& across) {
  const int32_t p = std::max(pies, 1);
  down = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(p))));
  if (down <= 1) down = 1;
  across = (p + down - 1) / down;
  if (down * across != p && across > 1 && p % (across - 1) == 0) {
    down = p / (across - 1);
    across -= 1;
  }
  if (down * across != p && p % (across + 1) == 0) {
    down = std::max(1, p / (across + 1));
    across += 1;
  }
}

// Bar positions along the category axis: observations, times the series
// of an unstacked bar or spike graph, less 0.4 when ticks fall between.
double barPositions(const Graph& g) {
  double l = g.obsCount();
  const uint32_t type = g.typeWords(0).type;
  const uint32_t word = type & 0xFF;
  if ((word == 0x20 || word == 0x40) && (type & 0x3000) == 0) l *= std::max(g.layer(0)->elementCount, 1);
  if ((g.tickMode == 0 || g.tickMode == 2) && l > 2) l -= 0.4;
  return l;
}

}  // namespace

double Graph::memberScaleFactor() {
  Graph* top = topGraph();
  if (top == nullptr || top->attributes() == nullptr ||
      (top->attributes()->frameFlags & kMemberScaling) == 0 || memberIndex >= 0) {
    return 1;
  }
  if (top->scaleFactor <= 0) {
    const int32_t n = countTopGraphMembers();
    double factor = 1;
    if (n >= 2) {
      const double counted = n <= 3 ? n : std::floor(std::sqrt(static_cast<double>(n)));
      factor = std::max(0.5, 0.9 - 0.05 * counted);
    }
    top->scaleFactor = static_cast<float>(factor);
  }
  const double factor = top->scaleFactor;
  if (isPie(*top) && layerCount() > 0 && obsCount() > 4) {
    return std::min(2.0, (std::sqrt(static_cast<double>(obsCount())) - 1) * 0.25 + factor);
  }
  return factor;
}

double Graph::frameHeightInches() {
  const GrAttributes* a = attributes();
  if (a == nullptr) return 0;
  const double height = a->frameHeight / 100.0;
  if (memberIndex >= 0) return height;
  const double factor = memberScaleFactor();
  if ((a->frameFlags & kAutomaticFrame) == 0 || layerCount() == 0) return factor * height;
  if (isPie(*this)) {
    int32_t down = 1;
    int32_t across = 1;
    pieGrid(obsCount(), down, across);
    return factor * height * (2.0 * down / across + 1) / 3;
  }
  if (isBarLike(*this) && isRotated()) {
    // Bars running across: the height follows their number, never below a
    // fifth of an inch, and may pass the setting by a tenth of an inch.
    const double l = barPositions(*this);
    if (l > 0) {
      const double o = 0.15 * l * a->frameWidth / 100.0;
      return factor * std::max(0.2, std::min(height, o) + 0.1);
    }
  }
  return factor * height;
}

double Graph::frameWidthInches() {
  const GrAttributes* a = attributes();
  if (a == nullptr) return 0;
  const double width = a->frameWidth / 100.0;
  if (memberIndex >= 0) return width;
  const double factor = memberScaleFactor();
  if ((a->frameFlags & kAutomaticFrame) == 0 || layerCount() == 0) return factor * width;
  if (isPie(*this)) {
    int32_t down = 1;
    int32_t across = 1;
    pieGrid(obsCount(), down, across);
    // Every pie's cell is square.
    return frameHeightInches() * across / down;
  }
  if (isScatter(*this)) return frameHeightInches();
  const bool barLike = isBarLike(*this);
  const bool rotated = isRotated();
  if (barLike && !rotated) {
    const double l = barPositions(*this);
    if (l > 0) {
      const double w = a->frameHeight / 100.0 * l * 0.2 + 0.1;
      if (std::min(w, width) <= 0.2) return factor * 0.2;
      if (w < width) return factor * w;
      return factor * width;
    }
  }
  // A seasonal panel graph is twice as wide as it is high.
  if (kindByteOf(*this) == 0x30 && (rotated || !barLike)) return 2 * frameHeightInches();
  return factor * width;
}

}  // namespace tamrix
