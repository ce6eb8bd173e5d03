/*
 * Builds the three wizard pages that set how a text file is read, and the line options dialog
 * opened from the first of them. The pages work on one shared ReadSpec: a control's handler writes
 * the changed value there, then has the preview loaded again or the grid redrawn.
 * exchangeData(false) goes the other way and fills the controls from the spec while
 * dataExchanged() is still false; handlers of typed text ignore changes until it is true, so a
 * fill is not taken for an edit. The base page does the loading, and the overrides here adjust
 * controls around it. registerAsciiPages makes the templates and page factories known.
 */
#include "import/preview/ui/ascii_pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "gui/dialogs/modal_run.h"
#include "import/preview/data_preview.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/page_controls.h"
#include "platform/text/code_page.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace ap = asciipage;
constexpr uint32_t kHide = gui::kHidden;
constexpr uint32_t kGroup = gui::kGroupStart;

// The row specification controls start hidden and share the left-hand area with the help texts
// 6453 to 6456 and the button under them. onCommand swaps the two sets by id, so a control added
// to either set must be covered there too. The two kGroup flags start separate radio sets, one for
// rows and one for columns.
constexpr ControlTemplate kPage1Controls[] = {
    {ap::kRowGroup, ControlKind::GroupBox, "Row specification", {7, 4, 150, 92}, kHide},
    {ap::kRowQuestion,
     ControlKind::Static,
     "An observation in the file consists of a fixed number of:",
     {12, 14, 140, 16},
     kHide},
    {ap::kLines, ControlKind::RadioButton, "&Lines", {14, 32, 48, 10}, kHide | kGroup},
    {ap::kCharacters, ControlKind::RadioButton, "C&haracters", {14, 44, 48, 10}, kHide},
    {ap::kValues, ControlKind::RadioButton, "&Values", {14, 56, 48, 10}, kHide},
    {ap::kLinesLabel, ControlKind::Static, "Lines per observation:", {64, 33, 62, 8}, kHide},
    {ap::kLinesField, ControlKind::Edit, "", {128, 31, 24, 12}, kHide},
    {ap::kCharsLabel, ControlKind::Static, "Chars per observation:", {64, 45, 62, 8}, kHide},
    {ap::kCharsField, ControlKind::Edit, "", {128, 43, 24, 12}, kHide},
    {ap::kValuesLabel,
     ControlKind::Static,
     "Values per observation:    (ignores line breaks)",
     {64, 57, 62, 16},
     kHide},
    {ap::kValuesField, ControlKind::Edit, "", {128, 57, 24, 12}, kHide},
    {ap::kAdvanced, ControlKind::Button, "Advanc&ed", {100, 77, 52, 14}, kHide},
    {-1, ControlKind::GroupBox, "Column specification", {162, 4, 161, 50}},
    {ap::kDelimited,
     ControlKind::RadioButton,
     "&Delimiter characters between values",
     {168, 15, 150, 10},
     kGroup},
    {ap::kFixedWidth, ControlKind::RadioButton, "&Fixed width fields ", {168, 27, 150, 10}},
    {ap::kExplicitFormat,
     ControlKind::RadioButton,
     "&An explicit format (to be provided)",
     {168, 39, 150, 10}},
    {-1, ControlKind::GroupBox, "Start of data/header", {162, 58, 161, 30}},
    {ap::kSkipLabel, ControlKind::Static, "Skip lines:", {168, 72, 40, 8}},
    {kSkipField, ControlKind::Edit, "", {210, 70, 30, 12}},
    {kSkipSpin, ControlKind::Static, "", {240, 70, 9, 12}},
    // The help texts wrap at the column's width.
    {6453, ControlKind::Static, "Please examine the preview window below.", {7, 4, 150, 10}},
    {6454,
     ControlKind::Static,
     "If the rows and columns appear to be correct, click on the Finish button to read your data into "
     "Tamrix.",
     {7, 15, 150, 24}},
    {6455,
     ControlKind::Static,
     "To adjust the column breaks, choose a column type from the list on the right, then click Next to "
     "continue.",
     {7, 40, 150, 24}},
    {6456, ControlKind::Static, "To adjust the row breaks, click on the following button.", {7, 65, 150, 16}},
    {ap::kShowRowOptions, ControlKind::Button, "&Show row options", {7, 82, 80, 14}},
    {kGridId, ControlKind::ListBox, "", {7, 100, 316, 110}},
};

// The ids 1 and 2 of OK and Cancel matter to the caller: AsciiDlgPage::onCommand takes over the
// options only when the dialog's result is 1.
constexpr ControlTemplate kOptionControls[] = {
    {-1, ControlKind::GroupBox, "Advanced Line Options", {7, 7, 186, 76}},
    {ap::kIgnoreEmpty, ControlKind::CheckBox, "&Ignore empty lines", {14, 18, 100, 10}},
    {ap::kRemoveComments, ControlKind::CheckBox, "&Remove comments", {14, 31, 100, 10}},
    {ap::kCommentLabel, ControlKind::Static, "Comment begin tag:", {24, 45, 70, 8}},
    {ap::kCommentField, ControlKind::Edit, "", {96, 43, 60, 12}},
    {-1,
     ControlKind::Static,
     "Tabs which are not used as delimiters will be replaced with one or more spaces ",
     {14, 55, 118, 26}},
    {ap::kTabLabel, ControlKind::Static, "Tab size:", {136, 62, 30, 8}},
    {ap::kTabField, ControlKind::Edit, "", {166, 60, 20, 12}},
    {1, ControlKind::DefaultButton, "&OK", {88, 88, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {143, 88, 50, 14}},
};

// The line number strip stands left of the grid with the same top and height, so its rows line up
// with the grid's. The page's constructor passes the strip's id on; without that the list box
// would stay a plain control.
constexpr ControlTemplate kDelimitedControls[] = {
    {-1, ControlKind::GroupBox, "Delimiters", {7, 4, 200, 90}},
    {ap::kStandard, ControlKind::RadioButton, "&Standard delimiter:", {14, 16, 90, 10}, kGroup},
    {ap::kCustom, ControlKind::RadioButton, "C&ustom delimiters:", {14, 32, 90, 10}},
    {ap::kStandardList, ControlKind::ComboBox, "", {106, 14, 95, 60}},
    {ap::kCustomHint,
     ControlKind::Static,
     "Enter list of delimiters - Use 'T' for tab and 'A' for all alpha chars",
     {14, 48, 187, 18}},
    {ap::kCustomField, ControlKind::Edit, "", {106, 30, 95, 12}},
    {ap::kMultipleAsOne, ControlKind::CheckBox, "&Treat consecutive delimiters as one", {14, 72, 150, 10}},
    {-1, ControlKind::GroupBox, "Other options", {212, 4, 111, 90}},
    {ap::kKeepQuoted, ControlKind::CheckBox, "&Don't split quoted fields", {218, 16, 100, 10}},
    {ap::kQuoteLabel, ControlKind::Static, "Quote character(s):", {218, 32, 100, 8}},
    {ap::kQuoteList, ControlKind::ComboBox, "", {218, 42, 90, 60}},
    {ap::kDecimalComma, ControlKind::CheckBox, "Comma as &decimal", {218, 62, 100, 10}},
    {kLineNumbersId, ControlKind::ListBox, "", {7, 100, 20, 110}},
    {kGridId, ControlKind::ListBox, "", {28, 100, 295, 110}},
};

// The spin control has the same id as on the first page, but here it is tied to the header lines
// field, not to a skip field. The column header strip ends at 114, where the grid begins, and has
// the grid's left edge and width.
constexpr ControlTemplate kPage3Controls[] = {
    {-1, ControlKind::GroupBox, "Column headers", {7, 4, 150, 50}},
    {-1, ControlKind::Static, "Header lines:", {14, 17, 50, 8}},
    {ap::kHeaderLines, ControlKind::Edit, "", {66, 15, 28, 12}},
    {kSkipSpin, ControlKind::Static, "", {94, 15, 9, 12}},
    {ap::kHeaderTypeLabel, ControlKind::Static, "Header type:", {14, 35, 48, 8}},
    {ap::kHeaderType, ControlKind::ComboBox, "", {66, 33, 86, 60}},
    {ap::kClearColumnInfo, ControlKind::Button, "C&lear Edited Column Info", {7, 58, 150, 14}},
    {-1, ControlKind::GroupBox, "Text representing NA", {7, 74, 150, 24}},
    {ap::kNaField, ControlKind::Edit, "", {14, 83, 136, 12}},
    {-1, ControlKind::GroupBox, "Column info", {162, 4, 161, 94}},
    {-1, ControlKind::Static, "Click in preview to select column for editing", {168, 14, 150, 8}},
    {ap::kNameLabel, ControlKind::Static, "Name:", {168, 28, 40, 8}},
    {ap::kNameField, ControlKind::Edit, "", {210, 26, 108, 12}},
    {ap::kDescriptionLabel, ControlKind::Static, "Description:", {168, 44, 40, 8}},
    {ap::kDescriptionField, ControlKind::MultiLineEdit, "", {210, 42, 108, 24}},
    {ap::kTypeLabel, ControlKind::Static, "Data type:", {168, 74, 40, 8}},
    {ap::kTypeList, ControlKind::ComboBox, "", {210, 72, 108, 60}},
    {kColumnHeaderId, ControlKind::ListBox, "", {7, 102, 316, 12}},
    {kGridId, ControlKind::ListBox, "", {7, 114, 316, 96}},
    {1, ControlKind::DefaultButton, "OK", {0, 0, 1, 1}, kHide},
};

// Three of these are wizard pages and get a factory in registerAsciiPages. The line options
// template has none, because its dialog is created directly and run modally.
constexpr DialogTemplate kAsciiPageTemplates[] = {
    {kFirstTextPageTemplate, "ASCII Read - Step 1 of 3", {330, 215}, "MS Shell Dlg", 8, kPage1Controls},
    {kLineOptionsTemplate, "Options", {200, 108}, "MS Shell Dlg", 8, kOptionControls},
    {kDelimitedPageTemplate, "ASCII Read - Step 2 of 3", {330, 215}, "MS Shell Dlg", 8, kDelimitedControls},
    {kLastPageTemplate, "ASCII Read - Step 3 of 3", {330, 215}, "MS Shell Dlg", 8, kPage3Controls},
};

// An "Invalid value for" error with its subject; it replaces one set by an
// earlier check.
void refuse(const char* subject) {
  threadErrorClear();
  threadErrorSetWithTexts(errorcode::kInvalidValueFor, vstring(subject), vstring());
}

// Gives the verdict of a page's checks: true when no error is pending, so the page may be left;
// otherwise the pending error is shown and the result is false.
bool showRefusal() {
  if (!threadErrorPending()) return true;
  showThreadError();
  return false;
}

}  // namespace

// ---- line options ----

AsciiOptionDialog::AsciiOptionDialog(LineOptions& options, QWidget* owner)
    : gui::DialogWindow(kLineOptionsTemplate, owner), options_(options), working_(options) {}

// Fills the controls first, then connects them. From there on each edit goes to working_ alone,
// and the caller's options stay as they were until exchangeData(true).
void AsciiOptionDialog::onInitialise() {
  (void)exchangeData(false);
  auto* remove = dynamic_cast<QCheckBox*>(item(ap::kRemoveComments));
  auto* comment = dynamic_cast<QLineEdit*>(item(ap::kCommentField));
  auto* ignore = dynamic_cast<QCheckBox*>(item(ap::kIgnoreEmpty));
  auto* tabs = dynamic_cast<QLineEdit*>(item(ap::kTabField));
  if (comment != nullptr) comment->setMaxLength(29);
  if (tabs != nullptr) tabs->setMaxLength(3);
  // clicked and textEdited are raised by the user's actions and not by setChecked or setText, so
  // filling the controls from code cannot come back as an edit.
  if (remove != nullptr) connect(remove, &QCheckBox::clicked, this, [this] { takeCommentFlag(); });
  if (comment != nullptr) connect(comment, &QLineEdit::textEdited, this, [this] { takeCommentFlag(); });
  if (ignore != nullptr)
    connect(ignore, &QCheckBox::clicked, this,
            [this, ignore] { working_.skipEmptyLines = ignore->isChecked() ? 1 : 0; });
  if (tabs != nullptr) {
    connect(tabs, &QLineEdit::textEdited, this, [this, tabs] {
      const std::string text = ui::qt::fromQString(tabs->text());
      const vstring value(text.c_str());
      // Text that is empty or not a number is kept as -1 instead of leaving the previous width in
      // place. Typing "8" stores 8; deleting it stores -1.
      working_.tabWidth = !text.empty() && value.isNumericText() ? value.toInt() : -1;
    });
  }
}

// Serves both the check box and the comment field, so flag and text are always taken together and
// cannot disagree.
void AsciiOptionDialog::takeCommentFlag() {
  const bool on = dynamic_cast<QCheckBox*>(item(ap::kRemoveComments))->isChecked();
  working_.commentSet = on ? 1 : 0;
  if (on) {
    working_.commentText =
        ui::qt::fromQString(dynamic_cast<QLineEdit*>(item(ap::kCommentField))->text()).substr(0, 39);
  } else {
    // Only the working copy loses the tag. The field keeps its characters while disabled, so
    // checking the box again picks the same tag up once more.
    working_.commentText.clear();
  }
  enableItem(ap::kCommentField, on);
  enableItem(ap::kCommentLabel, on);
}

// Saving is the one place that writes to the caller's LineOptions, which this dialog holds by
// reference. It copies the whole working set and checks nothing, so it always succeeds.
bool AsciiOptionDialog::exchangeData(bool save) {
  if (save) {
    options_ = working_;
    return true;
  }
  // Without the flag a tag has no meaning, so a leftover one is dropped before the field is
  // filled.
  if (!working_.commentSet) working_.commentText.clear();
  setItemText(ap::kCommentField, working_.commentText);
  setItemText(ap::kTabField, std::to_string(working_.tabWidth));
  dynamic_cast<QCheckBox*>(item(ap::kIgnoreEmpty))->setChecked(working_.skipEmptyLines != 0);
  dynamic_cast<QCheckBox*>(item(ap::kRemoveComments))->setChecked(working_.commentSet != 0);
  enableItem(ap::kCommentField, working_.commentSet != 0);
  enableItem(ap::kCommentLabel, working_.commentSet != 0);
  return true;
}

// ---- first text page ----

AsciiDlgPage::AsciiDlgPage(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                           const WizardPageSetup& setup)
    : DataDisplayPage(kFirstTextPageTemplate, wizard, preview, spec, {}), setup_(setup) {}

// The mode is 3 for an explicit format or a binary file and 2 for the rest. The condition is the
// whole "or" expression, so a binary file gives 3 whatever its field type.
int32_t AsciiDlgPage::previewMode() const { return spec_.fieldType == 2 || spec_.binaryFile ? 3 : 2; }

void AsciiDlgPage::onInitDialog() {
  (void)makeSpin(kSkipSpin, kSkipField);
  DataDisplayPage::onInitDialog();
  watchSkipField();
  // The limits are digits: 3 allow up to 999 lines, 5 allow up to 99999 characters or values per
  // observation.
  for (auto [id, limit] :
       {std::pair{ap::kLinesField, 3}, std::pair{ap::kCharsField, 5}, std::pair{ap::kValuesField, 5}}) {
    auto* edit = control<QLineEdit>(*this, id);
    if (edit == nullptr) continue;
    edit->setMaxLength(limit);
    // textChanged is also raised when the program sets the text, which is why onNumberField has to
    // check dataExchanged() itself.
    connect(edit, &QLineEdit::textChanged, this, [this, id = id] { onNumberField(id); });
  }
  // The position in this array is the value stored in recordType: 0 for lines, 1 for characters, 2
  // for values. onRowType holds the same array, and both must keep this order.
  const std::array<int32_t, 3> rows{ap::kLines, ap::kCharacters, ap::kValues};
  for (size_t i = 0; i < rows.size(); ++i) {
    if (auto* radio = control<QRadioButton>(*this, rows[i]))
      connect(radio, &QRadioButton::clicked, this, [this, i] { onRowType(static_cast<int32_t>(i)); });
  }
  // Here the position becomes fieldType: 0 delimited, 1 fixed width, 2 explicit format. Other
  // methods compare against these numbers, so the order cannot change alone.
  const std::array<int32_t, 3> columns{ap::kDelimited, ap::kFixedWidth, ap::kExplicitFormat};
  for (size_t i = 0; i < columns.size(); ++i) {
    if (auto* radio = control<QRadioButton>(*this, columns[i])) {
      connect(radio, &QRadioButton::clicked, this, [this, i] {
        spec_.fieldType = static_cast<int32_t>(i);
        (void)refreshPreview(1);
      });
    }
  }
}

// Leaves usable only the number field of the chosen record type. Line options apply to line
// records alone, and fixed width is barred for records counted in values, a rule refreshPreview
// enforces as well.
void AsciiDlgPage::enableForRecordType() {
  const int32_t type = spec_.recordType;
  enable(*this, {ap::kLinesField, ap::kLinesLabel, ap::kAdvanced}, type == 0);
  enable(*this, {ap::kCharsField, ap::kCharsLabel}, type == 1);
  enable(*this, {ap::kValuesField, ap::kValuesLabel}, type == 2);
  enable(*this, {ap::kFixedWidth}, type != 2);
  // The skip count is one number with two units: lines when records are lines, bytes for the other
  // record types. Only the label tells the user which one applies.
  if (auto* label = control<QLabel>(*this, ap::kSkipLabel))
    label->setText(type == 0 ? "Skip lines:" : "Skip bytes:");
}

// Fills the controls just while no exchange has taken place; a later call must not overwrite what
// the user is typing. Saving needs no work of its own here, since the handlers have already put
// each edit into spec_.
bool AsciiDlgPage::exchangeData(bool save) {
  if (!save && !dataExchanged()) {
    setChecked(*this, ap::kDelimited, spec_.fieldType == 0);
    setChecked(*this, ap::kFixedWidth, spec_.fieldType == 1);
    setChecked(*this, ap::kExplicitFormat, spec_.fieldType == 2);
    setChecked(*this, ap::kLines, spec_.recordType == 0);
    setChecked(*this, ap::kCharacters, spec_.recordType == 1);
    setChecked(*this, ap::kValues, spec_.recordType == 2);
    enableForRecordType();
    setFieldNumber(ap::kCharsField, spec_.recordLength);
    setFieldNumber(ap::kLinesField, spec_.recordLines);
    setFieldNumber(kSkipField, spec_.skipCount());
    setFieldNumber(ap::kValuesField, spec_.recordFields);
  }
  return DataDisplayPage::exchangeData(save);
}

// Clears the marks that say a delimiter, fixed format, skip or header count has been settled, for
// all three groups. The values themselves stay; only their "set" flags go. It has to run before
// the preview is loaded again, so that the load sees the cleared flags.
void AsciiDlgPage::forgetDetection() {
  spec_.delimiterSet = 0;
  spec_.fixedFormatSet = 0;
  for (int32_t g = 0; g < 3; ++g) {
    spec_.skipSetGroup[g] = 0;
    spec_.colheadSetGroup[g] = 0;
  }
}

// Changing what a record is makes earlier findings about the columns doubtful, so they are
// forgotten before the reload.
void AsciiDlgPage::onRowType(int32_t type) {
  const std::array<int32_t, 3> rows{ap::kLines, ap::kCharacters, ap::kValues};
  if (isChecked(*this, rows[static_cast<size_t>(type)])) spec_.recordType = type;
  enableForRecordType();
  forgetDetection();
  (void)refreshPreview(1);
}

// Lines and characters per observation change where records begin, so both also drop the detected
// settings. The number of values does not, and leaves them alone.
void AsciiDlgPage::onNumberField(int32_t id) {
  if (!dataExchanged()) return;
  const int32_t number = numberOfField(id);
  if (id == ap::kValuesField) {
    spec_.recordFields = number;
  } else {
    (id == ap::kCharsField ? spec_.recordLength : spec_.recordLines) = number;
    forgetDetection();
  }
  // Typing goes through the scheduled refresh, while radio buttons and lists call refreshPreview
  // directly.
  scheduleRefresh();
}

// The comparison with the stored count must come before the base handler runs. A rewrite of the
// same number, say 3 over 3, thus keeps the fixed format, and a change from 3 to 4 lets it go.
void AsciiDlgPage::onSkipChanged() {
  if (dataExchanged() && spec_.fieldType == 1 && numberOfField(kSkipField) != spec_.skipCount())
    spec_.fixedFormatSet = 0;
  DataDisplayPage::onSkipChanged();
}

void AsciiDlgPage::onCommand(int32_t id) {
  if (id == ap::kShowRowOptions) {
    // This is a one-way switch: nothing on the page brings the help texts back. The shown controls
    // keep the enabled state that enableForRecordType gave them.
    for (int32_t shown : {ap::kLines, ap::kCharacters, ap::kValues, ap::kAdvanced, ap::kLinesLabel,
                          ap::kCharsLabel, ap::kValuesLabel, ap::kLinesField, ap::kCharsField,
                          ap::kValuesField, ap::kRowQuestion, ap::kRowGroup})
      if (QWidget* w = item(shown)) w->show();
    // Walks consecutive ids from the first help text up to and including the button just pressed.
    // Ids in between without a control are passed over, and the ids must stay in one run for this
    // to reach them all.
    for (int32_t hidden = 6453; hidden <= ap::kShowRowOptions; ++hidden)
      if (QWidget* w = item(hidden)) w->hide();
    return;
  }
  if (id == ap::kAdvanced) {
    // The dialog gets a local copy, filled by position, so the order must match the members of
    // LineOptions. The spec is touched only after the result proves to be 1; with any other result
    // neither the spec nor the preview changes.
    LineOptions options{spec_.skipEmptyLines, spec_.commentSet, spec_.commentText, spec_.tabWidth};
    if (gui::runModalDialog(std::make_unique<AsciiOptionDialog>(options, this)) != 1) return;
    spec_.skipEmptyLines = options.skipEmptyLines;
    spec_.commentSet = options.commentSet;
    spec_.commentText = options.commentText;
    spec_.tabWidth = options.tabWidth;
    (void)refreshPreview(1);
  }
}

// There is no page before this one, so Back is off. The preview is loaded on each activation, as
// the spec may have been changed on another page.
void AsciiDlgPage::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(false, true);
  wizard_.setStepCaption(1);
  (void)refreshPreview(1);
}

int32_t AsciiDlgPage::refreshPreview(int32_t flag) {
  // Fixed widths need lines or characters.
  if (spec_.recordType == 2 && spec_.fieldType == 1) {
    // The radio buttons are changed along with the spec, because setting fieldType alone would
    // leave the page showing a choice that is no longer in force. Values with fixed width (2 and
    // 1) become values with delimiters (2 and 0).
    setChecked(*this, ap::kDelimited, true);
    setChecked(*this, ap::kFixedWidth, false);
    spec_.fieldType = 0;
  }
  const int32_t done = DataDisplayPage::refreshPreview(flag);
  if (done != 0) {
    // The load may have changed the skip; rewriting the field is no edit.
    const bool before = dataExchanged();
    // With the flag down, onSkipChanged sees the new text as a fill and keeps the fixed format.
    if (before) clearDataExchanged();
    setFieldNumber(kSkipField, spec_.skipCount());
    // Calls the base version on purpose. This page's own exchangeData would find the flag down and
    // refill every field, moving the caret of one the user may be typing in.
    if (before) (void)DataDisplayPage::exchangeData(false);
  }
  return done;
}

// A later failing check replaces the message of an earlier one.
bool AsciiDlgPage::validatePage() {
  // Only negative numbers are refused, zero passes, and the per-observation counts are checked
  // just for the record type in use. With a bad skip and a bad line count the user sees the
  // message about lines.
  if (spec_.skipCount() < 0) refuse("Skip lines.");
  if (spec_.recordType == 0 && spec_.recordLines < 0) refuse("Lines per observation.");
  if (spec_.recordType == 1 && spec_.recordLength < 0) refuse("Chars per observation.");
  if (spec_.recordType == 2 && spec_.recordFields < 0) refuse("Values per observation.");
  return showRefusal();
}

// The field type is final for now once Next is pressed, so this is where the wizard is asked to
// replace its column page.
bool AsciiDlgPage::onWizardNext() {
  wizard_.replaceColumnPage();
  return true;
}

// ---- delimiter page ----

AsciiDlgPageDelimited::AsciiDlgPageDelimited(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                                             const WizardPageSetup& setup)
    : DataDisplayPage(kDelimitedPageTemplate, wizard, preview, spec, {.lineNumbers = kLineNumbersId}),
      setup_(setup) {}

void AsciiDlgPageDelimited::onInitDialog() {
  DataDisplayPage::onInitDialog();
  // The position in this list is stored as spec_.delimiter: 0 is the single comma, 1 the single
  // tab, 5 the last entry. Inserting or sorting entries would change the meaning of stored values.
  fillCombo(*this, ap::kStandardList,
            {"single comma", "single tab", "1 or more spaces", "2 or more spaces", "1 or more spaces or tabs",
             "2 or more spaces or tabs"});
  // The template's order; the list shows them sorted as words sort, which
  // puts the apostrophe first: the position is the quote mode.
  std::vector<std::string> quotes{"\"", "'", "\" or '"};
  std::sort(quotes.begin(), quotes.end(),
            [](const std::string& a, const std::string& b) { return platform::compareUserText(a, b) < 0; });
  if (auto* combo = control<QComboBox>(*this, ap::kQuoteList)) {
    combo->clear();
    for (const std::string& q : quotes) combo->addItem(ui::qt::toQString(q));
  }
  if (auto* edit = control<QLineEdit>(*this, ap::kCustomField)) {
    edit->setMaxLength(29);
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (filling_ || !dataExchanged()) return;
      spec_.customDelimiter = 1;
      spec_.customText = fieldText(*this, ap::kCustomField, 39);
      scheduleRefresh();
    });
  }
  for (int32_t id : {ap::kStandard, ap::kCustom}) {
    if (auto* radio = control<QRadioButton>(*this, id)) {
      // Both buttons share one handler that reads the state of the standard button. By the time
      // clicked is raised the radio set has been updated, so the answer is right whichever of the
      // two was pressed.
      connect(radio, &QRadioButton::clicked, this, [this] {
        const bool custom = !isChecked(*this, ap::kStandard);
        spec_.customDelimiter = custom ? 1 : 0;
        enableCustom(custom);
        if (custom) spec_.customText = fieldText(*this, ap::kCustomField, 1000);
        (void)refreshPreview(1);
      });
    }
  }
  if (auto* combo = control<QComboBox>(*this, ap::kStandardList)) {
    connect(combo, &QComboBox::activated, this, [this, combo] {
      spec_.delimiter = combo->currentIndex();
      (void)refreshPreview(1);
    });
  }
  if (auto* box = control<QCheckBox>(*this, ap::kMultipleAsOne)) {
    connect(box, &QCheckBox::clicked, this, [this, box] {
      spec_.multipleAsOne = box->isChecked() ? 1 : 0;
      (void)refreshPreview(1);
    });
  }
  if (auto* box = control<QCheckBox>(*this, ap::kKeepQuoted))
    connect(box, &QCheckBox::clicked, this, [this] { onQuotes(); });
  if (auto* box = control<QCheckBox>(*this, ap::kDecimalComma)) {
    connect(box, &QCheckBox::clicked, this, [this, box] {
      spec_.decimalComma = box->isChecked() ? 1 : 0;
      (void)refreshPreview(1);
    });
  }
  if (auto* combo = control<QComboBox>(*this, ap::kQuoteList))
    connect(combo, &QComboBox::activated, this, [this] { onQuotes(); });
}

void AsciiDlgPageDelimited::enableCustom(bool custom) {
  enable(*this, {ap::kCustomField, ap::kCustomHint, ap::kMultipleAsOne}, custom);
  enable(*this, {ap::kStandardList}, !custom);
}

// Quote mode 3 means that quoted fields get no special treatment; 0 to 2 are positions in the
// quote list. If the box is checked while the list has no current entry, the negative index is
// raised to 0.
void AsciiDlgPageDelimited::onQuotes() {
  const bool keep = isChecked(*this, ap::kKeepQuoted);
  enable(*this, {ap::kQuoteList, ap::kQuoteLabel}, keep);
  spec_.quoteMode = keep ? std::max(comboIndex(*this, ap::kQuoteList), 0) : 3;
  (void)refreshPreview(1);
}

bool AsciiDlgPageDelimited::exchangeData(bool save) {
  if (!save && !dataExchanged()) {
    // Filling the custom field is no edit: it must not switch a standard
    // delimiter to the custom one.
    filling_ = true;
    setChecked(*this, ap::kStandard, spec_.customDelimiter == 0);
    setChecked(*this, ap::kCustom, spec_.customDelimiter != 0);
    setComboIndex(*this, ap::kStandardList, spec_.delimiter);
    enableCustom(spec_.customDelimiter != 0);
    if (auto* edit = control<QLineEdit>(*this, ap::kCustomField))
      edit->setText(ui::qt::toQString(spec_.customText));
    setChecked(*this, ap::kMultipleAsOne, spec_.multipleAsOne != 0);
    setChecked(*this, ap::kKeepQuoted, spec_.quoteMode != 3);
    enable(*this, {ap::kQuoteList, ap::kQuoteLabel}, spec_.quoteMode != 3);
    // Mode 3 has no entry in the list, so the list keeps its position and is merely disabled.
    if (spec_.quoteMode >= 0 && spec_.quoteMode <= 2) setComboIndex(*this, ap::kQuoteList, spec_.quoteMode);
    setChecked(*this, ap::kDecimalComma, spec_.decimalComma != 0);
    filling_ = false;
  }
  return DataDisplayPage::exchangeData(save);
}

void AsciiDlgPageDelimited::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(true, true);
  wizard_.setStepCaption(2);
  (void)refreshPreview(1);
}

// ---- last page ----

AsciiDlgPage3::AsciiDlgPage3(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                             const WizardPageSetup& setup)
    : DataDisplayPage(kLastPageTemplate, wizard, preview, spec, {.columnHeader = kColumnHeaderId}),
      setup_(setup),
      isSpreadsheet_(spec.isSpreadsheet()) {}

// Positions in the two lists filled here are stored or compared as numbers: the header type
// position becomes namePosition, and the data type position is the preview's type code, 0 for "Do
// not import" up to 3 for "Date".
void AsciiDlgPage3::onInitDialog() {
  (void)makeSpin(kSkipSpin, ap::kHeaderLines);
  DataDisplayPage::onInitDialog();
  grid().selectColumn(0, 0);
  fillCombo(*this, ap::kHeaderType,
            {"Names only", "Descriptions only", "Names in first line", "Names in last line",
             "Ignore header lines"});
  fillCombo(*this, ap::kTypeList, {"Do not import", "Character", "Number", "Date"});
  // Spreadsheets offer no "Do not import". Removing it shifts the rest down by one, so "Character"
  // is position 0 here and 1 for text; columnSelected and onTypeChosen make up for the difference.
  if (isSpreadsheet_) {
    if (auto* combo = control<QComboBox>(*this, ap::kTypeList)) combo->removeItem(0);
  }
  if (auto* edit = control<QLineEdit>(*this, ap::kHeaderLines)) {
    edit->setMaxLength(3);
    connect(edit, &QLineEdit::textChanged, this, [this] { onHeaderLines(); });
  }
  if (auto* edit = control<QLineEdit>(*this, ap::kNaField)) {
    edit->setMaxLength(98);
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!dataExchanged()) return;
      spec_.naText = fieldText(*this, ap::kNaField, 99);
      scheduleRefresh();
    });
  }
  if (auto* edit = control<QLineEdit>(*this, ap::kNameField))
    connect(edit, &QLineEdit::textChanged, this, [this] { onColumnText(false); });
  if (auto* edit = control<QPlainTextEdit>(*this, ap::kDescriptionField))
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { onColumnText(true); });
  if (auto* combo = control<QComboBox>(*this, ap::kHeaderType)) {
    connect(combo, &QComboBox::activated, this, [this, combo] {
      spec_.namePosition = combo->currentIndex();
      (void)refreshPreview(1);
    });
  }
  if (auto* combo = control<QComboBox>(*this, ap::kTypeList))
    connect(combo, &QComboBox::activated, this, [this] { onTypeChosen(); });
}

bool AsciiDlgPage3::exchangeData(bool save) {
  if (!save && !dataExchanged()) {
    setFieldNumber(ap::kHeaderLines, spec_.colheadCount());
    setComboIndex(*this, ap::kHeaderType, spec_.namePosition);
    enable(*this, {ap::kHeaderType, ap::kHeaderTypeLabel}, spec_.colheadCount() > 0);
    // Column types can be chosen for text files that are neither binary nor read by an explicit
    // format, and for the two Excel formats. columnSelected uses the same condition and must be
    // kept in step.
    const bool typed = (spec_.isTextOrBinary() && !spec_.binaryFile && spec_.fieldType != 2) ||
                       spec_.formatId == kReadSpecExcel97 || spec_.formatId == kReadSpecExcel;
    enable(*this, {ap::kTypeList}, typed);
    if (auto* edit = control<QLineEdit>(*this, ap::kNaField))
      edit->setText(ui::qt::toQString(spec_.naText.substr(0, 99)));
    enable(*this, {ap::kClearColumnInfo}, spec_.namesSet != 0);
  }
  return DataDisplayPage::exchangeData(save);
}

void AsciiDlgPage3::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(setup_.backEnabled, setup_.nextEnabled);
  // This page is always the last, but the number of steps before it varies, so its step is the
  // page count and not a fixed 3.
  wizard_.setStepCaption(wizard_.pageCount());
  (void)DataDisplayPage::refreshPreview(0);
  (void)columnSelected(grid().selectedColumn(), 0);
}

// A reload can change names and types, so the selected column's fields are filled again
// afterwards. That fill selects the whole name, and the next key typed would replace it; the caret
// saved by onColumnText is therefore put back. After typing "ab" the caret returns to 2 and the
// "c" that follows gives "abc".
int32_t AsciiDlgPage3::refreshPreview(int32_t flag) {
  const int32_t done = DataDisplayPage::refreshPreview(flag);
  (void)columnSelected(grid().selectedColumn(), 0);
  if (auto* edit = control<QLineEdit>(*this, ap::kNameField)) {
    if (nameCaret_ >= 0)
      edit->setCursorPosition(nameCaret_);
    else
      edit->deselect();
  }
  // A saved caret is good for one refresh. Left in place, it would be applied later to the name of
  // another column.
  nameCaret_ = -1;
  descriptionCaret_ = -1;
  enable(*this, {ap::kClearColumnInfo}, spec_.namesSet != 0);
  return done;
}

bool AsciiDlgPage3::validatePage() {
  if (spec_.colheadCount() < 0) refuse("Header lines.");
  return showRefusal();
}

// Checks come first, and the question about number columns is reached only when they pass. This
// page ends the dialog itself, so it returns false even on success: there is no further page to
// move to.
bool AsciiDlgPage3::onWizardNext() {
  if (!validatePage() || !numberColumnsAgreed()) return false;
  wizard_.endDialog(gui::kWizardNextId);
  return false;
}

// A name in the spec wins over the preview's, but only if it is not empty; an empty entry means
// "not edited". With names {"", "price"}, column 0 shows what the preview holds and column 1 shows
// "price". Columns past the end of the list also fall back to the preview.
std::string AsciiDlgPage3::currentName(int32_t column, bool description) const {
  const int32_t set = description ? spec_.descriptionsSet : spec_.namesSet;
  const std::vector<std::string>& list = description ? spec_.descriptions : spec_.names;
  if (set && column >= 0 && static_cast<size_t>(column) < list.size() &&
      !list[static_cast<size_t>(column)].empty())
    return list[static_cast<size_t>(column)];
  // Row 0 of the preview's texts holds the names and row 1 the descriptions. A null cell gives an
  // empty string.
  const char* cell = preview_.cellText(description ? 1 : 0, column);
  return cell != nullptr ? cell : "";
}

// Accepts each column from 0 up and refuses negative ones with 0. A column the preview has not
// loaded is accepted too, with empty name and description. It runs on selection and after each
// refresh, so it must not let its own fills look like edits; the two updating flags see to that.
int32_t AsciiDlgPage3::columnSelected(int32_t column, int32_t setFocus) {
  if (column < 0) return 0;
  const bool loaded = preview_.state() == kPreviewLoaded && column < preview_.columnCount();
  const std::string name = loaded ? currentName(column, false) : std::string();
  if (auto* edit = control<QLineEdit>(*this, ap::kNameField)) {
    updatingName_ = true;
    // When the user empties the name, currentName falls back to the preview's name, and the
    // refresh would put that into the field just cleared. onColumnText turns fillName_ off to skip
    // this one fill; it is on again for the next.
    if (fillName_)
      edit->setText(ui::qt::toQString(name));
    else
      fillName_ = true;
    edit->selectAll();
    updatingName_ = false;
  }
  if (auto* edit = control<QPlainTextEdit>(*this, ap::kDescriptionField)) {
    updatingDescription_ = true;
    const QString text = ui::qt::toQString(loaded ? currentName(column, true) : std::string());
    // setPlainText moves the caret to the start, so it is called only when the text really
    // differs. An ongoing edit of the description thus keeps its place.
    if (edit->toPlainText() != text) edit->setPlainText(text);
    updatingDescription_ = false;
  }
  int32_t code = loaded ? preview_.columnType(column) : 0;
  const bool typed = (spec_.isTextOrBinary() && !spec_.binaryFile && spec_.fieldType != 2) ||
                     spec_.formatId == kReadSpecExcel97 || spec_.formatId == kReadSpecExcel;
  // The letter W stands for a column without a choice of its own; such a column shows the type
  // found by the preview.
  if (typed && spec_.typesSet && static_cast<size_t>(column) < spec_.columnTypes.size() &&
      spec_.columnTypes[static_cast<size_t>(column)] != 'W') {
    switch (spec_.columnTypes[static_cast<size_t>(column)]) {
      case 'A': code = 1; break;
      case 'F': code = 2; break;
      case 'D': code = 3; break;
      default: code = 0; break;
    }
  }
  // Turns a type code into a list position. Code 2, a number, is position 2 for text and position
  // 1 for a spreadsheet, whose list lacks the first entry.
  setComboIndex(*this, ap::kTypeList, isSpreadsheet_ ? code - 1 : code);
  if (setFocus != 0) {
    if (QWidget* w = item(ap::kNameField)) w->setFocus();
  }
  return 1;
}

// Stores an edited name or description for the selected column. Fills by the program are turned
// away first, by dataExchanged() and the updating flags, so that merely selecting a column never
// creates an entry in the spec.
void AsciiDlgPage3::onColumnText(bool description) {
  const int32_t column = grid().selectedColumn();
  if (column < 0 || !dataExchanged()) return;
  if (description ? updatingDescription_ : updatingName_) return;
  QWidget* field = item(description ? ap::kDescriptionField : ap::kNameField);
  if (!description) {
    // selectionEnd() gives -1 when nothing is selected, so the cursor position is used then.
    if (auto* edit = dynamic_cast<QLineEdit*>(field))
      nameCaret_ = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  } else if (auto* edit = dynamic_cast<QPlainTextEdit*>(field)) {
    descriptionCaret_ = edit->textCursor().selectionEnd();
  }
  const std::string text = fieldText(*this, description ? ap::kDescriptionField : ap::kNameField, 63);
  // Text equal to what is already shown is no edit. Both sides are cut to 63, otherwise a longer
  // name from the file would differ from its own shortened copy and be stored as an edit.
  if (text == currentName(column, description).substr(0, 63)) return;
  int32_t& set = description ? spec_.descriptionsSet : spec_.namesSet;
  std::vector<std::string>& list = description ? spec_.descriptions : spec_.names;
  const int32_t columns = preview_.columnCount();
  // An existing list is bounded by its own size; a new one will get one entry per preview column,
  // so that count is the bound. Either way the index used below is in range.
  if (set ? static_cast<size_t>(column) >= list.size() : column >= columns) return;
  if (!set) {
    // The first edit makes entries for all columns, empty except for the edited one. Editing
    // column 2 of 4 gives {"", "", "x", ""}, and the empty ones keep showing the preview's names.
    list.assign(static_cast<size_t>(std::max(columns, 0)), std::string());
    set = 1;
  }
  list[static_cast<size_t>(column)] = text;
  if (!description && text.empty()) fillName_ = false;
  scheduleRefresh();
}

// Records the type in two places: as a letter in the spec, for later loads, and as a code in the
// preview, for the grid now on screen.
void AsciiDlgPage3::onTypeChosen() {
  const int32_t column = grid().selectedColumn();
  if (column < 0) return;
  const int32_t position = comboIndex(*this, ap::kTypeList);
  if (position < 0) return;
  // The tables follow the order of the two lists. "Number" is position 2 for text and 1 for a
  // spreadsheet, and gives F both ways.
  static constexpr char kTextLetters[] = {'X', 'A', 'F', 'D'};
  static constexpr char kSheetLetters[] = {'A', 'F', 'D'};
  const char letter =
      isSpreadsheet_ ? kSheetLetters[std::min(position, 2)] : kTextLetters[std::min(position, 3)];
  // Columns new to the list get W, so they count as not chosen. With four columns and no earlier
  // choice, picking "Number" for column 2 gives W, W, F, W.
  spec_.columnTypes.resize(static_cast<size_t>(std::max(preview_.columnCount(), 0)), 'W');
  spec_.typesSet = 1;
  if (static_cast<size_t>(column) < spec_.columnTypes.size())
    spec_.columnTypes[static_cast<size_t>(column)] = letter;
  preview_.setColumnType(column, isSpreadsheet_ ? position + 1 : position);
  // The data is the same and only a column's type has changed, so redrawing the grid is enough and
  // no load is needed.
  grid().repaint();
}

void AsciiDlgPage3::onHeaderLines() {
  if (!dataExchanged()) return;
  const int32_t number = numberOfField(ap::kHeaderLines);
  // The count is marked as set by the user only when it really changes; retyping the same number
  // leaves the flag as it was.
  if (number != spec_.colheadCount()) {
    spec_.colheadCount() = number;
    spec_.colheadSet() = 1;
  }
  enable(*this, {ap::kHeaderType, ap::kHeaderTypeLabel}, spec_.colheadCount() > 0);
  scheduleRefresh();
}

// Drops the edited names and descriptions; chosen data types are kept. Since the flags and lists
// are empty before the refresh, currentName then returns the preview's texts and the button is
// disabled again by namesSet.
void AsciiDlgPage3::onCommand(int32_t id) {
  if (id != ap::kClearColumnInfo) return;
  spec_.namesSet = 0;
  spec_.descriptionsSet = 0;
  spec_.names.clear();
  spec_.descriptions.clear();
  (void)refreshPreview(1);
}

// ---- registration ----

void registerAsciiPages() {
  // Has to run before a page or the options dialog is created, because their constructors pass on
  // no more than a template id.
  for (const DialogTemplate& t : kAsciiPageTemplates) gui::registerDialogTemplate(t);
  // Each factory passes on the wizard's own preview and spec by reference, so all pages work on
  // the same two objects, which must outlive them.
  registerWizardPage(kFirstTextPageTemplate,
                     [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
                       return std::make_unique<AsciiDlgPage>(w, p, s, u);
                     });
  registerWizardPage(kDelimitedPageTemplate,
                     [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
                       return std::make_unique<AsciiDlgPageDelimited>(w, p, s, u);
                     });
  registerWizardPage(kLastPageTemplate,
                     [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
                       return std::make_unique<AsciiDlgPage3>(w, p, s, u);
                     });
}

}  // namespace tamrix::importui
