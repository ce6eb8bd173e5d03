#include "platform/sys/deferred_loader.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/sys/shared_library.h"

namespace tamrix::platform {
namespace {

[[noreturn]] void failToLoad(int library) {
  std::fprintf(stderr, "tamrix: The library %s could not be loaded: %s.\n", tamrix_deferred_library_names[library],
               lastSharedLibraryError().c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// A library that loads but lacks a function the binary calls in it (one of
// another version than the binary was built against).
[[noreturn]] void failToFind(int library, int entry) {
  std::fprintf(stderr, "tamrix: The library %s has no function %s, which the program calls: %s.\n",
               tamrix_deferred_library_names[library], tamrix_deferred_names[entry],
               lastSharedLibraryError().c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

void loadLibrary(int library, DeferredLibraryLoad load, DeferredLibraryLoaded loaded) {
  // Loaded for the rest of the process and for every library after it, as
  // a library the binary linked would be.
  void* handle = load != nullptr ? load(library) : loadLinkedLibrary(tamrix_deferred_library_names[library]);
  if (handle == nullptr) failToLoad(library);
  if (loaded != nullptr) loaded(handle, library);
  for (int k = 0; k < tamrix_deferred_entry_count; ++k) {
    if (tamrix_deferred_entry_libraries[k] != library) continue;
    void* address = sharedLibrarySymbol(handle, tamrix_deferred_names[k]);
    if (address == nullptr) failToFind(library, k);
    __atomic_store_n(&tamrix_deferred_entries[k], address, __ATOMIC_RELEASE);
  }
}

}  // namespace

void loadDeferredLibraryOnce(int library, DeferredLibraryLoad load, DeferredLibraryLoaded loaded) {
  static const std::unique_ptr<std::once_flag[]> once =
      std::make_unique<std::once_flag[]>(static_cast<size_t>(tamrix_deferred_library_count));
  std::call_once(once[library], loadLibrary, library, load, loaded);
}

}  // namespace tamrix::platform
