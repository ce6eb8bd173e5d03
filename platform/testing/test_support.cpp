#include "platform/testing/test_support.h"

#include <cstdlib>
#include <ctime>

namespace tamrix::testing {

ScopedScriptedUi::ScopedScriptedUi() {
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  backend_ = backend.get();
  previous_ = ui::installUiBackend(std::move(backend));
}

ScopedScriptedUi::~ScopedScriptedUi() {
  for (const ui::ShownMessage& m : backend_->unexpectedMessages()) {
    ADD_FAILURE() << "unexpected message box " << m.style << ": " << m.text;
  }
  EXPECT_EQ(backend_->pendingAnswers(), 0u) << "scripted answers were not taken";
  ui::installUiBackend(std::move(previous_));
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* current = std::getenv("TZ");
  hadZone_ = current != nullptr;
  if (hadZone_) previous_ = current;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadZone_) {
    setenv("TZ", previous_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace tamrix::testing
