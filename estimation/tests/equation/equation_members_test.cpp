// The substituted-coefficient texts and the members whose rules a fit from
// the command does not reach: a zero standard error and an older estimate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_commands.h"
#include "estimation/equation/equation_texts.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A reference before which the text has a sign is merged with the sign of its value: C(2) is -0.5,
// so "- C(2)" gives "+ 0.5" and "+ C(2)" gives "- 0.5", with the blanks around the sign kept as
// they stood. With asReferences set, the values play no part and C(n) turns into @COEF(n), sign
// untouched.
TEST(SubstitutedSpecText, NamesValuesAndSignPairs) {
  const std::vector<CoefficientReference> refs = {{"C(1)", 1.0}, {"C(2)", -0.5}, {"C(3)", 2.0}};
  struct Case {
    const char* text;
    bool asReferences;
    const char* want;
  };
  const Case cases[] = {
      {"Y = C(1) - C(2)*X", false, "Y = 1 + 0.5*X"},
      {"Y = C(1)-C(2)*X", false, "Y = 1+0.5*X"},
      {"Y = C(1) + C(2)*X", false, "Y = 1 - 0.5*X"},
      {"Y = C(1)+C(2)*X", false, "Y = 1-0.5*X"},
      // A coefficient name inside a longer name stays.
      {"Y = XC(2) + C(3)*X_C(2)", false, "Y = XC(2) + 2*X_C(2)"},
      {"Y = C(1) - C(2)*X", true, "Y = @COEF(1) - @COEF(2)*X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(buildSubstitutedSpecText(c.text, refs, c.asReferences), c.want);
  }
}

// Every coefficient is 2.0, so a t-statistic is 2 over the square root of the variance given. The
// label text has two names, which is why the tests pass two variances. The estimates are built
// with the address of eq, so eq has to stay where it is while they live.
struct Estimated {
  Equation eq;
  explicit Estimated(std::vector<double> variances) {
    const auto k = static_cast<int32_t>(variances.size());
    auto est = std::make_unique<EqEstimates>(&eq, k, k);
    for (int32_t i = 0; i < k; ++i) {
      est->values()[static_cast<size_t>(i)] = 2.0;
      est->covariance(i, i) = variances[static_cast<size_t>(i)];
    }
    eq.setEstimates(std::move(est));
    eq.setCoefficientLabels("C(1) C(2)");
    eq.setEstimated(true);
  }
};

// Variance 4 gives a standard error of 2 and t = 2 / 2 = 1. Variance 0 leaves nothing to divide
// by: that element is NA and error 66 is raised, but the vector is still handed back with its good
// element.
TEST(EquationMembers, TstatsWithAZeroStandardErrorKeepTheVector) {
  Estimated e({4.0, 0.0});
  MemberValue result;
  e.eq.evaluateDataMember(result, vstring("@TSTATS"), vstring(), 205);
  EXPECT_EQ(currentThreadErrorCode(), 66);
  threadErrorClear();
  auto* tstats = dynamic_cast<Vector*>(result.value.get());
  ASSERT_NE(tstats, nullptr);
  EXPECT_DOUBLE_EQ(*tstats->elementAddress(0, 0), 1.0);
  EXPECT_TRUE(isNA(*tstats->elementAddress(0, 1)));
}

// The first case has method 1 as well, yet reports 1921 and not 77, so the version is checked
// before the method. Method 6 passes both checks and ends in 500 on estimates for which no
// weighting matrix was set up.
TEST(EquationMembers, InstrumentWeightsByVersionAndMethod) {
  struct Case {
    int16_t version;
    int32_t method;
    int32_t error;
  };
  const Case cases[] = {{6, 1, 1921}, {kEstimateVersion, 1, 77}, {kEstimateVersion, 6, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Estimated e({1.0, 1.0});
    e.eq.setMethodCode(c.method);
    e.eq.setEstimateVersion(c.version);
    MemberValue result;
    e.eq.evaluateDataMember(result, vstring("@INSTWGT"), vstring(), 251);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_FALSE(result.valid);
    threadErrorClear();
  }
}

TEST(EquationModels, ModelsNeedEstimatesAndNoPanelDifferences) {
  Equation unestimated;
  EXPECT_FALSE(unestimated.canMakeModel());
  EXPECT_EQ(currentThreadErrorCode(), 53);
  threadErrorClear();

  Estimated e({1.0, 1.0});
  e.eq.setRepresentation(false, "Y = C(1) + C(2)*X", std::string("Y = C(1) + C(2)*X"));
  EXPECT_TRUE(e.eq.canMakeModel());
  e.eq.setRepresentation(false, "D(Y) = C(1) + C(2)*X", std::string("Y = @DADJ(Y) + C(1) + C(2)*X"));
  EXPECT_FALSE(e.eq.canMakeModel());
  EXPECT_EQ(currentThreadErrorCode(), 1304);
  threadErrorClear();
  // An opening bracket without its closing one is error 14 and an empty result; a text with no
  // bracket comes back unchanged.
  EXPECT_EQ(e.eq.substituteEffectsSeries("Y = C(1) + [CX=F"), "");
  EXPECT_EQ(currentThreadErrorCode(), 14);
  threadErrorClear();
  EXPECT_EQ(e.eq.substituteEffectsSeries("Y = C(1) + X"), "Y = C(1) + X");
}

// A numeric option wins and leaves the argument alone. Otherwise the first word of the argument is
// taken if it is a number, and cut off together with the blanks around it: "2  x y" gives "2" and
// leaves "x y". The option "a" is no number, so the argument is looked at as for an empty option.
TEST(TakeLeadingNumber, OptionThenArgument) {
  struct Case {
    const char* option;
    const char* argument;
    const char* number;
    const char* rest;
  };
  const Case cases[] = {
      {"4", "2 x y", "4", "2 x y"}, {"", "2  x y", "2", "x y"}, {"", "x 2", "", "x 2"},
      {"a", "  3", "3", ""},        {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    vstring argument(c.argument);
    EXPECT_EQ(takeLeadingNumber(vstring(c.option), argument), c.number);
    EXPECT_EQ(std::string(argument.view()), c.rest);
  }
}

}  // namespace
}  // namespace tamrix
