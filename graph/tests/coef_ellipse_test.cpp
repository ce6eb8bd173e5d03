// Joint confidence ellipses of coefficient expressions: the options and
// levels with their errors, the individual intervals' critical value, the
// panels' order and the ellipse curve against its defining quadratic form.

#include "graph/distanalysis/coef_ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/smoothing/option_text.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using EllipseOptions = testing::ThreadErrorFixture;

TEST_F(EllipseOptions, OptionsAndLevelsAreCheckedAsATable) {
  struct Case {
    const char* options;
    int32_t result;
    int32_t error;
    std::vector<double> levels;
  } cases[] = {
      {"size=\"0.95 0.9 0.99\"", 1, 0, {0.99, 0.95, 0.9}},
      {"level=0.5,ind=shade,dist=c", 1, 0, {0.5}},
      {"size=1", 2, kEllipseLevelError, {}},
      {"size=0", 2, kEllipseLevelError, {}},
      {"size=NA", 2, kEllipseLevelError, {}},
      {"size=abc", 2, kEllipseLevelError, {}},
      {"ind=dots", 2, errorcode::kUnrecognizedOption, {}},
      {"dist=t", 2, errorcode::kUnrecognizedOption, {}},
      {"nosuch=1", 2, errorcode::kUnrecognizedOption, {}},
      {"shade", 2, errorcode::kUnrecognizedOption, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    threadErrorClear();
    CoefEllipseSpec spec;
    spec.degreesOfFreedom = 20;
    const auto slots = spectext::splitOptions(c.options);
    EXPECT_EQ(spec.parseOptions(slots), c.result);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.result == 1) {
      EXPECT_EQ(spec.levels, c.levels);
    }
  }
}

TEST_F(EllipseOptions, CriticalValueIsTheIntervalQuantileOfTheLargestLevel) {
  CoefEllipseSpec normal;
  normal.degreesOfFreedom = 20;
  const auto c = spectext::splitOptions("dist=c");
  ASSERT_EQ(normal.parseOptions(c), 1);
  // The standard normal quantile at 0.975.
  EXPECT_NEAR(normal.criticalValue, 1.959963985, 1e-8);

  CoefEllipseSpec student;
  student.degreesOfFreedom = 10;
  const auto f = spectext::splitOptions("size=\"0.9 0.95\"");
  ASSERT_EQ(student.parseOptions(f), 1);
  // Student's t with 10 degrees of freedom at 0.975 (published tables: 2.228).
  EXPECT_NEAR(student.criticalValue, 2.228138852, 1e-6);

  CoefEllipseSpec noDegrees;
  noDegrees.degreesOfFreedom = 0;
  ASSERT_EQ(noDegrees.validateLevels(), 1);
  EXPECT_EQ(noDegrees.fFlag, 0) << "without degrees of freedom the normal forms are used";
}

TEST_F(EllipseOptions, EmptyLevelsTextKeepsTheLevels) {
  CoefEllipseSpec spec;
  spec.parseLevels("   ");
  EXPECT_EQ(spec.levels, std::vector<double>{0.95});
  spec.parseLevels("0.9 0.8");
  EXPECT_EQ(spec.levelsText(), "0.9 0.8 ");
}

// The dialog as a user answers it: an empty expressions text asks again
// with the status message, a cleared levels text keeps the levels, the
// radio group sets the interval mode; Cancel ends without an error.
TEST_F(EllipseOptions, PromptEditsExpressionsLevelsAndMode) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues empty;
  empty.setText(ellipsedialog::kExpressions, "  ");
  empty.setText(ellipsedialog::kLevels, "0.9 0.99");
  empty.setNumber(ellipsedialog::kNoPlot, 2);
  ui::DialogValues given;
  given.setText(ellipsedialog::kExpressions, "c(1), c(2)");
  given.setText(ellipsedialog::kLevels, "");
  given.setNumber(ellipsedialog::kNoPlot, 2);
  ui->expectDialog(ellipsedialog::kTemplate, ui::kAnswerOk, empty);
  ui->expectDialog(ellipsedialog::kTemplate, ui::kAnswerOk, given);
  CoefEllipseSpec spec;
  spec.degreesOfFreedom = 20;
  std::string expressions = "C(1),C(2),C(3)";
  const auto prompt = spectext::splitOptions("prompt");
  EXPECT_EQ(spec.parseOptions(prompt, &expressions), 1);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  ASSERT_FALSE(ui->statusTexts().empty());
  EXPECT_EQ(ui->statusTexts().back(), "Please specify valid coefficient expressions");
  EXPECT_EQ(expressions, "c(1), c(2)");
  EXPECT_EQ(spec.levels, (std::vector<double>{0.99, 0.9})) << "the first answer's levels stay";
  EXPECT_EQ(spec.intervalMode, 2);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  ui->expectDialog(ellipsedialog::kTemplate, ui::kAnswerCancel);
  EXPECT_EQ(spec.parseOptions({}, &expressions, true), 2);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Without the flag and without PROMPT nothing is asked.
  EXPECT_EQ(spec.parseOptions({}, &expressions, false), 1);
  EXPECT_EQ(spec.intervalMode, 1);
}

class EllipseGraph : public testing::ThreadErrorFixture {
 protected:
  // The page's coefficient vector C starts at zeros: shifted expressions
  // give the values 1, 2 and 3 with the covariance unchanged.
  testing::CreatedWorkfile book_{"u 10"};
  // var(c1) = 4, var(c2) = 1, var(c3) = 9, cov(c1, c2) = 1.2, others 0.
  std::vector<double> covariance_ = {4, 1.2, 0, 1.2, 1, 0, 0, 0, 9};
  std::vector<std::string> names_ = {"C(1)", "C(2)", "C(3)"};
};

TEST_F(EllipseGraph, EllipsePointsSatisfyTheChiSquareQuadraticForm) {
  CoefEllipseSpec spec;
  spec.fFlag = 0;
  spec.levels = {0.95, 0.5};
  spec.intervalMode = 0;
  std::unique_ptr<Graph> g(makeCoefficientEllipseGraph("c(1) + 1, c(2) + 2", covariance_, names_, spec));
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  // The point layer, then the ellipses largest level first.
  ASSERT_EQ(g->layerCount(), 3);
  struct Level {
    int32_t layer;
    double p;
  } levels[] = {{1, 0.95}, {2, 0.5}};
  for (const Level& l : levels) {
    SCOPED_TRACE(l.p);
    auto* e = dynamic_cast<XYEllipseLayer*>(g->layer(l.layer));
    ASSERT_NE(e, nullptr);
    // The chi-square quantile with 2 degrees of freedom: -2 log(1 - p).
    const double r = -2 * std::log(1 - l.p);
    // The panel puts the later expression first: centre (c2, c1) = (2, 1),
    // variances 1 and 4, covariance 1.2.
    const double det = 1 * 4 - 1.2 * 1.2;
    for (double t = 0; t < 6.3; t += 0.7) {
      double x = 0;
      double y = 0;
      e->pointAt(t, x, y);
      const double dx = x - 2;
      const double dy = y - 1;
      const double q = (4 * dx * dx - 2 * 1.2 * dx * dy + 1 * dy * dy) / det;
      EXPECT_NEAR(q, r, 1e-9) << "t=" << t;
    }
  }
}

TEST_F(EllipseGraph, ThreeExpressionsGivePanelsBelowTheDiagonalInOrder) {
  CoefEllipseSpec spec;
  spec.degreesOfFreedom = 20;
  ASSERT_EQ(spec.validateLevels(), 1);
  std::unique_ptr<Graph> g(makeCoefficientEllipseGraph("c(1) + 1, c(2) + 2, c(3) + 3", covariance_, names_, spec));
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  struct Panel {
    double x;
    double y;
  } want[] = {{2, 1}, {3, 1}, {3, 2}};
  Graph* member = g->firstMember();
  for (const Panel& p : want) {
    SCOPED_TRACE(p.x * 10 + p.y);
    ASSERT_NE(member, nullptr);
    GraphLayer* dot = member->layer(0);
    ASSERT_NE(dot, nullptr);
    EXPECT_DOUBLE_EQ(dot->element(0)->minimum(), p.x);
    EXPECT_DOUBLE_EQ(dot->element(1)->minimum(), p.y);
    member = g->nextMember();
  }
  EXPECT_EQ(member, nullptr);
}

TEST_F(EllipseGraph, FewerThanTwoExpressionsAreRefused) {
  CoefEllipseSpec spec;
  EXPECT_EQ(makeCoefficientEllipseGraph("c(1) + 1", covariance_, names_, spec), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kEllipseExpressionsError);
}

}  // namespace
}  // namespace tamrix
