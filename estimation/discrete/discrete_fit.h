#pragma once
// The model of an estimated binary, count, ordered or censored equation,
// rebuilt over its estimation sample at its estimates, for the views and
// procedures of those equations.

#include <cstdint>
#include <memory>

#include "estimation/discrete/discrete_model.h"

namespace tamrix {

struct DiscreteFit {
  DiscreteFit() = default;
  DiscreteFit(const DiscreteFit&) = delete;
  DiscreteFit& operator=(const DiscreteFit&) = delete;

  // The model refers to the data, which therefore stays where it is.
  DiscreteData data;
  std::unique_ptr<LikelihoodModel> model;
  int32_t mainCode = 0;
  int32_t regressors = 0;
  bool indicator = false;
};

// Rebuilds the data and the model of the handler's equation with the
// coefficients at its estimates and the log likelihood evaluated there;
// false with the error pending.
[[nodiscard]] bool fitAtEstimates(EqHandler& handler, DiscreteFit& fit);

// Installs the views and procedures of these equations in the equation's
// method-view entry.
void registerDiscreteViews();

}  // namespace tamrix
