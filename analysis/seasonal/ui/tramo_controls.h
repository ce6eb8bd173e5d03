#pragma once
// Helpers the seasonal adjustment sheets' pages and dialogs share: choice
// lists filled from the rules' texts, choices kept inside their list, the
// record's fixed text fields through the limited text exchange, and the
// pages' enabling, click and list helpers.

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/seasonal/tramo_sheet.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/template_controls.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"

namespace tamrix::tramoui {

template <typename Texts>
void fillChoices(const gui::TemplateControls& controls, int32_t id, const Texts& texts) {
  QComboBox* combo = gui::comboOf(controls, id);
  if (combo == nullptr) return;
  combo->clear();
  for (std::string_view text : texts) combo->addItem(ui::qt::toQString(text));
}

// A record's choice outside the list shows as its first entry, so that no
// choice of "none" comes back from the dialog.
inline void exchangeChoice(gui::TemplateControls& controls, bool save, int32_t id, int32_t& index) {
  QComboBox* combo = gui::comboOf(controls, id);
  if (combo == nullptr) return;
  if (!save) index = std::clamp(index, 0, std::max(0, combo->count() - 1));
  controls.exchangeListIndex(save, id, index);
  if (save && index < 0) index = 0;
}

// A NUL-terminated field of the transfer record; the edit takes one
// character less than the field.
template <size_t N>
void exchangeField(gui::TemplateControls& controls, bool save, int32_t id, char (&field)[N]) {
  std::string text(field, strnlen(field, N));
  controls.exchangeLimitedText(save, id, text, static_cast<int32_t>(N));
  if (!save) return;
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

inline int32_t choiceOf(const gui::PropertyPage& page, int32_t id) {
  const auto* combo = qobject_cast<const QComboBox*>(page.item(id));
  return combo == nullptr ? 0 : std::max(0, combo->currentIndex());
}

inline bool isTicked(const gui::PropertyPage& page, int32_t id) {
  const auto* box = qobject_cast<const QAbstractButton*>(page.item(id));
  return box != nullptr && box->isChecked();
}

inline void enable(const gui::PropertyPage& page, int32_t id, bool on) {
  if (QWidget* control = page.item(id)) control->setEnabled(on);
}

template <typename Handler>
void onToggled(gui::PropertyPage& page, int32_t id, Handler handler) {
  if (auto* box = qobject_cast<QAbstractButton*>(page.item(id)))
    QObject::connect(box, &QAbstractButton::toggled, &page, handler);
}

template <typename Handler>
void onChoice(gui::PropertyPage& page, int32_t id, Handler handler) {
  if (auto* combo = qobject_cast<QComboBox*>(page.item(id))) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, &page, handler);
  }
}

// The list shows the entries with the kept row selected; the row follows
// the user's clicks.
inline void watchSelection(gui::PropertyPage& page, int32_t id, int32_t& selected) {
  if (auto* list = qobject_cast<QListWidget*>(page.item(id))) {
    QObject::connect(list, &QListWidget::currentRowChanged, &page, [&selected](int row) {
      if (row >= 0) selected = row;
    });
  }
}

inline void showEntries(const gui::PropertyPage& page, int32_t id, const std::vector<std::string>& entries,
                        int32_t selected) {
  auto* list = qobject_cast<QListWidget*>(page.item(id));
  if (list == nullptr) return;
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& entry : entries) list->addItem(ui::qt::toQString(entry));
  if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

inline bool hasRow(const std::vector<std::string>& list, int32_t row) {
  return row >= 0 && row < static_cast<int32_t>(list.size());
}

// The numbers first..last as decimal texts, for the dialogs' year, period
// and window lists.
inline std::vector<std::string> numbersFrom(int32_t first, int32_t last) {
  std::vector<std::string> texts;
  for (int32_t n = first; n <= last; ++n) texts.push_back(std::to_string(n));
  return texts;
}

// "&Remove": asks "Remove <entry><ending>" first; Yes deletes the selected
// entry. True when the list changed.
inline bool removeAfterAsking(std::vector<std::string>& list, int32_t& selected, std::string_view ending) {
  if (!hasRow(list, selected)) return false;
  const std::string question = "Remove " + list[static_cast<size_t>(selected)] + std::string(ending);
  if (!ui::askYesNo(question)) {
    return false;
  }
  return tramoListRemove(list, selected);
}

}  // namespace tamrix::tramoui
