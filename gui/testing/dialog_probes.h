#pragma once
// What window tests read of a dialog's or a property page's controls by id:
// enabled, shown (or only not hidden, for controls on pages that are not on
// top), ticked, the entries of a list or combo box, and the row a list or
// combo box shows.

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

namespace tamrix::testing {

// A dialog or a page: a widget that finds its controls by id.
template <class Window>
concept ControlsById = std::derived_from<Window, QWidget> && requires(const Window& w, int32_t id) {
  { w.item(id) } -> std::convertible_to<QWidget*>;
};

template <ControlsById Window>
bool enabled(const Window& d, int32_t id) {
  return d.item(id) != nullptr && d.item(id)->isEnabled();
}
template <ControlsById Window>
bool shown(const Window& d, int32_t id) {
  return d.item(id) != nullptr && d.item(id)->isVisibleTo(&d);
}
// Not hidden: the pages of a sheet that are not on top are not visible.
template <ControlsById Window>
bool notHidden(const Window& d, int32_t id) {
  return d.item(id) != nullptr && !d.item(id)->isHidden();
}
template <ControlsById Window>
bool ticked(const Window& d, int32_t id) {
  const auto* box = qobject_cast<const QAbstractButton*>(d.item(id));
  return box != nullptr && box->isChecked();
}
template <ControlsById Window>
std::vector<std::string> choices(const Window& d, int32_t id) {
  std::vector<std::string> texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(d.item(id))) {
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  }
  return texts;
}
template <ControlsById Window>
std::vector<std::string> rows(const Window& d, int32_t id) {
  std::vector<std::string> texts;
  if (const auto* list = qobject_cast<const QListWidget*>(d.item(id))) {
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  }
  return texts;
}
template <ControlsById Window>
void selectRow(const Window& d, int32_t id, int row) {
  if (auto* list = qobject_cast<QListWidget*>(d.item(id))) list->setCurrentRow(row);
}
template <ControlsById Window>
void choose(const Window& d, int32_t id, int index) {
  if (auto* combo = qobject_cast<QComboBox*>(d.item(id))) combo->setCurrentIndex(index);
}

}  // namespace tamrix::testing
