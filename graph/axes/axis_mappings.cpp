// Which axis each series is drawn against, the axis ranges of a layout,
// and the linear (or logarithmic) maps from values to device coordinates
// once the plot area is known.

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/axes/axis_scaling.h"
#include "graph/axes/layout_numerics.h"
#include "graph/axes/scale_objects.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"

namespace tamrix {

namespace {


bool hasBits(uint32_t type, uint32_t bits) { return (type & bits) == bits; }

}  // namespace

void GraphLayer::assignElementAxes(int32_t preferred) {
  const int32_t n = elementCount;
  if (n <= 0 || graph() == nullptr) return;
  std::vector<GrLineStyle*> st(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) st[static_cast<size_t>(i)] = elementLineStyle(i);
  auto axisOf = [&](int32_t i) -> int32_t {
    const GrLineStyle* s = st[static_cast<size_t>(i)];
    return s != nullptr ? s->axisCode : 0;
  };
  auto setAxis = [&](int32_t i, int32_t code) {
    if (GrLineStyle* s = st[static_cast<size_t>(i)]) s->axisCode = static_cast<uint8_t>(code);
  };
  for (int32_t i = 0; i < n; ++i) setAxis(i, requestedAxis(i));
  // Overlays are drawn on the axes their elements ask for.
  if (!isPlainLayer()) {
    for (int32_t i = 0; i < n; ++i)
      if (GrAxisRecord* record = graph()->axisRecord(axisOf(i))) ++record->elementCount;
    return;
  }

  const uint32_t type = typeWordsOfLayer().type;
  const bool xy = (type & 0x0F) == 1;
  if (hasBits(type, grtype::kXYBar)) {
    // Elements in groups of three: the first two share one axis, the
    // third is drawn against the other direction.
    int32_t p = preferred < 0 ? 2 : std::min(preferred, n - 1);
    int32_t f = 0;
    int32_t e = 0;
    if (p % 3 != 2) {
      f = axisOf(p);
      e = n > 2 ? axisOf(2) : 0;
      if (isHorizontalAxis(f)) {
        e = e == 1 ? 1 : 0;
      } else {
        e = e == 3 ? 3 : 2;
      }
    } else {
      f = axisOf(0);
      e = axisOf(p);
    }
    if (isHorizontalAxis(e) && isHorizontalAxis(f)) e = 0;
    if (!isHorizontalAxis(e)) f = f == 3 ? 3 : 2;
    for (int32_t i = 0; i < n; ++i) setAxis(i, i % 3 == 2 ? e : f);
  } else if (hasBits(type, grtype::kXYPair)) {
    const int32_t p = preferred < 0 ? 0 : std::min(preferred, n - 1);
    const int32_t partner = p % 2 == 0 ? 1 : 0;
    if (partner < n) {
      if (isHorizontalAxis(axisOf(p))) {
        setAxis(partner, axisOf(partner) == 1 ? 1 : 0);
      } else {
        setAxis(partner, axisOf(partner) == 3 ? 3 : 2);
      }
    }
    int32_t parity = -1;
    for (int32_t i = 0; i < std::min(n, 2) && parity < 0; ++i)
      if (isHorizontalAxis(axisOf(i))) parity = i;
    if (parity >= 0) {
      const int32_t h = axisOf(parity);
      for (int32_t i = 0; i < n; ++i) {
        if (i % 2 == parity) {
          setAxis(i, h);
        } else if (isHorizontalAxis(axisOf(i))) {
          setAxis(i, 0);
        }
      }
    }
  } else if (xy) {
    int32_t horizontal = 0;
    for (int32_t i = 0; i < n; ++i) horizontal += isHorizontalAxis(axisOf(i)) ? 1 : 0;
    if (horizontal == 0) {
      const int32_t x = preferred == 0 && n > 1 ? 1 : 0;
      setAxis(x, 2);
    } else if (horizontal > 1) {
      int32_t keep = -1;
      if (preferred >= 0 && preferred < n && isHorizontalAxis(axisOf(preferred))) keep = preferred;
      for (int32_t i = 0; i < n && keep < 0; ++i)
        if (isHorizontalAxis(axisOf(i))) keep = i;
      for (int32_t i = 0; i < n; ++i)
        if (i != keep && isHorizontalAxis(axisOf(i))) setAxis(i, 0);
    }
  } else {
    const int32_t p = preferred < 0 ? 0 : std::min(preferred, n - 1);
    const int32_t a = axisOf(p);
    for (int32_t i = 0; i < n; ++i)
      if (isHorizontalAxis(axisOf(i)) != isHorizontalAxis(a)) setAxis(i, a);
  }

  const uint32_t family = type & 0xF0;
  const bool oneAxis = (!xy && (family == grtype::kHiLo || family == grtype::kErrBar)) ||
                       (type & grtype::kBarKind) != 0 || (!xy && (type & grtype::kStacked) != 0);
  if (oneAxis) {
    const int32_t p = preferred < 0 ? 0 : std::min(preferred, n - 1);
    const int32_t a = axisOf(p);
    for (int32_t i = 0; i < n; ++i) setAxis(i, a);
  }

  for (int32_t i = 0; i < n; ++i) {
    GrAxisRecord* record = graph()->axisRecord(axisOf(i));
    if (record == nullptr) continue;
    ++record->elementCount;
    record->scaleOption = static_cast<uint8_t>(axisOf(i));
  }
}

void Graph::rebuildScales(int32_t preferred) {
  for (int32_t a = 0; a < 4; ++a)
    if (GrAxisRecord* r = axisRecord(a)) r->elementCount = 0;
  int32_t first = 0;
  for (int32_t l = 0; l < layerCount(); ++l) {
    GraphLayer* layer = this->layer(l);
    if (layer == nullptr) continue;
    const int32_t local = preferred - first;
    layer->assignElementAxes(local >= 0 && local < layer->elementCount ? local : -1);
    first += layer->elementCount;
  }
}

namespace {

// Slots 0 to 3 hold a data scale object for each value axis with
// elements, or drawing its partner's scale when the axes are mirrored.
void placeDataScaleObjects(Graph& graph) {
  const GrAttributes* at = graph.attributes();
  if (at == nullptr) return;
  if (graph.childCount() < kFirstUserSlot) graph.setChildCount(kFirstUserSlot);
  const bool mirrored = (at->scaleFlags & kMirroredAxes) != 0;
  for (int32_t a = 0; a < 4; ++a) {
    const GrAxisRecord* own = graph.axisRecord(a);
    const GrAxisRecord* partner = graph.axisRecord(a ^ 1);
    const bool wanted = own != nullptr && (own->elementCount > 0 ||
                                           (mirrored && partner != nullptr && partner->elementCount > 0));
    const GraphObject* held = graph.childAt(a);
    // An axis border graph holds the slot; the scale object of its axis
    // sits at the end of its chain of strips, laid out by the strips.
    if (held != nullptr && held->kind() == grobkind::kGraph) continue;
    const bool has = held != nullptr && held->kind() == grobkind::kDataScale;
    if (wanted && has) continue;
    (void)graph.removeChildAt(a);
    if (wanted) graph.setChildAt(a, new DataScaleObject(graph, a));
  }
  graph.placeObservationScale();
}

// The value axes of the graph's dual pair: left and right, or bottom and
// top on a rotated graph.
int32_t firstDualAxis(const Graph& graph) { return graph.isRotated() ? 2 : 0; }

// Where each layer observation falls among the graph's observations: its
// own position, or, matched by date, the position of the graph sample's
// included observation of its date (-1 where the graph has none).
class ObservationPlaces {
 public:
  ObservationPlaces(Graph& graph, bool byDate) {
    vsample* s = byDate ? graph.sample() : nullptr;
    if (s != nullptr) {
      sample_ = s;
      for (int32_t obs = s->first(); obs <= s->last(); ++obs)
        if (s->isIncluded(obs)) included_.push_back(obs);
      count_ = static_cast<int32_t>(included_.size());
      return;
    }
    for (int32_t l = 0; l < std::min(graph.layerCount(), 20); ++l)
      if (const GraphLayer* layer = graph.layer(l)) count_ = std::max(count_, layer->obsCount);
  }
  int32_t count() const { return count_; }
  std::vector<int32_t> of(const GraphLayer& layer) const {
    std::vector<int32_t> out(static_cast<size_t>(std::max(layer.obsCount, 0)), -1);
    const vsample* own = layer.sample();
    if (sample_ == nullptr || own == nullptr) {
      for (int32_t j = 0; j < layer.obsCount; ++j) out[static_cast<size_t>(j)] = j < count_ ? j : -1;
      return out;
    }
    int32_t j = 0;
    for (int32_t obs = own->first(); obs <= own->last() && j < layer.obsCount; ++obs) {
      if (!own->isIncluded(obs)) continue;
      const int32_t mine = sample_->calendar().dateToIndex(own->obsToDate(obs), false);
      const auto hit = std::lower_bound(included_.begin(), included_.end(), mine);
      if (hit != included_.end() && *hit == mine) out[static_cast<size_t>(j)] = static_cast<int32_t>(hit - included_.begin());
      ++j;
    }
    return out;
  }

 private:
  const vsample* sample_ = nullptr;
  std::vector<int32_t> included_;
  int32_t count_ = 0;
};

// Without overlapping dual scales the two scales of the pair move apart
// across the plot so that their series do not cross. A rotated graph's
// pair runs along x: its plot is taken with x and y exchanged, so the
// plot's right edge is the "bottom" the first scale is anchored at.
void separateDualScales(Graph& graph) {
  const int32_t pair = firstDualAxis(graph);
  GrAxisRecord* first = graph.axisRecord(pair);
  GrAxisRecord* second = graph.axisRecord(pair + 1);
  if (first == nullptr || second == nullptr || !first->range || !second->range) return;
  const bool rotated = pair == 2;
  const double p = rotated ? graph.pixelsPerPointX() : graph.pixelsPerPointY();
  // Per observation of the graph, the highest point of the first axis's
  // series and the lowest of the second's (device coordinates grow
  // downwards). Layers of a graph against observations meet by date.
  const int32_t layers = std::min(graph.layerCount(), 20);
  const bool xy = layers > 0 && (graph.typeWords(0).type & 0x0F) == 1;
  const bool byDate = layers > 1 && !xy;
  const ObservationPlaces places(graph, byDate);
  std::vector<double> high(static_cast<size_t>(places.count()), 32000);
  std::vector<double> low(static_cast<size_t>(places.count()), 0);
  for (int32_t l = 0; l < layers; ++l) {
    GraphLayer* layer = graph.layer(l);
    if (layer == nullptr) continue;
    const std::vector<int32_t> at = places.of(*layer);
    for (int32_t e = 0; e < layer->drawnCount; ++e) {
      GrSeries* series = layer->element(e);
      const GrAxisRecord* axis = layer->elementAxis(e);
      if (series == nullptr || (axis != first && axis != second)) continue;
      for (int32_t j = 0; j < layer->obsCount; ++j) {
        if (j % Graph::kObservationsPerPump == 0 && (graph.pumpDuringDraw() || threadErrorPending())) return;
        const int32_t k = at[static_cast<size_t>(j)];
        const int32_t c = series->coordinateAt(j);
        if (k < 0 || c == kNoCoordinate || c <= 0) continue;
        auto& slot = axis == first ? high[static_cast<size_t>(k)] : low[static_cast<size_t>(k)];
        slot = axis == first ? std::min<double>(slot, c) : std::max<double>(slot, c);
      }
    }
  }
  const double overlap = dualScaleOverlap(high, low, p);
  const double near = rotated ? graph.plotRect.right : graph.plotRect.bottom;
  const double far = rotated ? graph.plotRect.left : graph.plotRect.top;
  const double e = (near - far) - graph.tickLength / 2;
  if (!(e > 0)) return;
  const double g = dualScaleBand(overlap, e, p);
  // Each scale keeps the values its old map put at the plot's bottom and
  // top, now spread over e - g: the first from the bottom, the second g up.
  const double bottom = near;
  const double top = far;
  auto remap = [&](AxisScale& s, double from) {
    if (s.factor == 0) return;
    const double vb = (bottom - s.offset) / s.factor;
    const double vt = (top - s.offset) / s.factor;
    if (vt == vb) return;
    s.factor = -(e - g) / (vt - vb);
    s.offset = from - vb * s.factor;
  };
  remap(*first->range, bottom);
  remap(*second->range, bottom - g);
}

}  // namespace

void Graph::buildScaleObjects() {
  if (prepareAllLayers(*this, 1) == 0) return;
  if (layerCount() > 0 && (typeWords(0).type & 0xFF) == grtype::kPie) {
    for (int32_t a = 0; a < std::min(childCount(), 4); ++a)
      if (childAt(a) != nullptr && childAt(a)->kind() == grobkind::kDataScale) (void)removeChildAt(a);
    return;
  }
  for (int32_t a = 0; a < 4; ++a) {
    GrAxisRecord* r = axisRecord(a);
    if (r == nullptr) continue;
    r->ensureRange();
    if (r->elementCount > 0) computeAxisRange(a);
  }
  const GrAttributes* at = attributes();
  if (at != nullptr && (at->scaleFlags & kOverlappingDualScales) != 0) alignDualScaleTicks();
  for (int32_t a = 0; a < 4; ++a) {
    GrAxisRecord* r = axisRecord(a);
    if (r != nullptr && r->elementCount == 0) r->range.reset();
  }
  placeDataScaleObjects(*this);
}

void Graph::alignDualScaleTicks() {
  GrAxisRecord* left = axisRecord(0);
  GrAxisRecord* right = axisRecord(1);
  if (left == nullptr || right == nullptr || left->elementCount == 0 || right->elementCount == 0) return;
  if (threadErrorPending() || !left->range || !right->range) return;
  auto fixed = [](const GrAxisRecord& r) { return r.range->logarithmic != 0 || r.rangeMode == 1 || r.rangeMode == 2; };
  if (fixed(*left) || fixed(*right)) return;
  auto steps = [](const AxisScale& s) {
    return s.tickStep > 0 ? static_cast<int32_t>((s.highEnd - s.firstTick) * 1.00005 / s.tickStep) : 0;
  };
  AxisScale& a = *left->range;
  AxisScale& b = *right->range;
  int32_t na = steps(a);
  int32_t nb = steps(b);
  if (na == nb) return;
  AxisScale& fewer = na < nb ? a : b;
  const int32_t missing = std::abs(na - nb);
  const double step = fewer.tickStep;
  bool top = true;
  for (int32_t k = 0; k < missing; ++k, top = !top) {
    bool atTop = top;
    // A scale ending at zero keeps that end: the extension goes to the other.
    if (atTop && fewer.highEnd <= 0 && fewer.highEnd > -0.001 * step && fewer.highEnd + step > 0) atTop = false;
    if (!atTop && fewer.firstTick >= 0 && fewer.firstTick < 0.001 * step && fewer.firstTick - step < 0) atTop = true;
    if (atTop) {
      fewer.highEnd += step;
    } else {
      fewer.firstTick -= step;
    }
  }
  fewer.lowEnd = fewer.firstTick;
}

void Graph::computeAxisMappings() {
  if (isMultiple()) return;
  if (layerCount() > 0 && typeWords(0).type == grtype::kPie && typeWords(0).subKind == 0) return;
  const int32_t t = tickLength;
  const int32_t indentX = indentWidthPixels(false);
  const int32_t indentY = indentHeightPixels(false);
  for (int32_t a = 0; a < 4; ++a) {
    GrAxisRecord* r = axisRecord(a);
    if (r == nullptr || r->elementCount == 0 || !r->range) continue;
    AxisScale& s = *r->range;
    double start = 0;
    double length = 0;
    if (isHorizontalAxis(a)) {
      start = plotRect.left + t / 2 + indentX;
      length = (plotRect.right - ((t + 1) / 2 - 1) - indentX) - start;
    } else {
      start = plotRect.bottom - ((t + 1) / 2 - 1) - indentY;
      length = (plotRect.top + t / 2 + indentY) - start;
    }
    const bool inverted = (r->axisFlags & kAxisInverted) != 0;
    if (inverted) length = -length;
    double low = s.lowEnd;
    double high = s.highEnd;
    if (s.logarithmic != 0) {
      low = low > 0 ? std::log10(low) : 0;
      high = high > 0 ? std::log10(high) : 1;
    }
    if (high == low) high = low + 1;
    s.factor = length / (high - low);
    // An inverted axis puts its high end where the low end would be.
    s.offset = start + 1e-7 - (inverted ? high : low) * s.factor;
  }
  const GrAttributes* at = attributes();
  const uint32_t family = layerCount() > 0 ? typeWords(0).type & 0xFF : 0;
  const int32_t pair = firstDualAxis(*this);
  if (at != nullptr && (at->scaleFlags & kOverlappingDualScales) == 0 && family != grtype::kBar &&
      family != grtype::kSpike && family != grtype::kArea && axisRecord(pair) != nullptr &&
      axisRecord(pair + 1) != nullptr && axisRecord(pair)->elementCount > 0 && axisRecord(pair + 1)->elementCount > 0) {
    (void)prepareAllLayers(*this, 1);
    separateDualScales(*this);
  }
  if (pumpDuringDraw()) return;
  (void)prepareAllLayers(*this, 1);
}


std::string AxisScale::labelAt(int32_t coordinate) const {
  if (factor == 0) return {};
  double v = (coordinate - offset) / factor;
  if (logarithmic != 0) v = std::pow(10.0, v);
  std::string text = formatNumber(v, static_cast<float>(secondaryFormat), 0);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace tamrix
