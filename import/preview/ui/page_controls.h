/*
 * Looks up a page's controls by id and class, so that a missing control, or one of another class,
 * turns a write into a no-op and a read into a default: false, -1 or an empty text.
 */
#pragma once
// Small helpers of the wizard pages over their template controls: typed
// lookup, enabling, check states, combo lists and field texts.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gui/dialogs/property_sheet.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::importui {

// Null both for an unknown id and for a widget of another class, so callers test the result before
// use.
template <typename T>
T* control(const gui::PropertyPage& page, int32_t id) {
  return dynamic_cast<T*>(page.item(id));
}

inline void enable(const gui::PropertyPage& page, std::initializer_list<int32_t> ids, bool on) {
  for (int32_t id : ids)
    if (QWidget* w = page.item(id)) w->setEnabled(on);
}

inline void setChecked(const gui::PropertyPage& page, int32_t id, bool on) {
  if (auto* b = control<QAbstractButton>(page, id)) b->setChecked(on);
}

inline bool isChecked(const gui::PropertyPage& page, int32_t id) {
  auto* b = control<QAbstractButton>(page, id);
  return b != nullptr && b->isChecked();
}

inline void fillCombo(const gui::PropertyPage& page, int32_t id, std::initializer_list<std::string_view> items) {
  auto* combo = control<QComboBox>(page, id);
  if (combo == nullptr) return;
  // Emptied first, so filling again replaces the entries instead of appending to them.
  combo->clear();
  for (std::string_view item : items) combo->addItem(ui::qt::toQString(item));
}

inline void setComboIndex(const gui::PropertyPage& page, int32_t id, int32_t index) {
  if (auto* combo = control<QComboBox>(page, id)) combo->setCurrentIndex(index);
}

// QComboBox itself reports -1 when nothing is selected, so the caller can't tell that from a
// missing combo.
inline int32_t comboIndex(const gui::PropertyPage& page, int32_t id) {
  auto* combo = control<QComboBox>(page, id);
  return combo != nullptr ? combo->currentIndex() : -1;
}

inline std::string fieldText(const gui::PropertyPage& page, int32_t id, size_t limit) {
  std::string text;
  if (auto* edit = control<QLineEdit>(page, id))
    text = ui::qt::fromQString(edit->text());
  else if (auto* multi = control<QPlainTextEdit>(page, id))
    text = ui::qt::fromQString(multi->toPlainText());
  // The limit counts bytes of the converted text, not the characters shown.
  if (text.size() > limit) text.resize(limit);
  return text;
}

}  // namespace tamrix::importui
