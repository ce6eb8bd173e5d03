#pragma once
// One row of the variance coefficient table of a multivariate ARCH System.

namespace tamrix {

// Value, standard error, z-statistic and two-sided normal probability (NA
// where undefined).
struct ArchCoefficientRow {
  double value;
  double se;
  double z;
  double prob;
};

}  // namespace tamrix
