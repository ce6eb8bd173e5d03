// The pool handler's construction: the constant rules of the current and the
// older form, the AR and instrument texts, the coefficient layout, the
// labels, the refusals (the identifiers restored after each), members
// without observations, and the residual covariance of members observed in
// different years. Pools are specified as LS and TSLS specify them.
//
// Fixture: an annual page 2000-2011 (12 years), members _US _UK _FR, series
// Y? X? Z? W? V? of closed-form values; Z_FR is missing before 2002 and X_UK
// in 2010-2011.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/pool/pool_list.h"
#include "estimation/pool/pool_sample_index.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// In the order of the pool's identifiers, so that an index into this array is also the member's
// place in stacked residuals.
const char* const kIds[] = {"_US", "_UK", "_FR"};

class PoolHandlerFixture : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (int32_t m = 0; m < 3; ++m) {
      for (const char* name : {"Y", "X", "Z", "W", "V"}) {
        // The first letter sets the amplitude and the cosine's frequency: Y gives 4 and 5, X 3 and
        // 4, Z 5 and 6, W 2 and 3, V 1 and 2. The member number m shifts the sine and steepens the
        // trend. The regressors are therefore not multiples of each other, and a test that wants
        // collinearity has to create it.
        std::vector<double> v(12);
        for (int32_t t = 0; t < 12; ++t)
          v[size_t(t)] = std::sin(0.7 * t + m) * (name[0] - 'U') + 0.3 * t * (m + 1) + std::cos(1.3 * t * (name[0] - 'T'));
        series(std::string(name) + kIds[m], v);
      }
    }
    // Positions count years from 2000, so 0 and 1 are 2000 and 2001, and 10 and 11 below are 2010
    // and 2011.
    setValue("Z_FR", 0, NA);
    setValue("Z_FR", 1, NA);
    setValue("X_UK", 10, NA);
    setValue("X_UK", 11, NA);
  }
  // This function hides the type of the same name inside the fixture. Before :: only types and
  // namespaces are looked up, so series::constructNamed still works, but elsewhere the type has to
  // be written as class series.
  static void series(const std::string& name, const std::vector<double>& values) {
    auto* s = series::constructNamed(vstring(name.c_str()), true, true, 0);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
  }
  static void setValue(const std::string& name, int32_t at, double x) {
    auto* s = dynamic_cast<class series*>(activePage()->findObject(vstring(name.c_str()), 0, false));
    ASSERT_NE(s, nullptr);
    (void)s->setValueAt(at, x);
  }
  // Each option is a string of its own; a comma-separated list has to be split by the caller. The
  // check that no error is pending means that a code seen after a later constructor comes from the
  // handler and not from the specification.
  void specify(int32_t kind, const std::string& text, const std::vector<std::string>& options = {}) {
    std::vector<vstring> typed;
    for (const std::string& o : options) typed.emplace_back(o.c_str());
    pool_.specifyEstimation(kind, text, typed);
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  // Declared before pool_, so the annual page exists when the pool is built and until it is
  // destroyed.
  testing::CreatedWorkfile page_{"a 2000 2011"};
  Pool pool_{"_US _UK _FR"};
};

using PoolHandlerConstruction = PoolHandlerFixture;

TEST_F(PoolHandlerConstruction, ConstantRulesByEffectsAndForm) {
  struct Case {
    const char* options;
    const char* spec;
    bool older;
    const char* common;
    const char* cross;
    const char* period;
    bool constant;
  };
  // The texts are compared exactly, including the blank after each word. A constant counts
  // wherever it stands: with @CXREG C the common text has none, yet the flag is expected to be
  // set.
  const Case cases[] = {
      // Effects without a constant put C after the dependent variable.
      {"CX=F", "Y? X? @CXREG Z?", false, "Y? C X? ", "Z? ", "", true},
      // The older form's fixed effects replace the constant.
      {"CX=F", "Y? X? @CXREG Z?", true, "Y? X? ", "Z? ", "", false},
      {"CX=F", "Y? X? @CXREG C Z?", false, "Y? C X? ", "Z? ", "", true},
      {"PER=F", "Y? X? @PERREG C Z?", false, "Y? C X? ", "", "Z? ", true},
      // A constant among the cross-section regressors stays without
      // cross-section effects.
      {"PER=F", "Y? X? @CXREG C", false, "Y? X? ", "C ", "", true},
      {"CX=N", "Y? X?", false, "Y? X? ", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.spec + (c.older ? " older" : ""));
    specify(1, c.spec, {c.options});
    // Set in every round because the cases share one pool; otherwise the 4000 of the older case
    // would carry over into the next.
    pool_.setEstimateVersion(c.older ? 4000 : Pool::kCurrentMethodCode);
    // With these arguments the handler works from the specification text, and the pool need not
    // have been estimated. StoredModeReadsTheEstimatesRecord passes 0 as the third argument and
    // needs the record.
    PoolHandler h(pool_, 0, 1, 1, 1);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(h.commonText, c.common);
    EXPECT_EQ(h.crossText, c.cross);
    EXPECT_EQ(h.periodText, c.period);
    EXPECT_EQ(h.hasConstant[0] != 0, c.constant);
  }
}

TEST_F(PoolHandlerConstruction, ArTermsAreCountedApartFromColumns) {
  specify(1, "Y? C X? AR(1) @CXREG Z? AR(2)");
  PoolHandler h(pool_, 0, 1, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(h.commonArText, " AR(1)");
  EXPECT_EQ(h.crossArText, " AR(2)");
  // The count includes the dependent variable: Y?, C and X? make 3, and AR(1) is left to
  // commonArCount. The AR texts carry their blank in front, unlike the regressor texts, which end
  // in one.
  EXPECT_EQ(h.commonCount, 3);
  EXPECT_EQ(h.crossCount, 1);
  EXPECT_EQ(h.commonArCount, 1);
  EXPECT_EQ(h.crossArCount, 1);
}

TEST_F(PoolHandlerConstruction, InstrumentsGetTheConstantUnlessOneHoldsIt) {
  struct Case {
    const char* spec;
    const char* common;
    const char* cross;
  };
  // A constant the user typed stays in its list and place; only when neither list has one is C put
  // in front of the common instruments. The comparison is by words, so blanks do not matter but
  // order does.
  const Case cases[] = {
      {"Y? C X? @INST W?", "C W? ", ""},
      {"Y? C X? @INST W? C", "W? C", ""},
      {"Y? C X? @INST W? @CXINST C", "W? ", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    specify(2, c.spec);
    PoolHandler h(pool_, 0, 1, 1, 1);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(poolTokens(h.commonInstText), poolTokens(c.common));
    EXPECT_EQ(poolTokens(h.crossInstText), poolTokens(c.cross));
  }
}

TEST_F(PoolHandlerConstruction, CoefficientLayoutCountsEachMemberAndPeriod) {
  // Three members, twelve years, two cross-section specific regressors, one
  // period specific one, C and one common regressor, cross-section fixed
  // effects: k = 12 + 3 + 6 - 1 = 20 and 20 + N coefficients in the vector.
  specify(1, "Y? C W? @CXREG V? Y?(-1) @PERREG X?", {"CX=F"});
  // Fills the gaps of X_UK so that the lag of Y? alone shortens the sample.
  setValue("X_UK", 10, 1.0);
  setValue("X_UK", 11, 2.0);
  PoolHandler h(pool_, 1, 0, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The lag leaves eleven years.
  EXPECT_EQ(h.periodCount, 11);
  // C and W? give 2 coefficients, V? and Y?(-1) one for each of three members, 6, and X? one for
  // each of eleven years: 2 + 6 + 11 = 19. The fixed effects are not among them; they extend only
  // the coefficient vector, to 22.
  EXPECT_EQ(h.meanCoefficientCount(), 11 + 3 + 6 - 1);
  EXPECT_EQ(h.regressionCoefficientCount(), h.meanCoefficientCount());
  EXPECT_EQ(h.coefficientVectorLength(), h.meanCoefficientCount() + 3);
  EXPECT_EQ(h.instrumentCount(), 0);
}

TEST_F(PoolHandlerConstruction, TwelvePeriodsGiveTwentyRegressionCoefficients) {
  specify(1, "Y? C W? @CXREG V? Z? @PERREG X?", {"CX=F"});
  // Both gaps of the fixture are filled, and no lag is used, so all twelve years remain: 2 + 6 +
  // 12 = 20 coefficients, and 23 with the three effects.
  setValue("X_UK", 10, 1.0);
  setValue("X_UK", 11, 2.0);
  setValue("Z_FR", 0, 1.0);
  setValue("Z_FR", 1, 2.0);
  PoolHandler h(pool_, 1, 0, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(h.periodCount, 12);
  EXPECT_EQ(h.regressionCoefficientCount(), 20);
  EXPECT_EQ(h.coefficientVectorLength(), 23);
}

TEST_F(PoolHandlerConstruction, RefusalsRestoreTheIdentifiers) {
  // Estimated on three members, the pool now has a fourth: the handler works
  // on the estimation's three and gives the four back, also after a refusal.
  specify(1, "Y? C W?");
  // The estimation must come before addIds: it fixes the three members that the handlers below are
  // expected to work on.
  pool_.runEstimation();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  pool_.addIds("_DE");
  const std::vector<std::string> four = {"_US", "_UK", "_FR", "_DE"};
  ASSERT_EQ(pool_.identifiers(), four);
  struct Case {
    int32_t kind;
    const char* spec;
    std::vector<std::string> options;
    int32_t code;
    bool estimating;
  };
  // The first case is accepted, so the restoring is checked after success too. The others fail for
  // different reasons: an AR term beside @PERREG, kind 2 without @INST, an AR term with @INST W?,
  // and a dependent variable with nothing to explain it.
  const Case cases[] = {
      {1, "Y? C W?", {}, 0, true},
      {1, "Y? C @PERREG X? AR(1)", {}, 713, false},
      {2, "Y? C X?", {}, 86, false},
      {2, "Y? C X? @INST W? AR(1)", {}, 474, true},
      {1, "Y?", {"CX=N"}, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    specify(c.kind, c.spec, c.options);
    {
      // The inner block ends the handler's life before the identifiers are compared, since the
      // four are expected back only once it is gone. While it lives it counts three members, even
      // when it has refused.
      PoolHandler h(pool_, c.estimating ? 1 : 0, 1, 1, 1);
      EXPECT_EQ(currentThreadErrorCode(), c.code);
      EXPECT_EQ(h.sectionCount, 3);
    }
    // A pending code would make the ASSERT in the next round's specify fail.
    threadErrorClear();
    EXPECT_EQ(pool_.identifiers(), four);
  }
}

TEST_F(PoolHandlerConstruction, EmptyIdentifiersAndSpecification) {
  // A pool without identifiers fails with 446 although its text is good. The second half turns
  // this round: pool_ has its three identifiers and an empty text, and gets 37.
  Pool empty;
  specify(1, "Y? C X?");
  empty.setSpecificationText("Y? C X?");
  {
    PoolHandler h(empty, 0, 1, 1, 1);
    EXPECT_EQ(currentThreadErrorCode(), 446);
  }
  threadErrorClear();
  pool_.setSpecificationText("");
  PoolHandler h(pool_, 0, 1, 1, 1);
  EXPECT_EQ(currentThreadErrorCode(), 37);
}

TEST_F(PoolHandlerConstruction, MemberWithoutObservationsIsDroppedFromTheEstimationList) {
  for (int32_t t = 0; t < 12; ++t) setValue("W_UK", t, NA);
  specify(1, "Y? C W?", {"B"});
  {
    PoolHandler h(pool_, 1, 0, 1, 1);
    EXPECT_EQ(currentThreadErrorCode(), 464);
  }
  threadErrorClear();
  specify(1, "Y? C W?");
  {
    PoolHandler h(pool_, 1, 0, 0, 1);
    EXPECT_EQ(currentThreadErrorCode(), 464);
  }
  threadErrorClear();
  // The refusal leaves a trace on purpose: the estimation list has lost _UK, while the pool's own
  // identifiers keep it. A later attempt can then succeed with the members that are left.
  EXPECT_EQ(poolTokens(pool_.estimatedIds()), (std::vector<std::string>{"_US", "_FR"}));
  EXPECT_EQ(pool_.identifiers(), (std::vector<std::string>{"_US", "_UK", "_FR"}));
  // The estimation itself estimates again with the members that have data.
  pool_.runEstimation();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(pool_.estimated());
  // Two remaining members over twelve years give 24 observations; with _UK counted it would be 36.
  EXPECT_EQ(pool_.estimates()->statistics().getValue(16), 24.0);
}

TEST_F(PoolHandlerConstruction, StoredModeReadsTheEstimatesRecord) {
  specify(1, "Y? C W? @CXREG V?", {"CX=F"});
  pool_.runEstimation();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  {
    // Both mode arguments are 0, so the texts and counts come from the record that runEstimation
    // left in the pool.
    PoolHandler h(pool_, 0, 0, 1, 1);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(h.commonText, "Y? C W? ");
    EXPECT_EQ(h.crossCount, 1);
    EXPECT_EQ(h.sectionCount, 3);
    EXPECT_EQ(h.periodCount, 12);
  }
  // Without its record a pool of the current form counts as unestimated;
  // one of the older form makes the record from its specification.
  pool_.setPanelEstimates(nullptr);
  {
    PoolHandler h(pool_, 0, 0, 1, 1);
    EXPECT_EQ(currentThreadErrorCode(), 635);
  }
  threadErrorClear();
  // The same construction that has just failed with 635 succeeds after this change alone, and it
  // leaves a new record in the pool as a side effect.
  pool_.setEstimateVersion(4000);
  PoolHandler h(pool_, 0, 0, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(pool_.panelEstimates(), nullptr);
  // The older form's fixed effects stand in for the constant.
  EXPECT_EQ(pool_.panelEstimates()->termList.value_or(""), "Y? W? @CXREG V?");
  EXPECT_EQ(h.crossCount, 1);
}

TEST_F(PoolHandlerConstruction, EstimateForTestDropsCollinearRegressors) {
  // V? twice W? adds nothing: the keep list leaves it out and its
  // coefficient is NA; the others are those of the fit without it.
  for (int32_t m = 0; m < 3; ++m) {
    auto* w = dynamic_cast<class series*>(activePage()->findObject(vstring((std::string("W") + kIds[m]).c_str()), 0, false));
    ASSERT_NE(w, nullptr);
    // Overwrites V? for every member and year, so that the collinearity is exact in the stacked
    // data and not only within one member.
    for (int32_t t = 0; t < 12; ++t) setValue(std::string("V") + kIds[m], t, 2.0 * w->valueAt(t));
  }
  specify(1, "Y? C W?");
  pool_.runEstimation();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Copies the coefficients of C and W? now, because the next estimation replaces the pool's
  // values.
  const std::vector<double> plain(pool_.estimates()->values().begin(), pool_.estimates()->values().begin() + 2);
  specify(1, "Y? C W? V?");
  PoolHandler h(pool_, 1, 0, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::vector<int32_t> keep;
  ASSERT_EQ(h.estimateForTest(keep), 0);
  // The list holds positions among the regressors: 0 is C, 1 is W?, and V? at 2 is missing. The
  // coefficient vector keeps its three places all the same, so b[2] exists and is NA.
  EXPECT_EQ(keep, (std::vector<int32_t>{0, 1}));
  const std::vector<double>& b = pool_.estimates()->values();
  EXPECT_NEAR(b[0], plain[0], 1e-9 * std::fabs(plain[0]));
  EXPECT_NEAR(b[1], plain[1], 1e-9 * std::fabs(plain[1]));
  EXPECT_TRUE(isNA(b[2]));
}

using PoolHandlerTexts = PoolHandlerFixture;

TEST_F(PoolHandlerTexts, LabelsNameMemberAndPeriodCoefficientsAndEffects) {
  struct Case {
    const char* options;
    const char* spec;
    const char* labels;
  };
  // A cross-section specific coefficient names the member and its own series, _US--X_US; a period
  // specific one keeps the question mark and adds the year, W?--2000. An "@" sets off the effects,
  // and the last case, which has none, has no "@".
  const Case cases[] = {
      {"CX=F", "Y? C @CXREG X?", "C _US--X_US _UK--X_UK _FR--X_FR @ _US--C _UK--C _FR--C @ "},
      // Period effects only: one p--C word a year and no second "@".
      {"PER=F", "Y? C W?", "C W? @ 2000--C 2001--C 2002--C 2003--C 2004--C 2005--C 2006--C 2007--C 2008--C "
                           "2009--C 2010--C 2011--C "},
      {"CX=N", "Y? C @PERREG W?", "C W?--2000 W?--2001 W?--2002 W?--2003 W?--2004 W?--2005 W?--2006 W?--2007 "
                                  "W?--2008 W?--2009 W?--2010 W?--2011 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    specify(1, c.spec, {c.options});
    PoolHandler h(pool_, 1, 0, 1, 1);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // The labels are written into the pool, not returned, so they are read back from there.
    h.writeCoefficientLabels();
    EXPECT_EQ(pool_.coefficientLabels().value_or(""), c.labels);
    EXPECT_EQ(pool_.dependentText().value_or(""), "Y?");
  }
}

TEST_F(PoolHandlerTexts, HeaderLinesSayWhatTheEstimationDid) {
  struct Case {
    const char* options;
    const char* line;
  };
  const Case cases[] = {
      {"WGT=CXDIAG", "Linear estimation after one-step weighting matrix"},
      {"WGT=CXDIAG,ITER=SIM", "Iterate weights to convergence"},
      {"CX=R", "Swamy and Arora estimator of component variances"},
      {"COV=CXWHITE,NODF", "White cross-section standard errors & covariance (no d.f. correction)"},
      {"COV=PERSUR", "Period SUR (PCSE) standard errors & covariance (d.f. corrected)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<std::string> options;
    std::string text = c.options;
    // Splits at the commas. "WGT=CXDIAG,ITER=SIM" has 19 characters: the first piece is 0 to 9, at
    // becomes 11, the second search finds no comma and takes the end, and at becomes 20, which
    // stops the loop.
    for (size_t at = 0; at <= text.size();) {
      const size_t comma = std::min(text.find(',', at), text.size());
      options.push_back(text.substr(at, comma - at));
      at = comma + 1;
    }
    specify(1, "Y? C W?", options);
    pool_.runEstimation();
    ASSERT_EQ(currentThreadErrorCode(), 0);
    const EqEstimates& e = *pool_.estimates();
    bool found = false;
    // The line's position differs with the options, so every header line is searched. The
    // observation count has a fixed place, directly after the reserved lines: 3 members * 12 years
    // = 36.
    for (int32_t i = 0; i < e.lineCount(); ++i) found = found || e.headerLine(i) == c.line;
    EXPECT_TRUE(found);
    EXPECT_EQ(e.headerLine(EqEstimates::kReservedHeaderLines), "Total pool (balanced) observations: 36");
  }
}

TEST_F(PoolHandlerTexts, ResidualCovarianceDividesByTheLargerMemberCount) {
  // _US in all twelve years, _UK without 2010 and 2011 (X_UK is missing).
  specify(1, "Y? C X?");
  pool_.runEstimation();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  PoolHandler h(pool_, 1, 0, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::vector<double> e;
  ASSERT_TRUE(h.finalResiduals(e));
  const std::unique_ptr<TriangularMatrix> s = h.residualCovariance(false);
  ASSERT_NE(s, nullptr);
  double us = 0.0, cross = 0.0, uk = 0.0;
  for (int32_t t = 0; t < 12; ++t) {
    // Residuals are stacked by member with twelve places each, so _UK in year t is at 12 + t.
    // Missing years keep their place as NA; without that the offsets of the later members would
    // shift.
    us += e[size_t(t)] * e[size_t(t)];
    if (t < 10) {
      cross += e[size_t(t)] * e[size_t(12 + t)];
      uk += e[size_t(12 + t)] * e[size_t(12 + t)];
    } else {
      EXPECT_TRUE(isNA(e[size_t(12 + t)]));
    }
  }
  EXPECT_NEAR(*s->packedElementAt(0, 0), us / 12, 1e-12 * us);
  EXPECT_NEAR(*s->packedElementAt(1, 1), uk / 10, 1e-12 * uk);
  // The products exist for only the ten years both members have, but the divisor is 12, the larger
  // of the counts 12 and 10.
  EXPECT_NEAR(*s->packedElementAt(1, 0), cross / 12, 1e-12 * std::fabs(cross));
  const std::unique_ptr<TriangularMatrix> r = h.residualCovariance(true);
  ASSERT_NE(r, nullptr);
  // The correlation divides that covariance by the root of the two variances, each with its own
  // divisor, 12 for _US and 10 for _UK.
  EXPECT_NEAR(*r->packedElementAt(1, 0), (cross / 12) / std::sqrt(us / 12 * uk / 10), 1e-12);
  EXPECT_DOUBLE_EQ(*r->packedElementAt(2, 2), 1.0);
}

TEST_F(PoolHandlerTexts, ResidualGroupsByPatternAndTemporary) {
  specify(1, "Y? C W?");
  pool_.runEstimation();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  PoolHandler h(pool_, 1, 0, 1, 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::vector<double> e;
  ASSERT_TRUE(h.finalResiduals(e));
  // The default pattern makes page series RESID_US ... .
  std::unique_ptr<series_list> made(h.makeResidualGroup(nullptr, nullptr, false));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->count(), 3);
  EXPECT_EQ(std::string(made->memberText(1).view()), "RESID_UK");
  auto* uk = dynamic_cast<class series*>(activePage()->findObject(vstring("RESID_UK"), 0, false));
  ASSERT_NE(uk, nullptr);
  // Place 12 + 4 is the second member in 2004.
  EXPECT_DOUBLE_EQ(uk->valueAt(4), e[12 + 4]);
  // Temporary series under a free base name: RESID is taken, so RESID01.
  std::string names = "resid";
  std::unique_ptr<sample> smpl;
  std::unique_ptr<series_list> temporary(h.makeResidualGroup(&smpl, &names, true));
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(names, "RESID01");
  EXPECT_EQ(std::string(temporary->memberText(2).view()), "RESID01_FR");
  EXPECT_EQ(std::string(temporary->labelOrText(2).view()), "_FR");
  ASSERT_NE(smpl, nullptr);
  EXPECT_EQ(smpl->includedCount(), 12);
  // Temporary series are reached through the list alone, as the lookup on the page below finds
  // none. Place 24 + 7 is the third member in 2007.
  const auto* fr = dynamic_cast<const class series*>(temporary->memberAt(2));
  ASSERT_NE(fr, nullptr);
  EXPECT_DOUBLE_EQ(fr->valueAt(7), e[24 + 7]);
  EXPECT_EQ(activePage()->findObject(vstring("RESID01_FR"), 0, false), nullptr);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
