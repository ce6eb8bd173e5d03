#include "gui/controls/completion_popup.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <algorithm>

#include "gui/look/shared_resources.h"
#include "gui/layout/list_layout.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {
namespace {

// Rows the list shows before it scrolls.
constexpr int kVisibleRows = 10;

}  // namespace

QImage entryPicture(const ListProvider& provider, int32_t i) {
  const int32_t code = provider.entryIcon(i);
  const SharedResources* shared = SharedResources::current();
  if (code < 0 || shared == nullptr) return {};
  const std::string_view name = listpane::objectTypeIcon(code);
  return name.empty() ? QImage() : shared->picture(name);
}

CompletionPopup::CompletionPopup(QWidget* parent, const ListProvider& provider) : QListWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setSelectionMode(QAbstractItemView::SingleSelection);
  int widest = 0;
  const QFontMetrics metrics(font());
  QSize pictures;
  for (int32_t i = 0; i < provider.entryCount(); ++i) {
    const QString text = ui::qt::toQString(provider.entryText(i).value_or(std::string()));
    auto* entry = new QListWidgetItem(text, this);
    const QImage picture = entryPicture(provider, i);
    if (!picture.isNull()) {
      entry->setIcon(QIcon(QPixmap::fromImage(picture)));
      if (pictures.isEmpty()) pictures = picture.size();
    }
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  const int rowHeight = std::max(metrics.height() + 2, pictures.height());
  int width = widest + 14;
  if (count() > kVisibleRows) width += 16;
  if (!pictures.isEmpty()) {
    setIconSize(pictures);
    pictureSize_ = pictures;
    width += pictures.width() + rowHeight / 6;
  }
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
