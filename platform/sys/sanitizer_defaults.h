#pragma once
// The sanitizers' defaults of a program built with them, included by the file
// that holds the program's main and by no other. The build makes undefined
// behaviour a trap instruction (TAMRIX_UB_TRAPS), which the undefined-
// behaviour runtime neither sees nor reports and which costs no data of its
// own at each check; AddressSanitizer then reports the trap, as it reports a
// fault, with the stack and the file and line where it happened.

#include "platform/sys/address_sanitizer.h"

#ifdef TAMRIX_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() { return "handle_sigill=1"; }
#endif
