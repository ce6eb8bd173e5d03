#pragma once
// The member numbers that the estimation objects (equations, pools, systems,
// VARs, state spaces, likelihood objects) share: the slot of each such
// @-member word in their member tables and the code their member evaluation
// receives. Typed through their words, so their values never change; the
// member tables name these words by them, and the objects' member
// dispatchers tell a member by them. Factor objects number their own.

#include <cstdint>

namespace tamrix::estmember {

inline constexpr int32_t kCoefficients = 201;              // @COEF, @COEFS
inline constexpr int32_t kCoefficientCovariance = 202;     // @COEFCOV, @COV, @COVARIANCE
inline constexpr int32_t kResidualCovariance = 203;        // @RESIDCOV
inline constexpr int32_t kStandardErrors = 204;            // @STDERR, @STDERRS
inline constexpr int32_t kTStatistics = 205;               // @TSTAT, @TSTATS
inline constexpr int32_t kCommand = 235;                   // @COMMAND
inline constexpr int32_t kSample = 236;                    // @SMPL
inline constexpr int32_t kOptions = 237;                   // @OPTIONS
inline constexpr int32_t kMethod = 238;                    // @METHOD
inline constexpr int32_t kSpecification = 239;             // @SPEC
inline constexpr int32_t kSubstitutedSpecification = 240;  // @SUBST
inline constexpr int32_t kDegreesOfFreedom = 241;          // @DF

}  // namespace tamrix::estmember

// The statistics of the whole of a multi-equation object (a system, a VAR, a
// state space), which the three number alike. An equation's and a pool's
// tables give some of these numbers to members of their own (panelmember's
// 206 @NCROSS).
namespace tamrix::sysmember {

inline constexpr int32_t kEquationCount = 206;           // @NEQN
inline constexpr int32_t kDeterminantResidual = 209;     // @DETRESID
inline constexpr int32_t kCoefficientCount = 210;        // @NCOEF, @NCOEFS
inline constexpr int32_t kAic = 212;                     // @AIC
inline constexpr int32_t kSchwarz = 213;                 // @SC, @SCHWARZ
inline constexpr int32_t kLogLikelihood = 214;           // @LOGL
inline constexpr int32_t kHannanQuinn = 216;             // @HQ
inline constexpr int32_t kRegressionObservations = 217;  // @REGOBS
inline constexpr int32_t kTotalObservations = 218;       // @TOTALOBS

}  // namespace tamrix::sysmember

// The members of an estimation over cross-sections and periods, which an
// equation estimated on a panel and a pool number alike.
namespace tamrix::panelmember {

inline constexpr int32_t kCrossSectionCount = 206;  // @NCROSS
inline constexpr int32_t kPeriodCount = 208;        // @NPERS
inline constexpr int32_t kEffects = 219;            // @EFFECTS

}  // namespace tamrix::panelmember
