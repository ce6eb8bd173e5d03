/*
 * Shows tables of numbers and editable labels, and writes edits straight into the caller's data.
 * The view queries its inner model, which asks the list back for each cell, and the two concrete
 * lists answer from label arrays or line styles. An edit runs from setData through labelEdited to
 * storeLabel, which turns down unchanged text. Since the answers come from the derived class, the
 * model reports no rows until that class's constructor calls reload, and none again once the base
 * destructor starts.
 */
#include "graph/controls/ui/label_lists.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <array>
#include <utility>

#include "data/series/fstring_array.h"
#include "graph/controls/display_items.h"
#include "graph/model/gr_attributes.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {

// The list's rows as the view asks for them.
class LabelEditList::Rows final : public QAbstractTableModel {
 public:
  explicit Rows(LabelEditList& list) : list_(list) {}
  // Whether the rows can be asked of the list: from the end of its
  // construction (the first reload) until it is going.
  void setLive(bool live) {
    // The reset pair makes the view drop its cached rows and indexes, as the row count jumps
    // between zero and the real count.
    beginResetModel();
    live_ = live;
    endResetModel();
  }
  bool isLive() const { return live_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    // The live_ test comes first so that labelRowCount is not called while the derived part of the
    // list doesn't exist. A valid parent has no rows, as a table has no children.
    return parent.isValid() || !live_ ? 0 : list_.labelRowCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Display and edit roles give the same text, so an editor opens on the label as shown.
    if (!live_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return ui::qt::toQString(list_.cellText(index.row(), index.column()));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (live_ && index.column() == 1 && list_.isEditable(index.row())) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!live_ || !index.isValid() || role != Qt::EditRole || index.column() != 1) return false;
    if (list_.labelEdited(index.row(), ui::qt::fromQString(value.toString()))) {
      Q_EMIT dataChanged(index, index);
    }
    // True is returned even when nothing was stored, for instance because the text was unchanged;
    // only dataChanged tells that a label really changed.
    return true;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
    return headers_[static_cast<size_t>(section)];
  }
  void setHeaders(const QString& number, const QString& label) {
    headers_ = {number, label};
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  LabelEditList& list_;
  std::array<QString, 2> headers_;
  bool live_ = false;
};

namespace {

// The in-place editor stores each change as it is typed, so that the sheet
// knows of it (its Apply) before the editor closes, and an OK or Apply
// pressed while it is open takes the text as it stands.
class StoringDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // textEdited fires for typing but not for setText, so when the stored change makes the view
      // refresh the editor, that refresh doesn't trigger another commit.
      QObject::connect(line, &QLineEdit::textEdited, this, [this, line] {
        // createEditor is const while the signal is not, hence the cast.
        Q_EMIT const_cast<StoringDelegate*>(this)->commitData(line);
      });
    }
    return editor;
  }
};

}  // namespace

LabelEditList::LabelEditList(QWidget* parent) : QTableView(parent), rows_(std::make_unique<Rows>(*this)) {
  // The view queries the model at once, which is harmless because the rows are not live yet. It
  // doesn't take ownership; rows_ does.
  setModel(rows_.get());
  setItemDelegate(new StoringDelegate(this));
  verticalHeader()->hide();
}

LabelEditList::~LabelEditList() {
  // The rows are the derived list's, which is gone by now.
  rows_->setLive(false);
  // rows_ is destroyed after this body but before the QTableView base, so the view has to let go
  // of the model here.
  setModel(nullptr);
}

void LabelEditList::setHeaders(const std::string& number, const std::string& label) {
  rows_->setHeaders(ui::qt::toQString(number), ui::qt::toQString(label));
}

void LabelEditList::reload() {
  // The first call, from a derived constructor, switches the rows on; later calls only make the
  // view read them again.
  if (rows_->isLive()) {
    rows_->reset();
  } else {
    rows_->setLive(true);
  }
}

int32_t LabelEditList::rowCount() const { return labelRowCount(); }

std::string LabelEditList::cellText(int32_t row, int32_t column) const {
  if (row < 0 || row >= labelRowCount()) return {};
  if (column == 0) return numberText(row);
  return column == 1 && isLabelRow(row) ? labelText(row) : std::string();
}

bool LabelEditList::isEditable(int32_t row) const {
  return row >= 0 && row < labelRowCount() && isLabelRow(row);
}

// Takes the same route as a typed edit, so the checks, the changed mark and the view's update all
// apply.
void LabelEditList::editLabel(int32_t row, const std::string& text) {
  (void)rows_->setData(rows_->index(row, 1), ui::qt::toQString(text), Qt::EditRole);
}

bool LabelEditList::labelEdited(int32_t row, const std::string& text) {
  // The changed mark and labelStored follow only when storeLabel took a different text, so
  // retyping the same label leaves the list unmarked.
  if (!isEditable(row) || !storeLabel(row, text)) return false;
  changed_ = true;
  labelStored();
  return true;
}

void LabelEditList::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // An empty list doesn't use up the one chance: shown_ stays false until there is a row to edit.
  if (shown_ || labelRowCount() == 0) return;
  // Once, when the list is first on screen: the user can type the first
  // label straight away.
  shown_ = true;
  // Opening an editor creates a child widget, so it waits until painting is over. With this as
  // context the call is dropped if the list goes first, and the index is checked because the rows
  // may have gone meanwhile.
  QTimer::singleShot(0, this, [this] {
    const QModelIndex first = rows_->index(0, 1);
    if (!first.isValid()) return;
    setCurrentIndex(first);
    edit(first);
  });
}

GrAxisListCtrl::GrAxisListCtrl(QWidget* parent, fstringArray* labels, ObsGrpLabel* groups)
    : LabelEditList(parent), labels_(labels), groups_(groups) {
  // Has to come last in the constructor: from here on the model calls this class's methods, which
  // read labels_ and groups_.
  reload();
}

int32_t GrAxisListCtrl::observationCount() const { return labels_ != nullptr ? labels_->cellCount() : 0; }

int32_t GrAxisListCtrl::groupCount() const { return groups_ != nullptr ? groups_->cellCount() : 0; }

int32_t GrAxisListCtrl::labelRowCount() const {
  const int32_t n = observationCount();
  const int32_t g = groupCount();
  // A blank row separates the two blocks only when both have entries: 5 observations and 2 groups
  // make 8 rows, with row 5 blank.
  return n + g + (n > 0 && g > 0 ? 1 : 0);
}

// Gives -1 for rows outside the group block. With 5 observations and 2 groups the block starts at
// row 6, so row 5 gives -1 and row 7 gives group 1.
int32_t GrAxisListCtrl::groupOfRow(int32_t row) const {
  const int32_t n = observationCount();
  const int32_t first = n + (n > 0 && groupCount() > 0 ? 1 : 0);
  return row >= first && row - first < groupCount() ? row - first : -1;
}

// Expects a row already known to be in range, as cellText and isEditable check; a negative row
// would count as an observation.
bool GrAxisListCtrl::isLabelRow(int32_t row) const {
  return row < observationCount() || groupOfRow(row) >= 0;
}

std::string GrAxisListCtrl::numberText(int32_t row) const {
  if (row < observationCount()) return std::to_string(row + 1);
  const int32_t g = groupOfRow(row);
  if (g < 0) return {};
  const std::vector<int32_t>& ends = groups_->values();
  // The table may hold fewer end values than groups; a missing one reads as 0.
  const auto endOf = [&ends](int32_t k) { return k < static_cast<int32_t>(ends.size()) ? ends[k] : 0; };
  // Each group is described by the end before it and its own end, with -1 before the first: ends
  // of 3 and 7 give the pairs (-1, 3) and (3, 7).
  return groupRowRange(g == 0 ? -1 : endOf(g - 1), endOf(g));
}

std::string GrAxisListCtrl::labelText(int32_t row) const {
  if (row < observationCount()) return std::string(labels_->textAt(row));
  const int32_t g = groupOfRow(row);
  return g >= 0 ? std::string(groups_->textAt(g)) : std::string();
}

bool GrAxisListCtrl::storeLabel(int32_t row, const std::string& text) {
  fstringArray* table = row < observationCount() ? labels_ : groups_;
  const int32_t i = row < observationCount() ? row : groupOfRow(row);
  // The blank row gives index -1 and is refused here, as is text equal to what is stored.
  if (table == nullptr || i < 0 || table->textAt(i) == text) return false;
  (void)table->setString(i, text, true);
  return true;
}

GrLegendEditCtrl::GrLegendEditCtrl(QWidget* parent, std::function<GrLineStyle*(int32_t, bool)> style,
                                   std::function<int32_t()> count, std::function<void()> pageChanged)
    : LabelEditList(parent),
      style_(std::move(style)),
      count_(std::move(count)),
      pageChanged_(std::move(pageChanged)) {
  // Must follow the member initialisers, since the view asks count_ for its rows straight away.
  reload();
}

int32_t GrLegendEditCtrl::labelRowCount() const { return count_ ? count_() : 0; }

std::string GrLegendEditCtrl::numberText(int32_t row) const { return legendRowNumber(row + 1); }

std::string GrLegendEditCtrl::labelText(int32_t row) const {
  // The flag passed to the callback is false for reading and true in storeLabel; a null style
  // shows as an empty label.
  const GrLineStyle* s = style_ ? style_(row, false) : nullptr;
  return s != nullptr ? std::string(s->legendText.view()) : std::string();
}

bool GrLegendEditCtrl::storeLabel(int32_t row, const std::string& text) {
  GrLineStyle* s = style_ ? style_(row, true) : nullptr;
  if (s == nullptr || s->legendText.view() == text) return false;
  s->legendText = vstring(text.c_str());
  // An entry the user typed stays when the graph is rebuilt.
  s->legendFlags = static_cast<uint8_t>(s->legendFlags | 0x01);
  return true;
}

// Called by labelEdited after a successful store. As the editor commits while the user types, the
// page is told at each keystroke that changes the text, not just when the editor closes.
void GrLegendEditCtrl::labelStored() {
  if (pageChanged_) pageChanged_();
}

}  // namespace tamrix
