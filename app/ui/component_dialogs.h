#pragma once
// The shell's registration dialogs: "REG_COMPONENTS" (what is registered,
// and whether to register it) and "NEW_TDX" (a database extension an
// installer announced).

namespace tamrix {

void installComponentDialogs();

}  // namespace tamrix
