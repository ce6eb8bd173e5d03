// A side library's loader of its own dependencies, loaded at its first call
// into each of them (platform/sys/deferred_loader.h): each is loaded as the
// side library would have loaded it, with nothing more to set.

#include "platform/sys/deferred_loader.h"

extern "C" void tamrix_load_deferred_library(int entry) {
  tamrix::platform::loadDeferredLibraryOnce(tamrix_deferred_entry_libraries[entry], nullptr, nullptr);
}
