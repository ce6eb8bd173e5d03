#include "gui/controls/virtual_list.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimerEvent>
#include <algorithm>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {

class VirtualListModel final : public QAbstractTableModel {
 public:
  explicit VirtualListModel(VirtualList& list) : QAbstractTableModel(&list), list_(list) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : list_.owner_.rowCount();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : list_.owner_.columnCount();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return ui::qt::toQString(list_.owner_.headerText(section));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const int32_t row = list_.dataIndex(index.row());
    if (role == Qt::CheckStateRole && index.column() == 0 && list_.bytes_ != nullptr &&
        row < static_cast<int32_t>(list_.bytes_->size())) {
      return (*list_.bytes_)[static_cast<size_t>(row)] != 0 ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (std::optional<std::string> edited = list_.editedText(row, index.column())) return ui::qt::toQString(*edited);
    std::string text;
    if (!list_.owner_.cellText(index.column(), row, text)) {
      // Not there yet: the row stays blank and the list repaints later.
      list_.startDelayedRepaint();
      return QString();
    }
    return ui::qt::toQString(text);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == 0 && list_.bytes_ != nullptr) f |= Qt::ItemIsUserCheckable;
    if (index.column() > 0 && list_.owner_.isEditableColumn(index.column())) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role == Qt::CheckStateRole) {
      list_.toggleCheck(index.row());
      return true;
    }
    if (role != Qt::EditRole || index.column() == 0) return false;
    list_.setEditedText(ui::qt::fromQString(value.toString()), list_.dataIndex(index.row()), index.column());
    Q_EMIT dataChanged(index, index);
    return true;
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }
  void changedAll() {
    if (rowCount({}) == 0 || columnCount({}) == 0) return;
    Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
  }

 private:
  VirtualList& list_;
};

// The cell editor hands the list its moving keys: the edit is committed and
// the list opens the cell the key moves to.
class VirtualListDelegate final : public QStyledItemDelegate {
 public:
  explicit VirtualListDelegate(VirtualList& list) : QStyledItemDelegate(&list), list_(list) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && event->type() == QEvent::Wheel) return true;  // the wheel leaves the cell alone
    if (editor == nullptr || event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      // A paste fills the column from this row on; the cell takes no text.
      const QModelIndex at = list_.currentIndex();
      Q_EMIT commitData(editor);
      Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
      list_.pasteColumn(at.row(), at.column());
      return true;
    }
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        const QModelIndex at = list_.currentIndex();
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        list_.navigateEdit(key->key(), std::max(1, key->count()), at.row(), at.column());
        return true;
      }
      default: return QStyledItemDelegate::eventFilter(object, event);
    }
  }

 private:
  VirtualList& list_;
};

VirtualList::VirtualList(VirtualListOwner& owner, QWidget* parent)
    : QTableView(parent), owner_(owner), model_(new VirtualListModel(*this)) {
  setModel(model_);
  setItemDelegate(new VirtualListDelegate(*this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->hide();
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { onColumnClick(column); });
}

VirtualList::~VirtualList() = default;

void VirtualList::setSelectionBytes(std::vector<uint8_t>* bytes) {
  bytes_ = bytes;
  model_->changedAll();
}

void VirtualList::clearData() {
  if (threadErrorPending()) return;
  order_.clear();
  sortColumn_ = -1;
  sortState_ = 0;
  model_->reset();
}

int32_t VirtualList::dataIndex(int32_t displayRow) const {
  if (displayRow >= 0 && static_cast<size_t>(displayRow) < order_.size()) return order_[static_cast<size_t>(displayRow)];
  return displayRow;
}

void VirtualList::onColumnClick(int32_t column) {
  if (threadErrorPending() || owner_.rowCount() == 0 || column < 0) return;
  if (column == sortColumn_) {
    sortState_ = sortState_ == 1 ? 2 : sortState_ == 2 ? 0 : 1;
  } else {
    sortState_ = 1;
    sortColumn_ = column;
  }
  std::vector<int32_t> order;
  if (sortState_ == 0 || owner_.sortRows(sortColumn_, sortState_, order) == 0) {
    if (sortState_ != 0) sortState_ = 0;
    order_.clear();
  } else {
    order_ = std::move(order);
  }
  horizontalHeader()->setSortIndicatorShown(sortState_ != 0);
  horizontalHeader()->setSortIndicator(sortColumn_, sortState_ == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
  model_->changedAll();
}

void VirtualList::toggleCheck(int32_t displayRow) {
  if (threadErrorPending() || bytes_ == nullptr) return;
  const int32_t row = dataIndex(displayRow);
  if (row < 0 || row >= static_cast<int32_t>(bytes_->size())) return;
  uint8_t& byte = (*bytes_)[static_cast<size_t>(row)];
  if (owner_.canChangeSelection(row)) {
    byte = byte != 0 ? 0 : 1;
  } else {
    byte = 0;
    ui::setStatusText("Item selection cannot be changed");
  }
  model_->changedAll();
}

std::optional<std::string> VirtualList::editedText(int32_t dataRow, int32_t column) const {
  auto found = edited_.find({dataRow, column});
  if (found == edited_.end()) return std::nullopt;
  return found->second;
}

void VirtualList::setEditedText(const std::string& text, int32_t dataRow, int32_t column) {
  edited_[{dataRow, column}] = text;
}

void VirtualList::pasteColumn(int32_t startRow, int32_t column) {
  {
    const ui::BusyCursorScope busy;
    setFocus();
    std::string text;
    if (ui::clipboard().data(ui::kPlainTextFormat, text)) {
      const int32_t rows = owner_.rowCount();
      int32_t row = startRow;
      size_t at = 0;
      while (row < rows) {
        const size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        setEditedText(line, dataIndex(row), column);
        ++row;
        if (end == std::string::npos) break;
        at = end + 2;
      }
      model_->changedAll();
      return;
    }
  }
  // An empty clipboard: the cursor is back before the error shows.
  threadErrorSet(errorcode::kCannotPaste);
  showThreadError();
}

void VirtualList::startDelayedRepaint() {
  // One repaint, a second after the last request that found no text.
  repaint_.start(kDelayedRepaintMs, this);
}

void VirtualList::timerEvent(QTimerEvent* event) {
  if (event->timerId() != repaint_.timerId()) {
    QTableView::timerEvent(event);
    return;
  }
  repaint_.stop();
  viewport()->update();
}

int32_t VirtualList::rowsPerPage() const {
  const int32_t height = rowHeight(0) > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
  return std::max(1, height > 0 ? viewport()->height() / height : 1);
}

void VirtualList::navigateEdit(int key, int32_t repeat, int32_t row, int32_t column) {
  setFocus();
  const int32_t rows = owner_.rowCount();
  const int32_t columns = owner_.columnCount();
  if (rows <= 0 || columns <= 0) return;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: row += repeat; break;
    case Qt::Key_Up: row -= repeat; break;
    case Qt::Key_PageDown: row += repeat * rowsPerPage(); break;
    case Qt::Key_PageUp: row -= repeat * rowsPerPage(); break;
    default: break;
  }
  row = std::clamp(row, 0, rows - 1);
  column = std::clamp(column, 0, columns - 1);
  const QModelIndex at = model_->index(row, column);
  setCurrentIndex(at);
  // Column 0 is never edited in place.
  if (column > 0 && owner_.isEditableColumn(column)) edit(at);
}

}  // namespace tamrix::gui
