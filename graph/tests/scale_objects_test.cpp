// The axis scale objects: label geometry against values worked by hand
// from a fake font, label texts, the user scale's label steps, and the
// objects in a drawn graph (slots, hiding, zero lines and grid lines).

#include "graph/axes/scale_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/axis/time_scale.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/quiet_backend.h"
#include "graph/tests/rendered_graphs.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using axislabel::Edges;
using axislabel::FontFacts;

// Line height 16, digit 8, internal leading 3, no external leading,
// descent 4: the label height is 13.
constexpr FontFacts kFont{16, 8, 3, 0, 4};
constexpr Edges kFrame{100, 50, 600, 350};

TEST(AxisLabelGeometry, AngleCodesAndGaps) {
  EXPECT_EQ(axislabel::angleOfCode(0), 0);
  EXPECT_EQ(axislabel::angleOfCode(1), 90);
  EXPECT_EQ(axislabel::angleOfCode(4), 45);
  EXPECT_EQ(axislabel::angleOfCode(7), 0);
  EXPECT_EQ(axislabel::angleOfCode(13), -90);
  Graph g(grtype::kLine, 0, nullptr, nullptr);
  g.unitsX = 0.02;  // 2 pixels a point
  g.unitsY = 0.03;  // 3 pixels a point
  EXPECT_DOUBLE_EQ(axislabel::labelGap(g, 0, 2), 9) << "3 points below the bottom axis";
  EXPECT_DOUBLE_EQ(axislabel::labelGap(g, 0, 3), 4.5) << "1.5 points above the top axis";
  EXPECT_DOUBLE_EQ(axislabel::labelGap(g, 45, 2), 4.5);
  EXPECT_DOUBLE_EQ(axislabel::labelGap(g, -90, 0), 6) << "vertical axes use the horizontal points";
  EXPECT_DOUBLE_EQ(axislabel::labelGap(g, 30, 1), 3);
}

TEST(AxisLabelGeometry, BoxesAndTextPointsByAxisAndAngle) {
  struct Case {
    const char* what;
    int32_t axis;
    int32_t angle;
    double a;
    double along;
    double across;
    double anchor;
    GrRect box;
    int32_t x;
    int32_t y;
  };
  const double r = std::sqrt(0.5);
  // A label 40 pixels wide, 10 pixels off the frame.
  const Case cases[] = {
      // Anchor 0.5: from 480, its top 10 below the frame, raised by the
      // internal leading less 1.
      {"bottom, flat", 2, 0, 500, 40, 13, 20, {480, 350, 520, 373}, 480, 358},
      // Anchor 0.6 and the descent: u = 0.4 (16 - 4 - 3) + 4.
      {"left, flat", 0, 0, 200, 13, 40, 7.6, {50, 195, 100, 208}, 50, 193},
      {"bottom, upright", 2, 90, 500, 13, 40, 4.5, {496, 350, 509, 400}, 493, 400},
      {"bottom, 45 degrees", 2, 45, 500, 53 * r, 53 * r, 8.5 * r, {469, 350, 506, 397}, 467, 387},
      {"left, -90 degrees", 0, -90, 200, 40, 13, 20, {77, 180, 100, 220}, 76, 220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const axislabel::Measure m = axislabel::measure(kFont, 40, 1, c.angle, c.axis, false);
    EXPECT_NEAR(m.along, c.along, 1e-9);
    EXPECT_NEAR(m.across, c.across, 1e-9);
    EXPECT_NEAR(m.anchor, c.anchor, 1e-9);
    const GrRect b = axislabel::box(m, kFrame, c.a, c.angle, c.axis, 10);
    EXPECT_EQ(b.left, c.box.left);
    EXPECT_EQ(b.top, c.box.top);
    EXPECT_EQ(b.right, c.box.right);
    EXPECT_EQ(b.bottom, c.box.bottom);
    const axislabel::Point p = axislabel::labelReferencePoint(m, kFont, kFrame, c.a, c.angle, c.axis, 10);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  // The spacing allowance: 0.4 digits wider and two thirds of the leading.
  const axislabel::Measure spaced = axislabel::measure(kFont, 40, 1, 0, 2, true);
  EXPECT_DOUBLE_EQ(spaced.width, 43.2);
  EXPECT_DOUBLE_EQ(spaced.height, 14);
  EXPECT_DOUBLE_EQ(spaced.spacing, 43.2);
  EXPECT_DOUBLE_EQ(axislabel::measure(kFont, 40, 1, 45, 2, true).spacing, 14 / r);
}

TEST(AxisLabelGeometry, LabelsKeepApart) {
  // Labels 100 wide on ticks 40 apart: every third one is drawn.
  std::vector<double> at;
  for (int32_t i = 0; i < 8; ++i) at.push_back(40.0 * i);
  const std::vector<bool> drawn = axislabel::spacedLabels(at, std::vector<double>(at.size(), 50));
  EXPECT_EQ(drawn, (std::vector<bool>{true, false, false, true, false, false, true, false}));
  // A narrow label between wide ones is judged by both halves.
  EXPECT_EQ(axislabel::spacedLabels({0, 30, 90, 120}, {40, 5, 40, 5}),
            (std::vector<bool>{true, false, true, false}));
}

// An axis record with a scale from first to high by step in a format.
GrAxisRecord scaleRecord(double first, double high, double step, double format) {
  GrAxisRecord r;
  AxisScale& s = r.ensureRange();
  s.firstTick = first;
  s.lowEnd = first;
  s.highEnd = high;
  s.tickStep = step;
  s.labelFormat = format;
  return r;
}

TEST(AxisLabelText, FormatsSeparatorsZerosAndAffixes) {
  struct Case {
    const char* what;
    double first;
    double high;
    double format;
    uint8_t flags;
    const char* units;
    uint8_t prefix;
    uint8_t suffix;
    double value;
    const char* want;
  };
  const Case cases[] = {
      {"small scale drops the zero", 0, 0.8, 4.1, 0, "", 0, 0, 0.4, ".4"},
      {"and keeps the minus", -0.8, 0.8, 4.1, 0, "", 0, 0, -0.4, "-.4"},
      {"LEADZERO keeps it", 0, 0.8, 4.1, 0x40, "", 0, 0, 0.4, "0.4"},
      {"a scale past 0.99 keeps it", 0, 2, 4.1, 0, "", 0, 0, 0.4, "0.4"},
      {"a value within a millionth step is 0", -2, 2, 4.1, 0, "", 0, 0, -1e-7, "0.0"},
      {"thousands", 0, 20000, 6.0, 0, "", 0, 0, 12000, "12,000"},
      {"without them", 0, 20000, 6.0, 0x20, "", 0, 0, 12000, "12000"},
      {"comma decimals", 0, 20000, 8.1, 0x10, "", 0, 0, 12000.5, "12.000,5"},
      {"in thousands", 0, 20000, 2.0, 0, "K", 0, 0, 12000, "12"},
      {"prefix and suffix", 0, 20000, 6.0, 0, "", '$', '%', 12000, "$12,000%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrAxisRecord r = scaleRecord(c.first, c.high, 0.2, c.format);
    r.axisFlags = c.flags;
    if (*c.units != 0) r.setUnitsOption(vstring(c.units));
    r.labelFormat[0] = c.prefix;
    r.labelFormat[1] = c.suffix;
    EXPECT_EQ(formatAxisLabel(r, c.value), c.want);
  }
}

TEST(AxisLabelText, EndLabelsFollowTheTicks) {
  struct Case {
    const char* what;
    double first;
    double high;
    double step;
    double format;
    double multiplier;  // of a log axis, else 0
    int32_t shortSpan;
    uint8_t flags;
    const char* low;
    const char* top;
  };
  const Case cases[] = {
      {"the last tick, not the high end", 0, 10.5, 2, 2.0, 0, 0, 0, "0", "10"},
      {"inverted", 0, 10.5, 2, 2.0, 0, 0, kAxisInverted, "10", "0"},
      // 1, 2, ..., 9, 10, 20, ... on a short span; by the multiplier beyond.
      {"short log", 1, 1000, 1, 6.0, 10, 1, 0, "1", "1,000"},
      {"short log, 2 to 9 not reached", 1, 95, 1, 6.0, 10, 1, 0, "1", "90"},
      {"long log", 1, 5e6, 1, 10.0, 10, 0, 0, "1", "1,000,000"},
      {"long log by hundreds", 1, 5e6, 1, 10.0, 100, 0, 0, "1", "1,000,000"},
      // A short span by hundreds still counts through each decade:
      // 1 ... 9, 10, 20 ... 90, 100, 200, 300.
      {"short log by hundreds", 1, 300, 1, 6.0, 100, 1, 0, "1", "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrAxisRecord r = scaleRecord(c.first, c.high, c.step, c.format);
    r.axisFlags = c.flags;
    r.range->logarithmic = c.multiplier > 0 ? 1 : 0;
    r.range->logMultiplier = c.multiplier;
    r.range->shortSpan = c.shortSpan;
    std::string first;
    std::string last;
    axisEndLabels(r, first, last);
    EXPECT_EQ(first, c.low);
    EXPECT_EQ(last, c.top);
  }
}

TEST(UserScaleSteps, FormatsAndIntervalsByHand) {
  struct Case {
    const char* what;
    double start;
    double step;
    int32_t n;
    double length;
    double digit;
    double format;
    double interval;
  };
  const Case cases[] = {
      // 0.5: one decimal, 3 wide; k = 1 + int(4.15 x 8 x 10 / L).
      {"every step", 0, 0.5, 10, 1000, 8, 3.101, 0.5},
      {"every other, whole numbers", 0, 0.5, 10, 200, 8, 1.001, 1},
      // Steps of one: k = 1 + int(3.1 x 7 x 100 / L), 5 or a multiple of 10.
      {"k 5 stays", 0, 1, 100, 500, 7, 2.001, 5},
      {"k 11 becomes 20", 0, 1, 100, 200, 7, 2.001, 20},
      // 0.25 gives two decimals; k 9 becomes 10, one decimal dropped.
      {"quarter steps", 0, 0.25, 40, 200, 8, 3.101, 2.5},
      {"k 5 is kept as it is", 0, 0.25, 12, 100, 8, 4.201, 1.25},
      {"a negative start is a character wider", -50, 10, 10, 1000, 8, 3.001, 10},
      {"wider than 8 is the general form", 1e8, 1e7, 10, 1000, 8, -8, 1e7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Graph g(grtype::kBar, 0, nullptr, nullptr);
    UserScaleObject u(g, c.start, c.step, 1);
    u.chooseLabelSteps(c.n, c.length, c.digit);
    EXPECT_NEAR(u.labelFormat(), c.format, 1e-9);
    EXPECT_NEAR(u.labelInterval(), c.interval, 1e-9);
  }
  Graph g(grtype::kBar, 0, nullptr, nullptr);
  UserScaleObject u(g, 0, 0.25, 1);
  u.chooseLabelSteps(40, 200, 8);
  EXPECT_EQ(u.valueLabel(2.5), "2.5");
  EXPECT_EQ(u.valueLabel(10), "10.0") << "a value wider than its format is written whole";
}

// ARGB words of a rendered surface.
uint32_t rgb(const draw::ImageSurface& s, int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + static_cast<size_t>(y) * static_cast<size_t>(s.stride()) + 4 * x, 4);
  return v & 0xFFFFFF;
}

class DrawnScales : public testing::ThreadErrorFixture {};

TEST_F(DrawnScales, EachValueAxisWithElementsHasItsObject) {
  const std::unique_ptr<Graph> bars = testing::stackedBarGraph();
  (void)testing::renderGraph(*bars, 560, 400);
  ASSERT_GE(bars->childCount(), kFirstUserSlot);
  auto* left = dynamic_cast<DataScaleObject*>(bars->childAt(0));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->axis(), 0);
  for (int32_t slot : {1, 2, 3}) EXPECT_EQ(bars->childAt(slot), nullptr) << slot;
  // The box lies left of the frame and covers the end labels.
  EXPECT_LT(left->x, 0);
  EXPECT_GT(left->width, 0);
  EXPECT_GT(left->height, bars->height);
  const std::unique_ptr<Graph> scatter = testing::scatterWithOverlays();
  (void)testing::renderGraph(*scatter, 560, 400);
  ASSERT_NE(dynamic_cast<DataScaleObject*>(scatter->childAt(2)), nullptr);
  EXPECT_GE(scatter->childAt(2)->y, scatter->height) << "the bottom axis lies below the frame";
  // Removing an axis hides it; the object stays.
  GraphObject* bottom = scatter->childAt(2);
  bottom->remove();
  EXPECT_EQ(scatter->childAt(2), bottom);
  EXPECT_NE(scatter->axisRecord(2)->axisFlags & kAxisLabelsHidden, 0);
  EXPECT_EQ(scatter->axisRecord(2)->tickStyle, 3);
}

TEST_F(DrawnScales, ZeroLinesAndGridLines) {
  const std::unique_ptr<Graph> g = testing::scatterWithOverlays();
  (void)g->setAxisFlag2(0, true);
  (void)g->setAxisFlag2(2, true);
  // The grid line at 0 does not cover the zero line.
  g->axisRecord(0)->axisFlags |= kAxisGridLines;
  g->attributes()->dataOption = 1;
  const auto s = testing::renderGraph(*g, 560, 400);
  const GrRect p = g->plotRect;
  const int32_t y0 = g->axisRecord(0)->range->toCoordinate(0);
  const int32_t x0 = g->axisRecord(2)->range->toCoordinate(0);
  ASSERT_GT(y0, p.top + 2);
  ASSERT_LT(y0, p.bottom - 2);
  int32_t dark = 0;
  for (int32_t x = p.left + 3; x < p.right - 3; x += 7) dark += rgb(*s, x, y0) == 0 ? 1 : 0;
  EXPECT_GT(dark, (p.right - p.left) / 7 * 3 / 4) << "a horizontal line at 0";
  dark = 0;
  for (int32_t y = p.top + 3; y < p.bottom - 3; y += 7) dark += rgb(*s, x0, y) == 0 ? 1 : 0;
  EXPECT_GT(dark, (p.bottom - p.top) / 7 * 3 / 4) << "a vertical line at 0";

  // 0 on the plot edge draws nothing: the picture does not change.
  const std::unique_ptr<Graph> plain = testing::stackedBarGraph();
  const std::unique_ptr<Graph> zero = testing::stackedBarGraph();
  (void)zero->setAxisFlag2(0, true);
  const auto a = testing::renderGraph(*plain, 400, 300);
  const auto b = testing::renderGraph(*zero, 400, 300);
  EXPECT_EQ(std::memcmp(a->data(), b->data(), static_cast<size_t>(a->stride()) * 300), 0);

  // Grid lines across the plot at the ticks, in the grid colour.
  const std::unique_ptr<Graph> grid = testing::stackedBarGraph();
  grid->axisRecord(0)->axisFlags |= kAxisGridLines;
  const auto c = testing::renderGraph(*grid, 400, 300);
  const int32_t y10 = grid->axisRecord(0)->range->toCoordinate(10);
  const uint32_t want = grid->attributes()->gridColour;
  // Right of the last bar the grid line is alone.
  const int32_t x = grid->plotRect.right - 3;
  EXPECT_EQ(rgb(*c, x, y10), ((want & 0xFF) << 16) | (want & 0xFF00) | ((want >> 16) & 0xFF));
  EXPECT_EQ(rgb(*a, x, y10), 0xFFFFFFu);
}

// Dark pixels of the band below the frame where the labels stand.
int32_t labelPixels(const draw::ImageSurface& s, const Graph& g) {
  int32_t n = 0;
  for (int32_t y = g.frameRect.bottom + 12; y < g.frameRect.bottom + 30 && y < s.height(); ++y)
    for (int32_t x = g.plotRect.left; x < g.plotRect.right; ++x) {
      const uint32_t c = rgb(s, x, y);
      n += (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100 ? 1 : 0;
    }
  return n;
}

TEST_F(DrawnScales, ObservationAxisLabelsKeepApart) {
  // An annual sample 1990-2009 is labelled from its calendar: years on
  // the decade ladder 1, 2, 5, 10, each period at least a label wide.
  const std::unique_ptr<Graph> g = testing::datedLineGraph();
  const int32_t ladder[] = {1, 2, 5, 10, 20};
  int32_t previousStep = 0;
  // Frames of 12, 5 and 2 inches: the narrower, the fewer years labelled.
  for (const double inches : {12.0, 5.0, 2.0}) {
    SCOPED_TRACE(inches);
    g->setFrameSize(inches, 3);
    const auto s = testing::renderGraph(*g, 560, 400);
    auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->axisIndex(), 2);
    ASSERT_TRUE(axis->calendarLabelling());
    EXPECT_EQ(axis->labelText(0), "1990");
    EXPECT_EQ(axis->labelText(19), "2009");
    const TickLevel& labels = axis->dateLevels().level[2];
    EXPECT_EQ(labels.unit, kUnitAnnual);
    EXPECT_NE(std::find(std::begin(ladder), std::end(ladder), labels.step), std::end(ladder)) << labels.step;
    EXPECT_GE(labels.step * axis->drawnSpacing(), axis->labelWidth(false));
    EXPECT_GE(labels.step, previousStep) << "narrower graphs label fewer years";
    previousStep = labels.step;
    EXPECT_GT(labelPixels(*s, *g), 30);
  }
  EXPECT_GT(previousStep, 1);
  (void)g->setAxisLabelsShown(2, false);
  const auto hidden = testing::renderGraph(*g, 560, 400);
  EXPECT_EQ(labelPixels(*hidden, *g), 0);
}

TEST_F(DrawnScales, ObservationLabelsComeFromTheGraphOrItsPositions) {
  const std::unique_ptr<Graph> bars = testing::stackedBarGraph();
  (void)testing::renderGraph(*bars, 400, 300);
  auto* axis = dynamic_cast<TimeScaleObject*>(bars->childAt(4));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->labelText(0), "1") << "without a sample, the position";
  EXPECT_EQ(axis->labelText(5), "6");
  // Under a point: the observation whose slot holds it.
  double edge = 0;
  double spacing = 0;
  axis->slotGeometry(edge, spacing);
  EXPECT_EQ(axis->labelAtPosition(static_cast<int32_t>(edge + 2.5 * spacing)), "3");
  EXPECT_EQ(axis->labelAtPosition(static_cast<int32_t>(edge) - 2), "NA");
  EXPECT_EQ(axis->labelAtPosition(static_cast<int32_t>(edge + 6 * spacing) + 2), "NA");
  bars->obsLabels = std::make_unique<fstringArray>(6, 8);
  (void)bars->obsLabels->setString(2, "March", true);
  EXPECT_EQ(axis->labelText(2), "March");
  // A rotated graph has its observations on the left and values below.
  const std::unique_ptr<Graph> rotated = testing::stackedBarGraph();
  for (int32_t i = 0; i < 3; ++i) rotated->layer(0)->setRequestedAxis(i, 2);
  (void)testing::renderGraph(*rotated, 400, 300);
  ASSERT_TRUE(rotated->isRotated());
  auto* left = dynamic_cast<TimeScaleObject*>(rotated->childAt(4));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->axisIndex(), 0);
  EXPECT_NE(dynamic_cast<DataScaleObject*>(rotated->childAt(2)), nullptr);
  EXPECT_EQ(rotated->childAt(0), nullptr);
}

// The status line's position: the observation under the point and the
// value of the axis in use; a rotated graph reads its observation from y
// and its value from x.
TEST_F(DrawnScales, CoordinatesTextNamesTheObservationAndTheValue) {
  const std::unique_ptr<Graph> bars = testing::stackedBarGraph();
  (void)testing::renderGraph(*bars, 400, 300);
  auto* axis = dynamic_cast<TimeScaleObject*>(bars->childAt(4));
  ASSERT_NE(axis, nullptr);
  double edge = 0;
  double spacing = 0;
  axis->slotGeometry(edge, spacing);
  const AxisScale& left = *bars->axisRecord(0)->range;
  const double high = 0.75 * left.highEnd + 0.25 * left.lowEnd;
  const int32_t x = static_cast<int32_t>(edge + 2.5 * spacing);
  const std::string text = bars->coordinatesText(x, left.toCoordinate(high));
  ASSERT_EQ(text.substr(0, 6), "3  |  ") << text;
  const double pixel = (left.highEnd - left.lowEnd) / (bars->plotRect.bottom - bars->plotRect.top);
  EXPECT_NEAR(std::atof(text.substr(6).c_str()), high, 2 * pixel) << text;
  EXPECT_EQ(bars->coordinatesText(static_cast<int32_t>(edge) - 2, 0).substr(0, 5), "NA  |")
      << "before the first";

  const std::unique_ptr<Graph> rotated = testing::stackedBarGraph();
  for (int32_t i = 0; i < 3; ++i) rotated->layer(0)->setRequestedAxis(i, 2);
  (void)testing::renderGraph(*rotated, 400, 300);
  auto* side = dynamic_cast<TimeScaleObject*>(rotated->childAt(4));
  ASSERT_NE(side, nullptr);
  side->slotGeometry(edge, spacing);
  const AxisScale& bottom = *rotated->axisRecord(2)->range;
  const int32_t y = static_cast<int32_t>(edge + 0.5 * spacing);
  const std::string across = rotated->coordinatesText(bottom.toCoordinate(high), y);
  EXPECT_EQ(across.substr(0, 6), side->labelAtPosition(y) + "  |  ") << across;
  EXPECT_NE(side->labelAtPosition(y), "NA");
}

// Runs of columns with dark pixels in the label band, the letters of a
// label (at most a few columns apart) counted as one.
int32_t labelRuns(const draw::ImageSurface& s, const Graph& g) {
  int32_t runs = 0;
  int32_t lastDark = -100;
  for (int32_t x = g.frameRect.left - 20; x < g.frameRect.right + 20; ++x) {
    bool dark = false;
    for (int32_t y = g.frameRect.bottom + 12; y < g.frameRect.bottom + 30 && y < s.height(); ++y) {
      const uint32_t c = rgb(s, x, y);
      dark = dark || ((c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100);
    }
    if (!dark) continue;
    if (x - lastDark > 4) ++runs;
    lastDark = x;
  }
  return runs;
}

TEST_F(DrawnScales, ObservationsToLabelByMode) {
  struct Case {
    const char* what;
    uint8_t mode;
    uint16_t step;
    const char* blank;  // a label left blank, or null
    int32_t labels;
  };
  const Case cases[] = {
      {"every observation", 2, 1, nullptr, 6},
      {"every second", 3, 2, nullptr, 3},
      {"endpoints only", 1, 1, nullptr, 2},
      {"blank labels take no room", 2, 1, "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<Graph> g = testing::stackedBarGraph();
    g->attributes()->obsLabelOption = c.mode;
    g->attributes()->dateLabelStep = c.step;
    g->obsLabels = std::make_unique<fstringArray>(6, 4);
    for (int32_t i = 0; i < 6; ++i) (void)g->obsLabels->setString(i, "Q" + std::to_string(i + 1), true);
    if (c.blank != nullptr) (void)g->obsLabels->setString(3, c.blank, true);
    const auto s = testing::renderGraph(*g, 560, 400);
    EXPECT_EQ(labelRuns(*s, *g), c.labels);
  }
}

TEST_F(DrawnScales, DualScalesSeparateUnlessOverlapping) {
  // A rising series on the first axis and a falling one on the second
  // cross on a shared plot: left and right, or bottom and top when the
  // graph is rotated (its plot taken with x and y exchanged).
  std::vector<double> a;
  std::vector<double> b;
  for (int32_t i = 0; i < 12; ++i) {
    a.push_back(i);
    b.push_back(210 - 10 * i);
  }
  for (const bool rotated : {false, true}) {
    for (const bool overlapping : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "rotated " << rotated << " overlapping " << overlapping);
      Graph g(grtype::kLine, 0, nullptr, nullptr);
      GraphLayer* layer = testing::addDataLayer(g, grtype::kLine, {a, b});
      g.countLayerElements();
      g.attachStyles();
      const int32_t pair = rotated ? 2 : 0;
      layer->setRequestedAxis(0, pair);
      layer->setRequestedAxis(1, pair + 1);
      if (overlapping) g.attributes()->scaleFlags |= 0x20;
      (void)testing::renderGraph(g, 560, 400);
      ASSERT_EQ(g.isRotated(), rotated);
      ASSERT_NE(dynamic_cast<DataScaleObject*>(g.childAt(pair + 1)), nullptr) << "the second axis";
      // Apart, the second series lies nearer the plot's far edge than the
      // first at every observation (by at least the 7 points of the band,
      // less rounding).
      int32_t least = 1 << 30;
      for (int32_t j = 0; j < 12; ++j)
        least = std::min(least, layer->element(0)->coordinateAt(j) - layer->element(1)->coordinateAt(j));
      if (overlapping) {
        EXPECT_LT(least, 0);
      } else {
        const double p = rotated ? g.pixelsPerPointX() : g.pixelsPerPointY();
        EXPECT_GE(least, static_cast<int32_t>(7 * p) - 2);
        const int32_t far = rotated ? g.plotRect.left : g.plotRect.top;
        const int32_t near = rotated ? g.plotRect.right : g.plotRect.bottom;
        for (int32_t j : {0, 11}) {
          EXPECT_GE(layer->element(1)->coordinateAt(j), far);
          EXPECT_LE(layer->element(0)->coordinateAt(j), near);
        }
      }
    }
  }
}

TEST_F(DrawnScales, DualScalesOfSeveralLayersMeetByDate) {
  // Two rising series, 1990-1999 on the left axis and 1995-2004 on the
  // right. Position by position they rise together; by date, in 1995 to
  // 1999 the first stands at 5 to 9 where the second is at 0 to 4, so
  // the bands must part by that much more. Apart, at every shared year
  // the first lies below the second by the 7 points of the band.
  const vsample years(frequencyCodeOfText("A", nullptr), testing::januaryFirst(1990), testing::januaryFirst(2009),
                      nullptr);
  std::vector<double> a;
  std::vector<double> b;
  for (int32_t r = 0; r < 20; ++r) {
    a.push_back(r);
    b.push_back(r - 5);
  }
  Graph g(grtype::kLine, 0, nullptr, nullptr);
  GraphLayer* early = g.addLayer(grtype::kLine, 0, 32000);
  early->setData(*testing::matrixOfColumns({a}), &years, nullptr, 0, 9);
  GraphLayer* late = g.addLayer(grtype::kLine, 0, 32000);
  late->setData(*testing::matrixOfColumns({b}), &years, nullptr, 5, 14);
  g.countLayerElements();
  g.attachStyles();
  early->setRequestedAxis(0, 0);
  late->setRequestedAxis(0, 1);
  (void)testing::renderGraph(g, 560, 400);
  ASSERT_NE(dynamic_cast<DataScaleObject*>(g.childAt(1)), nullptr) << "the right axis";
  const double p = g.pixelsPerPointY();
  for (int32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(1995 + k);
    EXPECT_GE(early->element(0)->coordinateAt(5 + k) - late->element(0)->coordinateAt(k),
              static_cast<int32_t>(7 * p) - 2);
  }
}

TEST_F(DrawnScales, LongLabelListsAreMeasuredAtTheirEnds) {
  // 70,000 text labels: a wide one at 45,000 lies between the first
  // 40,000 and the last 20,000, a less wide one at 59,000 in the last.
  const int32_t n = 70000;
  Graph g(grtype::kLine, 0, nullptr, nullptr);
  (void)testing::addDataLayer(g, grtype::kLine, {std::vector<double>(n, 1.0)});
  g.obsLabels = std::make_unique<fstringArray>(n, 40);
  for (int32_t i = 0; i < n; ++i) (void)g.obsLabels->setString(i, "a", true);
  (void)g.obsLabels->setString(45000, "WWWWWWWWWWWWWWWWWWWWWWWW", true);
  (void)g.obsLabels->setString(59000, "WWWWWW", true);
  (void)g.obsLabels->setString(100, "WWW", true);
  (void)testing::renderGraph(g, 400, 300);
  auto* axis = dynamic_cast<TimeScaleObject*>(g.childAt(4));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->widestLabel(), "WWWWWW");
}

// A device whose texts measure as the test says (6 units a character
// unless told), with a 12-unit line; it keeps the tick segments drawn.
class MeasuredDevice final : public testing::QuietBackend {
 public:
  std::function<int32_t(std::string_view)> width = [](std::string_view t) {
    return 6 * static_cast<int32_t>(t.size());
  };
  struct Segment {
    int32_t x1, y1, x2, y2;
  };
  std::vector<Segment> segments;
  void moveTo(int32_t x, int32_t y) override { x_ = x, y_ = y; }
  void lineTo(int32_t x, int32_t y) override {
    segments.push_back({x_, y_, x, y});
    moveTo(x, y);
  }
  DeviceTextMetrics textMetrics() override { return DeviceTextMetrics{12, 9, 3, 2, 0, 6}; }
  int32_t textWidth(std::string_view t) override { return width(t); }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
};

// The graph laid out and drawn on the device at 560 x 400.
void drawOn(Graph& g, MeasuredDevice& device) {
  device.segments.clear();
  DrawContext& dc = *g.drawContext();
  dc.setKind(DrawContextKind::BitmapPng);
  dc.attach(&device, 560, 400);
  dc.setDrawingRect(DeviceRect{0, 0, 560, 400});
  g.refreshTopGraph();
  g.drawObject();
  dc.detach();
  dc.setKind(DrawContextKind::Screen);
}

// A line over n observations without a sample, labelled by the texts
// given (none: by observation number).
std::unique_ptr<Graph> labelledLine(int32_t n, const std::vector<std::string>& texts) {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  std::vector<double> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(1 + i % 3);
  (void)testing::addDataLayer(*g, grtype::kLine, {v});
  g->countLayerElements();
  g->attachStyles();
  if (!texts.empty()) {
    g->obsLabels = std::make_unique<fstringArray>(n, 16);
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(texts.size()); ++i)
      (void)g->obsLabels->setString(i, texts[static_cast<size_t>(i)], true);
  }
  return g;
}

std::vector<std::string> drawnTexts(const TimeScaleObject& axis) {
  std::vector<std::string> out;
  for (const auto& label : axis.drawnObsLabels()) out.push_back(label.second);
  return out;
}

TEST_F(DrawnScales, OverlappingTextLabelsAreDroppedAtAShareOfTheirWidth) {
  // Five text labels at 0 degrees, s apart: "b" (1.8 s wide) comes within
  // 0.725 of its width of "a" and is dropped; from then on the share is
  // 0.9, so "d" (1.25 s) is dropped too, which at 0.725 it would not be.
  const std::unique_ptr<Graph> g = labelledLine(5, {"a", "b", "c", "d", "e"});
  g->attributes()->axes[2].labelAngle[0] = 7;
  MeasuredDevice device;
  drawOn(*g, device);
  auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
  ASSERT_NE(axis, nullptr);
  double spacing = 0;
  // The widths follow the spacing, which the labels' room changes a little.
  for (int32_t pass = 0; pass < 3; ++pass) {
    drawOn(*g, device);
    double edge = 0;
    axis->slotGeometry(edge, spacing);
    const double s = spacing;
    device.width = [s](std::string_view t) {
      if (t.empty() || t == " ") return 0;
      return static_cast<int32_t>((t.front() == 'b' ? 1.8 : 1.25) * s);
    };
  }
  drawOn(*g, device);
  double edge = 0;
  double now = 0;
  axis->slotGeometry(edge, now);
  ASSERT_NEAR(now, spacing, 0.03 * spacing);
  EXPECT_EQ(axis->labelWidth(true), 1) << "texts keep apart as they are drawn";
  EXPECT_EQ(drawnTexts(*axis), (std::vector<std::string>{"a", "c", "e"}));
  // A chosen mode draws every label it names, overlapping or not.
  g->attributes()->obsLabelOption = 2;
  drawOn(*g, device);
  EXPECT_EQ(drawnTexts(*axis), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(DrawnScales, CountedAxesTickEveryObservationTheirRoomAllows) {
  // Twelve observations numbered 1 to 12, each number 100 units wide: the
  // labels need 1.05 x 100 between them, the ticks only the least tick
  // spacing, which the observation spacing exceeds.
  const std::unique_ptr<Graph> g = labelledLine(12, {});
  g->attributes()->axes[2].labelAngle[0] = 7;
  MeasuredDevice device;
  device.width = [](std::string_view t) {
    return t.find_first_not_of(' ') == std::string_view::npos ? 0 : 100;
  };
  drawOn(*g, device);
  auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
  ASSERT_NE(axis, nullptr);
  double edge = 0;
  double spacing = 0;
  axis->slotGeometry(edge, spacing);
  ASSERT_GT(spacing, 30);
  EXPECT_EQ(axis->tickStep(), 1);
  EXPECT_GT(axis->labelStep(), 1);
  EXPECT_GE(axis->labelStep() * spacing, 105);
  EXPECT_LT(axis->labelStep() * spacing / 2, 105) << "the step grows by 2 or 3 only while the labels need it";
}

TEST_F(DrawnScales, TheLabelBoxTakesTheWidestLabelAndTheLabelsNearItsEnds) {
  // Ten labels 10 units wide, and one of 300 in the middle. Upright, the
  // long one sets the box's depth though it stands at neither end.
  MeasuredDevice device;
  device.width = [](std::string_view t) {
    return t == "long" ? 300 : t == "x" ? 10 : 6 * static_cast<int32_t>(t.size());
  };
  int32_t depth[2] = {0, 0};
  for (const bool withLong : {false, true}) {
    std::vector<std::string> texts(10, "x");
    if (withLong) texts[5] = "long";
    const std::unique_ptr<Graph> g = labelledLine(10, texts);
    g->attributes()->axes[2].labelAngle[0] = 1;
    drawOn(*g, device);
    depth[withLong ? 1 : 0] = g->childAt(4)->height;
  }
  EXPECT_GT(depth[1], 3 * depth[0]);
  // Flat, a long second label reaches past the frame's left edge (its
  // centre lies a slot and a half in) and so does the box; the same label
  // in the middle leaves the box at the frame.
  int32_t left[2] = {0, 0};
  for (const int32_t at : {1, 5}) {
    std::vector<std::string> flat(10, "x");
    flat[static_cast<size_t>(at)] = "long";
    const std::unique_ptr<Graph> g = labelledLine(10, flat);
    g->attributes()->axes[2].labelAngle[0] = 7;
    drawOn(*g, device);
    left[at == 1 ? 0 : 1] = g->childAt(4)->x;
  }
  EXPECT_LT(left[0], left[1]);
}

TEST_F(DrawnScales, AGraphWithoutAnObservationAxisDrawsNone) {
  const std::unique_ptr<Graph> g = labelledLine(6, {"a", "b", "c", "d", "e", "f"});
  g->attributes()->obsLabelOption = 20;
  MeasuredDevice device;
  drawOn(*g, device);
  auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
  ASSERT_NE(axis, nullptr);
  EXPECT_TRUE(axis->drawnObsLabels().empty());
  EXPECT_EQ(axis->height, 0) << "the box stays as it was";
  // No tick crosses the frame's bottom edge.
  const int32_t bottom = g->frameRect.bottom;
  for (const MeasuredDevice::Segment& s : device.segments)
    EXPECT_FALSE(s.x1 == s.x2 && std::min(s.y1, s.y2) <= bottom + 1 && std::max(s.y1, s.y2) > bottom + 1)
        << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2;
  g->attributes()->obsLabelOption = 0;
  drawOn(*g, device);
  EXPECT_EQ(drawnTexts(*axis).size(), 6u);
  EXPECT_GT(axis->height, 0);
}

TEST_F(DrawnScales, TextLabelsInAChosenModeFollowTheCalendar) {
  // A quarterly sample labelled by texts: counted automatically, placed by
  // the calendar once a mode is chosen, writing the texts.
  const std::unique_ptr<Graph> g = testing::calendarLineGraph("Q", 2001, 2004);
  g->obsLabels = std::make_unique<fstringArray>(13, 8);
  for (int32_t i = 0; i < 13; ++i) (void)g->obsLabels->setString(i, "L" + std::to_string(i), true);
  (void)testing::renderGraph(*g, 560, 400);
  auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
  ASSERT_NE(axis, nullptr);
  EXPECT_FALSE(axis->calendarLabelling());
  g->attributes()->obsLabelOption = 2;
  (void)testing::renderGraph(*g, 560, 400);
  ASSERT_TRUE(axis->calendarLabelling());
  EXPECT_EQ(axis->labelText(3, 0), "L3");
  std::vector<std::string> drawn;
  for (const auto& label : axis->drawnDateLabels(0)) drawn.push_back(label.second);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "L0");
  EXPECT_EQ(drawn.back(), "L12");
}

TEST_F(DrawnScales, ASecondRowLabelTooWideForItsPartOfAYearIsDropped) {
  // 2001Q3 to 2004Q1 in two rows, years 4 spacings wide. The first year
  // has two quarters in the range: X = 2 s + 0.45 D = 3.8 s, below D with
  // no allowance on the second row, so "2001" is dropped; when every
  // observation counts (excluded ones padded) it stays.
  for (const bool pads : {false, true}) {
    SCOPED_TRACE(pads);
    int32_t day = 0;
    ASSERT_TRUE(dayFromYearMonthDay(2001, 7, 1, false, day));
    auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
    const vsample sample(frequencyCodeOfText("Q", nullptr), DatePair{day, 0}, testing::januaryFirst(2004),
                         nullptr);
    std::vector<double> v;
    for (int32_t i = 0; i < sample.obsCount(); ++i) v.push_back(1 + i % 4);
    const auto m = testing::matrixOfColumns({v});
    g->addLayer(grtype::kLine, 0, 32000)->setData(*m, &sample, nullptr, 0, sample.obsCount() - 1);
    g->countLayerElements();
    g->attachStyles();
    if (pads) g->attributes()->missingValueMode |= 0x01;
    MeasuredDevice device;
    double spacing = 0;
    for (int32_t pass = 0; pass < 3; ++pass) {
      drawOn(*g, device);
      auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
      ASSERT_NE(axis, nullptr);
      double edge = 0;
      axis->slotGeometry(edge, spacing);
      const double s = spacing;
      device.width = [s](std::string_view t) {
        const bool year =
            t.size() == 4 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        return year ? static_cast<int32_t>(4 * s) : 6 * static_cast<int32_t>(t.size());
      };
    }
    auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
    ASSERT_TRUE(axis->dateLevels().twoRow);
    std::vector<std::string> years;
    for (const auto& label : axis->drawnDateLabels(1)) years.push_back(label.second);
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(years.front(), pads ? "2001" : "2002");
  }
}

// The long ticks the device drew down from the frame's bottom edge, left
// to right: the label period ticks of a bottom date axis.
std::vector<int32_t> longTicksAt(const MeasuredDevice& device, const Graph& g) {
  int32_t longest = 0;
  for (const MeasuredDevice::Segment& s : device.segments)
    if (s.x1 == s.x2 && std::min(s.y1, s.y2) >= g.frameRect.bottom) longest = std::max(longest, std::abs(s.y2 - s.y1));
  std::vector<int32_t> out;
  for (const MeasuredDevice::Segment& s : device.segments)
    if (s.x1 == s.x2 && std::min(s.y1, s.y2) >= g.frameRect.bottom && std::abs(s.y2 - s.y1) == longest)
      out.push_back(s.x1);
  std::sort(out.begin(), out.end());
  return out;
}

// A line of values 1 to 4 over the observations a sample includes.
std::unique_ptr<Graph> lineOver(sample& smpl) {
  std::vector<double> v;
  for (int32_t i = 0; i < smpl.includedCount(); ++i) v.push_back(1 + i % 4);
  const auto m = testing::matrixOfColumns({v});
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  g->addLayer(grtype::kLine, 0, 32000)->setData(*m, &smpl, nullptr, smpl.first(), smpl.last());
  g->countLayerElements();
  g->attachStyles();
  return g;
}

// Leaves observation i of a sample of n out.
void leaveOut(sample& smpl, int32_t n, int32_t i) {
  std::vector<int32_t> kept;
  for (int32_t j = 0; j < n; ++j)
    if (j != i) kept.push_back(j);
  smpl.setFromIndexVector(IntVector::overData(kept.data(), static_cast<int32_t>(kept.size())));
}

// Draws the graph labelled by years (a chosen mode) with labels of digits
// 4.2 observation spacings wide, measured again until the spacing they
// are drawn at settles; the axis when its labels are years centred on
// their periods of four quarters.
TimeScaleObject* drawCentredYears(Graph& g, uint8_t sampleHandling, MeasuredDevice& device, double& edge,
                                  double& spacing) {
  g.attributes()->missingValueMode = sampleHandling;
  g.attributes()->obsLabelOption = 4;
  TimeScaleObject* axis = nullptr;
  for (int32_t pass = 0; pass < 3; ++pass) {
    drawOn(g, device);
    axis = dynamic_cast<TimeScaleObject*>(g.childAt(4));
    if (axis == nullptr) break;
    axis->slotGeometry(edge, spacing);
    const double s = spacing;
    device.width = [s](std::string_view t) {
      const bool digits =
          !t.empty() && std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      return digits ? static_cast<int32_t>(4.2 * s) : 6 * static_cast<int32_t>(t.size());
    };
  }
  const bool centredYears = axis != nullptr && axis->calendarLabelling() &&
                            axis->dateLevels().level[2].unit == kUnitAnnual &&
                            axis->dateLevels().obsPerLabelPeriod == 4;
  EXPECT_TRUE(centredYears);
  return centredYears ? axis : nullptr;
}

TEST_F(DrawnScales, APeriodWhoseFirstQuarterIsLeftOutIsLabelledFromItsSecond) {
  // 2000Q1 to 2005Q4 labelled by years (a chosen mode), 2002Q1 left out
  // of the sample. Years are 4.2 spacings wide: a whole year (4 s) takes
  // its label; 2002 has 3 quarters, so its label starts the period (centre
  // 2.1 s after it). Without a line at the join the 2002 tick moves one
  // slot on and 2003, 2.9 s after the 2002 label, now keeps the overlap
  // gap of 0.9 D = 3.78 s and is dropped; 2004 is drawn again. With the
  // join marked, 2002Q2 shares 2001Q4's place, the tick stays on the join
  // and the years after it are slots closer.
  struct Case {
    const char* what;
    bool excluded;
    bool segmenting;
    std::vector<double> ticks;  // in spacings after the first slot's start, both ends too
    std::vector<std::string> years;
  };
  const Case cases[] = {
      {"every quarter", false, false, {0, 4, 8, 12, 16, 20, 24}, {"2000", "2001", "2002", "2003", "2004", "2005"}},
      {"2002Q1 left out", true, false, {0, 4, 9, 11, 15, 19, 23}, {"2000", "2001", "2002", "2004", "2005"}},
      {"2002Q1 left out, the join marked", true, true, {0, 4, 8, 10, 14, 18, 22},
       {"2000", "2001", "2002", "2004", "2005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sample smpl(nullptr, frequencyCodeOfText("Q", nullptr), testing::januaryFirst(2000), nullptr, 24);
    if (c.excluded) leaveOut(smpl, 24, 8);
    ASSERT_EQ(smpl.includedCount(), c.excluded ? 23 : 24);
    std::unique_ptr<Graph> g = lineOver(smpl);
    MeasuredDevice device;
    double edge = 0;
    double spacing = 0;
    const TimeScaleObject* axis = drawCentredYears(*g, c.segmenting ? 0x04 : 0, device, edge, spacing);
    ASSERT_NE(axis, nullptr);
    std::vector<std::string> years;
    for (const auto& label : axis->drawnDateLabels(0)) years.push_back(label.second.substr(label.second.size() - 2));
    std::vector<std::string> expected;
    for (const std::string& y : c.years) expected.push_back(y.substr(2));
    EXPECT_EQ(years, expected);
    std::vector<int32_t> expectedTicks;
    for (const double t : c.ticks) expectedTicks.push_back(static_cast<int32_t>(std::lround(edge + t * spacing)));
    const std::vector<int32_t> drawn = longTicksAt(device, *g);
    ASSERT_EQ(drawn.size(), expectedTicks.size()) << ::testing::PrintToString(drawn);
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i], expectedTicks[i], 1) << i;
  }
}

TEST_F(DrawnScales, AShortLogarithmicAxisMarksTheUnlabelledStepsOfEachDecadeWithMinorTicks) {
  // 1 to 150 on a logarithmic left axis counts 1, 2, ..., 9, 10, 20, ...
  // from its first tick, 1. Labels are placed from the top down and keep
  // half their extents apart; the steps whose labels do not fit get the
  // short tick, the labelled ones the long one.
  const std::unique_ptr<Graph> g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  (void)testing::addDataLayer(*g, grtype::kLine, {{1, 50, 150}});
  g->countLayerElements();
  g->attachStyles();
  g->axisRecord(0)->scaleKind = 2;
  MeasuredDevice device;
  drawOn(*g, device);
  const AxisScale& scale = *g->axisRecord(0)->range;
  ASSERT_EQ(scale.logarithmic, 1);
  ASSERT_EQ(scale.shortSpan, 1);
  ASSERT_DOUBLE_EQ(scale.firstTick, 1);
  std::map<int32_t, int32_t> lengthAt;
  for (const MeasuredDevice::Segment& s : device.segments)
    if (s.y1 == s.y2 && std::max(s.x1, s.x2) <= g->frameRect.left + 1 && std::min(s.x1, s.x2) < g->frameRect.left)
      lengthAt[s.y1] = std::abs(s.x2 - s.x1);
  // The ladder by hand: 1 to 9, 10 to 90, 100 and 200 (the top trimmed
  // to the first fifth of 1000 above 150). Each label is 11 units high
  // (line 12 less two thirds of the leading 2), so a label needs more than
  // 11 units from the last one drawn. At 285 units over ln 200 (53.8 a
  // unit of ln): 90 lies 5.7 below 100, 80 12.0, 70 7.2 below 80, 60 15.5,
  // 50 9.8 below 60, 40 21.8; the decade below repeats it.
  const std::vector<double> minors = {5, 7, 9, 50, 70, 90};
  const std::vector<double> majors = {1, 2, 3, 4, 6, 8, 10, 20, 30, 40, 60, 80, 100, 200};
  ASSERT_EQ(lengthAt.size(), minors.size() + majors.size());
  const int32_t longTick = lengthAt.at(scale.toCoordinate(1));
  for (const double v : majors) EXPECT_EQ(lengthAt[scale.toCoordinate(v)], longTick) << v;
  for (const double v : minors) EXPECT_LT(lengthAt[scale.toCoordinate(v)], longTick) << v;
}

TEST_F(DrawnScales, ACountedAxisGivesTheObservationAfterAMarkedJoinNoSlot) {
  // Six undated observations, the fourth left out, labelled a to e by
  // position in a chosen mode, in two groups: G1 of a, b and c, G2 of d
  // and e. Closed up, five slots; with the join marked by a line, "d"
  // shares the place of "c", so four slots span the axis, "d" is not drawn
  // over "c", no coordinate is under "d", and G2 spans the one slot of "e".
  for (const bool segmenting : {false, true}) {
    SCOPED_TRACE(segmenting);
    sample smpl(nullptr, 6, nullptr);
    std::vector<int32_t> kept = {0, 1, 2, 4, 5};
    smpl.setFromIndexVector(IntVector::overData(kept.data(), static_cast<int32_t>(kept.size())));
    std::vector<double> v = {1, 3, 2, 4, 3};
    const auto m = testing::matrixOfColumns({v});
    auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
    g->addLayer(grtype::kLine, 0, 32000)->setData(*m, &smpl, nullptr, smpl.first(), smpl.last());
    g->countLayerElements();
    g->attachStyles();
    g->attributes()->missingValueMode = segmenting ? 0x04 : 0;
    g->attributes()->obsLabelOption = 2;
    g->attributes()->axes[2].labelAngle[0] = 7;
    g->obsLabels = std::make_unique<fstringArray>(5, 4);
    for (int32_t i = 0; i < 5; ++i)
      (void)g->obsLabels->setString(i, std::string(1, static_cast<char>('a' + i)), true);
    // Each group is kept with the page observation that ends it.
    g->groupLabels = std::make_unique<ObsGrpLabel>();
    g->groupLabels->add("G1", 2);
    g->groupLabels->add("G2", 5);
    MeasuredDevice device;
    drawOn(*g, device);
    auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
    ASSERT_NE(axis, nullptr);
    ASSERT_FALSE(axis->calendarLabelling());
    double edge = 0;
    double spacing = 0;
    axis->slotGeometry(edge, spacing);
    const std::vector<double> slots = segmenting ? std::vector<double>{0.5, 1.5, 2.5, 3.5}
                                                 : std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5};
    const std::vector<std::string> texts = segmenting ? std::vector<std::string>{"a", "b", "c", "e"}
                                                      : std::vector<std::string>{"a", "b", "c", "d", "e"};
    EXPECT_EQ(drawnTexts(*axis), texts);
    ASSERT_EQ(axis->drawnObsLabels().size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_NEAR(axis->drawnObsLabels()[i].first, edge + slots[i] * spacing, 0.01) << i;
      EXPECT_EQ(axis->labelAtPosition(static_cast<int32_t>(edge + slots[i] * spacing)), texts[i]) << i;
    }
    EXPECT_EQ(axis->labelAtPosition(static_cast<int32_t>(edge + (slots.back() + 1) * spacing)), "NA");
    // A group is centred on its slots' span, a unit on (halved).
    const auto& groups = axis->drawnGroupLabels();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].second, "G2");
    EXPECT_NEAR(groups[0].first, edge + 1.5 * spacing + 0.5, 0.01);
    EXPECT_NEAR(groups[1].first, edge + (segmenting ? 3.5 : 4) * spacing + 0.5, 0.01);
    // The last tick closes the last slot, at the plot's end.
    const std::vector<int32_t> ticks = longTicksAt(device, *g);
    ASSERT_FALSE(ticks.empty());
    EXPECT_NEAR(ticks.back(), edge + (slots.back() + 0.5) * spacing, 1);
  }
}

TEST_F(DrawnScales, ACentredLabelOfAPeriodBegunBeforeTheRangeStaysOverThePeriod) {
  // Quarters from 2000Q2 labelled by centred years (a chosen mode), each
  // year label 4.2 spacings wide (D). 2000 begins one slot (k = 1) before
  // the axis, at edge - s; its label may overhang the quarters it has on
  // the axis by 0.45 D = 1.89 s, but not past the year's start. With every
  // quarter, 2000 has three slots: X = min(4 s, 3 s + 1.89 s) = 4 s, the
  // whole year, centre edge + s. With 2000Q3 left out it has two:
  // X = min(4 s, 2 s + 1.89 s) = 3.89 s from edge - s, centre edge + 0.945 s
  // (D is below 1.1 X, so the label stays); the next year is centred on
  // its four slots either way.
  struct Case {
    const char* what;
    bool excluded;
    double first;   // the 2000 label's centre, in spacings after the first slot's start
    double second;  // the 2001 label's
  };
  const Case cases[] = {
      {"every quarter", false, 1.0, 5.0},
      {"2000Q3 left out", true, 0.945, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t start = 0;
    ASSERT_TRUE(dayFromYearMonthDay(2000, 4, 1, false, start));
    sample smpl(nullptr, frequencyCodeOfText("Q", nullptr), DatePair{start, 0}, nullptr, 23);
    if (c.excluded) leaveOut(smpl, 23, 1);
    std::unique_ptr<Graph> g = lineOver(smpl);
    MeasuredDevice device;
    double edge = 0;
    double spacing = 0;
    const TimeScaleObject* axis = drawCentredYears(*g, 0, device, edge, spacing);
    ASSERT_NE(axis, nullptr);
    const auto& labels = axis->drawnDateLabels(0);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].second.substr(labels[0].second.size() - 2), "00");
    EXPECT_NEAR(labels[0].first, edge + c.first * spacing, 0.02 * spacing);
    EXPECT_NEAR(labels[1].first, edge + c.second * spacing, 0.02 * spacing);
  }
}

TEST_F(DrawnScales, DateLevelsAreChosenAtTheObservationsSpacingOnTheFrame) {
  // Twenty years on frames of one width, one with wide inner margins:
  // there the observations lie closer, and a label that fits every year on
  // the plain frame needs a coarser step. The length of the frame alone
  // (the same for both) would give both the same step.
  auto stepFor = [](int32_t margin, int32_t labelWidth) {
    sample smpl(nullptr, frequencyCodeOfText("A", nullptr), testing::januaryFirst(1990), nullptr, 20);
    const std::unique_ptr<Graph> g = lineOver(smpl);
    g->attributes()->marginX = static_cast<uint8_t>(margin);
    g->attributes()->axes[2].labelAngle[0] = 7;
    MeasuredDevice device;
    device.width = [labelWidth](std::string_view t) {
      return t.size() == 2 || t.size() == 4 ? labelWidth : 6 * static_cast<int32_t>(t.size());
    };
    drawOn(*g, device);
    auto* axis = dynamic_cast<TimeScaleObject*>(g->childAt(4));
    return axis != nullptr && axis->calendarLabelling() ? axis->dateLevels().level[2].step : 0;
  };
  bool coarser = false;
  for (int32_t w = 4; w <= 120; w += 4) {
    SCOPED_TRACE(w);
    const int32_t plain = stepFor(0, w);
    const int32_t indented = stepFor(20, w);
    ASSERT_GT(plain, 0);
    EXPECT_GE(indented, plain);
    coarser = coarser || indented > plain;
  }
  EXPECT_TRUE(coarser);
}

}  // namespace
}  // namespace tamrix
