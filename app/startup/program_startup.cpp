#include "app/startup/program_startup.h"

#include "app/addins/addin_commands.h"
#include "app/automation/x_automation.h"
#include "app/automation/xlink_commands.h"
#include "app/update/update_client.h"
#include "app/shell/file_advisor.h"
#include "app/shell/pool_startup.h"
#include "app/startup/engine_services.h"
#include "objects/button_bar_binding.h"
#include "platform/settings/registry.h"
#include "platform/sys/virtual_memory.h"
#include "runtime/process_heap.h"
#include "runtime/random/thread_generators.h"
#include "runtime/settings/program_key.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_store.h"
#include "runtime/startup_values.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "workfile/files/workfile_files.h"

// Still to join startProgram as their subsystems land, in this order: the
// matrix engine's shared empty storage block; the three locks of the string
// class and block heap, the graph classes and graph construction; the two
// start times of the add-in manager and the estimation handler; the default
// option records of graphs, statistical graph layers, seasonal adjustment and
// the panel unit-root and cointegration tests; the long-run-variance kernel
// table; the evaluator's pool of 28 scalars; the command processor's arrays of
// 10 and 8 texts and its object list of capacity 20; the database code's lists
// and store record; the window collection, its 30 window slots, the file
// dialogs' two buffers, the white brush and the scroll-part size; the
// application object and the file advisor; the three texts the application and
// command window set at run time, and the second empty text of drag and drop
// and timers.

namespace tamrix {
namespace {

struct Started {
  bool running = false;
  bool pool = false;
  bool settings = false;
};

Started& started() {
  static Started s;
  return s;
}

}  // namespace

void startProgram(const StartupOptions& options) {
  Started& s = started();
  if (s.running) return;
  // The product settings are read once for the whole start (a dozen lookups).
  const platform::RegistryReading registryReading;
  platform::keepMediumRequestsInRuntimeHeap();
  installEngineServices();
  (void)fileAdvisor();
  (void)addressSpaceManager();
  (void)stringPool();
  (void)objectAllocator();
  // The main thread's error record exists before anything can raise an error.
  initThreadState(true, 0);
  createStartupValues();
  (void)classBarBinding(typecode::kSeries);
  if (options.loadSettings) {
    SettingsStore store(globalSettings());
    store.readAtStart();
    threadErrorClear();  // a settings file that cannot be read leaves the defaults
    // Opened and saved files join the recent files through the store, which writes the list.
    (void)installRecentFileRecorder(
        [](std::string_view path) { SettingsStore(globalSettings()).addRecentFile(path, true); });
    s.settings = true;
    // The add-in registry reads its file from the settings folders.
    startAddins();
    initUpdateClient();
  }
  registerUpdateCommand();
  if (options.startThreadPool && threadPool() == nullptr) {
    (void)createThreadPool();
    s.pool = true;
  }
  s.running = true;
}

void endProgram() {
  Started& s = started();
  if (!s.running) return;
  // An open R or MATLAB link ends with the program, its log kept.
  closeExternalLinkKeepingLog();
  freeKeptLinkLogs(true);
  fileAdvisor().clear();
  if (s.pool) {
    stopThreadPool();
    destroyThreadGenerators();
  }
  if (s.settings) {
    endUpdateClient();
    (void)installRecentFileRecorder(nullptr);
    clearProgramKey();
    globalSettings() = Settings{};
  }
  destroyStartupValues();
  freeThreadState();
  s = Started{};
}

}  // namespace tamrix
