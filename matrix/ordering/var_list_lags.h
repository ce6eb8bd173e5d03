#pragma once
// What lag ranges, lag-window exclusion and the per-member kernels read of
// a list of series or matrix objects: its members with their lags and how
// its rows are counted. Variable lists implement it.

#include <cstdint>

namespace tamrix {

class vmatrix;

class VarListLags {
 public:
  virtual ~VarListLags() = default;

  [[nodiscard]] virtual int32_t memberCount() const = 0;
  // The lag with which member i is read (negative for lags, positive for leads).
  [[nodiscard]] virtual int32_t memberLag(int32_t i) const = 0;
  // Member i itself (a series, alpha series or matrix object); null when
  // the list cannot give it.
  [[nodiscard]] virtual vmatrix* memberObject(int32_t i) const = 0;
  // True for a list of series, whose rows are the observations of a page.
  [[nodiscard]] virtual bool isObservationIndexed() const = 0;
  // The number of rows of a list of matrix objects.
  [[nodiscard]] virtual int32_t rowCount() const = 0;
};

}  // namespace tamrix
