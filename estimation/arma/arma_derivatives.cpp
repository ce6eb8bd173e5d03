// The derivatives of the innovations of least squares with ARMA errors: the
// regression and AR columns exactly (AR-filtered regressors and lagged
// residuals), the MA columns by differences of perturbed MA filterings, and
// the MA filtering of the others. The heavy loops split by columns or by
// perturbation over the pool, never by observation, because the MA
// recursion runs through time.

#include <algorithm>
#include <cmath>
#include <vector>

#include "estimation/arma/arma_tasks.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/arma_work.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/ml_optimizer.h"
#include "lang/rpn/arma_terms.h"
#include "matrix/views/dbl_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

int32_t poolThreads() {
  ThreadPool* pool = threadPool();
  return pool != nullptr ? pool->threadCount() : 1;
}

// Runs parts 0 .. count - 1 of a task on the pool and waits for all.
void runAllParts(ThreadedTask& task, int32_t count) {
  task.beginParts();
  for (int32_t part = 0; part < count; ++part) task.postPart(part, 0);
  (void)task.waitParts(kWaitForever);
}

}  // namespace

ArmaRegressionColumns::ArmaRegressionColumns(const ARMAstruct& arma, const sample& smpl, double* const* regressors,
                                             int32_t regressorCount, const double* u, const double* e,
                                             double* matrix, int32_t rows)
    : arma_(arma),
      sample_(smpl),
      regressors_(regressors),
      regressorCount_(regressorCount),
      u_(u),
      e_(e),
      matrix_(matrix),
      rows_(rows) {}

void ArmaRegressionColumns::fillPart(int32_t part) const {
  const int32_t p = arma_.expandedArCount();
  const int32_t first = sample_.firstObservation();
  const int32_t last = sample_.lastObservation();
  if (part > 0) {
    // Regression column part: x_t - sum phi_k x_(t-lag_k).
    const double* x = regressors_[part];
    double* column = matrix_ + static_cast<size_t>(part) * rows_;
    int32_t r = 0;
    for (int32_t t = first; t <= last && r < rows_; ++t) {
      if (!sample_.isIncluded(t)) continue;
      double value = x[t];
      for (int32_t k = 0; k < p; ++k) value -= arma_.coefficient(k) * x[t - arma_.lag(k)];
      column[r++] = value;
    }
    return;
  }
  // Column 0 and the AR columns.
  const int32_t plain = arma_.arPlainCount();
  const int32_t seasonal = arma_.sarCount();
  const int32_t arColumn = regressorCount_ + 1;
  int32_t r = 0;
  for (int32_t t = first; t <= last && r < rows_; ++t) {
    if (!sample_.isIncluded(t)) continue;
    matrix_[r] = e_[t];
    for (int32_t j = 0; j < plain + seasonal; ++j)
      matrix_[static_cast<size_t>(arColumn + j) * rows_ + r] += u_[t - arma_.lag(j)];
    for (int32_t i = 0; i < seasonal; ++i) {
      const int32_t seasonalLag = arma_.lag(plain + i);
      const double s = arma_.coefficient(plain + i);
      for (int32_t j = 0; j < plain; ++j) {
        const double lagged = u_[t - arma_.lag(j) - seasonalLag];
        matrix_[static_cast<size_t>(arColumn + j) * rows_ + r] -= s * lagged;
        matrix_[static_cast<size_t>(arColumn + plain + i) * rows_ + r] -= arma_.coefficient(j) * lagged;
      }
    }
    ++r;
  }
}

bool ThreadARDeriv::runPart(int32_t part, uintptr_t) {
  if (threadErrorPending()) return false;
  columns_.fillPart(part);
  return true;
}

bool ThreadMADeriv::runPart(int32_t part, uintptr_t) {
  if (threadErrorPending()) return false;
  return arma_.applyMAFilter(perturbed_[static_cast<size_t>(part)].data(), v_, sample_, nullptr,
                             work_[static_cast<size_t>(part)].data(), -1);
}

bool ThreadMADeriv2::runPart(int32_t part, uintptr_t) {
  if (threadErrorPending()) return false;
  const auto p = static_cast<size_t>(part);
  for (int32_t d = starts_[p]; d < starts_[p + 1]; ++d) filterColumn(arma_, v_, sample_, matrix_, rows_, d, work_[p]);
  return true;
}

void filterColumn(ARMAstruct& arma, const double* v, const sample& smpl, double* matrix, int32_t rows,
                  int32_t column, std::vector<double>& work) {
  // The filter is affine in its input, backcast included: the filtering of
  // v + d less the innovations is the filtered derivative column d. The
  // column itself holds v + d while it is filtered, so that no copy of the
  // page's observations is made for it.
  const int32_t first = smpl.firstObservation();
  double* d = matrix + static_cast<size_t>(column) * rows;
  for (int32_t r = 0; r < rows; ++r) d[r] = v[first + r] + d[r];
  arma.applyMAFilterToRows(arma.maCoefficients(), d, rows, work.data());
  const int32_t q = arma.largestMaLag();
  for (int32_t r = 0; r < rows; ++r) d[r] = work[static_cast<size_t>(q + r)] - matrix[r];
}

bool EqHandler::armaDerivatives(const double* u, const double* v, const double* e, bool project) {
  if (threadErrorPending()) return false;
  if (arma_ == nullptr || sample_ == nullptr || (variables_ == nullptr && !isExpression_)) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  ArmaWork& work = *armaWorkFields();
  const int32_t k = coefficientCount();
  const int32_t n = sample_->includedCount();
  const int32_t r = regressionCount();
  work.derivatives.assign(static_cast<size_t>(n) * (k + 1), 0.0);
  // The derivatives of the fitted values by observation: the regressors of
  // a list, or the structural derivatives of an explicit equation over its
  // sample reaching back over the AR lags.
  std::vector<std::vector<double>> structural;
  std::vector<double*> pointers;
  double* const* columns = nullptr;
  if (isExpression_) {
    pushArmaCoefficients();
    if (!structuralDerivativesByObservation(structural)) return false;
    pointers.push_back(nullptr);
    for (std::vector<double>& column : structural) pointers.push_back(column.data());
    columns = pointers.data();
  } else {
    columns = variables_->columnPointers(0);
  }
  if (columns == nullptr) return false;
  arma_->expandSeasonalCoefficients();
  // columns[j + 1] is regressor j; part i reads columns[i], the regressor of
  // derivative column i.
  ArmaRegressionColumns filler(*arma_, *sample_, columns, r, u, e, work.derivatives.data(), n);
  const int32_t threads = poolThreads();
  const int64_t load = static_cast<int64_t>(std::min(r + 1, threads)) * n * arma_->arTermCount();
  if (threads >= 2 && load > 1600) {
    ThreadARDeriv task(threadPool(), filler);
    runAllParts(task, r + 1);
  } else {
    for (int32_t part = 0; part <= r && !threadErrorPending(); ++part) filler.fillPart(part);
  }
  if (threadErrorPending()) return false;
  if (arma_->maTermCount() > 0 && !armaNumericMADerivatives(work.derivatives, v, e)) return false;
  work.useProjection = false;
  const int32_t code = equation_.mainMethod();
  if (project && !weights_.empty()) {
    // Weighted estimates: every row by the square root of its weight
    // (before the projection on the weighted instruments).
    int32_t row = 0;
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
      if (!sample_->isIncluded(t)) continue;
      const double s = std::sqrt(weights_[static_cast<size_t>(t)]);
      for (int32_t c = 0; c <= k; ++c) work.derivatives[static_cast<size_t>(c) * n + row] *= s;
      ++row;
    }
  }
  if (project && isInstrumentalMethod(code)) {
    // The innovations too: their projected cross products (their weighted
    // moments' under GMM, LIML's variance ratio) are the objective and its
    // gradient.
    if (code == method::kLiml) {
      if (!armaRatioRows(work.derivatives, k + 1, work.projected)) return false;
    } else if (!work.momentFactor.empty()) {
      if (!armaMomentRows(work.derivatives.data(), k + 1, work.projected)) return false;
    } else {
      work.projected = work.derivatives;
      DblMatrix view = DblMatrix::overData(work.projected.data(), n, k + 1, n);
      if (!projectOnInstruments(view)) return false;
    }
    work.useProjection = true;
  }
  return !threadErrorPending();
}

bool EqHandler::armaNumericMADerivatives(std::vector<double>& derivatives, const double* v, const double* e) {
  if (threadErrorPending()) return false;
  (void)e;
  ArmaWork& work = *armaWorkFields();
  const int32_t n = sample_->includedCount();
  const int32_t q = arma_->largestMaLag();
  const int32_t r = regressionCount();
  const int32_t ar = arma_->arTermCount();
  const int32_t ma = arma_->maTermCount();
  const int32_t expanded = arma_->expandedMaCount();
  double h = 0.001;
  if (auto* optimizer = static_cast<MLOptimizer*>(this->optimizer); optimizer != nullptr && optimizer->iteration() > 1) {
    // The convergence measure of the last step: the largest change scaled
    // as the optimizer's test scales it.
    double measure = 0.0;
    const std::vector<double>& change = optimizer->lastChange();
    for (size_t j = 0; j < change.size() && j < coefficients.size(); ++j) {
      const double c = coefficients[j];
      measure = std::max(measure, std::fabs(change[j]) / convergenceScale(c - change[j], c));
    }
    if (measure < 0.1) h = 0.00001;
  }
  const int32_t filterings = work.fastMode ? 2 : 4;
  const auto size = static_cast<size_t>(n) + 2 * static_cast<size_t>(q);
  if (static_cast<int32_t>(work.filterWork.size()) < filterings || work.filterWork[0].size() != size) {
    // Each array made in place: a model array copied four times would
    // hold a fifth beside them.
    work.filterWork.resize(4);
    for (std::vector<double>& w : work.filterWork) w.assign(size, 0.0);
    work.perturbed.assign(4, std::vector<double>(static_cast<size_t>(expanded), 0.0));
  }
  if (work.perturbed[0].size() != static_cast<size_t>(expanded))
    work.perturbed.assign(4, std::vector<double>(static_cast<size_t>(expanded), 0.0));
  const int32_t threads = poolThreads();
  const bool parallel = threads >= 2 && static_cast<int64_t>(expanded + 2) * n > 20000;
  std::vector<double> values(static_cast<size_t>(ma));
  std::vector<const double*> cells(static_cast<size_t>(ma));
  for (int32_t j = 0; j < ma; ++j) cells[static_cast<size_t>(j)] = &values[static_cast<size_t>(j)];
  for (int32_t m = 0; m < ma && !threadErrorPending(); ++m) {
    for (int32_t j = 0; j < ma; ++j) values[static_cast<size_t>(j)] = coefficients[static_cast<size_t>(r + ar + j)];
    const double c = values[static_cast<size_t>(m)];
    const double steps[4] = {h, -h, h / 2.0, -h / 2.0};
    for (int32_t f = 0; f < filterings; ++f) {
      values[static_cast<size_t>(m)] = c + steps[f];
      arma_->expandMACoefficients(work.perturbed[static_cast<size_t>(f)].data(), cells.data());
    }
    values[static_cast<size_t>(m)] = c;
    if (parallel) {
      ThreadMADeriv task(threadPool(), *arma_, v, *sample_, work.filterWork, work.perturbed);
      runAllParts(task, filterings);
    } else {
      for (int32_t f = 0; f < filterings && !threadErrorPending(); ++f) {
        (void)arma_->applyMAFilter(work.perturbed[static_cast<size_t>(f)].data(), v, *sample_, nullptr,
                                   work.filterWork[static_cast<size_t>(f)].data(), -1);
      }
    }
    if (threadErrorPending()) break;
    double* column = derivatives.data() + static_cast<size_t>(r + ar + m + 1) * n;
    for (int32_t row = 0; row < n; ++row) {
      const auto at = static_cast<size_t>(q + row);
      const double dh = -(work.filterWork[0][at] - work.filterWork[1][at]) / (2.0 * h);
      if (work.fastMode) {
        column[row] = dh;
      } else {
        const double dh2 = -(work.filterWork[2][at] - work.filterWork[3][at]) / h;
        column[row] = (4.0 * dh2 - dh) / 3.0;
      }
    }
  }
  arma_->expandSeasonalCoefficients();
  if (threadErrorPending()) return false;
  // The regression and AR columns through the MA filter, each part in one
  // of the perturbed filterings' work arrays, which are done with (each
  // filtering clears its work first). The filterings above ran over the
  // same sample: it has no gaps.
  const int32_t d = r + ar;
  if (threads >= 2 && static_cast<int64_t>(d) * n > 1000000 && d >= 2) {
    const int32_t parts = std::min({threads, 4, d});
    std::vector<int32_t> starts(static_cast<size_t>(parts) + 1, 1);
    for (int32_t p = 0; p < parts; ++p)
      starts[static_cast<size_t>(p) + 1] = starts[static_cast<size_t>(p)] + d / parts + (p < d % parts ? 1 : 0);
    ThreadMADeriv2 task(threadPool(), *arma_, v, *sample_, derivatives.data(), n, std::move(starts),
                        work.filterWork);
    runAllParts(task, parts);
  } else {
    for (int32_t column = 1; column <= d && !threadErrorPending(); ++column)
      filterColumn(*arma_, v, *sample_, derivatives.data(), n, column, work.filterWork[0]);
  }
  return !threadErrorPending();
}

}  // namespace tamrix

namespace tamrix {

bool EqHandler::structuralDerivativesByObservation(std::vector<std::vector<double>>& out) {
  const int32_t first = sample_->firstObservation();
  const int32_t last = sample_->lastObservation();
  const int32_t from = std::max(first - arma_->largestArLag(), 0);
  // Every observation from the earliest lag on, so that each lag finds its row.
  auto extended = std::make_unique<sample>(*sample_);
  uint8_t* flags = extended->flagBytes();
  for (int32_t t = from; t <= last; ++t) flags[t] = 1;
  extended->recompute(true);
  std::swap(sample_, extended);
  std::vector<double> matrix;
  (void)residualsToOwnMatrix(0, &matrix);
  std::swap(sample_, extended);
  sampleRows_.clear();
  if (threadErrorPending()) return false;
  const int32_t rows = last - from + 1;
  const int32_t m = derivativeCount();
  const auto size = static_cast<size_t>(last) + 1;
  out.assign(static_cast<size_t>(m), std::vector<double>(size, NA));
  for (int32_t i = 0; i < m; ++i)
    for (int32_t r = 0; r < rows; ++r)
      out[static_cast<size_t>(i)][static_cast<size_t>(from + r)] = matrix[static_cast<size_t>(i) * rows + r];
  // The ARMA coefficients have no structural derivative.
  out.resize(static_cast<size_t>(regressionCount()), std::vector<double>(size, 0.0));
  return true;
}

}  // namespace tamrix

namespace tamrix {

bool EqHandler::armaDerivativeMatrix(DblMatrix& out) {
  if (threadErrorPending()) return false;
  if (arma_ == nullptr || sample_ == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  ArmaWork& work = *armaWorkFields();
  const auto size = static_cast<size_t>(sample_->lastObservation()) + 1;
  work.u.assign(size, NA);
  work.v.assign(size, NA);
  work.e.assign(size, NA);
  (void)armaInnovations(work.e.data(), work.u.data(), work.v.data());
  if (!armaDerivatives(work.u.data(), work.v.data(), work.e.data(), false)) return false;
  const int32_t n = sample_->includedCount();
  const int32_t columns = coefficientCount() + 1;
  out.allocate(n, columns);
  if (threadErrorPending()) return false;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < n; ++r) out.at(r, c) = work.derivatives[static_cast<size_t>(c) * n + r];
  return true;
}

void installArmaDerivativeRoutine() {
  (void)installArmaDerivativeMatrix([](EqHandler& handler, DblMatrix& out) { return handler.armaDerivativeMatrix(out); });
}

}  // namespace tamrix
