/*
 * Runs the life of an object window: placing and creating it, swapping the pane that shows a view,
 * naming, saving, closing, commands and refresh. openObjectWindow creates the frame, whose
 * contents are filled through showView, and each later change of view replaces the pane the same
 * way. Open windows stand in one list that refresh passes walk, while the frame state names the
 * window in front, the current object window and the command window. Before a window paints, its
 * own workfile page is made current and afterwards put back. Counters and flags in this unit stop
 * refreshes and view changes from nesting.
 */
#include "gui/windows/base_window.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <thread>
#include <vector>

#include "gui/layout/window_placement.h"
#include "gui/look/shared_resources.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/button_bar_wnd.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_menus.h"
#include "gui/windows/open_workfile_windows.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/sub_scroller.h"
#include "gui/windows/sub_window.h"
#include "lang/command/command_processor.h"
#include "lang/command/delete_rename.h"
#include "objects/button_bar_binding.h"
#include "objects/nobject.h"
#include "objects/view_object.h"
#include "platform/ui/active_window.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {

namespace {

// Holds the windows in the order they were created, without owning them. Closing a window changes
// the list, so loops that may open or close windows walk a copy.
std::vector<TBaseWindow*>& windowList() {
  static std::vector<TBaseWindow*> list;
  return list;
}

// Removing a window that is no longer listed does nothing, so the several closing paths may each
// call this.
void forgetWindow(TBaseWindow* window) {
  auto& list = windowList();
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

// The plain windows' untitled-window cell.
QPointer<TBaseWindow> plainUntitledWindow;

// Above zero while a refresh pass runs. Further passes and calls to activate then return at once,
// so a redraw cannot start another round.
int32_t refreshInProgress = 0;
// Set while showView swaps panes; a call made from inside the swap gets the present pane back.
bool showingView = false;
// Counts the saved window states not yet restored, so only the outermost one raises its window
// again.
int32_t activeStateNesting = 0;

const UntitledWindowRule& editRule() {
  return globalSettings().untitledWindows[static_cast<size_t>(UntitledWindowKind::kEdit)];
}

// Compares addresses only and does not look into the workbook, so it can be asked about one that
// may have been closed meanwhile.
bool isOpenWorkbook(const workbook* book) {
  const auto books = openWorkbooks();
  return std::find(books.begin(), books.end(), book) != books.end();
}

TBaseWindow* windowOfWorkbook(const workbook* book) {
  return book == nullptr ? nullptr : dynamic_cast<TBaseWindow*>(book->window());
}

// The windows of a workfile, or of every workfile when book is null.
std::vector<TBaseWindow*> windowsOf(const workbook* book) {
  // Returns a separate list, so a window that opens or closes during the refresh does not disturb
  // the caller's loop.
  std::vector<TBaseWindow*> found;
  for (TBaseWindow* w : windowList()) {
    if (book == nullptr ? w->ownWorkbook() != nullptr : w->ownWorkbook() == book) found.push_back(w);
  }
  return found;
}

void repaintMdiAreaNow() {
  if (QMdiArea* area = frameState().mdiArea) area->repaint();
}

// Counts a refresh pass for its scope.
struct RefreshPass {
  RefreshPass() { ++refreshInProgress; }
  ~RefreshPass() { --refreshInProgress; }
};

// Makes the window's workfile and page current for its scope.
class OwnPageScope {
 public:
  // Remembers the active page first, then the page the window's workbook was on, and only then
  // switches. A window without a workfile or page switches nothing.
  explicit OwnPageScope(const TBaseWindow& w) : saved_(activePage()) {
    workbook* book = w.ownWorkbook();
    if (book == nullptr || w.ownPage() == nullptr) return;
    savedBookPage_ = book->currentPage();
    book_ = book;
    setActivePage(book);
    if (book->currentPage() != w.ownPage()) book->switchToPage(w.ownPage());
  }
  // Undoes the switches in reverse: first the workbook's own page, then the active one. The
  // workbook may have been closed within the scope, so it must still be open before it is touched.
  ~OwnPageScope() {
    if (book_ != nullptr && isOpenWorkbook(book_) && savedBookPage_ != nullptr &&
        book_->currentPage() != savedBookPage_)
      book_->switchToPage(savedBookPage_);
    setActivePage(saved_);
  }
  OwnPageScope(const OwnPageScope&) = delete;
  OwnPageScope& operator=(const OwnPageScope&) = delete;

 private:
  workfile* saved_;
  workbook* book_ = nullptr;
  workfile* savedBookPage_ = nullptr;
};

}  // namespace

// The view lies directly over the list and becomes invalid when a window is opened or closed.
std::span<TBaseWindow* const> openWindows() { return windowList(); }

TBaseWindow::TBaseWindow(std::string_view typeText, std::string_view name, ButtonBar* defaultButtonBar,
                         int32_t widthHint)
    : name_(std::string(name).c_str()),
      typeText_(std::string(typeText).c_str()),
      windowTitle_(typeText),
      defaultButtonBar_(defaultButtonBar) {
  // A height of 0 stands for "no strip" throughout, and the pane's top offset is moved by this
  // height when the strip comes or goes.
  barHeight_ = stripHeight();
  FrameState& frame = frameState();
  // The placement takes the shared cascade counters, so each window made moves on the place of the
  // next.
  rect_ = initialPlacement(frame.metrics, widthHint, frame.cascade);
  clearPendingUpdate();
}

// May run after a close request has already cleaned up. The steps repeat without effect then,
// because the strip height is 0, the pane is null and the window is off the list.
TBaseWindow::~TBaseWindow() {
  forgetWindow(this);
  closeCleanUp();
  // The object may have been given another window meanwhile, so its link is cleared only while it
  // still points here.
  if (nobject* o = namedObject(); o != nullptr && o->window() == this) o->setWindow(nullptr);
}

int32_t TBaseWindow::stripHeight() const {
  if (defaultButtonBar_ == nullptr || globalSettings().buttonBar == 0) return 0;
  return barFontHeight() + 4;
}

bool TBaseWindow::isCommandWindow() const { return frameState().commandWindow == this; }

// Caption and name.

void TBaseWindow::updateCaption() {
  const bool untitled = isUntitled();
  // A window that has gained a name gives up its place as the untitled one, so opening the next
  // untitled window does not try to replace it.
  if (!untitled && untitledWindowOfClass() == this) setUntitledWindowOfClass(nullptr);
  applyCaption(captionText(typeText_.view(), name_.view(), untitled));
}

void TBaseWindow::applyCaption(const std::string& text) {
  // An unchanged caption is not set again, and the counter counts real changes only.
  if (text == caption_.view()) return;
  caption_ = vstring(text.c_str());
  setCaption(text);
  ++captionSets_;
}

void TBaseWindow::setTitleText(const vstring& text) {
  // The raw text is stored first because isUntitled reads the name. Only a real name is then
  // resolved to a path; an untitled one stays as it is.
  name_ = text;
  // The path is resolved but keeps its case: another case names another file.
  if (!isUntitled()) name_ = makeFilePath(text, vstring(), vstring());
  updateCaption();
}

bool TBaseWindow::isUntitled() const { return isUntitledName(name_.view()); }
bool TBaseWindow::warnBeforeDeletingUntitled() const { return editRule().warnOnClose != 0; }
bool TBaseWindow::keepOneUntitledWindow() const { return editRule().oneUntitled != 0; }
void TBaseWindow::setUntitledWindowOfClass(TBaseWindow* window) { plainUntitledWindow = window; }
TBaseWindow* TBaseWindow::untitledWindowOfClass() const { return plainUntitledWindow.data(); }

// Saving.

int32_t TBaseWindow::save() {
  const int32_t result = isUntitled() ? saveAs() : writeFile();
  if (threadErrorPending()) showThreadError(this);
  return result;
}

// Returns 0 and changes nothing when the dialog gives no path. Otherwise the window already bears
// the new name before a byte is written, so the caller has to restore the old one if the write
// does not come about.
int32_t TBaseWindow::chooseSaveFile(int32_t kind, int32_t filterIndex) {
  ui::FileDialogRequest request;
  request.kind = kind;
  request.open = false;
  request.initialName = isUntitled() ? std::string() : std::string(name_.view());
  request.initialIndex = filterIndex;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request, this);
  if (answer.path.empty()) return 0;
  const std::string path = withoutMacwSuffix(answer.path);
  fileDialogKind_ = kind;
  filterIndex_ = answer.chosenIndex > 0 ? answer.chosenIndex : filterIndex;
  setTitleText(vstring(path.c_str()));
  return 1;
}

int32_t TBaseWindow::saveAs() { return saveAsWithDialog(kTextFiles, 1); }

int32_t TBaseWindow::saveAsWithDialog(int32_t kind, int32_t filterIndex) {
  const vstring previous = name_;
  int32_t result = 0;
  if (chooseSaveFile(kind, filterIndex) != 0) {
    // The name is the newly chosen one by now, so this asks about overwriting the target file and
    // not the one the window came from.
    const bool declined = fileExists(name_) && !confirmOverwrite(name_);
    if (!declined) result = writeFile();
    // A declined overwrite, a failed write and a pending error all return the window to its former
    // name and caption.
    if (declined || result == 0 || threadErrorPending()) setTitleText(previous);
  }
  if (threadErrorPending()) showThreadError(this);
  return result;
}

void TBaseWindow::store() {
  TBaseWindow* target = windowOfWorkbook(activePageAsWorkbook());
  // The command is passed to the window of the active workfile. Leaving this window out keeps the
  // call from repeating without end.
  if (target != nullptr && target != this) target->store();
}

void TBaseWindow::update() {
  TBaseWindow* target = windowOfWorkbook(activePageAsWorkbook());
  if (target != nullptr && target != this) target->update();
}

void TBaseWindow::forecast() { executeCommandTextForWindow("FORECAST", this, true); }

// Creation.

bool TBaseWindow::createFrame(bool visible) {
  // A new window opens maximised when the one in front is. The choice travels to createWindowAt as
  // the 0x01000000 bit of the style.
  const bool maximised = frameState().activeChild != nullptr &&
                         frameState().activeChild->subWindow() != nullptr &&
                         frameState().activeChild->subWindow()->isMaximized();
  const Rect r = keepInsideClient(rect_, frameState().metrics.frameClient.height);
  style_ = visible ? 0x50CF0000u : 0x48CF0000u;
  if (maximised) style_ |= 0x01000000u;
  return createWindowAt(visible, r);
}

bool TBaseWindow::createWindowAt(bool visible, const Rect& rect) {
  rect_ = rect;
  const bool maximised = (style_ & 0x01000000u) != 0;
  created_ = createInArea(frameState().mdiArea, rect, visible, maximised, windowTitle_);
  if (created_) {
    if (const SharedResources* shared = SharedResources::current();
        shared != nullptr && subWindow() != nullptr)
      subWindow()->setWindowIcon(shared->applicationIcon());
    // The contents need the sub-window, so they are made after it; if they fail, the whole
    // creation counts as failed.
    if (!createContents()) created_ = false;
  }
  // The window is listed whether or not its creation worked. openObjectWindow takes a failed one
  // out again.
  windowList().push_back(this);
  return created_;
}

// Settles the question of an earlier untitled window first, since a refusal there must stop the
// new one. Then come the strip, so that its height is known, the view and last the caption.
bool TBaseWindow::createContents() {
  if (isUntitled()) {
    TBaseWindow* previous = untitledWindowOfClass();
    if (keepOneUntitledWindow() && previous != nullptr && previous != this) {
      if (!previous->canClose()) return false;
      previous->activateOwnWorkfile();
      previous->closeWindow();
    }
    // When several untitled windows are allowed, none is remembered, so none gets replaced later.
    setUntitledWindowOfClass(keepOneUntitledWindow() ? this : nullptr);
  }
  if (barHeight_ > 0 && strip() == nullptr) makeStrip()->setGeometry(0, 0, 3000, barHeight_);
  TSubWindow* shown =
      initialView_ != nullptr ? showView(initialView_, -1) : showViewByCode(initialViewCode(), 0);
  if (shown == nullptr || pane_ == nullptr) return false;
  // showView may have put up the view's own bar already. The default bar is laid out only if no
  // bar has been set, and not in a fixed command window.
  if (currentButtonBar_ == nullptr && defaultButtonBar_ != nullptr && barHeight_ > 0 &&
      !(isCommandWindow() && frameState().commandWindowFixed))
    layoutButtonBar(defaultButtonBar_);
  setTitleText(name_);
  clearPendingUpdate();
  return true;
}

// Closing is tried first, which may ask the user. If it is refused, a window that has a name can
// stay beside the new one, while one still untitled blocks it.
UntitledReplace TBaseWindow::canReplaceUntitled() {
  if (canClose()) return UntitledReplace::kReplace;
  return isUntitled() ? UntitledReplace::kRefuse : UntitledReplace::kKeepBoth;
}

TBaseWindow* openObjectWindow(std::unique_ptr<TBaseWindow> window, viewObject* view, bool visible,
                              bool* viewLeft) {
  // Stays true as long as the caller still holds the view. It turns false once the window has
  // taken the view over, so a null result with true means the caller must dispose of the view, and
  // with false that it must not.
  if (viewLeft != nullptr) *viewLeft = true;
  if (window == nullptr) return nullptr;
  if (window->isUntitled() && window->keepOneUntitledWindow()) {
    if (TBaseWindow* previous = window->untitledWindowOfClass()) {
      switch (previous->canReplaceUntitled()) {
        case UntitledReplace::kReplace:
          previous->activateOwnWorkfile();
          previous->closeWindow();
          break;
        case UntitledReplace::kKeepBoth: break;
        case UntitledReplace::kRefuse: window->giveBackUnopened(); return nullptr;
      }
      // The new window is the class's untitled one now; the kept one stays
      // open without the cell.
      window->setUntitledWindowOfClass(nullptr);
    }
  }
  window->initialView_ = view;
  if (viewLeft != nullptr) *viewLeft = false;
  // The focus lock is restored on both ways out, since opening a window can change it.
  const int32_t savedLock = focusLock();
  TBaseWindow* opened = window.get();
  if (!opened->createFrame(visible)) {
    forgetWindow(opened);
    setFocusLock(savedLock);
    opened->giveBackUnopened();
    // A window that reached its sub-window goes with it; another is ours.
    if (opened->subWindow() != nullptr) {
      (void)window.release();
      opened->destroyFrame();
    }
    return nullptr;
  }
  (void)window.release();
  opened->fitToView();
  opened->clearPendingUpdate();
  // The lock is lifted while a possible error is shown and put back afterwards.
  setFocusLock(0);
  // Too many windows is a warning and not a refusal: the new window stays open. An error already
  // pending goes before it.
  if (!threadErrorPending() && static_cast<int32_t>(openWindows().size()) > kMaxOpenWindows) {
    threadErrorSet(kTooManyWindowsError);
    showThreadError(opened);
  }
  setFocusLock(savedLock);
  return opened;
}

// Views and panes.

void TBaseWindow::fitToView() {
  QMdiSubWindow* frame = subWindow();
  if (frame == nullptr) return;
  // What lies around the pane and the strip (frame borders) stays.
  int32_t wanted = 0;
  // Adds the borders to the width the pane wants. A pane 400 wide in a frame of 420 that wants 500
  // gives 520.
  if (pane_ != nullptr && pane_->wantedWidth() > 0) wanted = pane_->wantedWidth() + frame->width() - pane_->width();
  // The strip is drawn wider than the window; the window's own width is
  // what shows of it.
  if (ButtonBarWnd* bar = barWindow(); bar != nullptr && bar->bar().strip().width() > 0)
    wanted = std::max(wanted, bar->bar().strip().width() + 2 + frame->width() - QWidget::width());
  // No further than the frame's client area to the window's right.
  const QWidget* area = frame->parentWidget();
  const int32_t room = area != nullptr ? area->width() - frame->x() : frame->width();
  // With an area of 600 and the frame at 100, the room is 500, so a wish for 520 is cut to 500.
  // The frame is only ever widened here, not narrowed.
  const int32_t width = std::min(wanted, room);
  if (width > frame->width()) frame->resize(width, frame->height());
}

TSubWindow* TBaseWindow::showView(viewObject* view, int32_t focusBack) {
  if (showingView) return pane_;
  if (view == nullptr) {
    if (threadErrorPending()) showThreadError(this);
    return pane_;
  }
  // A negative value leaves the choice to the settings: the focus returns to the command window if
  // the option is on and that window is the current one. Zero and one are taken as given.
  if (focusBack < 0)
    focusBack = globalSettings().commandFocus != 0 && currentObjectWindow() == frameState().commandWindow &&
                        frameState().commandWindow != nullptr
                    ? 1
                    : 0;
  // The new pane is made before the old one is let go, so a view that gets no pane leaves the
  // window showing what it did.
  TSubWindow* made = makePaneForView(*this, *view);
  if (made == nullptr) {
    // The view was handed over, so it is disposed of here: one owned by its pane or without a name
    // is deleted, and a named one is only released.
    if (threadErrorPending()) showThreadError(this);
    if (view->ownedByPane() || !view->hasName())
      delete view;
    else
      view->release();
    return pane_;
  }
  showingView = true;
  // From here the old pane is gone. If the new one cannot be created, the window has nothing to
  // show and is closed, and the null result tells the caller so.
  detachView();
  pane_ = made;
  if (TSubWindow::createSubWindow(made, *this) == nullptr) {
    if (threadErrorPending()) showThreadError(this);
    view->setViewWindow(nullptr);
    showingView = false;
    closeWindow();
    return nullptr;
  }
  view->setViewWindow(this);
  view->setFrame(made);
  layoutPane();
  if (ButtonBar* bar = barOfView(*view)) setButtonBar(bar);
  // The shown object remembers the code of its last view, kept in eight bits.
  if (nobject* shown = shownObject(); shown != nullptr && shown->header() != nullptr)
    shown->header()->lastViewCode = static_cast<uint8_t>(view->viewCode());
  made->update();
  clearPendingUpdate();
  onActivated();
  // The flag is cleared before the refresh, so a view change that the refresh asks for is carried
  // out and not turned away.
  showingView = false;
  refreshActiveWindow(true);
  made->setFocus();
  activateWorkfile();
  if (focusBack != 0 && frameState().commandWindow != nullptr) frameState().commandWindow->setFocus();
  return made;
}

void TBaseWindow::endPendingEdit() {
  if (pane_ != nullptr) pane_->endPendingEdit();
}

bool TBaseWindow::letViewGo() { return pane_ == nullptr || pane_->detachView(); }

// Only the current pane may clear the link. A pane already replaced that reports its end late must
// not take away its successor.
void TBaseWindow::forgetPane(TSubWindow* pane) {
  if (pane_ != pane) return;
  pane_ = nullptr;
  clearPendingUpdate();
}

void TBaseWindow::detachView() {
  // The planned rectangle serves as the size until the widget has a width of its own.
  paneWidth_ = rect_.width;
  paneHeight_ = rect_.height - barHeight_;
  if (width() > 0) {
    paneWidth_ = width();
    paneHeight_ = height() - barHeight_;
  }
  clearPendingUpdate();
  if (pane_ == nullptr) return;
  TSubWindow* old = pane_;
  old->setOffsets(0, barHeight_);
  // The link is cleared before the pane is closed and deleted, so whatever closing calls back
  // finds no pane instead of one half destroyed.
  pane_ = nullptr;
  old->close();
  delete old;
}

void TBaseWindow::layoutPane() {
  if (pane_ == nullptr) return;
  // The offsets can exceed a very small window: a height of 10 under a strip of 22 would give -12,
  // which becomes 0.
  const int32_t w = std::max(0, width() - pane_->leftOffset());
  const int32_t h = std::max(0, height() - pane_->topOffset());
  pane_->setWindowPos(pane_->leftOffset(), pane_->topOffset(), w, h);
}

void TBaseWindow::onResized(int32_t width, int32_t height) {
  rect_.width = width;
  rect_.height = height;
  clearPendingUpdate();
  if (strip() != nullptr) strip()->setGeometry(0, 0, width, barHeight_);
  if (pane_ == nullptr) return;
  paneWidth_ = width - pane_->leftOffset();
  paneHeight_ = height - pane_->topOffset();
  pane_->setWindowPos(pane_->leftOffset(), pane_->topOffset(), paneWidth_, paneHeight_);
}

void TBaseWindow::onWheel(int32_t delta) {
  if (pane_ != nullptr && pane_->scroller() != nullptr) pane_->scroller()->onWheel(delta);
}

TSubWindow* TBaseWindow::activeCommandPane() const {
  TBaseWindow* active = frameState().activeChild;
  if (active == nullptr) return nullptr;
  return active->pane();
}

objectList* TBaseWindow::selectedObjects(int32_t flag) {
  return pane_ == nullptr ? nullptr : pane_->selectedObjects(flag);
}

// Tries to read the clipboard and discards the bytes; only the success counts. Text and table
// panes take plain text, object lists also the program's own holder format, and other panes take
// nothing.
bool TBaseWindow::canPaste(int32_t /*flag*/) const {
  if (pane_ == nullptr) return false;
  std::string bytes;
  switch (pane_->paneKind()) {
    case PaneKind::Text:
    case PaneKind::Table: return ui::clipboard().data(ui::kPlainTextFormat, bytes);
    case PaneKind::ObjectList:
      return ui::clipboard().data(SharedResources::kHolderFormat, bytes) ||
             ui::clipboard().data(ui::kPlainTextFormat, bytes);
    default: return false;
  }
}

void TBaseWindow::paneCommand(int32_t code) {
  if (pane_ != nullptr) pane_->paneCommand(code);
}

// All three are needed for painting or activating: creation succeeded, the frame exists and a pane
// is in place. During a change of view the pane is briefly missing.
bool TBaseWindow::isLive() const { return created_ && subWindow() != nullptr && pane_ != nullptr; }

bool TBaseWindow::isOutOfDate() const { return updatePending_ || (pane_ != nullptr && pane_->isStale()); }

void TBaseWindow::refreshFrame() {
  updateCaption();
  if (subWindow() != nullptr) subWindow()->update();
  if (pane_ != nullptr) pane_->update();
  clearPendingUpdate();
}

// Without the flag this only marks the window, and the next pass through refreshIfPending redraws
// it.
void TBaseWindow::repaint(bool now) {
  updatePending_ = true;
  if (now) refreshNow();
}

// Closing.

bool TBaseWindow::confirmClose() { return askToSave(isUntitled() ? std::string_view("Untitled") : name_.view()); }

// Returns true when closing may go on. The question is left out while a program runs, for the
// command window and when nothing needs saving. "No" closes without saving, and "Yes" closes only
// after a successful save.
bool TBaseWindow::askToSave(std::string_view shownName) {
  // Raising the window for the question would change which one is in front, so the active state is
  // kept for this scope.
  ActiveWindowScope keep;
  if (!commandProcessorState().programRunning && !isCommandWindow() && needsSaving()) {
    if (subWindow() != nullptr) subWindow()->raise();
    std::string text(typeNameText().view());
    text += " \"";
    text += shownName;
    text += "\" has changed!\r\n\r\nSave?";
    constexpr std::string_view kStyle = "MSG_EXCLAMATION_YNC";
    const int32_t answer = ui::messageBoxFor(this, kStyle, text, ui::defaultAnswerOf(kStyle));
    if (answer == ui::kAnswerYes) {
      // A save that returns 0, as when the file dialog is dismissed, keeps the window open and the
      // changes with it.
      if (save() == 0) return false;
    } else if (answer == ui::kAnswerCancel) {
      // Cancel leaves an error pending as well as returning false, so callers that look at the
      // error alone stop too.
      threadErrorSet(errorcode::kSilentStop);
      return false;
    }
  }
  if (untitledWindowOfClass() == this) setUntitledWindowOfClass(nullptr);
  return true;
}

bool TBaseWindow::canClose() {
  // The pane must agree first, before the user is asked anything.
  if (pane_ != nullptr && !pane_->detachView()) return false;
  // An untitled window closes without a question when the setting asks for no warning; every other
  // window goes through confirmClose.
  if (!(isUntitled() && !warnBeforeDeletingUntitled())) {
    if (!confirmClose()) return false;
  }
  if (untitledWindowOfClass() == this) setUntitledWindowOfClass(nullptr);
  return true;
}

void TBaseWindow::closeCleanUp() {
  // The strip goes without a new layout, since the pane it would move is removed next.
  removeButtonBar(false);
  detachView();
  FrameState& frame = frameState();
  // The command window takes over as the window in front. If it is the one closing, no window
  // does.
  if (frame.activeChild == this)
    frame.activeChild = frame.commandWindow != this ? frame.commandWindow : nullptr;
  if (frame.currentObjectWindow == this)
    frame.currentObjectWindow = frame.commandWindow != this ? frame.commandWindow : nullptr;
  if (frame.commandWindow == this) frame.commandWindow = nullptr;
  if (untitledWindowOfClass() == this) setUntitledWindowOfClass(nullptr);
  QWidget::update();
}

// Answers a close coming from the frame. The window leaves the list and the shared state only
// after canClose has agreed, so a refusal leaves it whole.
bool TBaseWindow::onCloseRequest() {
  bool agreed = canClose();
  if (agreed) {
    forgetWindow(this);
    closeCleanUp();
    created_ = false;
  }
  if (threadErrorPending()) showThreadError(this);
  return agreed;
}

// Closes without asking, so a caller that wants the user's consent calls canClose first. The
// object's link and the list entry go before the frame, because the window may not outlive that
// last call.
void TBaseWindow::closeWindow() {
  created_ = false;
  if (nobject* o = namedObject(); o != nullptr && o->window() == this) o->setWindow(nullptr);
  forgetWindow(this);
  destroyFrame();
}

// Commands.

bool TBaseWindow::runWindowCommand(int32_t id) {
  using namespace menucommand;
  // Pane items act on the current object window, which need not be the one that received the
  // command.
  if (isPaneItem(id)) {
    if (TBaseWindow* target = currentObjectWindow()) target->paneCommand(paneCommandOfItem(id));
    return true;
  }
  // The result says whether the command was recognised, not whether it succeeded; errors stay
  // pending for onCommand to show. False sends the command on to the main frame or the pane.
  switch (id) {
    case kSave: (void)save(); return true;
    case kSaveAs: (void)saveAs(); return true;
    case kStore: store(); return true;
    case kUpdate: update(); return true;
    case kEstimate: estimate(); return true;
    case kForecast: forecast(); return true;
    case kInsertTextFile: loadTextFromFile(); return true;
    case kName: renameObject(); return true;
    case kDelete: deleteObject(); return true;
    case kFreeze:
      freezeView();
      refreshActiveWindow(true);
      return true;
    case kClose:
      if (!isCommandWindow() && canClose()) closeByUser();
      return true;
    case kUpdateView:
      if (!isCommandWindow()) (void)showViewByCode(kUpdateViewCode, 0);
      return true;
    default: break;
  }
  // The distance from the first view item is the view code, so the item three places after it
  // shows view 3.
  if (isViewItem(id)) {
    if (!isCommandWindow()) (void)showViewByCode(id - kFirstView, 0);
    return true;
  }
  return runObjectMenuCommand(*this, id);
}

void TBaseWindow::onCommand(int32_t id) {
  // The command goes to the window in front, even if another window's bar sent it.
  TBaseWindow* target = frameState().activeChild != nullptr ? frameState().activeChild : this;
  ui::clearStatusText();
  ui::pushBusyCursor();
  // A command of the window's bar or popups is the user's, as one of the
  // main menu is: the views and procedures it runs may ask what they need.
  const int32_t wasActive = commandActive;
  commandActive = 1;
  // What the window does not handle goes to the main frame when the frame
  // carries it out for the window in front (Sample, Genr, Print, ...), as
  // the main menu's item does, else to its pane (the table pane's edit
  // mode, title and sort buttons, for instance).
  if (!target->runWindowCommand(id)) {
    CommandTarget* frame = mainFrameCommandTarget();
    if (frame != nullptr && frame->carriesOutForWindows(id) && !target->isCommandWindow()) {
      // The frame works on the current object window, so that has to be the target before the
      // command is passed on.
      setCurrentObjectWindow(target);
      frame->onCommand(id);
    } else {
      target->paneCommand(id);
    }
  }
  commandActive = wasActive;
  ui::popBusyCursor();
  if (threadErrorPending()) showThreadError(target);
}

// Activation.

int32_t TBaseWindow::activate(bool refresh) {
  // While a program runs, only windows of the active workfile may come to the front. The result is
  // 0 when nothing was activated.
  if (commandProcessorState().programRunning && workbook_ != activePageAsWorkbook()) return 0;
  if (refreshInProgress > 0) return 0;
  if (!isLive()) return 0;
  // A fixed command window is not left maximised when it is activated.
  if (isCommandWindow() && frameState().commandWindowFixed && subWindow() != nullptr &&
      subWindow()->isMaximized())
    subWindow()->showNormal();
  onActivated();
  if (refresh) refreshWorkfileWindows(true);
  if (pane_ != nullptr && !pane_->hasFocus()) pane_->setFocus();
  return 1;
}

void TBaseWindow::onActivated() {
  frameState().activeChild = this;
  ui::clearStatusText();
  activateWorkfile();
  // The equation of the window the user works in is the one "DefaultEq"
  // names, which the Forecast button runs on.
  if (nobject* shown = shownObject(); shown != nullptr && shown->typeCode() == typecode::kEquation)
    setDefaultEquation(shown);
  // The object shown becomes the active workfile's "this" object, unless it is the workfile
  // itself. A running program keeps its own, so a window coming forward does not change it.
  if (workbook_ != nullptr && !commandProcessorState().programRunning) {
    if (workbook* active = activePageAsWorkbook()) {
      nobject* shown = shownObject();
      if (shown != nullptr && shown != active) active->setThisObject(shown);
    }
  }
}

void TBaseWindow::activateWorkfile() {
  if (workbook_ == nullptr) return;
  // Returning early when the page is already current also ends the round in which a refresh leads
  // back here.
  if (workbook_ == activePageAsWorkbook() && workbook_->currentPage() == page_) return;
  // A held focus lock keeps the workfile from changing along with the window.
  if (focusLock() > 0 || !isOpenWorkbook(workbook_)) return;
  activateOwnWorkfile();
  if (displayUpdatesWanted()) ui::clearStatusText();
  refreshWorkfileWindows(true);
}

void TBaseWindow::activateOwnWorkfile() {
  if (workbook_ == nullptr || !isOpenWorkbook(workbook_)) return;
  // The workbook is made active before its page is chosen.
  setActivePage(workbook_);
  if (page_ != nullptr && workbook_->currentPage() != page_) workbook_->activatePage(page_);
}

void TBaseWindow::setDefaultEquation(nobject* object) {
  if (workbook_ != nullptr) workbook_->setDefaultEquation(object);
}

void TBaseWindow::notifyViewPageChanged(int32_t oldSize, int32_t newSize) {
  if (pane_ != nullptr && pane_->view() != nullptr) (void)pane_->view()->conformToPageSize(oldSize, newSize);
}

// Refresh.

void TBaseWindow::clearPendingUpdate() {
  // The stamp and the flag go together: the window counts as current from this moment.
  refreshStamp_.stampNow();
  updatePending_ = false;
}

void TBaseWindow::refreshIfPending() {
  if (!isLive()) return;
  // The view reads the current page while it paints, so the window's own page is active for the
  // scope and the former one returns afterwards.
  OwnPageScope scope(*this);
  if (isOutOfDate())
    refreshFrame();
  else if (iconId() != iconId_ && subWindow() != nullptr)
    subWindow()->update();
}

void TBaseWindow::refreshNow() {
  if (!isLive()) return;
  OwnPageScope scope(*this);
  refreshFrame();
}

void TBaseWindow::safeRefresh() {
  if (refreshesSuppressed() || !displayUpdatesWanted()) return;
  ActiveWindowScope keep;
  refreshIfPending();
}

// Redraws what is out of date and leaves the rest. With the flag set these are the active
// workfile's windows, or this window alone if that workfile has none; without it, the windows of
// every workfile.
void TBaseWindow::refreshWorkfileWindows(bool activeOnly) {
  if (refreshesSuppressed() || refreshInProgress > 0 || !displayUpdatesWanted()) return;
  std::this_thread::yield();
  RefreshPass pass;
  {
    // The inner block ends before the area is repainted, so the active window is back in place by
    // then.
    ActiveWindowScope keep;
    if (activeOnly) {
      workbook* active = activePageAsWorkbook();
      if (active != nullptr && windowOfWorkbook(active) != nullptr) {
        for (TBaseWindow* w : windowsOf(active)) w->refreshIfPending();
      } else {
        safeRefresh();
      }
    } else {
      for (TBaseWindow* w : windowsOf(nullptr)) w->refreshIfPending();
    }
    // The windows of no workfile (a database's) follow what commands did to
    // what they show (a store, a query) whichever page is active.
    const std::vector<TBaseWindow*> all(windowList().begin(), windowList().end());
    // The copy is taken after the first round, so windows closed during it are no longer in it.
    for (TBaseWindow* w : all) {
      if (w->ownWorkbook() == nullptr && !w->isCommandWindow()) w->refreshIfPending();
    }
  }
  repaintMdiAreaNow();
}

void TBaseWindow::refreshActiveWindow(bool activeOnly) {
  ThreadErrorScope keepError;
  if (!displayUpdatesWanted()) return;
  TBaseWindow* workfileWindow = windowOfWorkbook(activePageAsWorkbook());
  // Without a window for the active workfile the command window steps in and refreshes every
  // workfile's windows, even if only the active ones were asked for.
  if (workfileWindow != nullptr && activeOnly)
    workfileWindow->refreshWorkfileWindows(true);
  else if (TBaseWindow* command = frameState().commandWindow)
    command->refreshWorkfileWindows(false);
}

void TBaseWindow::refreshWindowList(bool activeOnly) {
  ThreadErrorScope keepError;
  if (!displayUpdatesWanted()) return;
  TBaseWindow* workfileWindow = windowOfWorkbook(activePageAsWorkbook());
  // The chosen window mainly decides whether the pass runs at all; it is redrawn by itself only
  // when no workfile is active. Unlike refreshWorkfileWindows, this pass redraws windows that are
  // up to date as well.
  TBaseWindow* chosen = workfileWindow != nullptr && activeOnly ? workfileWindow : frameState().commandWindow;
  if (chosen == nullptr || refreshesSuppressed() || refreshInProgress > 0) return;
  RefreshPass pass;
  if (activeOnly) {
    workbook* active = activePageAsWorkbook();
    if (active == nullptr)
      chosen->refreshFrame();
    else
      for (TBaseWindow* w : windowsOf(active)) w->refreshNow();
  } else {
    for (TBaseWindow* w : windowsOf(nullptr)) w->refreshNow();
  }
  repaintMdiAreaNow();
}

// The button-bar strip.

ButtonBar* TBaseWindow::barOfView(const viewObject& view) const {
  ButtonBarBinding* binding = view.buttonBar();
  return binding != nullptr ? binding->bar() : nullptr;
}

void TBaseWindow::setButtonBar(ButtonBar* bar) {
  if (subWindow() == nullptr) return;
  // Null stands for the default bar. A bar already in place is not built again, and nothing
  // happens while bars are switched off or the strip has no height.
  if (bar == nullptr) bar = defaultButtonBar_;
  if (bar == nullptr || bar == currentButtonBar_ || globalSettings().buttonBar == 0) return;
  if (barHeight_ > 0) layoutButtonBar(bar);
}

void TBaseWindow::layoutButtonBar(ButtonBar* bar) {
  // The bar is noted even without a strip, so showButtonBar can lay it out once there is one.
  currentButtonBar_ = bar;
  QWidget* s = strip();
  if (s == nullptr) return;
  // The old bar goes first, because barWindow looks for a direct child of the strip and should
  // find only one. The new bar belongs to the strip and goes with it.
  delete barWindow();
  if (auto* commands = dynamic_cast<CommandBar*>(bar)) new ButtonBarWnd(*this, s, *commands);
}

ButtonBarWnd* TBaseWindow::barWindow() const {
  return strip() != nullptr ? strip()->findChild<ButtonBarWnd*>(QString(), Qt::FindDirectChildrenOnly)
                            : nullptr;
}

void TBaseWindow::showButtonBar() {
  if ((isCommandWindow() && frameState().commandWindowFixed) || barHeight_ > 0) return;
  if (defaultButtonBar_ == nullptr) return;
  // The height is set before the layout, and the pane moves down by it: with a bar font 18 high, a
  // top offset of 0 becomes 22. A second call then returns at the start.
  barHeight_ = barFontHeight() + 4;
  if (pane_ != nullptr) pane_->setOffsets(pane_->leftOffset(), pane_->topOffset() + barHeight_);
  makeStrip()->setGeometry(0, 0, std::max(width(), 3000), barHeight_);
  layoutButtonBar(currentButtonBar_ != nullptr ? currentButtonBar_ : defaultButtonBar_);
  layoutPane();
  QWidget::update();
}

void TBaseWindow::removeButtonBar(bool relayout) {
  if (barHeight_ == 0) return;
  // Takes back exactly the offset showButtonBar or the first layout added, so the height must
  // still be the old one here. The current bar stays noted and returns when the strip does.
  if (pane_ != nullptr) pane_->setOffsets(pane_->leftOffset(), pane_->topOffset() - barHeight_);
  barHeight_ = 0;
  destroyStrip();
  if (relayout) layoutPane();
  QWidget::update();
}

void applyButtonBarOption() {
  const bool on = globalSettings().buttonBar != 0;
  const std::vector<TBaseWindow*> windows(windowList().begin(), windowList().end());
  for (TBaseWindow* w : windows) {
    if (on)
      w->showButtonBar();
    else
      w->removeButtonBar(true);
  }
}

// ActiveWindowState.

void ActiveWindowState::save() {
  // Counted before the early return, so each restore has a matching step to take back even without
  // a window area.
  ++activeStateNesting;
  const FrameState& frame = frameState();
  if (frame.mdiArea == nullptr) return;
  workbook_ = activePageAsWorkbook();
  page_ = workbook_ != nullptr ? workbook_->currentPage() : nullptr;
  activeChild_ = frame.activeChild;
  objectWindow_ = currentObjectWindow();
  focusWindow_ = QApplication::focusWidget();
}

void ActiveWindowState::restore() {
  // Putting pages and windows back would set off redraws of its own, so these are held back until
  // the end.
  RefreshSuppressionScope quiet;
  FrameState& frame = frameState();
  if (TBaseWindow* child = activeChild_.data()) {
    // Inner scopes only set the window in front; raising it is left to the outermost one, which
    // spares the screen from windows changing places.
    if (activeStateNesting == 1 && child->subWindow() != nullptr) child->subWindow()->raise();
    frame.activeChild = child;
  }
  // The workbook may have been closed since the state was saved, so it is looked up among the open
  // ones before its pages are asked for.
  if (workbook_ != nullptr && isOpenWorkbook(workbook_)) {
    if (workbook_ != activePageAsWorkbook()) setActivePage(workbook_);
    if (page_ != nullptr && workbook_->currentPage() != page_) workbook_->activatePage(page_);
  }
  if (TBaseWindow* w = objectWindow_.data(); w != nullptr && w->pane() != nullptr) {
    // The focus moves only if the window or the focused widget has changed, so an edit in progress
    // is not disturbed.
    const bool unchanged = currentObjectWindow() == w && QApplication::focusWidget() == focusWindow_.data();
    if (!unchanged) w->pane()->setFocus();
  }
  --activeStateNesting;
}

// Gives an empty text when no window is in front or when its object has no name.
std::string activeWindowObjectName() {
  TBaseWindow* active = frameState().activeChild;
  if (active == nullptr) return {};
  nobject* o = active->shownObject();
  if (o == nullptr || !o->hasName()) return {};
  return o->name();
}

namespace {

// Objects changed outside a command: the active workfile's windows redraw.
void refreshWindowsAfterChange() {
  // Any window will do to start the refresh, since it picks the windows by the active workfile.
  // With none open there is nothing to redraw.
  TBaseWindow* any = frameState().commandWindow != nullptr ? frameState().commandWindow : frameState().activeChild;
  if (any != nullptr) any->refreshActiveWindow(true);
}

}  // namespace

// Hands the platform layer two plain functions, one to ask for the name of the object in front and
// one to have its windows redrawn.
void installWindowNameSource() {
  (void)ui::installActiveWindowNameSource(&activeWindowObjectName);
  (void)ui::installActiveWindowRefresher(&refreshWindowsAfterChange);
}

}  // namespace tamrix::gui
