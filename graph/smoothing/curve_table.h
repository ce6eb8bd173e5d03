#pragma once
// The table a smoothing or distribution routine returns: equal-length
// columns, the first holding the evaluation points (a grid or sorted data)
// and the others one curve each.

#include <cstdint>
#include <vector>

namespace tamrix {

struct CurveTable {
  std::vector<std::vector<double>> columns;

  int32_t rows() const { return columns.empty() ? 0 : static_cast<int32_t>(columns.front().size()); }
  int32_t cols() const { return static_cast<int32_t>(columns.size()); }
  // rows x cols, every element `value`.
  void reset(int32_t rowCount, int32_t colCount, double value) {
    columns.assign(static_cast<size_t>(colCount), std::vector<double>(static_cast<size_t>(rowCount), value));
  }
};

// The grid of M points from lo to hi: step (hi - lo)/max(M - 1, 1), the
// last point hi itself so that rounding never moves the end.
std::vector<double> smoothingGrid(int32_t m, double lo, double hi);
// Fit i of a bracketed set uses the parameter times 0.5, 1 or 1.5.
inline double bracketedParameter(double p, int32_t i, bool bracketed) {
  return bracketed ? p * (1.0 + (i - 1) / 2.0) : p;
}

}  // namespace tamrix
