#pragma once
// The working fields of least squares with ARMA errors that live with the
// estimation handler: the three series of the driver, the derivative matrix
// and the reusable arrays of the numeric MA derivatives.

#include <cstdint>
#include <vector>

namespace tamrix {

struct ArmaWork {
  // By observation of the page: the structural residuals u, the AR-filtered
  // residuals v and the innovations e.
  std::vector<double> u;
  std::vector<double> v;
  std::vector<double> e;
  // n rows, k + 1 columns, column-major: the innovations, then minus the
  // derivatives of the innovations by each coefficient.
  std::vector<double> derivatives;
  // Its projection on the instruments (two-stage least squares), or its
  // weighted moment rows L'Z'D / sqrt(n) (GMM).
  std::vector<double> projected;
  // GMM's weighting W = L L' as the factor L (lower triangle packed by
  // columns); empty for the projection of two-stage least squares.
  std::vector<double> momentFactor;
  bool useProjection = false;
  // One work array of n + 2q doubles per perturbed filtering (+h, -h, +h/2,
  // -h/2), which the filtering of the columns after them takes again (one
  // a part), and the perturbed expanded MA coefficients (4 rows).
  std::vector<std::vector<double>> filterWork;
  std::vector<std::vector<double>> perturbed;
  // The MA derivative mode: fast (two filterings per coefficient) or
  // accurate (four, with the Richardson pass).
  bool fastMode = false;
  // Set after the optimizer's first iteration once its convergence measure
  // falls below 0.1: the MA step shrinks to 0.00001.
  bool smallStep = false;
};

}  // namespace tamrix
