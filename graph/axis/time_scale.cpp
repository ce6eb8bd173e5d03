#include "graph/axis/time_scale.h"

#include <algorithm>
#include <cmath>

#include "graph/axes/layout_numerics.h"
#include "graph/axes/scale_objects.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"

namespace tamrix {

namespace {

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
  spacing = o.distance;
  const double origin = axisIndex() == 0 ? graph_.plotRect.top : graph_.plotRect.left;
  firstEdge = origin + o.firstOffset - o.distance / 2;
}

UserScaleObject::UserScaleObject(Graph& graph, double start, double step, int32_t observationOffset)
    : TimeScaleObject(graph), start_(start), step_(step), offset_(observationOffset) {}

GraphObject* UserScaleObject::cloneInto(Graph* target) const {
  if (target == nullptr) return nullptr;
  return new UserScaleObject(*target, start_, step_, offset_);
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

std::string UserScaleObject::labelText(double value) const {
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
  const std::string first = labelText(start_);
  const std::string last = labelText(start_ + n * step_);
  const GrRect box = axis == 0 ? labelledAxisBox(graph_, axis, *record, last, first)
                               : labelledAxisBox(graph_, axis, *record, first, last);
  x = box.left;
  y = box.top;
  width = box.right - box.left;
  height = box.bottom - box.top;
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
    if (labelled) axislabel::draw(graph_, labelText(value), at, angle, axis, true, major.outward(), 1);
    (labelled && record->tickStyle != 1 ? major : minor).draw(at);
  }
}

}  // namespace tamrix
