#pragma once
// The check of the methods that estimate only specifications linear in
// their coefficients (GLM, quantile regression, the discrete models).

#include <cstdint>

namespace tamrix {

class Equation;

// True when the equation's specification is a list or linear in its
// coefficients; otherwise error 714 with "Unable to estimate " + `what` and
// "in the parameters". `arma` receives the specification's ARMA flags when
// given. False with the error pending.
[[nodiscard]] bool requireLinearSpecification(const Equation& equation, const char* what, int32_t* arma = nullptr);

}  // namespace tamrix
