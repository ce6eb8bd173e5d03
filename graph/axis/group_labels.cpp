// The group row of a categorical observation axis: one label per group
// of observations, centred on the group beyond the observation labels,
// turned when neighbours would overlap, and the axis box grown for it.

#include <algorithm>
#include <cmath>

#include "data/series/fstring_array.h"
#include "graph/axes/scale_objects.h"
#include "graph/axis/label_fitter.h"
#include "graph/axis/time_scale.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "runtime/thread_error.h"

namespace tamrix {

std::vector<TimeScaleObject::GroupSpan> TimeScaleObject::groupSpans() const {
  std::vector<GroupSpan> out;
  const ObsGrpLabel* groups = graph_.groupLabels.get();
  if (groups == nullptr) return out;
  const std::vector<int32_t>& ends = groups->values();
  const auto n = static_cast<int32_t>(positions_.size());
  // Entry g holds the observation that ends group g.
  int32_t j = 0;
  for (size_t g = 0; g < ends.size() && j < n; ++g) {
    GroupSpan span;
    span.first = j;
    while (j < n && positions_[static_cast<size_t>(j)] <= ends[g]) ++j;
    if (j == span.first) continue;
    span.last = j - 1;
    span.text = std::string(groups->textAt(static_cast<int32_t>(g)));
    out.push_back(std::move(span));
  }
  return out;
}

void TimeScaleObject::chooseGroupLabels() {
  widestGroup_.clear();
  groupAngle_ = 0;
  groupRowOffset_ = 0;
  GrAxisRecord* record = axisRecord();
  DrawContext* dc = drawContext();
  if (record == nullptr || dc == nullptr || !dc->hasDevice()) return;
  const std::vector<GroupSpan> spans = groupSpans();
  if (spans.empty()) return;
  // The slots as the layout placed them on the frame so far.
  const int32_t axis = axisIndex();
  double edge = 0;
  double spacing = 0;
  slotGeometry(edge, spacing);
  const std::vector<double> slotStart = slotStarts(edge, spacing);
  const int32_t blanks = dc->measureText("  ");
  int32_t widest = -1;
  bool overlap = false;
  double previousRight = -1e300;
  for (const GroupSpan& s : spans) {
    const int32_t w = dc->measureText(s.text);
    if (w > widest) {
      widest = w;
      widestGroup_ = s.text;
    }
    const double centre = (slotStart[static_cast<size_t>(s.first)] + slotStart[static_cast<size_t>(s.last) + 1]) / 2;
    if (centre - w / 2.0 - blanks < previousRight) overlap = true;
    previousRight = centre + w / 2.0;
  }
  const int32_t angle = axislabel::angleDegrees(*record);
  if (axis == 2 || axis == 3) {
    groupAngle_ = !overlap ? 0 : angle != 0 ? angle : 45;
  } else {
    groupAngle_ = overlap && std::abs(angle) == 90 ? 0 : angle;
  }
  groupRowOffset_ = groupRowDistance();
}

double TimeScaleObject::groupRowDistance() {
  // The row lies beyond the observation labels by a quarter of the font's
  // height (0.3 for slanted labels at the group row's own angle).
  const GrAxisRecord* record = axisRecord();
  const DrawContext* dc = drawContext();
  if (record == nullptr || dc == nullptr) return 0;
  const int32_t axis = axisIndex();
  const int32_t angle = axislabel::angleDegrees(*record);
  const AxisTickPainter ticks(graph_, axis, 1);
  const bool hidden = (record->axisFlags & kAxisLabelsHidden) != 0;
  const double labels = hidden ? 0 : axislabel::labelExtent(graph_, widestLabel(), 1, angle, axis, false).across;
  const double h = dc->textMetrics().lineHeight;
  const double quarter = angle > 0 && angle < 90 && angle == groupAngle_ ? 0.3 : 0.25;
  return ticks.outward() + labels + axislabel::labelGap(graph_, angle, axis) + quarter * h;
}

void TimeScaleObject::growBoxForGroups() {
  const GrAxisRecord* record = axisRecord();
  if (widestGroup_.empty() || record == nullptr || (record->axisFlags & kAxisLabelsHidden) != 0) return;
  const int32_t axis = axisIndex();
  axislabel::selectLabelFont(*this, groupAngle_, axis);
  const axislabel::Measure m = axislabel::labelExtent(graph_, widestGroup_, 1, groupAngle_, axis, false);
  axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
  const DrawContext* dc = drawContext();
  const double h = dc != nullptr ? dc->textMetrics().lineHeight : 0;
  growBoxAcross(m.across + 0.25 * h);
}

void TimeScaleObject::drawGroupLabels(double edge, double spacing) {
  drawnGroups_.clear();
  const GrAxisRecord* record = axisRecord();
  DrawContext* dc = drawContext();
  if (record == nullptr || dc == nullptr || (record->axisFlags & kAxisLabelsHidden) != 0) return;
  const std::vector<GroupSpan> spans = groupSpans();
  if (spans.empty() || widestGroup_.empty()) return;
  const int32_t axis = axisIndex();
  // Measured again on the device drawn on.
  groupRowOffset_ = groupRowDistance();
  axislabel::selectLabelFont(*this, groupAngle_, axis);
  const LabelFitter fitter(dc->measureText(widestGroup_), false, 1, *dc);
  // A group spans the slots of its observations: on graphs that mark
  // their joins with a line, the observation after a gap takes none.
  const std::vector<double> slotStart = slotStarts(edge, spacing);
  double reservedEnd = -1e300;
  for (const GroupSpan& s : spans) {
    if (threadErrorPending() || graph_.pumpDuringDraw()) break;
    if (s.text.find_first_not_of(' ') == std::string::npos) continue;
    const double start = slotStart[static_cast<size_t>(s.first)];
    const double end = slotStart[static_cast<size_t>(s.last) + 1];
    const double centre = (start + end + 1) / 2;
    if (centre <= reservedEnd) continue;
    const double extent = axislabel::labelExtent(graph_, s.text, 1, groupAngle_, axis, false).along;
    axislabel::drawAxisLabel(graph_, s.text, centre, groupAngle_, axis, false, groupRowOffset_,
                             fitter.shrinkFactor(s.text));
    drawnGroups_.emplace_back(centre, s.text);
    reservedEnd = centre + 0.85 * extent;
  }
  axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis);
}

}  // namespace tamrix
