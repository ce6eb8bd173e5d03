/*
 * Holds a stepwise least squares setup as typed texts and flags, and moves it between a
 * specification, an option list and the dialog. Both init methods first restore the defaults, then
 * split the specification at its "@ " into two lists, and read the options last so that they
 * override the defaults. Numbers stay as text and are evaluated on request, so writeOptions and
 * validate judge the value while the typed text is what gets written. A pending thread error stops
 * reading, writing and validation. The search itself runs through a function pointer kept here in
 * one slot.
 */
#include "estimation/dialogs/stepwise_options.h"

#include <cmath>

#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/equation.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace ot = optiontexts;

namespace {

// The option's one reading, NA while an error is pending, as an option's
// number reads then.
double numberOf(const TextNumber& text) { return threadErrorPending() ? NA : text.value(); }

// Rounds down, so "2.7" gives 2. The range is tested before the cast because converting a double
// outside int32_t is undefined. Since -1 stands for failure, callers need only test for a negative
// result to catch both unusable text and negative numbers.
int32_t flooredOf(const TextNumber& text) {
  const double x = numberOf(text);
  if (isNA(x) || !std::isfinite(x) || std::floor(x) < -2147483648.0 || std::floor(x) > 2147483647.0) return -1;
  return static_cast<int32_t>(std::floor(x));
}

// Counts a word at each step from blank to non-blank, so runs of blanks add nothing. Quotes have
// no meaning here: a quoted name with a blank inside counts as two words.
int32_t tokenCount(std::string_view text) {
  int32_t count = 0;
  bool inWord = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank && !inWord) ++count;
    inWord = !blank;
  }
  return count;
}

}  // namespace

// The appended blank lets a trailing "@" match as "@ ", so "Y C @" gives "y c" and an empty search
// list. A word such as "@trend" does not split the text, because no blank follows its "@". The
// work is done on a copy, so the outputs may be the strings that text views.
void splitStepwiseSpecification(std::string_view text, std::string& alwaysIncluded, std::string& searched) {
  vstring v;
  v.assignView(trimmedText(text, BlankSet::kSpaceTab) + " ");
  v.lowerCaseOutsideQuotes();
  const std::string_view whole = v.view();
  const size_t at = whole.find("@ ");
  if (at == std::string_view::npos) {
    alwaysIncluded = trimmedText(whole, BlankSet::kSpaceTab);
    searched.clear();
    return;
  }
  alwaysIncluded = trimmedText(whole.substr(0, at), BlankSet::kSpaceTab);
  searched = trimmedText(whole.substr(at + 2), BlankSet::kSpaceTab);
}

// Leaving out "@" for an empty search list makes "y c" come back as "y c", while "y c" and "x1 x2"
// give "y c @ x1 x2", which splitStepwiseSpecification takes apart again.
std::string joinStepwiseSpecification(std::string_view alwaysIncluded, std::string_view searched) {
  std::string text = trimmedText(alwaysIncluded, BlankSet::kSpaceTab);
  const std::string search = trimmedText(searched, BlankSet::kSpaceTab);
  if (!search.empty()) text += " @ " + search;
  return text;
}

// Leaves the work table, the weighting and loadedAlwaysIncluded alone; the init methods set those
// themselves. The texts set here must agree with the default constants, since writeOptions omits a
// value that equals its constant.
void StepwiseOptions::reset() {
  method = kStep;
  forwardToleranceText = backwardToleranceText = "0.5";
  useNumber = 0;
  countText = std::to_string(kDefaultCount);
  forwardStepsText = backwardStepsText = std::to_string(kDefaultSteps);
  totalStepsText = std::to_string(kDefaultTotal);
  backwards = tStatistic = minR2 = force = 0;
  alwaysIncluded.clear();
  searched.clear();
  specificationCopy.clear();
}

void StepwiseOptions::initForEquation(const Equation& equation) {
  tableSize = 100;
  table.assign(100, 0);
  weights.disabledParts = kWeightNoFrequencyWeights;
  weights.boundToEquation = true;
  weights.reset();
  reset();
  // Must follow reset, which clears both lists. An equation without a stepwise list keeps them
  // empty.
  if (equation.stepwiseList()) splitSpecification(*equation.stepwiseList());
  specificationCopy = leadingText(ot::nameCased(equation.specification(), kListLimit), kListLimit);
  // Taken again here because splitSpecification may not have run and reset leaves this field:
  // without the line, the list of an earlier equation would remain.
  loadedAlwaysIncluded = leadingText(alwaysIncluded, kListLimit + 1);
  readOptions(&equation.options());
}

// Leaves weights.boundToEquation as it is and specificationCopy empty after reset.
void StepwiseOptions::initFromTexts(std::string_view specification, const EquationOptions* options) {
  tableSize = 100;
  table.assign(100, 0);
  weights.disabledParts = kWeightNoFrequencyWeights;
  weights.reset();
  reset();
  splitSpecification(specification);
  readOptions(options);
}

void StepwiseOptions::splitSpecification(std::string_view text) {
  std::string always;
  std::string search;
  splitStepwiseSpecification(text, always, search);
  alwaysIncluded = ot::nameCased(always, kListLimit);
  searched = ot::nameCased(search, kListLimit);
  loadedAlwaysIncluded = ot::nameCased(always, kListLimit + 1);
}

std::string StepwiseOptions::fullSpecification() const { return joinStepwiseSpecification(alwaysIncluded, searched); }

// Options only add to the current state: a missing value keeps its field and a missing word never
// clears its flag. Both init methods therefore call reset first.
void StepwiseOptions::readOptions(const EquationOptions* options) {
  if (threadErrorPending() || options == nullptr) return;
  const int32_t m = ot::indexOfCode(ot::codeOf(*options, "method"_option), kMethodCodes, kMethodCount);
  if (m >= 0) method = m;
  // Answers whether the option had a value, which NVARS needs in order to set useNumber.
  const auto take = [options](OptionWord name, size_t limit, TextNumber& field) {
    const std::string value = ot::codeOf(*options, name);
    if (value.empty()) return false;
    field = ot::nameCased(value, limit);
    return true;
  };
  (void)take("FTOL"_option, kToleranceLimit, forwardToleranceText);
  (void)take("BTOL"_option, kToleranceLimit, backwardToleranceText);
  (void)take("FMAXSTEP"_option, kLimitTextLimit, forwardStepsText);
  (void)take("BMAXSTEP"_option, kLimitTextLimit, backwardStepsText);
  (void)take("TMAXSTEP"_option, kLimitTextLimit, totalStepsText);
  if (take("NVARS"_option, kLimitTextLimit, countText)) useNumber = 1;
  if (ot::isPresent(*options, "back"_option)) backwards = 1;
  if (ot::isPresent(*options, "TStat"_option)) tStatistic = 1;
  if (ot::isPresent(*options, "MinR2"_option)) minR2 = 1;
  if (ot::isPresent(*options, "Force"_option)) force = 1;
  (void)weights.parseOptions(*options);
}

// Defaults are recognised by value and not by spelling: "0.50" evaluates to 0.5 and is left out.
// Text that does not evaluate differs from the default and is written as typed, so it is not lost.
int32_t StepwiseOptions::writeOptions(EquationOptions* options, int32_t entry) const {
  if (threadErrorPending() || options == nullptr) return entry;
  EquationOptions& o = *options;
  const auto upper = [](std::string_view text) { return ot::upperOutsideQuotes(text); };
  entry = weights.writeOptions(o, entry);
  if (method != kStep) entry = ot::put(o, entry, "METHOD=" + upper(kMethodCodes[method]));
  const double f = forwardTolerance();
  if (isNA(f) || f != kDefaultTolerance)
    entry = ot::put(o, entry, upper(optionSettingText("FTOL", forwardToleranceText.view())));
  const double b = backwardTolerance();
  if (isNA(b) || b != kDefaultTolerance)
    entry = ot::put(o, entry, upper(optionSettingText("BTOL", backwardToleranceText.view())));
  if (forwardSteps() != kDefaultSteps)
    entry = ot::put(o, entry, upper(optionSettingText("FMAXSTEP", forwardStepsText.view())));
  if (backwardSteps() != kDefaultSteps)
    entry = ot::put(o, entry, upper(optionSettingText("BMAXSTEP", backwardStepsText.view())));
  if (totalSteps() != kDefaultTotal)
    entry = ot::put(o, entry, upper(optionSettingText("TMAXSTEP", totalStepsText.view())));
  // Swapwise and combinatorial searches write their count even when it is the default 1. Reading
  // NVARS back sets useNumber, so the count is still written after a change to another method.
  if (method == kSwap || method == kComb || useNumber != 0)
    entry = ot::put(o, entry, upper(optionSettingText("NVARS", countText.view())));
  // The flags keep their values under other methods but are written only where they apply.
  if (method == kUni || method == kStep) {
    if (backwards != 0) entry = ot::put(o, entry, "BACK");
    if (tStatistic != 0) entry = ot::put(o, entry, "TSTAT");
  }
  if (method == kSwap && minR2 != 0) entry = ot::put(o, entry, "MINR2");
  if (force != 0) entry = ot::put(o, entry, "FORCE");
  return entry;
}

// The first failing check decides the message, and the weighting is checked before all others.
int32_t StepwiseOptions::validate(bool report) const {
  if (threadErrorPending() || weights.validate(report) == 0) return 0;
  const auto invalid = [report](const char* subject, const char* detail) {
    return ot::reportInvalid(report, 1901, subject, "", ot::kValidValuePrefix, detail);
  };
  const double f = forwardTolerance();
  if (isNA(f) || f < 0.0) return invalid("Tolerances", "for the fowards tolerance (must be greater than 0).");
  const double b = backwardTolerance();
  if (isNA(b) || b < 0.0) return invalid("Tolerances", "for the backwards tolerance (must be greater than 0).");
  if (forwardSteps() < 0)
    return invalid("Maximum steps", "for the maximum number of steps forwards (must be greater than 0).");
  if (backwardSteps() < 0)
    return invalid("Maximum steps", "for the maximum number of steps backwards (must be greater than 0).");
  if (totalSteps() < 0)
    return invalid("Maximum steps", "for the maximum number of total steps (must be greater than 0).");
  // Same condition as for writing NVARS, so a count that would not be written is not checked.
  if ((method == kSwap || method == kComb || useNumber != 0) && regressorCount() < 0)
    return invalid("Number of search regressors", "for the number of variables (must be greater than 0).");
  // The dependent and at least one regressor.
  if (tokenCount(alwaysIncluded) < 1 || tokenCount(alwaysIncluded + " " + searched) < 2) {
    // Lists "y" and "x1 x2" count 1 and 3 words and pass; "y" with an empty search list counts
    // only 1 and ends here.
    if (report) {
      threadErrorSet(errorcode::kIncompleteEquation);
    } else {
      ot::reportInvalid(false, 37, "", "", "Please enter a valid equation specification", "");
    }
    return 0;
  }
  return 1;
}

double StepwiseOptions::forwardTolerance() const { return numberOf(forwardToleranceText); }
double StepwiseOptions::backwardTolerance() const { return numberOf(backwardToleranceText); }
int32_t StepwiseOptions::regressorCount() const { return flooredOf(countText); }
int32_t StepwiseOptions::forwardSteps() const { return flooredOf(forwardStepsText); }
int32_t StepwiseOptions::backwardSteps() const { return flooredOf(backwardStepsText); }

int32_t StepwiseOptions::totalSteps() const {
  int32_t total = 0;
  return ot::integerOf(totalStepsText, total) ? total : -1;
}

namespace {

// Both public functions go through this one static, which is null until a runner is installed.
StepwiseSearchRunner& stepwiseRunnerSlot() {
  static StepwiseSearchRunner runner = nullptr;
  return runner;
}

}  // namespace

// Answers the runner it replaces, so a caller can put it back later.
StepwiseSearchRunner installStepwiseSearchRunner(StepwiseSearchRunner runner) {
  const StepwiseSearchRunner previous = stepwiseRunnerSlot();
  stepwiseRunnerSlot() = runner;
  return previous;
}

// Null before any installation, so test the result before calling it.
StepwiseSearchRunner stepwiseSearchRunner() { return stepwiseRunnerSlot(); }

}  // namespace tamrix
