// Adjusted group blocks and the moments accumulated from them. Each
// operation walks the groups of one dimension, builds one group's block in
// full layout (one row per member of the other dimension) in a scratch
// block that every group reuses, and adds its contribution; the stacked
// design never exists.

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/tscx/panel_index.h"
#include "kernels/blas/blas.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Row is the member and column the expanded variable, but elementAddress takes the column first,
// hence the swapped arguments. A null matrix or a null address reads as 0.0, so an absent mean
// subtracts nothing.
double meanAt(const Matrix* m, int32_t row, int32_t column) {
  const double* p = m != nullptr ? m->elementAddress(column, row) : nullptr;
  return p != nullptr ? *p : 0.0;
}

// A null vector or an index outside it reads as 0.0. For a mean that means no shift, but for a
// weight it wipes the row, so applyMemberAdjustments calls this for weights only when a weight
// vector exists.
double vectorAt(const Vector* v, int32_t i) {
  return v != nullptr && i >= 0 && i < v->elementCount() ? v->elements()[i] : 0.0;
}

// Position of (i, j) in a symmetric matrix of order n whose lower triangle is packed column by
// column; the swap lets either order of i and j reach the same cell. With n = 4, column 0 fills 0
// to 3, and (2, 1) gives 1*4 - 1 + 2 = 5, the second cell of column 1. The multiplication is done
// in size_t so that a large order does not overflow 32 bits.
size_t packedIndex(int32_t n, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return size_t(j) * size_t(n) - size_t(j) * size_t(j + 1) / 2 + size_t(i);
}

// result += B'B over the block's rows.
void addCrossProduct(TriangularMatrix& result, const PanelBlock& b) {
  // The packed offsets are computed from the block's column count, so result must have exactly
  // that order; nothing here checks it. Each pair of columns is visited once, with i >= j.
  const int32_t k = b.columns;
  double* out = result.elements();
  for (int32_t j = 0; j < k; ++j) {
    const double* bj = b.column(j);
    for (int32_t i = j; i < k; ++i) out[packedIndex(k, i, j)] += blas::ddot(b.rows, b.column(i), 1, bj, 1);
  }
}

// result += s s' for a vector s of the result's order.
void addOuter(TriangularMatrix& result, const std::vector<double>& s) {
  const auto k = static_cast<int32_t>(s.size());
  double* out = result.elements();
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) out[packedIndex(k, i, j)] += s[size_t(i)] * s[size_t(j)];
}

void zero(TriangularMatrix& m) { m.fill(0.0); }

// Stops an accumulation at a pending error or a user break; the break stays
// pending so that the caller never takes the partial sum as a result.
bool stopAccumulating(bool checkBreak) {
  if (checkBreak) return pumpMessagesAndCheckBreak() != 0;
  return threadErrorPending();
}

}  // namespace

int32_t PanelDataMatrix::adjustedRows(int32_t dimension) const { return index_.otherGroupCount(dimension); }

// Expects the block still in compact form, with row r holding the member partners[r], so it has to
// run before the rows are spread to their full positions. It changes the first n rows in place.
// All shifts come before the weights, so a weight scales the adjusted value: 10 with section mean
// 4, period mean 5 and overall mean 3 becomes 4, and a section weight of 0.5 makes it 2.
void PanelDataMatrix::applyMemberAdjustments(const PanelBlock& block, int32_t dimension, int32_t group,
                                             const int32_t* partners, int32_t n,
                                             const PanelWorkRecord& record) const {
  if (!record.hasAdjustments()) return;
  const Matrix* s = record.sectionMeansToSubtract();
  const Matrix* p = record.periodMeansToSubtract();
  // In this case the overall term is not one value per column but one per member of the primary
  // dimension, read from row t or i of twoWayOverallRows. overallMeans must still be set, since it
  // switches the term on below.
  const bool twoWayRows = record.isUnbalancedTwoWay() && record.twoWayOverallRows != nullptr;
  const int32_t k = block.columns;
  for (int32_t r = 0; r < n; ++r) {
    // Groups of dimension 1 are cross-sections and those of dimension 2 are periods, so the group
    // number and the partner trade places as the section index i and the period index t.
    const int32_t i = dimension == 1 ? group : partners[r];
    const int32_t t = dimension == 1 ? partners[r] : group;
    const double sectionTheta = record.reSectionMeans != nullptr ? record.sectionTheta(i) : 0.0;
    const double periodTheta = record.rePeriodMeans != nullptr ? record.periodTheta(t) : 0.0;
    const double sectionWeight = record.sectionWeights != nullptr ? vectorAt(record.sectionWeights, i) : 1.0;
    const double periodWeight = record.periodWeights != nullptr ? vectorAt(record.periodWeights, t) : 1.0;
    const int32_t overallRow = record.primaryDimension == 2 ? t : i;
    for (int32_t j = 0; j < k; ++j) {
      double u = block.at(r, j);
      if (s != nullptr) u -= meanAt(s, i, j);
      if (p != nullptr) u -= meanAt(p, t, j);
      if (record.overallMeans != nullptr)
        u += twoWayRows ? meanAt(record.twoWayOverallRows, overallRow, j) : vectorAt(record.overallMeans, j);
      if (record.reSectionMeans != nullptr) u -= sectionTheta * meanAt(record.reSectionMeans, i, j);
      if (record.rePeriodMeans != nullptr) u -= periodTheta * meanAt(record.rePeriodMeans, t, j);
      // Both theta-scaled means have been subtracted by now, so the overall mean is added back
      // with its own factor, the third theta.
      if (record.reOverallMeans != nullptr) u += record.thetas[2] * vectorAt(record.reOverallMeans, j);
      if (record.addBackMeans != nullptr) u += vectorAt(record.addBackMeans, j);
      if (record.sectionWeights != nullptr) u *= sectionWeight;
      if (record.periodWeights != nullptr) u *= periodWeight;
      block.at(r, j) = u;
    }
  }
}

// Blocks by period take the cross-section SUR transform, blocks by
// cross-section the period one; a block missing some members takes the
// transform of the members present when the record allows subsets.
void PanelDataMatrix::applySurWeighting(const PanelBlock& block, int32_t blockDimension, const int32_t* partners,
                                        int32_t n, PanelWorkRecord& record) const {
  // The transform mixes the rows inside a block, so it belongs to the dimension that the rows run
  // over, which is the opposite of the one that the blocks are grouped by.
  const int32_t surDimension = blockDimension == 2 ? 1 : 2;
  if (record.surCovariance(surDimension) == nullptr) return;
  const Matrix* w = nullptr;
  if (n == block.rows) {
    w = record.surTransform.get();
  } else {
    // Marks by full position which members the group has. The partners index this vector directly,
    // so each must be below block.rows.
    std::vector<uint8_t> present(size_t(block.rows), 0);
    for (int32_t k = 0; k < n; ++k) present[size_t(partners[k])] = 1;
    w = record.surMatrixFor(surDimension, present);
  }
  // An error already raised while fetching the transform is kept; the internal error is set only
  // when the transform is missing without one.
  if (w == nullptr || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return;
  }
  // The product needs its own storage because dgemm must not write over an input. It is packed
  // with block.rows as its leading dimension while the block may have a larger one, so the copy
  // back goes column by column.
  std::vector<double> product(static_cast<size_t>(block.rows) * size_t(block.columns));
  blas::dgemm('N', 'N', block.rows, block.columns, block.rows, 1.0, w->elements(), w->rows(), block.values,
              block.ld, 0.0, product.data(), block.rows);
  for (int32_t c = 0; c < block.columns; ++c)
    std::copy_n(product.data() + size_t(c) * size_t(block.rows), block.rows, block.column(c));
}

// Returns a view of the caller's scratch memory, not a copy, so the block holds only until the
// next call with the same work block. Two blocks needed together need two scratch objects. The
// steps are ordered: build compactly, adjust by run position, spread to full positions, then
// weight across members. If an error is pending on return, the contents must not be used.
PanelBlock PanelDataMatrix::adjustedGroupBlock(int32_t dimension, int32_t group, const PanelBlock& work,
                                               PanelWorkRecord& record) const {
  const int32_t rows = adjustedRows(dimension);
  PanelBlock m{work.values, rows, expandedCount(), work.ld};
  if (threadErrorPending()) return m;
  const int32_t* partners = nullptr;
  const int32_t n = index_.groupRun(dimension, group, nullptr, &partners, nullptr);
  (void)buildGroupBlock(dimension, group, m);
  // Only the first n rows hold members, and the scratch still carries the previous group's values
  // below them. Without this fill they would survive as data for members that this group lacks.
  for (int32_t c = 0; c < m.columns; ++c) std::fill(m.column(c) + n, m.column(c) + m.rows, 0.0);
  applyMemberAdjustments(m, dimension, group, partners, n, record);
  // Partners increase along a run, so moving from the last member down
  // never overwrites a row that has still to move.
  for (int32_t k = n - 1; k >= 0; --k) {
    // With partners {0, 2, 3} and four full rows, row 2 moves to 3, then row 1 moves to 2, and row
    // 0 stays. Row 1, the absent member, ends as zeros and so adds nothing to unweighted sums.
    const int32_t to = partners[k];
    if (to == k) continue;
    for (int32_t c = 0; c < m.columns; ++c) {
      m.at(to, c) = m.at(k, c);
      m.at(k, c) = 0.0;
    }
  }
  applySurWeighting(m, dimension, partners, n, record);
  return m;
}

// Sends the adjusted values back to observation order: rows[k] is the observation's row in out,
// partners[k] its row in the block. out is not cleared first, so cells that no run covers keep
// their old contents, and an error part way leaves earlier groups written.
void PanelDataMatrix::writeAdjusted(Matrix& out, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  const int32_t d = record.surBlockDimension(1);
  PanelScratch scratch;
  const PanelBlock work = scratch.take(adjustedRows(d), expandedCount());
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    const PanelBlock b = adjustedGroupBlock(d, g, work, record);
    if (threadErrorPending()) return;
    const int32_t* rows = nullptr;
    const int32_t* partners = nullptr;
    const int32_t n = index_.groupRun(d, g, &rows, &partners, nullptr);
    for (int32_t c = 0; c < b.columns && c < out.columns(); ++c)
      for (int32_t k = 0; k < n; ++k) *out.elementAddress(c, rows[k]) = b.at(partners[k], c);
  }
}

// Computes x*b plus the first column of y for each observation, both after adjustment. An adjusted
// row (1, 2) with b = (3, 0.5) and y = 4 gives 3 + 1 + 4 = 8. b must hold at least expandedCount()
// values, as dgemv reads that many unchecked. Groups and partners come from this object's index,
// so y must describe the same panel.
void PanelDataMatrix::fittedByObservation(std::span<const double> b, const PanelDataMatrix& y, Vector& out,
                                          PanelWorkRecord& recordX, PanelWorkRecord& recordY) const {
  if (threadErrorPending()) return;
  out.fill(0.0);
  // recordX alone picks the block dimension, and y's blocks are then built along the same one so
  // that their rows match.
  const int32_t d = recordX.surBlockDimension(1);
  PanelScratch scratchX;
  PanelScratch scratchY;
  const PanelBlock workX = scratchX.take(adjustedRows(d), expandedCount());
  const PanelBlock workY = scratchY.take(adjustedRows(d), y.expandedCount());
  std::vector<double> f(static_cast<size_t>(adjustedRows(d)));
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    const PanelBlock bx = adjustedGroupBlock(d, g, workX, recordX);
    const PanelBlock cy = y.adjustedGroupBlock(d, g, workY, recordY);
    // One check covers both builds, and it comes before anything of this group is written to out.
    if (threadErrorPending()) return;
    blas::dgemv('N', bx.rows, bx.columns, 1.0, bx.values, bx.ld, b.data(), 1, 0.0, f.data(), 1);
    const int32_t* rows = nullptr;
    const int32_t* partners = nullptr;
    const int32_t n = index_.groupRun(d, g, &rows, &partners, nullptr);
    for (int32_t k = 0; k < n; ++k) out.elements()[rows[k]] = f[size_t(partners[k])] + cy.at(partners[k], 0);
  }
}

// Relies on the stacked B'B being the sum of B_g'B_g over the groups, so one block at a time is
// enough. The sum is usable only if no error or break is pending on return; this holds for the
// other accumulations too.
void PanelDataMatrix::crossProduct(TriangularMatrix& result, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  zero(result);
  const int32_t d = record.surBlockDimension(1);
  PanelScratch scratch;
  const PanelBlock work = scratch.take(adjustedRows(d), expandedCount());
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(true)) return;
    addCrossProduct(result, adjustedGroupBlock(d, g, work, record));
  }
}

// Accumulates B_g' S B_g over the groups. Here a names the dimension whose members index S, so the
// blocks are taken along the other one and their rows line up with S. For a single column (1, 2)
// and S with rows (2, 1) and (1, 3), S b is (4, 7) and the contribution is 18.
void PanelDataMatrix::sandwichProduct(TriangularMatrix& result, int32_t a, const TriangularMatrix& s,
                                      PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  zero(result);
  const int32_t d = a == 2 ? 1 : 2;
  const int32_t rows = adjustedRows(d);
  // S is read by position, so its order must equal the full row count, including members that a
  // given group lacks.
  if (s.order() != rows) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  PanelScratch scratch;
  const PanelBlock work = scratch.take(rows, expandedCount());
  // Holds S B_g apart from the block, because the dot products below still need the untransformed
  // columns. Every group overwrites it.
  std::vector<double> sb(static_cast<size_t>(rows) * size_t(expandedCount()));
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(false)) return;
    const PanelBlock b = adjustedGroupBlock(d, g, work, record);
    for (int32_t c = 0; c < b.columns; ++c)
      blas::dspmv(rows, 1.0, s.elements(), b.column(c), 1, 0.0, sb.data() + size_t(c) * size_t(rows), 1);
    double* out = result.elements();
    const int32_t k = b.columns;
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = j; i < k; ++i)
        out[packedIndex(k, i, j)] += blas::ddot(rows, b.column(i), 1, sb.data() + size_t(j) * size_t(rows), 1);
  }
}

// w has one weight per member of dimension a. Each row is scaled by the square root of the
// weight's absolute value, and the cross product squares that factor again: a weight of 4 scales
// by 2 and counts 4 times, and -4 counts the same. A member beyond the end of w gets 0 and drops
// out.
void PanelDataMatrix::weightedCrossProduct(TriangularMatrix& result, int32_t a, std::span<const double> w,
                                           PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  zero(result);
  const int32_t d = record.surBlockDimension(1);
  PanelScratch scratch;
  const PanelBlock work = scratch.take(adjustedRows(d), expandedCount());
  const auto weightOf = [&](int32_t i) {
    return i >= 0 && size_t(i) < w.size() ? std::sqrt(std::fabs(w[size_t(i)])) : 0.0;
  };
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(false)) return;
    const PanelBlock b = adjustedGroupBlock(d, g, work, record);
    // When the blocks are grouped by a, one weight serves the whole block; otherwise each row has
    // its own. Scaling in place is harmless, since the next group rebuilds the scratch block.
    for (int32_t c = 0; c < b.columns; ++c)
      for (int32_t r = 0; r < b.rows; ++r) b.at(r, c) *= weightOf(a == d ? g : r);
    addCrossProduct(result, b);
  }
}

// Sums each group's rows into one score s = B_g' e_g before taking s s', so products between
// different members of a group are kept. For one column (1, 2) and residuals (3, -1), s is 1 and
// the group adds 1, whereas weighting row by row with squared residuals would add 9 + 4 = 13. Only
// the first residual column is used.
void PanelDataMatrix::scoreOuterProduct(TriangularMatrix& result, int32_t a, const PanelDataMatrix& residuals,
                                        PanelWorkRecord& recordB, PanelWorkRecord& recordE) const {
  if (threadErrorPending()) return;
  zero(result);
  const int32_t d = a == 2 ? 1 : 2;
  PanelScratch scratchB;
  PanelScratch scratchE;
  const PanelBlock workB = scratchB.take(adjustedRows(d), expandedCount());
  const PanelBlock workE = scratchE.take(adjustedRows(d), residuals.expandedCount());
  std::vector<double> s(static_cast<size_t>(expandedCount()));
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(false)) return;
    const PanelBlock b = adjustedGroupBlock(d, g, workB, recordB);
    const PanelBlock e = residuals.adjustedGroupBlock(d, g, workE, recordE);
    blas::dgemv('T', b.rows, b.columns, 1.0, b.values, b.ld, e.values, 1, 0.0, s.data(), 1);
    addOuter(result, s);
  }
}

// The row factor enters the cross product twice. With squared set the factor is the residual
// itself, giving weight e*e; otherwise it is the root of its absolute value, giving |e|. A
// residual of -3 therefore weighs 9 or 3.
void PanelDataMatrix::residualWeightedCrossProduct(TriangularMatrix& result, const PanelDataMatrix& residuals,
                                                   PanelWorkRecord& recordB, PanelWorkRecord& recordE,
                                                   bool squared) const {
  if (threadErrorPending()) return;
  zero(result);
  const int32_t d = recordB.surBlockDimension(1);
  PanelScratch scratchB;
  PanelScratch scratchE;
  const PanelBlock workB = scratchB.take(adjustedRows(d), expandedCount());
  const PanelBlock workE = scratchE.take(adjustedRows(d), residuals.expandedCount());
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(false)) return;
    const PanelBlock b = adjustedGroupBlock(d, g, workB, recordB);
    const PanelBlock e = residuals.adjustedGroupBlock(d, g, workE, recordE);
    for (int32_t r = 0; r < b.rows; ++r) {
      const double f = squared ? e.at(r, 0) : std::sqrt(std::fabs(e.at(r, 0)));
      for (int32_t c = 0; c < b.columns; ++c) b.at(r, c) *= f;
    }
    addCrossProduct(result, b);
  }
}

void PanelDataMatrix::crossProductWith(const PanelDataMatrix& y, Matrix& result, PanelWorkRecord& recordThis,
                                       PanelWorkRecord& recordY) const {
  if (threadErrorPending()) return;
  result.fill(0.0);
  // dgemm writes straight into result's storage, so a wrong shape would misplace values or run
  // past the end.
  if (result.rows() != expandedCount() || result.columns() != y.expandedCount()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const int32_t d = recordThis.surBlockDimension(1);
  PanelScratch scratchB;
  PanelScratch scratchC;
  const PanelBlock workB = scratchB.take(adjustedRows(d), expandedCount());
  const PanelBlock workC = scratchC.take(adjustedRows(d), y.expandedCount());
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(false)) return;
    const PanelBlock b = adjustedGroupBlock(d, g, workB, recordThis);
    const PanelBlock c = y.adjustedGroupBlock(d, g, workC, recordY);
    // The final factor of 1.0 makes dgemm add to what result already holds, which is why it was
    // cleared before the loop.
    blas::dgemm('T', 'N', b.columns, c.columns, b.rows, 1.0, b.values, b.ld, c.values, c.ld, 1.0,
                result.elements(), result.rows());
  }
}

// Unlike sandwichProduct, the blocks are grouped by a itself, and result is ordered by the members
// of the other dimension. It holds raw sums of products of the first column over the groups; no
// division by a count takes place here.
void PanelDataMatrix::groupCovariance(int32_t a, TriangularMatrix& result, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  zero(result);
  const int32_t rows = adjustedRows(a);
  if (result.order() != rows) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  PanelScratch scratch;
  const PanelBlock work = scratch.take(rows, expandedCount());
  double* out = result.elements();
  for (int32_t g = 0; g < index_.groupCount(a); ++g) {
    if (stopAccumulating(true)) return;
    const PanelBlock e = adjustedGroupBlock(a, g, work, record);
    const int32_t* partners = nullptr;
    const int32_t n = index_.groupRun(a, g, nullptr, &partners, nullptr);
    // Only members present in the group are paired. Partners increase along the run, so each pair
    // lands once in the lower triangle: partners {0, 2} update (0, 0), (2, 0) and (2, 2).
    for (int32_t k = 0; k < n; ++k)
      for (int32_t j = k; j < n; ++j)
        out[packedIndex(rows, partners[j], partners[k])] += e.at(partners[j], 0) * e.at(partners[k], 0);
  }
}

// Gives one raw sum of squares of the first column per member of the dimension other than a. The
// record may force the blocks onto either dimension, so the same sums are reached by two routes.
void PanelDataMatrix::groupSumsOfSquares(int32_t a, Vector& result, PanelWorkRecord& record) const {
  if (threadErrorPending()) return;
  result.fill(0.0);
  const int32_t d = record.surBlockDimension(a);
  PanelScratch scratch;
  const PanelBlock work = scratch.take(adjustedRows(d), expandedCount());
  double* out = result.elements();
  const int32_t size = result.elementCount();
  for (int32_t g = 0; g < index_.groupCount(d); ++g) {
    if (stopAccumulating(true)) return;
    const PanelBlock e = adjustedGroupBlock(d, g, work, record);
    const int32_t* partners = nullptr;
    const int32_t n = index_.groupRun(d, g, nullptr, &partners, nullptr);
    // Blocks grouped by a have the wanted members as rows, so each square goes to its partner's
    // cell. Otherwise the group is itself the wanted member and collects its whole run. Members
    // beyond the end of result are left out.
    if (d == a) {
      for (int32_t k = 0; k < n; ++k)
        if (partners[k] < size) out[partners[k]] += e.at(partners[k], 0) * e.at(partners[k], 0);
    } else if (g < size) {
      for (int32_t k = 0; k < n; ++k) out[g] += e.at(partners[k], 0) * e.at(partners[k], 0);
    }
  }
}

// Forms X'S one column of X at a time, using the symmetry of S. result must not be the same matrix
// as x, because it is resized before x is read.
void multiplyBySymmetric(Matrix& result, const Matrix& x, const TriangularMatrix& s) {
  if (threadErrorPending()) return;
  const int32_t n = x.rows();
  const int32_t k = x.columns();
  // Checked before the resize, so a mismatch leaves result as it was.
  if (s.order() != n) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (result.resizeFill(n, k, 0.0, false) != 0 && threadErrorPending()) return;
  // Row c of X'S is (S x_c)'.
  std::vector<double> column(static_cast<size_t>(n));
  for (int32_t c = 0; c < k; ++c) {
    blas::dspmv(n, 1.0, s.elements(), x.elements() + size_t(c) * size_t(n), 1, 0.0, column.data(), 1);
    // The column index comes first, so the product for column c of X is laid out along row c of
    // result.
    for (int32_t j = 0; j < n; ++j) *result.elementAddress(j, c) = column[size_t(j)];
  }
}

}  // namespace tamrix
