/*
 * Finds open workfiles and their windows, and moves the current workfile when one is selected or
 * closed. No list is kept here: each search reads openWorkbooks and the active page afresh, trying
 * the active workfile before the others. Selecting and closing both end in makeCurrent, which sets
 * the active page and repaints the frame's area, except that closing the last workfile leaves no
 * active page.
 */
#include "gui/windows/open_workfile_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <vector>

#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {

workbook* activePageAsWorkbook() { return dynamic_cast<workbook*>(currentPage()); }

namespace {

bool nameMatches(const workbook* book, const vstring& name) {
  return book != nullptr && book->bookName().equalsIgnoreCase(std::string(name.view()).c_str());
}

// The workfile part with an extension names a file: it is compared with the
// path the workfile's window shows.
bool workfilePartMatches(const workbook* book, const vstring& part) {
  if (book == nullptr) return false;
  const std::string text(part.view());
  if (!getFileExtension(part).isEmpty()) {
    // Either path may match: the window's name can differ from the workfile's stored path. Without
    // a window only the stored path counts.
    const TBaseWindow* w = findWindowByWorkbook(book);
    const vstring& path = w != nullptr ? w->name() : book->windowPath();
    return path.equalsIgnoreCase(text.c_str()) || book->windowPath().equalsIgnoreCase(text.c_str());
  }
  return book->bookName().equalsIgnoreCase(text.c_str());
}

workfile* pageNamed(workbook& book, const vstring& name) {
  for (int32_t i = 0; i < book.pages().count(); ++i) {
    workfile* page = book.pages().pageAt(i);
    // Pages without a name are passed over; the first match wins.
    if (page != nullptr && page->name() != nullptr &&
        vstring(page->name()).equalsIgnoreCase(std::string(name.view()).c_str()))
      return page;
  }
  return nullptr;
}

void makeCurrent(workbook* book) {
  (void)setActivePage(book);
  if (QMdiArea* area = frameState().mdiArea) area->update();
}

}  // namespace

TBaseWindow* findWindowByWorkbook(const workbook* book) {
  return book == nullptr ? nullptr : dynamic_cast<TBaseWindow*>(book->window());
}

TBaseWindow* activeWorkbookWindow() { return findWindowByWorkbook(activePageAsWorkbook()); }

TBaseWindow* findWindowByName(const vstring& name) {
  workbook* active = activePageAsWorkbook();
  // An active workfile without a window does not end the search.
  if (TBaseWindow* w = findWindowByWorkbook(active); w != nullptr && nameMatches(active, name)) return w;
  for (workbook* book : openWorkbooks())
    if (nameMatches(book, name)) return findWindowByWorkbook(book);
  return nullptr;
}

workbook* findWorkbookByName(const vstring& name) {
  if (workbook* active = activePageAsWorkbook(); nameMatches(active, name)) return active;
  for (workbook* book : openWorkbooks())
    if (nameMatches(book, name)) return book;
  return nullptr;
}

void selectWorkbook(int32_t index) {
  const auto books = openWorkbooks();
  if (index < 0 || index >= static_cast<int32_t>(books.size())) return;
  makeCurrent(books[static_cast<size_t>(index)]);
}

bool selectWorkbookByName(const vstring& name) {
  // Unquoting changes the text, so it works on a copy.
  vstring text(name);
  text.unquoteDoubled();
  vstring workfilePart;
  vstring pagePart;
  (void)splitPageSpec(text, workfilePart, pagePart);
  std::vector<workbook*> candidates;
  // Put first so that the active workfile wins over others of the same name. It can appear again
  // from the list below, where a second try merely fails the same way.
  if (workbook* active = activePageAsWorkbook(); active != nullptr && findWindowByWorkbook(active) != nullptr)
    candidates.push_back(active);
  for (workbook* book : openWorkbooks()) candidates.push_back(book);
  for (workbook* book : candidates) {
    if (!workfilePartMatches(book, workfilePart)) continue;
    if (!pagePart.isEmpty()) {
      workfile* page = pageNamed(*book, pagePart);
      // Another open workfile of the same name may still have the page, so the search goes on;
      // nothing has been switched yet.
      if (page == nullptr) continue;
      book->switchToPage(page);
    }
    makeCurrent(book);
    if (TBaseWindow* w = findWindowByWorkbook(book); w != nullptr && w->subWindow() != nullptr)
      w->subWindow()->raise();
    return true;
  }
  // Reached only when no candidate matched both parts; the current workfile is unchanged.
  threadErrorSetWithTexts(errorcode::kNotFound, vstring(("Workfile " + std::string(text.view())).c_str()),
                          vstring("- Use NEW or OPEN to create or load a workfile."));
  return false;
}

void removeWorkbook(workbook* book) {
  const auto books = openWorkbooks();
  if (std::find(books.begin(), books.end(), book) == books.end()) return;
  workbook* active = activePageAsWorkbook();
  // Worked out before the close, while the active page can still be compared with the book. It
  // also holds when no workbook is active or the active one has no window, so a new current
  // workfile is then chosen too.
  const bool wasCurrent = active == nullptr || active == book || findWindowByWorkbook(active) == nullptr;
  {
    // Refreshes are held back only while the workfile closes; the scope ends before another one is
    // made current.
    RefreshSuppressionScope quiet;
    closeWorkbook(book);
  }
  // Read again after the close, so the next current workfile is chosen among those still open.
  const auto left = openWorkbooks();
  if (left.empty()) {
    (void)setActivePage(nullptr);
    return;
  }
  if (!wasCurrent) return;
  // The workfile of the frame's active child, when it is still open.
  if (const TBaseWindow* child = frameState().activeChild; child != nullptr) {
    workbook* owner = child->ownWorkbook();
    // The child's workfile is looked up by address among the open ones before it is used, as it
    // may be the one just closed.
    if (owner != nullptr && std::find(left.begin(), left.end(), owner) != left.end()) {
      makeCurrent(owner);
      return;
    }
  }
  makeCurrent(left.front());
}

}  // namespace tamrix::gui
