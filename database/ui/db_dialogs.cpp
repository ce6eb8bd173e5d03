/*
 * Lays out the database dialogs as control tables and adds the behaviour that the plain field
 * exchange of RequestDialog does not give. A control's id ties three things together: its row in
 * the table, the value it has in the request and answer, and the tests in the classes' onCommand.
 * installDatabaseDialogs binds template names to factories, and several classes then read the
 * template name to tell which form they are. Texts go in and out through exchangeData, and buttons
 * whose work lies outside the dialog end it with their own id and the typed values. The bank
 * browser differs: it puts a tree in the place of a list box, and buildBankTree fills that tree
 * from tab-separated lines.
 */
#include "database/ui/db_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/db_spec_dialog.h"
#include "database/fetch_dialog.h"
#include "database/ui/db_question_dialogs.h"
#include "database/login_fields.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dbui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Ids 1 and 2 are OK and Cancel in this table and in most of the others, and -1 marks a control
// that no code looks up. The message row starts hidden; UserIdDialog shows it for the error forms
// only, so both forms can share one table.
constexpr ControlTemplate kUserIdControls[] = {
    {dblogin::kLabel, ControlKind::Static, "", {7, 7, 180, 8}},
    {-1, ControlKind::Static, "&Username:", {7, 22, 50, 8}},
    {dblogin::kUser, ControlKind::Edit, "", {60, 20, 127, 12}},
    {-1, ControlKind::Static, "&Password:", {7, 38, 50, 8}},
    {dblogin::kPassword, ControlKind::Edit, "", {60, 36, 127, 12}, gui::kPassword},
    {dblogin::kMessage, ControlKind::Static, "", {7, 54, 180, 16}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {194, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {194, 24, 50, 14}},
};
// Without a password row the lookup of dblogin::kPassword in UserIdDialog yields null, which
// switches off its focus rule for this form.
constexpr ControlTemplate kUserNameControls[] = {
    {dblogin::kLabel, ControlKind::Static, "", {7, 7, 180, 8}},
    {-1, ControlKind::Static, "&Username:", {7, 22, 50, 8}},
    {dblogin::kUser, ControlKind::Edit, "", {60, 20, 127, 12}},
    {dblogin::kMessage, ControlKind::Static, "", {7, 38, 180, 16}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {194, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {194, 24, 50, 14}},
};
// The counterpart with a password only: here the user name lookup yields null. Both short forms
// end their message at 38 + 16 = 54, inside the height of 60; the full form ends it at 70, inside
// 76.
constexpr ControlTemplate kPasswordControls[] = {
    {dblogin::kLabel, ControlKind::Static, "", {7, 7, 180, 8}},
    {-1, ControlKind::Static, "&Password:", {7, 22, 50, 8}},
    {dblogin::kPassword, ControlKind::Edit, "", {60, 20, 127, 12}, gui::kPassword},
    {dblogin::kMessage, ControlKind::Static, "", {7, 38, 180, 16}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {194, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {194, 24, 50, 14}},
};

// Shown by the error forms that ask for a user name; the password-only error form shows
// kBadPassword.
constexpr const char* kBadLogin = "Invalid login provided. Please correct login information.";
constexpr const char* kBadPassword = "Invalid password provided. Please reenter the password.";

// Each _Err entry uses the same controls as its plain one. The name alone makes the difference:
// UserIdDialog tests for the ending "_Err" and the beginning "DB_PasswordDlg", so a renamed entry
// would lose its message or get the wrong one.
constexpr DialogTemplate kLoginTemplates[] = {
    {"DB_UserIDDlg", "User Identification", {251, 76}, "MS Shell Dlg", 8, kUserIdControls},
    {"DB_UserIDDlg_Err", "User Identification", {251, 76}, "MS Shell Dlg", 8, kUserIdControls},
    {"DB_UsernameDlg", "User Identification", {251, 60}, "MS Shell Dlg", 8, kUserNameControls},
    {"DB_UsernameDlg_Err", "User Identification", {251, 60}, "MS Shell Dlg", 8, kUserNameControls},
    {"DB_PasswordDlg", "User Identification", {251, 60}, "MS Shell Dlg", 8, kPasswordControls},
    {"DB_PasswordDlg_Err", "User Identification", {251, 60}, "MS Shell Dlg", 8, kPasswordControls},
};

// The select list, where clause and order word; Ascending and Descending are
// one radio group whose index is 1 for descending.
constexpr ControlTemplate kAdvancedControls[] = {
    {-1, ControlKind::Static, "Select:", {7, 7, 60, 8}},
    {1150, ControlKind::Edit, "", {7, 17, 260, 12}},
    {-1, ControlKind::Static, "Where:", {7, 34, 60, 8}},
    {1151, ControlKind::MultiLineEdit, "", {7, 44, 260, 50}},
    {-1, ControlKind::Static, "Order by:", {7, 100, 60, 8}},
    {1152, ControlKind::Edit, "", {7, 110, 140, 12}},
    {1153, ControlKind::RadioButton, "Ascending", {155, 110, 55, 10}, gui::kGroupStart},
    {1154, ControlKind::RadioButton, "Descending", {212, 110, 55, 10}},
    {1, ControlKind::DefaultButton, "OK", {274, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {274, 24, 50, 14}},
};
constexpr DialogTemplate kAdvancedTemplate{
    "DB_AdvancedQuery", "Advanced Query", {331, 130}, "MS Shell Dlg", 8, kAdvancedControls};

// The list box only reserves the place: BrowseBanksDialog lays its tree over this rectangle and
// hides the box, so moving or resizing the row moves the tree.
constexpr ControlTemplate kBrowseControls[] = {
    {kBankTree, ControlKind::ListBox, "", {7, 7, 200, 150}},
    {1, ControlKind::DefaultButton, "OK", {214, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 24, 50, 14}},
};
constexpr DialogTemplate kBrowseTemplate{"DB_BROWSEBANKS", "Browse", {271, 164}, "MS Shell Dlg", 8, kBrowseControls};

// The doubled ampersand in the second reset button shows as one; a single one would mark the next
// character as a shortcut.
constexpr ControlTemplate kLinkOptionsControls[] = {
    {-1, ControlKind::GroupBox, "Cache", {7, 7, 200, 78}},
    {-1, ControlKind::Static, "Days before refreshing objects:", {14, 20, 120, 8}},
    {kLinkDaysEdit, ControlKind::Edit, "", {140, 18, 60, 12}},
    {-1, ControlKind::Static, "Max cache size in kilobytes:", {14, 36, 120, 8}},
    {kLinkKilobytesEdit, ControlKind::Edit, "", {140, 34, 60, 12}},
    {kLinkResetCache, ControlKind::Button, "Reset Cache Now", {14, 52, 90, 14}},
    {kLinkResetAndClear, ControlKind::Button, "Reset && Clear Cache Now", {110, 52, 90, 14}},
    {-1, ControlKind::GroupBox, "Timeouts (seconds)", {7, 90, 200, 46}},
    {-1, ControlKind::Static, "Connect:", {14, 104, 120, 8}},
    {kLinkConnectEdit, ControlKind::Edit, "", {140, 102, 60, 12}},
    {-1, ControlKind::Static, "Conversation:", {14, 120, 120, 8}},
    {kLinkConversationEdit, ControlKind::Edit, "", {140, 118, 60, 12}},
    {1, ControlKind::DefaultButton, "OK", {214, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 24, 50, 14}},
};
constexpr DialogTemplate kLinkOptionsTemplate{
    "DB_LINK_OPTIONS", "Database Link Options", {271, 143}, "MS Shell Dlg", 8, kLinkOptionsControls};

// The three position buttons form one radio group with ids running on from kRegistryPosition, the
// first carrying kGroupStart. The five buttons on the right are recognised by RegistryDialog
// through an id range, not one by one.
constexpr ControlTemplate kRegistryControls[] = {
    {kRegistryList, ControlKind::ListBox, "", {7, 7, 220, 110}},
    {kRegistryAdd, ControlKind::Button, "&Add new entry", {234, 7, 80, 14}},
    {kRegistryEdit, ControlKind::Button, "&Edit entry", {234, 24, 80, 14}},
    {kRegistryRemove, ControlKind::Button, "&Remove entry", {234, 41, 80, 14}},
    {kRegistryToggle, ControlKind::Button, "&Toggle Search", {234, 62, 80, 14}},
    {kRegistryMoveToTop, ControlKind::Button, "&Move to top of Search", {234, 79, 80, 14}},
    {kRegistryAutoSearch, ControlKind::CheckBox, "Automatically &search", {7, 124, 120, 10}},
    {kRegistryPosition, ControlKind::RadioButton, "Include at start of search order", {14, 138, 150, 10}, gui::kGroupStart},
    {kRegistryPosition + 1, ControlKind::RadioButton, "Include at end of search order", {14, 150, 150, 10}},
    {kRegistryPosition + 2, ControlKind::RadioButton, "Do not include in search ", {14, 162, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {234, 140, 80, 14}},
    {2, ControlKind::Button, "Cancel", {234, 157, 80, 14}},
};
constexpr DialogTemplate kRegistryTemplate{
    "DB_Reg", "Database Registry", {321, 178}, "MS Shell Dlg", 8, kRegistryControls};

// One radio group of four, with ids running on from kPruneChoiceControl in the order shown. The
// dialog needs no class of its own, since the plain exchange carries the choice.
constexpr ControlTemplate kPruneControls[] = {
    {kPruneChoiceControl, ControlKind::RadioButton, "Clear 25% of cache", {14, 10, 150, 10}, gui::kGroupStart},
    {kPruneChoiceControl + 1, ControlKind::RadioButton, "Clear 50% of cache", {14, 24, 150, 10}},
    {kPruneChoiceControl + 2, ControlKind::RadioButton, "Clear the entire cache", {14, 38, 150, 10}},
    {kPruneChoiceControl + 3, ControlKind::RadioButton, "Don't clear now", {14, 52, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {174, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {174, 24, 50, 14}},
};
constexpr DialogTemplate kPruneTemplate{
    "DB_Prune", "Link Cache Size Exceeded", {231, 70}, "MS Shell Dlg", 8, kPruneControls};

// No control has id 1 here: the default button is kRegBrowseSelect, which is why
// RegistryBrowseDialog ends the dialog for it itself.
constexpr ControlTemplate kRegistryBrowseControls[] = {
    {kRegBrowseList, ControlKind::ListBox, "", {7, 7, 220, 110}},
    {kRegBrowseEdit, ControlKind::Button, "&Edit Registry", {234, 7, 60, 14}},
    {kRegBrowseSelect, ControlKind::DefaultButton, "&Select", {234, 86, 60, 14}},
    {2, ControlKind::Button, "&Cancel", {234, 103, 60, 14}},
};
constexpr DialogTemplate kRegistryBrowseTemplate{
    "DB_RegBrowse", "Select Database from  Registry", {301, 124}, "MS Shell Dlg", 8, kRegistryBrowseControls};

// These ids are shared by the registry entry and the four specification tables, which lets
// RegistryEntryDialog serve all five. A table that leaves out a field simply has no control under
// that id.
constexpr int32_t kEntryAlias = 1172;
constexpr int32_t kEntrySearch = 1173;
// The value under this id is a format id, not the position in the combo box;
// RegistryEntryDialog::exchangeData converts between the two.
constexpr int32_t kEntryFormat = 1177;
constexpr int32_t kEntryName = 340;
constexpr int32_t kEntryServer = 1180;
constexpr int32_t kEntryUser = 1179;
constexpr int32_t kEntryPassword = 1176;

// Id 1186 is the label of the name field. It has an id, unlike the other labels, because
// enableByFormat replaces its text with the format's own label.
constexpr ControlTemplate kEntryControls[] = {
    {-1, ControlKind::Static, "Alias:", {7, 9, 60, 8}},
    {kEntryAlias, ControlKind::Edit, "", {70, 7, 80, 12}},
    {kEntrySearch, ControlKind::CheckBox, "&Include database in auto search ", {160, 8, 140, 10}},
    {-1, ControlKind::Static, "Database type:", {7, 27, 60, 8}},
    {kEntryFormat, ControlKind::ComboBox, "", {70, 25, 230, 12}},
    {1186, ControlKind::Static, "Database name:", {7, 45, 60, 8}},
    {kEntryName, ControlKind::Edit, "", {70, 43, 175, 12}},
    {kSpecBrowseFiles, ControlKind::Button, "Browse Files", {250, 42, 50, 14}},
    {-1, ControlKind::Static, "Server:", {7, 63, 60, 8}},
    {kEntryServer, ControlKind::Edit, "", {70, 61, 230, 12}},
    {-1, ControlKind::Static, "User name:", {7, 81, 60, 8}},
    {kEntryUser, ControlKind::Edit, "", {70, 79, 110, 12}},
    {-1, ControlKind::Static, "Password:", {7, 99, 60, 8}},
    {kEntryPassword, ControlKind::Edit, "", {70, 97, 110, 12}, gui::kPassword},
    {1, ControlKind::DefaultButton, "OK", {194, 118, 50, 14}},
    {2, ControlKind::Button, "Cancel", {250, 118, 50, 14}},
};
constexpr DialogTemplate kEntryTemplate{
    "DB_RegEntry", "Database Registry Entry", {307, 139}, "MS Shell Dlg", 8, kEntryControls};

// The specification dialogs by format kind: the format list, the name and
// alias, and for servers and links their own fields.
constexpr ControlTemplate kNewFileControls[] = {
    {-1, ControlKind::Static, "Database type:", {7, 9, 60, 8}},
    {kEntryFormat, ControlKind::ComboBox, "", {70, 7, 230, 12}},
    {1186, ControlKind::Static, "&DB File name/path:", {7, 27, 62, 8}},
    {kEntryName, ControlKind::Edit, "", {70, 25, 175, 12}},
    {kSpecBrowseFiles, ControlKind::Button, "Browse Files", {250, 24, 50, 14}},
    {-1, ControlKind::Static, "Open as", {7, 45, 60, 8}},
    {kEntryAlias, ControlKind::Edit, "", {70, 43, 80, 12}},
    {kSpecBrowseRegistry, ControlKind::Button, "Browse Registry", {7, 64, 62, 14}},
    {kSpecAddToRegistry, ControlKind::Button, "Add to Registry", {74, 64, 62, 14}},
    {1, ControlKind::DefaultButton, "OK", {194, 64, 50, 14}},
    {2, ControlKind::Button, "Cancel", {250, 64, 50, 14}},
};
// Used for formats of the server kind other than TX_FORMAT_ID_ECOWIN, for which formatChanged asks
// for DB_NEWDB.
constexpr ControlTemplate kNewServerControls[] = {
    {-1, ControlKind::Static, "Database type:", {7, 9, 60, 8}},
    {kEntryFormat, ControlKind::ComboBox, "", {70, 7, 230, 12}},
    {-1, ControlKind::Static, "&Server specification:", {7, 23, 62, 18}},
    {kEntryServer, ControlKind::Edit, "", {70, 25, 230, 12}},
    {-1, ControlKind::Static, "&User name:", {7, 45, 60, 8}},
    {kEntryUser, ControlKind::Edit, "", {70, 43, 110, 12}},
    {-1, ControlKind::Static, "&Password:", {7, 63, 60, 8}},
    {kEntryPassword, ControlKind::Edit, "", {70, 61, 110, 12}, gui::kPassword},
    {1186, ControlKind::Static, "&Database name:", {7, 81, 62, 8}},
    {kEntryName, ControlKind::Edit, "", {70, 79, 175, 12}},
    {kSpecBrowseFiles, ControlKind::Button, "Browse Files", {250, 78, 50, 14}},
    {-1, ControlKind::Static, "Open as", {7, 99, 60, 8}},
    {kEntryAlias, ControlKind::Edit, "", {70, 97, 80, 12}},
    {kSpecBrowseRegistry, ControlKind::Button, "Browse Registry", {7, 118, 62, 14}},
    {kSpecAddToRegistry, ControlKind::Button, "Add to Registry", {74, 118, 62, 14}},
    {1, ControlKind::DefaultButton, "OK", {194, 118, 50, 14}},
    {2, ControlKind::Button, "Cancel", {250, 118, 50, 14}},
};
constexpr ControlTemplate kNewLinkControls[] = {
    {-1, ControlKind::Static, "Database type:", {7, 9, 60, 8}},
    {kEntryFormat, ControlKind::ComboBox, "", {70, 7, 230, 12}},
    {1186, ControlKind::Static, "Cache name/path:", {7, 27, 62, 8}},
    {kEntryName, ControlKind::Edit, "", {70, 25, 175, 12}},
    {kSpecBrowseFiles, ControlKind::Button, "Browse Files", {250, 24, 50, 14}},
    {-1, ControlKind::Static, "Connection name:", {7, 45, 62, 8}},
    {1175, ControlKind::Edit, "", {70, 43, 230, 12}},
    {-1, ControlKind::Static, "KVB Databank:", {7, 63, 62, 8}},
    {1171, ControlKind::Edit, "", {70, 61, 110, 12}},
    {-1, ControlKind::Static, "Local  &Password:", {7, 81, 62, 8}},
    {kEntryPassword, ControlKind::Edit, "", {70, 79, 110, 12}, gui::kPassword},
    {-1, ControlKind::Static, "Open as", {7, 99, 60, 8}},
    {kEntryAlias, ControlKind::Edit, "", {70, 97, 80, 12}},
    {kSpecBrowseRegistry, ControlKind::Button, "Browse Registry", {7, 118, 62, 14}},
    {kSpecAddToRegistry, ControlKind::Button, "Add to Registry", {74, 118, 62, 14}},
    {1, ControlKind::DefaultButton, "OK", {194, 118, 50, 14}},
    {2, ControlKind::Button, "Cancel", {250, 118, 50, 14}},
};
// The rows match the file form except for the label of the name field; there is no server, user or
// password control.
constexpr ControlTemplate kNewDbControls[] = {
    {-1, ControlKind::Static, "Database type:", {7, 9, 60, 8}},
    {kEntryFormat, ControlKind::ComboBox, "", {70, 7, 230, 12}},
    {1186, ControlKind::Static, "Database name:", {7, 27, 62, 8}},
    {kEntryName, ControlKind::Edit, "", {70, 25, 175, 12}},
    {kSpecBrowseFiles, ControlKind::Button, "Browse Files", {250, 24, 50, 14}},
    {-1, ControlKind::Static, "Open as", {7, 45, 60, 8}},
    {kEntryAlias, ControlKind::Edit, "", {70, 43, 80, 12}},
    {kSpecBrowseRegistry, ControlKind::Button, "Browse Registry", {7, 64, 62, 14}},
    {kSpecAddToRegistry, ControlKind::Button, "Add to Registry", {74, 64, 62, 14}},
    {1, ControlKind::DefaultButton, "OK", {194, 64, 50, 14}},
    {2, ControlKind::Button, "Cancel", {250, 64, 50, 14}},
};
// formatChanged compares these names exactly, case included, with the template the dialog was
// opened with, and installDatabaseDialogs registers the same names. A name changed in one place
// must change in all three.
constexpr DialogTemplate kSpecificationTemplates[] = {
    {"DB_NewFile", "Database Specification", {307, 85}, "MS Shell Dlg", 8, kNewFileControls},
    {"DB_NewServer", "Database Specification", {307, 139}, "MS Shell Dlg", 8, kNewServerControls},
    {"DB_NewLink", "Database Specification", {307, 139}, "MS Shell Dlg", 8, kNewLinkControls},
    {"DB_NEWDB", "Database Specification", {307, 85}, "MS Shell Dlg", 8, kNewDbControls},
};

// The bool exists for its initialiser, which registers the templates as a side effect. It runs
// before installDatabaseDialogs can be entered, at the latest on the first use of this unit, so
// the factories added there find their templates. The fetch template is not in this list;
// installDatabaseDialogs registers it itself.
const bool kTemplatesRegistered = [] {
  for (const DialogTemplate& t : kSpecificationTemplates) gui::registerDialogTemplate(t);
  for (const DialogTemplate& t : kLoginTemplates) gui::registerDialogTemplate(t);
  gui::registerDialogTemplate(kAdvancedTemplate);
  gui::registerDialogTemplate(kBrowseTemplate);
  gui::registerDialogTemplate(kLinkOptionsTemplate);
  gui::registerDialogTemplate(kRegistryTemplate);
  gui::registerDialogTemplate(kRegistryBrowseTemplate);
  gui::registerDialogTemplate(kPruneTemplate);
  gui::registerDialogTemplate(kEntryTemplate);
  return true;
}();

// The login prompts: the error forms show their message in red, and with a
// user name filled and no password the password field takes the focus.
class UserIdDialog final : public gui::RequestDialog {
 public:
  // Both flags come from the name: "DB_PasswordDlg_Err" sets both and shows kBadPassword,
  // "DB_UserIDDlg_Err" sets only errorForm_ and shows kBadLogin, and "DB_UsernameDlg" sets
  // neither.
  UserIdDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), errorForm_(request.templateName.ends_with("_Err")),
        passwordOnly_(request.templateName.starts_with("DB_PasswordDlg")) {}

 protected:
  // The capacity counts the terminator, as the 8 for seven characters in LinkOptionsDialog does,
  // so a field here takes 47 characters.
  int32_t textCapacity(int32_t /*id*/) const override { return 48; }
  // The base runs first because it puts the request's texts into the edits, and the focus rule at
  // the end reads them.
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (QWidget* message = item(dblogin::kMessage); message != nullptr && errorForm_) {
      setItemText(dblogin::kMessage, passwordOnly_ ? kBadPassword : kBadLogin);
      // A copy of the message's own palette with one colour changed, so that its other colours
      // stay as they were.
      QPalette red = message->palette();
      red.setColor(QPalette::WindowText, Qt::red);
      message->setPalette(red);
      message->setAutoFillBackground(false);
      showItem(dblogin::kMessage, true);
    }
    auto* user = qobject_cast<QLineEdit*>(item(dblogin::kUser));
    auto* password = qobject_cast<QLineEdit*>(item(dblogin::kPassword));
    // With "anna" as user and no password the cursor goes to the password. With both empty, or
    // both filled, the focus stays where the base left it.
    if (user != nullptr && password != nullptr && !user->text().isEmpty() && password->text().isEmpty()) {
      password->setFocus();
    }
  }

 private:
  bool errorForm_;
  bool passwordOnly_;
};

// Each field holds at most seven characters; the reset buttons hand the
// typed values back so that the dialog returns with them after the reset.
class LinkOptionsDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 8; }
  void onCommand(int32_t id) override {
    // The dialog ends with the button's own id, so the caller can tell a reset from OK and still
    // gets the typed days, sizes and timeouts. Other ids, OK and Cancel among them, go to the
    // base.
    if (id == kLinkResetCache || id == kLinkResetAndClear) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }
};

// The registry's own buttons hand the list's selection, the check box and
// the position back; the engine changes the registry and shows it again.
class RegistryDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onCommand(int32_t id) override {
    // A range test: the five buttons must have ids between these two, and no other control of the
    // dialog may have one in between. A new registry button outside the range would reach the base
    // instead.
    if (id >= kRegistryAdd && id <= kRegistryMoveToTop) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }
};

// The registry browse ends with its edit and select buttons.
class RegistryBrowseDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onCommand(int32_t id) override {
    // The id that ends the dialog tells the caller whether to edit the registry or to use the
    // selected entry; the list's selection goes out with either. Cancel is left to the base.
    if (id == kRegBrowseEdit || id == kRegBrowseSelect) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }
};

// The registry entry: the format list holds every format that has an
// attribute row and is not create-only, by description; the record's format
// id goes in and out through the list position, and the format's flags
// enable the name, server, user and password.
class RegistryEntryDialog final : public gui::RequestDialog {
 public:
  // The format list is built here, before the controls are filled, because exchangeData turns ids
  // into positions with it. The template name and the opening format are kept for formatChanged to
  // compare with.
  RegistryEntryDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        registryEntry_(request.templateName == "DB_RegEntry"),
        templateName_(request.templateName),
        openedFormat_(request.values.number(kEntryFormat)) {
    // A new database or a copy's destination offers the formats that can be
    // made; the others those that are not create-only.
    const bool creating = request.caption == "New Database" || request.caption == "Copy Destination";
    // The engine's list ends with a 0 id. An id without an attribute row is left out, and
    // exchangeData relies on that when it reads the description of each kept id without a null
    // test.
    for (const int* id = get_format_list(); id != nullptr && *id != 0; ++id) {
      const tx_format_entry* row = get_format_attributes(*id);
      if (row == nullptr) continue;
      // A format flagged only as creatable is offered in both cases, one flagged create-only only
      // when creating, and one with neither flag only when not creating.
      const bool offered = creating ? (row->flags & (TX_FORMAT_CREATABLE | TX_FORMAT_CREATE_ONLY)) != 0
                                    : (row->flags & TX_FORMAT_CREATE_ONLY) == 0;
      if (offered) formats_.push_back(*id);
    }
  }

 protected:
  bool exchangeData(bool save) override {
    // The base goes first so that the format id written below is what remains under kEntryFormat,
    // whatever the base stored for the combo box.
    if (!RequestDialog::exchangeData(save)) return false;
    auto* combo = qobject_cast<QComboBox*>(item(kEntryFormat));
    if (combo == nullptr) return true;
    if (save) {
      const int index = combo->currentIndex();
      // The position is turned into an id: with formats_ {1, 4, 9}, position 2 saves 9. Without a
      // valid position, as with an empty list, 1 is saved, the same fallback as in currentFormat.
      record().setNumber(kEntryFormat, index >= 0 && index < static_cast<int>(formats_.size()) ? formats_[index] : 1);
      return true;
    }
    // The load may run more than once; without clearing, the entries would pile up and no longer
    // line up with formats_.
    combo->clear();
    for (int32_t id : formats_) combo->addItem(ui::qt::toQString(get_format_attributes(id)->description));
    // The reverse way: with formats_ {1, 4, 9} a recorded 4 selects position 1. An id that is not
    // offered selects the first entry, so a save without further input then records that first
    // format.
    const auto found = std::find(formats_.begin(), formats_.end(), record().number(kEntryFormat));
    combo->setCurrentIndex(found == formats_.end() ? 0 : static_cast<int>(found - formats_.begin()));
    return true;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* combo = qobject_cast<QComboBox*>(item(kEntryFormat))) {
      // Connected after the base's initialisation, so selection changes made during it do not
      // reach formatChanged and cannot end a dialog that is only just opening. The lambda holds
      // this, so the combo box must not outlive the dialog.
      QObject::connect(combo, &QComboBox::currentIndexChanged, [this](int) { formatChanged(); });
    }
    // Called directly because the opening format causes no change signal once the handler is
    // connected.
    enableByFormat();
  }
  void onCommand(int32_t id) override {
    // The file or bank browse, the registry browse and "Add to Registry" run
    // over the answer; the dialog is shown again afterwards.
    if (id == kSpecBrowseFiles || (!registryEntry_ && (id == kSpecBrowseRegistry || id == kSpecAddToRegistry))) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  int32_t currentFormat() const {
    const auto* combo = qobject_cast<const QComboBox*>(item(kEntryFormat));
    const int index = combo != nullptr ? combo->currentIndex() : -1;
    return index >= 0 && index < static_cast<int>(formats_.size()) ? formats_[index] : 1;
  }
  // A format of another template (or another server, or another browse
  // kind) empties the database fields and ends the dialog, which the
  // runner opens again with the new format's template; the alias stays.
  void formatChanged() {
    const int32_t format = currentFormat();
    // The registry entry has one template for all formats, so there a change only enables and
    // disables fields. Going back to the opening format needs no new template either.
    if (!registryEntry_ && format != openedFormat_) {
      const int32_t kind = formatKind(format);
      const char* wanted = kind == TX_FORMAT_KIND_SERVER
                               ? (format == TX_FORMAT_ID_ECOWIN ? "DB_NEWDB" : "DB_NewServer")
                               : (kind == TX_FORMAT_KIND_LINK ? "DB_NewLink" : "DB_NewFile");
      // A format without an attribute row counts as having no flags. Only the bank-listing bit is
      // compared, since it decides what the browse button does.
      const tx_format_entry* before = get_format_attributes(openedFormat_);
      const tx_format_entry* after = get_format_attributes(format);
      const bool browseKindChanged = ((before != nullptr ? before->flags : 0) & TX_FORMAT_LISTS_DATABASES) !=
                                     ((after != nullptr ? after->flags : 0) & TX_FORMAT_LISTS_DATABASES);
      // From one file format to another with the same browse kind, nothing here holds and the
      // dialog stays open with its texts. A change to a server format reopens it even when the
      // template is the same.
      if (templateName_ != wanted || kind == TX_FORMAT_KIND_SERVER || browseKindChanged) {
        // Emptied before the dialog ends, so that the values handed back no longer hold the old
        // format's name, password, user and server. The alias is not in the list, which is how it
        // survives.
        for (const int32_t id : {kEntryName, kEntryPassword, kEntryUser, kEntryServer}) setItemText(id, "");
        // kEntryFormat as the ending id tells the runner that the format changed, as opposed to
        // OK, Cancel or one of the browse buttons.
        endWithValues(kEntryFormat);
        return;
      }
    }
    enableByFormat();
  }

  // Sets the button text, the name label and the enabled state of four fields from the flags of
  // the selected format. A format without a row has flags 0, which disables all four and leaves
  // the button at "Browse Files".
  void enableByFormat() {
    const auto* combo = qobject_cast<QComboBox*>(item(kEntryFormat));
    const int index = combo != nullptr ? combo->currentIndex() : -1;
    const int32_t format = index >= 0 && index < static_cast<int>(formats_.size()) ? formats_[index] : 1;
    const tx_format_entry* row = get_format_attributes(format);
    const int flags = row != nullptr ? row->flags : 0;
    // A server whose banks are browsed has "Browse" for "Browse Files"; the
    // name's label is the format's own unless that is plain "Database".
    setItemText(kSpecBrowseFiles, (flags & TX_FORMAT_LISTS_DATABASES) != 0 ? "Browse" : "Browse Files");
    // The label may be null or empty. A label "Bank" becomes "Bank:" in front of the name field.
    if (const char* label = row != nullptr ? row->dbidlabel : nullptr;
        label != nullptr && label[0] != '\0' && std::string_view(label) != "Database") {
      setItemText(1186, std::string(label) + ":");
    }
    enableItem(kEntryName, (flags & TX_FORMAT_NAMED_DATABASES) != 0);
    enableItem(kEntryServer, (flags & TX_FORMAT_NEEDS_SERVER) != 0);
    // Either flag opens the field, whether the format needs a password or merely takes one. The
    // user name follows the same rule except for the link format, where only TX_FORMAT_NEEDS_USER
    // counts.
    enableItem(kEntryPassword, (flags & (TX_FORMAT_NEEDS_PASSWORD | TX_FORMAT_TAKES_PASSWORD)) != 0);
    // A link's user name is not edited in the registry entry.
    enableItem(kEntryUser, format == TX_FORMAT_ID_LINK
                               ? (flags & TX_FORMAT_NEEDS_USER) != 0 && !registryEntry_
                               : (flags & (TX_FORMAT_NEEDS_USER | TX_FORMAT_TAKES_USER)) != 0);
  }

  // True for DB_RegEntry only. The specification forms, where it is false, can reopen with another
  // template and have the two registry buttons.
  bool registryEntry_;
  std::string templateName_;
  // The format the request came with. It stays fixed while the dialog is open, as the reference
  // for formatChanged.
  int32_t openedFormat_;
  // Runs parallel to the combo box: entry i of the list is formats_[i]. Sorting or filtering one
  // without the other would save the wrong format.
  std::vector<int32_t> formats_;
};

// The fetch dialog: where to fetch from, the database or folder, the
// objects and the link check box. The edit of the database shows the
// database in database mode, the search order (disabled) while searching
// and the folder of individual files in files mode; each mode keeps its
// own text.
constexpr ControlTemplate kFetchControls[] = {
    {-1, ControlKind::Static, "Fetch from", {7, 9, 50, 8}},
    {fetchdialog::kSource, ControlKind::ComboBox, "", {60, 7, 130, 12}},
    {fetchdialog::kWhereGroup, ControlKind::GroupBox, " &Database Alias or Path:", {7, 25, 240, 34}},
    {fetchdialog::kWhere, ControlKind::Edit, "", {14, 39, 170, 12}},
    {fetchdialog::kBrowse, ControlKind::Button, "&Browse", {190, 38, 50, 14}},
    {fetchdialog::kObjectsGroup, ControlKind::GroupBox, "Objects to fetch", {7, 64, 240, 60}},
    {fetchdialog::kObjects, ControlKind::MultiLineEdit, "", {14, 77, 226, 40}},
    {fetchdialog::kLink, ControlKind::CheckBox, "Link object to database (series and alpha objects only)",
     {7, 130, 240, 10}},
    {1, ControlKind::DefaultButton, "&OK", {254, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {254, 24, 50, 14}},
};
constexpr DialogTemplate kFetchTemplate{fetchdialog::kTemplate, "Fetch", {311, 148}, "MS Shell Dlg", 8,
                                        kFetchControls};

// One edit serves three modes, so the texts live in members and the edit only shows the one of the
// current mode. The folder has no control of its own: kFolder is read from the request and written
// to the record by hand.
class FetchDialog final : public gui::RequestDialog {
 public:
  FetchDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        database_(request.values.text(fetchdialog::kWhere)),
        folder_(request.values.text(fetchdialog::kFolder)) {}

 protected:
  int32_t textCapacity(int32_t id) const override { return id == fetchdialog::kWhere ? 256 : 32244; }
  // On load the base fills the controls first, then showMode puts the right text into the edit. On
  // save the edit's text is first kept for its mode, then the base saves, then both members go
  // into the record.
  bool exchangeData(bool save) override {
    auto* combo = qobject_cast<QComboBox*>(item(fetchdialog::kSource));
    // Filling the controls changes the selection before the texts are in.
    loading_ = !save;
    // Filled only once, so a second load does not double the entries. The positions serve as
    // modes: this order has to agree with kFromDatabase, kFromSearch and kFromFiles.
    if (!save && combo != nullptr && combo->count() == 0)
      combo->addItems({"Database", "Search Databases", "Individual .DB? files"});
    // Must come before the record is written below, or what was typed since the last change of
    // mode would be lost.
    if (save) keepWhereText();
    const bool exchanged = RequestDialog::exchangeData(save);
    loading_ = false;
    if (!exchanged) return false;
    if (save) {
      // Overwrites what the base saved from the edit, which may be the folder or the search text.
      // In files mode with "out" in the edit and "main" as the database, kWhere receives "main"
      // and kFolder "out".
      record().setText(fetchdialog::kWhere, database_);
      record().setText(fetchdialog::kFolder, folder_);
    } else {
      mode_ = currentSource();
      showMode();
    }
    return true;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* combo = qobject_cast<QComboBox*>(item(fetchdialog::kSource))) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, [this](int) {
        // The order matters: the text is kept while mode_ still names the mode that showed it, and
        // only then does mode_ follow the combo box. Reversed, a database name would be stored as
        // the folder.
        if (loading_) return;
        keepWhereText();
        mode_ = currentSource();
        showMode();
      });
    }
  }
  void onCommand(int32_t id) override {
    // Browse runs over the answer and shows the dialog again.
    if (id == fetchdialog::kBrowse) {
      // In the other two modes the command is swallowed and the dialog stays open.
      if (mode_ == fetchdialog::kFromDatabase) endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  int32_t currentSource() const {
    const auto* combo = qobject_cast<const QComboBox*>(item(fetchdialog::kSource));
    // A combo box without a selection reports -1, which is raised to 0, the first entry.
    return combo != nullptr ? std::max(combo->currentIndex(), 0) : fetchdialog::kFromDatabase;
  }
  std::string whereText() const {
    const auto* edit = qobject_cast<const QLineEdit*>(item(fetchdialog::kWhere));
    return edit != nullptr ? ui::qt::fromQString(edit->text()) : std::string();
  }
  // The edit's text belongs to the mode that showed it.
  void keepWhereText() {
    // The search mode keeps nothing: its edit is disabled and shows a fixed text that must not
    // replace the database or the folder.
    if (mode_ == fetchdialog::kFromDatabase) database_ = whereText();
    if (mode_ == fetchdialog::kFromFiles) folder_ = whereText();
  }
  void showMode() {
    const bool files = mode_ == fetchdialog::kFromFiles;
    const bool search = mode_ == fetchdialog::kFromSearch;
    setItemText(fetchdialog::kWhereGroup, files ? " &Path for DB Files:" : " &Database Alias or Path:");
    std::string shown = files ? folder_ : search ? std::string(fetchdialog::kSearchText) : database_;
    // With no database given, the default entry's name is offered. It is only shown at first, but
    // keepWhereText reads it back from the edit, so it becomes the database on OK or on a change
    // of mode.
    if (!files && !search && shown.empty()) {
      if (const DBRegistryEntry* entry = defaultDatabase()) shown = entry->name;
    }
    setItemText(fetchdialog::kWhere, shown);
    enableItem(fetchdialog::kWhere, !search);
    enableItem(fetchdialog::kBrowse, mode_ == fetchdialog::kFromDatabase);
  }

  std::string database_;
  std::string folder_;
  // The mode whose text the edit shows now. It lags behind the combo box until the change handler
  // has kept the old text.
  int32_t mode_ = fetchdialog::kFromDatabase;
  // Set while a load fills the controls; the change handler returns at once then, since the edit
  // does not yet hold a text that belongs to mode_.
  bool loading_ = false;
};

// The limits of the advanced query's select list, where clause and order word.
class AdvancedQueryDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The last value applies to each remaining id, which in this form leaves the order word as the
  // only other edit.
  int32_t textCapacity(int32_t id) const override {
    return id == kAdvancedSelectEdit ? 256 : (id == kAdvancedWhereEdit ? 3000 : 64);
  }
};

// The label and message are shown, not edited: their texts go in before the
// exchange, which moves only the edits.
std::unique_ptr<gui::RequestDialog> makeLogin(const ui::DialogRequest& request, QWidget* owner) {
  ui::DialogRequest shown = request;
  // Read before the values are replaced by an empty set, which would take the label with it.
  const std::string label = shown.values.text(dblogin::kLabel);
  shown.values = ui::DialogValues{};
  // Only the user name and the password are passed on. Template name and caption stay in the copy,
  // so UserIdDialog can still tell its form.
  for (const auto& [id, text] : request.values.texts()) {
    if (id == dblogin::kUser || id == dblogin::kPassword) shown.values.setText(id, text);
  }
  auto dialog = std::make_unique<UserIdDialog>(shown, owner);
  dialog->setItemText(dblogin::kLabel, label);
  return dialog;
}

// Splits a line at its tabs into exactly four fields: "B1\tROOT\tMain" gives "B1", "ROOT", "Main"
// and an empty one. buildBankTree reads them as name, parent, description and tool tip.
std::vector<std::string> tabFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // Fills up missing fields with empty texts and drops those after the fourth, so that callers may
  // index 0 to 3 without a size test.
  fields.resize(4);
  return fields;
}

// The bank list comes in and the chosen bank's name goes out through the
// request's values (kBankListText, kBankChosenName).
class BrowseBanksDialog final : public gui::RequestDialog {
 public:
  BrowseBanksDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), listText_(request.values.text(kBankListText)),
        initial_(request.values.text(kBankChosenName)) {
    // The template's list place holds the tree.
    QWidget* place = DialogWindow::item(kBankTree);
    // The tree is a child of the dialog, which deletes it.
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (place != nullptr) {
      tree_->setGeometry(place->geometry());
      place->hide();
    }
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, [this] { updateOk(); });
    // A double click counts as OK only where OK is enabled, that is on an item without children;
    // on a parent it selects nothing for the answer.
    QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, [this] {
      if (QWidget* ok = item(1); ok != nullptr && ok->isEnabled()) onCommand(1);
    });
  }

  // Makes the tree the control behind kBankTree for callers of item. The constructor asks
  // DialogWindow::item instead, because it needs the list box of the template and tree_ is not yet
  // set at that point.
  QWidget* item(int32_t id) const override { return id == kBankTree ? tree_ : RequestDialog::item(id); }

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    buildBankTree(*tree_, listText_);
    QTreeWidgetItem* chosen = nullptr;
    // Stops at the first item whose name equals the initial one. With no match the first top-level
    // item becomes current, and an empty list leaves none.
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr && chosen == nullptr; ++it) {
      if (bankName(**it) == initial_) chosen = *it;
    }
    if (chosen == nullptr && tree_->topLevelItemCount() > 0) chosen = tree_->topLevelItem(0);
    if (chosen != nullptr) tree_->setCurrentItem(chosen);
    // Needed for the empty tree as well: no item becomes current there, so no signal would disable
    // OK.
    updateOk();
  }

  void onCommand(int32_t id) override {
    if (id == 1) {
      QTreeWidgetItem* current = tree_->currentItem();
      if (current == nullptr) {
        (void)ui::messageBox("MSG_EXCLAMATION", "You must select a row");
        return;
      }
      // Stored before the base handles OK, since that ends the dialog and the tree is not a
      // control whose value the plain exchange carries.
      record().setText(kBankChosenName, bankName(*current));
    }
    RequestDialog::onCommand(id);
  }

 private:
  static std::string bankName(const QTreeWidgetItem& item) {
    // Undoes the label made by buildBankTree: "B1 (Main)" gives "B1", and a text without " (" is
    // taken whole. A parent that was relabelled with its description gives that description, so
    // the bank's name is to be had from the leaves.
    const std::string text = ui::qt::fromQString(item.text(0));
    return trimmedText(std::string_view(text).substr(0, text.find(" (")), BlankSet::kSpaceTabReturn);
  }
  void updateOk() {
    const QTreeWidgetItem* current = tree_->currentItem();
    // Only a leaf can be chosen; an item with children is a group.
    enableItem(1, current != nullptr && current->childCount() == 0);
  }

  QTreeWidget* tree_ = nullptr;
  std::string listText_;
  std::string initial_;
};

}  // namespace

// Builds the tree in two passes: the first makes and links the items in the order of the lines,
// the second shortens the labels of those that have children. A line may name a parent whose own
// line comes later or not at all.
void buildBankTree(QTreeWidget& tree, std::string_view listText) {
  tree.clear();
  // Finds an item by its plain name, whatever its label says by then. The tree owns the items; the
  // map only points to them.
  std::map<std::string, QTreeWidgetItem*> byName;
  auto textOf = [](const std::string& name, const std::string& description) {
    return description.empty() ? name : name + " (" + description + ")";
  };
  size_t start = 0;
  while (start <= listText.size()) {
    const size_t end = listText.find('\n', start);
    const std::string line = trimmedText(
        listText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
        BlankSet::kSpaceTabReturn);
    // After the last line start is set past the end, which stops the loop. A text ending in a
    // newline gets one more round with an empty line, which is skipped.
    start = end == std::string_view::npos ? listText.size() + 1 : end + 1;
    if (line.empty()) continue;
    const std::vector<std::string> f = tabFields(line);
    const std::string& name = f[0];
    const std::string& parentName = f[1];
    QTreeWidgetItem* parent = nullptr;
    if (!parentName.empty()) {
      auto found = byName.find(parentName);
      if (found == byName.end()) {
        // A placeholder at the top level with the bare name as its label. If the parent's own line
        // follows, it is completed then; if not, it stays as it is.
        parent = new QTreeWidgetItem(&tree, QStringList(ui::qt::toQString(parentName)));
        byName.emplace(parentName, parent);
      } else {
        parent = found->second;
      }
    }
    const QString text = ui::qt::toQString(textOf(name, f[2]));
    // A name seen before does not get a second item, so a repeated line updates the tool tip of
    // the first one and may move it.
    if (auto found = byName.find(name); found != byName.end()) {
      // Made earlier as a parent: complete it and move it under its own parent.
      QTreeWidgetItem* existing = found->second;
      // A label with a parenthesis already has its description and is left alone; the placeholder
      // "ROOT" becomes "ROOT (Main)".
      if (!existing->text(0).contains('(')) existing->setText(0, text);
      existing->setToolTip(0, ui::qt::toQString(f[3]));
      // Only an item still at the top level is moved, so the first parent wins. The last test
      // covers a line that names itself as its parent.
      if (parent != nullptr && existing->parent() == nullptr && parent != existing) {
        // The item has to be taken out first, because addChild ignores an item that still belongs
        // to a tree. Taking it out does not delete it, and its children move along with it.
        tree.takeTopLevelItem(tree.indexOfTopLevelItem(existing));
        parent->addChild(existing);
      }
      continue;
    }
    auto* added = parent != nullptr ? new QTreeWidgetItem(parent, QStringList(text))
                                    : new QTreeWidgetItem(&tree, QStringList(text));
    added->setToolTip(0, ui::qt::toQString(f[3]));
    byName.emplace(name, added);
  }
  // Done after all lines are read, since only then is it known which items have children. Leaves
  // keep "name (description)", from which bankName recovers the name.
  for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
    QTreeWidgetItem* node = *it;
    if (node->childCount() == 0) continue;
    const QString text = node->text(0);
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    // From the first opening to the last closing parenthesis: in "ROOT (Main)" these are at 5 and
    // 10, so four characters from 6 on remain, "Main". A parent without a description keeps its
    // name.
    if (open >= 0 && close > open) node->setText(0, text.mid(open + 1, close - open - 1));
  }
  // A single root would otherwise show as one closed line, with the banks to choose from hidden
  // beneath it.
  if (tree.topLevelItemCount() == 1) tree.topLevelItem(0)->setExpanded(true);
}

// Runs the bank browser modally and returns the chosen name, or nothing when it ends other than by
// OK. The list and the initial name travel as request values, which the BrowseBanksDialog
// registered for this template reads in its constructor.
std::optional<std::string> browseBankList(QWidget* owner, std::string_view listText, std::string_view initialName) {
  ui::DialogRequest request;
  request.templateName = "DB_BROWSEBANKS";
  request.values.setText(kBankListText, std::string(listText));
  request.values.setText(kBankChosenName, std::string(initialName));
  const ui::DialogAnswer answer = gui::runRequestDialog(request, owner);
  if (answer.button != ui::kAnswerOk) return std::nullopt;
  return answer.values.text(kBankChosenName);
}

// Has to run before one of these dialogs is requested, since it binds the template names to the
// classes above. Naming kTemplatesRegistered ties the templates' registration to this function and
// keeps the constant in use.
void installDatabaseDialogs() {
  (void)kTemplatesRegistered;
  installQuestionDialogs();
  // All six login names share one factory; the dialog finds out from the name which form it is.
  for (const DialogTemplate& t : kLoginTemplates) gui::registerRequestDialog(t.name, makeLogin);
  gui::registerDialogTemplate(kFetchTemplate);
  gui::registerRequestDialog(fetchdialog::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FetchDialog>(request, owner);
  });
  gui::registerRequestDialog("DB_AdvancedQuery", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<AdvancedQueryDialog>(request, owner);
  });
  gui::registerRequestDialog("DB_Reg", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<RegistryDialog>(request, owner);
  });
  gui::registerRequestDialog("DB_RegBrowse", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<RegistryBrowseDialog>(request, owner);
  });
  // Registered with the base class itself: a radio group with OK and Cancel needs nothing beyond
  // the plain exchange.
  gui::registerRequestDialog("DB_Prune", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
  // The constructor of RegistryEntryDialog tells the registry entry from the four specification
  // forms by the template name, so a further form must be added here and in formatChanged.
  for (const char* name : {"DB_RegEntry", "DB_NewFile", "DB_NewServer", "DB_NewLink", "DB_NEWDB"}) {
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<RegistryEntryDialog>(request, owner);
    });
  }
  gui::registerRequestDialog("DB_BROWSEBANKS", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<BrowseBanksDialog>(request, owner);
  });
  gui::registerRequestDialog("DB_LINK_OPTIONS", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LinkOptionsDialog>(request, owner);
  });
}

}  // namespace tamrix::dbui
