#pragma once
// The windows of the pool's series-list and statistics dialogs.

namespace tamrix {

// Registers the dialogs that answer the pool's requests.
void installPoolDialogs();

}  // namespace tamrix
