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
namespace ctl = tramoctl;

constexpr int32_t kExogNameCapacity = 24;

constexpr ControlTemplate kExogControls[] = {
    {-1, ControlKind::GroupBox, "Exogenous series/group", {7, 7, 152, 30}},
    {-1, ControlKind::Static, "&Name:", {14, 20, 24, 8}},
    {ctl::kExogName, ControlKind::Edit, "", {40, 18, 112, 12}},
    {ctl::kExogEffectLabel, ControlKind::Static, "&Allocate regression effect in Seats to", {7, 44, 152, 8}},
    {ctl::kExogEffect, ControlKind::ComboBox, "", {7, 55, 152, 12}},
    // Kept below the visible area, as the dialog has always had it.
    {ctl::kExogHoliday,
     ControlKind::CheckBox,
     "&Use as holiday in trading day adjustment",
     {7, 96, 152, 10},
     gui::kDisabled | gui::kHidden},
    {1, ControlKind::DefaultButton, "&OK", {166, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {166, 24, 50, 14}},
};
constexpr DialogTemplate kExogTemplate{
    "TRAMO_EXOGCHILD", "User Exogenous Series/Group", {223, 76}, "MS Shell Dlg", 8, kExogControls};
const gui::DialogTemplateRegistration kExogRegistered{kExogTemplate};

constexpr ControlTemplate kOutlierControls[] = {
    {ctl::kOutlierIo,
     ControlKind::RadioButton,
     "&Innovation Outlier (io)",
     {7, 7, 110, 10},
     gui::kGroupStart},
    {ctl::kOutlierAo, ControlKind::RadioButton, "&Additive Outlier (ao)", {7, 19, 110, 10}},
    {ctl::kOutlierLs, ControlKind::RadioButton, "&Level Shift (ls)", {7, 31, 110, 10}},
    {ctl::kOutlierTc, ControlKind::RadioButton, "&Temporary Change (tc)", {7, 43, 110, 10}},
    {-1, ControlKind::Static, "Year", {7, 60, 50, 8}},
    {ctl::kOutlierYear, ControlKind::ComboBox, "", {7, 70, 50, 12}},
    {ctl::kOutlierPeriodLabel, ControlKind::Static, "Period", {65, 60, 40, 8}},
    {ctl::kOutlierPeriod, ControlKind::ComboBox, "", {65, 70, 40, 12}},
    {ctl::kOutlierEffectLabel,
     ControlKind::Static,
     "&Allocate regression effect in Seats to",
     {7, 90, 152, 8}},
    {ctl::kOutlierEffect, ControlKind::ComboBox, "", {7, 100, 152, 12}},
    {1, ControlKind::DefaultButton, "&OK", {166, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {166, 24, 50, 14}},
};
constexpr DialogTemplate kOutlierTemplate{
    "TRAMO_OUTLIERCHILD", "Outlier Dates", {223, 120}, "MS Shell Dlg", 8, kOutlierControls};
const gui::DialogTemplateRegistration kOutlierRegistered{kOutlierTemplate};

std::array<std::string_view, kTramoEffectCount> effectTexts() {
  std::array<std::string_view, kTramoEffectCount> texts;
  for (int32_t i = 0; i < kTramoEffectCount; ++i) texts[static_cast<size_t>(i)] = tramoEffectText(i);
  return texts;
}

}  // namespace

TramoUserExogDialog::TramoUserExogDialog(QWidget* owner, TramoExogEntry& entry, const TramoSheetState& state)
    : DialogWindow("TRAMO_EXOGCHILD", owner), entry_(entry), state_(state) {}

void TramoUserExogDialog::onInitialise() {
  tramoui::fillChoices(controls(), ctl::kExogEffect, effectTexts());
  enableItem(ctl::kExogHoliday, state_.tradingDay != 0);
  enableItem(ctl::kExogEffectLabel, state_.runSeats);
  enableItem(ctl::kExogEffect, state_.runSeats);
}

bool TramoUserExogDialog::exchangeData(bool save) {
  TramoExogEntry values = entry_;
  controls().exchangeLimitedText(save, ctl::kExogName, values.name, kExogNameCapacity);
  controls().exchangeCheck(save, ctl::kExogHoliday, values.holiday);
  tramoui::exchangeChoice(controls(), save, ctl::kExogEffect, values.effect);
  if (save) entry_ = values;
  return true;
}

TramoOutlierDialog::TramoOutlierDialog(QWidget* owner, TramoOutlierEntry& entry, const TramoSheetState& state,
                                       const TramoSampleSpan& span)
    : DialogWindow("TRAMO_OUTLIERCHILD", owner), entry_(entry), state_(state), span_(span) {}

void TramoOutlierDialog::onInitialise() {
  tramoui::fillChoices(controls(), ctl::kOutlierYear, tramoui::numbersFrom(span_.firstYear, span_.lastYear));
  tramoui::fillChoices(controls(), ctl::kOutlierPeriod, tramoui::numbersFrom(1, span_.periodsPerYear));
  showItem(ctl::kOutlierPeriod, !span_.isAnnual());
  showItem(ctl::kOutlierPeriodLabel, !span_.isAnnual());
  tramoui::fillChoices(controls(), ctl::kOutlierEffect, effectTexts());
  enableItem(ctl::kOutlierEffectLabel, state_.runSeats);
  enableItem(ctl::kOutlierEffect, state_.runSeats);
}

bool TramoOutlierDialog::exchangeData(bool save) {
  TramoOutlierEntry values = entry_;
  controls().exchangeCheck(save, ctl::kOutlierIo, values.io);
  controls().exchangeCheck(save, ctl::kOutlierAo, values.ao);
  controls().exchangeCheck(save, ctl::kOutlierLs, values.ls);
  controls().exchangeCheck(save, ctl::kOutlierTc, values.tc);
  tramoui::exchangeChoice(controls(), save, ctl::kOutlierYear, values.yearIndex);
  if (!span_.isAnnual()) tramoui::exchangeChoice(controls(), save, ctl::kOutlierPeriod, values.periodIndex);
  tramoui::exchangeChoice(controls(), save, ctl::kOutlierEffect, values.effect);
  if (save) entry_ = values;
  return true;
}

bool runTramoExogDialog(QWidget* owner, TramoExogEntry& entry, const TramoSheetState& state) {
  while (true) {
    if (gui::runModalDialog(std::make_unique<TramoUserExogDialog>(owner, entry, state)) != ui::kAnswerOk) {
      return false;
    }
    if (checkExogName(entry.name)) return true;
    showThreadError();
    if (threadErrorPending()) return false;
  }
}

bool runTramoOutlierDialog(QWidget* owner, TramoOutlierEntry& entry, const TramoSheetState& state,
                           const TramoSampleSpan& span) {
  while (true) {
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
