#include "import/dialogs/ui/table_dialog_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cctype>
#include <numeric>

#include "dataset/api/dataset_exports.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/transfer_spec.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/timer_set.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace td = tabledlg;

constexpr size_t kStatusLimit = 100;

constexpr ControlTemplate kReadControls[] = {
    {td::kTableGroup, ControlKind::GroupBox, "Table or query:", {7, 4, 286, 96}},
    {td::kFromList, ControlKind::RadioButton, "&Select table from list", {14, 16, 120, 10}, gui::kGroupStart},
    {td::kTableList, ControlKind::ComboBox, "", {24, 28, 262, 120}},
    {td::kTyped, ControlKind::RadioButton, "&Enter table description or query", {14, 46, 140, 10}},
    {td::kTypedText, ControlKind::MultiLineEdit, "", {24, 58, 196, 36}},
    {td::kBuildQuery, ControlKind::Button, "&Build Query...", {226, 58, 60, 14}},
    {td::kPreviewGroup, ControlKind::GroupBox, "Preview:", {7, 104, 286, 100}},
    {td::kColumns, ControlKind::ListBox, "", {14, 116, 272, 70}},
    {td::kCountText, ControlKind::Static, "", {14, 190, 200, 8}},
    {1, ControlKind::DefaultButton, "OK", {186, 210, 50, 14}},
    {2, ControlKind::Button, "Cancel", {243, 210, 50, 14}},
};

constexpr ControlTemplate kWriteControls[] = {
    {td::kTableGroup, ControlKind::GroupBox, "Table to write:", {7, 4, 286, 96}},
    {td::kTyped, ControlKind::RadioButton, "&Enter table name", {14, 16, 120, 10}, gui::kGroupStart},
    {td::kTypedText, ControlKind::MultiLineEdit, "", {24, 28, 262, 24}},
    {td::kFromList, ControlKind::RadioButton, "&Select table to overwrite", {14, 58, 140, 10}},
    {td::kTableList, ControlKind::ComboBox, "", {24, 70, 262, 120}},
    {td::kBuildQuery,
     ControlKind::Button,
     "&Build Query...",
     {226, 16, 60, 14},
     gui::kHidden | gui::kDisabled},
    {td::kPreviewGroup, ControlKind::GroupBox, "Current contents of table:", {7, 104, 286, 100}},
    {td::kColumns, ControlKind::ListBox, "", {14, 116, 272, 70}},
    {td::kCountText, ControlKind::Static, "", {14, 190, 200, 8}},
    {1, ControlKind::DefaultButton, "OK", {186, 210, 50, 14}},
    {2, ControlKind::Button, "Cancel", {243, 210, 50, 14}},
};

constexpr DialogTemplate kTableDialogTemplates[] = {
    {kReadTableTemplate, "Select table", {300, 230}, "MS Shell Dlg", 8, kReadControls},
    {kWriteTableTemplate, "Specify table", {300, 230}, "MS Shell Dlg", 8, kWriteControls},
};

// The library's error text as the status line shows it.
std::string libraryErrorText() {
  char buffer[1024] = {};
  int length = 0;
  (void)DsGetErrMsg(buffer, sizeof buffer, &length);
  std::string text(buffer);
  if (!text.empty()) text[0] = textchars::asciiUpper(text[0]);
  if (text.size() > kStatusLimit) text = text.substr(0, kStatusLimit - 3) + "...";
  return text;
}

}  // namespace

DtableDialog::DtableDialog(QWidget* owner, Dataset& dataset, DtableChoice& choice, bool read, std::string defaultName)
    : gui::DialogWindow(read ? kReadTableTemplate : kWriteTableTemplate, owner),
      dataset_(dataset),
      choice_(choice),
      read_(read),
      defaultName_(defaultName == kDefaultTable ? std::string() : std::move(defaultName)) {
  choice_.selectFromList = read ? 1 : 0;
  choice_.enterText = read ? 0 : 1;
  timers_ = std::make_unique<ui::qt::TimerSet>([this](int32_t id) { onTimer(id); }, this);
}

DtableDialog::~DtableDialog() = default;

void DtableDialog::onInitialise() {
  // The column list takes the place of the template's list box.
  if (QWidget* placeholder = DialogWindow::item(td::kColumns)) {
    list_ = new QTreeWidget(placeholder->parentWidget());
    list_->setGeometry(placeholder->geometry());
    list_->setObjectName(QString::number(td::kColumns));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(3);
    list_->setHeaderLabels({read_ ? "Name" : "Column", "Type", "Description"});
    list_->setColumnWidth(0, 100);
    list_->setColumnWidth(1, 60);
    list_->setColumnWidth(2, read_ ? 180 : 165);
    list_->header()->setSectionsClickable(true);
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortByColumn(section); });
    placeholder->hide();
    list_->show();
  }
  auto* tables = dynamic_cast<QComboBox*>(item(td::kTableList));
  const int32_t n = dataset_.tableCount;
  int32_t listed = 0;
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < std::min(n, td::kMostListed) && !threadErrorPending(); ++i) {
    ui::setStatusText("Analyzing dataset: reading table description " + std::to_string(i + 1), false);
    Dataset::TableInfo info;
    if (!dataset_.tableInfo(i, info)) break;
    ++listed;
    // Value maps are read with their tables, never on their own.
    if (info.kind == 1) continue;
    if (tables != nullptr) tables->addItem(ui::qt::toQString(info.name));
    indexes.push_back(i);
  }
  countStatus_ = "Dataset contains " + std::to_string(n) + " table" + (n > 1 ? "s" : "");
  if (listed < n) countStatus_ += ": displaying first " + std::to_string(listed) + " tables";
  ui::setStatusText(countStatus_);
  int defaultIndex = 0;
  if (dataset_.handle != nullptr) (void)DsGetDefaultTable(dataset_.handle, &defaultIndex);
  if (tables != nullptr) {
    const auto at = std::find(indexes.begin(), indexes.end(), defaultIndex);
    tables->setCurrentIndex(at != indexes.end() ? static_cast<int>(at - indexes.begin()) : (indexes.empty() ? -1 : 0));
    choice_.tableName = ui::qt::fromQString(tables->currentText());
    connect(tables, &QComboBox::activated, this, [this, tables] {
      choice_.tableName = ui::qt::fromQString(tables->currentText());
      refreshPreview();
    });
  }
  if (!read_) {
    choice_.text = trimmedText(defaultName_, BlankSet::kSpaceTabLine);
    // The current page of the active workfile names a new table.
    workfile* page = activePage();
    if (page != nullptr && page->workbookOf() != nullptr && page->workbookOf()->currentPage() != nullptr)
      page = page->workbookOf()->currentPage();
    if (choice_.text.empty() && page != nullptr && page->name() != nullptr) choice_.text = page->name();
  }
  for (int32_t id : {td::kFromList, td::kTyped})
    if (auto* radio = dynamic_cast<QAbstractButton*>(item(id)))
      connect(radio, &QAbstractButton::clicked, this, [this, id] {
        // The combo between the two ends the template's radio group.
        choice_.selectFromList = id == td::kFromList ? 1 : 0;
        choice_.enterText = id == td::kTyped ? 1 : 0;
        (void)exchangeData(false);
        applyMode();
      });
  if (auto* edit = dynamic_cast<QPlainTextEdit*>(item(td::kTypedText))) {
    edit->installEventFilter(this);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { timers_->start(td::kTypingTimer, 1000); });
  }
  (void)exchangeData(false);
  lastModeList_ = choice_.selectFromList != 0;
  applyMode();
}

bool DtableDialog::exchangeData(bool save) {
  if (save) {
    choice_.text = itemText(td::kTypedText).substr(0, td::kTextLimit);
    return true;
  }
  if (auto* radio = dynamic_cast<QAbstractButton*>(item(td::kFromList)))
    radio->setChecked(choice_.selectFromList != 0);
  if (auto* radio = dynamic_cast<QAbstractButton*>(item(td::kTyped)))
    radio->setChecked(choice_.enterText != 0);
  if (auto* edit = dynamic_cast<QPlainTextEdit*>(item(td::kTypedText))) {
    const QString shown = ui::qt::toQString(choice_.text);
    if (edit->toPlainText() != shown) {
      const QSignalBlocker quiet(edit);
      edit->setPlainText(shown);
    }
  }
  return true;
}

void DtableDialog::applyMode() {
  const bool fromList = choice_.selectFromList != 0;
  enableItem(td::kTableList, fromList);
  enableItem(td::kTypedText, !fromList);
  const bool canBuild = dataset_.handle != nullptr && DsBuildSqlQuery(dataset_.handle, nullptr, 0) == 0;
  (void)DsClearError();
  enableItem(td::kBuildQuery, read_ && !fromList && canBuild);
  if (fromList != lastModeList_) {
    sortState_ = 0;
    sortColumn_ = -1;
    if (list_ != nullptr) list_->header()->setSortIndicatorShown(false);
  }
  lastModeList_ = fromList;
  refreshPreview();
}

bool DtableDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == item(td::kTypedText)) {
    if (event->type() == QEvent::FocusIn) timers_->start(td::kTypingTimer, 1000);
    if (event->type() == QEvent::FocusOut) onTimer(td::kTypingTimer);
  }
  return gui::DialogWindow::eventFilter(watched, event);
}

void DtableDialog::onTimer(int32_t id) {
  if (id != td::kTypingTimer) return;
  timers_->stop(td::kTypingTimer);
  choice_.text = itemText(td::kTypedText).substr(0, td::kTextLimit);
  refreshPreview();
}

void DtableDialog::refreshPreview() {
  ui::clearStatusText();
  table_.reset();
  const std::string name = choice_.answer();
  if (!name.empty()) table_ = std::make_unique<Datatable>(dataset_, name, 0, 0);
  if (table_ == nullptr || !table_->ok()) {
    if (!name.empty()) ui::setStatusText(libraryErrorText());
    table_.reset();
    if (list_ != nullptr) list_->clear();
    enableItem(td::kPreviewGroup, false);
    setItemText(td::kCountText, "");
    threadErrorClear();
    (void)DsClearError();
    return;
  }
  fillRows();
  enableItem(td::kPreviewGroup, true);
}

void DtableDialog::fillRows() {
  if (list_ == nullptr || table_ == nullptr) return;
  list_->clear();
  const int32_t n = std::max(table_->varCount(), 0);
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (sortState_ != 0 && sortColumn_ >= 0 && sortColumn_ <= 2 && n > 0)
    (void)DsGetVarSortOrder(dataset_.handle, order.data(), n, sortColumn_, sortState_ == 2 ? 1 : 0);
  for (const int index : order) {
    if (!table_->getVar(index)) break;
    int typeClass = 0, width = 0;
    (void)DsDecodeVarFormat(&typeClass, &width, &table_->varRecord);
    std::string type = "Binary";
    if (typeClass == 1)
      type = table_->varRecord.type == 3 ? "Text" : "Char(" + (width < 0 ? std::string("?") : std::to_string(width)) + ")";
    else if (typeClass == 2)
      type = "Num";
    else if (typeClass == 3)
      type = "Date";
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, ui::qt::toQString(table_->varName));
    row->setText(1, ui::qt::toQString(type));
    row->setText(2, ui::qt::toQString(table_->varLabel));
  }
  threadErrorClear();
  setItemText(td::kCountText, n > 0 ? std::to_string(n) + " columns found" : std::string());
}

void DtableDialog::sortByColumn(int32_t column) {
  if (column != sortColumn_) {
    sortColumn_ = column;
    sortState_ = 1;
  } else {
    sortState_ = (sortState_ + 1) % 3;
  }
  if (list_ != nullptr) {
    list_->header()->setSortIndicatorShown(sortState_ != 0);
    list_->header()->setSortIndicator(column, sortState_ == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
  fillRows();
}

void DtableDialog::onCommand(int32_t id) {
  if (id == td::kBuildQuery) {
    for (int32_t c : {td::kTableGroup, td::kFromList, td::kTyped, td::kTypedText, td::kBuildQuery, 1, 2})
      enableItem(c, false);
    std::string query(131040, '\0');
    const int result = DsBuildSqlQuery(dataset_.handle, query.data(), static_cast<int>(query.size()));
    for (int32_t c : {td::kTableGroup, td::kFromList, td::kTyped, td::kTypedText, td::kBuildQuery, 1, 2})
      enableItem(c, true);
    if (result == 0) {
      query.resize(std::char_traits<char>::length(query.c_str()));
      choice_.text = query;
      (void)exchangeData(false);
      refreshPreview();
    } else {
      (void)DsClearError();
    }
    return;
  }
  if (id == 1) (void)exchangeData(true);
  gui::DialogWindow::onCommand(id);
}

void installTableDialogWindow() {
  for (const DialogTemplate& t : kTableDialogTemplates) gui::registerDialogTemplate(t);
  (void)installTableDialog([](Dataset& dataset, DtableChoice& choice, bool read, const std::string& defaultName) {
    return gui::runModalDialog(
        std::make_unique<DtableDialog>(gui::mainFrameWindow(), dataset, choice, read, defaultName));
  });
}

}  // namespace tamrix::importui
