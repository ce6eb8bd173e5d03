#include "data/scalar/scalar.h"

#include <algorithm>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kMissingRequired = 704;

}  // namespace

int32_t Scalar::typeCode() const { return typecode::kScalar; }

int32_t Scalar::valueKind() const { return typecode::kScalar; }

void Scalar::setValue(double value) {
  value_ = value;
  touch();
}

void Scalar::copyToDoubles(std::span<double> target, bool allRequired) const {
  if (threadErrorPending()) return;
  if (allRequired && isNA(value_)) {
    threadErrorSet(kMissingRequired);
    return;
  }
  std::fill(target.begin(), target.end(), value_);
}

}  // namespace tamrix
