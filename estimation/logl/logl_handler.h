#pragma once
// The evaluation of a likelihood object's lines for one estimation or
// view: the lines compiled over the page, the coefficients they name in
// order of first appearance, the sample, and the contributions (the @LOGL
// series) and the @DERIV series at any coefficient values, as the
// contribution likelihood that the optimizer maximises reads them. The
// series of @TEMP go when the handler goes, and the coefficient vectors get
// back the values they had when it was made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/logl/coefficient_slots.h"
#include "estimation/logl/logl_specification.h"
#include "estimation/optimizer/contribution_likelihood.h"
#include "lang/solve/rpn_equation_list.h"

namespace tamrix {

class MLEobject;
class sample;
class series;

class LoglHandler final : public ContributionLikelihood {
 public:
  explicit LoglHandler(MLEobject& owner);
  ~LoglHandler() override;
  LoglHandler(const LoglHandler&) = delete;
  LoglHandler& operator=(const LoglHandler&) = delete;

  // Reads and compiles the lines over the sample text (empty: the page's
  // current sample); the coefficients take their start values (@PARAM,
  // else the coefficient vectors'). False with the error pending.
  [[nodiscard]] bool prepare(const std::string& sampleText);

  int32_t observationCount() const { return static_cast<int32_t>(observations_.size()); }
  const std::vector<int32_t>& observations() const { return observations_; }
  const std::vector<std::string>& coefficientNames() const { return names_; }
  const LoglSpecification& specification() const { return spec_; }
  sample* estimationSample() const { return sample_.get(); }
  // Whether the coefficient has a @DERIV series.
  bool hasAnalyticDerivative(int32_t i) const { return derivativeSeries_[static_cast<size_t>(i)] != nullptr; }
  bool anyAnalyticDerivative() const;

  // The contributions at theta into out, one per observation of the
  // sample; false with error 1912 naming the series and the first
  // observation where one is missing.
  [[nodiscard]] bool contributions(const std::vector<double>& theta, std::vector<double>& out) override;
  // The @DERIV series at the observations.
  void analyticDerivatives(std::vector<double>& out, std::vector<bool>& given) override;

  // The coefficient vectors keep the values they hold when the handler
  // goes (the estimates), instead of getting their previous ones back.
  void keepCoefficients();

 private:
  bool evaluateAt(const std::vector<double>& theta);

  MLEobject& owner_;
  LoglSpecification spec_;
  RPNEquationList lines_;
  std::unique_ptr<sample> sample_;
  CoefficientSlots coefficientSlots_;
  std::vector<std::string> names_;
  std::vector<int32_t> observations_;
  series* loglSeries_ = nullptr;
  std::vector<series*> derivativeSeries_;
  std::vector<std::string> createdTemporaries_;
};

}  // namespace tamrix
