/*
 * Builds the tabbed sheet that asks what to write in an export: which series, which value maps,
 * which sample and how mapped values are written. The installed function turns a WriteSpecChoice
 * into list rows and gives each page references to the parts of the choice it edits. The pages put
 * their controls back into those parts when their exchangeData is called to save. The two map
 * pages appear only if the choice names maps, and the options page depends on what was picked on
 * the map selection page.
 */
#include "import/dialogs/ui/write_spec_sheet.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "import/preview/ui/page_controls.h"
#include "import/transfer/table_dialog.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace ss = specsheet;
namespace ws = writesheet;

// Applied when the sample is read back, not while it is typed.
constexpr size_t kWriteSampleLimit = 5095;

constexpr ControlTemplate kSampleControls[] = {
    {-1, ControlKind::GroupBox, "Sample", {7, 4, 295, 100}},
    {ws::kSample, ControlKind::MultiLineEdit, "", {14, 16, 281, 40}},
    {-1, ControlKind::Static,
     "Enter a standard 'sample'  to be used when writing observations (examples: \"1990:1 2002:4\" or \"1 50 if "
     "y<>x\").",
     {14, 62, 281, 26}},
};

constexpr ControlTemplate kWriteOptionControls[] = {
    {-1, ControlKind::GroupBox, "Series writing options:", {7, 4, 295, 56}},
    {ws::kWithoutMapsLabel, ControlKind::Static, "For series written without maps:", {14, 16, 200, 8}},
    {ws::kMappedLabels,
     ControlKind::RadioButton,
     "Write mapped labels (where applicable)",
     {20, 28, 200, 10},
     gui::kGroupStart},
    {ws::kUnderlyingValues, ControlKind::RadioButton, "Write underlying values", {20, 40, 200, 10}},
    {-1, ControlKind::GroupBox, "Map writing options:", {7, 66, 295, 68}},
    {ws::kWriteMapsLabel, ControlKind::Static, "When map contains all numeric values:", {14, 78, 200, 8}},
    {ws::kNumericMap,
     ControlKind::RadioButton,
     "Write as numeric map only",
     {20, 90, 200, 10},
     gui::kGroupStart},
    {ws::kCharacterMap, ControlKind::RadioButton, "Write as character map only", {20, 102, 200, 10}},
    {ws::kBothMaps, ControlKind::RadioButton, "Write as both numeric and character map", {20, 114, 200, 10}},
};

constexpr DialogTemplate kWriteSheetTemplates[] = {
    {kSampleTemplate, "Sample to write", {310, 205}, "MS Shell Dlg", 8, kSampleControls},
    {kOptionsTemplate, "Write options", {310, 205}, "MS Shell Dlg", 8, kWriteOptionControls},
};

}  // namespace

// Makes one row per member in the same order, so a row index is also an index into
// choice.selected. The date test comes first: a date member is kind 3 even if alpha is set.
// Otherwise alpha is kind 1 and the rest kind 2, so a linked alpha member becomes kind 1 with the
// type text "Alpha link".
std::vector<ListedColumn> listedMembers(const WriteSpecChoice& choice) {
  std::vector<ListedColumn> rows;
  for (const WriteListMember& m : choice.members) {
    ListedColumn row;
    row.name = m.name;
    row.description = m.description;
    row.kind = m.dates ? 3 : m.alpha ? 1 : 2;
    row.link = m.link;
    row.type = m.dates ? "Date" : m.alpha ? (m.link ? "Alpha link" : "Alpha") : (m.link ? "Link" : "Series");
    rows.push_back(std::move(row));
  }
  return rows;
}

// Adapts the general selection page to writing: the dates box is hidden, and the four remaining
// boxes start checked so that nothing is left out at first.
Data_SerselPage::Data_SerselPage(std::vector<ListedColumn> rows, std::vector<uint8_t>& selected)
    : Data_selPage(kVariablesTemplate, ss::kList, std::move(rows), selected, "Series",
                   {"Series", "Type", "Description"}) {
  if (QWidget* dates = item(ss::kDates)) dates->hide();
  for (int32_t id : {ss::kSeries, ss::kAlpha, ss::kSeriesLink, ss::kAlphaLink}) setChecked(*this, id, true);
  setItemText(ss::kListGroup, "Series");
  setItemText(2569, "To update the selected series, enter a list of names or patterns (example: 'SER01 B*  C?  *D')");
  setItemText(2573, "Apply the update to series that are:");
  // Only these two boxes decide which rows are visible. The link boxes are read through typeMask
  // instead. Connecting after the boxes are checked keeps the setup from calling showIncluded.
  for (int32_t id : {ss::kSeries, ss::kAlpha})
    if (auto* box = control<QAbstractButton>(*this, id))
      connect(box, &QAbstractButton::toggled, this, [this] { showIncluded(); });
}

// The mask is built from the link boxes alone, numeric and text.
int32_t Data_SerselPage::typeMask() const {
  return (isChecked(*this, ss::kSeriesLink) ? ss::kNumericBit : 0) |
         (isChecked(*this, ss::kAlphaLink) ? ss::kTextBit : 0);
}

// Ordinary rows take part whatever the mask says. A link needs the bit of its kind, so an alpha
// link is left out when the text bit is clear.
bool Data_SerselPage::takesPart(const ListedColumn& row, int32_t mask) const {
  if (!row.link) return true;
  return ((row.kind == 1 ? ss::kTextBit : ss::kNumericBit) & mask) != 0;
}

// Kinds other than 1 and 2, such as dates, have no box here and are always included.
bool Data_SerselPage::isIncluded(size_t row) const {
  const int32_t kind = rows_[row].kind;
  if (kind == 1) return isChecked(*this, ss::kAlpha);
  if (kind == 2) return isChecked(*this, ss::kSeries);
  return true;
}

// Assumes that the tree items stand in the order of rows_; sorting the tree would hide the wrong
// rows.
void Data_SerselPage::showIncluded() {
  if (list() == nullptr) return;
  for (int i = 0; i < list()->topLevelItemCount(); ++i)
    list()->topLevelItem(i)->setHidden(!isIncluded(static_cast<size_t>(i)));
}

// Marks of hidden rows are cleared before the base class does its own exchange. selected_ must
// have an entry for each row.
bool Data_SerselPage::exchangeData(bool save) {
  // The kinds left out of the list are not written.
  if (save)
    for (size_t i = 0; i < rows_.size(); ++i)
      if (!isIncluded(i)) selected_[i] = 0;
  return Data_selPage::exchangeData(save);
}

// Behaves as the base map page; only the caption differs.
Data_ValMapselPage::Data_ValMapselPage(std::vector<ListedColumn> maps, std::vector<uint8_t>& selected,
                                       int32_t& choice)
    : Data_BaseMapselPage(std::move(maps), selected, choice) {
  setItemText(ws::kWriteMapsLabel, "Write maps:");
}

Data_SmplPage::Data_SmplPage(std::string& sample) : gui::PropertyPage(kSampleTemplate), sample_(sample) {
  if (auto* edit = control<QPlainTextEdit>(*this, ws::kSample))
    edit->setPlainText(ui::qt::toQString(sample_));
}

// Loading does nothing because the constructor has already filled the edit.
bool Data_SmplPage::exchangeData(bool save) {
  if (save) sample_ = fieldText(*this, ws::kSample, kWriteSampleLimit);
  return true;
}

// A mapValues of 1 selects the labels and any other value the underlying values. For mapType, 0 is
// numeric, 1 is character and anything else is both.
Data_optionPage::Data_optionPage(int32_t& mapValues, int32_t& mapType, const int32_t& mapChoice)
    : gui::PropertyPage(kOptionsTemplate), mapValues_(mapValues), mapType_(mapType), mapChoice_(mapChoice) {
  setChecked(*this, mapValues_ == 1 ? ws::kMappedLabels : ws::kUnderlyingValues, true);
  setChecked(*this,
             mapType_ == 0   ? ws::kNumericMap
             : mapType_ == 1 ? ws::kCharacterMap
                             : ws::kBothMaps,
             true);
}

// Done at every show rather than once, because the map choice can change on another tab in
// between. Choices 2 and 3 enable the controls.
void Data_optionPage::showEvent(QShowEvent* event) {
  gui::PropertyPage::showEvent(event);
  // The options matter only for maps sent by choice.
  enable(*this,
         {ws::kWithoutMapsLabel, ws::kUnderlyingValues, ws::kMappedLabels, ws::kWriteMapsLabel,
          ws::kNumericMap, ws::kCharacterMap, ws::kBothMaps},
         mapChoice_ == 2 || mapChoice_ == 3);
}

// The reverse of the constructor's mapping: with neither numeric nor character checked, mapType
// becomes 2.
bool Data_optionPage::exchangeData(bool save) {
  if (save) {
    mapValues_ = isChecked(*this, ws::kMappedLabels) ? 1 : 0;
    mapType_ = isChecked(*this, ws::kNumericMap) ? 0 : isChecked(*this, ws::kCharacterMap) ? 1 : 2;
  }
  return true;
}

// The templates are registered first, since the pages look up their controls while being
// constructed.
void installWriteSpecSheetWindow() {
  registerSpecSheetTemplates();
  for (const DialogTemplate& t : kWriteSheetTemplates) gui::registerDialogTemplate(t);
  (void)installWriteSpecSheet([](WriteSpecChoice& choice) -> int32_t {
    auto sheet = std::make_unique<gui::TabSheet>("Write specification", gui::mainFrameWindow());
    if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
    sheet->addPage(std::make_unique<Data_SerselPage>(listedMembers(choice), choice.selected));
    // Decides on both map pages together, so that the options never appear without the selection
    // they depend on.
    const bool maps = !choice.mapNames.empty();
    if (maps) {
      std::vector<ListedColumn> rows;
      // Names and descriptions are parallel lists, so mapDescriptions must be at least as long as
      // mapNames. Each map is listed as kind 2.
      for (size_t i = 0; i < choice.mapNames.size(); ++i)
        rows.push_back({choice.mapNames[i], "", choice.mapDescriptions[i], 2});
      sheet->addPage(std::make_unique<Data_ValMapselPage>(std::move(rows), choice.mapSelected, choice.mapChoice));
    }
    sheet->addPage(std::make_unique<Data_SmplPage>(choice.sampleText));
    // Receives the same mapChoice that the map selection page was given to edit, which is how that
    // choice reaches showEvent.
    if (maps) sheet->addPage(std::make_unique<Data_optionPage>(choice.mapValues, choice.mapType, choice.mapChoice));
    return gui::runModalDialog(std::move(sheet));
  });
}

}  // namespace tamrix::importui
