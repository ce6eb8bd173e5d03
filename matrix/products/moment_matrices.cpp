// Cross products built from the block products: with other regressors
// partialled out, about the weighted means, and the moment matrices of the
// descriptive statistics.

#include <cstddef>

#include "kernels/blas/blas.h"
#include "matrix/products/cross_products.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// The pivot tolerance of the Cholesky factor of Z'WZ.
constexpr double kPartialTolerance = 1e-12;

}  // namespace

bool partialledCrossProduct(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const ColumnList& z,
                            const IntVector* idxZ, const DblVector* w, const IntVector* idxW, double p,
                            double alpha, double beta, double* totalWeight, DblMatrix* coefficients,
                            SymmMatrix* factor) {
  const int32_t kz = z.count;
  const int32_t kx = x.count;
  if (kz == 0) {
    crossProductSymmColumns(s, x, idxX, w, idxW, p, 0, alpha, beta, totalWeight);
    return true;
  }
  SymmMatrix zz;
  zz.allocate(kz, threadStackAllocator());
  if (zz.order != kz) return false;
  crossProductSymmColumns(zz, z, idxZ, w, idxW, p, 0, 1.0, 0.0, totalWeight);
  const int32_t info = zz.choleskyFactor(0, false, kPartialTolerance);
  if (factor != nullptr) {
    factor->setOrder(kz);
    if (factor->order == kz) factor->assign(zz);
  }
  if (info != 0) return false;

  // B = (Z'WZ)^-1 Z'WX, the coefficients of X on Z.
  DblMatrix b;
  b.allocate(kz, kx, threadStackAllocator());
  if (b.cols != kx) return false;
  crossProductColumns(b, z, idxZ, x, idxX, w, idxW, p, 1.0, 0.0);
  SymmMatrix::solveCholeskyMatrix(b, zz);

  // With U = Z*B - X: S = alpha*U'WU + beta*S, and G = Z'WU is what B
  // misses of the normal equations, for one step of refinement.
  DblMatrix g;
  if (coefficients != nullptr) {
    g.allocate(kz, kx, threadStackAllocator());
    if (g.cols != kx) return false;
  }
  residualCrossProduct(s, z, idxZ, b, &x, idxX, w, idxW, p, alpha, beta, nullptr,
                       coefficients != nullptr ? &g : nullptr);
  if (coefficients != nullptr) {
    SymmMatrix::solveCholeskyMatrix(g, zz);
    b.subtract(g);
    if (coefficients->rows != kz || coefficients->cols != kx) coefficients->setSize(kz, kx);
    if (coefficients->cols == kx) coefficients->assign(b);
  }
  return true;
}

void centredCrossProduct(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                         const IntVector* idxW, double p, double alpha, double beta, double* totalWeight,
                         DblVector* means) {
  const int32_t k = x.count;
  DblVector m;
  DblVector r;
  m.allocate(k, threadStackAllocator());
  r.allocate(k, threadStackAllocator());
  if (m.length != k || r.length != k) return;
  double total = 0.0;
  columnSums(m, x, idxX, w, idxW, p, &total);
  if (totalWeight != nullptr) *totalWeight = total;
  for (int32_t i = 0; i < k; ++i) m[i] /= total;
  crossProductShiftedSymm(s, x, idxX, m, w, idxW, p, alpha, beta, nullptr, &r);
  // The first means carry rounding error; the residual mean r moves the
  // centre to the refined means m + r, which takes T*r*r' off the sums.
  for (int32_t i = 0; i < k; ++i) r[i] /= total;
  m.add(r);
  const double factor = -alpha * total;
  for (int32_t j = 0; j < k; ++j) {
    blas::daxpy(k - j, factor * r[j], &r[j], 1, s.elementAddress(j, j), 1);
  }
  if (means != nullptr) means->assign(m);
}

void crossProductMomentMatrix(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                              const IntVector* idxW, double p, uint8_t uncentred, double* totalWeight,
                              DblVector* means) {
  double total = 0.0;
  if (uncentred != 0) {
    crossProductSymmColumns(s, x, idxX, w, idxW, p, 0, 1.0, 0.0, &total);
    if (means != nullptr) means->fill(0.0);
  } else {
    centredCrossProduct(s, x, idxX, w, idxW, p, 1.0, 0.0, &total, means);
  }
  if (totalWeight != nullptr) {
    *totalWeight = total;
    return;
  }
  const double divisor = uncentred != 0 ? total : total - 1.0;
  if (divisor < 0.0 || divisor != divisor) {
    s.fill(NA);
  } else if (divisor != 1.0) {
    // A divisor of 0 multiplies by infinity: every element becomes NA.
    s.divideByScalar(divisor);
  }
}

}  // namespace tamrix
