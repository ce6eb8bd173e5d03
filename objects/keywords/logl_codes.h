#pragma once
// The command numbers of a likelihood object: the slot of each view and
// procedure word in its command table (views below 200, procedures from
// 200) and the code its dispatchers and its window receive. Stored with
// views and typed through their words, so their values never change; the
// table names the words by these and the object tells a command by them.
// The members it shares with the other estimation objects are estmember's.

#include <cstdint>

namespace tamrix::loglcommand {

// Views.
inline constexpr int32_t kSpecification = 0;          // SPECIFICATION, SPEC, TEXT
inline constexpr int32_t kOutput = 1;                 // RESULTS, OUTPUT, STATS, DEFAULT
inline constexpr int32_t kCoefficientCovariance = 2;  // COVARIANCE, COV, COEFCOV
inline constexpr int32_t kWald = 3;                   // WALD (a procedure taking its restrictions)
inline constexpr int32_t kCheckDerivatives = 4;       // CHECKDERIV, CHECKDERIVS
inline constexpr int32_t kGradients = 5;              // GRAD, GRADS
inline constexpr int32_t kUpdateCoefficients = 9;     // UPDATECOEF, UPDATECOEFS (served as a procedure)
inline constexpr int32_t kEllipse = 12;               // ELLIPSE, CELLIPSE
// Procedures.
inline constexpr int32_t kEstimate = 201;       // EST, ML
inline constexpr int32_t kAppend = 202;         // APPEND, ADD
inline constexpr int32_t kMakeGradients = 203;  // MAKEGRADS, MAKEGRAD
inline constexpr int32_t kMakeModel = 204;      // MAKEMODEL

}  // namespace tamrix::loglcommand
