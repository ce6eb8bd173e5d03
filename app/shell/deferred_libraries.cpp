#include "app/shell/deferred_libraries.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "dataset/api/dataset_exports.h"
#include "platform/sys/processor_topology.h"
#include "platform/sys/shared_library.h"

namespace {

// The numeric library's thread calls, once it is loaded (null before), and
// the thread count asked before: held to one thread unless a caller asked
// otherwise.
using SetThreadCount = void (*)(int);
using EndWorkers = int (*)();
std::atomic<int> askedThreadCount{1};
std::atomic<SetThreadCount> setThreadCount{nullptr};
std::atomic<EndWorkers> endWorkers{nullptr};
// Who sees a loaded library's symbols: its own handle, unless the window
// module is to take their functions from the program.
std::atomic<tamrix::platform::LibraryReach> reach{tamrix::platform::LibraryReach::kOwnHandle};

// A setter of the dataset library that only stores a callback for later
// calls: the start calls five of them, which must not load the library. The
// last value set before the library loads is kept and set there as it loads;
// after that the setter is the library's.
template <typename Value>
struct HeldSetter {
  const char* name;
  bool answersPrevious;  // else it answers the value set
  Value value{};
  bool set = false;
  Value (*library)(Value) = nullptr;
};
std::mutex heldLock;

template <typename Value>
Value holdSetting(HeldSetter<Value>& setter, Value value) {
  std::unique_lock<std::mutex> held(heldLock);
  if (setter.library != nullptr) {
    Value (*const library)(Value) = setter.library;
    held.unlock();
    return library(value);
  }
  const Value previous = setter.value;
  setter.value = value;
  setter.set = true;
  return setter.answersPrevious ? previous : value;
}

template <typename Value>
void setHeldSetting(void* handle, HeldSetter<Value>& setter) {
  auto* const library =
      reinterpret_cast<Value (*)(Value)>(tamrix::platform::sharedLibrarySymbol(handle, setter.name));
  if (library == nullptr) return;
  std::lock_guard<std::mutex> held(heldLock);
  if (setter.set) (void)library(setter.value);
  setter.library = library;
}

HeldSetter<DsOptionCallback> heldOptionCallback{"DsSetOptionCallback", false};
HeldSetter<DsMessageHandler> heldStatusHandler{"DsSetStatusMessageHandler", false};
HeldSetter<DsMessageHandler> heldWarningHandler{"DsSetWarningMessageHandler", false};
HeldSetter<const DsDataObjectSource*> heldDataObjectSource{"DsSetDataObjectSource", true};
HeldSetter<const DsPartRunner*> heldPartRunner{"DsSetPartRunner", true};

void setHeldSettings(void* handle) {
  setHeldSetting(handle, heldOptionCallback);
  setHeldSetting(handle, heldStatusHandler);
  setHeldSetting(handle, heldWarningHandler);
  setHeldSetting(handle, heldDataObjectSource);
  setHeldSetting(handle, heldPartRunner);
}

// The numeric library starts a worker for each processor of the thread that
// loads it, and our numeric work runs on the program's own pool: loaded on
// one processor, it starts none. Workers started all the same (a library
// that sizes itself otherwise) are ended as the numeric floor ends them in
// any other process.
void* loadNumericLibrary(int library) {
  void* handle = nullptr;
  {
    const tamrix::platform::OneProcessorScope oneProcessor;
    // Its calls of its own kernels (some two thousand) are bound as they
    // are first made.
    handle = tamrix::platform::loadLinkedLibrary(tamrix_deferred_library_names[library],
                                                 tamrix::platform::LibraryBinding::kAtFirstCall, reach.load());
  }
  if (handle == nullptr) return nullptr;
  const auto set = reinterpret_cast<SetThreadCount>(
      tamrix::platform::sharedLibrarySymbol(handle, "openblas_set_num_threads"));
  const auto end =
      reinterpret_cast<EndWorkers>(tamrix::platform::sharedLibrarySymbol(handle, "blas_thread_shutdown_"));
  if (set != nullptr) set(askedThreadCount.load());
  if (end != nullptr) (void)end();
  setThreadCount.store(set);
  endWorkers.store(end);
  return handle;
}

// The drawing library comes with the system's font, picture and X
// libraries it links, one set of several thousand calls of each other's, of
// which a picture makes few: they are bound as first made, like the numeric
// library's. Every function the program calls in it is still looked up as
// it loads.
tamrix::platform::LibraryBinding bindingOf(int library) {
  const std::string_view name = tamrix_deferred_library_names[library];
  return name.starts_with("libcairo.") ? tamrix::platform::LibraryBinding::kAtFirstCall
                                       : tamrix::platform::LibraryBinding::kAtLoad;
}

void* loadProgramLibrary(int library) {
  return tamrix_deferred_library_one_processor[library] != 0
             ? loadNumericLibrary(library)
             : tamrix::platform::loadLinkedLibrary(tamrix_deferred_library_names[library], bindingOf(library),
                                                     reach.load());
}

// The callbacks are in place before any entry leads into the library.
void setProgramLibrary(void* handle, int library) {
  if (tamrix_deferred_library_one_processor[library] == 0) setHeldSettings(handle);
}

void loadOnce(int library) {
  tamrix::platform::loadDeferredLibraryOnce(library, loadProgramLibrary, setProgramLibrary);
}

}  // namespace

extern "C" {

void tamrix_load_deferred_library(int entry) { loadOnce(tamrix_deferred_entry_libraries[entry]); }

// The numeric library's thread count and the shutdown of its workers: the
// numeric floor asks for both as the program starts, which must not load the
// library. Hidden, as the entries are.
[[gnu::visibility("hidden")]] void openblas_set_num_threads(int count) {
  if (const SetThreadCount set = setThreadCount.load()) {
    set(count);
    return;
  }
  askedThreadCount.store(count);
}

[[gnu::visibility("hidden")]] int blas_thread_shutdown_() {
  const EndWorkers end = endWorkers.load();
  return end != nullptr ? end() : 0;
}

// The dataset library's setters, as its header declares them, hidden too.
[[gnu::visibility("hidden")]] DsOptionCallback DsSetOptionCallback(DsOptionCallback callback) {
  return holdSetting(heldOptionCallback, callback);
}
[[gnu::visibility("hidden")]] DsMessageHandler DsSetStatusMessageHandler(DsMessageHandler handler) {
  return holdSetting(heldStatusHandler, handler);
}
[[gnu::visibility("hidden")]] DsMessageHandler DsSetWarningMessageHandler(DsMessageHandler handler) {
  return holdSetting(heldWarningHandler, handler);
}
[[gnu::visibility("hidden")]] const DsDataObjectSource* DsSetDataObjectSource(
    const DsDataObjectSource* source) {
  return holdSetting(heldDataObjectSource, source);
}
[[gnu::visibility("hidden")]] const DsPartRunner* DsSetPartRunner(const DsPartRunner* runner) {
  return holdSetting(heldPartRunner, runner);
}

}  // extern "C"

namespace tamrix {

void loadEveryDeferredLibrary() {
  reach.store(tamrix::platform::LibraryReach::kEveryLaterLibrary);
  for (int library = 0; library < tamrix_deferred_library_count; ++library) loadOnce(library);
}

}  // namespace tamrix
