/*
 * Lays out the three pages of the sheet as control templates and ties their widgets to the
 * transfer record. Each page's exchangeData works both ways: with save false it fills the widgets
 * and then sets what is enabled, with save true it copies the widgets back. Between the two,
 * toggle and choice handlers keep the enabling in step with the user's clicks. One TramoSheetState
 * is shared by the pages and passed to the entry dialogs, so it must be updated before any
 * enabling that reads it. The entry lists bypass the transfer record: pages show them on load and
 * have nothing to save for them.
 */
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

// Rectangles are x, y, width and height on a 250 by 202 page: the Transformation box spans 7 to
// 119, so its neighbour can start at 125. Captions that no code addresses carry -1. The eight
// output boxes take kFirstOutput + 0 to + 7 and exchangeData pairs box i with outputs[i], so
// giving a box another offset makes it save a different series.
constexpr ControlTemplate kMainControls[] = {
    {tramoctl::kRunSeats, ControlKind::CheckBox, "Run &Seats after Tramo", {7, 7, 120, 10}},
    {-1, ControlKind::Static, "Forecast horizon:", {140, 8, 62, 8}},
    {tramoctl::kHorizon, ControlKind::Edit, "", {205, 6, 38, 12}},
    {-1, ControlKind::GroupBox, "&Transformation", {7, 24, 112, 30}},
    {tramoctl::kTransformation, ControlKind::ComboBox, "", {14, 36, 98, 12}},
    {-1, ControlKind::GroupBox, "&ARIMA order search", {125, 24, 118, 30}},
    {tramoctl::kArimaSearch, ControlKind::ComboBox, "", {132, 36, 104, 12}},
    {-1, ControlKind::GroupBox, "ARIMA orders", {7, 58, 236, 46}},
    {-1, ControlKind::Static, "D", {14, 72, 14, 8}},
    {tramoctl::kD, ControlKind::Edit, "", {30, 70, 24, 12}},
    {-1, ControlKind::Static, "AR", {64, 72, 14, 8}},
    {tramoctl::kAr, ControlKind::Edit, "", {80, 70, 24, 12}},
    {-1, ControlKind::Static, "MA", {114, 72, 14, 8}},
    {tramoctl::kMa, ControlKind::Edit, "", {130, 70, 24, 12}},
    {-1, ControlKind::Static, "SD", {14, 88, 14, 8}},
    {tramoctl::kSd, ControlKind::Edit, "", {30, 86, 24, 12}},
    {-1, ControlKind::Static, "SAR", {64, 88, 14, 8}},
    {tramoctl::kSar, ControlKind::Edit, "", {80, 86, 24, 12}},
    {-1, ControlKind::Static, "SMA", {114, 88, 14, 8}},
    {tramoctl::kSma, ControlKind::Edit, "", {130, 86, 24, 12}},
    {-1, ControlKind::GroupBox, "Series to save", {7, 108, 236, 88}},
    {-1, ControlKind::Static, "&Base name:", {14, 122, 50, 8}},
    {tramoctl::kBaseName, ControlKind::Edit, "", {66, 120, 80, 12}},
    {tramoctl::kFirstOutput, ControlKind::CheckBox, "&Forecast ( _HAT)", {14, 138, 108, 10}},
    {tramoctl::kFirstOutput + 1, ControlKind::CheckBox, "&Linearized ( _LIN)", {14, 152, 108, 10}},
    {tramoctl::kFirstOutput + 2, ControlKind::CheckBox, "Inter&polated ( _POL)", {14, 166, 108, 10}},
    {tramoctl::kFirstOutput + 3, ControlKind::CheckBox, "Seasonally &adjusted ( _SA)", {14, 180, 108, 10}},
    {tramoctl::kFirstOutput + 4, ControlKind::CheckBox, "&Trend ( _TRD)", {128, 138, 108, 10}},
    {tramoctl::kFirstOutput + 5, ControlKind::CheckBox, "&Irregular ( _IR)", {128, 152, 108, 10}},
    {tramoctl::kFirstOutput + 6, ControlKind::CheckBox, "&Seasonal factor ( _SF)", {128, 166, 108, 10}},
    {tramoctl::kFirstOutput + 7, ControlKind::CheckBox, "C&ycle ( _CYC)", {128, 180, 108, 10}},
};
constexpr DialogTemplate kMainTemplate{"TRAMO_MAIN", "Tramo/Seats", {250, 202}, "MS Shell Dlg", 8,
                                       kMainControls};
// Constructed during static initialisation. TramoSeatsPage passes the same name, "TRAMO_MAIN", to
// its base class, so the two strings have to change together.
const gui::DialogTemplateRegistration kMainRegistered{kMainTemplate};

constexpr ControlTemplate kExogPageControls[] = {
    {-1, ControlKind::GroupBox, "User specified exogenous series", {7, 7, 236, 80}},
    {tramoctl::kExogList, ControlKind::ListBox, "", {14, 19, 160, 62}},
    {tramoctl::kExogAdd, ControlKind::Button, "&Add", {182, 19, 54, 14}},
    {tramoctl::kExogEdit, ControlKind::Button, "&Edit", {182, 37, 54, 14}},
    {tramoctl::kExogRemove, ControlKind::Button, "&Remove", {182, 55, 54, 14}},
    {-1, ControlKind::GroupBox, "Trading &day adjustment", {7, 92, 236, 60}},
    {tramoctl::kTradingDay, ControlKind::ComboBox, "", {14, 104, 222, 12}},
    {tramoctl::kTradingDayTest, ControlKind::CheckBox, "Only if &significant", {14, 120, 100, 10}},
    {tramoctl::kHolidayFlag, ControlKind::CheckBox, "&User Holiday Series: ", {14, 135, 90, 10}},
    {tramoctl::kHolidaySeries, ControlKind::Edit, "", {106, 134, 90, 12}},
    {-1, ControlKind::GroupBox, "&Easter adjustment", {7, 156, 236, 30}},
    {tramoctl::kEaster, ControlKind::ComboBox, "", {14, 168, 120, 12}},
};
constexpr DialogTemplate kExogPageTemplate{"TRAMO_EXOG",     "Regressors", {250, 202}, "MS Shell Dlg", 8,
                                           kExogPageControls};
const gui::DialogTemplateRegistration kExogPageRegistered{kExogPageTemplate};

// The second group box has an id, unlike the plain captions, because applyEnabling switches it
// together with the list and buttons inside it.
constexpr ControlTemplate kOutlierPageControls[] = {
    {-1, ControlKind::GroupBox, "Automatic &detection", {7, 7, 236, 30}},
    {tramoctl::kOutlierDetection, ControlKind::ComboBox, "", {14, 19, 222, 12}},
    {tramoctl::kOutlierGroup, ControlKind::GroupBox, "User specified outliers", {7, 42, 236, 100}},
    {tramoctl::kOutlierList, ControlKind::ListBox, "", {14, 54, 160, 82}},
    {tramoctl::kOutlierAdd, ControlKind::Button, "&Add", {182, 54, 54, 14}},
    {tramoctl::kOutlierEdit, ControlKind::Button, "&Edit", {182, 72, 54, 14}},
    {tramoctl::kOutlierRemove, ControlKind::Button, "&Remove", {182, 90, 54, 14}},
};
constexpr DialogTemplate kOutlierPageTemplate{"TRAMO_OUTLIER", "Outliers", {250, 202},
                                              "MS Shell Dlg",  8,          kOutlierPageControls};
const gui::DialogTemplateRegistration kOutlierPageRegistered{kOutlierPageTemplate};

// The position of a text in these five arrays is the value that the transfer record holds, so
// entries can't be reordered or inserted without changing what a stored number means.
constexpr std::string_view kTransformations[] = {"None (level)", "Log", "Auto select level or log"};
constexpr std::string_view kArimaSearches[] = {"Fix order", "Fix only difference orders", "Search all",
                                               "Search all and unit complex roots"};
// Picking "5 day effect" is position 3, which goes both to tradingDayEffect and, at once, to the
// shared tradingDay.
constexpr std::string_view kTradingDays[] = {"None", "Weekday/weekend", "Weekday/weekend and length-of-month",
                                             "5 day effect", "5 day effect and length-of-month"};
constexpr std::string_view kEasters[] = {"None", "Always", "Only if significant"};
constexpr std::string_view kDetections[] = {
    "None", "Auto detect all types", "Additive (AO) and Temporary Change (TC)",
    "AO, TC, and Level Shift (LS)", "Additive (AO) and Level Shift (LS)"};

// Used by the regressor and outlier pages alike. The text is the tail of the question put to the
// user; true tells the caller that the list has to be drawn again. The selection goes in by
// reference, so it can be moved along with the list.
bool removeSelected(std::vector<std::string>& list, int32_t& selected) {
  return tramoui::removeAfterAsking(list, selected, " from list?");
}

}  // namespace

TramoPropertySheet::TramoPropertySheet(QWidget* owner) : TabSheet("TRAMO/SEATS Options", owner, 0) {
  showItem(gui::kApplyButtonId, false);
}

TramoSeatsPage::TramoSeatsPage(TramoSeatsTransfer& transfer, TramoSheetState& state)
    : PropertyPage("TRAMO_MAIN"), transfer_(transfer), state_(state) {
  // The lists are filled before the choice handler is attached, so filling them can't run
  // applyEnabling on a page that is still being set up.
  tramoui::fillChoices(controls(), tramoctl::kTransformation, kTransformations);
  tramoui::fillChoices(controls(), tramoctl::kArimaSearch, kArimaSearches);
  // The state is written first because applyEnabling reads state_.runSeats and not the check box.
  tramoui::onToggled(*this, tramoctl::kRunSeats, [this](bool on) {
    state_.runSeats = on;
    applyEnabling();
  });
  tramoui::onChoice(*this, tramoctl::kArimaSearch, [this] { applyEnabling(); });
}

// Outputs below kFirstSeatsOutput come from TRAMO alone and are left as they are; the rest follow
// the run SEATS state. Disabling a control doesn't clear it: exchangeData still saves the ticks
// and orders of disabled controls.
void TramoSeatsPage::applyEnabling() {
  for (int32_t i = tramo::kFirstSeatsOutput; i < tramo::kOutputCount; ++i) {
    tramoui::enable(*this, tramoctl::kFirstOutput + i, state_.runSeats);
  }
  // The rule returns one flag per order edit in the order of the ids from kAr upward, which isn't
  // the order on the page, where D comes first. The six ids have to stay consecutive.
  const std::array<bool, 6> orders = tramoOrderEditsEnabled(tramoui::choiceOf(*this, tramoctl::kArimaSearch));
  for (int32_t i = 0; i < 6; ++i) tramoui::enable(*this, tramoctl::kAr + i, orders[static_cast<size_t>(i)]);
}

// Nothing is validated here, so the page never holds back OK: the result is true in both
// directions.
bool TramoSeatsPage::exchangeData(bool save) {
  TramoSeatsTransfer& t = transfer_;
  tramoui::exchangeField(controls(), save, tramoctl::kBaseName, t.baseName);
  for (int32_t i = 0; i < tramo::kOutputCount; ++i)
    controls().exchangeCheck(save, tramoctl::kFirstOutput + i, t.outputs[i]);
  controls().exchangeCheck(save, tramoctl::kRunSeats, t.runSeats);
  tramoui::exchangeField(controls(), save, tramoctl::kHorizon, t.horizon);
  // orders[i] belongs to the edit with id kAr + i, the same pairing that applyEnabling uses for
  // its flags.
  for (int32_t i = 0; i < 6; ++i) tramoui::exchangeField(controls(), save, tramoctl::kAr + i, t.orders[i]);
  tramoui::exchangeChoice(controls(), save, tramoctl::kTransformation, t.transformation);
  tramoui::exchangeChoice(controls(), save, tramoctl::kArimaSearch, t.arimaSearch);
  // Set by hand after a load, since a check box signals only a change: a record with runSeats 0
  // loaded into an unticked box would run no handler and leave the SEATS outputs enabled.
  if (!save) {
    state_.runSeats = t.runSeats != 0;
    applyEnabling();
  }
  return true;
}

TramoUsrExogPage::TramoUsrExogPage(TramoSeatsTransfer& transfer, txTramoSeatsOptions& options,
                                   TramoSheetState& state)
    : PropertyPage("TRAMO_EXOG"), transfer_(transfer), options_(options), state_(state) {
  tramoui::fillChoices(controls(), tramoctl::kTradingDay, kTradingDays);
  tramoui::fillChoices(controls(), tramoctl::kEaster, kEasters);
  // A combo box reports -1 when nothing is selected; that counts as position 0, "None".
  tramoui::onChoice(*this, tramoctl::kTradingDay, [this](int index) {
    state_.tradingDay = std::max(0, index);
    applyEnabling();
  });
  tramoui::onToggled(*this, tramoctl::kHolidayFlag, [this] { applyEnabling(); });
  // Ties selected_ to the list's current row. Edit and Remove take their row from this field and
  // don't ask the widget.
  tramoui::watchSelection(*this, tramoctl::kExogList, selected_);
}

// Takes the trading day from the shared state but the holiday tick from the widget, so callers
// have to store a new trading day before they call this.
void TramoUsrExogPage::applyEnabling() {
  const TramoExogControls on =
      tramoExogControls(state_.tradingDay, tramoui::isTicked(*this, tramoctl::kHolidayFlag));
  tramoui::enable(*this, tramoctl::kTradingDayTest, on.test);
  tramoui::enable(*this, tramoctl::kHolidayFlag, on.holidayFlag);
  tramoui::enable(*this, tramoctl::kHolidaySeries, on.holidayName);
}

void TramoUsrExogPage::showList() {
  tramoui::showEntries(*this, tramoctl::kExogList, options_.sheetRegressors, selected_);
}

bool TramoUsrExogPage::exchangeData(bool save) {
  TramoSeatsTransfer& t = transfer_;
  controls().exchangeCheck(save, tramoctl::kTradingDayTest, t.tradingDayTest);
  controls().exchangeCheck(save, tramoctl::kHolidayFlag, t.holidayFlag);
  tramoui::exchangeField(controls(), save, tramoctl::kHolidaySeries, t.holidaySeries);
  tramoui::exchangeChoice(controls(), save, tramoctl::kEaster, t.easterEffect);
  tramoui::exchangeChoice(controls(), save, tramoctl::kTradingDay, t.tradingDayEffect);
  // The state has to be set before applyEnabling, which reads it. It can't be left to the choice
  // handler, because loading the position that the combo already shows signals no change.
  if (!save) {
    state_.tradingDay = t.tradingDayEffect;
    showList();
    applyEnabling();
  }
  return true;
}

// Works on a local entry, so Cancel or an unreadable text leaves the list as it was. With replace
// false the entry starts from its defaults and the selected row is not read.
void TramoUsrExogPage::editEntry(bool replace) {
  std::vector<std::string>& list = options_.sheetRegressors;
  TramoExogEntry entry;
  if (replace) {
    // Edit on an empty list or without a valid row does nothing. The check has to precede the cast
    // below: a row of -1 would turn into a huge index.
    if (!tramoui::hasRow(list, selected_)) return;
    if (!readExogEntry(list[static_cast<size_t>(selected_)], entry)) {
      showThreadError();
      return;
    }
  }
  if (!runTramoExogDialog(window(), entry, state_)) return;
  // The list is drawn again only when tramoListPut reports true.
  if (tramoListPut(list, selected_, exogEntryText(entry), replace)) showList();
}

void TramoUsrExogPage::onCommand(int32_t id) {
  if (id == tramoctl::kExogAdd) {
    editEntry(false);
  } else if (id == tramoctl::kExogEdit) {
    editEntry(true);
  } else if (id == tramoctl::kExogRemove) {
    if (removeSelected(options_.sheetRegressors, selected_)) showList();
  }
}

TramoOutlierPage::TramoOutlierPage(TramoSeatsTransfer& transfer, txTramoSeatsOptions& options,
                                   TramoSheetState& state, const TramoSampleSpan& span)
    : PropertyPage("TRAMO_OUTLIER"), transfer_(transfer), options_(options), state_(state), span_(span) {
  tramoui::fillChoices(controls(), tramoctl::kOutlierDetection, kDetections);
  tramoui::onChoice(*this, tramoctl::kOutlierDetection, [this] { applyEnabling(); });
  tramoui::watchSelection(*this, tramoctl::kOutlierList, selected_);
}

// Only the controls are switched. Entries already in sheetOutliers stay there when the detection
// choice rules user outliers out.
void TramoOutlierPage::applyEnabling() {
  const bool on = tramoUserOutliersEnabled(tramoui::choiceOf(*this, tramoctl::kOutlierDetection));
  for (int32_t id : {tramoctl::kOutlierGroup, tramoctl::kOutlierList, tramoctl::kOutlierAdd,
                     tramoctl::kOutlierEdit, tramoctl::kOutlierRemove}) {
    tramoui::enable(*this, id, on);
  }
}

void TramoOutlierPage::showList() {
  tramoui::showEntries(*this, tramoctl::kOutlierList, options_.sheetOutliers, selected_);
}

bool TramoOutlierPage::exchangeData(bool save) {
  tramoui::exchangeChoice(controls(), save, tramoctl::kOutlierDetection, transfer_.outlierDetection);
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
    if (!tramoui::hasRow(list, selected_)) return;
    // Overwrites the default date set above. The span is needed both to read the text and, further
    // down, to write it, so both have to use the same one.
    if (!readOutlierEntry(list[static_cast<size_t>(selected_)], span_, entry)) {
      showThreadError();
      return;
    }
  }
  if (!runTramoOutlierDialog(window(), entry, state_, span_)) return;
  if (tramoListPut(list, selected_, outlierEntryText(entry, span_), replace)) showList();
}

void TramoOutlierPage::onCommand(int32_t id) {
  if (id == tramoctl::kOutlierAdd) {
    editEntry(false);
  } else if (id == tramoctl::kOutlierEdit) {
    editEntry(true);
  } else if (id == tramoctl::kOutlierRemove) {
    if (removeSelected(options_.sheetOutliers, selected_)) showList();
  }
}

// Pages are added in the order of their tabs. The record, the options and the state are held by
// reference and have to stay alive until the modal run returns, while the outlier page keeps its
// own copy of the span. Any answer other than OK gives false.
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

// Has to be called before the engine first asks for the sheet; the installer's return value is
// dropped on purpose.
void installTramoPropertySheet() { (void)installTramoSheetRunner(&runTramoSeatsSheet); }

}  // namespace tamrix
