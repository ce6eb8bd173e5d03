#pragma once
// How panel and pool estimators describe a transformation of their data
// instead of applying it in place: PanelWorkRecord names the group means to
// sweep (fixed effects), the scaled means to subtract (random effects), the
// group weights or the SUR transform to premultiply by, and the data-matrix
// algebra applies it group by group while forming cross products.
// PanelGroupMeans is the group-means storage of one data matrix the record
// points into, with the two auxiliary matrices of two-way effects on an
// unbalanced panel.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tamrix {

class Matrix;
class PanelGlsWeights;
class PanelIndex;
class TriangularMatrix;
class TsCxEqSettings;
class TsCxGroupData;
class Vector;

class PanelGroupMeans {
 public:
  PanelGroupMeans();
  ~PanelGroupMeans();
  PanelGroupMeans(const PanelGroupMeans&) = delete;
  PanelGroupMeans& operator=(const PanelGroupMeans&) = delete;

  void release();
  // K columns; overall means always, cross-section means (N rows) with bit
  // 1 of the effects bits, period means (T rows) with bit 2.
  void allocate(int32_t bits, int32_t crossSections, int32_t periods, int32_t columns);
  // The auxiliary matrices: one row per group of the short dimension (1 or
  // 2) and one per group of the other.
  void allocateTwoWayHelpers(int32_t shortDimension, int32_t crossSections, int32_t periods);
  // The two-way auxiliary rows from the group means of both dimensions,
  // which must be filled: delta(s) = A^- z over the short dimension's
  // groups, and each long group's mean of the deltas of its observations.
  void computeTwoWayHelpers(const PanelIndex& index, const TsCxEqSettings& settings);
  void computePoolTwoWayHelpers(const TsCxGroupData& pool, const TsCxEqSettings& settings);
  // The means of one dimension (1 cross-section, 2 period).
  Matrix* meansOf(int32_t dimension) const;

  int32_t columnCount = 0;
  std::unique_ptr<Matrix> sectionMeans;
  std::unique_ptr<Matrix> periodMeans;
  std::unique_ptr<Vector> overallMeans;
  std::unique_ptr<Matrix> twoWayMeans;
  std::unique_ptr<Matrix> twoWayOverallRows;
  int32_t clearedWord = 0;
};

class PanelWorkRecord {
 public:
  PanelWorkRecord() { reset(); }
  ~PanelWorkRecord();
  PanelWorkRecord(const PanelWorkRecord&) = delete;
  PanelWorkRecord& operator=(const PanelWorkRecord&) = delete;

  // Every pointer null, counts and thetas 0; balanced, subsetsAllowed and
  // primaryDimension 1.
  void reset();
  void releaseMatrices();
  // Points the record at the means its fixed effects sweep.
  void setUpFixedEffects(const TsCxEqSettings& settings, const PanelGroupMeans& means, bool addBack);
  // Points the record at the random-effect means and thetas, the group
  // weights or the SUR covariance of the estimation's weights.
  void setUpGlsWeights(const TsCxEqSettings& settings, const PanelGroupMeans& means,
                       const PanelGlsWeights& weights);
  // surTransform = L^-1 with covariance = L L'; error 15 "in calculation of
  // SUR weights" when it is singular, and no transform then.
  void buildCrossSectionSurTransform(const TriangularMatrix& covariance);
  void buildPeriodSurTransform(const TriangularMatrix& covariance);
  // 2 with a cross-section SUR covariance (its blocks are periods), 1 with
  // a period one, else d.
  int32_t surBlockDimension(int32_t d) const;
  const TriangularMatrix* surCovariance(int32_t d) const;
  // Whether the record changes the data of the dimensions in the bits.
  bool needsTransform(int32_t bits) const;
  // The transform of one block whose groups are flagged in the mask: the
  // full transform on a balanced panel, without UNBALSUR or when every group
  // is present; else the inverse Cholesky factor of the present groups'
  // covariance at their positions, zeros elsewhere. Null after an error.
  const Matrix* surTransformForSubset(int32_t d, std::span<const uint8_t> present);

  // Whether any member changes a block: group means, scaled means, weights
  // or a SUR weighting.
  bool hasAdjustments() const;
  // The means subtracted by cross-section and by period: the two-way
  // adjusted means take the place of one of them on an unbalanced two-way
  // record (of the periods with two-way dimension 1, else of the sections).
  const Matrix* sectionMeansToSubtract() const;
  const Matrix* periodMeansToSubtract() const;
  // The SUR transform of a block with the groups flagged present: the
  // subset transform when subsets are allowed, else the full one.
  const Matrix* surMatrixFor(int32_t d, std::span<const uint8_t> present);
  double sectionTheta(int32_t i) const;
  double periodTheta(int32_t t) const;
  bool isUnbalancedTwoWay() const { return twoWay != 0 && balanced == 0; }

  const Matrix* sectionMeans = nullptr;
  const Matrix* periodMeans = nullptr;
  const Vector* overallMeans = nullptr;
  const Vector* addBackMeans = nullptr;
  const Matrix* twoWayMeans = nullptr;
  const Matrix* twoWayOverallRows = nullptr;
  const Matrix* reSectionMeans = nullptr;
  const Matrix* rePeriodMeans = nullptr;
  const Vector* reOverallMeans = nullptr;
  std::array<double, 3> thetas{};
  const Vector* sectionThetas = nullptr;
  const Vector* periodThetas = nullptr;
  const Vector* sectionWeights = nullptr;
  const Vector* periodWeights = nullptr;
  const TriangularMatrix* sectionSurCovariance = nullptr;
  const TriangularMatrix* periodSurCovariance = nullptr;
  std::unique_ptr<Matrix> surTransform;
  std::unique_ptr<Matrix> subsetTransform;
  int32_t balanced = 1;
  int32_t subsetsAllowed = 1;
  int32_t twoWay = 0;
  int32_t primaryDimension = 1;
  int32_t primaryCount = 0;
  int32_t otherCount = 0;

 private:
  void buildSurTransform(const TriangularMatrix& covariance);
  void setCounts(const PanelGroupMeans& means, int32_t primary, bool both);
};

}  // namespace tamrix
