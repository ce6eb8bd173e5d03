#pragma once
// What the objects estimated by maximum likelihood from their specification
// lines share (the likelihood object and the state space): the settings of
// their last estimation and what it left, with the counts the object
// commands read.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/equation/coefficient_results.h"
#include "lang/solve/rpn_model.h"

namespace tamrix {

class EstimatedSpecification : public RPNModel {
 public:
  double estimationObsCount() const override { return estimated ? observations : 0.0; }
  double estimationCoefCount() const override { return estimated ? results.count() : 0.0; }
  // The window's text is taken back before the view lets go.
  bool detachView() override {
    syncFromWindow();
    return RPNModel::detachView();
  }
  bool isEstimated() const { return estimated; }

  // Settings of the last estimation.
  std::vector<std::string> options;
  std::string sampleText;
  int32_t method = 0;  // the object's method codes; 0 is Marquardt for both
  // Results.
  bool estimated = false;
  int32_t estimationTime = 0;
  int32_t observations = 0;
  CoefficientResults results;
  std::vector<double> startValues;
  // The header lines after the sample lines and the optimizer's closing lines.
  std::vector<std::string> messages;

 protected:
  // Drops the shared results; the text and the settings stay.
  void clearSharedEstimates() {
    estimated = false;
    estimationTime = 0;
    observations = 0;
    results.clear();
    startValues.clear();
    messages.clear();
  }
  // The text, settings and results go to a new object of the same class.
  void copySharedTo(EstimatedSpecification& target) const {
    const_cast<EstimatedSpecification&>(*this).syncFromWindow();
    target.appendText(*this);
    target.options = options;
    target.sampleText = sampleText;
    target.method = method;
    target.estimated = estimated;
    target.estimationTime = estimationTime;
    target.observations = observations;
    target.results = results;
    target.startValues = startValues;
    target.messages = messages;
  }
};

}  // namespace tamrix
