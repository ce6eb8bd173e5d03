// The model solvers: Klein's model I solved year by year by all three
// methods against numpy's exact solution, a nonlinear model against scipy's
// roots, analytic against numeric Jacobians, and the framework's cases.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

#include "lang/tests/data/model_solve_reference.inc"

using testing::TestPage;

// Fills the first n elements from values, or with NA when values is null. Equations find the
// series by name on the current page, so a caller may drop the returned pointer. n must not exceed
// the page's observations.
series* makeSeries(const char* name, const double* values, int32_t n) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  EXPECT_NE(s, nullptr);
  for (int32_t i = 0; i < n; ++i) s->elements()[i] = values != nullptr ? values[i] : NA;
  return s;
}

// Seventeen significant digits bring a double back unchanged, so the coefficients in the equation
// texts equal the reference ones to the last bit.
std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The list of a model's equations compiled for solving.
void addEquations(RPNEquationList& list, const std::vector<std::string>& texts) {
  // The order of the texts sets the equation numbers, from 0, which the tests use in
  // dependentList, in block orderings and in setTraced. A failed ASSERT ends this helper but not
  // the calling test.
  for (const std::string& t : texts) ASSERT_TRUE(list.addText(vstring(t.c_str()), rpncompile::kHasTarget)) << t;
}

// Block reports go to the log as they do for a model object.
class LoggedModel : public EquationListModel {
 public:
  using EquationListModel::EquationListModel;
  bool isModel() const override { return true; }
};

// Both ends are included. The loop ends after the first observation that leaves an error pending,
// and solves nothing at all if one was pending before the call.
void solveRange(RPNsolver& solver, int32_t first, int32_t last) {
  for (int32_t t = first; t <= last && !threadErrorPending(); ++t) solver.solveObservation(t, true, 2);
}

class ModelSolvers : public testing::ThreadErrorFixture {};

// Ten series and six equations on a page of 22 years. The names in SetUp, kData and series_ share
// one index, so a change to the order of one must be made in all three.
class KleinModel : public ModelSolvers {
 protected:
  void SetUp() override {
    ModelSolvers::SetUp();
    // C names the page's coefficients: consumption is CONS.
    const char* names[] = {"CONS", "P", "WP", "WG", "I", "K", "X", "G", "T", "TREND"};
    for (int32_t k = 0; k < 10; ++k) series_.push_back(makeSeries(names[k], kData[k], 22));
    // Twelve coefficients, four for each of the first three equations. The last three equations
    // are identities and take none.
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
    // Solving writes its results into the same series that hold the data, so without this a later
    // solver would start from the answers of the one before.
    for (size_t k = 0; k < series_.size(); ++k) {
      for (int32_t t = 0; t < 22; ++t) series_[k]->elements()[t] = kData[k][t];
    }
  }
  static constexpr const double* kData[] = {kKleinC, kKleinP, kKleinWP, kKleinWG, kKleinI,
                                           kKleinK, kKleinX, kKleinG,  kKleinT,  kKleinTREND};
  // Element 0 is 1920 and element 21 is 1941. The equations use values of the year before, so
  // solving can start at element 1 at the earliest.
  TestPage page_{"a 1920 1941"};
  std::vector<series*> series_;
  std::vector<std::string> texts_;
};

TEST_F(KleinModel, EverySolverGivesTheExactSolutionYearByYear) {
  struct Case {
    int32_t type;
    int32_t analytic;
  };
  // Type 0 is Gauss-Seidel, which uses no derivatives and so runs once. Newton (1) and Broyden (2)
  // run with both analytic and numeric derivatives.
  const Case cases[] = {{0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}};
  // These follow the order of the equations, not that of kData, because they are matched with
  // dependentList below.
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
    // Far tighter than the 1e-7 of the comparison, since a year's error is carried into the next
    // one through the lagged P, X and K.
    model.options().tolerance = 1e-12;
    std::unique_ptr<RPNsolver> solver = createModelSolver(c.type, model);
    ASSERT_NE(solver, nullptr);
    solveRange(*solver, 1, 21);
    ASSERT_EQ(currentThreadErrorCode(), 0) << std::string(threadErrorRecord().detail.view());
    // One simultaneous block (C, I, WP, X, P with its feedback) and K after it.
    EXPECT_EQ(solver->blockCount(), 2);
    // Methods with derivatives say how many the symbolic pass kept: all of
    // them in a linear model.
    const bool parsed = std::find(model.log().begin(), model.log().end(), "Parsing Analytic Jacobian:") !=
                        model.log().end();
    EXPECT_EQ(parsed, c.type != 0 && c.analytic != 0);
    if (parsed) {
      // The count is expected on the log's second line, right after the heading, and is read only
      // when the heading was found.
      EXPECT_NE(model.log()[1].find(" derivatives kept, 0 derivatives discarded"), std::string::npos);
    }
    for (int32_t v = 0; v < 6; ++v) {
      series* s = dynamic_cast<series*>(list.dependentList()[static_cast<size_t>(v)].object);
      ASSERT_EQ(std::string(s->name()), names[v]);
      for (int32_t t = 1; t <= 21; ++t) {
        // The reference arrays start at 1921, so element t of the series matches entry t - 1.
        const double want = solved[v][t - 1];
        // The margin is relative for values above 1 in size and absolute below: a value of 60 may
        // be off by 6e-6, a value of 0.5 by 1e-7.
        EXPECT_NEAR(s->elements()[t], want, 1e-7 * std::max(1.0, std::fabs(want))) << names[v] << " " << 1920 + t;
      }
    }
  }
}

TEST_F(KleinModel, AnalyticDerivativesAgreeWithNumericOnes) {
  RPNEquationList list;
  addEquations(list, texts_);
  EquationListModel model(list);
  // The Jacobian and the ordering read below are results of this call, so it has to succeed before
  // they are used.
  ASSERT_TRUE(model.buildAnalyticJacobian());
  SparseJacobian& jac = *model.blockAnalysis().jacobian;
  const std::vector<int32_t>& ordering = model.blockAnalysis().ordering;
  // Every within-block entry of the linear model is a kept constant.
  EXPECT_GT(jac.keptCount(), 0);
  // Together with the check above, equality means that every entry was kept and not that both
  // counts are zero.
  EXPECT_EQ(jac.keptCount(), jac.nonzeros());
  const int32_t t = 5;
  const int32_t* starts = jac.rowStarts();
  const int32_t* cols = jac.columnIndices();
  // Rows and columns are positions in the block ordering. ordering[row] gives the equation, and
  // ordering[cols[k]] gives the equation whose dependent variable the column stands for.
  for (int32_t row = 0; row < jac.rows(); ++row) {
    for (int32_t k = starts[row]; k < starts[row + 1]; ++k) {
      jac.evaluateEntry(k, t, true);
      // Both derivatives must be of the same residual, left side minus right side, or they would
      // differ in sign or by the 1 of the equation's own variable.
      RPNequation* form = ensureResidualForm(*list.at(ordering[static_cast<size_t>(row)]), nullptr);
      ASSERT_NE(form, nullptr);
      form->bindData(false);
      auto* var = dynamic_cast<series*>(list.dependentList()[static_cast<size_t>(ordering[static_cast<size_t>(cols[k])])].object);
      const double numeric = form->dataDerivative({var, 0}, t, 1e-5, 1e-8, false);
      EXPECT_NEAR(jac.values()[k], numeric, 1e-6 * std::max(1.0, std::fabs(numeric))) << row << "," << k;
    }
  }
}

// Checks the rule by itself, without building a model. Pairs of cases one node apart pin the exact
// limit, so a change from "at most" to "less than" would fail.
TEST(AnalyticJacobian, TheKeepRuleWeighsSizeAgainstTheEquation) {
  struct Case {
    bool isError;
    int32_t nodes;
    int32_t equationNodes;
    int32_t fnFlags;
    int32_t symFlags;
    bool kept;
  };
  // The limit is 30 nodes for an equation of 10, 60 for one of 20 and 200 for one of 100, so it is
  // not one fixed multiple. An error or a rejecting flag drops even a derivative of 3 nodes, while
  // the flags of the last case do not.
  const Case cases[] = {
      {false, 30, 10, 0, 0, true},
      {false, 31, 10, 0, 0, false},
      {false, 60, 20, 0, 0, true},
      {false, 61, 20, 0, 0, false},
      {false, 200, 100, 0, 0, true},
      {false, 201, 100, 0, 0, false},
      {true, 3, 10, 0, 0, false},
      {false, 3, 10, 0, 0x1, false},            // an unresolved name
      {false, 3, 10, 0x80, 0, false},           // function flag 0x80
      {false, 3, 10, int32_t(0x80000000), 0, false},  // a derivative order
      {false, 3, 10, 0x40, 0x2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keepsDerivative(c.isError, c.nodes, c.equationNodes, c.fnFlags, c.symFlags), c.kept)
        << c.nodes << " of " << c.equationNodes;
  }
}

class NonlinearModel : public ModelSolvers {
 protected:
  void SetUp() override {
    ModelSolvers::SetUp();
    // G is only read by the model, so its pointer is not kept. The four solved series start as NA
    // and get their values in the test.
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
  // All six pairs are run, so Gauss-Seidel is also checked to give the same roots with the
  // derivative option switched on.
  for (const int32_t type : {0, 1, 2}) {
    for (const int32_t analytic : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "solver " << type << " analytic " << analytic);
      // Scipy's starting point, as current values.
      const double start[] = {100, 30, 20, 0.2};
      series* vars[] = {y_, c_, i_, r_};
      // Every pair has to start from the same point. Otherwise the second solver would begin at
      // the roots found by the first and pass without doing any work.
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
      // No equation has a lag, so the observations are independent and solving can start at 0.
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

// Small models on an undated page of three observations, the variables set
// before each solve.
class SolverCases : public ModelSolvers {
 protected:
  // Reuses a series that is already on the page, so a second call resets its values and earlier
  // pointers to it stay good. Observations beyond the given values are left as they are, and a new
  // series starts as NA. At most three values fit the page.
  series* var(const char* name, std::vector<double> values) {
    series* s = dynamic_cast<series*>(page_->findObject(vstring(name), 0, false));
    if (s == nullptr) s = makeSeries(name, nullptr, 3);
    for (size_t t = 0; t < values.size(); ++t) s->elements()[t] = values[t];
    return s;
  }
  // Finds text anywhere within a line, and looks through all lines logged so far. When several
  // solvers share a model, a match may come from any of them.
  static bool logged(const EquationListModel& m, const std::string& text) {
    for (const std::string& line : m.log()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  TestPage page_{"u 3"};
};

// Variables the record marks as excluded keep their values.
class ExcludingModel : public LoggedModel {
 public:
  using LoggedModel::LoggedModel;
  // The observation is ignored, so the chosen variable is excluded throughout the sample.
  bool isExcluded(int32_t i, int32_t) override { return i == excluded; }
  // -1 matches no equation, so nothing is excluded until a test sets the number, which it can only
  // know after the block analysis.
  int32_t excluded = -1;
};

TEST_F(SolverCases, RecursiveModelsAreSolvedInOnePass) {
  series* x = var("X", {1, 2, 3});
  series* y = var("Y", {0, 0, 0});
  series* z = var("Z", {0, 0, 0});
  RPNEquationList list;
  // Z is listed first but needs Y. With X = 1 the ordering must give Y = 2 and then Z = 3; going
  // by the listing, the first solve would set Z to 0 + 1 = 1.
  addEquations(list, {"Z = Y + 1", "Y = 2*X"});
  LoggedModel model(list);
  for (const int32_t type : {0, 1, 2}) {
    std::unique_ptr<RPNsolver> solver = createModelSolver(type, model);
    solveRange(*solver, 0, 2);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Both equations are recursive and share one block, so there is a single block for two
    // variables.
    EXPECT_EQ(solver->blockCount(), 1);
    EXPECT_EQ(solver->iteration(), 1);
    for (int32_t t = 0; t < 3; ++t) {
      EXPECT_EQ(y->elements()[t], 2 * x->elements()[t]);
      EXPECT_EQ(z->elements()[t], y->elements()[t] + 1);
    }
  }
  EXPECT_TRUE(logged(model, "  \t Solved (recursive block)"));
}

TEST_F(SolverCases, WithoutInteractionsEveryEquationSeesTheValuesBeforeTheObservation) {
  series* a = var("A", {1, 0, 0});
  series* b = var("B", {5, 0, 0});
  RPNEquationList list;
  addEquations(list, {"A = B + 1", "B = A + 1"});
  LoggedModel model(list);
  // A becomes 5 + 1 = 6 and B becomes 1 + 1 = 2, both from the old values. Had B seen the new A,
  // it would be 7.
  model.options().interactions = 0;
  std::unique_ptr<RPNsolver> solver = createModelSolver(2, model);
  solver->solveObservation(0, true, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(a->elements()[0], 6);
  EXPECT_EQ(b->elements()[0], 2);
  EXPECT_TRUE(logged(model, "Solved (no interactions)"));
}

TEST_F(SolverCases, StartingValuesAndTheIterationLimit) {
  struct Case {
    const char* what;
    int32_t type;
    bool fill;
    double start;  // what the block's variables start from
  };
  // The current value is NA and the previous one too large: the fill step
  // takes the method's default, the starting value of one variable 1e-5.
  const Case cases[] = {
      {"Gauss-Seidel fill", 0, true, 1e-5},
      {"Newton fill", 1, true, 1.0},
      {"Broyden fill", 2, true, 1.0},
      {"Newton without fill", 1, false, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Observation 1 is the one solved: its NA is the missing current value, and the 1e21 before it
    // is the previous value that is too large to use.
    series* a = var("A", {1e21, NA, 0});
    series* b = var("B", {1e21, NA, 0});
    RPNEquationList list;
    addEquations(list, {"A = 0.5*B + 1", "B = 0.5*A + 1"});
    LoggedModel model(list);
    // With no iterations allowed, the starting values stay in the series where they can be read.
    // The solve then has to end in the non-convergence error.
    model.options().maxIterations = 0;
    std::unique_ptr<RPNsolver> solver = createModelSolver(c.type, model);
    solver->solveObservation(1, c.fill, 2);
    EXPECT_EQ(currentThreadErrorCode(), 1023);
    // Cleared so that the next case does not begin with this error pending.
    threadErrorClear();
    EXPECT_EQ(solver->iteration(), 0);
    EXPECT_FALSE(solver->converged());
    EXPECT_TRUE(logged(model, "No convergence after 0 iterations"));
    // The feedback variable comes last; Broyden's start evaluates the other
    // one from it.
    const int32_t feedback = model.blockAnalysis().ordering[1];
    EXPECT_EQ((feedback == 0 ? a : b)->elements()[1], c.start);
    // Broyden's other variable is computed from the feedback one, 0.5 * 1 + 1 = 1.5, and so
    // differs from the starting value.
    if (c.type != 2) {
      EXPECT_EQ((feedback == 0 ? b : a)->elements()[1], c.start);
    }
  }
}

TEST_F(SolverCases, GaussSeidelDampsItsFirstSweepAndMeasuresChangesFromAFloor) {
  for (const int32_t sweeps : {1, 2}) {
    SCOPED_TRACE(sweeps);
    series* a = var("A", {0, 0, 0});
    series* b = var("B", {0, 0, 0});
    RPNEquationList list;
    // The terms multiplied by 0 make the equations use each other, so they form a block that is
    // iterated, yet each target stays at 0.0001 whatever the other variable is.
    addEquations(list, {"A = 0.0001 + 0*B", "B = 0.0001 + 0*A"});
    LoggedModel model(list);
    model.options().maxIterations = sweeps;
    std::unique_ptr<RPNsolver> solver = createModelSolver(0, model);
    solver->solveObservation(0, false, 2);
    // Running out of sweeps is reported as an error. This test is about the values reached, so the
    // error is dropped.
    threadErrorClear();
    if (sweeps == 1) {
      // 0 to 1e-4 is a relative change of 1e-4 / 0.01 each.
      EXPECT_NEAR(solver->objective(), std::sqrt(2.0) * 0.01, 1e-15);
      // The first sweep goes a quarter of the way from 0 to 1e-4. With a second sweep allowed,
      // that one takes the full step and lands on 1e-4.
      EXPECT_DOUBLE_EQ(a->elements()[0], 0.25e-4);
      EXPECT_DOUBLE_EQ(b->elements()[0], 0.25e-4);
    } else {
      EXPECT_DOUBLE_EQ(a->elements()[0], 1e-4);
      EXPECT_DOUBLE_EQ(b->elements()[0], 1e-4);
    }
  }
}

TEST_F(SolverCases, NewtonStopsAtOnceOnZeroResidualsAndStallsWhenEveryTrialFails) {
  {
    series* a = var("A", {1, 0, 0});
    series* b = var("B", {1, 0, 0});
    RPNEquationList list;
    addEquations(list, {"A = 2 - B", "B = A"});
    LoggedModel model(list);
    std::unique_ptr<RPNsolver> solver = createModelSolver(1, model);
    solver->solveObservation(0, true, 2);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // A = 1 and B = 1 already satisfy both equations, yet the count is 1 and not 0: the check that
    // finds zero residuals counts as an iteration.
    EXPECT_EQ(solver->iteration(), 1);
    EXPECT_EQ(a->elements()[0], 1);
    EXPECT_EQ(b->elements()[0], 1);
    EXPECT_TRUE(logged(model, "Convergence after 1 iterations"));
  }
  {
    // Defined only where A = 3 or B = 2: the differences stay there, every
    // trial step leaves.
    var("A", {3, 0, 0});
    var("B", {2, 0, 0});
    RPNEquationList list;
    // At A = 3 and B = 2 the comparison yields 1, so A's right side is 2 and B's is 1.75, and both
    // residuals are nonzero. Moving one variable keeps the product 0, which gives finite
    // differences, but a Newton step moves both and leads to a division by 0.
    addEquations(list, {"A = 0.5*B + 1/(((A-3)*(B-2)) = 0)", "B = 0.25*A + 1"});
    LoggedModel model(list);
    std::unique_ptr<RPNsolver> solver = createModelSolver(1, model);
    solver->solveObservation(0, true, 2);
    EXPECT_EQ(currentThreadErrorCode(), 1609);
  }
}

TEST_F(SolverCases, BroydenBlocksWithoutActiveFeedbackOrAnInvertibleEquation) {
  {
    series* a = var("A", {4, 0, 0});
    series* b = var("B", {4, 0, 0});
    RPNEquationList list;
    addEquations(list, {"A = 0.5*B + 1", "B = 0.5*A + 1"});
    ExcludingModel model(list);
    // The ordering, and with it the feedback equation to exclude, is known only after this call.
    // The solver is created once the exclusion is set.
    ASSERT_TRUE(model.ensureBlockAnalysis());
    // The feedback equation is the block's last.
    model.excluded = model.blockAnalysis().ordering[1];
    std::unique_ptr<RPNsolver> solver = createModelSolver(2, model);
    solver->solveObservation(0, true, 2);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // The block's only feedback variable is excluded, so nothing is left to iterate on.
    EXPECT_EQ(solver->iteration(), 0);
    // The excluded variable keeps 4, the other follows it once.
    EXPECT_EQ((model.excluded == 0 ? a : b)->elements()[0], 4);
    // 0.5 * 4 + 1 = 3. A full solve would have moved both variables to 2.
    EXPECT_EQ((model.excluded == 0 ? b : a)->elements()[0], 3);
  }
  {
    // A = A^2 + 1 + 0.1 B has no real root for A; B is the feedback.
    var("A", {0.5, 0, 0});
    var("B", {1, 0, 0});
    RPNEquationList list;
    // With B at 1, A would have to satisfy A^2 - A + 1.1 = 0, whose discriminant is 1 - 4.4 =
    // -3.4. The solver therefore fails on the inner equation, before any step in B.
    addEquations(list, {"B = 0.5*A", "A = A^2 + 1 + 0.1*B"});
    LoggedModel model(list);
    ASSERT_TRUE(model.ensureBlockAnalysis());
    // Pins A's equation as the one solved inside the block. The log counts equations from 1, so
    // index 1 appears there as "equation 2".
    ASSERT_EQ(model.blockAnalysis().ordering, (std::vector<int32_t>{1, 0}));
    std::unique_ptr<RPNsolver> solver = createModelSolver(2, model);
    solver->solveObservation(0, true, 2);
    EXPECT_EQ(currentThreadErrorCode(), 1023);
    EXPECT_TRUE(logged(model, "   Unable to solve for A using equation 2"));
    EXPECT_TRUE(logged(model, "\tSwitching off minimum feedback ordering may help make the model solve"));
  }
}

TEST_F(SolverCases, MissingDataAndUnknownSolvers) {
  var("X", {NA, 1, 1});
  series* y = var("Y", {0, 0, 0});
  RPNEquationList list;
  addEquations(list, {"Y = X + 1"});
  {
    EquationListModel model(list);
    std::unique_ptr<RPNsolver> solver = createModelSolver(2, model);
    solver->solveObservation(0, true, 2);
    // Missing data stops the solve by default, here because X is NA at observation 0.
    EXPECT_EQ(currentThreadErrorCode(), 52);
    // Needed for the next part: solveRange solves nothing while an error is pending.
    threadErrorClear();
  }
  {
    EquationListModel model(list);
    model.options().stopOnMissingData = 0;
    std::unique_ptr<RPNsolver> solver = createModelSolver(2, model);
    solveRange(*solver, 0, 2);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Stays set although observations 1 and 2 have data and solve normally: Y is NA at 0 and 1 + 1
    // = 2 at the end.
    EXPECT_TRUE(solver->missingData());
    EXPECT_TRUE(isNA(y->elements()[0]));
    EXPECT_EQ(y->elements()[2], 2);
  }
  EquationListModel model(list);
  // An unknown type gives a null pointer as well as an error, so a caller can test either one.
  EXPECT_EQ(createModelSolver(3, model), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "Unknown solver type");
}

TEST_F(SolverCases, ALinearRowGetsConstantDerivativeExpressions) {
  var("Y", {1, 1, 1});
  var("X", {1, 1, 1});
  var("Z", {1, 1, 1});
  RPNEquationList list;
  addEquations(list, {"Y = 2*X + Z", "X = 0.1*Y + 1", "Z = 0.2*Y"});
  EquationListModel model(list);
  ASSERT_TRUE(model.buildAnalyticJacobian());
  SparseJacobian& jac = *model.blockAnalysis().jacobian;
  const std::vector<int32_t>& ordering = model.blockAnalysis().ordering;
  // Rows are in block order, so the row of equation 0 has to be looked up before it can be read.
  const int32_t row = static_cast<int32_t>(std::find(ordering.begin(), ordering.end(), 0) - ordering.begin());
  // Y's row: its own column and those of X and Z.
  ASSERT_EQ(jac.rowStarts()[row + 1] - jac.rowStarts()[row], 3);
  for (int32_t k = jac.rowStarts()[row]; k < jac.rowStarts()[row + 1]; ++k) {
    ASSERT_NE(jac.expressionAt(k), nullptr);
    // Constants: evaluated once at block set-up, owned by the entry.
    EXPECT_EQ(jac.flagsAt(k) & 0x19, 0);
    EXPECT_NE(jac.flagsAt(k) & SparseJacobian::kOwned, 0);
    jac.evaluateEntry(k, 0, true);
    const int32_t variable = ordering[static_cast<size_t>(jac.columnIndices()[k])];
    // Indexed by equation number: Y, X, Z. The residual is Y - (2*X + Z), which gives 1 for Y
    // itself and the coefficients with their signs turned for the others.
    const double want[] = {1.0, -2.0, -1.0};
    EXPECT_EQ(jac.values()[k], want[variable]) << variable;
  }
}

// A cell that does not exist and a cell without text both give an empty string, so an empty result
// cannot tell them apart. The column comes before the row.
std::string cellText(Table& t, int32_t c, int32_t r) {
  cell* k = t.cellAt(c, r);
  const vstring* text = k != nullptr ? k->text(false, "NA") : nullptr;
  return text != nullptr ? std::string(text->view()) : std::string();
}

TEST_F(SolverCases, TheTraceTableFollowsTheTracedVariables) {
  series* a = var("A", {1, 1, 1});
  var("B", {1, 1, 1});
  var("X", {2, 2, 2});
  var("Y", {0, 0, 0});
  RPNEquationList list;
  // A recursive block (X's user Y) after the simultaneous A and B.
  addEquations(list, {"A = 0.5*B + 1", "B = 0.5*A + 1", "Y = A + X"});
  {
    EquationListModel quiet(list);
    std::unique_ptr<RPNsolver> solver = createModelSolver(1, quiet);
    // With no variable traced, the table is just one row that holds this message.
    solver->setupTraceTable();
    EXPECT_EQ(cellText(*quiet.traceTable(), 0, 0), "Most recent solve had no traced variables");
    EXPECT_EQ(quiet.traceTable()->columns(), 4);
    EXPECT_EQ(quiet.traceTable()->rows(), 1);
  }
  EquationListModel model(list);
  // Tracing must be chosen before setupTraceTable, which lays out a column for each traced
  // variable after the four fixed ones. Number 0 is A's equation.
  model.setTraced(0, true);
  model.options().tolerance = 1e-12;
  std::unique_ptr<RPNsolver> solver = createModelSolver(1, model);
  solver->setupTraceTable();
  DenseTable& t = *model.traceTable();
  ASSERT_EQ(solver->blockCount(), 2);
  EXPECT_EQ(cellText(t, 0, 0), "Date");
  EXPECT_EQ(cellText(t, 1, 0), "Block");
  EXPECT_EQ(cellText(t, 2, 0), "Iteration");
  EXPECT_EQ(cellText(t, 3, 0), "Objective");
  EXPECT_EQ(cellText(t, 4, 0), "A");
  solver->solveObservation(0, true, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The start row, then the full step that solves the linear block exactly
  // (a zero residual ends the iterations).
  const auto number = [&](int32_t c, int32_t r) { return std::stod(cellText(t, c, r)); };
  // Row 1 is the state before any step: block 1, iteration 0, A at its start value of 1. The
  // objective is positive there, as each residual is 1 - 1.5 = -0.5.
  EXPECT_EQ(number(1, 1), 1);
  EXPECT_EQ(number(2, 1), 0);
  EXPECT_EQ(number(4, 1), 1);
  EXPECT_FALSE(cellText(t, 0, 1).empty());
  EXPECT_EQ(number(2, 2), 1);
  EXPECT_TRUE(cellText(t, 0, 2).empty());  // the date only when it changes
  EXPECT_TRUE(cellText(t, 1, 2).empty());  // the block only when it changes
  // A = 0.5*B + 1 and B = 0.5*A + 1 meet at 2, which one full Newton step reaches because both
  // equations are linear.
  EXPECT_EQ(number(4, 2), 2);
  EXPECT_GT(number(3, 1), 0);  // the objective at the start
  EXPECT_DOUBLE_EQ(a->elements()[0], 2.0);
  // The recursive block has no traced variable: no row of its own.
  EXPECT_TRUE(cellText(t, 2, 3).empty());
}

TEST_F(SolverCases, GaussSeidelSweepsInSpecificationOrderWithoutMinimumFeedbackOrdering) {
  for (const int32_t ordered : {0, 1}) {
    SCOPED_TRACE(ordered);
    series* a = var("A", {0, 0, 0});
    series* b = var("B", {0, 0, 0});
    RPNEquationList list;
    addEquations(list, {"A = B + 1", "B = A + 1"});
    LoggedModel model(list);
    // The two equations contradict each other and never converge, so only the state after a single
    // damped sweep is compared.
    model.options().maxIterations = 1;
    model.options().minimumFeedbackOrdering = ordered;
    std::unique_ptr<RPNsolver> solver = createModelSolver(0, model);
    solver->solveObservation(0, false, 2);
    threadErrorClear();
    // A quarter of the way: the first variable swept moves to 0.25, the
    // second to a quarter of the first's new value plus one.
    const bool aFirst = ordered == 0 || model.blockAnalysis().ordering[0] == 0;
    EXPECT_DOUBLE_EQ((aFirst ? a : b)->elements()[0], 0.25);
    // The second variable aims at 0.25 + 1 = 1.25 and goes a quarter of the way from 0, to 0.3125.
    // Had it read the old value, it would be 0.25 as well.
    EXPECT_DOUBLE_EQ((aFirst ? b : a)->elements()[0], 0.3125);
  }
}

TEST_F(SolverCases, NewtonFallsBackToADenseSolveWhenATriangularEquationIsInvariant) {
  series* a = var("A", {1, 0, 0});
  series* b = var("B", {1, 0, 0});
  RPNEquationList list;
  // A's equation does not move with A: its triangular pivot is zero.
  addEquations(list, {"B = 0.5*A", "A = A + B - 1"});
  LoggedModel model(list);
  ASSERT_TRUE(model.ensureBlockAnalysis());
  // A's equation is the one to be solved for A inside the block, with B as feedback. Its residual
  // is 1 - B, so its derivative by A is 0 and the triangular step cannot divide by it.
  ASSERT_EQ(model.blockAnalysis().ordering, (std::vector<int32_t>{1, 0}));
  std::unique_ptr<RPNsolver> solver = createModelSolver(1, model);
  solver->solveObservation(0, true, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The full system is still solvable: the second equation forces B = 1 and the first then gives A
  // = 2. Only the split into triangular part and feedback breaks down.
  EXPECT_NEAR(a->elements()[0], 2.0, 1e-12);
  EXPECT_NEAR(b->elements()[0], 1.0, 1e-12);
  EXPECT_TRUE(logged(model, "   Unable to use sparse solver: Equation 2 is invariant to A"));

  // Without minimum feedback ordering the block is dense from the start.
  var("A", {1, 0, 0});
  var("B", {1, 0, 0});
  LoggedModel dense(list);
  dense.options().minimumFeedbackOrdering = 0;
  std::unique_ptr<RPNsolver> again = createModelSolver(1, dense);
  again->solveObservation(0, true, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_NEAR(a->elements()[0], 2.0, 1e-12);
  // The result is the same but the message must be missing, which shows that no sparse attempt was
  // made first.
  EXPECT_FALSE(logged(dense, "Unable to use sparse solver"));
}

TEST_F(SolverCases, BroydenRefusesABlockWhoseReducedJacobianVanishesAtTheStart) {
  var("A", {1, 0, 0});
  var("B", {1, 0, 0});
  RPNEquationList list;
  // B's residual is -1 whatever A and B are.
  addEquations(list, {"B = B + 0*A + 1", "A = 0.5*B"});
  LoggedModel model(list);
  ASSERT_TRUE(model.ensureBlockAnalysis());
  // A is solved from B inside the block, which leaves B as the only unknown of the reduced system.
  // The term 0*A ties the two equations into one block.
  ASSERT_EQ(model.blockAnalysis().ordering, (std::vector<int32_t>{1, 0}));
  std::unique_ptr<RPNsolver> solver = createModelSolver(2, model);
  solver->solveObservation(0, true, 2);
  // The residual does not change with B, so the one-by-one reduced Jacobian is 0 and no first step
  // can be computed. The detail text tells this apart from a failure later on.
  EXPECT_EQ(currentThreadErrorCode(), 1606);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "at starting values");
}

}  // namespace
}  // namespace tamrix
