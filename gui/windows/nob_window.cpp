/*
 * Shows an object in a window and manages that window from opening to close. showObjectWindow()
 * reuses the window already on the object or makes one with the maker registered for its type,
 * then gives it a view. The window takes a hold on its object when constructed and gives it back
 * once, clearing object_ as it does, so methods that can run later test object_ for null. Closing
 * or replacing an untitled window may ask the user first. Refreshes rebuild a view when its
 * results, its object or the sample have moved on.
 */
#include "gui/windows/nob_window.h"

#include <QMdiSubWindow>
#include <cctype>
#include <map>
#include <utility>

#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/object_name_dialogs.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_menus.h"
#include "gui/windows/open_workfile_windows.h"
#include "gui/windows/sub_window.h"
#include "lang/command/command_processor.h"
#include "objects/button_bar_binding.h"
#include "objects/dependency_spec.h"
#include "objects/live_freeze.h"
#include "objects/nobject.h"
#include "objects/object_header.h"
#include "objects/sample_range.h"
#include "objects/view_object.h"
#include "output/table/dense_table.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {

namespace {

// A rename of an object whose name is fixed.
constexpr int32_t kFixedNameFlag = 2;
constexpr int32_t kInUseNameFlag = 0x40;

bool programRunning() { return commandProcessorState().programRunning; }

// "EQUATION" becomes "Equation".
std::string capitalised(std::string_view type) {
  std::string out(type);
  out = asciiLowerCopy(out);
  if (!out.empty()) out[0] = textchars::asciiUpper(out[0]);
  return out;
}

// A book DEMO with a page Q gives "DEMO::Q", and without a page name just "DEMO". Without a book
// the label is empty and updateCaption() leaves the workfile part out.
std::string workfileLabel(const workbook* book, const workfile* page) {
  if (book == nullptr) return std::string();
  std::string label(book->bookName().view());
  const char* pageName = page != nullptr ? page->name() : nullptr;
  // The page spec's closing backslash belongs to paths, not to a title.
  if (pageName != nullptr && *pageName != '\0') label += std::string("::") + pageName;
  return label;
}

// A view built for the window and not kept by the page goes with its pane.
void giveToPane(nobject& object, viewObject* view) {
  // An object can be its own view. It must not be marked then, or the pane would take the object
  // away with it.
  if (view != nullptr && view != &object && !view->hasName()) view->setOwnedByPane(true);
}

}  // namespace

// Objects whose class has no binding share the plain one, so callers need no null test.
ButtonBarBinding& bindingOf(const nobject& object) {
  ButtonBarBinding* binding = object.barDescriptor();
  return binding != nullptr ? *binding : plainObjectBinding();
}

TNOBWindow::TNOBWindow(nobject& object, workbook* book) : TNOBWindow(object, book, 300) {}

TNOBWindow::TNOBWindow(nobject& object, workbook* book, int32_t widthHint)
    : TBaseWindow(objectTypeName(object.typeCode(), false).view(), object.hasName() ? object.name() : "",
                  bindingOf(object).bar(), widthHint),
      object_(&object),
      binding_(&bindingOf(object)) {
  setWindowKind(WindowKind::NamedObject);
  (void)object.hold();
  if (book != nullptr) setWorkbook(book, book->currentPage());
  setIconId(binding_->secondNumber());
  // Read after setWorkbook(), because the signature comes from the window's own page.
  sampleSeen_ = sampleSignature();
}

// Covers windows that go without closeWindow(). After a close object_ is null, and giveBackHold()
// returns at once.
TNOBWindow::~TNOBWindow() {
  clearPendingUpdate();
  giveBackHold();
}

// object_ is cleared first, so a second call finds null and the hold cannot be given back twice.
void TNOBWindow::giveBackHold() {
  nobject* held = object_;
  object_ = nullptr;
  if (held == nullptr) return;
  if (held->window() == this) held->setWindow(nullptr);
  // The pane and its view read the object as they go: they go first.
  detachView();
  // An unnamed object may live only by this window's hold, so it can be deleted here; held must
  // not be used afterwards.
  if (held->hasName())
    (void)held->release();
  else
    (void)held->releaseOrDelete();
}

void TNOBWindow::closeWindow() {
  TBaseWindow::closeWindow();
  giveBackHold();
}

void TNOBWindow::closeBeforeObjectGoes() {
  // An untitled object is the window's own, not the workfile's: it goes
  // with the window as usual.
  if (object_ != nullptr && !object_->hasName()) {
    closeWindow();
    return;
  }
  // The view is detached while the object can still be read. The hold is then released without
  // deleting, and closeWindow() finds object_ null and has nothing left to give back.
  detachView();
  letGoOfObject();
  closeWindow();
}

// Unlike giveBackHold(), this neither detaches the view nor deletes an unnamed object. Callers
// detach the view first, while object_ is still set.
void TNOBWindow::letGoOfObject() {
  nobject* held = object_;
  object_ = nullptr;
  if (held == nullptr) return;
  if (held->window() == this) held->setWindow(nullptr);
  (void)held->release();
}

const ClassWindowRule* TNOBWindow::rule() const { return classWindowRule(*binding_); }

const UntitledWindowRule* TNOBWindow::settingsPair() const {
  const ClassWindowRule* r = rule();
  if (r == nullptr) return nullptr;
  return &globalSettings().untitledWindows[static_cast<size_t>(r->kind)];
}

// A binding without a rule has no settings pair and counts as switched on, both here and in
// keepOneUntitledWindow().
bool TNOBWindow::warnBeforeDeletingUntitled() const {
  const UntitledWindowRule* pair = settingsPair();
  return pair == nullptr || pair->warnOnClose != 0;
}

bool TNOBWindow::keepOneUntitledWindow() const {
  const UntitledWindowRule* pair = settingsPair();
  return pair == nullptr || pair->oneUntitled != 0;
}

void TNOBWindow::setUntitledWindowOfClass(TBaseWindow* window) {
  if (const ClassWindowRule* r = rule()) *r->untitledCell = window;
}

// The stored pointer is only compared with the open windows, not followed, so a stale one gives
// null.
TBaseWindow* TNOBWindow::untitledWindowOfClass() const {
  const ClassWindowRule* r = rule();
  if (r == nullptr) return nullptr;
  // The cell may name a window that has gone since.
  for (TBaseWindow* w : openWindows())
    if (w == *r->untitledCell) return w;
  return nullptr;
}

// A window that has let go of its object counts as untitled, which keeps displayName() and
// updateCaption() from reading a null object_.
bool TNOBWindow::isUntitled() const { return object_ == nullptr || !object_->hasName(); }

vstring TNOBWindow::displayName() const { return vstring(isUntitled() ? "Untitled" : object_->name()); }

void TNOBWindow::updateCaption() {
  std::string name = isUntitled() ? std::string("UNTITLED") : std::string(object_->name());
  // An object that has since been named gives up the class's untitled cell, so this window is no
  // longer taken for the class's untitled one.
  if (!isUntitled() && untitledWindowOfClass() == this) setUntitledWindowOfClass(nullptr);
  // For a type text EQUATION, an object EQ01 and a page Q of book DEMO the caption is "Equation:
  // EQ01   Workfile: DEMO::Q".
  std::string caption = capitalised(typeText().view()) + ": " + name;
  const std::string label = workfileLabel(ownWorkbook(), ownPage());
  if (!label.empty()) caption += "   Workfile: " + label;
  applyCaption(caption);
}

namespace {

// The active workfile's window, when it is another window than this.
TBaseWindow* workfileWindowBesides(const TBaseWindow* self) {
  // Null when the active workfile's window is the caller itself; otherwise save(), saveAs() and
  // needsSaving() would call themselves without end.
  TBaseWindow* window = activeWorkbookWindow();
  return window != self ? window : nullptr;
}

}  // namespace

int32_t TNOBWindow::save() {
  TBaseWindow* window = workfileWindowBesides(this);
  return window != nullptr ? window->save() : 0;
}

int32_t TNOBWindow::saveAs() {
  TBaseWindow* window = workfileWindowBesides(this);
  return window != nullptr ? window->saveAs() : 0;
}

bool TNOBWindow::needsSaving() const {
  const TBaseWindow* window = workfileWindowBesides(this);
  return window != nullptr && window->needsSaving();
}

void TNOBWindow::store() {
  if (object_ != nullptr) storeObjectToDefaultDatabase(*object_);
  if (threadErrorPending()) showThreadError(this);
}

void TNOBWindow::update() {
  if (object_ == nullptr) return;
  if (isUntitled() && !object_->isUnnamedDerived()) return;
  executeCommandTextForWindow("UPDATE", this, true);
}

bool TNOBWindow::questionSkipped() const {
  return programRunning() || !warnBeforeDeletingUntitled() ||
         (object_ != nullptr && object_->isUnnamedDerived());
}

// Cuts the dialog's answers down to three: yes to all becomes yes, and whatever is neither yes nor
// no becomes cancel. object_ must not be null, since the dialog gets a reference to it.
int32_t TNOBWindow::askDeleteUntitled() {
  ActiveWindowScope keep;
  if (subWindow() != nullptr) subWindow()->raise();
  const int32_t answer = runModalDialog(std::make_unique<UntitledObDialog>(this, *object_, false));
  if (answer == ui::kAnswerYesToAll) return ui::kAnswerYes;
  if (answer != ui::kAnswerYes) return answer == ui::kAnswerNo ? ui::kAnswerNo : ui::kAnswerCancel;
  if (untitledWindowOfClass() == this) setUntitledWindowOfClass(nullptr);
  return ui::kAnswerYes;
}

bool TNOBWindow::objectInUse() const {
  return object_ != nullptr && theCommandProcessor().isWorkingOn(*object_);
}

// Both no and cancel keep the window open here, whereas canReplaceUntitled() tells them apart.
bool TNOBWindow::confirmClose() {
  if (pane() == nullptr || object_ == nullptr) return true;
  if (askDeleteUntitled() != ui::kAnswerYes) return false;
  if (object_->window() == this) object_->setWindow(nullptr);
  return true;
}

bool TNOBWindow::canClose() {
  // The line that works on the object goes on with it: its window stays.
  if (objectInUse()) return false;
  // The pane is asked before the user, so a view that will not detach stops the close before any
  // question appears.
  if (pane() != nullptr && !pane()->detachView()) return false;
  if (object_ == nullptr || !object_->isUnnamedDerived()) {
    // The question needs an untitled object, the class's warning switched on and no running
    // program. In the other cases the window closes silently and only gives up its untitled cell.
    if (!programRunning() && isUntitled() && warnBeforeDeletingUntitled()) {
      if (!confirmClose()) return false;
    } else if (untitledWindowOfClass() == this) {
      setUntitledWindowOfClass(nullptr);
    }
  }
  // From here findWindowOfObject() no longer leads to this window, so showing the object again
  // opens a new one.
  if (object_ != nullptr && object_->window() == this) object_->setWindow(nullptr);
  return true;
}

UntitledReplace TNOBWindow::canReplaceUntitled() {
  // The new window opens beside one whose object a running line still
  // works on, without a question.
  if (objectInUse()) return UntitledReplace::kKeepBoth;
  // Where no question is due, the base class's rule decides.
  if (!isUntitled() || questionSkipped() || object_ == nullptr) return TBaseWindow::canReplaceUntitled();
  switch (askDeleteUntitled()) {
    case ui::kAnswerYes:
      // Named through the question's Name button: the object keeps its
      // window beside the new one.
      if (object_->hasName()) return UntitledReplace::kKeepBoth;
      if (object_->window() == this) object_->setWindow(nullptr);
      return UntitledReplace::kReplace;
    // No leaves this window open beside the new one; cancel refuses the replacement altogether.
    case ui::kAnswerNo: return UntitledReplace::kKeepBoth;
    default: return UntitledReplace::kRefuse;
  }
}

// Releases the hold without deleting, so even an unnamed object is left to the caller that offered
// it.
void TNOBWindow::giveBackUnopened() {
  detachView();
  letGoOfObject();
}

void TNOBWindow::refreshIcon() {
  if (object_ == nullptr) return;
  // The binding is looked up again instead of taken from binding_, so a number that has changed
  // with the object's state is picked up.
  const int32_t icon = bindingOf(*object_).secondNumber();
  if (icon != iconId()) setIconId(icon);
}

int32_t TNOBWindow::initialViewCode() const { return object_ != nullptr ? object_->lastViewCode() : 0; }

void TNOBWindow::refreshView(nobject* /*series*/, vsample* /*sample*/) {
  TSubWindow* p = pane();
  viewObject* view = p != nullptr ? p->view() : nullptr;
  // Only a view with a dependency specification and at least one source is built again, under its
  // own code. Any other view is just redrawn through refreshFrame().
  if (p != nullptr && view != nullptr && p->rebuildsOnRefresh() &&
      view->dependencySpecification() != nullptr && view->sourceCount() > 0 && object_ != nullptr) {
    (void)rebuildView(view->viewCode(), 1);
    return;
  }
  refreshFrame();
}

int32_t TNOBWindow::viewMenuNumber() const {
  return object_ != nullptr ? objectMenuNumbers(*object_).view : kNoObjectMenu;
}

int32_t TNOBWindow::procMenuNumber() const {
  return object_ != nullptr ? objectMenuNumbers(*object_).proc : kNoObjectMenu;
}

void TNOBWindow::renameObject() { renameObjectWithDialog(object_); }

void TNOBWindow::freezeView() {
  TSubWindow* p = pane();
  viewObject* view = p != nullptr ? p->view() : nullptr;
  if (view == nullptr) return;
  // A graph of series stays tied to them when the user wants it to.
  nobject* frozen = freezeAsLive(*view, true);
  // freezeAsLive() may return null without an error, which means an ordinary copy is wanted. After
  // an error no copy is tried, so the user sees the first reason.
  if (frozen == nullptr && !threadErrorPending()) frozen = view->frozenCopy();
  if (frozen == nullptr || threadErrorPending()) {
    delete frozen;
    if (threadErrorPending()) showThreadError(this);
    return;
  }
  // On failure an unnamed frozen object has already been deleted by the call, so it must not be
  // touched after this.
  if (!showNewObjectWindow(*frozen) && threadErrorPending()) showThreadError(this);
}

void TNOBWindow::deleteObject() { executeCommandTextForWindow("DELETE", this, true); }

// Returns the pane now showing, or null when there is no object or no view could be made. The flag
// is turned round for makeView(): 0 passes 1, and any other value passes 0.
TSubWindow* TNOBWindow::showViewByCode(int32_t code, int32_t flag) {
  // A view made now reads the object as it is, over the sample as it is.
  remakePending_ = false;
  sampleSeen_ = sampleSignature();
  if (pane() != nullptr) pane()->beforeObjectView();
  // A pane that will not give up its view stays as it is and is returned like a success.
  if (pane() != nullptr && !pane()->detachView()) return pane();
  if (object_ == nullptr) return nullptr;
  // The label view is every object's, not its class's.
  viewObject* view = code == kLabelViewCode ? object_->attachView(code, nullptr, nullptr, false)
                                            : object_->makeView(code, flag == 0 ? 1 : 0);
  if (view == nullptr) return nullptr;
  if (code == kLabelViewCode) view->setViewCode(kLabelViewCode);
  giveToPane(*object_, view);
  return showView(view, -1);
}

bool TNOBWindow::isOutOfDate() const {
  if (remakePending_) return true;
  if (isLive()) {
    // An object stamp of 12 against a refresh stamp of 10 means out of date. With the object no
    // newer than the last refresh, a changed sample still counts, but only for windows that follow
    // the workfile's sample.
    if (object_->stamp() > refreshStamp()) return true;
    return followsWorkfileSample() && sampleSignature() != sampleSeen_;
  }
  return pane() != nullptr && pane()->isStale();
}

// A sample text "1990 2020" over observations 1 to 31, all included, gives "1990 2020|1|31|31". If
// new data makes a condition drop two of them, the last number becomes 29 and the signatures
// differ although the text is the same. Without a page the signature is empty.
std::string TNOBWindow::sampleSignature() const {
  workfile* page = ownPage();
  // The window's page can be the workbook itself; the sample is then that of its current page.
  if (auto* book = dynamic_cast<workbook*>(page)) page = book->currentPage();
  if (page == nullptr) return {};
  // The text and what it takes in: a condition's observations move with the
  // data it reads.
  std::string signature(page->currentSampleText().view());
  if (const auto* current = dynamic_cast<const vsample*>(page->currentSample())) {
    signature += '|' + std::to_string(current->first()) + '|' +
                 std::to_string(current->last()) + '|' + std::to_string(current->includedCount());
  }
  return signature;
}

// Falls back to a one-cell table holding the error text when the view fails with an error. A null
// without an error is passed on as it is.
TSubWindow* TNOBWindow::rebuildView(int32_t code, int32_t flag) {
  if (object_ == nullptr) return nullptr;
  if (TSubWindow* shown = showViewByCode(code, flag); shown != nullptr || !threadErrorPending()) return shown;
  // The reason goes into the pane, not into a box that would take the
  // next line the user types.
  const std::string reason(formatThreadErrorMessage(false).view());
  // The text was taken above, because clearing loses it. Clearing keeps the same error from being
  // reported again elsewhere.
  threadErrorClear();
  auto notice = std::make_unique<DenseTable>();
  notice->constructSized(1, 1, 100, false);
  notice->setTextChars(0, 0, reason.c_str());
  // Ten units a character with room for two more: a reason of 30 characters gives a width of 320.
  notice->setColumnWidth(0, 10 * (static_cast<int32_t>(reason.size()) + 2));
  // Under the failed view's code: the object's remembered view stays, and a
  // later refresh builds that view again.
  notice->setViewCode(code);
  notice->setOwnedByPane(true);
  return showView(notice.release(), 0);
}

void TNOBWindow::refreshFrame() {
  // A view made from results the object no longer has is made again: the
  // object's remembered view (the output after an estimation). While a
  // program runs it waits for the run's end, when the pending windows
  // refresh, so that a loop of estimations makes it once.
  const viewObject* shown = pane() != nullptr ? pane()->view() : nullptr;
  if (remakePending_ && !programRunning()) {
    // Cleared before the view is made, so a refresh reached from inside showViewByCode() does not
    // start the same work again.
    remakePending_ = false;
    // Nothing is remade while an error is already pending, so the error cleared below can only be
    // one that showViewByCode() raised itself.
    if (!threadErrorPending() && object_ != nullptr && shown != nullptr && shown != object_ &&
        showViewByCode(object_->lastViewCode(), 1) == nullptr && threadErrorPending())
      threadErrorClear();
  }
  if (pane() != nullptr) pane()->invalidateContents();
  // The contents are now redrawn for this sample, so isOutOfDate() compares against it from here
  // on.
  sampleSeen_ = sampleSignature();
  TBaseWindow::refreshFrame();
}

// Makes no view itself: it sets the flag that refreshFrame() acts on, and until then isOutOfDate()
// answers true.
void TNOBWindow::remakeView(bool now) {
  remakePending_ = true;
  repaint(now);
}

// isOutOfDate() relies on the object test here before it reads the object's stamp.
bool TNOBWindow::isLive() const { return TBaseWindow::isLive() && object_ != nullptr; }

vstring TNOBWindow::typeNameText() const {
  if (object_ == nullptr) return vstring("File");
  return vstring(object_->typeName());
}

// The object side.

namespace {

// Built on first use, so makers can be installed during static initialisation, in whatever order
// the files come.
std::map<int32_t, ObjectWindowMaker>& windowMakers() {
  static std::map<int32_t, ObjectWindowMaker> makers;
  return makers;
}

std::unique_ptr<TNOBWindow> makeObjectWindow(nobject& object, workbook* book) {
  const auto it = windowMakers().find(object.typeCode());
  if (it != windowMakers().end() && it->second != nullptr) return it->second(object, book);
  return std::make_unique<TNOBWindow>(object, book);
}

}  // namespace

// Returns the maker it replaces, null if there was none, so a caller can put it back. Installing
// null returns the type to the plain TNOBWindow.
ObjectWindowMaker installObjectWindowMaker(int32_t typeCode, ObjectWindowMaker maker) {
  return std::exchange(windowMakers()[typeCode], maker);
}

TNOBWindow* findWindowOfObject(const nobject& object) {
  auto* window = dynamic_cast<TNOBWindow*>(object.window());
  if (window == nullptr) return nullptr;
  for (TBaseWindow* w : openWindows())
    if (w == window) return window;
  return nullptr;
}

// Takes over the view it is given: if no window opens, the view is deleted here unless it is the
// object itself or the window had already taken it. A null view asks for the object's last one.
TBaseWindow* showObjectWindow(nobject& object, viewObject* view, bool buildFlag, bool openFlag) {
  TNOBWindow* window = findWindowOfObject(object);
  // Read before anything opens, because a new window changes the active child.
  const bool focusBack = globalSettings().commandFocus != 0 && frameState().commandWindow != nullptr &&
                         frameState().activeChild == frameState().commandWindow;
  if (view == nullptr) {
    if (window != nullptr && window->pane() != nullptr && !window->pane()->detachView()) return window;
    const int32_t code = object.lastViewCode();
    view = object.makeView(code, buildFlag ? 1 : 0);
    // If the remembered view cannot be made but no error was set, view 0 is tried, unless the
    // remembered code was 0 already.
    if (view == nullptr && !threadErrorPending() && code > 0) view = object.makeView(0, buildFlag ? 1 : 0);
    if (threadErrorPending() || view == nullptr) {
      if (view != nullptr && view != &object) delete view;
      return nullptr;
    }
  }
  // A view made for the window, here or by the command that shows it, goes
  // with its pane.
  giveToPane(object, view);
  if (window != nullptr) {
    if (window->subWindow() != nullptr) window->subWindow()->raise();
    (void)window->showView(view, focusBack ? 1 : 0);
    return window;
  }
  workbook* book = dynamic_cast<workbook*>(currentPage());
  bool viewLeft = true;
  TBaseWindow* opened = openObjectWindow(makeObjectWindow(object, book), view, openFlag, &viewLeft);
  if (opened == nullptr) {
    // A view the window took went with it.
    if (viewLeft && view != &object) delete view;
    return nullptr;
  }
  // Lets the user go on typing commands. The command window is tested again because opening a
  // window may have changed the frame's state.
  if (focusBack && frameState().commandWindow != nullptr) frameState().commandWindow->setFocus();
  object.setWindow(opened);
  return opened;
}

// Takes over the object: after false an unnamed one has been deleted, while a named one remains.
bool showNewObjectWindow(nobject& made) {
  if (showObjectWindow(made, nullptr, true, true) != nullptr) return true;
  if (!made.hasName()) delete &made;
  return false;
}

// With open false this only looks: no window is made or raised.
TBaseWindow* findOrShowWindow(nobject& object, bool open) {
  TNOBWindow* window = findWindowOfObject(object);
  if (!open) return window;
  if (window != nullptr) {
    if (window->subWindow() != nullptr) window->subWindow()->raise();
    return window;
  }
  return showObjectWindow(object, nullptr, true, true);
}

void refreshWindow(nobject& object) {
  if (TNOBWindow* window = findWindowOfObject(object)) window->refreshFrame();
}

void renameObjectWithDialog(nobject* object) {
  if (object == nullptr) return;
  const vstring oldName(object->hasName() ? object->name() : "");
  const int32_t flags = object->stateFlags();
  if ((flags & kFixedNameFlag) != 0) {
    // The text becomes the start of the error message, so for an object GDP in use it reads "GDP
    // is in use by another object and".
    std::string subject(oldName.view());
    if ((flags & kInUseNameFlag) != 0) subject += " is in use by another object and";
    threadErrorSetWithTexts(errorcode::kCannotRenameOrDelete, vstring(subject.c_str()), vstring());
    return;
  }
  const bool wasUnnamedExpression = object->isUnnamedDerived();
  // Its holders as the rename began: the dialog's own work may hold it too.
  const int32_t holders = object->holdCount();
  vstring name(oldName);
  if (name.isEmpty() || wasUnnamedExpression) {
    // Equations propose a name from EQ, series from SER and other objects from their type name in
    // capitals; the page then makes it unique. Without a page the name stays as it was.
    const std::string base = object->typeCode() == typecode::kEquation ? "EQ"
                             : object->typeCode() == typecode::kSeries
                                 ? "SER"
                                 : std::string(object->typeName().view());
    vstring proposal(base.c_str());
    proposal.upperCaseAll();
    if (Page* page = currentPage()) name = page->uniqueNameFor(proposal, false);
  }
  vstring displayName(object->labelFieldByKeyword(vstring("Display")));
  const int32_t answer = runModalDialog(std::make_unique<NameDialog>(nullptr, name, displayName));
  if (answer != ui::kAnswerOk || name.isEmpty()) return;
  // Done before the comparisons with oldName: for an object named GDP, typing gdp is then no
  // rename.
  name.upperCaseAll();
  // Three holders bring the question, one does not. Changing only the display name never asks,
  // since the name still equals oldName.
  if (!programRunning() && object->hasName() && holders > 1 && !name.equals(oldName)) {
    const std::string text = std::string(oldName.view()) +
                             " is in use by one or more objects.\r\n\r\nAre you sure you wish to rename it?";
    if (!ui::askYesNo(text)) return;
  }
  if (!name.equals(oldName)) {
    if (object->hasName()) {
      // Named objects are renamed by the command, which keeps the page's
      // dependants in step.
      vstring line(("RENAME " + std::string(oldName.view()) + " " + std::string(name.view())).c_str());
      theCommandProcessor().dispatch(line, nullptr, false);
    } else {
      (void)object->rename(name, true, true);
    }
    if (auto* window = dynamic_cast<TBaseWindow*>(object->window())) window->updateCaption();
  }
  // Errors from both ways of renaming end here, before the display name is touched.
  if (threadErrorPending()) {
    showThreadError();
    return;
  }
  // Reached with an unchanged name too, so the dialog can be used to edit the display name alone.
  object->setDisplayName(displayName);
  if (auto* window = dynamic_cast<TBaseWindow*>(object->window())) window->refreshActiveWindow(true);
}

}  // namespace tamrix::gui
