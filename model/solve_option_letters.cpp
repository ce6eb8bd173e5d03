/*
 * Turns the option words of the solve and stochastic commands into fields of the model's
 * solveSpec. Both readers split an option into name and value, pick a case by the name's first
 * letter, and test most values before storing them. A refused value raises an error, yet the loop
 * goes on, so good options on either side of it are still stored. The solve reader holds its
 * simulation letter back until the loop ends and then derives the tracking flags, because they
 * also depend on whether the alternate is solved.
 */
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/model.h"
#include "objects/keywords/option_words.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kBadSolveOption = 854;

// The first refused option is the one reported: later calls find an error pending and change
// nothing, although the readers go on through their lists.
void fail(int32_t code, const vstring& option) {
  if (!threadErrorPending()) threadErrorSetWithTexts(code, option, vstring());
}

// The whole value as a number; false when it is not one.
bool readNumber(std::string_view value, double& out) {
  if (value.empty()) return false;
  // The view may lie inside a longer text, so it is copied to get the terminator that the scan and
  // the end test rely on.
  const std::string text(value);
  const char* end = nullptr;
  // out is assigned before the verdict, so a caller may use it only after true. With 12x the scan
  // stops at the x and the end test refuses the value.
  out = scanCNumber(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

// The value is scanned as a double and taken only when it is whole: 2.5 differs from its
// truncation 2 and is refused. The accepted range is symmetric, -2147483647 to 2147483647, and out
// keeps its old value on false.
bool readInteger(std::string_view value, int32_t& out) {
  double x = 0;
  if (!readNumber(value, x) || x != static_cast<double>(static_cast<int64_t>(x)) || x > 2147483647.0 ||
      x < -2147483647.0) {
    return false;
  }
  out = static_cast<int32_t>(x);
  return true;
}

// Only the capitals T and F pass, so callers hand in an upper-cased character. They hand in just
// the first letter of the value, which makes TRUE and T equal.
bool readSwitch(char c, int32_t& out) {
  if (c != 'T' && c != 'F') return false;
  out = c == 'T' ? 1 : 0;
  return true;
}

// Q=E: the bounds from the exact quantiles of all repetitions ("Calc from
// entire sample"); Q=A: the reduced-memory approximation where the exact
// tails would not fit.
bool readQuantileMethod(char c, int32_t& out) {
  if (c != 'E' && c != 'A') return false;
  out = c == 'E' ? 1 : 0;
  return true;
}

}  // namespace

// Options apply from left to right, so a later one overwrites the fields an earlier one set. An
// error already pending on entry leaves the settings untouched.
void Model::readSolveOptions(std::span<const vstring> options) {
  if (threadErrorPending()) return;
  SolveSpec& s = solveSpec;
  char simulation = 0;
  bool alternateGiven = false;
  for (const vstring& option : options) {
    // Read by the one option rule: blanks and tabs around the name, "=" and
    // the value are not part of them, and letters compare without case.
    const OptionParts parts = optionParts(option.view());
    if (parts.name.empty()) continue;
    const std::string_view head = parts.name;
    // The letter tests below know capitals only. valueText owns the characters that value views,
    // so it must live as long as the view.
    const std::string valueText = asciiUpperCopy(parts.value);
    const std::string_view value = valueText;
    const char letter = textchars::asciiUpper(head[0]);
    if (value.empty()) {
      // A bare letter.
      switch (letter) {
        case optionLetter("solve", 'D'):
          s.dynamic = 1;
          s.equationInteractions = 1;
          break;
        case optionLetter("solve", 'T'):
          s.dynamic = 0;
          s.equationInteractions = 1;
          break;
        case optionLetter("solve", 'F'):
          s.dynamic = 0;
          s.equationInteractions = 0;
          break;
        // Sets the same pair of fields as the value E in the O case below.
        case optionLetter("solve", 'E'):
          s.solverKind = 0;
          s.solverVariant = 1;
          break;
        case optionLetter("solve", 'N'):
          s.stopOnMissing = 1;
          break;
        case optionLetter("solve", 'S'):
          s.structural = 1;
          break;
        // An unknown bare letter is passed over without an error, and so is an unknown letter with
        // a value in the switch further down.
        default:
          break;
      }
      continue;
    }
    const char v = value[0];
    bool ok = true;
    double x = 0;
    int32_t n = 0;
    // The two whole names are compared before the letter switch because their first letters have
    // cases of their own: CU=T would otherwise be scanned as a convergence number and refused.
    if (isSameOptionName(head, setOption("solve", "CU"_option).view())) {
      ok = readSwitch(v, s.coefUncertainty);
    } else if (isSameOptionName(head, setOption("solve", "STRUCT"_option).view())) {
      ok = readSwitch(v, s.structural);
    } else {
      switch (letter) {
        case optionLetter("solve", 'A'):
          ok = readSwitch(v, s.trackFlags[SolveSpec::kSolveAlternate]);
          alternateGiven = ok;
          break;
        case optionLetter("solve", 'B'):
          ok = readNumber(value, x) && x > 0.0001 && x < 0.9999;
          // ciTail is the share left outside the interval, both sides together: a value of 0.95
          // stores 0.05.
          if (ok) s.ciTail = 1 - x;
          break;
        case optionLetter("solve", 'C'):
          if (!readNumber(value, x)) {
            ok = false;
          } else if (x < 1e-15 || x >= 0.2) {
            // ok stays true here because the range error has its own code; only text that is no
            // number ends as a bad option. The limits take in 1e-15 and leave out 0.2.
            fail(errorcode::kConvergenceOutOfRange, option);
          } else {
            s.convergence = x;
          }
          break;
        case optionLetter("solve", 'D'):
          if (v == 'D') {
            s.dynamic = 1;
            s.equationInteractions = 1;
          } else if (v == 'S' || v == 'T') {
            s.dynamic = 0;
            s.equationInteractions = 1;
          } else if (v == 'F') {
            s.dynamic = 0;
            s.equationInteractions = 0;
          } else {
            ok = false;
          }
          break;
        case optionLetter("solve", 'E'):
          ok = readSwitch(v, s.initExcludedFromActuals);
          break;
        case optionLetter("solve", 'F'):
          ok = readSwitch(v, s.orderBlocks);
          break;
        case optionLetter("solve", 'G'):
          if (v == 'N') {
            // Switching the rounding off leaves the stored number of digits alone.
            s.roundDigitsOn = 0;
          } else if (readInteger(value, n) && n > 0) {
            s.roundDigitsOn = 1;
            s.roundDigits = n;
          } else {
            ok = false;
          }
          break;
        case optionLetter("solve", 'I'):
          ok = v == 'A' || v == 'P';
          if (ok) s.startFromActuals = v == 'A' ? 1 : 0;
          break;
        case optionLetter("solve", 'J'):
          ok = v == 'A' || v == 'N';
          if (ok) s.analyticJacobian = v == 'A' ? 1 : 0;
          break;
        case optionLetter("solve", 'M'):
          if (!readInteger(value, n)) {
            ok = false;
          } else if (n < 1) {
            fail(errorcode::kIterationsOutOfRange, option);
          } else {
            s.maxIterations = n;
          }
          break;
        case optionLetter("solve", 'N'):
          ok = readSwitch(v, s.stopOnMissing);
          break;
        case optionLetter("solve", 'O'):
          if (v == 'G' || v == 'E') {
            s.solverKind = 0;
            s.solverVariant = v == 'E' ? 1 : 0;
          } else if (v == 'N' || v == 'M') {
            s.solverKind = 1;
            s.solverVariant = v == 'M' ? 1 : 0;
          } else if (v == 'B') {
            // This kind leaves solverVariant as it stood; the other two set it.
            s.solverKind = 2;
          } else {
            ok = false;
          }
          break;
        case optionLetter("solve", 'Q'):
          ok = readQuantileMethod(v, s.exactQuantiles);
          break;
        case optionLetter("solve", 'R'):
          ok = readInteger(value, n) && n >= 1;
          if (ok) s.repetitions = n;
          break;
        case optionLetter("solve", 'S'):
          ok = v == 'D' || v == 'M' || v == 'S' || v == 'B' || v == 'A';
          // The letter is only remembered here. The tracking flags also need the alternate switch,
          // which may come later in the list.
          if (ok) simulation = v;
          break;
        case optionLetter("solve", 'T'):
          ok = v == 'U' || v == 'L' || v == 'D' || v == 'G';
          if (ok) s.terminalCondition = v == 'U' ? 0 : v == 'L' ? 1 : v == 'D' ? 2 : 3;
          break;
        case optionLetter("solve", 'V'):
          ok = readSwitch(v, s.verbose);
          break;
        case optionLetter("solve", 'Z'):
          if (v == 'N') {
            s.zeroSmallOn = 0;
          } else if (readNumber(value, x) && x > 1e-150 && x < 0.1) {
            s.zeroSmallOn = 1;
            s.zeroSmallBelow = x;
          } else {
            ok = false;
          }
          break;
        default:
          break;
      }
    }
    if (!ok) fail(kBadSolveOption, option);
  }
  // After an error, or when neither the simulation type nor the alternate switch was given,
  // stochastic and the tracking flags stay as they were.
  if (threadErrorPending() || (simulation == 0 && !alternateGiven)) return;
  if (simulation != 0) s.stochastic = simulation == 'D' ? 0 : 1;
  if (s.stochastic == 0) return;
  auto& f = s.trackFlags;
  if (simulation == 0) {
    // Only the alternate switch was given, so the letter is read back from the active row's
    // present flags: deviation and bounds give A, deviation alone S, bounds alone B, neither M.
    // The row is then rebuilt unchanged.
    simulation = f[1] != 0 && f[2] != 0 ? 'A' : f[1] != 0 ? 'S' : f[2] != 0 ? 'B' : 'M';
  }
  f[1] = simulation == 'S' || simulation == 'A' ? 1 : 0;
  f[2] = simulation == 'B' || simulation == 'A' ? 1 : 0;
  const int32_t alternate = f[SolveSpec::kSolveAlternate];
  f[6] = alternate;
  // Entries 4 and 5 (alternate) and 7 and 8 (deviation) repeat the active row's 1 and 2, or are
  // cleared. With S=S and A=T the entries 1 to 8 become 1, 0, 1, 1, 0, 1, 1, 0.
  for (int32_t k = 1; k <= 2; ++k) {
    f[static_cast<size_t>(3 + k)] = alternate != 0 ? f[static_cast<size_t>(k)] : 0;
    f[static_cast<size_t>(6 + k)] = alternate != 0 ? f[static_cast<size_t>(k)] : 0;
  }
}

// Unlike the solve reader, this one keeps the value in its own case and raises only the first
// letter, so page names and sample texts are stored as typed. Several fields, such as repetitions
// and ciTail, are shared with that reader, and the last command to set them wins.
void Model::readStochasticOptions(std::span<const vstring> options) {
  if (threadErrorPending()) return;
  SolveSpec& s = solveSpec;
  const auto unquoted = [](std::string_view v) {
    std::string t(v);
    // The length test keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t;
  };
  for (const vstring& option : options) {
    const OptionParts parts = optionParts(option.view());
    if (parts.name.empty() || !parts.isSetting) continue;
    const std::string_view value = parts.value;
    const char letter = textchars::asciiUpper(parts.name[0]);
    // An empty value gives 0, which no switch or method accepts, so a setting without text is
    // refused in those cases.
    const char v = value.empty() ? 0 : textchars::asciiUpper(value[0]);
    double x = 0;
    int32_t n = 0;
    bool ok = true;
    switch (letter) {
      case optionLetter("stochastic", 'B'):
        ok = readNumber(value, x) && x > 0.0001 && x < 0.9999;
        if (ok) s.ciTail = 1 - x;
        break;
      case optionLetter("stochastic", 'C'): ok = readSwitch(v, s.coefUncertainty); break;
      case optionLetter("stochastic", 'D'): ok = readSwitch(v, s.diagonalCovariance); break;
      case optionLetter("stochastic", 'F'):
        // This is a fraction, not a percentage: 0.02 allows two failures in a hundred.
        ok = readNumber(value, x) && x >= 0 && x < 0.9;
        if (ok) s.failureFraction = x;
        break;
      case optionLetter("stochastic", 'I'):
        // Any other method is refused, as every other bad value is.
        ok = v == 'B' || v == 'N';
        if (ok) s.innovationMethod = v == 'B' ? 1 : 0;
        break;
      case optionLetter("stochastic", 'M'):
        ok = readNumber(value, x) && x > 0 && x < 100000;
        if (ok) s.covarianceMultiplier = x;
        break;
      case optionLetter("stochastic", 'P'): s.repetitionPageName = vstring(unquoted(value).c_str()); break;
      case optionLetter("stochastic", 'Q'): ok = readQuantileMethod(v, s.exactQuantiles); break;
      case optionLetter("stochastic", 'R'):
        ok = readInteger(value, n) && n >= 1;
        if (ok) s.repetitions = n;
        break;
      case optionLetter("stochastic", 'S'): s.innovationSampleText = vstring(unquoted(value).c_str()); break;
      case optionLetter("stochastic", 'V'): ok = readSwitch(v, s.scaleVariances); break;
      default: break;
    }
    if (!ok) fail(kBadSolveOption, option);
  }
}

}  // namespace tamrix
