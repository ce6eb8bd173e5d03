#pragma once
// The editor's find and replace dialog: it stays open beside the editor
// while the user goes on editing. Find Next selects the next match, Replace
// replaces a selected match and selects the next, Replace All replaces every
// match; a search that finds nothing changes nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/dialog_window.h"

namespace tamrix {

class TEditClient;

namespace finddialog {
inline constexpr int32_t kFindText = 1152;
inline constexpr int32_t kReplaceText = 1153;
inline constexpr int32_t kWholeWord = 1040;
inline constexpr int32_t kMatchCase = 1041;
inline constexpr int32_t kUp = 1056;  // the direction: up, then down
inline constexpr int32_t kFindNext = 1;
inline constexpr int32_t kReplace = 1024;
inline constexpr int32_t kReplaceAll = 1025;
// The buffers hold one character fewer than these.
inline constexpr int32_t kFindCapacity = 240;
inline constexpr int32_t kReplaceCapacity = 80;
}  // namespace finddialog

class FindReplaceDialog : public gui::DialogWindow {
 public:
  // "FIND" or, with replace, "REPLACE", over the editor.
  FindReplaceDialog(TEditClient& editor, bool replace);

  bool isReplace() const { return replace_; }
  // The text to look for at the start, the direction down.
  void start(std::string_view findText);
  // How many matches the last Replace All replaced.
  int32_t replacedCount() const { return replaced_; }

 protected:
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;

 private:
  TEditClient& editor_;
  bool replace_;
  std::string find_;
  std::string with_;
  int32_t wholeWord_ = 0;
  int32_t matchCase_ = 0;
  int32_t direction_ = 1;  // 0 up, 1 down
  int32_t replaced_ = 0;
};

}  // namespace tamrix
