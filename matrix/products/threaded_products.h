#pragma once
// The cross products of cross_products.h on the thread pool. An entry point
// that has more rows than its threshold builds one of these tasks on its
// stack, runs it and returns. The task splits the product rows into
// contiguous parts, one per pool thread at most, each at least a minimum size
// that shrinks as the column count grows; every part calls the serial routine
// with its row range, and the partial results are added into the caller's.
//
// Threaded_inner adds its parts under the pool's lock in the order they
// finish, so its result may differ in the last bits from run to run; the
// other three keep each part's result apart and add them on the starting
// thread in part order. A task holds views of its operands, which share
// their storage. A task built while another pool task runs has one part and
// runs on the calling thread. Errors of the parts (a user break first) reach
// the caller's error record through the pool.

#include <array>
#include <cstdint>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/thread_pool.h"

namespace tamrix {

class IntVector;

// The product rows [start, end) of one part; step is 1.
struct ProductPart {
  int32_t start = 0;
  int32_t end = -1;
  int32_t step = 1;
};

using ProductPartTable = std::array<ProductPart, kMaxPoolThreads>;

// Splits `rows` product rows over the pool's threads in parts of at least
// minPartRows rows (one part while another pool task runs); answers the
// part count, at least 1.
int32_t divideProductRows(ProductPartTable& parts, int32_t rows, int64_t minPartRows);

// What the four product tasks share: the row parts and which of them ran to
// their end (a part skipped after a break adds nothing to the result).
class ThreadedProductTask : public ThreadedTask {
 public:
  ProductPartTable parts;
  int32_t partCount = 1;

 protected:
  // Divides `rows` product rows into parts of at least minPartRows rows.
  ThreadedProductTask(int32_t rows, int64_t minPartRows);
  // Posts every part and waits for all of them.
  void runAllParts();
  void markPartDone(int32_t part) { partDone_[static_cast<size_t>(part)] = true; }
  bool partDone(int32_t part) const { return partDone_[static_cast<size_t>(part)]; }

  int32_t rows_ = 0;

 private:
  std::array<bool, kMaxPoolThreads> partDone_{};
};

// S = alpha*X'WX + beta*S over the leading k - skip columns.
class Threaded_inner final : public ThreadedProductTask {
 public:
  Threaded_inner(SymmMatrix& s, const ColumnList& x, const IntVector* idx, const DblVector* w,
                 const IntVector* idxW, double p, int32_t skip, double alpha, double beta,
                 double* totalWeight);
  // Runs the parts and returns when all are done; nothing while an error is pending.
  void run();
  bool runPart(int32_t part, uintptr_t key) override;

  SymmMatrix s;
  ColumnList x;
  const IntVector* idx;
  const DblVector* w;
  const IntVector* idxW;
  double p;
  int32_t skip;
  double alpha;
  double beta;
  double* totalWeight;

 private:
  double total_ = 0.0;  // added to under the pool's lock
};

// S = alpha*(X - 1m')'W(X - 1m') + beta*S with the shifted column sums.
class Threaded_inner_with_shift final : public ThreadedProductTask {
 public:
  Threaded_inner_with_shift(SymmMatrix& s, const ColumnList& x, const IntVector* idx, const DblVector* w,
                            const DblVector& shift, const IntVector* idxW, double p, double alpha,
                            double beta, double* totalWeight, DblVector* shiftedSums);
  void run();
  bool runPart(int32_t part, uintptr_t key) override;

  SymmMatrix s;
  ColumnList x;
  const IntVector* idx;
  const DblVector* w;
  DblVector shift;
  const IntVector* idxW;
  double p;
  double alpha;
  double beta;
  double* totalWeight;
  DblVector* shiftedSums;
  std::array<SymmMatrix, kMaxPoolThreads> partResults;
  std::array<DblVector, kMaxPoolThreads> partSums;
  std::array<double, kMaxPoolThreads> partWeights{};
};

// S = alpha*U'WU + beta*S and G = X'WU with U = X*B - Y.
class Threaded_inner_xb final : public ThreadedProductTask {
 public:
  Threaded_inner_xb(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblMatrix& b,
                    const ColumnList* y, const IntVector* idxY, const DblVector* w, const IntVector* idxW,
                    double p, double alpha, double beta, double* totalWeight, DblMatrix* g);
  void run();
  bool runPart(int32_t part, uintptr_t key) override;

  SymmMatrix s;
  ColumnList x;
  const IntVector* idxX;
  DblMatrix b;
  const ColumnList* y;
  const IntVector* idxY;
  const DblVector* w;
  const IntVector* idxW;
  double p;
  double alpha;
  double beta;
  double* totalWeight;
  DblMatrix* g;
  std::array<SymmMatrix, kMaxPoolThreads> partResults;
  std::array<DblMatrix, kMaxPoolThreads> partG;
  std::array<double, kMaxPoolThreads> partWeights{};
};

// C = alpha*X'WY + beta*C.
class Threaded_mult final : public ThreadedProductTask {
 public:
  Threaded_mult(DblMatrix& c, const ColumnList& x, const IntVector* idxX, const ColumnList& y,
                const IntVector* idxY, const DblVector* w, const IntVector* idxW, double p, double alpha,
                double beta);
  void run();
  bool runPart(int32_t part, uintptr_t key) override;

  DblMatrix c;
  ColumnList x;
  const IntVector* idxX;
  ColumnList y;
  const IntVector* idxY;
  const DblVector* w;
  const IntVector* idxW;
  double p;
  double alpha;
  double beta;
  std::array<DblMatrix, kMaxPoolThreads> partResults;
};

}  // namespace tamrix
