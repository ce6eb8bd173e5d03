#pragma once
// A scratch column of the estimation code: a vector whose elements lie over
// a frame of the current page's date base, so that what it holds can be
// read back observation by observation like a series of that length.

#include <cstdint>
#include <memory>

#include "data/matrix/vector.h"

namespace tamrix {

class DblVector;
class sample;

class WorkVector : public Vector {
 public:
  // n zeros over a frame of n observations.
  explicit WorkVector(int32_t n);
  ~WorkVector() override;

  // Takes the source's elements, read with its stride, into this vector
  // with stride 1; a source of another length first re-creates the vector
  // and its frame at that length. A pending error leaves it as it was.
  void copyFrom(const DblVector& source);

  // The frame the elements lie over; its included count is the length.
  const sample& observations() const { return *observations_; }

 private:
  void recreate(int32_t n);

  std::unique_ptr<sample> observations_;
};

}  // namespace tamrix
