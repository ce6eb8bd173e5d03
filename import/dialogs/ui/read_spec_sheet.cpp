#include "import/dialogs/ui/read_spec_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "dataset/api/dataset_exports.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "import/preview/ui/page_controls.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/table_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/thread_error.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace specsheet;

constexpr size_t kPatternLimit = 2047;
constexpr size_t kFilterLimit = 5095;

constexpr ControlTemplate kVariableControls[] = {
    {kListGroup, ControlKind::GroupBox, "Variable list:", {7, 4, 150, 196}},
    {kList, ControlKind::ListBox, "", {14, 16, 136, 164}},
    {kCountText, ControlKind::Static, "", {14, 184, 136, 8}},
    {2568, ControlKind::GroupBox, "Select by name:", {162, 4, 140, 110}},
    {kPattern, ControlKind::Edit, "", {168, 16, 128, 12}},
    {kSelect, ControlKind::Button, "&Select", {168, 32, 60, 14}, gui::kDisabled},
    {kUnselect, ControlKind::Button, "&Unselect", {236, 32, 60, 14}, gui::kDisabled},
    {2569, ControlKind::Static,
     "To update the selected variables, enter a list of names or patterns (example: 'SER01 B*  C?  *D').",
     {168, 50, 128, 40}},
    {2573, ControlKind::Static, "Apply the update to variables that are:", {162, 120, 140, 8}},
    {kSeries, ControlKind::CheckBox, "&Series", {168, 132, 60, 10}},
    {kAlpha, ControlKind::CheckBox, "&Alpha", {168, 144, 60, 10}},
    {kDates, ControlKind::CheckBox, "&Dates", {168, 156, 60, 10}},
};

constexpr ControlTemplate kObservationControls[] = {
    {-1, ControlKind::GroupBox, "Observation filter:", {7, 4, 295, 100}},
    {kFilter, ControlKind::MultiLineEdit, "", {14, 16, 281, 40}},
    {-1, ControlKind::Static,
     "Enter a condition that must be met for an observation to be retained (example: 'X>3000 and Y=1').",
     {14, 62, 281, 18}},
    {-1, ControlKind::Static, " If the condition is blank, all of the observations in the table will be used.",
     {14, 82, 281, 18}},
};

constexpr DialogTemplate kTemplates[] = {
    {kVariablesTemplate, "Select variables", {310, 205}, "MS Shell Dlg", 8, kVariableControls},
    {kObservationsTemplate, "Filter obs", {310, 205}, "MS Shell Dlg", 8, kObservationControls},
};

int32_t bitOfKind(int32_t kind) {
  switch (kind) {
    case 1: return kTextBit;
    case 2: return kNumericBit;
    case 3: return kDateBit;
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

Data_VarselPage::Data_VarselPage(std::vector<ListedColumn> columns, std::vector<uint8_t>& selected)
    : gui::PropertyPage(kVariablesTemplate), columns_(std::move(columns)), selected_(selected) {
  selected_.resize(columns_.size(), 0);
  // Binary columns are never read.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (!isCheckable(columns_[i].kind)) selected_[i] = 0;
  build();
}

void Data_VarselPage::build() {
  QWidget* placeholder = item(kList);
  if (placeholder == nullptr) return;
  list_ = new QTreeWidget(placeholder->parentWidget());
  list_->setGeometry(placeholder->geometry());
  list_->setRootIsDecorated(false);
  list_->setColumnCount(3);
  list_->setHeaderLabels({"Name", "Type", "Description"});
  placeholder->hide();
  for (const ListedColumn& c : columns_) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, ui::qt::toQString(c.name));
    row->setText(1, ui::qt::toQString(c.type));
    row->setText(2, ui::qt::toQString(c.description));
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
    setItemText(kCountText, countText());
  });
  for (int32_t id : {kSeries, kAlpha, kDates}) setChecked(*this, id, true);
  if (auto* pattern = control<QLineEdit>(*this, kPattern)) {
    pattern->setMaxLength(static_cast<int>(kPatternLimit));
    connect(pattern, &QLineEdit::textChanged, this, [this](const QString& text) {
      enable(*this, {kSelect, kUnselect}, !text.trimmed().isEmpty());
    });
  }
  setItemText(kCountText, countText());
}

void Data_VarselPage::setItemText(int32_t id, const std::string& text) {
  if (QWidget* w = item(id)) w->setProperty("text", ui::qt::toQString(text));
}

void Data_VarselPage::showChecks() {
  if (list_ == nullptr) return;
  filling_ = true;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list_->topLevelItem(i);
    if (isCheckable(columns_[static_cast<size_t>(i)].kind))
      row->setCheckState(0, selected_[static_cast<size_t>(i)] != 0 ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

int32_t Data_VarselPage::typeMask() const {
  return (isChecked(*this, kSeries) ? kNumericBit : 0) | (isChecked(*this, kAlpha) ? kTextBit : 0) |
         (isChecked(*this, kDates) ? kDateBit : 0);
}

std::string Data_VarselPage::countText() const {
  int32_t chosen = 0;
  for (const uint8_t b : selected_) chosen += b != 0 ? 1 : 0;
  return std::to_string(chosen) + " of " + std::to_string(columns_.size()) + " variables selected";
}

void Data_VarselPage::applyPattern(int32_t rule) {
  const std::string pattern = fieldText(*this, kPattern, kPatternLimit);
  if (pattern.find_first_not_of(" \t") == std::string::npos) return;
  const int32_t mask = typeMask();
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (!isCheckable(columns_[i].kind)) {
      selected_[i] = 0;
      continue;
    }
    // A column of a kind left unchecked keeps its byte.
    if ((bitOfKind(columns_[i].kind) & mask) == 0) continue;
    selected_[i] = selectByPatterns(selected_[i] != 0, pattern, pattern, rule, columns_[i].name) ? 1 : 0;
  }
  showChecks();
  setItemText(kCountText, countText());
}

void Data_VarselPage::onCommand(int32_t id) {
  if (id == kSelect) applyPattern(1);
  if (id == kUnselect) applyPattern(2);
}

bool Data_VarselPage::exchangeData(bool save) {
  if (!save) showChecks();
  return true;
}

Data_ObsselPage::Data_ObsselPage(std::string& selectIf)
    : gui::PropertyPage(kObservationsTemplate), selectIf_(selectIf) {
  if (auto* edit = control<QPlainTextEdit>(*this, kFilter)) edit->setPlainText(ui::qt::toQString(selectIf_));
}

bool Data_ObsselPage::exchangeData(bool save) {
  if (save) selectIf_ = fieldText(*this, kFilter, kFilterLimit);
  return true;
}

void installReadSpecSheetWindow() {
  for (const DialogTemplate& t : kTemplates) gui::registerDialogTemplate(t);
  (void)installReadSpecSheet([](Datatable& table, std::vector<uint8_t>& selected, std::string& selectIf) -> int32_t {
    std::vector<ListedColumn> columns = listedColumns(table);
    threadErrorClear();
    auto sheet = std::make_unique<gui::TabSheet>("Table read specification", gui::mainFrameWindow());
    sheet->addPage(std::make_unique<Data_VarselPage>(std::move(columns), selected));
    sheet->addPage(std::make_unique<Data_ObsselPage>(selectIf));
    return gui::runModalDialog(std::move(sheet));
  });
}

}  // namespace tamrix::importui
