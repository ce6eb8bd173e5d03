/*
 * Runs the two child dialogs in which a user regressor or an outlier is entered. Each run function
 * opens a modal window on the caller's entry, checks the entry after OK, and opens a new window on
 * the same values when the check fails. Inside a window, the initialising step fills the choice
 * lists and sets the enabling, while the exchange step copies between controls and entry. The
 * lists have to be filled before values are loaded, because a choice is clamped to the number of
 * rows present.
 */
#include "analysis/seasonal/ui/tramo_entry_dialogs.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/seasonal/ui/tramo_controls.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/message_styles.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Counts the terminating NUL, so the edit takes 23 characters. It equals the size of
// TramoSeatsTransfer::holidaySeries.
constexpr int32_t kExogNameCapacity = 24;

constexpr ControlTemplate kExogControls[] = {
    {-1, ControlKind::GroupBox, "Exogenous series/group", {7, 7, 152, 30}},
    {-1, ControlKind::Static, "&Name:", {14, 20, 24, 8}},
    {tramoctl::kExogName, ControlKind::Edit, "", {40, 18, 112, 12}},
    {tramoctl::kExogEffectLabel, ControlKind::Static, "&Allocate regression effect in Seats to", {7, 44, 152, 8}},
    {tramoctl::kExogEffect, ControlKind::ComboBox, "", {7, 55, 152, 12}},
    // Kept below the visible area, as the dialog has always had it.
    {tramoctl::kExogHoliday,
     ControlKind::CheckBox,
     "&Use as holiday in trading day adjustment",
     {7, 96, 152, 10},
     gui::kDisabled | gui::kHidden},
    {1, ControlKind::DefaultButton, "&OK", {166, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {166, 24, 50, 14}},
};
// The dialog's constructor passes the same name string to DialogWindow, so the two have to change
// together.
constexpr DialogTemplate kExogTemplate{
    "TRAMO_EXOGCHILD", "User Exogenous Series/Group", {223, 76}, "MS Shell Dlg", 8, kExogControls};
const gui::DialogTemplateRegistration kExogRegistered{kExogTemplate};

// The four type radios form one group, opened by the first, but each is exchanged as a flag of its
// own, matching the io, ao, ls and tc fields of TramoOutlierEntry.
constexpr ControlTemplate kOutlierControls[] = {
    {tramoctl::kOutlierIo,
     ControlKind::RadioButton,
     "&Innovation Outlier (io)",
     {7, 7, 110, 10},
     gui::kGroupStart},
    {tramoctl::kOutlierAo, ControlKind::RadioButton, "&Additive Outlier (ao)", {7, 19, 110, 10}},
    {tramoctl::kOutlierLs, ControlKind::RadioButton, "&Level Shift (ls)", {7, 31, 110, 10}},
    {tramoctl::kOutlierTc, ControlKind::RadioButton, "&Temporary Change (tc)", {7, 43, 110, 10}},
    {-1, ControlKind::Static, "Year", {7, 60, 50, 8}},
    {tramoctl::kOutlierYear, ControlKind::ComboBox, "", {7, 70, 50, 12}},
    {tramoctl::kOutlierPeriodLabel, ControlKind::Static, "Period", {65, 60, 40, 8}},
    {tramoctl::kOutlierPeriod, ControlKind::ComboBox, "", {65, 70, 40, 12}},
    {tramoctl::kOutlierEffectLabel,
     ControlKind::Static,
     "&Allocate regression effect in Seats to",
     {7, 90, 152, 8}},
    {tramoctl::kOutlierEffect, ControlKind::ComboBox, "", {7, 100, 152, 12}},
    {1, ControlKind::DefaultButton, "&OK", {166, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {166, 24, 50, 14}},
};
constexpr DialogTemplate kOutlierTemplate{
    "TRAMO_OUTLIERCHILD", "Outlier Dates", {223, 120}, "MS Shell Dlg", 8, kOutlierControls};
const gui::DialogTemplateRegistration kOutlierRegistered{kOutlierTemplate};

// Row i of the combo box is effect index i, so the selected row can be stored in an entry and
// later given to tramoEffectWord without translation.
std::array<std::string_view, kTramoEffectCount> effectTexts() {
  std::array<std::string_view, kTramoEffectCount> texts;
  for (int32_t i = 0; i < kTramoEffectCount; ++i) texts[static_cast<size_t>(i)] = tramoEffectText(i);
  return texts;
}

}  // namespace

TramoUserExogDialog::TramoUserExogDialog(QWidget* owner, TramoExogEntry& entry, const TramoSheetState& state)
    : DialogWindow("TRAMO_EXOGCHILD", owner), entry_(entry), state_(state) {}

void TramoUserExogDialog::onInitialise() {
  tramoui::fillChoices(controls(), tramoctl::kExogEffect, effectTexts());
  // This enables the check box but does not show it; the template's hidden flag stays in force.
  enableItem(tramoctl::kExogHoliday, state_.tradingDay != 0);
  enableItem(tramoctl::kExogEffectLabel, state_.runSeats);
  enableItem(tramoctl::kExogEffect, state_.runSeats);
}

bool TramoUserExogDialog::exchangeData(bool save) {
  // Works on a copy, so that loading never alters the caller's entry. An effect of 9, for
  // instance, is clamped to row 5 of the six for display, while the entry keeps 9 until the values
  // are saved.
  TramoExogEntry values = entry_;
  controls().exchangeLimitedText(save, tramoctl::kExogName, values.name, kExogNameCapacity);
  controls().exchangeCheck(save, tramoctl::kExogHoliday, values.holiday);
  tramoui::exchangeChoice(controls(), save, tramoctl::kExogEffect, values.effect);
  if (save) entry_ = values;
  return true;
}

TramoOutlierDialog::TramoOutlierDialog(QWidget* owner, TramoOutlierEntry& entry, const TramoSheetState& state,
                                       const TramoSampleSpan& span)
    : DialogWindow("TRAMO_OUTLIERCHILD", owner), entry_(entry), state_(state), span_(span) {}

void TramoOutlierDialog::onInitialise() {
  // Row 0 is the sample's first year, as yearIndex expects: for 1990 to 2000 the list has 11 rows,
  // and row 3 means 1993.
  tramoui::fillChoices(controls(), tramoctl::kOutlierYear,
                       tramoui::numbersFrom(span_.firstYear, span_.lastYear));
  // Every period is offered for every year, even where the sample covers only part of one. With
  // quarterly data from 1990 period 3, the user can still pick 1990 period 1; checkOutlierDate
  // judges that after OK.
  tramoui::fillChoices(controls(), tramoctl::kOutlierPeriod, tramoui::numbersFrom(1, span_.periodsPerYear));
  showItem(tramoctl::kOutlierPeriod, !span_.isAnnual());
  showItem(tramoctl::kOutlierPeriodLabel, !span_.isAnnual());
  tramoui::fillChoices(controls(), tramoctl::kOutlierEffect, effectTexts());
  enableItem(tramoctl::kOutlierEffectLabel, state_.runSeats);
  enableItem(tramoctl::kOutlierEffect, state_.runSeats);
}

bool TramoOutlierDialog::exchangeData(bool save) {
  TramoOutlierEntry values = entry_;
  controls().exchangeCheck(save, tramoctl::kOutlierIo, values.io);
  controls().exchangeCheck(save, tramoctl::kOutlierAo, values.ao);
  controls().exchangeCheck(save, tramoctl::kOutlierLs, values.ls);
  controls().exchangeCheck(save, tramoctl::kOutlierTc, values.tc);
  tramoui::exchangeChoice(controls(), save, tramoctl::kOutlierYear, values.yearIndex);
  // The period list is hidden for annual samples, so periodIndex passes through unchanged from the
  // entry.
  if (!span_.isAnnual())
    tramoui::exchangeChoice(controls(), save, tramoctl::kOutlierPeriod, values.periodIndex);
  tramoui::exchangeChoice(controls(), save, tramoctl::kOutlierEffect, values.effect);
  if (save) entry_ = values;
  return true;
}

// True means OK with a name that passed the check. After false the entry may still hold values
// from an earlier OK that was refused, so callers should use it only on true.
bool runTramoExogDialog(QWidget* owner, TramoExogEntry& entry, const TramoSheetState& state) {
  while (true) {
    if (gui::runModalDialog(std::make_unique<TramoUserExogDialog>(owner, entry, state)) != ui::kAnswerOk) {
      return false;
    }
    if (checkExogName(entry.name)) return true;
    showThreadError();
    // An error still pending after it was shown ends the dialog; otherwise the loop would keep
    // reopening the window under that error.
    if (threadErrorPending()) return false;
  }
}

bool runTramoOutlierDialog(QWidget* owner, TramoOutlierEntry& entry, const TramoSheetState& state,
                           const TramoSampleSpan& span) {
  while (true) {
    // Each pass builds a new window from the entry, which OK has already updated, so a refused
    // date reappears for correction instead of the original one.
    if (gui::runModalDialog(std::make_unique<TramoOutlierDialog>(owner, entry, state, span)) !=
        ui::kAnswerOk) {
      return false;
    }
    if (checkOutlierDate(entry, span)) return true;
    showThreadError();
    if (threadErrorPending()) return false;
  }
}

}  // namespace tamrix
