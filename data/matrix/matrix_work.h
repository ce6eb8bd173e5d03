#pragma once
// Helpers that the assignment, element-wise and product files of the matrix
// objects share; private to this folder.

#include <cstdint>
#include <memory>

#include "data/matrix/base_matrix.h"

namespace tamrix {

class object;

namespace matrixwork {

// The type code, with a link's value kind in place of its own code.
int32_t kindOf(const object& o);
// Matrices, vectors, coefficient vectors, series and links.
inline bool isDenseKind(int32_t kind) { return kind >= 41 && kind <= 45; }
inline bool isSymmetricKind(int32_t kind) { return kind == 40; }
// Whether the object is a symmetric matrix, kept as a packed triangle.
inline bool isSymmetricObject(const BaseMatrix& m) { return m.typeCode() == 40; }
// Element (i, j) of a matrix object, symmetric ones through their packed
// storage (both triangles).
inline double valueOf(const BaseMatrix& m, int32_t i, int32_t j) {
  if (isSymmetricObject(m)) return *m.packedElementAt(i, j);
  return m.elements()[i + int64_t{j} * m.rows()];
}

// The given sample, else the active page's current sample, else its range;
// null without a page.
const vsample* observationSet(const vsample* given);

// A new result object of the shape: a vector when it has one row or one
// column (a column vector for one column), else a matrix.
std::unique_ptr<BaseMatrix> newDenseResult(int32_t columns, int32_t rows);

// An operand made dense for arithmetic: the object itself, or a working
// copy that goes with the holder.
struct DenseOperand {
  BaseMatrix* matrix = nullptr;
  std::unique_ptr<BaseMatrix> working;
};
// asNumericMatrix of the object (which must be a matrix object); a
// non-matrix object or a failed conversion gives no matrix.
DenseOperand denseOperand(nvMatrix& o, bool convertSymmetric);

}  // namespace matrixwork
}  // namespace tamrix
