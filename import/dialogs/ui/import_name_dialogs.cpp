/*
 * Lays out three small import dialogs as control tables and turns their buttons into results. The
 * rename and index dialogs hold the caller's import settings by reference, so the settings must
 * outlive them; each acts on OK, stays open after an error, and leaves other commands to the base
 * class. The clash dialog knows no settings: it takes its message from a request and ends with a
 * number that encodes both the action and whether it applies to all. The templates are registered
 * by the install function at the end.
 */
#include "import/dialogs/ui/import_name_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "data/series/series.h"
#include "gui/dialogs/dialog_template.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/import_into_workfile.h"
#include "import/merge/rename_patterns.h"
#include "import/transfer/display_formats.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/display_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace nd = namedlg;

// Longest texts accepted by the two edits; editText applies them to the size of the program text,
// in bytes.
constexpr int32_t kRenameLimit = 511;
constexpr int32_t kEquationLimit = 127;

// Controls with id -1 are labels and frames that the code never looks up. Ids 1 and 2 are OK and
// Cancel, and onCommand relies on 1 being OK.
constexpr ControlTemplate kRenameControls[] = {
    {-1, ControlKind::GroupBox, "Enter source name pattern followed by destination name pattern", {7, 7, 236, 40}},
    {nd::kRenameField, ControlKind::Edit, "", {14, 22, 222, 14}},
    {-1, ControlKind::GroupBox, "Note", {7, 51, 236, 66}},
    {-1, ControlKind::Static,
     "When entering more than one pair of patterns, place more specific patterns before more general "
     "patterns.\n\nFor example:\nC CONS_UK * *_UK",
     {14, 62, 222, 50}},
    {1, ControlKind::DefaultButton, "OK", {136, 122, 50, 14}},
    {2, ControlKind::Button, "Cancel", {193, 122, 50, 14}},
};

// The first example is split after \x93 because a hex escape takes in every hex digit that
// follows, and the A of Alabama is one. The second needs no split, since q is not a hex digit.
constexpr ControlTemplate kIndexControls[] = {
    {-1, ControlKind::GroupBox, "Enter equation for index series", {7, 7, 236, 40}},
    {nd::kEquationField, ControlKind::Edit, "", {14, 22, 222, 14}},
    {-1, ControlKind::GroupBox, "Examples", {7, 51, 236, 40}},
    {-1, ControlKind::Static, "stateid = \x93" "Alabama\x94", {14, 62, 222, 10}},
    {-1, ControlKind::Static, "dateid = @dateval(datetext, \x93q[Q] yyyy\x94)", {14, 74, 222, 10}},
    {1, ControlKind::DefaultButton, "OK", {136, 96, 50, 14}},
    {2, ControlKind::Button, "Cancel", {193, 96, 50, 14}},
};

// The overwrite, rename and cancel buttons use their answer codes as control ids, so onCommand can
// return the id unchanged. The merge buttons have ids of their own because their answer also
// depends on the option in the combo box.
constexpr ControlTemplate kClashControls[] = {
    {nd::kClashGroup, ControlKind::GroupBox, "", {7, 4, 226, 34}},
    {nd::kClashIcon, ControlKind::Icon, "", {14, 12, 20, 20}},
    {nd::kClashMessage, ControlKind::Static, "", {40, 16, 186, 16}},
    {clashanswer::kOverwrite, ControlKind::DefaultButton, "Overwrite Object", {7, 44, 80, 14}},
    {clashanswer::kOverwriteAll, ControlKind::Button, "All", {90, 44, 30, 14}},
    {nd::kMerge, ControlKind::Button, "Merge", {7, 62, 80, 14}},
    {nd::kMergeAll, ControlKind::Button, "All", {90, 62, 30, 14}},
    {clashanswer::kRename, ControlKind::Button, "Rename", {7, 80, 80, 14}},
    {clashanswer::kRenameAll, ControlKind::Button, "All", {90, 80, 30, 14}},
    {clashanswer::kCancel, ControlKind::Button, "Cancel", {7, 98, 80, 14}},
    {clashanswer::kCancelAll, ControlKind::Button, "All", {90, 98, 30, 14}},
    {-1, ControlKind::Static, "Merge Options:", {130, 46, 100, 8}},
    {nd::kMergeOptions, ControlKind::ComboBox, "", {130, 58, 100, 60}},
};

constexpr DialogTemplate kNameDialogTemplates[] = {
    {kRenameSeriesTemplate, "Rename Series", {250, 143}, "MS Shell Dlg", 8, kRenameControls},
    {kIndexSeriesTemplate, "Index Series Specification", {250, 117}, "MS Shell Dlg", 8, kIndexControls},
    {kClashTemplate, "Series Import Options", {240, 118}, "MS Shell Dlg", 8, kClashControls},
};

// Cuts the text to the limit whatever the edit let through. The index dialog sets no maximum on
// its edit, so for an equation this is the only limit applied here.
std::string editText(const gui::DialogWindow& dialog, int32_t id, size_t limit) {
  std::string text = dialog.itemText(id);
  if (text.size() > limit) text.resize(limit);
  return text;
}

}  // namespace

// ---- rename ----

WFImportRenameSeriesDialog::WFImportRenameSeriesDialog(QWidget* owner, WFImportSettings& settings)
    : gui::DialogWindow(kRenameSeriesTemplate, owner), settings_(settings), text_(settings.renameText) {}

void WFImportRenameSeriesDialog::onInitialise() {
  if (auto* edit = dynamic_cast<QLineEdit*>(item(nd::kRenameField))) edit->setMaxLength(kRenameLimit);
  setItemText(nd::kRenameField, text_);
}

void WFImportRenameSeriesDialog::onCommand(int32_t id) {
  if (id != 1) {
    gui::DialogWindow::onCommand(id);
    return;
  }
  text_ = editText(*this, nd::kRenameField, kRenameLimit);
  // An empty text is valid and removes the renaming. Any error the check itself left is cleared,
  // so that the message shown is the one for an invalid rename text.
  if (!text_.empty() && !isValidRenameSpec(text_)) {
    threadErrorClear();
    threadErrorSet(kInvalidRenameError);
    showThreadError();
    return;
  }
  // Settings are written only here, after the check, so Cancel or a rejected text leaves the
  // earlier patterns in place. For example, c cons_uk is stored as C CONS_UK, while quoted parts
  // keep their case.
  settings_.renameText = asciiUpperOutsideQuotes(text_);
  endDialog(1);
}

// ---- index series ----

WFImportGenrSeriesDialog::WFImportGenrSeriesDialog(QWidget* owner, WFImportSettings& settings)
    : gui::DialogWindow(kIndexSeriesTemplate, owner), settings_(settings) {}

void WFImportGenrSeriesDialog::onCommand(int32_t id) {
  if (id != 1) {
    gui::DialogWindow::onCommand(id);
    return;
  }
  text_ = editText(*this, nd::kEquationField, kEquationLimit);
  // With no equation or no source page, OK does nothing and the dialog stays open.
  if (text_.empty() || settings_.sourcePage == nullptr) return;
  series* made = nullptr;
  bool dates = false;
  if (!runImportGenr(*settings_.sourcePage, asciiUpperOutsideQuotes(text_), settings_.seriesList, &made, &dates)) {
    // A series the equation made before it failed stays in the source page.
    showThreadError();
    return;
  }
  // The call can succeed without handing back a series, and a series may have no display record,
  // so both are tested before the format is set.
  if (made != nullptr && made->displayFormatRecord() != nullptr) {
    // The program's default display (dates for a date-returning function),
    // then the one its values suggest.
    made->displayFormatRecord()->init();
    if (dates) initDateFormatWord(made->displayFormatRecord()->numberWord);
    inferDisplayFormat(*made);
  }
  endDialog(1);
}

// ---- name clash ----

ObjReplaceDialog::ObjReplaceDialog(const ui::DialogRequest& request, QWidget* owner)
    : gui::RequestDialog(request, owner), message_(request.values.text(nd::kClashMessage)) {}

void ObjReplaceDialog::onInitialise() {
  setItemText(nd::kClashMessage, message_);
  if (auto* combo = dynamic_cast<QComboBox*>(item(nd::kMergeOptions))) {
    combo->clear();
    // The order of the entries is part of the answer: the index of the chosen one is the option
    // number that onCommand adds in.
    for (const char* entry : {"Always use source", "Prefer source", "Prefer destination"}) combo->addItem(entry);
    combo->setCurrentIndex(mergeOption_);
    // Qt reports index -1 when a combo box has no current entry; that counts as option 0, so the
    // answer never falls below its base code.
    connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { mergeOption_ = std::max(index, 0); });
  }
}

void ObjReplaceDialog::onCommand(int32_t id) {
  switch (id) {
    // The option is doubled so that single answers stay even and the ones for all stay odd.
    // "Prefer destination" is index 2, so Merge ends with 1000 + 4 = 1004 and its All button with
    // 1005.
    case nd::kMerge: endWithValues(clashanswer::kUpdate + 2 * mergeOption_); return;
    case nd::kMergeAll: endWithValues(clashanswer::kUpdateAll + 2 * mergeOption_); return;
    case clashanswer::kOverwrite:
    case clashanswer::kOverwriteAll:
    case clashanswer::kRename:
    case clashanswer::kRenameAll:
    case clashanswer::kCancel:
    case clashanswer::kCancelAll: endWithValues(id); return;
    default: gui::RequestDialog::onCommand(id);
  }
}

// All three templates are registered, but only the clash dialog gets a factory, because it is
// built from a request. The other two need the import settings, which a request does not carry,
// and are constructed directly.
void installImportNameDialogs() {
  for (const DialogTemplate& t : kNameDialogTemplates) gui::registerDialogTemplate(t);
  gui::registerRequestDialog(kClashTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ObjReplaceDialog>(request, owner);
  });
}

}  // namespace tamrix::importui
