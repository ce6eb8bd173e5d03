/*
 * Builds the five-page X12 options sheet and the dialog that edits one outlier date. Check boxes,
 * radio buttons and edits move between widgets and X12SheetData in exchangeData, while the pages'
 * drop-down lists write each pick into the record at once. The outlier page works directly on the
 * two date lists of X12Options, so its changes stay even after Cancel. Handlers keep dependent
 * controls enabled or visible as the user clicks, and each load sets the same things again by
 * hand. On the trading day page a loading flag must be up while widgets are filled, or its
 * handlers would save a half-filled page.
 */
#include "analysis/seasonal/ui/x12_property_sheet.h"

#include <QComboBox>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/seasonal/ui/tramo_controls.h"
#include "analysis/seasonal/x12_options.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/native_window.h"
#include "platform/ui/file_dialog.h"
#include "runtime/files/file_filters.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The file dialog's "Text-ASCII (*.*)" list.

constexpr ControlTemplate kX12SheetX11Controls[] = {
    {-1, ControlKind::GroupBox, "Adjustment Method", {7, 7, 110, 62}},
    {x12ctl::kMultiplicative, ControlKind::RadioButton, "&Multiplicative", {14, 19, 96, 10}, gui::kGroupStart},
    {x12ctl::kAdditive, ControlKind::RadioButton, "&Additive", {14, 31, 96, 10}},
    {x12ctl::kPseudoAdditive, ControlKind::RadioButton, "&Pseudo-additive", {14, 43, 96, 10}},
    {x12ctl::kLogAdditive, ControlKind::RadioButton, "&Log-additive", {14, 55, 96, 10}},
    {-1, ControlKind::GroupBox, "&Seasonal Filter", {125, 7, 118, 30}},
    {x12ctl::kSeasonalFilter, ControlKind::ComboBox, "", {132, 19, 104, 12}},
    {-1, ControlKind::GroupBox, "&Trend Filter (Henderson)", {125, 40, 118, 46}},
    {x12ctl::kTrendAuto, ControlKind::RadioButton, "&Auto (X12 default)", {132, 52, 104, 10}, gui::kGroupStart},
    {x12ctl::kTrendFixed, ControlKind::RadioButton, "&Fixed", {132, 66, 34, 10}},
    {x12ctl::kTrendLength, ControlKind::Edit, "", {168, 64, 20, 12}},
    {-1, ControlKind::Static, "term moving-average", {190, 66, 50, 16}},
    {-1, ControlKind::GroupBox, "Component Series to Save", {7, 90, 236, 106}},
    {-1, ControlKind::Static, "&Base name:", {14, 104, 50, 8}},
    {x12ctl::kBaseName, ControlKind::Edit, "", {66, 102, 90, 12}},
    {x12ctl::kSaveD11, ControlKind::CheckBox, "Final seasonally &adjusted series ( _SA)", {14, 120, 220, 10}},
    {x12ctl::kSaveD10, ControlKind::CheckBox, "Final &seasonal factors ( _SF)", {14, 132, 220, 10}},
    {x12ctl::kSaveD12, ControlKind::CheckBox, "Final &trend-cycle ( _TC)", {14, 144, 220, 10}},
    {x12ctl::kSaveD13, ControlKind::CheckBox, "Final &irregular component ( _IR)", {14, 156, 220, 10}},
    {x12ctl::kSaveD16,
     ControlKind::CheckBox,
     "&Combined seasonal/trading day factors ( _D16)",
     {14, 168, 220, 10}},
    {x12ctl::kSaveD18,
     ControlKind::CheckBox,
     "Combined &holiday/trading day factors ( _D18)",
     {14, 180, 220, 10}},
};
// X12X11OptPage passes the same "X12_X11" to its base class to get these controls, so the two
// strings have to change together. The other templates are matched to their classes in the same
// way.
constexpr DialogTemplate kX12SheetX11Template{"X12_X11", "Seasonal Adjustment", {250, 202}, "MS Shell Dlg",
                                              8,         kX12SheetX11Controls};
const gui::DialogTemplateRegistration kX12SheetX11Registered{kX12SheetX11Template};

// The in-line and the file controls share the area from y 98 down and all start hidden;
// applySourceLayout shows at most one set. The taller file box ends at 98 + 56 = 154, just above
// the sample box at 158. gui::kGroupStart stands on the first button of each radio set, which
// keeps the four transformations apart from the three ARIMA sources.
constexpr ControlTemplate kArimaControls[] = {
    {-1, ControlKind::GroupBox, "&Data Transformation", {7, 7, 118, 68}},
    {x12ctl::kTransformNone, ControlKind::RadioButton, "&None", {14, 19, 104, 10}, gui::kGroupStart},
    {x12ctl::kTransformAuto, ControlKind::RadioButton, "A&uto (log or none)", {14, 31, 104, 10}},
    {x12ctl::kTransformLogit, ControlKind::RadioButton, "&Logistic", {14, 43, 104, 10}},
    {x12ctl::kTransformPower, ControlKind::RadioButton, "&Box-Cox power:", {14, 55, 64, 10}},
    {x12ctl::kPower, ControlKind::Edit, "", {80, 54, 38, 12}},
    {-1, ControlKind::Static, "(0 for log)", {80, 66, 40, 8}},
    {-1, ControlKind::GroupBox, "&Regressors", {131, 7, 112, 36}},
    {x12ctl::kConstant, ControlKind::CheckBox, "&Constant", {138, 19, 98, 10}},
    {x12ctl::kSeasonalDummies, ControlKind::CheckBox, "Seasonal &dummies", {138, 31, 98, 10}},
    {-1, ControlKind::GroupBox, "ARIMA Spec", {131, 46, 112, 48}},
    {x12ctl::kArimaNone, ControlKind::RadioButton, "&No ARIMA", {138, 57, 98, 10}, gui::kGroupStart},
    {x12ctl::kArimaInline, ControlKind::RadioButton, "&Specify in-line", {138, 69, 98, 10}},
    {x12ctl::kArimaFile, ControlKind::RadioButton, "Select from &file", {138, 81, 98, 10}},
    {x12ctl::kInlineGroup, ControlKind::GroupBox, "&In-line Specification", {7, 98, 236, 28}, gui::kHidden},
    {x12ctl::kInlineModel, ControlKind::Edit, "", {14, 109, 222, 12}, gui::kHidden},
    {x12ctl::kFileGroup, ControlKind::GroupBox, "Specification from File", {7, 98, 236, 56}, gui::kHidden},
    {x12ctl::kFileLabel, ControlKind::Static, "File:", {14, 111, 20, 8}, gui::kHidden},
    {x12ctl::kModelFile, ControlKind::Edit, "", {36, 109, 146, 12}, gui::kHidden},
    {x12ctl::kBrowse, ControlKind::Button, "Browse...", {186, 108, 50, 14}, gui::kHidden},
    {x12ctl::kSelectBest,
     ControlKind::CheckBox,
     "Select &best  (default is first acceptable)",
     {14, 126, 222, 10}, gui::kHidden},
    {x12ctl::kOutOfSample,
     ControlKind::CheckBox,
     "Select by &out-of-sample fit (default in-sample)",
     {14, 139, 222, 10}, gui::kHidden},
    {-1, ControlKind::GroupBox, "ARIMA Estimation Sample", {7, 158, 236, 38}},
    {x12ctl::kModelSample, ControlKind::Edit, "", {14, 169, 222, 12}},
    {-1, ControlKind::Static, "(subsample of workfile sample)", {14, 183, 222, 8}},
};
constexpr DialogTemplate kArimaTemplate{"X12_RegARIMA", "ARIMA Options", {250, 202}, "MS Shell Dlg", 8,
                                        kArimaControls};
const gui::DialogTemplateRegistration kArimaRegistered{kArimaTemplate};

// Each of the four holidays has a check box, a window list and a label. The lists and labels are
// also reached as one run of ids in applyNone, so a new control has to be numbered with that loop
// in mind.
constexpr ControlTemplate kTradeControls[] = {
    {-1, ControlKind::GroupBox, "Adjustment Options", {7, 7, 236, 52}},
    {x12ctl::kCalendarNone, ControlKind::RadioButton, "&None", {14, 19, 100, 10}, gui::kGroupStart},
    {x12ctl::kCalendarX11, ControlKind::RadioButton, "Adjust in &X11 step", {14, 31, 100, 10}},
    {x12ctl::kCalendarArima, ControlKind::RadioButton, "Adjust in &ARIMA step", {14, 43, 100, 10}},
    {x12ctl::kAicTest, ControlKind::CheckBox, "Apply only if significant (&AIC) ", {120, 31, 118, 10}},
    {x12ctl::kTradingGroup, ControlKind::GroupBox, "Trading Day Effects", {7, 62, 236, 62}},
    {x12ctl::kTradingNone,
     ControlKind::RadioButton,
     "No trading day effects",
     {14, 74, 200, 10},
     gui::kGroupStart},
    {x12ctl::kTradingFlow, ControlKind::RadioButton, "Flow &day-of-week/leap year effects", {14, 86, 200, 10}},
    {x12ctl::kTradingOneCoef,
     ControlKind::RadioButton,
     "Flow &weekday-weekend/leap year effects",
     {14, 98, 200, 10}},
    {x12ctl::kTradingStock, ControlKind::RadioButton, "&Stock day-of-week:", {14, 110, 80, 10}},
    {x12ctl::kStockDay, ControlKind::ComboBox, "", {96, 108, 30, 12}},
    {x12ctl::kStockDayLabel, ControlKind::Static, "day of month observed", {130, 110, 100, 8}},
    {x12ctl::kHolidayGroup, ControlKind::GroupBox, "Holidays (Flow)", {7, 128, 236, 68}},
    {x12ctl::kEaster, ControlKind::CheckBox, "&Easter", {14, 140, 110, 10}},
    {x12ctl::kEasterWindow, ControlKind::ComboBox, "", {130, 138, 30, 12}},
    {x12ctl::kEasterLabel, ControlKind::Static, "days before", {164, 140, 60, 8}},
    {x12ctl::kLabor, ControlKind::CheckBox, "&Labor day", {14, 154, 110, 10}},
    {x12ctl::kLaborWindow, ControlKind::ComboBox, "", {130, 152, 30, 12}},
    {x12ctl::kLaborLabel, ControlKind::Static, "days before", {164, 154, 60, 8}},
    {x12ctl::kThanks, ControlKind::CheckBox, "&Thanksgiving/Christmas", {14, 168, 110, 10}},
    {x12ctl::kThanksWindow, ControlKind::ComboBox, "", {130, 166, 30, 12}},
    {x12ctl::kThanksLabel, ControlKind::Static, "days before", {164, 168, 60, 8}},
    {x12ctl::kStatCanEaster, ControlKind::CheckBox, "&Statistics Canada Easter", {14, 182, 110, 10}},
    {x12ctl::kStatCanEasterWindow, ControlKind::ComboBox, "", {130, 180, 30, 12}},
    {x12ctl::kStatCanEasterLabel, ControlKind::Static, "days before", {164, 182, 60, 8}},
};
constexpr DialogTemplate kTradeTemplate{"X12_Trade", "Trading Day/Holiday", {250, 202}, "MS Shell Dlg",
                                        8,           kTradeControls};
const gui::DialogTemplateRegistration kTradeRegistered{kTradeTemplate};

// Both halves have the same layout but separate ids, which onCommand uses to choose between the
// two lists.
constexpr ControlTemplate kX12OutlierControls[] = {
    {-1, ControlKind::GroupBox, "Outliers in ARIMA step", {7, 7, 236, 90}},
    {x12ctl::kArimaOutliers, ControlKind::ListBox, "", {14, 19, 160, 72}},
    {x12ctl::kArimaAdd, ControlKind::Button, "&Add", {182, 19, 54, 14}},
    {x12ctl::kArimaEdit, ControlKind::Button, "&Edit", {182, 37, 54, 14}},
    {x12ctl::kArimaRemove, ControlKind::Button, "&Remove", {182, 55, 54, 14}},
    {-1, ControlKind::GroupBox, "Additive Outliers in X11 step", {7, 102, 236, 90}},
    {x12ctl::kX11Outliers, ControlKind::ListBox, "", {14, 114, 160, 72}},
    {x12ctl::kX11Add, ControlKind::Button, "&Add", {182, 114, 54, 14}},
    {x12ctl::kX11Edit, ControlKind::Button, "&Edit", {182, 132, 54, 14}},
    {x12ctl::kX11Remove, ControlKind::Button, "&Remove", {182, 150, 54, 14}},
};
constexpr DialogTemplate kX12OutlierTemplate{"X12_Outlier",  "Outliers", {250, 202},
                                          "MS Shell Dlg", 8,          kX12OutlierControls};
const gui::DialogTemplateRegistration kX12OutlierRegistered{kX12OutlierTemplate};

constexpr ControlTemplate kDiagnosticControls[] = {
    {-1, ControlKind::GroupBox, "Stability Analysis of Seasonals", {7, 7, 236, 52}},
    {x12ctl::kStabilityNone, ControlKind::RadioButton, "&None", {14, 19, 150, 10}, gui::kGroupStart},
    {x12ctl::kSlidingSpans, ControlKind::RadioButton, "&Sliding spans", {14, 31, 150, 10}},
    {x12ctl::kHistory, ControlKind::RadioButton, "&Historical revisions", {14, 43, 150, 10}},
    {-1, ControlKind::GroupBox, "Other Diagnostics", {7, 64, 236, 52}},
    {x12ctl::kResidualChecks, ControlKind::CheckBox, "&Residual diagnostics", {14, 76, 150, 10}},
    {x12ctl::kOutlierDetection, ControlKind::CheckBox, "&Outlier detection", {14, 88, 150, 10}},
    {x12ctl::kSpectra, ControlKind::CheckBox, "&Spectral plots", {14, 100, 150, 10}},
};
constexpr DialogTemplate kDiagnosticTemplate{"X12_DIAG", "Diagnostics",      {250, 202}, "MS Shell Dlg",
                                             8,          kDiagnosticControls};
const gui::DialogTemplateRegistration kDiagnosticRegistered{kDiagnosticTemplate};

// The year and period captions are only initial texts: applyLayout replaces them to suit the
// data's frequency and the outlier type. The ids 1 and 2 are the Windows ids for OK and Cancel.
constexpr ControlTemplate kDateControls[] = {
    {-1, ControlKind::GroupBox, "Type", {7, 7, 120, 60}},
    {x12ctl::kTypeAdditive, ControlKind::RadioButton, "&Additive Outlier", {14, 19, 108, 10}, gui::kGroupStart},
    {x12ctl::kTypeLevelShift, ControlKind::RadioButton, "&Level Shift", {14, 31, 108, 10}},
    {x12ctl::kTypeTemporary, ControlKind::RadioButton, "&Temporary Level Change", {14, 43, 108, 10}},
    {x12ctl::kTypeRamp, ControlKind::RadioButton, "&Ramp Effect", {14, 55, 108, 10}},
    {x12ctl::kFirstYearLabel, ControlKind::Static, "Year", {7, 74, 50, 8}},
    {x12ctl::kFirstYear, ControlKind::ComboBox, "", {7, 84, 50, 12}},
    {x12ctl::kFirstPeriodLabel, ControlKind::Static, "Month", {65, 74, 50, 8}},
    {x12ctl::kFirstPeriod, ControlKind::ComboBox, "", {65, 84, 40, 12}},
    {x12ctl::kSecondYearLabel, ControlKind::Static, "End Year", {7, 102, 50, 8}},
    {x12ctl::kSecondYear, ControlKind::ComboBox, "", {7, 112, 50, 12}},
    {x12ctl::kSecondPeriodLabel, ControlKind::Static, "Month", {65, 102, 50, 8}},
    {x12ctl::kSecondPeriod, ControlKind::ComboBox, "", {65, 112, 40, 12}},
    {1, ControlKind::DefaultButton, "&OK", {136, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {136, 24, 50, 14}},
};
constexpr DialogTemplate kDateTemplate{"X12_OutlierDate", "Outlier Dates", {193, 132}, "MS Shell Dlg", 8,
                                       kDateControls};
const gui::DialogTemplateRegistration kDateRegistered{kDateTemplate};

// seasonalFilterIndex is a position in this array, so "S3 X 5" is stored as 3. Moving an entry
// would change the meaning of stored values.
constexpr std::string_view kSeasonalFilters[] = {
    "Auto (X12 default)", "S3 X 1", "S3 X 3", "S3 X 5", "S3 X 9", "S3 X 15", "Stable", "X11 default"};

// A list filled with its entries; picks are stored at once.
void bindChoice(gui::PropertyPage& page, gui::TemplateControls& controls, int32_t id,
                const std::vector<std::string>& texts, int32_t& field) {
  // Filled before the handler is connected. The first item added to an empty combo box makes
  // position 0 current, and a handler already in place could then overwrite a stored position such
  // as 7 with 0.
  tramoui::fillChoices(controls, id, texts);
  if (QComboBox* combo = gui::comboOf(controls, id)) {
    // The handler keeps a reference to the field, so the record has to outlive the page. Naming
    // the page as context ends the connection when the page is destroyed.
    QObject::connect(combo, &QComboBox::currentIndexChanged, &page, [&field](int index) {
      // Position -1 means that nothing is selected; the field then keeps its last value.
      if (index >= 0) field = index;
    });
  }
}

// The list set to the stored position.
void showChoice(gui::TemplateControls& controls, int32_t id, int32_t field) {
  // A position outside the list changes nothing: with 25 entries, 24 selects the last one and 25
  // is ignored. The test also covers a list that is empty.
  if (QComboBox* combo = gui::comboOf(controls, id);
      combo != nullptr && field >= 0 && field < combo->count()) {
    // Loading isn't a pick by the user, so the handler from bindChoice is kept quiet while the
    // position is set.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(field);
  }
}

}  // namespace

X12PropertySheet::X12PropertySheet(QWidget* owner) : TabSheet("X12 Options", owner, 0) {
  showItem(gui::kApplyButtonId, false);
}

// ---- "X12_X11" ----

X12X11OptPage::X12X11OptPage(X12SheetData& data) : PropertyPage("X12_X11"), data_(data) {
  // Auto and Fixed exclude each other, so watching Auto alone is enough: the length can be typed
  // exactly when Auto is off.
  tramoui::onToggled(*this, x12ctl::kTrendAuto,
                     [this](bool on) { tramoui::enable(*this, x12ctl::kTrendLength, !on); });
  const std::vector<std::string> filters(std::begin(kSeasonalFilters), std::end(kSeasonalFilters));
  bindChoice(*this, controls(), x12ctl::kSeasonalFilter, filters, data_.seasonalFilterIndex);
}

// Each radio button has a flag of its own in the record in place of one number for the set. The
// seasonal filter has no save step here because bindChoice stores it when it is picked.
bool X12X11OptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  controls().exchangeCheck(save, x12ctl::kMultiplicative, d.modeMultiplicative);
  controls().exchangeCheck(save, x12ctl::kAdditive, d.modeAdditive);
  controls().exchangeCheck(save, x12ctl::kPseudoAdditive, d.modePseudoAdditive);
  controls().exchangeCheck(save, x12ctl::kLogAdditive, d.modeLogAdditive);
  controls().exchangeCheck(save, x12ctl::kTrendAuto, d.trendAuto);
  controls().exchangeCheck(save, x12ctl::kTrendFixed, d.trendManual);
  // The length travels as text and isn't checked or converted on this page.
  controls().exchangeLimitedText(save, x12ctl::kTrendLength, d.trendLengthText,
                                 X12SheetData::kShortTextCapacity);
  controls().exchangeLimitedText(save, x12ctl::kBaseName, d.baseName, X12SheetData::kBaseNameCapacity);
  controls().exchangeCheck(save, x12ctl::kSaveD11, d.saveD11);
  controls().exchangeCheck(save, x12ctl::kSaveD10, d.saveD10);
  controls().exchangeCheck(save, x12ctl::kSaveD12, d.saveD12);
  controls().exchangeCheck(save, x12ctl::kSaveD13, d.saveD13);
  controls().exchangeCheck(save, x12ctl::kSaveD16, d.saveD16);
  controls().exchangeCheck(save, x12ctl::kSaveD18, d.saveD18);
  if (!save) {
    // Needed after each load because the toggle handler runs only when the button changes: loading
    // trendAuto 0 into a button that is already off sends no signal.
    tramoui::enable(*this, x12ctl::kTrendLength, d.trendAuto == 0);
    showChoice(controls(), x12ctl::kSeasonalFilter, d.seasonalFilterIndex);
  }
  return true;
}

// ---- "X12_RegARIMA" ----

X12regARIMAOptPage::X12regARIMAOptPage(X12SheetData& data) : PropertyPage("X12_RegARIMA"), data_(data) {
  // Changing the source sends two signals, off for the old button and on for the new one. Only the
  // second is acted on, so the order in which they arrive doesn't matter.
  for (int32_t source : {x12ctl::kArimaNone, x12ctl::kArimaInline, x12ctl::kArimaFile}) {
    tramoui::onToggled(*this, source, [this, source](bool on) {
      if (on) applySourceLayout(source);
    });
  }
  // The power can be edited only under Box-Cox; switching to another transformation disables the
  // edit but leaves its text alone.
  for (int32_t kind :
       {x12ctl::kTransformNone, x12ctl::kTransformAuto, x12ctl::kTransformLogit, x12ctl::kTransformPower}) {
    tramoui::onToggled(*this, kind, [this, kind](bool on) {
      if (on) tramoui::enable(*this, x12ctl::kPower, kind == x12ctl::kTransformPower);
    });
  }
}

// For kArimaNone both tests are false and both sets are hidden. Hidden edits keep their text and
// exchangeData still saves it, so a user can switch from in-line to file and back without losing
// the model.
void X12regARIMAOptPage::applySourceLayout(int32_t source) {
  const bool inlineShown = source == x12ctl::kArimaInline;
  const bool fileShown = source == x12ctl::kArimaFile;
  // The result of item() is used without a null test here and below, so each id listed has to
  // exist in kArimaControls.
  for (int32_t id : {x12ctl::kInlineGroup, x12ctl::kInlineModel})
    controls().item(id)->setVisible(inlineShown);
  for (int32_t id : {x12ctl::kModelFile, x12ctl::kFileGroup, x12ctl::kFileLabel, x12ctl::kBrowse,
                     x12ctl::kOutOfSample, x12ctl::kSelectBest}) {
    controls().item(id)->setVisible(fileShown);
  }
}

bool X12regARIMAOptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  controls().exchangeCheck(save, x12ctl::kTransformNone, d.transformNone);
  controls().exchangeCheck(save, x12ctl::kTransformAuto, d.transformAuto);
  controls().exchangeCheck(save, x12ctl::kTransformLogit, d.transformLogit);
  controls().exchangeCheck(save, x12ctl::kTransformPower, d.transformPower);
  controls().exchangeLimitedText(save, x12ctl::kPower, d.powerText, X12SheetData::kShortTextCapacity);
  controls().exchangeCheck(save, x12ctl::kConstant, d.regressionConstant);
  controls().exchangeCheck(save, x12ctl::kSeasonalDummies, d.regressionSeasonal);
  controls().exchangeCheck(save, x12ctl::kArimaNone, d.arimaNone);
  controls().exchangeCheck(save, x12ctl::kArimaInline, d.arimaGiven);
  controls().exchangeCheck(save, x12ctl::kArimaFile, d.arimaAutomatic);
  controls().exchangeLimitedText(save, x12ctl::kInlineModel, d.arimaModelText,
                                 X12SheetData::kModelTextCapacity);
  controls().exchangeLimitedText(save, x12ctl::kModelFile, d.modelFileText, X12SheetData::kModelTextCapacity);
  controls().exchangeCheck(save, x12ctl::kSelectBest, d.automaticBest);
  controls().exchangeCheck(save, x12ctl::kOutOfSample, d.automaticOutOfSample);
  controls().exchangeLimitedText(save, x12ctl::kModelSample, d.modelSampleText,
                                 X12SheetData::kSampleTextCapacity);
  if (!save) {
    // Chooses the layout from the flags, in-line first: arimaGiven 0 with arimaAutomatic 1 shows
    // the file controls, and if both were set the in-line ones would win. Called directly because
    // loading a button that already has the right state runs no handler.
    applySourceLayout(d.arimaGiven != 0       ? x12ctl::kArimaInline
                      : d.arimaAutomatic != 0 ? x12ctl::kArimaFile
                                              : x12ctl::kArimaNone);
    tramoui::enable(*this, x12ctl::kPower, d.transformPower != 0);
  }
  return true;
}

// Lets the user pick the model file, then brings record, edit box and the other pages into step.
// The path goes into the record at once, without waiting for OK.
void X12regARIMAOptPage::browse() {
  ui::FileDialogRequest request;
  request.kind = kTextFiles;
  request.initialName = data_.modelFileText;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request);
  // An empty path means that no file was chosen; record and edit box stay as they are.
  if (answer.path.empty()) return;
  vstring path(asciiUpperCopy(answer.path).c_str());
  path.applyNameCase(false);
  // One character less than the capacity is kept, since the capacity counts the terminator as
  // well. A longer path is cut at its end.
  data_.modelFileText = std::string(path.view()).substr(0, X12SheetData::kModelTextCapacity - 1);
  // Has to come before the save loop below. That loop includes this page and reads the edit box
  // back into modelFileText, so an edit still showing the old name would undo the choice.
  controls().exchangeLimitedText(false, x12ctl::kModelFile, data_.modelFileText,
                                 X12SheetData::kModelTextCapacity);
  // Every page that is up keeps what it shows.
  if (gui::TabSheet* owner = sheet()) {
    // Saves every page of the sheet, not just this one; the results are ignored because the sheet
    // isn't being closed.
    for (int32_t i = 0; i < owner->pageCount(); ++i) (void)owner->page(i)->exchangeData(true);
  }
}

void X12regARIMAOptPage::onCommand(int32_t id) {
  if (id == x12ctl::kBrowse) browse();
}

// ---- "X12_Trade" ----

X12TradeHolidayOptPage::X12TradeHolidayOptPage(X12SheetData& data, int32_t periodsPerYear)
    : PropertyPage("X12_Trade"),
      data_(data),
      periodsPerYear_(periodsPerYear),
      stockListOff_(data.tradingDayStock == 0),
      windowOn_{data.easterEffect != 0, data.laborDayEffect != 0, data.thanksgivingEffect != 0,
                data.statCanEasterEffect != 0} {
  // The loading_ test lets only real changes through. While exchangeData fills the page, the
  // buttons toggle as well, and the enabling is then applied once at the end of the load.
  tramoui::onToggled(*this, x12ctl::kCalendarNone, [this](bool on) {
    if (on && !loading_) applyNone();
  });
  for (int32_t id : {x12ctl::kCalendarX11, x12ctl::kCalendarArima}) {
    // The guard matters more here, since applyEnabled begins by saving the page: run in the middle
    // of a load, it would write widgets that aren't filled yet over the record.
    tramoui::onToggled(*this, id, [this](bool on) {
      if (on && !loading_) applyEnabled();
    });
  }
  // The lists hold consecutive numbers and the record holds positions: in a list that starts at 1,
  // position 0 is day 1 and position 30 is day 31.
  bindChoice(*this, controls(), x12ctl::kStockDay, tramoui::numbersFrom(1, 31), data_.stockDayIndex);
  bindChoice(*this, controls(), x12ctl::kEasterWindow, tramoui::numbersFrom(1, 25), data_.easterWindowIndex);
  bindChoice(*this, controls(), x12ctl::kLaborWindow, tramoui::numbersFrom(1, 25), data_.laborWindowIndex);
  // This window starts at -8, so the value shown is the position less 8: position 0 is -8,
  // position 8 is 0 and position 25 is 17.
  bindChoice(*this, controls(), x12ctl::kThanksWindow, tramoui::numbersFrom(-8, 17), data_.thanksWindowIndex);
  bindChoice(*this, controls(), x12ctl::kStatCanEasterWindow, tramoui::numbersFrom(1, 24),
             data_.statCanEasterWindowIndex);
  for (int32_t id :
       {x12ctl::kTradingNone, x12ctl::kTradingFlow, x12ctl::kTradingOneCoef, x12ctl::kTradingStock}) {
    // Remembers whether the stock day list should be off, apart from its present state. applyNone
    // disables the list whatever the choice, and applyEnabled needs this flag to restore it.
    tramoui::onToggled(*this, id, [this, id](bool on) {
      if (!on) return;
      stockListOff_ = id != x12ctl::kTradingStock;
      tramoui::enable(*this, x12ctl::kStockDay, !stockListOff_);
    });
  }
  // The order here must match windowOn_ and the window ids in flipWindow: 0 Easter, 1 Labor Day, 2
  // Thanksgiving, 3 Statistics Canada Easter.
  const int32_t holidays[] = {x12ctl::kEaster, x12ctl::kLabor, x12ctl::kThanks, x12ctl::kStatCanEaster};
  for (size_t h = 0; h < 4; ++h) {
    if (auto* box = qobject_cast<QAbstractButton*>(item(holidays[h]))) {
      // Uses clicked, which Qt sends for a user's click but not when code sets the tick. With
      // toggled, loading a ticked box would flip a flag that the constructor had already taken
      // from the record.
      QObject::connect(box, &QAbstractButton::clicked, this, [this, h] { flipWindow(h); });
    }
  }
}

// Inverts the remembered flag without reading the check box. The two stay in step because both
// start from the same record and each click changes both: with Easter off at first, one click
// enables its window and a second disables it. Disabled boxes can't be clicked, so nothing flips
// while the calendar choice is None.
void X12TradeHolidayOptPage::flipWindow(size_t holiday) {
  constexpr int32_t kWindows[] = {x12ctl::kEasterWindow, x12ctl::kLaborWindow, x12ctl::kThanksWindow,
                                  x12ctl::kStatCanEasterWindow};
  windowOn_[holiday] = !windowOn_[holiday];
  tramoui::enable(*this, kWindows[holiday], windowOn_[holiday]);
}

// Disables everything below the calendar choice but leaves its three buttons alone, so the user
// can get back. Ticks and picks aren't cleared, and stockListOff_ and windowOn_ are left alone so
// that applyEnabled can restore the former state.
void X12TradeHolidayOptPage::applyNone() {
  for (int32_t id :
       {x12ctl::kAicTest, x12ctl::kTradingGroup, x12ctl::kTradingNone, x12ctl::kTradingFlow,
        x12ctl::kTradingOneCoef, x12ctl::kTradingStock, x12ctl::kStockDay, x12ctl::kStockDayLabel,
        x12ctl::kHolidayGroup, x12ctl::kEaster, x12ctl::kLabor, x12ctl::kThanks, x12ctl::kStatCanEaster}) {
    tramoui::enable(*this, id, false);
  }
  // Walks the ids from the first window to the last label, both included. The numbering must keep
  // the window lists and labels inside this range and other controls out of it.
  for (int32_t id = x12ctl::kEasterWindow; id <= x12ctl::kStatCanEasterLabel; ++id)
    tramoui::enable(*this, id, false);
}

// Saves the page first so that the record matches what is shown, then rebuilds the enabling from
// the remembered flags and the frequency of the data.
void X12TradeHolidayOptPage::applyEnabled() {
  (void)exchangeData(true);
  for (int32_t id : {x12ctl::kAicTest, x12ctl::kTradingGroup, x12ctl::kTradingNone, x12ctl::kTradingFlow,
                     x12ctl::kTradingOneCoef, x12ctl::kHolidayGroup, x12ctl::kEaster, x12ctl::kStatCanEaster,
                     x12ctl::kEasterLabel, x12ctl::kStatCanEasterLabel}) {
    tramoui::enable(*this, id, true);
  }
  // The lists follow their own button or box: with Easter unticked, its box and label come back
  // but its window stays disabled.
  tramoui::enable(*this, x12ctl::kStockDay, !stockListOff_);
  tramoui::enable(*this, x12ctl::kEasterWindow, windowOn_[0]);
  tramoui::enable(*this, x12ctl::kStatCanEasterWindow, windowOn_[3]);
  // Labor Day, Thanksgiving and the stock day belong to monthly data.
  for (int32_t id : {x12ctl::kTradingStock, x12ctl::kStockDayLabel, x12ctl::kLabor, x12ctl::kThanks,
                     x12ctl::kLaborLabel, x12ctl::kThanksLabel}) {
    tramoui::enable(*this, id, monthly());
  }
  // Two conditions have to hold: monthly data and a ticked holiday. On quarterly data the window
  // stays off even if the record has the holiday set.
  tramoui::enable(*this, x12ctl::kLaborWindow, monthly() && windowOn_[1]);
  tramoui::enable(*this, x12ctl::kThanksWindow, monthly() && windowOn_[2]);
  // Undoes the enabling of the stock day list above when the data isn't monthly. A quarterly
  // series whose record has the stock effect set would otherwise end with the list open.
  if (!monthly()) tramoui::enable(*this, x12ctl::kStockDay, false);
}

// Covers the buttons and boxes in both directions. The five drop-down lists are only shown here,
// on load, because bindChoice stores them as they are picked.
bool X12TradeHolidayOptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  // Up during a load only. For example, with calendarInX11 and aicTest both 1, ticking the X11
  // button would otherwise call applyEnabled, whose save reads the still unticked AIC box and sets
  // aicTest to 0 before its turn to load.
  loading_ = !save;
  controls().exchangeCheck(save, x12ctl::kCalendarNone, d.calendarNone);
  controls().exchangeCheck(save, x12ctl::kCalendarX11, d.calendarInX11);
  controls().exchangeCheck(save, x12ctl::kCalendarArima, d.calendarInRegArima);
  controls().exchangeCheck(save, x12ctl::kAicTest, d.aicTest);
  controls().exchangeCheck(save, x12ctl::kTradingNone, d.tradingDayNone);
  controls().exchangeCheck(save, x12ctl::kTradingFlow, d.tradingDayFlow);
  controls().exchangeCheck(save, x12ctl::kTradingOneCoef, d.tradingDayOneCoef);
  controls().exchangeCheck(save, x12ctl::kTradingStock, d.tradingDayStock);
  controls().exchangeCheck(save, x12ctl::kEaster, d.easterEffect);
  controls().exchangeCheck(save, x12ctl::kLabor, d.laborDayEffect);
  controls().exchangeCheck(save, x12ctl::kThanks, d.thanksgivingEffect);
  controls().exchangeCheck(save, x12ctl::kStatCanEaster, d.statCanEasterEffect);
  loading_ = false;
  // Also ends the nesting: applyEnabled calls this method with save true, and without this return
  // the two would call each other without end.
  if (save) return true;
  if (d.calendarNone != 0) {
    applyNone();
  } else {
    applyEnabled();
  }
  showChoice(controls(), x12ctl::kStockDay, d.stockDayIndex);
  showChoice(controls(), x12ctl::kEasterWindow, d.easterWindowIndex);
  showChoice(controls(), x12ctl::kLaborWindow, d.laborWindowIndex);
  showChoice(controls(), x12ctl::kThanksWindow, d.thanksWindowIndex);
  showChoice(controls(), x12ctl::kStatCanEasterWindow, d.statCanEasterWindowIndex);
  // Comes last, so that the controls meant for monthly data end up disabled whichever branch ran
  // above.
  if (!monthly()) {
    for (int32_t id : {x12ctl::kTradingStock, x12ctl::kStockDayLabel, x12ctl::kStockDay, x12ctl::kLabor,
                       x12ctl::kLaborWindow, x12ctl::kLaborLabel, x12ctl::kThanks, x12ctl::kThanksWindow,
                       x12ctl::kThanksLabel}) {
      tramoui::enable(*this, id, false);
    }
  }
  return true;
}

// ---- "X12_Outlier" ----

X12OutlierOptPage::X12OutlierOptPage(X12Options& options, const TramoSampleSpan& span)
    : PropertyPage("X12_Outlier"),
      span_(span),
      arima_{&options.regressionOutlierDates, x12ctl::kArimaOutliers, 0, false},
      x11_{&options.x11OutlierDates, x12ctl::kX11Outliers, 0, true} {
  // Each OutlierList points at a list inside the options, so the options have to outlive the page.
  // The last member is true for the X11 list and limits its dialog to additive outliers. Each list
  // has its own selected row.
  tramoui::watchSelection(*this, arima_.listId, arima_.selected);
  tramoui::watchSelection(*this, x11_.listId, x11_.selected);
}

// A selection that no longer meets a row goes back to 0, as when row 2 is selected and only two
// entries are left. In an empty list 0 meets no row either, so edit tests again before it reads
// one.
void X12OutlierOptPage::refresh(OutlierList& list) {
  if (!tramoui::hasRow(*list.entries, list.selected)) list.selected = 0;
  tramoui::showEntries(*this, list.listId, *list.entries, list.selected);
}

// Saving has nothing to do, since Add, Edit and Remove have already changed the options.
bool X12OutlierOptPage::exchangeData(bool save) {
  if (!save) {
    refresh(arima_);
    refresh(x11_);
  }
  return true;
}

// Shared by Add and Edit of both lists. The date is a local copy that becomes an entry only after
// OK, so Cancel leaves the list untouched.
void X12OutlierOptPage::edit(OutlierList& list, bool replace) {
  X12OutlierDate date = newX12OutlierDate(span_);
  if (replace) {
    // Keeps an empty list or a stale row from being indexed; Edit then does nothing.
    if (!tramoui::hasRow(*list.entries, list.selected)) return;
    // An entry of no known type is reported, then edited as one date.
    if (!readX12OutlierEntry((*list.entries)[static_cast<size_t>(list.selected)], span_, date)) {
      showThreadError();
    }
  }
  if (!runX12OutlierDateDialog(window(), date, list.x11Step, span_)) return;
  const std::string entry = x12OutlierEntryText(date, span_);
  // A date that yields no text isn't stored, so no blank entry gets into the list.
  if (entry.empty()) return;
  if (tramoListPut(*list.entries, list.selected, entry, replace)) refresh(list);
}

void X12OutlierOptPage::remove(OutlierList& list) {
  // The list is drawn again only if an entry was removed; refresh then also corrects a row that
  // has gone.
  if (tramoui::removeAfterAsking(*list.entries, list.selected, " from outlier list?")) refresh(list);
}

void X12OutlierOptPage::onCommand(int32_t id) {
  switch (id) {
    case x12ctl::kArimaAdd: edit(arima_, false); break;
    case x12ctl::kArimaEdit: edit(arima_, true); break;
    case x12ctl::kArimaRemove: remove(arima_); break;
    case x12ctl::kX11Add: edit(x11_, false); break;
    case x12ctl::kX11Edit: edit(x11_, true); break;
    case x12ctl::kX11Remove: remove(x11_); break;
    default: break;
  }
}

// ---- "X12_DIAG" ----

X12DiagnosticsOptPage::X12DiagnosticsOptPage(X12SheetData& data) : PropertyPage("X12_DIAG"), data_(data) {}

// No control on this page depends on another, so a load needs no enabling afterwards. The three
// stability buttons are separate flags, like the other radio sets.
bool X12DiagnosticsOptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  controls().exchangeCheck(save, x12ctl::kStabilityNone, d.stabilityNone);
  controls().exchangeCheck(save, x12ctl::kSlidingSpans, d.stabilitySlidingSpans);
  controls().exchangeCheck(save, x12ctl::kHistory, d.stabilityHistory);
  controls().exchangeCheck(save, x12ctl::kResidualChecks, d.residualChecks);
  controls().exchangeCheck(save, x12ctl::kOutlierDetection, d.outlierDetection);
  controls().exchangeCheck(save, x12ctl::kSpectra, d.plotSpectra);
  return true;
}

// ---- "X12_OutlierDate" ----

X12OutlierDateDialog::X12OutlierDateDialog(QWidget* owner, X12OutlierDate& date, bool x11Step,
                                           const TramoSampleSpan& span)
    : DialogWindow("X12_OutlierDate", owner), date_(date), x11Step_(x11Step), span_(span) {}

// A ramp has a beginning and an end, so it shows both dates; the other types show one. Quarterly
// data is labelled "Quarter" and any other frequency "Month". The second date is hidden, not
// cleared, and exchangeData still carries it.
void X12OutlierDateDialog::applyLayout(bool twoDates) {
  const char* period = span_.periodsPerYear == 4 ? "Quarter" : "Month";
  setItemText(x12ctl::kFirstYearLabel, twoDates ? "Begin Year" : "Year");
  setItemText(x12ctl::kFirstPeriodLabel, period);
  setItemText(x12ctl::kSecondYearLabel, "End Year");
  setItemText(x12ctl::kSecondPeriodLabel, period);
  for (int32_t id :
       {x12ctl::kSecondYearLabel, x12ctl::kSecondYear, x12ctl::kSecondPeriodLabel, x12ctl::kSecondPeriod}) {
    showItem(id, twoDates);
  }
}

void X12OutlierDateDialog::onInitialise() {
  // The X11 step takes additive outliers only, so the type is forced to additive and the other
  // three buttons are disabled. The dates are kept. In the initialiser both years come before both
  // periods, so the order of the last four values matters.
  if (x11Step_) {
    date_ =
        X12OutlierDate{1, 0, 0, 0, date_.firstYear, date_.secondYear, date_.firstPeriod, date_.secondPeriod};
    for (int32_t id : {x12ctl::kTypeLevelShift, x12ctl::kTypeTemporary, x12ctl::kTypeRamp})
      enableItem(id, false);
  }
  // Sets the layout once by hand, before the type buttons are connected; from then on their
  // handlers change it.
  applyLayout(!x11Step_ && date_.ramp != 0);
  // The date fields are positions in these lists, not calendar numbers. With a sample from 1990 to
  // 2005, year position 3 is 1993, and period position 2 is the third month or quarter.
  const std::vector<std::string> years = tramoui::numbersFrom(span_.firstYear, span_.lastYear);
  const std::vector<std::string> periods = tramoui::numbersFrom(1, span_.periodsPerYear == 4 ? 4 : 12);
  // Has to be done before the date is loaded, since a position can't be selected in a list that is
  // still empty.
  tramoui::fillChoices(controls(), x12ctl::kFirstYear, years);
  tramoui::fillChoices(controls(), x12ctl::kSecondYear, years);
  tramoui::fillChoices(controls(), x12ctl::kFirstPeriod, periods);
  tramoui::fillChoices(controls(), x12ctl::kSecondPeriod, periods);
  for (int32_t id :
       {x12ctl::kTypeAdditive, x12ctl::kTypeLevelShift, x12ctl::kTypeTemporary, x12ctl::kTypeRamp}) {
    if (auto* radio = qobject_cast<QAbstractButton*>(item(id))) {
      QObject::connect(radio, &QAbstractButton::toggled, this, [this, id](bool on) {
        // The button that goes off is ignored. Going from ramp to level shift, the level shift
        // button's signal is the one that hides the end date.
        if (on) applyLayout(id == x12ctl::kTypeRamp);
      });
    }
  }
}

// Works on a copy, so a load can't alter date_ and a save replaces it in one assignment. Whether
// the date lies in the sample isn't tested here; runX12OutlierDateDialog does that after OK.
bool X12OutlierDateDialog::exchangeData(bool save) {
  X12OutlierDate values = date_;
  controls().exchangeCheck(save, x12ctl::kTypeAdditive, values.additive);
  controls().exchangeCheck(save, x12ctl::kTypeLevelShift, values.levelShift);
  controls().exchangeCheck(save, x12ctl::kTypeTemporary, values.temporaryChange);
  controls().exchangeCheck(save, x12ctl::kTypeRamp, values.ramp);
  tramoui::exchangeChoice(controls(), save, x12ctl::kFirstYear, values.firstYear);
  tramoui::exchangeChoice(controls(), save, x12ctl::kSecondYear, values.secondYear);
  tramoui::exchangeChoice(controls(), save, x12ctl::kFirstPeriod, values.firstPeriod);
  tramoui::exchangeChoice(controls(), save, x12ctl::kSecondPeriod, values.secondPeriod);
  if (save) date_ = values;
  return true;
}

// Repeats the dialog until the date passes the check. Each round builds a new dialog on the same
// date, so it opens with what was entered last. After false the date may hold rejected or
// half-edited values, and the caller must not use it.
bool runX12OutlierDateDialog(QWidget* owner, X12OutlierDate& date, bool x11Step,
                             const TramoSampleSpan& span) {
  while (true) {
    if (gui::runModalDialog(std::make_unique<X12OutlierDateDialog>(owner, date, x11Step, span)) !=
        ui::kAnswerOk) {
      return false;
    }
    if (checkX12OutlierDate(date, span)) return true;
    showThreadError();
    // An error that is still pending after it was shown ends the loop like a Cancel, so the dialog
    // isn't opened again on top of it.
    if (threadErrorPending()) return false;
  }
}

// Pages are added in the order of their tabs and run over the caller's record and options, which
// have to live until this returns. On false the record may already have changed, through drop-down
// picks, a browsed file name or the save in applyEnabled, so the caller should take its values
// only on true.
bool showX12OptionsSheet(const ui::NativeWindow* owner, X12SheetData& data, X12Options& options,
                         const TramoSampleSpan& span) {
  auto sheet = std::make_unique<X12PropertySheet>(gui::widgetOf(owner));
  sheet->addPage(std::make_unique<X12X11OptPage>(data));
  sheet->addPage(std::make_unique<X12regARIMAOptPage>(data));
  sheet->addPage(std::make_unique<X12TradeHolidayOptPage>(data, span.periodsPerYear));
  sheet->addPage(std::make_unique<X12OutlierOptPage>(options, span));
  sheet->addPage(std::make_unique<X12DiagnosticsOptPage>(data));
  return gui::runModalDialog(std::move(sheet)) == ui::kAnswerOk;
}

// Hands the engine the function that shows this sheet; it has to run before the first request for
// X12 options.
void installX12PropertySheet() { (void)installX12SheetRunner(&showX12OptionsSheet); }

}  // namespace tamrix
