/*
 * Turns an axis record and its computed scale into tick values, label texts, bounding boxes and
 * strokes. Layout and drawing both derive the ticks from the record's range, format them with the
 * record's flags and measure them through the draw context. Measuring reads whatever font is
 * selected there, so the turned label font has to be selected first. The same extent calculation
 * feeds the box, the text position and the thinning of crowded labels. An axis without elements
 * can borrow its partner's record when axes are mirrored, while its position stays its own.
 */
#include "graph/axes/scale_objects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/axes/layout_numerics.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_line.h"
#include "graph/model/layout_pass.h"
#include "runtime/number_format.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"

namespace tamrix {

namespace {

// Bits of the record's axisFlags, except kOverData, which goes into the object's drawFlags.
constexpr uint8_t kZeroLineBit = 0x02;
constexpr uint8_t kZeroLineInFront = 0x80;
constexpr uint8_t kNoThousands = 0x20;
constexpr uint8_t kCommaDecimal = 0x10;
constexpr uint8_t kKeepLeadingZero = 0x40;
constexpr uint16_t kOverData = 0x10;
// Bounds the tick loops, so that a step tiny against the range cannot fill the vector without end.
constexpr int32_t kMostTicks = 64;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int32_t roundAway(double v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// Flipping the lowest bit pairs axis 0 with 1 (left, right) and 2 with 3 (bottom, top).
int32_t partnerOf(int32_t axis) { return axis ^ 1; }

// A pen's width in device units on the context, at least 1.
int32_t deviceWidth(DrawContext& dc, double points) {
  return std::max(static_cast<int32_t>(std::floor(points * dc.pixelsPerInchY() / 72.0 + 0.5)), 1);
}

// The tick values from the first tick up to the high end.
std::vector<double> tickValues(const AxisScale& s) {
  std::vector<double> out;
  // Written as a negated comparison so that a NaN step is refused together with zero and negative
  // ones.
  if (!(s.tickStep > 0) || !std::isfinite(s.firstTick)) return out;
  // The slack keeps a last tick that rounding pushes past the end: from 0 by 0.1, the tick 3 * 0.1
  // comes out slightly above a high end of 0.3 and still counts.
  const double end = s.highEnd + 5e-6 * s.tickStep;
  double v = s.firstTick;
  if (s.logarithmic != 0 && s.logMultiplier > 1 && v > 0) {
    // Short spans count through each decade (1, 2, ..., 9, 10, 20, ...),
    // whatever the multiplier; longer ones jump by the multiplier.
    double step = s.tickStep;
    for (int32_t i = 0; v <= end && out.size() < kMostTicks; ++i) {
      out.push_back(v);
      if (s.shortSpan != 0) {
        v += step;
        // The step grows after the ninth tick, when v has already moved on from 9 to 10, so the
        // next tick is 20. The count runs from the first tick, so the change falls on a decade
        // when the first tick equals the step.
        if ((i + 1) % 9 == 0) step *= 10;
      } else {
        v *= s.logMultiplier;
      }
    }
    return out;
  }
  for (int32_t i = 0; out.size() < kMostTicks; ++i) {
    // Multiplying from the first tick, instead of adding the step repeatedly, keeps rounding
    // errors from building up along the axis.
    v = s.firstTick + i * s.tickStep;
    if (v > end) break;
    out.push_back(v);
  }
  return out;
}

axislabel::Edges edgesOf(const GrRect& r) { return axislabel::Edges{r.left, r.top, r.right, r.bottom}; }

}  // namespace

namespace axislabel {

// Selects the label font of an object turned by the angle (tenths of a
// degree, negated on the left and top axes).
void selectLabelFont(GraphObject& object, int32_t angle, int32_t axis) {
  const std::optional<GraphFont>& made = object.realiseFont(0);
  DrawContext* dc = object.drawContext();
  if (!made || dc == nullptr) return;
  GraphFont turned = *made;
  const int32_t sign = axis == 0 || axis == 3 ? -1 : 1;
  turned.font.escapement = sign * angle * 10;
  turned.font.orientation = turned.font.escapement;
  dc->selectFont(turned);
  // The metrics are reloaded after the selection because fontFacts reads them from the context;
  // otherwise heights and leading would still describe the font selected before.
  dc->loadTextMetrics();
}

// Code 1 is 90 degrees, 7 is 0 and 13 is -90; code 0, nothing set, also reads as 0.
int32_t angleOfCode(int32_t code) { return code == 0 ? 0 : 105 - 15 * code; }

// Entry 1 is the angle code settled by the range computation, which may differ from the user's in
// entry 0, so the range has to be computed before labels are measured.
int32_t angleDegrees(const GrAxisRecord& record) { return angleOfCode(record.labelAngle[1]); }

// Slanted labels sit 1.5 points from the ticks, upright and quarter-turned ones 3, and the top
// axis takes half of either. The gap runs across the axis, hence the vertical resolution for
// horizontal axes.
double labelGap(const Graph& graph, int32_t angle, int32_t axis) {
  const int32_t m = std::abs(angle);
  const double points = m == 0 || m >= 90 ? 3 : 1.5;
  double g = points * (isHorizontalAxis(axis) ? graph.pixelsPerPointY() : graph.pixelsPerPointX());
  if (axis == 3) g /= 2;
  return g;
}

// Projects the text rectangle onto the axis (along) and its perpendicular (across). A text 40 wide
// and 10 high at 45 degrees under the bottom axis takes about 35.4 both ways, yet its spacing is
// only 10 / sin 45, about 14.1. The anchor is the distance from one end of the along extent to the
// tick.
Measure measure(const FontFacts& font, double textWidth, double scale, int32_t angle, int32_t axis,
                bool allowance) {
  Measure m;
  const double l = labelAngleRadians(angle, axis);
  const int32_t leading = font.internalLeading + font.externalLeading;
  // The allowance widens the text by 0.4 of a digit and trims less leading from its height. It
  // serves the spacing test between neighbours; boxes and text positions are computed without it.
  m.width = textWidth * scale + (allowance ? 0.4 * font.digitWidth : 0);
  m.height = allowance ? font.lineHeight - leading * 2 / 3 : font.lineHeight - leading;
  const double sl = std::sin(l);
  const double cl = std::cos(l);
  m.along = m.width * cl + m.height * sl;
  m.across = m.width * sl + m.height * cl;
  // Turned labels are parallel strips that clear each other after height / sin. Unturned along the
  // axis they lie end to end and need their full width, and this case also keeps a zero sine out
  // of the division.
  m.spacing = l == 0 ? m.width : m.height / sl;
  // Upright labels on the left and right axes are anchored below half of their ascent. With line
  // height 20, descent 4 and leading 2 the anchor is 14 * 0.4 + 4 = 9.6, counted from the bottom
  // of the text.
  const double d = (axis == 0 || axis == 1) && angle == 0 ? 0.6 : 0.5;
  if (l == 0) {
    m.anchor = m.width * (1 - d);
  } else {
    double e = (font.lineHeight - font.descent - leading) * (1 - d);
    const bool withDescent = ((axis == 0 || axis == 1) && angle >= 0) || (axis == 2 && angle != 90) ||
                             (axis == 3 && angle == 90);
    if (withDescent) e += font.descent;
    m.anchor = sl * e;
  }
  return m;
}

GrRect box(const Measure& m, const Edges& frame, double a, int32_t angle, int32_t axis, double distance) {
  // Chooses the end of the label the anchor is counted from. An upright label 40 wide under a tick
  // at 100 has anchor 20 and covers 80 to 120. A label slanted at 45 degrees ends near its tick
  // instead, so its high end is a + anchor.
  const bool fromAnchor = (angle <= 0 || angle >= 90) && (isHorizontalAxis(axis) || (angle != 0 && std::abs(angle) != 90));
  const double low = fromAnchor ? a - m.anchor : a + m.anchor - m.along;
  const double high = low + m.along;
  // The box starts at the frame edge itself, so it covers the tick and the gap as well as the
  // text.
  const double reach = m.across + distance;
  GrRect r;
  switch (axis) {
    case 0:
      r = GrRect{roundAway(frame.left - reach), roundAway(low), frame.left, roundAway(high)};
      break;
    case 1:
      r = GrRect{frame.right, roundAway(low), roundAway(frame.right + reach), roundAway(high)};
      break;
    case 3:
      r = GrRect{roundAway(low), roundAway(frame.top - reach), roundAway(high), frame.top};
      break;
    default:
      r = GrRect{roundAway(low), frame.bottom, roundAway(high), roundAway(frame.bottom + reach)};
      break;
  }
  return r;
}

// Finds the corner where the text begins, at the top of its line, for the label that box encloses.
// That corner travels with the turn: under the bottom axis it is the upper left corner of an
// upright label, the lower left of one reading upwards and the upper right of one reading
// downwards. A change to the anchor rules in box has to be matched here, or the text leaves its
// box.
Point labelReferencePoint(const Measure& m, const FontFacts& font, const Edges& frame, double a, int32_t angle,
                     int32_t axis, double distance) {
  const double l = labelAngleRadians(angle, axis);
  const double sl = std::sin(l);
  const double cl = std::cos(l);
  const double W = m.width;
  const double H = m.height;
  const double u = m.anchor;
  const double D = distance;
  double x = 0;
  double y = 0;
  const bool slanted = angle > 0 && angle < 90;
  const bool backSlanted = angle < 0 && angle > -90;
  switch (axis) {
    case 2: {
      const double B = frame.bottom + D;
      if (slanted) {
        x = a - m.along + u;
        // The text climbs towards its tick, so it begins W * sl lower: 40 wide at 45 degrees
        // starts about 28.3 below B.
        y = B + W * sl;
      } else if (backSlanted) {
        x = a + H * sl - u;
        y = B;
      } else if (angle == 90) {
        x = a - u;
        y = B + W;
      } else if (angle == -90) {
        x = a + H - u;
        y = B;
      } else {
        x = a - u;
        y = B;
      }
      break;
    }
    case 3: {
      // Turns are negated on the top and left axes, so a positive angle reads downwards here and
      // begins at the upper end of the label.
      const double T = frame.top - D;
      if (slanted) {
        x = a + u - W * cl;
        y = T - m.across;
      } else if (backSlanted) {
        x = a - u;
        y = T - H * cl;
      } else if (angle == 90) {
        x = a + H - u;
        y = T - W;
      } else if (angle == -90) {
        x = a - u;
        y = T;
      } else {
        x = a - u;
        y = T - H;
      }
      break;
    }
    case 0: {
      // For the vertical axes labelAngleRadians answers 90 degrees less the angle, so sl and cl
      // trade places: W * sl is now the horizontal run of the text and W * cl the vertical one.
      const double L = frame.left - D;
      if (slanted) {
        x = L - W * sl;
        y = a - m.along + u;
      } else if (backSlanted) {
        x = L - m.across;
        y = a - u + W * cl;
      } else if (angle == 90) {
        x = L;
        y = a - W + u;
      } else if (angle == -90) {
        x = L - H;
        y = a + u;
      } else {
        x = L - W;
        y = a - H + u;
      }
      break;
    }
    default: {
      const double R = frame.right + D;
      if (slanted) {
        x = R;
        y = a - H * sl + u;
      } else if (backSlanted) {
        x = R + H * cl;
        y = a - u;
      } else if (angle == 90) {
        x = R;
        y = a + u;
      } else if (angle == -90) {
        x = R + H;
        y = a - W + u;
      } else {
        x = R;
        y = a - H + u;
      }
      break;
    }
  }
  // The text's own internal leading lies above its glyphs.
  const double i = font.internalLeading;
  // The leading is removed along the text's own upward direction: an upright label with leading 3
  // moves up by 2, a quarter-turned one moves sideways by 3 (half that at -90 on the vertical
  // axes), and slanted ones take half of each component.
  const int32_t magnitude = (std::abs(angle) + 7) / 15 * 15;
  const double t = magnitude * 3.14159265358979323846 / 180;
  double c = 0;
  double s = 0;
  if (magnitude == 0) {
    c = i - 1;
  } else if (magnitude < 90) {
    c = i * std::cos(t) / 2;
    s = i * std::sin(t) / 2;
  } else {
    c = i * std::cos(t);
    s = i * std::sin(t);
    if ((axis == 0 || axis == 1) && angle < 0) s /= 2;
  }
  // The sideways shift goes left when the top of the text faces left, that is, when it reads
  // upwards: positive angles on axes 1 and 2, negative ones on 0 and 3, where the turn is negated.
  if ((angle > 0 && (axis == 1 || axis == 2)) || (angle < 0 && (axis == 0 || axis == 3))) s = -s;
  return Point{roundAway(x + s), roundAway(y - c)};
}

// Compares each label with the last one drawn, not with its direct neighbour. At positions 0, 10,
// 20, 30 with half extents of 6, the labels at 0 and 20 stay. The first is kept unconditionally,
// so the order of the input decides which end is sure of its label; labels that just touch count
// as too close.
std::vector<bool> spacedLabels(const std::vector<double>& at, const std::vector<double>& halfExtents) {
  std::vector<bool> drawn(at.size(), false);
  size_t last = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    drawn[i] = i == 0 || std::abs(at[i] - at[last]) - halfExtents[last] > halfExtents[i];
    if (drawn[i]) last = i;
  }
  return drawn;
}

FontFacts fontFacts(const Graph& graph) {
  FontFacts f;
  const DrawContext* dc = graph.drawContext();
  if (dc == nullptr) return f;
  const TextMetrics& m = dc->textMetrics();
  f.lineHeight = m.lineHeight;
  f.digitWidth = m.digitWidth;
  f.internalLeading = m.internalLeading;
  f.externalLeading = m.externalLeading;
  f.descent = m.descent;
  return f;
}

Measure labelExtent(Graph& graph, std::string_view text, double scale, int32_t angle, int32_t axis, bool allowance) {
  DrawContext* dc = graph.drawContext();
  // Without a device the width counts as 0, and only the font's height contributes to the extent.
  const double w = dc != nullptr && dc->hasDevice() ? dc->measureText(text) : 0;
  return measure(fontFacts(graph), w, scale, angle, axis, allowance);
}

GrRect labelBox(Graph& graph, std::string_view text, double a, int32_t angle, int32_t axis, bool withGap,
                double extra) {
  const Measure m = labelExtent(graph, text, 1, angle, axis, false);
  const double d = extra + (withGap ? labelGap(graph, angle, axis) : 0);
  return box(m, edgesOf(graph.frameRect), a, angle, axis, d);
}

// Expects the label font to be selected at this same angle, as selectLabelFont does; here the
// angle only places the text and goes along with the call.
void drawAxisLabel(Graph& graph, std::string_view text, double a, int32_t angle, int32_t axis, bool withGap,
          double extra, double scale) {
  DrawContext* dc = graph.drawContext();
  if (dc == nullptr || text.empty()) return;
  const Measure m = labelExtent(graph, text, scale, angle, axis, false);
  const double d = extra + (withGap ? labelGap(graph, angle, axis) : 0);
  const Point p = labelReferencePoint(m, fontFacts(graph), edgesOf(graph.frameRect), a, angle, axis, d);
  // Matches the sign selectLabelFont gives the font on these two axes.
  const int32_t turned = axis == 0 || axis == 3 ? -angle : angle;
  (void)dc->drawTextAligned(text, p.x, p.y, 0, turned, scale);
}

}  // namespace axislabel

std::string formatAxisLabel(const GrAxisRecord& record, double value) {
  const AxisScale empty;
  const AxisScale& s = record.range ? *record.range : empty;
  const double divisor = record.unitMultiplier() != 0 ? record.unitMultiplier() : 1;
  double v = value / divisor;
  // A tick meant to be 0 can carry a rounding remainder, as -0.3 + 3 * 0.1 does with about
  // 5.6e-17; without this it would be formatted as a tiny number.
  if (std::fabs(v) < s.tickStep * 0.000005 / divisor) v = 0;
  int32_t flags = (record.axisFlags & kNoThousands) != 0 ? 0 : numflag::kThousands;
  if ((record.axisFlags & kCommaDecimal) != 0) flags |= numflag::kDecimalComma;
  std::string text = formatNumber(v, static_cast<float>(s.labelFormat), flags);
  // Text of nothing but spaces ends up empty: the search fails and the whole string is erased.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  // The zero goes only when both ends of the axis stay below 0.99 in size, so that labels of one
  // axis look alike: 0.25 becomes .25 on an axis up to 0.8 but stays 0.25 on one up to 1.
  // Scientific notation is left as it is.
  if ((record.axisFlags & kKeepLeadingZero) == 0 && std::fabs(s.firstTick / divisor) < 0.99 &&
      std::fabs(s.highEnd / divisor) < 0.99 && text.find('E') == std::string::npos) {
    auto digitAt = [&](size_t i) { return text.size() > i && text[i] >= '0' && text[i] <= '9'; };
    if (text.rfind("0.", 0) == 0 && digitAt(2)) {
      text.erase(0, 1);
    } else if (text.rfind("-0.", 0) == 0 && digitAt(3)) {
      text.erase(1, 1);
    }
  }
  // The prefix and suffix characters come last, because the test for a leading zero needs the
  // number at the start of the text.
  if (record.labelFormat[0] != 0) text.insert(text.begin(), static_cast<char>(record.labelFormat[0]));
  if (record.labelFormat[1] != 0) text.push_back(static_cast<char>(record.labelFormat[1]));
  return text;
}

// Answers the labels in the order they stand from the left or bottom end, hence the swap on an
// inverted axis. Both stay empty when there is no range or no tick.
void axisEndLabels(const GrAxisRecord& record, std::string& first, std::string& last) {
  first.clear();
  last.clear();
  if (!record.range) return;
  const std::vector<double> ticks = tickValues(*record.range);
  if (ticks.empty()) return;
  first = formatAxisLabel(record, ticks.front());
  last = formatAxisLabel(record, ticks.back());
  if ((record.axisFlags & kAxisInverted) != 0) std::swap(first, last);
}

// Works out the stroke once, so that draw only needs a coordinate. Style 0 runs outwards from the
// frame, 1 inwards from the plot edge, 2 crosses the frame and 3 draws nothing; a missing context,
// missing attributes or a higher style also become 3. Kind 1 gives main ticks, kind 2 minor ones.
AxisTickPainter::AxisTickPainter(Graph& graph, int32_t axis, int32_t kind) : graph_(graph), axis_(axis) {
  const GrAxisRecord* record = graph.axisRecord(axis);
  const GrAttributes* a = graph.attributes();
  DrawContext* dc = graph.drawContext();
  style_ = record != nullptr ? record->tickStyle : 3;
  if (a == nullptr || dc == nullptr || style_ > 3) style_ = 3;
  if (style_ == 3) return;
  const bool horizontal = isHorizontalAxis(axis);
  const double s = 100 * (horizontal ? graph.unitsY : graph.unitsX);
  const int32_t m = (deviceWidth(*dc, widthPointsOfCode(a->frameLineWidth)) + 1) / 2;
  const auto u = static_cast<int32_t>(m + 4.2 * s + 1.7);
  const auto t = static_cast<int32_t>(m + 2.1 * s + 0.8);
  const auto r = static_cast<int32_t>(m + 3.8 * s + 0.01);
  const auto w = static_cast<int32_t>(1.5 * s + 1);
  const int32_t A = dc->kind() == DrawContextKind::Screen || dc->kind() == DrawContextKind::Printer ? 1 : 0;
  // The outward direction: coordinates grow to the right and downwards, so it is positive on the
  // right and bottom axes.
  const int32_t h = axis == 1 || axis == 2 ? 1 : -1;
  const GrRect& outer = graph.frameRect;
  const GrRect& inner = graph.plotRect;
  const int32_t outerEdge = axis == 0 ? outer.left : axis == 1 ? outer.right : axis == 2 ? outer.bottom : outer.top;
  const int32_t innerEdge = axis == 0 ? inner.left : axis == 1 ? inner.right : axis == 2 ? inner.bottom : inner.top;
  const int32_t plus = axis == 1 || axis == 2 ? A : 0;
  const int32_t v = kind == 1 ? u : kind == 2 ? t : r;
  switch (style_) {
    case 0:
      start_ = outerEdge + plus + (axis == 3 && kind == 3 ? A : 0);
      length_ = h * (v - (axis == 3 && kind == 3 ? 1 : 0));
      outward_ = kind == 3 ? r : u;
      break;
    case 1:
      start_ = innerEdge + plus;
      length_ = -h * (kind == 1 ? t + w : kind == 2 ? t : r);
      outward_ = static_cast<int32_t>(2 * s);
      break;
    default: {
      const int32_t in = kind == 3 ? r : t;
      start_ = outerEdge - h * in + plus;
      length_ = h * (std::abs(outerEdge - innerEdge) + (kind == 1 ? w + 2 * t : kind == 2 ? 2 * t : 2 * r));
      // The length a crossing tick takes in draw when it falls on a drawn side of the frame.
      second_ = h * (kind == 3 ? r : t + 1);
      outward_ = in;
      break;
    }
  }
  graph.frameSides(a->frameStyle, frameSides_);
  frameLow_ = horizontal ? inner.left : inner.top;
  frameHigh_ = horizontal ? inner.right : inner.bottom;
}

void AxisTickPainter::draw(int32_t coordinate) const {
  DrawContext* dc = graph_.drawContext();
  const GrAttributes* a = graph_.attributes();
  if (style_ == 3 || length_ == 0 || dc == nullptr || a == nullptr) return;
  const bool horizontal = isHorizontalAxis(axis_);
  // The frame's own sides across this axis: left and right for the
  // horizontal axes, bottom and top for the vertical ones.
  const bool lowDrawn = horizontal ? frameSides_[0] : frameSides_[3];
  const bool highDrawn = horizontal ? frameSides_[1] : frameSides_[2];
  int32_t length = length_;
  // One unit of tolerance absorbs the rounding of tick coordinates. On a drawn side an inward tick
  // would run along the frame line and is skipped, a crossing one takes its other length, and an
  // outward one is unaffected.
  const bool onSide = (lowDrawn && std::abs(coordinate - frameLow_) <= 1) ||
                      (highDrawn && std::abs(coordinate - frameHigh_) <= 1);
  if (onSide) {
    if (style_ == 1) return;
    if (style_ == 2) length = second_;
  }
  const double points = tickPenPoints(widthPointsOfCode(a->frameLineWidth));
  GraphLine line = GraphLine::forContext(*dc, a->frameColour, points, 0, 0x80, 0, 0, 2);
  if (horizontal) {
    line.moveTo(coordinate, start_);
    line.lineTo(coordinate, start_ + length);
  } else {
    line.moveTo(start_, coordinate);
    line.lineTo(start_ + length, coordinate);
  }
}

GrRect labelledAxisBox(Graph& graph, int32_t axis, const GrAxisRecord& record, const std::string& lowText,
                       const std::string& highText) {
  const bool horizontal = isHorizontalAxis(axis);
  const double indent = horizontal ? graph.indentWidthPixels(false) : graph.indentHeightPixels(false);
  // Vertical coordinates grow downwards, so the low end of a vertical axis is at the full height
  // less the indent.
  const double start = horizontal ? indent : graph.height * graph.unitsY - indent;
  const double end = horizontal ? graph.width * graph.unitsX - indent : indent;
  if ((record.axisFlags & kAxisLabelsHidden) != 0)
    return labelledAxisBox(graph, axis, record, std::vector<AxisBoxLabel>{}, std::string());
  DrawContext* dc = graph.drawContext();
  const bool measures = dc != nullptr && dc->hasDevice();
  const bool lowWider = !measures || dc->measureText(lowText) >= dc->measureText(highText);
  return labelledAxisBox(graph, axis, record, {AxisBoxLabel{start, lowText}, AxisBoxLabel{end, highText}},
                         lowWider ? lowText : highText);
}

// Answers the space the axis takes outside the frame, in graph units relative to the graph's own
// origin. Labels can widen the box along the axis, while the widest text sets its depth. The
// caller has to select the label font beforehand, since the widths come from the context.
GrRect labelledAxisBox(Graph& graph, int32_t axis, const GrAxisRecord& record,
                       const std::vector<AxisBoxLabel>& labels, const std::string& widest) {
  const GrAttributes* a = graph.attributes();
  // Also guards the divisions by the units at the end.
  if (a == nullptr || graph.unitsX <= 0 || graph.unitsY <= 0) return GrRect{};
  const double framePoints = widthPointsOfCode(a->frameLineWidth);
  const double border = framePoints * 100;
  const axislabel::Edges frame{roundAway(-border * graph.unitsX), roundAway(-border * graph.unitsY),
                               roundAway((graph.width + border) * graph.unitsX),
                               roundAway((graph.height + border) * graph.unitsY)};
  const int32_t angle = axislabel::angleDegrees(record);
  const AxisTickPainter ticks(graph, axis, 1);
  const double extra = ticks.outward();
  const double distance = extra + axislabel::labelGap(graph, angle, axis);
  const bool horizontal = isHorizontalAxis(axis);
  const bool hidden = (record.axisFlags & kAxisLabelsHidden) != 0 || (labels.empty() && widest.empty());
  GrRect out{frame.left, frame.top, frame.right, frame.bottom};
  const axislabel::FontFacts facts = axislabel::fontFacts(graph);
  DrawContext* dc = graph.drawContext();
  const bool measures = dc != nullptr && dc->hasDevice();
  auto widthOf = [&](const std::string& text) {
    return measures ? static_cast<double>(dc->measureText(text)) : 0.0;
  };
  // Along the axis: the labels may reach past the frame.
  if (!hidden) {
    for (const AxisBoxLabel& label : labels) {
      const GrRect r = axislabel::box(axislabel::measure(facts, widthOf(label.text), 1, angle, axis, false),
                                      frame, label.at, angle, axis, distance);
      if (horizontal) {
        out.left = std::min(out.left, r.left);
        out.right = std::max(out.right, r.right);
      } else {
        out.top = std::min(out.top, r.top);
        out.bottom = std::max(out.bottom, r.bottom);
      }
    }
  }
  double reach = 0;
  if (!hidden) {
    // With hidden labels the ticks alone set the depth: a frame line of 1 point at 2 pixels per
    // point gives (1 + 3) * 2 = 8 pixels. Without ticks as well, the depth is 0.
    reach = axislabel::measure(facts, widthOf(widest), 1, angle, axis, false).across + distance;
  } else if (record.tickStyle != 3) {
    reach = (framePoints + 3) * (horizontal ? graph.pixelsPerPointY() : graph.pixelsPerPointX());
  }
  const int32_t r = roundAway(reach);
  switch (axis) {
    case 0: out.right = frame.left, out.left = frame.left - r; break;
    case 1: out.left = frame.right, out.right = frame.right + r; break;
    case 3: out.bottom = frame.top, out.top = frame.top - r; break;
    default: out.top = frame.bottom, out.bottom = frame.bottom + r; break;
  }
  return GrRect{roundAway(out.left / graph.unitsX), roundAway(out.top / graph.unitsY),
                roundAway(out.right / graph.unitsX), roundAway(out.bottom / graph.unitsY)};
}

GrRect axisBox(Graph& graph, int32_t axis) {
  const GrAxisRecord* record = graph.axisRecord(axis);
  if (record == nullptr) return GrRect{};
  std::string first;
  std::string last;
  axisEndLabels(*record, first, last);
  return labelledAxisBox(graph, axis, *record, first, last);
}

DataScaleObject::DataScaleObject(Graph& graph, int32_t axis) : GraphObject(&graph), graph_(graph), axis_(axis) {
  const GrAttributes* a = graph.attributes();
  drawFlags = a != nullptr && a->dataOption != 0 ? kOverData : 0;
}

// An axis without elements shows its partner's record when axes are mirrored, so labels, font and
// flags come from there while axis_ still decides the side.
GrAxisRecord* DataScaleObject::drawnRecord() const {
  GrAxisRecord* own = graph_.axisRecord(axis_);
  const GrAttributes* a = graph_.attributes();
  if (own != nullptr && own->elementCount == 0 && a != nullptr && (a->scaleFlags & kMirroredAxes) != 0)
    return graph_.axisRecord(partnerOf(axis_));
  return own;
}

// Removal switches off labels and ticks in the axis's own record, even where drawing uses the
// partner's; the scale itself stays.
void DataScaleObject::remove() {
  if (GrAxisRecord* r = graph_.axisRecord(axis_)) {
    r->axisFlags = static_cast<uint8_t>(r->axisFlags | kAxisLabelsHidden);
    r->tickStyle = 3;
  }
}

const GrFontRef* DataScaleObject::font() const {
  const GrAxisRecord* r = drawnRecord();
  return r != nullptr ? &r->labelFont : GraphObject::font();
}

uint32_t DataScaleObject::objectTextColour() const {
  const GrAxisRecord* r = drawnRecord();
  return r != nullptr ? r->labelColour : 0;
}

GraphObject* DataScaleObject::cloneInto(Graph* /*target*/) const { return nullptr; }

void DataScaleObject::layout() {
  const GrAxisRecord* record = drawnRecord();
  if (record == nullptr || !record->range) return;
  // Selected before the boxes are computed, because their text widths depend on it.
  axislabel::selectLabelFont(*this, axislabel::angleDegrees(*record), axis_);
  std::string first;
  std::string last;
  axisEndLabels(*record, first, last);
  const GrRect box = labelledAxisBox(graph_, axis_, *record, first, last);
  x = box.left;
  y = box.top;
  width = box.right - box.left;
  height = box.bottom - box.top;
  const DrawContext* dc = drawContext();
  if (axis_ == 1 && dc != nullptr && graph_.unitsX > 0)
    width += roundAway(0.1 * dc->textMetrics().digitWidth / graph_.unitsX);
}

void DataScaleObject::draw() {
  GrAxisRecord* record = drawnRecord();
  DrawContext* dc = drawContext();
  const GrAttributes* a = graph_.attributes();
  if (record == nullptr || !record->range || dc == nullptr || a == nullptr) return;
  // The bounds start crossed and serve only to tell whether anything on the axis widened them. A
  // mirrored axis has no data of its own, so the flag lets it through.
  double low = 1;
  double high = 0;
  bool integer = false;
  graph_.dataRangeOfAxis(axis_, low, high, integer);
  if (low > high && (a->scaleFlags & kMirroredAxes) == 0) return;
  const AxisScale& scale = *record->range;
  const bool horizontal = isHorizontalAxis(axis_);
  const GrRect& plot = graph_.plotRect;
  const int32_t from = horizontal ? plot.left : plot.top;
  const int32_t to = horizontal ? plot.right : plot.bottom;
  struct Tick {
    double value;
    int32_t at;
    std::string text;
    double half;
  };
  std::vector<Tick> ticks;
  const int32_t angle = axislabel::angleDegrees(*record);
  axislabel::selectLabelFont(*this, angle, axis_);
  const bool hidden = (record->axisFlags & kAxisLabelsHidden) != 0;
  for (const double v : tickValues(scale)) {
    const int32_t at = scale.toCoordinate(v);
    // Ticks up to one unit outside the plot are kept as rounding; those further out are dropped.
    if (at == kNoCoordinate || at < from - 1 || at > to + 1) continue;
    Tick t{v, at, formatAxisLabel(*record, v), 0};
    t.half = axislabel::labelExtent(graph_, t.text, 1, angle, axis_, true).spacing / 2;
    ticks.push_back(std::move(t));
  }
  // Reversed so that spacedLabels starts from the highest tick, which is then sure of its label,
  // and thins the crowded ones below it.
  if (scale.logarithmic != 0) std::reverse(ticks.begin(), ticks.end());
  const AxisTickPainter major(graph_, axis_, 1);
  const AxisTickPainter minor(graph_, axis_, 2);
  std::vector<double> at;
  std::vector<double> halves;
  for (const Tick& t : ticks) {
    at.push_back(t.at);
    halves.push_back(t.half);
  }
  const std::vector<bool> labelled = axislabel::spacedLabels(at, halves);
  for (size_t i = 0; i < ticks.size(); ++i) {
    // Stopping between ticks also leaves out the grid lines that would follow.
    if (threadErrorPending() || graph_.pumpDuringDraw()) return;
    const Tick& t = ticks[i];
    // A tick that loses its label for lack of space is drawn as a minor one; when labels are
    // hidden altogether, every tick stays a main one.
    const bool label = !hidden && labelled[i];
    if (label) axislabel::drawAxisLabel(graph_, t.text, t.at, angle, axis_, true, major.outward(), 1);
    (hidden || label ? major : minor).draw(t.at);
  }
  if ((record->axisFlags & kAxisGridLines) != 0) {
    GraphLine grid =
        GraphLine::forContext(*dc, a->gridColour, widthPointsOfCode(a->gridWidth), a->gridPattern, 0x80, 0, 0, 2);
    // The zero line takes the place of the grid line at 0.
    const bool zeroLine = (record->axisFlags & kZeroLineBit) != 0;
    for (const Tick& t : ticks) {
      // Compared with a tolerance because a computed tick at zero may not be exactly 0.
      if (zeroLine && std::fabs(t.value) < 1e-6 * scale.tickStep) continue;
      // Restarts the pattern so that the dashes of neighbouring grid lines line up.
      grid.resetDashPhase();
      if (horizontal) {
        grid.moveTo(t.at, plot.top);
        grid.lineTo(t.at, plot.bottom + 1);
      } else {
        grid.moveTo(plot.left, t.at);
        grid.lineTo(plot.right + 1, t.at);
      }
    }
  }
}

void DataScaleObject::drawZeroLineInPass(int32_t pass) {
  const GrAxisRecord* record = drawnRecord();
  DrawContext* dc = drawContext();
  const GrAttributes* a = graph_.attributes();
  if (record == nullptr || !record->range || dc == nullptr || a == nullptr) return;
  if ((record->axisFlags & kZeroLineBit) == 0) return;
  // Pass 0 takes lines without the in-front bit and pass 1 those with it, so one call per pass
  // draws the line once.
  if (((record->axisFlags & kZeroLineInFront) != 0 ? 1 : 0) != pass) return;
  const AxisScale& scale = *record->range;
  if (scale.logarithmic != 0 && graph_.allPositiveOnAxis(axis_)) return;
  const int32_t at = scale.toCoordinate(0);
  if (at == kNoCoordinate) return;
  const GrRect& plot = graph_.plotRect;
  const bool horizontal = isHorizontalAxis(axis_);
  const int32_t from = horizontal ? plot.left : plot.top;
  const int32_t to = horizontal ? plot.right : plot.bottom;
  // Near the ends the line would merge with the frame: in a plot from 10 to 210 it is drawn at 13
  // to 207.
  if (at <= from + 2 || at >= to - 2) return;
  GraphLine line = GraphLine::forContext(*dc, a->frameColour, tickPenPoints(widthPointsOfCode(a->frameLineWidth)),
                                         0, 0x80, 0, 0, 2);
  if (horizontal) {
    line.moveTo(at, plot.top);
    line.lineTo(at, plot.bottom + 1);
  } else {
    line.moveTo(plot.left, at);
    line.lineTo(plot.right + 1, at);
  }
}

}  // namespace tamrix
