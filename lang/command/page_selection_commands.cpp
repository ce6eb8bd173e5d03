// Choosing the current workfile and page, renaming and deleting pages,
// changing a page's range and the workfile statistics view.

#include "lang/command/page_selection_commands.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/view_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/program_state.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {
std::string_view baseNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return path;
}

std::string_view unquotedView(const vstring& text) {
  std::string_view v = text.view();
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

// The open workfile of that name: its name, or its file's name with or
// without folder and extension, without case.

// The workbook becomes the current page; a running program learns of the change.
void makeCurrent(workbook& book) {
  if (currentPage() != &book) {
    (void)setActivePage(&book);
    if (ProgramRun* run = activeProgramRun()) run->activeWorkfileChanged();
  }
  if (ObjectWindow* window = book.window()) window->repaint(displayUpdatesWanted());
}

// The named page of the workbook becomes active; 866 with the name when it has none.
bool activatePageNamed(workbook& book, const vstring& name) {
  workfile* page = book.pages().findPageByName(name, true);
  if (page == nullptr) return false;
  book.activatePage(page);
  return true;
}

// The first token of the arguments, its quotes removed; empty when none.
vstring firstToken(CommandProcessor& p) {
  p.arguments.rewind();
  vstring token(p.arguments.nextToken());
  token.stripQuotes();
  return token;
}

// A page token that holds a backslash or "::" names a workfile too.
bool namesOtherWorkfile(const vstring& token) {
  return token.view().find('\\') != std::string_view::npos ||
         token.view().find("::") != std::string_view::npos;
}

// The page commands' own check of the active page (error 20).
bool needPage() { return checkActivePage(false, true) == 0; }

void runAsCreate(CommandProcessor& p) {
  p.arguments.rewind();
  p.rawArguments.rewind();
  CommandHandler create = commandHandlerOf("CREATE");
  if (create == nullptr) create = commandHandlerOf("WFCREATE");
  if (create != nullptr) create(p);
}

}  // namespace

workbook* findOpenWorkbook(std::string_view name) {
  if (name.empty()) return nullptr;
  for (workbook* book : openWorkbooks()) {
    if (asciiEqualsNoCase(book->bookName().view(), name)) return book;
    const std::string_view path = book->path().view();
    if (path.empty()) continue;
    // Its file named with or without folder and extension.
    std::string_view file = path;
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    if (asciiEqualsNoCase(baseNameOf(path), name) || asciiEqualsNoCase(file, name) || asciiEqualsNoCase(path, name))
      return book;
  }
  return nullptr;
}

workbook* selectOpenWorkfile(const vstring& spec) {
  if (threadErrorPending()) return nullptr;
  vstring bookName, pageName;
  const bool hasPage = splitPageSpec(spec, bookName, pageName) != 0;
  // A name that is an open workfile's whole name wins over a split of it.
  workbook* book = findOpenWorkbook(unquotedView(spec));
  if (book != nullptr) {
    pageName.clear();
  } else {
    book = findOpenWorkbook(bookName.view());
  }
  if (book == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotFound, hasPage ? bookName : spec, vstring());
    return nullptr;
  }
  makeCurrent(*book);
  if (!pageName.isEmpty() && !activatePageNamed(*book, pageName)) return nullptr;
  return book;
}

void workfileCommand(CommandProcessor& p) {
  if (currentPage() != nullptr && !p.arguments.isEmpty()) {
    if (selectOpenWorkfile(firstToken(p)) != nullptr) return;
    threadErrorClear();
  }
  runAsCreate(p);
}

void selectWorkfileCommand(CommandProcessor& p) {
  if (!needPage()) return;
  const vstring token = firstToken(p);
  if (token.isEmpty()) {
    threadErrorSet(kPageNameMissingError);
    return;
  }
  (void)selectOpenWorkfile(token);
}

void useWorkfileCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const vstring token = firstToken(p);
  if (token.isEmpty()) {
    threadErrorSet(kPageNameMissingError);
    return;
  }
  // An open workfile of that name is used as it is.
  if (selectOpenWorkfile(token) != nullptr) return;
  if (currentThreadErrorCode() != errorcode::kNotFound) return;
  threadErrorClear();

  // The file's name as typed: file systems tell case apart.
  p.rawArguments.rewind();
  vstring typed(p.rawArguments.nextToken());
  typed.stripQuotes();
  vstring fileName, pageName;
  (void)splitPageSpec(typed, fileName, pageName);
  std::string file(fileName.view());
  while (!file.empty() && file.front() == ' ') file.erase(0, 1);
  while (!file.empty() && file.back() == ' ') file.pop_back();
  const vstring path(file.c_str());
  const vstring extension(getFileExtension(path));
  if (extension.isEmpty() && file.find_first_of("/\\") != std::string::npos) {
    threadErrorSet(kNoFileExtensionError);
    return;
  }
  if (!extension.isEmpty() && !extension.equalsIgnoreCase(".WF1")) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return;
  }
  const vstring refresh[] = {vstring("REFRESH")};
  workbook* book = openWorkfileFile(path, filetype::kWorkfile, refresh, nullptr, true, false);
  if (book == nullptr || threadErrorPending()) return;
  if (!pageName.isEmpty()) (void)activatePageNamed(*book, pageName);
}

void selectPageCommand(CommandProcessor& p) {
  if (!needPage()) return;
  const vstring token = firstToken(p);
  if (token.isEmpty()) {
    threadErrorSet(kPageNameMissingError);
    return;
  }
  if (namesOtherWorkfile(token)) {
    (void)selectOpenWorkfile(token);
    return;
  }
  if (workbook* book = activeWorkbook()) (void)activatePageNamed(*book, token);
}

void selectPageByNumberCommand(CommandProcessor& p) {
  if (!needPage()) return;
  const vstring token = firstToken(p);
  if (token.isEmpty()) {
    threadErrorSet(kInvalidPageNumberError);
    return;
  }
  if (namesOtherWorkfile(token)) {
    (void)selectOpenWorkfile(token);
    return;
  }
  std::string_view digits = token.view();
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  bool allDigits = !digits.empty();
  for (char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
  workbook* book = activeWorkbook();
  if (!allDigits || negative || book == nullptr) {
    threadErrorSet(kInvalidPageNumberError);
    return;
  }
  // Leading zeros are no reason to overflow: only the value counts.
  int64_t n = 0;
  for (char c : digits) {
    n = n * 10 + (c - '0');
    if (n > book->pageCount()) break;
  }
  if (n < 1 || n > book->pageCount()) {
    threadErrorSet(kInvalidPageNumberError);
    return;
  }
  book->activatePage(book->pages().pageAt(static_cast<int32_t>(n - 1)));
}

void renamePageCommand(CommandProcessor& p) {
  if (!needPage()) return;
  p.rawArguments.rewind();
  vstring oldName(p.rawArguments.nextToken());
  oldName.stripQuotes();
  vstring newName(p.rawArguments.nextToken());
  newName.stripQuotes();
  // Without a new name the workbook would ask for one; a program cannot answer.
  if (!oldName.isEmpty() && newName.isEmpty() && (p.inProgram() || !ui::canAskUser())) {
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), p.word);
    return;
  }
  if (workbook* book = activeWorkbook()) (void)book->renamePage(oldName, newName);
}

void deletePageCommand(CommandProcessor& p) {
  if (!needPage()) return;
  p.rawArguments.rewind();
  vstring name(p.rawArguments.nextToken());
  name.stripQuotes();
  if (workbook* book = activeWorkbook()) (void)book->deletePage(name, true);
}

void rangeCommand(CommandProcessor& p) {
  if (!needPage()) return;
  if (requireRegularPage(true) != 0) return;
  workfile* page = activePage();
  const bool expand = p.wordIs("EXPAND");
  p.arguments.rewind();
  vstring first(p.arguments.nextTokenWithTime());
  vstring last(p.arguments.nextTokenWithTime());
  if (threadErrorPending()) return;
  // On an undated page a single number n means the observations 1 to n.
  if (page->range().frequency() == kUndatedCode && !first.isEmpty() && last.isEmpty()) {
    last = first;
    first = vstring("1");
  }
  if (first.isEmpty() || last.isEmpty()) {
    if (p.inProgram() || !ui::canAskUser()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), p.word);
      return;
    }
    // The structure dialog of PAGESTRUCT takes over.
    if (CommandHandler structure = commandHandlerOf("PAGESTRUCT")) {
      p.arguments.clear();
      p.rawArguments.clear();
      structure(p);
    }
    return;
  }
  if (expand) {
    (void)page->extendRange(first, last);
  } else {
    (void)page->setRange(first, last, true);
  }
}

void workfileStatsCommand(CommandProcessor& p) {
  if (!needPage()) return;
  const vstring token = firstToken(p);
  if (!token.isEmpty() && selectOpenWorkfile(token) == nullptr) return;
  workbook* book = activeWorkbook();
  if (book == nullptr) return;
  if (ObjectWindow* window = book->window()) window->repaint(true);
  std::unique_ptr<viewObject> view(book->runView(workbookview::kStatistics, 0));
  if (threadErrorPending() || view == nullptr) return;
  // P prints the view, as it prints any view; so do the print settings.
  if (p.printRequested()) view->print();
  if (objectViewServices().showInNewWindow(*view)) (void)view.release();
}

void registerPageSelectionCommands() {
  (void)registerCommandHandler("WORKFILE", workfileCommand);
  (void)registerCommandHandler("WF", workfileCommand);
  (void)registerCommandHandler("WFSELECT", selectWorkfileCommand);
  (void)registerCommandHandler("WFUSE", useWorkfileCommand);
  (void)registerCommandHandler("PAGESELECT", selectPageCommand);
  (void)registerCommandHandler("PAGESELECTID", selectPageByNumberCommand);
  (void)registerCommandHandler("PAGERENAME", renamePageCommand);
  (void)registerCommandHandler("RENAMEPAGE", renamePageCommand);
  (void)registerCommandHandler("PAGEDELETE", deletePageCommand);
  (void)registerCommandHandler("DELETEPAGE", deletePageCommand);
  (void)registerCommandHandler("EXPAND", rangeCommand);
  (void)registerCommandHandler("RANGE", rangeCommand);
  (void)registerCommandHandler("WFSTATS", workfileStatsCommand);
  (void)registerCommandHandler("WFSTATISTICS", workfileStatsCommand);
}

}  // namespace tamrix
