#pragma once
// Derivatives of the beta function and of the incomplete beta ratio, for the
// analytic derivatives of estimators and the derivative @-functions.
// Conventions as in normal.h; a derivative kind out of range raises error
// 188 with the detail "derivative type".

#include <cstdint>

namespace tamrix {

// Derivatives of log B(a, b): 1 d/da, 2 d/db, 3 d2/da2, 4 d2/dadb, 5 d2/db2.
double betaLogDerivative(double a, double b, int32_t kind);
// The same derivatives of B(a, b) itself.
double betaFunctionDerivative(double a, double b, int32_t kind);
// Derivatives of I_x(p, q): 1 d/dx (the beta density), 2 d/dp, 3 d/dq,
// 4 d2/dx2, 5 d2/dxdp, 6 d2/dxdq, 7 d2/dp2, 8 d2/dpdq, 9 d2/dq2. Those in p
// and q alone (2, 3, 7, 8, 9) are central differences with steps of 1e-8
// relative to the parameter (its square root for second derivatives). 0 at
// x = 0 and x = 1 whatever the kind.
double betaDerivative(double x, double p, double q, int32_t kind);

}  // namespace tamrix
