// What a principal components view hands the component plots: the listed
// components' loadings and scores in the scaling asked for, the outlier
// weights, the axis labels and the title. The checks use the closed forms
// of a two-variable correlation analysis: eigenvalues 1 + r and 1 - r,
// eigenvectors (1, 1)/sqrt 2 and (1, -1)/sqrt 2 up to sign, and scores whose
// mean square is the eigenvalue (normalised loadings) or 1 (normalised
// scores).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/pca/pca_views.h"
#include "data/matrix/matrix.h"
#include "data/views/view_entries.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/pca/component_plot.h"

namespace tamrix {
namespace {

// Kept at file level because the recorder is a plain function with no state of its own. It holds
// the latest request alone, so a test reads it before the next view.
ComponentPlotRequest lastComponentPlot;
// Takes the place of the real plot builder and returns no object, so a test sees what would be
// drawn without drawing it.
viewObject* recordComponentPlot(const ComponentPlotRequest& request) {
  lastComponentPlot = request;
  return nullptr;
}

// Puts a 2 by 4 matrix on the page, one variable in each row, and swaps the plot builder for the
// recorder; TearDown puts the former builder back.
class PcaComponentPlots : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerPrincipalComponentsEntries();
    saved_ = installComponentPlotBuilder(recordComponentPlot);
    auto m = std::make_unique<Matrix>(2, 4, true);
    for (int32_t i = 0; i < 4; ++i) {
      *m->elementAddress(0, i) = x_[i];
      *m->elementAddress(1, i) = y_[i];
    }
    ASSERT_TRUE(m->rename(vstring("M"), true, true));
    // matrix_ is a plain pointer and frees nothing; the unique_ptr lets go once the matrix has its
    // name.
    matrix_ = m.release();
  }
  void TearDown() override {
    (void)installComponentPlotBuilder(saved_);
    ThreadErrorFixture::TearDown();
  }

  // The options and arguments are locals that the call refers to, so they must stay alive until
  // runViewEntry returns. Whatever it returns is dropped, since the tests read the recorded
  // request.
  void view(std::initializer_list<const char*> words, const char* components) {
    std::vector<vstring> options;
    for (const char* w : words) options.emplace_back(w);
    const vstring arguments(components);
    ViewEntryCall call;
    call.object = matrix_;
    call.options = options;
    call.arguments = &arguments;
    std::unique_ptr<viewObject> shown(runViewEntry(ViewEntry::kPrincipalComponents, call));
  }

  // Worked out apart from the code under test: the cross products sum to 5.5 and the squares to 5
  // and 8.75, so r is about 0.83 and the eigenvalues are about 1.83 and 0.17.
  double correlation() const {
    double mx = 0, my = 0;
    for (int i = 0; i < 4; ++i) {
      mx += x_[i] / 4;
      my += y_[i] / 4;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 4; ++i) {
      sxy += (x_[i] - mx) * (y_[i] - my);
      sxx += (x_[i] - mx) * (x_[i] - mx);
      syy += (y_[i] - my) * (y_[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
  }

  // Divides by the number of values and takes off no mean, to match the eigenvalue scaling.
  static double meanSquare(const std::vector<double>& column) {
    double s = 0;
    for (const double v : column) s += v * v;
    return s / static_cast<double>(column.size());
  }

  const double x_[4] = {1, 2, 3, 4};
  const double y_[4] = {1, 3, 2, 5};
  testing::TestPage page_{"u 1 4"};
  Matrix* matrix_ = nullptr;
  ComponentPlotBuilder saved_ = nullptr;
};

TEST_F(PcaComponentPlots, BiplotOfNormalisedLoadings) {
  view({"out=biplot"}, "2 1");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(lastComponentPlot.source, nullptr);
  const double r = correlation();
  // Indexed by component, not by plot column: with "2 1" listed, column 0 goes with lambda[1].
  const double lambda[2] = {1 + r, 1 - r};
  EXPECT_EQ(lastComponentPlot.title, "Orthonormal Loadings Biplot");
  EXPECT_EQ(lastComponentPlot.mode, 6);
  ASSERT_EQ(lastComponentPlot.axisLabels.size(), 2u);
  EXPECT_EQ(lastComponentPlot.axisLabels[0].rfind("Component 2 (", 0), 0u);
  const LoadingsPlotData& l = lastComponentPlot.source->loadings;
  ASSERT_EQ(l.columns, 2);
  // Listed in the order given: component 2 first; unit eigenvectors.
  EXPECT_NEAR(std::fabs(l.at(0, 0)), std::sqrt(0.5), 1e-12);
  // The product of the two loadings doesn't change when the whole vector flips sign, so it tells
  // (1, -1) from (1, 1) whichever sign the decomposition returns.
  EXPECT_NEAR(l.at(0, 0) * l.at(1, 0), -0.5, 1e-12);
  EXPECT_NEAR(l.at(0, 1) * l.at(1, 1), 0.5, 1e-12);
  const ScoresPlotData& s = lastComponentPlot.source->scores;
  ASSERT_EQ(s.columnCount(), 2);
  EXPECT_EQ(s.plotted().size(), 4u);
  EXPECT_NEAR(meanSquare(s.columns[0]), lambda[1], 1e-12);
  EXPECT_NEAR(meanSquare(s.columns[1]), lambda[0], 1e-12);
  // The outlier weight is one over the variance of the component's scores, here about 5.9.
  EXPECT_NEAR(s.weights[0], 1 / lambda[1], 1e-12);
  EXPECT_TRUE(lastComponentPlot.source->centre);
}

TEST_F(PcaComponentPlots, ScoresAndLoadingsByScaling) {
  const double r = correlation();
  view({"out=scores", "scale=normscores", "nocenter", "labels=all"}, "1 2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(lastComponentPlot.title, "Normalized Scores");
  EXPECT_TRUE(lastComponentPlot.source->loadings.empty());
  EXPECT_NEAR(meanSquare(lastComponentPlot.source->scores.columns[0]), 1, 1e-12);
  EXPECT_EQ(lastComponentPlot.source->scores.labelMode, 1);
  EXPECT_FALSE(lastComponentPlot.source->centre);
  // Without percentages once the loadings carry a weight.
  EXPECT_EQ(lastComponentPlot.axisLabels[0], "Component 1");

  view({"out=loadings", "scale=normscores"}, "1 2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(lastComponentPlot.title, "Loadings (Normalized Scores)");
  const LoadingsPlotData& l = lastComponentPlot.source->loadings;
  // With normalised scores the loadings carry the scale instead, so their squares sum to the
  // eigenvalue and not to 1.
  EXPECT_NEAR(l.at(0, 0) * l.at(0, 0) + l.at(1, 0) * l.at(1, 0), 1 + r, 1e-12);
  EXPECT_EQ(lastComponentPlot.source->scores.columnCount(), 0);

  // A number as the scale is a loading weight of the user's own, and the title must show it.
  view({"out=biplot", "scale=0.25"}, "1 2");
  EXPECT_EQ(lastComponentPlot.title, "Biplot (Loading Weight=0.25)");
}

}  // namespace
}  // namespace tamrix
