#pragma once
// Dialogs answered by script, for tests: the test says which dialog it
// expects (by template name or sheet caption), which fields to fill and
// which button to press. The runner runs the dialog's initialisation (so its
// layout is worked out), fills the fields, presses the button through the
// normal click path and returns the dialog's result, without an event loop.
// A dialog nobody expected, or one whose button left it open, is recorded
// with its title and text and answers Cancel.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/dialogs/modal_run.h"

namespace tamrix::gui {

class ModalWindow;

// The button that stands for the Esc key.
inline constexpr int32_t kPressEscape = -1;

// Its members are defined in the .cpp, like ScriptedDialogs::expect: the
// window tests script dialogs in nearly every file, which otherwise compiled
// the queue's and the fields' code each time.
struct ScriptedDialog {
  ScriptedDialog(std::string name, std::vector<std::pair<int32_t, std::string>> fields = {},
                 int32_t button = 1, std::function<void(ModalWindow&)> inspect = {});
  ScriptedDialog(const ScriptedDialog& other);
  ScriptedDialog(ScriptedDialog&& other) noexcept;
  ScriptedDialog& operator=(const ScriptedDialog& other);
  ScriptedDialog& operator=(ScriptedDialog&& other) noexcept;
  ~ScriptedDialog();

  std::string name;
  // Control id and text: an edit's text, a combo entry, "1" or "0" for a
  // check box or radio button.
  std::vector<std::pair<int32_t, std::string>> fields;
  // The button to press, or kPressEscape.
  int32_t button = 1;
  // Called after the fields are filled and before the button is pressed.
  std::function<void(ModalWindow&)> inspect;
};

class ScriptedDialogs {
 public:
  // Installs itself as the modal runner until destroyed.
  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void expect(ScriptedDialog dialog);

  // "title | text" of each dialog that came unexpected or stayed open.
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  size_t pending() const { return script_.size(); }
  // Names of the dialogs run, in order.
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  int32_t run(ModalWindow& dialog);
  int32_t answer(ModalWindow& dialog);

  std::deque<ScriptedDialog> script_;
  std::vector<std::string> unexpected_;
  std::vector<std::string> seen_;
  ModalRunner previous_;
};

}  // namespace tamrix::gui
