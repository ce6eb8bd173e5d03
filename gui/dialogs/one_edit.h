#pragma once
// The one-field input dialog and the prompts built on it: a dialog template
// with the edit control 340 (and, for OneEditMsg, a message in the static
// control 101) whose text is limited to a capacity and, unless the caller
// keeps its case, follows the program's name case.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/dialog_window.h"

namespace tamrix::gui {

inline constexpr int32_t kOneEditFieldId = 340;
inline constexpr int32_t kOneEditMessageId = 101;
// The template of generic one-field prompts, titled by its caller.
inline constexpr std::string_view kOneEditTemplate = "OneEdit";

// Registers the templates of the program's named one-field prompts that no
// subsystem registers itself ("OBJ_SHOW", "SeriesList", ...), each with its
// title and label; later calls change nothing.
void registerNamedPrompts();

class OneEdit : public DialogWindow {
 public:
  // `answer` receives the text when the dialog ends with OK, Yes, Yes to
  // All or No; it must outlive the dialog's run. The initial text is shown
  // as it is with `keepCase`, else in the name case of the settings.
  OneEdit(QWidget* owner, std::string_view templateName, int32_t capacity, std::string_view initialText,
          bool keepCase, std::string* answer);

 protected:
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;

 private:
  int32_t capacity_;
  std::string text_;
  std::string* answer_;
};

// A OneEdit with a message shown above the field.
class OneEditMsg : public OneEdit {
 public:
  OneEditMsg(QWidget* owner, std::string_view templateName, int32_t capacity, std::string_view initialText,
             bool keepCase, std::string* answer, std::string_view message);

 protected:
  void onInitialise() override;

 private:
  std::string message_;
};

// Asks for a line of text (at most 1,399 characters) in the template's
// dialog. With `emptyMeansCancel`, an empty answer reads as Cancel (2) even
// after OK. On OK (1) or Yes (6) the text is stored, upper-cased outside
// double quotes unless `keepCase`. Answers the button.
int32_t promptForText(std::string_view templateName, std::string& text, bool keepCase, QWidget* owner,
                      bool emptyMeansCancel);

// Asks for a number of lags; on OK stores the entered integer and answers 1,
// otherwise leaves `lags` alone and answers 0.
int32_t promptForLagSpec(int32_t& lags, QWidget* owner);

}  // namespace tamrix::gui
