// The compile check: before the model is copied, gives out its
// specification text or is solved from its window, edits the user made in
// the model's text window and has not saved are taken into the model (and
// compiled) or dropped, as the user answers.

#include "model/model.h"

#include <memory>

#include "output/text/text_pane_link.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool Model::compileCheck() {
  if (threadErrorPending()) return false;
  TextPaneLink* window = pane();
  if (window == nullptr || !window->hasPendingEdits()) return true;
  if (textParsed() && !commandProcessorState().quiet) {
    window->bringToFront();
    const int32_t answer = ui::messageBox(
        "MSG_QUESTION_YNC",
        "The model source has been modified.  Saving the modifications will recompile the model.\n\n"
        "Save modifications and compile?");
    if (answer == ui::kAnswerCancel) return false;
    if (answer == ui::kAnswerNo) {
      window->discardEdits();
      return true;
    }
  }
  syncFromWindow();
  resetParsedState();
  {
    // An equation in error stays with its line; the caller goes on, and a
    // solve reports it.
    const ThreadErrorScope keep;
    (void)ensureParsed();
  }
  return !threadErrorPending();
}

nobject* Model::specificationTextObject() const {
  if (threadErrorPending() || !const_cast<Model*>(this)->compileCheck()) return nullptr;
  auto text = std::make_unique<TextObject>();
  text->appendBuffer(view());
  return text.release();
}

}  // namespace tamrix
