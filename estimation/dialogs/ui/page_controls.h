/*
 * Looks up the controls of a property page by id and fills, reads, enables or shows them. An id
 * the page does not have is passed over, so pages can call these without checking first.
 */
#pragma once
// Small helpers the pages of the estimation sheet share to fill, read and
// enable their controls.

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/property_sheet.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::sheetcontrols {

// An empty combo has index -1, which reads as 0 here, so callers cannot tell no selection from the
// first entry.
inline int32_t selectionOf(const gui::PropertyPage& page, int32_t control) {
  const QComboBox* combo = gui::comboOf(page, control);
  return combo == nullptr ? 0 : std::max(0, combo->currentIndex());
}

// Fills a combo with the first `count` names without announcing the
// selection.
template <typename Names>
void fill(const gui::PropertyPage& page, int32_t control, const Names& names, int32_t count, int32_t selected) {
  QComboBox* combo = gui::comboOf(page, control);
  if (combo == nullptr) return;
  // Clearing and adding items move the current index too, so the block has to cover the whole
  // refill.
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (int32_t i = 0; i < count; ++i) combo->addItem(ui::qt::toQString(names[i]));
  // The clamp needs a nonempty range; with three names, a selected of 4 picks entry 2.
  if (count > 0) combo->setCurrentIndex(std::clamp(selected, 0, count - 1));
}

inline void enableItems(const gui::PropertyPage& page, std::initializer_list<int32_t> controls, bool on) {
  for (const int32_t id : controls)
    if (QWidget* w = page.item(id)) w->setEnabled(on);
}

inline void showItems(const gui::PropertyPage& page, std::initializer_list<int32_t> controls, bool on) {
  for (const int32_t id : controls)
    if (QWidget* w = page.item(id)) w->setVisible(on);
}

template <typename Handler>
void onSelection(gui::PropertyPage& page, int32_t control, Handler handler) {
  if (QComboBox* combo = gui::comboOf(page, control))
    QObject::connect(combo, &QComboBox::currentIndexChanged, &page, handler);
}

}  // namespace tamrix::sheetcontrols
