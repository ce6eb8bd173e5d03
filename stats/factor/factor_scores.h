#pragma once
// Factor score coefficients: the p x m weights W of the standardised
// observables in the score of each factor, by method, and the coarse
// (-1, 0, +1) forms. Matrices are full and column-major.

#include <cstdint>
#include <vector>

namespace tamrix {

namespace scoremethod {
inline constexpr int32_t kRegression = 0, kIdeal = 1, kBartlett = 2, kAndersonRubin = 3, kGreen = 4;
}
namespace coarsetype {
inline constexpr int32_t kExact = 0, kFromCoefficients = 1, kFromLoadings = 2, kFromStructure = 3;
}
namespace coarserule {
inline constexpr int32_t kUnrestricted = 0, kRecode = 1, kDrop = 2;
}

inline constexpr int32_t kFactorZeroUniquenessError = 1313;

struct ScoreInputs {
  int32_t p = 0, m = 0;
  std::vector<double> inverse;     // S^-1 (p x p)
  std::vector<double> loadings;    // L (p x m)
  std::vector<double> phi;         // factor correlation (m x m)
  std::vector<double> structure;   // C (p x m)
  std::vector<double> uniqueness;  // p
};

// sum f(l_k) v_k v_k' with f the square root or its reciprocal; error 4 for
// an eigenvalue f cannot take, 5 when the decomposition fails; empty then.
std::vector<double> symmetricSqrt(const std::vector<double>& a, int32_t n);
std::vector<double> symmetricInvSqrt(const std::vector<double>& a, int32_t n);

// The exact coefficients of a method; empty with the error pending.
std::vector<double> exactScoreCoefficients(const ScoreInputs& in, int32_t method);
// The coarse coefficients of the source x: threshold c max|x_.j| when
// relative, else c; then the rule for rows with more than one entry.
std::vector<double> coarseScoreCoefficients(const std::vector<double>& x, int32_t p, int32_t m, double cutoff,
                                            bool relative, int32_t rule);
// The coefficients of a type (exact or coarse) and method.
std::vector<double> scoreCoefficients(const ScoreInputs& in, int32_t type, int32_t method, double cutoff,
                                      int32_t rule);

// What the coefficients W say about the scores: their covariance
// V = W'SW, the indeterminacy R^2_j = (C'S^-1 C)_jj, and the univocality
// U_ij = (C'W)_ij / sqrt(V_jj), whose diagonal is the validity.
struct ScoreStatistics {
  std::vector<double> covariance;   // m x m
  std::vector<double> rSquared;     // m
  std::vector<double> univocality;  // m x m
};
ScoreStatistics scoreStatistics(const ScoreInputs& in, const std::vector<double>& observed,
                                const std::vector<double>& w);

}  // namespace tamrix
