#include "app/automation/link_destination.h"

#include "app/automation/x_automation.h"
#include "lang/command/command_processor.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

vstring vtext(std::string_view text) { return vstring(std::string(text).c_str()); }

// Runs a command line of the language for the link; false with its error
// pending.
bool runLine(const std::string& line) {
  vstring text = vtext(line);
  theCommandProcessor().dispatch(text, nullptr, false);
  return !threadErrorPending();
}

}  // namespace

bool prepareLinkDestination(IXAutomation& link, LinkDestination& d, int32_t n) {
  if (d.book == nullptr) {
    const std::string wf = d.workfileName.empty()
                               ? ""
                               : "(wf=" + d.workfileName + (d.pageName.empty() ? "" : ", page=" + d.pageName) + ")";
    if (!runLine("wfcreate" + wf + " u " + std::to_string(n))) {
      threadErrorClear();
      link.failWith(2235, "'" + d.workfileName + "'", "");
      return false;
    }
    d.page = activePage();
    d.book = d.page != nullptr ? d.page->workbookOf() : nullptr;
    if (d.page == nullptr) {
      link.failWith(2236, "'" + d.pageName + "'", "");
      return false;
    }
    return true;
  }
  if (d.page != nullptr) {
    d.book->activatePage(d.page);
    (void)setActivePage(d.page);
    return true;
  }
  (void)setActivePage(d.book->currentPage());
  if (!runLine("pagecreate(page=" + d.pageName + ") u " + std::to_string(n))) {
    threadErrorClear();
    link.failWith(2236, "'" + d.pageName + "'", "");
    return false;
  }
  d.page = d.book->findPageByName(vtext(d.pageName));
  if (d.page == nullptr) {
    link.failWith(2237, d.pageName, "");
    return false;
  }
  (void)setActivePage(d.page);
  return true;
}

workbook* openWorkbookNamed(std::string_view name) {
  for (workbook* b : openWorkbooks())
    if (b != nullptr && asciiEqualsNoCase(b->name(), name)) return b;
  return nullptr;
}

int32_t typeCodeOfWord(const std::string& word) {
  static const char* const words[] = {"auto", "scalar", "string", "series", "alpha",
                                      "vector", "coef", "svector", "matrix", "sym"};
  for (int32_t i = 0; i < 10; ++i)
    if (word == words[i]) return i;
  return -1;
}

}  // namespace tamrix
