#include "estimation/optimizer/specification_error.h"

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool invalidSpecification(const std::string& detail) {
  // The detail is a sentence of its own after "Invalid specification", not
  // its continuation.
  if (!threadErrorPending())
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(("- " + detail).c_str()));
  return false;
}

}  // namespace tamrix
