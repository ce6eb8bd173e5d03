/*
 * Defines the layouts of the spool dialogs and the classes that run them. A layout is a constant
 * template; a class fills in what a template cannot hold, such as list entries, and keeps
 * dependent controls in step while the user works. Values travel through the request's record: the
 * classes read their starting state from it, and the save dialog also writes to it and exchanges
 * it with the controls. installSpoolDialogs ties each template name to the class that serves it,
 * and must run before a request for one of these dialogs can find its class.
 */
#include "output/spool/ui/spool_dialogs_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "output/spool/spool_dialogs.h"
#include "platform/ui/file_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::kDisabled;
using gui::kHidden;
using gui::kReadOnly;

// ---- Spool properties -----------------------------------------------------

constexpr ControlTemplate kAttrControls[] = {
    {spooldlg::kBorders, ControlKind::CheckBox, "Show &Borders", {10, 10, 90, 10}},
    {spooldlg::kTableTitles, ControlKind::CheckBox, "&Show Table Titles", {10, 24, 90, 10}},
    {spooldlg::kNames, ControlKind::CheckBox, "Show &Names", {10, 38, 90, 10}},
    {spooldlg::kDisplayNames, ControlKind::CheckBox, "Use &Display Names", {20, 52, 90, 10}},
    {spooldlg::kComments, ControlKind::CheckBox, "Show Comm&ents", {10, 66, 90, 10}},
    {-1, ControlKind::Static, "Vertical spacing (inches):", {110, 12, 90, 8}},
    {spooldlg::kSpacing, ControlKind::Edit, "", {205, 10, 30, 12}},
    {spooldlg::kMargins, ControlKind::CheckBox, "Use &Margins", {110, 30, 90, 10}},
    {spooldlg::kVerticalMarginLabel, ControlKind::Static, "&Vertical (inches):", {120, 46, 80, 8}},
    {spooldlg::kVerticalMargin, ControlKind::Edit, "", {205, 44, 30, 12}},
    {spooldlg::kHorizontalMarginLabel, ControlKind::Static, "&Horizontal (inches):", {120, 62, 80, 8}},
    {spooldlg::kHorizontalMargin, ControlKind::Edit, "", {205, 60, 30, 12}},
    {spooldlg::kAttrFont, ControlKind::Button, "Font", {10, 88, 50, 14}},
    {1, ControlKind::DefaultButton, "OK", {70, 88, 50, 14}},
    {2, ControlKind::Button, "Cancel", {130, 88, 50, 14}},
};
// The spacing label has the id -1 because no code addresses it. The two margin labels have ids of
// their own since SpoolAttrDialog enables and disables them along with their boxes.
constexpr gui::DialogTemplate kAttrTemplateRecord{
    spooldlg::kAttrTemplate, "Spool Properties", {250, 110}, "MS Shell Dlg", 8, kAttrControls};

// Runs the spool properties. Two check boxes govern other controls: the margins box its two fields
// with their labels, and the names box the display names box.
class SpoolAttrDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Limits the three inch fields to the short capacity they share; other controls keep the general
  // limit of 4096.
  int32_t textCapacity(int32_t id) const override {
    return id == spooldlg::kSpacing || id == spooldlg::kVerticalMargin || id == spooldlg::kHorizontalMargin
               ? spooldlg::kAttrTextCapacity
               : 4096;
  }

  void onInitialise() override {
    // Borders can be changed only when the root flag is set; a record without the flag counts as
    // set.
    enableItem(spooldlg::kBorders, record().number(spooldlg::kRootFlag, 1) != 0);
    follow(spooldlg::kMargins, [this](bool on) {
      for (const int32_t id : {spooldlg::kVerticalMargin, spooldlg::kHorizontalMargin,
                               spooldlg::kVerticalMarginLabel, spooldlg::kHorizontalMarginLabel}) {
        enableItem(id, on);
      }
    });
    follow(spooldlg::kNames, [this](bool on) { enableItem(spooldlg::kDisplayNames, on); });
  }

  // The font dialog runs from the engine, on the spool, and the properties
  // open again with the values as they stood.
  void onCommand(int32_t id) override {
    if (id == spooldlg::kAttrFont) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  // Enables the dependants now and whenever the box is ticked or cleared.
  template <typename F>
  void follow(int32_t id, F apply) {
    // If the item is missing or is not a button the cast gives null. The dependants still get
    // their starting state then, but do not follow later changes.
    auto* box = qobject_cast<QAbstractButton*>(item(id));
    // The starting state comes from the record and not from the box, so it holds whether or not
    // the box has been filled yet.
    apply(record().number(id, 0) != 0);
    // With this as the context object, Qt drops the connection when the dialog is destroyed, so
    // apply cannot run on a dead dialog.
    if (box != nullptr) QObject::connect(box, &QAbstractButton::toggled, this, apply);
  }
};

// ---- Display modes --------------------------------------------------------

constexpr ControlTemplate kModeControls[] = {
    {spooldlg::kGraphModeLabel, ControlKind::Static, "&Graphs:", {10, 12, 50, 8}},
    {spooldlg::kGraphMode, ControlKind::ComboBox, "", {65, 10, 110, 60}},
    {spooldlg::kGraphBoxLabel, ControlKind::Static, "Width (inches):", {180, 12, 55, 8}},
    {spooldlg::kGraphBox, ControlKind::Edit, "", {235, 10, 35, 12}},
    {spooldlg::kTableModeLabel, ControlKind::Static, "&Tables/Text:", {10, 32, 50, 8}},
    {spooldlg::kTableMode, ControlKind::ComboBox, "", {65, 30, 110, 60}},
    {spooldlg::kTableBoxLabel, ControlKind::Static, "Width (inches):", {180, 32, 55, 8}},
    {spooldlg::kTableBox, ControlKind::Edit, "", {235, 30, 35, 12}},
    {spooldlg::kResetNative, ControlKind::CheckBox, "&Reset objects to native width", {10, 52, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {80, 72, 50, 14}},
    {2, ControlKind::Button, "Cancel", {140, 72, 50, 14}},
};
// The two combo boxes are empty in the template; DisplayModeDialog adds their entries when it
// starts.
constexpr gui::DialogTemplate kModeTemplateRecord{
    spooldlg::kDisplayModeTemplate, "Display Modes", {280, 94}, "MS Shell Dlg", 8, kModeControls};

// Runs the display modes. A mode is the list index plus one, so the order of the entries passed to
// fillCombo fixes what modes 1, 2 and 3 mean to the switch methods. Reordering the entries means
// changing those methods as well.
class DisplayModeDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == spooldlg::kGraphBox || id == spooldlg::kTableBox ? 8 : 4096;
  }

  void onInitialise() override {
    // Graphs have three modes and tables two; there is no fixed width for tables, which is why
    // switchTableBox tests for mode 1 alone.
    fillCombo(spooldlg::kGraphMode, {"Variable Width w/ Limit", "Variable Width", "Fixed Width"},
              [this](int index) { graphModeChanged(index + 1); });
    fillCombo(spooldlg::kTableMode, {"Variable Width w/ Limit", "Variable Width"},
              [this](int index) { tableModeChanged(index + 1); });
    // The modes come from the record, as the lists may not show them yet. A missing value counts
    // as index 0, which is mode 1, the width with a limit.
    switchGraphBox(record().number(spooldlg::kGraphMode, 0) + 1, false);
    switchTableBox(record().number(spooldlg::kTableMode, 0) + 1, false);
    if (auto* reset = qobject_cast<QAbstractButton*>(item(spooldlg::kResetNative))) {
      QObject::connect(reset, &QAbstractButton::toggled, this, [this](bool on) {
        // Ticking the box disables both lists, both width boxes and the four labels, so no mode
        // can be chosen while the reset is on.
        for (const int32_t id : {spooldlg::kTableMode, spooldlg::kGraphMode, spooldlg::kTableBoxLabel,
                                 spooldlg::kTableBox, spooldlg::kGraphBoxLabel, spooldlg::kGraphBox,
                                 spooldlg::kGraphModeLabel, spooldlg::kTableModeLabel}) {
          enableItem(id, !on);
        }
        // The loop has just enabled all eight controls, including a width box whose mode does not
        // use it. Switching by the current list index disables that one again: with graphs at
        // index 1, mode 2 turns the graph box and its label off.
        if (!on) {
          // The boxes come back as their modes have them.
          switchGraphBox(currentIndex(spooldlg::kGraphMode) + 1, false);
          switchTableBox(currentIndex(spooldlg::kTableMode) + 1, false);
        }
      });
    }
  }

 private:
  template <typename F>
  void fillCombo(int32_t id, std::initializer_list<const char*> rows, F changed) {
    auto* combo = qobject_cast<QComboBox*>(item(id));
    if (combo == nullptr) return;
    // The entries go in before the signal is connected. Adding the first entry to an empty combo
    // box moves its index from -1 to 0, which would otherwise call the mode handler during set-up.
    for (const char* row : rows) combo->addItem(QString::fromLatin1(row));
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, changed);
  }

  // A missing combo box counts as index 0. A box with nothing selected gives -1, hence mode 0, for
  // which the switch methods disable the width box and empty it.
  int32_t currentIndex(int32_t id) const {
    auto* combo = qobject_cast<QComboBox*>(item(id));
    return combo != nullptr ? combo->currentIndex() : 0;
  }

  void graphModeChanged(int32_t mode) { switchGraphBox(mode, true); }
  void tableModeChanged(int32_t mode) { switchTableBox(mode, true); }

  // The graph box holds the limit in mode 1, nothing in mode 2 and the fixed width in mode 3.
  void switchGraphBox(int32_t mode, bool /*byUser*/) {
    const bool on = mode == 1 || mode == 3;
    enableItem(spooldlg::kGraphBox, on);
    enableItem(spooldlg::kGraphBoxLabel, on);
    // The limit and the fixed width are separate entries of the record, so moving between modes 1
    // and 3 swaps the text shown in the same box.
    const std::string text = mode == 1   ? record().text(spooldlg::kGraphLimitText)
                             : mode == 3 ? record().text(spooldlg::kGraphFixedText)
                                         : "";
    setItemText(spooldlg::kGraphBox, text);
  }

  void switchTableBox(int32_t mode, bool /*byUser*/) {
    const bool on = mode == 1;
    enableItem(spooldlg::kTableBox, on);
    enableItem(spooldlg::kTableBoxLabel, on);
    setItemText(spooldlg::kTableBox, on ? record().text(spooldlg::kTableLimitText) : std::string());
  }
};

// ---- Member properties ----------------------------------------------------

constexpr ControlTemplate kObjectControls[] = {
    {-1, ControlKind::Static, "&Horizontal indent (inches):", {10, 12, 100, 8}},
    {spooldlg::kHorizontalIndent, ControlKind::Edit, "", {115, 10, 40, 12}},
    {-1, ControlKind::Static, "&Vertical indent (inches):", {10, 30, 100, 8}},
    {spooldlg::kVerticalIndent, ControlKind::Edit, "", {115, 28, 40, 12}},
    {spooldlg::kWidthLabel, ControlKind::Static, "&Width (inches):", {10, 48, 100, 8}},
    {spooldlg::kWidthBox, ControlKind::Edit, "", {115, 46, 40, 12}},
    {spooldlg::kHeightLabel, ControlKind::Static, "Height (inches):", {10, 66, 100, 8}},
    {spooldlg::kHeightText, ControlKind::Edit, "", {115, 64, 40, 12}, kReadOnly},
    {spooldlg::kRatioLabel, ControlKind::Static, "Aspect ratio:", {10, 84, 100, 8}},
    {spooldlg::kRatioText, ControlKind::Edit, "", {115, 82, 40, 12}, kReadOnly},
    {spooldlg::kFixedNote,
     ControlKind::Static,
     "Custom object sizing is not permitted when in fixed width mode.",
     {10, 48, 150, 24},
     kHidden},
    {1, ControlKind::DefaultButton, "OK", {30, 104, 50, 14}},
    {2, ControlKind::Button, "Cancel", {90, 104, 50, 14}},
};
// The fixed-width note lies over the width and height rows and starts hidden. ViewObjectDialog
// shows either the note or the size controls, never both.
constexpr gui::DialogTemplate kObjectTemplateRecord{
    spooldlg::kObjectAttrTemplate, "Object Properties", {170, 126}, "MS Shell Dlg", 8, kObjectControls};

// Cuts without rounding: 2.66666666667 becomes 2.66 and 2.999 becomes 2.99. Text with fewer
// decimals, such as 2.5, or with no point stays as it is.
std::string cutAfterTwoDecimals(std::string text) {
  const size_t dot = text.find('.');
  if (dot != std::string::npos && text.size() > dot + 3) text.resize(dot + 3);
  return text;
}

// Runs the object properties. The user edits the width, and the read-only height follows it
// through the aspect ratio held in the record.
class ViewObjectDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    if (id == spooldlg::kHorizontalIndent || id == spooldlg::kVerticalIndent)
      return spooldlg::kIndentCapacity;
    // The height shares the width's capacity although it is read-only, as widthChanged writes into
    // it.
    if (id == spooldlg::kWidthBox || id == spooldlg::kHeightText) return spooldlg::kSizeCapacity;
    if (id == spooldlg::kRatioText) return 7;
    return 4096;
  }

  void onInitialise() override {
    const bool fixed = record().number(spooldlg::kFixedWidthFlag, 0) != 0;
    // In fixed width mode the size cannot be edited, so these six controls give way to the note.
    // The indents stay in use in both cases.
    for (const int32_t id : {spooldlg::kWidthLabel, spooldlg::kHeightLabel, spooldlg::kRatioLabel,
                             spooldlg::kWidthBox, spooldlg::kHeightText, spooldlg::kRatioText}) {
      showItem(id, !fixed);
    }
    showItem(spooldlg::kFixedNote, fixed);
    if (auto* width = qobject_cast<QLineEdit*>(item(spooldlg::kWidthBox))) {
      // textEdited fires for the user's typing but not for setText, so filling the box from the
      // record leaves the height from the record in place.
      QObject::connect(width, &QLineEdit::textEdited, this, [this](const QString&) { widthChanged(); });
    }
  }

 private:
  void widthChanged() {
    // The ratio is taken from its own entry in the record and not from the ratio box, whose text
    // is limited to 7 characters.
    const double ratio = scanCNumber(record().text(spooldlg::kRatioValue).c_str());
    const std::string text = itemText(spooldlg::kWidthBox);
    // While the width is not yet a number, or the ratio is zero or negative, the last height stays
    // on show. The test also keeps the division below from dividing by zero.
    if (ratio <= 0 || !isNumericText(text.c_str())) return;
    // The ratio is width over height: a width of 4 with a ratio of 1.5 gives 2.66666666667, shown
    // as 2.66.
    const double height = scanCNumber(text.c_str()) / ratio;
    setItemText(spooldlg::kHeightText, cutAfterTwoDecimals(g12Text(height)));
  }
};

// ---- Name and the one-field dialogs ---------------------------------------

constexpr ControlTemplate kNameControls[] = {
    {spooldlg::kPrompt, ControlKind::Static, "Enter new object names:", {10, 8, 200, 16}},
    {-1, ControlKind::Static, "&Name:", {10, 30, 50, 8}},
    {spooldlg::kName, ControlKind::Edit, "", {65, 28, 145, 12}},
    {-1, ControlKind::Static, "&Display name:", {10, 48, 50, 8}},
    {spooldlg::kDisplayName, ControlKind::Edit, "", {65, 46, 145, 12}},
    {1, ControlKind::DefaultButton, "OK", {55, 68, 50, 14}},
    {2, ControlKind::Button, "Cancel", {115, 68, 50, 14}},
};
constexpr gui::DialogTemplate kNameTemplateRecord{
    spooldlg::kNameTemplate, "Object Title", {220, 90}, "MS Shell Dlg", 8, kNameControls};
// Shares its controls with the name template and differs in id and title, so one class serves
// both.
constexpr gui::DialogTemplate kDuplicateTemplateRecord{
    spooldlg::kDuplicateNameTemplate, "Duplicate Object Name", {220, 90}, "MS Shell Dlg", 8, kNameControls};

// Asks for an object's name and display name, both held to the same capacity.
class SpoolNameDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == spooldlg::kName || id == spooldlg::kDisplayName ? spooldlg::kNameCapacity : 4096;
  }
  // The prompt in the template is only a placeholder; the record's text replaces it, which lets
  // the two templates that share these controls ask different questions.
  void onInitialise() override { setItemText(spooldlg::kPrompt, record().text(spooldlg::kPrompt)); }
};

constexpr ControlTemplate kCommentControls[] = {
    {spooldlg::kText, ControlKind::MultiLineEdit, "", {7, 7, 206, 50}},
    {1, ControlKind::DefaultButton, "OK", {55, 64, 50, 14}},
    {2, ControlKind::Button, "Cancel", {115, 64, 50, 14}},
};
// One line of names under a label that says what they name.
constexpr ControlTemplate kAddObjectControls[] = {
    {-1, ControlKind::Static, "&Objects to append (names separated by spaces):", {7, 7, 206, 8}},
    {spooldlg::kText, ControlKind::Edit, "", {7, 18, 206, 12}},
    {1, ControlKind::DefaultButton, "OK", {55, 37, 50, 14}},
    {2, ControlKind::Button, "Cancel", {115, 37, 50, 14}},
};
constexpr ControlTemplate kAddSpoolControls[] = {
    {-1, ControlKind::Static, "&Names of the new spools (separated by spaces):", {7, 7, 206, 8}},
    {spooldlg::kText, ControlKind::Edit, "", {7, 18, 206, 12}},
    {1, ControlKind::DefaultButton, "OK", {55, 37, 50, 14}},
    {2, ControlKind::Button, "Cancel", {115, 37, 50, 14}},
};
// This template and the next two all give their input field the id kText, which is what lets
// OneFieldDialog serve the three of them.
constexpr gui::DialogTemplate kCommentTemplateRecord{
    spooldlg::kCommentTemplate, "Object Comment", {220, 86}, "MS Shell Dlg", 8, kCommentControls};
constexpr gui::DialogTemplate kAddObjectTemplateRecord{
    spooldlg::kAddObjectTemplate, "Append Object", {220, 59}, "MS Shell Dlg", 8, kAddObjectControls};
constexpr gui::DialogTemplate kAddSpoolTemplateRecord{
    spooldlg::kAddSpoolTemplate, "Spool Create", {220, 59}, "MS Shell Dlg", 8, kAddSpoolControls};

// Adds just the capacity of the text field; starting, ending and exchanging values are left to
// RequestDialog.
class OneFieldDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == spooldlg::kText ? spooldlg::kTextCapacity : 4096;
  }
};

// ---- File save ------------------------------------------------------------

constexpr ControlTemplate kSaveControls[] = {
    {-1, ControlKind::Static, "File &name:", {7, 9, 40, 8}},
    {spooldlg::kFileName, ControlKind::Edit, "", {50, 7, 160, 12}},
    {spooldlg::kBrowse, ControlKind::Button, "&Browse", {215, 6, 50, 14}},
    {-1, ControlKind::Static, "File &type:", {7, 28, 40, 8}},
    {spooldlg::kFileType, ControlKind::ComboBox, "", {50, 26, 160, 60}},
    {spooldlg::kIncludeTitles, ControlKind::CheckBox, "Include &titles", {50, 44, 80, 10}},
    {spooldlg::kIncludeComments, ControlKind::CheckBox, "Include comment&s", {135, 44, 80, 10}},
    {1, ControlKind::DefaultButton, "OK", {80, 62, 50, 14}},
    {2, ControlKind::Button, "Cancel", {140, 62, 50, 14}},
};
constexpr gui::DialogTemplate kSaveTemplateRecord{
    spooldlg::kFileSaveTemplate, "Spool File Save", {272, 84}, "MS Shell Dlg", 8, kSaveControls};

// The list's entries in order and the extension each gives the name.
constexpr const char* kTypeExtensions[] = {".csv", ".txt", ".rtf"};

// Tells whether anything follows the last slash: out/a.csv and a.csv pass, while out/ and an empty
// name do not.
bool hasFilePart(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return (slash == std::string::npos ? 0 : slash + 1) < name.size();
}

// Asks for a file name and type and keeps the two in step. The type is an index from 0 to 2 into
// the combo entries, and into kTypeExtensions, and is one less than the file dialog's filter
// number. These lists must keep the same order, and a new type also means raising the limits
// written as 2 and 3 below.
class SpoolFileSaveDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onInitialise() override {
    auto* combo = qobject_cast<QComboBox*>(item(spooldlg::kFileType));
    if (combo == nullptr) return;
    combo->addItems({QStringLiteral("Comma Seperated Value (*.csv)"), QStringLiteral("Text file (*.txt)"),
                     QStringLiteral("Rich Text Format (*.rtf)")});
    // Keeps the index inside kTypeExtensions: 7 becomes 2, -1 becomes 0, and a record without a
    // type starts at 1, the text file.
    record().setNumber(spooldlg::kFileType, std::clamp(record().number(spooldlg::kFileType, 1), 0, 2));
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { typeChanged(index); });
  }

  void onCommand(int32_t id) override {
    if (id == spooldlg::kBrowse) {
      browse();
      return;
    }
    if (id == 1) {
      (void)exchangeData(true);
      // The exchange above has brought the typed name into the record, so this tests what the user
      // sees. Without a file part the error is shown and the dialog stays open for another try.
      if (!hasFilePart(record().text(spooldlg::kFileName))) {
        threadErrorSet(errorcode::kFileNameNotSpecified);
        showThreadError();
        return;
      }
      endDialog(1);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  void typeChanged(int index) {
    // An index equal to the record's type means the list was set from the record and not by the
    // user, so the name is left alone. The test has to come before the exchange, which can bring
    // the new index into the record and hide the change.
    if (index < 0 || index > 2 || index == record().number(spooldlg::kFileType)) return;
    (void)exchangeData(true);
    // The name in the record is the one just typed, thanks to the exchange above. Choosing index 0
    // gives it the extension .csv, and the second exchange shows the result.
    record().setText(spooldlg::kFileName, withSpoolFileExtension(record().text(spooldlg::kFileName),
                                                                 kTypeExtensions[index], false));
    record().setNumber(spooldlg::kFileType, index);
    (void)exchangeData(false);
  }

  void browse() {
    (void)exchangeData(true);
    ui::FileDialogRequest request;
    request.kind = kTableFiles;
    request.open = false;
    request.initialName = record().text(spooldlg::kFileName);
    // Filters 1 to 3 are the list's entries in the same order.
    request.initialIndex = record().number(spooldlg::kFileType, 1) + 1;
    const ui::FileDialogAnswer answer = ui::runFileDialog(request, nullptr);
    // An empty path means no file was chosen; the name and type on show stay as they were.
    if (answer.path.empty()) return;
    std::string name = answer.path;
    const int32_t chosen = answer.filterCode;
    // A filter code outside 1 to 3 names no type of this list, so the path is then taken without
    // touching the type or the extension.
    if (chosen >= 1 && chosen <= 3) {
      // The type is stored before the controls are refilled. When that moves the combo box,
      // typeChanged finds the index equal to the record and does not change the name again.
      record().setNumber(spooldlg::kFileType, chosen - 1);
      name = withSpoolFileExtension(name, kTypeExtensions[chosen - 1], true);
    }
    // The path keeps its case: file systems tell cases apart.
    record().setText(spooldlg::kFileName, name);
    (void)exchangeData(false);
  }
};

// These objects are built during static initialisation, one for each template record above. A new
// dialog needs an entry here as well as a registerAs call in installSpoolDialogs.
const gui::DialogTemplateRegistration kRegistered[] = {
    gui::DialogTemplateRegistration{kAttrTemplateRecord},     gui::DialogTemplateRegistration{kModeTemplateRecord},
    gui::DialogTemplateRegistration{kObjectTemplateRecord},   gui::DialogTemplateRegistration{kNameTemplateRecord},
    gui::DialogTemplateRegistration{kDuplicateTemplateRecord}, gui::DialogTemplateRegistration{kCommentTemplateRecord},
    gui::DialogTemplateRegistration{kAddObjectTemplateRecord}, gui::DialogTemplateRegistration{kAddSpoolTemplateRecord},
    gui::DialogTemplateRegistration{kSaveTemplateRecord},
};

// Registers a factory that builds a new Dialog for each request and hands its ownership to the
// caller. Dialog must be constructible from a request and an owner, which the classes here get
// from their inherited RequestDialog constructors.
template <typename Dialog>
void registerAs(const char* name) {
  gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<Dialog>(request, owner);
  });
}

}  // namespace

// The names must be the ids used in the template records, since the name is what joins a layout to
// its class. Nine templates are served by six classes.
void installSpoolDialogs() {
  (void)kRegistered;
  registerAs<SpoolAttrDialog>(spooldlg::kAttrTemplate);
  registerAs<DisplayModeDialog>(spooldlg::kDisplayModeTemplate);
  registerAs<ViewObjectDialog>(spooldlg::kObjectAttrTemplate);
  registerAs<SpoolNameDialog>(spooldlg::kNameTemplate);
  registerAs<SpoolNameDialog>(spooldlg::kDuplicateNameTemplate);
  registerAs<OneFieldDialog>(spooldlg::kCommentTemplate);
  registerAs<OneFieldDialog>(spooldlg::kAddObjectTemplate);
  registerAs<OneFieldDialog>(spooldlg::kAddSpoolTemplate);
  registerAs<SpoolFileSaveDialog>(spooldlg::kFileSaveTemplate);
}

}  // namespace tamrix
