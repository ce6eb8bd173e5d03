#pragma once
// The keys of the summary-statistic catalogue (lang/keywords/summary_stats.h):
// the key of each statistic in an estimation's list of scalar statistics,
// which is also the member number of the scalar @-member that reads it
// (eq.@r2 reads kRSquared). Stored in estimation records and typed through
// the member words, so their values never change; the catalogue, the
// estimators that fill the lists, the views and member dispatchers that read
// them and the member tables name the keys by these. They stand here, below
// the catalogue, so that the member tables reach them too. A system's stored
// statistics per equation are rows of a matrix of their own (sysstat).

#include <cstdint>

namespace tamrix::summarystat {

inline constexpr int32_t kRSquared = 0;                // R-squared, @R2
inline constexpr int32_t kMeanDependent = 1;           // Mean dependent var, @MEANDEP
inline constexpr int32_t kAdjustedRSquared = 2;        // Adjusted R-squared, @RBAR2
inline constexpr int32_t kSdDependent = 3;             // S.D. dependent var, @SDDEP
inline constexpr int32_t kStandardError = 4;           // S.E. of regression, @SE
inline constexpr int32_t kAic = 5;                     // Akaike info criterion, @AIC
inline constexpr int32_t kSsr = 6;                     // Sum squared resid, @SSR
inline constexpr int32_t kSchwarz = 7;                 // Schwarz criterion, @SC
inline constexpr int32_t kLogLikelihood = 8;           // Log likelihood, @LOGL
inline constexpr int32_t kHannanQuinn = 9;             // Hannan-Quinn criter., @HQ
inline constexpr int32_t kFStatistic = 10;             // F-statistic, @F
inline constexpr int32_t kDurbinWatson = 11;           // Durbin-Watson stat, @DW
inline constexpr int32_t kFProbability = 12;           // Prob(F-statistic), @FPROB
inline constexpr int32_t kJStatistic = 13;             // J-statistic, @JSTAT
inline constexpr int32_t kUnconditionalVariance = 14;  // Unconditional Var
inline constexpr int32_t kCoefficientCount = 15;       // Coefficients, @NCOEF
inline constexpr int32_t kObservations = 16;           // Observations, @REGOBS
inline constexpr int32_t kSecondStageSsr = 17;         // Second-Stage SSR
// No label and never shown: the observations a generalized linear model's
// sample includes, kept beside kObservations.
inline constexpr int32_t kIncludedObservations = 18;
inline constexpr int32_t kRestrictedLogLikelihood = 101;       // Restr. log likelihood, @RLOGL
inline constexpr int32_t kAverageLogLikelihood = 102;          // Avg. log likelihood
inline constexpr int32_t kLrStatistic = 103;                   // LR statistic, @LRSTAT
inline constexpr int32_t kLrProbability = 104;                 // Prob(LR statistic), @LRPROB
inline constexpr int32_t kMcFaddenRSquared = 106;              // McFadden R-squared
inline constexpr int32_t kInstrumentRank = 107;                // Instrument rank, @INSTRANK
inline constexpr int32_t kQuantileDependent = 108;             // Quantile dependent var, @QUANTDEP
inline constexpr int32_t kPseudoRSquared = 109;                // Pseudo R-squared
inline constexpr int32_t kQuasiLrStatistic = 110;              // Quasi-LR statistic, @QLRSTAT
inline constexpr int32_t kQuasiLrProbability = 111;            // Prob(Quasi-LR stat), @QLRPROB
inline constexpr int32_t kSparsity = 112;                      // Sparsity, @SPARSITY
inline constexpr int32_t kObjective = 113;                     // Objective, @OBJECTIVE
inline constexpr int32_t kRestrictedObjective = 114;           // Restr. objective, @ROBJECTIVE
inline constexpr int32_t kModelRank = 115;                     // Model rank, @RANK
inline constexpr int32_t kDeviance = 116;                      // Deviance, @DEVIANCE
inline constexpr int32_t kRestrictedDeviance = 117;            // Restr. deviance, @RDEVIANCE
inline constexpr int32_t kPearsonSsr = 118;                    // Pearson SSR, @PEARSONSSR
inline constexpr int32_t kDevianceStatistic = 119;             // Deviance statistic, @DEVIANCESTAT
inline constexpr int32_t kPearsonStatistic = 120;              // Pearson statistic, @PEARSONSTAT
inline constexpr int32_t kDispersion = 121;                    // Dispersion, @DISPERSION
inline constexpr int32_t kFixedDispersion = 122;               // Fixed Dispersion, @FIXEDDISP
inline constexpr int32_t kWeightScale = 123;                   // Weight scale, @WGTSCALE
inline constexpr int32_t kCaseCount = 124;                     // Number of cases, @NCASES
inline constexpr int32_t kQuasiLogLikelihood = 125;            // Quasi-log likelihood
inline constexpr int32_t kRestrictedQuasiLogLikelihood = 126;  // Restr. quasi-logl
inline constexpr int32_t kHacBandwidth = 127;                  // HAC bandwidth, @HACBW
inline constexpr int32_t kKClassK = 128;                       // K-class K value, @LIMLK
inline constexpr int32_t kLimlMinEigenvalue = 129;             // LIML min. eigenvalue
inline constexpr int32_t kLongRunVariance = 130;               // Long-run variance, @LRVAR
inline constexpr int32_t kJProbability = 131;                  // Prob(J-statistic), @JPROB
inline constexpr int32_t kWeightedMeanDependent = 132;         // Weighted mean dep., @WMEANDEP

}  // namespace tamrix::summarystat
