#pragma once
// The editor window of a program: a text window of kind 4 whose caption
// shows the program's file name and path, with commands to comment,
// uncomment and format the selected lines, to make an encrypted copy, and a
// save that leaves the previous file as a backup.

#include <cstdint>
#include <memory>
#include <string_view>

#include "output/text/ui/text_window.h"

namespace tamrix::gui {
struct MenuItem;
}

namespace tamrix {

class Program;

namespace programcommand {
inline constexpr int32_t kEncryptedCopy = 250;
inline constexpr int32_t kComment = 6648;
inline constexpr int32_t kUncomment = 6649;
inline constexpr int32_t kFormat = 6650;
// The button bar of program windows.
inline constexpr int32_t kBar = 862;
}  // namespace programcommand

// The right-button menu of program windows.
inline constexpr const char* kProgramPopupName = "ProgWindow-RButton-143";

// The editor window of a program.
class TProgramWindow : public TTextEditWindow {
 public:
  // A window on the program (a new untitled one when null), its file the path.
  TProgramWindow(std::unique_ptr<Program> program, std::string_view path);

  Program* program() const;
  void updateCaption() override;
  // With the "backup program" option on and the file there, the file first
  // becomes its backup (a.prg: a.~rg); a failed save gives the backup its
  // name back.
  int32_t save() override;
  void onCommand(int32_t id) override;
  vstring typeNameText() const override { return vstring("Program"); }
  // An encrypted copy of the program in a new untitled window; nothing for
  // a program that is encrypted already.
  TProgramWindow* makeEncryptedCopy();
};

// The program windows' right-button menu, registered once.
const gui::MenuItem* programWindowPopup();

// Opens a program window; null when it cannot be made.
TProgramWindow* openProgramWindow(std::unique_ptr<Program> program, std::string_view path);

// The window of a program's log, "Program Log", whose file name is the
// program's with ".PRG" as ".TXT" (MYPROG.PRG offers MYPROG.TXT).
TMessageLogWindow* openProgramLogWindow(Program& program);

// Every open program window's editor takes the current editor settings.
void applyEditorOptions();

}  // namespace tamrix
