/*
 * Puts up the find and replace dialogs of a text pane and turns their buttons into searches and
 * replacements in its editor. One class serves both: a flag set at construction picks the
 * template, the fields exchanged and the search direction. Starting the dialog fills the fields
 * from the caller's text, and each action button first reads the controls back into them, then
 * calls the editor. The searching itself is left to the editor.
 */
#include "output/text/ui/find_dialog.h"

#include "output/text/ui/edit_client.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Down takes the id right after kUp, so the two buttons form one radio group whose index is the
// direction: 0 is up, 1 is down.
constexpr ControlTemplate kFindControls[] = {
    {-1, ControlKind::Static, "Fi&nd what:", {5, 7, 40, 8}},
    {finddialog::kFindText, ControlKind::Edit, "", {47, 5, 128, 12}},
    {finddialog::kWholeWord, ControlKind::CheckBox, "Match &whole word only", {5, 26, 100, 10}},
    {finddialog::kMatchCase, ControlKind::CheckBox, "Match &case", {5, 42, 64, 10}},
    {-1, ControlKind::GroupBox, "Direction", {107, 26, 68, 28}},
    {finddialog::kUp, ControlKind::RadioButton, "&Up", {111, 38, 25, 12}, gui::kGroupStart},
    {finddialog::kUp + 1, ControlKind::RadioButton, "&Down", {138, 38, 35, 12}},
    {finddialog::kFindNext, ControlKind::DefaultButton, "&Find Next", {182, 5, 50, 14}},
    {2, ControlKind::Button, "Cancel", {182, 23, 50, 14}},
};
constexpr DialogTemplate kFindTemplate{"FIND", "Find", {236, 62}, "MS Shell Dlg", 8, kFindControls};
const gui::DialogTemplateRegistration kFindRegistered{kFindTemplate};

constexpr ControlTemplate kReplaceControls[] = {
    {-1, ControlKind::Static, "Fi&nd what:", {4, 9, 48, 8}},
    {finddialog::kFindText, ControlKind::Edit, "", {54, 7, 114, 12}},
    {-1, ControlKind::Static, "Re&place with:", {4, 26, 48, 8}},
    {finddialog::kReplaceText, ControlKind::Edit, "", {54, 24, 114, 12}},
    {finddialog::kWholeWord, ControlKind::CheckBox, "Match &whole word only", {5, 46, 104, 12}},
    {finddialog::kMatchCase, ControlKind::CheckBox, "Match &case", {5, 62, 59, 12}},
    {finddialog::kFindNext, ControlKind::DefaultButton, "&Find Next", {174, 4, 50, 14}},
    {finddialog::kReplace, ControlKind::Button, "&Replace", {174, 21, 50, 14}},
    {finddialog::kReplaceAll, ControlKind::Button, "Replace &All", {174, 38, 50, 14}},
    {2, ControlKind::Button, "Cancel", {174, 55, 50, 14}},
};
constexpr DialogTemplate kReplaceTemplate{"REPLACE", "Replace", {230, 94}, "MS Shell Dlg", 8, kReplaceControls};
const gui::DialogTemplateRegistration kReplaceRegistered{kReplaceTemplate};

}  // namespace

// The names passed here must match those in the two templates above. The editor is used on every
// button press, so it must outlive the dialog's use.
FindReplaceDialog::FindReplaceDialog(TEditClient& editor, bool replace)
    : DialogWindow(replace ? "REPLACE" : "FIND", editor.window(), true), editor_(editor), replace_(replace) {
  setModal(false);
}

// Only the search text and direction are set afresh; the check boxes and replacement text show
// what their fields already hold. Text longer than kFindCapacity - 1 bytes is cut, while shorter
// or empty text passes whole.
void FindReplaceDialog::start(std::string_view findText) {
  find_ = std::string(findText.substr(0, finddialog::kFindCapacity - 1));
  direction_ = 1;
  reopen();
  initialise();
  (void)exchangeData(false);
}

// Moves values from controls to fields when save is true, the other way when false. The branch
// follows the templates: only REPLACE has the replacement edit, only FIND the direction buttons.
bool FindReplaceDialog::exchangeData(bool save) {
  controls().exchangeLimitedText(save, finddialog::kFindText, find_, finddialog::kFindCapacity);
  controls().exchangeCheck(save, finddialog::kWholeWord, wholeWord_);
  controls().exchangeCheck(save, finddialog::kMatchCase, matchCase_);
  if (replace_) {
    controls().exchangeLimitedText(save, finddialog::kReplaceText, with_, finddialog::kReplaceCapacity);
  } else {
    controls().exchangeRadio(save, finddialog::kUp, direction_);
  }
  return true;
}

void FindReplaceDialog::onCommand(int32_t id) {
  if (id != finddialog::kFindNext && id != finddialog::kReplace && id != finddialog::kReplaceAll) {
    DialogWindow::onCommand(id);
    return;
  }
  (void)exchangeData(true);
  const bool whole = wholeWord_ != 0;
  const bool cased = matchCase_ != 0;
  // Replacing always searches down.
  switch (id) {
    case finddialog::kFindNext:
      (void)editor_.findText(find_, replace_ || direction_ != 0, whole, cased);
      break;
    case finddialog::kReplace: (void)editor_.replaceText(find_, with_, whole, cased); break;
    // Only this case keeps the editor's result, the count from replaceAll.
    default: replaced_ = editor_.replaceAll(find_, with_, whole, cased); break;
  }
}

}  // namespace tamrix
