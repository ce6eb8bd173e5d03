// The ARCH term grid of the System Estimation dialog: rows sorted by kind
// and lag with the lag gaps filled, orders raised and lowered, exogenous
// rows replaced by name, the choices of each model and the specification
// text written back (the texts as the variance-text reader expects them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "estimation/system/sys_arch_terms.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "runtime/text/command.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archterm::kArch;
using archterm::kCcc;
using archterm::kConstant;
using archterm::kDiag;
using archterm::kDiagBekk;
using archterm::kDiagVech;
using archterm::kExog;
using archterm::kGarch;
using archterm::kIndefinite;
using archterm::kNone;
using archterm::kRankMatrix;
using archterm::kScalar;
using archterm::kTarch;
using archterm::kTarget;

class SysArchTermsTest : public testing::ThreadErrorFixture {
 protected:
  static std::vector<std::string> labels(SysArchTerms& g) {
    g.buildRowLabels();
    std::vector<std::string> out;
    for (int32_t i = 0; i < g.termCount(); ++i) out.emplace_back(g.rowLabel(i).view());
    return out;
  }
};

TEST_F(SysArchTermsTest, LagGapsAreFilledWithNoneRowsSortedBeforeTheLag) {
  SysArchTerms g;
  g.addTerm(kGarch, vstring("indef"), 3, 0, nullptr);
  EXPECT_EQ(g.garchOrder, 3);
  g.fillMissingLags();
  ASSERT_EQ(g.termCount(), 3);
  EXPECT_EQ(labels(g), (std::vector<std::string>{"GARCH(1)", "GARCH(2)", "GARCH(3)"}));
  EXPECT_EQ(g.typeCodes, (std::vector<int32_t>{kNone, kNone, kIndefinite}));
  EXPECT_EQ(g.rankFlags[2], -1);
}

TEST_F(SysArchTermsTest, RowsSortByKindThenLagAndExogenousRowsKeepTheirOrder) {
  SysArchTerms g;
  const vstring z("z"), a("a");
  g.addTerm(kExog, vstring("INDEF"), 0, 0, &z);
  g.addTerm(kGarch, vstring("RANK1"), 1, 0, nullptr);
  g.addTerm(kExog, vstring("DIAG"), 0, 0, &a);
  g.addTerm(kTarch, vstring("FULLRANK"), 1, 0, nullptr);
  g.addTerm(kArch, vstring("MATRIX"), 2, 0, nullptr);
  g.addTerm(kConstant, vstring("VT"), 0, 0, nullptr);
  g.addTerm(kArch, vstring("whatever"), 1, 0, nullptr);
  EXPECT_EQ(labels(g),
            (std::vector<std::string>{"CONSTANT", "ARCH(1)", "ARCH(2)", "TARCH(1)", "GARCH(1)", "Z", "A"}));
  EXPECT_EQ(g.typeCodes, (std::vector<int32_t>{kTarget, kScalar, kRankMatrix, kRankMatrix, kRankMatrix,
                                               kIndefinite, kDiag}));
  EXPECT_EQ(g.rankFlags[3], -1);
  EXPECT_EQ(g.exogText.view(), "z a");

  // A lag-0 term raises no order but is still a row to sort.
  SysArchTerms zero;
  zero.addTerm(kArch, vstring("INDEF"), 0, 0, nullptr);
  zero.addTerm(kConstant, vstring("NONE"), 0, 0, nullptr);
  EXPECT_EQ(zero.kinds, (std::vector<int32_t>{kConstant, kArch}));
  EXPECT_EQ(g.rowLabel(7).view(), "");
  EXPECT_EQ(g.rowLabel(-1).view(), "");
}

TEST_F(SysArchTermsTest, OrdersRiseWithTheWordAndFallByRemovingRows) {
  SysArchTerms g;
  g.addTerm(kConstant, vstring("INDEF"), 0, 0, nullptr);
  g.addTerm(kArch, vstring("INDEF"), 1, 0, nullptr);
  g.addTerm(kGarch, vstring("INDEF"), 2, 0, nullptr);
  g.fillMissingLags();
  g.raiseOrder(kArch, 3, vstring("DIAG"));
  EXPECT_EQ(g.archOrder, 3);
  g.lowerOrder(kGarch, 1);
  EXPECT_EQ(g.garchOrder, 1);
  EXPECT_EQ(labels(g), (std::vector<std::string>{"CONSTANT", "ARCH(1)", "ARCH(2)", "ARCH(3)", "GARCH(1)"}));
  EXPECT_EQ(g.typeCodes, (std::vector<int32_t>{kIndefinite, kIndefinite, kDiag, kDiag, kNone}));
  g.raiseOrder(kExog, 4, vstring("DIAG"));  // not a lag kind
  EXPECT_EQ(g.termCount(), 5);
}

TEST_F(SysArchTermsTest, ExogenousTextReplacesRowsAndKeepsTheTypesOfNamesKept) {
  SysArchTerms g;
  g.addTerm(kConstant, vstring("INDEF"), 0, 0, nullptr);
  g.addTerm(kArch, vstring("INDEF"), 1, 0, nullptr);
  const vstring b("b"), c("c");
  g.addTerm(kExog, vstring("FULLRANK"), 0, 0, &b);
  g.addTerm(kExog, vstring("SCALAR"), 0, 0, &c);
  EXPECT_EQ(g.setExogText(command("A B")), 0);
  EXPECT_EQ(labels(g), (std::vector<std::string>{"CONSTANT", "ARCH(1)", "A", "B"}));
  EXPECT_EQ(g.typeCodes[2], kIndefinite);
  EXPECT_EQ(g.typeCodes[3], kRankMatrix);
  EXPECT_EQ(g.rankFlags[3], -1);
  EXPECT_EQ(g.exogText.view(), "A B");
  EXPECT_EQ(g.setExogText(command("")), -2);
  EXPECT_EQ(g.termCount(), 2);
  EXPECT_EQ(g.exogCount, 0);
  EXPECT_TRUE(g.exogText.isEmpty());
  EXPECT_EQ(g.setExogText(command("u v w")), 3);
}

// An "@" before a blank or the end ends the text, so a name read before
// such an "@" that itself ends in "@" (X@ of X@@) would lose it when written
// back before a comma or the end: the grid refuses it, naming it, and keeps
// its rows. An "@" inside a name is kept.
TEST_F(SysArchTermsTest, ARegressorEndingInAnAtSignIsRefused) {
  SysArchTerms g;
  g.addTerm(kConstant, vstring("INDEF"), 0, 0, nullptr);
  const vstring b("b");
  g.addTerm(kExog, vstring("INDEF"), 0, 0, &b);
  for (const char* text : {"x@@", "a x@@ c", "x@@@ y"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(g.setExogText(command(text)), 0);
    EXPECT_EQ(currentThreadErrorCode(), 713);
    EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("x@"), std::string::npos);
    threadErrorClear();
    EXPECT_EQ(labels(g), (std::vector<std::string>{"CONSTANT", "B"}));
  }
  EXPECT_EQ(g.setExogText(command("a@b c")), 1);
  EXPECT_EQ(labels(g), (std::vector<std::string>{"CONSTANT", "A@B", "C"}));
}

TEST_F(SysArchTermsTest, SpecificationTextsOfTheThreeModels) {
  struct Case {
    int32_t model;
    std::vector<std::pair<int32_t, const char*>> terms;  // kind, type word (lags count up per kind)
    const char* exog;
    const char* text;
  };
  const Case cases[] = {
      {kCcc,
       {{kConstant, "SCALAR"}, {kArch, "SCALAR"}, {kGarch, "SCALAR"}},
       nullptr,
       "@CCC C ARCH(1) GARCH(1)"},
      {kDiagVech, {{kConstant, "INDEF"}, {kArch, "INDEF"}}, nullptr, "@DIAGVECH  C(INDEF)   ARCH(1,INDEF) "},
      // NONE rows are left out in every model.
      {kDiagVech,
       {{kConstant, "NONE"}, {kGarch, "NONE"}, {kGarch, "DIAG"}},
       nullptr,
       "@DIAGVECH  GARCH(2,Diag)"},
      {kCcc,
       {{kConstant, "VT"}, {kTarch, "NONE"}, {kTarch, "SCALAR"}},
       "x",
       "@CCC C(VT) TARCH(2) Exog(x,INDIV)"},
      // BEKK lag rows always print as rank one.
      {kDiagBekk,
       {{kConstant, "FULLRANK"}, {kArch, "DIAG"}, {kArch, "SCALAR"}},
       "x",
       "@DIAGBEKK  C(FULLRANK)  ARCH(1,RANK1)  ARCH(2,RANK1)  Exog(x,INDEF) "},
      {kDiagVech, {{kConstant, "VT"}, {kArch, "RANK1"}}, nullptr, "@DIAGVECH  C(VT)  ARCH(1,RANK1)"},
      {7, {{kConstant, "SCALAR"}}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SysArchTerms g;
    g.model = c.model;
    int32_t next[4] = {0, 1, 1, 1};
    for (const auto& [kind, word] : c.terms)
      g.addTerm(kind, vstring(word), kind == kConstant ? 0 : next[kind]++, 0, nullptr);
    if (c.exog != nullptr) {
      const vstring name(c.exog);
      g.addTerm(kExog, vstring(c.model == kCcc ? "INDIV" : "INDEF"), 0, 0, &name);
    }
    EXPECT_EQ(g.specText().view(), c.text);
  }
}

// A second reader: the variance-text parser of the estimation accepts what
// the grid writes, with as many terms as the grid has rows that are not NONE.
TEST_F(SysArchTermsTest, WrittenTextsParseAsVarianceSpecifications) {
  testing::CreatedWorkfile page("a 1990 2019");
  vstring line("series x = @trend");
  theCommandProcessor().dispatch(line, nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (const int32_t model : {kDiagVech, kCcc, kDiagBekk}) {
    SCOPED_TRACE(model);
    SysArchTerms g;
    g.model = model;
    g.addTerm(kConstant, vstring(model == kCcc ? "SCALAR" : "INDEF"), 0, 0, nullptr);
    g.addTerm(kArch, vstring(model == kCcc ? "SCALAR" : "DIAG"), 1, 0, nullptr);
    g.addTerm(kGarch, vstring(model == kCcc ? "SCALAR" : "RANK1"), 1, 0, nullptr);
    EXPECT_EQ(g.setExogText(command("x")), 1);
    const vstring text(g.specText());
    std::unique_ptr<MVArchVarSpec> spec = buildMVArchVarSpec(text, {}, 2);
    EXPECT_NE(spec, nullptr) << text.view();
    EXPECT_EQ(currentThreadErrorCode(), 0) << text.view();
    threadErrorClear();
  }
}

TEST_F(SysArchTermsTest, ChoicesConvertToTypeCodesPerModel) {
  SysArchTerms g;
  g.addTerm(kConstant, vstring("VT"), 0, 0, nullptr);
  g.addTerm(kArch, vstring("INDEF"), 1, 0, nullptr);
  const vstring x("x");
  g.addTerm(kExog, vstring("SCALAR"), 0, 0, &x);
  // Diagonal VECH: the grid's choice list and its round trip.
  EXPECT_EQ(g.choiceCount(0, true), 7);
  EXPECT_EQ(g.choiceCount(1, true), 6);
  EXPECT_EQ(g.choiceOf(0), 6);
  EXPECT_EQ(g.choiceLabel(6, 0).view(), "Variance Target");
  for (int32_t choice = 1; choice <= 6; ++choice) {
    g.setChoice(1, choice);
    EXPECT_EQ(g.choiceOf(1), choice) << choice;
  }
  g.setChoice(1, 4);
  EXPECT_EQ(g.typeCodes[1], kRankMatrix);
  EXPECT_EQ(g.rankFlags[1], -1);
  // BEKK: lag rows are diagonal whatever they store; a target reads as choice 4.
  g.model = kDiagBekk;
  EXPECT_EQ(g.choiceOf(1), 2);
  EXPECT_EQ(g.choiceOf(0), 4);
  EXPECT_EQ(g.choiceCount(1, true), 5);
  EXPECT_EQ(g.choiceCount(2, true), 6);
  EXPECT_EQ(g.choiceCount(2, false), 5);
  EXPECT_EQ(g.choiceLabel(6, 0).view(), "Rank 1 Matrix");
  // CCC folds the codes: a constant stored as 8 shows "Variance Target".
  g.model = kCcc;
  EXPECT_EQ(g.choiceOf(0), 2);
  EXPECT_EQ(g.choiceLabel(2, 0).view(), "Variance Target");
  EXPECT_EQ(g.effectiveType(0), kTarget);
  EXPECT_EQ(g.choiceOf(1), 1);
  EXPECT_EQ(g.choiceLabel(1, 1).view(), "Scalar");
  EXPECT_EQ(g.choiceOf(2), 1);
  EXPECT_EQ(g.choiceLabel(1, 2).view(), "Common");
  EXPECT_EQ(g.choiceLabel(2, 2).view(), "Individual");
  EXPECT_EQ(g.choiceCount(2, true), 3);
  EXPECT_EQ(g.choiceCount(0, true), 3);
  EXPECT_EQ(g.effectiveType(2), 1);
  g.model = 5;
  EXPECT_EQ(g.choiceLabel(1, 1).view(), "");
}

TEST_F(SysArchTermsTest, EveryOperationStopsWhileAnErrorIsPending) {
  SysArchTerms g;
  threadErrorSet(500);
  g.addTerm(kArch, vstring("INDEF"), 1, 0, nullptr);
  EXPECT_EQ(g.termCount(), 0);
  EXPECT_EQ(g.setExogText(command("x")), 0);
  EXPECT_EQ(g.specText().view(), "");
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
