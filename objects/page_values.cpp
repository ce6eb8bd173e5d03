/*
 * Default value accessors that set the thread's type mismatch error and return a neutral result,
 * for classes that do not override them.
 */
#include "objects/page_values.h"

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {}  // namespace

double PageValueObject::scalarValue() const {
  threadErrorSet(errorcode::kTypeMismatch);
  // The result alone does not show failure; the pending error does.
  return NA;
}

void PageValueObject::copyToDoubles(std::span<double> /*target*/, bool /*allRequired*/) const {
  // The target keeps its old contents.
  threadErrorSet(errorcode::kTypeMismatch);
}

int32_t PageValueObject::elementCount() const {
  threadErrorSet(errorcode::kTypeMismatch);
  return 0;
}

void PageValueObject::setElement(int32_t /*index*/, double /*value*/) {
  threadErrorSet(errorcode::kTypeMismatch);
}

vstring& PageValueObject::memberText() const {
  threadErrorSet(errorcode::kTypeMismatch);
  // A reference must outlive the call, so a cleared thread temporary is returned, whose slot later
  // temporaries may reuse.
  return nextTempString().clear();
}

vstring& PageValueObject::textValue() const {
  threadErrorSet(errorcode::kTypeMismatch);
  return nextTempString().clear();
}

}  // namespace tamrix
