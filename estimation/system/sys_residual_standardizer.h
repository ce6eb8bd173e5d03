#pragma once
// The standardisation of a System's residuals, one observation's vector of
// n residuals at a time, by a factor of the residual covariance S: the
// Cholesky factor (u* = L^-1 u), the symmetric inverse square root of S, or
// that of the correlation matrix R scaled by d^-1/4 on both sides
// (d the diagonal of S), which keeps the factor symmetric.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class TriangularMatrix;

// Residual kinds, numbered as MakeResidOptions::kind gives them.
namespace residkind {
inline constexpr int32_t kOrdinary = 0;
inline constexpr int32_t kCholesky = 1;
inline constexpr int32_t kSqrtCorrelation = 2;
inline constexpr int32_t kSqrtCovariance = 3;
}  // namespace residkind


class ResidualStandardizer {
 public:
  // The factor of S for the kind; false with error 500 when S is not
  // positive definite (or has a NA). Ordinary needs no factor.
  [[nodiscard]] bool prepare(int32_t kind, const TriangularMatrix& covariance);
  // Standardises u in place; a vector holding a NA is left as it is.
  void apply(std::span<double> u) const;
  int32_t kind() const { return kind_; }

 private:
  int32_t kind_ = residkind::kOrdinary;
  int32_t n_ = 0;
  // Column-major n x n: the lower Cholesky factor, or the symmetric P.
  std::vector<double> factor_;
};

}  // namespace tamrix
