#pragma once
// The variables of one panel estimation with the design columns they expand
// into. A column enters the design as one common column, one column per
// cross-section, one per period, or one per time index and usable lag (a
// dynamic instrument), in levels, first differences or forward orthogonal
// deviations. The stacked design is never formed: every operation here
// works one cross-section or one period at a time on a scratch block of
// (members of the other dimension) x (expanded columns), so memory stays
// one block per operand whatever the panel's size.
//
// Symmetric results are packed lower triangles, column by column.

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "estimation/tscx/panel_work_record.h"

namespace tamrix {

class Matrix;
class PanelIndex;
class TriangularMatrix;
class TsCxEqSettings;
class Vector;

namespace panelcol {
inline constexpr int32_t kCrossSection = 0;
inline constexpr int32_t kPeriod = 1;
inline constexpr int32_t kDynamic = 2;
inline constexpr int32_t kCommon = 3;
inline constexpr int32_t kLevels = 0;
inline constexpr int32_t kFirstDifference = 1;
inline constexpr int32_t kOrthogonal = 2;
inline constexpr int32_t kMinusInfinity = INT_MIN;
inline constexpr int32_t kPlusInfinity = INT_MAX;
}  // namespace panelcol

// A dense column-major block that a caller owns: rows x columns at leading
// dimension ld. The builders write into it and hand back a view of its top
// rows over the same storage.
struct PanelBlock {
  double* values = nullptr;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t ld = 0;
  double& at(int32_t row, int32_t column) const { return values[size_t(column) * size_t(ld) + size_t(row)]; }
  double* column(int32_t c) const { return values + size_t(c) * size_t(ld); }
  PanelBlock rowsFrom(int32_t first, int32_t count) const { return {values + first, count, columns, ld}; }
};

// Scratch storage for one block, reused group after group.
class PanelScratch {
 public:
  PanelBlock take(int32_t rows, int32_t columns);

 private:
  std::vector<double> storage_;
};

// The sample observations that feed one expanded column.
struct PanelColumnObservations {
  int32_t count = 0;
  const double* data = nullptr;
  const int32_t* rows = nullptr;
  const int32_t* partners = nullptr;
  const int32_t* times = nullptr;
  int32_t lag = 0;
};

class PanelDataMatrix {
 public:
  // Borrows both; the data has one row per page observation.
  PanelDataMatrix(const Matrix& data, const PanelIndex& index);
  virtual ~PanelDataMatrix();
  PanelDataMatrix(const PanelDataMatrix&) = delete;
  PanelDataMatrix& operator=(const PanelDataMatrix&) = delete;

  void setColumnKind(int32_t column, int32_t kind, int32_t firstLagBound, int32_t lastLagBound);
  // Transform type 0 none, 1 first differences, 2 orthogonal deviations.
  // Must follow every setColumnKind; error 500 when a column is transformed
  // in a matrix prepared without a transformation.
  void prepare(int32_t transformType);

  int32_t kindCount(int32_t kind) const;
  // Lag bounds of dynamic position m at time t: -999999 / 999999 when unusable.
  int32_t firstLag(int32_t m, int32_t t, bool* usable) const;
  int32_t lastLag(int32_t m, int32_t t, bool* usable) const;
  int32_t lagCount(int32_t m, int32_t t) const;
  PanelColumnObservations columnObservations(int32_t expanded) const;
  // The expanded columns ordered by their variable; columns of one variable
  // keep their layout order.
  void columnsByVariable(std::vector<int32_t>& out) const;

  int32_t expandedCount() const { return blockStart[4]; }
  int32_t columnCount() const { return static_cast<int32_t>(columnOrder.size()); }
  const PanelIndex& panelIndex() const { return index_; }
  const Matrix& values() const { return data_; }

  // One group's rows of the expanded design. The cross-section block's rows
  // 0 .. T-1 are written (row 0 zero when transformed); the view returned
  // starts at firstRow. The period block is always in levels.
  PanelBlock buildCrossSectionBlock(const PanelBlock& work, int32_t i) const;
  PanelBlock buildPeriodBlock(const PanelBlock& work, int32_t p) const;
  PanelBlock buildGroupBlock(int32_t dimension, int32_t group, const PanelBlock& work) const;

  // Group means: each returns its row count and adds nothing to a
  // vector it has not zeroed. Two passes: the sum over the count, then the
  // mean deviation from it.
  int32_t crossSectionSums(int32_t i, double* sums) const;
  int32_t periodSums(int32_t p, double* sums) const;
  int32_t overallSums(double* sums) const;
  void crossSectionRefinement(int32_t i, double* correction, const double* firstMeans) const;
  void periodRefinement(int32_t p, double* correction, const double* firstMeans) const;
  void overallRefinement(double* correction, const double* firstMeans) const;
  void crossSectionMeans(Matrix& out) const;
  void periodMeans(Matrix& out) const;
  void overallMeans(Vector& out) const;
  // For every expanded column e, adds s*v[e] to its data column at each of
  // the column's observations.
  void addToColumnObservations(std::span<const double> v, double s, Matrix& target) const;

  // The group's block in full layout (one row per member of the other
  // dimension) with the record's means, weights and SUR transform applied.
  PanelBlock adjustedGroupBlock(int32_t dimension, int32_t group, const PanelBlock& work,
                                PanelWorkRecord& record) const;
  // Each sample observation's row of the output receives its adjusted row.
  void writeAdjusted(Matrix& out, PanelWorkRecord& record) const;
  // out(obs) = (adjusted X b + adjusted Y)(obs) at each sample observation.
  void fittedByObservation(std::span<const double> b, const PanelDataMatrix& y, Vector& out,
                           PanelWorkRecord& recordX, PanelWorkRecord& recordY) const;

  // Moments accumulated group by group (results zeroed first).
  void crossProduct(TriangularMatrix& result, PanelWorkRecord& record) const;
  void sandwichProduct(TriangularMatrix& result, int32_t a, const TriangularMatrix& s,
                       PanelWorkRecord& record) const;
  void weightedCrossProduct(TriangularMatrix& result, int32_t a, std::span<const double> w,
                            PanelWorkRecord& record) const;
  void scoreOuterProduct(TriangularMatrix& result, int32_t a, const PanelDataMatrix& residuals,
                         PanelWorkRecord& recordB, PanelWorkRecord& recordE) const;
  void residualWeightedCrossProduct(TriangularMatrix& result, const PanelDataMatrix& residuals,
                                    PanelWorkRecord& recordB, PanelWorkRecord& recordE, bool squared) const;
  // result = sum B'C, one row per expanded column of this matrix and one
  // column per expanded column of y.
  void crossProductWith(const PanelDataMatrix& y, Matrix& result, PanelWorkRecord& recordThis,
                        PanelWorkRecord& recordY) const;
  // Residual covariance across the members of the dimension other than a.
  void groupCovariance(int32_t a, TriangularMatrix& result, PanelWorkRecord& record) const;
  void groupSumsOfSquares(int32_t a, Vector& result, PanelWorkRecord& record) const;

  // Fields (names and meanings as the algebra uses them).
  std::vector<int32_t> columnOrder;
  std::vector<int32_t> columnKind;
  std::vector<int32_t> columnTransform;
  std::vector<int32_t> lagFrom;
  std::vector<int32_t> lagTo;
  int32_t kindCounts[4] = {0, 0, 0, 0};
  int32_t blockStart[5] = {0, 0, 0, 0, 0};
  std::vector<int32_t> expandedSource;
  std::vector<int32_t> expandedLag;
  std::vector<int32_t> expandedGroup;
  std::vector<int32_t> dynamicStart;
  std::vector<const double*> expandedData;
  std::vector<int32_t> activePeriod;
  int32_t hasDifferenced = 0;
  int32_t hasOrthogonal = 0;
  int32_t transformed = 0;
  int32_t prepared = 0;
  int32_t kindsPresent = 0;
  int32_t firstRow = 0;
  int32_t activePeriodCount = 0;

 protected:
  const double* dataColumn(int32_t column) const;

 private:
  int32_t timeCount() const;
  int32_t earliestTime() const;
  int32_t availableEnd() const;
  double laggedValue(int32_t row, int32_t lag, const double* x) const;
  int32_t periodColumn(int32_t period, int32_t e) const;
  void transformInto(double* column, const double* x, const int32_t* rows, int32_t count, int32_t transform) const;
  void applyMemberAdjustments(const PanelBlock& block, int32_t dimension, int32_t group, const int32_t* partners,
                              int32_t n, const PanelWorkRecord& record) const;
  void applySurWeighting(const PanelBlock& block, int32_t blockDimension, const int32_t* partners, int32_t n,
                         PanelWorkRecord& record) const;
  int32_t adjustedRows(int32_t dimension) const;
  void refineGroup(double* row, int32_t count, int32_t dimension, int32_t group) const;

  const Matrix& data_;
  const PanelIndex& index_;
};

class PanelEstMatrix : public PanelDataMatrix {
 public:
  using PanelDataMatrix::PanelDataMatrix;
  ~PanelEstMatrix() override;

  void allocateGroupMeans(int32_t effectBits);
  // Bit 1 cross-section means, bit 2 period means, either the overall means.
  void computeMeans(int32_t effectBits);
  // The means the settings' effects need, and the two-way helpers on an
  // unbalanced panel with two-way effects.
  void updateGroupMeans(const TsCxEqSettings& settings);

  PanelGroupMeans means;
};

// A one-column matrix: the dependent variable or a residual vector.
class PanelEstVector : public PanelEstMatrix {
 public:
  using PanelEstMatrix::PanelEstMatrix;
  ~PanelEstVector() override;
  // The 1 x 1 sum of squares of the dependent variable after the effects
  // of the settings are removed; centred, about its own overall mean. The
  // overall mean of the adjusted variable goes into meansOut.
  void adjustedSumOfSquares(const TsCxEqSettings& settings, const PanelGlsWeights* randomEffects, bool fixed,
                            bool random, bool centre, Vector* meansOut, TriangularMatrix& result);
};

class PanelEstData {
 public:
  PanelEstData();
  ~PanelEstData();
  void createDependentAndRegressors(const Matrix& dependent, const Matrix& regressors, const PanelIndex& index);
  void createInstruments(const Matrix& instruments, const PanelIndex& index);
  // Prepares the three; error 76 when the instruments expand to fewer
  // columns than the regressors.
  void setTransform(int32_t transformType);
  void allocateGroupMeans(int32_t effectBits);
  void updateMeans(const TsCxEqSettings& settings);
  void updateAllMeans(const TsCxEqSettings& settings);

  // The normal equations of the adjusted data; the number of kept columns.
  int32_t solveLeastSquares(Vector& coefficients, Matrix& covariance, PanelWorkRecord& recordY,
                            PanelWorkRecord& recordX, bool dropCollinear, std::vector<int32_t>* kept);
  // With the weighting W of the instruments' order: A = (Z'X)'W(Z'X),
  // c = (Z'X)'W Z'y. Z'X (regressors as columns, instruments as rows) is
  // handed back in zx.
  int32_t solveTwoStage(Vector& coefficients, Matrix& covariance, Matrix& zx, const TriangularMatrix& w,
                        PanelWorkRecord& recordY, PanelWorkRecord& recordX, PanelWorkRecord& recordZ,
                        bool dropCollinear, std::vector<int32_t>* kept);

  std::unique_ptr<PanelEstVector> dependent;
  std::unique_ptr<PanelEstMatrix> regressors;
  std::unique_ptr<PanelEstMatrix> instruments;
};

// Y = X'S for dense X (rows x k) and packed symmetric S of order rows: k x rows.
void multiplyBySymmetric(Matrix& result, const Matrix& x, const TriangularMatrix& s);

}  // namespace tamrix
