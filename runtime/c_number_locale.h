#pragma once
// The "C" locale that the printf and strtod forms of runtime's number
// routines run under, so that a process locale with a decimal comma changes
// no text they write or read.

#include <locale.h>

namespace tamrix {

// The "C" locale, made once; null when the C library cannot make it.
locale_t cNumberLocale();

// While it lives, the calling thread's C library works in the "C" locale;
// the thread's own locale comes back after.
class CNumberLocaleScope {
 public:
  CNumberLocaleScope();
  ~CNumberLocaleScope();
  CNumberLocaleScope(const CNumberLocaleScope&) = delete;
  CNumberLocaleScope& operator=(const CNumberLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace tamrix
