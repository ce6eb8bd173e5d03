#pragma once
// What the benchmarks share about their peers: the seconds a peer's command
// prints on its standard output, and the program loop that several of them
// time against Python's.

#include <cstdio>
#include <string>

namespace tamrix::bench {

// The number the command prints first (seconds); 0 when it cannot be run,
// fails or prints no positive number.
inline double printedSeconds(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0.0;
  double value = 0.0;
  const int read = std::fscanf(pipe, "%lf", &value);
  const int status = pclose(pipe);
  return read == 1 && status == 0 && value > 0.0 ? value : 0.0;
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
