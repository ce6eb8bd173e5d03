#pragma once
// What lag ranges and lag-window exclusion read of a list of series or
// matrix objects: its members' lags and how its rows are counted. Variable
// lists implement it.

#include <cstdint>

namespace tamrix {

class VarListLags {
 public:
  virtual ~VarListLags() = default;

  [[nodiscard]] virtual int32_t memberCount() const = 0;
  // The lag with which member i is read (negative for lags, positive for leads).
  [[nodiscard]] virtual int32_t memberLag(int32_t i) const = 0;
  // True for a list of series, whose rows are the observations of a page.
  [[nodiscard]] virtual bool isObservationIndexed() const = 0;
  // The number of rows of a list of matrix objects.
  [[nodiscard]] virtual int32_t rowCount() const = 0;
};

}  // namespace tamrix
