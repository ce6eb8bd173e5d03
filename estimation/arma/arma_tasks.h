#pragma once
// The parallel pieces of the ARMA derivatives. Each part writes disjoint
// columns or its own work array and only reads the shared series and
// coefficients; the coefficients are perturbed before the parts start and
// restored after they end.

#include <cstdint>
#include <vector>

#include "runtime/thread_pool.h"

namespace tamrix {

class ARMAstruct;
class sample;

// The exact columns of the derivative matrix (n rows, column-major): part 0
// the innovations and the AR columns (lagged structural residuals with the
// cross-term corrections of the seasonal terms), part i the AR-filtered
// regressor i (regressors[i] read by observation).
class ArmaRegressionColumns {
 public:
  ArmaRegressionColumns(const ARMAstruct& arma, const sample& smpl, double* const* regressors, int32_t regressorCount,
                        const double* u, const double* e, double* matrix, int32_t rows);
  void fillPart(int32_t part) const;

 private:
  const ARMAstruct& arma_;
  const sample& sample_;
  double* const* regressors_;
  int32_t regressorCount_;
  const double* u_;
  const double* e_;
  double* matrix_;
  int32_t rows_;
};

// Filters column `column` of the matrix through the MA part: the filtering
// of v plus the column, less the innovations in column 0. The column holds
// v plus itself while it is filtered; work holds n + 2q doubles. The sample
// has no gaps.
void filterColumn(ARMAstruct& arma, const double* v, const sample& smpl, double* matrix, int32_t rows,
                  int32_t column, std::vector<double>& work);

class ThreadARDeriv final : public ThreadedTask {
 public:
  ThreadARDeriv(ThreadPool* pool, const ArmaRegressionColumns& columns) : ThreadedTask(pool), columns_(columns) {}
  bool runPart(int32_t part, uintptr_t key) override;

 private:
  const ArmaRegressionColumns& columns_;
};

// One perturbed MA filtering of v per part, into its own work array.
class ThreadMADeriv final : public ThreadedTask {
 public:
  ThreadMADeriv(ThreadPool* pool, ARMAstruct& arma, const double* v, const sample& smpl,
                std::vector<std::vector<double>>& work, const std::vector<std::vector<double>>& perturbed)
      : ThreadedTask(pool), arma_(arma), v_(v), sample_(smpl), work_(work), perturbed_(perturbed) {}
  bool runPart(int32_t part, uintptr_t key) override;

 private:
  ARMAstruct& arma_;
  const double* v_;
  const sample& sample_;
  std::vector<std::vector<double>>& work_;
  const std::vector<std::vector<double>>& perturbed_;
};

// The MA filtering of columns starts[p] .. starts[p + 1] - 1 in part p.
class ThreadMADeriv2 final : public ThreadedTask {
 public:
  ThreadMADeriv2(ThreadPool* pool, ARMAstruct& arma, const double* v, const sample& smpl, double* matrix, int32_t rows,
                 std::vector<int32_t> starts, std::vector<std::vector<double>>& work)
      : ThreadedTask(pool),
        arma_(arma),
        v_(v),
        sample_(smpl),
        matrix_(matrix),
        rows_(rows),
        starts_(std::move(starts)),
        work_(work) {}
  bool runPart(int32_t part, uintptr_t key) override;

 private:
  ARMAstruct& arma_;
  const double* v_;
  const sample& sample_;
  double* matrix_;
  int32_t rows_;
  std::vector<int32_t> starts_;
  std::vector<std::vector<double>>& work_;
};

}  // namespace tamrix
