#pragma once
// The unit-root test's dialog ("SERIES_UROOT"): the state it edits, which
// the program remembers between runs for every series, the defaults taken
// from the series before it opens, the rules that decide which controls
// take part, and the copy of an accepted state into the test's record.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

namespace ui {
class DialogValues;
}

namespace urootdialog {
inline constexpr const char* kTemplate = "SERIES_UROOT";
inline constexpr int32_t kTest = 679;
inline constexpr int32_t kLagCriterion = 680;
inline constexpr int32_t kLevel = 685;  // group: level, 1st, 2nd difference
inline constexpr int32_t kFirstDifference = 686;
inline constexpr int32_t kSecondDifference = 687;
inline constexpr int32_t kIntercept = 691;  // group: intercept, trend and intercept, none
inline constexpr int32_t kTrendIntercept = 692;
inline constexpr int32_t kNone = 693;
inline constexpr int32_t kLagGroup = 695;
inline constexpr int32_t kMaxLagLabel = 698;
inline constexpr int32_t kAutomaticLag = 699;  // group: automatic, user lag
inline constexpr int32_t kUserLag = 700;
inline constexpr int32_t kUserLagText = 701;
inline constexpr int32_t kMaxLagText = 702;
inline constexpr int32_t kSpectralGroup = 704;
inline constexpr int32_t kTruncationGroup = 718;
inline constexpr int32_t kSpectralMethod = 719;
inline constexpr int32_t kSpectralAutomatic = 730;  // group: automatic, user bandwidth
inline constexpr int32_t kSpectralUser = 731;
inline constexpr int32_t kUserBandwidthText = 732;
inline constexpr int32_t kSpectralChoice = 733;
inline constexpr int32_t kSpectralMaxLagText = 734;
inline constexpr int32_t kSpectralMaxLagLabel = 735;
inline constexpr int32_t kLagPValueText = 742;
inline constexpr int32_t kLagPValueLabel = 743;
inline constexpr int32_t kSpectralPValueText = 744;
inline constexpr int32_t kSpectralPValueLabel = 745;
}  // namespace urootdialog

struct UnitRootDialogState {
  static constexpr size_t kTextLimit = 2047;
  static constexpr size_t kNameLimit = 32;

  int32_t level = 1, firstDifference = 0, secondDifference = 0;
  int32_t intercept = 1, trendIntercept = 0, none = 0;
  int32_t automaticLag = 1, userLag = 0;
  std::string userLagText = "1";
  std::string maxLagText;
  std::string lagPValueText = "0.1";
  int32_t spectralAutomatic = 1, spectralUser = 0;
  std::string spectralMaxLagText;
  std::string userBandwidthText = "1";
  std::string spectralPValueText = "0.1";
  int32_t testIndex = 0;
  int32_t lagCriterionIndex = 1;
  int32_t spectralCriterionIndex = 1;
  int32_t bandwidthMethodIndex = 0;
  int32_t spectralMethodIndex = 0;
  int32_t lastObservations = 0;
  std::string lastSeriesName;
};

// What the dialog shows for a state, by its refresh rules.
struct UnitRootControlStates {
  bool noneEnabled = true;
  bool arMode = false;
  bool lagGroupShown = true;  // else the two spectral groups
  std::string truncationCaption;
  bool spectralChoiceEnabled = false;
  bool userBandwidthEnabled = false;
  bool spectralMaxLagShown = false;
  bool spectralPValueShown = false;
  bool lagCriterionEnabled = false;  // with the maximum lags and their label
  bool userLagEnabled = false;
  bool lagPValueShown = false;
  std::vector<std::string> spectralMethods;  // combo 719
  std::vector<std::string> spectralChoices;  // combo 733
  int32_t spectralChoiceIndex = 0;
};

// The state the program remembers; initial values at start.
UnitRootDialogState& rememberedUnitRootDialogState();

// The refresh rules. A checked "None" that the test does not take becomes
// "Intercept" in the state.
UnitRootControlStates refreshUnitRootControls(UnitRootDialogState& state);

// The state as the dialog's values and back (radio groups by the checked
// index under their first button's id, combos by index, edits by text).
void writeUnitRootDialogValues(const UnitRootDialogState& state, ui::DialogValues& values);
void readUnitRootDialogValues(UnitRootDialogState& state, const ui::DialogValues& values);

// The names of the tests and criteria the combos list.
const std::vector<std::string>& unitRootTestNames();
const std::vector<std::string>& unitRootCriterionNames();

}  // namespace tamrix
