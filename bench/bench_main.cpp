// The main of every benchmark binary: the program's start-up routine (without
// the worker pool), then the benchmarks.

#include <benchmark/benchmark.h>

#include "app/startup/program_startup.h"

int main(int argc, char** argv) {
  tamrix::startProgram({.startThreadPool = false});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tamrix::endProgram();
  return 0;
}
