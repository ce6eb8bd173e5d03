#pragma once
// The program's one entry: what `tamrix` does with its command line. The
// program's `main` is this call alone, so that a test program built on the
// same objects runs exactly the code a start of `tamrix` runs.

namespace tamrix {

int runProgram(int argc, char** argv);

}  // namespace tamrix
