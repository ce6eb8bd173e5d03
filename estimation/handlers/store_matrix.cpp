#include "estimation/handlers/store_matrix.h"

#include <memory>

#include "data/matrix/matrix.h"
#include "objects/page.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

Matrix* storeMatrixAs(const vstring& name, const Matrix& source, const vstring& remark, const vstring& sample) {
  if (name.isEmpty() || threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  Matrix* target = nullptr;
  // Only a plain matrix is reused: a vector or coefficient vector of that
  // name cannot take an arbitrary shape.
  if (nobject* found = page->findObject(name, typecode::kMatrix, false);
      found != nullptr && found->typeCode() == typecode::kMatrix) {
    target = static_cast<Matrix*>(found);
    if (target->resizeFill(source.columns(), source.rows(), NA, false) < 0 || threadErrorPending()) return nullptr;
    for (int32_t j = 0; j < source.columns(); ++j)
      for (int32_t i = 0; i < source.rows(); ++i) *target->elementAt(i, j) = *source.elementAt(i, j);
  } else {
    std::unique_ptr<Matrix> made = Matrix::constructFrom(source);
    if (threadErrorPending() || !made->rename(name, false, true)) return nullptr;
    target = made.release();  // the page owns it now
  }
  target->touch();
  target->recordHistory(remark, &sample);
  return target;
}

}  // namespace tamrix
