// The VAR's side of the "VAR Specification" sheet: the record filled from
// the specification, the checks a VEC's entries must pass, and the record
// read back into the VAR.

#include "estimation/var/var_spec_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Shared by the whole program and null until a runner is installed; runVARSpecificationSheet then
// refuses to run.
VARSpecSheetRunner theRunner = nullptr;

std::string g12(double x) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, x);
  return buffer;
}

// Puts a single blank between the tokens, whatever spacing was typed, so the lists reach
// setSpecification in one form.
std::string joinedWords(const std::string& text) {
  std::string out;
  for (const std::string& w : commandTokens(text)) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Trend case radio (0-based) of a trend code and back: codes 3, 4, 0, 1, 2
// are the cases 1 to 5.
int32_t caseOfTrend(int32_t code) {
  switch (code) {
    case 3: return 0;
    case 4: return 1;
    case 1: return 3;
    case 2: return 4;
    // Code 0 is the third case, and an unknown code falls back to it too, so the result is always
    // a valid index for the five radios.
    default: return 2;
  }
}

// The first radio found set wins. radios[2] is not tested because its code, 0, is also the answer
// when none is set.
int32_t trendOfRadios(const std::array<int32_t, 5>& radios) {
  if (radios[0] != 0) return 3;
  if (radios[1] != 0) return 4;
  if (radios[3] != 0) return 1;
  if (radios[4] != 0) return 2;
  return 0;
}

}  // namespace

std::string exogenousWithoutConstant(const std::string& text) {
  std::string out;
  for (const std::string& w : commandTokens(text)) {
    // The whole token is compared, so CPI or C(-1) is not taken for the constant.
    if (w == "C" || w == "c") continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

bool checkVARSpecRecord(const VARSpecRecord& r) {
  // An emptied lag field is no VAR without lags (that is "0"): it is asked
  // for again, as the command asks for its lags.
  if (commandTokens(r.lagText).empty()) {
    threadErrorSet(kVarNoLagsInProgramError);
    return false;
  }
  // The remaining rules concern a VEC only; a plain VAR may have a single series and ignores the
  // rank text.
  if (r.vectorErrorCorrection == 0) return true;
  const size_t words = commandTokens(upperCasedOutsideQuotes(r.endogenousText)).size();
  if (words <= 1) {
    threadErrorSetWithTexts(varspec::kTwoSeriesError,
                            vstring("VEC specification requires at least 2 series."), vstring());
    return false;
  }
  // Text that is no number gives 0 here and so fails the lower bound.
  const int32_t rank = std::atoi(r.rankText.c_str());
  // The rank must stay below the number of series: with three of them, 1 and 2 pass and 3 is
  // refused.
  if (rank < 1 || rank >= static_cast<int32_t>(words)) {
    threadErrorSet(varspec::kRankError);
    return false;
  }
  return true;
}

// The previous runner is handed back so that a caller can put it in place again later.
VARSpecSheetRunner installVARSpecSheetRunner(VARSpecSheetRunner runner) {
  const VARSpecSheetRunner previous = theRunner;
  theRunner = runner;
  return previous;
}

int32_t runVARSpecificationSheet(const ui::NativeWindow* owner, VARSpecRecord& record, VAR& var) {
  if (threadErrorPending()) return 0;
  if (theRunner == nullptr || !ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return 0;
  }
  return theRunner(owner, record, var);
}

int32_t VAR::writeSpecificationRecord(VARSpecRecord& r) const {
  if (threadErrorPending()) return 0;
  // Starting from an empty record matters: only one radio is set below, and the restriction text
  // is written only when there is some.
  r = VARSpecRecord{};
  const bool vec = kind == 1;
  r.unrestrictedVAR = vec ? 0 : 1;
  r.vectorErrorCorrection = vec ? 1 : 0;
  // One character of each capacity is kept for the terminating zero, so 1024 leaves room for 1023.
  // Longer texts are cut without an error.
  r.endogenousText = leadingText(endogText, varspec::kEndogenousChars - 1);
  // The word C is dropped for a VEC here and again when the record is read back; a plain VAR keeps
  // it.
  r.exogenousText = leadingText(vec ? exogenousWithoutConstant(exogText) : exogText, varspec::kExogenousChars - 1);
  r.lagText = leadingText(lagText, varspec::kLagChars - 1);
  r.sampleText =
      leadingText(std::string(normaliseSampleText(vstring(sampleText.c_str())).view()), varspec::kSampleChars - 1);
  r.trendCaseRadios[static_cast<size_t>(caseOfTrend(trendCase))] = 1;
  r.imposeRestrictions = restrictCoint ? 1 : 0;
  const Settings& settings = globalSettings();
  // The VAR's own limit is shown when it is positive, otherwise the global setting. The
  // convergence value below follows the same rule.
  r.maxIterationsText =
      leadingText(johansen.maxIterations > 0 ? std::to_string(johansen.maxIterations) : g12(settings.maxIterations),
          varspec::kIterationChars - 1);
  r.convergenceText = leadingText(g12(johansen.tolerance > 0.0 ? johansen.tolerance : settings.convergence),
                          varspec::kIterationChars - 1);
  r.rankText = leadingText(std::to_string(rank), varspec::kRankChars - 1);
  if (cointText != nullptr && cointText->length() > 0)
    r.restrictionText = leadingText(std::string(cointText->text(), static_cast<size_t>(cointText->length())),
                            varspec::kRestrictionChars - 1);
  return threadErrorPending() ? 0 : 1;
}

int32_t VAR::readSpecificationRecord(VARSpecRecord& r) {
  if (threadErrorPending()) return 0;
  const bool vec = r.vectorErrorCorrection != 0;
  const std::string endog = upperCasedOutsideQuotes(r.endogenousText);
  std::string exog = upperCasedOutsideQuotes(r.exogenousText);
  const std::string smpl = upperCasedOutsideQuotes(r.sampleText);
  // A plain VAR passes its present trend and rank on unchanged, and its restriction and iteration
  // settings are left alone.
  int32_t trend = trendCase;
  int32_t newRank = rank;
  if (vec) {
    exog = exogenousWithoutConstant(exog);
    trend = trendOfRadios(r.trendCaseRadios);
    newRank = std::atoi(r.rankText.c_str());
    restrictCoint = r.imposeRestrictions != 0;
    if (cointText == nullptr) cointText = std::make_unique<TextObject>();
    // Cleared even when the sheet's text is empty, so that deleting the restrictions in the sheet
    // removes them from the VAR.
    cointText->clearText();
    if (!r.restrictionText.empty()) cointText->appendBuffer(r.restrictionText);
    // An unreadable entry becomes 0, which writeSpecificationRecord later treats as not set and
    // replaces by the global value.
    johansen.maxIterations = std::atoi(r.maxIterationsText.c_str());
    johansen.tolerance = scanCNumber(r.convergenceText.c_str());
  }
  // An error raised while the restrictions were stored stops here, before the specification itself
  // is replaced.
  if (threadErrorPending()) return 0;
  setSpecification(vec ? 1 : 0, joinedWords(endog), trimmedText(r.lagText, BlankSet::kSpaceTab),
                   joinedWords(exog), smpl, trend, newRank);
  return threadErrorPending() ? 0 : 1;
}

int32_t VAR::specificationDialog() {
  if (threadErrorPending()) return 0;
  VARSpecRecord record;
  if (writeSpecificationRecord(record) == 0) return 0;
  // One record serves all rounds, and the VAR is changed only after the checks pass, so leaving
  // the sheet without OK keeps it as it was. A new round needs showThreadError to have cleared the
  // error, because runVARSpecificationSheet gives 0 while one is pending.
  for (;;) {
    if (runVARSpecificationSheet(nullptr, record, *this) != 1) return 0;
    if (checkVARSpecRecord(record)) return readSpecificationRecord(record);
    // The entries stay for the next round.
    showThreadError();
  }
}

}  // namespace tamrix
