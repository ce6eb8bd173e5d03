#pragma once
// The databases of the search order, as a page's automatic series fetch
// sees them: a name goes in, a new series of the current page comes out.
// Until database objects exist no database is configured, and a fetch
// finds nothing.

#include <cstdint>
#include <memory>

namespace tamrix {

class nobject;
class vstring;

// How a fetched series keeps its values.
namespace fetchmode {
inline constexpr int32_t kCopy = 1;
inline constexpr int32_t kDefault = 3;
inline constexpr int32_t kLink = 4;
}  // namespace fetchmode

class SearchDatabases {
 public:
  virtual ~SearchDatabases() = default;
  // A new, unnamed-in-the-page series of the current page holding the data
  // of the name from the first database of the search order that has it;
  // null when none has it (the database's error may be pending). The caller
  // owns it.
  virtual nobject* fetchSeries(const vstring& name, int32_t mode) = 0;
};

// The installed search order; without one, the empty search order.
SearchDatabases& searchDatabases();
// Installs a search order and returns the one it replaces (null for the
// empty one); null installs the empty one again.
std::unique_ptr<SearchDatabases> installSearchDatabases(std::unique_ptr<SearchDatabases> databases);

}  // namespace tamrix
