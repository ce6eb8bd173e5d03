// The component plot options and the plot data computed from loadings and
// scores: the automatic loadings scale, the loadings lines and the
// chi-square outlier test.

#include "stats/pca/component_plot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::vector<vstring> plotWords(std::initializer_list<const char*> list) {
  std::vector<vstring> out;
  for (const char* w : list) out.emplace_back(w);
  return out;
}

class ComponentPlot : public testing::ThreadErrorFixture {};

TEST_F(ComponentPlot, OptionsAndTheirChecks) {
  struct Case {
    std::vector<vstring> options;
    int32_t scaling;
    double weight;
    int32_t labels;
    bool valid;
  };
  const std::vector<Case> cases = {
      {{}, 0, 0, 0, true},
      {plotWords({"scale=normscores"}), 1, 1, 0, true},
      {plotWords({"scale=symmetric"}), 2, 0.5, 0, true},
      {plotWords({"scale=0.3"}), 3, 0.3, 0, true},
      {plotWords({"scale=bogus"}), 3, NA, 0, false},
      {plotWords({"labels=all", "labelprob=5"}), 0, 0, 1,
       true},  // no outlier test: its probability is not read
      {plotWords({"labelprob=1.5"}), 0, 0, 0, false},
      {plotWords({"userscale=0"}), 0, 0, 0, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ComponentPlotOptions o;
    o.readOptions("", cases[i].options);
    EXPECT_EQ(o.scalingMode, cases[i].scaling);
    const double w = o.loadingWeight();
    EXPECT_TRUE(isNA(cases[i].weight) ? isNA(w) : w == cases[i].weight);
    EXPECT_EQ(o.labelMode, cases[i].labels);
    EXPECT_EQ(o.validate(true), cases[i].valid);
    threadErrorClear();
  }
  ComponentPlotOptions both;
  both.readOptions("1 3", plotWords({"autoscale=2", "userscale=3", "mult=lt", "nocenter", "cpnorm"}));
  EXPECT_EQ(both.axisScaleMode, 1);
  EXPECT_DOUBLE_EQ(both.axisScale(), 3.0);
  EXPECT_EQ(both.multipleGraphMode(), 9);
  EXPECT_EQ(both.componentList, "1 3");
  EXPECT_FALSE(both.centre);
  EXPECT_FALSE(both.adjustSampleSize);
}

TEST_F(ComponentPlot, LoadingsScaleAndLines) {
  // A scores box with corner distance 10 and a longest line of 0.5: 21.
  const std::vector<double> loadings{0.3, 0.4, 0.1, 0.0, 0.0, 0.0};
  EXPECT_NEAR(autoLoadingScale(-6, 6, -8, 2, loadings), 21.0, 1e-12);
  EXPECT_DOUBLE_EQ(autoLoadingScale(NA, 1, -1, 1, loadings), 1.0);
  EXPECT_DOUBLE_EQ(autoLoadingScale(-1, 1, -1, 1, std::vector<double>(4, 0.0)), 1.05);
  const std::vector<double> lines = loadingLineSegments(loadings, 2);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], 0.0);
  EXPECT_DOUBLE_EQ(lines[2], 0.6);
  EXPECT_DOUBLE_EQ(lines[3], 0.8);
  EXPECT_TRUE(isNA(lines[4]));
  double xmin = 1, xmax = 2, ymin = NA, ymax = NA;
  extendRangesByLoadings(xmin, xmax, ymin, ymax, loadings, 10);
  EXPECT_DOUBLE_EQ(xmin, 0.0);
  EXPECT_DOUBLE_EQ(xmax, 3.0);
  EXPECT_DOUBLE_EQ(ymin, 0.0);
  EXPECT_DOUBLE_EQ(ymax, 4.0);
}

TEST_F(ComponentPlot, OutliersBeyondTheChiSquareQuantile) {
  // The chi-square(2) quantile at 0.9 is -2 log(0.1) = 4.60517.
  const std::vector<double> a{2.0, 2.2, 0.5}, b{0.0, 0.0, 0.5};
  const std::vector<bool> mask = outlierMask(a, b, 1.0, 1.0, 0.1);
  EXPECT_EQ(mask, (std::vector<bool>{false, true, false}));
}

// Score ranges run over the plotted observations only (NA skipped); the
// outlier weights scale each column, so a far point of a low-variance
// column is an outlier where the same point of a unit column is not.
TEST_F(ComponentPlot, ScoresRecordRangesAndLabels) {
  ScoresPlotData scores({{9, -1, 2, NA, 0.5}, {9, 1, -3, 4, 0}}, true, {1, 2, 3, 4}, 0, 0.1, {1, 4});
  EXPECT_EQ(scores.columnMin, (std::vector<double>{-1, -3}));
  EXPECT_EQ(scores.columnMax, (std::vector<double>{2, 4}));
  // d = x^2 + 4 y^2 over rows 1..4: 5, 40, NA, 0.25 against 4.605.
  EXPECT_EQ(scores.labelMask({0, 1}), (std::vector<bool>{true, true, false, false}));
  std::vector<int32_t> labelled, unlabelled;
  scores.splitObservations({0, 1}, labelled, unlabelled);
  EXPECT_EQ(labelled, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(unlabelled, (std::vector<int32_t>{3, 4}));
  scores.labelMode = 1;
  EXPECT_EQ(scores.labelMask({0, 1}), std::vector<bool>(4, true));
  EXPECT_EQ(scores.copyPairColumns({1, 0}, std::vector<int32_t>{2}), (std::vector<double>{-3, 2}));

  // The weights c^a lambda^(a-1): 1/lambda for orthonormal loadings (a = 0,
  // c = n), c for normalised scores.
  const std::vector<double> lambda{2, 0.5};
  const std::vector<double> w0 = scoreOutlierWeights(lambda, 0, 50), w1 = scoreOutlierWeights(lambda, 1, 1);
  EXPECT_DOUBLE_EQ(w0[0], 0.5);
  EXPECT_DOUBLE_EQ(w0[1], 2);
  EXPECT_EQ(w1, (std::vector<double>{1, 1}));
  EXPECT_NEAR(scoreOutlierWeights(lambda, 0.5, 4)[0], 2 / std::sqrt(2.0), 1e-12);
}

// Loadings of three variables on two columns: column ranges, line and
// point forms, the axis segments, labels on every third row, the scale
// that fits the longest line to 1.05 of the scores box's corner.
TEST_F(ComponentPlot, LoadingsRecordSegmentsAndScale) {
  LoadingsPlotData l({0.6, -0.3, 0.0, 0.2, 0.4, 0.0}, 3, {"A", "B", "C"}, 2.0, true, true);
  EXPECT_EQ(l.columns, 2);
  EXPECT_EQ(l.columnMin, (std::vector<double>{-0.3, 0.0}));
  EXPECT_EQ(l.columnMax, (std::vector<double>{0.6, 0.4}));
  const std::vector<double> lines = l.lineSegments({0, 1}, 10);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_DOUBLE_EQ(lines[2 * 4], -3);
  EXPECT_DOUBLE_EQ(lines[2 * 4 + 1], 4);
  EXPECT_EQ(l.writeAllLabels(9), (std::vector<std::string>{"", "A", "", "", "B", "", "", "C", ""}));
  const std::vector<double> axes = l.axisSegments({0, 1}, 1);
  EXPECT_DOUBLE_EQ(axes[2], 0.6);
  EXPECT_DOUBLE_EQ(axes[3], 0.2);
  EXPECT_DOUBLE_EQ(axes[8], -0.3);
  EXPECT_DOUBLE_EQ(axes[9], 0.4);
  EXPECT_TRUE(isNA(axes[4]));
  l.lineMode = false;
  EXPECT_EQ(l.lineSegments({0, 1}, 10).size(), 6u);
  EXPECT_EQ(l.writeLabels(3, 0, std::vector<int32_t>{2, 0}), (std::vector<std::string>{"C", "A", ""}));
  l.names.clear();
  EXPECT_EQ(l.writeLabels(2, 0, std::vector<int32_t>{1}), (std::vector<std::string>{"C2", ""}));

  // Box corner sqrt(6^2 + 8^2) = 10 and the longest line |(-0.3, 0.4)| =
  // 0.5: 1.05 * 20 = 21, times the multiplier 2.
  ComponentPlotSource source;
  source.loadings = LoadingsPlotData({0.3, -0.3, 0.0, 0.4, 0.4, 0.0}, 3, {}, 2.0, true, true);
  EXPECT_DOUBLE_EQ(source.loadingScale({-6, 6, -8, 2}, {0, 1}), 1);
  source.scores = ScoresPlotData({{-6, 6}, {-8, 2}}, false, {}, 2, NA, {1, 1});
  const std::array<double, 4> box = source.scoreRanges({0, 1});
  EXPECT_NEAR(source.loadingScale(box, {0, 1}), 42, 1e-12);
  source.loadings.autoscale = false;
  EXPECT_DOUBLE_EQ(source.loadingScale(box, {0, 1}), 2);
}

TEST_F(ComponentPlot, TitlesByScaling) {
  struct Case {
    int32_t mode;
    bool adjust;
    std::array<std::string, 3> titles;  // biplot, scores, loadings
  } cases[] = {
      {0, true, {"Orthonormal Loadings Biplot", "Scores (Orthonormal Loadings)", "Orthonormal Loadings"}},
      {1, true, {"Normalized Scores Biplot", "Normalized Scores", "Loadings (Normalized Scores)"}},
      {1, false, {"Orthonormal Scores Biplot", "Orthonormal Scores", "Loadings (Orthonormal Scores)"}},
      {2, true, {"Symmetrically Weighted Biplot", "Symmetrically Weighted scores", "Symmetrically Weighted loadings"}},
      {3, true, {"Biplot (Loading Weight=0.25)", "Scores (Loading Weight=0.25)", "Loadings (Loading Weight=0.25)"}},
  };
  for (const Case& c : cases) {
    ComponentPlotOptions o;
    o.scalingMode = c.mode;
    o.adjustSampleSize = c.adjust;
    o.userWeightText = "1/4";
    for (int32_t w = 0; w < 3; ++w) EXPECT_EQ(componentPlotTitle(o, w), c.titles[static_cast<size_t>(w)]);
  }
}

// Without an installed graph builder the plots are refused plainly.
TEST_F(ComponentPlot, PlotsNeedTheGraphBuilder) {
  const ComponentPlotBuilder saved = installComponentPlotBuilder(nullptr);
  ComponentPlotRequest request;
  EXPECT_EQ(buildComponentPlot(request), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 400);
  threadErrorClear();
  (void)installComponentPlotBuilder(saved);
}

}  // namespace
}  // namespace tamrix
