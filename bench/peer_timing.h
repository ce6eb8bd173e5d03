#pragma once
// What the benchmarks share about their peers: the seconds a peer's command
// prints on its standard output, the median of rounds, the counters of rows
// timed per object at two sizes, and the program loop that several of them
// time against Python's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace tamrix::bench {

// The first `count` numbers the command prints (seconds first, then what
// the peer estimated); empty when it cannot be run, fails, prints fewer or
// no positive seconds. The rest of the output is read before the pipe is
// closed: a peer still writing (a last newline) into a closed pipe dies of
// the broken pipe, and its run would count as failed.
inline std::vector<double> printedNumbers(const std::string& command, size_t count) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::vector<double> values(count, 0.0);
  size_t read = 0;
  while (read < count && std::fscanf(pipe, "%lf", &values[read]) == 1) ++read;
  while (std::fgetc(pipe) != EOF) {
  }
  const int status = pclose(pipe);
  if (read < count || status != 0 || !(values[0] > 0.0)) return {};
  return values;
}

// The number the command prints first (seconds); 0 when it cannot be run,
// fails or prints no positive number.
inline double printedSeconds(const std::string& command) {
  const std::vector<double> printed = printedNumbers(command, 1);
  return printed.empty() ? 0.0 : printed[0];
}

// The middle of the rounds' times (the upper of the two middle ones for an
// even count); 0 for none.
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The counters of rows timed per object at two sizes: each row's median
// microseconds per object at either size, and the second over the first
// (about 1 when the time per object stays, the sizes' ratio when it grows
// with the count).
template <size_t N>
void countPerObjectAtTwoSizes(benchmark::State& state, const char* const (&rows)[N],
                              const std::vector<double> (&perObject)[2][N]) {
  for (size_t row = 0; row < N; ++row) {
    const std::string name = rows[row];
    const double a = median(perObject[0][row]);
    const double b = median(perObject[1][row]);
    state.counters[name + "_us_10k"] = a;
    state.counters[name + "_us_50k"] = b;
    state.counters[name + "_ratio"] = a > 0 ? b / a : 0;
  }
}

// A million scalar updates of program variables, failing when the sum is off.
inline constexpr const char* kScalarLoopProgram =
    "wfcreate(wf=z) u 1\n"
    "!s = 0\n"
    "for !i = 1 to 1000000\n"
    "  !s = !s + !i\n"
    "next\n"
    "if !s <> 500000500000 then\n"
    "  seterr \"wrong sum\"\n"
    "endif\n";

}  // namespace tamrix::bench
