#pragma once
// Modal dialogs of the engine as plain data: the engine names a dialog by its
// template ("Genr", "WF_Sort", "Sample", "OBJ_NEW", ...) and hands over the
// values of its controls by control id; the backend shows the dialog, lets the
// user edit, and hands back the button that closed it with the values as they
// stand then. Texts are Windows-1252; checks, radio groups, list and combo
// selections are numbers. A backend without a user cannot answer
// (canAskUser() is false): the engine decides what that means for the command
// that asked (in a program or a headless run it is an error, not a silent
// cancel).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"

namespace tamrix::ui {

struct UserDialogForm;

// The values of a dialog's controls, by control id. Its members are defined
// in the .cpp, so that the maps' code is compiled once, not again in each of
// the many files that fill in or read a dialog.
class DialogValues {
 public:
  DialogValues();
  DialogValues(const DialogValues& other);
  DialogValues(DialogValues&& other) noexcept;
  DialogValues& operator=(const DialogValues& other);
  DialogValues& operator=(DialogValues&& other) noexcept;
  ~DialogValues();

  void setText(int32_t id, std::string text);
  void setNumber(int32_t id, int32_t value);
  // The control's text, or empty when it has none.
  std::string text(int32_t id) const;
  // The control's number, or `missing` when it has none.
  int32_t number(int32_t id, int32_t missing = 0) const;
  bool hasText(int32_t id) const;
  bool hasNumber(int32_t id) const;
  const std::map<int32_t, std::string>& texts() const { return texts_; }
  const std::map<int32_t, int32_t>& numbers() const { return numbers_; }

 private:
  std::map<int32_t, std::string> texts_;
  std::map<int32_t, int32_t> numbers_;
};

struct DialogRequest {
  const NativeWindow* owner = nullptr;  // null: the main frame
  std::string templateName;
  // A caption in place of the template's own; empty keeps the template's.
  std::string caption;
  DialogValues values;
  // The items of a dialog a program builds (user_dialog.h); null for others.
  std::shared_ptr<const UserDialogForm> form;
};

struct DialogAnswer {
  int32_t button = kAnswerCancel;  // kAnswerOk, kAnswerCancel or a dialog's own button id
  DialogValues values;             // the values when the dialog closed
  bool confirmed() const { return button != kAnswerCancel; }
};

// Shows the dialog and waits for it to close. While an error is pending on the
// calling thread, or when the backend has no user, the dialog is not shown
// and the answer is Cancel with the request's values unchanged.
DialogAnswer runModalDialog(const DialogRequest& request);

// Whether the installed backend has a user who can answer dialogs and prompts.
bool canAskUser();

}  // namespace tamrix::ui
