#pragma once
// The request to close the application, made by the EXIT command and read by
// the shell's idle handler, which closes the main window. Request 1 closes
// as the user would (the main window asks about unsaved work); request 2
// closes without a visible main window to ask from (a program, or a run
// without windows).

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kExitAsUser = 1;
inline constexpr int32_t kExitUnattended = 2;

// Records the request; a later request replaces an earlier one.
void requestApplicationExit(int32_t request);
// The request made since the last take; 0 when none.
int32_t pendingExitRequest();
// Returns the pending request and clears it.
int32_t takeExitRequest();

}  // namespace tamrix
