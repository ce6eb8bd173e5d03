#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation/equation/equation.h"
#include "graph/build/resid_graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// y = 1 + 2x + e with e = 1, -1, -1, 1, ... orthogonal to the constant and
// the trend: the residuals are e, SSR = 20 and the S.E. is sqrt(20 / 18).
class ResidualGraphs : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    for (const char* line : {"series x = @trend", "series e = 1 - 2 * (@mod(x + 1, 4) >= 2)",
                             "series y = 1 + 2 * x + e", "series w = 1 + x", "equation eq.ls y c x",
                             "equation eqw.ls(w=w) y c x"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  Equation* equation(const char* name) {
    return dynamic_cast<Equation*>(book_->findObjectOfType(vstring(name), 0, true));
  }
  testing::CreatedWorkfile book_{"u 20"};
};

std::vector<double> lineValues(const Graph& g) {
  std::vector<double> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (auto* line = dynamic_cast<DrawObj*>(g.childAt(i))) out.push_back(line->beginValue);
  return out;
}

TEST_F(ResidualGraphs, LinesAtTheStandardErrorAndZero) {
  const double se = std::sqrt(20.0 / 18.0);
  struct Case {
    const char* equation;
    int32_t mode;
    std::vector<double> lines;
    std::vector<std::string> legend;
  };
  const Case cases[] = {
      {"EQ", 0, {se, -se, 0}, {"Residual", "Actual", "Fitted"}},
      {"EQ", 1, {se, -se, 0}, {"Y Residuals"}},
      {"EQ", 2, {1, -1, 0}, {"Standardized Residuals"}},
      {"EQW", 1, {0}, {"Y Residuals"}},  // weighted: the zero line only
      {"EQW", 2, {1, -1, 0}, {"Standardized Residuals"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.equation << " mode " << c.mode);
    ResidGraph g(equation(c.equation), c.mode);
    ASSERT_FALSE(threadErrorPending());
    const std::vector<double> lines = lineValues(g);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 1e-9);
    ASSERT_EQ(g.layerCount(), 1);
    const GraphLayer& layer = *g.layer(0);
    ASSERT_EQ(layer.elementCount, static_cast<int32_t>(c.legend.size()));
    for (size_t i = 0; i < c.legend.size(); ++i) EXPECT_EQ(layer.elementText(static_cast<int32_t>(i)).view(), c.legend[i]);
    EXPECT_EQ(layer.obsCount, 20);
  }
}

TEST_F(ResidualGraphs, ActualFittedAndResidualValues) {
  ResidGraph g(equation("EQ"), 0);
  GraphLayer& layer = *g.layer(0);
  EXPECT_NEAR(layer.element(0)->minimum(), -1, 1e-9);
  EXPECT_NEAR(layer.element(0)->maximum(), 1, 1e-9);
  EXPECT_NEAR(layer.element(1)->maximum(), 40, 1e-9);  // y at x = 19
  EXPECT_NEAR(layer.element(2)->maximum(), 39, 1e-9);  // 1 + 2 x 19
  EXPECT_NEAR(layer.element(2)->minimum(), 1, 1e-9);
  // Standardized: e / s.
  ResidGraph standardized(equation("EQ"), 2);
  EXPECT_NEAR(standardized.layer(0)->element(0)->maximum(), 1 / std::sqrt(20.0 / 18.0), 1e-9);
  // Actual and fitted go to the right axis.
  EXPECT_EQ(layer.requestedAxis(1), 1);
  EXPECT_EQ(layer.requestedAxis(2), 1);
  EXPECT_EQ(layer.requestedAxis(0), 0);
}

}  // namespace
}  // namespace tamrix
