// The graph's side of value-axis scaling: what the data drawn against an
// axis spans, the axis length, and the range and ticks kept in the axis
// scale state.

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/axes/axis_scaling.h"
#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/objects/draw_obj.h"

namespace tamrix {

namespace {

// Bar labels above the bars take a wider value margin.
constexpr uint16_t kBarLabelsAbove = 0x100;
// An XY type word of fixed ranges.
constexpr uint32_t kFixedXY = 0x4000;

bool isHorizontal(int32_t axis) { return axis == 2 || axis == 3; }

// Calls visit(element) for every element drawn against the axis record.
template <typename Visit>
void forEachElementOn(const Graph& graph, const GrAxisRecord* record, Visit visit) {
  for (int32_t l = 0; l < graph.layerCount(); ++l) {
    GraphLayer* layer = graph.layer(l);
    if (layer == nullptr) continue;
    for (int32_t e = 0; e < layer->drawnCount; ++e) {
      if (layer->elementAxis(e) != record) continue;
      if (GrSeries* element = layer->element(e)) visit(*element);
    }
  }
}

// The lowest begin and the highest begin or end of the line and shade
// objects placed at values on the axis (not at observation dates).
void valueObjectRange(const Graph& graph, int32_t axis, double& low, double& high) {
  for (int32_t i = kFirstUserSlot; i < graph.childCount(); ++i) {
    const auto* object = dynamic_cast<const DrawObj*>(graph.childAt(i));
    if (object == nullptr || object->axis != axis || object->isObservationBased()) continue;
    if (std::isfinite(object->beginValue)) {
      low = std::min(low, object->beginValue);
      high = std::max(high, object->beginValue);
    }
    if (std::isfinite(object->endValue)) high = std::max(high, object->endValue);
  }
}

}  // namespace

void Graph::dataRangeOfAxis(int32_t axis, double& low, double& high, bool& integer) const {
  const GrAxisRecord* record = axisRecord(axis);
  if (record == nullptr) return;
  if (record->scaleKind == 1) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  forEachElementOn(*this, record, [&](GrSeries& element) {
    if (!element.hasValue()) return;
    const double lo = element.minimum();
    const double hi = element.maximum();
    if (std::isfinite(lo)) low = std::min(low, lo);
    if (std::isfinite(hi)) high = std::max(high, hi);
    if (!element.allIntegers()) integer = false;
  });
  // Box plots show their statistics and outliers, kept as codes.
  for (int32_t l = 0; l < layerCount(); ++l) {
    auto* box = dynamic_cast<BPGraphLayer*>(layer(l));
    if (box == nullptr || !box->hasData()) continue;
    const GrLineStyle* st = box->elementLineStyle(0);
    if (st == nullptr || axisRecord(st->axisCode) != record) continue;
    const double lo = box->elementLowerBound(0);
    const double hi = box->elementUpperBound(0);
    if (std::isfinite(lo)) low = std::min(low, lo);
    if (std::isfinite(hi)) high = std::max(high, hi);
    integer = false;
  }
  // A confidence ellipse is drawn whole: the axes of its x and y reach it.
  for (int32_t l = 0; l < layerCount(); ++l) {
    const auto* ellipse = dynamic_cast<const XYEllipseLayer*>(layer(l));
    if (ellipse == nullptr) continue;
    for (int32_t side = 0; side < 2 && side < ellipse->elementCount; ++side) {
      const GrLineStyle* st = ellipse->elementLineStyle(side);
      if (st == nullptr || axisRecord(st->axisCode) != record) continue;
      ellipse->widenRange(side, low, high);
      integer = false;
    }
  }
}

bool Graph::allPositiveOnAxis(int32_t axis) const {
  const GrAxisRecord* record = axisRecord(axis);
  if (record == nullptr) return false;
  bool positive = true;
  forEachElementOn(*this, record, [&](GrSeries& element) {
    if (!element.hasValue()) return;
    const double lo = element.minimum();
    const double hi = element.maximum();
    if (std::isfinite(lo) && (lo < 1e-20 || lo * 1e20 < hi)) positive = false;
  });
  return positive;
}

double Graph::axisLength(int32_t axis) {
  const GrAttributes* a = attributes();
  if (a == nullptr) return 1;
  const bool horizontal = isHorizontal(axis);
  const double frame = horizontal ? frameWidthInches() : frameHeightInches();
  const double margin = 0.05 * (horizontal ? a->marginX : a->marginY);
  const double length = frame - 2 * margin;
  // Two scales of this axis's own pair drawn apart share its length.
  const int32_t first = horizontal ? 2 : 0;
  const bool pairUsed = a->axes[first].elementCount > 0 && a->axes[first + 1].elementCount > 0;
  if (pairUsed && (a->scaleFlags & kOverlappingDualScales) == 0) return std::max(length * 0.75, 0.01);
  return std::max(length, 0.01);
}

void Graph::computeAxisRange(int32_t axis) {
  GrAxisRecord* record = axisRecord(axis);
  const GrAttributes* a = attributes();
  if (record == nullptr || a == nullptr) return;
  record->labelAngle[1] = record->labelAngle[0];
  AxisScale& scale = record->ensureRange();

  AxisRangeRequest request;
  request.logarithmic = record->scaleKind == 2 && allPositiveOnAxis(axis);
  request.rangeMode = record->rangeMode;
  request.userMin = record->userMin;
  request.userMax = record->userMax;
  request.low = scale.presetLow;
  request.high = scale.presetHigh;
  request.integer = !request.logarithmic;
  dataRangeOfAxis(axis, request.low, request.high, request.integer);
  valueObjectRange(*this, axis, request.objectLow, request.objectHigh);
  const bool horizontal = isHorizontal(axis);
  request.horizontal = horizontal;
  request.angleCode = record->labelAngle[0];
  request.marginBase = (horizontal ? a->marginX : a->marginY) != 0 ? 0 : 1;
  const uint32_t type = layerCount() > 0 ? typeWords(0).type : 0;
  const bool bar = layerCount() > 0 && (type & 0xFF) == 0x20;
  request.barGraph = bar;
  request.barValueAxis = bar && !horizontal;
  // Bars rise from zero (the drawer's base is the pixel of 0, kept inside
  // the plot): an automatic linear value axis of a bar graph reaches zero,
  // so that the bars' lengths compare as their values do. Without data the
  // axis keeps the range it takes for none.
  if (request.barValueAxis && record->rangeMode == 0 && !request.logarithmic && request.low <= request.high) {
    request.low = std::min(request.low, 0.0);
    request.high = std::max(request.high, 0.0);
  }
  request.wideBarMargin = (a->displayFlags & kBarLabelsAbove) != 0;
  request.fixedXY = layerCount() > 0 && (type & 0x0F) == 1 && (type & kFixedXY) != 0;
  request.axisLengthInches = axisLength(axis);
  const Graph* top = topGraph() != nullptr ? topGraph() : this;
  request.labelCharacterUnits = std::abs(record->labelFont.height) * top->unitsY / 25;
  request.unitsDivisor = record->unitMultiplier();
  request.fixedDecimals = record->unitsCode >> 4;

  const AxisRange range = tamrix::computeAxisRange(request);
  record->labelAngle[1] = static_cast<uint8_t>(range.angleCode);
  if (range.dataOutside) clipActive = 1;
  scale.logarithmic = range.logarithmic ? 1 : 0;
  scale.highEnd = range.high;
  scale.lowEnd = range.low;
  scale.firstTick = range.firstTick;
  scale.tickStep = range.step;
  scale.logMultiplier = range.logMultiplier;
  scale.minorStart = range.minorStart;
  scale.minorCount = range.minorCount;
  scale.minorReference = range.minorReference;
  scale.shortSpan = range.shortSpan ? 1 : 0;
  scale.integer = request.integer && !range.logarithmic ? 1 : 0;
  scale.labelFormat = range.labels.format;
  scale.secondaryFormat = range.labels.secondary;
  scale.labelLength = range.labels.labelLength;
  if (record->rangeMode == 3) {
    record->rangeMode = 2;
    record->userMax = range.userMax;
    record->userMin = range.userMin;
    scale.presetLow = 1e200;
    scale.presetHigh = -1e200;
  }
}

}  // namespace tamrix
