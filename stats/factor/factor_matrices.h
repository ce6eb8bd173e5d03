#pragma once
// The p x p matrices of a factor model by kind, their titles, and the small
// helpers that the estimation output, the fit statistics and the matrix
// views share. Matrices are full and column-major (element (i, j) at
// i + j p).

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

// The kinds of the p x p matrices, as the matrix views, the eigenvalue view
// and the matrix members ask for them.
namespace factormatrix {
inline constexpr int32_t kObserved = 0;
inline constexpr int32_t kScaledObserved = 1;  // the observed as correlations
inline constexpr int32_t kFittedTotal = 2;     // L L' + U
inline constexpr int32_t kFittedCommon = 3;    // L L'
inline constexpr int32_t kResidualTotal = 4;   // S - L L' - U
inline constexpr int32_t kResidualCommon = 5;  // S - L L'
inline constexpr int32_t kReducedInitial = 6;  // S less the initial uniqueness
inline constexpr int32_t kReducedFinal = 7;    // S less the final uniqueness
inline constexpr int32_t kInverseObserved = 8;
inline constexpr int32_t kAntiImageCovariance = 9;
inline constexpr int32_t kAntiImageCorrelation = 10;
inline constexpr int32_t kPartialCorrelation = 11;
inline constexpr int32_t kObservationCounts = 12;
}  // namespace factormatrix

inline constexpr int32_t kFactorMatrixKinds = factormatrix::kObservationCounts + 1;

// The title of a matrix kind; error 500 and an empty text for another
// kind.
std::string factorMatrixTitle(int32_t kind);

// B_ij / (B_ii B_jj): the anti-image covariance from the inverse.
void scaleByDiagonalPower(std::vector<double>& b, int32_t p);
// The anti-image correlation negated off the diagonal, 1 on it.
void antiImageToPartial(std::vector<double>& a, int32_t p);
// The anti-image covariance, the anti-image correlation or the partial
// correlations (kAntiImageCovariance to kPartialCorrelation) from S^-1.
std::vector<double> antiImageOfInverse(const std::vector<double>& inverse, int32_t p, int32_t kind);

// sqrt(2 sum_{i>=j} A_ij^2 / (p (p - 1))) over the lower triangle with the
// diagonal, after D^-1/2 A D^-1/2 when d is given; NA for p = 1.
double offDiagonalRms(const std::vector<double>& a, int32_t p, const std::vector<double>* d = nullptr);
// (t_obs - t_res) / t_obs with t_res = tr((W (S - fitted))^2) and
// t_obs = tr((W S)^2); NA when t_obs is NA or 0, and for p = 1.
double relativeFitIndex(const std::vector<double>& s, const std::vector<double>& fitted,
                        const std::vector<double>& weight, int32_t p);
// n - k - (2p + 4m + 5) / 6.
double bartlettMultiplier(double n, double k, int32_t p, int32_t m);

// h_i = sum_j L_ij^2 and v_j = sum_i L_ij^2 of p x m loadings.
std::vector<double> communalities(const std::vector<double>& loadings, int32_t p, int32_t m);
std::vector<double> columnSumsOfSquares(const std::vector<double>& loadings, int32_t p, int32_t m);

// Kaiser's measure of sampling adequacy of the correlation matrix r with
// the partial correlations q: per observable a_i / (a_i + b_i) with a_i and
// b_i the off-diagonal sums of squares of its rows, into `each` when
// given; the overall sum a / (sum a + sum b), NA for 0/0.
double kaiserMSA(const std::vector<double>& r, const std::vector<double>& q, int32_t p,
                 std::vector<double>* each = nullptr);

}  // namespace tamrix
