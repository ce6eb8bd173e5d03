#pragma once
// The command numbers of a factor object: the slot of each view and
// procedure word in its command table (views below 200, procedures from
// 200) and the code its dispatchers receive; the views that a word's options
// choose have numbers of their own. Stored with views and typed through
// their words, so their values never change; the table names the words by
// these and the factor object's views and procedures tell a command by them.

#include <cstdint>

namespace tamrix::factorcommand {

// Views.
inline constexpr int32_t kSpecification = 0;                 // SPEC, REPRESENTATIONS
inline constexpr int32_t kOutput = 1;                        // RESULTS, OUTPUT, DEFAULT
inline constexpr int32_t kObservedCovariance = 2;            // OBSERVED, COV
inline constexpr int32_t kScaledCovariance = 3;              // COV(SCALED)
inline constexpr int32_t kFittedCovariance = 4;              // FITTED
inline constexpr int32_t kCommonCovariance = 5;              // FITTED(COMMON), FITTED(REPRODUCED)
inline constexpr int32_t kResidualCovariance = 6;            // RESID, RESIDS
inline constexpr int32_t kCommonResidual = 7;                // RESID(COMMON)
inline constexpr int32_t kInitialReduced = 8;                // REDUCED(INITIAL)
inline constexpr int32_t kReduced = 9;                       // REDUCED
inline constexpr int32_t kFitStatistics = 10;                // FITSTATS
inline constexpr int32_t kEigenvalues = 11;                  // EIGEN
inline constexpr int32_t kMaximumCorrelations = 12;          // MAXCOR, MAXCORR
inline constexpr int32_t kSquaredMultipleCorrelations = 13;  // SMC
inline constexpr int32_t kSamplingAdequacy = 14;             // MSA
inline constexpr int32_t kRotationOutput = 15;               // ROTATEOUT
inline constexpr int32_t kLoadings = 16;                     // LOADINGS
inline constexpr int32_t kUnrotatedLoadings = 17;            // reached by no word
inline constexpr int32_t kLoadingsGraph = 18;                // reached by no word
inline constexpr int32_t kScores = 19;                       // SCORES
inline constexpr int32_t kStructure = 20;                    // STRUCTURE
inline constexpr int32_t kObservationCounts = 21;            // COV(OBS)
inline constexpr int32_t kAntiImageCovariance = 22;          // ANTICOV
inline constexpr int32_t kPartialCorrelation = 23;           // PARTCOR
inline constexpr int32_t kRotateView = 31;                   // reached by no word
inline constexpr int32_t kMakeScoresView = 32;               // reached by no word
inline constexpr int32_t kNameFactorsView = 33;              // reached by no word
inline constexpr int32_t kClearRotationView = 34;            // the menu's ROTATECLEAR
// Procedures. The estimations follow the order of the methods' numbers, from
// kEstimateMl to kEstimatePcomp.
inline constexpr int32_t kEstimateMl = 200;     // ML
inline constexpr int32_t kEstimateGls = 201;    // GLS
inline constexpr int32_t kEstimateUls = 202;    // ULS
inline constexpr int32_t kEstimatePf = 203;     // PF
inline constexpr int32_t kEstimateIpf = 204;    // IPF
inline constexpr int32_t kEstimatePace = 205;   // PACE
inline constexpr int32_t kEstimatePcomp = 206;  // PCOMP
inline constexpr int32_t kRotate = 250;         // ROTATE
inline constexpr int32_t kMakeScores = 251;     // MAKESCORES
inline constexpr int32_t kNameFactors = 252;    // FACTNAMES
inline constexpr int32_t kClearRotation = 253;  // ROTATECLEAR

}  // namespace tamrix::factorcommand
