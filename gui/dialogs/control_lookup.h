#pragma once
// A control of a dialog template found by its id as the kind of widget it
// is, for every host that finds its controls by id: dialogs, property pages
// and the template controls themselves (anything with item(id)).

#include <QComboBox>
#include <cstdint>

namespace tamrix::gui {

// The combo box of the id; null when the id names no control or another kind.
template <typename Host>
QComboBox* comboOf(const Host& host, int32_t id) {
  return qobject_cast<QComboBox*>(host.item(id));
}

}  // namespace tamrix::gui
