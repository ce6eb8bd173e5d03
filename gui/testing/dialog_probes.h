#pragma once
// What window tests read of a dialog's controls by id: enabled, shown (or
// only not hidden, for controls on pages that are not on top), ticked, the
// entries of a list or combo box, and the row a list box shows.

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/dialogs/modal_window.h"

namespace tamrix::testing {

inline bool enabled(const gui::ModalWindow& d, int32_t id) {
  return d.item(id) != nullptr && d.item(id)->isEnabled();
}
inline bool shown(const gui::ModalWindow& d, int32_t id) {
  return d.item(id) != nullptr && d.item(id)->isVisibleTo(&d);
}
// Not hidden: the pages of a sheet that are not on top are not visible.
inline bool notHidden(const gui::ModalWindow& d, int32_t id) {
  return d.item(id) != nullptr && !d.item(id)->isHidden();
}
inline bool ticked(const gui::ModalWindow& d, int32_t id) {
  const auto* box = qobject_cast<const QAbstractButton*>(d.item(id));
  return box != nullptr && box->isChecked();
}
inline std::vector<std::string> choices(const gui::ModalWindow& d, int32_t id) {
  std::vector<std::string> texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(d.item(id))) {
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  }
  return texts;
}
inline std::vector<std::string> rows(const gui::ModalWindow& d, int32_t id) {
  std::vector<std::string> texts;
  if (const auto* list = qobject_cast<const QListWidget*>(d.item(id))) {
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  }
  return texts;
}
inline void selectRow(const gui::ModalWindow& d, int32_t id, int row) {
  if (auto* list = qobject_cast<QListWidget*>(d.item(id))) list->setCurrentRow(row);
}

}  // namespace tamrix::testing
