/*
 * Gives a workbook its window: one list pane of the current page's objects, with a two-row header
 * and page tabs below, and carries out what the user does there. Menu, mouse and drop events reach
 * the pane, which acts on the workbook's shared selection, mostly by building command text and
 * handing it to the command processor on behalf of the window. Page changes raise flags that a
 * single queued refresh, or the next paint, turns into a rebuild of the filtered list. Closing
 * must detach windows and panes from the workbook before it is removed.
 */
#include "workfile/ui/workfile_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <memory>

#include "data/views/view_entries.h"
#include "database/db_io_specification.h"
#include "database/object_paste.h"
#include "database/object_store.h"
#include "database/ui/db_window.h"
#include "database/ui/holder_clipboard.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/one_edit.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/drop_data.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/open_workfile_windows.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/tab_control_bar.h"
#include "gui/windows/window_collection.h"
#include "import/services/dataset_formats.h"
#include "import/services/ole_data_object.h"
#include "graph/build/live_graph.h"
#include "graph/model/graph.h"
#include "lang/command/command_processor.h"
#include "model/model.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/object_view_services.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "output/spool/print_destination.h"
#include "output/spool/spool_object.h"
#include "output/table/table.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/object.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/pages/object_filter.h"
#include "workfile/pages/page_copy.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/holder_window.h"
#include "workfile/ui/link_dialogs.h"

namespace tamrix::gui {
namespace {

namespace w = wfwindow;

// The workfile window that counts as current, or null. The constructor sets it, and the destructor
// and parts of replaceUntitled clear it. It is a plain pointer and does not own the window.
TWFWindow* activeWindow = nullptr;

// The ids of the three buttons are also the dialog's results, because ChoiceDialog ends with the
// id of the button pressed. replaceUntitled compares the result with these ids, so both must
// change together.
constexpr ControlTemplate kUntitledControls[] = {
    {-1, ControlKind::Static, "An untitled workfile already exists.", {7, 7, 200, 8}},
    {w::kNameExisting, ControlKind::DefaultButton, "Name the existing Untitled Workfile", {7, 22, 200, 14}},
    {w::kDeleteExisting, ControlKind::Button, "Delete the existing Untitled Workfle", {7, 40, 200, 14}},
    {w::kCancelNew, ControlKind::Button, "Cancel the creation of the new workfile", {7, 58, 200, 14}},
    {-1, ControlKind::Static, "Allow multiple Untitled Workfiles can be set from Options", {7, 78, 200, 8}},
};
constexpr DialogTemplate kUntitledTemplate{
    w::kUntitledTemplate, "Untitled Workfile", {214, 94}, "MS Shell Dlg", 8, kUntitledControls};
const DialogTemplateRegistration kUntitledRegistered{kUntitledTemplate};

// The edit field must carry the id that OneEdit uses for its single field. The result of this
// dialog is compared with ui::kAnswerOk in replaceUntitled.
constexpr ControlTemplate kNameControls[] = {
    {-1, ControlKind::Static, "Workfile Name", {7, 7, 120, 8}},
    {kOneEditFieldId, ControlKind::Edit, "", {7, 18, 160, 12}},
    {1, ControlKind::DefaultButton, "OK", {60, 36, 50, 14}},
    {2, ControlKind::Button, "Cancel", {117, 36, 50, 14}},
};
constexpr DialogTemplate kNameTemplate{w::kNameTemplate, "Workfile Name", {174, 56}, "MS Shell Dlg", 8,
                                       kNameControls};
const DialogTemplateRegistration kNameRegistered{kNameTemplate};

// A dialog whose every button ends it with its id.
class ChoiceDialog final : public DialogWindow {
 public:
  using DialogWindow::DialogWindow;

 protected:
  // Ending with the raw id lets one class serve a template with custom buttons, as no button has
  // to be mapped to OK or Cancel.
  void onCommand(int32_t id) override { done(id); }
};

// The font is captured by copy, so the returned measure stays usable after the caller's font
// specification is gone.
listpane::Measure listMeasure(const draw::FontSpec& font) {
  return [font](std::string_view text) { return static_cast<int32_t>(draw::measureTextWidth(font, text)); };
}

// Used to size a new window before any pane exists to supply a list font. Eight points at 96 dots
// per inch come to about 10.7 pixels before rounding.
draw::FontSpec defaultListFont() {
  draw::FontSpec font;
  font.face = "MS Shell Dlg";
  font.pixelHeight = draw::pointsToPixels(8, 96);
  return font;
}

// The blank-separated names of the selected objects.
std::string selectedNames(objectList& s) {
  // A blank goes in only before a second or later name, so entries gdp, null, cons give "gdp cons"
  // with no stray blanks. An empty selection gives an empty string.
  std::string names;
  for (int32_t i = 0; i < s.count(); ++i) {
    if (s.at(i) == nullptr) continue;
    if (!names.empty()) names += ' ';
    names += s.at(i)->name();
  }
  return names;
}

// The window takes the object over; without one it goes.
void showUntitled(std::unique_ptr<nobject> made) {
  // With an error pending the object is destroyed on return, so a maker may hand back a half-built
  // object as long as it has set the thread error. Without an error the object must not be null.
  if (threadErrorPending()) return;
  // Ownership is released only once the window has accepted the object. If showing fails, the
  // unique_ptr still holds it and deletes it.
  if (objectViewServices().showInNewWindow(*made)) (void)made.release();
}

// Pane maker for the workfile type code, registered by openWorkfileWindow. A workfile view inside
// any other kind of window gets a plain pane, because the list pane needs a TWFWindow to send its
// commands to.
TSubWindow* makeWorkfilePane(TBaseWindow& owner, viewObject& view) {
  auto* window = dynamic_cast<TWFWindow*>(&owner);
  if (window == nullptr) return new TSubWindow(&owner, &view);
  return new TWFWindowSub(window, window->book());
}

}  // namespace

// A width of zero or less asks for the measured default, which depends on the list font and on
// whether names are shown in lower case. TWFWindow passes -1 for this reason.
TOHWindow::TOHWindow(nobject& holder, workbook* book, int32_t width)
    : TNOBWindow(holder, book),
      defaultHeight_(holderui::defaultHolderWindowHeight(16)),
      defaultWidth_(width > 0 ? width
                              : holderui::defaultHolderWindowWidth(listMeasure(defaultListFont()),
                                                                   globalSettings().lowerCaseNames != 0)) {}

TOHWindow::~TOHWindow() { releaseClipboardOwner(this); }

bool TOHWindow::canPaste(int32_t flag) const { return pane() != nullptr && holderPasteEnabled(flag != 0); }

// Completes or abandons a drop that beginDrop left waiting for the user's menu choice. The pane's
// menuCommandTarget sends the two drop menus here; other commands go on to the base window.
void TOHWindow::onCommand(int32_t id) {
  if (id == gui::menucommand::kExecuteDrop) {
    executeDrop();
    return;
  }
  if (id == gui::menucommand::kCancelDrop) {
    cancelDrop();
    return;
  }
  TNOBWindow::onCommand(id);
}

// Returns true once the command has been handed to the processor, which says nothing about whether
// it succeeded. The tail is appended as it stands, so it must bring its own leading blank, as " C"
// does.
bool TOHWindow::runCommandOnSelection(std::string_view command, bool includeReserved, std::string_view tail) {
  std::string text = holderui::selectionCommand(command, selectedObjects(0), includeReserved);
  // An empty text means no command could be built from the selection; the reason is taken from the
  // thread error.
  if (text.empty()) {
    showThreadError(this);
    return false;
  }
  text += tail;
  theCommandProcessor().executeTextForWindow(text.c_str(), this, true);
  return true;
}

void TOHWindow::updateCaption() {
  const std::string title = holderui::holderWindowTitle(holderKindText(), holderPath(), false);
  // The last title is remembered so that repeated calls, such as those after each list refresh, do
  // not set the same caption again.
  if (title == lastTitle_) return;
  lastTitle_ = title;
  applyCaption(title);
}

TObHolderSub::TObHolderSub(TOHWindow* window, objectList* shown, viewObject* view)
    : TListSubWindow(window, shown, view), window_(window) {}

// Passing source == this lets the shared rule tell a list's own objects from foreign ones. With
// allowSelf false, dropObjects and dragOverObjects ask for drops from this same list to be
// refused.
bool TObHolderSub::acceptsDrop(int32_t y, const void* source, bool allowSelf) const {
  return holderui::acceptsDropAt(y, metrics().topMargin, source == this, allowSelf);
}

void TObHolderSub::copy() {
  if (window_ == nullptr) return;
  copySelectedObjects(*window_, details());
}

void TObHolderSub::paste() {
  if (window_ != nullptr) pasteIntoHolder(*window_);
}

// Only the two drop menus are answered by the window, since its onCommand handles executing and
// cancelling a drop. Null names no special target for the other menus.
CommandTarget* TObHolderSub::menuCommandTarget(int32_t menuNumber) {
  return menuNumber == kDropToNewWorkfileMenu || menuNumber == kDropToNewPageMenu ? window_ : nullptr;
}

void TObHolderSub::pasteSpecial() {
  if (window_ != nullptr) pasteSpecialIntoHolder(*window_);
}

TWFWindow::TWFWindow(workbook& book) : TOHWindow(book, &book, -1), book_(&book) {
  setWindowKind(WindowKind::Workfile);
  activeWindow = this;
}

// After closeWindow has run, book_ is null and the object has already been let go, so the
// destructor must not do it again. It does so only for a window destroyed without being closed.
TWFWindow::~TWFWindow() {
  if (activeWindow == this) activeWindow = nullptr;
  if (book_ != nullptr) letGoOfObject();
}

// Null when there is no pane or when the pane shows some other view, such as a statistics table,
// so callers have to check it.
TWFWindowSub* TWFWindow::listPane() const { return dynamic_cast<TWFWindowSub*>(pane()); }

// Code 0 is the object list and is handled here; other codes go to the base window. A list already
// on show is kept, and a pane that refuses to detach its view stays in place and is returned
// instead.
TSubWindow* TWFWindow::showViewByCode(int32_t code, int32_t flag) {
  if (code != 0 || book_ == nullptr) return TOHWindow::showViewByCode(code, flag);
  if (listPane() != nullptr) return pane();
  if (pane() != nullptr && !pane()->detachView()) return pane();
  return showView(book_, -1);
}

std::string TWFWindow::holderPath() const {
  if (book_ == nullptr) return "";
  if (!book_->windowPath().isEmpty()) return book_->windowPath().text();
  // A workfile not yet saved is titled by the name it was given, if any.
  std::string name = asciiUpperCopy(book_->bookName().view());
  // The comparison works on the upper-case copy, so a book named "untitled" in any case yields an
  // empty path, while "demo" yields "DEMO".
  return name == "UNTITLED" ? std::string() : name;
}

// Decided by the file path and not by the name: a workfile that has been given a name but no path
// still counts as untitled, so saving it opens the dialog.
bool TWFWindow::isUntitled() const { return book_ == nullptr || book_->windowPath().isEmpty(); }

bool TWFWindow::isModified() const { return book_ != nullptr && book_->isModified(); }

objectList* TWFWindow::selectedObjects(int32_t /*flag*/) {
  return book_ != nullptr ? book_->selectionList(true) : nullptr;
}

// Returns the result of the save call. The caption is refreshed after either branch because a save
// through the dialog may have changed the path it is built from.
int32_t TWFWindow::save() {
  int32_t done = 0;
  if (isUntitled() || saveAs_) {
    done = book_->saveWithDialog({}, {});
  } else {
    done = book_->saveByFileType(book_->windowPath(), w::kFileTypeWorkfile, vstring(), {}, false);
  }
  if (threadErrorPending()) showThreadError(this);
  updateCaption();
  return done;
}

// Forces save down its dialog branch by raising saveAs_ for the length of the call. The earlier
// value is put back, not simply false, so a nested call leaves the outer one's setting alone.
int32_t TWFWindow::saveAs() {
  const bool was = saveAs_;
  saveAs_ = true;
  const int32_t done = save();
  saveAs_ = was;
  return done;
}

void TWFWindow::store() {
  objectList* selection = selectedObjects(0);
  // A single object is stored directly, inside a DatabaseStoreScope that lasts for the call.
  // Several objects, or none, go through the STORE command text instead, where an unusable
  // selection is reported by runCommandOnSelection.
  if (selection != nullptr && selection->count() == 1) {
    auto* one = dynamic_cast<nobject*>(selection->at(0));
    if (one != nullptr) {
      const DatabaseStoreScope scope(true);
      (void)storeToFile(*one, vstring(), 165);
    }
    if (threadErrorPending()) showThreadError(this);
    return;
  }
  (void)runCommandOnSelection("STORE", true);
}

void TWFWindow::update() { (void)runCommandOnSelection("UPDATE", false); }

void TWFWindow::deleteObject() { (void)runCommandOnSelection("DELETE", true); }

void TWFWindow::renameObject() {
  objectList* selection = selectedObjects(0);
  if (selection == nullptr || selection->count() == 0) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(this);
    return;
  }
  // Only the first selected object is renamed, however many are selected.
  renameObjectWithDialog(dynamic_cast<nobject*>(selection->at(0)));
  if (threadErrorPending()) showThreadError(this);
}

// Takes the window away from the workbook without removing the workbook itself; closeByUser adds
// that step. Afterwards book_ is null, so a second call skips the whole detaching block and the
// destructor does not let go twice.
void TWFWindow::closeWindow() {
  if (book_ != nullptr) {
    // The workfile goes after its window (WFCLOSE, a closed program's
    // workfile): the windows of its objects go first, their panes while the
    // objects still live, so that none is left over a freed object.
    WindowCollection objects;
    objects.collect(book_, selection::kNamedObjects);
    for (TBaseWindow* w : objects.windows()) {
      if (auto* named = dynamic_cast<TNOBWindow*>(w)) {
        named->closeBeforeObjectGoes();
      } else {
        w->closeWindow();
      }
    }
    // The workbook's frame pointer is cleared only if it names this pane. A view that the pane
    // does not own is detached from it, so the pane is not left pointing at something that goes
    // with the workbook.
    if (TSubWindow* shown = pane()) {
      if (book_->frame() == shown) book_->setFrame(nullptr);
      // The workfile itself outlives no pane; a view the pane owns (the
      // statistics table) goes with it.
      if (shown->view() == nullptr || !shown->view()->ownedByPane()) shown->clearShownView();
    }
    if (book_->viewWindow() == this) book_->setViewWindow(nullptr);
    // The list pane can outlast this call, so it has to drop its own workbook pointer, tab bar and
    // list before the workbook is removed.
    if (TWFWindowSub* list = listPane()) list->forgetBook();
  }
  letGoOfObject();
  book_ = nullptr;
  TOHWindow::closeWindow();
}

void TWFWindow::closeByUser() {
  // The pointer is copied first because closeWindow sets book_ to null. Removal comes last, since
  // closing the object windows and detaching the pane still use the workbook.
  workbook* book = book_;
  closeWindow();
  if (book != nullptr) removeWorkbook(book);
}

bool TWFWindow::onCloseRequest() {
  // If the base window turns the request down, nothing has been closed yet and the workbook stays
  // as it was.
  if (!TOHWindow::onCloseRequest()) return false;
  closeByUser();
  return true;
}

// Two questions in order: whether the windows belonging to the workfile can close, then the base
// window's question about saving. A no to either keeps the window open. Without a workbook there
// is nothing to ask.
bool TWFWindow::canClose() {
  if (book_ == nullptr) return true;
  WindowCollection windows;
  int32_t answer = 0;
  if (!windows.closeWorkfileWindows(book_, answer, false)) return false;
  // A workfile is the user's data, titled or not: the base window's close
  // query asks to save a changed one (Yes, No or Cancel), never whether to
  // delete it.
  return TBaseWindow::canClose();
}

bool TWFWindow::confirmClose() {
  // Asked under the workfile's own name, which a workfile not yet saved has too.
  const std::string_view name = book_ != nullptr ? book_->bookName().view() : std::string_view();
  return askToSave(name.empty() ? std::string_view("Untitled") : name);
}

// The repaint flag may sit on the workbook or on its current page, so both are read here and both
// are cleared in refreshFrame.
bool TWFWindow::listFlagged() const {
  if (book_ == nullptr) return false;
  const workfile* shown = book_->currentPage();
  return book_->listWindowNeedsRepaint() || (shown != nullptr && shown->listWindowNeedsRepaint());
}

// A flagged list counts only while a pane exists to show it; otherwise the base window's own test
// decides.
bool TWFWindow::isOutOfDate() const { return (pane() != nullptr && listFlagged()) || TOHWindow::isOutOfDate(); }

// Rebuilds the list before clearing the flags. If either flag were left set, isOutOfDate would
// stay true and each paint of the list would refresh the window again.
void TWFWindow::refreshFrame() {
  if (TWFWindowSub* list = listPane(); list != nullptr && book_ != nullptr) {
    list->rebuild();
    book_->setListWindowRefresh(false);
    if (workfile* shown = book_->currentPage()) shown->setListWindowRefresh(false);
  }
  TOHWindow::refreshFrame();
}

void TWFWindow::onCommand(int32_t id) {
  if (id == w::kManageLinksCommand) {
    std::vector<nobject*> chosen;
    if (objectList* selection = selectedObjects(0)) {
      for (int32_t i = 0; i < selection->count(); ++i)
        if (auto* o = dynamic_cast<nobject*>(selection->at(i))) chosen.push_back(o);
    }
    openLinkManageDialog(chosen);
    // Managing links can change the objects on the page, so the list is rebuilt whatever the
    // dialog did.
    if (TWFWindowSub* list = listPane()) list->rebuild();
    return;
  }
  if (id != gui::menucommand::kCopySelected) {
    TOHWindow::onCommand(id);
    return;
  }
  // copySelected returns false when nothing is selected, and the COPY command then runs without
  // names.
  if (!copySelected()) theCommandProcessor().executeTextForWindow("COPY", this, true);
  if (threadErrorPending()) showThreadError(this);
}

// Export is enabled only while the object list is on show and its selection passes exportEnabled.
// The other commands get their state from the base window.
std::optional<CommandState> TWFWindow::commandState(int32_t id) const {
  if (id != gui::menucommand::kExportToFile) return TOHWindow::commandState(id);
  CommandState state;
  TWFWindowSub* list = listPane();
  state.enabled = list != nullptr && list->exportEnabled();
  return state;
}

// Pastes the selected objects back into the workbook they came from. True means there was a
// selection to deal with, not that anything was pasted, so the caller does not fall back to the
// COPY command when the paste itself fails.
bool TWFWindow::copySelected() {
  objectList* selection = selectedObjects(0);
  if (book_ == nullptr || selection == nullptr || selection->count() == 0) return false;
  // The paste runs commands that may change the selection: take it first.
  std::vector<nobject*> chosen;
  for (int32_t i = 0; i < selection->count(); ++i)
    if (auto* o = dynamic_cast<nobject*>(selection->at(i))) chosen.push_back(o);
  if (ObjectPaste* paste = objectPaste()) (void)paste->pasteObjects(chosen, book_->pageOf(), *book_);
  if (TWFWindowSub* list = listPane()) {
    list->rebuild();
    list->update();
  }
  return true;
}

// Decides whether an existing untitled workfile may make way for a new one: 1 lets the caller go
// on, 0 stops it. A cancelled dialog also sets kSilentStop as the thread error. The workbook is
// not removed here in either case.
int32_t TWFWindow::replaceUntitled() {
  WindowCollection windows;
  int32_t answer = 0;
  if (!windows.closeWorkfileWindows(book_, answer, false)) return 0;
  const bool running = commandProcessorState().programRunning;
  // A running program is not interrupted with a question, and an unchanged workfile has nothing to
  // lose, so both are given up at once.
  if (running || !isModified()) {
    if (activeWindow == this) activeWindow = nullptr;
    return 1;
  }
  if (subWindow() != nullptr) subWindow()->raise();
  // While the question is up, this workfile is the current one.
  TWFWindow* previousWindow = activeWindow;
  workfile* previousPage = activePage();
  activeWindow = this;
  (void)setActivePage(book_);
  const int32_t choice = runModalDialog(std::make_unique<ChoiceDialog>(w::kUntitledTemplate, this));
  // Window and page are put back before the answer is looked at, so every way out below starts
  // from the state the caller had.
  activeWindow = previousWindow;
  (void)setActivePage(previousPage);
  if (choice == w::kDeleteExisting) return 1;
  // Any result other than the two named buttons, the cancel button included, stops the creation.
  if (choice != w::kNameExisting) {
    threadErrorSet(errorcode::kSilentStop);
    return 0;
  }
  std::string typed;
  auto prompt = std::make_unique<OneEdit>(this, w::kNameTemplate, w::kNameCapacity, "", true, &typed);
  const int32_t named = runModalDialog(std::move(prompt));
  typed = trimmedText(typed, BlankSet::kSpaceTab);
  // A name made only of spaces and tabs is empty after trimming and is treated like pressing
  // Cancel.
  if (named != ui::kAnswerOk || typed.empty()) {
    threadErrorSet(errorcode::kSilentStop);
    return 0;
  }
  // The workfile's name is upper case; its file keeps the case as typed.
  const std::string path = typed + ".wf1";
  // Typing "Demo" gives the path "Demo.wf1" and the workfile name "DEMO". The path is what makes
  // isUntitled false from here on.
  book_->setWindowPath(vstring(path.c_str()));
  book_->setBookName(vstring(asciiUpperCopy(typed).c_str()));
  if (book_->saveByFileType(vstring(path.c_str()), w::kFileTypeWorkfile, vstring(), {}, false) == 0) {
    if (threadErrorPending()) showThreadError(this);
    return 0;
  }
  updateCaption();
  if (activeWindow == this) activeWindow = nullptr;
  return 1;
}

// The base pane starts with no list, because the filtered list is a member that can be filled only
// after the base has been built. The call to rebuild at the end fills it and hands it over.
TWFWindowSub::TWFWindowSub(TWFWindow* window, workbook& book)
    : TObHolderSub(window, nullptr, &book), window_(window), book_(&book), filtered_(64) {
  setLowerCase(globalSettings().workfileLowerCase != 0);
  setOptions(listpane::kDragOutOption);
  (void)registerDropTarget(this, wfwindow::kWorkfileDropFlags);
  // The page tabs along the bottom; the bar makes itself the pane's.
  (void)new TWFTabControlBar(this, &book);
  rebuild();
}

TWFWindowSub::~TWFWindowSub() = default;

// Returns the workbook itself, used as a workfile, and not the page object. The current page is
// only tested for, so a non-null result promises that both a workbook and a current page exist.
workfile* TWFWindowSub::page() const {
  return book_ != nullptr && book_->currentPage() != nullptr ? book_ : nullptr;
}

// The selection lives in the workbook, so the window's commands and this pane work on the same
// one. After forgetBook the pane falls back to a list of its own, which keeps the returned
// reference valid.
objectList& TWFWindowSub::selection() {
  objectList* list = book_ != nullptr ? book_->selectionList(false) : nullptr;
  return list != nullptr ? *list : TObHolderSub::selection();
}

// Called while the workbook still exists. Afterwards page() returns null and no list is shown, so
// a late paint or mouse event does not reach the workbook or its objects.
void TWFWindowSub::forgetBook() {
  setTabBar(nullptr);
  book_ = nullptr;
  filtered_.truncate(0);
  setShownList(nullptr);
}

// Must follow each change of page, filter or object set, because the pane draws from filtered_ and
// not from the page. Without a page the list simply becomes empty.
void TWFWindowSub::rebuild() {
  filtered_.truncate(0);
  if (workfile* p = page()) {
    const ObjectFilter& filter = book_->currentPage()->objectFilter();
    for (int32_t i = 0; i < p->objects().count(); ++i) {
      object* o = p->objects().at(i);
      // An object has to be marked as listed and also pass the page's filter, so a filter that
      // matches everything still does not bring unlisted objects into view.
      if (o != nullptr && o->isListed() && filter.matches(*o)) (void)filtered_.append(o);
    }
  }
  setShownList(&filtered_);
}

void TWFWindowSub::paint(draw::Canvas& canvas, const Rect& update) {
  // The window's refresh clears the page's flag, so the one more paint it
  // asks for finds the list up to date.
  if (window_ != nullptr && book_ != nullptr && window_->listFlagged()) window_->refreshFrame();
  TObHolderSub::paint(canvas, update);
}

// Starts from the filtered list, so objects hidden by the page's filter are not selected. Which of
// the shown ones qualify is left to selectableObjects.
void TWFWindowSub::selectAll() {
  objectList& s = selection();
  s.truncate(0);
  for (object* o : holderui::selectableObjects(listed())) (void)s.append(o);
  update();
}

void TWFWindowSub::openObjectAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(listed().size())) return;
  objectList& s = selection();
  // With at most one object selected, the one at the given row opens, even if a different one is
  // selected. With more, the row no longer matters and the whole selection is opened by the rule
  // below.
  if (s.count() <= 1) {
    if (auto* o = dynamic_cast<nobject*>(listed()[static_cast<size_t>(index)]))
      (void)findOrShowWindow(*o, true);
    return;
  }
  std::vector<int32_t> types;
  for (int32_t i = 0; i < s.count(); ++i) types.push_back(s.at(i)->typeCode());
  // The rule weighs the selected types against the number of windows already open, so the same
  // selection can be accepted at one time and refused as too many at another.
  switch (holderui::openSeveralRule(types, static_cast<int32_t>(openWindows().size()))) {
    case holderui::OpenSeveral::Combined: {
      // Graphs merge into one graph, series and groups into one group.
      const std::string line = "show " + selectedNames(s);
      // With gdp and cons selected the line is "show gdp cons", and the command itself decides
      // what the single window holds.
      theCommandProcessor().executeTextForWindow(line.c_str(), window_, true);
      break;
    }
    case holderui::OpenSeveral::AskSeparate:
      if (ui::messageBox("MSG_QUESTION_YN",
                         "The selected objects can not be opened in a single window.\n\nOpen in multiple windows?") !=
          ui::kAnswerNo)
        (void)openSeparately();
      break;
    case holderui::OpenSeveral::TooMany: threadErrorSet(kTooManyObjectWindowsError); break;
  }
  if (threadErrorPending()) showThreadError(window_);
}

// Also the handler of a list command, so it checks the selection again. True means the windows
// were attempted; an error from opening one of them is shown but does not change the result.
bool TWFWindowSub::openSeparately() {
  objectList& s = selection();
  if (s.count() == 0) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(window_);
    return false;
  }
  // The limit covers the windows already open plus the number about to open, and it is tested
  // before the first opens, so a refusal leaves none half done.
  if (!holderui::mayOpenSeparately(s.count(), static_cast<int32_t>(openWindows().size()))) {
    showThreadError(window_);
    return false;
  }
  for (int32_t i = 0; i < s.count(); ++i)
    if (auto* o = dynamic_cast<nobject*>(s.at(i))) (void)findOrShowWindow(*o, true);
  if (threadErrorPending()) showThreadError(window_);
  return true;
}

void TWFWindowSub::deleteSelection() { window_->deleteObject(); }

// Page tabs can be moved only within their own workfile, so a drag that started in another pane is
// refused.
int32_t TWFWindowSub::dragOverPage(const void* source, int32_t /*pageIndex*/, int32_t /*x*/, int32_t /*y*/,
                                   bool /*rightButton*/) {
  return source == this && book_ != nullptr ? kDropMove : kDropNone;
}

void TWFWindowSub::dropPage(const void* source, int32_t pageIndex, int32_t x, int32_t y, int32_t* effect,
                            bool rightButton) {
  *effect = kDropNone;
  killDragPendingTimer();
  auto* tabs = dynamic_cast<TWFTabControlBar*>(tabBar());
  if (source != this || tabs == nullptr || book_ == nullptr) return;
  // A right-button drag that ends on the tab it started from is taken as a right click and opens
  // the tab's menu.
  if (rightButton && tabs->hitTest({x, y}) == pageIndex) {
    showContextMenu(kPageTabMenuNumber, nullptr);
    return;
  }
  // The effect stays at none until the tab bar reports that the page moved, so a refused move is
  // not reported as done.
  if (!tabs->dropPageAt(pageIndex, {x, y})) return;
  *effect = kDropMove;
  rebuild();
}

// Tells the drag whether the data can be read as a dataset, without reading it. The formats
// offered are enough to decide.
int32_t TWFWindowSub::dragOverData(const QMimeData* data, int32_t /*x*/, int32_t /*y*/) {
  if (data == nullptr || page() == nullptr) return kDropNone;
  return offersDatasetData(OleDataObject(dropDataFromMime(*data))) ? kDropCopy : kDropNone;
}

void TWFWindowSub::dropData(const QMimeData* data, int32_t x, int32_t y, int32_t* effect) {
  *effect = kDropNone;
  if (data == nullptr || page() == nullptr) return;
  // Over a page's tab the data goes into that page; after the last tab
  // into a new page of its own; elsewhere into the page shown.
  const int32_t tab = objectTabAt(x, y);
  // With three pages, tabs 0 to 2 are pages and 3 is the place after the last tab. Only a real
  // page is activated here; 3 falls through and picks "pageload" below.
  if (tab >= 0 && tab < book_->pageCount()) {
    auto* target = dynamic_cast<workfile*>(book_->pages().at(tab));
    if (target != nullptr && target != book_->currentPage()) {
      book_->activatePage(target);
      rebuild();
      update();
    }
  }
  // Only this token names the data, and only while the read runs.
  const uint32_t token = dropDataTable().add(dropDataFromMime(*data));
  // The command runs for this window, so it has to be the current workfile as well, even if the
  // user was working in another one when the drop came.
  activeWindow = window_;
  {
    const ActivePageScope scope(book_);
    const std::string line =
        (tab >= 0 && tab == book_->pageCount() ? "pageload " : "import ") + dataObjectName(token);
    theCommandProcessor().executeTextForWindow(line.c_str(), window_, true);
  }
  // Removed straight after the command returns, so the name built from the token does not refer to
  // this data any longer.
  dropDataTable().remove(token);
  *effect = kDropCopy;
  rebuild();
}

// Returns -1 off the tabs. A result equal to the page count is valid and means the place for a new
// page, so callers must test for it before using the number as a page index.
int32_t TWFWindowSub::objectTabAt(int32_t x, int32_t y) const {
  auto* tabs = dynamic_cast<TWFTabControlBar*>(tabBar());
  if (tabs == nullptr || book_ == nullptr) return -1;
  const int32_t tab = tabs->hitTest({x, y});
  return tab >= 0 && tab <= book_->pageCount() ? tab : -1;
}

int32_t TWFWindowSub::dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y,
                                      bool /*rightButton*/) {
  if (objects == nullptr || objects->count() == 0) return kDropNone;
  // Over a tab the objects may come from this very list: they go to
  // another page, or a new one.
  if (objectTabAt(x, y) >= 0) return kDropCopy;
  // Away from the tabs, objects from this same list are refused, since they are already on the
  // page shown.
  return acceptsDrop(y, source, false) ? kDropCopy : kDropNone;
}

void TWFWindowSub::dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                               bool rightButton) {
  *effect = kDropNone;
  killDragPendingTimer();
  const int32_t tab = objectTabAt(x, y);
  // A right-button drop that is not accepted is treated as an ordinary right click and opens the
  // context menu at that point.
  if (objects == nullptr || (tab < 0 && !acceptsDrop(y, source, false))) {
    if (rightButton) onRightButtonUp(0, x, y);
    return;
  }
  // The window is raised first, so a drop menu or a message appears over the workfile that
  // received the objects.
  if (window_->subWindow() != nullptr) window_->subWindow()->raise();
  // Entries of a database: the drop menu offers them a page of their own.
  for (TBaseWindow* open : openWindows()) {
    auto* db = dynamic_cast<TDBWindow*>(open);
    // A database list is recognised by comparing its pane with the drag's source. Names are
    // collected instead of object pointers because the drop is completed later, when the user
    // picks from the menu.
    if (db == nullptr || db->listPane() != source || db->database() == nullptr) continue;
    HolderRef from;
    from.database = db->database();
    std::vector<std::string> names;
    for (int32_t i = 0; i < objects->count(); ++i)
      if (objects->at(i) != nullptr) names.emplace_back(objects->at(i)->name());
    const Point at{x, y};
    beginDrop(this, book_, from, std::move(names), &at);
    *effect = kDropCopy;
    rebuild();
    return;
  }
  // The page the objects come from: the page shown by the workfile list
  // that started the drag, taken before a tab changes this list's page.
  workfile* from = nullptr;
  for (TBaseWindow* open : openWindows())
    if (auto* wf = dynamic_cast<TWFWindow*>(open); wf != nullptr && wf->hasBook() && wf->listPane() == source)
      from = wf->book().pageOf();
  // The dragged objects are copied out before a page is activated, because the list passed in may
  // be a live selection that changes along with the page.
  std::vector<nobject*> dropped;
  for (int32_t i = 0; i < objects->count(); ++i)
    if (auto* o = dynamic_cast<nobject*>(objects->at(i))) dropped.push_back(o);
  // With three pages, tab 3 means a new page. This has to be settled before the tab is used as an
  // index into the pages.
  if (tab >= 0 && tab == book_->pageCount()) {
    if (dropIntoNewPage(from, dropped)) *effect = kDropCopy;
    rebuild();
    return;
  }
  if (tab >= 0) {
    auto* target = dynamic_cast<workfile*>(book_->pages().at(tab));
    if (target != nullptr && target != book_->currentPage()) {
      book_->activatePage(target);
      rebuild();
      update();
    }
  }
  ObjectPaste* paste = objectPaste();
  // The target tab is active by now, so comparing with the current page catches objects dropped on
  // the page they came from. A source that is no workfile list leaves from null and is also
  // ignored.
  if (paste == nullptr || from == nullptr || from == book_->currentPage()) {
    rebuild();
    return;
  }
  // The effect becomes a copy only if at least one object was pasted.
  if (paste->pasteObjects(dropped, from, *book_) > 0) *effect = kDropCopy;
  rebuild();
}

bool TWFWindowSub::dropIntoNewPage(workfile* from, std::span<nobject* const> objects) {
  if (from == nullptr || objects.empty()) return false;
  // The new page is a copy of the source page's observations holding the
  // dropped objects, added to this workfile.
  std::string names;
  for (nobject* o : objects) {
    if (o == nullptr || !o->hasName()) continue;
    if (!names.empty()) names += ' ';
    names += o->name();
  }
  // Objects without a name cannot be listed in the request, so if none has one, no page is made.
  if (names.empty()) return false;
  ExtractRequest request;
  request.init(from, false);
  request.listedOnly = true;
  request.objectList = names;
  request.destination.newWorkfile = false;
  request.destination.holder = book_;
  const bool made = copyPage(*from, request);
  // The error is shown here, since the caller uses the result only to set the drop effect.
  if (threadErrorPending()) showThreadError(window_);
  return made;
}

int32_t TWFWindowSub::contextMenuNumber() {
  std::vector<int32_t> types;
  objectList& s = selection();
  for (int32_t i = 0; i < s.count(); ++i) types.push_back(s.at(i)->typeCode());
  return holderui::workfileContextMenu(types);
}

void TWFWindowSub::onRightButtonUp(uint32_t /*flags*/, int32_t x, int32_t y) {
  // A right click on one of the header's fields opens no menu. Clicks on a row, on the blank part
  // between the header's fields or below the rows do.
  if (hitTest(x, y) < 0 && headerHit(x, y) != listpane::kNoHit && y < metrics().topMargin) return;
  const Point at{x, y};
  showContextMenu(contextMenuNumber(), &at);
}

// The numbers are offsets from w::kFirstListCommand, worked out by paneCommand, so they have to
// stay in step with the menu's command ids.
void TWFWindowSub::runListCommand(int32_t number) {
  switch (number) {
    case 0: {
      const objectList& s = selection();
      // If the first selected object is hidden by the filter, the search ends one past the last
      // row: with five rows the index is 5, which openObjectAt rejects.
      if (s.count() > 0)
        openObjectAt(std::max(0, static_cast<int32_t>(std::find(listed().begin(), listed().end(), s.at(0)) -
                                                      listed().begin())));
      break;
    }
    case 1: selectAll(); break;
    case 3: printSelected(); break;
    case 2: selectByFilter(); break;
    case 5: (void)openSeparately(); break;
    case 6: openSelectionAsGroup(); break;
    case 9: openSelectionAsModel(); break;
    case 17: exportSelection(); break;
    // The tail puts C after the selected names, so the command text ends with it.
    case 7: (void)window_->runCommandOnSelection("LS(?)", true, " C"); break;
    case 8: (void)window_->runCommandOnSelection("VAREST(?) 1 2", true); break;
    case 14: makeSystemFromSelection(); break;
    case 15: (void)window_->runCommandOnSelection("FACTEST(?)", true); break;
    case 16: theCommandProcessor().executeTextForWindow("PAGEDELETE", window_, true); break;
    case 10: clearSelection(); break;
    case 11: editFilter(); break;
    case 12:
    case 13:
      // The choice goes into the global settings, from which panes made later take their case,
      // while only this pane is rebuilt at once.
      globalSettings().workfileLowerCase = number == 13 ? 1 : 0;
      setLowerCase(number == 13);
      rebuild();
      break;
    default: break;
  }
}

void TWFWindowSub::paneCommand(int32_t code) {
  const int32_t number = code - w::kFirstListCommand;
  // Codes outside the list's own range belong to the base pane. A number inside the range that has
  // no case in runListCommand is silently ignored.
  if (number < 0 || number > w::kExportCommandNumber) {
    TObHolderSub::paneCommand(code);
    return;
  }
  runListCommand(number);
}

std::string TWFWindowSub::hoverDescription(const object& o) const {
  const auto* named = dynamic_cast<const nobject*>(&o);
  // Label fields and the time stamp exist only on named objects, so the others get the base pane's
  // text.
  if (named == nullptr) return TObHolderSub::hoverDescription(o);
  const std::string description(named->labelFieldByKeyword(vstring("Description")).view());
  const std::string display(named->labelFieldByKeyword(vstring("Display")).view());
  return holderui::workfileHoverText(typecode::typeNameOf(o.typeCode(), false), o.name(), description, display,
                                     named->stamp().seconds, globalSettings().dayFirstDates != 0);
}


void TWFWindowSub::printSelected() {
  objectList& s = selection();
  if (s.count() == 0) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(window_);
    return;
  }
  // Printing may run commands that change the selection: take it first.
  std::vector<nobject*> chosen;
  for (int32_t i = 0; i < s.count(); ++i)
    if (auto* o = dynamic_cast<nobject*>(s.at(i))) chosen.push_back(o);
  // The loop below leaves by break and not by return, so the matching popBusyCursor is reached
  // each time. Keep it that way, or the busy cursor stays on.
  ui::pushBusyCursor();
  for (nobject* o : chosen) {
    // Messages are pumped between objects so that the user can stop a long print run. An error
    // from one object also ends the run before the next one starts.
    if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) break;
    // The view the object shows now, built for printing.
    const int32_t code = o->lastViewCode();
    viewObject* view = o->makeView(code, 1);
    if (!threadErrorPending()) view = o->attachView(code, view, nullptr, false);
    // An object that yields no separate view but can show itself is printed as its own view.
    if (view == nullptr && !threadErrorPending() && o->hasViews()) view = dynamic_cast<viewObject*>(o);
    // A view that is neither the object itself nor named was made just for this printing and is
    // deleted below. Deleting either of the other two would destroy something that still belongs
    // to the workfile.
    const bool temporary = view != nullptr && view != o && !view->hasName();
    if (view != nullptr && !threadErrorPending()) {
      if (!temporary) {
        view->print();
      } else {
        const vstring name(o->name());
        // A result of 0 means no other destination took the output, so it goes to the printer
        // instead.
        if (printToDestination(*view, name, -1, -1, -1, -1) == 0) printOnPrinter(*view, name);
      }
    }
    if (temporary) delete view;
  }
  ui::popBusyCursor();
  if (threadErrorPending()) showThreadError(window_);
}

void TWFWindowSub::exportSelection() {
  objectList& s = selection();
  if (s.count() == 0) {
    threadErrorSet(errorcode::kNoObjectSelected);
    showThreadError(window_);
    return;
  }
  // By the kind of the first selected object, each through its own save.
  object* first = s.at(0);
  // A live graph is saved through the graph it currently produces; if it has none, nothing is
  // saved.
  if (auto* live = dynamic_cast<LiveGraph*>(first)) {
    if (Graph* graph = live->currentGraph(true)) (void)graph->saveToFileWithDialog();
  } else if (auto* graph = dynamic_cast<Graph*>(first)) {
    (void)graph->saveToFileWithDialog();
  } else if (auto* table = dynamic_cast<Table*>(first)) {
    (void)table->saveAs(nullptr, {}, std::string(), true);
  } else if (auto* spool = dynamic_cast<SpoolViewObject*>(first)) {
    (void)spool->saveToDisk(true, {}, std::string());
  } else if (book_ != nullptr) {
    // Series and groups: the page's export of just the selected names.
    const vstring keep(("@keep " + selectedNames(s)).c_str());
    (void)book_->saveWithDialog({}, std::span<const vstring>(&keep, 1));
  }
  if (threadErrorPending()) showThreadError(window_);
}

void TWFWindowSub::openSelectionAs(const std::function<std::unique_ptr<nobject>(const vstring& names)>& make) {
  objectList& s = selection();
  if (s.count() == 0) {
    threadErrorSet(errorcode::kNoObjectSelected);
  } else {
    ui::pushBusyCursor();
    // Makes this workbook's page the active one while the object is made, so the selected names
    // are looked up here and not in whichever workfile was active before.
    const ActivePageScope scope(book_);
    showUntitled(make(vstring(selectedNames(s).c_str())));
    ui::popBusyCursor();
  }
  if (threadErrorPending()) showThreadError(window_);
}

// A failure to add the names shows up only as a thread error. The group is returned all the same,
// and showUntitled then discards it.
void TWFWindowSub::openSelectionAsGroup() {
  openSelectionAs([](const vstring& names) -> std::unique_ptr<nobject> {
    auto group = std::make_unique<series_list>(30);
    (void)group->addSpecList(names, false, false, 0, false, false);
    return group;
  });
}

void TWFWindowSub::openSelectionAsModel() {
  openSelectionAs([](const vstring& names) -> std::unique_ptr<nobject> { return std::make_unique<Model>(names); });
}

void TWFWindowSub::makeSystemFromSelection() {
  // The selected names are the dependent variables of a System made by the
  // group's make-system entry on a temporary group of them.
  objectList& s = selection();
  std::string names;
  for (int32_t i = 0; i < s.count(); ++i) {
    if (s.at(i) == nullptr) continue;
    names += ' ';
    names += s.at(i)->name();
  }
  // The group lives on the stack for the length of this call, so the entry below must finish with
  // it before returning.
  series_list group(30);
  (void)group.addSpecList(vstring(names.c_str()), false, false, 0, false, false);
  ViewEntryCall call;
  call.object = &group;
  call.code = groupcommand::kMakeSystemView;
  if (!threadErrorPending()) (void)runViewEntry(ViewEntry::kGroupMakeSystem, call);
  // A cancelled dialog stops silently.
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  if (threadErrorPending()) showThreadError(window_);
}

void TWFWindowSub::onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) {
  if (action != MouseAction::DoubleClick || at.y >= metrics().topMargin || page() == nullptr) {
    TObHolderSub::onMouse(action, button, at, keys);
    return;
  }
  // The hit test uses stored positions, so they are worked out again first, in case the range,
  // filter or window width changed since the last paint.
  layOutHeader();
  switch (headerHit(at.x, at.y)) {
    case -1: theCommandProcessor().executeTextForWindow("PAGESTRUCT", window_, true); break;
    case -2: theCommandProcessor().executeTextForWindow("SMPL", window_, true); break;
    case -8: editFilter(); break;
    default: break;
  }
  // Structure, sample and filter can each change what the list should show, so it is rebuilt after
  // whichever one was opened.
  rebuild();
}

void TWFWindowSub::selectByFilter() {
  workfile* p = page();
  if (p == nullptr) return;
  // A filter of its own: the page's filter, and what the list shows, stay.
  ObjectFilter filter;
  if (!filter.edit("OBJ_FILTER")) return;
  objectList& s = selection();
  // The old selection is dropped only after the dialog was accepted, so cancelling keeps it.
  s.truncate(0);
  for (int32_t i = 0; i < p->objects().count(); ++i) {
    object* o = p->objects().at(i);
    // The walk covers the page's objects and not the rows shown, so an object hidden by the page's
    // own filter can end up selected.
    if (o != nullptr && o->isListed() && filter.matches(*o)) (void)s.append(o);
  }
  rebuild();
}

bool TWFWindowSub::exportEnabled() {
  std::vector<holderui::ListedKind> kinds;
  objectList& s = selection();
  for (int32_t i = 0; i < s.count(); ++i) kinds.push_back({s.at(i)->typeCode(), s.at(i)->name()});
  return holderui::mayExport(kinds);
}

void TWFWindowSub::editFilter() {
  if (book_ == nullptr || book_->currentPage() == nullptr) return;
  // Unlike selectByFilter, this edits the page's stored filter in place, so it stays in force for
  // later rebuilds.
  if (book_->currentPage()->objectFilter().edit("OBJ_FILTER")) rebuild();
}

void TWFWindowSub::keyPressEvent(QKeyEvent* event) {
  if (book_ != nullptr && (event->modifiers() & Qt::ControlModifier) &&
      (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
    if (event->key() == Qt::Key_PageUp)
      book_->nextPage();
    else
      book_->previousPage();
    rebuild();
    return;
  }
  TObHolderSub::keyPressEvent(event);
}

// Works out the header's texts and the pixel positions that headerHit and paintHeader rely on. It
// has to run before either of them uses those values.
void TWFWindowSub::layOutHeader() {
  workfile* p = page();
  // Cleared before the page is tested, so that without a page no text from the previous one
  // remains.
  rangeLine_.clear();
  filterLine_.clear();
  sampleLine_.clear();
  if (p == nullptr) return;
  const vsample& range = p->range();
  const int32_t n = range.obsCount();
  std::string rangeText;
  // An indexed page's range is its dates and cross-sections ("2001 2015 x
  // 20"), not the labels a regular calendar gives its first and last rows.
  if (n > 0 && p->structure().isIndexed())
    rangeText = std::string(p->structure().description().view());
  else if (n > 0)
    rangeText = std::string(range.obsLabel(0).text()) + " " + range.obsLabel(n - 1).text();
  std::string filter = book_->currentPage()->objectFilter().describe(true);
  // An empty description means nothing is filtered out and is shown as a star.
  if (filter.empty()) filter = "*";
  if (lowerCase())
    for (char& c : filter) c = textchars::asciiLower(c);
  const listpane::Measure measure = listMeasure(listFont());
  const int32_t label = measure(" Sample: ");
  const holderui::HeaderLine line =
      holderui::layoutRangeLine(rangeText, n, filter, clientRect().width, label, measure);
  // The texts that come back from the layout are the ones measured and drawn, so positions match
  // what appears even if they differ from the texts passed in.
  rangeLine_ = line.range;
  filterLine_ = line.filter;
  // With a label 50 pixels wide, a blank of 4 and a range text of 100, the range ends at 154; a
  // gap of 20 then puts the filter at 174.
  rangeEnd_ = label + measure(" ") + measure(rangeLine_);
  filterStart_ = rangeEnd_ + line.gap;
  std::string sampleText(p->currentSampleText().text());
  int32_t sampled = n;
  // A sample that is not a vsample gives no count of its own, so the number of observations in the
  // whole range stands in for it.
  if (const auto* s = dynamic_cast<const vsample*>(p->currentSample())) sampled = s->includedCount();
  sampleLine_ = sampleText + "   --   " + std::to_string(sampled) + " obs";
}

// Returns -1 for the range, -2 for the sample row, -8 for the filter. With the range ending at 154
// and the filter starting at 174, x up to 159 is the range, 160 to 168 is nothing and 169 onwards
// is the filter. Callers check that y lies in the header, as any lower row also gives -2.
int32_t TWFWindowSub::headerHit(int32_t x, int32_t y) const {
  // The lower limit of 1 avoids a division by zero when the row height is not known yet.
  const int32_t row = y / std::max(1, metrics().rowHeight);
  if (row >= 1) return -2;
  if (x >= filterStart_ - 5) return -8;
  if (x > rangeEnd_ + 5) return listpane::kNoHit;
  return -1;
}

void TWFWindowSub::paintHeader(draw::Canvas& canvas) {
  layOutHeader();
  constexpr double ascent = 0;  // drawText places a text by its top
  const int32_t h = metrics().rowHeight;
  if (page() == nullptr || book_->pageCount() == 0) {
    // A pane that has forgotten its workbook draws nothing, while a workbook without pages gets
    // the hint below.
    if (book_ == nullptr) return;
    canvas.setTextColour(draw::Rgb{0, 0, 0});
    canvas.drawText(1, 1 + ascent, " Empty workfile");
    canvas.drawText(1, h + 1 + ascent, " Create or load a new workfile page");
    return;
  }
  // Covers both header rows: with rows 16 pixels high the band is 34 high, and the second text
  // starts at 17.
  canvas.fillRect({0, 0, static_cast<double>(clientRect().width), static_cast<double>(2 * h + 2)},
                  draw::Rgb{236, 240, 246});
  const listpane::Measure measure = listMeasure(listFont());
  const int32_t label = measure(" Sample: ");
  canvas.setTextColour(draw::Rgb{0, 0, 128});
  canvas.drawText(1, 1 + ascent, " Range:");
  canvas.drawText(1, h + 1 + ascent, " Sample:");
  canvas.setTextColour(draw::Rgb{0, 0, 0});
  canvas.drawText(label + measure(" "), 1 + ascent, rangeLine_);
  canvas.drawText(filterStart_, 1 + ascent, filterLine_);
  canvas.drawText(label + measure(" "), h + 1 + ascent, sampleLine_);
}

// Null when the active workfile's window is gone or has been given up; no other window is chosen
// in its place.
TWFWindow* activeWorkfileWindow() { return activeWindow; }

// Matches by address, so two workbooks with the same name stay apart. Windows that have already
// let go of their workbook are passed over.
TWFWindow* findWorkfileWindow(const workbook& book) {
  for (TBaseWindow* window : openWindows())
    if (auto* wf = dynamic_cast<TWFWindow*>(window); wf != nullptr && wf->hasBook() && &wf->book() == &book)
      return wf;
  return nullptr;
}

// The source is only compared by address and not used as an object, so any drag source can be
// passed in.
TWFWindow* workfileWindowOfListPane(const void* source) {
  for (TBaseWindow* window : openWindows())
    if (auto* wf = dynamic_cast<TWFWindow*>(window);
        wf != nullptr && wf->hasBook() && static_cast<const void*>(wf->listPane()) == source)
      return wf;
  return nullptr;
}

namespace {

// True while a refresh is queued, so that further changes do not queue another.
std::atomic<bool> listRefreshPosted{false};

// Every workfile window whose page flagged its list is brought up to date.
void refreshFlaggedWorkfileWindows() {
  // Reset before the work starts, so a change made during the refresh can queue a new one and is
  // not lost.
  listRefreshPosted = false;
  // A copy of the window list is walked, so that changes to the real list during a refresh do not
  // upset the loop.
  const std::vector<TBaseWindow*> open(openWindows().begin(), openWindows().end());
  for (TBaseWindow* w : open) {
    auto* window = dynamic_cast<TWFWindow*>(w);
    if (window == nullptr || !window->hasBook() || !window->isLive() || !window->isOutOfDate()) continue;
    // Refreshing must neither lose nor replace an error that the finished work left for someone
    // else to show.
    ThreadErrorScope keepError;
    window->refreshFrame();
    // The object windows' captions name the workfile and its page too.
    for (TBaseWindow* other : open)
      if (other != window && other->ownWorkbook() == &window->book() && other->isLive()) other->updateCaption();
  }
}

// The page's one notification to its windows: a refresh once the work in
// hand is done, however many changes the work made.
void followPageList(workfile& /*page*/) {
  QCoreApplication* app = QCoreApplication::instance();
  // The exchange returns the old value, so of three changes in a row the first queues the refresh
  // and the other two return here. Without an application object there is no event loop to run it.
  if (app == nullptr || listRefreshPosted.exchange(true)) return;
  QMetaObject::invokeMethod(app, &refreshFlaggedWorkfileWindows, Qt::QueuedConnection);
}

}  // namespace

void installWorkfileWindows() {
  (void)installPageListListener(&followPageList);
  (void)installWorkbookWindowOpener([](workbook& book) {
    // Windows open where there is a frame to hold them.
    if (frameState().mdiArea != nullptr) (void)openWorkfileWindow(book);
  });
}

// Keeps to one window for each workbook: a second call raises the open window and returns it. Null
// means that no workfile window could be opened.
TWFWindow* openWorkfileWindow(workbook& book) {
  (void)kUntitledRegistered;
  (void)kNameRegistered;
  // The initialiser of a local static runs once, so the pane maker is registered on the first call
  // only, and before any window needs it.
  static const bool registered = [] {
    (void)registerPaneMaker(typecode::kWorkfile, &makeWorkfilePane);
    return true;
  }();
  (void)registered;
  if (TWFWindow* open = findWorkfileWindow(book)) {
    if (open->subWindow() != nullptr) open->subWindow()->raise();
    return open;
  }
  TBaseWindow* opened = openObjectWindow(std::make_unique<TWFWindow>(book), &book, true);
  auto* window = dynamic_cast<TWFWindow*>(opened);
  if (window == nullptr) return nullptr;
  // Closing the workbook closes its window.
  book.setWindow(window);
  // The caption is set once the window and the workbook know each other, since the title is built
  // from the workbook's path or name.
  window->updateCaption();
  return window;
}

}  // namespace tamrix::gui
