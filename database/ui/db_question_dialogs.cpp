#include "database/ui/db_question_dialogs.h"

#include <memory>

#include "database/store_targets.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "workfile/files/helper_workfile.h"

namespace tamrix::dbui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The name a fetched object is to take in the workfile (the ids of
// workfile/files/helper_workfile.h).
constexpr ControlTemplate kFetchNameControls[] = {
    {fetchnamedlg::kMessageText, ControlKind::Static, "", {7, 7, 246, 26}},
    {-1, ControlKind::Static, "Tamrix &name:", {7, 40, 56, 8}},
    {fetchnamedlg::kNameEdit, ControlKind::Edit, "", {66, 38, 110, 12}},
    {fetchnamedlg::kAliasCheck, ControlKind::CheckBox, "Add this name to the database &alias list", {7, 56, 200, 10}},
    {1, ControlKind::DefaultButton, "&OK", {7, 74, 56, 14}},
    {fetchnamedlg::kOkToAll, ControlKind::Button, "Ok to A&ll", {70, 74, 56, 14}},
    {2, ControlKind::Button, "&Cancel", {133, 74, 56, 14}},
    {fetchnamedlg::kCancelAll, ControlKind::Button, "Cancel All", {196, 74, 56, 14}},
};

// A name the database refuses (store_targets.h), and the engine's proposal
// for one copied between databases, which "Ok to All" takes for the rest.
constexpr ControlTemplate kBadObjectNameControls[] = {
    {-1, ControlKind::Static, "The object name you have provided is not allowed in this database.", {7, 7, 230, 18}},
    {-1, ControlKind::Static, "&Enter a valid name for the object:", {7, 30, 200, 8}},
    {kBadObjectNameEdit, ControlKind::Edit, "", {7, 41, 230, 12}},
    {1, ControlKind::DefaultButton, "&OK", {130, 60, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {187, 60, 50, 14}},
};
constexpr ControlTemplate kProposedNameControls[] = {
    {-1, ControlKind::Static, "The object name you have provided is not allowed in this database.", {7, 7, 230, 18}},
    {-1, ControlKind::Static, "&Enter a valid name for the object:", {7, 30, 200, 8}},
    {kBadObjectNameEdit, ControlKind::Edit, "", {7, 41, 230, 12}},
    {1, ControlKind::DefaultButton, "&OK", {73, 60, 50, 14}},
    {ui::kAnswerYesToAll, ControlKind::Button, "Ok to &All", {130, 60, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {187, 60, 50, 14}},
};

// The file a series of a TSD store goes to (the ids of
// lang/command/tsd_commands.cpp).
constexpr ControlTemplate kStoreFileControls[] = {
    {1700, ControlKind::Static, "", {7, 7, 230, 8}},
    {1701, ControlKind::Edit, "", {7, 18, 230, 12}},
    {ui::kAnswerYes, ControlKind::DefaultButton, "&Yes", {16, 38, 50, 14}},
    {ui::kAnswerYesToAll, ControlKind::Button, "&All", {71, 38, 50, 14}},
    {ui::kAnswerNo, ControlKind::Button, "&No", {126, 38, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {181, 38, 50, 14}},
};

// The CBOC service's dialogs (the ids of lang/command/cboc_command.cpp).
constexpr ControlTemplate kFtpFetchControls[] = {
    {-1, ControlKind::Static, "&Series names:", {7, 9, 70, 8}},
    {1302, ControlKind::Edit, "", {80, 7, 180, 12}},
    {-1, ControlKind::Static, "&First year:", {7, 27, 70, 8}},
    {1305, ControlKind::Edit, "", {80, 25, 50, 12}},
    {-1, ControlKind::Static, "&Last year:", {140, 27, 60, 8}},
    {1306, ControlKind::Edit, "", {210, 25, 50, 12}},
    {-1, ControlKind::Static, "&Database:", {7, 45, 70, 8}},
    {1315, ControlKind::ComboBox, "", {80, 43, 180, 60}},
    {-1, ControlKind::Static, "&Output file:", {7, 63, 70, 8}},
    {1303, ControlKind::Edit, "", {80, 61, 180, 12}},
    {1301, ControlKind::CheckBox, "&Merge data into current workfile", {7, 81, 200, 10}},
    {1300, ControlKind::CheckBox, "&Keep TSD Output file", {7, 93, 200, 10}},
    {1319, ControlKind::CheckBox, "Dis&play Log file", {7, 105, 200, 10}},
    {998, ControlKind::Button, "Pass&word...", {7, 122, 56, 14}},
    {999, ControlKind::Button, "Confi&gure...", {68, 122, 56, 14}},
    {1, ControlKind::DefaultButton, "OK", {153, 122, 50, 14}},
    {2, ControlKind::Button, "Cancel", {210, 122, 50, 14}},
};
constexpr ControlTemplate kFtpConfigControls[] = {
    {-1, ControlKind::Static, "&Host name:", {7, 9, 80, 8}},
    {1310, ControlKind::Edit, "", {90, 7, 170, 12}},
    {-1, ControlKind::Static, "FTP &user name:", {7, 27, 80, 8}},
    {1311, ControlKind::Edit, "", {90, 25, 170, 12}},
    {-1, ControlKind::Static, "CBOC I&nput path:", {7, 45, 80, 8}},
    {1316, ControlKind::Edit, "", {90, 43, 170, 12}},
    {-1, ControlKind::Static, "CBOC D&ata path:", {7, 63, 80, 8}},
    {1317, ControlKind::Edit, "", {90, 61, 170, 12}},
    {-1, ControlKind::Static, "&Status file:", {7, 81, 80, 8}},
    {1320, ControlKind::Edit, "", {90, 79, 170, 12}},
    {-1, ControlKind::Static, "&Polling delay:", {7, 99, 80, 8}},
    {1321, ControlKind::Edit, "", {90, 97, 30, 12}},
    {1, ControlKind::DefaultButton, "OK", {153, 117, 50, 14}},
    {2, ControlKind::Button, "Cancel", {210, 117, 50, 14}},
};
constexpr ControlTemplate kFtpPasswordControls[] = {
    {-1, ControlKind::Static, "&User name:", {7, 9, 60, 8}},
    {1312, ControlKind::Edit, "", {70, 7, 150, 12}},
    {-1, ControlKind::Static, "P&roject:", {7, 27, 60, 8}},
    {1314, ControlKind::Edit, "", {70, 25, 150, 12}},
    {-1, ControlKind::Static, "&Password:", {7, 45, 60, 8}},
    {1313, ControlKind::Edit, "", {70, 43, 150, 12}, gui::kPassword},
    {1, ControlKind::DefaultButton, "OK", {113, 63, 50, 14}},
    {2, ControlKind::Button, "Cancel", {170, 63, 50, 14}},
};

// The Haver and KVB databases' fetch questions (the ids of
// lang/command/haver_commands.cpp and kvb_commands.cpp); their records keep
// one flag per radio button.
constexpr ControlTemplate kHaverControls[] = {
    {-1, ControlKind::Static, "&Database:", {7, 9, 60, 8}},
    {977, ControlKind::Edit, "", {70, 7, 190, 12}},
    {-1, ControlKind::Static, "&Series names:", {7, 27, 60, 8}},
    {978, ControlKind::Edit, "", {70, 25, 190, 12}},
    {975, ControlKind::RadioButton, "&Import to workfile", {7, 45, 200, 10}, gui::kGroupStart},
    {976, ControlKind::RadioButton, "Dis&play description on status line", {7, 57, 200, 10}},
    {1, ControlKind::DefaultButton, "OK", {153, 75, 50, 14}},
    {2, ControlKind::Button, "Cancel", {210, 75, 50, 14}},
};
constexpr ControlTemplate kMarrowbyControls[] = {
    {-1, ControlKind::GroupBox, "KVB &series name(s)", {7, 7, 253, 32}},
    {868, ControlKind::Edit, "", {14, 20, 239, 12}},
    {-1, ControlKind::GroupBox, "Data destination", {7, 45, 253, 50}},
    {865, ControlKind::RadioButton, "&Import to workfile", {14, 57, 230, 10}, gui::kGroupStart},
    {867, ControlKind::RadioButton, "Dis&play description on status line", {14, 69, 230, 10}},
    {866, ControlKind::RadioButton, "Copy to .DB &files (path allowed in name)", {14, 81, 230, 10}},
    {1, ControlKind::DefaultButton, "OK", {153, 101, 50, 14}},
    {2, ControlKind::Button, "Cancel", {210, 101, 50, 14}},
};

constexpr DialogTemplate kTemplates[] = {
    {fetchnamedlg::kTemplate, "Tamrix Name", {260, 95}, "MS Shell Dlg", 8, kFetchNameControls},
    {kBadObjectNameDialog, "Invalid Object Name", {244, 81}, "MS Shell Dlg", 8, kBadObjectNameControls},
    {kProposedNameDialog, "Invalid Object Name", {244, 81}, "MS Shell Dlg", 8, kProposedNameControls},
    {"DB_StoreDB", "Store", {244, 59}, "MS Shell Dlg", 8, kStoreFileControls},
    {"FtpFetchDlg", "CBOC Fetch", {267, 143}, "MS Shell Dlg", 8, kFtpFetchControls},
    {"FtpConfigDlg", "Configure CBOC options", {267, 138}, "MS Shell Dlg", 8, kFtpConfigControls},
    {"FtpPasswordDlg", "CBOC User Identification", {227, 84}, "MS Shell Dlg", 8, kFtpPasswordControls},
    {"IO_Haver", "Haver Database", {267, 96}, "MS Shell Dlg", 8, kHaverControls},
    {"IO_Marrowby", "KVB Basic Economics Database", {267, 122}, "MS Shell Dlg", 8, kMarrowbyControls},
};

// A dialog's own buttons (Ok to All, No, Password...) end it with their id
// and the controls' values.
class QuestionDialog final : public gui::RequestDialog {
 public:
  QuestionDialog(const ui::DialogRequest& request, QWidget* owner, bool radiosAsFlags)
      : RequestDialog(request, owner, radiosAsFlags) {}

 protected:
  void onCommand(int32_t id) override {
    if (id == 2 || id == 1) {
      RequestDialog::onCommand(id);
      return;
    }
    endWithValues(id);
  }
};

}  // namespace

void installQuestionDialogs() {
  for (const DialogTemplate& t : kTemplates) {
    gui::registerDialogTemplate(t);
    const bool flags = t.name == "IO_Haver" || t.name == "IO_Marrowby";
    gui::registerRequestDialog(t.name, [flags](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<QuestionDialog>(request, owner, flags);
    });
  }
}

}  // namespace tamrix::dbui
