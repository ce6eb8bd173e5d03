// The component plot options and the plot data computed from loadings and
// scores: the automatic loadings scale, the loadings lines and the
// chi-square outlier test.

#include "stats/pca/component_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::vector<vstring> words(std::initializer_list<const char*> list) {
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
      {words({"scale=normscores"}), 1, 1, 0, true},
      {words({"scale=symmetric"}), 2, 0.5, 0, true},
      {words({"scale=0.3"}), 3, 0.3, 0, true},
      {words({"scale=bogus"}), 3, NA, 0, false},
      {words({"labels=all", "labelprob=5"}), 0, 0, 1, true},  // no outlier test: its probability is not read
      {words({"labelprob=1.5"}), 0, 0, 0, false},
      {words({"userscale=0"}), 0, 0, 0, false},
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
  both.readOptions("1 3", words({"autoscale=2", "userscale=3", "mult=lt", "nocenter", "cpnorm"}));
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

}  // namespace
}  // namespace tamrix
