#include "graph/controls/ui/label_lists.h"

#include <QHeaderView>
#include <QTimer>
#include <utility>

#include "data/series/fstring_array.h"
#include "graph/controls/display_items.h"
#include "graph/model/gr_attributes.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

QTableWidgetItem* fixedCell(const std::string& text) {
  auto* cell = new QTableWidgetItem(ui::qt::toQString(text));
  cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
  return cell;
}

}  // namespace

LabelEditList::LabelEditList(QWidget* parent) : QTableWidget(parent) {
  setColumnCount(2);
  verticalHeader()->hide();
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) { cellEdited(cell); });
}

void LabelEditList::reload() {
  reloading_ = true;
  const int32_t rows = labelRowCount();
  setRowCount(rows);
  for (int32_t row = 0; row < rows; ++row) {
    setItem(row, 0, fixedCell(numberText(row)));
    setItem(
        row, 1,
        isLabelRow(row) ? new QTableWidgetItem(ui::qt::toQString(labelText(row))) : fixedCell(std::string()));
  }
  reloading_ = false;
}

void LabelEditList::cellEdited(QTableWidgetItem* cell) {
  if (reloading_ || cell == nullptr || cell->column() != 1 || !isLabelRow(cell->row())) return;
  if (!storeLabel(cell->row(), ui::qt::fromQString(cell->text()))) return;
  changed_ = true;
  labelStored();
}

void LabelEditList::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  if (shown_ || rowCount() == 0) return;
  // Once, when the list is first on screen: the user can type the first
  // label straight away.
  shown_ = true;
  QTimer::singleShot(0, this, [this] {
    QTableWidgetItem* first = item(0, 1);
    if (first == nullptr) return;
    setCurrentItem(first);
    editItem(first);
  });
}

GrAxisListCtrl::GrAxisListCtrl(QWidget* parent, fstringArray* labels, ObsGrpLabel* groups)
    : LabelEditList(parent), labels_(labels), groups_(groups) {
  reload();
}

int32_t GrAxisListCtrl::observationCount() const { return labels_ != nullptr ? labels_->cellCount() : 0; }

int32_t GrAxisListCtrl::groupCount() const { return groups_ != nullptr ? groups_->cellCount() : 0; }

int32_t GrAxisListCtrl::labelRowCount() const {
  const int32_t n = observationCount();
  const int32_t g = groupCount();
  return n + g + (n > 0 && g > 0 ? 1 : 0);
}

int32_t GrAxisListCtrl::groupOfRow(int32_t row) const {
  const int32_t n = observationCount();
  const int32_t first = n + (n > 0 && groupCount() > 0 ? 1 : 0);
  return row >= first && row - first < groupCount() ? row - first : -1;
}

bool GrAxisListCtrl::isLabelRow(int32_t row) const {
  return row < observationCount() || groupOfRow(row) >= 0;
}

std::string GrAxisListCtrl::numberText(int32_t row) const {
  if (row < observationCount()) return std::to_string(row + 1);
  const int32_t g = groupOfRow(row);
  if (g < 0) return {};
  const std::vector<int32_t>& ends = groups_->values();
  const auto endOf = [&ends](int32_t k) { return k < static_cast<int32_t>(ends.size()) ? ends[k] : 0; };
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
  if (table == nullptr || i < 0 || table->textAt(i) == text) return false;
  (void)table->setString(i, text, true);
  return true;
}

GrLegendEditCtrl::GrLegendEditCtrl(QWidget* parent, std::function<GrLineStyle*(int32_t, bool)> style,
                                   std::function<int32_t()> count, std::function<void()> pageChanged)
    : LabelEditList(parent),
      style_(std::move(style)),
      count_(std::move(count)),
      pageChanged_(std::move(pageChanged)) {}

int32_t GrLegendEditCtrl::labelRowCount() const { return count_ ? count_() : 0; }

std::string GrLegendEditCtrl::numberText(int32_t row) const { return legendRowNumber(row + 1); }

std::string GrLegendEditCtrl::labelText(int32_t row) const {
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

void GrLegendEditCtrl::labelStored() {
  if (pageChanged_) pageChanged_();
}

}  // namespace tamrix
