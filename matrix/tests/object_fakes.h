#pragma once
// Small workfile-like objects for the tests of the views over object data:
// columns of doubles with a row count, read through the matrix interface,
// optionally a series (page observations), a group (columns read at lags)
// or a matrix object. Each column lies inside NaN padding, so that a read
// past it shows.

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/object.h"
#include "runtime/vmatrix.h"

namespace tamrix::testing {

enum class ObjectKind { kSeries, kGroup, kMatrix };

class FakeDataObject : public object, public vmatrix {
 public:
  static constexpr int32_t kPad = 8;

  // lags: one per column for a group (column j is its series read at lags[j]).
  FakeDataObject(ObjectKind kind, std::vector<std::vector<double>> columns, std::vector<int32_t> lags = {})
      : kind_(kind), lags_(std::move(lags)) {
    rows_ = columns.empty() ? 0 : static_cast<int32_t>(columns[0].size());
    for (auto& c : columns) {
      std::vector<double> padded(c.size() + 2 * kPad, std::nan(""));
      std::copy(c.begin(), c.end(), padded.begin() + kPad);
      storage_.push_back(std::move(padded));
    }
    lags_.resize(storage_.size(), 0);
    starts_.resize(storage_.size());
  }

  bool isSeriesLike() const override { return kind_ == ObjectKind::kSeries; }
  bool isGroup() const override { return kind_ == ObjectKind::kGroup; }

  double* const* columnPointers(int32_t rowOffset) override {
    for (size_t j = 0; j < storage_.size(); ++j)
      starts_[j] = base(static_cast<int32_t>(j)) + lags_[j] + rowOffset;
    return starts_.data();
  }
  int32_t columnCount() const override { return static_cast<int32_t>(storage_.size()); }
  int32_t rowCount() const override { return rows_; }
  int32_t columnOffset(int32_t column) const override { return lags_[static_cast<size_t>(column)]; }
  double* elementAddress(int32_t column, int32_t row) const override {
    return const_cast<double*>(base(column)) + lags_[static_cast<size_t>(column)] + row;
  }

  // The start of column j's own series (lag 0).
  double* base(int32_t j) { return storage_[static_cast<size_t>(j)].data() + kPad; }
  const double* base(int32_t j) const { return storage_[static_cast<size_t>(j)].data() + kPad; }

 private:
  ObjectKind kind_;
  int32_t rows_ = 0;
  std::vector<std::vector<double>> storage_;
  std::vector<int32_t> lags_;
  std::vector<double*> starts_;
};

}  // namespace tamrix::testing
