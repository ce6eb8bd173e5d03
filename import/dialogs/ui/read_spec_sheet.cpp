#include "import/dialogs/ui/read_spec_sheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cctype>
#include <memory>

#include "dataset/api/dataset_exports.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "import/preview/ui/page_controls.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/table_dialog.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/thread_error.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace rs = specsheet;

constexpr size_t kPatternLimit = 2047;
constexpr size_t kFilterLimit = 5095;

constexpr ControlTemplate kVariableControls[] = {
    {rs::kListGroup, ControlKind::GroupBox, "Variable list:", {7, 4, 150, 196}},
    {rs::kList, ControlKind::ListBox, "", {14, 16, 136, 164}},
    {rs::kCountText, ControlKind::Static, "", {14, 184, 136, 8}},
    {2568, ControlKind::GroupBox, "Select by name:", {162, 4, 140, 110}},
    {rs::kPattern, ControlKind::Edit, "", {168, 16, 128, 12}},
    {rs::kSelect, ControlKind::Button, "&Select", {168, 32, 60, 14}, gui::kDisabled},
    {rs::kUnselect, ControlKind::Button, "&Unselect", {236, 32, 60, 14}, gui::kDisabled},
    {2569, ControlKind::Static,
     "To update the selected variables, enter a list of names or patterns (example: 'SER01 B*  C?  *D').",
     {168, 50, 128, 40}},
    {2573, ControlKind::Static, "Apply the update to variables that are:", {162, 120, 140, 8}},
    {rs::kSeries, ControlKind::CheckBox, "&Series", {168, 132, 60, 10}},
    {rs::kAlpha, ControlKind::CheckBox, "&Alpha", {168, 144, 60, 10}},
    {rs::kDates, ControlKind::CheckBox, "&Dates", {168, 156, 60, 10}},
    {rs::kSeriesLink, ControlKind::CheckBox, "&Series link", {232, 132, 66, 10}},
    {rs::kAlphaLink, ControlKind::CheckBox, "&Alpha link", {232, 144, 66, 10}},
};

constexpr ControlTemplate kObservationControls[] = {
    {-1, ControlKind::GroupBox, "Observation filter:", {7, 4, 295, 100}},
    {rs::kFilter, ControlKind::MultiLineEdit, "", {14, 16, 281, 40}},
    {-1, ControlKind::Static,
     "Enter a condition that must be met for an observation to be retained (example: 'X>3000 and Y=1').",
     {14, 62, 281, 18}},
    {-1, ControlKind::Static, " If the condition is blank, all of the observations in the table will be used.",
     {14, 82, 281, 18}},
};

constexpr ControlTemplate kMapControls[] = {
    {-1, ControlKind::GroupBox, "Map options:", {7, 4, 295, 30}},
    {2577, ControlKind::Static, "Read maps:", {14, 17, 50, 8}},
    {rs::kMapChoice, ControlKind::ComboBox, "", {66, 15, 130, 60}},
    {rs::kMapGroup, ControlKind::GroupBox, "Selected map list:", {7, 38, 150, 162}},
    {rs::kMapList, ControlKind::ListBox, "", {14, 50, 136, 130}},
    {rs::kCountText, ControlKind::Static, "", {14, 184, 136, 8}},
    {2568, ControlKind::GroupBox, "Select by name:", {162, 38, 140, 100}},
    {rs::kPattern, ControlKind::Edit, "", {168, 50, 128, 12}},
    {rs::kSelect, ControlKind::Button, "&Select", {168, 66, 60, 14}, gui::kDisabled},
    {rs::kUnselect, ControlKind::Button, "&Deselect", {236, 66, 60, 14}, gui::kDisabled},
    {2569, ControlKind::Static,
     "To update the selected maps, enter a list of names or patterns (example: 'MAP01 B*  C?  *D')",
     {168, 84, 128, 40}},
};

constexpr DialogTemplate kReadSheetTemplates[] = {
    {kMapsTemplate, "Select maps", {310, 205}, "MS Shell Dlg", 8, kMapControls},
    {kVariablesTemplate, "Select variables", {310, 205}, "MS Shell Dlg", 8, kVariableControls},
    {kObservationsTemplate, "Filter obs", {310, 205}, "MS Shell Dlg", 8, kObservationControls},
};

int32_t bitOfKind(int32_t kind) {
  switch (kind) {
    case 1: return rs::kTextBit;
    case 2: return rs::kNumericBit;
    case 3: return rs::kDateBit;
    default: return 0;
  }
}

bool isCheckable(int32_t kind) { return kind >= 1 && kind <= 3; }

}  // namespace

std::vector<ListedColumn> listedColumns(Datatable& table) {
  std::vector<ListedColumn> out;
  const int32_t n = table.varCount();
  for (int32_t i = 0; i < n && table.getVar(i); ++i) {
    int typeClass = 0, width = 0;
    (void)DsDecodeVarFormat(&typeClass, &width, &table.varRecord);
    ListedColumn column;
    column.name = table.varName;
    column.description = table.varLabel;
    column.kind = typeClass >= 1 && typeClass <= 3 ? typeClass : 4;
    column.type = column.kind == 1 ? "Char(" + (width < 0 ? std::string("?") : std::to_string(width)) + ")"
                  : column.kind == 2 ? "Num"
                  : column.kind == 3 ? "Date"
                                     : "Binary";
    out.push_back(std::move(column));
  }
  return out;
}

Data_selPage::Data_selPage(std::string_view templateName, int32_t listId, std::vector<ListedColumn> rows,
                           std::vector<uint8_t>& selected, std::string noun, const QStringList& headers)
    : gui::PropertyPage(templateName), rows_(std::move(rows)), selected_(selected), noun_(std::move(noun)) {
  selected_.resize(rows_.size(), 0);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!isCheckable(rows_[i].kind)) selected_[i] = 0;
  QWidget* placeholder = item(listId);
  if (placeholder != nullptr) {
    list_ = new QTreeWidget(placeholder->parentWidget());
    list_->setGeometry(placeholder->geometry());
    list_->setRootIsDecorated(false);
    list_->setColumnCount(static_cast<int>(headers.size()));
    list_->setHeaderLabels(headers);
    placeholder->hide();
    for (const ListedColumn& c : rows_) {
      auto* row = new QTreeWidgetItem(list_);
      row->setText(0, ui::qt::toQString(c.name));
      if (headers.size() == 3) {
        row->setText(1, ui::qt::toQString(c.type));
        row->setText(2, ui::qt::toQString(c.description));
      } else {
        row->setText(1, ui::qt::toQString(c.description));
      }
      Qt::ItemFlags flags = row->flags();
      if (isCheckable(c.kind))
        flags |= Qt::ItemIsUserCheckable;
      else
        flags &= ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      row->setFlags(flags);
    }
    showChecks();
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int) {
      if (filling_) return;
      const int index = list_->indexOfTopLevelItem(row);
      if (index < 0 || static_cast<size_t>(index) >= selected_.size()) return;
      selected_[static_cast<size_t>(index)] = row->checkState(0) == Qt::Checked ? 1 : 0;
      setItemText(rs::kCountText, countText());
    });
  }
  if (auto* pattern = control<QLineEdit>(*this, rs::kPattern)) {
    pattern->setMaxLength(static_cast<int>(kPatternLimit));
    connect(pattern, &QLineEdit::textChanged, this, [this](const QString& text) {
      enable(*this, {rs::kSelect, rs::kUnselect}, !text.trimmed().isEmpty());
    });
  }
  setItemText(rs::kCountText, countText());
}

void Data_selPage::setItemText(int32_t id, const std::string& text) {
  if (QWidget* w = item(id)) w->setProperty("text", ui::qt::toQString(text));
}

void Data_selPage::showChecks() {
  if (list_ == nullptr) return;
  filling_ = true;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    if (isCheckable(rows_[static_cast<size_t>(i)].kind))
      list_->topLevelItem(i)->setCheckState(0, selected_[static_cast<size_t>(i)] != 0 ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

std::string Data_selPage::countText() const {
  int32_t chosen = 0;
  for (const uint8_t b : selected_) chosen += b != 0 ? 1 : 0;
  std::string noun = noun_;
  for (char& c : noun) c = textchars::asciiLower(c);
  if (selected_.size() >= 2 && !noun.empty() && noun.back() != 's') noun += 's';
  return std::to_string(chosen) + " of " + std::to_string(selected_.size()) + " " + noun + " selected";
}

void Data_selPage::applyPattern(int32_t rule) {
  const std::string pattern = fieldText(*this, rs::kPattern, kPatternLimit);
  if (pattern.find_first_not_of(" \t") == std::string::npos) return;
  const int32_t mask = typeMask();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!isCheckable(rows_[i].kind)) {
      selected_[i] = 0;
      continue;
    }
    // A row of a kind left unchecked keeps its byte.
    if (!takesPart(rows_[i], mask)) continue;
    selected_[i] = selectByPatterns(selected_[i] != 0, pattern, pattern, rule, rows_[i].name) ? 1 : 0;
  }
  showChecks();
  setItemText(rs::kCountText, countText());
}

bool Data_selPage::takesPart(const ListedColumn& row, int32_t mask) const {
  return (bitOfKind(row.kind) & mask) != 0;
}

void Data_selPage::onCommand(int32_t id) {
  if (id == rs::kSelect) applyPattern(1);
  if (id == rs::kUnselect) applyPattern(2);
}

bool Data_selPage::exchangeData(bool save) {
  if (!save) showChecks();
  return true;
}

Data_VarselPage::Data_VarselPage(std::vector<ListedColumn> columns, std::vector<uint8_t>& selected)
    : Data_selPage(kVariablesTemplate, rs::kList, std::move(columns), selected, "Variable",
                   {"Name", "Type", "Description"}) {
  for (int32_t id : {rs::kSeries, rs::kAlpha, rs::kDates}) setChecked(*this, id, true);
  // Links belong to a page being written.
  for (int32_t id : {rs::kSeriesLink, rs::kAlphaLink})
    if (QWidget* w = item(id)) w->hide();
}

int32_t Data_VarselPage::typeMask() const {
  return (isChecked(*this, rs::kSeries) ? rs::kNumericBit : 0) |
         (isChecked(*this, rs::kAlpha) ? rs::kTextBit : 0) |
         (isChecked(*this, rs::kDates) ? rs::kDateBit : 0);
}

Data_BaseMapselPage::Data_BaseMapselPage(std::vector<ListedColumn> maps, std::vector<uint8_t>& selected,
                                         int32_t& choice)
    : Data_selPage(kMapsTemplate, rs::kMapList, std::move(maps), selected, "Maps", {"Name", "Description"}),
      choice_(choice) {
  fillCombo(*this, rs::kMapChoice, {"Attached to selected series", "None", "All", "Selected from list"});
  setComboIndex(*this, rs::kMapChoice, std::clamp(choice_, 0, 3));
  if (auto* combo = control<QComboBox>(*this, rs::kMapChoice))
    connect(combo, &QComboBox::activated, this, [this](int index) {
      choice_ = index;
      showMode();
    });
  showMode();
}

void Data_BaseMapselPage::showMode() {
  const bool listed = choice_ == 3;
  for (int32_t id : {rs::kMapGroup, rs::kCountText}) {
    if (QWidget* w = item(id)) w->setVisible(listed);
  }
  if (list() != nullptr) list()->setVisible(listed);
  enable(*this, {rs::kMapGroup, rs::kPattern, 2569}, listed);
  const bool pattern = listed && !fieldText(*this, rs::kPattern, kPatternLimit).empty();
  enable(*this, {rs::kSelect, rs::kUnselect}, pattern);
}

Data_ObsselPage::Data_ObsselPage(std::string& selectIf)
    : gui::PropertyPage(kObservationsTemplate), selectIf_(selectIf) {
  if (auto* edit = control<QPlainTextEdit>(*this, rs::kFilter))
    edit->setPlainText(ui::qt::toQString(selectIf_));
}

bool Data_ObsselPage::exchangeData(bool save) {
  if (save) selectIf_ = fieldText(*this, rs::kFilter, kFilterLimit);
  return true;
}

void registerSpecSheetTemplates() {
  for (const DialogTemplate& t : kReadSheetTemplates) gui::registerDialogTemplate(t);
}

void installReadSpecSheetWindow() {
  registerSpecSheetTemplates();
  (void)installReadSpecSheet([](Datatable& table, std::vector<uint8_t>& selected, std::string& selectIf,
                                 MapTableChoice& maps) -> int32_t {
    std::vector<ListedColumn> columns = listedColumns(table);
    threadErrorClear();
    auto sheet = std::make_unique<gui::TabSheet>("Table read specification", gui::mainFrameWindow());
    sheet->addPage(std::make_unique<Data_VarselPage>(std::move(columns), selected));
    if (!maps.names.empty()) {
      std::vector<ListedColumn> rows;
      for (size_t i = 0; i < maps.names.size(); ++i) rows.push_back({maps.names[i], "", maps.descriptions[i], 2});
      sheet->addPage(std::make_unique<Data_MapselPage>(std::move(rows), maps.selected, maps.choice));
    }
    sheet->addPage(std::make_unique<Data_ObsselPage>(selectIf));
    return gui::runModalDialog(std::move(sheet));
  });
}

}  // namespace tamrix::importui
