#pragma once
// The actual, fitted and residual values of an estimation with a plot of
// the residuals, one row per page observation (those outside the residual
// sample hidden). Cells are computed from the values when asked.

#include <cstdint>
#include <vector>

#include "output/table/table.h"

namespace tamrix {

class vsample;

class ResidTable : public Table {
 public:
  struct Values {
    std::vector<double> actual;     // one per page observation
    std::vector<double> residuals;  // one per page observation, NA outside the sample
    std::vector<bool> included;     // the residual sample
    // The S.E. of the regression that draws the band lines; 0 for a
    // weighted estimation or when it is NA.
    double bandWidth = 0.0;
  };
  // `range` labels the observations and must outlive the table.
  ResidTable(Values values, const vsample& range);
  cell* cellAt(int32_t c, int32_t r) override;
  bool isSheet() const override { return true; }

  double plotScale() const { return scale_; }
  double plotOrigin() const { return origin_; }

 private:
  // The plot position of a residual, or 255 for none.
  uint8_t positionOf(int32_t obs) const;

  Values values_;
  const vsample& range_;
  double scale_ = 0.0;
  double origin_ = 128.0;
};

}  // namespace tamrix
