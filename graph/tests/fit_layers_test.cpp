// The fitted elements of scatter plots and the quantile-quantile layers:
// the pairs a source gives, the legends and titles by flag, shared styles,
// reference lines, and what a pair without variance or a failed kernel
// leaves behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/gr_text_object.h"
#include "graph/smoothing/global_reg_options.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/option_text.h"
#include "graph/statlayers/layer_helpers.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Fixture holding the graph, the style counters and the sample buffers as members, so that
// repeated compute calls in one test add layers to the same graph and carry the counters on.
// GoogleTest builds a new fixture for each test, which starts them again from an empty graph and
// zeros.
class FitLayers : public testing::ThreadErrorFixture {
 protected:
  // Runs one element's computeLayer on a sample and returns the layer it gives, which may be null,
  // so tests assert it before use. The samples are copied into members first because the column
  // list is given pointers into them; the next call overwrites those buffers.
  GraphLayer* compute(StatGraphLayerOptions& record, const std::vector<double>& x, const std::vector<double>& y,
                      uint32_t flags) {
    x_ = x;
    y_ = y;
    rows_.clear();
    // The index lists rows 0 to n-1, so nothing is filtered here and NA values reach the
    // computation as they are.
    for (int32_t i = 0; i < static_cast<int32_t>(x.size()); ++i) rows_.push_back(i);
    ColumnList pair(static_cast<int32_t>(x_.size()), 2);
    pair.columns[0] = x_.data();
    // An empty y marks a one-sample element: both columns then point at x. Otherwise y must be as
    // long as x, since the row count comes from x alone.
    pair.columns[1] = y_.empty() ? x_.data() : y_.data();
    const IntVector index = IntVector::overData(rows_.data(), static_cast<int32_t>(rows_.size()));
    LayerStyle unset;
    return record.computeLayer(graph_, line_, fill_, pair, index, "Y", "X", "Y", flags, &unset);
  }
  static std::string legendOf(GraphLayer* layer, int32_t element) {
    return std::string(layer->elementText(element).view());
  }
  // Collects the texts in child order, so a comparison with a whole list also checks their order
  // and number. Children of other kinds fail the cast and are skipped.
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < graph_.childCount(); ++i)
      if (auto* t = dynamic_cast<GrTextObject*>(graph_.childAt(i))) out.emplace_back(t->text);
    return out;
  }

  Graph graph_{0x20001, 0, nullptr, nullptr};
  // computeLayer advances this counter, and the tests read it as the number of line styles used,
  // which can be smaller than the number of layers.
  int32_t line_ = 0;
  int32_t fill_ = 0;
  std::vector<double> x_;
  std::vector<double> y_;
  std::vector<int32_t> rows_;
};

// The values 0, 1, ... n-1; steps(3) gives {0, 1, 2}.
std::vector<double> steps(int32_t n) {
  std::vector<double> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST_F(FitLayers, RegressionLineIsNamedByItsCoefficients) {
  struct Case {
    double intercept;
    double slope;
    std::string legend;
  } cases[] = {{1.5, -0.25, "Y=1.5-0.25*X"}, {1.5, 0, "Y=1.5"}, {-2, 3, "Y=-2+3*X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    const std::vector<double> x = steps(10);
    std::vector<double> y;
    // The points lie on the line without noise (x = 4 gives 1.5 - 0.25 * 4 = 0.5), so the fit must
    // return the chosen coefficients to within rounding.
    for (double v : x) y.push_back(c.intercept + c.slope * v);
    GlobalRegOptions line;
    GraphLayer* layer = compute(line, x, y, 0x1 | 0x8);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(legendOf(layer, 0), c.legend);
    auto* fitted = dynamic_cast<XYLineLayer*>(layer);
    ASSERT_NE(fitted, nullptr);
    EXPECT_NEAR(fitted->coefficients()[0], c.intercept, 1e-12);
    EXPECT_NEAR(fitted->coefficients()[1], c.slope, 1e-12);
  }
  // The three cases share the fixture's graph and counter, one style each.
  EXPECT_EQ(line_, 3);
}

TEST_F(FitLayers, LocalFitNamesItsIterationsAndBracketedKernelFitSharesOneStyle) {
  LocalRegOptions lowess;
  lowess.robustIterations = 2;
  const std::vector<double> x = steps(30);
  std::vector<double> y;
  for (double v : x) y.push_back(std::sin(v / 5));
  GraphLayer* nn = compute(lowess, x, y, 0x1);
  ASSERT_NE(nn, nullptr);
  // The fit's legend is on element 1 here, whereas the regression line carries its own on element
  // 0.
  EXPECT_EQ(legendOf(nn, 1), "Lowess Linear Fit (iters=2)");
  EXPECT_EQ(line_, 1);

  KernelRegOptions kernel;
  // With this option text the fit has four elements. Only the fitted curve at element 1 needs a
  // legend; elements 1 and 3 must share a colour, and the whole layer moves the counter by one,
  // from 1 to 2.
  kernel.setFromText("b");
  GraphLayer* fit = compute(kernel, x, y, 0x1);
  ASSERT_NE(fit, nullptr);
  ASSERT_EQ(fit->elementCount, 4);
  EXPECT_EQ(legendOf(fit, 1), "Kernel Fit");
  EXPECT_EQ(legendOf(fit, 2), "");
  EXPECT_EQ(fit->elementLineStyle(1)->lineColour, fit->elementLineStyle(3)->lineColour);
  EXPECT_EQ(line_, 2);
}

TEST_F(FitLayers, OrthogonalRegressionOfAConstantPairHasNoAngleAndNoMessage) {
  // Must be in place before the computation, so that the status texts it sends are recorded.
  testing::ScopedScriptedUi ui;
  OrthRegOptions orth;
  GraphLayer* layer = compute(orth, std::vector<double>(8, 2.0), std::vector<double>(8, 5.0), 0x1 | 0x8);
  ASSERT_NE(layer, nullptr);
  auto* angled = dynamic_cast<XYAngleLineLayer*>(layer);
  ASSERT_NE(angled, nullptr);
  // Without variance in either series no direction can be fitted, so the angle is NA, yet the line
  // still keeps its point at the two means, (2, 5).
  EXPECT_TRUE(isNA(angled->angle()));
  EXPECT_DOUBLE_EQ(angled->pointX(), 2.0);
  EXPECT_DOUBLE_EQ(angled->pointY(), 5.0);
  for (const std::string& text : ui->statusTexts()) EXPECT_EQ(text.find("Error in computing"), std::string::npos);
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(FitLayers, EllipseLevelsShareOneStyleAndOneLegend) {
  struct Case {
    std::vector<double> levels;
    uint8_t chiSquare;
    uint32_t flags;
    // Levels print with two decimals, so 0.5 becomes "0.50", and several levels are put in
    // brackets in the order given. The F or Chi-Sq word appears in the cases with flag 0x8 and is
    // absent from the one without it.
    std::string legend;
  } cases[] = {
      {{0.95, 0.9}, 0, 0x1 | 0x8, "(0.95, 0.90) F-Ellipse"},
      {{0.95}, 0, 0x1 | 0x8, "0.95 F-Ellipse"},
      {{0.5}, 1, 0x1 | 0x8, "0.50 Chi-Sq-Ellipse"},
      {{0.95}, 0, 0x1, "0.95 Ellipse"},
  };
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> y = {2, 1, 4, 3, 6, 5, 8, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    ScatCellipseOptions ellipse;
    ellipse.levels = c.levels;
    ellipse.cFlag = c.chiSquare;
    // Layers pile up in the shared graph, so this count is both the base for the difference and
    // the index of the first layer the call adds. With two levels on an empty graph, first is
    // layer 0 and last is layer 1.
    const int32_t before = graph_.layerCount();
    GraphLayer* last = compute(ellipse, x, y, c.flags);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(graph_.layerCount() - before, static_cast<int32_t>(c.levels.size()));
    EXPECT_EQ(legendOf(last, 0), c.legend);
    const GraphLayer* first = graph_.layer(before);
    EXPECT_EQ(first->elementLineStyle(0)->lineColour, last->elementLineStyle(0)->lineColour);
  }
  // Four calls add five layers but use four styles, because the two levels of the first case share
  // one.
  EXPECT_EQ(line_, 4);
}

TEST_F(FitLayers, ThreeSeriesGiveTwoPairsOrOneInPairsMode) {
  testing::CreatedWorkfile book("u 12");
  ASSERT_EQ(testing::runCommandLine("series a = @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("series b = 2 * a + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("series z = -a"), 0);
  ASSERT_EQ(testing::runCommandLine("group g a b z"), 0);
  auto* group = book->findObjectOfType(vstring("G"), 0, true);
  ASSERT_NE(group, nullptr);
  struct Case {
    uint32_t type;
    int32_t layers;
  } cases[] = {{0x20001, 2}, {0x20000001, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A new graph for each case, so that layerCount counts this fit's layers alone.
    Graph graph(c.type, 0, nullptr, nullptr);
    GlobalRegOptions line;
    int32_t lineCounter = 0;
    int32_t fillCounter = 0;
    ASSERT_NE(line.addToGraph(graph, lineCounter, fillCounter, group, nullptr, 0, -1, 0xC000, nullptr), nullptr);
    EXPECT_EQ(graph.layerCount(), c.layers);
    auto* first = dynamic_cast<XYLineLayer*>(graph.layer(0));
    ASSERT_NE(first, nullptr);
    // In both modes the first layer is b on a, hence intercept 1 and slope 2 from b = 2 * a + 1.
    EXPECT_NEAR(first->coefficients()[0], 1, 1e-9);
    EXPECT_NEAR(first->coefficients()[1], 2, 1e-9);
  }
}

// A fit over the plain scatter of one pair gives the pair's two elements
// draw code 1 (the flag that makes their names the axis titles); a scatter
// of three series (two styled series) keeps its elements as they were.
TEST_F(FitLayers, TheScatterOfOnePairGetsDrawCodeOne) {
  testing::CreatedWorkfile book("u 12");
  for (const char* line : {"series a = @obsnum", "series b = 2 * a + 1", "series z = -a", "group g2 a b",
                           "group g3 a b z"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  struct Case {
    const char* group;
    uint8_t wanted;  // 0: as before the fit
  } cases[] = {{"G2", 1}, {"G3", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    auto* group = book->findObjectOfType(vstring(c.group), 0, true);
    ASSERT_NE(group, nullptr);
    Graph graph(0x20001, 0, nullptr, nullptr);
    // The scatter has to be in the graph before the fit is added, since it is the scatter's
    // elements that the fit marks.
    ASSERT_NE(graph.buildLayers(0x20001, 0, dynamic_cast<const vmatrix*>(group), nullptr, nullptr, nullptr, -1), nullptr);
    ASSERT_EQ(graph.layerCount(), 1);
    GraphLayer* scatter = graph.layer(0);
    // Read before addToGraph: for the three-series group these are the expected values afterwards.
    const uint8_t before0 = scatter->elementLineStyle(0)->legendFlags;
    const uint8_t before1 = scatter->elementLineStyle(1)->legendFlags;
    GlobalRegOptions line;
    int32_t lineCounter = 1;
    int32_t fillCounter = 0;
    ASSERT_NE(line.addToGraph(graph, lineCounter, fillCounter, group, nullptr, 0, -1, 0xC000, nullptr), nullptr);
    EXPECT_EQ(scatter->elementLineStyle(0)->legendFlags, c.wanted != 0 ? c.wanted : before0);
    EXPECT_EQ(scatter->elementLineStyle(1)->legendFlags, c.wanted != 0 ? c.wanted : before1);
    if (c.wanted != 0) {
      // Had the element started with code 1, the checks above would pass even if the fit did
      // nothing.
      EXPECT_NE(before1, 1) << "the flag must come from the fit";
    }
  }
}

TEST_F(FitLayers, TheoreticalQuantileTextsByFlag) {
  const std::vector<double> x = {0.3, -1.2, 0.8, 2.1, -0.4, 1.1, 0.0, -0.7, 0.5, 1.6};
  struct Case {
    uint32_t flags;
    std::string element1;
    std::vector<std::string> titles;
  } cases[] = {
      // Alone, details: the parameter list on a line of its own.
      {0x1 | 0x8 | 0xC000 | 0x10000, "Quantiles of Normal\r\n(", {}},
      // Alone, pair labels, no details: the left title names the distribution.
      {0x1000 | 0xC000 | 0x10000, "", {"Quantiles of Normal"}},
      // Pair labels with details: the label, then the list on the same line,
      // and the plain title.
      {0x1 | 0x8 | 0x1000 | 0xC000 | 0x10000, "X, Normal (", {"Theoretical Quantiles"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // A graph of its own for each case keeps one case's titles and layers out of the next one's
    // counts.
    Graph graph(0x20001, 0, nullptr, nullptr);
    QuantileTheoryOptions qq;
    ColumnList column(static_cast<int32_t>(x.size()), 1);
    std::vector<double> data = x;
    column.columns[0] = data.data();
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < static_cast<int32_t>(x.size()); ++i) rows.push_back(i);
    const IntVector index = IntVector::overData(rows.data(), static_cast<int32_t>(rows.size()));
    int32_t lineCounter = 0;
    int32_t fillCounter = 0;
    LayerStyle unset;
    GraphLayer* layer =
        qq.computeLayer(graph, lineCounter, fillCounter, column, index, "X", "X", "", c.flags, &unset);
    ASSERT_NE(layer, nullptr);
    const std::string named(layer->elementText(1).view());
    // Only the start is compared, because the estimated parameters follow it. For the case with an
    // empty prefix, the title list is what decides.
    EXPECT_EQ(named.substr(0, c.element1.size()), c.element1) << named;
    std::vector<std::string> got;
    for (int32_t i = 0; i < graph.childCount(); ++i)
      if (auto* t = dynamic_cast<GrTextObject*>(graph.childAt(i))) got.emplace_back(t->text);
    EXPECT_EQ(got, c.titles);
    // The curve and its reference line.
    EXPECT_EQ(graph.layerCount(), 2);
  }
}

TEST_F(FitLayers, EmpiricalQuantilesNameBothAxesAndSymmetryTitlesBothDistances) {
  QuantileEmpiricalOptions qq;
  GraphLayer* layer = compute(qq, steps(9), {3, 1, 2, 8, 5, 4, 9, 7, 6}, 0xC000 | 0x10000);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(legendOf(layer, 0), "Quantiles of X");
  EXPECT_EQ(legendOf(layer, 1), "Quantiles of Y");
  EXPECT_EQ(line_, 2);

  // Without the clear and the counter reset, the first plot's layers, titles and two styles would
  // be counted with the symmetry plot's.
  graph_.clear();
  graph_.init(0x20001, 0);
  line_ = 0;
  QuantileSymmetryOptions symmetry;
  // One sample with median 7: the points above lie 4, 9 and 15 away, those below 3, 5 and 6.
  ASSERT_NE(compute(symmetry, {1, 2, 4, 7, 11, 16, 22}, {}, 0xC000 | 0x10000), nullptr);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Distance to points above median", "Distance to points below median"}));
  EXPECT_EQ(line_, 2);
}

TEST_F(FitLayers, FailedQuantileKernelKeepsTheReferenceLineWithoutCoefficients) {
  testing::ScopedScriptedUi ui;
  QuantileTheoryOptions qq;
  // A sample of nothing but NA makes the quantile computation fail, but the call must still return
  // a layer and leave both the curve and its reference line in the graph.
  GraphLayer* layer = compute(qq, std::vector<double>(6, NA), {}, 0x1);
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(graph_.layerCount(), 2);
  // Layer 0 is the curve; the reference line is added after it.
  auto* line = dynamic_cast<XYLineLayer*>(graph_.layer(1));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(isNA(line->coefficients()[0]));
  EXPECT_TRUE(isNA(line->coefficients()[1]));
  ASSERT_FALSE(ui->statusTexts().empty());
  EXPECT_EQ(ui->statusTexts().back(), "Error in computing Theoretical Quantile-Quantile");
  // The failure is told through the status text alone; an error left pending on the thread would
  // outlive the call.
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
