/*
 * Places, checks and draws the lines and shaded bands that cross a graph's frame. An object on the
 * observation axis is anchored by its dates, from which its observation numbers are worked out
 * again against the current sample; any other object keeps plain values on a value axis. The valid
 * flag links the steps: checkValid sets it, clampToSample can clear it, and layout and draw stop
 * when it is 0. For dated objects layout must run before draw, which reads the offsets stored
 * there, while valued objects get their coordinates in draw itself.
 */
#include "graph/objects/draw_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_line.h"
#include "objects/sample_range.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Without a graph the answer is 1, so the tests for 0, which marks a graph with an observation
// axis, fail without a null check of their own.
uint32_t typeNibble(const Graph* g) { return g != nullptr ? g->typeWords(0).type & 0x0F : 1; }

// Bars, spikes and the like give an observation a slot of its own: a band
// of one observation stays a band there.
bool isBarLike(const Graph* g) {
  if (g == nullptr) return false;
  const uint32_t t = g->typeWords(0).type;
  const uint32_t base = t & 0xF0;
  return base == 0x20 || base == 0x60 || base == 0x80 || base == 0x40 || (t & grtype::kBarKind) != 0;
}

// Accepts spaces around the number and reads a two-letter NA in either case as the missing value.
// On failure out is left untouched.
bool readNumber(const std::string& text, double& out) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  if (!isNumericText(s)) return false;
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.size() == 2 && (t[0] == 'N' || t[0] == 'n') && (t[1] == 'A' || t[1] == 'a')) {
    out = NA;
    return true;
  }
  out = scanCNumber(t.c_str());
  return true;
}

}  // namespace

// Starts from the graph's panel style and lets the description override it.
DrawObj::DrawObj(const LineShadeDescription& d) : GraphObject(d.graph) {
  drawFlags = 2;
  const GrAttributes* a = d.graph != nullptr ? d.graph->attributes() : nullptr;
  if (a != nullptr) {
    shadeColour = a->panelColour1;
    lineColour = a->panelColour2;
    linePattern = a->panelOption;
    lineWidth = a->panelLineWidth;
  }
  axis = d.axis;
  requestedLine = d.requestedLine;
  // A missing begin becomes 0 and a missing end becomes the begin, so begin 5 without an end gives
  // 5 to 5, which the next statement makes a line.
  beginValue = isNA(d.begin) ? 0 : d.begin;
  endValue = isNA(d.end) ? beginValue : d.end;
  isLine = requestedLine != 0 || beginValue == endValue ? 1 : 0;
  // The colour goes to whichever of the two the object uses, so isLine has to be settled first; -1
  // keeps the panel colour.
  if (d.colour != -1) (isLine != 0 ? lineColour : shadeColour) = static_cast<uint32_t>(d.colour);
  if (d.pattern >= 0) linePattern = d.pattern;
  if (d.widthPoints >= 0) lineWidth = widthCodeOfPoints(d.widthPoints);
  // A width of -1 keeps the panel width; other negative widths give code 1.
  if (d.widthPoints < 0 && d.widthPoints != -1) lineWidth = 1;
  onObsAxis = axis == 2 && typeNibble(d.graph) == 0 ? 1 : 0;
  if (onObsAxis != 0) deriveDates();
}

// onObsAxis is stored with the object, but the graph's type can change afterwards, so the current
// type is tested as well.
bool DrawObj::isObservationBased() const {
  const Graph* g = parentGraph();
  return onObsAxis != 0 && g != nullptr && typeNibble(g) == 0;
}

// Leaves the dates as they are when there is no sample or a value is missing.
void DrawObj::deriveDates() {
  Graph* g = parentGraph();
  vsample* s = g != nullptr ? g->sample() : nullptr;
  if (s == nullptr || isNA(beginValue) || isNA(endValue)) return;
  beginDate = s->obsToDateWithOption(static_cast<int32_t>(beginValue), false);
  endDate = s->obsToDateWithOption(static_cast<int32_t>(endValue), requestedLine == 0);
}

void DrawObj::checkValid() {
  valid = 1;
  Graph* g = parentGraph();
  if (onObsAxis != 0) {
    if (typeNibble(g) != 0) {
      valid = 0;
      return;
    }
    // An undated page's observations are dates without a day: numbers.
    if (beginDate.isNA() || endDate.isNA()) deriveDates();
    // Still no dates after the attempt to derive them: the object has no place on the axis.
    if (beginDate.isNA() || endDate.isNA()) valid = 0;
    return;
  }
  const GrAxisRecord* record = g != nullptr ? g->axisRecord(axis) : nullptr;
  if (record == nullptr || record->elementCount == 0) valid = 0;
}

// Recomputes the observation numbers from the dates on each call. Since the dates are not changed
// here, an object cut short by a narrow sample regains its full extent when the sample widens.
// Valued objects pass through unchanged.
void DrawObj::clampToSample() {
  if (!isObservationBased()) return;
  Graph* g = parentGraph();
  vsample* s = g->sample();
  if (s == nullptr || beginDate.isNA() || endDate.isNA()) {
    valid = 0;
    return;
  }
  const FrequencyCalendar& calendar = s->calendar();
  const int32_t b = calendar.dateToIndex(beginDate, false);
  const int32_t e = calendar.dateToIndex(endDate, false);
  isLine = requestedLine;
  // With a sample of 10 to 50, a band from 5 to 20 is cut to 10 to 20, while one from 60 to 70
  // lies wholly outside and becomes invalid.
  if (e < s->first() || b > s->last()) valid = 0;
  beginValue = std::clamp(b, s->first(), std::max(s->first(), s->last()));
  // The lower bound is beginValue, so the end can't fall before the begin.
  endValue = std::clamp(static_cast<double>(e), beginValue, static_cast<double>(std::max(s->first(), s->last())));
  // A band cut to one observation has no width on a line graph and is drawn as a line; on bar-like
  // graphs it still covers a slot.
  if (beginValue == endValue && requestedLine == 0 && !isBarLike(g)) isLine = 1;
}

// Reads a position typed as text. False means a thread error is pending; true can still leave
// valid at 0, for a dated object outside the sample.
bool DrawObj::setFromText(const std::string& beginText, const std::string& endText) {
  Graph* g = parentGraph();
  if (g != nullptr && g->isMultiple()) {
    // A multiple graph's first member supplies the sample and the type used to read the texts.
    if (Graph* first = g->firstMember()) g = first;
  }
  if (onObsAxis == 0) {
    double b = 0;
    if (!readNumber(beginText, b)) {
      threadErrorSet(kErrorBadLineShade);
      return false;
    }
    double e = b;
    // An end text that can't be read as a number isn't an error: the object becomes a line at the
    // begin value.
    if (requestedLine != 0 || !readNumber(endText, e)) {
      e = b;
      requestedLine = 1;
    }
    // Missing values are replaced before the two ends are compared, so that the swap below orders
    // real numbers.
    if (isNA(b)) b = 0;
    if (isNA(e)) e = b;
    if (e < b) std::swap(b, e);
    beginValue = b;
    endValue = e;
    isLine = requestedLine != 0 || (b == e && !isBarLike(g)) ? 1 : 0;
  } else {
    vsample* s = g != nullptr ? g->sample() : nullptr;
    if (s == nullptr) {
      threadErrorSet(kErrorBadLineShade);
      return false;
    }
    // A line reads its begin text twice with the same option, so both ends fall on one
    // observation.
    const std::string& last = requestedLine != 0 ? beginText : endText;
    const int32_t b = s->obsOfDateText(vstring(beginText.c_str()), false);
    if (threadErrorPending()) return false;
    const int32_t e = s->obsOfDateText(vstring(last.c_str()), requestedLine == 0);
    if (threadErrorPending()) return false;
    beginValue = std::min(b, e);
    endValue = std::max(b, e);
    // The old dates are dropped first because deriveDates can return without writing, which would
    // leave the previous position's dates in place.
    beginDate = DatePair{};
    endDate = DatePair{};
    deriveDates();
    isLine = requestedLine != 0 || (b == e && !isBarLike(g)) ? 1 : 0;
  }
  // An unusable axis is an error here, whereas leaving the sample, found by clampToSample, is
  // subject only to the limit below.
  checkValid();
  if (valid != 0) {
    clampToSample();
  } else {
    threadErrorSet(kErrorBadLineShade);
    return false;
  }
  // An object outside the sample is kept undrawn, up to a limit.
  int32_t invalid = 0;
  bool counted = false;
  if (Graph* owner = parentGraph()) {
    countInvalidLineShades(*owner, invalid);
    // An object that is already a child of the graph was included in the count above; a new one
    // has to be added separately.
    for (int32_t i = 0; i < owner->childCount(); ++i) counted = counted || owner->childAt(i) == this;
  }
  if (valid == 0 && !counted) ++invalid;
  if (valid == 0 && invalid > kMaxInvalidLineShades) {
    threadErrorSet(kErrorBadLineShade);
    return false;
  }
  return true;
}

// Only dated objects get offsets here; for valued ones the position is cleared and valid is
// refreshed.
void DrawObj::layout() {
  x = y = width = height = 0;
  checkValid();
  if (valid == 0 || !isObservationBased()) return;
  clampToSample();
  if (valid == 0) return;
  axis = 2;
  Graph* g = parentGraph();
  const vsample* s = g->sample();
  // Written as a negated comparison so that a not-a-number scale is refused too, ahead of the
  // divisions below.
  if (s == nullptr || !(g->unitsX > 0)) return;
  // The walk along the observation axis: one step per observation of the
  // sample, from the first observation's position.
  const ObsAxisLayout& along = g->obsAxis;
  // Excluded observations take no room: with a sample from 10 and observation 11 excluded,
  // observation 13 lies two steps from firstOffset.
  auto position = [&](double obs) {
    int32_t steps = 0;
    for (int32_t i = s->first(); i < obs && i <= s->last(); ++i) steps += s->isIncluded(i) ? 1 : 0;
    return along.firstOffset + steps * along.distance;
  };
  // On bar-like graphs the band reaches half a step beyond both end observations, so a band of one
  // observation is one full step wide.
  const double half = isBarLike(g) ? along.distance / 2 : 0;
  const double begin = position(beginValue) - half;
  const double end = position(std::min(endValue, static_cast<double>(s->last()))) + half;
  // Dividing by unitsX stores the offsets free of the device scale; draw multiplies by it again.
  beginOffset = static_cast<int32_t>(begin / g->unitsX);
  endOffset = static_cast<int32_t>(end / g->unitsX);
}

void DrawObj::draw() {
  Graph* g = parentGraph();
  DrawContext* dc = drawContext();
  if (valid == 0 || g == nullptr || dc == nullptr || !dc->drawingEnabled()) return;
  clampToSample();
  if (valid == 0) return;
  const bool dated = isObservationBased();
  const GrAxisRecord* record = g->axisRecord(axis);
  if (!dated && (record == nullptr || !record->range)) return;
  // Dated objects lie across the observation axis, which runs down a
  // rotated graph; valued ones across their value axis.
  const bool horizontal = dated ? g->isRotated() : (axis == 0 || axis == 1);
  const GrRect& p = g->plotRect;
  // Positions are measured along one direction and the object spans the frame across the other, so
  // the code below serves both orientations.
  const int32_t alongStart = horizontal ? p.top : p.left;
  const int32_t alongEnd = horizontal ? p.bottom : p.right;
  const int32_t acrossStart = horizontal ? p.left : p.top;
  const int32_t acrossEnd = horizontal ? p.right : p.bottom;
  const GrAttributes* a = g->attributes();
  const int32_t framePen = a != nullptr ? std::max(a->frameLineWidth, uint8_t{1}) : 1;
  int32_t begin = 0;
  int32_t end = 0;
  if (dated) {
    // The small addition keeps a product just under a whole pixel from being truncated to the
    // pixel before; the end of a band is rounded to the nearest pixel instead.
    begin = static_cast<int32_t>(alongStart + beginOffset * g->unitsX + 0.005);
    end = isLine != 0 ? begin : static_cast<int32_t>(alongStart + endOffset * g->unitsX + 0.5);
  } else {
    begin = record->range->toCoordinate(beginValue);
    // The far edge is extended by 2 pixels for a frame pen of width 1 and by 1 pixel for width 2.
    end = isLine != 0 ? begin : record->range->toCoordinate(endValue) + framePen % 2 + 1;
  }
  // Has to come before the clamp, which would turn the no-coordinate mark into a position at the
  // frame's edge.
  if (begin == kNoCoordinate || end == kNoCoordinate) return;
  if (begin > end) std::swap(begin, end);
  begin = std::clamp(begin, alongStart, alongEnd + 1);
  end = std::clamp(end, alongStart, alongEnd + 1);
  // A band whose ends coincide after clamping has no area and is drawn with the line's colour and
  // width.
  if (isLine != 0 || begin == end) {
    GraphLine line = GraphLine::fromValues(*g, lineColour, widthPointsOfCode(lineWidth), linePattern, 0x80, 0, false,
                                           kPenEndCapFlat, 0);
    line.setSwapAxes(horizontal);
    line.moveTo(begin, acrossStart);
    line.lineTo(begin, acrossEnd + 1);
    return;
  }
  GraphBrush brush;
  brush.createSolid(shadeColour, dc);
  brush.select(*dc);
  GraphPen pen(kPenSolid, 1, shadeColour, dc, false);
  // The corners go round the rectangle in order, as a polygon needs. With begin 30, end 60 and a
  // frame from 0 to 200 across, a vertical band runs from (30, 0) to (60, 201).
  const DevicePoint corners[] = {
      horizontal ? DevicePoint{acrossStart, begin} : DevicePoint{begin, acrossStart},
      horizontal ? DevicePoint{acrossEnd + 1, begin} : DevicePoint{end, acrossStart},
      horizontal ? DevicePoint{acrossEnd + 1, end} : DevicePoint{end, acrossEnd + 1},
      horizontal ? DevicePoint{acrossStart, end} : DevicePoint{begin, acrossEnd + 1},
  };
  dc->polygon(corners);
}

// Returns a new object that the caller has to take over, or null when there is no target or a
// dated object would land on a graph without an observation axis.
GraphObject* DrawObj::cloneInto(Graph* target) const {
  if (target == nullptr) return nullptr;
  double b = beginValue;
  double e = endValue;
  if (onObsAxis != 0) {
    if (typeNibble(target) != 0) return nullptr;
    const Graph* source = parentGraph();
    vsample* from = source != nullptr ? const_cast<Graph*>(source)->sample() : nullptr;
    vsample* to = target->sample();
    if (from != nullptr && to != nullptr && from->frequency() == to->frequency()) {
      // Through the date texts, so that the same periods are kept.
      auto moved = [&](double v, bool endOfPeriod) {
        const vstring text(from->formatDateTemp(from->obsToDate(static_cast<int32_t>(v))).text());
        const int32_t obs = to->obsOfDateText(text, endOfPeriod);
        if (threadErrorPending()) {
          // A date the target can't read must not fail the copy: the error is cleared and the
          // observation number is kept.
          threadErrorClear();
          return std::trunc(v);
        }
        return static_cast<double>(obs);
      };
      b = moved(beginValue, false);
      e = moved(endValue, false);
    } else {
      // Without two samples of equal frequency the observation numbers are carried over as they
      // are.
      b = std::trunc(b);
      e = std::trunc(e);
    }
  }
  LineShadeDescription d;
  d.graph = target;
  d.axis = axis;
  d.requestedLine = requestedLine;
  auto* copy = new DrawObj(d);
  // The constructor took its style from the target's attributes and was given no positions, so the
  // source's own state is written over the result.
  copy->onObsAxis = onObsAxis;
  copy->axis = axis;
  copy->requestedLine = requestedLine;
  copy->isLine = isLine;
  copy->beginValue = b;
  copy->endValue = e;
  // For a dated copy these dates decide later on: clampToSample recomputes both values from them.
  copy->beginDate = beginDate;
  copy->endDate = endDate;
  copy->shadeColour = shadeColour;
  copy->lineColour = lineColour;
  copy->linePattern = linePattern;
  copy->lineWidth = lineWidth;
  copyPartTo(copy);
  return copy;
}

// Adds to count without resetting it, so the caller starts it at 0; members of a multiple graph
// are totalled by recursion.
void countInvalidLineShades(const Graph& graph, int32_t& count) {
  if (graph.isMultiple()) {
    for (int32_t i = 0; i < graph.childCount(); ++i) {
      const GraphObject* child = graph.childAt(i);
      if (child != nullptr && child->asGraph() != nullptr) countInvalidLineShades(*child->asGraph(), count);
    }
    return;
  }
  for (int32_t i = kFirstUserSlot; i < graph.childCount(); ++i) {
    const auto* line = dynamic_cast<const DrawObj*>(graph.childAt(i));
    if (line != nullptr && line->valid == 0) ++count;
  }
}

// Gives the other lines and bands of the graph the model's style; a null model resets them to the
// panel style, which each member of a multiple graph takes from its own attributes.
void Graph::applyLineShadeStyleToAll(const DrawObj* model) {
  if (isMultiple()) {
    for (int32_t i = 0; i < childCount(); ++i) {
      GraphObject* child = childAt(i);
      if (Graph* member = child != nullptr ? child->asGraph() : nullptr) member->applyLineShadeStyleToAll(model);
    }
    setModifiedTime(0);
    return;
  }
  const GrAttributes* a = attributes();
  for (int32_t i = kFirstUserSlot; i < childCount(); ++i) {
    auto* o = dynamic_cast<DrawObj*>(childAt(i));
    if (o == nullptr || o == model) continue;
    if (model == nullptr) {
      if (a == nullptr) continue;
      o->shadeColour = a->panelColour1;
      o->lineColour = a->panelColour2;
      o->linePattern = a->panelOption;
      o->lineWidth = a->panelLineWidth;
      continue;
    }
    // Dated objects match each other whatever their position, while valued ones must share an
    // axis: a line on axis 0 doesn't restyle one on axis 1.
    const bool samePosition = o->isObservationBased() == model->isObservationBased() &&
                              (o->isObservationBased() || o->axis == model->axis);
    if (!samePosition || (o->isLine != 0) != (model->isLine != 0)) continue;
    // Lines and bands are matched only with their own kind, so each takes just the fields it is
    // drawn with, plus drawFlags for lines.
    if (o->isLine != 0) {
      o->lineColour = model->lineColour;
      o->lineWidth = model->lineWidth;
      o->linePattern = model->linePattern;
      o->drawFlags = model->drawFlags;
    } else {
      o->shadeColour = model->shadeColour;
    }
  }
  setModifiedTime(0);
}

}  // namespace tamrix
