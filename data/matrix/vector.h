#pragma once
// The vector object (type 42): a matrix of one column (n x 1) or one row
// (1 x n), whose elements are its n doubles in order whatever the
// orientation; and the coefficient vector (type 43), always a column. Series
// are vectors too.

#include <cstdint>
#include <memory>

#include "data/matrix/matrix.h"

namespace tamrix {

// Bit 0 of the orientation word: the vector lies as a row.
inline constexpr int16_t kRowVectorBit = 1;

class Vector : public Matrix {
 public:
  // A 0 x 0 vector.
  Vector();
  // n x 1 with column set, else 1 x n; its elements are 0.
  Vector(int32_t n, bool column, bool fill);
  // As above, named into the active page (which owns it); null, the object
  // deleted, when the name is refused.
  static Vector* constructNamed(const vstring& name, int32_t n, bool validate, bool listed, bool column,
                                bool fill);
  // A vector of the source's shape, as it is, holding its elements; the
  // orientation word stays 0.
  static std::unique_ptr<Vector> constructFrom(const nvMatrix& source);

  int32_t typeCode() const override;
  int32_t valueKind() const override;
  int16_t recordTypeCode() const override;
  std::unique_ptr<BaseMatrix> duplicate() const override;

  bool isColumn() const { return (orientationWord() & kRowVectorBit) == 0; }
  // A column vector with column set, else a row vector; nothing while an
  // error is pending.
  void setOrientation(bool column);

  // The column is the element index when it is above 0, otherwise the row.
  double* elementAddress(int32_t column, int32_t row) const override;
  // The first argument.
  int32_t linearIndex(int32_t column, int32_t row) const override;
  // The index column + row must lie from 0 to rows + columns - 2; with
  // report error 132 naming the index from 1 and "vector-series-coefficient "
  // with the name.
  bool isValidCell(int32_t column, int32_t row, bool report) const override;

  // One of the sizes must be 1 (error 429, the vector left as it was); the
  // orientation follows the new shape, a 1 x 1 result keeping its own.
  int32_t resizeFill(int32_t columns, int32_t rows, double value, bool preserve) override;
  // n x 1 (unless it has n rows already), zeros, and 1 at element k counted
  // from 1. A k outside 1..n is error 119 and changes nothing.
  void setUnitVector(int32_t n, int32_t k) override;

  // The sum of the products of the elements, accumulated in extended
  // precision in increasing order; error 127 and 0 for another element count.
  long double dot(const BaseMatrix& other) const;

 protected:
  // A column when the new shape has one column; a 1 x 1 keeps its orientation.
  void followNewShape() override;
  explicit Vector(MatrixShape shape);
  Vector(MatrixShape shape, int32_t payloadBytes);
};

class coefficient : public Vector {
 public:
  // n x 1, zeros.
  explicit coefficient(int32_t n);
  static coefficient* constructNamed(const vstring& name, int32_t n, bool validate, bool listed);
  static std::unique_ptr<coefficient> constructFrom(const nvMatrix& source);

  int32_t typeCode() const override;
  int16_t recordTypeCode() const override;
  std::unique_ptr<BaseMatrix> duplicate() const override;

 private:
  explicit coefficient(MatrixShape shape);
};

}  // namespace tamrix
