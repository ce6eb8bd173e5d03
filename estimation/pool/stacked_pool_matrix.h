#pragma once
// The stacked data of a pool estimation: one column per variable, one row
// per pair of a cross-section member and a period of the pool sample index.
// Rows are grouped by member (order 1: member i at period t is row i T + t)
// or by period (otherwise: row t N + i). Pairs the index does not observe
// hold the fill value and are skipped by the algebra; the means and the
// adjusted blocks read the index instead of building tables of their own.

#include <cstdint>
#include <span>
#include <vector>

#include "data/matrix/matrix.h"
#include "estimation/tscx/tscx_eq_settings.h"

namespace tamrix {

class PanelWorkRecord;
class PoolList;
class PoolSampleIndex;
class TriangularMatrix;
class Vector;

class StackedPoolMatrix : public Matrix {
 public:
  StackedPoolMatrix(const PoolSampleIndex& index, int32_t columns, int32_t order);
  // A copy of the source's columns first .. last (-1: the first, the last).
  StackedPoolMatrix(const StackedPoolMatrix& source, int32_t first, int32_t last);

  void setShape(int32_t members, int32_t periods, int32_t order);
  int32_t memberCount() const { return memberCount_; }
  int32_t periodCount() const { return periodCount_; }
  int32_t stackingOrder() const { return stackingOrder_; }
  const PoolSampleIndex& index() const { return *index_; }

  int32_t rowOf(int32_t member, int32_t period) const;
  using Matrix::elementAddress;
  double* elementAddress(int32_t member, int32_t period, int32_t column) const;
  // Whether the pair is observed.
  bool isObserved(int32_t member, int32_t period) const;

  // The list's columns from column c0 on; unobserved pairs take the fill value.
  void fillByMember(const PoolList& list, int32_t c0, double fill);
  void fillByPeriod(const PoolList& list, int32_t c0, double fill);
  int32_t fillMember(int32_t member, const PoolList& list, int32_t row, int32_t c0, double fill);
  int32_t fillPeriod(int32_t observation, const PoolList& list, int32_t row, int32_t c0, double fill);

  static std::vector<int32_t> columnList(int32_t first, int32_t last, int32_t columns);
  // Column k of the source into column targets[k]; error 500 onto itself.
  void copyColumnsFrom(const StackedPoolMatrix& source, std::span<const int32_t> targets);
  void copyFrom(const StackedPoolMatrix& source, int32_t first, int32_t last);

  // Means over the observed rows, with one correction pass.
  void columnMeans(Vector& out, std::span<const int32_t> columns) const;
  void columnMeansOfRange(Vector& out, int32_t first, int32_t last) const;
  // NA for a group without observations.
  double groupMean(int32_t dimension, int32_t column, int32_t group) const;
  void groupMeans(int32_t dimension, Matrix& out, std::span<const int32_t> columns) const;
  void groupMeansOfRange(int32_t dimension, Matrix& out, int32_t first, int32_t last) const;
  void sectionMeans(Matrix& out, int32_t first, int32_t last) const { groupMeansOfRange(1, out, first, last); }
  void periodMeans(Matrix& out, int32_t first, int32_t last) const { groupMeansOfRange(2, out, first, last); }

  // this = source + x w a' on the observed rows; error 500 in place unless allowed.
  void addScaledRow(const StackedPoolMatrix& source, std::span<const double> a, double x,
                    std::span<const double> weights, bool inPlace);

  // The element after the record's sweeps, scaled means, added vectors and weights.
  double adjustedElement(int32_t member, int32_t period, int32_t column, const PanelWorkRecord& record) const;
  // One row per group position, zero where unobserved, SUR-weighted when
  // the record holds a SUR weighting.
  void groupBlock(int32_t dimension, int32_t group, Matrix& out, PanelWorkRecord& record,
                  std::span<const int32_t> columns) const;
  void groupBlockOfRange(int32_t dimension, int32_t group, Matrix& out, PanelWorkRecord& record, int32_t first,
                         int32_t last) const;
  void memberBlock(int32_t member, Matrix& out, PanelWorkRecord& record, int32_t first, int32_t last) const {
    groupBlockOfRange(1, member, out, record, first, last);
  }
  void applyAdjustments(PanelWorkRecord& record);

  // Products of a one-column matrix (a residual vector) by group, each
  // from its adjusted group blocks. groupOuterProducts: sum over the groups
  // of dimension a of e_g e_g' (N x N for a = 2: entry (i, j) sums the
  // periods both members are observed in; T x T for a = 1). sumsOfSquares:
  // one sum per member of the dimension other than d, grouped by the
  // record's SUR block dimension of d.
  void groupOuterProducts(int32_t dimension, TriangularMatrix& out, PanelWorkRecord& record) const;
  void sumsOfSquares(int32_t dimension, Vector& out, PanelWorkRecord& record) const;

 private:
  // The (member, period) of position j of group g.
  void pairOf(int32_t dimension, int32_t group, int32_t j, int32_t& member, int32_t& period) const;

  int32_t memberCount_ = 0;
  int32_t periodCount_ = 0;
  int32_t stackingOrder_ = 1;
  const PoolSampleIndex* index_;
};

// The groups of the observed pairs of a stacked pool matrix, in its row
// order, as the shared panel and pool settings and two-way helpers read them.
class StackedPoolGroups final : public TsCxGroupData {
 public:
  explicit StackedPoolGroups(const StackedPoolMatrix& matrix);
  int32_t observationCount() const override { return static_cast<int32_t>(members_.size()); }
  int32_t groupCount(int32_t dimension) const override;
  int32_t groupOf(int32_t dimension, int32_t p) const override;
  bool isBalanced() const override;

 private:
  const StackedPoolMatrix& matrix_;
  std::vector<int32_t> members_;
  std::vector<int32_t> periods_;
};

// The coefficient layout over the columns of a stacked matrix: a common
// column (kind 0) has one coefficient, a cross-section specific one (kind 1)
// one per member in member order, a period specific one (kind 2) one per
// period in period order. The spread design with its zeros is never
// stored: each observation meets only the coefficients that apply to it.
// The moments of an estimation with effects and weights are the panel
// algebra's, over the same layout; the design gives the stacked products of
// the data as they stand (fitted values and residuals).
class StackedPoolDesign {
 public:
  StackedPoolDesign(const StackedPoolMatrix& data, std::span<const int32_t> kinds);
  void build(const StackedPoolMatrix& data, std::span<const int32_t> kinds);

  // N, T or 1; -1 with an error pending.
  int32_t columnWidth(int32_t column) const;
  int32_t coefficientCount() const { return coefficientCount_; }
  int32_t coefficientCount(std::span<const int32_t> columns) const;
  // The offset, within its data column's coefficients, of the one that
  // applies at position j of group g of dimension a.
  int32_t coefficientOffset(int32_t column, int32_t dimension, int32_t group, int32_t position) const;
  // Whether design column q applies at (member, period); its data column.
  bool appliesTo(int32_t member, int32_t period, int32_t q, int32_t* column) const;
  // Design column q at (member, period): the data value where it applies, 0
  // elsewhere; NA with an error pending.
  double element(int32_t member, int32_t period, int32_t q) const;
  bool isExpanded() const { return coefficientCount_ != static_cast<int32_t>(kinds_.size()); }
  // out (stacked, m columns, the data's stacking order) = X C at every
  // observed pair, 0 at the others; C has one row per design column. A
  // record that adjusts the data is error 500 for an expanded design.
  void multiply(const Matrix& c, StackedPoolMatrix& out, PanelWorkRecord& record) const;

  const std::vector<int32_t>& firstCoef() const { return firstCoef_; }
  const std::vector<int32_t>& coefColumn() const { return coefColumn_; }
  int32_t kindBits() const { return kindBits_; }

 private:
  const StackedPoolMatrix* data_ = nullptr;
  std::vector<int32_t> kinds_;
  std::vector<int32_t> firstCoef_;
  std::vector<int32_t> coefColumn_;
  int32_t coefficientCount_ = 0;
  int32_t kindBits_ = 0;
};

}  // namespace tamrix
