#pragma once
// Index lists and series views over test-owned storage, for the tests of the
// kernels that take an observation list.

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"

namespace tamrix::testing {

// An index list with room of its own.
struct List {
  std::vector<int32_t> store;
  IntVector view;
  explicit List(std::vector<int32_t> entries) : store(std::move(entries)) {
    view = IntVector::overData(store.data(), static_cast<int32_t>(store.size()));
  }
  static List upTo(int32_t n) {
    std::vector<int32_t> e(static_cast<size_t>(n));
    std::iota(e.begin(), e.end(), 0);
    return List(e);
  }
  std::vector<int32_t> entries() const { return {store.begin(), store.begin() + view.length}; }
};

inline ObjectDblVector seriesOver(std::vector<double>& data) {
  ObjectDblVector v;
  v.data = data.data();
  v.length = static_cast<int32_t>(data.size());
  return v;
}

}  // namespace tamrix::testing
