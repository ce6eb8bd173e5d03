/*
 * Holds the state and rules of the unit-root dialog without any widgets, and turns a confirmed
 * answer into the test's options. runDialog copies the remembered state, adds defaults that suit
 * the series, sends the values through the modal dialog, and reads the answer back into the copy.
 * fromDialogState then sets the options, and the copy becomes the remembered state only if no
 * error is pending. refreshUnitRootControls is shared by the window and by the value readers and
 * writers, so that they agree on which list the spectral choice combo shows.
 */
#include "analysis/unitroot/unit_root_dialog.h"

#include <algorithm>
#include <cmath>

#include "analysis/unitroot/unit_root_test.h"
#include "data/series/series.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/unitroot/unit_root_tables.h"

namespace tamrix {
namespace {

namespace d = urootdialog;


// Test indexes of the dialog's list, in its order.
constexpr int32_t kIndexADF = 0;
constexpr int32_t kIndexDFGLS = 1;
constexpr int32_t kIndexPP = 2;
// Index 3, the Kwiatkowski-Phillips-Schmidt-Shin test, has no constant because no rule treats it
// separately.
constexpr int32_t kIndexERS = 4;
constexpr int32_t kIndexNgPerron = 5;
// A position in the criterion list, not in the test list. It is the one criterion that needs a
// p-value.
constexpr int32_t kTStatistic = 6;

// The index of the checked button of a group held as check states.
int32_t checkedIndex(std::initializer_list<int32_t> states) {
  int32_t i = 0;
  for (const int32_t s : states) {
    if (s != 0) return i;
    ++i;
  }
  // A group with no button set counts as having its first one set.
  return 0;
}

// Sets the state at the index to 1 and the others to 0. An index outside the list would clear the
// whole group, so callers clamp it first; index 1 of three gives 0, 1, 0.
void setChecked(int32_t index, std::initializer_list<int32_t*> states) {
  int32_t i = 0;
  for (int32_t* s : states) *s = i++ == index ? 1 : 0;
}

// The text as a number the way the command line reads it: upper-cased
// outside quotes, "NA" is NA.
double numberOf(const std::string& text) {
  vstring v(text.c_str());
  v.upperCaseOutsideQuotes();
  return v.toDouble();
}

int32_t integerOf(const std::string& text) { return vstring(text.c_str()).toInt(); }

}  // namespace

// One state for the whole process, returned by reference. runDialog works on a copy and assigns it
// here on success, so a cancelled dialog is not remembered.
UnitRootDialogState& rememberedUnitRootDialogState() {
  static UnitRootDialogState state;
  return state;
}

// The order defines testIndex. The index constants above, the bound 5 in the clamps and kTypes in
// fromDialogState follow it and must change with it.
const std::vector<std::string>& unitRootTestNames() {
  static const std::vector<std::string> names = {
      "Augmented Dickey-Fuller",           "Dickey-Fuller GLS (ERS)",
      "Phillips-Perron",                   "Kwiatkowski-Phillips-Schmidt-Shin",
      "Elliott-Rothenberg-Stock Point-Optimal", "Ng-Perron"};
  return names;
}

// The order defines the criterion indexes, and fromDialogState passes index + 1 to the test. The
// t-statistic must stay at the position held by kTStatistic.
const std::vector<std::string>& unitRootCriterionNames() {
  static const std::vector<std::string> names = {"Akaike Info Criterion", "Schwarz Info Criterion",
                                                 "Hannan-Quinn Criterion", "Modified Akaike",
                                                 "Modified Schwarz",      "Modified Hannan-Quinn",
                                                 "t-statistic"};
  return names;
}

// Derives what the dialog shows from the state. The state itself changes in one case only: None is
// replaced by Intercept when the test does not offer it.
UnitRootControlStates refreshUnitRootControls(UnitRootDialogState& state) {
  UnitRootControlStates c;
  const int32_t test = state.testIndex;
  c.noneEnabled = test == kIndexADF || test == kIndexPP;
  if (!c.noneEnabled && state.none != 0) setChecked(0, {&state.intercept, &state.trendIntercept, &state.none});
  // Methods 4 to 6 are the autoregressive ones. Method 0 is the default and depends on the test:
  // autoregressive for Elliott-Rothenberg-Stock and Ng-Perron, a kernel for the others.
  c.arMode = state.spectralMethodIndex >= 4 ||
             (state.spectralMethodIndex == 0 && (test == kIndexERS || test == kIndexNgPerron));
  c.lagGroupShown = test == kIndexADF || test == kIndexDFGLS;
  // Just the flags of the visible side are worked out; those of the other side keep their initial
  // values, so a caller has to look at lagGroupShown first.
  if (!c.lagGroupShown) {
    c.truncationCaption = c.arMode ? "Lag length" : "Bandwidth";
    c.spectralChoiceEnabled = state.spectralAutomatic != 0;
    c.userBandwidthEnabled = state.spectralUser != 0;
    c.spectralMaxLagShown = c.arMode && state.spectralAutomatic != 0;
    // Building on the flag above keeps the p-value out of the kernel mode, where an old criterion
    // index may still point at the t-statistic although bandwidth rules are listed.
    c.spectralPValueShown = c.spectralMaxLagShown && state.spectralCriterionIndex == kTStatistic;
  } else {
    c.lagCriterionEnabled = state.automaticLag != 0;
    c.userLagEnabled = state.userLag != 0;
    c.lagPValueShown = state.automaticLag != 0 && state.lagCriterionIndex == kTStatistic;
  }
  // The caption names what the default stands for and has to agree with the way fromDialogState
  // replaces method 8.
  const char* first = test == kIndexERS        ? "Default  (AR spectral OLS)"
                      : test == kIndexNgPerron ? "Default  (AR GLS-detrended)"
                                               : "Default  (Bartlett kernel)";
  c.spectralMethods = {first,
                       "Bartlett kernel",
                       "Parzen kernel",
                       "Quadratic spectral kernel",
                       "AR spectral - OLS",
                       "AR spectral - OLS detrended",
                       "AR spectral - GLS detrended"};
  if (c.arMode) {
    c.spectralChoices = unitRootCriterionNames();
    // Each mode has its own index, so a choice made in one list is still there after a visit to
    // the other.
    c.spectralChoiceIndex = state.spectralCriterionIndex;
  } else {
    c.spectralChoices = {"Newey-West Bandwidth", "Andrews Bandwidth"};
    c.spectralChoiceIndex = state.bandwidthMethodIndex;
  }
  return c;
}

void writeUnitRootDialogValues(const UnitRootDialogState& s, ui::DialogValues& v) {
  v.setNumber(d::kLevel, checkedIndex({s.level, s.firstDifference, s.secondDifference}));
  v.setNumber(d::kIntercept, checkedIndex({s.intercept, s.trendIntercept, s.none}));
  v.setNumber(d::kAutomaticLag, checkedIndex({s.automaticLag, s.userLag}));
  v.setNumber(d::kSpectralAutomatic, checkedIndex({s.spectralAutomatic, s.spectralUser}));
  v.setText(d::kUserLagText, s.userLagText);
  v.setText(d::kMaxLagText, s.maxLagText);
  v.setText(d::kLagPValueText, s.lagPValueText);
  v.setText(d::kSpectralMaxLagText, s.spectralMaxLagText);
  v.setText(d::kUserBandwidthText, s.userBandwidthText);
  v.setText(d::kSpectralPValueText, s.spectralPValueText);
  v.setNumber(d::kTest, s.testIndex);
  v.setNumber(d::kLagCriterion, s.lagCriterionIndex);
  v.setNumber(d::kSpectralMethod, s.spectralMethodIndex);
  // Combo 733 lists criteria or bandwidth rules by the mode; its index is
  // the one of the list it shows.
  UnitRootDialogState copy = s;
  // The rules take a state they may change, while the caller's is const, so they run on the copy.
  v.setNumber(d::kSpectralChoice, refreshUnitRootControls(copy).spectralChoiceIndex);
}

// A missing radio value selects the first button of its group, whereas a missing combo value keeps
// the index already in the state. Texts are cut to the limit.
void readUnitRootDialogValues(UnitRootDialogState& s, const ui::DialogValues& v) {
  constexpr size_t kLimit = UnitRootDialogState::kTextLimit;
  setChecked(std::clamp(v.number(d::kLevel, 0), 0, 2), {&s.level, &s.firstDifference, &s.secondDifference});
  setChecked(std::clamp(v.number(d::kIntercept, 0), 0, 2), {&s.intercept, &s.trendIntercept, &s.none});
  setChecked(std::clamp(v.number(d::kAutomaticLag, 0), 0, 1), {&s.automaticLag, &s.userLag});
  setChecked(std::clamp(v.number(d::kSpectralAutomatic, 0), 0, 1), {&s.spectralAutomatic, &s.spectralUser});
  s.userLagText = leadingText(v.text(d::kUserLagText), kLimit);
  s.maxLagText = leadingText(v.text(d::kMaxLagText), kLimit);
  s.lagPValueText = leadingText(v.text(d::kLagPValueText), kLimit);
  s.spectralMaxLagText = leadingText(v.text(d::kSpectralMaxLagText), kLimit);
  s.userBandwidthText = leadingText(v.text(d::kUserBandwidthText), kLimit);
  s.spectralPValueText = leadingText(v.text(d::kSpectralPValueText), kLimit);
  // The upper bounds are the last positions of lists with six tests, seven criteria and seven
  // methods.
  s.testIndex = std::clamp(v.number(d::kTest, s.testIndex), 0, 5);
  s.lagCriterionIndex = std::clamp(v.number(d::kLagCriterion, s.lagCriterionIndex), 0, 6);
  s.spectralMethodIndex = std::clamp(v.number(d::kSpectralMethod, s.spectralMethodIndex), 0, 6);
  // The mode of combo 733 follows from the test and method just read.
  UnitRootDialogState probe = s;
  // The test and the method must be read before this point. With method 0,
  // Elliott-Rothenberg-Stock gives criteria 0 to 6 and Phillips-Perron gives bandwidth rules 0 to
  // 1. The index of the mode not shown is left as it was.
  const bool arMode = refreshUnitRootControls(probe).arMode;
  if (arMode) {
    s.spectralCriterionIndex = std::clamp(v.number(d::kSpectralChoice, s.spectralCriterionIndex), 0, 6);
  } else {
    s.bandwidthMethodIndex = std::clamp(v.number(d::kSpectralChoice, s.bandwidthMethodIndex), 0, 1);
  }
  (void)refreshUnitRootControls(s);
}

// Fills in lags and bandwidth that suit the series, but leaves the state alone without a series or
// sample. With no usable observation it sets a thread error, which runDialog checks before it
// opens the dialog.
void UnitRootTest::setDefaultsForSeries(UnitRootDialogState& state) const {
  if (testSeries == nullptr || testSample == nullptr) return;
  const int32_t t = usableObservations(*testSeries, *testSample, 0);
  if (t < 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  // Cut to the limit before the comparison, because the remembered name was cut in the same way.
  const std::string name = leadingText(std::string(testSeries->nameTempString().view()), UnitRootDialogState::kNameLimit);
  const bool otherSeries = name != state.lastSeriesName;
  // Typed maximum lags survive a second dialog on the same series and sample size; a change of
  // either brings the default back.
  if (t != state.lastObservations || otherSeries) {
    const std::string maxLag = std::to_string(defaultMaxLag(t, 0));
    state.maxLagText = maxLag;
    state.spectralMaxLagText = maxLag;
  }
  // The fixed lag and bandwidth are replaced for another series only, not when just the number of
  // observations has changed.
  if (otherSeries) {
    // Gives 1 up to 60 observations, 2 from 61 to 100, and 4 above that: 120 observations make 1 +
    // 1 + 2.
    state.userLagText = std::to_string(1 + (t > 60 ? 1 : 0) + (t > 100 ? 2 : 0));
    // The bandwidth grows slowly with the sample: 100 observations give 4, and 50 give about 3.43,
    // cut to 3.
    state.userBandwidthText = std::to_string(static_cast<int32_t>(std::floor(4.0 * std::pow(t / 100.0, 2.0 / 9.0))));
  }
  state.lastSeriesName = name;
  state.lastObservations = t;
}

// The options are reset first, so those that the chosen branch does not set keep their defaults
// and nothing remains from an earlier test.
void UnitRootTest::fromDialogState(const UnitRootDialogState& state) {
  resetOptions();
  static constexpr int32_t kTypes[] = {kUnitRootADF, kUnitRootDFGLS, kUnitRootPP,
                                       kUnitRootKPSS, kUnitRootERS, kUnitRootNgPerron};
  testType = kTypes[std::clamp(state.testIndex, 0, 5)];
  difference = state.firstDifference != 0 ? 1 : state.secondDifference != 0 ? 2 : 0;
  // 0 is no deterministic term, 1 the intercept, 2 the trend and intercept. A group with nothing
  // set ends as the intercept.
  exogenous = state.none != 0 ? 0 : state.trendIntercept != 0 ? 2 : 1;
  if (testType == kUnitRootADF || testType == kUnitRootDFGLS) {
    if (state.automaticLag != 0) {
      // Moved up by one because 0 means a fixed lag, as the other branch sets it.
      lagCriterion = state.lagCriterionIndex + 1;
      maxLag = integerOf(state.maxLagText);
      // The p-value is parsed only where its box applies, so leftover text in a hidden box cannot
      // affect the result.
      if (state.lagCriterionIndex == kTStatistic) lagPValue = numberOf(state.lagPValueText);
    } else {
      lagCriterion = 0;
      lag = integerOf(state.userLagText);
    }
    return;
  }
  // Indexed by the method combo. The 8 marks the default and is replaced on the next lines, so it
  // does not stay in spectralMethod; 2 to 4 are the kernels and 5 to 7 the autoregressive methods.
  static constexpr int32_t kMethods[] = {8, 2, 3, 4, 5, 6, 7};
  spectralMethod = kMethods[std::clamp(state.spectralMethodIndex, 0, 6)];
  // Example: index 0 gives 8, which becomes 5 for Elliott-Rothenberg-Stock, 7 for Ng-Perron and 2,
  // the Bartlett kernel, for the other spectral tests.
  if (spectralMethod == 8) spectralMethod = testType == kUnitRootERS ? 5 : testType == kUnitRootNgPerron ? 7 : 2;
  // The user's number goes to bandwidth for both kinds of method, even where the dialog labels it
  // a lag length.
  if (state.spectralUser != 0) {
    bandwidthMethod = 0;
    bandwidth = numberOf(state.userBandwidthText);
    return;
  }
  if (spectralMethod >= 2 && spectralMethod <= 4) {
    bandwidthMethod = state.bandwidthMethodIndex == 0 ? 1 : 2;
    return;
  }
  // What is left is an autoregressive method with automatic lag choice. It uses the criterion
  // numbering of the lag tests, and bandwidthMethod 5 marks this case.
  lagCriterion = state.spectralCriterionIndex + 1;
  maxLag = integerOf(state.spectralMaxLagText);
  bandwidthMethod = 5;
  if (state.spectralCriterionIndex == kTStatistic) lagPValue = numberOf(state.spectralPValueText);
}

// Returns 0 when the options are set from a confirmed dialog, and 2 when an error is pending, the
// user cancels or breaks, or an entry cannot be used.
int32_t UnitRootTest::runDialog() {
  if (threadErrorPending()) return 2;
  UnitRootDialogState state = rememberedUnitRootDialogState();
  setDefaultsForSeries(state);
  if (threadErrorPending()) return 2;
  (void)refreshUnitRootControls(state);
  ui::DialogRequest request;
  request.templateName = urootdialog::kTemplate;
  writeUnitRootDialogValues(state, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Messages are pumped after the dialog closes, so a break requested meanwhile also counts as a
  // cancel.
  if (!answer.confirmed() || pumpMessagesAndCheckBreak() != 0) return 2;
  readUnitRootDialogValues(state, answer.values);
  fromDialogState(state);
  // The number conversions report through the thread error. By now the test's options are
  // overwritten, but the remembered state still holds the last accepted choices.
  if (threadErrorPending()) {
    showThreadError();
    return 2;
  }
  rememberedUnitRootDialogState() = state;
  return 0;
}

}  // namespace tamrix
