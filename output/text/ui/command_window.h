#pragma once
// The command window: the text window "COMMAND" (its contents saved as
// "commandlog.txt") whose pane holds the editor in command mode. Enter runs
// the line at the caret through the command processor, never while a
// program runs; the editor keeps the history. It floats as its own window
// or docks in the main frame; closing the floating window docks it.

#include <cstdint>

#include "gui/layout/geometry.h"
#include "output/text/ui/text_window.h"

namespace tamrix {

// The command window's keys in the "Position" section of the settings.
namespace commandwindowkey {
inline constexpr int32_t kLeft = 129;      // "CX"
inline constexpr int32_t kTop = 130;       // "CY"
inline constexpr int32_t kWidth = 131;     // "CW"
inline constexpr int32_t kHeight = 132;    // "CH"
inline constexpr int32_t kFloating = 133;  // "CFLOAT"
inline constexpr int32_t kDockedHeight = 33;  // "EdVirt"
}  // namespace commandwindowkey

// The command the command window's List button sends.
inline constexpr int32_t kCommandListCompletion = 1712;

// What the floating window's placement reads of the frame.
struct FloatingCommandMeasures {
  gui::Size client;  // the frame's client area
  bool frameIconic = false;
  int32_t captionHeight = 0;
  int32_t frameBorder = 0;
  int32_t toolbarHeight = 0;
  int32_t fontHeight = 0;  // the text font's height in pixels
};

// The floating window's rectangle (frame client coordinates) from the stored
// one: a width under 150 or a height under caption + 2 borders + toolbar + 10
// gives the default at the client's top right; unless the frame is iconic,
// the rectangle is cut to the client area and moved inside it.
gui::Rect floatingCommandRect(gui::Rect stored, const FloatingCommandMeasures& m);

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
  void onCommand(int32_t id) override;
  // With an active workfile window, "SAVE_CWIN" ("SAVEAS_CWIN") asks whether
  // the commands or the workfile are saved; else the commands are.
  int32_t save() override;
  int32_t saveAs() override;
  // Writes "CFLOAT" and, floating, the window's rectangle ("CX", "CY", "CW",
  // "CH"); a settings file that cannot be written keeps what it had.
  void saveSettings() const;
  // Places the floating window where the settings say.
  void applyFloatingGeometry();

 protected:
  bool onCloseRequest() override;

 private:
  int32_t saveWithChoice(bool saveAs);

  bool floating_;
};

// The controls of the save choice.
namespace commandsave {
inline constexpr int32_t kCommands = 6500;
inline constexpr int32_t kWorkfile = 6501;
}  // namespace commandsave

// Makes the process's command window; null when it cannot be made.
CommandWindow* createCommandWindow(bool floating);
// The process's command window; null before it is made.
CommandWindow* commandWindow();

}  // namespace tamrix
