#pragma once
// The estimated equations a model links whose coefficients a stochastic
// solve draws when it accounts for coefficient uncertainty.

#include <memory>
#include <string>
#include <vector>

namespace tamrix {

class Model;
class SimulationCoef;

struct LinkedCoefficientDraw {
  LinkedCoefficientDraw();
  LinkedCoefficientDraw(LinkedCoefficientDraw&&) noexcept;
  LinkedCoefficientDraw& operator=(LinkedCoefficientDraw&&) noexcept;
  ~LinkedCoefficientDraw();

  // The variable the equation determines (upper case) and the equation.
  std::string endogenous;
  std::string equationName;
  // The equation's model line with its coefficients as @COEF(n).
  std::string text;
  // Its estimates with the factor of their covariance.
  std::unique_ptr<SimulationCoef> coefficients;
};

// The model's plain links to estimated equations that can draw: each with
// a positive definite covariance. An equation whose covariance is not
// positive definite is left out with a line for the log in notes.
std::vector<LinkedCoefficientDraw> linkedCoefficientDraws(Model& model, std::vector<std::string>& notes);

}  // namespace tamrix
