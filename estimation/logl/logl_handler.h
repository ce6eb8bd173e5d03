#pragma once
// The evaluation of a likelihood object's lines for one estimation or
// view: the lines compiled over the page, the coefficients they name in
// order of first appearance, the sample, and the contributions and their
// derivatives by coefficient at any coefficient values. It is also the
// optimizer's handler: the objective is the sum of the contributions and
// the matrix callback fills the gradient and the curvature the method
// chooses. The series of @TEMP go when the handler goes, and the
// coefficient vectors get back the values they had when it was made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"
#include "estimation/logl/logl_specification.h"
#include "lang/solve/rpn_equation_list.h"

namespace tamrix {

class MLEobject;
class SymmMatrix;
class coef_list;
class sample;
class series;

class LoglHandler final : public BaseHandler {
 public:
  // The relative base of the numeric derivatives' steps: the square root
  // of the machine epsilon.
  static const double kStepBase;

  explicit LoglHandler(MLEobject& owner);
  ~LoglHandler() override;
  LoglHandler(const LoglHandler&) = delete;
  LoglHandler& operator=(const LoglHandler&) = delete;

  // Reads and compiles the lines over the sample text (empty: the page's
  // current sample); the coefficients take their start values (@PARAM,
  // else the coefficient vectors'). False with the error pending.
  [[nodiscard]] bool prepare(const std::string& sampleText);

  void message(const std::string& text) override { messages.push_back(text); }

  int32_t observationCount() const { return static_cast<int32_t>(observations_.size()); }
  const std::vector<int32_t>& observations() const { return observations_; }
  const std::vector<std::string>& coefficientNames() const { return names_; }
  const LoglSpecification& specification() const { return spec_; }
  sample* estimationSample() const { return sample_.get(); }
  // Whether the coefficient has a @DERIV series.
  bool hasAnalyticDerivative(int32_t i) const { return derivativeSeries_[static_cast<size_t>(i)] != nullptr; }
  bool anyAnalyticDerivative() const;

  // The contributions at theta (k values) into out, one per observation
  // of the sample; false with error 1912 naming the series and the first
  // observation where one is missing.
  [[nodiscard]] bool contributions(const std::vector<double>& theta, std::vector<double>& out);
  // The log likelihood at theta; NA (the error cleared) where it cannot
  // be evaluated, as the optimizer's objective wants it.
  double logLikelihoodAt(const std::vector<double>& theta);
  // The gradients of the contributions, n rows of k (row after row): the
  // @DERIV series where given (unless numericOnly), else differences.
  [[nodiscard]] bool gradients(const std::vector<double>& theta, std::vector<double>& out, bool numericOnly);
  // The Hessian of the log likelihood (k x k): second differences of the
  // log likelihood, or central differences of the analytic gradients when
  // every coefficient has one.
  [[nodiscard]] bool hessian(const std::vector<double>& theta, std::vector<double>& out);

  // The coefficient vectors keep the values they hold when the handler
  // goes (the estimates), instead of getting their previous ones back.
  void keepCoefficients();

  // Forward differences (DERIV=F) instead of central ones.
  bool forwardDifferences = false;
  int32_t curvature = 0;  // loglmethod code

  // The optimizer's callbacks.
  static double objectiveCallback(BaseHandler& handler, double* value);
  static int32_t matrixCallback(BaseHandler& handler, SymmMatrix& matrix);

 private:
  bool evaluateAt(const std::vector<double>& theta);
  double stepFor(double value) const;

  MLEobject& owner_;
  LoglSpecification spec_;
  RPNEquationList lines_;
  std::unique_ptr<sample> sample_;
  std::unique_ptr<coef_list> coefficientList_;
  std::vector<std::string> names_;
  std::vector<double*> coefficientSlots_;
  std::vector<double> savedValues_;
  std::vector<int32_t> observations_;
  series* loglSeries_ = nullptr;
  std::vector<series*> derivativeSeries_;
  std::vector<std::string> createdTemporaries_;
};

}  // namespace tamrix
