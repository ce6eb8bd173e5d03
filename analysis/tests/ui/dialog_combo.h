#pragma once
// The combo box of a dialog's control, for the analysis window tests; null
// where the control is something else.

#include <QComboBox>
#include <cstdint>

#include "gui/dialogs/modal_window.h"

namespace tamrix::testing {

inline QComboBox* combo(gui::ModalWindow& d, int32_t id) { return qobject_cast<QComboBox*>(d.item(id)); }

}  // namespace tamrix::testing
