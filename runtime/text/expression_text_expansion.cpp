/*
 * Keeps one replacement function for the whole process and forwards expansion requests to it.
 */
#include "runtime/text/expression_text_expansion.h"

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

ExpressionTextExpander installedExpander = nullptr;

}  // namespace

// The returned value lets a caller restore the earlier replacement later.
ExpressionTextExpander installExpressionTextExpander(ExpressionTextExpander expander) {
  const ExpressionTextExpander previous = installedExpander;
  installedExpander = expander;
  return previous;
}

void expandExpressionText(vstring& text) {
  if (threadErrorPending()) return;
  if (installedExpander == nullptr) {
    // The text stays unchanged in this case.
    threadErrorSet(errorcode::kInternal);
    return;
  }
  installedExpander(text);
}

}  // namespace tamrix
