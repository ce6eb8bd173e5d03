#include "analysis/seasonal/ui/tramo_property_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <string_view>
#include <vector>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/ui/tramo_controls.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/native_window.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace ctl = tramoctl;
using namespace tramoui;

constexpr ControlTemplate kMainControls[] = {
    {ctl::kRunSeats, ControlKind::CheckBox, "Run &Seats after Tramo", {7, 7, 120, 10}},
    {-1, ControlKind::Static, "Forecast horizon:", {140, 8, 62, 8}},
    {ctl::kHorizon, ControlKind::Edit, "", {205, 6, 38, 12}},
    {-1, ControlKind::GroupBox, "&Transformation", {7, 24, 112, 30}},
    {ctl::kTransformation, ControlKind::ComboBox, "", {14, 36, 98, 12}},
    {-1, ControlKind::GroupBox, "&ARIMA order search", {125, 24, 118, 30}},
    {ctl::kArimaSearch, ControlKind::ComboBox, "", {132, 36, 104, 12}},
    {-1, ControlKind::GroupBox, "ARIMA orders", {7, 58, 236, 46}},
    {-1, ControlKind::Static, "D", {14, 72, 14, 8}},
    {ctl::kD, ControlKind::Edit, "", {30, 70, 24, 12}},
    {-1, ControlKind::Static, "AR", {64, 72, 14, 8}},
    {ctl::kAr, ControlKind::Edit, "", {80, 70, 24, 12}},
    {-1, ControlKind::Static, "MA", {114, 72, 14, 8}},
    {ctl::kMa, ControlKind::Edit, "", {130, 70, 24, 12}},
    {-1, ControlKind::Static, "SD", {14, 88, 14, 8}},
    {ctl::kSd, ControlKind::Edit, "", {30, 86, 24, 12}},
    {-1, ControlKind::Static, "SAR", {64, 88, 14, 8}},
    {ctl::kSar, ControlKind::Edit, "", {80, 86, 24, 12}},
    {-1, ControlKind::Static, "SMA", {114, 88, 14, 8}},
    {ctl::kSma, ControlKind::Edit, "", {130, 86, 24, 12}},
    {-1, ControlKind::GroupBox, "Series to save", {7, 108, 236, 88}},
    {-1, ControlKind::Static, "&Base name:", {14, 122, 50, 8}},
    {ctl::kBaseName, ControlKind::Edit, "", {66, 120, 80, 12}},
    {ctl::kFirstOutput, ControlKind::CheckBox, "&Forecast ( _HAT)", {14, 138, 108, 10}},
    {ctl::kFirstOutput + 1, ControlKind::CheckBox, "&Linearized ( _LIN)", {14, 152, 108, 10}},
    {ctl::kFirstOutput + 2, ControlKind::CheckBox, "Inter&polated ( _POL)", {14, 166, 108, 10}},
    {ctl::kFirstOutput + 3, ControlKind::CheckBox, "Seasonally &adjusted ( _SA)", {14, 180, 108, 10}},
    {ctl::kFirstOutput + 4, ControlKind::CheckBox, "&Trend ( _TRD)", {128, 138, 108, 10}},
    {ctl::kFirstOutput + 5, ControlKind::CheckBox, "&Irregular ( _IR)", {128, 152, 108, 10}},
    {ctl::kFirstOutput + 6, ControlKind::CheckBox, "&Seasonal factor ( _SF)", {128, 166, 108, 10}},
    {ctl::kFirstOutput + 7, ControlKind::CheckBox, "C&ycle ( _CYC)", {128, 180, 108, 10}},
};
constexpr DialogTemplate kMainTemplate{"TRAMO_MAIN", "Tramo/Seats", {250, 202}, "MS Shell Dlg", 8,
                                       kMainControls};
const gui::DialogTemplateRegistration kMainRegistered{kMainTemplate};

constexpr ControlTemplate kExogPageControls[] = {
    {-1, ControlKind::GroupBox, "User specified exogenous series", {7, 7, 236, 80}},
    {ctl::kExogList, ControlKind::ListBox, "", {14, 19, 160, 62}},
    {ctl::kExogAdd, ControlKind::Button, "&Add", {182, 19, 54, 14}},
    {ctl::kExogEdit, ControlKind::Button, "&Edit", {182, 37, 54, 14}},
    {ctl::kExogRemove, ControlKind::Button, "&Remove", {182, 55, 54, 14}},
    {-1, ControlKind::GroupBox, "Trading &day adjustment", {7, 92, 236, 60}},
    {ctl::kTradingDay, ControlKind::ComboBox, "", {14, 104, 222, 12}},
    {ctl::kTradingDayTest, ControlKind::CheckBox, "Only if &significant", {14, 120, 100, 10}},
    {ctl::kHolidayFlag, ControlKind::CheckBox, "&User Holiday Series: ", {14, 135, 90, 10}},
    {ctl::kHolidaySeries, ControlKind::Edit, "", {106, 134, 90, 12}},
    {-1, ControlKind::GroupBox, "&Easter adjustment", {7, 156, 236, 30}},
    {ctl::kEaster, ControlKind::ComboBox, "", {14, 168, 120, 12}},
};
constexpr DialogTemplate kExogPageTemplate{"TRAMO_EXOG",     "Regressors", {250, 202}, "MS Shell Dlg", 8,
                                           kExogPageControls};
const gui::DialogTemplateRegistration kExogPageRegistered{kExogPageTemplate};

constexpr ControlTemplate kOutlierPageControls[] = {
    {-1, ControlKind::GroupBox, "Automatic &detection", {7, 7, 236, 30}},
    {ctl::kOutlierDetection, ControlKind::ComboBox, "", {14, 19, 222, 12}},
    {ctl::kOutlierGroup, ControlKind::GroupBox, "User specified outliers", {7, 42, 236, 100}},
    {ctl::kOutlierList, ControlKind::ListBox, "", {14, 54, 160, 82}},
    {ctl::kOutlierAdd, ControlKind::Button, "&Add", {182, 54, 54, 14}},
    {ctl::kOutlierEdit, ControlKind::Button, "&Edit", {182, 72, 54, 14}},
    {ctl::kOutlierRemove, ControlKind::Button, "&Remove", {182, 90, 54, 14}},
};
constexpr DialogTemplate kOutlierPageTemplate{"TRAMO_OUTLIER", "Outliers", {250, 202},
                                              "MS Shell Dlg",  8,          kOutlierPageControls};
const gui::DialogTemplateRegistration kOutlierPageRegistered{kOutlierPageTemplate};

constexpr std::string_view kTransformations[] = {"None (level)", "Log", "Auto select level or log"};
constexpr std::string_view kArimaSearches[] = {"Fix order", "Fix only difference orders", "Search all",
                                               "Search all and unit complex roots"};
constexpr std::string_view kTradingDays[] = {"None", "Weekday/weekend", "Weekday/weekend and length-of-month",
                                             "5 day effect", "5 day effect and length-of-month"};
constexpr std::string_view kEasters[] = {"None", "Always", "Only if significant"};
constexpr std::string_view kDetections[] = {
    "None", "Auto detect all types", "Additive (AO) and Temporary Change (TC)",
    "AO, TC, and Level Shift (LS)", "Additive (AO) and Level Shift (LS)"};

bool removeSelected(std::vector<std::string>& list, int32_t& selected) {
  return tramoui::removeAfterAsking(list, selected, " from list?");
}

}  // namespace

TramoPropertySheet::TramoPropertySheet(QWidget* owner) : TabSheet("TRAMO/SEATS Options", owner, 0) {
  showItem(gui::kApplyButtonId, false);
}

TramoSeatsPage::TramoSeatsPage(TramoSeatsTransfer& transfer, TramoSheetState& state)
    : PropertyPage("TRAMO_MAIN"), transfer_(transfer), state_(state) {
  tramoui::fillChoices(controls(), ctl::kTransformation, kTransformations);
  tramoui::fillChoices(controls(), ctl::kArimaSearch, kArimaSearches);
  onToggled(*this, ctl::kRunSeats, [this](bool on) {
    state_.runSeats = on;
    applyEnabling();
  });
  onChoice(*this, ctl::kArimaSearch, [this] { applyEnabling(); });
}

void TramoSeatsPage::applyEnabling() {
  for (int32_t i = tramo::kFirstSeatsOutput; i < tramo::kOutputCount; ++i) {
    enable(*this, ctl::kFirstOutput + i, state_.runSeats);
  }
  const std::array<bool, 6> orders = tramoOrderEditsEnabled(choiceOf(*this, ctl::kArimaSearch));
  for (int32_t i = 0; i < 6; ++i) enable(*this, ctl::kAr + i, orders[static_cast<size_t>(i)]);
}

bool TramoSeatsPage::exchangeData(bool save) {
  TramoSeatsTransfer& t = transfer_;
  tramoui::exchangeField(controls(), save, ctl::kBaseName, t.baseName);
  for (int32_t i = 0; i < tramo::kOutputCount; ++i)
    controls().exchangeCheck(save, ctl::kFirstOutput + i, t.outputs[i]);
  controls().exchangeCheck(save, ctl::kRunSeats, t.runSeats);
  tramoui::exchangeField(controls(), save, ctl::kHorizon, t.horizon);
  for (int32_t i = 0; i < 6; ++i) tramoui::exchangeField(controls(), save, ctl::kAr + i, t.orders[i]);
  tramoui::exchangeChoice(controls(), save, ctl::kTransformation, t.transformation);
  tramoui::exchangeChoice(controls(), save, ctl::kArimaSearch, t.arimaSearch);
  if (!save) {
    state_.runSeats = t.runSeats != 0;
    applyEnabling();
  }
  return true;
}

TramoUsrExogPage::TramoUsrExogPage(TramoSeatsTransfer& transfer, txTramoSeatsOptions& options,
                                   TramoSheetState& state)
    : PropertyPage("TRAMO_EXOG"), transfer_(transfer), options_(options), state_(state) {
  tramoui::fillChoices(controls(), ctl::kTradingDay, kTradingDays);
  tramoui::fillChoices(controls(), ctl::kEaster, kEasters);
  onChoice(*this, ctl::kTradingDay, [this](int index) {
    state_.tradingDay = std::max(0, index);
    applyEnabling();
  });
  onToggled(*this, ctl::kHolidayFlag, [this] { applyEnabling(); });
  watchSelection(*this, ctl::kExogList, selected_);
}

void TramoUsrExogPage::applyEnabling() {
  const TramoExogControls on = tramoExogControls(state_.tradingDay, isTicked(*this, ctl::kHolidayFlag));
  enable(*this, ctl::kTradingDayTest, on.test);
  enable(*this, ctl::kHolidayFlag, on.holidayFlag);
  enable(*this, ctl::kHolidaySeries, on.holidayName);
}

void TramoUsrExogPage::showList() { showEntries(*this, ctl::kExogList, options_.sheetRegressors, selected_); }

bool TramoUsrExogPage::exchangeData(bool save) {
  TramoSeatsTransfer& t = transfer_;
  controls().exchangeCheck(save, ctl::kTradingDayTest, t.tradingDayTest);
  controls().exchangeCheck(save, ctl::kHolidayFlag, t.holidayFlag);
  tramoui::exchangeField(controls(), save, ctl::kHolidaySeries, t.holidaySeries);
  tramoui::exchangeChoice(controls(), save, ctl::kEaster, t.easterEffect);
  tramoui::exchangeChoice(controls(), save, ctl::kTradingDay, t.tradingDayEffect);
  if (!save) {
    state_.tradingDay = t.tradingDayEffect;
    showList();
    applyEnabling();
  }
  return true;
}

void TramoUsrExogPage::editEntry(bool replace) {
  std::vector<std::string>& list = options_.sheetRegressors;
  TramoExogEntry entry;
  if (replace) {
    if (!hasRow(list, selected_)) return;
    if (!readExogEntry(list[static_cast<size_t>(selected_)], entry)) {
      showThreadError();
      return;
    }
  }
  if (!runTramoExogDialog(window(), entry, state_)) return;
  if (tramoListPut(list, selected_, exogEntryText(entry), replace)) showList();
}

void TramoUsrExogPage::onCommand(int32_t id) {
  if (id == ctl::kExogAdd) {
    editEntry(false);
  } else if (id == ctl::kExogEdit) {
    editEntry(true);
  } else if (id == ctl::kExogRemove) {
    if (removeSelected(options_.sheetRegressors, selected_)) showList();
  }
}

TramoOutlierPage::TramoOutlierPage(TramoSeatsTransfer& transfer, txTramoSeatsOptions& options,
                                   TramoSheetState& state, const TramoSampleSpan& span)
    : PropertyPage("TRAMO_OUTLIER"), transfer_(transfer), options_(options), state_(state), span_(span) {
  tramoui::fillChoices(controls(), ctl::kOutlierDetection, kDetections);
  onChoice(*this, ctl::kOutlierDetection, [this] { applyEnabling(); });
  watchSelection(*this, ctl::kOutlierList, selected_);
}

void TramoOutlierPage::applyEnabling() {
  const bool on = tramoUserOutliersEnabled(choiceOf(*this, ctl::kOutlierDetection));
  for (int32_t id :
       {ctl::kOutlierGroup, ctl::kOutlierList, ctl::kOutlierAdd, ctl::kOutlierEdit, ctl::kOutlierRemove}) {
    enable(*this, id, on);
  }
}

void TramoOutlierPage::showList() {
  showEntries(*this, ctl::kOutlierList, options_.sheetOutliers, selected_);
}

bool TramoOutlierPage::exchangeData(bool save) {
  tramoui::exchangeChoice(controls(), save, ctl::kOutlierDetection, transfer_.outlierDetection);
  if (!save) {
    showList();
    applyEnabling();
  }
  return true;
}

void TramoOutlierPage::editEntry(bool replace) {
  std::vector<std::string>& list = options_.sheetOutliers;
  TramoOutlierEntry entry;
  // A new outlier starts as additive at the sample's first observation.
  entry.periodIndex = span_.isAnnual() ? 0 : span_.firstPeriod - 1;
  if (replace) {
    if (!hasRow(list, selected_)) return;
    if (!readOutlierEntry(list[static_cast<size_t>(selected_)], span_, entry)) {
      showThreadError();
      return;
    }
  }
  if (!runTramoOutlierDialog(window(), entry, state_, span_)) return;
  if (tramoListPut(list, selected_, outlierEntryText(entry, span_), replace)) showList();
}

void TramoOutlierPage::onCommand(int32_t id) {
  if (id == ctl::kOutlierAdd) {
    editEntry(false);
  } else if (id == ctl::kOutlierEdit) {
    editEntry(true);
  } else if (id == ctl::kOutlierRemove) {
    if (removeSelected(options_.sheetOutliers, selected_)) showList();
  }
}

bool runTramoSeatsSheet(const ui::NativeWindow* owner, TramoSeatsTransfer& transfer,
                        txTramoSeatsOptions& options, const TramoSampleSpan& span) {
  // Outlives the sheet, whose pages read it until they are gone.
  TramoSheetState state;
  auto sheet = std::make_unique<TramoPropertySheet>(gui::widgetOf(owner));
  sheet->addPage(std::make_unique<TramoSeatsPage>(transfer, state));
  sheet->addPage(std::make_unique<TramoUsrExogPage>(transfer, options, state));
  sheet->addPage(std::make_unique<TramoOutlierPage>(transfer, options, state, span));
  return gui::runModalDialog(std::move(sheet)) == ui::kAnswerOk;
}

void installTramoPropertySheet() { (void)installTramoSheetRunner(&runTramoSeatsSheet); }

}  // namespace tamrix
