/*
 * Runs the window of an open database and the entry list in its pane. The object commands take
 * their entries from selection_, which is first cut down to what the database still lists. Delete
 * and export compose a command line for the command processor, while rename and copy call the
 * database directly. Most of these end in refreshFrame, which runs a pending query and rebuilds
 * the list. Window and pane each hold a plain pointer to the database, so forgetDatabase has to
 * clear both before the database goes. installDatabaseWindows sets up the dialogs and the hooks by
 * which a shown database opens its window and a departing one closes it.
 */
#include "database/ui/db_window.h"

#include <QComboBox>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/db_registry.h"
#include "database/tx_database.h"
#include "database/ui/database_browser.h"
#include "database/ui/ecowin_browser.h"
#include "database/ui/holder_clipboard.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/base_window.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {
namespace {

namespace d = dbwindow;

// Not an owner. It is set on focus and on opening, and both closeWindow and the destructor clear
// it, so that it does not outlive its window. copyInto falls back on it for a source.
TDBWindow* activeWindow = nullptr;

constexpr int32_t kStatisticsView = 25;
constexpr int32_t kAliasView = 26;
constexpr int32_t kEasyQuery = 11;
constexpr int32_t kAdvancedQuery = 12;
// The two codes take the same path in showViewByCode; 30 passes true to the browser or custom
// query, 31 passes false.
constexpr int32_t kBrowserSelectView = 30;
constexpr int32_t kBrowserAppendView = 31;
constexpr size_t kShortDatabaseName = 35;

// The id 1810 is written out here and again in renameObject; both must stay the same or the typed
// name is lost.
constexpr ControlTemplate kRenameControls[] = {
    {-1, ControlKind::Static, "Object Name", {7, 7, 160, 8}},
    {1810, ControlKind::Edit, "", {7, 18, 160, 12}},
    {1, ControlKind::DefaultButton, "OK", {60, 36, 50, 14}},
    {2, ControlKind::Button, "Cancel", {117, 36, 50, 14}},
};
constexpr ControlTemplate kCopyControls[] = {
    {-1, ControlKind::Static, "Source:", {7, 7, 120, 8}},
    {d::kCopySourceEdit, ControlKind::Edit, "", {7, 18, 180, 12}},
    {-1, ControlKind::Static, "Destination:", {7, 34, 120, 8}},
    {d::kCopyDestinationEdit, ControlKind::Edit, "", {7, 45, 180, 12}},
    {1, ControlKind::DefaultButton, "&OK", {194, 7, 60, 14}},
    {d::kCopyOkToAll, ControlKind::Button, "OK to &All", {194, 24, 60, 14}},
    {2, ControlKind::Button, "&Cancel", {194, 41, 60, 14}},
    {d::kCopyCancelAll, ControlKind::Button, "Ca&ncel All", {194, 58, 60, 14}},
};
// The default button is Exit with the cancel id, so Enter leaves the description without starting
// an export.
constexpr ControlTemplate kDescriptionControls[] = {
    {d::kDescriptionLabel, ControlKind::Static, "", {7, 7, 240, 8}},
    {d::kDescriptionText, ControlKind::MultiLineEdit, "", {7, 18, 240, 150}, kReadOnly},
    {d::kDescriptionExport, ControlKind::Button, "&Export to WF", {254, 18, 60, 14}},
    {2, ControlKind::DefaultButton, "E&xit", {254, 35, 60, 14}},
};
constexpr ControlTemplate kExportControls[] = {
    {-1, ControlKind::Static, "&Workfile:", {7, 7, 60, 8}},
    {d::kExportWorkfileList, ControlKind::ComboBox, "", {70, 5, 130, 60}},
    {-1, ControlKind::Static, "&Page:", {7, 25, 60, 8}},
    {d::kExportPageList, ControlKind::ComboBox, "", {70, 23, 130, 60}},
    {d::kExportLinkCheck, ControlKind::CheckBox, "&Link exported series && alpha objects to DB", {7, 43, 200, 10}},
    {1, ControlKind::DefaultButton, "OK", {207, 5, 50, 14}},
    {2, ControlKind::Button, "Cancel", {207, 22, 50, 14}},
};
constexpr DialogTemplate kTemplates[] = {
    {d::kRenameTemplate, "Object Name", {174, 56}, "MS Shell Dlg", 8, kRenameControls},
    {d::kCopyTemplate, "Object Copy", {261, 80}, "MS Shell Dlg", 8, kCopyControls},
    {d::kDescriptionTemplate, "Object Description", {321, 175}, "MS Shell Dlg", 8, kDescriptionControls},
    {d::kExportTemplate, "Database Export", {264, 60}, "MS Shell Dlg", 8, kExportControls},
};
// The initialiser runs once, as part of this unit's static initialisation. It can read kTemplates
// whatever the order, since that table is a constant expression.
const bool kDbWindowTemplatesRegistered = [] {
  for (const DialogTemplate& t : kTemplates) registerDialogTemplate(t);
  return true;
}();

// The silent stop is cleared before the test, so a command the user broke off ends without a
// message, while another pending error is shown.
void showPending(TBaseWindow* window) {
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  if (threadErrorPending()) showThreadError(window);
}

// A template dialog whose own buttons end it with their ids.
class ButtonsRequestDialog : public RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // A button such as "OK to All" ends the dialog with its own id, 160, and the field values, so
  // copyInto can tell it from a plain OK and still read the destination.
  void onCommand(int32_t id) override {
    if (id != ui::kAnswerOk && id != ui::kAnswerCancel) {
      endWithValues(id);
      return;
    }
    RequestDialog::onCommand(id);
  }
};

// The export dialog: the page list follows the workfile chosen.
class ExportRequestDialog final : public ButtonsRequestDialog {
 public:
  using ButtonsRequestDialog::ButtonsRequestDialog;

 protected:
  void onInitialise() override {
    // The base goes first and the connection is made after it, so index changes made while the
    // base sets up do not reach the handler and cannot wipe the page list.
    ButtonsRequestDialog::onInitialise();
    auto* books = qobject_cast<QComboBox*>(item(d::kExportWorkfileList));
    auto* pages = qobject_cast<QComboBox*>(item(d::kExportPageList));
    if (books == nullptr || pages == nullptr) return;
    // With the page list as context object, Qt drops the connection when that list is destroyed,
    // so the captured pointer is not used after its end.
    QObject::connect(books, &QComboBox::currentIndexChanged, pages, [pages](int index) {
      pages->clear();
      // The index is a position in openWorkbooks(), the order in which exportSelected wrote the
      // names. The last line, "New Workfile", has the index open.size(), fails the test and leaves
      // "New Page" as the sole choice.
      const std::span<workbook* const> open = openWorkbooks();
      if (index >= 0 && index < static_cast<int>(open.size())) {
        workbook* book = open[static_cast<size_t>(index)];
        for (int32_t i = 0; i < book->pages().count(); ++i) {
          auto* page = dynamic_cast<workfile*>(book->pages().at(i));
          // A page without a name still gets a line, because exportSelected uses the line number
          // as the page index.
          pages->addItem(QString::fromLatin1(page != nullptr && page->name() != nullptr ? page->name() : ""));
        }
      }
      // Comes last so that its index equals the page count: with three pages it is 3, which
      // exportSelected takes as a request for a new page.
      pages->addItem(QStringLiteral("New Page"));
      pages->setCurrentIndex(0);
    });
  }
};

// The font is captured by value, so the returned function stays usable after the caller's font is
// gone.
listpane::Measure measureOf(const draw::FontSpec& font) {
  return [font](std::string_view text) { return static_cast<int32_t>(draw::measureTextWidth(font, text)); };
}

// The pane maker for databases. If the owner is not a database window or the view not a database,
// the result is a plain pane rather than a failure.
TSubWindow* makeDatabasePane(TBaseWindow& owner, viewObject& view) {
  auto* window = dynamic_cast<TDBWindow*>(&owner);
  auto* database = dynamic_cast<txDatabase*>(&view);
  if (window == nullptr || database == nullptr) return new TSubWindow(&owner, &view);
  return new TDatabaseSub(window, *database);
}

// The name of an entry as the database knows it: without a parenthesised part.
std::string baseNameOf(const dbEntry& entry) {
  std::string name = entry.name();
  const size_t open = name.find('(');
  // The cut takes everything from the first bracket on, and the trim then takes the blank before
  // it: "GDP (Q)" becomes "GDP " and then "GDP". A name that starts with a bracket comes out
  // empty.
  if (open != std::string::npos) name.resize(open);
  return trimmedText(name, BlankSet::kSpaceTab);
}

// Unlike baseNameOf this keeps the bracketed part; the names go into the FETCH line in lower case.
std::vector<std::string> namesOf(const std::vector<dbEntry*>& entries) {
  std::vector<std::string> names;
  for (dbEntry* e : entries) names.emplace_back(asciiLowerCopy(e->name()));
  return names;
}

// The name typed into the copy dialog: upper case outside double quotes.
std::string upperOutsideQuotes(std::string_view text) {
  return trimmedText(asciiUpperOutsideQuotes(text), BlankSet::kSpaceTab);
}

}  // namespace

std::string descriptionLabel(std::string_view databaseName) {
  // A name of 34 characters still gets the prefix; one of 35 stands alone.
  if (databaseName.size() < kShortDatabaseName) return "Database: " + std::string(databaseName);
  return std::string(databaseName);
}

int32_t packablePercent(int64_t freeBytes, int64_t fileSize) {
  // An empty or unknown file size gives 0 and keeps the division below from dividing by zero.
  if (fileSize < 1) return 0;
  // Multiplying first keeps the precision of the whole-number division: 300 free bytes of 4096
  // give 30000 / 4096 = 7, where dividing first would give 0. The fraction is dropped.
  return static_cast<int32_t>(freeBytes * 100 / fileSize);
}

// The window.

TDBWindow::TDBWindow(txDatabase& database) : TOHWindow(database, nullptr, -1), database_(&database) {
  setWindowKind(WindowKind::Workfile);
  setDefaultButtonBar(standaloneBar(database.toolbarCaptionId()));
}

TDBWindow::~TDBWindow() {
  if (activeWindow == this) activeWindow = nullptr;
  // After forgetDatabase the pointer is null, so the object is not let go a second time.
  if (database_ != nullptr) letGoOfObject();
}

// Null while the pane shows something other than the entry list, such as the statistics, so
// callers have to test the result.
TDatabaseSub* TDBWindow::listPane() const { return dynamic_cast<TDatabaseSub*>(pane()); }

// May be called repeatedly: the first call does the work and later ones, such as the one from
// closeWindow, return at once.
void TDBWindow::forgetDatabase() {
  if (database_ == nullptr) return;
  // The browser of the database goes with it.
  closeBrowserRecord();
  // The selection and the pane's list hold pointers to the database's entries, so both are emptied
  // while the database is still there.
  selection_.truncate(0);
  if (TDatabaseSub* list = listPane()) list->forgetDatabase();
  // The database outlives no pane; a view the pane owns (the statistics)
  // goes with it.
  if (TSubWindow* shown = pane(); shown != nullptr && (shown->view() == nullptr || !shown->view()->ownedByPane()))
    shown->clearShownView();
  letGoOfObject();
  // Set to null after the release, since the guard above and the destructor go by this pointer.
  database_ = nullptr;
}

void TDBWindow::setBrowserRecord(std::unique_ptr<DatabaseBrowser> record) {
  // The earlier record ends before the new one is stored, and passing null simply ends it.
  closeBrowserRecord();
  browserRecord_ = std::move(record);
}

void TDBWindow::closeBrowserRecord() {
  // Out of the window first: the record's end may call back.
  std::unique_ptr<DatabaseBrowser> gone = std::move(browserRecord_);
  // browserRecord() already returns null at this point, so a callback that asks to close the
  // record again finds nothing to do.
  gone.reset();
}

void TDBWindow::updateCaption() {
  if (database_ == nullptr) return;
  const std::string caption = database_->captionText();
  // refreshFrame comes through here each time, so an unchanged caption is not applied again.
  if (caption == lastCaption_) return;
  lastCaption_ = caption;
  applyCaption(caption);
}

void TDBWindow::closeWindow() {
  // Kept in a local because forgetDatabase clears the member, while the database itself is closed
  // as the last step, after the window.
  txDatabase* database = database_;
  // The browser window of the database goes with it.
  if (database != nullptr) {
    if (TEcoWinBase* browser = findEcowinBrowser(*database)) {
      // The browser lets go of the database before it closes, as its own closing must not reach
      // back to it.
      browser->forgetDatabase();
      browser->closeWindow();
    }
  }
  forgetDatabase();
  if (activeWindow == this) activeWindow = nullptr;
  TOHWindow::closeWindow();
  // A shown database lives as long as its window.
  if (database != nullptr) closeOpenDatabase(database->entry());
}

// Has to run after the entries change and before a selected pointer is used.
void TDBWindow::pruneSelection() {
  if (database_ == nullptr) {
    selection_.truncate(0);
    return;
  }
  // Entries a query dropped leave the selection; only addresses are compared.
  const std::vector<dbEntry*> entries = database_->entries();
  // A selected pointer may belong to an entry that no longer exists, so it must not be followed
  // before this comparison of addresses.
  const std::set<const object*> present(entries.begin(), entries.end());
  // Runs from the end because removeAt shifts the later items down: taking out item 2 moves item 3
  // to its place, and that one has been checked already.
  for (int32_t i = selection_.count() - 1; i >= 0; --i)
    if (!present.contains(selection_.at(i))) selection_.removeAt(i);
}

std::vector<dbEntry*> TDBWindow::selectedEntries() {
  // The prune comes first because the dynamic_cast below reads the object behind each pointer.
  pruneSelection();
  std::vector<dbEntry*> out;
  for (int32_t i = 0; i < selection_.count(); ++i)
    if (auto* e = dynamic_cast<dbEntry*>(selection_.at(i))) out.push_back(e);
  return out;
}

// With a nonzero flag an empty selection means the whole list. The entries are really added to
// selection_, so they stay selected afterwards, and the caller gets the window's own list, not a
// copy.
objectList* TDBWindow::selectedObjects(int32_t flag) {
  pruneSelection();
  if (database_ == nullptr) return &selection_;
  if (flag != 0 && selection_.count() == 0) {
    for (dbEntry* e : database_->entries()) (void)selection_.append(e);
  }
  return &selection_;
}

bool TDBWindow::canPaste(int32_t flag) const {
  if (database_ != nullptr && database_->viewCode() == kStatisticsView) return false;
  return TOHWindow::canPaste(flag);
}

int32_t TDBWindow::viewMenuNumber() const {
  if (database_ == nullptr) return d::kViewMenu;
  const int32_t format = database_->entry().format;
  // EcoWin and link databases are settled before the format's attributes are looked at, so a
  // search dialog attribute does not change their menu.
  if (format == TX_FORMAT_ID_ECOWIN) return d::kBrowserViewMenu;
  if (format == TX_FORMAT_ID_LINK) return d::kLinkViewMenu;
  // Only a format with its own search dialog offers "&Clear && select" and
  // "&Append selections".
  return (formatAttributes(format) & TX_FORMAT_BROWSER_SEARCH) != 0 ? d::kCustomViewMenu : d::kViewMenu;
}

int32_t TDBWindow::procMenuNumber() const {
  return database_ != nullptr && database_->entry().format == TX_FORMAT_ID_LINK ? d::kLinkProcMenu
                                                                                : d::kProcMenu;
}

int32_t TDBWindow::objectMenuNumber() const {
  return database_ != nullptr && database_->entry().format == TX_FORMAT_ID_LINK ? d::kLinkObjectMenu
                                                                                : d::kObjectMenu;
}

// A pending query is settled by refreshFrame, the repaint mark only when the pane's header is
// painted.
bool TDBWindow::isOutOfDate() const {
  return database_ != nullptr && (database_->queryPending() || database_->repaintNeeded());
}

void TDBWindow::refreshFrame() {
  // The query has to run before the rebuild, which copies the entries as the database holds them
  // at that moment.
  if (database_ != nullptr && database_->queryPending()) database_->runQuery(true, false);
  if (TDatabaseSub* list = listPane()) {
    list->rebuild();
    list->update();
  }
  updateCaption();
  TOHWindow::refreshFrame();
}

void TDBWindow::makeDefault() {
  if (database_ != nullptr) setDefaultDatabase(&database_->entry());
}

void TDBWindow::onFocusIn() {
  activeWindow = this;
  makeDefault();
  TOHWindow::onFocusIn();
}

void TDBWindow::deleteObject() {
  const std::vector<dbEntry*> entries = selectedEntries();
  if (database_ == nullptr || entries.empty()) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(this);
    return;
  }
  // The names are copied out while the entries exist; the command below may end them.
  std::vector<std::string> names;
  for (dbEntry* e : entries) names.emplace_back(e->name());
  const std::string line = composeDatabaseCommand("DELETE", database_->entry().alias, "", names);
  // Emptied before the command runs, so no pointer to a deleted entry is left in the selection
  // while it works.
  selection_.truncate(0);
  theCommandProcessor().executeTextForWindow(line.c_str(), this, true);
  refreshFrame();
}

void TDBWindow::renameObject() {
  const std::vector<dbEntry*> entries = selectedEntries();
  if (database_ == nullptr || entries.empty()) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(this);
    return;
  }
  // With several entries selected, the first one alone gives the name to change.
  const std::string oldName = baseNameOf(*entries.front());
  ui::DialogRequest request;
  request.templateName = d::kRenameTemplate;
  request.values.setText(1810, oldName);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return;
  const std::string newName = trimmedText(answer.values.text(1810), BlankSet::kSpaceTab);
  // A name of nothing but blanks is treated like a cancel.
  if (newName.empty()) return;
  // The database renames the object and then its entries.
  (void)database_->renameEntries(oldName, newName);
  showPending(this);
  refreshFrame();
}

void TDBWindow::copyInto(txDatabase* source, std::vector<dbEntry*> entries) {
  if (database_ == nullptr) return;
  if (source == nullptr) {
    // Without a source, the active window supplies the database, and its selection too, unless the
    // caller gave entries of its own. If the active window is this one, the copy becomes a copy
    // within the same database.
    TDBWindow* from = activeDatabaseWindow();
    if (from == nullptr || from->database() == nullptr) return;
    source = from->database();
    if (entries.empty()) entries = from->selectedEntries();
  }
  if (entries.empty()) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(this);
    return;
  }
  // Within one database a copy needs a new name, so this branch proposes a free one and asks; the
  // other keeps the names and shows no copy dialog.
  if (source == database_) {
    bool all = false;
    // Declared outside the loop, so the same two variables go to every copy of the run.
    int32_t answer = 0, nameAnswer = 0;
    for (dbEntry* e : entries) {
      if (pumpMessagesAndCheckBreak() != 0) break;
      const std::string from = baseNameOf(*e);
      int32_t number = 1;
      std::string to = database_->nextFreeName(from, &number);
      if (threadErrorPending()) break;
      if (!all) {
        ui::DialogRequest request;
        request.templateName = d::kCopyTemplate;
        request.values.setText(d::kCopySourceEdit, from);
        request.values.setText(d::kCopyDestinationEdit, to);
        const ui::DialogAnswer reply = ui::runModalDialog(request);
        if (reply.button == d::kCopyCancelAll) break;
        // Cancel skips this entry and goes on with the next, whereas "Cancel All" above leaves the
        // loop. Copies already made stay in either case.
        if (reply.button != ui::kAnswerOk && reply.button != d::kCopyOkToAll) continue;
        // Once set, the remaining entries skip the dialog and take the name nextFreeName proposed.
        all = reply.button == d::kCopyOkToAll;
        to = upperOutsideQuotes(reply.values.text(d::kCopyDestinationEdit));
        // An empty destination skips the entry alone; an "OK to All" given with it still holds for
        // the rest.
        if (to.empty()) continue;
      }
      database_->copyObjectInto(*database_, upperOutsideQuotes(from), to, answer, nameAnswer, database_);
      if (threadErrorPending()) break;
    }
  } else {
    // Another database: each entry under its own name, through the engine's
    // transfer between the two.
    int32_t answer = 0, nameAnswer = 0;
    for (dbEntry* e : entries) {
      if (pumpMessagesAndCheckBreak() != 0) break;
      const std::string name = baseNameOf(*e);
      database_->copyObjectInto(*source, name, name, answer, nameAnswer, database_);
      const int32_t code = currentThreadErrorCode();
      // These two codes do not count as failures here. Cleared before the test below, they let the
      // loop go on with the next entry; another error ends it.
      if (code == kUpToDateError || code == kAddedToRefreshList) threadErrorClear();
      if (threadErrorPending()) break;
    }
  }
  // Reports the error that ended either loop. The refresh follows regardless, since some entries
  // may have been copied before it.
  showPending(this);
  refreshFrame();
  ui::clearStatusText();
}

void TDBWindow::describeSelected() {
  const std::vector<dbEntry*> entries = selectedEntries();
  if (database_ == nullptr || entries.empty()) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(this);
    return;
  }
  describeEntry(*entries.front());
}

void TDBWindow::describeEntry(dbEntry& entry) {
  if (database_ == nullptr) return;
  const std::string text =
      database_->objectInfo(baseNameOf(entry), entry.status() == dbEntry::kMappedObjectName);
  if (threadErrorPending()) {
    showThreadError(this);
    return;
  }
  ui::DialogRequest request;
  request.templateName = d::kDescriptionTemplate;
  request.values.setText(d::kDescriptionText, text);
  request.values.setText(d::kDescriptionLabel, descriptionLabel(database_->entry().name));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // The export works from the window's selection, which can hold more than the entry described
  // here.
  if (answer.button == ui::kAnswerOk || answer.button == d::kDescriptionExport) exportSelected();
}

void TDBWindow::exportSelected() {
  const std::vector<dbEntry*> entries = selectedEntries();
  if (database_ == nullptr || entries.empty()) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(this);
    return;
  }
  const std::span<workbook* const> books = openWorkbooks();
  workbook* active = activeWorkbook();
  std::string workfileList;
  // Starts at the index of the "New Workfile" line, which stays the choice when no workbook is
  // active. With two open workbooks their lines are 0 and 1, and the new one is 2.
  int32_t activeIndex = static_cast<int32_t>(books.size());
  for (size_t i = 0; i < books.size(); ++i) {
    workfileList += asciiUpperCopy(books[i]->bookName().view()) + "\n";
    if (books[i] == active) activeIndex = static_cast<int32_t>(i);
  }
  workfileList += "New Workfile";
  std::string pageList;
  int32_t pageIndex = 0;
  // Without an active workbook the page list is just "New Page", at index 0.
  if (active != nullptr) {
    for (int32_t i = 0; i < active->pages().count(); ++i) {
      auto* page = dynamic_cast<workfile*>(active->pages().at(i));
      pageList += std::string(page != nullptr && page->name() != nullptr ? page->name() : "") + "\n";
    }
    pageIndex = active->activePageIndex();
  }
  pageList += "New Page";
  ui::DialogRequest request;
  request.templateName = d::kExportTemplate;
  request.values.setText(d::kExportWorkfileList, workfileList);
  request.values.setNumber(d::kExportWorkfileList, activeIndex);
  request.values.setText(d::kExportPageList, pageList);
  request.values.setNumber(d::kExportPageList, pageIndex);
  request.values.setNumber(d::kExportLinkCheck, 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return;
  // The index offered in the request stands in when the answer carries no number for the list.
  const int32_t chosenBook = answer.values.number(d::kExportWorkfileList, activeIndex);
  const int32_t chosenPage = answer.values.number(d::kExportPageList, pageIndex);
  const bool link = answer.values.number(d::kExportLinkCheck) != 0;
  const std::string line =
      composeDatabaseCommand("FETCH", database_->entry().alias, link ? "LINK" : "", namesOf(entries));

  // Becomes true once there is a page to fetch into, either activated or newly made.
  bool run = false;
  if (chosenBook >= 0 && chosenBook < static_cast<int32_t>(books.size())) {
    workbook* book = books[static_cast<size_t>(chosenBook)];
    (void)setActivePage(book);
    // The index of "New Page" equals the page count and fails this test, so a page is then made in
    // the chosen workbook.
    if (chosenPage >= 0 && chosenPage < book->pages().count()) {
      book->activatePage(dynamic_cast<workfile*>(book->pages().at(chosenPage)));
      run = true;
    } else {
      DatabasePageRequest page;
      page.workfileName = std::string(book->bookName().view());
      page.target = book;
      page.ask = true;
      run = makePageForDatabaseObjects(*database_, entries, page) != nullptr;
    }
  } else {
    DatabasePageRequest page;
    // For a new workfile, the database's alias is passed as the name.
    page.workfileName = database_->entry().alias;
    run = makePageForDatabaseObjects(*database_, entries, page) != nullptr;
  }
  // The FETCH line names no page, so the target page has to be in place before it runs. If making
  // the page failed, the command is left out and showPending reports the error.
  if (run && !threadErrorPending()) executeCommandText(line.c_str(), true);
  showPending(this);
}

// Returns the pane for codes that change what is shown, and null for those that just act (20, 22)
// or cannot be carried out.
TSubWindow* TDBWindow::showViewByCode(int32_t code, int32_t flag) {
  if (database_ == nullptr) return nullptr;
  switch (code) {
    case 0:
    case 1: return showEntryList();
    case 8:
      // Emptied first, so that entries already selected do not appear twice.
      selection_.truncate(0);
      for (dbEntry* e : database_->entries()) (void)selection_.append(e);
      return showEntryList();
    case 9:
      selection_.truncate(0);
      return showEntryList();
    case 20: exportSelected(); return nullptr;
    case 22: describeSelected(); return nullptr;
    case kStatisticsView:
    case kAliasView: return TOHWindow::showViewByCode(code, flag);
    case kBrowserSelectView:
    case kBrowserAppendView:
      // An EcoWin database picks its series in the vendor's browser.
      if (database_->entry().format == TX_FORMAT_ID_ECOWIN) {
        (void)openEcowinBrowser(*database_, code == kBrowserSelectView);
        refreshFrame();
        return pane();
      }
      // A format with its own selection dialog.
      if ((formatAttributes(database_->entry().format) & TX_FORMAT_BROWSER_SEARCH) == 0) return nullptr;
      runCustomQuery(*this, code == kBrowserSelectView);
      if (threadErrorPending()) showThreadError(this);
      return showEntryList();
    default: break;
  }
  // Other codes are the database's own views. They may replace the entries, so the selection goes
  // before the view runs.
  selection_.truncate(0);
  (void)database_->runView(code, flag);
  return showEntryList();
}

TSubWindow* TDBWindow::showEntryList() {
  // If a text view fills the pane, showing the database again brings the list back; a list already
  // there is just refreshed.
  if (listPane() == nullptr && database_ != nullptr) (void)showView(database_, -1);
  refreshFrame();
  return pane();
}

void TDBWindow::onCommand(int32_t id) {
  switch (id) {
    case d::kDeleteDatabase:
      if (database_ != nullptr) {
        txDatabase* database = database_;
        // The deletion closes the database, and with it this window.
        if (!database->deleteDatabase(true)) showPending(this);
      }
      return;
    case gui::menucommand::kDelete: deleteObject(); return;
    case gui::menucommand::kName: renameObject(); return;
    // Passing this window's own database as the source leads copyInto to the branch that asks for
    // new names.
    case gui::menucommand::kCopySelected: copyInto(database_, selectedEntries()); return;
    case d::kExportSelected: exportSelected(); return;
    case d::kOpenSelected: describeSelected(); return;
    default: TOHWindow::onCommand(id); return;
  }
}

// The pane.

TDatabaseSub::TDatabaseSub(TDBWindow* window, txDatabase& database)
    : TObHolderSub(window, nullptr, &database), window_(window), database_(&database) {
  setLowerCase(true);
  setOptions(listpane::kDragOutOption);
  (void)registerDropTarget(this, wfwindow::kHolderDropFlags);
  rebuild();
}

// The pane works on the window's selection itself, so list clicks and menu commands see the same
// entries. The flag 0 prunes the list but does not fill an empty one.
objectList& TDatabaseSub::selection() {
  return window_ != nullptr ? *window_->selectedObjects(0) : TObHolderSub::selection();
}

void TDatabaseSub::forgetDatabase() {
  database_ = nullptr;
  shown_.truncate(0);
  // The pane stays open for a while without its database, so it must not keep a list to draw from.
  setShownList(nullptr);
}

// shown_ is a copy of the database's entry pointers, so it has to be built again whenever a query
// may have changed them.
void TDatabaseSub::rebuild() {
  shown_.truncate(0);
  if (database_ != nullptr)
    for (dbEntry* e : database_->entries()) (void)shown_.append(e);
  if (window_ != nullptr) window_->pruneSelection();
  setShownList(&shown_);
}

void TDatabaseSub::openObjectAt(int32_t index) {
  if (window_ == nullptr || index < 0 || index >= static_cast<int32_t>(listed().size())) return;
  if (auto* entry = dynamic_cast<dbEntry*>(listed()[static_cast<size_t>(index)])) window_->describeEntry(*entry);
}

void TDatabaseSub::deleteSelection() {
  if (window_ != nullptr) window_->deleteObject();
}

int32_t TDatabaseSub::contextMenuNumber() {
  // An EcoWin database gets its own menu whether or not something is selected.
  if (database_ != nullptr && database_->entry().format == TX_FORMAT_ID_ECOWIN) return d::kBrowserMenu;
  return selection().count() > 0 ? d::kSelectionMenu : d::kNoSelectionMenu;
}

void TDatabaseSub::layOutHeader() {
  // Cleared before the test for a database, so a pane that has lost its database has an empty
  // header.
  queryLine_.clear();
  countLine_.clear();
  packable_.clear();
  packableShown_ = false;
  if (database_ == nullptr) return;
  queryLine_ = database_->queryHeader() + std::string(20, ' ');
  countLine_ = "Displayed: " + std::to_string(database_->entries().size());
  // The total is added just for a native database that the link tests let through, as in
  // "Displayed: 12 of 340"; otherwise the number displayed stands alone.
  const bool native = database_->entry().format == TX_FORMAT_ID_NATIVE;
  if (native && database_->linkMode() == -1 && database_->linkType() <= 0)
    countLine_ += " of " + std::to_string(database_->objectCount());
  if (!native) return;
  packable_ =
      "Packable space: " + std::to_string(packablePercent(database_->freeBytes(), database_->fileSize())) + "%";
  const listpane::Measure measure = measureOf(listFont());
  // The space left beside the counts on the second line. With a width of 300, counts of 110 and
  // two blanks of 8 it is 300 - 6 - 110 - 8 = 176, so a text of 120 is shown and one of 180 is
  // left out.
  const int32_t room = clientRect().width - 2 * d::kPaneHeaderMargin - measure(countLine_) - measure("  ");
  packableShown_ = measure(packable_) <= room;
}

void TDatabaseSub::paintHeader(draw::Canvas& canvas) {
  // Worked out at each painting, because the width and the entries may have changed since the last
  // one.
  layOutHeader();
  if (database_ == nullptr) return;
  const int32_t h = metrics().rowHeight;
  canvas.fillRect({0, 0, static_cast<double>(clientRect().width), static_cast<double>(2 * h + 2)},
                  draw::Rgb{236, 240, 246});
  canvas.setTextColour(draw::Rgb{0, 0, 128});
  canvas.drawText(d::kPaneHeaderMargin, 1, queryLine_);
  canvas.drawText(d::kPaneHeaderMargin, h + 1, countLine_);
  if (packableShown_) {
    const int32_t width = measureOf(listFont())(packable_);
    canvas.drawText(clientRect().width - d::kPaneHeaderMargin - width, h + 1, packable_);
  }
  canvas.setTextColour(draw::Rgb{0, 0, 0});
  // Painting the header is what settles the repaint mark; until then isOutOfDate goes on answering
  // true.
  database_->clearRepaintNeeded();
}

void TDatabaseSub::onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) {
  // Just a double click above the first row, with window and database present, is handled here;
  // everything else belongs to the list.
  if (action != MouseAction::DoubleClick || at.y >= metrics().topMargin || database_ == nullptr ||
      window_ == nullptr) {
    TObHolderSub::onMouse(action, button, at, keys);
    return;
  }
  // A double click on the header opens the query the list came from.
  (void)window_->showViewByCode(database_->queryMode() == 2 ? kAdvancedQuery : kEasyQuery, 0);
}

int32_t TDatabaseSub::dragOverObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t y,
                                      bool /*rightButton*/) {
  if (objects == nullptr || objects->count() == 0 || database_ == nullptr) return kDropNone;
  // The same test as in dropObjects, so the effect shown while dragging agrees with what the drop
  // accepts.
  return acceptsDrop(y, source, false) ? kDropCopy : kDropNone;
}

void TDatabaseSub::dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                               bool rightButton) {
  *effect = kDropNone;
  // A refused drop made with the right button is treated as a right click and opens the context
  // menu.
  if (objects == nullptr || window_ == nullptr || database_ == nullptr || !acceptsDrop(y, source, false)) {
    if (rightButton) onRightButtonUp(0, x, y);
    return;
  }
  HolderRef from;
  // The source is known merely as an address, so it is compared with the list pane of each open
  // window to find its database or workfile, and is not followed itself.
  for (TBaseWindow* open : openWindows()) {
    if (auto* db = dynamic_cast<TDBWindow*>(open); db != nullptr && db->listPane() == source) {
      from.database = db->database();
    } else if (auto* wf = dynamic_cast<TWFWindow*>(open);
               wf != nullptr && wf->hasBook() && wf->listPane() == source) {
      from = holderOf(*wf);
    }
  }
  if (from.empty()) return;
  // Copied as text before the drop, which then no longer depends on the source's object list.
  std::vector<std::string> names;
  for (int32_t i = 0; i < objects->count(); ++i)
    if (objects->at(i) != nullptr) names.emplace_back(objects->at(i)->name());
  dropHolderObjects(*window_, from, names, rightButton);
  *effect = kDropCopy;
  rebuild();
}

void TDatabaseSub::onRightButtonUp(uint32_t /*flags*/, int32_t x, int32_t y) {
  const Point at{x, y};
  showContextMenu(contextMenuNumber(), &at);
}

// Focus can land on the pane rather than on the window, so the same two steps as in the window's
// onFocusIn are taken here.
void TDatabaseSub::onFocusIn() {
  if (window_ != nullptr) {
    activeWindow = window_;
    window_->makeDefault();
  }
  TObHolderSub::onFocusIn();
}

// Opening.

TDBWindow* activeDatabaseWindow() { return activeWindow; }

TDBWindow* findDatabaseWindow(const txDatabase& database) {
  // Compares addresses, not names, so two databases with equal names are kept apart.
  for (TBaseWindow* window : openWindows())
    if (auto* db = dynamic_cast<TDBWindow*>(window); db != nullptr && db->database() == &database) return db;
  return nullptr;
}

TDBWindow* openDatabaseWindow(txDatabase& database) {
  (void)kDbWindowTemplatesRegistered;
  // The static makes the pane maker register once, at the first opening, and before the window
  // below needs it for its pane.
  static const bool registered = [] {
    (void)registerPaneMaker(kDatabaseTypeCode, &makeDatabasePane);
    return true;
  }();
  (void)registered;
  // A database has one window at most through this function; a second request raises the first
  // window.
  if (TDBWindow* open = findDatabaseWindow(database)) {
    if (open->subWindow() != nullptr) open->subWindow()->raise();
    return open;
  }
  TBaseWindow* opened = openObjectWindow(std::make_unique<TDBWindow>(database), &database, true);
  auto* window = dynamic_cast<TDBWindow*>(opened);
  if (window == nullptr) return nullptr;
  window->updateCaption();
  // Set here too, so the new window counts as active even before it receives the focus.
  activeWindow = window;
  return window;
}

void installDatabaseWindows() {
  (void)kDbWindowTemplatesRegistered;
  for (const DialogTemplate& t : kTemplates) {
    // The export dialog gets its own class because its page list has to follow the workfile; the
    // others share the plain one.
    if (t.name == d::kExportTemplate) {
      registerRequestDialog(t.name, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::make_unique<ExportRequestDialog>(request, owner);
      });
    } else {
      registerRequestDialog(t.name, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::make_unique<ButtonsRequestDialog>(request, owner);
      });
    }
  }
  registerHolderPasteDialogs();
  DatabaseWindowHooks hooks;
  hooks.shown = [](txDatabase& database) {
    // Without a main frame there is no place for a window, so the database is shown without one.
    if (frameState().mdiArea != nullptr) (void)openDatabaseWindow(database);
  };
  hooks.going = [](txDatabase& database) {
    if (TDBWindow* window = findDatabaseWindow(database)) {
      // Forgetting first leaves closeWindow with a null pointer, so it does not try to close a
      // database that is already going.
      window->forgetDatabase();
      window->closeWindow();
    }
  };
  (void)installDatabaseWindowHooks(std::move(hooks));
}

}  // namespace tamrix::gui
