#include "data/series/ui/link_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cctype>
#include <memory>
#include <string>

#include "data/series/link_spec.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/text_helpers.h"
#include "workfile/links/link_paste_spec.h"

namespace tamrix {
namespace {

namespace l = linkdlg;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr int32_t kNameWidth = static_cast<int32_t>(kLinkPasteNameLength) + 1;
constexpr int32_t kIdWidth = static_cast<int32_t>(kLinkPasteIdListLength) + 1;
constexpr int32_t kQuantileWidth = static_cast<int32_t>(kLinkPasteQuantileLength) + 1;
constexpr int32_t kSampleWidth = static_cast<int32_t>(kLinkPasteSampleLength) + 1;
constexpr int32_t kQuantileMethod = kContractQuantile;

constexpr ControlTemplate kPasteControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {l::kByValue, ControlKind::RadioButton, "Series (by Value)", {14, 72, 100, 10}, gui::kGroupStart},
    {l::kAsLink, ControlKind::RadioButton, "Link", {120, 72, 100, 10}},
    {l::kMergeByGroup, ControlKind::GroupBox, "Merge by", {7, 86, 280, 24}},
    {l::kByDate, ControlKind::RadioButton, "Date", {14, 96, 120, 10}, gui::kGroupStart},
    {l::kByMatchMerge, ControlKind::RadioButton, "General match merge", {140, 96, 120, 10}},
    {l::kConversionGroup, ControlKind::GroupBox, "Frequency conversion", {7, 114, 280, 62}},
    {l::kHighToLowLabel, ControlKind::Static, "High to low:", {14, 126, 60, 8}},
    {l::kHighToLow, ControlKind::ComboBox, "", {80, 124, 120, 12}},
    {l::kNoPartialPeriods, ControlKind::CheckBox, "No conversion of partial periods", {80, 140, 150, 10}},
    {l::kLowToHighLabel, ControlKind::Static, "Low to high:", {14, 158, 60, 8}},
    {l::kLowToHigh, ControlKind::ComboBox, "", {80, 156, 120, 12}},
    {l::kMergeGroup, ControlKind::GroupBox, "Match merge", {7, 114, 280, 100}},
    {l::kContractionLabel, ControlKind::Static, "Contraction method:", {14, 126, 70, 8}},
    {l::kContraction, ControlKind::ComboBox, "", {90, 124, 120, 12}},
    {l::kQuantileLabel, ControlKind::Static, "Quantile:", {214, 126, 30, 8}},
    {l::kQuantile, ControlKind::Edit, "", {246, 124, 34, 12}},
    {l::kSourceIdsLabel, ControlKind::Static, "Source ID:", {14, 142, 70, 8}},
    {l::kSourceIds, ControlKind::Edit, "", {90, 140, 190, 12}},
    {l::kDestinationIdsLabel, ControlKind::Static, "Destination ID:", {14, 158, 70, 8}},
    {l::kDestinationIds, ControlKind::Edit, "", {90, 156, 190, 12}},
    {l::kSampleLabel, ControlKind::Static, "Source sample:", {14, 174, 70, 8}},
    {l::kSourceSample, ControlKind::Edit, "", {90, 172, 190, 12}},
    {l::kNaAsCategory, ControlKind::CheckBox, "Treat NA as ID category", {90, 190, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteTemplate{l::kPaste, "Paste Special", {294, 242}, "MS Shell Dlg", 8, kPasteControls};
const gui::DialogTemplateRegistration kPasteRegistered{kPasteTemplate};

constexpr ControlTemplate kPasteFrequencyControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {l::kByValue, ControlKind::RadioButton, "Series (by Value)", {14, 72, 100, 10}, gui::kGroupStart},
    {l::kAsLink, ControlKind::RadioButton, "Link", {120, 72, 100, 10}},
    {l::kMergeByGroup, ControlKind::GroupBox, "Merge by", {7, 86, 280, 24}},
    {l::kByDate, ControlKind::RadioButton, "Date", {14, 96, 120, 10}, gui::kGroupStart},
    {l::kByMatchMerge, ControlKind::RadioButton, "General match merge", {140, 96, 120, 10}},
    {l::kConversionGroup, ControlKind::GroupBox, "Frequency conversion", {7, 114, 280, 62}},
    {l::kHighToLowLabel, ControlKind::Static, "High to low:", {14, 126, 60, 8}},
    {l::kHighToLow, ControlKind::ComboBox, "", {80, 124, 120, 12}},
    {l::kNoPartialPeriods, ControlKind::CheckBox, "No conversion of partial periods", {80, 140, 150, 10}},
    {l::kLowToHighLabel, ControlKind::Static, "Low to high:", {14, 158, 60, 8}},
    {l::kLowToHigh, ControlKind::ComboBox, "", {80, 156, 120, 12}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteFrequencyTemplate{l::kPasteFrequency, "Paste Special", {294, 242}, "MS Shell Dlg", 8, kPasteFrequencyControls};
const gui::DialogTemplateRegistration kPasteFrequencyRegistered{kPasteFrequencyTemplate};

constexpr ControlTemplate kPasteAlphaControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {l::kByValue, ControlKind::RadioButton, "Alpha series (by Value)", {14, 72, 100, 10}, gui::kGroupStart},
    {l::kAsLink, ControlKind::RadioButton, "Alpha link", {120, 72, 100, 10}},
    {l::kMergeByGroup, ControlKind::GroupBox, "Merge by", {7, 86, 280, 24}},
    {l::kByDate, ControlKind::RadioButton, "Date", {14, 96, 120, 10}, gui::kGroupStart},
    {l::kByMatchMerge, ControlKind::RadioButton, "General match merge", {140, 96, 120, 10}},
    {l::kMergeGroup, ControlKind::GroupBox, "Match merge", {7, 114, 280, 100}},
    {l::kContractionLabel, ControlKind::Static, "Contraction method:", {14, 126, 70, 8}},
    {l::kContraction, ControlKind::ComboBox, "", {90, 124, 120, 12}},
    {l::kQuantileLabel, ControlKind::Static, "Quantile:", {214, 126, 30, 8}},
    {l::kQuantile, ControlKind::Edit, "", {246, 124, 34, 12}},
    {l::kSourceIdsLabel, ControlKind::Static, "Source ID:", {14, 142, 70, 8}},
    {l::kSourceIds, ControlKind::Edit, "", {90, 140, 190, 12}},
    {l::kDestinationIdsLabel, ControlKind::Static, "Destination ID:", {14, 158, 70, 8}},
    {l::kDestinationIds, ControlKind::Edit, "", {90, 156, 190, 12}},
    {l::kSampleLabel, ControlKind::Static, "Source sample:", {14, 174, 70, 8}},
    {l::kSourceSample, ControlKind::Edit, "", {90, 172, 190, 12}},
    {l::kNaAsCategory, ControlKind::CheckBox, "Treat NA as ID category", {90, 190, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteAlphaTemplate{l::kPasteAlpha, "Paste Special", {294, 242}, "MS Shell Dlg", 8, kPasteAlphaControls};
const gui::DialogTemplateRegistration kPasteAlphaRegistered{kPasteAlphaTemplate};

constexpr ControlTemplate kPasteNameControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteNameTemplate{l::kPasteName, "Paste Special", {294, 242}, "MS Shell Dlg", 8, kPasteNameControls};
const gui::DialogTemplateRegistration kPasteNameRegistered{kPasteNameTemplate};

constexpr ControlTemplate kImportConversionControls[] = {
    {l::kConversionGroup, ControlKind::GroupBox, "Frequency conversion", {7, 114, 280, 62}},
    {l::kHighToLowLabel, ControlKind::Static, "High to low:", {14, 126, 60, 8}},
    {l::kHighToLow, ControlKind::ComboBox, "", {80, 124, 120, 12}},
    {l::kNoPartialPeriods, ControlKind::CheckBox, "No conversion of partial periods", {80, 140, 150, 10}},
    {l::kLowToHighLabel, ControlKind::Static, "Low to high:", {14, 158, 60, 8}},
    {l::kLowToHigh, ControlKind::ComboBox, "", {80, 156, 120, 12}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {2, ControlKind::Button, "Cancel", {63, 222, 50, 14}},
};
constexpr DialogTemplate kImportConversionTemplate{l::kImportConversion, "Frequency Conversion", {294, 242}, "MS Shell Dlg", 8, kImportConversionControls};
const gui::DialogTemplateRegistration kImportConversionRegistered{kImportConversionTemplate};

}  // namespace

namespace {

QComboBox* comboOf(const gui::DialogWindow& dialog, int32_t id) { return qobject_cast<QComboBox*>(dialog.item(id)); }

bool isChecked(const gui::DialogWindow& dialog, int32_t id) {
  const auto* button = qobject_cast<const QAbstractButton*>(dialog.item(id));
  return button != nullptr && button->isChecked();
}

void fillCombo(QComboBox* combo, int32_t count, const char* (*nameAt)(int32_t), int32_t selected) {
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (int32_t i = 0; i < count; ++i) combo->addItem(ui::qt::toQString(nameAt(i)));
  combo->setCurrentIndex(selected);
}

}  // namespace

LinkDialog::LinkDialog(LinkPasteSpec& spec, std::string_view templateName, QWidget* owner)
    : DialogWindow(templateName, owner), spec_(spec) {}

void LinkDialog::onInitialise() {
  filling_ = true;
  fillCombo(comboOf(*this, l::kHighToLow), kHighToLowMethodCount, &highToLowMethodName, spec_.highToLowMethod);
  fillCombo(comboOf(*this, l::kLowToHigh), kLowToHighMethodCount, &lowToHighMethodName, spec_.lowToHighMethod);
  (void)exchangeData(false);
  setItemText(l::kGroupTitle, "Paste " + asciiLowerCopy(spec_.sourceSeries) + " as");
  enableItem(l::kAsLink, spec_.linkAllowed != 0 || spec_.filledFromLink != 0);
  const bool alphaConversion = spec_.frequencyConversionApplies != 0 && spec_.alphaSource != 0;
  for (const int32_t id : {l::kMergeByGroup, l::kByDate, l::kByMatchMerge})
    if (alphaConversion) showItem(id, false);
  setItemText(l::kByDate, spec_.rawCopy != 0                      ? "Raw copy"
                          : spec_.obsId != 0                      ? "Obs ID"
                          : spec_.frequencyConversionApplies != 0 ? "Date with frequency conversion"
                                                                  : "Date");
  filling_ = false;

  const auto onEdit = [this](int32_t id) {
    if (auto* edit = qobject_cast<QLineEdit*>(item(id)))
      QObject::connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!filling_) readNames(), updateControls();
      });
  };
  onEdit(l::kNamePattern);
  onEdit(l::kSourceSeries);
  for (const int32_t id : {l::kByValue, l::kAsLink, l::kByDate, l::kByMatchMerge}) {
    if (auto* button = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(button, &QAbstractButton::toggled, this, [this](bool on) {
        if (!filling_ && on) {
          controls().exchangeRadio(true, l::kByValue, spec_.pasteAs);
          updateControls();
        }
      });
  }
  if (QComboBox* list = comboOf(*this, l::kHighToLow))
    QObject::connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (filling_) return;
      spec_.highToLowMethod = index;
      updateControls();
    });
  if (QComboBox* list = comboOf(*this, l::kLowToHigh))
    QObject::connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (!filling_) spec_.lowToHighMethod = index;
    });
  if (QComboBox* list = comboOf(*this, l::kContraction))
    QObject::connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (filling_ || index < 0) return;
      spec_.contractionMethod = spec_.alphaSource != 0 ? alphaContractionCode(index) : index;
      updateControls();
    });
  updateControls();
}

bool LinkDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool wasFilling = filling_;
  if (!save) filling_ = true;
  if (save) {
    c.exchangeLimitedText(true, l::kNamePattern, spec_.namePattern, kNameWidth);
  } else {
    std::string shown = asciiLowerCopy(spec_.namePattern);
    c.exchangeLimitedText(false, l::kNamePattern, shown, kNameWidth);
  }
  c.exchangeLimitedText(save, l::kSourceSeries, spec_.sourceSeries, kNameWidth);
  c.exchangeLimitedText(save, l::kSourcePage, spec_.sourcePage, kNameWidth);
  c.exchangeLimitedText(save, l::kSourceIds, spec_.sourceIds, kIdWidth);
  c.exchangeLimitedText(save, l::kDestinationIds, spec_.destinationIds, kIdWidth);
  c.exchangeLimitedText(save, l::kSourceSample, spec_.sourceSample, kSampleWidth);
  c.exchangeLimitedText(save, l::kQuantile, spec_.quantileText, kQuantileWidth);
  c.exchangeCheck(save, l::kNoPartialPeriods, spec_.noPartialPeriods);
  c.exchangeCheck(save, l::kNaAsCategory, spec_.naAsCategory);
  if (item(l::kByValue) != nullptr) c.exchangeRadio(save, l::kByValue, spec_.pasteAs);
  if (item(l::kByDate) != nullptr) c.exchangeRadio(save, l::kByDate, spec_.mergeBy);
  if (item(l::kHighToLow) != nullptr) c.exchangeListIndex(save, l::kHighToLow, spec_.highToLowMethod);
  if (item(l::kLowToHigh) != nullptr) c.exchangeListIndex(save, l::kLowToHigh, spec_.lowToHighMethod);
  if (save) spec_.expandName();
  filling_ = wasFilling;
  return true;
}

void LinkDialog::onCommand(int32_t id) {
  switch (id) {
    case 1:
    case l::kOkToAll:
    case l::kSkip:
      // Even a skipped object keeps what the user set: the next one starts from it.
      (void)exchangeData(true);
      done(id);
      return;
    case l::kCancelAll:
      done(id);
      return;
    default:
      DialogWindow::onCommand(id);
  }
}

void LinkDialog::readNames() {
  controls().exchangeLimitedText(true, l::kNamePattern, spec_.namePattern, kNameWidth);
  controls().exchangeLimitedText(true, l::kSourceSeries, spec_.sourceSeries, kNameWidth);
}

void LinkDialog::fillContractions() {
  QComboBox* list = comboOf(*this, l::kContraction);
  listedAlpha_ = spec_.alphaSource;
  if (list == nullptr) return;
  const QSignalBlocker quiet(list);
  list->clear();
  if (spec_.alphaSource != 0) {
    for (int32_t i = 0; i < kAlphaContractionCount; ++i)
      list->addItem(ui::qt::toQString(contractionDialogName(alphaContractionCode(i))));
    const int32_t at = alphaContractionPosition(spec_.contractionMethod);
    list->setCurrentIndex(at < 0 ? 0 : at);
    if (at < 0) spec_.contractionMethod = alphaContractionCode(0);
  } else {
    for (int32_t code = 0; code <= kContractNone; ++code)
      list->addItem(ui::qt::toQString(contractionDialogName(code)));
    list->setCurrentIndex(spec_.contractionMethod);
  }
}

void LinkDialog::updateControls() {
  filling_ = true;
  if (listedAlpha_ != spec_.alphaSource) fillContractions();
  if (item(l::kByDate) != nullptr) spec_.mergeBy = isChecked(*this, l::kByMatchMerge) ? 1 : 0;
  const bool merge = spec_.mergeBy == 1;
  for (const int32_t id : {l::kMergeGroup, l::kContraction, l::kContractionLabel, l::kSourceIds, l::kSourceIdsLabel,
                           l::kDestinationIds, l::kDestinationIdsLabel, l::kSourceSample, l::kSampleLabel,
                           l::kNaAsCategory, l::kQuantile, l::kQuantileLabel})
    showItem(id, merge);
  const bool quantile = merge && spec_.contractionMethod == kQuantileMethod;
  enableItem(l::kQuantile, quantile);
  enableItem(l::kQuantileLabel, quantile);

  const bool conversionShown = !merge && spec_.rawCopy == 0;
  for (const int32_t id : {l::kConversionGroup, l::kHighToLow, l::kHighToLowLabel, l::kLowToHigh, l::kLowToHighLabel,
                           l::kNoPartialPeriods})
    showItem(id, conversionShown || item(l::kByDate) == nullptr);
  const bool converting = spec_.frequencyConversionApplies != 0;
  for (const int32_t id : {l::kHighToLow, l::kHighToLowLabel, l::kConversionGroup}) enableItem(id, converting);
  const bool upward = converting && spec_.lowToHighAllowed != 0;
  enableItem(l::kLowToHigh, upward);
  enableItem(l::kLowToHighLabel, upward);
  enableItem(l::kByDate, !(spec_.alphaSource != 0 && converting && spec_.rawCopy == 0));
  enableItem(l::kNoPartialPeriods, spec_.highToLowMethod > 0);

  spec_.expandName();
  setItemText(l::kExpandedName, spec_.expandedName);
  filling_ = false;
}

int32_t runLinkDialog(LinkPasteSpec& spec, std::string_view templateName) {
  (void)kPasteRegistered;
  (void)kPasteFrequencyRegistered;
  (void)kPasteAlphaRegistered;
  (void)kPasteNameRegistered;
  (void)kImportConversionRegistered;
  return gui::runModalDialog(std::make_unique<LinkDialog>(spec, templateName, nullptr));
}

}  // namespace tamrix
