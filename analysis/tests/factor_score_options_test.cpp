// The graph part of a factor-score request: the factor identifiers before
// "@ ", the observables after it, the pairing and the graph options'
// checks, which only graph outputs make; and what the score view hands the
// plots.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/score_options.h"
#include "stats/pca/component_plot.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class FactorScoreOptions : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_{"u 1 10"};
};

TEST_F(FactorScoreOptions, GraphOptionsOfTheRequest) {
  struct Case {
    const char* arguments;
    std::vector<const char*> words;
    std::string list, observables;
    int32_t output, mode;
    bool valid;
  } cases[] = {
      {"", {}, "1 2 3", "X1 X2", 0, 6, true},
      {"2 1 @ y1 y2", {"out=scat", "mult=lt"}, "2 1", "y1 y2", 3, 9, true},
      {"3", {"out=graph"}, "3", "X1 X2", 2, 6, true},
      {"1 2", {"out=biplot", "mult=pair", "userscale=2"}, "1 2", "X1 X2", 4, 7, true},
      {"1 2", {"out=scat", "labelprob=1.5"}, "1 2", "X1 X2", 3, 6, false},
      // The table takes the whole argument as its observables and never
      // checks graph options.
      {"z1 z2", {"labelprob=1.5"}, "1 2 3", "z1 z2", 0, 6, true},
  };
  for (const Case& c : cases) {
    std::vector<vstring> options;
    for (const char* w : c.words) options.emplace_back(w);
    const ScoreOptions o(3, 0, c.arguments, "X1 X2", "@all", options, 0);
    EXPECT_EQ(o.graphOptions.componentList, c.list) << c.arguments;
    EXPECT_EQ(o.observablesText, c.observables) << c.arguments;
    EXPECT_EQ(o.output, c.output) << c.arguments;
    EXPECT_EQ(o.graphOptions.multipleGraphMode(), c.mode) << c.arguments;
    EXPECT_EQ(o.validate(true), c.valid) << c.arguments;
    if (!c.valid) {
      EXPECT_EQ(currentThreadErrorCode(), 713);
    }
    threadErrorClear();
  }
}

ComponentPlotRequest lastPlot;
viewObject* recordPlot(const ComponentPlotRequest& request) {
  lastPlot = request;
  return nullptr;
}

class FactorScoreGraphs : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerFactorAnalysis();
    saved_ = installComponentPlotBuilder(recordPlot);
    ASSERT_EQ(testing::runCommandLine("rndseed 12345"), 0);
    ASSERT_EQ(testing::runCommandLine("series f1 = nrnd"), 0);
    ASSERT_EQ(testing::runCommandLine("series f2 = nrnd"), 0);
    const char* lines[] = {"series x1 = .8*f1 + .1*f2 + .5*nrnd", "series x2 = .7*f1 + .2*f2 + .6*nrnd",
                           "series x3 = .6*f1 + .3*f2 + .6*nrnd", "series x4 = .2*f1 + .7*f2 + .6*nrnd",
                           "series x5 = .1*f1 + .8*f2 + .5*nrnd", "series x6 = .3*f1 + .5*f2 + .7*nrnd"};
    for (const char* l : lines) ASSERT_EQ(testing::runCommandLine(l), 0);
    object_ = std::make_unique<FactorAnalysis>();
    object_->estimationProc(0, "x1 x2 x3 x4 x5 x6", words({"n=2"}));
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  void TearDown() override {
    (void)installComponentPlotBuilder(saved_);
    ThreadErrorFixture::TearDown();
  }

  static std::vector<vstring> words(std::initializer_list<const char*> list) {
    std::vector<vstring> out;
    for (const char* w : list) out.emplace_back(w);
    return out;
  }

  testing::TestPage page_{"u 1 200"};
  std::unique_ptr<FactorAnalysis> object_;
  ComponentPlotBuilder saved_ = nullptr;
};

// The scatterplot has unit outlier weights and no loadings; the biplot
// after a rotation adds the rotated loadings of the listed factors and
// says so in its title; the scores are those of the score series.
TEST_F(FactorScoreGraphs, ScatterAndBiplotRequests) {
  (void)factorScoresView(*object_, "", words({"out=scat"}));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(lastPlot.source, nullptr);
  EXPECT_EQ(lastPlot.title, "Factor Scores");
  EXPECT_TRUE(lastPlot.source->loadings.empty());
  EXPECT_EQ(lastPlot.source->scores.weights, (std::vector<double>{1, 1}));
  EXPECT_EQ(lastPlot.source->scores.plotted().size(), 200u);
  EXPECT_EQ(lastPlot.axisLabels, (std::vector<std::string>{"Factor 1", "Factor 2"}));
  const std::vector<double> first = lastPlot.source->scores.columns[0];

  object_->rotate(words({"method=varimax"}));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  (void)factorScoresView(*object_, "2 1", words({"out=biplot", "mult=lt"}));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(lastPlot.title, "Biplot of Factor Scores and Rotated Loadings");
  EXPECT_EQ(lastPlot.mode, 9);
  const std::vector<double> rotated = object_->results.loadingsMatrix(true);
  const LoadingsPlotData& l = lastPlot.source->loadings;
  ASSERT_EQ(l.columns, 2);
  EXPECT_DOUBLE_EQ(l.at(4, 0), rotated[6 + 4]);
  EXPECT_EQ(l.names.front(), "X1");
  // Asked for the unrotated solution, the scores are those from before the
  // rotation.
  (void)factorScoresView(*object_, "1 2", words({"out=scat", "unrotated"}));
  EXPECT_EQ(lastPlot.source->scores.columns[0], first);
}

}  // namespace
}  // namespace tamrix
