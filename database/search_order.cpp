/*
 * Answers a request for a series by name with a database fetch, and returns the object taken out
 * of its page, or null. A name with "::" goes to fetchNamed, a bare one to fetchBySearch, and both
 * place into a scratch page that lives only for the call. The placing reads the process's transfer
 * state, so that state is set up before the fetch and put back after it.
 */
#include "database/search_order.h"

#include <memory>
#include <string>
#include <utility>

#include "database/db_registry.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "objects/databases/search_databases.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/files/helper_workfile.h"

namespace tamrix {
namespace {

class RegistrySearchOrder final : public SearchDatabases {
 public:
  nobject* fetchSeries(const vstring& name, int32_t mode) override {
    Page* page = currentPage();
    if (page == nullptr || threadErrorPending()) return nullptr;
    const std::string text(name.view());
    const size_t colons = text.find("::");
    if (colons == std::string::npos && !databaseRegistry().autoSearchActive()) return nullptr;
    // "usdb::gdp" gives the object name "GDP" here and the database "usdb" below.
    const std::string objectName = asciiUpperCopy(colons == std::string::npos ? text : text.substr(colons + 2));

    // The fetch places into a scratch page of the page's range, so that it
    // converts to the page's frequency without touching the page itself.
    HelperWF scratch(page->range(), page->obsCount(), 4);
    TransferState& state = transferState();
    const TransferState saved = state;
    state.reset();
    state.quietNames = true;
    state.fromDatabase = true;
    state.linkFlag = mode == fetchmode::kLink ? 1 : 0;
    const bool fetched =
        colons == std::string::npos
            ? fetchBySearch(scratch, vstring(objectName.c_str()), 0)
            : fetchNamed(scratch, vstring(objectName.c_str()), vstring(text.substr(0, colons).c_str()), 0);
    // Restored before the first return after the fetch, so a failed fetch too leaves the caller's
    // transfer settings as they were.
    state = saved;
    if (!fetched || threadErrorPending()) return nullptr;

    nobject* found = nullptr;
    for (int32_t i = 0; i < scratch.objects().count() && found == nullptr; ++i) {
      auto* candidate = dynamic_cast<nobject*>(scratch.objects().at(i));
      if (candidate != nullptr && candidate->name() != nullptr && asciiEqualsNoCase(candidate->name(), objectName))
        found = candidate;
    }
    if (found == nullptr || !found->isSeriesLike()) return nullptr;
    {
      // The removal works on the active page, so the scratch page has to be active for it.
      ActivePageScope scope(&scratch);
      if (!found->removeFromActivePage()) return nullptr;
    }
    return found;
  }
};

}  // namespace

void installRegistrySearchOrder() { (void)installSearchDatabases(std::make_unique<RegistrySearchOrder>()); }

}  // namespace tamrix
