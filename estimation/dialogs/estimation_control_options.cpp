/*
 * Turns an equation's option words into fields that dialog pages edit, and the fields back into
 * words. Reading starts from defaults, which the words found then override. Writing fills a fixed
 * array of slots: a writer starts at the entry it is given and returns the one after its last
 * word, so the calls are chained. MethodOptionState::writeOptions clears the slots behind its own
 * words and therefore has to run before the control writers. Parsing also sets the process-wide
 * tolerance and iteration limit.
 */
#include "estimation/dialogs/estimation_control_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "estimation/equation/equation.h"
#include "objects/keywords/option_words.h"
#include "platform/text/ascii_case.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {
namespace {

constexpr size_t kOptionTextLimit = 15;
constexpr size_t kWeightTextLimit = 255;

// The value of NAME=..., the name without case; empty when none.
std::string optionValue(const EquationOptions& options, OptionWord name) {
  return std::string(settingValue(std::span<const std::string>(options), name));
}

// The order of names decides, not the order of the options: given C and CONV, C wins when it is
// listed first. An empty value counts as absent and the next spelling is tried.
std::string firstValue(const EquationOptions& options, std::initializer_list<OptionWord> names) {
  for (const OptionWord name : names) {
    std::string value = optionValue(options, name);
    if (!value.empty()) return value;
  }
  return {};
}

// A bare word among the options, without case.
bool optionPresent(const EquationOptions& options, OptionWord word) {
  return hasOptionWord(std::span<const std::string>(options), word);
}

// The whole text must be one finite number, with blanks or tabs allowed after it: "12 " passes,
// "12abc" does not. On failure out keeps its value, so callers that preset NA still hold NA.
bool numberOf(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* end = nullptr;
  const double v = scanCNumber(text.c_str(), &end);
  if (end == text.c_str() || !isBlankText(end, BlankSet::kSpaceTab) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string nameCased(const std::string& text) {
  vstring v(leadingText(text, kWeightTextLimit).c_str());
  v.applyNameCase(false);
  return std::string(v.view());
}

bool isSignedDigits(const std::string& text) {
  // For an empty string text[0] is the terminating null, which std::string permits reading; the
  // length test then refuses it, as it does a lone sign.
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Writes the text into options[entry] when there is room; the next entry.
int32_t put(EquationOptions& options, int32_t entry, std::string text) {
  // A word beyond the last slot is dropped, yet the returned entry still advances, so it can
  // exceed kEquationOptionCount.
  if (entry >= 0 && entry < kEquationOptionCount) options[static_cast<size_t>(entry)] = std::move(text);
  return entry + 1;
}

}  // namespace

int32_t startChoiceFromText(const std::string& text) {
  std::string cleaned;
  for (const char c : asciiUpperCopy(trimmedText(text, BlankSet::kSpaceTab))) {
    if (c != ',') cleaned.push_back(c);
  }
  // Commas are already gone here and one leading dollar sign goes too, so "$0.5," is read as 0.5
  // and gives choice 2.
  if (!cleaned.empty() && cleaned[0] == '$') cleaned.erase(0, 1);
  double parsed = NA;
  const float x = numberOf(cleaned, parsed) && parsed >= 0.0 && parsed <= 1.0 ? static_cast<float>(parsed) : 1.0F;
  // Single precision against double thresholds: 0.9 reads just below 0.9.
  if (x > 0.9) return 0;
  if (x > 0.7) return 1;
  // Rounding to single precision decides the boundary values: 0.7 falls just below its threshold
  // and lands here, while 0.4 and 0.1 come out just above theirs and give 2 and 3.
  if (x > 0.4) return 2;
  if (x > 0.1) return 3;
  return 4;
}

int32_t presampleChoiceFromValue(double x) {
  // A stored weight outside the list shows as its nearest end, one that is
  // not a number as the default 0.7.
  if (std::isnan(x)) return 3;
  // Clamping precedes the cast because converting a double outside the integer range is undefined.
  // For example 0.7 gives 3, 0.85 gives 1.5 and is cut to 1, and 0 gives 10 and is held at 9.
  return static_cast<int32_t>(std::clamp(std::trunc(10.0 - 10.0 * x), 0.0, 9.0));
}

void EstimationControlOptions::init() {
  // Unbound before the reset, because reset chooses startChoice by the bound equation's method.
  equation_ = nullptr;
  reset();
}

void EstimationControlOptions::reset() {
  robustCovariance = 0;
  weighted = 0;
  weightSeries.clear();
  frequencyWeights.clear();
  marquardt = 1;
  bhhh = 0;
  newtonRaphson = 0;
  glmCovariance = 0;
  // White is only the preselected kind; writeStartAndCovarianceOptions puts out a covariance word
  // only when robustCovariance is set as well.
  whiteCovariance = 1;
  neweyWestCovariance = 0;
  backcastMa = 1;
  startChoice = equation_ != nullptr && equation_->mainMethod() == method::kQreg ? 4 : 0;
  presampleChoice = 3;
}

void EstimationControlOptions::initForEquation(Equation& equation) {
  if (threadErrorPending()) return;
  // The equation has to be bound before reset and readEquationOptions, which both ask for its main
  // method. Only the pointer is kept, so the equation must outlive its use through this record.
  equation_ = &equation;
  reset();
  readEquationOptions(&equation.options());
}

void EstimationControlOptions::parse(const EquationOptions* options) {
  if (threadErrorPending()) return;
  const Settings& settings = globalSettings();
  double tolerance = settings.convergence;
  int32_t limit = settings.maxIterations;
  convergenceText = leadingText(g12Text(tolerance), kOptionTextLimit);
  maxIterationsText = std::to_string(limit);
  // The globals take the settings' values at once, so a null list or a later error leaves these in
  // force and not those of an earlier equation.
  estimationGlobals().convergence = tolerance;
  estimationGlobals().maxIterations = limit;
  // Three bits of estimationOptions supply the defaults: a value of 5 turns on derivativesSpeed
  // and displaySettings and leaves numericDerivativesOnly off. Speed and accuracy are kept as
  // opposites.
  derivativesSpeed = (settings.estimationOptions & 1) != 0 ? 1 : 0;
  derivativesAccuracy = 1 - derivativesSpeed;
  numericDerivativesOnly = (settings.estimationOptions & 2) != 0 ? 1 : 0;
  displaySettings = (settings.estimationOptions & 4) != 0 ? 1 : 0;
  if (options == nullptr) return;
  bhhh = optionPresent(*options, "B"_option) ? 1 : 0;
  if (bhhh != 0) {
    marquardt = 0;
    newtonRaphson = 0;
  }
  double c = NA;
  // A value outside the range is moved to its nearest end, so C=0.5 becomes 0.2; one that is not a
  // number leaves the settings' tolerance.
  if (numberOf(firstValue(*options, {"C"_option, "CONVERGENCE"_option, "CONVERGE"_option, "CONV"_option}), c))
    tolerance = std::clamp(c, 1e-24, 0.2);
  double m = NA;
  // The fraction is cut before the test: M=250.7 gives 250, while M=0.5 becomes 0 and is ignored.
  // The upper bound keeps the cast within int32_t.
  if (numberOf(firstValue(*options, {"M"_option, "MAXIT"_option, "MAXITER"_option, "MAXITERS"_option}), m) &&
      std::trunc(m) > 0.0 && std::trunc(m) < 2147483647.0)
    limit = static_cast<int32_t>(std::trunc(m));
  if (threadErrorPending()) return;
  convergenceText = leadingText(g12Text(tolerance), kOptionTextLimit);
  maxIterationsText = std::to_string(limit);
  estimationGlobals().convergence = tolerance;
  estimationGlobals().maxIterations = limit;
  for (const std::string& option : *options) {
    const OptionParts parts = optionParts(option);
    if (parts.isSetting && isSameOptionName(parts.name, "DERIV"_option.view()) && !parts.value.empty()) {
      // The two letters are read by position: DERIV=FN chooses speed and numeric derivatives only.
      // A letter that is missing or unknown leaves its field as it was, and a later DERIV
      // overrides an earlier one.
      const char first = textchars::asciiUpper(parts.value[0]);
      if (first == 'F') {
        derivativesSpeed = 1;
        derivativesAccuracy = 0;
      } else if (first == 'A') {
        derivativesSpeed = 0;
        derivativesAccuracy = 1;
      }
      const char second = parts.value.size() > 1 ? textchars::asciiUpper(parts.value[1]) : '\0';
      if (second == 'N') numericDerivativesOnly = 1;
      if (second == 'A') numericDerivativesOnly = 0;
    } else if (!parts.isSetting && !parts.name.empty()) {
      // A leading minus turns the display off; a plus or no sign turns it on.
      const bool minus = parts.name.front() == '-';
      const std::string_view word = parts.name.front() == '+' || minus ? parts.name.substr(1) : parts.name;
      if (isSameOptionName(word, "SHOWOPTS"_option.view())) displaySettings = minus ? 0 : 1;
    }
  }
}

void EstimationControlOptions::readEquationOptions(const EquationOptions* options) {
  parse(options);
  if (equation_ == nullptr || threadErrorPending() || options == nullptr) return;
  const int32_t main = equation_->mainMethod();
  // A bare S means user-supplied values, while S= with a value picks from the list; the bare word
  // wins when both are present.
  if (optionPresent(*options, "S"_option)) {
    startChoice = 5;
  } else if (const std::string s = optionValue(*options, "S"_option); !s.empty()) {
    startChoice = startChoiceFromText(s);
  }
  // H, N and G are tested in this fixed order and each clears the other kinds, so the last one
  // that applies wins wherever it stands in the list. With H and N both present on a least-squares
  // equation, N is kept.
  if (optionPresent(*options, "H"_option) && main != method::kStepls) {
    whiteCovariance = 1;
    neweyWestCovariance = 0;
    glmCovariance = 0;
    robustCovariance = 1;
  }
  if (optionPresent(*options, "N"_option) && main != method::kGmm && main != method::kStepls) {
    neweyWestCovariance = 1;
    whiteCovariance = 0;
    glmCovariance = 0;
    robustCovariance = 1;
  }
  if (optionPresent(*options, "G"_option) && main == method::kCount) {
    glmCovariance = 1;
    whiteCovariance = 0;
    neweyWestCovariance = 0;
    robustCovariance = 1;
  }
  // Runs after parse has handled B, so R takes over from BHHH when both are given for a limited
  // dependent method.
  if (optionPresent(*options, "R"_option) && isLimitedDependentMethod(main)) {
    newtonRaphson = 1;
    marquardt = 0;
    bhhh = 0;
  }
  if (optionPresent(*options, "Z"_option)) backcastMa = 0;
  // Each option is looked at by itself, so the last numeric BACKCAST wins.
  for (const std::string& option : *options) {
    double x = NA;
    if (numberOf(std::string(settingValue(option, {"BACKCAST"_option})), x))
      presampleChoice = presampleChoiceFromValue(x);
  }
  const std::string series = firstValue(*options, {"WEIGHT"_option, "W"_option});
  if (!series.empty()) {
    weighted = 1;
    weightSeries = nameCased(series);
  }
  const std::string frequency = optionValue(*options, "FWGT"_option);
  if (!frequency.empty()) frequencyWeights = nameCased(frequency);
}

int32_t EstimationControlOptions::writeStartAndCovarianceOptions(EquationOptions* options, int32_t entry) const {
  if (threadErrorPending() || options == nullptr || equation_ == nullptr) return entry;
  const int32_t main = equation_->mainMethod();
  const int32_t defaultStart = main == method::kQreg ? 4 : 0;
  // Indexed by startChoice. startChoiceFromText maps these values back to the same index: 0.8 is
  // above 0.7 and gives 1, 0.3 is above 0.1 and gives 3.
  static constexpr const char* kStartValues[5] = {"S=1", "S=0.8", "S=0.5", "S=0.3", "S=0"};
  // The default is left out because reset restores it for the same method when no S option is
  // read.
  if (startChoice != defaultStart) {
    if (startChoice >= 0 && startChoice <= 4) entry = put(*options, entry, kStartValues[startChoice]);
    if (startChoice == 5) entry = put(*options, entry, "S");
  }
  if ((main == method::kArch || isLimitedDependentMethod(main)) && robustCovariance != 0) {
    entry = put(*options, entry, neweyWestCovariance != 0 ? "N" : glmCovariance != 0 ? "G" : "H");
  }
  // marquardt has no word of its own; the absence of B and R stands for it.
  if (bhhh != 0) {
    entry = put(*options, entry, "B");
  } else if (newtonRaphson != 0) {
    entry = put(*options, entry, "R");
  }
  if (backcastMa == 0 && (main == method::kLeastSquares || main == method::kTsls || main == method::kArch))
    entry = put(*options, entry, "Z");
  if (main == method::kArch) {
    // Choice 3 is written as BACKCAST=0.7. Choice 0 needs its own text, because the formula would
    // give 0.10, which reads back as choice 9.
    entry = put(*options, entry,
                presampleChoice == 0 ? std::string("BACKCAST=1")
                                     : "BACKCAST=0." + std::to_string(10 - presampleChoice));
  }
  return entry;
}

int32_t EstimationControlOptions::writeControlOptions(EquationOptions* options, int32_t entry) const {
  if (threadErrorPending() || options == nullptr) return entry;
  const Settings& settings = globalSettings();
  double m = NA;
  if (numberOf(maxIterationsText, m) && static_cast<int32_t>(std::trunc(m)) != settings.maxIterations)
    entry = put(*options, entry, optionSettingText("M", maxIterationsText));
  double c = NA;
  // convergenceText is a shortened print of the tolerance, so it is compared within 0.01 percent:
  // with a setting of 0.001, values from 0.0009999 to 0.0010001 count as unchanged.
  if (numberOf(convergenceText, c) &&
      (c < 0.9999 * settings.convergence || c > 1.0001 * settings.convergence))
    entry = put(*options, entry, optionSettingText("C", convergenceText));
  // Unlike M and C, this word is written even when it agrees with the settings. Its letters stand
  // in the order parse reads them.
  std::string deriv = "DERIV=";
  deriv += derivativesSpeed != 0 ? 'F' : 'A';
  deriv += numericDerivativesOnly != 0 ? 'N' : 'A';
  entry = put(*options, entry, deriv);
  const int32_t settingsDisplay = (settings.estimationOptions & 4) != 0 ? 1 : 0;
  // The signed form lets an equation turn the display off when the settings have it on.
  if (displaySettings != settingsDisplay)
    entry = put(*options, entry, displaySettings != 0 ? "+SHOWOPTS" : "-SHOWOPTS");
  return entry;
}

bool WeightSpec::initForEquation(const Equation& equation, int32_t flags) {
  disabledParts = flags;
  boundToEquation = true;
  reset();
  return parseOptions(equation.options());
}

MethodOptionState& methodOptionState() {
  // Every caller shares this object, and readOptions replaces its whole contents, so reading a
  // second equation discards the first one's values.
  static MethodOptionState state;
  return state;
}

void MethodOptionState::readOptions(const Equation& equation) {
  *this = MethodOptionState();
  const EquationOptions& options = equation.options();
  // The orders are recognised by position: "2" and "1" in the first two slots give archOrder 2 and
  // garchOrder 1. The second slot counts only when the first is a whole number.
  if (!options[0].empty() && isSignedDigits(options[0])) {
    archOrder = std::atoi(options[0].c_str());
    if (!options[1].empty() && isSignedDigits(options[1])) garchOrder = std::atoi(options[1].c_str());
  }
  const int32_t main = equation.mainMethod();
  // The one option rule takes each option apart: blanks and tabs around
  // "=" belong to neither side, and names compare without case.
  for (const std::string& option : options) {
    const OptionParts parts = optionParts(option);
    if (parts.name.empty()) continue;
    // Only the first letter of the name is compared, so these fields can also be set by words of
    // other methods. writeOptions puts them out only for the censored and count methods.
    const char first = textchars::asciiUpper(parts.name[0]);
    if (parts.isSetting) {
      const std::string value(parts.value);
      double x = NA;
      if (first == 'L') leftCensoring = value;
      if (first == 'R') rightCensoring = value;
      if (first == 'V' && numberOf(value, x)) countVariance = x;
    } else {
      if (first == 'I') censoringIndicator = 1;
      if (first == 'T' && main == method::kCensored) truncated = 1;
    }
  }
  if (main != method::kArch) return;
  for (const std::string& whole : options) {
    const OptionParts parts = optionParts(whole);
    if (parts.name.empty()) continue;
    const std::string option = parts.isSetting ? std::string() : asciiUpperCopy(parts.name);
    if (parts.isSetting) {
      const std::string name = asciiUpperCopy(parts.name);
      const std::string value = asciiUpperCopy(parts.value);
      double x = NA;
      const bool numeric = numberOf(value, x);
      // PARCH selects the model even when its value is not a number; power and powerGiven change
      // only for a numeric one.
      if (name == "PARCH") {
        model = 4;
        if (numeric) {
          powerGiven = 1;
          power = x;
        }
      } else if (name == "TDIST" && numeric) {
        fixedParameter = 1;
        tDegrees = x;
      } else if (name == "GED" && numeric) {
        fixedParameter = 1;
        gedParameter = x;
      } else if (name == "ASY" && numeric) {
        asymmetricOrder = static_cast<int32_t>(x);
      } else if (name == "THRSH" && numeric) {
        thresholdOrder = static_cast<int32_t>(x);
      } else if (name == "ARCHM") {
        if (value == "STD" || value == "SD") archM = 1;
        if (value == "VAR") archM = 2;
        if (value == "LOG") archM = 3;
      }
      continue;
    }
    if (option == "R" || option == "M") {
      archM = 1;
    } else if (option == "V") {
      archM = 2;
    } else if (option == "T") {
      model = 0;
      thresholdOrder = 1;
    } else if (option == "PARCH") {
      model = 4;
    } else if (option == "EGARCH" || option == "E") {
      model = 1;
      // E copies the ARCH order, so the orders have to be read before this loop: with "2", "1",
      // "E" the asymmetric order becomes 2. A later ASY= replaces it, since options apply in list
      // order.
      if (option == "E") asymmetricOrder = archOrder;
    } else if (option == "NGARCH") {
      model = 8;
    } else if (option == "CGARCH" || option == "C") {
      model = 2;
    } else if (option == "A") {
      // A is shorthand for the component model with one threshold term; writeOptions spells it as
      // THRSH=1 and CGARCH.
      model = 2;
      thresholdOrder = 1;
    } else if (asciiUpperCopy(option) == "INTEGRATED") {
      integrated = 1;
    } else if (asciiUpperCopy(option) == "VT") {
      varianceTarget = 1;
    }
  }
}

int32_t MethodOptionState::writeOptions(Equation& equation, int32_t entry) const {
  const int32_t main = equation.mainMethod();
  if (main == method::kLeastSquares || main == method::kTsls || main == method::kGmm || main == method::kLiml)
    equation.setMethodCode(equation.method());
  EquationOptions& options = equation.options();
  if (main == method::kArch) {
    // Both orders are written even when only one differs from 1, because readOptions takes them by
    // position.
    if (archOrder != 1 || garchOrder != 1) {
      entry = put(options, entry, std::to_string(archOrder));
      entry = put(options, entry, std::to_string(garchOrder));
    }
    // An ARCH order other than 1 also forces this word, so orders of 2 and 1 write ASY=1 although
    // 1 is the default.
    if (asymmetricOrder != 1 || archOrder != 1) entry = put(options, entry, "ASY=" + std::to_string(asymmetricOrder));
    if (thresholdOrder != 0)
      entry = put(options, entry, model == 2 ? std::string("THRSH=1") : "THRSH=" + std::to_string(thresholdOrder));
    if (integrated != 0) entry = put(options, entry, "INTEGRATED");
    if (varianceTarget != 0) entry = put(options, entry, "VT");
    // The distribution comes from the equation's method code; fixedParameter only decides whether
    // a number follows, as in TDIST=8 against TDIST.
    const int32_t variant = equation.method();
    if (variant == method::kArchStudentT)
      entry = put(options, entry, fixedParameter != 0 ? "TDIST=" + g12Text(tDegrees) : "TDIST");
    if (variant == method::kArchGed)
      entry = put(options, entry, fixedParameter != 0 ? "GED=" + g12Text(gedParameter) : "GED");
    if (model == 1) entry = put(options, entry, "EGARCH");
    if (model == 2) entry = put(options, entry, "CGARCH");
    if (model == 4) entry = put(options, entry, powerGiven != 0 ? "PARCH=" + g12Text(power) : "PARCH");
    static constexpr const char* kArchM[4] = {"", "ARCHM=SD", "ARCHM=VAR", "ARCHM=LOG"};
    // The range test keeps an unexpected archM from indexing outside the table.
    if (archM >= 1 && archM <= 3) entry = put(options, entry, kArchM[archM]);
  }
  if (main == method::kCensored) {
    // A left limit of 0 with no right limit counts as the default and writes nothing; with a right
    // limit of 10, both L=0 and R=10 are written.
    if (leftCensoring != "0" || !rightCensoring.empty()) {
      if (!leftCensoring.empty()) entry = put(options, entry, optionSettingText("L", leftCensoring));
      if (!rightCensoring.empty()) entry = put(options, entry, optionSettingText("R", rightCensoring));
    }
    if (censoringIndicator != 0) entry = put(options, entry, "I");
    if (truncated != 0) entry = put(options, entry, "T");
  }
  if (main == method::kCount && countVariance != 1.0)
    entry = put(options, entry, "V=" + g12Text(countVariance));
  // Clears what a longer earlier list left behind, so old words cannot be read again. max guards
  // against a negative entry, and an entry past the last slot clears nothing.
  for (int32_t i = std::max(entry, 0); i < kEquationOptionCount; ++i) options[static_cast<size_t>(i)].clear();
  return entry;
}

}  // namespace tamrix
