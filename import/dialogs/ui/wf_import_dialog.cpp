/*
 * Runs the last step of a workfile import as one dialog whose middle part changes with the chosen
 * import method. A base window holds the method list, the preview grid and the buttons, and five
 * child pages are stacked in one spot with one shown at a time. Edits on a page reach
 * refreshPreview, which collects the page's values into the shared WFImportSettings, has the
 * import match worked out again and redraws the grid. Finish and Back collect once more before
 * closing. The installer at the end registers the templates and hands the import engine a function
 * that runs the dialog.
 */
#include "import/dialogs/ui/wf_import_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/series/ui/link_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "import/dialogs/import_structure_spec.h"
#include "import/dialogs/ui/edit_popup.h"
#include "import/dialogs/ui/import_name_dialogs.h"
#include "import/preview/wf_import_preview.h"
#include "import/preview/import_wizard.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/data_display_page.h"
#include "import/services/file_type_keywords.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/links/link_paste_spec.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"
#include "workfile/ui/structure_dialogs.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace wi = importdlg;

// Key texts are cut to this length when taken from the settings and when read back from the
// controls, and the edits get the same maximum.
constexpr size_t kIdTextLimit = 1023;
constexpr size_t kSampleLimit = 255;
// Stands in for a quantile that is NA or zero when the matched page is filled.
constexpr double kDefaultQuantile = 0.25;

// Controls with id -1 are never looked up. The hidden placeholder only marks where the child pages
// go, and the title control only lends its rectangle to paintEvent.
constexpr ControlTemplate kBaseControls[] = {
    {-1, ControlKind::GroupBox, "Import method", {7, 4, 120, 30}},
    {wi::kMethod, ControlKind::ComboBox, "", {14, 15, 106, 80}},
    {-1, ControlKind::GroupBox, "Import options", {132, 4, 266, 30}},
    {wi::kRename, ControlKind::Button, "Rename Series", {138, 15, 60, 14}},
    {wi::kConversion, ControlKind::Button, "Frequency Conversion", {202, 15, 84, 14}},
    {wi::kIndexSeries, ControlKind::Button, "Index Series Specification", {290, 15, 102, 14}},
    {wi::kPlaceholder, ControlKind::Button, "Placeholder for child dlgs", {7, 38, 391, 10}, gui::kHidden},
    {wi::kTitle, ControlKind::Static, "", {7, 38, 391, 10}},
    {wi::kCorner, ControlKind::ListBox, "", {7, 130, 40, 12}},
    {kColumnHeaderId, ControlKind::ListBox, "", {47, 130, 351, 12}},
    {wi::kRowHeader, ControlKind::ListBox, "", {7, 142, 40, 80}},
    {kGridId, ControlKind::ListBox, "", {47, 142, 351, 80}},
    {2, ControlKind::Button, "Cancel", {186, 228, 50, 14}},
    {wi::kBack, ControlKind::Button, "<Back", {240, 228, 50, 14}},
    {wi::kNext, ControlKind::Button, "Next>", {294, 228, 50, 14}, gui::kDisabled},
    {1, ControlKind::DefaultButton, "Finish", {348, 228, 50, 14}},
};

constexpr ControlTemplate kMatchedControls[] = {
    {6000, ControlKind::GroupBox, "Matched import options", {0, 0, 391, 86}},
    {-1, ControlKind::Static, "Source Index Series:", {7, 13, 84, 8}},
    {wi::kSourceIds, ControlKind::Edit, "", {94, 11, 290, 12}},
    {-1, ControlKind::Static, "Destination Index Series:", {7, 29, 84, 8}},
    {wi::kDestIds, ControlKind::Edit, "", {94, 27, 290, 12}},
    {wi::kMatchNA, ControlKind::CheckBox, "Match NA values in index series", {94, 43, 150, 10}},
    {-1, ControlKind::Static, "Contraction Method:", {7, 61, 84, 8}},
    {wi::kContraction, ControlKind::ComboBox, "", {94, 59, 120, 120}},
    {wi::kQuantileLabel, ControlKind::Static, "Quantile:", {222, 61, 36, 8}},
    {wi::kQuantile, ControlKind::Edit, "", {260, 59, 30, 12}},
};

constexpr ControlTemplate kSequentialControls[] = {
    {6000, ControlKind::GroupBox, "Sequential import options", {0, 0, 391, 86}},
    {-1, ControlKind::Static, "Sample within destination workfile to place data:", {7, 13, 200, 8}},
    {wi::kSample, ControlKind::MultiLineEdit, "", {7, 25, 377, 40}},
    {1, ControlKind::DefaultButton, "OK", {0, 0, 1, 1}, gui::kHidden},
};

constexpr DialogTemplate kImportDialogTemplates[] = {
    {kImportBaseTemplate, "", {405, 248}, "MS Shell Dlg", 8, kBaseControls},
    {kMatchedTemplate, "", {391, 86}, "MS Shell Dlg", 8, kMatchedControls},
    {kSequentialTemplate, "", {391, 86}, "MS Shell Dlg", 8, kSequentialControls},
    {kAppendTemplate, "", {391, 86}, "MS Shell Dlg", 8, {}},
};

// The position in this table is the contraction code itself, since the combo index is stored
// unchanged: "Mean" is 0, "Quantile" is 10 (kQuantileCode) and "Default" is 17. Reordering the
// entries would change the meaning of stored settings.
constexpr const char* kContractionTexts[] = {
    "Mean",     "Median",   "Maximum",       "Minimum",       "Sum",   "Sum of Squares",
    "Variance (population)", "Std. Deviation (sample)", "Skewness", "Kurtosis", "Quantile", "Number of obs",
    "Number of NAs", "First", "Last", "Unique values", "No contractions allowed", "Default"};

// Indexed by method code, so the order must follow the importmethod values. fillMethods leaves out
// entry 0 when the destination has no dated structure.
constexpr const char* kMethodTexts[] = {"Dated read", "Matched read", "Sequential read", "Append to end",
                                        "Create new page"};

// The high-to-low entries of the conversion dialog and the codes they stand for.
constexpr int32_t kHighToLowCodes[] = {17, 0, 4, 13, 14, 2, 3, 18};

// Finds the dialog entry for a contraction code. Code 13 gives entry 3; a code the dialog does not
// offer, such as 10, falls back to entry 0, which stands for code 17.
int32_t highToLowEntry(int32_t code) {
  for (int32_t entry = 1; entry < 8; ++entry)
    if (kHighToLowCodes[entry] == code) return entry;
  return 0;
}

// The rectangle is relative to the parent widget; a control that does not exist gives an empty
// one.
QRect pixelsOf(const QWidget* w) { return w != nullptr ? w->geometry() : QRect(); }

}  // namespace

// ---- matched page ----

WFImportMatchedDlg::WFImportMatchedDlg(WFImportDialog& host, WFImportSettings& settings)
    : gui::DialogWindow(kMatchedTemplate, &host),
      sourceText(leadingText(settings.idText, kIdTextLimit)),
      destText(leadingText(settings.destIdText, kIdTextLimit)),
      contraction(settings.conversion.contraction),
      quantile(settings.conversion.quantile),
      matchNA(settings.matchNA),
      host_(host) {
  // The object names of both pages are gathered once here for the completion popups. Without a
  // page the list stays as constructed.
  if (settings.sourcePage != nullptr) sourceNames_ = gui::pageObjectEntries(*settings.sourcePage);
  if (settings.destPage != nullptr) destNames_ = gui::pageObjectEntries(*settings.destPage);
}

// Connects the controls first and fills them last. The signals used here (activated, textEdited,
// clicked) are emitted by Qt for user actions only, so the filling does not schedule a refresh.
// Picking a contraction stores its code and shows or hides the quantile, but does not refresh the
// preview.
void WFImportMatchedDlg::onInitialise() {
  if (auto* combo = dynamic_cast<QComboBox*>(item(wi::kContraction))) {
    for (const char* text : kContractionTexts) combo->addItem(text);
    connect(combo, &QComboBox::activated, this, [this](int index) {
      contraction = index;
      showQuantile();
    });
  }
  for (int32_t id : {wi::kSourceIds, wi::kDestIds})
    if (auto* edit = dynamic_cast<QLineEdit*>(item(id))) {
      // Slot 0 belongs to the source field and slot 1 to the destination field, the numbering
      // popup() expects.
      popups_[id == wi::kSourceIds ? 0 : 1] =
          new CEditCtlPopup(*edit, id == wi::kSourceIds ? sourceNames_ : destNames_);
      edit->setMaxLength(static_cast<int>(kIdTextLimit));
      connect(edit, &QLineEdit::textEdited, this, [this] { host_.scheduleRefresh(); });
    }
  if (auto* edit = dynamic_cast<QLineEdit*>(item(wi::kQuantile))) edit->setMaxLength(4);
  if (auto* check = dynamic_cast<QCheckBox*>(item(wi::kMatchNA)))
    connect(check, &QCheckBox::clicked, this, [this] { host_.scheduleRefresh(); });
  (void)exchangeData(false);
}

// The quantile edit and its label are visible for contraction code 10 only.
void WFImportMatchedDlg::showQuantile() {
  const bool shown = contraction == wi::kQuantileCode;
  showItem(wi::kQuantile, shown);
  showItem(wi::kQuantileLabel, shown);
}

// Saving just reads the controls and never refuses; loading writes the fields into the controls.
bool WFImportMatchedDlg::exchangeData(bool save) {
  if (save) {
    readControls();
    return true;
  }
  setItemText(wi::kSourceIds, sourceText);
  setItemText(wi::kDestIds, destText);
  // The default goes into the field as well as the control, so NA or 0 turns into 0.25 and is
  // shown as "0.25".
  if (isNA(quantile) || quantile == 0.0) quantile = kDefaultQuantile;
  char text[32];
  formatCNumber(text, sizeof text, "%0.3g", quantile);
  setItemText(wi::kQuantile, text);
  // Clamping keeps the index inside the 18 entries. Only the display is clamped; the field keeps
  // its code until the user picks an entry.
  if (auto* combo = dynamic_cast<QComboBox*>(item(wi::kContraction)))
    combo->setCurrentIndex(std::clamp(contraction, 0, 17));
  if (auto* check = dynamic_cast<QCheckBox*>(item(wi::kMatchNA))) check->setChecked(matchNA != 0);
  showQuantile();
  return true;
}

// Brings texts, quantile and check box into the fields. The contraction is not read here because
// the combo's handler already keeps it current.
void WFImportMatchedDlg::readControls() {
  sourceText = leadingText(itemText(wi::kSourceIds), kIdTextLimit);
  destText = leadingText(itemText(wi::kDestIds), kIdTextLimit);
  const std::string q = itemText(wi::kQuantile);
  // A scan that ends where it began found no number, so an empty edit gives NA and "0.5" gives
  // 0.5. The text is held in a local string because the end pointer points into it.
  const char* end = nullptr;
  const double value = scanCNumber(q.c_str(), &end);
  quantile = end != q.c_str() ? value : NA;
  if (auto* check = dynamic_cast<QCheckBox*>(item(wi::kMatchNA))) matchNA = check->isChecked() ? 1 : 0;
}

// ---- sequential page ----

WFImportSequentialDlg::WFImportSequentialDlg(WFImportDialog& host, WFImportSettings& settings)
    : gui::DialogWindow(kSequentialTemplate, &host), host_(host) {
  // A sample in the settings wins unless it is blank; otherwise the destination page's current
  // sample is proposed. With neither, the text stays empty.
  if (!trimmedText(settings.sampleText, BlankSet::kSpaceTabLine).empty()) {
    sampleText = leadingText(settings.sampleText, kSampleLimit);
  } else if (settings.destPage != nullptr) {
    sampleText = leadingText(std::string(settings.destPage->currentSampleText().view()), kSampleLimit);
  }
}

// The text is set before the connection is made because textChanged, unlike QLineEdit's
// textEdited, is also emitted for changes made by code. The other order would schedule a refresh
// while the page is still being set up.
void WFImportSequentialDlg::onInitialise() {
  setItemText(wi::kSample, sampleText);
  if (auto* edit = dynamic_cast<QPlainTextEdit*>(item(wi::kSample)))
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
      readControls();
      host_.scheduleRefresh();
    });
}

// The multi-line edit has no length limit of its own, so the cut to 255 happens here.
void WFImportSequentialDlg::readControls() { sampleText = leadingText(itemText(wi::kSample), kSampleLimit); }

WFImportAppendDlg::WFImportAppendDlg(QWidget* owner) : gui::DialogWindow(kAppendTemplate, owner) {}

// ---- the dialog ----

WFImportDialog::WFImportDialog(QWidget* owner, WFImportPreview& preview, ReadSpec& spec, WFImportSettings& settings,
                               WFImportMatch& match)
    : DataDisplayDlg(kImportBaseTemplate, owner, preview, spec),
      wfPreview_(preview),
      settings_(settings),
      match_(match),
      datedConversion_(settings.conversion),
      newConversion_(settings.conversion) {
  // Both structure records start from the source page. The one that belongs to the current method
  // is then overlaid with the identifier text in the settings, and its initial flag is dropped so
  // that collect uses the record instead of asking for detection.
  if (settings.sourcePage != nullptr) {
    datedRecord_.initFromPage(*settings.sourcePage, false);
    newRecord_.initFromPage(*settings.sourcePage, false);
  }
  if (settings.method == importmethod::kDated) {
    fillStructFromImportSpec(datedRecord_, settings.idText, settings.calendar);
    // The dated page works with structure types 1 to 3 only; the same clamp is applied after
    // detection in refreshPreview.
    datedRecord_.type = std::clamp(datedRecord_.type, 1, 3);
    datedInitial_ = false;
  }
  // A new page and a new workfile share one record and one initial flag.
  if (settings.method == importmethod::kNewPage || settings.method == importmethod::kNewWorkfile) {
    fillStructFromImportSpec(newRecord_, settings.idText, settings.calendar);
    newInitial_ = false;
  }
  destUndated_ = settings.destPage != nullptr && !settings.destPage->hasDatedStructure();
  setGrid(std::make_unique<AsciiDisplayList>(
      preview, spec, *this, kGridId,
      AsciiDisplayList::StripIds{
          .columnHeader = kColumnHeaderId, .rowHeader = wi::kRowHeader, .corner = wi::kCorner}));
}

WFImportDialog::~WFImportDialog() = default;

// Looks among the dialog's own controls first and then through the pages in index order, so the
// first match wins. Both structure pages come from the same template, so an id they share resolves
// to the dated page. Code that means a base control calls DataDisplayDlg::item directly.
QWidget* WFImportDialog::item(int32_t id) const {
  if (QWidget* own = DataDisplayDlg::item(id)) return own;
  for (int32_t i = 0; i < childCount(); ++i)
    if (gui::DialogWindow* page = child(i))
      if (QWidget* control = page->item(id)) return control;
  return nullptr;
}

// The order of the addChild calls fixes the page indices: 0 dated, 1 matched, 2 sequential, 3
// append, 4 new page. pageOfMethod, childOrigin and showsStructureTitle rely on these numbers.
// Each raw pointer is taken before its unique_ptr is moved away, and does not own the page.
void WFImportDialog::createChildDialogs() {
  const auto observer = [this] { scheduleRefresh(); };
  auto dated = std::make_unique<WFStructDialog>(datedRecord_, this, structdlg::kImportStructTemplate, false, observer);
  datedPage_ = dated.get();
  (void)addChild(std::move(dated));
  auto matched = std::make_unique<WFImportMatchedDlg>(*this, settings_);
  matched_ = matched.get();
  (void)addChild(std::move(matched));
  auto sequential = std::make_unique<WFImportSequentialDlg>(*this, settings_);
  sequential_ = sequential.get();
  (void)addChild(std::move(sequential));
  (void)addChild(std::make_unique<WFImportAppendDlg>(this));
  auto made = std::make_unique<WFStructDialog>(newRecord_, this, structdlg::kImportStructTemplate, true, observer);
  newPage_ = made.get();
  (void)addChild(std::move(made));
}

// Structure pages start below the title strip, the others at its top. QRect::bottom() is the last
// row inside, hence the + 1: a strip with top 60 and height 16 has bottom 75, and the page starts
// at 76.
gui::Point WFImportDialog::childOrigin(int32_t index) const {
  const bool structure = index == 0 || index == 4;
  return {placeholder_.left(), structure ? placeholder_.bottom() + 1 : placeholder_.top()};
}

// The order matters: the base class sets up its controls, the placeholder is measured, the pages
// are created, the base rectangles are recorded, and only then may the first refresh run.
void WFImportDialog::onInitialise() {
  if (settings_.stepCount > 0 && settings_.formatId >= transferformat::kFirstDataset &&
      settings_.formatId <= transferformat::kLastDataset) {
    ReadSpec captionSpec(settings_.formatId);
    captionSpec.binaryFile = settings_.binarySource;
    setWindowTitle(ui::qt::toQString(
        wizardStepCaption(captionSpec, settings_.formatId, true, settings_.stepCount, settings_.stepCount)));
  } else {
    setWindowTitle("Import");
  }
  DataDisplayDlg::onInitialise();
  // childOrigin reads this rectangle, so it is measured before the pages are created.
  placeholder_ = pixelsOf(DataDisplayDlg::item(wi::kPlaceholder));
  // A new workfile passes -1 in place of a page index; refreshPreview does the same as long as
  // there are no children.
  createChildren(settings_.method == importmethod::kNewWorkfile ? -1 : pageOfMethod(settings_.method));
  fillMethods();
  // Back is disabled when this dialog is the only step. Next stays disabled, as no step follows.
  enableItem(wi::kBack, settings_.stepCount != 1);
  enableItem(wi::kNext, false);
  // These rectangles are taken once, before layOut has moved anything, and serve as its fixed
  // starting point.
  dialogRect_ = QRect(QPoint(0, 0), size());
  gridRect_ = pixelsOf(DataDisplayDlg::item(kGridId));
  if (grid() != nullptr) gridRect_ = grid()->geometry();
  titleRect_ = pixelsOf(DataDisplayDlg::item(wi::kTitle));
  const int32_t buttons[] = {2, wi::kBack, wi::kNext, 1};
  for (size_t i = 0; i < buttonRects_.size(); ++i) buttonRects_[i] = pixelsOf(DataDisplayDlg::item(buttons[i]));
  // The extra height a structure page needs over the matched page, never negative: heights of 230
  // and 140 give 90.
  if (newPage_ != nullptr && matched_ != nullptr) grow_ = std::max(newPage_->height() - matched_->height(), 0);
  // The control is hidden because paintEvent draws the title in its place.
  showItem(wi::kTitle, false);
  // refreshPreview returns at once until this is set, so it has to come before the call below.
  initialised_ = true;
  (void)refreshPreview(1);
  // Over the place of the wizard's last page, or of this dialog before a
  // Back, at the size the method gave it: the larger dialog round the same
  // centre.
  if (moveToDialogPlace(*this, settings_.windowPosition)) setCentre(false);
  // The hosted pages finish their own layout after this; one repaint
  // shortly after puts the title and the grid over them.
  QTimer::singleShot(20, this, [this] { update(); });
}

// Combo index and method code differ by one when the destination is undated. Matched read, method
// 1, is then index 0, and picking index 2 stores method 3, an append.
void WFImportDialog::fillMethods() {
  auto* combo = dynamic_cast<QComboBox*>(DataDisplayDlg::item(wi::kMethod));
  if (combo == nullptr) return;
  combo->clear();
  // A new workfile leaves no choice: one fixed entry in a disabled list, with no handler
  // connected.
  if (settings_.method == importmethod::kNewWorkfile) {
    combo->addItem("Create new workfile");
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
    return;
  }
  for (int32_t m = destUndated_ ? 1 : 0; m < 5; ++m) combo->addItem(kMethodTexts[m]);
  combo->setCurrentIndex(settings_.method - (destUndated_ ? 1 : 0));
  connect(combo, &QComboBox::activated, this, [this](int index) {
    settings_.method = index + (destUndated_ ? 1 : 0);
    (void)refreshPreview(1);
  });
}

// The pages exchange their data first; their result is dropped, so only the base class decides the
// answer.
bool WFImportDialog::exchangeData(bool save) {
  (void)exchangeChildren(save);
  return DataDisplayDlg::exchangeData(save);
}

// No current page (-1) also counts as a structure page here.
bool WFImportDialog::showsStructureTitle() const {
  const int32_t current = currentChild();
  return current != 1 && current != 2 && current != 3;
}

// Places everything from the recorded rectangles plus an offset, never from current positions, so
// repeated calls do not add up. With grow_ at 90, a grid recorded at y 260 moves to 350, and
// returns to 260 for a matched read.
void WFImportDialog::layOut() {
  const bool structure = settings_.method == importmethod::kDated || settings_.method >= importmethod::kNewPage;
  const int32_t d = structure ? grow_ : 0;
  setFixedSize(dialogRect_.width(), dialogRect_.height() + d);
  if (AsciiDisplayList* g = grid())
    g->moveWithStrips(gridRect_.x(), gridRect_.y() + d, gridRect_.width(), gridRect_.height(), true);
  const int32_t buttons[] = {2, wi::kBack, wi::kNext, 1};
  for (size_t i = 0; i < buttonRects_.size(); ++i)
    if (QWidget* b = DataDisplayDlg::item(buttons[i])) b->move(buttonRects_[i].x(), buttonRects_[i].y() + d);
}

// Moves the values of the current method's page into settings_. Returns false only when the
// structure is left to detection, which tells refreshPreview to fill the page from the result.
bool WFImportDialog::collect() {
  if (matched_ != nullptr) matched_->readControls();
  if (sequential_ != nullptr) sequential_->readControls();
  switch (settings_.method) {
    case importmethod::kDated:
    case importmethod::kNewPage:
    case importmethod::kNewWorkfile: {
      const bool dated = settings_.method == importmethod::kDated;
      bool& initial = dated ? datedInitial_ : newInitial_;
      // Empty texts are the request for detection. A new workfile never takes this path and always
      // builds its texts from the record.
      if (initial && settings_.method != importmethod::kNewWorkfile) {
        // Let the engine find the structure.
        settings_.idText.clear();
        settings_.calendar.clear();
        return false;
      }
      WFStructDialog* page = dated ? datedPage_ : newPage_;
      // The page's controls must reach the record before the identifier and calendar texts are
      // built from it.
      if (page != nullptr) (void)page->updateData(true);
      (void)buildImportSpecFromStruct(recordOf(settings_.method), settings_.idText, settings_.calendar);
      // The dated read takes over contraction and NA rule only; the quantile in the settings is
      // left alone.
      if (dated) {
        settings_.conversion.contraction = datedConversion_.contraction;
        settings_.conversion.naRule = datedConversion_.naRule;
      }
      return true;
    }
    // The NA choice is kept twice, as matchNA and as a bit in flags, and both are set together
    // here.
    case importmethod::kMatched:
      if (matched_ == nullptr) return true;
      settings_.conversion.contraction = matched_->contraction;
      settings_.conversion.quantile = matched_->quantile;
      settings_.matchNA = matched_->matchNA;
      if (settings_.matchNA != 0)
        settings_.flags |= mergeflag::kMissingIdsMatch;
      else
        settings_.flags &= ~mergeflag::kMissingIdsMatch;
      settings_.destIdText = matched_->destText;
      settings_.idText = matched_->sourceText;
      return true;
    case importmethod::kSequential:
      if (sequential_ != nullptr) settings_.sampleText = sequential_->sampleText;
      return true;
    default: return true;
  }
}

// Shows the method's page, collects, rechecks the match and refreshes the grid, in that order,
// since each stage uses what the one before left. The flag reaches only the recheck; the base
// class is always refreshed with 1.
int32_t WFImportDialog::refreshPreview(int32_t flag) {
  if (!initialised_) return 0;
  const int32_t shown = settings_.method == importmethod::kNewWorkfile && childCount() == 0
                            ? -1
                            : pageOfMethod(settings_.method);
  for (int32_t i = 0; i < childCount(); ++i)
    if (i != shown) hideChild(i);
  showChild(shown);
  layOut();
  const bool collected = collect();
  // Half-typed input can leave an error pending, so errors are cleared after each stage. Finish
  // collects again and reports what is still wrong.
  threadErrorClear();
  (void)recheckImportPreview(match_, wfPreview_, settings_, flag != 0);
  threadErrorClear();
  const int32_t done = DataDisplayDlg::refreshPreview(1);
  threadErrorClear();
  if (settings_.method == importmethod::kDated || settings_.method >= importmethod::kNewPage) {
    const bool dated = settings_.method == importmethod::kDated;
    WFStructDialog* page = dated ? datedPage_ : newPage_;
    if (!collected) {
      // What the engine found fills the page, which is then no longer initial.
      fillStructFromImportSpec(recordOf(settings_.method), settings_.idText, settings_.calendar);
      // Detection may give a type outside the dated page's range of 1 to 3.
      if (dated) recordOf(settings_.method).type = std::clamp(recordOf(settings_.method).type, 1, 3);
      (dated ? datedInitial_ : newInitial_) = false;
    }
    if (page != nullptr) page->refresh();
  }
  // The frequency conversion button belongs to the dated page, index 0; the matched page has its
  // own contraction control.
  enableItem(wi::kConversion, currentChild() == 0);
  update();
  return done;
}

void WFImportDialog::rememberPosition() { rememberDialogPlace(*this, settings_.windowPosition); }

// Translates the dated conversion into the link dialog's terms and back. Contraction 4 opens as
// entry 2, and picking entry 5 stores code 2. NA rule 2 means no partial periods, and any other
// rule comes back as 1. The result reaches settings_ with the next collect; an answer other than 1
// changes nothing.
void WFImportDialog::runConversionDialog() {
  LinkPasteSpec spec;
  spec.highToLowMethod = highToLowEntry(datedConversion_.contraction);
  spec.noPartialPeriods = datedConversion_.naRule == 2 ? 1 : 0;
  if (runLinkDialog(spec, linkdlg::kImportConversion) != 1) return;
  // The clamp keeps the returned entry inside the eight-element code table.
  datedConversion_.contraction = kHighToLowCodes[std::clamp(spec.highToLowMethod, 0, 7)];
  datedConversion_.naRule = spec.noPartialPeriods != 0 ? 2 : 1;
}

void WFImportDialog::onCommand(int32_t id) {
  switch (id) {
    // An error raised while collecting is shown and keeps the dialog open.
    case 1:
      rememberPosition();
      (void)collect();
      if (threadErrorPending()) {
        showThreadError();
        return;
      }
      endDialog(kImportDialogFinish);
      return;
    // Going back keeps the position and the collected values, but drops errors so that unfinished
    // input does not hold the user here.
    case wi::kBack:
      rememberPosition();
      (void)collect();
      threadErrorClear();
      endDialog(kImportDialogBack);
      return;
    // Cancel neither collects nor remembers the position, yet settings_ may already carry values
    // written by earlier refreshes.
    case 2: endDialog(kImportDialogCancel); return;
    case wi::kRename:
      if (gui::runModalDialog(std::make_unique<WFImportRenameSeriesDialog>(this, settings_)) == 1)
        (void)refreshPreview(1);
      return;
    case wi::kIndexSeries:
      if (gui::runModalDialog(std::make_unique<WFImportGenrSeriesDialog>(this, settings_)) == 1)
        (void)refreshPreview(1);
      return;
    case wi::kConversion: runConversionDialog(); return;
    default: DataDisplayDlg::onCommand(id);
  }
}

// Draws the title centred in its strip with a line on either side, 4 pixels off the text. For a
// strip from x 10 to 609 and a text 200 wide, the text starts at 209 and the lines run from 10 to
// 205 and from 413 to 609.
void WFImportDialog::paintEvent(QPaintEvent* event) {
  DataDisplayDlg::paintEvent(event);
  if (!showsStructureTitle() || titleRect_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QString text = "Structure of the Data to be Imported";
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text);
  const int middle = titleRect_.center().y();
  const int left = titleRect_.center().x() - textWidth / 2;
  painter.drawText(QRect(left, middle - metrics.height() / 2, textWidth, metrics.height()), Qt::AlignCenter, text);
  painter.drawLine(titleRect_.left(), middle, left - 4, middle);
  painter.drawLine(left + textWidth + 4, middle, titleRect_.right(), middle);
}

void installWFImportDialogWindow() {
  // Templates are registered before any dialog can be built from them by name.
  for (const DialogTemplate& t : kImportDialogTemplates) gui::registerDialogTemplate(t);
  (void)installWFImportDialog([](WFImportSettings& settings, WFImportMatch& match) -> int32_t {
    WFImportPreview preview;
    // A format outside the dataset range opens with the text read specification.
    ReadSpec spec(settings.formatId >= transferformat::kFirstDataset &&
                          settings.formatId <= transferformat::kLastDataset
                      ? settings.formatId
                      : kReadSpecText);
    // The preview and the specification are locals that the dialog holds by reference; they
    // outlive it because the modal run ends first. Any answer other than Finish or Back is
    // reported as Cancel.
    const int32_t answer =
        gui::runModalDialog(std::make_unique<WFImportDialog>(gui::mainFrameWindow(), preview, spec, settings, match));
    // The matching's preview data outlive the preview; nothing points back.
    return answer == kImportDialogFinish || answer == kImportDialogBack ? answer : kImportDialogCancel;
  });
}

}  // namespace tamrix::importui
