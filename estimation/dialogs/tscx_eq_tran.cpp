/*
 * Translates the estimation settings for pooled equations with cross-section and period effects
 * between option words and numeric fields. The constructor takes its defaults from the global
 * settings, readOptions overlays an option list, and writeOptions rebuilds that list from the
 * fields. Rebuilding drops the options that ownsOption claims, keeps the rest and appends what
 * appendOwnOptions derives. The derived codes, such as the weighting variant and the iteration
 * mode, decide which words apply. The numeric codes double as positions in the name lists and word
 * tables, so these must stay in step.
 */
#include "estimation/dialogs/tscx_eq_tran.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/option_list_texts.h"
#include "objects/keywords/option_words.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

using optiontexts::isPresent;
using optiontexts::valueOf;

// Accepts "12" and "+12" but not "", "-", "1.5" or text with blanks. The cast to unsigned char is
// needed because isdigit is undefined for negative char values.
bool isSignedIntegerText(const std::string& text) {
  size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  }
  return true;
}

// The upper-case name before "=", or empty for a single word.
std::string nameBeforeEquals(const std::string& option) {
  // Text such as "=x" also answers empty, so ownsOption then treats it as a single word.
  const size_t equals = option.find('=');
  if (equals == std::string::npos) return {};
  return asciiUpperCopy(trimmedText(std::string_view(option).substr(0, equals), BlankSet::kSpaceTab));
}

double numberOfText(const std::string& text) {
  vstring v;
  v.assignView(text);
  return v.parseNumberLenient();
}

// The comparison is exact, including case. Callers mostly pass the field's current value as
// otherwise, so a missing or unknown option leaves the field unchanged.
int32_t indexOf(const std::string& value, std::initializer_list<std::pair<const char*, int32_t>> table,
                int32_t otherwise) {
  for (const auto& [text, code] : table) {
    if (value == text) return code;
  }
  return otherwise;
}

}  // namespace

// Bits 1, 2 and 4 of the settings word hold speed, numeric derivatives and option display. A word
// of 5 gives speed 1, accuracy 0, numeric 0 and display 1.
TsCxEqTran::TsCxEqTran() {
  const int32_t word = globalSettings().estimationOptions;
  favourSpeed = (word & 1) != 0 ? 1 : 0;
  favourAccuracy = 1 - favourSpeed;
  numericDerivatives = (word & 2) != 0 ? 1 : 0;
  showOptions = (word & 4) != 0 ? 1 : 0;
}

// Positions are the effects codes: "Difference" at 3 belongs to the code that is written as CX=FD.
// Period effects use only the first three.
const std::vector<std::string_view>& TsCxEqTran::effectsNames() {
  static const std::vector<std::string_view> names{"None", "Fixed", "Random", "Difference",
                                                   "Orthogonal deviation"};
  return names;
}

// Positions are the values of weights, in the order of the WGT words in appendOwnOptions; position
// 3 is written as WGT=PERDIAG.
const std::vector<std::string_view>& TsCxEqTran::weightsNames() {
  static const std::vector<std::string_view> names{"No weights", "Cross-section weights", "Cross-section SUR",
                                                   "Period weights", "Period SUR"};
  return names;
}

// Positions are the values of gmmWeighting. Entries 1 to 7 follow the word order of
// weightingKeyword, and needsIterationControls tests 8 and 9 by number, so new entries must not
// shift them.
const std::vector<std::string_view>& TsCxEqTran::gmmWeightingNames() {
  static const std::vector<std::string_view> names{"2SLS",
                                                   "White cross-section",
                                                   "White period",
                                                   "White (diagonal)",
                                                   "Cross-section SUR",
                                                   "Cross-section weights",
                                                   "Period SUR",
                                                   "Period weights",
                                                   "Difference (AB 1-step)",
                                                   "User specified"};
  return names;
}

// Positions are the values of coefCovariance, with 1 to 7 in the word order of weightingKeyword.
const std::vector<std::string_view>& TsCxEqTran::coefCovarianceNames() {
  static const std::vector<std::string_view> names{
      "Ordinary",          "White cross-section",      "White period",
      "White (diagonal)",  "Cross-section SUR (PCSE)", "Cross-section weights (PCSE)",
      "Period SUR (PCSE)", "Period weights (PCSE)"};
  return names;
}

// Positions match the fractions in startFractionOfChoice and the choices that readOptions derives
// from START.
const std::vector<std::string_view>& TsCxEqTran::startingValueNames() {
  static const std::vector<std::string_view> names{"OLS/TSLS",      ".8 x OLS/TSLS", ".5 x OLS/TSLS",
                                                   ".3 x OLS/TSLS", "Zero",          "User Supplied"};
  return names;
}

// The -1.0 of choice 5 is a marker for user-supplied values and not a multiplier; appendOwnOptions
// writes a negative fraction as START=U. A choice outside 0 to 5 answers the full 1.0.
double TsCxEqTran::startFractionOfChoice(int32_t choice) {
  static constexpr double kFractions[] = {1.0, 0.8, 0.5, 0.3, 0.0, -1.0};
  return choice >= 0 && choice < 6 ? kFractions[choice] : 1.0;
}

// Sets all four flags together so that no earlier choice survives; callers pass at most one of
// them as 1.
void TsCxEqTran::setIteration(int32_t oneC, int32_t sim, int32_t seq, int32_t oneB) {
  iterOneC = oneC;
  iterSim = sim;
  iterSeq = seq;
  iterOneB = oneB;
}

void TsCxEqTran::readOptions(const EquationOptions* list) {
  if (list == nullptr) return;
  const EquationOptions& options = *list;
  {
    // The control options' own errors are not this reader's to report.
    ThreadErrorScope scope;
    // A temporary reader: only its derivative and display settings are copied. The iteration limit
    // and the tolerance are taken from estimationGlobals below.
    EstimationControlOptions control;
    control.parse(list);
    favourAccuracy = control.derivativesAccuracy;
    favourSpeed = control.derivativesSpeed;
    numericDerivatives = control.numericDerivativesOnly;
    showOptions = control.displaySettings;
    threadErrorClear();
  }
  maxIterationsText = std::to_string(estimationGlobals().maxIterations);
  toleranceText = formatWithDisplayFormat(estimationGlobals().convergence, "g.12").view();

  if (isPresent(options, "B"_option)) balanceSample = 1;

  // Of the single letters, F wins over R, and R over C or N. A CX value is read afterwards and
  // wins over them all, so "F" with "CX=R" ends as random.
  if (isPresent(options, "F"_option)) {
    crossSectionEffects = tscx::kFixed;
  } else if (isPresent(options, "R"_option)) {
    crossSectionEffects = tscx::kRandom;
  } else if (isPresent(options, "C"_option) || isPresent(options, "N"_option)) {
    crossSectionEffects = tscx::kNoEffects;
  }
  crossSectionEffects =
      indexOf(valueOf(options, "CX"_option), {{"F", 1}, {"R", 2}, {"N", 0}}, crossSectionEffects);
  periodEffects = indexOf(valueOf(options, "PER"_option), {{"F", 1}, {"R", 2}, {"N", 0}}, periodEffects);

  if (isPresent(options, "W"_option)) {
    weights = 1;
  } else if (isPresent(options, "S"_option)) {
    weights = 2;
  }
  // SUR is a second spelling of CXSUR; both give 2, which is written back as CXSUR.
  weights = indexOf(valueOf(options, "WGT"_option),
                    {{"CXDIAG", 1}, {"PERDIAG", 3}, {"CXSUR", 2}, {"SUR", 2}, {"PERSUR", 4}}, weights);

  if (isPresent(options, "I"_option)) setIteration(0, 1, 0, 0);
  const std::string iter = valueOf(options, "ITER"_option);
  if (iter == "SIM") {
    setIteration(0, 1, 0, 0);
  } else if (iter == "SEQ") {
    setIteration(0, 0, 1, 0);
  } else if (iter == "ONEC") {
    setIteration(1, 0, 0, 0);
  } else if (iter == "ONEB") {
    setIteration(0, 0, 0, 1);
  } else if (iter == "NONE") {
    // NONE sets the same flags as ONEC and is told apart only by usePreSpecified.
    setIteration(1, 0, 0, 0);
    usePreSpecified = 1;
  }

  const std::string coef = valueOf(options, "COEF"_option);
  // Passing the name's own length as the limit adjusts its case without cutting it.
  if (!coef.empty()) coefficientName = optiontexts::nameCased(coef, coef.size());

  // Unlike the other codes this one falls back to 0 and not to its current value, so a list
  // without RANCALC resets it.
  componentMethod = indexOf(valueOf(options, "RANCALC"_option), {{"SA", 0}, {"WK", 2}, {"WH", 1}}, 0);

  // H is the short form of COV=STACKEDWHITE, code 3, and gives way to a COV value it recognises.
  if (isPresent(options, "H"_option)) coefCovariance = 3;
  coefCovariance = indexOf(valueOf(options, "COV"_option),
                           {{"CXWHITE", 1},
                            {"PERWHITE", 2},
                            {"STACKEDWHITE", 3},
                            {"CXSUR", 4},
                            {"CXDIAG", 5},
                            {"PERSUR", 6},
                            {"PERDIAG", 7}},
                           coefCovariance);

  if (isPresent(options, "NODF"_option)) noDfCorrection = 1;
  if (isPresent(options, "UNBALSUR"_option)) unbalancedSur = 1;
  if (isPresent(options, "NOEXINST"_option)) expandArInstruments = 0;
  if (isPresent(options, "KEEPWGTS"_option) || isPresent(options, "KEEPWGT"_option)) keepWeights = 1;

  const std::string start = valueOf(options, "START"_option);
  if (!start.empty()) {
    if (start == "U") {
      startChoice = 5;
      startFraction = -1.0;
    } else {
      const double x = numberOfText(start);
      // Anything that is no number from 0 to 1 becomes 1.0, so "1.5" starts from the full
      // estimates.
      startFraction = isNA(x) || x < 0.0 || x > 1.0 ? 1.0 : x;
      // Picks the nearest listed choice by cut-offs between the fractions, while startFraction
      // keeps the exact value: START=0.75 shows choice 1, the .8 entry, yet is written back as
      // 0.75.
      startChoice = startFraction > 0.9   ? 0
                    : startFraction > 0.7 ? 1
                    : startFraction > 0.4 ? 2
                    : startFraction > 0.1 ? 3
                                          : 4;
    }
  }
}

// An option claimed here is removed by writeOptions and survives only if appendOwnOptions writes
// it again, so a new option has to be added to both. Names with a value and single words are
// matched separately: "C=0.001" is the tolerance, "C" an effects word. The display words are
// claimed only when manageDisplay is set; otherwise they stay as they came.
bool TsCxEqTran::ownsOption(const std::string& option, bool manageDisplay) const {
  const std::string name = nameBeforeEquals(option);
  if (!name.empty()) {
    for (const char* owned :
         {"CX", "PER", "COEF", "WGT", "ITER", "RANCALC", "COV", "GMM", "M", "C", "START", "DERIV"}) {
      if (name == owned) return true;
    }
    return false;
  }
  const std::string word = asciiUpperCopy(trimmedText(option, BlankSet::kSpaceTab));
  for (const char* owned : {"F", "R", "C", "N", "B", "I", "W", "S", "O", "H", "NODF", "KEEPWGT", "KEEPWGTS",
                            "LEVELPER", "NOEXINST", "UNBALSUR"}) {
    if (word == owned) return true;
  }
  return manageDisplay && (word == "+SHOWOPTS" || word == "SHOWOPTS" || word == "-SHOWOPTS");
}

// Takes the old list as well because an M or C given there is kept even when it equals the global
// setting. Fields that do not apply to the current effects or method are left out but not changed.
void TsCxEqTran::appendOwnOptions(const EquationOptions& incoming, bool manageDisplay,
                                  std::vector<std::string>& out) const {
  static const char* const kCx[] = {"", "CX=F", "CX=R", "CX=FD", "CX=OD"};
  if (crossSectionEffects >= 1 && crossSectionEffects <= 4) out.emplace_back(kCx[crossSectionEffects]);
  if (periodEffects == tscx::kFixed) out.emplace_back("PER=F");
  if (periodEffects == tscx::kRandom) out.emplace_back("PER=R");
  const bool random = crossSectionEffects == tscx::kRandom || periodEffects == tscx::kRandom;
  if (random && !componentMethodOption().empty()) out.push_back(componentMethodOption());
  if (hasCustomCoefficientName()) out.push_back(coefficientOption());
  if (balanceSample != 0) out.emplace_back("B");
  // Cross-section weights and their relatives are written only without random effects and without
  // differencing; weights itself keeps its value.
  const bool differenced =
      crossSectionEffects == tscx::kFirstDifferences || crossSectionEffects == tscx::kOrthogonalDeviations;
  static const char* const kWgt[] = {"", "WGT=CXDIAG", "WGT=CXSUR", "WGT=PERDIAG", "WGT=PERSUR"};
  if (!random && !differenced && weights >= 1 && weights <= 4) out.emplace_back(kWgt[weights]);
  if (coefCovariance != 0) out.push_back(covarianceOption());
  const bool gmmChanged = methodKind == tscx::kGmm && gmmWeighting != defaultGmmWeighting();
  if (gmmChanged) out.push_back(gmmOption());
  // The word accompanies a covariance or GMM choice and is left out when neither is written.
  if (noDfCorrection != 0 && (coefCovariance != 0 || gmmChanged)) out.emplace_back("NODF");
  if (unbalancedSur != 0) out.emplace_back("UNBALSUR");
  if (usesStartingValues() || usesDerivatives() || needsIterationControls()) {
    const Settings& settings = globalSettings();
    // With a global limit of 500, a text of "500" is written only if the old list had M, while
    // "200" is written in any case. Text that is no whole number is not written.
    if (isSignedIntegerText(maxIterationsText) &&
        (!valueOf(incoming, "M"_option).empty() ||
         std::atoll(maxIterationsText.c_str()) != settings.maxIterations)) {
      out.push_back(optionSettingText("M", maxIterationsText));
    }
    const double tolerance = numberOfText(toleranceText);
    // The literal "NA" is let through, but is written only when the old list already had a C
    // value.
    const bool isNumber = toleranceText == "NA" || !isNA(tolerance);
    if (isNumber &&
        (!valueOf(incoming, "C"_option).empty() || (!isNA(tolerance) && tolerance != settings.convergence))) {
      out.push_back(optionSettingText("C", toleranceText));
    }
    if (needsIterationControls()) {
      // Mode 0 has no word, so nothing is added for it.
      switch (iterationMode()) {
        case 1: out.emplace_back("ITER=SIM"); break;
        case 2: out.emplace_back("ITER=SEQ"); break;
        case 3: out.emplace_back("ITER=ONEB"); break;
        default: break;
      }
    }
    const int32_t defaultShow = (settings.estimationOptions & 4) != 0 ? 1 : 0;
    if (manageDisplay && showOptions != defaultShow)
      out.emplace_back(showOptions != 0 ? "SHOWOPTS" : "-SHOWOPTS");
  }
  // The weights kept with the equation: without the word a rewritten option
  // list would estimate new ones.
  if (usePreSpecified != 0) out.emplace_back("ITER=NONE");
  // Keeping weights applies only where the estimation has some: a nonzero variant, or a weighting
  // under two-stage least squares or GMM.
  if (keepWeights != 0 && (eglsVariant() != 0 ||
                           ((methodKind == tscx::kTsls || methodKind == tscx::kGmm) && gmmWeighting != 0))) {
    out.emplace_back("KEEPWGTS");
  }
  if (expandArInstruments == 0) out.emplace_back("NOEXINST");
  // The full fraction 1.0 is the default and stays unwritten; 0.8 is written as a number and -1.0
  // as U.
  if (usesStartingValues() && !isNA(startFraction) && startFraction != 1.0) {
    out.push_back(startFraction >= 0.0 ? "START=" + g12Text(startFraction) : std::string("START=U"));
  }
  if (usesDerivatives()) {
    // Two letters, speed or accuracy and then numeric or not: favourSpeed 1 with
    // numericDerivatives 0 gives DERIV=FA.
    out.push_back(std::string("DERIV=") + (favourSpeed != 0 ? "F" : "A") +
                  (numericDerivatives != 0 ? "N" : "A"));
  }
}

// The new list is built aside, since appendOwnOptions still looks up values in the old one and a
// list that does not fit must leave the old one whole. Foreign options come first, in their old
// order. Answers the number of options written, or -1 with the error set.
int32_t TsCxEqTran::writeOptions(EquationOptions& options, bool manageDisplay) {
  std::vector<std::string> rebuilt;
  for (const std::string& option : options) {
    if (!option.empty() && !ownsOption(option, manageDisplay)) rebuilt.push_back(option);
  }
  // Reading the derived codes may set an error (713 for effects); the list
  // is still rewritten from what the fields hold.
  appendOwnOptions(options, manageDisplay, rebuilt);
  if (rebuilt.size() > options.size()) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("for estimation options (more than 20 options)"));
    return -1;
  }
  // The list keeps its size and unused slots are emptied. With 20 slots, 3 foreign and 5 own
  // options, the answer is 8 and the last 12 slots are blank.
  for (size_t i = 0; i < options.size(); ++i)
    options[i] = i < rebuilt.size() ? std::move(rebuilt[i]) : std::string();
  return static_cast<int32_t>(rebuilt.size());
}

// Sets no thread error: the request goes to the status line when display updates are wanted and to
// the log of a running program, and the caller has to act on false.
bool TsCxEqTran::checkCoefficientName() const {
  if (!coefficientName.empty()) return true;
  static constexpr std::string_view kAsk = "Please enter a coefficient name";
  if (displayUpdatesWanted()) ui::setStatusText(kAsk);
  if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(std::string(kAsk).c_str()));
  return false;
}

// Numbers each pair of effects, with cross-section codes as rows and period codes as columns:
// random with fixed is kTable[2][1], 7. The answer 0 means no effects or a refused pair, so only
// the pending error tells them apart. The range test must come before the table is indexed.
int32_t TsCxEqTran::effectsCombination() const {
  const int32_t cx = crossSectionEffects;
  const int32_t per = periodEffects;
  if ((cx == tscx::kFirstDifferences || cx == tscx::kOrthogonalDeviations) && per == tscx::kRandom) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("for effects"));
    return 0;
  }
  if (cx < 0 || cx > 4 || per < 0 || per > 2) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  static constexpr int32_t kTable[5][3] = {{0, 3, 4}, {1, 5, 8}, {2, 7, 6}, {9, 11, 0}, {10, 12, 0}};
  return kTable[cx][per];
}

// Without random effects the variant is the weights code, 0 to 4. Random effects ignore weights
// and give 5 for random cross-sections, 6 for random periods and 7 for both. It can set the error
// of effectsCombination, after which further calls answer 0.
int32_t TsCxEqTran::eglsVariant() const {
  if (threadErrorPending()) return 0;
  if (crossSectionEffects != tscx::kRandom && periodEffects != tscx::kRandom) return weights;
  switch (effectsCombination()) {
    case 2:
    case 7: return 5;
    case 4:
    case 8: return 6;
    case 6: return 7;
    default: return 0;
  }
}

// When several flags are set, the order of the tests decides. With none set the answer is 2,
// sequential, whereas iterOneC alone gives 0.
int32_t TsCxEqTran::iterationMode() const {
  if (crossSectionEffects == tscx::kRandom || periodEffects == tscx::kRandom) return 0;
  if (iterOneB != 0) return 3;
  if (iterSim != 0) return 1;
  if (iterSeq != 0) return 2;
  if (iterOneC != 0) return 0;
  return 2;
}

// Variants 5 to 7 come from random effects and do not count here, but a weighting of 1 to 7 under
// two-stage least squares or GMM still does. In that case the limits can be written although
// iterationMode answers 0.
bool TsCxEqTran::needsIterationControls() const {
  const int32_t variant = eglsVariant();
  if (variant >= 1 && variant <= 4) return true;
  return (methodKind == tscx::kTsls || methodKind == tscx::kGmm) && gmmWeighting != 0 && gmmWeighting != 8 &&
         gmmWeighting != 9;
}

std::string TsCxEqTran::coefficientOption() const { return "COEF=" + asciiUpperCopy(coefficientName); }

// Empty for code 0, which readOptions assumes when RANCALC is missing; the caller tests for this
// before adding the option.
std::string TsCxEqTran::componentMethodOption() const {
  if (componentMethod == 2) return "RANCALC=WK";
  if (componentMethod == 1) return "RANCALC=WH";
  return {};
}

// Reverses the COV table of readOptions, so 5 gives CXDIAG and the order must match. Code 0 has a
// word only with first differences.
std::string TsCxEqTran::weightingKeyword(int32_t code) const {
  static const char* const kWords[] = {"CXWHITE", "PERWHITE", "STACKEDWHITE", "CXSUR",
                                       "CXDIAG",  "PERSUR",   "PERDIAG"};
  if (code >= 1 && code <= 7) return kWords[code - 1];
  if (code == 0 && crossSectionEffects == tscx::kFirstDifferences) return "2SLS";
  return {};
}

// Used by appendOwnOptions only for a nonzero code: 3 gives COV=STACKEDWHITE, which readOptions
// turns back into 3.
std::string TsCxEqTran::covarianceOption() const { return "COV=" + weightingKeyword(coefCovariance); }

std::string TsCxEqTran::gmmOption() const { return "GMM=" + weightingKeyword(gmmWeighting); }

}  // namespace tamrix
