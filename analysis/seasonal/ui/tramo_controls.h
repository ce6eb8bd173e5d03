#pragma once
// Helpers the TRAMO/SEATS sheet's pages and dialogs share: choice lists
// filled from the rules' texts, choices kept inside their list, and the
// record's fixed text fields through the limited text exchange.

#include <QComboBox>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "gui/dialogs/template_controls.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::tramoui {

inline QComboBox* comboOf(const gui::TemplateControls& controls, int32_t id) {
  return qobject_cast<QComboBox*>(controls.item(id));
}

template <typename Texts>
void fillChoices(const gui::TemplateControls& controls, int32_t id, const Texts& texts) {
  QComboBox* combo = comboOf(controls, id);
  if (combo == nullptr) return;
  combo->clear();
  for (std::string_view text : texts) combo->addItem(ui::qt::toQString(text));
}

// A record's choice outside the list shows as its first entry, so that no
// choice of "none" comes back from the dialog.
inline void exchangeChoice(gui::TemplateControls& controls, bool save, int32_t id, int32_t& index) {
  QComboBox* combo = comboOf(controls, id);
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

}  // namespace tamrix::tramoui
