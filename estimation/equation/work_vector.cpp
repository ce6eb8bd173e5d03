/*
 * Keeps a vector and its observation frame at one length: the frame is replaced only after the
 * elements have been resized without error.
 */
#include "estimation/equation/work_vector.h"

#include "matrix/views/dbl_vector.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {

WorkVector::WorkVector(int32_t n) : Vector(n, true, true) { observations_ = std::make_unique<sample>(nullptr, n, nullptr); }

WorkVector::~WorkVector() = default;

void WorkVector::recreate(int32_t n) {
  if (resizeFill(1, n, 0.0, false) == 0 || threadErrorPending()) return;
  observations_ = std::make_unique<sample>(nullptr, n, nullptr);
}

void WorkVector::copyFrom(const DblVector& source) {
  if (threadErrorPending()) return;
  if (source.length != elementCount()) {
    recreate(source.length);
    // Without this check a failed resize would let the loop write source.length values into
    // storage of another length.
    if (threadErrorPending() || elementCount() != source.length) return;
  }
  double* out = elements();
  for (int32_t i = 0; i < source.length; ++i) out[i] = source[i];
}

}  // namespace tamrix
