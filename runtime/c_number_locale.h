#pragma once
// The "C" locale that the printf and strtod forms of runtime's number
// routines run under, so that a process locale with a decimal comma changes
// no text they write or read.

#include <locale.h>

namespace tamrix {

// The "C" locale, made once; null when the C library cannot make it.
locale_t cNumberLocale();

}  // namespace tamrix
