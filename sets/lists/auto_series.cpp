/*
 * Turns a list text into the series that stands for it. A database name is handed to the search
 * databases; other text is compiled as an expression and evaluated at each observation into an
 * unnamed formula series. An error already pending stops the work at the start, and a finished
 * series is released to the caller with its keep flag set.
 */
#include "sets/lists/auto_series.h"

#include <memory>
#include <string_view>

#include "data/series/series.h"
#include "objects/databases/search_databases.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

bool isDatabaseSeriesName(const vstring& text) {
  const std::string_view all = text.view();
  const size_t at = all.find("::");
  // "::X" has no database part, so it is not a database name.
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view before = all.substr(0, at);
  if (before.find(' ') != std::string_view::npos) return false;
  const vstring after(std::string(all.substr(at + 2)).c_str());
  // isValidObjectName gives 0 for a valid name.
  return !after.isEmpty() && isValidObjectName(after, false) == 0;
}

nobject* pageAutoSeries(const vstring& text, int32_t mode) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  if (isDatabaseSeriesName(text)) {
    nobject* fetched =
        searchDatabases().fetchSeries(text, mode == 2 ? fetchmode::kLink : fetchmode::kDefault);
    if (fetched == nullptr) {
      // A more exact error left by the fetch is kept.
      if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotFound, text, vstring());
      return nullptr;
    }
    fetched->setKeepFlag();
    return fetched;
  }
  const std::unique_ptr<CompiledExpression> compiled = makeCompiledExpression();
  if (compiled == nullptr) return nullptr;
  CompiledExpression& e = *compiled;
  // A name that names nothing is an error, as in any other expression.
  if (!e.compileText(text, exprcompile::kNamesMustExist)) return nullptr;
  e.bindData(true);
  if (threadErrorPending()) return nullptr;
  e.setEvaluationMode(true);
  auto made = std::make_unique<series>(serieskind::kFormula);
  if (threadErrorPending()) return nullptr;
  made->setHeaderSpecText(text);
  double* values = made->elements();
  const int32_t n = made->obsCount();
  for (int32_t t = 0; t < n; ++t) {
    values[t] = e.evaluateAt(t);
    // An observation that cannot be computed is NA carrying the code of the
    // failure (the series is unnamed); the series still stands.
    if (threadErrorPending()) {
      // Code 999 abandons the whole series and stays pending; other failures cost only their own
      // observation.
      if (currentThreadErrorCode() == 999) return nullptr;
      if (isNA(values[t])) values[t] = nanFromThreadError();
      // Without this, the next observation would be taken as failed too.
      threadErrorClear();
    }
  }
  made->setKeepFlag();
  return made.release();
}

}  // namespace tamrix
