#pragma once
// The command window: the text window "COMMAND" (its contents saved as
// "commandlog.txt") whose pane holds the editor in command mode. Enter runs
// the line at the caret through the command processor, never while a
// program runs; the editor keeps the history. It floats as its own window
// or docks in the main frame; closing the floating window docks it.

#include <cstdint>

#include "output/text/ui/text_window.h"

namespace tamrix {

class CommandWindow : public TTextEditWindow {
 public:
  explicit CommandWindow(bool floating);

  bool isFloating() const { return floating_; }
  TEditClient* editor() const;
  // Docks a floating window, or floats a docked one, keeping the pane's
  // text and history; once, from a queued call, as F4 asks.
  void toggleDocking();
  void requestToggle();
  bool needsSaving() const override { return false; }
  void updateCaption() override;

 protected:
  bool onCloseRequest() override;

 private:
  bool floating_;
};

// Makes the process's command window; null when it cannot be made.
CommandWindow* createCommandWindow(bool floating);
// The process's command window; null before it is made.
CommandWindow* commandWindow();

}  // namespace tamrix
