// The option set of panel equations: option lists read into fields and
// written back in canonical order, the derived codes, the overflow of the
// 20 strings; the settings record and its compatibility rules with their
// messages; binding a coefficient list to a named vector.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using Strings = std::vector<std::string>;

// Fills the slots from the front and leaves the rest empty. The loop makes no size check, so a
// caller may pass no more strings than the set holds; the longest list below has exactly 20.
EquationOptions listOf(const Strings& items) {
  EquationOptions options;
  for (size_t i = 0; i < items.size(); ++i) options[i] = items[i];
  return options;
}

// Collects the filled slots in their order, so comparisons see the sequence of the options but not
// where empty slots lie between them.
Strings used(const EquationOptions& options) {
  Strings out;
  for (const std::string& s : options) {
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

// The pending error's message without the full stop the formatter ends it with.
using testing::pendingMessage;

// The dialog's option set, so that starting values count where a case says.
class DialogTran : public PanelEqTran {
 public:
  // The kind has to be set before options are read, because the same string can mean different
  // things: CX=FD gives effects code 3 under GMM and is dropped under least squares.
  DialogTran(int32_t kind, bool starting) : starting_(starting) { methodKind = kind; }
  bool usesStartingValues() const override { return starting_; }

 private:
  bool starting_;
};

class PanelOptions : public testing::ThreadErrorFixture {};

TEST_F(PanelOptions, ListsReadIntoFieldsAndWriteBackCanonically) {
  struct Case {
    const char* what;
    int32_t kind;
    bool starting;
    Strings in;
    // These are the expected codes after reading, in the order in which the loop below checks
    // them. The rows are positional, so a member added here shifts the values of each case.
    int32_t cx, per, weights, component, covariance, gmm, startChoice;
    // Stays 1.0 when no usable START= is given and becomes -1.0 for START=U, which names no
    // fraction.
    double fraction;
    // Derived, not read: weight codes 1 and 4 come back unchanged, while random effects give 5 for
    // cross-sections, 6 for periods and 7 for both.
    int32_t egls;
    Strings out;
  };
  // The output can hold less than the input, since defaults and options without effect aren't
  // written. GMM=2SLS is written for CX=FD, whose default weighting is 8, but GMM=IDENT vanishes
  // for CX=OD, where 0 is what an absent option stands for. NODF survives beside a COV= or GMM=
  // string and is dropped alone. With CX=R the weights field still reads 2 for WGT=CXSUR, yet the
  // variant is 5 and the weights aren't written back. START=1.5 and START=-2 fall outside 0 to 1
  // and leave the default fraction.
  const Case cases[] = {
      {"no options", tscx::kLeastSquares, false, {}, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, {}},
      {"CX= wins over F", tscx::kLeastSquares, false, {"F", "CX=R"}, 2, 0, 0, 0, 0, 0, 0, 1.0, 5, {"CX=R"}},
      {"RANCALC=SA is the default",
       tscx::kLeastSquares,
       false,
       {"PER=R", "RANCALC=SA"},
       0,
       2,
       0,
       0,
       0,
       0,
       0,
       1.0,
       6,
       {"PER=R"}},
      {"unknown RANCALC",
       tscx::kLeastSquares,
       false,
       {"PER=R", "RANCALC=XX"},
       0,
       2,
       0,
       0,
       0,
       0,
       0,
       1.0,
       6,
       {"PER=R"}},
      {"RANCALC=WK",
       tscx::kLeastSquares,
       false,
       {"RANCALC=WK", "CX=R", "PER=R"},
       2,
       2,
       0,
       2,
       0,
       0,
       0,
       1.0,
       7,
       {"CX=R", "PER=R", "RANCALC=WK"}},
      {"START above 1", tscx::kLeastSquares, true, {"START=1.5"}, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, {}},
      {"START below 0", tscx::kLeastSquares, true, {"START=-2"}, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, {}},
      {"START=0.5", tscx::kLeastSquares, true, {"START=0.5"}, 0, 0, 0, 0, 0, 0, 2, 0.5, 0, {"START=0.5"}},
      {"START=0.9 is not above 0.9",
       tscx::kLeastSquares,
       true,
       {"START=0.9"},
       0,
       0,
       0,
       0,
       0,
       0,
       1,
       0.9,
       0,
       {"START=0.9"}},
      {"START=U", tscx::kLeastSquares, true, {"START=U"}, 0, 0, 0, 0, 0, 0, 5, -1.0, 0, {"START=U"}},
      {"W then WGT=PERSUR",
       tscx::kLeastSquares,
       false,
       {"W", "WGT=PERSUR"},
       0,
       0,
       4,
       0,
       0,
       0,
       0,
       1.0,
       4,
       {"WGT=PERSUR"}},
      {"random effects drop the weights",
       tscx::kLeastSquares,
       false,
       {"CX=R", "WGT=CXSUR"},
       2,
       0,
       2,
       0,
       0,
       0,
       0,
       1.0,
       5,
       {"CX=R"}},
      {"GMM first differences, 2SLS weighting",
       tscx::kGmm,
       false,
       {"CX=FD", "GMM=2SLS"},
       3,
       0,
       0,
       0,
       0,
       0,
       0,
       1.0,
       0,
       {"CX=FD", "GMM=2SLS"}},
      {"GMM first differences by default",
       tscx::kGmm,
       false,
       {"CX=FD"},
       3,
       0,
       0,
       0,
       0,
       8,
       0,
       1.0,
       0,
       {"CX=FD"}},
      {"IDENT is 2SLS", tscx::kGmm, false, {"CX=OD", "GMM=IDENT"}, 4, 0, 0, 0, 0, 0, 0, 1.0, 0, {"CX=OD"}},
      {"GMM White period",
       tscx::kGmm,
       false,
       {"GMM=PERWHITE", "NODF"},
       0,
       0,
       0,
       0,
       0,
       2,
       0,
       1.0,
       0,
       {"GMM=PERWHITE", "NODF"}},
      {"least squares drops differences",
       tscx::kLeastSquares,
       false,
       {"CX=FD"},
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       1.0,
       0,
       {}},
      {"NODF needs a covariance", tscx::kLeastSquares, false, {"NODF"}, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, {}},
      {"H and COV",
       tscx::kLeastSquares,
       false,
       {"H", "NODF"},
       0,
       0,
       0,
       0,
       3,
       0,
       0,
       1.0,
       0,
       {"COV=STACKEDWHITE", "NODF"}},
      {"strings not owned stay in front",
       tscx::kLeastSquares,
       false,
       {"CX=F", "W=WSER", "SHOWOPTS", "O"},
       1,
       0,
       0,
       0,
       0,
       0,
       0,
       1.0,
       0,
       {"W=WSER", "SHOWOPTS", "CX=F"}},
      {"iteration options with weights",
       tscx::kLeastSquares,
       false,
       {"ITER=SIM", "M=50", "WGT=CXDIAG"},
       0,
       0,
       1,
       0,
       0,
       0,
       0,
       1.0,
       1,
       {"WGT=CXDIAG", "M=50", "ITER=SIM"}},
      {"LEVELPER with fixed periods",
       tscx::kLeastSquares,
       false,
       {"LEVELPER", "PER=F"},
       0,
       1,
       0,
       0,
       0,
       0,
       0,
       1.0,
       0,
       {"PER=F", "LEVELPER"}},
      {"LEVELPER alone", tscx::kLeastSquares, false, {"LEVELPER"}, 0, 0, 0, 0, 0, 0, 0, 1.0, 0, {}},
      {"a coefficient name and a balanced sample",
       tscx::kLeastSquares,
       false,
       {"COEF=BETA", "B", "KEEPWGTS"},
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       1.0,
       0,
       {"COEF=BETA", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogTran t(c.kind, c.starting);
    EquationOptions list = listOf(c.in);
    // One list serves for reading and writing, because strings the option set doesn't own, such as
    // W=WSER, must come through and stand ahead of those it writes.
    t.readOptions(&list);
    EXPECT_EQ(t.crossSectionEffects, c.cx);
    EXPECT_EQ(t.periodEffects, c.per);
    EXPECT_EQ(t.weights, c.weights);
    EXPECT_EQ(t.componentMethod, c.component);
    EXPECT_EQ(t.coefCovariance, c.covariance);
    EXPECT_EQ(t.gmmWeighting, c.gmm);
    EXPECT_EQ(t.startChoice, c.startChoice);
    EXPECT_DOUBLE_EQ(t.startFraction, c.fraction);
    EXPECT_EQ(t.eglsVariant(), c.egls);
    // The return value is the number of strings in the finished list, kept ones included: W=WSER,
    // SHOWOPTS and CX=F make 3.
    EXPECT_EQ(t.writeOptions(list, false), static_cast<int32_t>(c.out.size()));
    EXPECT_EQ(used(list), c.out);
    // Unknown or out-of-range values, RANCALC=XX for one, fall back to defaults without raising an
    // error.
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(PanelOptions, DerivedCodes) {
  PanelEqTran t;
  EquationOptions none;
  // Reading an empty list puts the object at its defaults, which the next checks and the later
  // changes start from.
  t.readOptions(&none);
  EXPECT_EQ(t.iterationMode(), 0);
  EXPECT_EQ(t.coefficientName, "C");
  EXPECT_FALSE(t.hasCustomCoefficientName());
  // Pairs of effects map to one code: 1 and 2 for cross-section effects alone, 3 and 4 for period
  // effects alone, 5 to 8 for both, and 9 to 12 for differenced cross-sections. Mixed pairs depend
  // on which side is random: (2, 1) is 7, but (1, 2) is 8.
  const struct {
    int32_t cx, per, combination;
  } combos[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 1, 3},  {0, 2, 4},  {1, 1, 5}, {2, 2, 6},
                {2, 1, 7}, {1, 2, 8}, {3, 0, 9}, {4, 0, 10}, {3, 1, 11}, {4, 1, 12}};
  for (const auto& c : combos) {
    t.crossSectionEffects = c.cx;
    t.periodEffects = c.per;
    EXPECT_EQ(t.effectsCombination(), c.combination) << c.cx << "," << c.per;
  }
  // The last pair left differenced cross-sections and fixed periods behind. Both go back to none,
  // as the iteration mode depends on the effects too.
  t.crossSectionEffects = 0;
  t.periodEffects = 0;
  t.iterOneC = 0;
  EXPECT_EQ(t.iterationMode(), 2) << "no iteration choice at all is sequential";
  t.iterOneB = 1;
  EXPECT_EQ(t.iterationMode(), 3);
  // The iteration choice set above is still 1, so this shows that random effects override it and
  // don't merely lack a choice.
  t.periodEffects = tscx::kRandom;
  EXPECT_EQ(t.iterationMode(), 0) << "random effects iterate once";

  // Period effects are still random here. Differences combine with no or fixed period effects in
  // the table above, so this pair is refused as a specification the user could have written.
  t.crossSectionEffects = tscx::kFirstDifferences;
  EXPECT_EQ(t.effectsCombination(), 0);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalSpecification);
  EXPECT_EQ(pendingMessage(), "Illegal specification for effects");
  // Cleared so that the code checked next can come from the second failure alone.
  threadErrorClear();
  // No option gives 7. A value outside the known codes is reported as an internal error, apart
  // from a combination that is merely not allowed.
  t.crossSectionEffects = 7;
  t.periodEffects = 0;
  EXPECT_EQ(t.effectsCombination(), 0);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
}

TEST_F(PanelOptions, AnEmptyCoefficientNameIsAskedFor) {
  PanelEqTran t;
  // The default name C passes as it stands.
  EXPECT_TRUE(t.checkCoefficientName());
  t.coefficientName.clear();
  // False with no pending error means that a name is still wanted, so a caller must look at the
  // return value and can't rely on the error code.
  EXPECT_FALSE(t.checkCoefficientName());
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a request, not an error";
}

TEST_F(PanelOptions, MoreThanTwentyStringsLeaveTheListAsItWas) {
  Strings in;
  // Nineteen foreign strings and CX=F fill the 20 places exactly. The fixed period effects set
  // after reading need one string more, PER=F, and would make 21.
  for (int i = 0; i < 19; ++i) in.push_back("KEEP" + std::to_string(i) + "=1");
  in.push_back("CX=F");
  EquationOptions list = listOf(in);
  PanelEqTran t;
  t.readOptions(&list);
  t.periodEffects = tscx::kFixed;
  // Failure is -1, which can't be confused with a count of written strings.
  EXPECT_EQ(t.writeOptions(list, false), -1);
  EXPECT_EQ(pendingMessage(), "Illegal specification for estimation options (more than 20 options)");
  // Writing is all or nothing: even the strings that would have fitted aren't stored, so the
  // caller still holds a usable list.
  EXPECT_EQ(used(list), in);
}

TEST_F(PanelOptions, LongTextsAreKeptWhole) {
  // The name has 36 characters and its option string 41; both must pass through reading and
  // writing without being cut.
  const std::string longName = "COEFFICIENTS_OF_THE_PANEL_EQUATION_X";
  EquationOptions list = listOf({"COEF=" + longName});
  PanelEqTran t;
  t.readOptions(&list);
  EXPECT_EQ(t.coefficientName, longName);
  EXPECT_EQ(t.writeOptions(list, false), 1);
  EXPECT_EQ(list[0], "COEF=" + longName);
}

TEST_F(PanelOptions, SettingsFollowTheKindAndTheOptions) {
  TsCxEqSettings s;
  // Fixed and random effects use 1 for cross-sections, 2 for periods and 3 for both. fixedPart()
  // turns the fixed code back into an effects kind of its own, so fixed 2 gives 3 and fixed 3
  // gives 5. Kind 7 thus splits into fixed periods (2) and random cross-sections (1), with fixed
  // part 3.
  const struct {
    int32_t kind, fixed, random, fixedPart, differencing;
  } kinds[] = {{0, 0, 0, 0, 0},  {1, 1, 0, 1, 0},  {2, 0, 1, 0, 0}, {3, 2, 0, 3, 0}, {4, 0, 2, 0, 0},
               {5, 3, 0, 5, 0},  {6, 0, 3, 0, 0},  {7, 2, 1, 3, 0}, {8, 1, 2, 1, 0}, {9, 0, 0, 0, 1},
               {10, 0, 0, 0, 2}, {11, 0, 0, 0, 1}, {12, 0, 0, 0, 2}};
  for (const auto& k : kinds) {
    // One record is reused for the whole table, so the call must also clear what the kind before
    // it set: kind 2 expects fixed effects 0 right after kind 1 gave 1.
    s.setEffects(k.kind, 0, 0);
    EXPECT_EQ(s.fixedEffects, k.fixed) << k.kind;
    EXPECT_EQ(s.randomEffects, k.random) << k.kind;
    EXPECT_EQ(s.fixedPart(), k.fixedPart) << k.kind;
    EXPECT_EQ(s.differencingKind(), k.differencing) << k.kind;
  }
  EXPECT_EQ(TsCxEqSettings::componentMethodName(3), "Henderson-Fuller-Battese");
  EXPECT_EQ(TsCxEqSettings::coefCovarianceName(7), "Period weights (PCSE)");
  EXPECT_EQ(TsCxEqSettings::gmmWeightingName(8), "Difference specification");
  // A code without a name returns an empty text and leaves an internal error pending, which has to
  // be cleared before the next part.
  EXPECT_EQ(TsCxEqSettings::gmmWeightingName(10), "");
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
  threadErrorClear();

  // The pool data's shape: 3 members over 5 periods, unbalanced.
  class Pool final : public TsCxGroupData {
   public:
    // One short of the 3 * 5 = 15 cells of a full panel, in keeping with isBalanced() returning
    // false.
    int32_t observationCount() const override { return 14; }
    int32_t groupCount(int32_t d) const override { return d == 1 ? 3 : 5; }
    int32_t groupOf(int32_t, int32_t) const override { return 0; }
    bool isBalanced() const override { return false; }
  } pool;
  // The strings map onto the fields checked below: COV=PERSUR is covariance 6, NODF turns the
  // correction off, UNBALSUR sets its flag and RANCALC=WH is component method 1.
  EquationOptions list = listOf({"COV=PERSUR", "NODF", "UNBALSUR", "ITER=NONE", "RANCALC=WH"});
  s.readPoolOptions(pool, 2, 5, 0, &list);
  EXPECT_EQ(s.balanced, 0);
  // Dimension 2 is the longer one here, with 5 periods against 3 members.
  EXPECT_EQ(s.longDimension, 2);
  EXPECT_EQ(s.coefCovariance, 6);
  EXPECT_EQ(s.dfCorrection, 0);
  EXPECT_EQ(s.unbalancedSur, 1);
  EXPECT_EQ(s.usePreSpecified, 1);
  EXPECT_EQ(s.componentMethod, 1);
  EXPECT_EQ(s.maxPairCount, 1);
  TsCxEqSettings copy;
  // The kind and the GLS variant come from the arguments and the covariance from the other record.
  // The last argument, 3, doesn't last, as the check on gmmWeighting shows.
  copy.setEffectsFrom(s, 1, 1, 3);
  EXPECT_EQ(copy.fixedEffects, 1);
  EXPECT_EQ(copy.coefCovariance, 6);
  EXPECT_EQ(copy.gmmWeighting, 0) << "the other record's GMM weighting is copied last";
  s.reset();
  EXPECT_EQ(s.coefCovariance, 0);
  // The correction is on by default, so a reset sets this field to 1 and not to zero.
  EXPECT_EQ(s.dfCorrection, 1);
}

TEST_F(PanelOptions, CompatibilityRulesRefuseWithTheirTexts) {
  struct Case {
    // These four codes and the balance flag are the whole input of a case. Neighbouring rows
    // differ in one of them to show what a rule turns on: kind 6 is refused with balanced 0 and
    // accepted with 1.
    int32_t kind, gls, cov, gmm, balanced;
    const char* message;  // null: compatible
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1, nullptr},
      {2, 1, 0, 0, 1, "Random effects may not be estimated in models containing weights"},
      {6, 0, 0, 0, 0, "Two-way random effects not allowed with unbalanced data"},
      {6, 0, 0, 0, 1, nullptr},
      {7, 0, 0, 0, 0, "Mixed fixed and random effects not allowed with unbalanced data"},
      {0, 2, 2, 0, 1, "Selected robust covariance method not allowed for cross-section SUR estimation"},
      {0, 4, 4, 0, 1, "Selected robust covariance method not allowed for period SUR estimation"},
      {1, 2, 0, 0, 0, "Cross-section effects with cross-section SUR not allowed with unbalanced data"},
      {3, 4, 0, 0, 0, "Period effects with period SUR not allowed with unbalanced data"},
      {1, 3, 0, 0, 1, "Cross-section effects with period GLS weights not allowed"},
      {3, 1, 0, 0, 1, "Period effects with cross-section GLS weights not allowed"},
      {0, 2, 0, 6, 1, "Selected GMM weighting method not allowed for cross-section SUR estimation"},
      {0, 4, 0, 1, 1, "Selected GMM weighting method not allowed for period SUR estimation"},
      {9, 0, 0, 1, 1, "Selected GMM weighting method not allowed with differenced cross-section effects"},
      {9, 0, 0, 2, 1, nullptr},
      {0, 1, 7, 0, 1, "Selected robust covariance method not allowed for cross-section weight estimation"},
      {0, 2, 3, 0, 1, "Selected robust covariance method not allowed for cross-section SUR estimation"},
      {0, 3, 5, 0, 1, "Selected robust covariance method not allowed for period weight estimation"},
      {0, 4, 3, 0, 1, "Selected robust covariance method not allowed for period SUR estimation"},
      {0, 1, 1, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh record per case keeps one refusal from colouring the next. setEffects takes three of
    // the codes; the covariance and the balance are assigned directly.
    TsCxEqSettings s;
    s.setEffects(c.kind, c.gls, c.gmm);
    s.coefCovariance = c.cov;
    s.balanced = c.balanced;
    SCOPED_TRACE(c.message != nullptr ? c.message : "compatible");
    // The argument chooses whether a refusal also raises an error; the verdict is the same both
    // ways.
    EXPECT_EQ(s.checkCompatibility(true), c.message == nullptr);
    EXPECT_EQ(c.message == nullptr ? std::string() : pendingMessage(), c.message == nullptr ? "" : c.message);
    // The loud check may have left an error, which would make the quiet check below look as if it
    // had raised one.
    threadErrorClear();
    EXPECT_EQ(s.checkCompatibility(false), c.message == nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 0) << "a quiet check leaves no error";
  }
  TsCxEqSettings both;
  both.setEffects(1, 0, 0);
  // The kinds 0 to 12 never put fixed and random effects on the same component, so the clash is
  // made by hand: setEffects gives fixed cross-sections, and this line adds random ones.
  both.randomEffects = 1;
  EXPECT_FALSE(both.checkCompatibility(true));
  EXPECT_EQ(pendingMessage(),
            "Illegal specification cannot specify both fixed and random effects for the same component");
}

class CoefficientBinding : public testing::ThreadErrorFixture {
 protected:
  // Binding looks names up on the active page, so a workfile has to exist before a test body runs.
  testing::CreatedWorkfile page_{"u 10"};
};

TEST_F(CoefficientBinding, NamesTheElementsOfTheVector) {
  var_list list(kCoefficientElementKind, 4);
  // The list was built for 4 elements and ends with 3, so binding sets its length anew.
  ASSERT_TRUE(bindCoefficientVector(list, "C", 3));
  EXPECT_EQ(list.count(), 3);

  // No BETA exists on the page yet; binding creates it with as many rows as were asked for.
  ASSERT_TRUE(bindCoefficientVector(list, "BETA", 4));
  EXPECT_EQ(list.count(), 4);
  auto* beta = dynamic_cast<coefficient*>(page_->findObject(vstring("BETA"), 0, false));
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->rows(), 4);
  // The pointer found earlier is read again below, so the vector must grow in place and not be
  // replaced by a new object.
  ASSERT_TRUE(bindCoefficientVector(list, "BETA", 6));
  EXPECT_EQ(beta->rows(), 6) << "a shorter vector is extended";

  // A name already taken by another kind of object is refused and not overwritten. The message
  // quotes the name so that the user can find it.
  EXPECT_EQ(testing::runCommandLine("series notcoef = 1"), 0);
  EXPECT_FALSE(bindCoefficientVector(list, "NOTCOEF", 2));
  EXPECT_EQ(currentThreadErrorCode(), 83);
  EXPECT_NE(pendingMessage().find("'NOTCOEF'"), std::string::npos);
  EXPECT_NE(pendingMessage().find("for use as a coefficient vector"), std::string::npos);
  threadErrorClear();

  // Extension has a limit: C can't grow to 100000 elements, and the failure is a size error in
  // place of a name error.
  EXPECT_FALSE(bindCoefficientVector(list, "C", 100000));
  EXPECT_EQ(pendingMessage(), "Matrix size error : too many parameters for default coefficient vector");
  threadErrorClear();
  EXPECT_FALSE(bindCoefficientVector(list, "1BAD NAME", 2));
  // The test asks just for some error here, without fixing which code an invalid name gives.
  EXPECT_NE(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
