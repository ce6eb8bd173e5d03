/*
 * Moves solve settings into the texts and button states of the options sheet and back again.
 * fillFrom formats numbers as text and derives the paired buttons; writeTo parses the texts, tests
 * their ranges and rebuilds the settings that depend on one another. The two are not exact
 * inverses, since writeTo clears flags that have no use without an alternate and clamps some
 * numbers. Most texts that are not numbers are passed over there without an error, leaving the old
 * setting.
 */
#include "model/solve_options_transfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/solve_spec.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kValueOutOfRange = 296;

std::string cut(const std::string& s, size_t limit) { return s.size() > limit ? s.substr(0, limit) : s; }

// A true result means a finite number. On false out may already have been changed, so callers read
// it only after true.
bool number(const std::string& text, double& out) {
  if (!isNumericText(text.c_str())) return false;
  const char* end = nullptr;
  out = scanCNumber(text.c_str(), &end);
  return end != text.c_str() && std::isfinite(out);
}

// Only the first error of a write-back is kept for the caller.
void raise(int32_t code, const char* field) {
  if (threadErrorPending()) return;
  if (field == nullptr) {
    threadErrorSet(code);
  } else {
    threadErrorSetWithTexts(code, vstring(field), vstring());
  }
}

std::string twelveDigits(double v) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, v);
  return buffer;
}

}  // namespace

std::string solverPageNumber(double value) {
  std::string s = twelveDigits(value);
  // A three-digit exponent ("e-008") shows with two.
  const size_t e = s.find_first_of("eE");
  // The length test matches an exponent of a sign and exactly three digits. For 1e-008 the e is at
  // 1 and the length is 6, so the character at 3 goes and 1e-08 remains; 1e-100 has no leading
  // zero and stays.
  if (e != std::string::npos && s.size() == e + 5 && s[e + 2] == '0') s.erase(e + 2, 1);
  return s;
}

void SolveOptionsTransfer::fillFrom(const SolveSpec& s, bool solveAlternate) {
  deterministic = s.stochastic == 0 ? 1 : 0;
  stochastic = s.stochastic != 0 ? 1 : 0;
  dynamicSolution = s.dynamic != 0 ? 1 : 0;
  fit = s.equationInteractions == 0 ? 1 : 0;
  staticSolution = dynamicSolution == 0 && fit == 0 ? 1 : 0;
  // A stochastic model shows structural as off, and writeTo stores it as off for such a model too.
  structural = s.stochastic == 0 ? s.structural : 0;
  sampleText = cut(std::string(s.sampleText.view()), kSampleChars);
  trackFlags = s.trackFlags;
  // The active standard deviation is preset for a deterministic model. Only the working copy
  // changes here, but writeTo stores the flag with the others.
  if (s.stochastic == 0) trackFlags[1] = 1;
  // While no alternate is solved, its deviation and bounds boxes mirror the active scenario's.
  // writeTo drops both again unless entry 3 is on.
  if (!solveAlternate) {
    trackFlags[4] = trackFlags[1];
    trackFlags[5] = trackFlags[2];
  }
  maxIterations = std::to_string(s.maxIterations);
  convergence = solverPageNumber(s.convergence);
  zeroSmallBelow = cut(solverPageNumber(s.zeroSmallBelow), kThresholdChars);
  multiplier = twelveDigits(s.covarianceMultiplier);
  // The size is cut to five decimals. The 1e-7 lifts a product that rounding left just under a
  // whole number: a ciTail of 0.05 gives about 95000, then 0.95, where a plain floor might give
  // 0.94999.
  intervalSize = twelveDigits(std::floor((1.0 - s.ciTail) * 100000.0 + 1e-7) / 100000.0);
  failedPercent = twelveDigits(s.failureFraction * 100.0);
  successes = std::to_string(s.repetitions);
  trackedList = cut(std::string(s.trackedList.view()), kTrackedChars);
  tracedList = cut(std::string(s.tracedList.view()), kTracedChars);
  pageName = cut(std::string(s.repetitionPageName.view()), kPageNameChars);
  innovationSample = cut(std::string(s.innovationSampleText.view()), kSampleChars);
  exactQuantiles = s.exactQuantiles;
  // The second button of a pair is derived for display. writeTo reads only exactQuantiles,
  // stochastic, trackAll and startFromActuals of such pairs.
  reducedMemory = s.exactQuantiles == 0 ? 1 : 0;
  replacePage = s.replaceRepetitionPage;
  innovationMethod = s.innovationMethod;
  diagonalCovariance = s.diagonalCovariance;
  scaleVariances = s.scaleVariances;
  coefUncertainty = s.coefUncertainty;
  trackAll = s.trackAll;
  trackListed = s.trackAll == 0 ? 1 : 0;
  verbose = s.verbose;
  solverKind = s.solverKind;
  orderBlocks = s.orderBlocks;
  analyticJacobian = s.analyticJacobian;
  solverVariant = s.solverVariant;
  startFromActuals = s.startFromActuals;
  startFromPrevious = s.startFromActuals == 0 ? 1 : 0;
  stopOnMissing = s.stopOnMissing;
  initExcludedFromActuals = s.initExcludedFromActuals;
  terminalCondition = s.terminalCondition;
  bothDirections = s.bothDirections;
  roundDigitsOn = s.roundDigitsOn;
  zeroSmallOn = s.zeroSmallOn;
  roundDigits = std::to_string(s.roundDigits);
}

// The order of the tests decides which error the caller sees when several texts are out of range.
// v is scratch for one text at a time and is read only after number has returned true.
void SolveOptionsTransfer::writeTo(SolveSpec& s) const {
  double v = 0;
  if (number(convergence, v)) {
    // The ceiling is 0.01 inclusive here, while the solve command takes values up to 0.2.
    if (v > 0.01 || v < 1e-15) {
      raise(errorcode::kConvergenceOutOfRange, nullptr);
    } else {
      s.convergence = v;
    }
  }
  if (number(maxIterations, v)) {
    if (v <= 0 || v > 100000) {
      raise(errorcode::kIterationsOutOfRange, nullptr);
    } else {
      s.maxIterations = static_cast<int32_t>(v);
    }
  }
  // Static and fit both turn the dynamics off, and fit also turns the equation interactions off.
  // dynamicSolution itself is not consulted.
  s.dynamic = staticSolution != 0 || fit != 0 ? 0 : 1;
  s.equationInteractions = fit != 0 ? 0 : 1;
  // Structural is a deterministic choice only.
  s.structural = stochastic != 0 ? 0 : structural;
  s.solverVariant = solverVariant;
  s.stopOnMissing = stopOnMissing;
  s.startFromActuals = startFromActuals;
  s.stochastic = stochastic;
  s.verbose = verbose;
  s.innovationMethod = innovationMethod;
  const bool solveAlternate = trackFlags[3] != 0;
  for (size_t k = 0; k < 9; ++k) {
    // Entries 6 to 8 are not taken from the sheet: they are cleared here and derived below when a
    // stochastic solve has an alternate.
    s.trackFlags[k] = (k >= 4 && k <= 5 && !solveAlternate) || k >= 6 ? 0 : trackFlags[k];
  }
  // The deviation row keeps a statistic when either scenario keeps it: entries 1 and 5 alone turn
  // on both 7 and 8.
  if (stochastic != 0 && solveAlternate) {
    s.trackFlags[6] = 1;
    s.trackFlags[7] = s.trackFlags[1] != 0 || s.trackFlags[4] != 0 ? 1 : 0;
    s.trackFlags[8] = s.trackFlags[2] != 0 || s.trackFlags[5] != 0 ? 1 : 0;
  }
  s.innovationSampleText = vstring(innovationSample.c_str());
  s.exactQuantiles = exactQuantiles;
  if (number(intervalSize, v)) {
    if (v > 0.0001 && v < 0.9999) {
      s.ciTail = 1.0 - v;
    } else {
      raise(kValueOutOfRange, "Interval size");
    }
  }
  if (number(successes, v)) {
    if (v > 0 && v <= 2147483647.0) {
      s.repetitions = static_cast<int32_t>(v);
    } else {
      raise(kValueOutOfRange, "Successes");
    }
  }
  s.sampleText = vstring(sampleText.c_str());
  s.solverKind = solverKind;
  s.trackAll = trackAll;
  s.trackedList = vstring(asciiUpperCopy(trackedList).c_str());
  s.tracedList = vstring(asciiUpperCopy(tracedList).c_str());
  s.roundDigitsOn = roundDigitsOn;
  s.zeroSmallOn = zeroSmallOn;
  // Digits are clamped rather than refused: 4.7 becomes 4, 20 becomes 12, and text that is no
  // number becomes 1.
  const double digits = number(roundDigits, v) ? v : 1;
  s.roundDigits = static_cast<int32_t>(std::clamp(std::floor(digits), 1.0, 12.0));
  // The threshold is clamped too: 0.5 becomes 0.1, and text that is no number becomes 0.
  const double threshold = number(zeroSmallBelow, v) ? v : 0;
  s.zeroSmallBelow = std::clamp(threshold, 0.0, 0.1);
  s.terminalCondition = terminalCondition;
  s.bothDirections = bothDirections;
  s.initExcludedFromActuals = initExcludedFromActuals;
  if (number(multiplier, v)) {
    if (v > 1e-10 && v < 1e6) {
      s.covarianceMultiplier = v;
    } else {
      raise(kValueOutOfRange, "Covariance multiplier");
    }
  }
  if (number(failedPercent, v)) {
    if (v >= 0 && v < 100) {
      s.failureFraction = v / 100.0;
    } else {
      raise(kValueOutOfRange, "Failed percentage");
    }
  }
  s.diagonalCovariance = diagonalCovariance;
  s.scaleVariances = scaleVariances;
  s.coefUncertainty = coefUncertainty;
  s.repetitionPageName = vstring(pageName.c_str());
  s.replaceRepetitionPage = replacePage;
  s.orderBlocks = orderBlocks;
  s.analyticJacobian = analyticJacobian;
}

}  // namespace tamrix
