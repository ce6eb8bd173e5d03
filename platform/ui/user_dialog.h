#pragma once
// The dialogs that programs build with @UIEDIT, @UILIST, @UIRADIO and
// @UIDIALOG, as the engine hands them to a backend: the template
// ("UI_DLGEDIT", "UI_DLGLIST", "UI_DLGRADIO", "UI_DLG"), the items it shows
// in order with their prompts and words, and the values of the controls by
// id (texts for edits, numbers for lists, radio groups and check boxes).
// Every control a template may show already exists in it, hidden; the form
// says which are shown.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix::ui {

namespace userdlg {
inline constexpr const char* kEditTemplate = "UI_DLGEDIT";
inline constexpr const char* kListTemplate = "UI_DLGLIST";
inline constexpr const char* kRadioTemplate = "UI_DLGRADIO";
inline constexpr const char* kDialogTemplate = "UI_DLG";
inline constexpr const char* kDefaultCaption = "Tamrix";

// Control id ranges of the templates.
inline constexpr int32_t kFirstPrompt = 5230;
inline constexpr int32_t kLastPrompt = 5249;
inline constexpr int32_t kFirstEdit = 5200;
inline constexpr int32_t kLastEdit = 5214;
// A single-line edit's multi-line twin sits this far below its id.
inline constexpr int32_t kMultiLineOffset = 100;
inline constexpr int32_t kFirstList = 5300;
inline constexpr int32_t kLastList = 5309;
inline constexpr int32_t kFirstGroup = 5220;
inline constexpr int32_t kLastGroup = 5229;
inline constexpr int32_t kFirstRadio = 5260;
inline constexpr int32_t kLastRadio = 5279;
inline constexpr int32_t kFirstCheck = 5340;
inline constexpr int32_t kLastCheck = 5354;
inline constexpr int32_t kMaxItems = 30;
// The radio buttons of "UI_DLGRADIO".
inline constexpr int32_t kRadioTemplateButtons = 10;
}  // namespace userdlg

enum class UserItemType : int32_t {
  Edit = 0,
  ListText = 1,    // a drop-down list whose word goes into a string
  ListNumber = 2,  // a drop-down list whose position goes into a scalar
  Radio = 3,
  Check = 4,
  Text = 6,
  Unset = 7,
};

struct UserDialogItem {
  UserItemType type = UserItemType::Unset;
  int32_t controlId = -1;  // the first id of the item's control
  int32_t promptId = -1;   // its prompt static, or group box for a radio group
  std::string prompt;
  std::vector<std::string> words;  // list and radio words, unquoted
  int32_t maxLength = 0;           // edits
  // The argument of the call that holds the item's target; -1 for none.
  int32_t target = -1;
};

struct UserDialogForm {
  std::string caption = userdlg::kDefaultCaption;
  std::vector<UserDialogItem> items;
  // The items of the first column when COLBREAK fixed it; -1 otherwise.
  int32_t firstColumnItems = -1;
};

}  // namespace tamrix::ui
