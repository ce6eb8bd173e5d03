#include "lang/command/object_location.h"

#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {

namespace {

bool badSpecification(const vstring& specification) {
  threadErrorSetWithTexts(kBadObjectSpecError, vstring(), specification);
  return false;
}

workbook* workbookNamed(const vstring& name) {
  for (workbook* book : openWorkbooks()) {
    if (book == nullptr) continue;
    if (name.equalsIgnoreCase(book->bookName().text()) || name.equalsIgnoreCase(book->path().text()))
      return book;
  }
  return nullptr;
}

}  // namespace

workbook* activeWorkbook() {
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  if (auto* book = dynamic_cast<workbook*>(page)) return book;
  return page->workbookOf();
}

bool parseObjectLocation(const vstring& specification, const vstring& defaultName, ObjectLocation& out) {
  out = ObjectLocation{};
  if (threadErrorPending()) return false;
  vstring text(specification);
  text.upperCaseAll();
  text.unquoteDoubled();
  std::string rest(text.view());
  int32_t colons = 0;
  while (colons < static_cast<int32_t>(rest.size()) && rest[static_cast<size_t>(colons)] == ':') ++colons;
  rest.erase(0, static_cast<size_t>(colons));
  if (colons > 4) return badSpecification(specification);

  std::string container;
  const size_t split = rest.find("::");
  if (split != std::string::npos) {
    if (colons >= 3) return badSpecification(specification);
    container = rest.substr(0, split);
    rest.erase(0, split + 2);
    vstring unquoted(container.c_str());
    unquoted.unquoteDoubled();
    container = std::string(unquoted.view());
  }
  std::string pageName;
  const size_t slash = rest.find('\\');
  if (slash != std::string::npos) {
    pageName = rest.substr(0, slash);
    rest.erase(0, slash + 1);
  }

  // The kind of container.
  bool database = colons == 2 || colons == 4;
  workbook* book = nullptr;
  if (colons == 0 && !container.empty()) {
    book = workbookNamed(vstring(container.c_str()));
    database = book == nullptr;
  }
  if (database && container.empty()) container = kDefaultDatabaseName;

  // The object name.
  std::string name = rest;
  if (name.empty() || (name == "*" && !defaultName.isEmpty() && !defaultName.hasWildcards()))
    name = std::string(defaultName.view());
  if (name.empty()) return badSpecification(specification);

  out.container.assignChars(container.c_str());
  if (database) {
    if (!pageName.empty()) name = pageName + "\\" + name;
    out.isDatabase = true;
    out.name.assignChars(name.c_str());
    return true;
  }
  if (book == nullptr) {
    if (!container.empty()) book = workbookNamed(vstring(container.c_str()));
    if (book == nullptr && container.empty()) book = activeWorkbook();
  }
  if (book == nullptr) return badSpecification(specification);
  workfile* page = pageName.empty() ? book->currentPage() : book->findPageByName(vstring(pageName.c_str()));
  if (page == nullptr) return badSpecification(specification);
  out.book = book;
  out.page = page;
  out.name.assignChars(name.c_str());
  return true;
}

SavedWorkfile::SavedWorkfile() : active_(currentPage()), book_(activeWorkbook()) {
  if (book_ != nullptr) page_ = book_->currentPage();
}

SavedWorkfile::~SavedWorkfile() {
  if (book_ != nullptr && page_ != nullptr && book_->currentPage() != page_) {
    for (workbook* open : openWorkbooks()) {
      if (open == book_) {
        book_->activatePage(page_);
        break;
      }
    }
  }
  (void)setCurrentPage(active_);
}

}  // namespace tamrix
