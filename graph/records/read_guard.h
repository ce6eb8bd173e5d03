#pragma once
// The bound on nested graph records of one read: member graphs and nested
// attribute sets refer to records of their own, and a damaged file could
// make them refer back to a record already read, or nest without end.

#include <cstdint>
#include <vector>

namespace tamrix {

class GraphReadGuard {
 public:
  static constexpr int32_t kMaxDepth = 40;
  // Enters the record at the position: error 51 when it was read before in
  // this read, or the nesting is too deep.
  explicit GraphReadGuard(int32_t position);
  ~GraphReadGuard();
  GraphReadGuard(const GraphReadGuard&) = delete;
  GraphReadGuard& operator=(const GraphReadGuard&) = delete;
  bool entered() const { return entered_; }

 private:
  bool entered_ = false;
};

}  // namespace tamrix
