#include "app/shell/numeric_library.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/sys/processor_topology.h"
#include "platform/sys/shared_library.h"

// The generated entries' table: an address for each function, the load
// until it is loaded; their names, and the library's own name.
extern "C" {
extern void* tamrix_numeric_entries[];
extern const char* const tamrix_numeric_names[];
extern const int tamrix_numeric_entry_count;
extern const char tamrix_numeric_library_name[];
}

namespace {

std::atomic<bool> loaded{false};
// The thread count asked before the load: the library is held to one
// thread unless a caller asked otherwise.
std::atomic<int> askedThreadCount{1};
using SetThreadCount = void (*)(int);
using EndWorkers = int (*)();
std::atomic<SetThreadCount> setThreadCount{nullptr};
std::atomic<EndWorkers> endWorkers{nullptr};

[[noreturn]] void failToLoad() {
  std::fprintf(stderr, "tamrix: The numeric library %s could not be loaded: %s.\n",
               tamrix_numeric_library_name, tamrix::platform::lastSharedLibraryError().c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

void loadLibrary() {
  void* library = nullptr;
  {
    // The library starts a worker for each processor of the thread that
    // loads it, and our numeric work runs on the program's own pool: loaded
    // on one processor, it starts none.
    const tamrix::platform::OneProcessorScope oneProcessor;
    library = tamrix::platform::loadSharedLibrary(tamrix_numeric_library_name);
  }
  if (library == nullptr) failToLoad();
  const auto set = reinterpret_cast<SetThreadCount>(
      tamrix::platform::sharedLibrarySymbol(library, "openblas_set_num_threads"));
  const auto end =
      reinterpret_cast<EndWorkers>(tamrix::platform::sharedLibrarySymbol(library, "blas_thread_shutdown_"));
  // Workers started all the same (a library that sizes itself otherwise)
  // are ended as the numeric floor ends them in any other process.
  if (set != nullptr) set(askedThreadCount.load());
  if (end != nullptr) (void)end();
  for (int k = 0; k < tamrix_numeric_entry_count; ++k) {
    void* address = tamrix::platform::sharedLibrarySymbol(library, tamrix_numeric_names[k]);
    if (address == nullptr) failToLoad();
    __atomic_store_n(&tamrix_numeric_entries[k], address, __ATOMIC_RELEASE);
  }
  setThreadCount.store(set);
  endWorkers.store(end);
  loaded.store(true);
}

}  // namespace

extern "C" {

void tamrix_load_numeric_library() {
  static std::once_flag once;
  std::call_once(once, loadLibrary);
}

// The library's thread count and the shutdown of its workers: the numeric
// floor asks for both as the program starts, which must not load the
// library. Hidden, as the entries are.
[[gnu::visibility("hidden")]] void openblas_set_num_threads(int count) {
  if (!loaded.load()) {
    askedThreadCount.store(count);
    return;
  }
  if (const SetThreadCount set = setThreadCount.load()) set(count);
}

[[gnu::visibility("hidden")]] int blas_thread_shutdown_() {
  if (!loaded.load()) return 0;
  const EndWorkers end = endWorkers.load();
  return end != nullptr ? end() : 0;
}

}  // extern "C"
