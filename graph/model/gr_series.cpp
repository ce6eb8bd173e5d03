/*
 * Turns one column of data into the 16-bit codes and statistics of a plotted series, and turns the
 * codes back into values and device coordinates. A fill makes two passes: the first finds the
 * range and mean, the second writes codes on that grid and sums the squared deviations. It then
 * calls setQuantisation, which fixes the mode and the decoding and device steps that every later
 * read depends on. Stacked series cannot be read alone: their values add up the lower-numbered
 * elements of the same layer and axis. The position mapper at the end places observations along
 * the observation axis.
 */
#include "graph/model/gr_series.h"

#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// Start values outside ordinary data, so that the first usable value replaces both; the fills
// check for an empty count before they use them.
constexpr double kStartMin = 1e200;
constexpr double kStartMax = -1e200;

// With origin 10 and step 0.001, the value 10.0016 lies 1.6 steps up: code 2 when rounded, 1 when
// not. The clamp keeps floating-point excess at the maximum from reaching 61440, which is the
// missing code.
uint16_t codeOf(double v, double origin, double step, bool rounded) {
  const double c = std::floor((v - origin) / step + (rounded ? 0.5 : 0.0));
  return static_cast<uint16_t>(std::clamp(c, 0.0, static_cast<double>(kCodeSteps)));
}

}  // namespace

// All three are plain pointers or numbers that the element does not own. The cached axis is left
// as it is; setQuantisation looks it up afresh.
void GrSeries::bind(GraphLayer* layer, int32_t number, GrLineStyle* style) {
  layer_ = layer;
  number_ = number;
  style_ = style;
}

// Answers the axis cached by setQuantisation if there is one; otherwise the style's axis code
// picks it from the graph, with axis 0 for an element without a style.
GrAxisRecord* GrSeries::axisRecord() const {
  if (axis_ != nullptr) return axis_;
  if (layer_ == nullptr || layer_->graph() == nullptr) return nullptr;
  return layer_->graph()->axisRecord(style_ != nullptr ? style_->axisCode : 0);
}

// Every position starts as missing, so the fills need to write only the values they can use. A
// negative count gives an empty list.
void GrSeries::allocateCodes(int32_t count) {
  codes_.assign(static_cast<size_t>(std::max(count, 0)), kNACode);
  codeCount_ = static_cast<int32_t>(codes_.size());
}

// The statistics come from the walked range, while the codes are laid out by the included
// observations of the layer's own sample. A layer without a sample leaves the old codes and
// statistics in place.
void GrSeries::fillFromRow(GraphLayer& layer, const vmatrix& data, int32_t index, const vsample* walked) {
  layer_ = &layer;
  const vsample* own = layer.sample();
  if (own == nullptr) return;
  int32_t included = 0;
  for (int32_t obs = own->first(); obs <= own->last(); ++obs) included += own->isIncluded(obs) ? 1 : 0;
  obsCount_ = own->last() - own->first() + 1;
  allocateCodes(included);
  cursorObs_ = 4000000;
  const vsample& range = walked != nullptr ? *walked : *own;
  const bool group = [&] {
    const auto* o = dynamic_cast<const object*>(&data);
    return o != nullptr && o->typeCode() == typecode::kGroup;
  }();
  // A group's column has its own offset, and an observation counts only if the range holds it
  // under that offset; other data objects skip this test.
  const int32_t offset = group ? data.columnOffset(index) : 0;
  const auto usable = [&](int32_t obs, double& v) {
    if (!range.isIncluded(obs)) return false;
    if (group && !range.obsInRange(obs, offset)) return false;
    v = data.elementValue(index, obs);
    return !isNA(v);
  };

  double low = kStartMin;
  double high = kStartMax;
  double sum = 0;
  int32_t n = 0;
  allIntegers_ = 1;
  for (int32_t obs = range.first(); obs <= range.last(); ++obs) {
    double v = 0;
    if (!usable(obs, v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    ++n;
    if (std::floor(v) != v) allIntegers_ = 0;
  }
  // With no usable value all codes stay missing. The deviation is still 1, so a standardised axis
  // has a nonzero divisor.
  if (n == 0) {
    min_ = max_ = mean_ = NA;
    deviation_ = 1;
    setQuantisation();
    return;
  }
  min_ = low;
  max_ = high;
  mean_ = sum / n;
  double step = (max_ - min_) / kCodeSteps;
  // A constant series has a zero step; 1 avoids dividing by zero and gives each value code 0,
  // which decodes to the minimum.
  if (isNA(step) || !(step > 0)) step = 1;

  double squares = 0;
  const auto codeValue = [&](size_t position, double v) {
    if (position >= codes_.size()) return;
    codes_[position] = codeOf(v, min_, step, true);
    squares += (v - mean_) * (v - mean_);
  };
  // Counts included layer observations, not observation numbers. If the sample runs from 5 to 8
  // without 6, observation 7 has position 1. An included observation with a missing value still
  // takes up its position.
  size_t position = 0;
  if (walked == nullptr || walked == own) {
    for (int32_t obs = own->first(); obs <= own->last(); ++obs) {
      if (!own->isIncluded(obs)) continue;
      double v = 0;
      if (usable(obs, v)) codeValue(position, v);
      ++position;
    }
  } else {
    // Another frequency or range: each walked observation lands on the
    // first layer observation at or after its date.
    int32_t layerObs = own->first();
    // The layer observation only moves forward, so this relies on dates that ascend in both
    // samples. When two walked observations land on the same layer observation, the later code
    // replaces the earlier one.
    for (int32_t obs = range.first(); obs <= range.last() && layerObs <= own->last(); ++obs) {
      const DatePair date = range.obsToDate(obs);
      // If a monthly layer starts in January and the walked dates are 1 January and 1 April, the
      // codes go to positions 0 and 3, and those between stay missing.
      while (layerObs <= own->last() && pairLess(own->obsToDate(layerObs), date)) {
        if (own->isIncluded(layerObs)) ++position;
        ++layerObs;
      }
      if (layerObs > own->last()) break;
      double v = 0;
      if (own->isIncluded(layerObs) && usable(obs, v)) codeValue(position, v);
    }
  }
  // The sample standard deviation, dividing by n - 1; a single value would make that divisor zero.
  deviation_ = n == 1 ? std::sqrt(squares) : std::sqrt(squares / (n - 1));
  if (squares == 0) deviation_ = 1;
  placement_ = 1;
  setQuantisation();
}

// Here a position is simply the index in the column, so missing values keep their place and no
// sample is needed.
void GrSeries::fillFromVector(GraphLayer& layer, const vmatrix& data, int32_t index, int32_t count) {
  layer_ = &layer;
  count = std::max(count, 0);
  obsCount_ = count;
  allocateCodes(count);
  cursorObs_ = 4000000;
  double low = kStartMin;
  double high = kStartMax;
  double sum = 0;
  int32_t n = 0;
  allIntegers_ = 1;
  for (int32_t i = 0; i < count; ++i) {
    const double v = data.elementValue(index, i);
    if (isNA(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    ++n;
    if (std::floor(v) != v) allIntegers_ = 0;
  }
  if (n == 0) {
    min_ = max_ = mean_ = NA;
    deviation_ = 1;
    setQuantisation();
    return;
  }
  min_ = low;
  max_ = high;
  mean_ = sum / n;
  double step = (max_ - min_) / kCodeSteps;
  if (isNA(step) || !(step > 0)) step = 1;
  double squares = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double v = data.elementValue(index, i);
    if (isNA(v)) continue;
    codes_[static_cast<size_t>(i)] = codeOf(v, min_, step, false);
    squares += (v - mean_) * (v - mean_);
  }
  deviation_ = n == 1 ? std::sqrt(squares) : std::sqrt(squares / (n - 1));
  if (squares == 0) deviation_ = 1;
  setQuantisation();
}

// The style and cached axis are not taken over, because they can point into another graph's
// attribute set.
void GrSeries::copyFrom(GraphLayer& layer, const GrSeries& other) {
  layer_ = &layer;
  number_ = other.number_;
  obsCount_ = other.obsCount_;
  placement_ = other.placement_;
  min_ = other.min_;
  max_ = other.max_;
  mean_ = other.mean_;
  deviation_ = other.deviation_;
  displayOrigin_ = other.displayOrigin_;
  displayStep_ = other.displayStep_;
  plainStep_ = other.plainStep_;
  deviceStep_ = other.deviceStep_;
  deviceOffset_ = other.deviceOffset_;
  allIntegers_ = other.allIntegers_;
  mode_ = other.mode_;
  codes_ = other.codes_;
  codeCount_ = other.codeCount_;
  cursorObs_ = 4000000;
}

// Needs the minimum, maximum, mean and deviation to be final. The cached axis is cleared first,
// since axisRecord would otherwise hand back the old one.
void GrSeries::setQuantisation() {
  axis_ = nullptr;
  GrAxisRecord* axis = axisRecord();
  AxisScale* scale = axis != nullptr ? &axis->ensureRange() : nullptr;
  axis_ = axis;
  plainStep_ = (max_ - min_) / kCodeSteps;
  displayOrigin_ = min_;
  displayStep_ = plainStep_;
  mode_ = 0;
  if (scale != nullptr && scale->logarithmic != 0) mode_ = kModeLogarithmic;
  const Graph* graph = layer_ != nullptr ? layer_->graph() : nullptr;
  const bool xy = layer_ != nullptr && (layer_->typeWordsOfLayer().type & 0x0F) == 1;
  if (layer_ != nullptr && layer_->isStacked()) {
    // Scale kinds 2 and 3 on an xy layer switch stacking off, even though the layer reports itself
    // stacked.
    if (!(xy && axis != nullptr && (axis->scaleKind == 2 || axis->scaleKind == 3))) mode_ |= kModeStacked;
  } else if (axis != nullptr && axis->scaleKind == 3) {
    // Replaces the mode, so the logarithmic bit is dropped. With minimum 10, maximum 40, mean 20
    // and deviation 5, the origin is -2 and the codes span 6 deviations, up to 4.
    mode_ = kModeStandardised;
    displayOrigin_ = (min_ - mean_) / deviation_;
    displayStep_ = (max_ - min_) / deviation_ / kCodeSteps;
  }
  (void)graph;
  // Folds decoding and axis scaling into one step: (code * step + origin) * factor + offset equals
  // code * (step * factor) + (origin * factor + offset).
  if (scale != nullptr && scale->factor != 0) {
    deviceOffset_ = displayOrigin_ * scale->factor + scale->offset;
    deviceStep_ = displayStep_ * scale->factor;
    if (deviceStep_ == 0) deviceStep_ = -1;
  }
}

uint16_t GrSeries::codeAt(int32_t obs) {
  // Drawers and queries walk the layer's observations by their position in
  // the sample, the numbering the codes are stored in: a sample that starts
  // after the page's first observation still starts at position 0.
  cursorObs_ = obs;
  if (obs < 0 || obs >= codeCount_) return kNACode;
  return codes_[static_cast<size_t>(obs)];
}

// In standardised mode the result is in deviations from the mean, because the grid itself is held
// in that unit.
double GrSeries::decode(uint16_t code) const {
  if (code == kNACode) return NA;
  return code * displayStep_ + displayOrigin_;
}

double GrSeries::valueAtCursor(int32_t obs) { return decode(codeAt(obs)); }

double GrSeries::valueAt(int32_t obs) {
  const double own = valueAtCursor(obs);
  if ((mode_ & kModeStacked) == 0 || isNA(own) || layer_ == nullptr) return own;
  const GrTypePair p = layer_->typeWordsOfLayer();
  const bool bar = (p.type & 0xF0) == 0x20 && (p.type & 0x0F) == 0;
  const Graph* graph = layer_->graph();
  // Bars with this display flag stack positive and negative values separately. For an own value of
  // 4 over 3 and -2, the total is 7 with the flag and 5 without; zero counts as positive.
  const bool apart = bar && graph != nullptr && graph->attributes() != nullptr &&
                     (graph->attributes()->displayFlags & 0x4000) != 0;
  const uint8_t axis = style_ != nullptr ? style_->axisCode : 0;
  double total = own;
  for (int32_t i = 0; i < number_; ++i) {
    GrSeries* below = layer_->element(i);
    if (below == nullptr || (below->style_ != nullptr ? below->style_->axisCode : 0) != axis) continue;
    // Reads the lower element's own value; its stacked valueAt would count the elements beneath it
    // more than once.
    const double v = below->valueAtCursor(obs);
    if (isNA(v)) continue;
    if (apart && ((own >= 0) != (v >= 0))) continue;
    total += v;
  }
  return total;
}

int32_t GrSeries::coordinateAt(int32_t obs) {
  // Stacked totals and logarithmic scales are not linear in the code, so they go through the value
  // and the axis range.
  if ((mode_ & (kModeStacked | kModeLogarithmic)) != 0) {
    const double v = valueAt(obs);
    const GrAxisRecord* axis = axisRecord();
    if (isNA(v) || axis == nullptr || !axis->range) return kNoCoordinate;
    return axis->range->toCoordinate(v);
  }
  const uint16_t code = codeAt(obs);
  if (code == kNACode) return kNoCoordinate;
  // A device scale from an axis past the data's reach leaves no coordinate.
  const double c = std::trunc(code * deviceStep_ + deviceOffset_);
  // Written as a negated test so that NaN fails it too; the cast to a 32-bit integer is undefined
  // for such values.
  if (!(std::fabs(c) < 2.0e9)) return kNoCoordinate;
  return static_cast<int32_t>(c);
}

// A stacked element's extreme lies in its totals, so all positions are walked. If none has a
// value, the start value 1e300 is returned, and maximum returns -1e300.
double GrSeries::minimum() {
  if ((mode_ & kModeStacked) != 0) {
    double low = 1e300;
    for (int32_t obs = 0; obs < codeCount_; ++obs) {
      const double v = valueAt(obs);
      if (!isNA(v)) low = std::min(low, v);
    }
    return low;
  }
  if ((mode_ & kModeStandardised) != 0) return (min_ - mean_) / deviation_;
  return min_;
}

double GrSeries::maximum() {
  if ((mode_ & kModeStacked) != 0) {
    double high = -1e300;
    for (int32_t obs = 0; obs < codeCount_; ++obs) {
      const double v = valueAt(obs);
      if (!isNA(v)) high = std::max(high, v);
    }
    return high;
  }
  if ((mode_ & kModeStandardised) != 0) return (max_ - mean_) / deviation_;
  return max_;
}

bool GrSeries::hasValue() const {
  return std::any_of(codes_.begin(), codes_.end(), [](uint16_t c) { return c != kNACode; });
}

// The statistics survive. With the count at zero, every later code lookup answers missing.
void GrSeries::releaseCodes() {
  codes_.clear();
  codes_.shrink_to_fit();
  codeCount_ = 0;
}

void fillGraphElementFromRow(GrSeries& element, GraphLayer& layer, const vmatrix& data, int32_t index,
                             const vsample* sample) {
  if (threadErrorPending()) return;
  element.fillFromRow(layer, data, index, sample);
}

// Keeps pointers to both samples, so they must outlive the mapper.
void ObsPositionMapper::init(const GrSeries& element, const vsample& graphSample, double start,
                             double spacing) {
  elementSample_ = element.layer() != nullptr ? element.layer()->sample() : nullptr;
  graphSample_ = &graphSample;
  spread_ = element.placement() != 0 && elementSample_ != nullptr &&
            elementSample_->frequency() != graphSample.frequency();
  start_ = start;
  spacing_ = spacing;
}

double ObsPositionMapper::position(int32_t obs) const {
  if (elementSample_ == nullptr || graphSample_ == nullptr) return start_ + obs * spacing_;
  const FrequencyCalendar& calendar = graphSample_->calendar();
  const int32_t b = calendar.dateToIndex(elementSample_->obsToDateWithOption(obs, false), false);
  const double at = b * spacing_ + start_;
  if (!spread_) return at;
  const int32_t c = calendar.dateToIndex(elementSample_->obsToDateWithOption(obs, true), false);
  // With b = 0, c = 3 and a spacing of 10, the point moves by 2 * 10 / 2.00001, just under 10. The
  // divisor slightly above 2 keeps it short of the exact middle.
  return b < c ? at + (c - b - 1) * spacing_ / 2.00001 : at;
}

// Index entries past the codes, and negative ones, which become huge when cast, leave a missing
// code. So do positions beyond a short index list.
void GrSeries::permuteCodes(const std::vector<int32_t>& index) {
  std::vector<uint16_t> sorted(codes_.size(), kNACode);
  for (size_t j = 0; j < sorted.size() && j < index.size(); ++j) {
    const auto from = static_cast<size_t>(index[j]);
    if (from < codes_.size()) sorted[j] = codes_[from];
  }
  codes_ = std::move(sorted);
  cursorObs_ = 4000000;
}

}  // namespace tamrix
