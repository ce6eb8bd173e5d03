// The program's entry (app/shell/program_main.h).

#include "app/shell/program_main.h"
#include "platform/sys/sanitizer_defaults.h"

int main(int argc, char** argv) { return tamrix::runProgram(argc, argv); }
