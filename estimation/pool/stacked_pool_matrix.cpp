/*
 * Keeps pool data in a dense matrix with a row for each member and period pair, and computes
 * means, adjusted blocks, cross products and fitted values from it. The fill routines write the
 * rows and record the stacking order; later steps find a pair through rowOf and ask the sample
 * index whether it is observed. Group work goes through adjustedElement into groupBlock, whose
 * blocks feed the summing routines. The design class lays coefficients over the columns without
 * storing the spread zeros. The index, and the matrix behind a design or group list, are not
 * copied and must outlive their users.
 */
#include "estimation/pool/stacked_pool_matrix.h"

#include <algorithm>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/pool/pool_list.h"
#include "estimation/pool/pool_sample_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "kernels/blas/blas.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kBreakSpacing = 102;

// Reads a column-major element and gives 0 for a null matrix or a position outside it. With 4
// rows, row 1 of column 2 is element 2 * 4 + 1 = 9.
double meanAt(const Matrix* m, int32_t row, int32_t column) {
  if (m == nullptr || row < 0 || row >= m->rows() || column < 0 || column >= m->columns()) return 0.0;
  return m->elements()[static_cast<size_t>(column) * static_cast<size_t>(m->rows()) + static_cast<size_t>(row)];
}

// Gives 0 for a null vector or an index outside it. That is neutral in a sum but erases a product,
// so weight vectors need an entry for each member or period.
double vectorAt(const Vector* v, int32_t i) {
  if (v == nullptr || i < 0 || i >= v->elementCount()) return 0.0;
  return v->elements()[i];
}

}  // namespace

StackedPoolMatrix::StackedPoolMatrix(const PoolSampleIndex& index, int32_t columns, int32_t order)
    : Matrix(columns, std::max(1, index.memberCount() * index.periodCount()), true), index_(&index) {
  setShape(index.memberCount(), index.periodCount(), order);
}

StackedPoolMatrix::StackedPoolMatrix(const StackedPoolMatrix& source, int32_t first, int32_t last)
    : Matrix(), index_(source.index_) {
  copyFrom(source, first, last);
}

// Changes only how rows are interpreted; it neither resizes the storage nor moves values, so the
// caller keeps the shape in step with the row count.
void StackedPoolMatrix::setShape(int32_t members, int32_t periods, int32_t order) {
  memberCount_ = members;
  periodCount_ = periods;
  stackingOrder_ = order;
}

// With 3 members and 4 periods, member 2 at period 1 is row 2 * 4 + 1 = 9 in order 1 and row 1 * 3
// + 2 = 5 otherwise.
int32_t StackedPoolMatrix::rowOf(int32_t member, int32_t period) const {
  return stackingOrder_ == 1 ? member * periodCount_ + period : period * memberCount_ + member;
}

double* StackedPoolMatrix::elementAddress(int32_t member, int32_t period, int32_t column) const {
  return elementAt(rowOf(member, period), column);
}

// The period is a position from 0, while the member's validity sample works in observation
// numbers, so the index has to translate it first.
bool StackedPoolMatrix::isObserved(int32_t member, int32_t period) const {
  const int32_t obs = index_->periodObservation(period);
  return index_->memberValidity(member)->isIncluded(obs);
}

// Writes one row per period, observed or not, and returns the next free row for the following
// member. Rows come from the running counter, not rowOf, so the current stacking order has no
// influence.
int32_t StackedPoolMatrix::fillMember(int32_t member, const PoolList& list, int32_t row, int32_t c0, double fill) {
  const int32_t m = list.columnCount();
  for (int32_t t = 0; t < periodCount_; ++t) {
    const int32_t obs = index_->periodObservation(t);
    const bool observed = index_->memberValidity(member)->isIncluded(obs);
    for (int32_t j = 0; j < m; ++j) *elementAt(row, c0 + j) = observed ? list.valueAt(member, j, obs) : fill;
    ++row;
  }
  return row;
}

void StackedPoolMatrix::fillByMember(const PoolList& list, int32_t c0, double fill) {
  if (threadErrorPending()) return;
  int32_t row = 0;
  for (int32_t i = 0; i < memberCount_; ++i) row = fillMember(i, list, row, c0, fill);
  // The rows now lie member by member whatever order was set before, and rowOf must follow.
  stackingOrder_ = 1;
}

// Takes an observation number, not a period position. One outside the shared sample uses no row,
// so the periods stay packed: observations 5, 6 and 9 fill period blocks 0, 1 and 2.
int32_t StackedPoolMatrix::fillPeriod(int32_t observation, const PoolList& list, int32_t row, int32_t c0,
                                      double fill) {
  if (!index_->sharedSample()->isIncluded(observation)) return row;
  const int32_t m = list.columnCount();
  for (int32_t i = 0; i < memberCount_; ++i) {
    const bool observed = index_->memberValidity(i)->isIncluded(observation);
    for (int32_t j = 0; j < m; ++j) *elementAt(row, c0 + j) = observed ? list.valueAt(i, j, observation) : fill;
    ++row;
  }
  return row;
}

// Walks the sample's whole observation range and lets fillPeriod skip the gaps. The included
// observations must match the index's periods in number and order, since rowOf later expects
// period t in block t.
void StackedPoolMatrix::fillByPeriod(const PoolList& list, int32_t c0, double fill) {
  if (threadErrorPending()) return;
  const sample* shared = index_->sharedSample();
  int32_t row = 0;
  int32_t k = 0;
  for (int32_t o = shared->firstObservation(); o <= shared->lastObservation(); ++o, ++k) {
    if (k % kBreakSpacing == 0 && pumpMessagesAndCheckBreak() != 0) return;
    row = fillPeriod(o, list, row, c0, fill);
  }
  stackingOrder_ = 2;
}

// A negative bound means the open end: (-1, -1) over 3 columns gives 0, 1, 2, while (0, 0) gives
// column 0 alone. A first above last gives an empty list.
std::vector<int32_t> StackedPoolMatrix::columnList(int32_t first, int32_t last, int32_t columns) {
  if (first < 0) first = 0;
  if (last < 0) last = columns - 1;
  std::vector<int32_t> out;
  for (int32_t c = first; c <= last; ++c) out.push_back(c);
  return out;
}

// The matrix is given exactly k columns, so each target has to lie in 0 .. k-1. Targets should
// also be distinct: a repeated one keeps the later source column and leaves another column
// unwritten.
void StackedPoolMatrix::copyColumnsFrom(const StackedPoolMatrix& source, std::span<const int32_t> targets) {
  if (threadErrorPending()) return;
  // Resizing could discard values still to be read, so a copy onto itself is refused before
  // anything is touched.
  if (&source == this) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const auto k = static_cast<int32_t>(targets.size());
  if (columns() != k || rows() != source.rows()) {
    if (resizeFill(k, source.rows(), 0.0, false) == 0 || threadErrorPending()) return;
  }
  for (int32_t c = 0; c < k; ++c)
    std::copy_n(source.elementAt(0, c), source.rows(), elementAt(0, targets[static_cast<size_t>(c)]));
  setShape(source.memberCount_, source.periodCount_, source.stackingOrder_);
  index_ = source.index_;
}

void StackedPoolMatrix::copyFrom(const StackedPoolMatrix& source, int32_t first, int32_t last) {
  const std::vector<int32_t> from = columnList(first, last, source.columns());
  // The source's leading range goes to the columns 0 .. k-1 here.
  std::vector<int32_t> targets(from.size());
  for (size_t k = 0; k < targets.size(); ++k) targets[k] = static_cast<int32_t>(k);
  if (threadErrorPending()) return;
  if (&source == this) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const auto k = static_cast<int32_t>(from.size());
  // A matrix that already has the right size is not cleared; the copy below writes all k columns
  // in full.
  if (columns() != k || rows() != source.rows()) {
    if (resizeFill(k, source.rows(), 0.0, false) == 0 || threadErrorPending()) return;
  }
  for (int32_t c = 0; c < k; ++c)
    std::copy_n(source.elementAt(0, from[static_cast<size_t>(c)]), source.rows(), elementAt(0, c));
  setShape(source.memberCount_, source.periodCount_, source.stackingOrder_);
  index_ = source.index_;
}

void StackedPoolMatrix::pairOf(int32_t dimension, int32_t group, int32_t j, int32_t& member, int32_t& period) const {
  member = dimension == 1 ? group : j;
  period = dimension == 1 ? j : group;
}

// Averages the group's observed values, then adds the average of the remaining deviations. In
// exact arithmetic that term is 0; in floating point it recovers part of the first sum's rounding
// error. For 1, 2 and 6 the mean is 3 and the deviations -2, -1 and 3 cancel.
double StackedPoolMatrix::groupMean(int32_t dimension, int32_t column, int32_t group) const {
  if (threadErrorPending()) return NA;
  const int32_t length = dimension == 1 ? periodCount_ : memberCount_;
  std::vector<double> values;
  for (int32_t j = 0; j < length; ++j) {
    int32_t i = 0;
    int32_t t = 0;
    pairOf(dimension, group, j, i, t);
    if (isObserved(i, t)) values.push_back(*elementAddress(i, t, column));
  }
  if (values.empty()) return NA;
  const double q = static_cast<double>(values.size());
  double s = 0.0;
  for (double x : values) s += x;
  const double m = s / q;
  double d = 0.0;
  for (double x : values) d += x - m;
  return m + d / q;
}

void StackedPoolMatrix::groupMeans(int32_t dimension, Matrix& out, std::span<const int32_t> columns) const {
  if (threadErrorPending()) return;
  const int32_t groups = dimension == 1 ? memberCount_ : periodCount_;
  if (out.resizeFill(static_cast<int32_t>(columns.size()), std::max(1, groups), 0.0, false) == 0) return;
  for (size_t k = 0; k < columns.size(); ++k) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    for (int32_t g = 0; g < groups; ++g)
      *out.elementAt(g, static_cast<int32_t>(k)) = groupMean(dimension, columns[k], g);
  }
}

void StackedPoolMatrix::groupMeansOfRange(int32_t dimension, Matrix& out, int32_t first, int32_t last) const {
  const std::vector<int32_t> list = columnList(first, last, columns());
  groupMeans(dimension, out, list);
}

// Makes the same two passes as groupMean, reading the matrix directly. The divisor is the index's
// observation count, which has to equal the number of pairs isObserved accepts.
void StackedPoolMatrix::columnMeans(Vector& out, std::span<const int32_t> columns) const {
  if (threadErrorPending()) return;
  if (out.resizeFill(1, static_cast<int32_t>(columns.size()), 0.0, false) == 0) return;
  const double n = static_cast<double>(index_->observationCount());
  for (size_t k = 0; k < columns.size(); ++k) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    double s = 0.0;
    for (int32_t i = 0; i < memberCount_; ++i)
      for (int32_t t = 0; t < periodCount_; ++t)
        if (isObserved(i, t)) s += *elementAddress(i, t, columns[k]);
    const double m = s / n;
    double d = 0.0;
    for (int32_t i = 0; i < memberCount_; ++i)
      for (int32_t t = 0; t < periodCount_; ++t)
        if (isObserved(i, t)) d += *elementAddress(i, t, columns[k]) - m;
    out.elements()[k] = m + d / n;
  }
}

void StackedPoolMatrix::columnMeansOfRange(Vector& out, int32_t first, int32_t last) const {
  const std::vector<int32_t> list = columnList(first, last, columns());
  columnMeans(out, list);
}

// Reads the source at this matrix's row numbers, so both need the same shape and stacking order.
// Weights are indexed by matrix row, unobserved rows included; an empty span means weight 1. With
// x = 2, weight 0.5 and a[j] = 3, the result is the source element plus 3.
void StackedPoolMatrix::addScaledRow(const StackedPoolMatrix& source, std::span<const double> a, double x,
                                     std::span<const double> weights, bool inPlace) {
  if (threadErrorPending()) return;
  if (&source == this && !inPlace) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  for (int32_t i = 0; i < memberCount_; ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    for (int32_t t = 0; t < periodCount_; ++t) {
      if (!isObserved(i, t)) continue;
      const int32_t r = rowOf(i, t);
      const double v = weights.empty() ? x : x * weights[static_cast<size_t>(r)];
      for (int32_t j = 0; j < columns() && j < static_cast<int32_t>(a.size()); ++j)
        *elementAt(r, j) = *source.elementAt(r, j) + v * a[static_cast<size_t>(j)];
    }
  }
}

// Means are swept first and weights multiply what is left. With value 10, member mean 4, period
// mean 5 and overall mean 3, a two-way sweep gives 10 - 4 - 5 + 3 = 4; the overall mean went out
// twice and comes back once. The record's means must be laid out by this matrix's column numbers.
double StackedPoolMatrix::adjustedElement(int32_t i, int32_t t, int32_t c, const PanelWorkRecord& record) const {
  double u = *elementAddress(i, t, c);
  const Matrix* s = record.sectionMeansToSubtract();
  const Matrix* p = record.periodMeansToSubtract();
  if (s != nullptr) u -= meanAt(s, i, c);
  if (p != nullptr) u -= meanAt(p, t, c);
  if (record.overallMeans != nullptr) {
    const bool rows = record.isUnbalancedTwoWay() && record.twoWayOverallRows != nullptr;
    u += rows ? meanAt(record.twoWayOverallRows, record.primaryDimension == 1 ? i : t, c)
              : vectorAt(record.overallMeans, c);
  }
  // Only a fraction of the mean is removed here: with theta 0.5 and mean 4, 2 is subtracted.
  if (record.reSectionMeans != nullptr) u -= record.sectionTheta(i) * meanAt(record.reSectionMeans, i, c);
  if (record.rePeriodMeans != nullptr) u -= record.periodTheta(t) * meanAt(record.rePeriodMeans, t, c);
  if (record.reOverallMeans != nullptr) u += record.thetas[2] * vectorAt(record.reOverallMeans, c);
  if (record.addBackMeans != nullptr) u += vectorAt(record.addBackMeans, c);
  // The null tests matter, because vectorAt gives 0 for a missing vector and the product would
  // erase the element.
  if (record.sectionWeights != nullptr) u *= vectorAt(record.sectionWeights, i);
  if (record.periodWeights != nullptr) u *= vectorAt(record.periodWeights, t);
  return u;
}

// Row j of the block is position j of the group, and unobserved positions keep their row, so
// positions line up across groups. Elements are adjusted first; the SUR matrix then multiplies
// from the left and mixes the block's rows.
void StackedPoolMatrix::groupBlock(int32_t dimension, int32_t group, Matrix& out, PanelWorkRecord& record,
                                   std::span<const int32_t> columns) const {
  if (threadErrorPending()) return;
  const int32_t length = dimension == 1 ? periodCount_ : memberCount_;
  const auto k = static_cast<int32_t>(columns.size());
  if (out.resizeFill(k, std::max(1, length), 0.0, false) == 0) return;
  std::vector<uint8_t> present(static_cast<size_t>(length), 0);
  int32_t q = 0;
  for (int32_t j = 0; j < length; ++j) {
    int32_t i = 0;
    int32_t t = 0;
    pairOf(dimension, group, j, i, t);
    if (!isObserved(i, t)) continue;
    present[static_cast<size_t>(j)] = 1;
    ++q;
    for (int32_t c = 0; c < k; ++c) *out.elementAt(j, c) = adjustedElement(i, t, columns[static_cast<size_t>(c)], record);
  }
  if (q == 0) return;
  // A block by period meets the cross-section SUR weighting, one by member the period one.
  const int32_t surDimension = dimension == 2 ? 1 : 2;
  if (record.surCovariance(surDimension) == nullptr) return;
  // A full group uses the ready transform; one with gaps asks the record for a matrix by its
  // pattern of observed positions.
  const Matrix* w = q == length ? record.surTransform.get() : record.surMatrixFor(surDimension, present);
  if (w == nullptr || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return;
  }
  // dgemm must not write over its own input, so the product goes to a separate buffer and is
  // copied back.
  std::vector<double> product(static_cast<size_t>(length) * static_cast<size_t>(k));
  blas::dgemm('N', 'N', length, k, length, 1.0, w->elements(), w->rows(), out.elements(), out.rows(), 0.0,
              product.data(), length);
  std::copy(product.begin(), product.end(), out.elements());
}

void StackedPoolMatrix::groupBlockOfRange(int32_t dimension, int32_t group, Matrix& out, PanelWorkRecord& record,
                                          int32_t first, int32_t last) const {
  const std::vector<int32_t> list = columnList(first, last, columns());
  groupBlock(dimension, group, out, record, list);
}

// Works in the block dimension the record names. Each block is finished before its group is
// written back, and no element belongs to two groups, so later groups still read unadjusted data.
// A second call would adjust the values again, and a break midway leaves adjusted and unadjusted
// groups side by side.
void StackedPoolMatrix::applyAdjustments(PanelWorkRecord& record) {
  if (threadErrorPending()) return;
  const int32_t d = record.surBlockDimension(stackingOrder_ == 1 ? 1 : 2);
  const int32_t groups = d == 1 ? memberCount_ : periodCount_;
  const int32_t length = d == 1 ? periodCount_ : memberCount_;
  Matrix block;
  for (int32_t g = 0; g < groups; ++g) {
    if (g % kBreakSpacing == 0 && pumpMessagesAndCheckBreak() != 0) return;
    groupBlockOfRange(d, g, block, record, -1, -1);
    if (threadErrorPending()) return;
    // All positions are written back, so unobserved pairs lose their fill value and take what the
    // block holds, zero when no SUR weighting applies.
    for (int32_t j = 0; j < length; ++j) {
      int32_t i = 0;
      int32_t t = 0;
      pairOf(d, g, j, i, t);
      for (int32_t c = 0; c < columns(); ++c) *elementAddress(i, t, c) = *block.elementAt(j, c);
    }
  }
}

// Inverts rowOf: with 4 periods in order 1, row 9 is member 9 / 4 = 2 and period 9 % 4 = 1. The
// lists are built once, so restacking the matrix calls for a new object.
StackedPoolGroups::StackedPoolGroups(const StackedPoolMatrix& matrix) : matrix_(matrix) {
  // The observed pairs in the matrix's row order.
  for (int32_t r = 0; r < matrix.memberCount() * matrix.periodCount(); ++r) {
    const bool byMember = matrix.stackingOrder() == 1;
    const int32_t i = byMember ? r / matrix.periodCount() : r % matrix.memberCount();
    const int32_t t = byMember ? r % matrix.periodCount() : r / matrix.memberCount();
    if (!matrix.isObserved(i, t)) continue;
    members_.push_back(i);
    periods_.push_back(t);
  }
}

int32_t StackedPoolGroups::groupCount(int32_t dimension) const {
  return dimension == 1 ? matrix_.memberCount() : matrix_.periodCount();
}

// Here p numbers the observed pairs, not the matrix rows; the two part ways after the first
// unobserved pair.
int32_t StackedPoolGroups::groupOf(int32_t dimension, int32_t p) const {
  return dimension == 1 ? members_[static_cast<size_t>(p)] : periods_[static_cast<size_t>(p)];
}

bool StackedPoolGroups::isBalanced() const { return matrix_.index().balanced(); }

// Adds up the lower triangle only, from column 0. Blocks (1, 2) and (3, 0) give (0,0) = 1 + 9 =
// 10, (1,0) = 2 and (1,1) = 4.
void StackedPoolMatrix::groupOuterProducts(int32_t dimension, TriangularMatrix& out, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  const int32_t groups = dimension == 1 ? memberCount_ : periodCount_;
  const int32_t length = dimension == 1 ? periodCount_ : memberCount_;
  if (out.resize(length, 0.0, false) == 0) return;
  for (int32_t i = 0; i < length; ++i)
    for (int32_t j = 0; j <= i; ++j) *out.packedElementAt(i, j) = 0.0;
  Matrix block;
  for (int32_t g = 0; g < groups; ++g) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    groupBlockOfRange(dimension, g, block, record, 0, 0);
    if (threadErrorPending()) return;
    // Unobserved positions hold zeros and add nothing.
    for (int32_t i = 0; i < length; ++i) {
      const double a = *block.elementAt(i, 0);
      if (a == 0.0) continue;
      for (int32_t j = 0; j <= i; ++j) *out.packedElementAt(i, j) += a * *block.elementAt(j, 0);
    }
  }
}

// The blocks follow the record's dimension b, which may differ from the requested one. If they
// agree, the position j in the block is the output index, otherwise the group g is. Either way
// dimension 1 gives a sum per period and dimension 2 one per member.
void StackedPoolMatrix::sumsOfSquares(int32_t dimension, Vector& out, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  const int32_t b = record.surBlockDimension(dimension);
  const int32_t others = dimension == 1 ? periodCount_ : memberCount_;
  if (out.resizeFill(1, others, 0.0, false) == 0) return;
  std::fill_n(out.elements(), others, 0.0);
  const int32_t groups = b == 1 ? memberCount_ : periodCount_;
  const int32_t length = b == 1 ? periodCount_ : memberCount_;
  Matrix block;
  for (int32_t g = 0; g < groups; ++g) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    groupBlockOfRange(b, g, block, record, 0, 0);
    if (threadErrorPending()) return;
    for (int32_t j = 0; j < length; ++j) {
      const double e = *block.elementAt(j, 0);
      if (b == dimension)
        out.elements()[j] += e * e;
      else
        out.elements()[g] += e * e;
    }
  }
}

StackedPoolDesign::StackedPoolDesign(const StackedPoolMatrix& data, std::span<const int32_t> kinds) {
  build(data, kinds);
}

// Data and kinds are set before the loop because columnWidth reads both. For kinds 0 and 1 with 3
// members the widths are 1 and 3, so firstCoef_ is 0, 1, coefColumn_ is 0, 1, 1, 1 and the count
// is 4.
void StackedPoolDesign::build(const StackedPoolMatrix& data, std::span<const int32_t> kinds) {
  data_ = &data;
  kinds_.assign(kinds.begin(), kinds.end());
  firstCoef_.clear();
  coefColumn_.clear();
  kindBits_ = 0;
  coefficientCount_ = 0;
  for (size_t c = 0; c < kinds_.size(); ++c) {
    kindBits_ |= kinds_[c];
    firstCoef_.push_back(coefficientCount_);
    const int32_t width = columnWidth(static_cast<int32_t>(c));
    for (int32_t w = 0; w < width; ++w) coefColumn_.push_back(static_cast<int32_t>(c));
    // A width of -1, given while a thread error is pending, counts as no coefficients, in step
    // with the loop above.
    coefficientCount_ += std::max(width, 0);
  }
}

int32_t StackedPoolDesign::columnWidth(int32_t column) const {
  if (threadErrorPending() || column < 0 || static_cast<size_t>(column) >= kinds_.size()) return -1;
  switch (kinds_[static_cast<size_t>(column)]) {
    case 1: return data_->memberCount();
    case 2: return data_->periodCount();
    default: return 1;
  }
}

int32_t StackedPoolDesign::coefficientCount(std::span<const int32_t> columns) const {
  int32_t total = 0;
  for (const int32_t c : columns) total += std::max(columnWidth(c), 0);
  return total;
}

// Serves both ways of grouping. For a member specific column, group 2 at position 1 gives 2 when
// grouped by member, but 1 when grouped by period, where the position is the member.
int32_t StackedPoolDesign::coefficientOffset(int32_t column, int32_t dimension, int32_t group,
                                             int32_t position) const {
  const int32_t kind = kinds_[static_cast<size_t>(column)];
  if (kind != 1 && kind != 2) return 0;
  // In a group of its own dimension the group is the member (or period).
  return kind == dimension ? group : position;
}

// Turns q back into a data column and an offset within it. With kinds 0 and 1, q = 3 is column 1
// at offset 3 - 1 = 2 and applies to member 2 alone. The column is reported for a q in range even
// when the answer is false.
bool StackedPoolDesign::appliesTo(int32_t member, int32_t period, int32_t q, int32_t* column) const {
  if (q < 0 || q >= coefficientCount_) return false;
  const int32_t c = coefColumn_[static_cast<size_t>(q)];
  if (column != nullptr) *column = c;
  const int32_t o = q - firstCoef_[static_cast<size_t>(c)];
  switch (kinds_[static_cast<size_t>(c)]) {
    case 1: return o == member;
    case 2: return o == period;
    default: return true;
  }
}

double StackedPoolDesign::element(int32_t member, int32_t period, int32_t q) const {
  if (threadErrorPending()) return NA;
  int32_t c = 0;
  if (!appliesTo(member, period, q, &c)) return 0.0;
  return *data_->elementAddress(member, period, c);
}

// Adds one term per data column instead of one per coefficient: with kinds 0 and 1, member 2 meets
// rows 0 and 1 + 2 = 3 of c. The output must not be the data matrix, as it is resized before the
// data is read.
void StackedPoolDesign::multiply(const Matrix& c, StackedPoolMatrix& out, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  // Sweeping means out of a spread column would also change its zeros, which this product never
  // visits, so that combination is refused.
  if (isExpanded() && record.needsTransform(kindBits_)) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const int32_t m = c.columns();
  const int32_t members = data_->memberCount();
  const int32_t periods = data_->periodCount();
  out.setShape(members, periods, data_->stackingOrder());
  if (out.resizeFill(m, std::max(1, members * periods), 0.0, false) == 0) return;
  for (int32_t i = 0; i < members; ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    for (int32_t t = 0; t < periods; ++t) {
      if (!data_->isObserved(i, t)) continue;
      for (size_t k = 0; k < kinds_.size(); ++k) {
        const int32_t column = static_cast<int32_t>(k);
        // The one coefficient of the column that applies to this pair.
        const int32_t q = firstCoef_[k] + coefficientOffset(column, 1, i, t);
        const double x = data_->adjustedElement(i, t, column, record);
        for (int32_t j = 0; j < m; ++j) *out.elementAddress(i, t, j) += x * *c.elementAt(q, j);
      }
    }
  }
}

}  // namespace tamrix
