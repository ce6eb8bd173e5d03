/*
 * Shows the unit-root test dialog in Qt: a fixed control layout and a window that keeps the
 * dialog's state while it is open. The constructor loads the state from the request, onInitialise
 * fills the lists and connects the signals, and later changes to the combos and lag buttons end in
 * refresh. There the screen is read, refreshUnitRootControls applies the rules, and the result
 * goes back to the record and the controls. The busy_ flag keeps the signals caused by that
 * writing from starting another round. installUnitRootDialog ties the window to the template's
 * identifier.
 */
#include "analysis/unitroot/ui/unit_root_dialog_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "analysis/unitroot/unit_root_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The lag-length group and the two spectral groups share the right side.
// The buttons of a radio group stand together: a group ends at the first
// other control.
constexpr ControlTemplate kUnitRootControls[] = {
    {-1, ControlKind::GroupBox, "Test type", {7, 4, 286, 26}},
    {urootdialog::kTest, ControlKind::ComboBox, "", {14, 14, 272, 80}},
    {-1, ControlKind::GroupBox, "Test for unit root in", {7, 34, 110, 48}},
    {urootdialog::kLevel, ControlKind::RadioButton, "&Level", {14, 45, 96, 10}, gui::kGroupStart},
    {urootdialog::kFirstDifference, ControlKind::RadioButton, "&1st difference", {14, 57, 96, 10}},
    {urootdialog::kSecondDifference, ControlKind::RadioButton, "&2nd difference", {14, 69, 96, 10}},
    {-1, ControlKind::GroupBox, "Include in test equation", {7, 86, 110, 48}},
    {urootdialog::kIntercept, ControlKind::RadioButton, "&Intercept", {14, 97, 96, 10}, gui::kGroupStart},
    {urootdialog::kTrendIntercept, ControlKind::RadioButton, "&Trend and intercept", {14, 109, 96, 10}},
    {urootdialog::kNone, ControlKind::RadioButton, "&None", {14, 121, 96, 10}},
    {urootdialog::kLagGroup, ControlKind::GroupBox, "Lag length", {124, 34, 169, 100}},
    {urootdialog::kAutomaticLag, ControlKind::RadioButton, "&Automatic selection:", {131, 45, 100, 10}, gui::kGroupStart},
    {urootdialog::kUserLag, ControlKind::RadioButton, "&User specified:", {131, 111, 70, 10}},
    {urootdialog::kLagCriterion, ControlKind::ComboBox, "", {141, 57, 145, 80}},
    {urootdialog::kMaxLagLabel, ControlKind::Static, "Ma&ximum lags:", {141, 75, 60, 8}},
    {urootdialog::kMaxLagText, ControlKind::Edit, "", {205, 73, 30, 12}},
    {urootdialog::kLagPValueLabel, ControlKind::Static, "p-&value:", {141, 91, 60, 8}},
    {urootdialog::kLagPValueText, ControlKind::Edit, "", {205, 89, 30, 12}},
    {urootdialog::kUserLagText, ControlKind::Edit, "", {205, 109, 30, 12}},
    {urootdialog::kTruncationGroup, ControlKind::GroupBox, "Lag truncation selection", {124, 34, 169, 70}, gui::kHidden},
    {urootdialog::kSpectralAutomatic,
     ControlKind::RadioButton,
     "Automatic &selection:",
     {131, 45, 100, 10},
     gui::kGroupStart | gui::kHidden},
    {urootdialog::kSpectralUser, ControlKind::RadioButton, "&User specified:", {131, 89, 70, 10}, gui::kHidden},
    {urootdialog::kSpectralChoice, ControlKind::ComboBox, "", {141, 57, 145, 80}, gui::kHidden},
    {urootdialog::kSpectralMaxLagLabel, ControlKind::Static, "Ma&x lags:", {141, 73, 40, 8}, gui::kHidden},
    {urootdialog::kSpectralMaxLagText, ControlKind::Edit, "", {183, 71, 28, 12}, gui::kHidden},
    {urootdialog::kSpectralPValueLabel, ControlKind::Static, "p-&val:", {218, 73, 30, 8}, gui::kHidden},
    {urootdialog::kSpectralPValueText, ControlKind::Edit, "", {250, 71, 30, 12}, gui::kHidden},
    {urootdialog::kUserBandwidthText, ControlKind::Edit, "", {205, 87, 30, 12}, gui::kHidden},
    {urootdialog::kSpectralGroup, ControlKind::GroupBox, "Spectral estimation method", {124, 108, 169, 26}, gui::kHidden},
    {urootdialog::kSpectralMethod, ControlKind::ComboBox, "", {131, 118, 155, 80}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {180, 142, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 142, 50, 14}},
};

// The template refers to the control array above. The lag group and the spectral groups overlap in
// it on purpose; the spectral ones start hidden, and refresh decides which side is seen.
constexpr DialogTemplate kUnitRootTemplate{urootdialog::kTemplate,   "Unit Root Test", {300, 162}, "MS Shell Dlg", 8,
                                           kUnitRootControls};
// A namespace-scope object, built from the template during static initialisation. The window class
// is registered separately, by installUnitRootDialog.
const gui::DialogTemplateRegistration kUnitRootRegistered{kUnitRootTemplate};

// Replaces the items and then the selection. Clearing, adding the first item and setting the index
// can each emit currentIndexChanged, so once the signals are connected a caller must hold busy_,
// or the passing indexes would be stored as the user's choice.
void fill(QComboBox* combo, const std::vector<std::string>& items, int32_t selected) {
  if (combo == nullptr) return;
  combo->clear();
  for (const std::string& text : items) combo->addItem(ui::qt::toQString(text));
  combo->setCurrentIndex(selected);
}

// The state lives in the window while it is open: each combo stores its
// own selection (combo 733 by the mode it lists), and every change runs
// the refresh rules of the engine.
class UnitRootDialog final : public gui::RequestDialog {
 public:
  // Starts from the default state, so a combo number that the request does not carry keeps its
  // default index.
  UnitRootDialog(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner) {
    readUnitRootDialogValues(state_, request.values);
  }

 protected:
  // One more than the length to which readUnitRootDialogValues cuts the texts, and the same for
  // every edit box.
  int32_t textCapacity(int32_t) const override { return static_cast<int32_t>(UnitRootDialogState::kTextLimit) + 1; }

  void onInitialise() override {
    RequestDialog::onInitialise();
    busy_ = true;
    // These two lists do not depend on other choices and are filled once, before exchangeData puts
    // the record on screen, because an empty combo cannot hold a selection. The two spectral lists
    // depend on the test and are filled by refresh.
    fill(combo(urootdialog::kTest), unitRootTestNames(), state_.testIndex);
    fill(combo(urootdialog::kLagCriterion), unitRootCriterionNames(), state_.lagCriterionIndex);
    busy_ = false;
    (void)exchangeData(false);
    // Builds one handler per combo. The identifier is captured by value, so the handler stays
    // valid after the connecting loop has ended. An index below 0 comes from a cleared list and is
    // not a choice.
    const auto changed = [this](int32_t id) {
      return [this, id](int index) {
        if (busy_ || index < 0) return;
        if (id == urootdialog::kTest) state_.testIndex = index;
        if (id == urootdialog::kLagCriterion) state_.lagCriterionIndex = index;
        if (id == urootdialog::kSpectralMethod) state_.spectralMethodIndex = index;
        if (id == urootdialog::kSpectralChoice) {
          // This combo shows either criteria or bandwidth rules. arMode_ still describes the list
          // on screen, so the index goes to the field that belongs to that list, before refresh
          // can change the mode.
          if (arMode_)
            state_.spectralCriterionIndex = index;
          else
            state_.bandwidthMethodIndex = index;
        }
        refresh();
      };
    };
    for (const int32_t id : {urootdialog::kTest, urootdialog::kLagCriterion, urootdialog::kSpectralMethod,
                             urootdialog::kSpectralChoice}) {
      if (QComboBox* c = combo(id)) QObject::connect(c, &QComboBox::currentIndexChanged, this, changed(id));
    }
    // Only these radio pairs change what is enabled or shown. The level and intercept groups need
    // no signal: their states are picked up by the next exchange. One click toggles both buttons
    // of a pair, so refresh can run twice for it.
    for (const int32_t id : {urootdialog::kAutomaticLag, urootdialog::kUserLag,
                             urootdialog::kSpectralAutomatic, urootdialog::kSpectralUser}) {
      if (auto* radio = qobject_cast<QRadioButton*>(item(id))) {
        QObject::connect(radio, &QRadioButton::toggled, this, [this](bool) { refresh(); });
      }
    }
    // The first pass fills the spectral lists and hides the group that the starting test does not
    // use.
    refresh();
  }

 private:
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }

  // The radios and edits as shown, then the rules over the whole state.
  void refresh() {
    // Writing to the controls below emits the same signals that call this method, so without this
    // check it would enter itself again.
    if (busy_) return;
    busy_ = true;
    (void)exchangeData(true);
    // The record is read into a copy, and the five combo indexes are then put back from state_.
    // Reading them by the new mode would be wrong while the old list is still shown: after a
    // switch from Phillips-Perron to Elliott-Rothenberg-Stock with the default method, index 1 of
    // the bandwidth list (Andrews) would be taken for criterion 1 (Schwarz).
    UnitRootDialogState shown = state_;
    readUnitRootDialogValues(shown, values());
    shown.testIndex = state_.testIndex;
    shown.lagCriterionIndex = state_.lagCriterionIndex;
    shown.spectralMethodIndex = state_.spectralMethodIndex;
    shown.spectralCriterionIndex = state_.spectralCriterionIndex;
    shown.bandwidthMethodIndex = state_.bandwidthMethodIndex;
    state_ = shown;
    // The rules may change the state as well as return flags: None becomes Intercept for tests
    // that do not allow it. The state is therefore written to the record after this call, not
    // before.
    const UnitRootControlStates c = refreshUnitRootControls(state_);
    arMode_ = c.arMode;
    writeUnitRootDialogValues(state_, record());
    (void)exchangeData(false);
    // The spectral lists are rebuilt on each pass, since the first method's caption depends on the
    // test and the choices on the mode. They come after exchangeData so that the final selection
    // is made in the new list.
    fill(combo(urootdialog::kSpectralMethod), c.spectralMethods, state_.spectralMethodIndex);
    fill(combo(urootdialog::kSpectralChoice), c.spectralChoices, c.spectralChoiceIndex);
    combo(urootdialog::kTest)->setCurrentIndex(state_.testIndex);
    combo(urootdialog::kLagCriterion)->setCurrentIndex(state_.lagCriterionIndex);
    // Released only after the last selection is set; the steps below enable and show controls
    // without choosing anything.
    busy_ = false;

    enableItem(urootdialog::kNone, c.noneEnabled);
    for (const int32_t id :
         {urootdialog::kLagGroup, urootdialog::kAutomaticLag, urootdialog::kLagCriterion,
          urootdialog::kMaxLagLabel, urootdialog::kMaxLagText, urootdialog::kLagPValueLabel,
          urootdialog::kLagPValueText, urootdialog::kUserLag, urootdialog::kUserLagText}) {
      showItem(id, c.lagGroupShown);
    }
    for (const int32_t id :
         {urootdialog::kTruncationGroup, urootdialog::kSpectralAutomatic, urootdialog::kSpectralChoice,
          urootdialog::kSpectralUser, urootdialog::kUserBandwidthText, urootdialog::kSpectralGroup,
          urootdialog::kSpectralMethod}) {
      // Both groups occupy the same area of the dialog, so this must be the exact opposite of the
      // loop above.
      showItem(id, !c.lagGroupShown);
    }
    // The spectral lag and p-value boxes are not in the loop above because they also depend on the
    // mode. They have to be hidden here, or they would stay visible over the lag group after a
    // change of test.
    if (c.lagGroupShown) {
      for (const int32_t id : {urootdialog::kSpectralMaxLagLabel, urootdialog::kSpectralMaxLagText,
                               urootdialog::kSpectralPValueLabel, urootdialog::kSpectralPValueText}) {
        showItem(id, false);
      }
      for (const int32_t id :
           {urootdialog::kLagCriterion, urootdialog::kMaxLagLabel, urootdialog::kMaxLagText})
        enableItem(id, c.lagCriterionEnabled);
      enableItem(urootdialog::kUserLagText, c.userLagEnabled);
      // Overrides the loop that showed the whole lag group: the p-value is seen only with
      // automatic selection by the t-statistic.
      showItem(urootdialog::kLagPValueLabel, c.lagPValueShown);
      showItem(urootdialog::kLagPValueText, c.lagPValueShown);
      return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(item(urootdialog::kTruncationGroup))) {
      // The group reads Lag length in the autoregressive mode and Bandwidth otherwise, which also
      // tells what the number in the user box means.
      group->setTitle(ui::qt::toQString(c.truncationCaption));
    }
    enableItem(urootdialog::kSpectralChoice, c.spectralChoiceEnabled);
    enableItem(urootdialog::kUserBandwidthText, c.userBandwidthEnabled);
    showItem(urootdialog::kSpectralMaxLagLabel, c.spectralMaxLagShown);
    showItem(urootdialog::kSpectralMaxLagText, c.spectralMaxLagShown);
    showItem(urootdialog::kSpectralPValueLabel, c.spectralPValueShown);
    showItem(urootdialog::kSpectralPValueText, c.spectralPValueShown);
  }

  // For the combos this is the authority, not the record; the radios and texts are read from the
  // screen on each refresh.
  UnitRootDialogState state_;
  // The mode of the list now in the spectral choice combo, as set by the last refresh.
  bool arMode_ = false;
  bool busy_ = false;
};

}  // namespace

// The expression below uses the registration object without changing anything. The factory builds
// a new window per request, so no state is carried over from an earlier dialog in the window
// itself.
void installUnitRootDialog() {
  (void)kUnitRootRegistered;
  gui::registerRequestDialog(urootdialog::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<UnitRootDialog>(request, owner);
  });
}

}  // namespace tamrix
