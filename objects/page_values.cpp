#include "objects/page_values.h"

#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kTypeMismatch = 227;

}  // namespace

double PageValueObject::scalarValue() const {
  threadErrorSet(kTypeMismatch);
  return NA;
}

void PageValueObject::copyToDoubles(std::span<double> /*target*/, bool /*allRequired*/) const {
  threadErrorSet(kTypeMismatch);
}

int32_t PageValueObject::elementCount() const {
  threadErrorSet(kTypeMismatch);
  return 0;
}

void PageValueObject::setElement(int32_t /*index*/, double /*value*/) { threadErrorSet(kTypeMismatch); }

vstring& PageValueObject::memberText() const {
  threadErrorSet(kTypeMismatch);
  return nextTempString().clear();
}

vstring& PageValueObject::textValue() const {
  threadErrorSet(kTypeMismatch);
  return nextTempString().clear();
}

}  // namespace tamrix
