#pragma once
// The estimated equations and Systems a model links whose coefficients a
// stochastic solve draws when it accounts for coefficient uncertainty.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tamrix {

class Model;
class SimulationCoef;

struct LinkedCoefficientDraw {
  LinkedCoefficientDraw();
  LinkedCoefficientDraw(LinkedCoefficientDraw&&) noexcept;
  LinkedCoefficientDraw& operator=(LinkedCoefficientDraw&&) noexcept;
  ~LinkedCoefficientDraw();

  // The linked object's name (upper case).
  std::string objectName;
  // Each equation of the object: the variable it determines (upper case)
  // and its line with the coefficients as @COEF(n), n their place in the
  // coefficient vector from 1.
  std::vector<std::pair<std::string, std::string>> lines;
  // The estimates with the factor of their covariance.
  std::unique_ptr<SimulationCoef> coefficients;
};

// The model's plain links to estimated equations and Systems that can
// draw: each with a positive definite covariance. An object whose
// covariance is not positive definite is left out with a line for the log
// in notes.
std::vector<LinkedCoefficientDraw> linkedCoefficientDraws(Model& model, std::vector<std::string>& notes);

}  // namespace tamrix
