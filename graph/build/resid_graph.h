#pragma once
// The residual graph of an equation: its residuals (standardized when
// asked) with lines at zero and at plus and minus the standard error of the
// regression, or the actual and fitted values beside the residuals.

#include <cstdint>

#include "graph/model/graph.h"

namespace tamrix {

class Equation;

class ResidGraph : public Graph {
 public:
  // Mode 0 actual, fitted and residual; 1 residuals; 2 standardized residuals.
  ResidGraph(Equation* equation, int32_t mode);
  // The graph again from the equation's current estimates.
  virtual void rebuild();

  Equation* equation = nullptr;
  int32_t standardized = 0;
  int32_t showActualFitted = 0;
  int32_t weighted = 0;
};

// Installs the residual graph entry of the equation views.
void registerResidualGraphEntry();

}  // namespace tamrix
