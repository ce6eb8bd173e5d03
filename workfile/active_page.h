#pragma once
// The active workfile page as code outside the workfile reaches it: the
// lookups by name that the runtime's text helpers make (page_lookup.h), and
// its lag rules that the matrix engine reads (lag_context.h). The workfile
// installs its active page here; with none installed no workfile is open.

#include "runtime/text/page_lookup.h"
#include "runtime/type_codes.h"

namespace tamrix {

class ActivePage : public PageLookup {};

// The active page; null when no workfile is open.
ActivePage* activePage();
// Makes `page` the active one (its lookup too) and returns the one it replaces.
ActivePage* setActivePage(ActivePage* page);

}  // namespace tamrix
