#pragma once
// The information criteria of the likelihood-based estimators: logL the
// log likelihood, k the coefficients, n the observations. NA when logL or n
// is NA, or n is too small for the criterion.

#include <cstdint>

namespace tamrix {

// (2k - 2 logL) / n; NA when n <= 0.
double akaikeCriterion(double logL, double k, double n);
// (k ln n - 2 logL) / n; NA when n <= 0.
double schwarzCriterion(double logL, double k, double n);
// (2k ln ln n - 2 logL) / n; NA when n <= 1.
double hannanQuinnCriterion(double logL, double k, double n);

}  // namespace tamrix
