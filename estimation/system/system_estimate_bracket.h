#pragma once
// The estimate bracket of the views that read the equations at the
// estimates: the coefficient vectors hold the estimates while it lives and
// get their previous values back on every way out.

#include "estimation/system/system.h"
#include "runtime/thread_error.h"

namespace tamrix {

class EstimateBracket {
 public:
  explicit EstimateBracket(System& s, bool withHandler) : system_(s) {
    system_.destroyHandler();
    system_.loadCoefficients(true);
    if (withHandler && !threadErrorPending()) (void)system_.makeHandler(false);
  }
  ~EstimateBracket() {
    system_.destroyHandler();
    system_.restoreCoefficients();
  }
  EstimateBracket(const EstimateBracket&) = delete;
  EstimateBracket& operator=(const EstimateBracket&) = delete;

 private:
  System& system_;
};

}  // namespace tamrix
