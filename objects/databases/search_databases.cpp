#include "objects/databases/search_databases.h"

namespace tamrix {
namespace {

// No database configured: nothing is found.
class EmptySearchOrder final : public SearchDatabases {
 public:
  nobject* fetchSeries(const vstring& /*name*/, int32_t /*mode*/) override { return nullptr; }
};

std::unique_ptr<SearchDatabases>& installedSearchDatabases() {
  static std::unique_ptr<SearchDatabases> databases;
  return databases;
}

}  // namespace

SearchDatabases& searchDatabases() {
  static EmptySearchOrder empty;
  SearchDatabases* current = installedSearchDatabases().get();
  return current != nullptr ? *current : empty;
}

std::unique_ptr<SearchDatabases> installSearchDatabases(std::unique_ptr<SearchDatabases> databases) {
  std::unique_ptr<SearchDatabases> previous = std::move(installedSearchDatabases());
  installedSearchDatabases() = std::move(databases);
  return previous;
}

}  // namespace tamrix
