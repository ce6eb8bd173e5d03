/*
 * Recognises texts that name one database entry and turns a series into a link to such an entry.
 * Linking first lets the database service rewrite the text if asked, then builds the dependency
 * record, header text and history from the rewritten copy.
 */
#include "data/series/series_database_link.h"

#include <string>
#include <string_view>

#include "data/series/series.h"
#include "objects/databases/database_links.h"
#include "objects/expression_dependency.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool hasDatabaseEntryShape(const vstring& text) {
  const std::string_view whole = text.view();
  // The first "::" splits the text: "usdb::gdp" gives the name GDP and the database usdb, and
  // "::gdp" passes with an empty database part.
  const size_t colons = whole.find("::");
  vstring name(std::string(colons == std::string_view::npos ? whole : whole.substr(colons + 2)).c_str());
  name.upperCaseAll();
  if (name.isEmpty() || isValidObjectName(name, false) != 0) return false;
  if (colons == std::string_view::npos) return true;
  vstring database(std::string(whole.substr(0, colons)).c_str());
  (void)database.toBaseFileName();
  return database.view().find(' ') == std::string_view::npos;
}

bool linkSeriesToDatabase(series& s, const vstring& text, bool resolve) {
  if (threadErrorPending()) return false;
  // An empty text is accepted only when the series already has a specification.
  if (text.isEmpty() && s.dependencySpecification() == nullptr) return false;
  vstring link(text);
  if (resolve) {
    const int32_t answer = databaseLinks().resolveLinkText(link);
    if (answer == kLinkTextDeclined) {
      s.dropDefinition();
      return false;
    }
    // Nothing has been changed yet at this point, so the series keeps its former definition.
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
