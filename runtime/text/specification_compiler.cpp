/*
 * Keeps one process-wide function pointer through which specification texts are compiled, so a
 * compiler has to be installed before the first request.
 */
#include "runtime/text/specification_compiler.h"

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

SpecificationCompiler installedCompiler = nullptr;

}  // namespace

SpecificationCompiler installSpecificationCompiler(SpecificationCompiler compiler) {
  const SpecificationCompiler previous = installedCompiler;
  installedCompiler = compiler;
  return previous;
}

bool compileSpecificationTerms(const vstring& text, SpecificationTerms& terms) {
  // Cleared first, so counts of an earlier equation do not survive a call without a compiler.
  terms = SpecificationTerms{};
  if (installedCompiler == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return installedCompiler(text, terms);
}

}  // namespace tamrix
