#include "graph/build/biplot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "stats/pca/component_plot.h"

namespace tamrix {
namespace {

class BiplotGraphs : public testing::ThreadErrorFixture {};

std::vector<Graph*> membersOf(Graph& g) {
  std::vector<Graph*> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (Graph* m = g.childAt(i) != nullptr ? g.childAt(i)->asGraph() : nullptr) out.push_back(m);
  return out;
}

std::vector<double> range(const Graph& g, int32_t axis) {
  const GrAxisRecord* r = g.axisRecord(axis);
  return r == nullptr ? std::vector<double>{} : std::vector<double>{r->userMin, r->userMax};
}

std::string styleText(const Graph& g, int32_t i) { return std::string(g.styleText(i).view()); }

// Four score columns over six observations (the last an outlier of the
// first pair) and loadings of three variables.
std::shared_ptr<ComponentPlotSource> fourColumns(int32_t labelMode, bool withLoadings) {
  auto s = std::make_shared<ComponentPlotSource>();
  std::vector<std::vector<double>> columns = {{-1, 0.5, 0.2, -0.4, 0.1, 3.2},
                                              {0.3, -0.6, 0.8, 0.1, -0.2, 2.0},
                                              {0.2, 0.1, -0.3, 0.4, -0.5, 0.1},
                                              {-0.1, 0.2, 0.1, -0.2, 0.3, 0.05}};
  s->scores = ScoresPlotData(columns, false, {}, labelMode, 0.1, {1, 1, 1, 1});
  if (withLoadings) {
    std::vector<double> l(12);
    for (size_t i = 0; i < l.size(); ++i) l[i] = 0.1 * static_cast<double>(i % 5) - 0.2;
    s->loadings = LoadingsPlotData(l, 3, {"X", "Y", "Z"}, 1.0, true, true);
  }
  return s;
}

TEST_F(BiplotGraphs, PanesPairTheListByMode) {
  const std::vector<int32_t> list = {4, 5, 6, 7};
  struct Case {
    int32_t i, mode;
    std::array<int32_t, 2> pair;
  } cases[] = {{0, 6, {4, 5}}, {2, 6, {4, 7}}, {1, 7, {6, 7}}, {0, 9, {4, 5}},
               {1, 9, {4, 6}}, {2, 9, {5, 6}}, {3, 9, {4, 7}}, {5, 9, {6, 7}}};
  for (const Case& c : cases) EXPECT_EQ(Biplot::pairAt(c.i, c.mode, list), c.pair) << c.i << " " << c.mode;

  const std::vector<std::string> labels = {"Component 1 (40%)", "Component 2 (30%)", "Component 3 (20%)",
                                           "Component 4 (10%)"};
  // Three positions with consecutive pairs: one pane of the first two.
  const std::vector<int32_t> three = {0, 1, 2};
  Biplot pairs(nullptr, fourColumns(0, true), three, 7, labels, "");
  EXPECT_TRUE(membersOf(pairs).empty());
  EXPECT_FALSE(pairs.isMultiple());
  EXPECT_EQ(styleText(pairs, 0), labels[0]);
  EXPECT_EQ(styleText(pairs, 1), labels[1]);
  for (int32_t i = 2; i < pairs.elementTotal; ++i) EXPECT_EQ(styleText(pairs, i), "") << i;

  // Three positions first against all: two panes with their own ranges.
  Biplot first(nullptr, fourColumns(0, false), three, 6, labels, "");
  ASSERT_EQ(membersOf(first).size(), 2u);
  EXPECT_EQ(styleText(*membersOf(first)[1], 1), labels[2]);

  // Four positions as a lower triangle: six panes on one range.
  const std::vector<int32_t> four = {0, 1, 2, 3};
  Biplot lt(nullptr, fourColumns(0, true), four, 9, {}, "Factor");
  const std::vector<Graph*> panes = membersOf(lt);
  ASSERT_EQ(panes.size(), 6u);
  EXPECT_NE(lt.typeWords(0).subKind & 0x200u, 0u);
  const std::vector<double> shared = range(*panes[0], 2);
  for (Graph* p : panes) {
    EXPECT_EQ(range(*p, 2), shared);
    EXPECT_EQ(range(*p, 0), range(*panes[0], 0));
  }
  // Without labels the axes are the prefix and the number.
  const std::vector<int32_t> last = {2, 3};
  Biplot pane(nullptr, fourColumns(0, true), last, 6, {}, "Factor");
  EXPECT_EQ(styleText(pane, 0), "Factor 3");
  EXPECT_EQ(styleText(pane, 1), "Factor 4");
}

// The outlier (3.2, 2.0) has the squared distance 14.24 over the
// chi-square(2) quantile -2 ln 0.1 = 4.61: it alone is labelled.
TEST_F(BiplotGraphs, ScoresAreLabelledByTheOutlierTest) {
  const std::vector<int32_t> two = {0, 1};
  Biplot g(nullptr, fourColumns(0, false), two, 6, {}, "");
  ASSERT_EQ(g.layerCount(), 2);
  EXPECT_EQ(g.layer(0)->obsCount, 1);
  EXPECT_EQ(g.layer(1)->obsCount, 5);
  EXPECT_NEAR(g.layer(0)->element(0)->valueAt(0), 3.2, 1e-3);
  EXPECT_EQ(g.layer(0)->elementLineStyle(1)->symbol, 13);
  EXPECT_NE(g.layer(0)->elementLineStyle(1)->linePattern & GrLineStyle::kHidden, 0);
  EXPECT_EQ(styleText(g, 0), "Component 1");

  Biplot all(nullptr, fourColumns(1, false), two, 6, {}, "");
  ASSERT_EQ(all.layerCount(), 1);
  EXPECT_EQ(all.layer(0)->obsCount, 6);
  Biplot none(nullptr, fourColumns(2, false), two, 6, {}, "");
  ASSERT_EQ(none.layerCount(), 1);
  EXPECT_EQ(none.layer(0)->elementLineStyle(1)->symbol, 0);
}

// Loadings alone: a segment from the origin per variable with its name on
// the segment's end, the line shown; centring gives both axes [-e, e]
// before the aspect is equalised, so the ranges hold the origin in the middle.
TEST_F(BiplotGraphs, LoadingsAreSegmentsFromTheOrigin) {
  auto s = std::make_shared<ComponentPlotSource>();
  s->loadings = LoadingsPlotData({0.6, -0.3, 0.1, 0.2, 0.7, -0.5}, 3, {"GDP", "M1", "R"}, 1.0, true, true);
  const std::vector<int32_t> two = {0, 1};
  Biplot g(nullptr, s, two, 6, {}, "");
  ASSERT_EQ(g.layerCount(), 1);
  GraphLayer* layer = g.layer(0);
  ASSERT_EQ(layer->obsCount, 9);
  EXPECT_NEAR(layer->element(0)->valueAt(1), 0.6, 1e-3);
  EXPECT_NEAR(layer->element(1)->valueAt(1), 0.2, 1e-3);
  EXPECT_TRUE(isNA(layer->element(0)->valueAt(2)));
  ASSERT_NE(layer->labels(), nullptr);
  EXPECT_EQ(std::string(layer->labels()->textAt(4)), "M1");
  EXPECT_EQ(std::string(layer->labels()->textAt(3)), "");
  EXPECT_EQ(layer->elementLineStyle(1)->linePattern & GrLineStyle::kHidden, 0);
  const std::vector<double> x = range(g, 2), y = range(g, 0);
  EXPECT_NEAR(x[0] + x[1], 0, 1e-9);
  EXPECT_NEAR(y[0] + y[1], 0, 1e-9);
  EXPECT_LE(x[1], 0.7 * 2);
  EXPECT_GE(y[1], 0.7);
}

// Ranges by hand on the default frame, which an automatic frame size draws
// 3 inches square: all scores at 10 with no centring pad to [9.5, 10.5];
// both ranges round to steps of 0.2 ([9.4, 10.6]) and are already of one
// aspect.
TEST_F(BiplotGraphs, RangesPadRoundAndKeepTheAspect) {
  auto s = std::make_shared<ComponentPlotSource>();
  s->centre = false;
  s->scores = ScoresPlotData({{10, 10, 10}, {10, 10, 10}}, false, {}, 2, NA, {1, 1});
  const std::vector<int32_t> two = {0, 1};
  Biplot g(nullptr, s, two, 6, {}, "");
  ASSERT_DOUBLE_EQ(g.axisLength(2), 3);
  ASSERT_DOUBLE_EQ(g.axisLength(0), 3);
  const std::vector<double> x = range(g, 2), y = range(g, 0);
  EXPECT_NEAR(x[0], 9.4, 1e-9);
  EXPECT_NEAR(x[1], 10.6, 1e-9);
  EXPECT_NEAR(y[0], 9.4, 1e-9);
  EXPECT_NEAR(y[1], 10.6, 1e-9);
}

// The rounded range holds the data, its ends are whole steps, the step is
// 1, 2, 2.5, 4 or 5 times a power of ten and gives at most 12 ticks an inch.
TEST_F(BiplotGraphs, NiceRangesHoldTheDataOnWholeSteps) {
  Graph g(Biplot::kPaneType, 0, nullptr, nullptr);
  const double cases[][2] = {{0.13, 9.7}, {-0.0031, 0.0457}, {-1234.5, 88.0}, {3.9e7, 4.1e7}, {-0.5, 0.5}};
  for (const auto& c : cases) {
    double lo = c[0], hi = c[1];
    const double h = niceAxisRange(g, lo, hi, 2);
    EXPECT_LE(lo, c[0]);
    EXPECT_GE(hi, c[1]);
    EXPECT_NEAR(std::remainder(lo, h), 0, 1e-9 * h);
    EXPECT_NEAR(std::remainder(hi, h), 0, 1e-9 * h);
    const double mantissa = h / std::pow(10.0, std::floor(std::log10(h) + 1e-12));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 2.5) < 1e-9 || std::fabs(mantissa - 4) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << h;
    EXPECT_LE((hi - lo) / h, 12 * g.axisLength(2) + 1e-9);
  }
  // [0.13, 9.7] on 5 inches: two steps an inch of 1, so [0, 10].
  double lo = 0.13, hi = 9.7;
  EXPECT_DOUBLE_EQ(niceAxisRange(g, lo, hi, 2), 1);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 10);
  // Padding keeps 1 where the data end there and never crosses zero.
  lo = 0.001;
  hi = 1;
  (void)padAxisRange(g, lo, hi, 2);
  EXPECT_GE(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 1);
}

TEST_F(BiplotGraphs, RequestCarriesTheTitle) {
  ComponentPlotRequest request;
  request.source = fourColumns(0, true);
  request.positions = {0, 1};
  request.title = "Orthonormal Loadings Biplot";
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildComponentPlotGraph(request)));
  ASSERT_NE(g, nullptr);
  bool found = false;
  for (int32_t i = 0; i < g->childCount(); ++i)
    if (auto* t = dynamic_cast<const GrTextObject*>(g->childAt(i))) found = found || t->text == request.title;
  EXPECT_TRUE(found);
  EXPECT_EQ(g->layerCount(), 3);
}

// The panes draw: scores with labelled and plain points, loadings lines
// broken by their missing rows, one pane and a lower triangle of six.
TEST_F(BiplotGraphs, PanesDraw) {
  const std::vector<int32_t> two = {0, 1}, four = {0, 1, 2, 3};
  Biplot one(nullptr, fourColumns(0, true), two, 6, {}, "");
  Biplot lt(nullptr, fourColumns(0, true), four, 9, {}, "");
  int32_t n = 0;
  for (const Graph* g : {static_cast<const Graph*>(&one), static_cast<const Graph*>(&lt)}) {
    const std::string path = testing::freshTestPath(("biplot" + std::to_string(n++) + ".png").c_str()).string();
    const std::unique_ptr<Graph> copy = g->cloneForExport();
    BitmapExport request;
    request.fileName = path;
    request.format = GraphExportFileType::Png;
    request.width = 5;
    request.height = 4;
    request.dotsPerInch = 60;
    ASSERT_TRUE(copy->exportBitmap(request));
    EXPECT_GT(testing::readFileBytes(path).size(), 1000u);
  }
}

// Scores that are series of a dated page label their outliers with the
// page's dates.
class BiplotOnAPage : public testing::ThreadErrorFixture {
 protected:
  testing::CreatedWorkfile book_{"a 2001 2008"};
};

TEST_F(BiplotOnAPage, OutliersTakeThePagesLabels) {
  auto s = fourColumns(0, false);
  s->scores = ScoresPlotData(s->scores.columns, true, {0, 1, 2, 3, 4, 5}, 0, 0.1, {1, 1, 1, 1});
  const std::vector<int32_t> two = {0, 1};
  Biplot g(nullptr, s, two, 6, {}, "");
  ASSERT_EQ(g.layerCount(), 2);
  ASSERT_NE(g.layer(0)->labels(), nullptr);
  EXPECT_EQ(std::string(g.layer(0)->labels()->textAt(0)), "2006");
  EXPECT_EQ(g.layer(1)->labels(), nullptr);
}

}  // namespace
}  // namespace tamrix
