/*
 * Keeps one factory pointer that makeCompiledExpression calls for each new expression, so a
 * factory has to be installed first; installing hands back the previous pointer, which a caller
 * can reinstall later.
 */
#include "runtime/compiled_expression.h"

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

CompiledExpressionFactory installedFactory = nullptr;

}  // namespace

CompiledExpressionFactory installCompiledExpressionFactory(CompiledExpressionFactory factory) {
  const CompiledExpressionFactory previous = installedFactory;
  installedFactory = factory;
  return previous;
}

std::unique_ptr<CompiledExpression> makeCompiledExpression() {
  if (installedFactory == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  return installedFactory();
}

}  // namespace tamrix
