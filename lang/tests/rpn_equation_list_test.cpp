// The equation list of models and systems: adding texts and their errors,
// the list operations, dependent variables, incidence, and evaluation over
// a sample on one thread and on the pool.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_equation_list.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Builds lists of equations from texts and checks what the list derives from them: stored text,
// dependent variables, the incidence of variables in equations, coefficient names and computed
// series. Each test makes its own page first, because the texts refer to series that must already
// be on it. addText either appends one compiled equation or leaves the list as it was, and the
// other calls work on what has been added. The derived fixture installs a pool of four threads to
// compare evaluation with and without it.
class EquationLists : public testing::ThreadErrorFixture {
 protected:
  // Fills n elements from the function, or with zeros when it is null; n must not exceed the
  // page's length. A plain function pointer is enough because the lambdas passed in capture
  // nothing.
  series* addSeries(const char* name, int32_t n, double (*value)(int32_t)) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (int32_t i = 0; i < n; ++i) s->elements()[i] = value != nullptr ? value(i) : 0.0;
    return s;
  }
};

TEST_F(EquationLists, TextsAreAddedOrRefusedWithTheirText) {
  TestPage page("u 10");
  addSeries("X", 10, [](int32_t i) { return double(i); });
  addSeries("Y", 10, nullptr);
  RPNEquationList list;
  EXPECT_TRUE(list.addText("y = 2*x", 0));
  ASSERT_EQ(list.count(), 1);
  // The list keeps the text in upper case, whereas the error detail checked below quotes a refused
  // text as it was given.
  EXPECT_EQ(std::string(list.at(0)->text().view()), "Y = 2*X");

  // Without "=": refused unless the flag allows it.
  EXPECT_FALSE(list.addText("y - 2*x", 0));
  EXPECT_EQ(currentThreadErrorCode(), 14);
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("in \"y - 2*x\""), std::string::npos);
  threadErrorClear();
  EXPECT_TRUE(list.addText("y - 2*x", RPNEquationList::kAllowNoEquals));
  EXPECT_EQ(list.count(), 2);

  // A failing long text is quoted by its first 80 characters only.
  std::string longText = "Y = X + (";
  while (longText.size() < 120) longText += "X + ";
  EXPECT_FALSE(list.addText(vstring(longText.c_str()), 0));
  EXPECT_NE(currentThreadErrorCode(), 0);
  const std::string detail(threadErrorRecord().detail.view());
  EXPECT_NE(detail.find("\"" + longText.substr(0, 80) + "\""), std::string::npos) << detail;
  threadErrorClear();
  // A refused text must not leave a half-made equation behind in the list.
  EXPECT_EQ(list.count(), 2);

  // An empty text adds nothing and sets nothing.
  EXPECT_FALSE(list.addText("", 0));
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // The pointers are kept to show that exchange swaps the places of the same equation objects
  // instead of copying their contents.
  RPNequation* first = list.at(0);
  RPNequation* second = list.at(1);
  list.exchange(0, 1);
  EXPECT_EQ(list.at(0), second);
  EXPECT_EQ(list.at(1), first);
  list.dropLast();
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.at(0), second);
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

TEST_F(EquationLists, DependentsSkipTheResidualSeriesAndIncidenceFollowsTheLags) {
  TestPage page("u 10");
  series* x = addSeries("X", 10, nullptr);
  series* y = addSeries("Y", 10, nullptr);
  series* z = addSeries("Z", 10, nullptr);
  RPNEquationList list;
  ASSERT_TRUE(list.addText("x = 0.5*y + z(-1)", 0));
  // RESID standing first: the dependent is the next series.
  ASSERT_TRUE(list.addText("resid = y - 0.2*x - z", 0));
  // Z is both the dependent here and a lagged input, and so is X through x(-1); these make the
  // list report lagged endogenous variables.
  ASSERT_TRUE(list.addText("z = z(-1) + x(-1) + 1", 0));
  ASSERT_TRUE(list.ensureDependentList());
  const std::vector<ModelVariable>& deps = list.dependentList();
  ASSERT_EQ(deps.size(), 3u);
  EXPECT_EQ(deps[0].object, x);
  EXPECT_EQ(deps[1].object, y);
  EXPECT_EQ(deps[2].object, z);
  EXPECT_EQ(list.hasLaggedEndogenous(), 1);

  // Current-period uses only: equation 2 reads x and z at lag -1 alone.
  const IncidenceStructure inc = buildIncidence(list, nullptr, false);
  // Row i owns the column indices from rowStarts[i] up to, but not including, rowStarts[i + 1].
  // Equation 0 has X and Y, columns 0 and 1, as z(-1) does not count; equation 1 has all three;
  // equation 2 has only its own Z.
  EXPECT_EQ(inc.rowStarts, (std::vector<int32_t>{0, 2, 5, 6}));
  EXPECT_EQ(inc.columnIndices, (std::vector<int32_t>{0, 1, 0, 1, 2, 2}));
  // Skipping the own column.
  const IncidenceStructure skip = buildIncidence(list, nullptr, true);
  // Without the own columns 0, 1 and 2, the rows keep {1}, {0, 2} and nothing.
  EXPECT_EQ(skip.columnIndices, (std::vector<int32_t>{1, 0, 2}));
  // A list of variables at a lag picks the lagged uses.
  const std::vector<ModelVariable> lagged{{x, -1}, {z, -1}};
  // Columns now number the entries of the given list, not the dependents: x(-1) is 0 and z(-1) is
  // 1. Equation 0 uses only z(-1), equation 1 neither, equation 2 both, hence the empty middle
  // row.
  const IncidenceStructure atLag = buildIncidence(list, &lagged, false);
  EXPECT_EQ(atLag.rowStarts, (std::vector<int32_t>{0, 1, 1, 3}));
  EXPECT_EQ(atLag.columnIndices, (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(EquationLists, ADependentListShorterThanTheEquationsIsRefused) {
  TestPage page("u 10");
  addSeries("X", 10, nullptr);
  RPNEquationList list;
  ASSERT_TRUE(list.addText("x = 1", 0));
  // Compiles, having an equals sign, but contains no series that could be its dependent, so two
  // equations yield one variable and the call fails with 636.
  ASSERT_TRUE(list.addText("3 = 4", 0));
  EXPECT_FALSE(list.ensureDependentList());
  EXPECT_EQ(currentThreadErrorCode(), 636);
}

TEST_F(EquationLists, CoefficientListsPlaceTheArmaTermsByKind) {
  TestPage page("u 10");
  addSeries("X", 10, nullptr);
  addSeries("Y", 10, nullptr);
  addSeries("Z", 10, nullptr);
  RPNEquationList list;
  // An empty list has no coefficients to give, and the answer is null, not an empty list.
  EXPECT_EQ(list.coefficientList(0), nullptr);
  ASSERT_TRUE(list.addText("y = c(1) + c(2)*x + [ar(1)=0.5]", 0));
  ASSERT_TRUE(list.addText("z = c(3)*y + c(1) + [ma(2)=0.1, sar(4)=0.2]", 0));
  EXPECT_EQ(list.hasArmaTerms(), 1);
  // C(1) occurs in both equations but is listed once, at its first place. Kind 0 leaves the ARMA
  // terms out. Kind 1 puts them after all coefficients, AR and SAR before MA. Kind 2 puts each
  // equation's AR or SAR term right after its new coefficients, and the MA term still comes last.
  struct Case {
    int32_t kind;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {0, {"C(1)", "C(2)", "C(3)"}},
      {1, {"C(1)", "C(2)", "C(3)", "AR(1)", "SAR(4)", "MA(2)"}},
      {2, {"C(1)", "C(2)", "AR(1)", "C(3)", "SAR(4)", "MA(2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<std::string> got;
    ASSERT_TRUE(list.coefficientTexts(c.kind, got));
    EXPECT_EQ(got, c.items);
  }
  // The coefficients alone, each once, as a list.
  std::unique_ptr<coef_list> coefs = list.coefficientList(0);
  ASSERT_NE(coefs, nullptr);
  std::vector<std::string> members;
  for (int32_t i = 0; i < coefs->count(); ++i) members.emplace_back(coefs->memberText(i).view());
  EXPECT_EQ(members, (std::vector<std::string>{"C(1)", "C(2)", "C(3)"}));
}

class PooledEquationLists : public EquationLists {
 protected:
  static constexpr int32_t kObs = 5000;
  void SetUp() override {
    EquationLists::SetUp();
    createThreadGenerators(4);
    previous_ = installThreadPool(std::make_unique<ThreadPool>(4, false));
  }
  // Puts the earlier pool back before the base fixture finishes, so the pool of four does not
  // outlast the test.
  void TearDown() override {
    (void)installThreadPool(std::move(previous_));
    EquationLists::TearDown();
  }
  std::unique_ptr<ThreadPool> previous_;
};

TEST_F(PooledEquationLists, PoolAndOneThreadGiveTheSameSeries) {
  TestPage page(testing::undatedOf(kObs));
  // Values run from 1 to 26, so log(x) is defined at each observation and only the lag at
  // observation 0 gives NA.
  series* x = addSeries("X", kObs, [](int32_t i) { return 1.0 + (i % 101) * 0.25; });
  series* y = addSeries("Y", kObs, nullptr);
  series* w = addSeries("W", kObs, nullptr);
  RPNEquationList list;
  ASSERT_TRUE(list.addText("y = log(x) * x(-1) + 2", rpncompile::kHasTarget));
  ASSERT_TRUE(list.addText("w = x^2", rpncompile::kHasTarget));
  sample smpl(&page.page(), -1, nullptr);
  list.evaluateAll(&smpl, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Copied because the next run writes into the same series.
  const std::vector<double> pooled(y->elements(), y->elements() + kObs);

  std::unique_ptr<ThreadPool> pool = installThreadPool(nullptr);
  // Cleared so that the second result cannot simply be what the pooled run left there.
  for (int32_t i = 0; i < kObs; ++i) y->elements()[i] = 0;
  list.evaluateAll(&smpl, true);
  (void)installThreadPool(std::move(pool));
  const std::vector<double> serial(y->elements(), y->elements() + kObs);

  EXPECT_TRUE(isNA(pooled[0]));
  // Starts at 1 because observation 0 is NA, checked on its own above; a numeric comparison would
  // fail on it.
  for (int32_t t = 1; t < kObs; ++t) {
    ASSERT_EQ(std::bit_cast<uint64_t>(pooled[static_cast<size_t>(t)]),
              std::bit_cast<uint64_t>(serial[static_cast<size_t>(t)]))
        << t;
    ASSERT_DOUBLE_EQ(pooled[static_cast<size_t>(t)], std::log(x->elements()[t]) * x->elements()[t - 1] + 2) << t;
  }
  // Exact equality holds because the values are small multiples of 0.25, whose squares a double
  // represents without rounding.
  EXPECT_EQ(w->elements()[kObs - 1], x->elements()[kObs - 1] * x->elements()[kObs - 1]);

  // Observation by observation gives the same values.
  for (int32_t i = 0; i < kObs; ++i) y->elements()[i] = 0;
  // With false the list goes through the sample one observation at a time; the results must equal
  // those of the earlier runs exactly.
  list.evaluateAll(&smpl, false);
  for (int32_t t = 1; t < kObs; ++t) ASSERT_EQ(y->elements()[t], serial[static_cast<size_t>(t)]) << t;
}

}  // namespace
}  // namespace tamrix
