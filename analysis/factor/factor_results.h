#pragma once
// What one factor estimation produced, and the outcome of the latest
// rotation of it. The results own the rotation results and are written as
// record 110 with record 111 nested at its end; the factor object nests
// record 110 in its own record 109.
//
// Matrices are held full and column-major: the observed matrix and the
// pairwise counts p x p, the loadings p x m, the rotation's transforms
// m x m. The records store them as the matrix engine's array records.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {

class diskBuffer;
class workIOFile;
struct ObjRef;

inline constexpr int32_t kFactorRecord = 109;
inline constexpr int32_t kFactorResultsRecord = 110;
inline constexpr int32_t kFactorRotationRecord = 111;
inline constexpr int32_t kFactorMostHeaderLines = 10;
inline constexpr int32_t kFactorMostRotations = 10;
inline constexpr int32_t kFactorMostNotes = 10;
inline constexpr int32_t kFactorTooManyRotationsError = 1318;

class FactorRotateResults {
 public:
  explicit FactorRotateResults(int32_t m = 0) { clear(m); }

  void reset(int32_t m);
  void clear(int32_t m);
  void resetStarts(int32_t n);
  void copyFrom(const FactorRotateResults& other);
  void addNote(const std::string& text);
  // False with error 1318 when ten rotations are already held.
  [[nodiscard]] bool addHistory(const std::string& text);
  void clearNotes();
  // The starting transformation of a start kind: 0 the identity, 2 the
  // page's m x m matrix of that name, 3 the stored transform; false with
  // the error pending (factor_rotation.cpp).
  [[nodiscard]] bool startingTransform(std::vector<double>& t, int32_t kind, const std::string& name) const;
  // (T^-1)' after a rotation, the identity otherwise (m x m).
  [[nodiscard]] std::vector<double> loadingTransform() const;
  [[nodiscard]] int32_t order() const { return order_; }
  [[nodiscard]] int32_t startCount() const { return static_cast<int32_t>(startObjectives.size()); }

  // Record 111, and its reference into the parent.
  void write(workIOFile& file, ObjRef& ref) const;
  // False with error 51 for a damaged record, nothing changed.
  [[nodiscard]] bool readRecord(diskBuffer& buffer);

  int32_t rotated = 0;
  int32_t rotationTime = 0;
  int32_t oblique = 0;
  std::vector<double> transform;
  int32_t bestStart = -1;
  std::vector<double> startObjectives;
  std::vector<double> startConvergence;
  std::vector<int32_t> startIterations;
  std::vector<double> initialTransform;
  double initialObjective = NA;
  std::vector<std::string> history;
  std::vector<std::string> notes;

 private:
  int32_t order_ = 0;
};

class FactorEstResults {
 public:
  FactorEstResults() { clearValues(); }

  void releaseOptional();
  void resize(int32_t p, bool withDataVectors);
  void setPairCountOrder(int32_t n);
  void setFactorCount(int32_t m, int32_t p);
  void clearValues();
  void addHeaderLine(const std::string& text);
  void assign(const FactorEstResults& other) { *this = other; }

  [[nodiscard]] int32_t variableCount() const { return p_; }
  [[nodiscard]] int32_t factorCount() const { return m_; }
  [[nodiscard]] int32_t pairCountOrder() const { return pairOrder_; }
  [[nodiscard]] double observationCount() const;
  [[nodiscard]] bool isUnbalanced() const;
  [[nodiscard]] bool scoresNeedRawData() const;
  [[nodiscard]] std::string variableNamesList(const std::string& prefix) const;
  [[nodiscard]] std::string factorNamesList(const std::string& prefix) const;
  // One axis label per listed factor: its given name, else "Factor " and
  // its number.
  [[nodiscard]] std::vector<std::string> factorGraphLabels(std::span<const int32_t> list) const;
  void setFactorNames(const std::string& text);

  // Derived p x p matrices (full) of a factormatrix kind, but for the
  // anti-image kinds; false for a kind built elsewhere. usedGeneralized
  // tells, for the inverse, whether S was too near singular for an ordinary
  // inverse.
  [[nodiscard]] bool matrixOfKind(int32_t kind, std::vector<double>& out, bool* usedGeneralized = nullptr) const;
  [[nodiscard]] std::vector<double> loadingsMatrix(bool rotated) const;
  [[nodiscard]] std::vector<double> structureMatrix(bool rotated) const;
  [[nodiscard]] std::vector<double> factorCorrelation() const;
  [[nodiscard]] bool hasRotation() const { return rotation.rotated != 0 && rotation.order() > 1; }

  void write(workIOFile& file, ObjRef& ref) const;
  // False with error 51 for a damaged record; nothing is changed then.
  [[nodiscard]] bool readRecord(diskBuffer& buffer);

  int16_t version = 100;
  int32_t sourceKind = -1;
  int32_t statisticKind = -1;
  std::vector<double> observed;  // p x p
  std::optional<std::vector<double>> dataVector1, dataVector2;
  double obsCount = NA;
  std::vector<double> pairCounts;  // pairOrder x pairOrder
  int32_t conditionCount = 0;
  // c x p, with the row count c beside it.
  std::optional<std::vector<double>> conditionMatrix1, conditionMatrix2;
  int32_t conditionRows1 = 0, conditionRows2 = 0;
  std::optional<std::string> variableNames;
  int32_t method = -1;
  int32_t timeStamp = 0;
  std::vector<double> initialUniqueness, uniqueness, independenceVariances, rowAdjust;
  std::vector<double> loadings;  // p x m
  std::vector<double> discrepancies{NA, NA};
  std::vector<std::string> headerLines;
  std::optional<std::string> factorNames;
  FactorRotateResults rotation;

 private:
  int32_t p_ = 0;
  int32_t m_ = 0;
  int32_t pairOrder_ = 0;
};

}  // namespace tamrix
