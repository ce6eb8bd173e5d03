#pragma once
// Lag lengths by information criteria and by sequential t-tests: the
// whitening lag of a long-run covariance (VAR or own-lag AR fits of the
// series), the augmentation lag of a unit-root style test regression by six
// criteria, and the general-to-specific choice by the t-statistic of the
// longest lag.

#include <cstdint>

#include "stats/longrun/lrcov_options.h"

namespace tamrix {

class ColumnList;
class DblVector;
class IntVector;

// Bits of the whitening flags.
inline constexpr int32_t kWhitenConstant = 1;
inline constexpr int32_t kWhitenDiagonal = 4;

// The information criteria of T observations, K regressors, residual
// variance s2 and, for the modified forms, tau; NA when T, K or s2 (or tau)
// is negative.
double lagCriterionAIC(double t, double k, double s2, double tau);
double lagCriterionSIC(double t, double k, double s2, double tau);
double lagCriterionHQ(double t, double k, double s2, double tau);
double lagCriterionMAIC(double t, double k, double s2, double tau);
double lagCriterionMSIC(double t, double k, double s2, double tau);
double lagCriterionMHQ(double t, double k, double s2, double tau);

// v[p] = ln det(S_p / T') for p = 0..Q (v holds Q + 1 entries), S_p the
// residual cross product of the VAR of p lags (with a constant under
// kWhitenConstant), every fit over the same T' observations, those with Q
// lags (by position when positions are given). 0, or 1 for a singular fit,
// 2 when T' does not exceed the regressors.
[[nodiscard]] int32_t varLogDetByLag(DblVector& v, int32_t& effectiveCount, const ColumnList& data,
                                     const IntVector* idx, int32_t flags, const DblVector* rowWeights,
                                     const IntVector* positions);
// The same summed over the series taken one at a time.
[[nodiscard]] int32_t diagonalLogDetByLag(DblVector& v, int32_t& effectiveCount, const ColumnList& data,
                                          const IntVector* idx, int32_t flags, const DblVector* rowWeights,
                                          const IntVector* positions);
// The p minimising k (1 + ln 2 pi) + v[p] + c (deterministic + p per-lag
// parameters) by the lag method's penalty c; NaN entries take no part and
// ties keep the smaller p. -1 when none takes part; error 500 for a method
// other than 2, 3 or 4.
int32_t pickLagByCriterion(const DblVector& v, int32_t effectiveCount, int32_t k, int32_t method, int32_t flags,
                           DblVector* criteria);
// The whitening lag in 0..Q by the method; -1 with the error set on failure.
int32_t selectWhiteningLag(int32_t maxLag, int32_t method, const ColumnList& data, const IntVector* idx,
                           int32_t flags, const DblVector* rowWeights, const IntVector* positions,
                           const LagSelectionOutputs& outputs);

// Lags as negative offsets: {-1, -Q} is lags 1 to Q.
struct LagRange {
  int32_t first = -1;
  int32_t last = -1;
};

// The test selectors read the lag series at row r - j for lag j of row r;
// rows before the first, and NA values, have no lag.

// Columns: the dependent variable, the regressor whose coefficient enters
// the modified criteria, then fixed regressors; the candidates are lags 1..Q
// of the lag series, fitted from the deepest down to none over the rows
// that have all of them. Criterion 1..6: AIC, SIC, HQ and their modified
// forms. Among equal values the deeper lag wins. Outputs per candidate (Q
// down to 0): the regressor's coefficient and the criterion. -1 with the
// error set on failure.
int32_t selectTestLagByCriterion(const ColumnList& columns, const ColumnList& lagSeries, const IntVector* idx,
                                 LagRange range, int32_t criterion, DblVector* coefficients, DblVector* criteria);
// Columns: the dependent variable, then fixed regressors. From the deepest
// lag down, each regression takes every row that has at least its lags;
// the first lag whose t-statistic passes the two-sided normal critical
// value of alpha is the result. 0 when the rows without lags are reached,
// -1 when no lag passes (or on failure, with the error set). With
// varianceByCount the residual variance divides by the rows, else by the
// rows less the regressors (a step without more rows than regressors is
// passed over). Outputs per step: the last lag's coefficient and t.
int32_t selectTestLagByTStat(const ColumnList& columns, const IntVector* idx, const ColumnList& lagSeries,
                             LagRange range, double alpha, bool varianceByCount, DblVector* coefficients,
                             DblVector* tStats);

}  // namespace tamrix
