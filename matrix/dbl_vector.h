#pragma once
// A strided view of doubles: a data pointer, a stride in elements and a
// length, with a shared hold on the storage it views when it owns any.
// Views over storage that others own hold nothing.

#include <cstdint>
#include <memory>

namespace tamrix {

class DblVector {
 public:
  DblVector() = default;
  // A view over the caller's storage, which must outlive it.
  DblVector(double* data, int32_t stride, int32_t length) : data_(data), stride_(stride), length_(length) {}

  // Makes this a view of n new doubles (stride 1, all 0) that it owns,
  // dropping what it viewed before. False with error 4 pending when memory
  // runs out; the view is then empty.
  [[nodiscard]] bool allocate(int32_t n);

  // Sets every element to the value.
  DblVector& fill(double value);

  double* data() const { return data_; }
  int32_t stride() const { return stride_; }
  int32_t length() const { return length_; }
  // Element k, 0-based.
  double& operator[](int32_t k) const { return data_[static_cast<int64_t>(k) * stride_]; }

 private:
  std::shared_ptr<double[]> storage_;
  double* data_ = nullptr;
  int32_t stride_ = 1;
  int32_t length_ = 0;
};

}  // namespace tamrix
