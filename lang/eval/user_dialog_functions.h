#pragma once
// The dialogs programs show with @UIEDIT, @UILIST, @UIRADIO and @UIDIALOG:
// the arguments become a form (platform/ui/user_dialog.h) that the port's
// backend shows, and the user's choices go back into the program's string
// and scalar variables.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/user_dialog.h"

namespace tamrix {

// An argument of @UIDIALOG as evaluated: a text or a number, and whether it
// names a variable the dialog may write (a string or scalar object, a
// program string or control variable).
struct UserDialogArgument {
  enum class Kind : uint8_t { Text, Number, Other };
  Kind kind = Kind::Other;
  bool isTarget = false;
  std::string text;  // a text's value; a name or the number's text otherwise
  double number = 0;
};

// The words of a list text: blank-separated, a word with blanks in double
// quotes, each unquoted.
std::vector<std::string> userDialogWords(const std::string& list);

// Reads the items of a @UIDIALOG call into the form. False at the first
// error, which is left on the thread: 2129 a type word outside the table
// (named) or arguments that end inside an item, 2130 a target of the wrong
// kind, 2131 a missing or non-text prompt, 2132 a missing list or a radio
// group without words, 2133 a 31st item or a control past its id range.
[[nodiscard]] bool parseUserDialogItems(std::span<const UserDialogArgument> arguments, ui::UserDialogForm& form);

// Installs @UIEDIT, @UILIST, @UIRADIO and @UIDIALOG.
void registerUserDialogFunctions();

}  // namespace tamrix
