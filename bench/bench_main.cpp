// The main of every benchmark binary: the engine's services installed and the
// main thread's state set up as start-up does, then the benchmarks.

#include <benchmark/benchmark.h>

#include "app/startup/engine_services.h"
#include "runtime/thread_state.h"

int main(int argc, char** argv) {
  tamrix::installEngineServices();
  tamrix::initThreadState(true, 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tamrix::freeThreadState();
  return 0;
}
