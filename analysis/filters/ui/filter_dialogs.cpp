/*
 * Lays out five dialogs for series filters and correlograms and gives them their behaviour on Qt
 * widgets. Constant tables describe the controls and are registered as templates;
 * installFilterDialogs() then links each template name to a factory that builds the dialog for a
 * request. Values travel in a record keyed by control id: exchangeData(false) loads them into the
 * controls and exchangeData(true) collects them. FlagRadioDialog handles radio flags and text
 * limits, and two derived classes add rules that run on widget signals to enable fields and
 * refresh dependent contents.
 */
#include "analysis/filters/ui/filter_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/filters/filter_dialog_ids.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "stats/filters/hp_filter.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// A row holds id, kind, text, position with size, and optional flags. Rows with id -1 are captions
// and frames the code never looks up. Each note shares its rectangle with an error text, at
// heights 124 and 136, so showMessages() must never show both of a pair; the error texts therefore
// start hidden.
constexpr ControlTemplate kHPControls[] = {
    {-1, ControlKind::Static, "&Smoothed series:", {7, 9, 70, 8}},
    {hpdlg::kTrend, ControlKind::Edit, "", {80, 7, 100, 12}},
    {-1, ControlKind::Static, "&Cycle series:", {7, 25, 70, 8}},
    {hpdlg::kCycle, ControlKind::Edit, "", {80, 23, 100, 12}},
    {-1, ControlKind::Static, "Blank fields will not generate output", {7, 40, 173, 8}},
    {-1, ControlKind::GroupBox, "Smoothing parameter", {7, 52, 173, 104}},
    {hpdlg::kEditLambdaRadio,
     ControlKind::RadioButton,
     "Edit lambda directly",
     {14, 64, 160, 10},
     gui::kGroupStart},
    {hpdlg::kLambda, ControlKind::Edit, "", {26, 76, 90, 12}},
    {hpdlg::kRuleRadio,
     ControlKind::RadioButton,
     "Set lambda by Ravn Uhlig frequency rule",
     {14, 94, 160, 10}},
    {hpdlg::kPowerLabel, ControlKind::Static, "Power:", {26, 108, 28, 8}},
    {hpdlg::kPower, ControlKind::Edit, "", {56, 106, 40, 12}},
    {hpdlg::kFirstNote, ControlKind::Static, "Power 2 is the filter's original setting", {26, 124, 150, 8}},
    {hpdlg::kSecondNote,
     ControlKind::Static,
     "Power 4 is the frequency rule's own choice",
     {26, 136, 150, 8}},
    {hpdlg::kPowerError,
     ControlKind::Static,
     "Error: power must be a positive number",
     {26, 124, 150, 8},
     gui::kHidden},
    {hpdlg::kOverflowError,
     ControlKind::Static,
     "Error: numerical overflow. Try smaller power",
     {26, 136, 150, 8},
     gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {188, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {188, 24, 50, 14}},
};
// The first string is the key that requests and installFilterDialogs() use, so it must be the same
// in all three places. The size leaves a margin of 7 beyond the outermost controls: the buttons
// end at 188 + 50 = 238 of 245, the frame at 52 + 104 = 156 of 163.
constexpr DialogTemplate kHPTemplate{
    "SERIES_HPFILTER", "Hodrick-Prescott Filter", {245, 163}, "MS Shell Dlg", 8, kHPControls};
// Constructed during static initialisation, which registers the layout without an explicit call.
const gui::DialogTemplateRegistration kHPRegistered{kHPTemplate};

// The two combo boxes have no entries here; BandPassFilterDialog fills them. The frames for
// lead/lags, stationarity and detrending carry ids because applyRules() enables and disables them
// along with their fields.
constexpr ControlTemplate kBandPassControls[] = {
    {-1, ControlKind::Static, "Filter type:", {7, 9, 50, 8}},
    {bpdlg::kType, ControlKind::ComboBox, "", {60, 7, 190, 60}},
    {-1, ControlKind::GroupBox, "Output", {7, 26, 243, 62}},
    {-1, ControlKind::Static, "&Cycle series:", {14, 39, 80, 8}},
    {bpdlg::kCycle, ControlKind::Edit, "", {100, 37, 100, 12}},
    {-1, ControlKind::Static, "&Non-cyclical series:", {14, 54, 80, 8}},
    {bpdlg::kNonCyclical, ControlKind::Edit, "", {100, 52, 100, 12}},
    {-1, ControlKind::Static, "Matrix for &weights:", {14, 69, 80, 8}},
    {bpdlg::kWeights, ControlKind::Edit, "", {100, 67, 100, 12}},
    {-1, ControlKind::Static, "Blank fields will not generate output", {14, 80, 180, 8}},
    {-1, ControlKind::GroupBox, "Cycle periods", {7, 94, 118, 44}},
    {-1, ControlKind::Static, "&Low:", {14, 107, 30, 8}},
    {bpdlg::kLow, ControlKind::Edit, "", {48, 105, 60, 12}},
    {-1, ControlKind::Static, "&High:", {14, 122, 30, 8}},
    {bpdlg::kHigh, ControlKind::Edit, "", {48, 120, 60, 12}},
    {bpdlg::kLagGroup, ControlKind::GroupBox, "&Lead/lags", {132, 94, 118, 44}},
    {bpdlg::kLag, ControlKind::Edit, "", {140, 110, 60, 12}},
    {bpdlg::kStationarityGroup, ControlKind::GroupBox, "Stationarity assumption", {7, 144, 118, 40}},
    {bpdlg::kI0, ControlKind::RadioButton, "I(&0) - stationary ", {14, 156, 105, 10}, gui::kGroupStart},
    {bpdlg::kI1, ControlKind::RadioButton, "I(&1) - random walk ", {14, 169, 105, 10}},
    {bpdlg::kDetrendGroup, ControlKind::GroupBox, "Detrending method", {132, 144, 118, 40}},
    {bpdlg::kDetrend, ControlKind::ComboBox, "", {140, 158, 100, 60}},
    {1, ControlKind::DefaultButton, "OK", {258, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {258, 24, 50, 14}},
};
constexpr DialogTemplate kBandPassTemplate{
    "SERIES_BANDPASS_FILTER", "Frequency Filter", {315, 191}, "MS Shell Dlg", 8, kBandPassControls};
const gui::DialogTemplateRegistration kBandPassRegistered{kBandPassTemplate};

// The radios stand in display order, which is not the method order: the indices run 0, 4, 1, 3, 2.
// The index into kMethodRadios is the method number the smoothing procedure reads back, so rows
// may be moved but each caption must keep its index.
constexpr ControlTemplate kSmoothControls[] = {
    {-1, ControlKind::GroupBox, "Smoothing method", {7, 7, 150, 76}},
    {smdlg::kMethodRadios[0], ControlKind::RadioButton, "&Single", {14, 19, 130, 10}, gui::kGroupStart},
    {smdlg::kMethodRadios[4], ControlKind::RadioButton, "&Double", {14, 31, 130, 10}},
    {smdlg::kMethodRadios[1], ControlKind::RadioButton, "Holt-Winters - No seasonal", {14, 43, 130, 10}},
    {smdlg::kMethodRadios[3], ControlKind::RadioButton, "&Holt-Winters - &Additive ", {14, 55, 130, 10}},
    {smdlg::kMethodRadios[2], ControlKind::RadioButton, "Holt-Winters - &Multiplicative ", {14, 67, 130, 10}},
    {-1, ControlKind::GroupBox, "Smoothing parameters", {164, 7, 120, 76}},
    {-1, ControlKind::Static, "Alpha:", {171, 20, 36, 8}},
    {smdlg::kParameters[0], ControlKind::Edit, "", {210, 18, 40, 12}},
    {-1, ControlKind::Static, "Beta:", {171, 35, 36, 8}},
    {smdlg::kParameters[1], ControlKind::Edit, "", {210, 33, 40, 12}},
    {-1, ControlKind::Static, "Gamma:", {171, 50, 36, 8}},
    {smdlg::kParameters[2], ControlKind::Edit, "", {210, 48, 40, 12}},
    {-1, ControlKind::Static, "Enter number between  0 and 1, or E to estimate.", {171, 64, 110, 16}},
    {-1, ControlKind::Static, "Smoothed series:", {7, 92, 70, 8}},
    {smdlg::kName, ControlKind::Edit, "", {80, 90, 77, 12}},
    {-1, ControlKind::Static, "Series name for smoothed and forecasted values.", {7, 105, 277, 8}},
    {-1, ControlKind::Static, "Estimation sample:", {7, 120, 70, 8}},
    {smdlg::kSample, ControlKind::Edit, "", {80, 118, 204, 12}},
    {-1, ControlKind::Static, "Forecasts begin in period following estimation endpoint.", {7, 133, 277, 8}},
    {-1, ControlKind::Static, "Cycle for seasonal:", {164, 92, 70, 8}},
    {smdlg::kCycle, ControlKind::Edit, "", {244, 90, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {292, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {292, 24, 50, 14}},
};
constexpr DialogTemplate kSmoothTemplate{
    "SERIES_SMOOTH", "Exponential Smoothing", {349, 148}, "MS Shell Dlg", 8, kSmoothControls};
const gui::DialogTemplateRegistration kSmoothRegistered{kSmoothTemplate};

// The index into kOrderRadios equals the order of differencing: 0 for the level, 1 and 2 for the
// first and second difference.
constexpr ControlTemplate kIdentControls[] = {
    {-1, ControlKind::GroupBox, "Correlogram of:", {7, 7, 110, 50}},
    {identdlg::kOrderRadios[0], ControlKind::RadioButton, "&Level", {14, 19, 95, 10}, gui::kGroupStart},
    {identdlg::kOrderRadios[1], ControlKind::RadioButton, "&1st difference", {14, 31, 95, 10}},
    {identdlg::kOrderRadios[2], ControlKind::RadioButton, "&2nd difference", {14, 43, 95, 10}},
    {-1, ControlKind::Static, "Lags to include:", {7, 66, 60, 8}},
    {identdlg::kLags, ControlKind::Edit, "", {70, 64, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {125, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {125, 24, 50, 14}},
};
constexpr DialogTemplate kIdentTemplate{
    "SERIES_IDENT", "Correlogram Specification", {182, 84}, "MS Shell Dlg", 8, kIdentControls};
const gui::DialogTemplateRegistration kIdentRegistered{kIdentTemplate};

// Asks for the lags alone, so its factory passes an empty radio list.
constexpr ControlTemplate kLagSpecControls[] = {
    {-1, ControlKind::Static, "Lags to include:", {7, 9, 60, 8}},
    {identdlg::kLagSpecLags, ControlKind::Edit, "", {70, 7, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {118, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {118, 24, 50, 14}},
};
constexpr DialogTemplate kLagSpecTemplate{"LagSpec", "Lag Specification", {175, 45}, "MS Shell Dlg",
                                          8,         kLagSpecControls};
const gui::DialogTemplateRegistration kLagSpecRegistered{kLagSpecTemplate};

// A dialog whose record holds one flag per radio button (1 checked) rather
// than the group's index, and limits on its edits.
class FlagRadioDialog : public gui::RequestDialog {
 public:
  // The radios are the ids whose flags are exchanged; capacities maps an edit's id to the longest
  // text it accepts.
  FlagRadioDialog(const ui::DialogRequest& request, QWidget* owner, std::vector<int32_t> radios,
                  std::map<int32_t, int32_t> capacities)
      : RequestDialog(request, owner), radios_(std::move(radios)), capacities_(std::move(capacities)) {}

 protected:
  // An id without an entry in the map keeps the base class's limit.
  int32_t textCapacity(int32_t id) const override {
    const auto found = capacities_.find(id);
    return found != capacities_.end() ? found->second : RequestDialog::textCapacity(id);
  }
  // Lets the base class exchange the other controls first and gives up if that fails, before any
  // radio flag is touched. Ids that have no radio button in the dialog are skipped.
  bool exchangeData(bool save) override {
    if (!RequestDialog::exchangeData(save)) return false;
    for (int32_t id : radios_) {
      auto* radio = qobject_cast<QRadioButton*>(item(id));
      if (radio == nullptr) continue;
      if (save) {
        // Every listed radio is written, the unchecked ones as 0, so no flag from the request
        // remains set beside the user's choice.
        record().setNumber(id, radio->isChecked() ? 1 : 0);
      } else if (record().number(id) != 0) {
        // Only checking is done on loading: radio buttons in an exclusive group clear each other,
        // and setting the checked one to false has no effect in Qt. If several flags are set, the
        // last in the list wins.
        radio->setChecked(true);
      }
    }
    return true;
  }
  // A missing control, or one that is not a button, counts as unchecked, so callers need no null
  // test.
  bool isChecked(int32_t id) const {
    const auto* box = qobject_cast<const QAbstractButton*>(item(id));
    return box != nullptr && box->isChecked();
  }

 private:
  std::vector<int32_t> radios_;
  std::map<int32_t, int32_t> capacities_;
};

// Lambda by hand or by the frequency rule from a power; a power that is not
// positive, or one whose lambda overflows, shows its message in red.
class HPFilterDialog final : public FlagRadioDialog {
 public:
  // The radio list is empty, so the mode is not exchanged as flags; the first load in
  // exchangeData() sets it. The periods per year are kept at 1 or more because hpLambdaFromPower()
  // works with them.
  HPFilterDialog(const ui::DialogRequest& request, QWidget* owner)
      : FlagRadioDialog(
            request, owner, {},
            {{hpdlg::kTrend, 24}, {hpdlg::kCycle, 24}, {hpdlg::kLambda, 32}, {hpdlg::kPower, 32}}),
        periodsPerYear_(std::max(1, request.values.number(hpdlg::kPeriodsPerYear, 1))) {}

 protected:
  // Colours the error texts and connects the signals. A change of mode fires toggled for both
  // radios, one going off and one coming on; modeChanged() therefore looks at the actual state
  // instead of the signal's argument, and the last call settles the fields.
  void onInitialise() override {
    FlagRadioDialog::onInitialise();
    for (int32_t id : {hpdlg::kPowerError, hpdlg::kOverflowError}) {
      if (QWidget* text = item(id)) text->setStyleSheet("color: rgb(255, 0, 0); background: transparent;");
    }
    for (int32_t id : {hpdlg::kEditLambdaRadio, hpdlg::kRuleRadio}) {
      if (auto* radio = qobject_cast<QAbstractButton*>(item(id))) {
        QObject::connect(radio, &QAbstractButton::toggled, [this](bool) { modeChanged(); });
      }
    }
    if (auto* power = qobject_cast<QLineEdit*>(item(hpdlg::kPower))) {
      QObject::connect(power, &QLineEdit::textChanged, [this] { powerChanged(); });
    }
  }
  // Does its extra work on the first load only. Later loads and every save just pass through, so a
  // mode the user has chosen is not reset.
  bool exchangeData(bool save) override {
    if (!FlagRadioDialog::exchangeData(save)) return false;
    if (save || opened_) return true;
    opened_ = true;
    if (auto* radio = qobject_cast<QAbstractButton*>(item(hpdlg::kEditLambdaRadio))) radio->setChecked(true);
    // The frequency rule scales lambda by the ratio of the data's frequency to quarterly, raised
    // to the power. With 4 periods the ratio is 1 and any power gives the same lambda, so the
    // notes on powers are replaced.
    if (periodsPerYear_ == 4) {
      setItemText(hpdlg::kSecondNote, "Power does not matter for quarterly data");
      setItemText(hpdlg::kFirstNote, "");
    }
    modeChanged();
    // Called although lambda editing is the starting mode, so that a valid power in the record
    // already supplies the lambda first shown.
    powerChanged();
    return true;
  }

 private:
  // Opens either the lambda field or the power group, never both. Going back to direct editing
  // leaves the lambda text as it is, so the rule's last value becomes the starting point for the
  // user's own.
  void modeChanged() {
    const bool rule = isChecked(hpdlg::kRuleRadio);
    enableItem(hpdlg::kLambda, !rule);
    for (int32_t id : {hpdlg::kPower, hpdlg::kPowerLabel, hpdlg::kFirstNote, hpdlg::kSecondNote})
      enableItem(id, rule);
    if (rule) {
      // The user may have typed a different lambda meanwhile; recomputing brings the field back in
      // line with the power.
      powerChanged();
      return;
    }
    // A complaint about the power has no meaning while lambda is typed directly, so both errors
    // are hidden.
    showMessages(false, false);
  }
  // Turns the power into a lambda and shows it. For annual data, with 1 period a year, power 4
  // gives 1600 / 256 = 6.25 and power 2 gives 1600 / 16 = 100. On either error the lambda field
  // keeps its previous text.
  void powerChanged() {
    showMessages(false, false);
    const double power = scanCNumber(itemText(hpdlg::kPower).c_str());
    // Written as a negation so that a NaN is refused as well; a test for power <= 0 would let it
    // through.
    if (!(power > 0)) {
      showMessages(true, false);
      return;
    }
    const double lambda = hpLambdaFromPower(power, periodsPerYear_);
    // NA is how hpLambdaFromPower() reports a lambda too large to represent.
    if (isNA(lambda)) {
      showMessages(false, true);
      return;
    }
    setItemText(hpdlg::kLambda, formatWithDisplayFormat(lambda, "g.12").view());
  }
  // Callers pass at most one true flag. Both notes disappear with either error, since the error
  // texts occupy the same places.
  void showMessages(bool powerError, bool overflow) {
    showItem(hpdlg::kPowerError, powerError);
    showItem(hpdlg::kOverflowError, overflow);
    const bool notes = !powerError && !overflow;
    showItem(hpdlg::kFirstNote, notes);
    showItem(hpdlg::kSecondNote, notes);
  }

  int32_t periodsPerYear_;
  // Becomes true at the first load and stays so, which keeps the initial mode and notes from being
  // applied twice.
  bool opened_ = false;
};

// The lead/lags apply to the fixed-length filters, the stationarity and
// detrending to the Christiano-Fitzgerald ones; drift adjustment is offered
// for random-walk data only.
class BandPassFilterDialog final : public FlagRadioDialog {
 public:
  // Only the two stationarity radios go through the record as flags; the filter type and
  // detrending are combo boxes.
  BandPassFilterDialog(const ui::DialogRequest& request, QWidget* owner)
      : FlagRadioDialog(request, owner, {bpdlg::kI0, bpdlg::kI1},
                        {{bpdlg::kCycle, 24},
                         {bpdlg::kNonCyclical, 24},
                         {bpdlg::kWeights, 24},
                         {bpdlg::kHigh, 32},
                         {bpdlg::kLow, 32},
                         {bpdlg::kLag, 32}}) {}

 protected:
  // Fills the combo boxes and connects the rules. The order of the type entries is fixed by
  // typeIndex(): 0 and 1 are the fixed-length filters, 1 and 2 the Christiano-Fitzgerald ones.
  void onInitialise() override {
    FlagRadioDialog::onInitialise();
    if (auto* type = qobject_cast<QComboBox*>(item(bpdlg::kType))) {
      type->addItems({"Fixed length symmetric (Baxter-King)",
                      "Fixed length symmetric (Christiano-Fitzgerald)",
                      "Full sample asymmetric (Christiano-Fitzgerald)"});
      // Qt emits activated only for a choice made by the user, not for an index set in code, so
      // loading does not reach the rules by this route.
      QObject::connect(type, &QComboBox::activated, [this](int) { applyRules(); });
    }
    // The record's flag decides here, not the radio, so that the list has its fourth entry if the
    // request asks for random-walk data.
    fillDetrendings(record().number(bpdlg::kI1) != 0);
    for (int32_t id : {bpdlg::kI0, bpdlg::kI1}) {
      if (auto* radio = qobject_cast<QAbstractButton*>(item(id))) {
        QObject::connect(radio, &QAbstractButton::toggled, [this](bool) { applyRules(); });
      }
    }
  }
  bool exchangeData(bool save) override {
    // While the record goes into the controls the rules wait: the radios and
    // the type are set one by one, and the detrending needs its full list.
    loading_ = !save;
    const bool done = FlagRadioDialog::exchangeData(save);
    if (save || !done) return done;
    // Now that the radios have their final state the list is built to match, and the record's
    // choice is set again. The clamp handles a choice the list lacks: 3 with stationary data
    // becomes 2, the last of three entries.
    fillDetrendings(isChecked(bpdlg::kI1));
    if (auto* detrend = qobject_cast<QComboBox*>(item(bpdlg::kDetrend))) {
      detrend->setCurrentIndex(std::clamp(record().number(bpdlg::kDetrend), 0, detrend->count() - 1));
    }
    // Has to be cleared before the call below, because applyRules() returns at once while it is
    // set.
    loading_ = false;
    applyRules();
    return true;
  }

 private:
  // Without a combo box the first type, 0, is assumed.
  int32_t typeIndex() const {
    const auto* type = qobject_cast<const QComboBox*>(item(bpdlg::kType));
    return type != nullptr ? type->currentIndex() : 0;
  }
  // Rebuilds the list and keeps the selection where possible. The index is read first because
  // clear() discards it. "Drift adjust" comes last, so the other three keep their indices in both
  // lists; if it was selected and the data become stationary, 3 turns into 2.
  void fillDetrendings(bool randomWalk) {
    auto* detrend = qobject_cast<QComboBox*>(item(bpdlg::kDetrend));
    if (detrend == nullptr) return;
    const int kept = detrend->currentIndex();
    detrend->clear();
    detrend->addItems({"None", "Remove mean", "Remove linear trend"});
    if (randomWalk) detrend->addItem("Drift adjust");
    if (kept >= 0) detrend->setCurrentIndex(std::min(kept, detrend->count() - 1));
  }
  // Matches the enabled fields to the filter type. Type 0 opens only the lead/lags, type 2 only
  // stationarity and detrending, and type 1 opens both groups, being of fixed length and
  // Christiano-Fitzgerald at once.
  void applyRules() {
    if (loading_) return;
    const bool fixed = typeIndex() == 0 || typeIndex() == 1;
    enableItem(bpdlg::kLag, fixed);
    enableItem(bpdlg::kLagGroup, fixed);
    const bool christianoFitzgerald = typeIndex() != 0;
    for (int32_t id :
         {bpdlg::kStationarityGroup, bpdlg::kI0, bpdlg::kI1, bpdlg::kDetrendGroup, bpdlg::kDetrend}) {
      enableItem(id, christianoFitzgerald);
    }
    // Also needed when only a stationarity radio changed, since that decides whether drift
    // adjustment is listed.
    fillDetrendings(isChecked(bpdlg::kI1));
  }

  // True while the record is being loaded; the signals that loading sets off then leave the
  // controls alone.
  bool loading_ = false;
};

// Uses FlagRadioDialog as it is, without rules between the controls: the gamma and cycle fields
// stay open for every method, and the smoothing procedure ignores what the method does not need.
// The limits allow 16 characters for the name and 128 for the sample.
std::unique_ptr<gui::RequestDialog> makeSmooth(const ui::DialogRequest& request, QWidget* owner) {
  std::vector<int32_t> radios(std::begin(smdlg::kMethodRadios), std::end(smdlg::kMethodRadios));
  return std::make_unique<FlagRadioDialog>(request, owner, radios,
                                           std::map<int32_t, int32_t>{{smdlg::kParameters[0], 8},
                                                                      {smdlg::kParameters[1], 8},
                                                                      {smdlg::kParameters[2], 8},
                                                                      {smdlg::kName, 16},
                                                                      {smdlg::kCycle, 8},
                                                                      {smdlg::kSample, 128}});
}

}  // namespace

// Makes the dialogs available by name, so it has to run before the first of them is requested.
// Naming the registration constants keeps them from counting as unused, and each factory returns a
// new dialog owned by whoever called it.
void installFilterDialogs() {
  (void)kHPRegistered;
  (void)kBandPassRegistered;
  (void)kSmoothRegistered;
  (void)kIdentRegistered;
  (void)kLagSpecRegistered;
  gui::registerRequestDialog("SERIES_HPFILTER", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<HPFilterDialog>(request, owner);
  });
  gui::registerRequestDialog("SERIES_BANDPASS_FILTER", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<BandPassFilterDialog>(request, owner);
  });
  gui::registerRequestDialog("SERIES_SMOOTH", makeSmooth);
  // The plain flag dialog is enough here: three radios for the order and at most 5 characters for
  // the lags.
  gui::registerRequestDialog("SERIES_IDENT", [](const ui::DialogRequest& request, QWidget* owner) {
    std::vector<int32_t> radios(std::begin(identdlg::kOrderRadios), std::end(identdlg::kOrderRadios));
    return std::make_unique<FlagRadioDialog>(request, owner, radios,
                                             std::map<int32_t, int32_t>{{identdlg::kLags, 5}});
  });
  // With no radios, only the text limit is added to the base dialog: 4 characters, so 9999 is the
  // largest lag count that fits.
  gui::registerRequestDialog("LagSpec", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FlagRadioDialog>(request, owner, std::vector<int32_t>{},
                                             std::map<int32_t, int32_t>{{identdlg::kLagSpecLags, 4}});
  });
}

}  // namespace tamrix
