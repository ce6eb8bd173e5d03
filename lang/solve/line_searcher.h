#pragma once
// One-dimensional root searches over a value that the objective reads in
// place: a model's control series at one observation, for instance. The
// searcher varies the value through the reference it is given, so whatever
// the objective computes sees each trial.

#include <cstdint>

namespace tamrix {

class LineSearcher {
 public:
  virtual ~LineSearcher() = default;

  // The objective at observation t for the value as it stands; NA when it
  // cannot be computed there.
  virtual double objective(int32_t t) = 0;

  // Brackets a root of the objective, starting at x and stepping out on
  // both sides with growing steps. True with low < high and a sign change
  // between them (low == high when x is a root); x is put back as it was.
  bool bracket(double& low, double& high, double& x, int32_t t);
  // Finds the root inside [low, high] (Brent's method) and leaves it in x,
  // with the objective last evaluated there. False when the objective fails
  // inside the bracket or the search does not converge.
  bool findRoot(double low, double high, double& x, int32_t t);

  // Relative tolerance of the root and the iteration limits.
  double tolerance = 1e-12;
  int32_t maxExpansions = 60;
  int32_t maxIterations = 200;
};

}  // namespace tamrix
