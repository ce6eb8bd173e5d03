#pragma once
// The dialogs programs build (@UIEDIT, @UILIST, @UIRADIO, @UIDIALOG): one
// template each holding every control it may need, hidden; the dialog shows
// and places the controls its form uses (gui/layout/user_dialog_layout.h).

namespace tamrix::gui {

// Registers the four templates and their dialogs with the window backend.
void installUserDialogs();

}  // namespace tamrix::gui
