#pragma once
// The root of every named object that can be read as a matrix: matrices,
// vectors, coefficient vectors, symmetric matrices and series, and later
// groups and alpha vectors. It carries the matrix access interface beside
// the object interface, the five shape words of the object header, the
// cache of column starts and the display format of the elements.
//
// The root itself holds no elements: its counts answer error 156, its
// column starts error 200, and the operations that only the matrix classes
// have report 156 and do nothing.

#include <cstdint>
#include <memory>

#include "objects/nobject.h"
#include "runtime/display_format.h"
#include "runtime/vmatrix.h"

namespace tamrix {

class BaseMatrix;
class Matrix;

// Errors of the matrix objects (the access errors are in vmatrix.h).
inline constexpr int32_t kCannotBeRenamedOrDeleted = 11;
inline constexpr int32_t kNonPositiveDimension = 113;
inline constexpr int32_t kNotMatrixOrVector = 117;
inline constexpr int32_t kTriangularMismatch = 124;
inline constexpr int32_t kNAFoundInMatrix = 265;
inline constexpr int32_t kNotOneDimensional = 429;
inline constexpr int32_t kCannotBeModified = 481;
inline constexpr int32_t kNotAvailableForType = 1324;
inline constexpr int32_t kMatrixDimensionsTooLarge = 1769;
inline constexpr int32_t kNoRecordForClass = 10001;

// The root of every named object that can be read as a matrix.
class nvMatrix : public nobject, public vmatrix {
 public:
  // Takes a block for the header and `payloadBytes` of elements behind it;
  // the shape words start at 0 and the display format at the defaults of
  // value kind 0.
  explicit nvMatrix(int32_t payloadBytes);
  ~nvMatrix() override;

  // The shape words of the header; 0 without a block. Inline: every
  // element access reads them.
  int32_t rows() const { return header() == nullptr ? 0 : header()->rows; }
  int32_t columns() const { return header() == nullptr ? 0 : header()->columns; }
  int32_t elementCountWord() const { return header() == nullptr ? 0 : header()->elementCount; }
  int16_t orientationWord() const { return header() == nullptr ? 0 : header()->orientation; }

  // vmatrix. The root has neither counts (error 156) nor column starts
  // (error 200); an element is reached through the column starts.
  double* const* columnPointers(int32_t rowOffset) override;
  int32_t columnCount() const override;
  int32_t rowCount() const override;
  int32_t rowOrigin() const override;
  // An object with one column is headed by its name (with plainName) or its
  // display name; others by their column labels.
  vstring& columnHeader(int32_t column, bool plainName) const override;
  double* elementAddress(int32_t column, int32_t row) const override;

  // The display mode stored in the display format as the active page reads
  // it: on a page without a regular calendar of years, half years, quarters
  // or months (or with an indexed structure), mode 2 reads as 1 and modes 4
  // and 5 as 3; without a page the stored mode stands.
  virtual int32_t displayMode() const;
  DisplayFormat* displayFormatRecord() { return &displayFormat_; }
  const DisplayFormat& displayFormat() const { return displayFormat_; }
  // Takes the other object's graph attributes (a copy, when it has any) and
  // display format, and with withLabels its labels too.
  virtual void copyDisplaySettings(const nvMatrix& other, bool withLabels);

  // Operations of the matrix classes; the root reports error 156.
  virtual void fill(double value);
  void fillNA();
  // Gives the object columns x rows elements, all `value`; with preserve,
  // the overlap of the old and new shapes keeps its elements. 1 on success.
  virtual int32_t resizeFill(int32_t columns, int32_t rows, double value, bool preserve);
  // An n-element unit vector with 1 at position k (counted from 1).
  virtual void setUnitVector(int32_t n, int32_t k);
  // Both triangles of this square object's lower triangle (a symmetric
  // matrix unpacked) in the target, resized to n x n, or in a new matrix;
  // null after an error, which leaves the target as it was.
  Matrix* toFullMatrix(Matrix* target) const;
  // Householder reduction of this symmetric object to tridiagonal form: d
  // the diagonal, e the subdiagonal (e(0) = 0), both resized to n; z, when
  // given, resized to n x n and receiving the orthogonal transformation.
  // Error 121 when d or e is missing.
  void householderTridiagonalize(BaseMatrix* d, BaseMatrix* e, Matrix* z) const;
  // A new n x n matrix whose column j is the eigenvector of the j-th
  // smallest eigenvalue; null after an error.
  std::unique_ptr<Matrix> symmetricEigenvectors() const;

 protected:
  // Every operation that changes the shape or moves the storage clears the
  // cache first, so a stale array of column starts is never handed out.
  void clearColumnCache() { columnCache_ = nullptr; }
  double* const* cachedColumnPointers() const { return columnCache_; }
  void setColumnCache(double** cache) { columnCache_ = cache; }
  // Sets rows, columns and the element count (the row origin stays 0).
  void setShapeWords(int32_t rows, int32_t columns, int32_t count);
  void setOrientationWord(int16_t orientation);

 private:
  double** columnCache_ = nullptr;
  DisplayFormat displayFormat_;
};

}  // namespace tamrix
