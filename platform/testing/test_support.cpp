#include "platform/testing/test_support.h"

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

}  // namespace tamrix::testing
