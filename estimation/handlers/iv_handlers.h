#pragma once
// The work objects of GMM and LIML/K-class, made by the equation handler for
// methods 6 and 19: each holds the method's options and what the estimate
// found beyond the coefficients.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/equation/iv_transfers.h"
#include "estimation/handlers/eq_handler.h"

namespace tamrix {

class GmmHandler : public BaseHandler {
 public:
  GmmHandler() : options(6, 14, 0, 2) {}
  // The estimate's messages belong to the equation handler that runs it.
  void message(const std::string& text) override {
    if (owner != nullptr) {
      owner->message(text);
    } else {
      BaseHandler::message(text);
    }
  }
  EqHandler* owner = nullptr;
  GmmTransfer options;
  // The weighting matrix of the last step, m x m, column-major, in the
  // units of the objective g'Wg with g the mean moment.
  std::vector<double> weighting;
  int32_t weightUpdates = 0;
  bool converged = true;
};

class LimlHandler : public BaseHandler {
 public:
  LimlHandler() : options(3, 14, 0, 2) {}
  void message(const std::string& text) override {
    if (owner != nullptr) {
      owner->message(text);
    } else {
      BaseHandler::message(text);
    }
  }
  EqHandler* owner = nullptr;
  LimlTransfer options;
  // The K used, and the smallest eigenvalue of the LIML problem.
  double kappa = 0.0;
  double minEigenvalue = 0.0;
};

}  // namespace tamrix
