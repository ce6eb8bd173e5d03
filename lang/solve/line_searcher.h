#pragma once
// One-dimensional root searches over a value that the objective reads in
// place: a model's control series or add factor at one observation, for
// instance. The searcher varies the value through the reference it is
// given, so whatever the objective computes sees each trial; the search
// itself is the bracketing search and Brent root finder of scalar_root.h.

#include <cstdint>

#include "stats/optimization/scalar_root.h"

namespace tamrix {

class LineSearcher : public SharedPointFunction {
 public:
  // The objective at observation t for the value as it stands; NA when it
  // cannot be computed there.
  virtual double objective(int32_t t) = 0;
  double evaluate(int32_t argument) override { return objective(argument); }

  // Brackets a root of the objective starting around x. True with a sign
  // change between low and high; false (no error left pending) when none
  // was found.
  bool bracket(double& low, double& high, double& x, int32_t t);
  // Finds the root inside [low, high] and leaves it in x, with the
  // objective last evaluated there; false (no error pending) on failure.
  bool findRoot(double low, double high, double& x, int32_t t);

  double tolerance = 1e-12;
};

}  // namespace tamrix
