/*
 * Asks how a save stores series values, through an installed prompt or else the built-in message
 * box.
 */
#include "runtime/records/save_prompt.h"

#include "platform/ui/ui_port.h"
#include "runtime/records/save_choices.h"

namespace tamrix {
namespace {

// Yes keeps single precision, No double; Cancel gives up the save.
class PrecisionQuestion final : public SeriesSavePrompt {
 public:
  bool ask(SaveChoices& choices) override {
    const int32_t answer =
        ui::messageBox("MSG_QUESTION_YNC",
                       "Store series values in single precision?\n\nYes: single precision (smaller files)\n"
                       "No: double precision\nCancel: do not save");
    // Cancel returns before the choices are touched.
    if (answer == ui::kAnswerCancel) return false;
    choices.precisionRecordType = answer == ui::kAnswerYes ? 10 : 11;
    return true;
  }
};

PrecisionQuestion builtInPrompt;
SeriesSavePrompt* installedPrompt = nullptr;

}  // namespace

SeriesSavePrompt* installSeriesSavePrompt(SeriesSavePrompt* prompt) {
  SeriesSavePrompt* previous = installedPrompt;
  installedPrompt = prompt;
  // Null when the built-in prompt was in use; handing the answer back to this function restores
  // the earlier state either way.
  return previous;
}

SeriesSavePrompt& seriesSavePrompt() { return installedPrompt != nullptr ? *installedPrompt : builtInPrompt; }

}  // namespace tamrix
