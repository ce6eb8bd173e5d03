#pragma once
// The one way the program shows a dialog modally. runModalDialog answers
// Cancel without showing anything while an error is pending on the thread
// (the port's rule for every backend), keeps the count of dialogs that are
// up (window refreshes wait while it is above 0), deletes the dialog when it
// ends, and afterwards sets the busy cursor from its depth again and gives
// the active workfile page back as it was.

#include <cstdint>
#include <functional>
#include <memory>

namespace tamrix::gui {

class ModalWindow;

// Runs a dialog to its end and answers the id of the button that closed it.
// The dialog is always consumed. `repaint` repaints the main frame once the
// dialog is gone.
int32_t runModalDialog(std::unique_ptr<ModalWindow> dialog, bool repaint = false);

// How many of the program's dialogs and message boxes are up.
int32_t modalDialogDepth();

// What runs a dialog that is due: the default shows it and waits in its
// event loop; tests install a script (scripted_dialogs.h). Returns the one it
// replaces; an empty runner restores the default.
using ModalRunner = std::function<int32_t(ModalWindow& dialog)>;
ModalRunner installModalRunner(ModalRunner runner);

}  // namespace tamrix::gui
