#pragma once
// Fills a combo box of the model's sheets without the signals of a choice.

#include <QComboBox>
#include <QSignalBlocker>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/qt/qt_text.h"

namespace tamrix {

// The items in order; `selected` (when not negative) becomes current.
inline void fillSheetCombo(QWidget* control, const std::vector<std::string>& items, int32_t selected = -1) {
  auto* combo = qobject_cast<QComboBox*>(control);
  if (combo == nullptr) return;
  const QSignalBlocker block(combo);
  combo->clear();
  for (const std::string& item : items) combo->addItem(ui::qt::toQString(item));
  if (selected >= 0) combo->setCurrentIndex(selected);
}

}  // namespace tamrix
