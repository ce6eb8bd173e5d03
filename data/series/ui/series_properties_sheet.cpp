#include "data/series/ui/series_properties_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/series/link_spec.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/ui/link_dialog.h"
#include "data/views/view_entries.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "objects/page.h"
#include "output/table/table_options.h"
#include "output/table/ui/table_options_sheet.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/links/link_paste_spec.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace ctl = serpropctl;

constexpr int32_t kFormulaCapacity = 32768;
constexpr int32_t kValMapCapacity = 32;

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
constexpr int32_t kNumberOnlyControls[] = {
    formatctl::kFormat,    formatctl::kDigits,      formatctl::kDigitsLabel,     formatctl::kCommaOrDayFirst,
    formatctl::kThousands, formatctl::kParentheses, formatctl::kTrailingPercent, formatctl::kDatePicture,
    formatctl::kDateLabel, formatctl::kTwoDigitYear};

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

namespace {

// The page's template, registered before the page is built from it.
const char* displayTemplate(bool alpha) {
  registerSeriesDisplayPages();
  return alpha ? formatctl::kSeriesAlphaPageTemplateName : formatctl::kSeriesPageTemplateName;
}

}  // namespace

SerDisplayPage::SerDisplayPage(FormatTransfer& format, bool alpha)
    : PropertyPage(displayTemplate(alpha)), format_(format), alpha_(alpha), behaviour_(*this) {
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
    formatui::readTransfer(*this, format_);
    return true;
  }
  formatui::showTransfer(*this, format_);
  behaviour_.opened(format_.format);
  formatui::fillCombo(
      *this, formatctl::kDatePicture,
      datePicturesOf(format_.format, formatui::triState(*this, formatctl::kCommaOrDayFirst) == kStateOn),
      format_.datePicture);
  applyAlpha();
  return true;
}

void SerDisplayPage::onCommand(int32_t id) {
  if (id != formatctl::kReset) return;
  DisplayFormat defaults;
  defaults.init();
  const std::string width = formatui::editText(*this, formatctl::kWidth);
  format_ = FormatTransfer::fromDisplayRecord(defaults, false, 0);
  format_.width = width;
  (void)exchangeData(false);
}

// ---- values ----

SerValuePage::SerValuePage(series& s, SeriesPropTransfer& transfer)
    : SerPropPage("SERIES_PROP_UPDATE", transfer), alpha_(dynamic_cast<seriesAlpha*>(&s) != nullptr) {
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

SerFCPage::SerFCPage(SeriesPropTransfer& transfer) : SerPropPage("SERIES_PROP_FC", transfer) {
  if (QComboBox* combo = gui::comboOf(*this, ctl::kHighToLow)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (index >= 0) transfer_.highToLow = index;
      enablePropagate();
    });
  }
  if (QComboBox* combo = gui::comboOf(*this, ctl::kLowToHigh)) {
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
    formatui::fillCombo(*this, ctl::kHighToLow, kHighToLowMethods, transfer_.highToLow);
    formatui::fillCombo(*this, ctl::kLowToHigh, kLowToHighMethods, transfer_.lowToHigh);
    enablePropagate();
  }
  controls().exchangeCheck(save, ctl::kPropagate, propagate);
  // The box only stands for conversions to lower frequencies.
  if (save) transfer_.propagate = propagate != 0 && transfer_.highToLow != 0;
  return true;
}

// ---- link ----

void deriveLinkMatchKinds(LinkPasteSpec& spec, const workfile* destination) {
  spec.rawCopy = 0;
  spec.frequencyConversionApplies = 0;
  spec.lowToHighAllowed = 0;
  const workbook* book = destination != nullptr ? destination->workbookOf() : nullptr;
  workfile* source =
      book != nullptr ? book->findPageByName(vstring(asciiUpperCopy(spec.sourcePage).c_str())) : nullptr;
  threadErrorClear();
  if (source == nullptr) return;
  const int32_t from = source->range().frequency();
  const int32_t into = destination->range().frequency();
  const bool sourceUndated = from == kUndatedCode;
  const bool destinationUndated = into == kUndatedCode;
  const bool panels = !sourceUndated && !destinationUndated && source->isPanel() && destination->isPanel() &&
                      from == into && source->obsCount() == destination->obsCount();
  spec.rawCopy = sourceUndated != destinationUndated || panels ? 1 : 0;
  spec.frequencyConversionApplies = !sourceUndated && !destinationUndated && from != into ? 1 : 0;
  // A structured source cannot spread its values over a finer calendar.
  spec.lowToHighAllowed = source->structure().isIndexed() ? 0 : 1;
  const nobject* found =
      source->findObjectOfType(vstring(asciiUpperCopy(spec.sourceSeries).c_str()), 0, false);
  threadErrorClear();
  spec.alphaSource = found != nullptr && found->typeCode() == typecode::kAlpha ? 1 : 0;
  if (spec.alphaSource != 0 && spec.frequencyConversionApplies != 0) spec.mergeBy = 1;
}

SerLinkPage::SerLinkPage(SeriesPropTransfer& transfer, LinkPasteSpec& spec)
    : SerPropPage(linkdlg::kLinkPage, transfer), spec_(spec), links_(spec, controls(), *this) {
  links_.sourceEdited = [](LinkPasteSpec& edited) { deriveLinkMatchKinds(edited, activePage()); };
}

bool SerLinkPage::exchangeData(bool save) {
  if (!save && !initialised_) {
    initialised_ = true;
    links_.initialise();
    return true;
  }
  links_.exchange(save);
  if (!save) links_.update();
  return true;
}

// ---- value map ----

SerValMapPage::SerValMapPage(SeriesPropTransfer& transfer) : SerPropPage("SERIES_PROP_VALMAP", transfer) {}

bool SerValMapPage::exchangeData(bool save) {
  controls().exchangeLimitedText(save, ctl::kValMapName, transfer_.valMapName, kValMapCapacity);
  if (save) transfer_.valMapChanged = true;
  return true;
}

// ---- the sheet ----

namespace {

// A link's definition back from the page, with its checks: a match merge
// that cannot be set up is error 1067, a link that leads back to itself
// error 1066. The values go either way and come again when next used.
bool applyLinkPage(seriesLink& link, const LinkPasteSpec& spec) {
  spec.applyToLink(link);
  if (!link.resolve()) {
    threadErrorSet(errorcode::kMatchedMerge);
  } else if (link.dependsOnItself()) {
    threadErrorSet(kLinkCircularError);
  }
  link.invalidate();
  if (!threadErrorPending()) return true;
  showThreadError();
  threadErrorClear();
  return false;
}

}  // namespace

bool showSeriesProperties(series& s, int32_t pageIndex) {
  if (threadErrorPending()) return false;
  auto* link = dynamic_cast<seriesLink*>(&s);
  const bool alpha = s.typeCode() == typecode::kAlpha && link == nullptr;
  const int32_t word = displayWordOf(s);
  SeriesPropTransfer transfer = readSeriesProperties(s);
  FormatTransfer format = FormatTransfer::fromDisplayRecord(*s.displayFormatRecord(), true, word);
  format.allAlpha = alpha;
  LinkPasteSpec spec;
  if (link != nullptr) {
    spec.fromLink(link->definition(), link->linkKind() == kAlphaLinkKind);
    spec.pasteAs = 1;
    spec.filledFromLink = 1;
    spec.namePattern = std::string(s.name());
    deriveLinkMatchKinds(spec, activePage());
  }
  const Page* page = currentPage();
  const bool dated = page != nullptr && page->range().frequency() != kUndatedCode;
  const bool valuesPage = link == nullptr && !s.isUnnamedDerived();
  while (true) {
    auto sheet = std::make_unique<gui::TabSheet>(kSeriesPropertiesCaption, nullptr, std::max(0, pageIndex));
    sheet->showItem(gui::kApplyButtonId, false);
    sheet->addPage(std::make_unique<SerDisplayPage>(format, alpha));
    if (valuesPage) sheet->addPage(std::make_unique<SerValuePage>(s, transfer));
    if (link != nullptr) sheet->addPage(std::make_unique<SerLinkPage>(transfer, spec));
    if (!alpha && dated) sheet->addPage(std::make_unique<SerFCPage>(transfer));
    sheet->addPage(std::make_unique<SerValMapPage>(transfer));
    if (gui::runModalDialog(std::move(sheet)) != ui::kAnswerOk) return false;
    if (!applySeriesProperties(s, transfer)) {
      if (threadErrorPending()) return false;
      continue;
    }
    if (link == nullptr || applyLinkPage(*link, spec)) break;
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
