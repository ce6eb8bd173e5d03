/*
 * Draws curves, angled lines and confidence ellipses over the first layer of the same graph. Each
 * draw() first asks overlayScales() for the axis scales and gives up when it returns false;
 * overlayLine() then builds the line drawer, and points computed in data values pass through
 * toCoordinate() just before moveTo() and lineTo(). The geometry itself (curveValue() and
 * traceCurve(), endsWithin(), pointAt()) works in data units and knows nothing of the plot. A swap
 * flag is handed to the drawer, so this geometry is the same whichever way x runs. The clone
 * methods carry each layer's own parameters across and leave the shared state to copyStateInto().
 */
#include "graph/layers/xy_overlays.h"

#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_line.h"
#include "matrix/numeric/numeric_helpers.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

namespace {

// Infinities count as missing too, so an overflow in exp() or pow() is dropped in the same way as
// NA.
bool isMissing(double v) { return !std::isfinite(v); }

constexpr double kOneDegree = 0.017453292522222223;
constexpr uint32_t kRoundEnds = 0;


}  // namespace

void XYOverlayLayer::applyDefaultStyles(bool /*keepAxes*/) {
  if (GrLineStyle* st = elementLineStyle(0)) {
    // The same flag is set in the symbol and cleared in the pattern, so the overlay shows a line
    // without markers at its points.
    st->symbol |= GrLineStyle::kHidden;
    st->linePattern &= static_cast<uint8_t>(~GrLineStyle::kHidden);
  }
}

XYLineLayer::XYLineLayer(Graph* graph, std::vector<double> coefficients)
    : XYOverlayLayer(graph), coefficients_(std::move(coefficients)) {
  elementCount = 1;
}

void XYLineLayer::classifyElements() {
  elementCount = 1;
  drawnCount = 0;
  lineCount = 0;
  fillCount = 0;
}

void XYAngleLineLayer::classifyElements() {
  elementCount = 1;
  drawnCount = 0;
  lineCount = 0;
  fillCount = 0;
}

void XYEllipseLayer::classifyElements() {
  elementCount = 2;
  drawnCount = 2;
  lineCount = 0;
  fillCount = 0;
}

bool XYOverlayLayer::overlayScales(const AxisScale*& xScale, const AxisScale*& yScale, bool& swap,
                                   bool fromElements) const {
  Graph* g = graph();
  // draw() relies on these tests: after a true result graph() is not null and both scales are set.
  // On false the output scales may still be null.
  if (g == nullptr || g->layerCount() == 0 || g->drawContext() == nullptr) return false;
  GraphLayer* first = g->layer(0);
  if (first == nullptr || (first->typeWordsOfLayer().type & 0x0F) != 1) return false;
  // Fallback axis codes, kept when the element concerned has no line style.
  int32_t xCode = 2;
  int32_t yCode = 0;
  if (fromElements) {
    const GrLineStyle* sx = elementLineStyle(0);
    const GrLineStyle* sy = elementLineStyle(1);
    if (sx != nullptr) xCode = sx->axisCode;
    if (sy != nullptr) yCode = sy->axisCode;
    // Elements styled as curves both name the vertical axis they are drawn
    // against: the x is then the first layer's, as for the other overlays
    // (taking the first element's would put x on the y scale).
    const int32_t x = first->xElementIndex();
    const GrLineStyle* firstX = x >= 0 ? first->elementLineStyle(x) : nullptr;
    if (isHorizontalAxis(xCode) == isHorizontalAxis(yCode) && firstX != nullptr) xCode = firstX->axisCode;
  } else {
    const int32_t x = first->xElementIndex();
    if (x < 0) return false;
    const GrLineStyle* sx = first->elementLineStyle(x);
    const GrLineStyle* sy = elementLineStyle(0);
    if (sx != nullptr) xCode = sx->axisCode;
    if (sy != nullptr) yCode = sy->axisCode;
  }
  GrAxisRecord* xa = g->axisRecord(xCode);
  GrAxisRecord* ya = g->axisRecord(yCode);
  if (xa == nullptr || ya == nullptr) return false;
  xScale = &xa->ensureRange();
  yScale = &ya->ensureRange();
  swap = !isHorizontalAxis(xCode);
  return true;
}

// Dereferences graph() without a test, so call it only after overlayScales() has returned true.
// Without a style it draws in colour 0 at width 1 with pattern 0.
GraphLine XYOverlayLayer::overlayLine() const {
  const GrLineStyle* st = elementLineStyle(0);
  const uint32_t colour = st != nullptr ? st->lineColour : 0;
  const double width = st != nullptr ? widthPointsOfCode(st->lineWidth) : 1;
  const int32_t pattern = st != nullptr ? st->linePattern & 0x7F : 0;
  return GraphLine::fromValues(*graph(), colour, width, pattern, 0x80, 0, false, kRoundEnds, 0);
}

XYLineLayer::XYLineLayer(Graph* graph, double c1, double c2, int32_t xCode, int32_t yCode, double px, double py)
    : XYLineLayer(graph, std::vector<double>{c1, c2}) {
  setTransforms(xCode, px, yCode, py);
}

void XYLineLayer::setTransforms(int32_t xCode, double px, int32_t yCode, double py) {
  xCode_ = xCode;
  px_ = px;
  yCode_ = yCode;
  py_ = py;
}

std::unique_ptr<GraphLayer> XYLineLayer::cloneInto(Graph* graph) const {
  auto copy = std::make_unique<XYLineLayer>(graph, coefficients_);
  copy->setTransforms(xCode_, px_, yCode_, py_);
  // fixedRange is no constructor argument and has to be copied by hand; without this the clone
  // would draw with the widened x range.
  copy->fixedRange = fixedRange;
  copyStateInto(*copy);
  return copy;
}

// Transforms x to t, sums c0 + c1 t + c2 t^2 and so on, then undoes the y transform. With
// coefficients {1, 2} and reciprocal codes on both sides, x = 0.5 gives t = 2, the sum 5 and the
// result 0.2.
double XYLineLayer::curveValue(double x) const {
  using namespace curvetransform;
  double t = x;
  switch (xCode_) {
    case kLog:
      t = x > 0 ? std::log(x) : NA;
      break;
    case kReciprocal:
      t = x != 0 ? 1 / x : NA;
      break;
    case kPower:
      t = std::pow(x, px_);
      break;
    case kBoxCox:
      // At power 0 the Box-Cox transform is the logarithm, which also avoids dividing by zero.
      // With px_ = 2, x = 3 gives (9 - 1) / 2 = 4; the inverse below turns 4 back into sqrt(4 * 2
      // + 1) = 3.
      t = px_ == 0 ? (x > 0 ? std::log(x) : NA) : (std::pow(x, px_) - 1) / px_;
      break;
    default:
      break;
  }
  // A transform that fails gives NA and leaves no error behind.
  if (threadErrorPending()) threadErrorClear();
  if (isMissing(t)) return NA;
  double y = 0;
  double power = 1;
  for (double c : coefficients_) {
    // draw() tests just the first two coefficients, so a missing higher one is caught here and
    // leaves the whole curve NA.
    if (isMissing(c)) return NA;
    y += c * power;
    power *= t;
  }
  switch (yCode_) {
    case kLog:
      y = std::exp(y);
      break;
    case kReciprocal:
      y = y != 0 ? 1 / y : NA;
      break;
    case kPower:
      y = std::pow(y, 1 / py_);
      break;
    case kBoxCox:
      y = py_ == 0 ? std::exp(y) : std::pow(y * py_ + 1, 1 / py_);
      break;
    default:
      break;
  }
  return isMissing(y) ? NA : y;
}

// Walks the curve from left to right, comparing each point with the one before. `open` tells
// whether the last run may still be extended; leaving the extent, a missing value or a pole closes
// it, so the next visible point starts a new run and no line bridges the gap.
CurveTrace XYLineLayer::traceCurve(double xLow, double xHigh, int32_t steps, double yLow, double yHigh,
                                   double belowValue, double aboveValue) const {
  CurveTrace trace;
  // Keeps the division below from meeting zero steps.
  steps = std::max(steps, 1);
  const double step = (xHigh - xLow) / steps;
  bool open = false;
  double px = 0;
  double py = NA;
  for (int32_t i = 0; i <= steps; ++i) {
    // Computed from the index rather than by repeated addition, so rounding does not build up
    // along the curve.
    const double x = xLow + i * step;
    const double y = curveValue(x);
    const bool inside = !isMissing(y) && y >= yLow && y <= yHigh;
    // Must come before the edge test: a jump across a pole is no real crossing and must not be
    // interpolated. The pole is placed midway between the two x values.
    if (!isMissing(py) && !isMissing(y) &&
        ((py < belowValue && y > aboveValue) || (py > aboveValue && y < belowValue))) {
      // The curve ran off one end and came back at the other: a pole.
      trace.poles.push_back((px + x) / 2);
      open = false;
    } else if (!isMissing(py) && !isMissing(y)) {
      const bool wasInside = py >= yLow && py <= yHigh;
      if (wasInside != inside) {
        // The value outside the extent decides which edge is crossed, and linear interpolation
        // finds where. From (1, 8) to (2, 12) with yHigh = 10, the cut is at 1 + (10 - 8) / (12 -
        // 8) * 1 = 1.5.
        const double edge = (inside ? py : y) > yHigh ? yHigh : yLow;
        const double cross = px + (edge - py) / (y - py) * (x - px);
        if (inside) {
          // The new run begins on the edge; the current point is appended to it further down.
          trace.runs.push_back({{cross, edge}});
          open = true;
        } else if (open) {
          trace.runs.back().push_back({cross, edge});
          open = false;
        }
      }
    }
    if (inside) {
      if (!open) {
        trace.runs.emplace_back();
        open = true;
      }
      trace.runs.back().push_back({x, y});
    } else if (isMissing(y)) {
      open = false;
    }
    px = x;
    py = y;
  }
  return trace;
}

void XYLineLayer::draw() {
  const AxisScale* xs = nullptr;
  const AxisScale* ys = nullptr;
  bool swap = false;
  if (coefficients_.size() < 2 || isMissing(coefficients_[0]) || isMissing(coefficients_[1])) return;
  if (!overlayScales(xs, ys, swap, false)) return;
  const GrRect& plot = graph()->plotRect;
  const int32_t across = swap ? plot.bottom - plot.top : plot.right - plot.left;
  // One step per coordinate unit of the plot along x, at least 1 and at most 500.
  const int32_t steps = std::clamp(across, 1, 500);
  double low = xs->lowEnd;
  double high = xs->highEnd;
  // Unless the range is fixed, the curve runs 0.4 % past both ends: a scale of 0 to 100 is traced
  // from -0.4 to 100.4.
  if (fixedRange == 0) {
    const double range = high - low;
    low -= 0.004 * range;
    high += 0.004 * range;
  }
  // The ends are sorted because traceCurve() needs yLow <= yHigh, whichever way the scale runs.
  const CurveTrace trace = traceCurve(low, high, steps, std::min(ys->lowEnd, ys->highEnd),
                                      std::max(ys->lowEnd, ys->highEnd), ys->firstTick, ys->highEnd);
  GraphLine line = overlayLine();
  line.setSwapAxes(swap);
  for (const auto& run : trace.runs) {
    // A true result abandons the rest of the drawing, poles included.
    if (graph()->pumpDuringDraw()) return;
    if (run.empty()) continue;
    line.moveTo(xs->toCoordinate(run[0].first), ys->toCoordinate(run[0].second));
    for (size_t i = 1; i < run.size(); ++i) line.lineTo(xs->toCoordinate(run[i].first), ys->toCoordinate(run[i].second));
  }
  // A pole's line spans the whole plot along y, which is left to right when x runs vertically.
  const int32_t top = swap ? plot.left : plot.top;
  const int32_t bottom = swap ? plot.right : plot.bottom;
  for (double pole : trace.poles) {
    const int32_t at = xs->toCoordinate(pole);
    line.moveTo(at, top);
    line.lineTo(at, bottom);
  }
}

// Subtracting whole multiples of pi leaves the same line: -pi/4 has floor(-0.25) = -1 and becomes
// 3 pi/4.
XYAngleLineLayer::XYAngleLineLayer(Graph* graph, double x, double y, double angle)
    : XYOverlayLayer(graph), x_(x), y_(y), angle_(angle - std::floor(angle / kPi) * kPi) {
  elementCount = 1;
}

std::unique_ptr<GraphLayer> XYAngleLineLayer::cloneInto(Graph* graph) const {
  auto copy = std::make_unique<XYAngleLineLayer>(graph, x_, y_, angle_);
  copy->reserved = reserved;
  copyStateInto(*copy);
  return copy;
}

// The angle is negated, so the slope in data units is -tan(angle_): at 3 pi/4 it is 1. Through (0,
// 0) in a box of x -10 to 10 and y -5 to 5, the left end starts at (-10, -10) and moves to (-5,
// -5). The ends are stored as x, y, x, y.
void XYAngleLineLayer::endsWithin(double xLow, double xHigh, double yLow, double yHigh, double ends[4]) const {
  const double s = std::sin(-angle_);
  const double c = std::cos(-angle_);
  const double xs[2] = {xLow, xHigh};
  for (int i = 0; i < 2; ++i) {
    double x = xs[i];
    double y = y_ + (x - x_) * s / c;
    // A steep line leaves through the bottom or the top before the side.
    if (y < yLow || y > yHigh) {
      y = y < yLow ? yLow : yHigh;
      x = x_ + (y - y_) * c / s;
    }
    ends[2 * i] = x;
    ends[2 * i + 1] = y;
  }
}

void XYAngleLineLayer::draw() {
  const AxisScale* xs = nullptr;
  const AxisScale* ys = nullptr;
  bool swap = false;
  if (!overlayScales(xs, ys, swap, false)) return;
  const double xr = xs->highEnd - xs->lowEnd;
  const double yr = ys->highEnd - ys->lowEnd;
  double ends[4];
  endsWithin(xs->lowEnd - 0.004 * xr, xs->highEnd + 0.004 * xr, ys->lowEnd - 0.004 * yr, ys->highEnd + 0.004 * yr,
             ends);
  GraphLine line = overlayLine();
  line.setSwapAxes(swap);
  line.moveTo(xs->toCoordinate(ends[0]), ys->toCoordinate(ends[1]));
  line.lineTo(xs->toCoordinate(ends[2]), ys->toCoordinate(ends[3]));
}

XYEllipseLayer::XYEllipseLayer(Graph* graph, double centreX, double centreY, double varianceX, double covariance,
                               double varianceY, double level, double df, bool followAxes)
    : XYOverlayLayer(graph), cx_(centreX), cy_(centreY), follow_(followAxes) {
  elementCount = 2;
  double larger = 0;
  double smaller = 0;
  // (c, s): the unit eigenvector of the larger eigenvalue.
  double c = 1;
  double s = 0;
  symmetricEigen2x2(larger, smaller, varianceX, covariance, varianceY, &c, &s);
  // Twice the F(2, df) quantile tends to the chi-square one as df grows, so the two branches agree
  // at the upper switch.
  k_ = df <= 0 || df >= 100000 ? chiSquareQuantile(level, 2) : 2 * fQuantile(level, 2, df);
  // Rounding can make an eigenvalue of a nearly singular covariance slightly negative; the clamp
  // gives a zero semi-axis instead of NaN.
  p_ = std::sqrt(std::max(k_ * smaller, 0.0));
  q_ = std::sqrt(std::max(k_ * larger, 0.0));
  // This angle makes (b_, d_) the larger semi-axis q_ along the eigenvector and (a_, c_) the
  // smaller p_ at right angles to it. For variances 4 and 1 without covariance, theta_ is -pi/2,
  // so b_ = -q_ and c_ = p_: the long axis lies along x.
  theta_ = -std::atan2(c, -s);
  a_ = p_ * std::cos(theta_);
  b_ = q_ * std::sin(theta_);
  c_ = -p_ * std::sin(theta_);
  d_ = q_ * std::cos(theta_);
}

// Copies the derived values as they are, so a clone needs no new eigenvectors or quantiles.
XYEllipseLayer::XYEllipseLayer(Graph* graph, const XYEllipseLayer& o)
    : XYOverlayLayer(graph),
      cx_(o.cx_),
      cy_(o.cy_),
      k_(o.k_),
      p_(o.p_),
      q_(o.q_),
      theta_(o.theta_),
      a_(o.a_),
      b_(o.b_),
      c_(o.c_),
      d_(o.d_),
      follow_(o.follow_) {
  elementCount = 2;
}

std::unique_ptr<GraphLayer> XYEllipseLayer::cloneInto(Graph* graph) const {
  // The copying constructor is private and out of reach of std::make_unique, hence the plain new.
  std::unique_ptr<XYEllipseLayer> copy(new XYEllipseLayer(graph, *this));
  copyStateInto(*copy);
  return copy;
}

void XYEllipseLayer::pointAt(double t, double& x, double& y) const {
  x = cx_ + a_ * std::cos(t) + b_ * std::sin(t);
  y = cy_ + c_ * std::cos(t) + d_ * std::sin(t);
}

void XYEllipseLayer::draw() {
  const AxisScale* xs = nullptr;
  const AxisScale* ys = nullptr;
  bool swap = false;
  if (!overlayScales(xs, ys, swap, true)) return;
  GraphLine line = overlayLine();
  line.setSwapAxes(swap);
  double x = 0;
  double y = 0;
  pointAt(0, x, y);
  line.moveTo(xs->toCoordinate(x), ys->toCoordinate(y));
  for (int32_t k = 0; k < 360; ++k) {
    pointAt(k * kOneDegree, x, y);
    line.lineTo(xs->toCoordinate(x), ys->toCoordinate(y));
  }
  // Returns to the exact starting point; the loop stops at 359 degrees and would leave a gap.
  pointAt(0, x, y);
  line.lineTo(xs->toCoordinate(x), ys->toCoordinate(y));
}

void XYEllipseLayer::widenRange(int32_t side, double& low, double& high) const {
  // a cos t + b sin t peaks at sqrt(a^2 + b^2), so the reach is exact and needs no sampling of
  // points. The range is only ever widened.
  const double r = side == 0 ? std::sqrt(a_ * a_ + b_ * b_) : std::sqrt(c_ * c_ + d_ * d_);
  const double centre = side == 0 ? cx_ : cy_;
  low = std::min(low, centre - r);
  high = std::max(high, centre + r);
}

}  // namespace tamrix
