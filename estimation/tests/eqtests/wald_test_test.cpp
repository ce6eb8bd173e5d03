// The shared tests of coefficient restrictions on the least-squares fixture
// against R (make_wald_reference.R: car's linearHypothesis and deltaMethod,
// anova and logLik of nested lm fits), and their errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "estimation/eqtests/coefficient_restrictions.h"
#include "estimation/eqtests/nested_tests.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/ls_small_fixture.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::run;

// Reads name,stat,value rows into a map keyed "name.stat", for example "two.chisq". The first line
// read is dropped, and a file that cannot be opened gives an empty map instead of an error. A
// value that is not a number makes std::stod throw.
std::map<std::string, double> readWaldReference() {
  std::map<std::string, double> values;
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/tests/data/wald_reference.csv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string name, stat, value;
    std::getline(fields, name, ',');
    std::getline(fields, stat, ',');
    std::getline(fields, value, ',');
    values[name + "." + stat] = std::stod(value);
  }
  return values;
}

// Null both when nothing is found and when the object found is not an Equation, so callers assert
// the result before using it.
Equation* equationNamed(const char* name) {
  return dynamic_cast<Equation*>(activePage()->findObject(vstring(name), 0, false));
}

// Copies the covariance row by row into a k by k array, entry (i, j) at i * k + j: with k = 3, (2,
// 1) is at 7. The equation must already hold estimates.
std::vector<double> covarianceOf(const Equation& eq) {
  const int32_t k = eq.estimates()->coefficientCount();
  std::vector<double> v(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) v[static_cast<size_t>(i) * k + j] = eq.estimates()->covariance(i, j);
  return v;
}

class WaldOnFixture : public ::testing::Test {
 protected:
  // The page member is constructed before SetUp runs, so the series and EQ1 have a workfile to go
  // into. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(testing::fillLsSmallSeries());
    run("equation eq1.ls y c x1 x2");
    ASSERT_FALSE(threadErrorPending());
    eq = equationNamed("EQ1");
    ASSERT_NE(eq, nullptr);
    // The estimates are in C after LS.
    cov = covarianceOf(*eq);
    names = eq->coefficientNames();
  }
  testing::CreatedWorkfile page{"u 25"};
  // Looking up a key the file lacks inserts 0.0, which makes a relative tolerance zero too, so a
  // misspelt key fails unless the computed value is exactly zero.
  std::map<std::string, double> ref = readWaldReference();
  // Borrowed from the active page; the fixture never deletes it.
  Equation* eq = nullptr;
  std::vector<double> cov;
  std::vector<std::string> names;
};

TEST_F(WaldOnFixture, LinearAndNonlinearRestrictionsAgainstR) {
  ASSERT_FALSE(ref.empty());
  struct Case {
    const char* name;
    const char* restrictions;
    // True for the linear restrictions, whose F form is compared as well; the product is compared
    // by chi-square only.
    bool f;
  };
  const Case cases[] = {
      {"two", "c(2) = 0.8, c(3) = -1.5", true},
      {"sum", "c(2) + c(3) = 0", true},
      {"product", "c(2) * c(3) = 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key(c.name);
    WaldStatistics s;
    std::unique_ptr<DenseTable> table = runWaldTest(c.restrictions, cov, names, 25, "Equation: EQ1", 3, &s);
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(s.chiSquare, ref[key + ".chisq"], 1e-7 * ref[key + ".chisq"]);
    // The added 1e-30 keeps the tolerance above zero when the reference probability is itself zero
    // or nearly so.
    EXPECT_NEAR(s.chiSquareProbability, ref[key + ".chisqprob"], 1e-6 * ref[key + ".chisqprob"] + 1e-30);
    if (c.f) {
      EXPECT_NEAR(s.f, ref[key + ".f"], 1e-7 * ref[key + ".f"]);
      EXPECT_NEAR(s.fProbability, ref[key + ".fprob"], 1e-6 * ref[key + ".fprob"]);
      EXPECT_EQ(s.restrictions, ref[key + ".df"]);
      EXPECT_EQ(s.fDenominatorDf, ref[key + ".dendf"]);
    }
  }
  CoefficientFunctions f;
  // The restriction is written as a function that is zero when it holds. There is one function, so
  // the covariance is a single variance and its root is the standard error.
  ASSERT_EQ(coefficientFunctionCovariance("c(2) * c(3) - 1", cov, names, f), 0);
  EXPECT_NEAR(f.values[0], ref["product.value"], 1e-10);
  EXPECT_NEAR(std::sqrt(f.covariance[0]), ref["product.se"], 1e-8);
}

TEST_F(WaldOnFixture, WithoutObservationsOnlyTheChiSquareForm) {
  WaldStatistics s;
  // With zero observations there are no denominator degrees of freedom, so F must be NA, while the
  // chi-square must still match the value used for the 25-row case.
  auto table = runWaldTest("c(2) + c(3) = 0", cov, names, 0, "", 0, &s);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(isNA(s.f));
  EXPECT_NEAR(s.chiSquare, ref["sum.chisq"], 1e-7 * ref["sum.chisq"]);
  const vstring* first = table->textCellText(0, 0, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->view()), "Wald Test:");
}

TEST_F(WaldOnFixture, RestrictionErrors) {
  struct Case {
    const char* restrictions;
    const char* message;
  };
  // The trailing comma in the second case leaves an empty second restriction, refused like an
  // empty list. Messages are matched as substrings.
  const Case cases[] = {
      {"", "Restriction has not been specified."},
      {"c(2) = 1, ", "Restriction has not been specified."},
      {"c(2) = ", "in restriction c(2) ="},
      {"nosuch(2) = 1", "in restriction nosuch(2) = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restrictions);
    EXPECT_EQ(runWaldTest(c.restrictions, cov, names, 25, "", 3), nullptr);
    ASSERT_TRUE(threadErrorPending());
    const std::string message(formatThreadErrorMessage(false).view());
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // Cleared each time, otherwise the next case could pass on this error.
    threadErrorClear();
  }
  // The same restriction twice has a singular covariance.
  EXPECT_EQ(runWaldTest("c(2) = 0, c(2) = 0", cov, names, 25, "", 3), nullptr);
  // Both restrictions have variance v and covariance v, so the determinant is v * v - v * v = 0
  // and the matrix has no inverse.
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
}

TEST_F(WaldOnFixture, NestedEquationsAgainstAnova) {
  run("equation eq2.ls y c x1");
  Equation* small = equationNamed("EQ2");
  ASSERT_NE(small, nullptr);
  double f = 0.0;
  double lr = 0.0;
  int32_t p = 0;
  int64_t q = 0;
  // The larger equation goes first. It has 3 coefficients against 2 over 25 rows, so p = 3 - 2 = 1
  // and q = 25 - 3 = 22.
  ASSERT_TRUE(nestedModelTestStatistics(*eq, *small, f, lr, p, q));
  EXPECT_EQ(p, 1);
  EXPECT_EQ(q, 22);
  EXPECT_NEAR(f, ref["nested.f"], 1e-8 * ref["nested.f"]);
  EXPECT_NEAR(lr, ref["nested.lr"], 1e-8 * ref["nested.lr"]);
  EXPECT_NE(compareNestedEquations(*eq, *small, "Nested test"), nullptr);

  // EQ1 keeps its 25 rows, since only EQ3 is estimated after the sample is cut to 20. The two no
  // longer cover the same observations and the comparison is refused.
  run("smpl 1 20");
  run("equation eq3.ls y c x1");
  Equation* shorter = equationNamed("EQ3");
  ASSERT_NE(shorter, nullptr);
  EXPECT_FALSE(nestedModelTestStatistics(*eq, *shorter, f, lr, p, q));
  EXPECT_EQ(currentThreadErrorCode(), 96);
  threadErrorClear();
}

TEST(NestedModelStatistics, MissingInputsGiveNA) {
  Equation a;
  Equation b;
  for (Equation* e : {&a, &b}) {
    // Filled before setEstimates, because the move leaves est null. The two equations differ only
    // in the value under 15.
    auto est = std::make_unique<EqEstimates>(e, 1, 1);
    est->statistics().add(20, 16, kSameCatalogueKey, 0);
    est->statistics().add(e == &a ? 3 : 2, 15, kSameCatalogueKey, 0);
    est->statistics().add(10.0, 6, kSameCatalogueKey, 0);
    e->setEstimates(std::move(est));
  }
  double f = 0.0;
  double lr = 0.0;
  int32_t p = 0;
  int64_t q = 0;
  // The call still succeeds: an input that is missing turns its own statistic to NA and leaves F
  // computed.
  ASSERT_TRUE(nestedModelTestStatistics(a, b, f, lr, p, q));
  EXPECT_EQ(f, 0.0);  // equal sums of squares
  EXPECT_TRUE(isNA(lr));
}

}  // namespace
}  // namespace tamrix
