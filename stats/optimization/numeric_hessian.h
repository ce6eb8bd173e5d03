#pragma once
// The Hessian of a function of a few parameters by differences: central
// differences at steps of 2% of each parameter's scale (its size, or below
// 1 the move that changes the function by a unit, up to 1; at most 30 such
// moves), halved up to three times and extrapolated to the step zero
// (Richardson), each entry stopping where the extrapolation has settled or
// rounding takes over. A step whose points leave the function's domain is
// halved until they do not. The estimators whose maximisers want a Hessian
// they do not form (the closing check of a maximum, a covariance by second
// derivatives) all take it from here.

#include <functional>
#include <span>
#include <vector>

namespace tamrix {

// The function at a point: NA, or any value that is not finite, where it
// cannot be had (outside its domain).
using DifferencedFunction = std::function<double(std::span<const double>)>;
// Its gradient at a point into the vector (k values); false where it
// cannot be had.
using DifferencedGradient = std::function<bool(std::span<const double>, std::vector<double>&)>;

// The first step of each parameter's differences at theta.
std::vector<double> hessianSteps(const DifferencedFunction& f, std::span<const double> theta);

// The Hessian of f at theta (k x k, row after row, symmetric) by second
// differences of f. False when an entry cannot be had (out holds NA there).
[[nodiscard]] bool hessianOfFunction(const DifferencedFunction& f, std::span<const double> theta,
                                     std::vector<double>& out);

// The Hessian at theta by central differences of the gradient g, column by
// column, symmetrised; f sets the steps. False when an entry cannot be had.
[[nodiscard]] bool hessianOfGradient(const DifferencedFunction& f, const DifferencedGradient& g,
                                     std::span<const double> theta, std::vector<double>& out);

}  // namespace tamrix
