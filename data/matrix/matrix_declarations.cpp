/*
 * Turns a declaration word, matched exactly and in upper case, and its typed sizes into a new
 * object that the caller owns.
 */
#include "data/matrix/matrix_declarations.h"

#include <algorithm>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"

namespace tamrix {

std::unique_ptr<BaseMatrix> makeDeclaredMatrix(std::string_view word, int32_t rows, int32_t columns) {
  const bool twoSizes = columns > 0;
  // The constructor takes columns before rows, so a typed 3 by 2 becomes Matrix(2, 3).
  if (word == "MATRIX") return std::make_unique<Matrix>(twoSizes ? columns : 1, rows, true);
  if (word == "VECTOR" || word == "ROWVECTOR") {
    if (twoSizes) return std::make_unique<Vector>(std::max(rows, columns), rows >= columns, true);
    return std::make_unique<Vector>(rows, word == "VECTOR", true);
  }
  if (word == "SYM") return std::make_unique<TriangularMatrix>(std::max(rows, columns));
  if (word == "COEF") return std::make_unique<coefficient>(rows);
  return nullptr;
}

}  // namespace tamrix
