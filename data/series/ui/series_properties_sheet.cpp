#include "data/series/ui/series_properties_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/views/view_entries.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "objects/page.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace formatui;
namespace ctl = serpropctl;

constexpr int32_t kFormulaCapacity = 32768;
constexpr int32_t kValMapCapacity = 32;

constexpr ControlTemplate kFormatControls[] = {
    {-1, ControlKind::Static, "Numeric display", {7, 7, 60, 8}},
    {kFormat, ControlKind::ComboBox, "", {7, 18, 100, 80}},
    {kDigitsLabel, ControlKind::Static, "Decimal places:", {112, 20, 62, 8}},
    {kDigits, ControlKind::Edit, "", {176, 18, 24, 12}},
    {kCommaOrDayFirst, ControlKind::CheckBox, "Comma as decimal", {7, 36, 90, 10}},
    {kThousands, ControlKind::CheckBox, "Thousands separator", {100, 36, 90, 10}},
    {kParentheses, ControlKind::CheckBox, "Parens for negative", {7, 50, 90, 10}},
    {kTrailingPercent, ControlKind::CheckBox, "Trailing %", {100, 50, 90, 10}},
    {kDateLabel, ControlKind::Static, "Date format", {7, 66, 60, 8}},
    {kDatePicture, ControlKind::ComboBox, "", {70, 64, 130, 80}},
    {kTwoDigitYear, ControlKind::CheckBox, "Two digit year", {7, 80, 90, 10}},
    {-1, ControlKind::Static, "Justification", {7, 98, 60, 8}},
    {kJustification, ControlKind::ComboBox, "", {70, 96, 60, 60}},
    {-1, ControlKind::Static, "Indent", {140, 98, 30, 8}},
    {kIndent, ControlKind::Edit, "", {172, 96, 28, 12}},
    {-1, ControlKind::Static, "Width in units of numeric characters:", {7, 116, 130, 8}},
    {kWidth, ControlKind::Edit, "", {140, 114, 40, 12}},
    {kReset, ControlKind::Button, "Reset to Spreadsheet Defaults", {7, 134, 120, 14}},
};
constexpr DialogTemplate kFormatTemplate{"SERIES_PROP_FORMAT", "Display", {210, 160},
                                         "MS Shell Dlg",       8,         kFormatControls};
const gui::DialogTemplateRegistration kFormatRegistered{kFormatTemplate};
constexpr DialogTemplate kAlphaFormatTemplate{
    "SERIES_PROP_FORMAT_ALPHA", "Display", {210, 160}, "MS Shell Dlg", 8, kFormatControls};
const gui::DialogTemplateRegistration kAlphaFormatRegistered{kAlphaFormatTemplate};

constexpr ControlTemplate kValueControls[] = {
    {ctl::kValuesGroup, ControlKind::GroupBox, "Series values", {7, 7, 196, 150}},
    {ctl::kNumericData, ControlKind::RadioButton, "Numeric data ", {14, 19, 180, 10}, gui::kGroupStart},
    {ctl::kFormula, ControlKind::RadioButton, "Formula  (values updated automatically)", {14, 31, 180, 10}},
    {ctl::kDatabaseLink,
     ControlKind::RadioButton,
     "Database link (values update on refresh)",
     {14, 43, 180, 10}},
    {ctl::kTextLabel, ControlKind::Static, "Expression (formula) for series values", {14, 58, 180, 8}},
    {ctl::kText, ControlKind::MultiLineEdit, "", {14, 69, 182, 80}},
};
constexpr DialogTemplate kValueTemplate{"SERIES_PROP_UPDATE", "Values", {210, 160},
                                        "MS Shell Dlg",       8,        kValueControls};
const gui::DialogTemplateRegistration kValueRegistered{kValueTemplate};

constexpr ControlTemplate kConversionControls[] = {
    {-1, ControlKind::GroupBox, "Frequency conversion defaults", {7, 7, 196, 100}},
    {-1, ControlKind::Static, "High to low frequency method", {14, 20, 180, 8}},
    {ctl::kHighToLow, ControlKind::ComboBox, "", {14, 30, 182, 80}},
    {ctl::kPropagate,
     ControlKind::CheckBox,
     "Propagate NA's in conversion  Do not convert partial periods",
     {14, 46, 182, 18}},
    {-1, ControlKind::Static, "Low to high frequency method", {14, 70, 180, 8}},
    {ctl::kLowToHigh, ControlKind::ComboBox, "", {14, 80, 182, 80}},
};
constexpr DialogTemplate kConversionTemplate{
    "SERIES_PROP_FC", "Freq Conversion", {210, 160}, "MS Shell Dlg", 8, kConversionControls};
const gui::DialogTemplateRegistration kConversionRegistered{kConversionTemplate};

constexpr ControlTemplate kValMapControls[] = {
    {-1, ControlKind::Static, "Value map:", {7, 9, 50, 8}},
    {ctl::kValMapName, ControlKind::Edit, "", {60, 7, 120, 12}},
};
constexpr DialogTemplate kValMapTemplate{"SERIES_PROP_VALMAP", "Value Map", {210, 160},
                                         "MS Shell Dlg",       8,           kValMapControls};
const gui::DialogTemplateRegistration kValMapRegistered{kValMapTemplate};

const std::vector<std::string> kHighToLowMethods = {
    "Tamrix default",    "Average observations", "Sum observations", "First observation",
    "Last observations", "Max observation",      "Min observation",  "No down conversions"};
const std::vector<std::string> kLowToHighMethods = {
    "Tamrix default",      "Constant-match average", "Constant match-Sum", "Quadratic-match average",
    "Quadratic-match sum", "Linear-match last",      "Cubic-match last",   "No up conversions"};

// The controls of the alpha template: width, justification and indent.
constexpr int32_t kNumberOnlyControls[] = {kFormat,    kDigits,      kDigitsLabel,     kCommaOrDayFirst,
                                           kThousands, kParentheses, kTrailingPercent, kDatePicture,
                                           kDateLabel, kTwoDigitYear};

bool isMarked(const gui::PropertyPage& page, int32_t id) {
  const auto* button = qobject_cast<const QAbstractButton*>(page.item(id));
  return button != nullptr && button->isChecked();
}

void setControlText(const gui::PropertyPage& page, int32_t id, const char* text) {
  gui::setControlText(page.item(id), text);
}

int32_t displayWordOf(const series& s) {
  return displayWordSelector(*const_cast<series&>(s).displayFormatRecord(), s.valueKind());
}

}  // namespace

// ---- display ----

SerDisplayPage::SerDisplayPage(FormatTransfer& format, bool alpha)
    : PropertyPage(alpha ? "SERIES_PROP_FORMAT_ALPHA" : "SERIES_PROP_FORMAT"),
      format_(format),
      alpha_(alpha),
      behaviour_(*this) {
  behaviour_.connect();
}

void SerDisplayPage::applyAlpha() {
  if (!alpha_) return;
  for (int32_t id : kNumberOnlyControls) {
    if (QWidget* control = item(id)) {
      control->setEnabled(false);
      control->setVisible(false);
    }
  }
}

bool SerDisplayPage::exchangeData(bool save) {
  if (save) {
    readTransfer(*this, format_);
    return true;
  }
  showTransfer(*this, format_);
  behaviour_.opened(format_.format);
  fillCombo(*this, kDatePicture,
            datePicturesOf(format_.format, triState(*this, kCommaOrDayFirst) == kStateOn),
            format_.datePicture);
  applyAlpha();
  return true;
}

void SerDisplayPage::onCommand(int32_t id) {
  if (id != kReset) return;
  DisplayFormat defaults;
  defaults.init();
  const std::string width = editText(*this, kWidth);
  format_ = FormatTransfer::fromDisplayRecord(defaults, false, 0);
  format_.width = width;
  (void)exchangeData(false);
}

// ---- values ----

SerValuePage::SerValuePage(series& s, SeriesPropTransfer& transfer)
    : SerPropPage("SERIES_PROP_UPDATE", s, transfer), alpha_(dynamic_cast<seriesAlpha*>(&s) != nullptr) {
  const int32_t choices[] = {ctl::kNumericData, ctl::kFormula, ctl::kDatabaseLink};
  for (int32_t i = 0; i < 3; ++i) {
    if (auto* radio = qobject_cast<QAbstractButton*>(item(choices[i]))) {
      QObject::connect(radio, &QAbstractButton::toggled, this, [this, i](bool on) {
        if (on) choose(i);
      });
    }
  }
  if (alpha_) {
    setControlText(*this, ctl::kNumericData, "Alphanumeric (text) data");
    setControlText(*this, ctl::kValuesGroup, "Alpha values");
  }
}

void SerValuePage::choose(int32_t choice) {
  transfer_.valueChoice = choice;
  const char* label = choice == serprop::kDatabaseLink ? "Specification for database fetch"
                      : alpha_                         ? "Expression (formula) for alpha values"
                                                       : "Expression (formula) for series values";
  setControlText(*this, ctl::kTextLabel, label);
  const bool specified = choice != serprop::kNumericData;
  for (int32_t id : {ctl::kText, ctl::kTextLabel}) {
    if (QWidget* control = item(id)) control->setEnabled(specified);
  }
}

bool SerValuePage::exchangeData(bool save) {
  auto* text = qobject_cast<QPlainTextEdit*>(item(ctl::kText));
  if (save) {
    transfer_.valueChoice = isMarked(*this, ctl::kDatabaseLink) ? serprop::kDatabaseLink
                            : isMarked(*this, ctl::kFormula)    ? serprop::kFormula
                                                                : serprop::kNumericData;
    if (text != nullptr) {
      transfer_.formulaText = ui::qt::fromQString(text->toPlainText()).substr(0, kFormulaCapacity);
    }
    return true;
  }
  const int32_t ids[] = {ctl::kNumericData, ctl::kFormula, ctl::kDatabaseLink};
  const int32_t choice = transfer_.valueChoice;
  for (int32_t i = 0; i < 3; ++i) {
    int32_t marked = i == choice ? 1 : 0;
    controls().exchangeCheck(false, ids[i], marked);
  }
  if (text != nullptr) text->setPlainText(ui::qt::toQString(transfer_.formulaText));
  choose(choice);
  return true;
}

// ---- frequency conversion ----

SerFCPage::SerFCPage(series& s, SeriesPropTransfer& transfer) : SerPropPage("SERIES_PROP_FC", s, transfer) {
  if (QComboBox* combo = comboOf(*this, ctl::kHighToLow)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (index >= 0) transfer_.highToLow = index;
      enablePropagate();
    });
  }
  if (QComboBox* combo = comboOf(*this, ctl::kLowToHigh)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (index >= 0) transfer_.lowToHigh = index;
    });
  }
}

void SerFCPage::enablePropagate() {
  if (QWidget* box = item(ctl::kPropagate)) box->setEnabled(transfer_.highToLow != 0);
}

bool SerFCPage::exchangeData(bool save) {
  int32_t propagate = transfer_.propagate ? 1 : 0;
  if (!save) {
    fillCombo(*this, ctl::kHighToLow, kHighToLowMethods, transfer_.highToLow);
    fillCombo(*this, ctl::kLowToHigh, kLowToHighMethods, transfer_.lowToHigh);
    enablePropagate();
  }
  controls().exchangeCheck(save, ctl::kPropagate, propagate);
  // The box only stands for conversions to lower frequencies.
  if (save) transfer_.propagate = propagate != 0 && transfer_.highToLow != 0;
  return true;
}

// ---- value map ----

SerValMapPage::SerValMapPage(series& s, SeriesPropTransfer& transfer)
    : SerPropPage("SERIES_PROP_VALMAP", s, transfer) {}

bool SerValMapPage::exchangeData(bool save) {
  controls().exchangeLimitedText(save, ctl::kValMapName, transfer_.valMapName, kValMapCapacity);
  if (save) transfer_.valMapChanged = true;
  return true;
}

// ---- the sheet ----

bool showSeriesProperties(series& s, int32_t pageIndex) {
  if (threadErrorPending()) return false;
  const bool alpha = s.typeCode() == typecode::kAlpha;
  const bool link = s.kind() == serieskind::kLink;
  const int32_t word = displayWordOf(s);
  SeriesPropTransfer transfer = readSeriesProperties(s);
  FormatTransfer format = FormatTransfer::fromDisplayRecord(*s.displayFormatRecord(), true, word);
  format.allAlpha = alpha;
  const workfile* page = activePage();
  const bool dated = page != nullptr && page->range().frequency() != kUndatedCode;
  const bool valuesPage = !link && !s.isUnnamedDerived();
  while (true) {
    auto sheet = std::make_unique<gui::TabSheet>(kSeriesPropertiesCaption, nullptr, std::max(0, pageIndex));
    sheet->showItem(gui::kApplyButtonId, false);
    sheet->addPage(std::make_unique<SerDisplayPage>(format, alpha));
    if (valuesPage) sheet->addPage(std::make_unique<SerValuePage>(s, transfer));
    if (!alpha && dated) sheet->addPage(std::make_unique<SerFCPage>(s, transfer));
    sheet->addPage(std::make_unique<SerValMapPage>(s, transfer));
    if (gui::runModalDialog(std::move(sheet)) != ui::kAnswerOk) return false;
    if (applySeriesProperties(s, transfer)) break;
    if (threadErrorPending()) return false;
  }
  format.applyToDisplayRecord(*s.displayFormatRecord(), word);
  s.touch();
  return true;
}

void installSeriesPropertiesSheet() {
  (void)installViewEntry(ViewEntry::kSeriesProperties, [](const ViewEntryCall& call) -> viewObject* {
    if (auto* s = dynamic_cast<series*>(call.object)) (void)showSeriesProperties(*s, 0);
    return nullptr;
  });
}

}  // namespace tamrix
