#include "gui/dialogs/object_name_dialogs.h"

#include "gui/windows/nob_window.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {

namespace {

constexpr ControlTemplate kNameControls[] = {
    {-1, ControlKind::Static, "Name to identify object", {7, 7, 200, 10}},
    {-1, ControlKind::Static, "24 characters maximum, 16 or fewer recommended", {7, 32, 200, 10}},
    {kNameEdit, ControlKind::Edit, "", {7, 18, 200, 12}},
    {-1, ControlKind::Static, "Display name for labeling tables and graphs  (optional)", {7, 48, 200, 10}},
    {kDisplayNameEdit, ControlKind::Edit, "", {7, 59, 200, 12}},
    {1, ControlKind::DefaultButton, "OK", {100, 80, 50, 14}},
    {2, ControlKind::Button, "Cancel", {157, 80, 50, 14}},
};
constexpr DialogTemplate kNameTemplate{kNameDialogTemplate, "Object Name", {214, 101}, "MS Shell Dlg", 8,
                                       kNameControls};
const DialogTemplateRegistration kNameRegistered{kNameTemplate};

// The one-window form keeps Yes to All outside the visible area, hidden
// and disabled; its Cancel keeps the window, and a window about to replace
// it does not open.
constexpr ControlTemplate kUntitledControls[] = {
    {108, ControlKind::Icon, "", {7, 7, 21, 20}},
    {kUntitledText, ControlKind::Static, "", {34, 10, 180, 10}},
    {ui::kAnswerYes, ControlKind::DefaultButton, "Yes", {7, 34, 40, 14}},
    {ui::kAnswerNo, ControlKind::Button, "No", {51, 34, 40, 14}},
    {ui::kAnswerCancel, ControlKind::Button, "Cancel", {95, 34, 40, 14}},
    {kUntitledName, ControlKind::Button, "Name", {139, 34, 40, 14}},
    {kUntitledStore, ControlKind::Button, "Store", {183, 34, 40, 14}},
    {ui::kAnswerYesToAll, ControlKind::Button, "Yes to All", {300, 34, 40, 14}, kHidden | kDisabled},
};
constexpr DialogTemplate kUntitledTemplateTable{
    kUntitledTemplate, "Delete Untitled", {230, 55}, "MS Shell Dlg", 8, kUntitledControls};
const DialogTemplateRegistration kUntitledRegistered{kUntitledTemplateTable};

constexpr ControlTemplate kUntitledAllControls[] = {
    {108, ControlKind::Icon, "", {7, 7, 21, 20}},
    {kUntitledText, ControlKind::Static, "", {34, 10, 220, 10}},
    {ui::kAnswerYes, ControlKind::DefaultButton, "Yes", {7, 34, 40, 14}},
    {ui::kAnswerYesToAll, ControlKind::Button, "Yes to All", {51, 34, 44, 14}},
    {ui::kAnswerNo, ControlKind::Button, "No", {99, 34, 40, 14}},
    {ui::kAnswerCancel, ControlKind::Button, "Cancel", {143, 34, 40, 14}},
    {kUntitledName, ControlKind::Button, "Name", {187, 34, 32, 14}},
    {kUntitledStore, ControlKind::Button, "Store", {223, 34, 32, 14}},
};
constexpr DialogTemplate kUntitledAllTemplateTable{
    kUntitledAllTemplate, "Delete Untitled", {262, 55}, "MS Shell Dlg", 8, kUntitledAllControls};
const DialogTemplateRegistration kUntitledAllRegistered{kUntitledAllTemplateTable};

}  // namespace

NameDialog::NameDialog(QWidget* owner, vstring& name, vstring& displayName)
    : DialogWindow(kNameDialogTemplate, owner), name_(name), displayName_(displayName) {}

bool NameDialog::exchangeData(bool save) {
  if (!save) {
    nameBuffer_ = std::string(name_.view().substr(0, kNameCapacity));
    displayBuffer_ = std::string(displayName_.view().substr(0, kDisplayNameCapacity));
  }
  controls().exchangeLimitedText(save, kNameEdit, nameBuffer_, kNameCapacity);
  controls().exchangeLimitedText(save, kDisplayNameEdit, displayBuffer_, kDisplayNameCapacity);
  if (save) {
    name_.assignView(nameBuffer_);
    displayName_.assignView(displayBuffer_);
  }
  return true;
}

UntitledObDialog::UntitledObDialog(QWidget* owner, nobject& object, bool closingMany)
    : DialogWindow(closingMany ? kUntitledAllTemplate : kUntitledTemplate, owner),
      object_(object),
      closingMany_(closingMany) {}

void UntitledObDialog::onInitialise() {
  DialogWindow::onInitialise();
  setItemText(kUntitledText, "Delete Untitled " + std::string(object_.typeName().view()) + "?");
  if (!closingMany_) {
    enableItem(ui::kAnswerYesToAll, false);
    showItem(ui::kAnswerYesToAll, false);
  }
}

void UntitledObDialog::onCommand(int32_t id) {
  switch (id) {
    case ui::kAnswerYes:
    case ui::kAnswerYesToAll:
    case ui::kAnswerNo:
    case ui::kAnswerCancel: done(id); return;
    case kUntitledName:
      renameObjectWithDialog(&object_);
      // Still without a name: the question stays.
      if (!object_.hasName()) {
        raise();
        return;
      }
      done(ui::kAnswerYes);
      return;
    case kUntitledStore:
      storeObjectToDefaultDatabase(object_);
      if (threadErrorPending()) {
        showThreadError();
        raise();
        return;
      }
      done(ui::kAnswerYes);
      return;
    default: DialogWindow::onCommand(id);
  }
}

void storeObjectToDefaultDatabase(nobject& object) {
  vstring line("STORE");
  theCommandProcessor().dispatch(line, &object, false);
}

}  // namespace tamrix::gui
