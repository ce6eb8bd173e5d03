#pragma once
// What the estimation tests read of a property sheet page's controls by id,
// and the entry they pick in a combo box.

#include <QComboBox>
#include <QWidget>
#include <cstdint>

#include "gui/dialogs/property_sheet.h"

namespace tamrix::testing {

inline bool pageEnabled(const gui::PropertyPage& page, int32_t control) {
  return page.item(control) != nullptr && page.item(control)->isEnabled();
}
inline bool pageShown(const gui::PropertyPage& page, int32_t control) {
  return page.item(control) != nullptr && page.item(control)->isVisibleTo(&page);
}
inline void pageChoose(const gui::PropertyPage& page, int32_t control, int index) {
  if (auto* combo = qobject_cast<QComboBox*>(page.item(control))) combo->setCurrentIndex(index);
}

}  // namespace tamrix::testing
