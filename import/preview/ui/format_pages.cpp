/*
 * Supplies three pages of the import wizard: column breaks set by hand, a format statement for
 * text, and a format statement for binary data. Their controls write into the shared ReadSpec as
 * they change, and the preview is then reloaded from it by refreshPreview. On the two statement
 * pages formatApplied_ tells whether the statement is in force; it is set before the reload and
 * taken back when the reload does not happen. registerFormatPages must run before a wizard is
 * built, since it supplies both the templates and the factories.
 */
#include "import/preview/ui/format_pages.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "import/preview/data_preview.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/page_controls.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/thread_error.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace fp = formatpage;

// Each limit is used twice, by the watcher of the statement field and by exchangeData, so both
// ways into formatText cut at the same length.
constexpr int32_t kFormattedTextLimit = 63998;
constexpr int32_t kBinaryTextLimit = 197;

// Undo starts disabled because there is nothing to take back until a break differs from the
// baseline.
constexpr ControlTemplate kFixedControls[] = {
    {-1, ControlKind::Static, "Column breaks can be edited in the preview window below.", {7, 6, 240, 10}},
    {-1, ControlKind::Static, "To CREATE a column break, click at desired position.", {14, 22, 240, 10}},
    {-1, ControlKind::Static, "To DELETE a column break, double click the line.", {14, 34, 240, 10}},
    {-1, ControlKind::Static, "To MOVE a column break, click and drag the line to the desired position",
     {14, 46, 260, 10}},
    {fp::kUndoColumnEdits, ControlKind::Button, "&Undo Column Edits", {7, 70, 80, 14}, gui::kDisabled},
    {kRulerId, ControlKind::ListBox, "", {28, 90, 295, 10}},
    {kLineNumbersId, ControlKind::ListBox, "", {7, 100, 20, 110}},
    {kGridId, ControlKind::ListBox, "", {28, 100, 295, 110}},
};

// The example text is left empty here; showExample fills it for the language chosen.
constexpr ControlTemplate kFormattedControls[] = {
    {-1, ControlKind::GroupBox, "Format string", {7, 4, 316, 92}},
    {-1, ControlKind::Static, "Format language:", {14, 18, 60, 8}},
    {fp::kLanguageList, ControlKind::ComboBox, "", {76, 16, 100, 60}},
    {fp::kExample, ControlKind::Static, "", {182, 18, 136, 8}},
    {fp::kStatement, ControlKind::MultiLineEdit, "", {14, 32, 304, 40}},
    {fp::kUpdatePreview, ControlKind::Button, "&Update Preview", {14, 77, 70, 14}},
    {fp::kUnformatted, ControlKind::Button, "U&nformatted Preview ", {90, 77, 80, 14}},
    {kLineNumbersId, ControlKind::ListBox, "", {7, 100, 20, 110}},
    {kGridId, ControlKind::ListBox, "", {28, 100, 295, 110}},
};

// The spin entry is only a placeholder, which makeSpin replaces by a real spin button when the
// page is initialised.
constexpr ControlTemplate kBinaryControls[] = {
    {-1, ControlKind::GroupBox, "File options", {7, 4, 150, 44}},
    {-1, ControlKind::Static, "Endianness:", {14, 17, 50, 8}},
    {fp::kEndianness, ControlKind::ComboBox, "", {66, 15, 84, 40}},
    {-1, ControlKind::Static, "String Type:", {14, 32, 50, 8}},
    {fp::kStringType, ControlKind::ComboBox, "", {66, 30, 84, 50}},
    {-1, ControlKind::GroupBox, "Start of data/header", {162, 4, 161, 44}},
    {fp::kSkipLabel, ControlKind::Static, "Skip bytes:", {168, 22, 40, 8}},
    {kSkipField, ControlKind::Edit, "", {210, 20, 30, 12}},
    {kSkipSpin, ControlKind::Static, "", {240, 20, 9, 12}},
    {-1, ControlKind::GroupBox, "Format string", {7, 50, 316, 46}},
    {fp::kStatement, ControlKind::MultiLineEdit, "", {14, 61, 220, 30}},
    {fp::kUpdatePreview, ControlKind::Button, "Update Preview", {240, 61, 78, 14}},
    {fp::kBinaryUnformatted, ControlKind::Button, "Unformatted Preview ", {240, 77, 78, 14}},
    {kLineNumbersId, ControlKind::ListBox, "", {7, 100, 20, 110}},
    {kGridId, ControlKind::ListBox, "", {28, 100, 295, 110}},
};

constexpr DialogTemplate kFormatPageTemplates[] = {
    {kFixedPageTemplate, "ASCII Read - Step 2 of 3", {330, 215}, "MS Shell Dlg", 8, kFixedControls},
    {kFormattedPageTemplate, "ASCII Read - Step 2 of 3", {330, 215}, "MS Shell Dlg", 8, kFormattedControls},
    {kBinaryPageTemplate, "Binary Read - Step 1 of 2", {330, 215}, "MS Shell Dlg", 8, kBinaryControls},
};

// Takes a position in the language list, not a formatKind: kind 2 stands at position 1 and gets
// the second example.
const char* exampleOf(int32_t position) {
  switch (position) {
    case 0: return "Example:  (A16, 4(2X, F10))";
    case 1: return "Example:  %2i %3s %g (%3s %4s),%g,%g";
    case 2: return "Example:  x 1-5 y $ 6-10 z # 15-17";
    default: return "Example:  Tamrix";
  }
}

// The comparison matters because setPlainText moves the caret to the start, clears the field's
// undo history and sends textChanged, even when the text is the same.
void setStatement(const gui::PropertyPage& page, const std::string& text) {
  if (auto* edit = control<QPlainTextEdit>(page, fp::kStatement)) {
    const QString shown = ui::qt::toQString(text);
    if (edit->toPlainText() != shown) edit->setPlainText(shown);
  }
}

// The statement field feeds formatText on every change, cut to its limit.
void watchStatement(gui::PropertyPage& page, std::string& target, size_t limit) {
  // The target is held by reference and must live as long as the page. With the page as context
  // object, the connection ends when the page is destroyed.
  if (auto* edit = control<QPlainTextEdit>(page, fp::kStatement))
    QObject::connect(edit, &QPlainTextEdit::textChanged, &page,
                     [&page, &target, limit] { target = fieldText(page, fp::kStatement, limit); });
}

// Clears the thread's earlier error first, so that the one shown is this code. The constant false
// lets a page handler refuse and report in a single return.
bool failWith(int32_t code) {
  threadErrorClear();
  threadErrorSet(code);
  showThreadError();
  return false;
}

}  // namespace

// ---- fixed widths ----

AsciiDlgPageFixed::AsciiDlgPageFixed(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                                     const WizardPageSetup& setup)
    : DataDisplayPage(kFixedPageTemplate, wizard, preview, spec,
                      {.ruler = kRulerId, .lineNumbers = kLineNumbersId}),
      setup_(setup) {}

void AsciiDlgPageFixed::onInitDialog() {
  DataDisplayPage::onInitDialog();
  wizard_.setWizardButtons(true, true);
}

// A later showing passes 0, so Undo still leads back to the breaks of the first showing even after
// the user has left the page and returned.
void AsciiDlgPageFixed::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(true, true);
  wizard_.setStepCaption(2);
  grid().invalidateStrips();
  // Only the first showing takes its breaks as the baseline of Undo.
  (void)refreshPreview(firstShowing_ ? 1 : 0);
  firstShowing_ = false;
}

void AsciiDlgPageFixed::columnBreaksChanged(bool differsFromBaseline) {
  if (QWidget* undo = item(fp::kUndoColumnEdits)) undo->setEnabled(differsFromBaseline);
}

// Restoring needs only a redraw, not a reload, because the breaks are drawn over rows already
// loaded.
void AsciiDlgPageFixed::onCommand(int32_t id) {
  if (id != fp::kUndoColumnEdits) return;
  grid().restoreBreaks();
  grid().repaint();
  if (QWidget* undo = item(fp::kUndoColumnEdits)) undo->setEnabled(false);
}

// Back, Next and Finish each store the grid's breaks before the base handler runs, so edits are
// kept whichever way the page is left. A new way out of the page needs the same call.
bool AsciiDlgPageFixed::onWizardBack() {
  grid().storeBreakWidths();
  return DataDisplayPage::onWizardBack();
}

bool AsciiDlgPageFixed::onWizardNext() {
  grid().storeBreakWidths();
  return DataDisplayPage::onWizardNext();
}

bool AsciiDlgPageFixed::onWizardFinish() {
  grid().storeBreakWidths();
  return DataDisplayPage::onWizardFinish();
}

// ---- explicit format ----

AsciiDlgPageFormatted::AsciiDlgPageFormatted(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                                             const WizardPageSetup& setup)
    : DataDisplayPage(kFormattedPageTemplate, wizard, preview, spec, {.lineNumbers = kLineNumbersId}),
      setup_(setup) {}

void AsciiDlgPageFormatted::onInitDialog() {
  DataDisplayPage::onInitDialog();
  // The program's own language (kind 0) is not offered here.
  fillCombo(*this, fp::kLanguageList, {"Fortran format", "C scanf format", "Column range format"});
  // List positions run one behind formatKind: kind 3 selects position 2, and kind 0, which has no
  // entry, shows the first.
  setComboIndex(*this, fp::kLanguageList, spec_.formatKind > 0 ? spec_.formatKind - 1 : 0);
  if (auto* combo = control<QComboBox>(*this, fp::kLanguageList)) {
    // The activated signal comes only from a user's choice, so setting the list from the ReadSpec
    // does not write back into it. A choice changes the example but does not reload the preview.
    connect(combo, &QComboBox::activated, this, [this](int index) {
      spec_.formatKind = index + 1;
      showExample();
    });
  }
  // From here on formatText follows the field at every change, which is why updatePreview and
  // onWizardNext can read it without calling exchangeData first.
  watchStatement(*this, spec_.formatText, kFormattedTextLimit);
  wizard_.setWizardButtons(true, true);
}

void AsciiDlgPageFormatted::showExample() {
  if (QWidget* w = item(fp::kExample))
    w->setProperty("text", ui::qt::toQString(exampleOf(comboIndex(*this, fp::kLanguageList))));
}

// Saving takes only the statement, because the list's handler has already stored the language.
// Filling sets the list before showExample, which reads its position.
bool AsciiDlgPageFormatted::exchangeData(bool save) {
  if (!save) {
    setComboIndex(*this, fp::kLanguageList, spec_.formatKind > 0 ? spec_.formatKind - 1 : 0);
    showExample();
    setStatement(*this, spec_.formatText);
  } else {
    spec_.formatText = fieldText(*this, fp::kStatement, kFormattedTextLimit);
  }
  return DataDisplayPage::exchangeData(save);
}

void AsciiDlgPageFormatted::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(true, true);
  wizard_.setStepCaption(2);
  (void)refreshPreview(0);
}

// An empty statement is no error here: the records are shown undivided. Otherwise the flag goes up
// before the reload and comes down again when refreshPreview returns 0, as it does when a load is
// already running.
void AsciiDlgPageFormatted::updatePreview() {
  if (spec_.formatText.empty()) {
    formatApplied_ = false;
    (void)refreshPreview(1);
    return;
  }
  formatApplied_ = true;
  if (refreshPreview(1) == 0) formatApplied_ = false;
}

void AsciiDlgPageFormatted::onCommand(int32_t id) {
  if (id == fp::kUpdatePreview) {
    updatePreview();
  } else if (id == fp::kUnformatted) {
    // Only the flag changes; the statement stays in its field and can be applied again with Update
    // Preview.
    formatApplied_ = false;
    (void)refreshPreview(1);
  }
}

// The statement is applied again even if Update Preview was just used, so text edited since then
// is tested before the wizard moves on. An empty statement is refused here, although updatePreview
// accepts it.
bool AsciiDlgPageFormatted::onWizardNext() {
  if (spec_.formatText.empty()) return failWith(kMissingFormatStringError);
  updatePreview();
  // The state is asked for because a reload that took place can still have failed to read the
  // data. If the flag is already down, the second reload is left out.
  if (preview_.state() == kPreviewFailed) {
    // The statement did not read: back to the records undivided.
    if (formatApplied_) {
      formatApplied_ = false;
      (void)refreshPreview(1);
    }
    return false;
  }
  return DataDisplayPage::onWizardNext();
}

// ---- binary ----

AsciiDlgPageBinary::AsciiDlgPageBinary(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                                       const WizardPageSetup& setup)
    : DataDisplayPage(kBinaryPageTemplate, wizard, preview, spec, {.lineNumbers = kLineNumbersId}),
      setup_(setup) {}

// The spin button is made before the base class initialises the page, since that step sets the
// spin ranges and needs the button to be there.
void AsciiDlgPageBinary::onInitDialog() {
  (void)makeSpin(kSkipSpin, kSkipField);
  DataDisplayPage::onInitDialog();
  watchSkipField();
  // The order of the entries is their meaning: the list position is stored as it is, so "Little
  // endian" gives littleEndian 1 and "Space padded" gives stringType 2. Reordering them would
  // change what is read.
  fillCombo(*this, fp::kEndianness, {"Big endian", "Little endian"});
  fillCombo(*this, fp::kStringType, {"Null terminated", "Null padded", "Space padded"});
  // A new choice waits for the next refresh.
  if (auto* combo = control<QComboBox>(*this, fp::kEndianness))
    connect(combo, &QComboBox::activated, this, [this](int index) { spec_.littleEndian = index; });
  if (auto* combo = control<QComboBox>(*this, fp::kStringType))
    connect(combo, &QComboBox::activated, this, [this](int index) { spec_.stringType = index; });
  watchStatement(*this, spec_.formatText, kBinaryTextLimit);
  // Back is off because this is the first page for a binary source.
  wizard_.setWizardButtons(false, true);
}

// Both lists are stored by their own handlers as soon as a choice is made, so saving has only the
// statement to fetch.
bool AsciiDlgPageBinary::exchangeData(bool save) {
  if (!save) {
    setStatement(*this, spec_.formatText);
    setComboIndex(*this, fp::kStringType, spec_.stringType);
    setComboIndex(*this, fp::kEndianness, spec_.littleEndian);
  } else {
    spec_.formatText = fieldText(*this, fp::kStatement, kBinaryTextLimit);
  }
  return DataDisplayPage::exchangeData(save);
}

void AsciiDlgPageBinary::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(false, true);
  wizard_.setStepCaption(1);
  (void)refreshPreview(0);
}

// Unlike the text page, an empty statement is reported here before the undivided records are
// shown. A statement is loaded as kind 0, the program's own language, so the kind must be set
// before the reload. Starting from kind 2, a reload leaves 0, and a refresh that returns 0 leaves
// 3 with the flag down.
void AsciiDlgPageBinary::applyFormat() {
  if (spec_.formatText.empty()) {
    (void)failWith(kInvalidFormatStringError);
    formatApplied_ = false;
    (void)refreshPreview(1);
    return;
  }
  formatApplied_ = true;
  spec_.formatKind = 0;
  if (refreshPreview(1) == 0) {
    spec_.formatKind = 3;
    formatApplied_ = false;
  }
}

void AsciiDlgPageBinary::onCommand(int32_t id) {
  if (id == fp::kUpdatePreview) {
    applyFormat();
  } else if (id == fp::kBinaryUnformatted) {
    formatApplied_ = false;
    (void)refreshPreview(1);
  }
}

// Applying the statement once more brings in text typed since the last Update Preview.
bool AsciiDlgPageBinary::onWizardNext() {
  if (spec_.formatText.empty()) return failWith(kInvalidFormatStringError);
  applyFormat();
  return DataDisplayPage::onWizardNext();
}

bool AsciiDlgPageBinary::onWizardFinish() {
  // Refusing here keeps the base handler from running, so the wizard stays open on this page.
  if (spec_.formatText.empty()) return failWith(kInvalidFormatStringError);
  return DataDisplayPage::onWizardFinish();
}

// A template and its factory share one name, and the page's constructor passes that name on to its
// base, so all three places must agree. Registering a page again replaces its factory.
void registerFormatPages() {
  for (const DialogTemplate& t : kFormatPageTemplates) gui::registerDialogTemplate(t);
  registerWizardPage(kFixedPageTemplate, [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
    return std::make_unique<AsciiDlgPageFixed>(w, p, s, u);
  });
  registerWizardPage(kFormattedPageTemplate,
                     [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
                       return std::make_unique<AsciiDlgPageFormatted>(w, p, s, u);
                     });
  registerWizardPage(kBinaryPageTemplate, [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
    return std::make_unique<AsciiDlgPageBinary>(w, p, s, u);
  });
}

}  // namespace tamrix::importui
