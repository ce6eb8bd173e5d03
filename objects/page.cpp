#include "objects/page.h"

#include <algorithm>
#include <vector>

namespace tamrix {
namespace {

Page* installedPage = nullptr;

std::vector<Page*>& pageRegistry() {
  static std::vector<Page*> pages;
  return pages;
}

}  // namespace

Page* currentPage() { return installedPage; }

Page* setCurrentPage(Page* page) {
  Page* previous = installedPage;
  installedPage = page;
  setActivePageLookup(page);
  setActivePageLagContext(page);
  return previous;
}

std::span<Page* const> openPages() { return pageRegistry(); }

void addOpenPage(Page* page) { pageRegistry().push_back(page); }

void removeOpenPage(const Page* page) {
  std::vector<Page*>& pages = pageRegistry();
  pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
}

}  // namespace tamrix
