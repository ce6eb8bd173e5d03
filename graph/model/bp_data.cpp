/*
 * Keeps the statistics and outliers of a layer's boxes as 16-bit codes on one shared linear scale,
 * and turns those codes back into values, device coordinates and axis bounds. Filling makes a
 * first pass over the boxes for the ranges and a later one for the codes, because a code means
 * nothing without codeOffset and codeStep. The bounds then depend on which box parts the graph's
 * attributes show. Coordinates need setTransform first; until then a code maps to itself as a
 * pixel.
 */
#include "graph/model/bp_data.h"

#include <cmath>

#include "data/series/fstring_array.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "runtime/missing_value.h"
#include "tabulation/box_plot_stats.h"

namespace tamrix {

namespace {

// One less than the NA code: the codes of the overall range run 0 to this.
constexpr double kCodeSpan = 61439.0;

// Widens (low, high) by v; the first valid value sets both ends.
void widen(double v, bool& any, double& low, double& high) {
  // Missing values leave both ends and the any flag alone, so one box without data does not
  // disturb the range of the others.
  if (isNA(v)) return;
  if (!any) {
    low = high = v;
    any = true;
    return;
  }
  if (v < low) low = v;
  if (v > high) high = v;
}

// Halves go up for coordinates from -0.5: 2.5 gives 3 and 2.4 gives 2. Below that, trunc cuts
// toward zero, so -1.2 gives 0.
int32_t roundedCoordinate(double f) { return static_cast<int32_t>(std::trunc(f + 0.5)); }

}  // namespace

// The element stays owned by this object; the pointer is good only until that box is removed or
// the data is filled or copied into again.
const BPelement* BPData::element(int32_t i) const {
  if (i < 0 || i >= count()) return nullptr;
  return elements_[static_cast<size_t>(i)].get();
}

// Later boxes move down by one index. The ranges and the code scale stay as they were, so the
// remaining codes still decode to the same values.
void BPData::removeAt(int32_t i) {
  if (i < 0 || i >= count()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  elements_.erase(elements_.begin() + i);
}

double BPData::decode(uint16_t code) const {
  if (code == kBoxCodeNA) return NA;
  return code * codeStep + codeOffset;
}

// Rounds down to a whole step, so a decoded value can lie up to one step below the original. With
// offset 100 and step 0.5, 110.3 gives floor(20.6) = 20, which decodes to 110.
uint16_t BPData::encode(double value) const {
  if (isNA(value)) return kBoxCodeNA;
  // The step is 0 when the overall range has no width. Code 0 then decodes to codeOffset, the one
  // value there is, and the division is avoided.
  if (codeStep == 0) return 0;
  // Truncated to 16 bits as the records keep them.
  return static_cast<uint16_t>(static_cast<int64_t>(std::floor((value - codeOffset) / codeStep)));
}

void BPData::fillFromStructs(const std::vector<BPStruct>& boxes, Graph* graph) {
  graph_ = graph;
  elements_.clear();
  const auto n = static_cast<int32_t>(boxes.size());
  if (graph != nullptr && n > 0) {
    // At least one character wide, even when every name is empty.
    size_t width = 1;
    for (const BPStruct& b : boxes) width = std::max(width, b.name.size());
    graph->obsLabels = std::make_unique<fstringArray>(n, static_cast<int32_t>(width));
  }

  bool any = false;
  double low = 0;
  double high = 1;
  for (const BPStruct& b : boxes) {
    widen(b.minimum, any, low, high);
    widen(b.maximum, any, low, high);
    // A notch can reach past the data's own extremes. It has to count in the range, or its code
    // would fall outside 0 to 61439.
    if (any && !isNA(b.upperNotch) && b.upperNotch > high) high = b.upperNotch;
    if (any && !isNA(b.lowerNotch) && b.lowerNotch < low) low = b.lowerNotch;
  }
  overallMin = any ? low : 0;
  overallMax = any ? high : 1;

  bool anyNear = false;
  double nearLow = 0;
  double nearHigh = 0;
  for (const BPStruct& b : boxes) {
    widen(b.lowerExtent, anyNear, nearLow, nearHigh);
    widen(b.upperExtent, anyNear, nearLow, nearHigh);
  }
  // Without a single valid extent the near range falls back to the overall one, so the bounds
  // still have usable numbers.
  nearMin = anyNear ? nearLow : overallMin;
  nearMax = anyNear ? nearHigh : overallMax;

  codeOffset = overallMin;
  codeStep = (overallMax - overallMin) / kCodeSpan;

  for (int32_t i = 0; i < n; ++i) {
    const BPStruct& b = boxes[static_cast<size_t>(i)];
    auto e = std::make_unique<BPelement>();
    e->codes[bpcolumn::kMean] = encode(b.mean);
    e->codes[bpcolumn::kMedian] = encode(b.median);
    e->codes[bpcolumn::kUpperNotch] = encode(b.upperNotch);
    e->codes[bpcolumn::kLowerNotch] = encode(b.lowerNotch);
    e->codes[bpcolumn::kLowerQuartile] = encode(b.lowerQuartile);
    e->codes[bpcolumn::kUpperQuartile] = encode(b.upperQuartile);
    e->codes[bpcolumn::kUpperAdjacent] = encode(b.upperAdjacent);
    e->codes[bpcolumn::kLowerAdjacent] = encode(b.lowerAdjacent);
    e->codes[bpcolumn::kCount] = static_cast<uint16_t>(b.count);
    // The full count is kept beside its code, which holds just the low 16 bits; statCoordinate
    // reads this one.
    e->count = b.count;
    e->nearOutliers.reserve(b.nearOutliers.size());
    for (double v : b.nearOutliers) e->nearOutliers.push_back(encode(v));
    e->farOutliers.reserve(b.farOutliers.size());
    for (double v : b.farOutliers) e->farOutliers.push_back(encode(v));
    elements_.push_back(std::move(e));
    if (graph != nullptr && graph->obsLabels) (void)graph->obsLabels->setString(i, b.name, true);
  }
}

// Each element is duplicated, so the two objects share no boxes. graph_ is not taken over: the
// bounds go on following the attributes of this object's own graph.
void BPData::copyFrom(const BPData& other) {
  overallMin = other.overallMin;
  overallMax = other.overallMax;
  nearMin = other.nearMin;
  nearMax = other.nearMax;
  codeOffset = other.codeOffset;
  codeStep = other.codeStep;
  pixelScale = other.pixelScale;
  pixelOffset = other.pixelOffset;
  valueAxis_ = nullptr;
  elements_.clear();
  for (const auto& e : other.elements_) {
    auto copy = std::make_unique<BPelement>();
    copy->copyFrom(*e);
    elements_.push_back(std::move(copy));
  }
}

// The scale is in pixels per code, not per data unit, and serves linear axes only. The axis record
// is borrowed and read again at each conversion, so it must outlive its use here.
void BPData::setTransform(double scale, double offset, const GrAxisRecord* axis) {
  pixelScale = scale;
  pixelOffset = offset;
  valueAxis_ = axis;
}

bool BPData::isLogAxis() const {
  return valueAxis_ != nullptr && valueAxis_->range && valueAxis_->range->logarithmic != 0;
}

double BPData::unroundedCoordinate(uint16_t code) const { return code * pixelScale + pixelOffset; }

int32_t BPData::codeToCoordinate(uint16_t code) const {
  if (code == kBoxCodeNA) return kNoCoordinate;
  if (!isLogAxis()) return roundedCoordinate(unroundedCoordinate(code));
  // Single precision, as the logarithmic map of the axis scale carries it.
  const auto value = static_cast<float>(decode(code));
  // A logarithm needs a positive value, so zero and negative statistics have no place on the axis.
  if (!(value > 0)) return kNoCoordinate;
  const AxisScale& s = *valueAxis_->range;
  const float lg = std::log10(value);
  return roundedCoordinate(lg * s.factor + s.offset);
}

int32_t BPData::statCoordinate(int32_t box, int32_t column) const {
  const BPelement* e = element(box);
  if (e == nullptr || column < 0 || column > bpcolumn::kCount) return kNoCoordinate;
  // The count comes back as a plain number, not as a pixel position.
  if (column == bpcolumn::kCount) return e->count;
  return codeToCoordinate(e->codes[column]);
}

int32_t BPData::nearOutlierCoordinate(int32_t box, int32_t i) const {
  const BPelement* e = element(box);
  if (e == nullptr || i < 0 || i >= static_cast<int32_t>(e->nearOutliers.size())) return kNoCoordinate;
  return codeToCoordinate(e->nearOutliers[static_cast<size_t>(i)]);
}

int32_t BPData::farOutlierCoordinate(int32_t box, int32_t i) const {
  const BPelement* e = element(box);
  if (e == nullptr || i < 0 || i >= static_cast<int32_t>(e->farOutliers.size())) return kNoCoordinate;
  return codeToCoordinate(e->farOutliers[static_cast<size_t>(i)]);
}

void BPData::statPairCoordinates(int32_t box, int32_t column, int32_t& first, int32_t& second) const {
  first = second = kNoCoordinate;
  const BPelement* e = element(box);
  if (e == nullptr || column < 0 || column >= bpcolumn::kCount - 1) return;
  // The upper quartile meets the upper adjacent value as the next column; the lower quartile has
  // to skip ahead from 4 to 7. Each whisker thus pairs with its own end of the box.
  const int32_t partner = column == bpcolumn::kLowerQuartile ? bpcolumn::kLowerAdjacent : column + 1;
  const uint16_t a = e->codes[column];
  const uint16_t b = e->codes[partner];
  if (isLogAxis() || a == kBoxCodeNA || b == kBoxCodeNA) {
    first = codeToCoordinate(a);
    second = codeToCoordinate(b);
    return;
  }
  const double f = unroundedCoordinate(a);
  const double g = unroundedCoordinate(b);
  if (std::fabs(f - g) < 0.5) {
    // Both take the rounded midpoint. 10.3 and 10.6 would round to 10 and 11 on their own; here
    // (10.3 + 10.6 + 1) / 2 = 10.95 puts both on 10.
    first = second = static_cast<int32_t>(std::trunc((f + g + 1) / 2));
    return;
  }
  first = roundedCoordinate(f);
  second = roundedCoordinate(g);
}

bool BPData::hasNearOutliers() const {
  for (const auto& e : elements_)
    if (!e->nearOutliers.empty()) return true;
  return false;
}

bool BPData::hasFarOutliers() const {
  for (const auto& e : elements_)
    if (!e->farOutliers.empty()) return true;
  return false;
}

void BPData::widenByShownStats(double& minimum, double& maximum) const {
  const GrAttributes* a = graph_ != nullptr ? graph_->attributes() : nullptr;
  const bool boundsUnset = isNA(minimum) || isNA(maximum);
  // If either bound is NA, the first valid statistic replaces both.
  bool any = !boundsUnset;
  for (int32_t column = bpcolumn::kLowerAdjacent; column >= 0; --column) {
    bool shown = true;
    if (a != nullptr) {
      switch (column) {
        case bpcolumn::kMean: shown = a->isBoxShown(kBoxMean); break;
        case bpcolumn::kMedian: shown = a->isBoxShown(kBoxMedian); break;
        case bpcolumn::kUpperNotch:
        case bpcolumn::kLowerNotch: shown = a->boxConfidence != 0; break;
        case bpcolumn::kUpperAdjacent:
        case bpcolumn::kLowerAdjacent: shown = a->isBoxShown(kBoxWhiskers) || a->isBoxShown(kBoxStaples); break;
        // The quartiles count whatever the styles say.
        default: break;
      }
    }
    if (!shown) continue;
    for (const auto& e : elements_) widen(decode(e->codes[column]), any, minimum, maximum);
  }
}

// The widest shown part decides: far outliers call for the overall range, near ones for the near
// range, otherwise the shown statistics. An outlier style matters only if some box has such
// outliers.
double BPData::lowerBound() const {
  const GrAttributes* a = graph_ != nullptr ? graph_->attributes() : nullptr;
  if (a == nullptr) return overallMin;
  if (a->isBoxShown(kBoxFar) && hasFarOutliers()) return overallMin;
  if (a->isBoxShown(kBoxNear) && hasNearOutliers()) return nearMin;
  double low = NA;
  double high = NA;
  widenByShownStats(low, high);
  return isNA(low) ? overallMin : low;
}

double BPData::upperBound() const {
  const GrAttributes* a = graph_ != nullptr ? graph_->attributes() : nullptr;
  if (a == nullptr) return overallMax;
  if (a->isBoxShown(kBoxFar) && hasFarOutliers()) return overallMax;
  if (a->isBoxShown(kBoxNear) && hasNearOutliers()) return nearMax;
  double low = NA;
  double high = NA;
  widenByShownStats(low, high);
  // Still NA when no shown statistic is valid; the overall maximum then stands in.
  return isNA(high) ? overallMax : high;
}

}  // namespace tamrix
