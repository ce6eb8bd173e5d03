/*
 * Takes an index model from the page's observations to a finished fit. gatherDiscreteData narrows
 * the estimation sample and copies it into a DiscreteData, which dropRows and classifyDependent
 * then work on; maximize drives the optimizer, which calls back into the model's logLikelihood and
 * derivatives. indexModelDerivatives turns per-row factors into the matrix the optimizer steps
 * with, and forEachRowBlock spreads row loops over the thread pool. After the fit chooseCovariance
 * reworks coefCovariance and recordLikelihoodStatistics fills in the summary. Failures travel as
 * the thread's pending error, which the main steps check on entry, so they do nothing after an
 * earlier failure.
 */
#include "estimation/discrete/discrete_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/linear_specification.h"
#include "estimation/handlers/information_criteria.h"
#include "estimation/handlers/ml_optimizer.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/cross_products.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

namespace {

// The optimizer passes back the handler it was constructed with. maximize constructs it with a
// LikelihoodModel, which is what makes the static_cast here and in the matrix callbacks valid.
double objectiveCallback(BaseHandler& handler, double* value) {
  const double v = static_cast<LikelihoodModel&>(handler).logLikelihood();
  if (value != nullptr) *value = v;
  return v;
}

// Answers 0 for success and 1 for failure, the reverse of the bool from derivatives. Option "B"
// steps with the outer products of the gradients, any other choice with the Hessian information.
int32_t matrixCallback(BaseHandler& handler, SymmMatrix& matrix) {
  auto& model = static_cast<LikelihoodModel&>(handler);
  return model.derivatives(matrix, !model.owner().equation().hasOption("B"_option)) ? 0 : 1;
}

// Minus the Hessian, whichever matrix the method steps with.
int32_t hessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  return static_cast<LikelihoodModel&>(handler).derivatives(matrix, true) ? 0 : 1;
}

// A part takes at least this many blocks.
constexpr int32_t kBlocksPerPart = 2;

// The blocks [start[p], start[p + 1]) of part p.
class RowBlockTask final : public ThreadedTask {
 public:
  // The body is held by reference, not copied, so the caller's function has to live until the
  // parts have finished.
  RowBlockTask(int32_t rows, const std::function<void(int32_t, int32_t, int32_t)>& body)
      : ThreadedTask(threadPool()), rows_(rows), body_(body) {}
  bool runPart(int32_t part, uintptr_t) override {
    const auto p = static_cast<size_t>(part);
    // The last block is cut at the row count: 5000 rows give the blocks [0, 4096) and [4096,
    // 5000).
    for (int32_t b = start[p]; b < start[p + 1]; ++b) body_(b * kRowBlock, std::min(rows_, (b + 1) * kRowBlock), b);
    return true;
  }
  // One entry more than there can be parts, since the end of part p is read from start[p + 1].
  std::array<int32_t, kMaxPoolThreads + 1> start{};

 private:
  int32_t rows_;
  const std::function<void(int32_t, int32_t, int32_t)>& body_;
};

}  // namespace

// Rounds up: 4096 rows make one block and 4097 make two. Subtracting before the division keeps a
// large row count from overflowing, as adding kRowBlock - 1 first could.
int32_t rowBlockCount(int32_t rows) { return rows <= 0 ? 0 : (rows - 1) / kRowBlock + 1; }

// Runs on the calling thread when there is no pool, when pool work is already in progress, or when
// there are fewer than four blocks. The body sees the same block bounds and numbers either way, so
// results kept by block do not depend on the path taken.
void forEachRowBlock(int32_t rows, const std::function<void(int32_t, int32_t, int32_t)>& body) {
  const int32_t blocks = rowBlockCount(rows);
  const ThreadPool* pool = threadPool();
  // Sized before the pool is asked for workers, which starts them.
  int32_t parts = pool != nullptr && poolWorkInProgress.load() == 0 ? pool->threadCount() : 1;
  // Ten blocks on eight threads give min(8, 10 / 2) = 5 parts. The lower bound of 1 covers zero or
  // one block, where the quotient is 0; the upper bound keeps the parts within the task's start
  // array.
  parts = std::clamp(std::min(parts, blocks / kBlocksPerPart), 1, kMaxPoolThreads);
  if (parts > 1 && !pool->hasWorkers()) parts = 1;
  if (parts == 1) {
    for (int32_t b = 0; b < blocks; ++b) body(b * kRowBlock, std::min(rows, (b + 1) * kRowBlock), b);
    return;
  }
  // The task lives on this stack frame and refers to body, so the unlimited wait at the end is
  // what keeps both alive while workers use them.
  RowBlockTask task(rows, body);
  // Spreads the blocks as evenly as whole numbers allow: ten blocks over four parts start at 0, 2,
  // 5, 7 and 10. The product is taken in 64 bits so that it cannot overflow before the division.
  for (int32_t p = 0; p <= parts; ++p) task.start[static_cast<size_t>(p)] = static_cast<int32_t>(int64_t{blocks} * p / parts);
  task.beginParts();
  for (int32_t p = 0; p < parts; ++p) task.postPart(p, 0);
  (void)task.waitParts(kWaitForever);
}

// Floating-point addition depends on its order, so adding the sums as workers finish would let the
// last digits vary from run to run.
double sumInBlockOrder(const std::vector<double>& sums) {
  double total = 0.0;
  for (const double s : sums) total += s;
  return total;
}

// Blocks follow row order, so the first marked block holds the lowest marked row, provided each
// block recorded its own first one.
int32_t firstMarkedRow(const std::vector<int32_t>& byBlock) {
  for (const int32_t i : byBlock)
    if (i >= 0) return i;
  return -1;
}

// The given row itself keeps its value. A column that ends at or before that row is left alone.
void clearRowsAfter(int32_t row, std::initializer_list<std::vector<double>*> columns) {
  for (std::vector<double>* column : columns)
    if (static_cast<size_t>(row) + 1 < column->size()) std::fill(column->begin() + row + 1, column->end(), NA);
}

// The argument is a row of the data, not a page observation; data_.rows translates it for the
// label. While maximize runs the optimizer the flag is clear and this does nothing.
void LikelihoodModel::raiseInadmissibleAt(int32_t i) {
  if (raiseInadmissible)
    threadErrorSetWithTexts(kNonPositiveLikelihoodError, vstring(),
                            vstring(observationLabel(data_.rows[static_cast<size_t>(i)]).c_str()));
}

// Adds the offset first and then the terms in column order. indexes follows the same order, so
// changing one alone could make their results differ in the last digits.
double DiscreteData::index(int32_t i, const std::vector<double>& b, int32_t k) const {
  const auto r = static_cast<size_t>(i);
  double u = offset.empty() ? 0.0 : offset[r];
  for (int32_t j = 0; j < k; ++j) u += b[static_cast<size_t>(j)] * x[static_cast<size_t>(j)][r];
  return u;
}

// The output is relative to the range: row first goes to out[0], and out needs room for last -
// first values.
void DiscreteData::indexes(const std::vector<double>& b, int32_t k, int32_t first, int32_t last, double* out) const {
  const int32_t count = last - first;
  if (offset.empty()) {
    std::fill(out, out + count, 0.0);
  } else {
    std::copy(offset.begin() + first, offset.begin() + last, out);
  }
  // Going column by column reads each regressor's storage in sequence, while each row still
  // collects its terms in the order index uses.
  for (int32_t j = 0; j < k; ++j) {
    const double bj = b[static_cast<size_t>(j)];
    const double* column = x[static_cast<size_t>(j)].data() + first;
    for (int32_t r = 0; r < count; ++r) out[r] += bj * column[r];
  }
}

void indexModelDerivatives(SymmMatrix& matrix, const DiscreteData& data, int32_t k, double weightSum,
                           const std::vector<double>& wb, const std::vector<double>& wc,
                           const std::vector<std::vector<double>>& cross, const std::vector<double>& extraGradient) {
  // Everything not written below stays zero: the block of the extra parameters among themselves,
  // and all regressor entries when the function returns early for k = 0 or an empty sample.
  matrix.fill(0.0);
  *matrix.elementAddress(0, 0) = weightSum;
  const auto extras = static_cast<int32_t>(cross.size());
  for (int32_t e = 0; e < extras; ++e) *matrix.elementAddress(k + 1 + e, 0) = extraGradient[static_cast<size_t>(e)];
  const int32_t n = data.rowCount();
  if (k <= 0 || n <= 0) return;
  ColumnList x(n, k);
  ColumnList b(n, 1 + extras);
  if (x.count != k || b.count != 1 + extras) return;
  // The column lists borrow the callers' storage instead of copying it, so the vectors must not be
  // resized before the products are done.
  for (int32_t j = 0; j < k; ++j) x.columns[j] = const_cast<double*>(data.x[static_cast<size_t>(j)].data());
  // The gradient factor and the cross factors sit side by side as one right-hand matrix. A single
  // product with X' then yields the gradient in its column 0 and the cross block of extra e in
  // column 1 + e.
  b.columns[0] = const_cast<double*>(wb.data());
  for (int32_t e = 0; e < extras; ++e) b.columns[1 + e] = const_cast<double*>(cross[static_cast<size_t>(e)].data());
  DblMatrix gradient;
  gradient.allocate(k, 1 + extras);
  SymmMatrix information;
  information.allocate(k);
  if (gradient.rows != k || information.order != k) return;
  crossProductColumns(gradient, x, nullptr, b, nullptr, nullptr, nullptr, 1.0, 1.0, 0.0);
  const DblVector weights = DblVector::overData(const_cast<double*>(wc.data()), n);
  crossProductSymmColumns(information, x, nullptr, &weights, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  // Indices shift by one because row and column 0 hold the weight sum and the gradient. With k = 2
  // and one extra parameter the order is 4: the extra's gradient is at (3,0), its cross terms at
  // (3,1) and (3,2), and (3,3) is left for the caller.
  for (int32_t j = 0; j < k; ++j) {
    *matrix.elementAddress(j + 1, 0) = gradient.at(j, 0);
    for (int32_t l = j; l < k; ++l) *matrix.elementAddress(l + 1, j + 1) = *information.elementAddress(l, j);
    for (int32_t e = 0; e < extras; ++e) *matrix.elementAddress(k + 1 + e, j + 1) = gradient.at(j, 1 + e);
  }
}

// Both results get their full size before anything can return, so an early exit leaves zeros of
// the right shape. The row weights enter only X'WX; right is used as given, so a weighted caller
// passes it already multiplied by its weights.
void indexNormalEquations(const DiscreteData& data, int32_t k, const std::vector<double>* rowWeights,
                          const std::vector<double>& right, std::vector<double>& packed, std::vector<double>& xr) {
  packed.assign(static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2, 0.0);
  xr.assign(static_cast<size_t>(k), 0.0);
  const int32_t n = data.rowCount();
  if (k <= 0 || n <= 0) return;
  ColumnList x(n, k);
  ColumnList r(n, 1);
  if (x.count != k || r.count != 1) return;
  for (int32_t j = 0; j < k; ++j) x.columns[j] = const_cast<double*>(data.x[static_cast<size_t>(j)].data());
  r.columns[0] = const_cast<double*>(right.data());
  // These matrices are views over the two result vectors, so the products write straight into the
  // caller's storage.
  SymmMatrix s = SymmMatrix::overData(packed.data(), k);
  DblMatrix g = DblMatrix::overData(xr.data(), k, 1, k);
  crossProductColumns(g, x, nullptr, r, nullptr, nullptr, nullptr, 1.0, 1.0, 0.0);
  if (rowWeights == nullptr) {
    crossProductSymmColumns(s, x, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  } else {
    const DblVector weights = DblVector::overData(const_cast<double*>(rowWeights->data()), n);
    crossProductSymmColumns(s, x, nullptr, &weights, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  }
}

// Without a current page the label is the one-based position, so observation 0 becomes "1".
std::string observationLabel(int32_t t) {
  Page* page = currentPage();
  if (page == nullptr) return std::to_string(t + 1);
  return std::string(page->range().obsLabel(t).view());
}

bool evaluateSeriesText(const std::string& text, int32_t first, int32_t last, std::vector<double>& out) {
  RPNequation expression;
  if (!compileExpression(expression, vstring(asciiUpperCopy(text).c_str()), rpncompile::kNamesMustExist)) return false;
  expression.bindData(false);
  // The result is indexed by page observation, not by position in the range, so entries before
  // first stay NA. A negative last gives an empty vector and no evaluation.
  out.assign(static_cast<size_t>(std::max(last + 1, 0)), NA);
  for (int32_t t = std::max(first, 0); t <= last; ++t) {
    // Each observation starts with an empty string stack, so nothing one evaluation leaves there
    // can build up over a long sample.
    threadBlock().stringStackTop = -1;
    out[static_cast<size_t>(t)] = expression.evaluateAt(t);
    if (threadErrorPending()) return false;
  }
  return true;
}

// Compacts the parallel vectors in place; drop needs one entry for each row. The values, counts
// and category fields are not touched, so classifyDependent has to run after this, not before.
void dropRows(EqHandler& handler, DiscreteData& data, const std::vector<uint8_t>& drop) {
  sample& smpl = *handler.estimationSample();
  const std::vector<double>& frequency = handler.frequencyWeights();
  double total = handler.totalObservations();
  uint8_t* flags = smpl.flagBytes();
  size_t kept = 0;
  for (size_t i = 0; i < data.rows.size(); ++i) {
    if (drop[i] != 0) {
      if (flags != nullptr) flags[data.rows[i]] = 0;
      // The two totals fall by different amounts: data.n loses the row's full weight, the
      // handler's count only its frequency weight, because a variance weight does not change how
      // many observations there are.
      data.n -= data.w[i];
      total -= frequency.empty() ? 1.0 : frequency[static_cast<size_t>(data.rows[i])];
      continue;
    }
    // The write position never passes the read position, so no unread row is overwritten. With
    // flags 0, 1, 0 the third row moves into the second place and two rows remain.
    data.rows[kept] = data.rows[i];
    data.y[kept] = data.y[i];
    data.w[kept] = data.w[i];
    if (!data.offset.empty()) data.offset[kept] = data.offset[i];
    for (std::vector<double>& column : data.x) column[kept] = column[i];
    ++kept;
  }
  data.rows.resize(kept);
  data.y.resize(kept);
  data.w.resize(kept);
  if (!data.offset.empty()) data.offset.resize(kept);
  for (std::vector<double>& column : data.x) column.resize(kept);
  handler.setTotalObservations(total);
  // The flags were edited directly, so the sample has to be brought up to date from them, as after
  // the other flag edits in this file.
  smpl.recompute(true);
}

// Appends to rows, y, w and offset and adds to n, so data must arrive empty. The order matters:
// the sample is narrowed for the dependent and the limits first, then the weights are set up, and
// only then are rows copied, so that all vectors describe the same observations.
bool gatherDiscreteData(EqHandler& handler, DiscreteData& data, bool binary, const std::vector<std::string>& limitTexts,
                        std::vector<std::vector<double>>* limits) {
  if (threadErrorPending()) return false;
  Equation& equation = handler.equation();
  if (!requireLinearSpecification(equation, "equation. Index specification")) return false;
  if (!handler.prepareEstimation()) return false;
  // A specification without a variable list is an equation written out. Its values come as
  // page-indexed vectors from linearSpecificationData, those of a list through column pointers
  // with the dependent in column 0.
  const bool explicitForm = handler.variables() == nullptr;
  std::vector<double> left;
  std::vector<double> fixed;
  std::vector<std::vector<double>> columns;
  if (explicitForm) {
    if (!handler.linearSpecificationData(left, fixed, columns)) return false;
  } else if (!handler.setUpSample(nullptr)) {
    return false;
  }
  sample& smpl = *handler.estimationSample();
  double* const* listColumns = nullptr;
  if (!explicitForm) {
    listColumns = handler.variables()->columnPointers(0);
    if (listColumns == nullptr) return false;
  }
  if (binary) {
    const auto* dependent =
        explicitForm ? nullptr : dynamic_cast<const series*>(handler.variables()->record(0).object);
    if (dependent != nullptr) {
      smpl.excludeNonBinary(*dependent);
    } else {
      // A dependent written as an expression has no series of its own.
      uint8_t* flags = smpl.flagBytes();
      for (int32_t t = std::max(smpl.firstObservation(), 0); flags != nullptr && t <= smpl.lastObservation(); ++t) {
        const double v = explicitForm ? left[static_cast<size_t>(t)] : listColumns[0][t];
        // An NA is left to the rest of the sample handling; only a real value other than 0 or 1
        // removes the observation here.
        if (flags[t] != 0 && !isNA(v) && v != 0.0 && v != 1.0) flags[t] = 0;
      }
      smpl.recompute(true);
    }
  }
  std::vector<std::vector<double>> limitValues;
  for (const std::string& text : limitTexts) {
    RPNequation expression;
    if (!compileExpression(expression, vstring(asciiUpperCopy(text).c_str()), rpncompile::kNamesMustExist)) return false;
    // Narrowing first keeps the evaluation within observations the expression can reach; values
    // that still come out NA are then flagged out. A later limit can only shrink the sample
    // further, so the vectors of earlier limits still cover it.
    smpl.adjustForExpression(expression, 0, 0);
    if (threadErrorPending()) return false;
    limitValues.emplace_back();
    if (!evaluateSeriesText(text, smpl.firstObservation(), smpl.lastObservation(), limitValues.back())) return false;
    uint8_t* flags = smpl.flagBytes();
    for (int32_t t = std::max(smpl.firstObservation(), 0); flags != nullptr && t <= smpl.lastObservation(); ++t)
      if (isNA(limitValues.back()[static_cast<size_t>(t)])) flags[t] = 0;
    smpl.recompute(true);
  }
  if (!handler.setupWeights()) return false;
  const int32_t k = handler.coefficientCount();
  const std::vector<double>& variance = handler.varianceWeights();
  const std::vector<double>& frequency = handler.frequencyWeights();
  data.weighted = !variance.empty() || !frequency.empty();
  bool anyOffset = false;
  for (int32_t t = std::max(smpl.firstObservation(), 0); t <= smpl.lastObservation(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    const auto i = static_cast<size_t>(t);
    double w = 1.0;
    // Variance and frequency weights multiply: 0.5 and 3 give the row a weight of 1.5 in data.n,
    // while the handler's total below counts 3 observations.
    if (!variance.empty()) w *= variance[i];
    if (!frequency.empty()) w *= frequency[i];
    data.rows.push_back(t);
    data.w.push_back(w);
    data.n += w;
    if (explicitForm) {
      data.y.push_back(left[i]);
      // A missing or NA fixed part counts as zero. Offsets are collected for each row even when
      // zero, so the vector matches rows if a later one turns out nonzero.
      data.offset.push_back(i < fixed.size() && !isNA(fixed[i]) ? fixed[i] : 0.0);
      anyOffset = anyOffset || data.offset.back() != 0.0;
    } else {
      data.y.push_back(listColumns[0][t]);
    }
  }
  double total = 0.0;
  for (const int32_t t : data.rows) total += frequency.empty() ? 1.0 : frequency[static_cast<size_t>(t)];
  handler.setTotalObservations(total);
  data.x.assign(static_cast<size_t>(k), {});
  // Moves the regressors from page positions to data rows. In a list they start at column 1, after
  // the dependent.
  for (int32_t j = 0; j < k; ++j) {
    std::vector<double>& column = data.x[static_cast<size_t>(j)];
    for (const int32_t t : data.rows)
      column.push_back(explicitForm ? columns[static_cast<size_t>(j)][static_cast<size_t>(t)] : listColumns[j + 1][t]);
  }
  // The limits are cut down to the final rows only now, because later limits may have removed
  // observations after the earlier ones were evaluated.
  if (limits != nullptr) {
    limits->assign(limitValues.size(), {});
    for (size_t m = 0; m < limitValues.size(); ++m)
      for (const int32_t t : data.rows) (*limits)[m].push_back(limitValues[m][static_cast<size_t>(t)]);
  }
  // The usual Y = C(1) + C(2)*X adds nothing at zero coefficients.
  if (!anyOffset) data.offset.clear();
  return !threadErrorPending();
}

bool classifyDependent(EqHandler& handler, DiscreteData& data, int32_t k, bool allowNoCoefficients,
                       const std::string& tooFewDetail) {
  if (threadErrorPending()) return false;
  if (k == 0 && !allowNoCoefficients) {
    threadErrorSet(kNoCoefficientsError);
    return false;
  }
  // As many coefficients as observations still pass; only more are refused.
  if (k > data.rowCount()) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(), vstring(tooFewDetail.c_str()));
    return false;
  }
  for (int32_t i = 0; i < data.rowCount(); ++i) {
    const double v = data.y[static_cast<size_t>(i)];
    // Floor and ceiling agree only for a whole number: 2.5 gives 2 and 3, while 2.0 gives 2 twice.
    if (!isNA(v) && std::floor(v) != std::ceil(v)) {
      threadErrorSetWithTexts(kNonIntegerDependentError, vstring(),
                              vstring(observationLabel(data.rows[static_cast<size_t>(i)]).c_str()));
      return false;
    }
  }
  // A category is the rank among the distinct values, not the value itself. Unweighted y of 3, 1,
  // 3 gives values {1, 3}, counts {1, 2} and categories 1, 0, 1.
  data.values = data.y;
  std::sort(data.values.begin(), data.values.end());
  data.values.erase(std::unique(data.values.begin(), data.values.end()), data.values.end());
  data.counts.assign(data.values.size(), 0.0);
  data.category.clear();
  for (int32_t i = 0; i < data.rowCount(); ++i) {
    const auto c = static_cast<int32_t>(
        std::lower_bound(data.values.begin(), data.values.end(), data.y[static_cast<size_t>(i)]) - data.values.begin());
    data.category.push_back(c);
    data.counts[static_cast<size_t>(c)] += data.w[static_cast<size_t>(i)];
  }
  // This also catches an empty sample, which gets past the earlier checks when no coefficients are
  // allowed.
  if (data.values.size() < 2) {
    threadErrorSet(kNoVarianceError);
    return false;
  }
  (void)handler;
  return true;
}

// Works through a view, so packed itself is overwritten. A matrix of order 0 counts as inverted.
bool invertPacked(std::vector<double>& packed, int32_t k) {
  if (k == 0) return true;
  SymmMatrix s = SymmMatrix::overData(packed.data(), k);
  return invertPositiveDefinite(s);
}

// A vector too short for order k gives a matrix filled with NA instead of a read past its end.
std::vector<double> unpackSymmetric(const std::vector<double>& packed, int32_t k) {
  std::vector<double> full(static_cast<size_t>(k) * static_cast<size_t>(k), NA);
  if (packed.size() < static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2) return full;
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) {
      // Column j starts after the j longer columns before it. For k = 3 the element (2,1) is at 3
      // + 2 - 1 = 4, after the three entries of column 0 and the diagonal of column 1.
      const double v = packed[static_cast<size_t>(j * k + i - j * (j + 1) / 2)];
      full[static_cast<size_t>(i * k + j)] = v;
      full[static_cast<size_t>(j * k + i)] = v;
    }
  }
  return full;
}

int32_t LikelihoodModel::maximize(double marquardtFirst) {
  if (threadErrorPending()) return -1;
  const Equation& equation = owner_.equation();
  MLOptimizer optimizer;
  optimizer.construct(*this, objectiveCallback, matrixCallback);
  optimizer.setHessianCallback(hessianCallback);
  // Trial points without likelihood are expected during the search, so they must not leave an
  // error pending. The flag is set again afterwards, whatever it was before, so that later
  // evaluations report such a row.
  raiseInadmissible = false;
  const int32_t status = equation.hasOption("R"_option) || equation.hasOption("B"_option)
                             ? optimizer.iterateWithStepSearch(1.0)
                             : optimizer.iterateMarquardt(marquardtFirst, 0.0);
  raiseInadmissible = true;
  optimizer.destroy();
  return threadErrorPending() ? -1 : status;
}

// Evaluates the full matrix of order k + 1 and copies it without row and column 0. For k = 2 that
// keeps three of six entries. On failure packed is left as it was.
bool LikelihoodModel::informationBlock(bool hessian, std::vector<double>& packed) {
  const int32_t k = parameterCount();
  std::vector<double> work(static_cast<size_t>(k + 1) * static_cast<size_t>(k + 2) / 2, 0.0);
  SymmMatrix s = SymmMatrix::overData(work.data(), k + 1);
  if (!derivatives(s, hessian)) return false;
  packed.clear();
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) packed.push_back(*s.elementAddress(i + 1, j + 1));
  return true;
}

bool LikelihoodModel::observationScores(std::vector<double>& rowMajor) {
  const int32_t k = parameterCount();
  rowMajor.assign(static_cast<size_t>(data_.rowCount()) * static_cast<size_t>(k), 0.0);
  std::vector<double> work(static_cast<size_t>(k + 1) * static_cast<size_t>(k + 2) / 2, 0.0);
  SymmMatrix s = SymmMatrix::overData(work.data(), k + 1);
  // The matrix computed here is discarded; the call is made for the rows that derivatives hands to
  // keepScores while this pointer is set. Clearing it right afterwards keeps later calls from
  // writing into the caller's vector.
  scores_ = &rowMajor;
  const bool ok = derivatives(s, false);
  scores_ = nullptr;
  return ok && !threadErrorPending();
}

// Expects coefCovariance to hold the inverse of the matrix the optimizer stepped with: the outer
// products under "B", the Hessian information otherwise. An error on the way leaves it unchanged.
void LikelihoodModel::chooseCovariance(bool qmlAlways, double pearson) {
  if (threadErrorPending() || coefCovariance.empty()) return;
  const Equation& equation = owner_.equation();
  const bool bhhh = equation.hasOption("B"_option);
  const bool glm = equation.hasOption("G"_option);
  const int32_t k = parameterCount();
  // The sandwich is used for option "H", and for qmlAlways unless "G" asks for the GLM factor
  // instead.
  if (!equation.hasOption("H"_option) && !(qmlAlways && !glm)) {
    if (glm && !isNA(pearson)) {
      const double n = data_.n;
      // A Pearson sum of 36 with n = 20 and k = 2 gives a factor of 2, doubling the covariance.
      // Without degrees of freedom left the factor is NA, and so is the whole covariance.
      const double phi = n > k && !isNA(pearson) ? pearson / (n - k) : NA;
      for (double& v : coefCovariance) v *= phi;
      message("GLM Robust Standard Errors & Covariance");
      message("Variance factor estimate = " + g12Text(phi));
    }
    message(std::string("Covariance matrix computed using ") + (bhhh ? "first" : "second") + " derivatives");
    return;
  }
  // The sandwich V0 G V0: the bread is the inverse Hessian information, the
  // meat the outer products of the observations' gradients.
  std::vector<double> block;
  // Asks for whichever matrix is not behind coefCovariance: the Hessian information after BHHH,
  // the outer products otherwise.
  if (!informationBlock(bhhh, block)) return;
  std::vector<double> bread;
  std::vector<double> meat;
  if (bhhh) {
    // After BHHH both parts need an inversion: the Hessian block to become the bread, and
    // coefCovariance to turn back into the outer products that form the meat.
    bread = block;
    if (!invertPacked(bread, k)) {
      threadErrorSet(errorcode::kNearSingular);
      return;
    }
    meat = coefCovariance;
    if (!invertPacked(meat, k)) {
      threadErrorSet(errorcode::kNearSingular);
      return;
    }
  } else {
    // Here coefCovariance already is the inverse Hessian information, so nothing is inverted.
    bread = coefCovariance;
    meat = block;
  }
  const std::vector<double> v0 = unpackSymmetric(bread, k);
  const std::vector<double> g = unpackSymmetric(meat, k);
  // The sandwich V0 G V0; both are symmetric, so their layout does not matter.
  const std::vector<double> sandwich = denseProduct(denseProduct(v0, k, k, g, k), k, k, v0, k);
  // Only the lower triangle goes back, into the packed positions unpackSymmetric reads from.
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i)
      coefCovariance[static_cast<size_t>(j * k + i - j * (j + 1) / 2)] =
          sandwich[static_cast<size_t>(j * k + i)];
  message("QML (Huber/White) standard errors & covariance");
}

void recordLikelihoodStatistics(SummaryStatList& stats, int32_t mainCode, int32_t k, double n, bool hasConstant,
                                int32_t a, double restricted) {
  if (threadErrorPending()) return;
  const double logL = stats.getValue(summarystat::kLogLikelihood);
  stats.setValue(k, summarystat::kCoefficientCount);
  stats.setValue(n, summarystat::kObservations);
  const bool usable = !isNA(logL) && !isNA(n) && n > 0.0;
  // The criteria are per observation: k = 3, a log likelihood of -50 and n = 100 give (6 + 100) /
  // 100 = 1.06.
  stats.setValue(usable ? (2.0 * k - 2.0 * logL) / n : NA, summarystat::kAic);
  stats.setValue(usable ? schwarzCriterion(logL, k, n) : NA, summarystat::kSchwarz);
  stats.setValue(usable ? hannanQuinnCriterion(logL, k, n) : NA, summarystat::kHannanQuinn);
  stats.remove(19);
  stats.normalizeOrder();
  const bool count = mainCode == method::kCount;
  // Only a count equation with a constant keeps its ordinary R-squared entries.
  if (!count || !hasConstant) {
    stats.remove(summarystat::kRSquared);
    stats.remove(summarystat::kAdjustedRSquared);
  }
  int32_t df = 0;
  double lr = NA;
  if (!isNA(restricted)) {
    // The constant belongs to the restricted model as well, so it is not among the tested
    // restrictions: a = 3 with a constant leaves 2 degrees of freedom.
    df = hasConstant ? a - 1 : a;
    lr = 2.0 * (logL - restricted);
    // A negative statistic, or degrees of freedom outside 1 to k - 1, records no test. With -50
    // against a restricted -60 the statistic is 20 and the R-squared below is 1 - 50/60, about
    // 0.17.
    if (df > 0 && df < k && !isNA(lr) && lr >= 0.0) {
      stats.setValue(restricted, summarystat::kRestrictedLogLikelihood);
      if (!count) {
        stats.remove(summarystat::kRSquared);
        SummaryStat entry;
        // The entry takes the ordinary R-squared's slot, which was just emptied, while the
        // catalogue key tells which measure it is.
        entry.slotKey = summarystat::kRSquared;
        entry.catalogueKey = static_cast<int16_t>(mainCode == method::kBinary ? summarystat::kMcFaddenRSquared
                                                                              : summarystat::kPseudoRSquared);
        entry.value = 1.0 - logL / restricted;
        stats.insertAt(0, entry);
      }
      stats.setValue(lr, summarystat::kLrStatistic);
    } else {
      // Zero also tells the end of the function that there is no statistic to give a probability
      // for.
      df = 0;
    }
  }
  const double l = stats.getValue(summarystat::kLogLikelihood);
  stats.setValue(isNA(l) || !(n > 0.0) ? NA : l / n, summarystat::kAverageLogLikelihood);
  if (df > 0) stats.setValue(chiSquareUpperTail(lr, df), summarystat::kLrProbability);
}

}  // namespace tamrix
