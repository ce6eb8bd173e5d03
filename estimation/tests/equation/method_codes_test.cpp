// The equation's estimation and procedure words, the codes the word table
// gives them and the method codes the estimation reads from them agree: a
// word's procedure code is the first procedure code and the method code of
// the same word, a method's command word is one of its words, and every
// method code of a word has a slot in the tables indexed by method code.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "estimation/equation/method_codes.h"
#include "estimation/handlers/eq_handler.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

bool isEstimationProcedure(int32_t code) { return code > kFirstProcedureCode && code < eqproc::kForecast; }

TEST(MethodCodes, EveryEstimationWordHasTheProcedureCodeOfItsMethod) {
  const KeywordRecord* words = objectWordTables(typecode::kEquation).commands;
  ASSERT_NE(words, nullptr);
  const EquationOptions none;
  std::set<int32_t> mains;
  int32_t estimationWords = 0;
  for (const KeywordRecord* w = words; w->text != nullptr; ++w) {
    if (!isEstimationProcedure(w->id)) continue;
    SCOPED_TRACE(w->text);
    ++estimationWords;
    const int32_t code = eqproc::methodOf(w->id);
    const int32_t read = methodCodeFromKeyword(w->text, none);
    ASSERT_NE(read, method::kNone) << "the estimation reads no method from the word";
    // The estimation takes the word's code through its variant: LOGIT stays
    // 3, BINARY without options becomes the probit.
    EXPECT_EQ(read, methodVariantCode(code, none));
    const int32_t main = mainMethodCode(code);
    EXPECT_EQ(mainMethodCode(read), main);
    // ARCH's header is written from its options and distribution.
    if (main != method::kArch) {
      EXPECT_FALSE(methodTextOfCode(read).empty()) << "no output header for " << read;
    }
    ASSERT_GE(main, 0);
    ASSERT_LT(main, method::kCodeEnd);
    mains.insert(main);
  }
  EXPECT_EQ(estimationWords, 17);
  // The command word of each main code is a word of the table with that
  // main code's procedure code.
  for (const int32_t main : mains) {
    const std::string_view keyword = methodKeywordOfMain(main);
    SCOPED_TRACE(std::string(keyword));
    bool found = false;
    for (const KeywordRecord* w = words; w->text != nullptr; ++w)
      found = found || (keyword == w->text && w->id == eqproc::estimation(main));
    EXPECT_TRUE(found) << "main code " << main;
  }
}

TEST(MethodCodes, EveryProcedureCodeHasItsWords) {
  const KeywordRecord* words = objectWordTables(typecode::kEquation).commands;
  const struct {
    int32_t code;
    const char* word;
  } procedures[] = {
      {eqproc::kForecast, "FORECAST"},     {eqproc::kFit, "FIT"},
      {eqproc::kMakeGarch, "MAKEGARCH"},   {eqproc::kMakeResid, "MAKERESIDS"},
      {eqproc::kMakeLimits, "MAKELIMITS"}, {eqproc::kModel, "MAKEMODEL"},
      {eqproc::kMakeReg, "MAKEREGS"},      {eqproc::kUpdateCoef, "UPDATECOEFS"},
      {eqproc::kMakeGrads, "MAKEGRADS"},   {eqproc::kMakeDerivs, "MAKEDERIVS"},
  };
  for (const auto& p : procedures) {
    SCOPED_TRACE(p.word);
    int32_t code = -1;
    for (const KeywordRecord* w = words; w->text != nullptr; ++w)
      if (std::string_view(w->text) == p.word) code = w->id;
    EXPECT_EQ(code, p.code);
  }
}

// The slots indexed by method code take every code of the table and refuse
// the first beyond it.
int32_t plantedEstimator(EqHandler&) { return 0; }
bool plantedResiduals(EqHandler&, std::vector<double>&, int32_t) { return false; }

TEST(MethodCodes, TheSlotsHoldEveryMethodCode) {
  for (const int32_t code : {method::kLeastSquares, method::kCointreg, method::kArchGed, method::kCodeEnd}) {
    SCOPED_TRACE(code);
    const bool inside = code < method::kCodeEnd;
    const MethodEstimator kept = installMethodEstimator(code, plantedEstimator);
    EXPECT_EQ(installMethodEstimator(code, kept), inside ? plantedEstimator : nullptr);
    const MethodResiduals residuals = installMethodResiduals(code, plantedResiduals);
    EXPECT_EQ(installMethodResiduals(code, residuals), inside ? plantedResiduals : nullptr);
  }
}

// The traits the rows give each method are the groups the handlers tested
// by number before: TSLS, GMM and LIML estimate with instruments; the
// censored, ordered, count and binary models are of a limited dependent
// variable; every method but the pool's (7 to 10) has an equation of its
// own; the estimation words name 1 to 6, 12 to 20 and the binary extreme
// value model. A new row's traits are its own, not a range's.
TEST(MethodCodes, TheTraitsOfTheRowsAreTheGroupsTheHandlersTested) {
  for (int32_t code = 0; code < method::kCodeEnd + 2; ++code) {
    SCOPED_TRACE("method code " + std::to_string(code));
    const bool main = mainMethodCode(code) == code && !methodKeywordOfMain(code).empty();
    EXPECT_EQ(isInstrumentalMethod(code), code == 2 || code == 6 || code == 19);
    EXPECT_EQ(isLimitedDependentMethod(code), code >= 12 && code <= 15);
    EXPECT_EQ(isIndexMethod(code), (code >= 12 && code <= 15) || code == 18);
    EXPECT_EQ(isSingleEquationMethod(code), main && (code < 7 || code > 10));
    EXPECT_EQ(isEstimationWordCode(code),
              (code >= 1 && code <= 6) || (code >= 12 && code <= 20) || code == 26);
  }
}

}  // namespace
}  // namespace tamrix
