#include "workfile/active_page.h"

namespace tamrix {
namespace {

ActivePage* installedPage = nullptr;

}  // namespace

ActivePage* activePage() { return installedPage; }

ActivePage* setActivePage(ActivePage* page) {
  ActivePage* previous = installedPage;
  installedPage = page;
  setActivePageLookup(page);
  return previous;
}

}  // namespace tamrix
