#pragma once
// The library-wide state of tx_dbase that the exports share: plain globals
// without a lock, as the host and the OLE DB provider call the library from
// one thread at a time.

#include <cstdint>

namespace tamrix {

// The library-wide state that the exports of tx_dbase share.
struct library_state {
  // 0 until tx_dbase_initialise, back to 0 at tx_dbase_cleanup.
  int32_t initialised = 0;
  // The host's main window, the parent of windows that drivers open.
  void* host_window = nullptr;
  // The host's answer to "DATESTYLE" (1: day before month).
  int32_t date_style = 0;
};

library_state& engine_library();

}  // namespace tamrix
