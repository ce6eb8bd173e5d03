/*
 * Shows the option sheets for appending, copying, contracting, stacking and unstacking pages, and
 * hands their entry points to the page operations as callbacks. Each run function builds a sheet,
 * adds pages that hold references to the request, runs it modally and returns true only on OK.
 * Pages load their controls with exchangeData(false) and store them with exchangeData(true),
 * though some choices are written to the request as they are made. Copy, stack and unstack share
 * one destination page, which works on a local Destination that is copied back only after OK.
 */
#include "workfile/ui/page_sheets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/property_sheet.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_append.h"
#include "workfile/pages/page_contract.h"
#include "workfile/pages/page_copy.h"
#include "workfile/pages/page_stack.h"
#include "workfile/pages/page_unstack.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace s = pagesheet;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Field widths of the records, counting the terminating place.
constexpr int32_t kSampleWidth = 4096;
// These widths include the terminating place, so an edit takes one character fewer: a page name
// limited to 32 here has at most 31.
constexpr int32_t kAppendListWidth = 65536;
constexpr int32_t kExtractListWidth = 65535;
// Used for three different fields: the append suffix, the replacement name of a stack and the name
// pattern of an unstack. Each holds up to 7 characters, and a change here reaches all of them.
constexpr int32_t kSuffixWidth = 8;
constexpr int32_t kIdNameWidth = 26;
constexpr int32_t kRandomWidth = 16;
constexpr int32_t kWorkfileNameWidth = 256;
constexpr int32_t kPageNameWidth = 32;
constexpr int32_t kLongTextWidth = 65535;
constexpr int32_t kUnstackIdWidth = 64;
constexpr int32_t kObsIdsWidth = 128;
// This and the next constant go to substr unreduced, so they are lengths of shown text without a
// terminating place.
constexpr size_t kSourceTextWidth = 95;
constexpr size_t kShownHolderName = 31;
// Workfiles after the 64th are not offered as a source. The destination's own may be among them,
// which selectWorkfile allows for.
constexpr size_t kMaxListedWorkfiles = 64;

// The four object buttons are one group whose position is cast to AppendObjects, so their order
// must follow that enumeration: all objects is 0 and listed objects is 3. In the extract tables
// the same "listed" button comes second and therefore counts as 1.
constexpr ControlTemplate kAppendControls[] = {
    {-1, ControlKind::Static, "Append to:", {7, 9, 60, 8}},
    {s::kAppendDestination, ControlKind::Static, "", {70, 9, 180, 8}},
    {-1, ControlKind::GroupBox, "Append from", {7, 22, 250, 46}},
    {-1, ControlKind::Static, "Workfile:", {14, 35, 50, 8}},
    {s::kAppendWorkfileList, ControlKind::ComboBox, "", {70, 33, 180, 12}},
    {-1, ControlKind::Static, "Page:", {14, 51, 50, 8}},
    {s::kAppendPageList, ControlKind::ComboBox, "", {70, 49, 180, 12}},
    {-1, ControlKind::Static, "Sample of observations to append:", {7, 74, 150, 8}},
    {s::kAppendSample, ControlKind::Edit, "", {7, 84, 250, 12}},
    {-1, ControlKind::GroupBox, "Objects to append", {7, 102, 250, 86}},
    {s::kObjectModeFirst, ControlKind::RadioButton, "All objects", {14, 114, 230, 10}, gui::kGroupStart},
    {s::kObjectModeFirst + 1, ControlKind::RadioButton, "All Series && Alpha", {14, 126, 230, 10}},
    {s::kObjectModeFirst + 2, ControlKind::RadioButton, "Series && Alpha that exist in both workfiles",
     {14, 138, 230, 10}},
    {s::kObjectListed, ControlKind::RadioButton, "Listed objects", {14, 150, 230, 10}},
    {s::kObjectNames, ControlKind::Edit, "", {24, 164, 226, 12}},
    {-1, ControlKind::GroupBox, "Merge", {7, 194, 120, 50}},
    {s::kMergeSeries, ControlKind::CheckBox, "Merge series", {14, 206, 100, 10}},
    {s::kMergeAlpha, ControlKind::CheckBox, "Merge alpha", {14, 218, 100, 10}},
    {-1, ControlKind::Static, "Suffix:", {14, 231, 40, 8}},
    {s::kSuffix, ControlKind::Edit, "", {56, 229, 60, 12}},
    {-1, ControlKind::GroupBox, "Created series (optional)", {134, 194, 123, 50}},
    {-1, ControlKind::Static, "Date/Obs ID", {141, 207, 50, 8}},
    {s::kObsIdName, ControlKind::Edit, "", {192, 205, 58, 12}},
    {-1, ControlKind::Static, "Workfile ID", {141, 225, 50, 8}},
    {s::kWorkfileIdName, ControlKind::Edit, "", {192, 223, 58, 12}},
};
constexpr DialogTemplate kAppendTemplate{"WF_APPEND", "Append Spec", {264, 250}, "MS Shell Dlg", 8,
                                         kAppendControls};
const gui::DialogTemplateRegistration kAppendRegistered{kAppendTemplate};

// The position in this list is the RandomMode value: 0 is no subsampling, 1 takes a count, and 2
// and 3 both take a percentage. Reordering the texts would change what a choice means.
constexpr const char* kRandomModes[] = {"No random subsampling", "Fixed subsample size - number of obs",
                                        "Fixed subsample size - % of total", "Random size - % applied to each obs"};

// By link only the links choice shows: series always become links.
constexpr ControlTemplate kExtractByLinkControls[] = {
    {-1, ControlKind::Static, "Sample of observations to copy:", {7, 9, 150, 8}},
    {s::kExtractSample, ControlKind::Edit, "", {7, 19, 250, 12}},
    {s::kRandomMode, ControlKind::ComboBox, "", {7, 37, 160, 12}, gui::kHidden},
    {s::kRandomSize, ControlKind::Edit, "", {174, 37, 50, 12}, gui::kHidden},
    {s::kRandomUnit, ControlKind::Static, "Obs", {228, 39, 30, 8}, gui::kHidden},
    {-1, ControlKind::GroupBox, "Objects to copy", {7, 56, 250, 52}},
    {s::kObjectModeFirst, ControlKind::RadioButton, "All objects", {14, 68, 230, 10}, gui::kGroupStart},
    {s::kObjectListed, ControlKind::RadioButton, "Listed objects", {14, 80, 230, 10}},
    {s::kObjectNames, ControlKind::Edit, "", {24, 92, 226, 12}},
    {-1, ControlKind::GroupBox, "Object types", {7, 114, 250, 60}},
    {s::kCopySeries, ControlKind::CheckBox, "Series - Alpha - Valmaps", {14, 126, 230, 10}, gui::kHidden},
    {s::kCopyLinks, ControlKind::CheckBox, "Links", {14, 138, 230, 10}},
    {s::kCopyEstimation, ControlKind::CheckBox, "Estimation && Model Objects", {14, 150, 230, 10}, gui::kHidden},
    {s::kCopyOthers, ControlKind::CheckBox, "All others (Matrix, Vector, Coef, ...)", {14, 162, 230, 10}, gui::kHidden},
};
// Has the same ids and places as the by-link table, with the random size controls and the other
// type boxes visible. ExtractPage can therefore run the same exchange over either table; a control
// added to one belongs in the other as well.
constexpr ControlTemplate kExtractByValueControls[] = {
    {-1, ControlKind::Static, "Sample of observations to copy:", {7, 9, 150, 8}},
    {s::kExtractSample, ControlKind::Edit, "", {7, 19, 250, 12}},
    {s::kRandomMode, ControlKind::ComboBox, "", {7, 37, 160, 12}, 0},
    {s::kRandomSize, ControlKind::Edit, "", {174, 37, 50, 12}, 0},
    {s::kRandomUnit, ControlKind::Static, "Obs", {228, 39, 30, 8}, 0},
    {-1, ControlKind::GroupBox, "Objects to copy", {7, 56, 250, 52}},
    {s::kObjectModeFirst, ControlKind::RadioButton, "All objects", {14, 68, 230, 10}, gui::kGroupStart},
    {s::kObjectListed, ControlKind::RadioButton, "Listed objects", {14, 80, 230, 10}},
    {s::kObjectNames, ControlKind::Edit, "", {24, 92, 226, 12}},
    {-1, ControlKind::GroupBox, "Object types", {7, 114, 250, 60}},
    {s::kCopySeries, ControlKind::CheckBox, "Series - Alpha - Valmaps", {14, 126, 230, 10}, 0},
    {s::kCopyLinks, ControlKind::CheckBox, "Links", {14, 138, 230, 10}},
    {s::kCopyEstimation, ControlKind::CheckBox, "Estimation && Model Objects", {14, 150, 230, 10}, 0},
    {s::kCopyOthers, ControlKind::CheckBox, "All others (Matrix, Vector, Coef, ...)", {14, 162, 230, 10}, 0},
};
constexpr DialogTemplate kExtractByLinkTemplate{"WF_EXTRACT0", "Extract Spec", {264, 180}, "MS Shell Dlg", 8,
                                                kExtractByLinkControls};
constexpr DialogTemplate kExtractByValueTemplate{"WF_EXTRACT1", "Extract Spec", {264, 180}, "MS Shell Dlg", 8,
                                                 kExtractByValueControls};
const gui::DialogTemplateRegistration kExtractByLinkRegistered{kExtractByLinkTemplate};
const gui::DialogTemplateRegistration kExtractByValueRegistered{kExtractByValueTemplate};

// Button order gives the stored choice: 0 for the current workfile, 1 for a new one.
constexpr ControlTemplate kDestinationControls[] = {
    {-1, ControlKind::GroupBox, "Destination workfile", {7, 7, 250, 64}},
    {s::kCurrentWorkfile, ControlKind::RadioButton, "Current default workfile", {14, 19, 230, 10}, gui::kGroupStart},
    {s::kNewWorkfile, ControlKind::RadioButton, "New workfile", {14, 31, 230, 10}},
    {-1, ControlKind::Static, "Workfile name:", {14, 47, 60, 8}},
    {s::kDestinationWorkfile, ControlKind::Edit, "", {76, 45, 174, 12}},
    {-1, ControlKind::Static, "Page name:", {14, 81, 60, 8}},
    {s::kDestinationPage, ControlKind::Edit, "", {76, 79, 100, 12}},
};
constexpr DialogTemplate kDestinationTemplate{"WF_DESTINATION", "Page Destination", {264, 100}, "MS Shell Dlg", 8,
                                              kDestinationControls};
const gui::DialogTemplateRegistration kDestinationRegistered{kDestinationTemplate};

// Unlike the sheet pages, this is a dialog of its own run by promptForText, so it brings its OK
// and Cancel buttons and has to use the field id that the prompt works with.
constexpr ControlTemplate kContractControls[] = {
    {-1, ControlKind::GroupBox, "Sample of observations to keep within the workfile", {7, 7, 226, 30}},
    {gui::kOneEditFieldId, ControlKind::Edit, "", {14, 19, 212, 12}},
    {1, ControlKind::DefaultButton, "OK", {126, 44, 50, 14}},
    {2, ControlKind::Button, "Cancel", {183, 44, 50, 14}},
};
constexpr DialogTemplate kContractTemplate{s::kContractTemplate, "Workfile Contract", {240, 65}, "MS Shell Dlg", 8,
                                           kContractControls};
const gui::DialogTemplateRegistration kContractRegistered{kContractTemplate};

// The series list is a multi-line edit and must go through exchangeLines; the one-line edits go
// through TemplateControls. In the order group, stacked is 0 and interleaved is 1.
constexpr ControlTemplate kStackControls[] = {
    {s::kStackSource, ControlKind::Static, "", {7, 7, 250, 8}},
    {-1, ControlKind::Static, "Stacking identifiers (ids, a pool, or a pattern with ?):", {7, 21, 250, 8}},
    {s::kStackIds, ControlKind::Edit, "", {7, 31, 250, 12}},
    {-1, ControlKind::Static, "Series to be stacked:", {7, 49, 250, 8}},
    {s::kStackSeries, ControlKind::MultiLineEdit, "", {7, 59, 250, 40}},
    {-1, ControlKind::GroupBox, "Order of obs", {7, 105, 120, 36}},
    {s::kStacked, ControlKind::RadioButton, "Stacked", {14, 116, 100, 10}, gui::kGroupStart},
    {s::kInterleaved, ControlKind::RadioButton, "Interleaved", {14, 128, 100, 10}},
    {-1, ControlKind::Static, "Name for stacked series (replaces ?):", {134, 108, 123, 8}},
    {s::kReplacement, ControlKind::Edit, "", {134, 120, 60, 12}},
    {s::kStackDeleteOriginals, ControlKind::CheckBox, "Delete original series after copying", {7, 148, 200, 10},
     gui::kDisabled},
};
constexpr DialogTemplate kStackTemplate{"WF_STACK", "Stacking Spec", {264, 164}, "MS Shell Dlg", 8, kStackControls};
const gui::DialogTemplateRegistration kStackRegistered{kStackTemplate};

constexpr ControlTemplate kUnstackControls[] = {
    {s::kUnstackSource, ControlKind::Static, "", {7, 7, 250, 8}},
    {-1, ControlKind::Static, "Unstacking identifier (its values name the new series):", {7, 21, 250, 8}},
    {s::kUnstackId, ControlKind::Edit, "", {7, 31, 250, 12}},
    {-1, ControlKind::Static, "Observation identifiers:", {7, 49, 250, 8}},
    {s::kUnstackObsIds, ControlKind::Edit, "", {7, 59, 250, 12}},
    {-1, ControlKind::Static, "Series to be unstacked:", {7, 77, 250, 8}},
    {s::kUnstackSeries, ControlKind::MultiLineEdit, "", {7, 87, 250, 40}},
    {-1, ControlKind::Static, "Name pattern (* series, ? value):", {7, 135, 130, 8}},
    {s::kNamePattern, ControlKind::Edit, "", {140, 133, 60, 12}},
    {s::kUnstackDeleteOriginals, ControlKind::CheckBox, "Delete original series after copying", {7, 152, 200, 10},
     gui::kDisabled},
};
constexpr DialogTemplate kUnstackTemplate{"WF_UNSTACK", "Unstacking Spec", {264, 168}, "MS Shell Dlg", 8,
                                          kUnstackControls};
const gui::DialogTemplateRegistration kUnstackRegistered{kUnstackTemplate};

// A workbook is itself a workfile, so the pointer may already be the book; the cast is tried
// before the page is asked for its owner. Null gives null, which bookName turns into an empty
// string.
workbook* bookOf(workfile* page) {
  if (page == nullptr) return nullptr;
  if (auto* book = dynamic_cast<workbook*>(page)) return book;
  return page->workbookOf();
}

// The page itself behind a workbook, which only shows its active page.
workfile* storageOf(workfile* page) { return page != nullptr ? page->pageOf() : nullptr; }

std::string bookName(const workbook* book) { return book != nullptr ? book->bookName().text() : std::string(); }

// Joins book and page with a backslash: book "SALES" and page "Q1" give "SALES\Q1". Without a book
// the text starts with the backslash.
std::string pageSpec(workfile* page) {
  workfile* storage = storageOf(page);
  return bookName(bookOf(page)) + "\\" + (storage != nullptr ? storage->name() : "");
}

// The prefix takes 13 of the 95 characters, leaving 82 for the book and page; anything longer is
// cut at the end. No page gives an empty label.
std::string sourcePageText(workfile* page) {
  if (page == nullptr) return {};
  return ("Source page: " + pageSpec(page)).substr(0, kSourceTextWidth);
}

// This and the next helpers tolerate an id that is missing or of another widget type: setting does
// nothing and asking gives false. Page code can so call them without checking the template first.
void setLabel(const gui::PropertyPage& page, int32_t id, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(page.item(id))) label->setText(ui::qt::toQString(text));
}

bool isChecked(const gui::PropertyPage& page, int32_t id) {
  const auto* button = qobject_cast<const QAbstractButton*>(page.item(id));
  return button != nullptr && button->isChecked();
}

void enable(const gui::PropertyPage& page, int32_t id, bool on) {
  if (QWidget* control = page.item(id)) control->setEnabled(on);
}

template <typename Handler>
void onToggled(gui::PropertyPage& page, int32_t id, Handler handler) {
  if (auto* button = qobject_cast<QAbstractButton*>(page.item(id))) {
    // The page is the connection's context object, so Qt drops the connection when the page is
    // destroyed and the handler cannot run on a dead page.
    QObject::connect(button, &QAbstractButton::toggled, &page, handler);
  }
}

// Multi-line edits hold a long list; TemplateControls moves only one-line
// texts, so these go through the widget's plain text.
void exchangeLines(const gui::PropertyPage& page, bool save, int32_t id, std::string& text, int32_t capacity) {
  QWidget* control = page.item(id);
  // From here on the text is changed only when saving from a plain-text edit. On loading the
  // function returns early, and for any other kind of control the caller's text stays as it was.
  std::string shown;
  if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
    if (!save) {
      lines->setPlainText(ui::qt::toQString(text));
      return;
    }
    shown = ui::qt::fromQString(lines->toPlainText());
  } else {
    return;
  }
  // The list is one line of names; line breaks typed into it separate them.
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  // Cut after the line breaks have become spaces, one for one. The lines "GDP?" and "CONS?" give
  // "GDP? CONS?", and a capacity of 65535 keeps 65534 characters.
  text = shown.substr(0, static_cast<size_t>(capacity - 1));
}

// Carries a bool through the integer that exchangeCheck expects, and writes the flag back only
// when saving, so loading cannot alter the request.
void exchangeFlag(gui::TemplateControls& controls, bool save, int32_t id, bool& flag) {
  int32_t value = flag ? 1 : 0;
  controls.exchangeCheck(save, id, value);
  if (save) flag = value != 0;
}

// The "Workfile Append" page over the request.
class AppendSpecPage final : public gui::PropertyPage {
 public:
  // Lists the open workfiles and connects the controls; the selection itself waits for the first
  // load. Row i of the workfile list is books_[i], so both must be filled in the same order.
  explicit AppendSpecPage(AppendRequest& request) : PropertyPage("WF_APPEND"), r_(request) {
    for (workbook* book : openWorkbooks()) {
      if (books_.size() == kMaxListedWorkfiles) break;
      books_.push_back(book);
    }
    if (auto* list = qobject_cast<QComboBox*>(item(s::kAppendWorkfileList))) {
      // Filled before the signal is connected: the first item added to an empty combo box becomes
      // current and emits currentIndexChanged, which would otherwise choose a source while the
      // page is still being built.
      for (workbook* book : books_) list->addItem(ui::qt::toQString(asciiUpperCopy(bookName(book))));
      QObject::connect(list, &QComboBox::currentIndexChanged, this, [this](int index) { showPagesOf(index); });
    }
    if (auto* list = qobject_cast<QComboBox*>(item(s::kAppendPageList))) {
      QObject::connect(list, &QComboBox::currentIndexChanged, this, [this](int index) { takePage(index); });
    }
    // One connection is enough, since the listed button toggles both when it is chosen and when
    // another button takes over.
    onToggled(*this, s::kObjectListed, [this](bool) { applyEnabling(); });
  }

  bool exchangeData(bool save) override {
    int32_t mode = static_cast<int32_t>(r_.objectMode);
    controls().exchangeLimitedText(save, s::kAppendSample, r_.sampleText, kSampleWidth);
    controls().exchangeRadio(save, s::kObjectModeFirst, mode);
    controls().exchangeLimitedText(save, s::kObjectNames, r_.objectList, kAppendListWidth);
    exchangeFlag(controls(), save, s::kMergeSeries, r_.mergeSeries);
    exchangeFlag(controls(), save, s::kMergeAlpha, r_.mergeAlpha);
    controls().exchangeLimitedText(save, s::kSuffix, r_.suffix, kSuffixWidth);
    controls().exchangeLimitedText(save, s::kObsIdName, r_.obsIdName, kIdNameWidth);
    controls().exchangeLimitedText(save, s::kWorkfileIdName, r_.workfileIdName, kIdNameWidth);
    if (save) {
      // If no button is checked the value is negative, and clamping turns -1 into 0, all objects,
      // so that the cast stays within the four modes.
      r_.objectMode = static_cast<AppendObjects>(std::clamp(mode, 0, 3));
      // The source page needs no saving here, because takePage has already put it into the
      // request.
      return true;
    }
    setLabel(*this, s::kAppendDestination, pageSpec(r_.destination));
    // This writes the request's source at once, so the request differs after a load even if the
    // user then cancels.
    selectWorkfile();
    applyEnabling();
    return true;
  }

 private:
  // The first workfile, except: the destination's own when it has more than
  // one page; the second when the first is the destination's and has only
  // that page.
  void selectWorkfile() {
    workbook* destination = bookOf(r_.destination);
    int32_t chosen = 0;
    const auto own = std::find(books_.begin(), books_.end(), destination);
    // Three cases: a destination book with several pages at row 3 selects row 3; a destination
    // book in row 0 with a single page selects row 1 if there is one; everything else selects row
    // 0. The search can fail when the destination's book lies beyond the listing limit, hence the
    // test against the end.
    if (destination != nullptr && destination->pageCount() > 1 && own != books_.end()) {
      chosen = static_cast<int32_t>(own - books_.begin());
    } else if (!books_.empty() && books_.front() == destination && destination->pageCount() == 1 &&
               books_.size() > 1) {
      chosen = 1;
    }
    auto* list = qobject_cast<QComboBox*>(item(s::kAppendWorkfileList));
    if (list == nullptr || books_.empty()) return;
    {
      // The signal would come only if the index really changed, so it is blocked and showPagesOf
      // is called directly; that way the page list is filled exactly once in either case.
      const QSignalBlocker quiet(list);
      list->setCurrentIndex(chosen);
    }
    showPagesOf(chosen);
  }

  // The workfile's pages; the first selected unless it is the destination,
  // then the second (the last of at most two).
  void showPagesOf(int index) {
    auto* list = qobject_cast<QComboBox*>(item(s::kAppendPageList));
    // Also catches the index -1 that a combo box reports when nothing is selected.
    if (list == nullptr || index < 0 || index >= static_cast<int>(books_.size())) return;
    // Has to be set before takePage runs, which looks its index up in this workbook.
    book_ = books_[static_cast<size_t>(index)];
    const int32_t count = book_->pageCount();
    {
      // Clearing emits -1 and the first added item emits 0; without the blocker takePage would
      // store a source from a half-filled list.
      const QSignalBlocker quiet(list);
      list->clear();
      for (int32_t i = 0; i < count; ++i) list->addItem(ui::qt::toQString(book_->pages().pageAt(i)->name()));
    }
    int32_t chosen = 0;
    // With three pages this gives min(1, 2) = 1, the second page. With one page it gives min(1, 0)
    // = 0, so the destination page itself stays selected.
    if (count > 0 && book_->pages().pageAt(0) == storageOf(r_.destination)) chosen = std::min(1, count - 1);
    {
      const QSignalBlocker quiet(list);
      list->setCurrentIndex(chosen);
    }
    takePage(chosen);
  }

  void takePage(int index) {
    // The pointer and its text are set together, so the request's sourceText names the page that
    // source points to.
    if (book_ == nullptr || index < 0 || index >= book_->pageCount()) return;
    workfile* page = book_->pages().pageAt(index);
    r_.source = page;
    r_.sourceText = bookName(book_) + "\\" + page->name();
  }

  void applyEnabling() { enable(*this, s::kObjectNames, isChecked(*this, s::kObjectListed)); }

  AppendRequest& r_;
  // Pointers to workbooks owned elsewhere, in the order of the list rows.
  std::vector<workbook*> books_;
  // The workbook whose pages are listed now; null until showPagesOf has accepted an index.
  workbook* book_ = nullptr;
};

// Text for a percentage with one decimal place: 12.34 becomes "12.3" and 5 becomes "5.0".
std::string oneDecimal(double value) {
  char text[32];
  formatCNumber(text, sizeof text, "%.1f", value);
  return text;
}

// Accepts a number that fills the whole text apart from surrounding spaces: " 12.5 " passes, while
// "", "5%" and "+5" fail, since from_chars takes no plus sign. After a failure value may still
// have been changed, as "5%" leaves 5 in it, so callers must test the result first. The decimal
// sign is a point in any locale.
bool parseNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && first != last;
}

// The "Extract Spec" page over the request.
class ExtractPage final : public gui::PropertyPage {
 public:
  // The layout is fixed here by byLink and cannot change while the page lives.
  explicit ExtractPage(ExtractRequest& request)
      : PropertyPage(request.byLink ? "WF_EXTRACT0" : "WF_EXTRACT1"), q_(request) {
    if (auto* modes = qobject_cast<QComboBox*>(item(s::kRandomMode))) {
      for (const char* mode : kRandomModes) modes->addItem(QString::fromLatin1(mode));
      QObject::connect(modes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        // The order matters. The typed size must be taken while mode_ still names the old mode,
        // and the new one shown afterwards: leaving mode 1 with "50" stores a count of 50, whereas
        // switching first would store 50 percent.
        takeSize();
        mode_ = index;
        showSize();
      });
    }
    if (auto* size = qobject_cast<QLineEdit*>(item(s::kRandomSize))) {
      // textEdited is emitted for typing but not for setText, so the number that showSize puts
      // into the edit is not read back as if the user had entered it.
      QObject::connect(size, &QLineEdit::textEdited, this, [this](const QString&) { takeSize(); });
    }
    onToggled(*this, s::kObjectListed, [this](bool) { applyEnabling(); });
  }

  bool exchangeData(bool save) override {
    int32_t listed = q_.listedOnly ? 1 : 0;
    controls().exchangeLimitedText(save, s::kExtractSample, q_.sampleText, kSampleWidth);
    controls().exchangeRadio(save, s::kObjectModeFirst, listed);
    controls().exchangeLimitedText(save, s::kObjectNames, q_.objectList, kExtractListWidth);
    exchangeFlag(controls(), save, s::kCopySeries, q_.copySeries);
    exchangeFlag(controls(), save, s::kCopyLinks, q_.copyLinks);
    exchangeFlag(controls(), save, s::kCopyEstimation, q_.copyEstimation);
    exchangeFlag(controls(), save, s::kCopyOthers, q_.copyOthers);
    if (save) {
      q_.listedOnly = listed == 1;
      // By link the random settings are hidden, and the request keeps whatever mode and text it
      // came with.
      if (!q_.byLink) {
        takeSize();
        q_.randomMode = static_cast<RandomMode>(mode_);
        // The text is kept as typed, up to 15 characters, beside the parsed number; without
        // subsampling it is empty.
        q_.randomText = mode_ == 0 ? std::string() : sizeText().substr(0, kRandomWidth - 1);
      }
      return true;
    }
    mode_ = q_.byLink ? 0 : std::clamp(static_cast<int32_t>(q_.randomMode), 0, 3);
    if (auto* modes = qobject_cast<QComboBox*>(item(s::kRandomMode))) {
      // Blocked because the handler would call takeSize with the new mode while the edit still
      // holds its earlier text. showSize fills the edit right after.
      const QSignalBlocker quiet(modes);
      modes->setCurrentIndex(mode_);
    }
    showSize();
    applyEnabling();
    return true;
  }

 private:
  std::string sizeText() const {
    const auto* size = qobject_cast<const QLineEdit*>(item(s::kRandomSize));
    return size != nullptr ? ui::qt::fromQString(size->text()) : std::string();
  }

  // A number typed sets the value of the mode shown: a percentage below
  // 100, or a count above 1 (truncated).
  void takeSize() {
    // In mode 1 "250.9" stores 250 and "1" is ignored. In modes 2 and 3 "12.5" is stored, and "0"
    // or "100" is ignored. An ignored or unreadable entry leaves the earlier value, so a
    // half-typed number does no harm.
    double v = 0.0;
    if (mode_ == 0 || !parseNumber(sizeText(), v)) return;
    if (mode_ == 1) {
      if (v > 1.0) q_.randomCount = static_cast<int32_t>(v);
    } else if (v > 0.0 && v < 100.0) {
      q_.percent = v;
    }
  }

  // Matches unit, enabling and number to mode_. The count and the percentage are kept apart in the
  // request, so each reappears when its mode is chosen again; modes 2 and 3 share the percentage.
  void showSize() {
    const bool on = mode_ != 0;
    enable(*this, s::kRandomUnit, on);
    enable(*this, s::kRandomSize, on);
    setLabel(*this, s::kRandomUnit, mode_ == 1 ? "Obs" : "%");
    if (auto* size = qobject_cast<QLineEdit*>(item(s::kRandomSize))) {
      size->setMaxLength(kRandomWidth - 1);
      const std::string shown = mode_ == 1 ? std::to_string(q_.randomCount) : oneDecimal(q_.percent);
      size->setText(ui::qt::toQString(shown));
    }
  }

  void applyEnabling() { enable(*this, s::kObjectNames, isChecked(*this, s::kObjectListed)); }

  ExtractRequest& q_;
  // The mode now shown, kept apart from the request until saving so that takeSize knows which
  // value the edit stands for.
  int32_t mode_ = 0;
};

// Where a copy, stack or unstack puts its page, as the destination page
// shows it. Mode 2 (by link) cannot make a new workfile, mode 1 must.
struct Destination {
  // When this is false the workfile name is left empty on saving, and the current workfile is
  // meant.
  bool newWorkfile = false;
  std::string workfileName;
  std::string pageName;
  // Name of the current workfile, used for display and comparison; the page never writes it.
  std::string holderName;
  // Stack and unstack leave this at 0, which keeps both choices open.
  int32_t mode = 0;
};

class DestinationPage final : public gui::PropertyPage {
 public:
  // Listening to one of the two buttons suffices, as it toggles on either choice. Choosing a new
  // workfile empties the name for typing; going back shows the current workfile's name again, cut
  // to 31 characters.
  explicit DestinationPage(Destination& destination) : PropertyPage("WF_DESTINATION"), d_(destination) {
    onToggled(*this, s::kNewWorkfile, [this](bool on) {
      if (!loading_) {
        if (on) {
          setName("");
        } else {
          setName(d_.holderName.substr(0, kShownHolderName));
        }
      }
      applyEnabling();
    });
  }

  bool exchangeData(bool save) override {
    int32_t choice = d_.newWorkfile ? 1 : 0;
    if (save) {
      controls().exchangeRadio(true, s::kCurrentWorkfile, choice);
      d_.newWorkfile = choice == 1;
      std::string name;
      controls().exchangeLimitedText(true, s::kDestinationWorkfile, name, kWorkfileNameWidth);
      // The edit also displays the current workfile's name, so its text is kept only for a new
      // workfile; otherwise the shown name would come back as if it had been requested.
      d_.workfileName = d_.newWorkfile ? name : std::string();
      controls().exchangeLimitedText(true, s::kDestinationPage, d_.pageName, kPageNameWidth);
      return true;
    }
    // Setting the radio buttons emits toggled; the flag tells the handler that this is a load and
    // not a user's choice, so it leaves the name edit alone.
    loading_ = true;
    controls().exchangeRadio(false, s::kCurrentWorkfile, choice);
    loading_ = false;
    setName(d_.newWorkfile ? d_.workfileName : d_.holderName.substr(0, kShownHolderName));
    controls().exchangeLimitedText(false, s::kDestinationPage, d_.pageName, kPageNameWidth);
    applyEnabling();
    return true;
  }

 private:
  void setName(const std::string& name) {
    // A local copy, because exchangeLimitedText works on a string it may write to.
    std::string shown = name;
    controls().exchangeLimitedText(false, s::kDestinationWorkfile, shown, kWorkfileNameWidth);
  }

  // Only enabling changes here, not the choice, so a caller that sets mode 1 or 2 has to give a
  // matching newWorkfile value as well.
  void applyEnabling() {
    enable(*this, s::kNewWorkfile, d_.mode != 2);
    enable(*this, s::kCurrentWorkfile, d_.mode != 1);
    enable(*this, s::kDestinationWorkfile, isChecked(*this, s::kNewWorkfile));
  }

  Destination& d_;
  bool loading_ = false;
};

// Holds the stacking values by reference and its own copy of the source text, which is merely
// displayed and never read back.
class StackPage final : public gui::PropertyPage {
 public:
  StackPage(StackDialogValues& values, std::string source) : PropertyPage("WF_STACK"), v_(values), source_(std::move(source)) {}

  bool exchangeData(bool save) override {
    int32_t order = v_.interleave ? 1 : 0;
    controls().exchangeLimitedText(save, s::kStackIds, v_.identifiers, kLongTextWidth);
    exchangeLines(*this, save, s::kStackSeries, v_.series, kLongTextWidth);
    controls().exchangeLimitedText(save, s::kReplacement, v_.replacement, kSuffixWidth);
    controls().exchangeRadio(save, s::kStacked, order);
    if (save) {
      // Only the second button means interleaved; with no button checked the order is stacked.
      v_.interleave = order == 1;
    } else {
      setLabel(*this, s::kStackSource, source_);
    }
    return true;
  }

 private:
  StackDialogValues& v_;
  std::string source_;
};

// Follows the stacking page, but needs no radio group: the values go straight between controls and
// request, and the source label is set on loading alone.
class UnstackPage final : public gui::PropertyPage {
 public:
  UnstackPage(UnstackDialogValues& values, std::string source)
      : PropertyPage("WF_UNSTACK"), v_(values), source_(std::move(source)) {}

  bool exchangeData(bool save) override {
    controls().exchangeLimitedText(save, s::kUnstackId, v_.unstackId, kUnstackIdWidth);
    controls().exchangeLimitedText(save, s::kUnstackObsIds, v_.obsIds, kObsIdsWidth);
    exchangeLines(*this, save, s::kUnstackSeries, v_.series, kLongTextWidth);
    controls().exchangeLimitedText(save, s::kNamePattern, v_.pattern, kSuffixWidth);
    if (!save) setLabel(*this, s::kUnstackSource, source_);
    return true;
  }

 private:
  UnstackDialogValues& v_;
  std::string source_;
};

// The sheet without Apply: the command runs once, on OK.
std::unique_ptr<gui::TabSheet> makeSheet(std::string_view title) {
  auto sheet = std::make_unique<gui::TabSheet>(title, nullptr, 0);
  sheet->showItem(gui::kApplyButtonId, false);
  return sheet;
}

// The destination of a stack or unstack, which names only a workfile: a
// name other than the current workfile's is a new one.
Destination destinationOf(const std::string& workfileName, const std::string& pageName) {
  Destination d;
  d.holderName = bookName(bookOf(activePage()));
  // Compared without regard to ASCII case. With "Sales" current, "" and "SALES" mean the current
  // workfile, while "Other" is a new one. Without an active page the holder name is empty, so any
  // name given counts as new.
  d.newWorkfile = !workfileName.empty() && asciiUpperCopy(workfileName) != asciiUpperCopy(d.holderName);
  d.workfileName = d.newWorkfile ? workfileName : std::string();
  d.pageName = pageName;
  return d;
}

}  // namespace

// The page edits the request in place, so nothing is copied back here. On a false result the
// request should not be taken as untouched, since its source was set while the page loaded.
bool runAppendSheet(AppendRequest& request) {
  auto sheet = makeSheet(pagesheet::kAppendTitle);
  sheet->addPage(std::make_unique<AppendSpecPage>(request));
  return gui::runModalDialog(std::move(sheet)) == ui::kAnswerOk;
}

bool runExtractSheet(ExtractRequest& request) {
  // The destination part goes through a local copy, so Cancel leaves it as it was. The extract
  // page writes to the request itself.
  CopyRequest& c = request.destination;
  Destination d;
  d.newWorkfile = c.newWorkfile;
  d.workfileName = c.workfileName;
  d.pageName = c.pageName;
  d.holderName = bookName(c.holder);
  d.mode = c.mode;
  auto sheet = makeSheet(request.byLink ? pagesheet::kCopyByLinkTitle : pagesheet::kCopyByValueTitle);
  sheet->addPage(std::make_unique<ExtractPage>(request));
  sheet->addPage(std::make_unique<DestinationPage>(d));
  if (gui::runModalDialog(std::move(sheet)) != ui::kAnswerOk) return false;
  // A copy by link never makes a new workfile, whatever the page returned. The name follows from
  // this result, which keeps a name from being set without the flag.
  c.newWorkfile = d.newWorkfile && !request.byLink;
  c.workfileName = c.newWorkfile ? d.workfileName : std::string();
  c.pageName = d.pageName;
  return true;
}

bool runContractPrompt(std::string& text) {
  return gui::promptForText(pagesheet::kContractTemplate, text, false, nullptr, true) == ui::kAnswerOk;
}

bool runStackSheet(StackDialogValues& values) {
  Destination d = destinationOf(values.workfileName, values.pageName);
  // A source text given by the caller is kept; otherwise it is built from the active page and
  // stays in the values, even after Cancel.
  if (values.sourcePage.empty()) values.sourcePage = sourcePageText(activePage());
  auto sheet = makeSheet(pagesheet::kStackTitle);
  sheet->addPage(std::make_unique<StackPage>(values, values.sourcePage));
  sheet->addPage(std::make_unique<DestinationPage>(d));
  if (gui::runModalDialog(std::move(sheet)) != ui::kAnswerOk) return false;
  // Comes back empty when the current workfile was chosen, even if the caller had passed that
  // workfile's name in.
  values.workfileName = d.workfileName;
  values.pageName = d.pageName;
  return true;
}

bool runUnstackSheet(UnstackDialogValues& values) {
  // Same course as runStackSheet: the destination is split off before the sheet runs, and workfile
  // and page name are written back only after OK.
  Destination d = destinationOf(values.workfileName, values.pageName);
  if (values.sourcePage.empty()) values.sourcePage = sourcePageText(activePage());
  auto sheet = makeSheet(pagesheet::kUnstackTitle);
  sheet->addPage(std::make_unique<UnstackPage>(values, values.sourcePage));
  sheet->addPage(std::make_unique<DestinationPage>(d));
  if (gui::runModalDialog(std::move(sheet)) != ui::kAnswerOk) return false;
  values.workfileName = d.workfileName;
  values.pageName = d.pageName;
  return true;
}

// Must run before a page operation can ask through these sheets. The operations know just the
// callbacks, so replacing a sheet means passing another function with the same signature here.
void installPageSheets() {
  (void)kAppendRegistered;
  (void)kExtractByLinkRegistered;
  (void)kExtractByValueRegistered;
  (void)kDestinationRegistered;
  (void)kContractRegistered;
  (void)kStackRegistered;
  (void)kUnstackRegistered;
  (void)installPageAppendDialog(&runAppendSheet);
  (void)installPageCopyDialog(&runExtractSheet);
  (void)installPageContractDialog(&runContractPrompt);
  (void)installPageStackDialog(&runStackSheet);
  (void)installPageUnstackDialog(&runUnstackSheet);
}

}  // namespace tamrix
