/*
 * Turns UROOT option words into the settings of a unit root test and packs finished results into
 * an eight-element matrix. parseOptions resets the settings, then either hands over to the dialog
 * or feeds the words one at a time to readOption, which writes straight into the test object. It
 * then settles values that depend on several options and ends in validate, which both adjusts and
 * refuses combinations. saveResults works from the same object later, passing through resultVector
 * and storing a matrix when a save name was given.
 */
#include "analysis/unitroot/unit_root_test.h"

#include <cmath>

#include "data/matrix/matrix.h"
#include "objects/object_names.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/argument_list.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Upper bound on the scan of the option array in parseOptions, which otherwise stops at the first
// empty string.
constexpr int32_t kMaxOptions = 20;

void unrecognized(const vstring& option) {
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstring("UROOT"));
}

bool isOneOf(const vstring& v, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (v.equals(vstring(w))) return true;
  }
  return false;
}

// The exogenous code of a word, or -1.
int32_t exogenousWord(const vstring& v) {
  if (isOneOf(v, {"N", "NONE"})) return 0;
  if (isOneOf(v, {"C", "CONST"})) return 1;
  if (isOneOf(v, {"T", "TREND"})) return 2;
  return -1;
}

int32_t integerOf(const vstring& v) { return v.toInt(); }

// Reads one option; false after error 1014.
bool readOption(UnitRootTest& r, const vstring& option, int32_t& plainNumber, bool& methodGiven) {
  // A zero position means there is no equals sign, so the option is a bare number or a single
  // word. Settings are written as each option is read, so a later failure leaves the earlier ones
  // in place.
  if (option.findChar('=') == 0) {
    if (option.isNumericText()) {
      const double x = option.toDouble();
      // The number is only held here, since its meaning depends on the test type, which a later
      // word may still change. A NaN becomes -1, the same as no number, and a second bare number
      // replaces the first.
      plainNumber = std::isnan(x) ? -1 : truncatedInt32(x);
      return true;
    }
    if (option.equals(vstring("ADF"))) {
      r.testType = kUnitRootADF;
    } else if (isOneOf(option, {"PP", "H"})) {
      r.testType = kUnitRootPP;
    } else if (option.equals(vstring("KPSS"))) {
      r.testType = kUnitRootKPSS;
    } else if (option.equals(vstring("DFGLS"))) {
      r.testType = kUnitRootDFGLS;
    } else if (option.equals(vstring("ERS"))) {
      r.testType = kUnitRootERS;
    } else if (isOneOf(option, {"NP", "NGP"})) {
      r.testType = kUnitRootNgPerron;
    } else if (exogenousWord(option) >= 0) {
      r.exogenous = exogenousWord(option);
    } else if (!option.equals(vstring("PROMPT"))) {
      unrecognized(option);
      return false;
    }
    return true;
  }
  const vstring key(nameBeforeEquals(option));
  const vstring value(valueAfterEquals(option));
  const bool numeric = value.isNumericText();
  if (key.equals(vstring("EXOG"))) {
    const int32_t e = exogenousWord(value);
    if (e < 0) {
      unrecognized(option);
      return false;
    }
    r.exogenous = e;
  } else if (key.equals(vstring("I1")) && numeric) {
    r.integratedCount = integerOf(value);
  } else if (key.equals(vstring("MINLAG")) && numeric) {
    r.minLag = integerOf(value);
  } else if (key.equals(vstring("MAXLAG")) && numeric) {
    r.maxLag = integerOf(value);
  } else if (isOneOf(key, {"DIF", "D"})) {
    // A value that is not numeric is accepted and means no differencing.
    r.difference = numeric ? integerOf(value) : 0;
  } else if (key.equals(vstring("HAC"))) {
    static constexpr struct {
      const char* word;
      int32_t method;
    } kMethods[] = {{"BT", 2}, {"PR", 3}, {"QS", 4}, {"AR", 6}, {"ARDT", 5}, {"ARGLS", 7}};
    bool found = false;
    for (const auto& m : kMethods) {
      if (value.equals(vstring(m.word))) {
        r.spectralMethod = m.method;
        found = true;
      }
    }
    if (!found) {
      unrecognized(option);
      return false;
    }
  } else if (key.equals(vstring("INFO"))) {
    // Several words share one criterion: SIC, SC and BIC all give 2.
    static constexpr struct {
      const char* word;
      int32_t criterion;
    } kCriteria[] = {{"AIC", 1},  {"SIC", 2},  {"SC", 2},  {"BIC", 2},   {"HQC", 3},  {"HQ", 3},
                     {"MAIC", 4}, {"MSIC", 5}, {"MSC", 5}, {"MHQC", 6},  {"MHQ", 6},  {"TSTAT", 7}};
    bool found = false;
    for (const auto& c : kCriteria) {
      if (value.equals(vstring(c.word))) {
        r.lagCriterion = c.criterion;
        found = true;
      }
    }
    if (!found) {
      unrecognized(option);
      return false;
    }
  } else if (key.equals(vstring("LAGPVAL"))) {
    r.lagPValue = value.toDouble();
  } else if (isOneOf(key, {"B", "BAND", "BW"})) {
    if (value.equals(vstring("A"))) {
      r.bandwidthMethod = 2;
      // Records that a rule was named explicitly, which a numeric bandwidth does not do.
      // parseOptions needs this because bandwidthMethod already starts at 1, so the value alone
      // cannot show whether NW was typed.
      methodGiven = true;
    } else if (value.equals(vstring("NW"))) {
      r.bandwidthMethod = 1;
      methodGiven = true;
    } else if (numeric) {
      r.bandwidth = value.parseNumberLenient();
    } else {
      unrecognized(option);
      return false;
    }
  } else if (key.equals(vstring("LAG"))) {
    if (!numeric) {
      unrecognized(option);
      return false;
    }
    r.lag = integerOf(value);
  } else if (key.equals(vstring("SAVE"))) {
    r.saveName = value;
  } else {
    // I1, MINLAG and MAXLAG with a non-numeric value also end here, because their branches require
    // numeric.
    unrecognized(option);
    return false;
  }
  return true;
}

}  // namespace

// The sample is copied, so later changes to the caller's sample do not reach the test. Only
// results are cleared here; options get their defaults when parseOptions runs.
UnitRootTest::UnitRootTest(series* s, const sample& smp) : testSeries(s), testSample(new sample(smp)) {
  clearResults();
}

UnitRootTest::UnitRootTest(const sample& smp) : testSample(new sample(smp)) { clearResults(); }

UnitRootTest::~UnitRootTest() = default;

void UnitRootTest::resetOptions() {
  testType = kUnitRootADF;
  exogenous = 1;
  // 8 is a placeholder for "not chosen"; parseOptions replaces it once the test type is known.
  spectralMethod = 8;
  lagCriterion = 2;
  integratedCount = 1;
  // Negative bandwidth and lag mean "not given", so zero remains a usable value for both.
  bandwidth = -1.0;
  lag = -1;
  minLag = 0;
  maxLag = -1;
  difference = 0;
  bandwidthMethod = 1;
  panelFlag = 0;
  saveName = vstring();
}

void UnitRootTest::clearResults() {
  observations = 0;
  cvSampleSize = 0;
  // NA marks a figure as not computed, which keeps it distinct from a genuine zero.
  statistic = statistic2 = pValue = pValue2 = NA;
  for (int32_t i = 0; i < 3; ++i) criticalValues[i] = criticalValues2[i] = NA;
  longRunVariance = residualVariance = NA;
}

int32_t UnitRootTest::parseOptions(const vstring* options) {
  resetOptions();
  // Without a user to answer, the words stand (a program's PROMPT included).
  if (options == nullptr || (promptAllowed(options) && ui::canAskUser())) return runDialog();
  int32_t plainNumber = -1;
  bool methodGiven = false;
  for (int32_t i = 0; options != nullptr && i < kMaxOptions && !options[i].isEmpty(); ++i) {
    if (!readOption(*this, options[i], plainNumber, methodGiven)) return -1;
  }
  // Must wait until all words are read and come before arSpectral is computed. With NP and no HAC,
  // 8 becomes 7 and counts as autoregressive; left at 8 it would fall outside 5 to 7.
  if (spectralMethod == 8) {
    spectralMethod = testType == kUnitRootERS ? 5 : testType == kUnitRootNgPerron ? 7 : 2;
  }
  const bool arSpectral = spectralMethod >= 5 && spectralMethod <= 7;
  if (plainNumber >= 0) {
    // A bare 4 means lag 4 for ADF and DFGLS but bandwidth 4 for the other tests. An explicit LAG=
    // or B= wins, whatever the order of the words.
    if (testType == kUnitRootADF || testType == kUnitRootDFGLS) {
      if (lag < 0) lag = plainNumber;
    } else if (bandwidth < 0.0) {
      bandwidth = plainNumber;
    }
  }
  // For the autoregressive methods the order travels in bandwidth, so LAG=3 with HAC=AR gives
  // bandwidth 3, even over a B= value. This has to precede the next test, which looks for an unset
  // bandwidth.
  if (lag >= 0 && arSpectral) bandwidth = lag;
  // An automatic AR order follows the lag criterion, unless a kernel
  // bandwidth rule was asked for, which the check then refuses.
  if (bandwidth == -1.0 && arSpectral && !methodGiven) bandwidthMethod = 5;
  return validate();
}

// Returns 0 when the settings can be used, or -1 with a thread error set. It also rewrites
// settings, so callers should read them only afterwards.
int32_t UnitRootTest::validate() {
  namespace e = unitrooterror;
  if (integratedCount < 1 || integratedCount > 12) {
    threadErrorSet(e::kIntegratedCount);
    return -1;
  }
  // Applied after the range check: I1=3 with KPSS quietly becomes 1, while I1=13 is an error for
  // every test.
  if (integratedCount > 1 && testType != kUnitRootADF) integratedCount = 1;
  if (difference < 0 || difference > 2) {
    threadErrorSet(e::kInvalidDifference);
    return -1;
  }
  // A fixed lag turns off automatic selection, and doing so first also exempts it from the lag
  // range check below.
  if (lag >= 0) lagCriterion = 0;
  // Clearing the rule here lets HAC=AR with B=4 pass the later check, whereas HAC=AR with B=NW
  // keeps rule 1 and is refused.
  if (bandwidth >= 0.0) bandwidthMethod = 0;
  // The untouched pair 0 and -1 is let through although -1 is below 0. Once either is changed the
  // order counts, so MINLAG=2 needs a MAXLAG of at least 2.
  if (lagCriterion != 0 && (minLag != 0 || maxLag != -1) && maxLag < minLag) {
    threadErrorSet(e::kLagRange);
    return -1;
  }
  const bool arSpectral = spectralMethod >= 5 && spectralMethod <= 7;
  if (bandwidthMethod == 5 && !arSpectral) spectralMethod = 7;
  if ((bandwidthMethod == 1 || bandwidthMethod == 2) && arSpectral) {
    threadErrorSet(e::kArWithAutomaticBandwidth);
    return -1;
  }
  // Indexed by testType, so the entries must follow the numbering of the test types. The null
  // entries are not reached, because the condition below starts at KPSS.
  static constexpr const char* kNeedsConstant[] = {nullptr,        nullptr,       nullptr, "KPSS test.",
                                                   "DF-GLS test.", "ERS test.",   "Ng-Perron test."};
  if (testType >= kUnitRootKPSS && testType <= kUnitRootNgPerron && exogenous != 1 && exogenous != 2) {
    threadErrorSetWithTexts(e::kDeterministicTerms, vstring(), vstring(kNeedsConstant[testType]));
    return -1;
  }
  return 0;
}

// Fills eight slots whose meaning partly depends on the test; slots that do not apply stay NA. The
// two pointers matter only for Ng-Perron, and a null one yields NA.
bool UnitRootTest::resultVector(std::array<double, 8>& out, const double* msb, const double* mzt) const {
  if (testType < kUnitRootADF || testType > kUnitRootNgPerron) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("Unknown unit root test type"));
    return false;
  }
  out.fill(NA);
  out[0] = observations;
  // Lag tests report their lag, the others their bandwidth cut to a whole number, so 4.7 is stored
  // as 4. A negative value leaves the slot NA.
  const double used = testType == kUnitRootADF || testType == kUnitRootDFGLS ? lag : std::trunc(bandwidth);
  if (used >= 0.0) out[1] = used;
  // These two tests put statistic2 in the main slot. Ng-Perron still reports statistic, in slot 5,
  // while ERS leaves slots 3 to 5 as NA.
  const bool second = testType == kUnitRootERS || testType == kUnitRootNgPerron;
  out[2] = second ? statistic2 : statistic;
  if (testType == kUnitRootNgPerron) {
    out[3] = mzt != nullptr ? *mzt : NA;
    out[4] = msb != nullptr ? *msb : NA;
    out[5] = statistic;
  } else if (testType != kUnitRootERS) {
    out[3] = pValue;
  }
  out[6] = longRunVariance;
  out[7] = maxLag;
  return true;
}

void UnitRootTest::saveResults(const double* msb, const double* mzt) {
  if (saveName.isEmpty()) return;
  std::array<double, 8> v{};
  // An error already pending on the thread also stops the save, so no matrix is created after a
  // failed run.
  if (!resultVector(v, msb, mzt) || threadErrorPending()) return;
  auto* m = new Matrix(1, 8, true);
  for (int32_t i = 0; i < 8; ++i) *m->elementAt(i, 0) = v[i];
  (void)placeNewObject(m, saveName, false, false, vstring(), nullptr, false);
}

}  // namespace tamrix
