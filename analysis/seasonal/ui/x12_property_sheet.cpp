#include "analysis/seasonal/ui/x12_property_sheet.h"

#include <QComboBox>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/seasonal/ui/tramo_controls.h"
#include "analysis/seasonal/x12_options.h"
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
using namespace tramoui;
namespace ctl = x12ctl;

// The file dialog's "Text-ASCII (*.*)" list.

constexpr ControlTemplate kX11Controls[] = {
    {-1, ControlKind::GroupBox, "Adjustment Method", {7, 7, 110, 62}},
    {ctl::kMultiplicative, ControlKind::RadioButton, "&Multiplicative", {14, 19, 96, 10}, gui::kGroupStart},
    {ctl::kAdditive, ControlKind::RadioButton, "&Additive", {14, 31, 96, 10}},
    {ctl::kPseudoAdditive, ControlKind::RadioButton, "&Pseudo-additive", {14, 43, 96, 10}},
    {ctl::kLogAdditive, ControlKind::RadioButton, "&Log-additive", {14, 55, 96, 10}},
    {-1, ControlKind::GroupBox, "&Seasonal Filter", {125, 7, 118, 30}},
    {ctl::kSeasonalFilter, ControlKind::ComboBox, "", {132, 19, 104, 12}},
    {-1, ControlKind::GroupBox, "&Trend Filter (Henderson)", {125, 40, 118, 46}},
    {ctl::kTrendAuto, ControlKind::RadioButton, "&Auto (X12 default)", {132, 52, 104, 10}, gui::kGroupStart},
    {ctl::kTrendFixed, ControlKind::RadioButton, "&Fixed", {132, 66, 34, 10}},
    {ctl::kTrendLength, ControlKind::Edit, "", {168, 64, 20, 12}},
    {-1, ControlKind::Static, "term moving-average", {190, 66, 50, 16}},
    {-1, ControlKind::GroupBox, "Component Series to Save", {7, 90, 236, 106}},
    {-1, ControlKind::Static, "&Base name:", {14, 104, 50, 8}},
    {ctl::kBaseName, ControlKind::Edit, "", {66, 102, 90, 12}},
    {ctl::kSaveD11, ControlKind::CheckBox, "Final seasonally &adjusted series ( _SA)", {14, 120, 220, 10}},
    {ctl::kSaveD10, ControlKind::CheckBox, "Final &seasonal factors ( _SF)", {14, 132, 220, 10}},
    {ctl::kSaveD12, ControlKind::CheckBox, "Final &trend-cycle ( _TC)", {14, 144, 220, 10}},
    {ctl::kSaveD13, ControlKind::CheckBox, "Final &irregular component ( _IR)", {14, 156, 220, 10}},
    {ctl::kSaveD16,
     ControlKind::CheckBox,
     "&Combined seasonal/trading day factors ( _D16)",
     {14, 168, 220, 10}},
    {ctl::kSaveD18,
     ControlKind::CheckBox,
     "Combined &holiday/trading day factors ( _D18)",
     {14, 180, 220, 10}},
};
constexpr DialogTemplate kX11Template{"X12_X11", "Seasonal Adjustment", {250, 202}, "MS Shell Dlg",
                                      8,         kX11Controls};
const gui::DialogTemplateRegistration kX11Registered{kX11Template};

constexpr ControlTemplate kArimaControls[] = {
    {-1, ControlKind::GroupBox, "&Data Transformation", {7, 7, 118, 68}},
    {ctl::kTransformNone, ControlKind::RadioButton, "&None", {14, 19, 104, 10}, gui::kGroupStart},
    {ctl::kTransformAuto, ControlKind::RadioButton, "A&uto (log or none)", {14, 31, 104, 10}},
    {ctl::kTransformLogit, ControlKind::RadioButton, "&Logistic", {14, 43, 104, 10}},
    {ctl::kTransformPower, ControlKind::RadioButton, "&Box-Cox power:", {14, 55, 64, 10}},
    {ctl::kPower, ControlKind::Edit, "", {80, 54, 38, 12}},
    {-1, ControlKind::Static, "(0 for log)", {80, 66, 40, 8}},
    {-1, ControlKind::GroupBox, "&Regressors", {131, 7, 112, 36}},
    {ctl::kConstant, ControlKind::CheckBox, "&Constant", {138, 19, 98, 10}},
    {ctl::kSeasonalDummies, ControlKind::CheckBox, "Seasonal &dummies", {138, 31, 98, 10}},
    {-1, ControlKind::GroupBox, "ARIMA Spec", {131, 46, 112, 48}},
    {ctl::kArimaNone, ControlKind::RadioButton, "&No ARIMA", {138, 57, 98, 10}, gui::kGroupStart},
    {ctl::kArimaInline, ControlKind::RadioButton, "&Specify in-line", {138, 69, 98, 10}},
    {ctl::kArimaFile, ControlKind::RadioButton, "Select from &file", {138, 81, 98, 10}},
    {ctl::kInlineGroup, ControlKind::GroupBox, "&In-line Specification", {7, 98, 236, 28}, gui::kHidden},
    {ctl::kInlineModel, ControlKind::Edit, "", {14, 109, 222, 12}, gui::kHidden},
    {ctl::kFileGroup, ControlKind::GroupBox, "Specification from File", {7, 98, 236, 56}, gui::kHidden},
    {ctl::kFileLabel, ControlKind::Static, "File:", {14, 111, 20, 8}, gui::kHidden},
    {ctl::kModelFile, ControlKind::Edit, "", {36, 109, 146, 12}, gui::kHidden},
    {ctl::kBrowse, ControlKind::Button, "Browse...", {186, 108, 50, 14}, gui::kHidden},
    {ctl::kSelectBest,
     ControlKind::CheckBox,
     "Select &best  (default is first acceptable)",
     {14, 126, 222, 10}, gui::kHidden},
    {ctl::kOutOfSample,
     ControlKind::CheckBox,
     "Select by &out-of-sample fit (default in-sample)",
     {14, 139, 222, 10}, gui::kHidden},
    {-1, ControlKind::GroupBox, "ARIMA Estimation Sample", {7, 158, 236, 38}},
    {ctl::kModelSample, ControlKind::Edit, "", {14, 169, 222, 12}},
    {-1, ControlKind::Static, "(subsample of workfile sample)", {14, 183, 222, 8}},
};
constexpr DialogTemplate kArimaTemplate{"X12_RegARIMA", "ARIMA Options", {250, 202}, "MS Shell Dlg", 8,
                                        kArimaControls};
const gui::DialogTemplateRegistration kArimaRegistered{kArimaTemplate};

constexpr ControlTemplate kTradeControls[] = {
    {-1, ControlKind::GroupBox, "Adjustment Options", {7, 7, 236, 52}},
    {ctl::kCalendarNone, ControlKind::RadioButton, "&None", {14, 19, 100, 10}, gui::kGroupStart},
    {ctl::kCalendarX11, ControlKind::RadioButton, "Adjust in &X11 step", {14, 31, 100, 10}},
    {ctl::kCalendarArima, ControlKind::RadioButton, "Adjust in &ARIMA step", {14, 43, 100, 10}},
    {ctl::kAicTest, ControlKind::CheckBox, "Apply only if significant (&AIC) ", {120, 31, 118, 10}},
    {ctl::kTradingGroup, ControlKind::GroupBox, "Trading Day Effects", {7, 62, 236, 62}},
    {ctl::kTradingNone,
     ControlKind::RadioButton,
     "No trading day effects",
     {14, 74, 200, 10},
     gui::kGroupStart},
    {ctl::kTradingFlow, ControlKind::RadioButton, "Flow &day-of-week/leap year effects", {14, 86, 200, 10}},
    {ctl::kTradingOneCoef,
     ControlKind::RadioButton,
     "Flow &weekday-weekend/leap year effects",
     {14, 98, 200, 10}},
    {ctl::kTradingStock, ControlKind::RadioButton, "&Stock day-of-week:", {14, 110, 80, 10}},
    {ctl::kStockDay, ControlKind::ComboBox, "", {96, 108, 30, 12}},
    {ctl::kStockDayLabel, ControlKind::Static, "day of month observed", {130, 110, 100, 8}},
    {ctl::kHolidayGroup, ControlKind::GroupBox, "Holidays (Flow)", {7, 128, 236, 68}},
    {ctl::kEaster, ControlKind::CheckBox, "&Easter", {14, 140, 110, 10}},
    {ctl::kEasterWindow, ControlKind::ComboBox, "", {130, 138, 30, 12}},
    {ctl::kEasterLabel, ControlKind::Static, "days before", {164, 140, 60, 8}},
    {ctl::kLabor, ControlKind::CheckBox, "&Labor day", {14, 154, 110, 10}},
    {ctl::kLaborWindow, ControlKind::ComboBox, "", {130, 152, 30, 12}},
    {ctl::kLaborLabel, ControlKind::Static, "days before", {164, 154, 60, 8}},
    {ctl::kThanks, ControlKind::CheckBox, "&Thanksgiving/Christmas", {14, 168, 110, 10}},
    {ctl::kThanksWindow, ControlKind::ComboBox, "", {130, 166, 30, 12}},
    {ctl::kThanksLabel, ControlKind::Static, "days before", {164, 168, 60, 8}},
    {ctl::kStatCanEaster, ControlKind::CheckBox, "&Statistics Canada Easter", {14, 182, 110, 10}},
    {ctl::kStatCanEasterWindow, ControlKind::ComboBox, "", {130, 180, 30, 12}},
    {ctl::kStatCanEasterLabel, ControlKind::Static, "days before", {164, 182, 60, 8}},
};
constexpr DialogTemplate kTradeTemplate{"X12_Trade", "Trading Day/Holiday", {250, 202}, "MS Shell Dlg",
                                        8,           kTradeControls};
const gui::DialogTemplateRegistration kTradeRegistered{kTradeTemplate};

constexpr ControlTemplate kOutlierControls[] = {
    {-1, ControlKind::GroupBox, "Outliers in ARIMA step", {7, 7, 236, 90}},
    {ctl::kArimaOutliers, ControlKind::ListBox, "", {14, 19, 160, 72}},
    {ctl::kArimaAdd, ControlKind::Button, "&Add", {182, 19, 54, 14}},
    {ctl::kArimaEdit, ControlKind::Button, "&Edit", {182, 37, 54, 14}},
    {ctl::kArimaRemove, ControlKind::Button, "&Remove", {182, 55, 54, 14}},
    {-1, ControlKind::GroupBox, "Additive Outliers in X11 step", {7, 102, 236, 90}},
    {ctl::kX11Outliers, ControlKind::ListBox, "", {14, 114, 160, 72}},
    {ctl::kX11Add, ControlKind::Button, "&Add", {182, 114, 54, 14}},
    {ctl::kX11Edit, ControlKind::Button, "&Edit", {182, 132, 54, 14}},
    {ctl::kX11Remove, ControlKind::Button, "&Remove", {182, 150, 54, 14}},
};
constexpr DialogTemplate kOutlierTemplate{"X12_Outlier",  "Outliers", {250, 202},
                                          "MS Shell Dlg", 8,          kOutlierControls};
const gui::DialogTemplateRegistration kOutlierRegistered{kOutlierTemplate};

constexpr ControlTemplate kDiagnosticControls[] = {
    {-1, ControlKind::GroupBox, "Stability Analysis of Seasonals", {7, 7, 236, 52}},
    {ctl::kStabilityNone, ControlKind::RadioButton, "&None", {14, 19, 150, 10}, gui::kGroupStart},
    {ctl::kSlidingSpans, ControlKind::RadioButton, "&Sliding spans", {14, 31, 150, 10}},
    {ctl::kHistory, ControlKind::RadioButton, "&Historical revisions", {14, 43, 150, 10}},
    {-1, ControlKind::GroupBox, "Other Diagnostics", {7, 64, 236, 52}},
    {ctl::kResidualChecks, ControlKind::CheckBox, "&Residual diagnostics", {14, 76, 150, 10}},
    {ctl::kOutlierDetection, ControlKind::CheckBox, "&Outlier detection", {14, 88, 150, 10}},
    {ctl::kSpectra, ControlKind::CheckBox, "&Spectral plots", {14, 100, 150, 10}},
};
constexpr DialogTemplate kDiagnosticTemplate{"X12_DIAG", "Diagnostics",      {250, 202}, "MS Shell Dlg",
                                             8,          kDiagnosticControls};
const gui::DialogTemplateRegistration kDiagnosticRegistered{kDiagnosticTemplate};

constexpr ControlTemplate kDateControls[] = {
    {-1, ControlKind::GroupBox, "Type", {7, 7, 120, 60}},
    {ctl::kTypeAdditive, ControlKind::RadioButton, "&Additive Outlier", {14, 19, 108, 10}, gui::kGroupStart},
    {ctl::kTypeLevelShift, ControlKind::RadioButton, "&Level Shift", {14, 31, 108, 10}},
    {ctl::kTypeTemporary, ControlKind::RadioButton, "&Temporary Level Change", {14, 43, 108, 10}},
    {ctl::kTypeRamp, ControlKind::RadioButton, "&Ramp Effect", {14, 55, 108, 10}},
    {ctl::kFirstYearLabel, ControlKind::Static, "Year", {7, 74, 50, 8}},
    {ctl::kFirstYear, ControlKind::ComboBox, "", {7, 84, 50, 12}},
    {ctl::kFirstPeriodLabel, ControlKind::Static, "Month", {65, 74, 50, 8}},
    {ctl::kFirstPeriod, ControlKind::ComboBox, "", {65, 84, 40, 12}},
    {ctl::kSecondYearLabel, ControlKind::Static, "End Year", {7, 102, 50, 8}},
    {ctl::kSecondYear, ControlKind::ComboBox, "", {7, 112, 50, 12}},
    {ctl::kSecondPeriodLabel, ControlKind::Static, "Month", {65, 102, 50, 8}},
    {ctl::kSecondPeriod, ControlKind::ComboBox, "", {65, 112, 40, 12}},
    {1, ControlKind::DefaultButton, "&OK", {136, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {136, 24, 50, 14}},
};
constexpr DialogTemplate kDateTemplate{"X12_OutlierDate", "Outlier Dates", {193, 132}, "MS Shell Dlg", 8,
                                       kDateControls};
const gui::DialogTemplateRegistration kDateRegistered{kDateTemplate};

constexpr std::string_view kSeasonalFilters[] = {
    "Auto (X12 default)", "S3 X 1", "S3 X 3", "S3 X 5", "S3 X 9", "S3 X 15", "Stable", "X11 default"};

// A list filled with its entries; picks are stored at once.
void bindChoice(gui::PropertyPage& page, gui::TemplateControls& controls, int32_t id,
                const std::vector<std::string>& texts, int32_t& field) {
  fillChoices(controls, id, texts);
  if (QComboBox* combo = comboOf(controls, id)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, &page, [&field](int index) {
      if (index >= 0) field = index;
    });
  }
}

// The list set to the stored position.
void showChoice(gui::TemplateControls& controls, int32_t id, int32_t field) {
  if (QComboBox* combo = comboOf(controls, id); combo != nullptr && field >= 0 && field < combo->count()) {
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
  onToggled(*this, ctl::kTrendAuto, [this](bool on) { enable(*this, ctl::kTrendLength, !on); });
  const std::vector<std::string> filters(std::begin(kSeasonalFilters), std::end(kSeasonalFilters));
  bindChoice(*this, controls(), ctl::kSeasonalFilter, filters, data_.seasonalFilterIndex);
}

bool X12X11OptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  controls().exchangeCheck(save, ctl::kMultiplicative, d.modeMultiplicative);
  controls().exchangeCheck(save, ctl::kAdditive, d.modeAdditive);
  controls().exchangeCheck(save, ctl::kPseudoAdditive, d.modePseudoAdditive);
  controls().exchangeCheck(save, ctl::kLogAdditive, d.modeLogAdditive);
  controls().exchangeCheck(save, ctl::kTrendAuto, d.trendAuto);
  controls().exchangeCheck(save, ctl::kTrendFixed, d.trendManual);
  controls().exchangeLimitedText(save, ctl::kTrendLength, d.trendLengthText,
                                 X12SheetData::kShortTextCapacity);
  controls().exchangeLimitedText(save, ctl::kBaseName, d.baseName, X12SheetData::kBaseNameCapacity);
  controls().exchangeCheck(save, ctl::kSaveD11, d.saveD11);
  controls().exchangeCheck(save, ctl::kSaveD10, d.saveD10);
  controls().exchangeCheck(save, ctl::kSaveD12, d.saveD12);
  controls().exchangeCheck(save, ctl::kSaveD13, d.saveD13);
  controls().exchangeCheck(save, ctl::kSaveD16, d.saveD16);
  controls().exchangeCheck(save, ctl::kSaveD18, d.saveD18);
  if (!save) {
    enable(*this, ctl::kTrendLength, d.trendAuto == 0);
    showChoice(controls(), ctl::kSeasonalFilter, d.seasonalFilterIndex);
  }
  return true;
}

// ---- "X12_RegARIMA" ----

X12regARIMAOptPage::X12regARIMAOptPage(X12SheetData& data) : PropertyPage("X12_RegARIMA"), data_(data) {
  for (int32_t source : {ctl::kArimaNone, ctl::kArimaInline, ctl::kArimaFile}) {
    onToggled(*this, source, [this, source](bool on) {
      if (on) applySourceLayout(source);
    });
  }
  for (int32_t kind :
       {ctl::kTransformNone, ctl::kTransformAuto, ctl::kTransformLogit, ctl::kTransformPower}) {
    onToggled(*this, kind, [this, kind](bool on) {
      if (on) enable(*this, ctl::kPower, kind == ctl::kTransformPower);
    });
  }
}

void X12regARIMAOptPage::applySourceLayout(int32_t source) {
  const bool inlineShown = source == ctl::kArimaInline;
  const bool fileShown = source == ctl::kArimaFile;
  for (int32_t id : {ctl::kInlineGroup, ctl::kInlineModel}) controls().item(id)->setVisible(inlineShown);
  for (int32_t id : {ctl::kModelFile, ctl::kFileGroup, ctl::kFileLabel, ctl::kBrowse, ctl::kOutOfSample,
                     ctl::kSelectBest}) {
    controls().item(id)->setVisible(fileShown);
  }
}

bool X12regARIMAOptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  controls().exchangeCheck(save, ctl::kTransformNone, d.transformNone);
  controls().exchangeCheck(save, ctl::kTransformAuto, d.transformAuto);
  controls().exchangeCheck(save, ctl::kTransformLogit, d.transformLogit);
  controls().exchangeCheck(save, ctl::kTransformPower, d.transformPower);
  controls().exchangeLimitedText(save, ctl::kPower, d.powerText, X12SheetData::kShortTextCapacity);
  controls().exchangeCheck(save, ctl::kConstant, d.regressionConstant);
  controls().exchangeCheck(save, ctl::kSeasonalDummies, d.regressionSeasonal);
  controls().exchangeCheck(save, ctl::kArimaNone, d.arimaNone);
  controls().exchangeCheck(save, ctl::kArimaInline, d.arimaGiven);
  controls().exchangeCheck(save, ctl::kArimaFile, d.arimaAutomatic);
  controls().exchangeLimitedText(save, ctl::kInlineModel, d.arimaModelText, X12SheetData::kModelTextCapacity);
  controls().exchangeLimitedText(save, ctl::kModelFile, d.modelFileText, X12SheetData::kModelTextCapacity);
  controls().exchangeCheck(save, ctl::kSelectBest, d.automaticBest);
  controls().exchangeCheck(save, ctl::kOutOfSample, d.automaticOutOfSample);
  controls().exchangeLimitedText(save, ctl::kModelSample, d.modelSampleText,
                                 X12SheetData::kSampleTextCapacity);
  if (!save) {
    applySourceLayout(d.arimaGiven != 0       ? ctl::kArimaInline
                      : d.arimaAutomatic != 0 ? ctl::kArimaFile
                                              : ctl::kArimaNone);
    enable(*this, ctl::kPower, d.transformPower != 0);
  }
  return true;
}

void X12regARIMAOptPage::browse() {
  ui::FileDialogRequest request;
  request.kind = kTextFiles;
  request.initialName = data_.modelFileText;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request);
  if (answer.path.empty()) return;
  vstring path(asciiUpperCopy(answer.path).c_str());
  path.applyNameCase(false);
  data_.modelFileText = std::string(path.view()).substr(0, X12SheetData::kModelTextCapacity - 1);
  controls().exchangeLimitedText(false, ctl::kModelFile, data_.modelFileText,
                                 X12SheetData::kModelTextCapacity);
  // Every page that is up keeps what it shows.
  if (gui::TabSheet* owner = sheet()) {
    for (int32_t i = 0; i < owner->pageCount(); ++i) (void)owner->page(i)->exchangeData(true);
  }
}

void X12regARIMAOptPage::onCommand(int32_t id) {
  if (id == ctl::kBrowse) browse();
}

// ---- "X12_Trade" ----

X12TradeHolidayOptPage::X12TradeHolidayOptPage(X12SheetData& data, int32_t periodsPerYear)
    : PropertyPage("X12_Trade"),
      data_(data),
      periodsPerYear_(periodsPerYear),
      stockListOff_(data.tradingDayStock == 0),
      windowOn_{data.easterEffect != 0, data.laborDayEffect != 0, data.thanksgivingEffect != 0,
                data.statCanEasterEffect != 0} {
  onToggled(*this, ctl::kCalendarNone, [this](bool on) {
    if (on && !loading_) applyNone();
  });
  for (int32_t id : {ctl::kCalendarX11, ctl::kCalendarArima}) {
    onToggled(*this, id, [this](bool on) {
      if (on && !loading_) applyEnabled();
    });
  }
  bindChoice(*this, controls(), ctl::kStockDay, numbersFrom(1, 31), data_.stockDayIndex);
  bindChoice(*this, controls(), ctl::kEasterWindow, numbersFrom(1, 25), data_.easterWindowIndex);
  bindChoice(*this, controls(), ctl::kLaborWindow, numbersFrom(1, 25), data_.laborWindowIndex);
  bindChoice(*this, controls(), ctl::kThanksWindow, numbersFrom(-8, 17), data_.thanksWindowIndex);
  bindChoice(*this, controls(), ctl::kStatCanEasterWindow, numbersFrom(1, 24),
             data_.statCanEasterWindowIndex);
  for (int32_t id : {ctl::kTradingNone, ctl::kTradingFlow, ctl::kTradingOneCoef, ctl::kTradingStock}) {
    onToggled(*this, id, [this, id](bool on) {
      if (!on) return;
      stockListOff_ = id != ctl::kTradingStock;
      enable(*this, ctl::kStockDay, !stockListOff_);
    });
  }
  const int32_t holidays[] = {ctl::kEaster, ctl::kLabor, ctl::kThanks, ctl::kStatCanEaster};
  for (size_t h = 0; h < 4; ++h) {
    if (auto* box = qobject_cast<QAbstractButton*>(item(holidays[h]))) {
      QObject::connect(box, &QAbstractButton::clicked, this, [this, h] { flipWindow(h); });
    }
  }
}

void X12TradeHolidayOptPage::flipWindow(size_t holiday) {
  constexpr int32_t kWindows[] = {ctl::kEasterWindow, ctl::kLaborWindow, ctl::kThanksWindow,
                                  ctl::kStatCanEasterWindow};
  windowOn_[holiday] = !windowOn_[holiday];
  enable(*this, kWindows[holiday], windowOn_[holiday]);
}

void X12TradeHolidayOptPage::applyNone() {
  for (int32_t id : {ctl::kAicTest, ctl::kTradingGroup, ctl::kTradingNone, ctl::kTradingFlow,
                     ctl::kTradingOneCoef, ctl::kTradingStock, ctl::kStockDay, ctl::kStockDayLabel,
                     ctl::kHolidayGroup, ctl::kEaster, ctl::kLabor, ctl::kThanks, ctl::kStatCanEaster}) {
    enable(*this, id, false);
  }
  for (int32_t id = ctl::kEasterWindow; id <= ctl::kStatCanEasterLabel; ++id) enable(*this, id, false);
}

void X12TradeHolidayOptPage::applyEnabled() {
  (void)exchangeData(true);
  for (int32_t id :
       {ctl::kAicTest, ctl::kTradingGroup, ctl::kTradingNone, ctl::kTradingFlow, ctl::kTradingOneCoef,
        ctl::kHolidayGroup, ctl::kEaster, ctl::kStatCanEaster, ctl::kEasterLabel, ctl::kStatCanEasterLabel}) {
    enable(*this, id, true);
  }
  enable(*this, ctl::kStockDay, !stockListOff_);
  enable(*this, ctl::kEasterWindow, windowOn_[0]);
  enable(*this, ctl::kStatCanEasterWindow, windowOn_[3]);
  // Labor Day, Thanksgiving and the stock day belong to monthly data.
  for (int32_t id : {ctl::kTradingStock, ctl::kStockDayLabel, ctl::kLabor, ctl::kThanks, ctl::kLaborLabel,
                     ctl::kThanksLabel}) {
    enable(*this, id, monthly());
  }
  enable(*this, ctl::kLaborWindow, monthly() && windowOn_[1]);
  enable(*this, ctl::kThanksWindow, monthly() && windowOn_[2]);
  if (!monthly()) enable(*this, ctl::kStockDay, false);
}

bool X12TradeHolidayOptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  loading_ = !save;
  controls().exchangeCheck(save, ctl::kCalendarNone, d.calendarNone);
  controls().exchangeCheck(save, ctl::kCalendarX11, d.calendarInX11);
  controls().exchangeCheck(save, ctl::kCalendarArima, d.calendarInRegArima);
  controls().exchangeCheck(save, ctl::kAicTest, d.aicTest);
  controls().exchangeCheck(save, ctl::kTradingNone, d.tradingDayNone);
  controls().exchangeCheck(save, ctl::kTradingFlow, d.tradingDayFlow);
  controls().exchangeCheck(save, ctl::kTradingOneCoef, d.tradingDayOneCoef);
  controls().exchangeCheck(save, ctl::kTradingStock, d.tradingDayStock);
  controls().exchangeCheck(save, ctl::kEaster, d.easterEffect);
  controls().exchangeCheck(save, ctl::kLabor, d.laborDayEffect);
  controls().exchangeCheck(save, ctl::kThanks, d.thanksgivingEffect);
  controls().exchangeCheck(save, ctl::kStatCanEaster, d.statCanEasterEffect);
  loading_ = false;
  if (save) return true;
  if (d.calendarNone != 0) {
    applyNone();
  } else {
    applyEnabled();
  }
  showChoice(controls(), ctl::kStockDay, d.stockDayIndex);
  showChoice(controls(), ctl::kEasterWindow, d.easterWindowIndex);
  showChoice(controls(), ctl::kLaborWindow, d.laborWindowIndex);
  showChoice(controls(), ctl::kThanksWindow, d.thanksWindowIndex);
  showChoice(controls(), ctl::kStatCanEasterWindow, d.statCanEasterWindowIndex);
  if (!monthly()) {
    for (int32_t id :
         {ctl::kTradingStock, ctl::kStockDayLabel, ctl::kStockDay, ctl::kLabor, ctl::kLaborWindow,
          ctl::kLaborLabel, ctl::kThanks, ctl::kThanksWindow, ctl::kThanksLabel}) {
      enable(*this, id, false);
    }
  }
  return true;
}

// ---- "X12_Outlier" ----

X12OutlierOptPage::X12OutlierOptPage(X12Options& options, const TramoSampleSpan& span)
    : PropertyPage("X12_Outlier"),
      span_(span),
      arima_{&options.regressionOutlierDates, ctl::kArimaOutliers, 0, false},
      x11_{&options.x11OutlierDates, ctl::kX11Outliers, 0, true} {
  watchSelection(*this, arima_.listId, arima_.selected);
  watchSelection(*this, x11_.listId, x11_.selected);
}

void X12OutlierOptPage::refresh(OutlierList& list) {
  if (!hasRow(*list.entries, list.selected)) list.selected = 0;
  showEntries(*this, list.listId, *list.entries, list.selected);
}

bool X12OutlierOptPage::exchangeData(bool save) {
  if (!save) {
    refresh(arima_);
    refresh(x11_);
  }
  return true;
}

void X12OutlierOptPage::edit(OutlierList& list, bool replace) {
  X12OutlierDate date = newX12OutlierDate(span_);
  if (replace) {
    if (!hasRow(*list.entries, list.selected)) return;
    // An entry of no known type is reported, then edited as one date.
    if (!readX12OutlierEntry((*list.entries)[static_cast<size_t>(list.selected)], span_, date)) {
      showThreadError();
    }
  }
  if (!runX12OutlierDateDialog(window(), date, list.x11Step, span_)) return;
  const std::string entry = x12OutlierEntryText(date, span_);
  if (entry.empty()) return;
  if (tramoListPut(*list.entries, list.selected, entry, replace)) refresh(list);
}

void X12OutlierOptPage::remove(OutlierList& list) {
  if (removeAfterAsking(*list.entries, list.selected, " from outlier list?")) refresh(list);
}

void X12OutlierOptPage::onCommand(int32_t id) {
  switch (id) {
    case ctl::kArimaAdd: edit(arima_, false); break;
    case ctl::kArimaEdit: edit(arima_, true); break;
    case ctl::kArimaRemove: remove(arima_); break;
    case ctl::kX11Add: edit(x11_, false); break;
    case ctl::kX11Edit: edit(x11_, true); break;
    case ctl::kX11Remove: remove(x11_); break;
    default: break;
  }
}

// ---- "X12_DIAG" ----

X12DiagnosticsOptPage::X12DiagnosticsOptPage(X12SheetData& data) : PropertyPage("X12_DIAG"), data_(data) {}

bool X12DiagnosticsOptPage::exchangeData(bool save) {
  X12SheetData& d = data_;
  controls().exchangeCheck(save, ctl::kStabilityNone, d.stabilityNone);
  controls().exchangeCheck(save, ctl::kSlidingSpans, d.stabilitySlidingSpans);
  controls().exchangeCheck(save, ctl::kHistory, d.stabilityHistory);
  controls().exchangeCheck(save, ctl::kResidualChecks, d.residualChecks);
  controls().exchangeCheck(save, ctl::kOutlierDetection, d.outlierDetection);
  controls().exchangeCheck(save, ctl::kSpectra, d.plotSpectra);
  return true;
}

// ---- "X12_OutlierDate" ----

X12OutlierDateDialog::X12OutlierDateDialog(QWidget* owner, X12OutlierDate& date, bool x11Step,
                                           const TramoSampleSpan& span)
    : DialogWindow("X12_OutlierDate", owner), date_(date), x11Step_(x11Step), span_(span) {}

void X12OutlierDateDialog::applyLayout(bool twoDates) {
  const char* period = span_.periodsPerYear == 4 ? "Quarter" : "Month";
  setItemText(ctl::kFirstYearLabel, twoDates ? "Begin Year" : "Year");
  setItemText(ctl::kFirstPeriodLabel, period);
  setItemText(ctl::kSecondYearLabel, "End Year");
  setItemText(ctl::kSecondPeriodLabel, period);
  for (int32_t id : {ctl::kSecondYearLabel, ctl::kSecondYear, ctl::kSecondPeriodLabel, ctl::kSecondPeriod}) {
    showItem(id, twoDates);
  }
}

void X12OutlierDateDialog::onInitialise() {
  if (x11Step_) {
    date_ =
        X12OutlierDate{1, 0, 0, 0, date_.firstYear, date_.secondYear, date_.firstPeriod, date_.secondPeriod};
    for (int32_t id : {ctl::kTypeLevelShift, ctl::kTypeTemporary, ctl::kTypeRamp}) enableItem(id, false);
  }
  applyLayout(!x11Step_ && date_.ramp != 0);
  const std::vector<std::string> years = numbersFrom(span_.firstYear, span_.lastYear);
  const std::vector<std::string> periods = numbersFrom(1, span_.periodsPerYear == 4 ? 4 : 12);
  fillChoices(controls(), ctl::kFirstYear, years);
  fillChoices(controls(), ctl::kSecondYear, years);
  fillChoices(controls(), ctl::kFirstPeriod, periods);
  fillChoices(controls(), ctl::kSecondPeriod, periods);
  for (int32_t id : {ctl::kTypeAdditive, ctl::kTypeLevelShift, ctl::kTypeTemporary, ctl::kTypeRamp}) {
    if (auto* radio = qobject_cast<QAbstractButton*>(item(id))) {
      QObject::connect(radio, &QAbstractButton::toggled, this, [this, id](bool on) {
        if (on) applyLayout(id == ctl::kTypeRamp);
      });
    }
  }
}

bool X12OutlierDateDialog::exchangeData(bool save) {
  X12OutlierDate values = date_;
  controls().exchangeCheck(save, ctl::kTypeAdditive, values.additive);
  controls().exchangeCheck(save, ctl::kTypeLevelShift, values.levelShift);
  controls().exchangeCheck(save, ctl::kTypeTemporary, values.temporaryChange);
  controls().exchangeCheck(save, ctl::kTypeRamp, values.ramp);
  exchangeChoice(controls(), save, ctl::kFirstYear, values.firstYear);
  exchangeChoice(controls(), save, ctl::kSecondYear, values.secondYear);
  exchangeChoice(controls(), save, ctl::kFirstPeriod, values.firstPeriod);
  exchangeChoice(controls(), save, ctl::kSecondPeriod, values.secondPeriod);
  if (save) date_ = values;
  return true;
}

bool runX12OutlierDateDialog(QWidget* owner, X12OutlierDate& date, bool x11Step,
                             const TramoSampleSpan& span) {
  while (true) {
    if (gui::runModalDialog(std::make_unique<X12OutlierDateDialog>(owner, date, x11Step, span)) !=
        ui::kAnswerOk) {
      return false;
    }
    if (checkX12OutlierDate(date, span)) return true;
    showThreadError();
    if (threadErrorPending()) return false;
  }
}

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

void installX12PropertySheet() { (void)installX12SheetRunner(&showX12OptionsSheet); }

}  // namespace tamrix
