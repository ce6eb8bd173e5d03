#include "data/series/series_database_link.h"

#include "data/series/series.h"
#include "objects/databases/database_links.h"
#include "objects/expression_dependency.h"
#include "objects/page.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool linkSeriesToDatabase(series& s, const vstring& text, bool resolve) {
  if (threadErrorPending()) return false;
  if (text.isEmpty() && s.dependencySpecification() == nullptr) return false;
  vstring link(text);
  if (resolve) {
    const int32_t answer = databaseLinks().resolveLinkText(link);
    if (answer == kLinkTextDeclined) {
      s.dropDefinition();
      return false;
    }
    if (answer != kLinkTextResolved || threadErrorPending()) return false;
  }
  s.setKind(serieskind::kDatabaseLink);
  // The link is not a formula: what compiling it as one reports is no error
  // of the link.
  (void)s.makeDependencySpec(link, depkind::kDatabaseLink, currentPage(), false);
  threadErrorClear();
  s.setHeaderSpecText(link);
  s.setKind(serieskind::kDatabaseLink);
  s.recordDefinitionHistory();
  return true;
}

}  // namespace tamrix
