/*
 * Gathers the open windows that match a workfile and a selection into a list, then refreshes,
 * redraws, cascades or closes them as a group. Each group operation starts by collecting afresh,
 * so the list is a snapshot that goes stale as soon as a window closes. Operations that can close
 * windows therefore walk a copy, and check that a window is still open or collect again between
 * passes. Closing a workfile's windows is the longest path: it works in passes, from windows that
 * need no question to those the user must decide on.
 */
#include "gui/windows/window_collection.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/object_name_dialogs.h"
#include "gui/layout/cascade.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/sub_window.h"
#include "lang/command/delete_rename.h"
#include "objects/nobject.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {

namespace {

// Accepts a page or a workbook: a page answers with the workbook it belongs to, and an object that
// has none is tried as a workbook itself. Null comes back for null or when neither fits.
workbook* workbookOfPage(workfile* page) {
  if (page == nullptr) return nullptr;
  if (workbook* book = page->workbookOf()) return book;
  return dynamic_cast<workbook*>(page);
}

// Compares addresses only and never reads through the pointer, so it can be asked about a window
// that has already been destroyed.
bool isOpen(const TBaseWindow* window) {
  const auto open = openWindows();
  return std::find(open.begin(), open.end(), window) != open.end();
}

void repaintMainWindow() {
  if (QMdiArea* area = frameState().mdiArea) area->update();
}

}  // namespace

// Returns the index the window got, which is the count before it was added.
int32_t WindowCollection::add(TBaseWindow* window) {
  const int32_t before = count();
  windows_.push_back(window);
  return before;
}

void WindowCollection::collect(workfile* workfileOrPage, int32_t selection) {
  // A null filter means windows of every workbook. The workfile and text selections do not look at
  // the filter at all.
  filter_ = workbookOfPage(workfileOrPage);
  windows_.clear();
  const std::vector<TBaseWindow*> open(openWindows().begin(), openWindows().end());
  for (TBaseWindow* w : open) {
    const WindowKind kind = w->windowKind();
    bool take = false;
    switch (selection) {
      case selection::kNamedObjects:
        take = kind == WindowKind::NamedObject && (filter_ == nullptr || w->ownWorkbook() == filter_);
        break;
      case selection::kWorkfileWindows: take = kind == WindowKind::Workfile; break;
      case selection::kTextWindows:
        take =
            (kind == WindowKind::TextEdit || kind == WindowKind::Program || kind == WindowKind::Database) &&
            !w->isCommandWindow();
        break;
      // Database windows pass whatever the filter is: collecting for one workbook drops the object
      // windows of another but keeps these.
      default: take = filter_ == nullptr || w->ownWorkbook() == filter_ || kind == WindowKind::Database;
    }
    if (take) (void)add(w);
  }
}

void WindowCollection::refreshPendingAll(workfile* wf) {
  collect(wf, selection::kEveryWindow);
  ActiveWindowScope keep;
  // Refreshing one window may close another or collect again, so the loop walks a copy and checks
  // each window just before using it.
  for (TBaseWindow* w : std::vector<TBaseWindow*>(windows_))
    if (isOpen(w)) w->refreshIfPending();
}

void WindowCollection::refreshNowAll(workfile* wf) {
  collect(wf, selection::kEveryWindow);
  if (windows_.empty()) return;
  ActiveWindowScope keep;
  for (TBaseWindow* w : std::vector<TBaseWindow*>(windows_))
    if (isOpen(w)) w->refreshNow();
}

void WindowCollection::showButtonBarAll() {
  collect(nullptr, selection::kEveryWindow);
  // Walks windows_ itself, as the next methods do, so nothing called from these loops may close a
  // window or collect again.
  for (TBaseWindow* w : windows_) w->showButtonBar();
}

void WindowCollection::removeButtonBarAll() {
  collect(nullptr, selection::kEveryWindow);
  for (TBaseWindow* w : windows_) w->removeButtonBar(true);
}

void WindowCollection::redrawFramesAll() {
  collect(nullptr, selection::kEveryWindow);
  for (TBaseWindow* w : windows_)
    if (QMdiSubWindow* sub = w->subWindow()) sub->update();
}

void WindowCollection::applyPaneSettingsAll(workfile* wf) {
  collect(wf, selection::kEveryWindow);
  ActiveWindowScope keep;
  for (TBaseWindow* w : windows_)
    if (w->pane() != nullptr) w->pane()->applyDisplaySettings();
}

void WindowCollection::cascade() {
  collect(nullptr, selection::kEveryWindow);
  const FrameState& frame = frameState();
  const PlacementMetrics& m = frame.metrics;
  CascadeArea area;
  area.stripHeight = frame.commandWindowFixed ? m.commandStrip : 0;
  area.clientWidth = m.frameClient.width;
  area.clientHeight = m.frameClient.height;
  // One step is a title bar with its frame plus one pixel: a frame of 4 and a caption of 20 give
  // 25.
  area.step = m.sizingFrameHeight + m.captionHeight + 1;
  area.charWidth = m.tableCharWidth;
  TBaseWindow* current = frame.currentObjectWindow;
  // The command window is never cascaded, so when it is the current one the cascade runs without a
  // current window.
  if (current == frame.commandWindow) current = nullptr;
  std::vector<TBaseWindow*> moved;
  std::vector<Size> sizes;
  for (TBaseWindow* w : windows_) {
    QMdiSubWindow* sub = w->subWindow();
    if (w == frame.commandWindow || w == current || sub == nullptr || sub->isMinimized()) continue;
    moved.push_back(w);
    sizes.push_back({sub->width(), sub->height()});
  }
  std::optional<Size> currentSize;
  if (current != nullptr && current->subWindow() != nullptr) {
    // The current window goes in last and its size is passed apart from the others. moved must
    // keep the order of the places returned, because the two are matched by index below.
    moved.push_back(current);
    currentSize = Size{current->subWindow()->width(), current->subWindow()->height()};
  }
  const std::vector<Rect> places = cascadePlaces(area, sizes, currentSize);
  for (size_t i = 0; i < moved.size() && i < places.size(); ++i) {
    const Rect& r = places[i];
    moved[i]->subWindow()->setGeometry(r.x, r.y, r.width, r.height);
  }
  if (area.stripHeight == 0 && frame.commandWindow != nullptr && frame.commandWindow->subWindow() != nullptr)
    frame.commandWindow->subWindow()->raise();
}

// Returns true when the windows are closed, false when one stays open. answer is read as well as
// written: "yes to all" given for one workfile still holds when the caller passes it on to the
// next call, so it must be initialised.
bool WindowCollection::closeWorkfileWindows(workfile* workfileOrPage, int32_t& answer, bool pageOnly) {
  workbook* book = workbookOfPage(workfileOrPage);
  workfile* page = nullptr;
  if (pageOnly && workfileOrPage != nullptr) {
    auto* asBook = dynamic_cast<workbook*>(workfileOrPage);
    page = asBook != nullptr ? asBook->currentPage() : workfileOrPage;
  }
  auto belongs = [&](const TBaseWindow* w) { return !pageOnly || w->ownPage() == page; };
  const bool running = commandProcessorState().programRunning;

  collect(book, selection::kNamedObjects);
  bool closedAny = false;
  for (TBaseWindow* w : std::vector<TBaseWindow*>(windows_)) {
    nobject* o = w->namedObject();
    // Windows of unnamed derived objects close first and without a question.
    if (belongs(w) && o != nullptr && o->isUnnamedDerived()) {
      w->closeWindow();
      closedAny = true;
    }
  }
  if (closedAny) {
    repaintMainWindow();
    // The list still names the windows just closed, so it is rebuilt before the next pass uses it.
    collect(book, selection::kNamedObjects);
  }

  bool result = true;
  for (TBaseWindow* w : std::vector<TBaseWindow*>(windows_)) {
    if (threadErrorPending() || !result) break;
    if (!belongs(w) || w->ownWorkbook() == nullptr) continue;
    if (running) {
      // A view's edits go to its object without a question.
      if (w->pane() != nullptr) (void)w->pane()->detachView();
      w->closeWindow();
    } else if (!w->isUntitled() || !w->warnBeforeDeletingUntitled()) {
      bool letsGo = true;
      {
        ActiveWindowScope keep;
        letsGo = w->pane() == nullptr || w->pane()->detachView();
      }
      if (letsGo)
        w->closeWindow();
      else
        result = false;
    }
  }
  // While a program runs nobody is asked, so the questions below are skipped.
  if (running || !result) return result;

  repaintMainWindow();
  collect(book, selection::kNamedObjects);
  for (TBaseWindow* w : std::vector<TBaseWindow*>(windows_)) {
    if (threadErrorPending()) break;
    if (!belongs(w) || w->ownWorkbook() == nullptr) continue;
    // Only "yes to all" suppresses the dialog; after a plain yes the next window asks again. The
    // window is raised first so the user sees what the question is about.
    if (answer != ui::kAnswerYesToAll) {
      ActiveWindowScope keep;
      if (w->subWindow() != nullptr) w->subWindow()->raise();
      nobject* o = w->namedObject();
      answer = o != nullptr ? runModalDialog(std::make_unique<UntitledObDialog>(nullptr, *o, true))
                            : ui::kAnswerYes;
    }
    if (answer == ui::kAnswerYes || answer == ui::kAnswerYesToAll) {
      // The class's record of its untitled window is cleared before closing, or it would go on
      // pointing at a closed window.
      if (w->untitledWindowOfClass() == w) w->setUntitledWindowOfClass(nullptr);
      w->closeWindow();
    } else if (answer == ui::kAnswerCancel) {
      // Cancel stops at once and sets the silent stop error, whereas a plain no keeps this window
      // and goes on to ask about the rest.
      threadErrorSet(errorcode::kSilentStop);
      return false;
    } else {
      result = false;
    }
  }
  // Only a workfile none of whose windows is left counts as closed.
  collect(book, selection::kNamedObjects);
  // result alone is not enough: a pass that broke off on a pending error leaves it true with
  // windows still open.
  for (TBaseWindow* w : windows_)
    if (belongs(w) && w->ownWorkbook() != nullptr) return false;
  return result;
}

int32_t countOpenWindows() {
  WindowCollection all;
  all.collect(nullptr, 4);
  return all.count();
}

// Matches by the object's address, not its name, and returns the first hit in the order of the
// open windows, or null when none shows it.
TBaseWindow* findWindowOfObject(workfile* workfileOrPage, const nobject& object, int32_t selection) {
  WindowCollection c;
  c.collect(workfileOrPage, selection);
  for (TBaseWindow* w : c.windows())
    if (w->shownObject() == &object) return w;
  return nullptr;
}

}  // namespace tamrix::gui
