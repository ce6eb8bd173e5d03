#include "gui/controls/completion_popup.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {
namespace {

// Rows the list shows before it scrolls.
constexpr int kVisibleRows = 10;

}  // namespace

CompletionPopup::CompletionPopup(QWidget* parent, const ListProvider& provider) : QListWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setSelectionMode(QAbstractItemView::SingleSelection);
  int widest = 0;
  const QFontMetrics metrics(font());
  for (int32_t i = 0; i < provider.entryCount(); ++i) {
    const QString text = ui::qt::toQString(provider.entryText(i).value_or(std::string()));
    addItem(text);
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  const int rowHeight = metrics.height() + 2;
  int width = widest + 14;
  if (count() > kVisibleRows) width += 16;
  resize(width + 8, rowHeight * std::min(count(), kVisibleRows) + 8);
}

void CompletionPopup::showChoice(const ListChoice& choice) {
  clearSelection();
  if (count() == 0) return;
  const int row = std::clamp(choice.index, 0, count() - 1);
  setCurrentRow(row, choice.selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
  if (!choice.selected) clearSelection();
  scrollToItem(item(row));
}

std::optional<std::string> CompletionPopup::chosenText() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return ui::qt::fromQString(selected.front()->text());
}

void CompletionPopup::step(int rows) {
  if (count() == 0) return;
  const int row = std::clamp(currentRow() + rows, 0, count() - 1);
  setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

}  // namespace tamrix::gui
