#pragma once
// The window library's side of the engine's window hooks: each area's
// windows that the engine asks for through an interface of its own (an
// options sheet a procedure shows, for one) are installed here, once, by the
// windowed start after its application object exists.

namespace tamrix {

void installWindowServices();

// The program's own dialogs (the menus', the add-ins', the components',
// printing, the workfile save question and the update offer), installed
// by the windowed start after the window services.
void installProgramDialogs();

}  // namespace tamrix
