#include "graph/axis/time_scale.h"

#include <algorithm>
#include <cmath>

#include "data/series/fstring_array.h"
#include "graph/axes/layout_numerics.h"
#include "graph/axes/scale_objects.h"
#include "graph/axis/tick_levels.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/label_series.h"
#include "objects/sample_range.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"

namespace tamrix {

namespace {

// The observations-to-label modes counted by observations.
constexpr int32_t kEveryObservation = 2;
constexpr int32_t kCustomStep = 3;
// The mode of a graph drawn without an observation axis.
constexpr int32_t kNoObservationAxis = 20;

// Display flag: a categorical graph's labels name every element of a row.
constexpr uint16_t kLabelPerElement = 0x4000;

// Decimals of a width + decimals / 10 format.
int32_t decimalsOf(double format) {
  if (format < 0) return 0;
  return static_cast<int32_t>(std::lround((format - std::floor(format)) * 10));
}

int32_t exponentOf(double v) {
  double m = v;
  return decimalExponent(m);
}

}  // namespace

TimeScaleObject::TimeScaleObject(Graph& graph) : GraphObject(&graph), graph_(graph) {
  // In front of the data with the grid, else behind it.
  const GrAttributes* a = graph.attributes();
  drawFlags = a != nullptr && a->dataOption != 0 ? 0x10 : 0;
}

int32_t TimeScaleObject::axisIndex() const { return graph_.isRotated() ? 0 : 2; }

GrAxisRecord* TimeScaleObject::axisRecord() const { return graph_.axisRecord(axisIndex()); }

void TimeScaleObject::hideAxis() {
  if (GrAxisRecord* r = axisRecord()) {
    r->axisFlags = static_cast<uint8_t>(r->axisFlags | kAxisLabelsHidden);
    r->tickStyle = 3;
  }
}

const GrFontRef* TimeScaleObject::font() const {
  const GrAxisRecord* r = axisRecord();
  return r != nullptr ? &r->labelFont : GraphObject::font();
}

uint32_t TimeScaleObject::objectTextColour() const {
  const GrAxisRecord* r = axisRecord();
  return r != nullptr ? r->labelColour : 0;
}

void TimeScaleObject::slotGeometry(double& firstEdge, double& spacing) const {
  const ObsAxisLayout& o = graph_.obsAxis;
  const GrRect& p = graph_.plotRect;
  // A rotated graph's observations are laid out down the plot already.
  spacing = o.distance;
  const double origin = axisIndex() == 0 ? p.top : p.left;
  firstEdge = origin + o.firstOffset - o.distance / 2;
}

bool TimeScaleObject::labelledByText() const {
  return graph_.obsLabels != nullptr || graph_.labelSeries != nullptr;
}

bool TimeScaleObject::withoutAxis() const {
  const GrAttributes* a = graph_.attributes();
  return a != nullptr && a->obsLabelOption == kNoObservationAxis;
}

double TimeScaleObject::leastTickSpacing() const {
  const GrAttributes* a = graph_.attributes();
  const DrawContext* dc = drawContext();
  if (a == nullptr || dc == nullptr) return 1;
  const bool exported = dc->kind() != DrawContextKind::Screen && dc->kind() != DrawContextKind::Printer;
  const double along = axisIndex() == 0 ? graph_.unitsY : graph_.unitsX;
  return minimumTickSpacing(100 * along, widthPointsOfCode(a->frameLineWidth), exported);
}

void TimeScaleObject::tickLimits(double& low, double& high, double& farEnd) const {
  // Along the axis ticks stay within the frame line, a unit past the plot
  // on bar graphs whose labels centre on their periods; label centres stop
  // a unit past the frame.
  const int32_t axis = axisIndex();
  const GrRect& outer = graph_.frameRect;
  const GrRect& inner = graph_.plotRect;
  const uint32_t type = graph_.layerCount() > 0 ? graph_.typeWords(0).type & 0xFF : 0;
  const int32_t m = type == grtype::kBar && labelPositionMode_ != 1 ? 1 : 0;
  // Slot coordinates run fractional, up to a unit off the whole-unit
  // edges, so the limits keep a unit's tolerance.
  low = std::min((axis == 0 ? inner.top : inner.left) - m, (axis == 0 ? outer.top : outer.left) + 1) - 1;
  high =
      std::max((axis == 0 ? inner.bottom : inner.right) + m, (axis == 0 ? outer.bottom : outer.right) - 1) +
      1;
  farEnd = (axis == 0 ? outer.bottom : outer.right) + 1;
}

void TimeScaleObject::placeLabelBox(const GrAxisRecord& record) {
  const int32_t axis = axisIndex();
  const auto n = static_cast<int32_t>(positions_.size());
  const bool hidden = (record.axisFlags & kAxisLabelsHidden) != 0;
  const int32_t row = byCalendar_ && levels_.twoRow ? 1 : 0;
  const int32_t subs = subLabelCount();
  const GrAttributes* a = graph_.attributes();
  const bool endpoints = a != nullptr && a->obsLabelOption == kEndpointsOnly;
  // Each label at its observation's slot on the frame laid out so far (down
  // the left axis), the labels of one observation's bars spread over it.
  double edge = 0;
  double spacing = 0;
  slotGeometry(edge, spacing);
  const std::vector<double> slotStart = slotStarts(edge, spacing);
  const double subSpacing = subLabelSpacing(spacing);
  // The observations that carry labels: every label step's on an axis
  // counted by observations, the two ends with endpoints only.
  auto labelled = [&](int32_t j) {
    if (byCalendar_) return true;
    if (endpoints) return j == 0 || j == n - 1;
    return j % std::max(labelStep_, 1) == 0;
  };
  std::vector<AxisBoxLabel> labels;
  auto walk = [&](int32_t from, int32_t direction) {
    const int32_t limit = std::max(3, n / 20);
    int32_t seen = 0;
    int32_t measured = 0;
    for (int32_t j = from; j >= 0 && j < n && seen < limit && measured < 3; j += direction) {
      if (!labelled(j)) continue;
      ++seen;
      const double at = slotStart[static_cast<size_t>(j) + 1] - 0.5 * spacing;
      bool any = false;
      for (int32_t q = 0; q < subs; ++q) {
        const std::string text = byCalendar_ ? labelText(j, row) : subLabelText(j, q);
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        labels.push_back(AxisBoxLabel{at + (q - (subs - 1) / 2.0) * subSpacing, text});
        any = true;
      }
      if (any) ++measured;
    }
  };
  if (!hidden && n > 0) {
    walk(0, 1);
    walk(n - 1, -1);
  }
  const GrRect box = labelledAxisBox(graph_, axis, record, labels, hidden ? std::string() : widestLabel());
  x = box.left;
  y = box.top;
  width = box.right - box.left;
  height = box.bottom - box.top;
  if (!byCalendar_ || !levels_.twoRow) return;
  // The second row lies a text line beyond the first. A member graph of a
  // multiple graph keeps its rows closer: the first row's depth becomes a
  // blend of the label's rectangle with and without its allowance.
  const DrawContext* dc = drawContext();
  double depth = dc != nullptr ? dc->textMetrics().lineHeight : 0;
  if (graph_.parentGraph() != nullptr && !hidden) {
    const int32_t angle = axislabel::angleDegrees(record);
    const std::string& widest = widestLabel();
    const auto d = static_cast<int32_t>(axislabel::labelExtent(graph_, widest, 1, angle, axis, true).across);
    const auto d0 =
        static_cast<int32_t>(axislabel::labelExtent(graph_, widest, 1, angle, axis, false).across);
    const int32_t blended = axis == 0 ? (2 * d + d0) / 3 : (2 * d + d0 - 1) / 3 - 1;
    depth += blended - d0;
  }
  growBoxAcross(depth);
}

void TimeScaleObject::placeBox(const GrAxisRecord& record, const std::string& first, const std::string& last) {
  const int32_t axis = axisIndex();
  // The left axis runs down: its first label lies at the top end.
  const GrRect box = axis == 0 ? labelledAxisBox(graph_, axis, record, last, first)
                               : labelledAxisBox(graph_, axis, record, first, last);
  x = box.left;
  y = box.top;
  width = box.right - box.left;
  height = box.bottom - box.top;
}

void TimeScaleObject::growBoxAcross(double depth) {
  // Away from the plot: leftwards on the left axis, down on the bottom one.
  if (axisIndex() == 0 && graph_.unitsX > 0) {
    const auto w = static_cast<int32_t>(std::lround(depth / graph_.unitsX));
    x -= w;
    width += w;
  } else if (graph_.unitsY > 0) {
    height += static_cast<int32_t>(std::lround(depth / graph_.unitsY));
  }
}

std::vector<int32_t> TimeScaleObject::positions() const {
  std::vector<int32_t> out;
  const int32_t n = graph_.obsCount();
  vsample* s = graph_.sample();
  if (n <= 0) return out;
  if (s == nullptr) {
    for (int32_t j = 0; j < n; ++j) out.push_back(j);
    return out;
  }
  // Observations outside the sample take no place unless the graph pads
  // them. The flags decide: a sample narrowed to a range may count its
  // whole range as included.
  const GrAttributes* a = graph_.attributes();
  const bool all = a != nullptr && a->padsObservations();
  for (int32_t obs = s->first(); obs <= s->last() && static_cast<int32_t>(out.size()) < n; ++obs)
    if (all || s->isIncluded(obs)) out.push_back(obs);
  return out;
}

std::string TimeScaleObject::labelText(int32_t j) const {
  // A bound label series comes before the graph's own labels.
  if (graph_.labelSeries != nullptr && j >= 0 && j < static_cast<int32_t>(positions_.size()))
    return labelseries::textAt(graph_, positions_[static_cast<size_t>(j)]);
  if (graph_.obsLabels != nullptr && j >= 0 && j < graph_.obsLabels->cellCount())
    return std::string(graph_.obsLabels->getString(j).view());
  vsample* s = graph_.sample();
  if (hasSample_ && s != nullptr && j >= 0 && j < static_cast<int32_t>(positions_.size()))
    return std::string(s->obsLabel(positions_[static_cast<size_t>(j)]).view());
  return std::to_string(j + 1);
}

int32_t TimeScaleObject::subLabelCount() const {
  const GrAttributes* a = graph_.attributes();
  const auto n = static_cast<int32_t>(positions_.size());
  if (graph_.obsLabels == nullptr || a == nullptr || (a->displayFlags & kLabelPerElement) == 0 || n == 0) return 1;
  // The labels run element by element: element q's row j at q * n + j.
  const int32_t cells = graph_.obsLabels->cellCount();
  return cells > n && cells % n == 0 ? cells / n : 1;
}

std::string TimeScaleObject::subLabelText(int32_t j, int32_t q) const {
  const int32_t count = subLabelCount();
  if (count == 1) return labelText(j);
  return labelText(q * static_cast<int32_t>(positions_.size()) + j);
}

double TimeScaleObject::subLabelSpacing(double spacing) const {
  const int32_t count = subLabelCount();
  if (count == 1) return spacing;
  // Side by side bars give each label its slot; stacked ones share the
  // observation's place.
  if (graph_.barsPerObservation() == count) return graph_.obsAxis.slotWidth;
  return spacing / count;
}

std::string TimeScaleObject::labelAtPosition(int32_t coordinate) const {
  double edge = 0;
  double spacing = 0;
  slotGeometry(edge, spacing);
  if (!(spacing > 0) || positions_.empty()) return "NA";
  // The observation whose slot holds the coordinate; one that takes no
  // slot is never under it.
  const std::vector<double> slotStart = slotStarts(edge, spacing);
  const auto after = std::upper_bound(slotStart.begin(), slotStart.end(), static_cast<double>(coordinate));
  const auto j = after - slotStart.begin() - 1;
  return j >= 0 && j < static_cast<int64_t>(positions_.size()) ? labelText(static_cast<int32_t>(j)) : "NA";
}

const std::string& TimeScaleObject::widestLabel() {
  if (widestKnown_) return widest_;
  widestKnown_ = true;
  widest_.clear();
  DrawContext* dc = drawContext();
  if (dc == nullptr || !dc->hasDevice()) return widest_;
  if (byCalendar_ && !labelledByText() && !pictures_.oneRow.empty()) {
    widest_ = widestDateLabel(twoRowMeasure_ ? pictures_.firstRow : pictures_.oneRow);
    return widest_;
  }
  const auto n = static_cast<int32_t>(positions_.size()) * subLabelCount();
  int32_t best = -1;
  int32_t measured = 0;
  for (int32_t j = 0; j < n; ++j) {
    // Very long lists are measured over their first 40,000 and their last
    // 20,000 labels.
    if (++measured > 40000) {
      measured = 0;
      j = std::max(j, n - 20000);
    }
    const std::string text = labelText(j);
    const int32_t w = dc->measureText(text);
    if (w > best) {
      best = w;
      widest_ = text;
    }
  }
  return widest_;
}

double TimeScaleObject::labelWidth(bool withGap) {
  const GrAxisRecord* record = axisRecord();
  const DrawContext* dc = drawContext();
  // Texts are kept apart as they are drawn, not by the steps.
  if (record == nullptr || dc == nullptr || labelledByText()) return 1;
  const int32_t axis = axisIndex();
  const int32_t angle = axislabel::angleDegrees(*record);
  const std::string& widest = widestLabel();
  double w = axislabel::labelExtent(graph_, widest, 1, angle, axis, false).along;
  if (withGap) {
    const int32_t h = dc->textMetrics().lineHeight;
    w += h / 2.0;
    const bool alongAxis = (axis == 2 && angle == 0) || (axis == 0 && std::abs(angle) == 90);
    if (alongAxis && widest.size() > 1) w += h;
  }
  return std::floor(w + 0.5);
}

double TimeScaleObject::chooseSteps(double spacing) {
  GrAxisRecord* record = axisRecord();
  const GrAttributes* a = graph_.attributes();
  DrawContext* dc = drawContext();
  if (record == nullptr || a == nullptr || dc == nullptr) return 0;
  const int32_t axis = axisIndex();
  record->labelAngle[1] = record->labelAngle[0];
  const int32_t mode = a->obsLabelOption;
  const int32_t custom = mode == kEveryObservation ? 1 : mode == kCustomStep ? std::max<int32_t>(a->dateLabelStep, 1) : 0;
  const double room = labelWidth(true);
  const auto n = static_cast<int32_t>(positions_.size());
  labelStep_ = tickStep_ = 1;
  if (!(spacing > 0) || n == 0) return room;
  const ObservationSteps steps = chooseObservationSteps(spacing, leastTickSpacing(), custom);
  labelStep_ = std::clamp(steps.label, 1, std::max(n, 1));
  tickStep_ = std::clamp(steps.tick, 1, labelStep_);
  // The labels under bars are each tried in turn, at the bar spacing
  // given; a tick parts the observations.
  if (subLabelCount() > 1) labelStep_ = tickStep_ = 1;
  const std::string widest = widestLabel() + " ";
  // Labels that do not fit their space turn: 45 degrees, then upright.
  if (record->labelAngle[0] == 0 && !graph_.isRotated() && n > 1 && widest.size() > 3) {
    const double space = labelStep_ * spacing;
    if (dc->measureText(widest) >= space) {
      record->labelAngle[1] = 4;
      axislabel::selectLabelFont(*this, 45, axis);
      if (axislabel::labelExtent(graph_, widest, 1, 45, axis, false).along > space) record->labelAngle[1] = 1;
    }
  }
  // Dates and numbers labelled automatically keep a label's width apart.
  if (mode == 0 && !labelledByText()) {
    const int32_t angle = axislabel::angleDegrees(*record);
    axislabel::selectLabelFont(*this, angle, axis);
    const double g = 1.05 * axislabel::labelExtent(graph_, widest, 1, angle, axis, false).along;
    for (int32_t k = 0; k < 2 && g > 5 * labelStep_ * spacing && labelStep_ < n; ++k) labelStep_ *= 5;
    while (g > labelStep_ * spacing && labelStep_ < n) {
      const double h = labelStep_ * spacing;
      labelStep_ *= g > 2 * h && 2 * g < 5 * h ? 3 : 2;
    }
    if (tickStep_ > labelStep_ || labelStep_ % tickStep_ != 0) tickStep_ = labelStep_;
  }
  return room;
}

void TimeScaleObject::layout() {
  GrAxisRecord* record = axisRecord();
  if (record == nullptr) return;
  // A graph without an observation axis leaves the box as it was.
  if (withoutAxis()) return;
  record->labelAngle[1] = record->labelAngle[0];
  const int32_t axis = axisIndex();
  axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
  hasSample_ = graph_.sample() != nullptr;
  positions_ = positions();
  widestKnown_ = false;
  pictures_ = DatePictures{};
  levels_ = DateLevels{};
  twoRowMeasure_ = false;
  if (positions_.empty()) return;
  const GrAttributes* a = graph_.attributes();
  endOfPeriod_ = a != nullptr && ((a->dateLabelRule >> 53) & 1) != 0;
  labelPositionMode_ = a != nullptr ? a->obsTickMode() : 0;
  // Deciding may switch segmenting off, which moves the observations.
  const bool byCalendar = decideCalendarLabelling();
  // The observations' places on the frame laid out so far; the frame's
  // final fit to the device scales them, and drawing places them again.
  graph_.layoutObservationAxis();
  double edge = 0;
  double spacing = 0;
  slotGeometry(edge, spacing);
  if (!(spacing > 0)) {
    // A single observation has no neighbour to be spaced from: it has the
    // axis to itself.
    const double length = axis == 0 ? graph_.height * graph_.unitsY : graph_.width * graph_.unitsX;
    spacing = length / static_cast<double>(positions_.size());
  }
  if (byCalendar) {
    chooseCalendarLevels(spacing);
    widestKnown_ = false;
    axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
    placeLabelBox(*record);
    return;
  }
  const int32_t subs = subLabelCount();
  chooseSteps(subs > 1 ? subLabelSpacing(spacing) : spacing);
  placeLabelBox(*record);
  chooseGroupLabels();
  growBoxForGroups();
}

void TimeScaleObject::draw() {
  const GrAxisRecord* record = axisRecord();
  DrawContext* dc = drawContext();
  if (record == nullptr || dc == nullptr || positions_.empty() || withoutAxis()) return;
  const int32_t axis = axisIndex();
  const int32_t angle = axislabel::angleDegrees(*record);
  axislabel::selectLabelFont(*this, angle, axis);
  double edge = 0;
  double spacing = 0;
  slotGeometry(edge, spacing);
  if (!(spacing > 0)) return;
  if (byCalendar_) {
    drawnSpacing_ = spacing;
    drawnRoom_ = labelWidth(true);
    drawnDates_[0].clear();
    drawnDates_[1].clear();
    for (int32_t k = 0; k < 5; ++k) drawCalendarLevel(k, edge, spacing);
    axislabel::selectLabelFont(*this, angle, axis);
    return;
  }
  // The steps again at the spacing the frame has now; labels under bars
  // have a bar's room.
  const int32_t subs = subLabelCount();
  const double subSpacing = subLabelSpacing(spacing);
  drawnSpacing_ = spacing;
  drawnRoom_ = chooseSteps(subs > 1 ? subSpacing : spacing);
  drawnLabels_.clear();
  const int32_t turned = axislabel::angleDegrees(*record);
  if (turned != angle) axislabel::selectLabelFont(*this, turned, axis);
  const bool hidden = (record->axisFlags & kAxisLabelsHidden) != 0;
  // Medium ticks when every tick is labelled, else long and short ones.
  const AxisTickPainter major(graph_, axis, tickStep_ == labelStep_ ? 3 : 1);
  const AxisTickPainter minor(graph_, axis, 2);
  const GrAttributes* a = graph_.attributes();
  const bool endpoints = a != nullptr && a->obsLabelOption == kEndpointsOnly;
  // Automatic labels keep a share of their extent apart, texts closer
  // than dates and numbers; chosen steps are drawn as they fall.
  const bool automatic = a != nullptr && a->obsLabelOption == 0;
  double f = labelledByText() ? 0.725 : 0.9;
  double low = 0;
  double high = 0;
  double farEnd = 0;
  tickLimits(low, high, farEnd);
  const auto n = static_cast<int32_t>(positions_.size());
  bool anyDrawn = false;
  double previous = 0;
  const std::vector<double> slotStart = slotStarts(edge, spacing);
  for (int32_t j = 0; j <= n; ++j) {
    if (threadErrorPending() || graph_.pumpDuringDraw()) return;
    // Ticks fall between observations, labels on them.
    const double tick = slotStart[static_cast<size_t>(j)];
    if (j % tickStep_ == 0 && tick > low && tick < high)
      (j % labelStep_ == 0 ? major : minor).draw(static_cast<int32_t>(std::lround(tick)));
    if (hidden || j == n) continue;
    if (endpoints ? j != 0 && j != n - 1 : j % labelStep_ != 0) continue;
    // The labels of one observation sit a sub-label spacing apart,
    // centred on the observation.
    for (int32_t q = 0; q < subs; ++q) {
      const std::string text = subLabelText(j, q);
      // A blank label takes no room.
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      const double centre = slotStart[static_cast<size_t>(j) + 1] - 0.5 * spacing + (q - (subs - 1) / 2.0) * subSpacing;
      const double d = axislabel::labelExtent(graph_, text, 1, turned, axis, false).along;
      if (centre < farEnd && (!anyDrawn || centre > previous + (automatic ? d * f : 0))) {
        axislabel::drawAxisLabel(graph_, text, centre, turned, axis, true, major.outward(), 1);
        drawnLabels_.emplace_back(centre, text);
        previous = centre;
        anyDrawn = true;
      } else {
        f = 0.9;
      }
    }
  }
  drawGroupLabels(edge, spacing);
}

UserScaleObject::UserScaleObject(Graph& graph, double start, double step, int32_t observationOffset)
    : TimeScaleObject(graph), start_(start), step_(step), offset_(observationOffset) {}

GraphObject* TimeScaleObject::cloneInto(Graph* target) const {
  if (target == nullptr) return nullptr;
  auto* copy = new TimeScaleObject(*target);
  copyPartTo(copy);
  return copy;
}

GraphObject* UserScaleObject::cloneInto(Graph* target) const {
  if (target == nullptr) return nullptr;
  auto* copy = new UserScaleObject(*target, start_, step_, offset_);
  copyPartTo(copy);
  return copy;
}

void UserScaleObject::chooseLabelSteps(int32_t observations, double axisLength, double digitWidth) {
  double m = step_;
  int32_t x = decimalExponent(m);
  m = std::fabs(m);
  if (m != std::floor(m) && x < 1) --x;
  const double contribution = x < 0 ? 1 - 1.1 * x : 0;
  const double last = start_ + observations * step_;
  const int32_t digits = std::fabs(start_) < 1 && std::fabs(last) < 1 ? 0 : std::max(exponentOf(start_), exponentOf(last));
  double format = digits + contribution + 1.001 + (start_ < 0 ? 1 : 0);
  const bool general = std::floor(format) > 8;
  if (general) format = -8;
  const double w = general ? 8 : std::floor(format);
  int32_t k = 1;
  if (axisLength > 0) k = 1 + static_cast<int32_t>((w * 1.05 + 1) * digitWidth * observations / axisLength);
  const bool decimals = !general && decimalsOf(format) > 0;
  if (k > 1) {
    if (m > 0.99 && m < 1.01) {
      if (k > 5) {
        k = (k + 9) / 10 * 10;
        if (decimals) format -= 1.1;
      } else if (k >= 3) {
        k = 5;
      }
    } else if (k - 1 != 4) {
      if (k % 2 != 0) ++k;
      if (k > 5) k = 10;
      if (decimals) {
        if (m > 4.99 && m < 5.01) {
          format -= 1.1;
        } else if (m > 2.49 && m < 2.51) {
          format -= 1.1;
          if (decimalsOf(format + 1.1) > 1 && k % 4 == 0) format -= 1.1;
        }
      }
    }
  }
  if (decimals && format - std::floor(format) < 0.01) format -= 1;
  format_ = format;
  interval_ = k * step_;
}

std::string UserScaleObject::valueLabel(double value) const {
  std::string text = formatNumber(value + 0.00001 * std::fabs(step_), static_cast<float>(format_), 0);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void UserScaleObject::layout() {
  const GrAxisRecord* record = axisRecord();
  if (record == nullptr) return;
  const int32_t axis = axisIndex();
  axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
  const DrawContext* dc = drawContext();
  const double digit = dc != nullptr ? dc->textMetrics().digitWidth : 0;
  const int32_t n = std::max(graph_.obsCount() - 1 + offset_, 1);
  const double length = axis == 0 ? graph_.height * graph_.unitsY : graph_.width * graph_.unitsX;
  chooseLabelSteps(n, length, digit);
  placeBox(*record, valueLabel(start_), valueLabel(start_ + n * step_));
}

void UserScaleObject::draw() {
  const GrAxisRecord* record = axisRecord();
  DrawContext* dc = drawContext();
  if (record == nullptr || dc == nullptr || !(interval_ > 0) || step_ == 0) return;
  const int32_t axis = axisIndex();
  const int32_t angle = axislabel::angleDegrees(*record);
  axislabel::selectLabelFont(*this, angle, axis);
  double edge = 0;
  double spacing = 0;
  slotGeometry(edge, spacing);
  const bool hidden = (record->axisFlags & kAxisLabelsHidden) != 0;
  const AxisTickPainter major(graph_, axis, 1);
  const AxisTickPainter minor(graph_, axis, 2);
  const double a = std::fabs(step_);
  const int32_t n = graph_.obsCount() + offset_;
  for (int32_t j = 0; j < n; ++j) {
    if (threadErrorPending() || graph_.pumpDuringDraw()) return;
    const auto at = static_cast<int32_t>(std::lround(edge + j * spacing));
    const double value = start_ + j * step_;
    const double q = (value + 0.1 * a) / interval_;
    const bool labelled = !hidden && q - std::floor(q) < 0.2 * a / interval_;
    if (labelled) axislabel::drawAxisLabel(graph_, valueLabel(value), at, angle, axis, true, major.outward(), 1);
    (labelled && record->tickStyle != 1 ? major : minor).draw(at);
  }
}

void Graph::placeObservationScale() {
  // Slot 4: the observation axis of graphs against observations and of
  // box plots (their categories); a user scale put there by its graph
  // stays.
  const GraphObject* axis = childAt(4);
  if (axis != nullptr && axis->kind() != grobkind::kTimeScale) return;
  const bool observations = layerCount() > 0 && (typeWords(0).type & 0x0F) == 0 && obsCount() > 0;
  if (observations && axis == nullptr) setChildAt(4, new TimeScaleObject(*this));
  if (!observations && axis != nullptr) (void)removeChildAt(4);
}

std::string Graph::coordinatesText(int32_t x, int32_t y) const {
  std::string text;
  const bool xy = layerCount() > 0 && (typeWords(0).type & 0x0F) == 1;
  if (!xy) {
    if (const auto* scale = dynamic_cast<const TimeScaleObject*>(childAt(4)))
      text = scale->labelAtPosition(isRotated() ? y : x);
  }
  for (const int32_t axis : {2, 3, 0, 1}) {
    const GrAxisRecord* a = axisRecord(axis);
    if (a == nullptr || !a->range || a->elementCount <= 0) continue;
    if (!text.empty()) text += "  |  ";
    text += a->range->labelAt(axis >= 2 ? x : y);
  }
  return text;
}

}  // namespace tamrix
