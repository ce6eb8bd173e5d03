/*
 * Switches the current page together with its lookup and lag context, and keeps the list of open
 * pages, whose pointers it does not own.
 */
#include "objects/page.h"

#include <algorithm>
#include <vector>

#include "objects/sample_range.h"

namespace tamrix {
namespace {

std::vector<Page*>& pageRegistry() {
  static std::vector<Page*> pages;
  return pages;
}

}  // namespace

Page* setCurrentPage(Page* page) {
  Page* previous = theCurrentPage;
  theCurrentPage = page;
  setActivePageLookup(page);
  setActivePageLagContext(page);
  return previous;
}

// The span views the registry's own storage, so adding or removing a page invalidates it.
std::span<Page* const> openPages() { return pageRegistry(); }

void addOpenPage(Page* page) { pageRegistry().push_back(page); }

void removeOpenPage(const Page* page) {
  std::vector<Page*>& pages = pageRegistry();
  pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
}

const vsample& currentSampleOrRange(const Page& page) {
  // With no current sample the cast of null yields null, and the range is returned.
  if (const auto* current = dynamic_cast<const vsample*>(page.currentSample())) return *current;
  return page.range();
}

}  // namespace tamrix
