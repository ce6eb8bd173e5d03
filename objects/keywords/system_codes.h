#pragma once
// The command numbers of a system: the slot of each view and procedure word
// in its command table (views below 200, procedures from 200) and the code
// its dispatchers receive. Stored with views and typed through their words,
// so their values never change; the table names the words by these and the
// system's views, procedures and window tell a command by them. Its members
// are estmember's and sysmember's, with the statistics of its equations.

#include <cstdint>

namespace tamrix::syscommand {

// Views.
inline constexpr int32_t kSpecification = 0;           // SPEC, TEXT
inline constexpr int32_t kOutput = 1;                  // STATS, RESULTS, OUTPUT, DEFAULT
inline constexpr int32_t kResidualCovariance = 2;      // RESIDCOV, RESIDCOVARIANCE
inline constexpr int32_t kResidualGraph = 3;           // RESIDGRAPH, RESIDS
inline constexpr int32_t kCoefficientCovariance = 4;   // COEFCOV, COEFCOVARIANCE, COV
inline constexpr int32_t kEndogenous = 5;              // ENDOG: the sheet
inline constexpr int32_t kWald = 6;                    // WALD
inline constexpr int32_t kEndogenousGraph = 7;         // the dependent variables' graph
inline constexpr int32_t kResidualCorrelation = 9;     // RESIDCOR
inline constexpr int32_t kMakeResidualsView = 10;      // the residual series, as MAKERESIDS
inline constexpr int32_t kMakeEndogenousView = 12;     // the dependent variables' group, as MAKEENDOG
inline constexpr int32_t kGradients = 13;              // GRAD, GRADS
inline constexpr int32_t kDerivatives = 14;            // DERIV, DERIVS
inline constexpr int32_t kJacobian = 15;               // JACOBIAN
inline constexpr int32_t kJacobianValues = 16;         // JACOBIAN(V)
inline constexpr int32_t kEllipse = 17;                // ELLIPSE, CELLIPSE
inline constexpr int32_t kResidualSeriesView = 18;     // the residual series, as 10
inline constexpr int32_t kConditionalCovariance = 19;  // GARCH
inline constexpr int32_t kRepresentations = 21;        // REPRESENTATIONS
inline constexpr int32_t kQStatistics = 24;            // QSTATS
inline constexpr int32_t kNormality = 25;              // JBERA
inline constexpr int32_t kCorrelogram = 26;            // CORREL
inline constexpr int32_t kLogLikelihoodGraph = 31;     // LOGLIKE: the contributions' graph
inline constexpr int32_t kMakeGarchView = 32;          // the conditional covariance made, as MAKEGARCH
inline constexpr int32_t kUpdateCoefficients = 33;     // UPDATECOEF, UPDATECOEFS
inline constexpr int32_t kUnbuiltView = 34;            // a view this version does not build
inline constexpr int32_t kMakeLogLikelihoodView = 35;  // the contributions' series, as MAKELOGLIKE
inline constexpr int32_t kLogLikelihoodSheet = 36;     // the contributions' sheet
inline constexpr int32_t kMakeSystemView = 37;         // the text rebuilt from its lists, as MAKESYSTEM
// Procedures. The estimations are 200 and the method number (sysmethod).
inline constexpr int32_t kEstimateLs = 200;              // LS
inline constexpr int32_t kEstimateWls = 201;             // WLS
inline constexpr int32_t kEstimateSur = 202;             // SUR
inline constexpr int32_t kEstimateTsls = 203;            // TSLS
inline constexpr int32_t kEstimateWtsls = 204;           // WTSLS
inline constexpr int32_t kEstimate3sls = 205;            // 3SLS
inline constexpr int32_t kEstimateGmm = 206;             // GMM
inline constexpr int32_t kEstimateFiml = 207;            // FIML
inline constexpr int32_t kEstimateArch = 208;            // ARCH
inline constexpr int32_t kMakeResiduals = 210;           // MAKERESIDS, MAKERESID
inline constexpr int32_t kMakeModel = 211;               // MODEL, MAKEMODEL
inline constexpr int32_t kAppend = 212;                  // APPEND, ADD
inline constexpr int32_t kMakeEndogenous = 213;          // MAKEENDOG
inline constexpr int32_t kMakeGarch = 232;               // MAKEGARCH
inline constexpr int32_t kLogLikelihoodGraphProc = 233;  // the contributions' graph
inline constexpr int32_t kMakeLogLikelihood = 235;       // MAKELOGLIKE
inline constexpr int32_t kMakeSystem = 237;              // MAKESYSTEM

}  // namespace tamrix::syscommand
