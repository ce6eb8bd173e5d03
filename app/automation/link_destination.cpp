/*
 * Turns the options of a transfer into real workfiles and pages. prepareLinkDestination makes what
 * is missing by running command lines through the command processor, then picks up the result from
 * the active page or by name, so it changes which page is active. Success of a line is judged by
 * the pending thread error, which is cleared before the link reports its own code through
 * failWith. The other functions look up workfiles and pages and decode option words without
 * changing them.
 */
#include "app/automation/link_destination.h"

#include "app/automation/x_automation.h"
#include "app/automation/x_option_parser.h"
#include "lang/command/command_processor.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// Runs a command line of the language for the link; false with its error
// pending.
bool runLine(const std::string& line) {
  // The outcome is read from the thread error alone, so an error still pending when the line has
  // run counts as its failure.
  vstring text = vstringOf(line);
  theCommandProcessor().dispatch(text, nullptr, false);
  return !threadErrorPending();
}

}  // namespace

bool prepareLinkDestination(IXAutomation& link, LinkDestination& d, int32_t n) {
  // A null book means a new workfile. With workfileName "sales", pageName "q" and n = 12 the line
  // is "wfcreate(wf=sales, page=q) u 12"; without a workfile name the page name is left out too.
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
  // An existing page is taken as it is, and n plays no part.
  if (d.page != nullptr) {
    d.book->activatePage(d.page);
    (void)setActivePage(d.page);
    return true;
  }
  (void)setActivePage(d.book->currentPage());
  // The line names no workfile, which is why a page of d.book is made active before it runs.
  if (!runLine("pagecreate(page=" + d.pageName + ") u " + std::to_string(n))) {
    threadErrorClear();
    link.failWith(2236, "'" + d.pageName + "'", "");
    return false;
  }
  d.page = d.book->findPageByName(vstringOf(d.pageName));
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
  // The index is the code, so the order of the words must stay: "series" gives 3. The comparison
  // is exact; callers trim and lower-case first.
  for (int32_t i = 0; i < 10; ++i)
    if (word == words[i]) return i;
  return -1;
}

bool putModeProtects(XOptionParser& parser, bool& protect) {
  protect = false;
  if (!parser.hasOption("mode", false)) return true;
  const std::string m = asciiLowerCopy(trimmedText(parser.optionValue("mode"), BlankSet::kTextBlank));
  if (m == "protect" || m == "p") {
    protect = true;
    return true;
  }
  return m == "overwrite" || m == "o";
}

workfile* putSourcePage(XOptionParser& parser, int32_t& code, std::string& subject) {
  workfile* page = activePage();
  workbook* book = page != nullptr ? page->workbookOf() : nullptr;
  // wf= replaces both the workfile and the page, so a page= is then looked up in that workfile and
  // not in the active one.
  if (parser.hasOption("wf", false)) {
    book = openWorkbookNamed(parser.optionValue("wf"));
    if (book == nullptr) {
      code = 2214;
      subject = parser.optionValue("wf");
      return nullptr;
    }
    page = book->currentPage();
  } else if (page == nullptr) {
    code = 20;
    subject.clear();
    return nullptr;
  }
  if (parser.hasOption("page", false)) {
    page = book != nullptr ? book->findPageByName(vstringOf(parser.optionValue("page"))) : nullptr;
    if (page == nullptr) {
      code = 2214;
      subject = parser.optionValue("page");
      return nullptr;
    }
  }
  return page;
}

std::string namePatternFor(std::string pattern, std::string_view name) {
  // The search goes on behind the inserted name, so a * inside the name is not replaced again:
  // "x_*_*" with "gdp" gives "x_gdp_gdp".
  for (size_t at = pattern.find('*'); at != std::string::npos; at = pattern.find('*', at + name.size()))
    pattern.replace(at, 1, name);
  return pattern;
}

}  // namespace tamrix
