/*
 * Reads the options of a factor analysis into fields, checks them and writes them back as an
 * option list. FactAnalysisTransfer sets defaults first, then passes one span of options to its
 * covariance, factor-count and iteration parts, which overwrite only what the options give; the
 * estimation method is read by a separate call. Limits stay as the text typed and are evaluated
 * when asked for. The writers pass the next free slot along as start and leave out much of what
 * equals a default. Defaults for iteration come from the global settings, and the numeric getters
 * of the count rule and the iteration options answer NA or -1 while a thread error is pending.
 */
#include "analysis/factor/factor_specification.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "estimation/equation/option_list_texts.h"
#include "objects/keywords/option_words.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Exclusive bound: the check refuses this value itself, so 9999 is the largest count accepted.
constexpr int32_t kMostReplications = 10000;
// The covariance specification offers the user matrix (1) and "previous" (2).
constexpr int32_t kCovarianceMode = 3;

// The result is trimmed, and callers read an empty one as "not given" and keep the setting they
// have.
std::string valueOf(std::span<const vstring> options, OptionWord name) {
  const auto slots = commandOptionSlots(options);
  if (slots.empty()) return {};
  return trimmedText(std::string(optionValue(name, slots.data(), static_cast<int32_t>(slots.size())).view()),
                     BlankSet::kCSpace);
}

bool present(std::span<const vstring> options, OptionWord word) {
  const auto slots = commandOptionSlots(options);
  return !slots.empty() && hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), word);
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textchars::asciiLower(x) == textchars::asciiLower(y);
         });
}

// The index found is itself the stored setting, so the order of a keyword table fixes what the
// numbers mean. Matching takes the whole word, ignoring case and outer blanks; -1 means blank or
// unknown. A count below N hides the later entries.
template <size_t N>
int32_t keywordIndex(std::string_view value, const std::array<const char*, N>& keywords, size_t count = N) {
  const std::string word = trimmedText(std::string(value), BlankSet::kCSpace);
  if (word.empty()) return -1;
  for (size_t i = 0; i < count && i < N; ++i)
    if (equalNoCase(word, keywords[i])) return static_cast<int32_t>(i);
  return -1;
}

// The order of names is the precedence: the first one with a nonblank value wins and the rest are
// not looked at.
std::string firstValue(std::span<const vstring> options, std::initializer_list<OptionWord> names) {
  for (const OptionWord name : names) {
    std::string v = valueOf(options, name);
    if (!v.empty()) return v;
  }
  return {};
}

// A failed check: the error in command mode, the prompt and the detail in
// the status line otherwise.
bool refuse(bool asCommand, const std::string& prompt, const std::string& detail) {
  if (asCommand) {
    // The prompt is dropped here; the command error carries the detail alone.
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail.c_str()));
  } else {
    ui::setStatusText(prompt + detail);
  }
  // Always false, so that a check can report and fail in one return statement.
  return false;
}

std::string defaultToleranceText() {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, globalSettings().convergence);
  return buffer;
}

bool defaultShowSettings() { return (globalSettings().estimationOptions & 4) != 0; }

std::string trimmed(const TextNumber& text) { return trimmedText(std::string(text.view()), BlankSet::kCSpace); }

}  // namespace

// Defaults must be in place before parse, which leaves a field alone when its option is absent.
void IterationOptions::init(std::span<const vstring> options) {
  maxIterText = std::to_string(globalSettings().maxIterations);
  toleranceText = defaultToleranceText();
  showSettings = defaultShowSettings();
  parse(options);
}

// Can be run again over fields already filled: an option that is absent or blank changes nothing.
void IterationOptions::parse(std::span<const vstring> options) {
  if (options.empty()) return;
  std::string v = firstValue(options, {"c"_option, "convergence"_option, "converge"_option, "conv"_option});
  if (!v.empty()) toleranceText = v;
  v = firstValue(options, {"m"_option, "maxit"_option, "maxiter"_option, "maxiters"_option});
  if (!v.empty()) maxIterText = v;
  if (present(options, "showopts"_option) || present(options, "+showopts"_option)) showSettings = true;
  // Tested after the positive forms, so "-showopts" wins when both are given.
  if (present(options, "-showopts"_option)) showSettings = false;
}

// Forces the value into 1e-24 to 0.2 instead of rejecting it: a typed 0.5 gives 0.2, while 0, a
// negative number or a missing value gives 1e-24. The text itself stays as typed.
double IterationOptions::tolerance() const {
  if (threadErrorPending()) return NA;
  const double x = toleranceText.value();
  if (std::isnan(x) || x <= 1e-24) return 1e-24;
  return x >= 0.2 ? 0.2 : x;
}

// Gives -1 while an error is pending and 0 when the text is no integer. Both fall under the "<= 0"
// test in validate, so callers need no separate failure flag.
int32_t IterationOptions::maxIterations() const {
  if (threadErrorPending()) return -1;
  int32_t n = 0;
  if (!optiontexts::integerOf(maxIterText, n)) return 0;
  return n;
}

// Writes only what differs from the current global settings. The tolerance is compared as typed,
// before the limits of tolerance() are applied, and an iteration limit that is unreadable or not
// positive is left out.
int32_t IterationOptions::writeOptions(FactorOptionList& options, int32_t start) const {
  const double tol = toleranceText.value();
  if (!std::isnan(tol) && tol != globalSettings().convergence)
    start = optiontexts::put(options, start, optionSettingText("conv", toleranceText.view()));
  int32_t limit = 0;
  if (optiontexts::integerOf(maxIterText, limit) && limit > 0 && limit != globalSettings().maxIterations)
    start = optiontexts::put(options, start, optionSettingText("maxit", maxIterText.view()));
  if (showSettings != defaultShowSettings())
    start = optiontexts::put(options, start, showSettings ? "showopts" : "-showopts");
  return start;
}

bool IterationOptions::validate(bool asCommand) const {
  const double tol = tolerance();
  if (std::isnan(tol) || !(tol > 0))
    return refuse(asCommand, "Please enter a valid value ", "for the convergence tolerance.");
  if (maxIterations() <= 0)
    return refuse(asCommand, "Please enter a valid value ", "for the maximum number of iterations.");
  return true;
}

// writeOptions tests against the same rule 3 and the texts "1", ".5" and "100", so a default
// changed here has to change there too.
void FactorCountRule::setDefaults() {
  rule = 3;
  eigenLimitText = "1";
  varianceLimitText = ".5";
  replicationsText = "100";
  quantileText = ".95";
  userCountText = "1";
  useUnreducedMatrix = false;
}

// Settles the rule first, since the rule decides which of the further options are read. With no
// "n" option the rule already held stays and its own options are still read.
void FactorCountRule::parse(std::span<const vstring> options) {
  if (options.empty()) return;
  const std::string n = valueOf(options, "n"_option);
  if (!n.empty()) {
    // Keywords come first, so a word in the table is never evaluated as an expression.
    const int32_t matched = keywordIndex(n, kKeywords);
    if (matched >= 0) {
      rule = matched;
    } else {
      // A count that evaluates is the user's; its reading is the one the
      // check and the estimate take.
      vstring text(n.c_str());
      text.upperCaseOutsideQuotes();
      int32_t literal = 0;
      const double count = readIntegerLiteral(text, literal) ? literal : evaluateNumber(text);
      // Called only for the error it may raise when the count cannot be taken as an integer; the
      // result is not needed.
      if (!threadErrorPending()) (void)integerOfValue(count);
      if (threadErrorPending()) {
        // An "n" that cannot be read leaves the earlier rule in force, and clearing the error
        // keeps it from stopping later steps.
        threadErrorClear();
      } else {
        rule = 8;
        userCountText.setRead(n, count);
      }
    }
  }
  if (rule == 1) {
    const std::string v = valueOf(options, "eiglimit"_option);
    if (!v.empty()) eigenLimitText = v;
  }
  if (rule == 2) {
    const std::string v = valueOf(options, "varlimit"_option);
    if (!v.empty()) varianceLimitText = v;
  }
  // The quantile option alone decides between 5 and 6. Rule 5 with pquant=.9 becomes 6, and rule 6
  // without pquant falls back to 5.
  if (rule == 5 || rule == 6) {
    const std::string reps = valueOf(options, "pnreps"_option);
    if (!reps.empty()) replicationsText = reps;
    const std::string q = valueOf(options, "pquant"_option);
    if (!q.empty()) {
      quantileText = q;
      rule = 6;
    } else {
      rule = 5;
    }
    random.parse(options, "p");
    // Assigned, not just switched on: parsing again without "porig" turns it off.
    useUnreducedMatrix = present(options, "porig"_option);
  }
}

// Rule 3 is the default and writes nothing at all, so a list without "n" reads back as rule 3
// after setDefaults.
int32_t FactorCountRule::writeOptions(FactorOptionList& options, int32_t start) const {
  if (rule == 3) return start;
  start = optiontexts::put(options, start,
                           std::string("n=") + (rule == 8 ? std::string(userCountText.view()) : kKeywords[rule]));
  // Compared as text, not as a number: "1.0" is written out although it equals the default "1".
  if (rule == 1 && trimmed(eigenLimitText) != "1")
    start = optiontexts::put(options, start, optionSettingText("eiglimit", eigenLimitText.view()));
  if (rule == 2 && trimmed(varianceLimitText) != ".5")
    start = optiontexts::put(options, start, optionSettingText("varlimit", varianceLimitText.view()));
  if (rule == 5 || rule == 6) {
    if (trimmed(replicationsText) != "100")
      start = optiontexts::put(options, start, optionSettingText("pnreps", replicationsText.view()));
    // Written even at the default .95, because parse would otherwise read the list back as rule 5.
    if (rule == 6) start = optiontexts::put(options, start, optionSettingText("pquant", quantileText.view()));
    start = random.writeOptions(&options, "p", start);
    if (useUnreducedMatrix) start = optiontexts::put(options, start, "porig");
  }
  return start;
}

// Only rules 1, 2, 6 and 8 carry a number. NA for the others means "no limit", not a failure.
double FactorCountRule::value() const {
  if (threadErrorPending()) return NA;
  switch (rule) {
    case 1: return eigenLimitText.value();
    case 2: return varianceLimitText.value();
    case 6: return quantileText.value();
    case 8: return userCountText.value();
    default: return NA;
  }
}

// Same convention as IterationOptions::maxIterations: -1 for a pending error, 0 for text that is
// no integer.
int32_t FactorCountRule::replications() const {
  if (threadErrorPending()) return -1;
  int32_t n = 0;
  if (!optiontexts::integerOf(replicationsText, n)) return 0;
  return n;
}

std::string FactorCountRule::describe() const {
  // Guards the lookup in kNames, which is indexed by the rule.
  if (rule < 0 || rule > 8) return {};
  std::string text = kNames[static_cast<size_t>(rule)];
  if (rule == 1) text += " = " + std::string(eigenLimitText.view());
  if (rule == 2) text += " = " + std::string(varianceLimitText.view());
  if (rule == 5 || rule == 6) {
    // Only the first 17 characters of the name are kept, then the settings follow in parentheses.
    // For rule 6 with the defaults that is "(nreps=100, rng=..., quant=.95, seed=...)".
    text = text.substr(0, 17) + " (nreps=" + std::string(replicationsText.view());
    if (useUnreducedMatrix) text += ", original";
    text += std::string(", rng=") + random.code();
    if (rule == 6) text += ", quant=" + std::string(quantileText.view());
    text += ", seed=" + std::string(random.seedText.view()) + ")";
  }
  return text;
}

// A seed already present is kept and one is filled in only when there is none. Filling the list
// comes second so that it sees the seed just made; a null list skips that step.
void FactorCountRule::prepareSeed(FactorOptionList* options) {
  if (!isParallel()) return;
  if (random.value() == RandomSeedOption::kNoSeed) random.fillIfMissing();
  if (options != nullptr) random.fillOptionList(options, "p");
}

// Checks only the number the current rule uses, so a bad text left under another rule does not
// block the user.
bool FactorCountRule::validate(bool asCommand) const {
  if (threadErrorPending()) return false;
  const std::string prompt = "Please enter a valid value ";
  const double x = value();
  switch (rule) {
    case 1:
      if (std::isnan(x)) return refuse(asCommand, prompt, "for the minimum eigenvalue.");
      return true;
    case 2:
      // Both ends are allowed here, while the quantile of rule 6 must lie strictly between 0 and
      // 1.
      if (std::isnan(x) || x < 0 || x > 1)
        return refuse(asCommand, prompt, "for the fraction of the total variance (must be >= 0 and <= 1).");
      return true;
    case 5:
    case 6: {
      const int32_t r = replications();
      if (r <= 0 || r >= kMostReplications)
        return refuse(asCommand, prompt,
                      "for the number of parallel analysis evaluations (must be greater than 0 and less than " +
                          std::to_string(kMostReplications) + ").");
      if (rule == 6 && (std::isnan(x) || x <= 0 || x >= 1))
        return refuse(asCommand, prompt,
                      "for the parallel analysis quantile (must be greater than 0 and less than 1).");
      return random.validate(asCommand) != 0;
    }
    case 8:
      // Tests the value rounded down: -0.5 becomes -1 and is refused, 0.7 becomes 0 and passes.
      if (!std::isnan(x) && std::floor(x) < 0) return refuse(asCommand, prompt, "for the user-specified number of factors.");
      return true;
    default:
      return true;
  }
}

// The order matters: specText is set before readOptions, which hands it to the covariance part,
// and all defaults precede the options that overwrite them. The sample goes last so that a
// nonempty sampleText has the final say.
FactAnalysisTransfer::FactAnalysisTransfer(const std::string& text, std::span<const vstring> options,
                                           const std::string& sampleText)
    : covariance(std::string(), {}, kCovarianceMode, "cov", false, std::string()) {
  factorRule.random.reset();
  factorRule.setDefaults();
  factorRule.parse({});
  iteration.init({});
  specText = text;
  setDefaults();
  readOptions(options);
  if (!sampleText.empty()) covariance.setSample(sampleText);
}

// Covers only the fields held directly here; the covariance, factor rule and iteration parts have
// their own defaults.
void FactAnalysisTransfer::setDefaults() {
  method = 0;
  priorKind = 0;
  heywoodHandling = 0;
  priorFractionText = ".5";
  priorUniqueText = "C";
  rescale = false;
}

void FactAnalysisTransfer::readOptions(std::span<const vstring> options) {
  // Runs even without options, because the specification text has to reach the covariance part
  // either way.
  covariance.readOptions(specText, options);
  if (options.empty()) return;
  factorRule.parse(options);
  iteration.parse(options);
  const int32_t prior = keywordIndex(valueOf(options, "priors"_option), kPriorKeywords);
  if (prior >= 0) priorKind = prior;
  // Tested after the keyword is stored, so "priorfrac" counts only if the kind is now 3, whether
  // just read or held from before.
  if (priorKind == 3) {
    const std::string f = valueOf(options, "priorfrac"_option);
    if (!f.empty()) priorFractionText = f;
  }
  if (priorKind == 5) {
    const std::string u = valueOf(options, "priorunique"_option);
    if (!u.empty()) priorUniqueText = u;
  }
  const int32_t heywood = keywordIndex(valueOf(options, "heywood"_option), kHeywoodKeywords);
  if (heywood >= 0) heywoodHandling = heywood;
  // Can only switch rescaling on; its absence leaves the flag as it was.
  if (present(options, "rescale"_option)) rescale = true;
}

// Kept apart from readOptions, which does not touch the method. False means the option is absent,
// blank or unknown, and the method is unchanged.
bool FactAnalysisTransfer::readMethodOption(std::span<const vstring> options) {
  return setMethodByKeyword(valueOf(options, "method"_option));
}

bool FactAnalysisTransfer::setMethodByKeyword(std::string_view word) {
  // Only the first six keywords are searched, so a word can select methods 0 to 5 and nothing
  // beyond.
  const int32_t index = keywordIndex(word, kMethodKeywords, 6);
  if (index < 0) return false;
  method = index;
  return true;
}

// Only -1, the "not found" index, is turned away; any other number is stored unchecked, so the
// caller must pass a valid method.
bool FactAnalysisTransfer::setMethod(int32_t index) {
  if (index == -1) return false;
  method = index;
  return true;
}

// Settings that do not apply to the current method or prior kind are left out, so they do not
// survive writing and reading back.
int32_t FactAnalysisTransfer::writeOptions(FactorOptionList& options, int32_t start) const {
  std::vector<std::string> covarianceSlots;
  const int32_t written = covariance.writeOptions(covarianceSlots, 0);
  // The covariance part numbers its slots from 0 in a list of its own; they are moved here to
  // follow whatever already stands before start.
  for (int32_t i = 0; i < written; ++i) start = optiontexts::put(options, start, covarianceSlots[static_cast<size_t>(i)]);
  start = factorRule.writeOptions(options, start);
  if (priorKind != 0) {
    start = optiontexts::put(options, start, std::string("priors=") + kPriorKeywords[static_cast<size_t>(priorKind)]);
    // Compared as a number, so "0.5" and ".5" both count as the default and are not written.
    if (priorKind == 3 && priorFraction() != 0.5)
      start = optiontexts::put(options, start, optionSettingText("priorfrac", priorFractionText.view()));
    if (priorKind == 5 && !priorUniqueText.empty())
      start = optiontexts::put(options, start, optionSettingText("priorunique", priorUniqueText));
  }
  if (method == 4 && heywoodHandling != 0)
    start = optiontexts::put(options, start, std::string("heywood=") + kHeywoodKeywords[static_cast<size_t>(heywoodHandling)]);
  if ((method == 0 || method == 1 || method == 2 || method == 5) && rescale)
    start = optiontexts::put(options, start, "rescale");
  if (isIterative()) start = iteration.writeOptions(options, start);
  return start;
}

// Stops at the first failure, so the user gets one message at a time.
bool FactAnalysisTransfer::validate(bool asCommand) {
  if (threadErrorPending()) return false;
  if (!covariance.validate(asCommand)) return false;
  if (!factorRule.validate(asCommand)) return false;
  // Skipped for methods that do not iterate, where a bad tolerance or limit has no effect.
  if (isIterative() && !iteration.validate(asCommand)) return false;
  if (priorKind == 3) {
    const double f = priorFraction();
    if (std::isnan(f) || f < 0 || f > 1)
      return refuse(asCommand, "Please enter a valid value ",
                    "for the uniqueness fraction of the diagonal (must be >= 0 and <= 1).");
  }
  if (priorKind == 5 && priorUniqueText.empty())
    return refuse(asCommand, "Please enter a vector name ", "for the user-specified prior communality.");
  // Looks across two parts, which neither can check alone: prior kind 2 goes with parallel
  // analysis only when "porig" is set.
  if (priorKind == 2 && factorRule.isParallel() && !factorRule.useUnreducedMatrix)
    return refuse(asCommand, "Illegal specification ",
                  "for initial communalities. You may not use PACE initialization with reduced matrix parallel "
                  "analysis.");
  return true;
}

double FactAnalysisTransfer::priorFraction() const { return priorFractionText.value(); }

// One text over the limit is enough; a text of exactly kDialogTextLimit characters still fits.
bool FactAnalysisTransfer::tooLongForDialog() const {
  return covariance.statList.size() > kDialogTextLimit || covariance.sample.size() > kDialogTextLimit ||
         covariance.condList.size() > kDialogTextLimit;
}

// Methods that do not iterate get a single pass. For the others the result can be 0 or -1 when the
// text is unreadable or an error is pending.
int32_t FactAnalysisTransfer::iterationLimit() const { return isIterative() ? iteration.maxIterations() : 1; }

std::string joinedOptions(const FactorOptionList& options) {
  std::string text;
  for (const std::string& o : options) {
    // Empty slots are skipped before the separator is added, so "n=2", "" and "rescale" join as
    // "n=2, rescale".
    if (o.empty()) continue;
    if (!text.empty()) text += ", ";
    text += o;
  }
  return text;
}

// Gives code outside this file the same trimmed lookup, as valueOf is local to it.
std::string factorOptionValue(std::span<const vstring> options, OptionWord name) {
  return valueOf(options, name);
}

bool factorOptionPresent(std::span<const vstring> options, OptionWord word) { return present(options, word); }

// Counterpart of keywordIndex for tables whose size is known only at run time. Nothing caps count
// here, so it must not exceed the entries in the table.
int32_t factorKeywordIndex(std::string_view value, const char* const* keywords, size_t count) {
  const std::string word = trimmedText(std::string(value), BlankSet::kCSpace);
  if (word.empty()) return -1;
  for (size_t i = 0; i < count; ++i)
    if (equalNoCase(word, keywords[i])) return static_cast<int32_t>(i);
  return -1;
}

// Works like refuse but lets the caller choose the error code, which matters in command mode only.
bool factorRefuse(int32_t code, bool asCommand, const std::string& prompt, const std::string& detail) {
  if (asCommand) {
    threadErrorSetWithTexts(code, vstring(), vstring(detail.c_str()));
  } else {
    ui::setStatusText(prompt + detail);
  }
  return false;
}

}  // namespace tamrix
