/*
 * Each function charges a penalty on k against twice the log likelihood and scales the result by
 * the number of observations.
 */
#include "estimation/handlers/information_criteria.h"

#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {

double akaikeCriterion(double logL, double k, double n) {
  if (isNA(logL) || isNA(n) || !(n > 0.0)) return NA;
  return (2.0 * k - 2.0 * logL) / n;
}

double schwarzCriterion(double logL, double k, double n) {
  if (isNA(logL) || isNA(n) || !(n > 0.0)) return NA;
  return (k * std::log(n) - 2.0 * logL) / n;
}

double hannanQuinnCriterion(double logL, double k, double n) {
  // ln ln n needs n above 1: at n = 1 ln n is 0, whose logarithm is infinite.
  if (isNA(logL) || isNA(n) || !(n > 1.0)) return NA;
  return (2.0 * k * std::log(std::log(n)) - 2.0 * logL) / n;
}

}  // namespace tamrix
