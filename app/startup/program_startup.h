#pragma once
// The one routine that makes the program's shared objects before anything
// else runs, and the one that ends them at exit in the reverse order. The
// program's main, the test mains and the benchmark main call them.

namespace tamrix {

struct StartupOptions {
  // The worker pool sized from the settings; test and benchmark binaries make
  // their own pools where they need one.
  bool startThreadPool = true;
  // The settings read from the settings file (the program's own start);
  // test binaries keep the record's defaults.
  bool loadSettings = false;
};

// In order: the engine's services, the block heaps (the string pool and the
// object allocator), the main thread's state with its error record, the
// start-up values (date epochs, default display formats), the bar bindings of
// the object classes with their command tables, and the worker pool when
// asked. Calling it again while the program runs does nothing.
void startProgram(const StartupOptions& options);
// Ends what startProgram made, last first: the worker pool, the thread
// generators it made, the settings (the program key wiped from memory), the
// start-up values, the main thread's state. The block heaps and the bar
// bindings stay to the end of the process: strings of thread-local state are
// released after static destructors run, and views may hold a binding.
void endProgram();

// startProgram for the life of a scope.
class ProgramStartupScope {
 public:
  explicit ProgramStartupScope(const StartupOptions& options) { startProgram(options); }
  ~ProgramStartupScope() { endProgram(); }
  ProgramStartupScope(const ProgramStartupScope&) = delete;
  ProgramStartupScope& operator=(const ProgramStartupScope&) = delete;
};

}  // namespace tamrix
