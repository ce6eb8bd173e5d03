// The model solvers: Klein's model I solved year by year by all three
// methods against numpy's exact solution, a nonlinear model against scipy's
// roots, analytic against numeric Jacobians, and the framework's cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/model_solve_source.h"
#include "lang/solve/rpn_equation_list.h"
#include "lang/solve/rpn_solver.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

#include "lang/tests/data/model_solve_reference.inc"

using testing::TestPage;

series* makeSeries(const char* name, const double* values, int32_t n) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  EXPECT_NE(s, nullptr);
  for (int32_t i = 0; i < n; ++i) s->elements()[i] = values != nullptr ? values[i] : NA;
  return s;
}

std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The list of a model's equations compiled for solving.
void addEquations(RPNEquationList& list, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) ASSERT_TRUE(list.addText(vstring(t.c_str()), rpncompile::kHasTarget)) << t;
}

// Block reports go to the log as they do for a model object.
class LoggedModel : public EquationListModel {
 public:
  using EquationListModel::EquationListModel;
  bool isModel() const override { return true; }
};

void solveRange(RPNsolver& solver, int32_t first, int32_t last) {
  for (int32_t t = first; t <= last && !threadErrorPending(); ++t) solver.solveObservation(t, true, 2);
}

class ModelSolvers : public testing::ThreadErrorFixture {};

class KleinModel : public ModelSolvers {
 protected:
  void SetUp() override {
    ModelSolvers::SetUp();
    // C names the page's coefficients: consumption is CONS.
    const char* names[] = {"CONS", "P", "WP", "WG", "I", "K", "X", "G", "T", "TREND"};
    for (int32_t k = 0; k < 10; ++k) series_.push_back(makeSeries(names[k], kData[k], 22));
    const double* a = kKleinCoefficients;
    texts_ = {
        "CONS = " + number(a[0]) + " + " + number(a[1]) + "*P + " + number(a[2]) + "*P(-1) + " + number(a[3]) +
            "*(WP + WG)",
        "I = " + number(a[4]) + " + " + number(a[5]) + "*P + " + number(a[6]) + "*P(-1) + " + number(a[7]) +
            "*K(-1)",
        "WP = " + number(a[8]) + " + " + number(a[9]) + "*X + " + number(a[10]) + "*X(-1) + " + number(a[11]) +
            "*TREND",
        "X = CONS + I + G",
        "P = X - T - WP",
        "K = K(-1) + I",
    };
  }
  // The data as they were before a solve overwrote them.
  void resetData() {
    for (size_t k = 0; k < series_.size(); ++k) {
      for (int32_t t = 0; t < 22; ++t) series_[k]->elements()[t] = kData[k][t];
    }
  }
  static constexpr const double* kData[] = {kKleinC, kKleinP, kKleinWP, kKleinWG, kKleinI,
                                           kKleinK, kKleinX, kKleinG,  kKleinT,  kKleinTREND};
  TestPage page_{"a 1920 1941"};
  std::vector<series*> series_;
  std::vector<std::string> texts_;
};

TEST_F(KleinModel, EverySolverGivesTheExactSolutionYearByYear) {
  struct Case {
    int32_t type;
    int32_t analytic;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}};
  const double* solved[] = {kKleinSolvedC, kKleinSolvedI, kKleinSolvedWP,
                            kKleinSolvedX, kKleinSolvedP, kKleinSolvedK};
  const char* names[] = {"CONS", "I", "WP", "X", "P", "K"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "solver " << c.type << " analytic " << c.analytic);
    resetData();
    RPNEquationList list;
    addEquations(list, texts_);
    EquationListModel model(list);
    model.options().analyticDerivatives = c.analytic;
    model.options().tolerance = 1e-12;
    std::unique_ptr<RPNsolver> solver = createModelSolver(c.type, model);
    ASSERT_NE(solver, nullptr);
    solveRange(*solver, 1, 21);
    ASSERT_EQ(currentThreadErrorCode(), 0) << std::string(threadErrorRecord().detail.view());
    // One simultaneous block (C, I, WP, X, P with its feedback) and K after it.
    EXPECT_EQ(solver->blockCount(), 2);
    for (int32_t v = 0; v < 6; ++v) {
      series* s = dynamic_cast<series*>(list.dependentList()[static_cast<size_t>(v)].object);
      ASSERT_EQ(std::string(s->name()), names[v]);
      for (int32_t t = 1; t <= 21; ++t) {
        const double want = solved[v][t - 1];
        EXPECT_NEAR(s->elements()[t], want, 1e-7 * std::max(1.0, std::fabs(want))) << names[v] << " " << 1920 + t;
      }
    }
  }
}

TEST_F(KleinModel, AnalyticDerivativesAgreeWithNumericOnes) {
  RPNEquationList list;
  addEquations(list, texts_);
  EquationListModel model(list);
  ASSERT_TRUE(model.buildAnalyticJacobian());
  SparseJacobian& jac = *model.blockAnalysis().jacobian;
  const std::vector<int32_t>& ordering = model.blockAnalysis().ordering;
  // Every within-block entry of the linear model is a kept constant.
  EXPECT_GT(jac.keptCount(), 0);
  EXPECT_EQ(jac.keptCount(), jac.nonzeros());
  const int32_t t = 5;
  const int32_t* starts = jac.rowStarts();
  const int32_t* cols = jac.columnIndices();
  for (int32_t row = 0; row < jac.rows(); ++row) {
    for (int32_t k = starts[row]; k < starts[row + 1]; ++k) {
      jac.evaluateEntry(k, t, true);
      RPNequation* form = ensureResidualForm(*list.at(ordering[static_cast<size_t>(row)]), nullptr);
      ASSERT_NE(form, nullptr);
      form->bindData(false);
      auto* var = dynamic_cast<series*>(list.dependentList()[static_cast<size_t>(ordering[static_cast<size_t>(cols[k])])].object);
      const double numeric = form->dataDerivative({var, 0}, t, 1e-5, 1e-8, false);
      EXPECT_NEAR(jac.values()[k], numeric, 1e-6 * std::max(1.0, std::fabs(numeric))) << row << "," << k;
    }
  }
}

class NonlinearModel : public ModelSolvers {
 protected:
  void SetUp() override {
    ModelSolvers::SetUp();
    makeSeries("G", kNonlinearG, 5);
    y_ = makeSeries("Y", nullptr, 5);
    c_ = makeSeries("CONS", nullptr, 5);
    i_ = makeSeries("I", nullptr, 5);
    r_ = makeSeries("R", nullptr, 5);
  }
  TestPage page_{"u 5"};
  series* y_ = nullptr;
  series* c_ = nullptr;
  series* i_ = nullptr;
  series* r_ = nullptr;
};

TEST_F(NonlinearModel, EverySolverFindsScipysRoots) {
  for (const int32_t type : {0, 1, 2}) {
    for (const int32_t analytic : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "solver " << type << " analytic " << analytic);
      // Scipy's starting point, as current values.
      const double start[] = {100, 30, 20, 0.2};
      series* vars[] = {y_, c_, i_, r_};
      for (int32_t v = 0; v < 4; ++v) {
        for (int32_t t = 0; t < 5; ++t) vars[v]->elements()[t] = start[v];
      }
      RPNEquationList list;
      addEquations(list, {"Y = CONS + I + G", "CONS = 10 + 3*@SQRT(Y)", "I = 20 - 40*R + 0.05*Y",
                          "R = 0.001*Y^1.2/(1 + R)"});
      EquationListModel model(list);
      model.options().analyticDerivatives = analytic;
      model.options().tolerance = 1e-10;
      std::unique_ptr<RPNsolver> solver = createModelSolver(type, model);
      ASSERT_NE(solver, nullptr);
      solveRange(*solver, 0, 4);
      ASSERT_EQ(currentThreadErrorCode(), 0) << std::string(threadErrorRecord().detail.view());
      const double* want[] = {kNonlinearY, kNonlinearC, kNonlinearI, kNonlinearR};
      series* got[] = {y_, c_, i_, r_};
      for (int32_t v = 0; v < 4; ++v) {
        for (int32_t t = 0; t < 5; ++t) EXPECT_NEAR(got[v]->elements()[t], want[v][t], 1e-7 * std::max(1.0, std::fabs(want[v][t]))) << v << " " << t;
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
