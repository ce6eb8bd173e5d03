// Groups as matrices: a matrix made from the members of a group over a
// sample, one column per member and one row per included observation, and
// groups as operands of matrix assignment and element-wise arithmetic.

#include <memory>

#include "data/matrix/base_matrix.h"
#include "data/matrix/lag_window_sample.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_work.h"
#include "matrix/ordering/var_list_lags.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The last observation of the active page's sample (the page's last without one).
int32_t lastObservationOfPageSample(int32_t fallback) {
  const Page* page = currentPage();
  if (page == nullptr) return fallback;
  if (const auto* current = dynamic_cast<const vsample*>(page->currentSample())) return current->last();
  return page->obsCount() - 1;
}

}  // namespace

void BaseMatrix::fromGroup(nvMatrix* group, const vsample* given, bool append) {
  if (threadErrorPending()) return;
  if (!isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return;
  }
  const vsample* smpl = matrixwork::observationSet(given);
  if (smpl == nullptr || smpl->includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  const int32_t type = group == nullptr ? 0 : group->typeCode();
  if (type != typecode::kSeries && type != typecode::kGroup) {
    threadErrorSet(errorcode::kSeriesOrGroupRequired);
    return;
  }
  const int32_t n = smpl->includedCount();
  const int32_t firstNew = append ? columns() : 0;
  if (append && columns() > 0 && rows() != n) {
    threadErrorSet(kMatrixSizeErrorCode);
    return;
  }
  const int32_t k = group->columnCount();
  if (threadErrorPending()) return;
  (void)group->hold();
  if (resizeFill(firstNew + k, n, 0.0, append) != 0 && !threadErrorPending()) {
    const int32_t lastAllowed = lastObservationOfPageSample(group->rowCount() - 1);
    for (int32_t i = 0; i < k; ++i) {
      const int32_t offset = group->columnOffset(i);
      int32_t row = 0;
      for (int32_t t = smpl->first(); t <= smpl->last() && row < n; ++t) {
        if (!smpl->isIncluded(t)) continue;
        const int32_t at = t + offset;
        double value = NA;
        if (at >= 0 && at <= lastAllowed) {
          // A group's element address takes the member's lag itself.
          const double* p =
              type == typecode::kGroup ? group->elementAddress(i, t) : group->elementAddress(0, at);
          if (p != nullptr) value = *p;
        }
        *elementAddress(firstNew + i, row++) = value;
      }
    }
  }
  (void)group->dropHolder();
  if (threadErrorPending()) return;
  notifyDependents(kUpdateChanged, true);
}

void BaseMatrix::fromGroupAdjusted(nvMatrix* group, const vsample* given, bool append, bool keep) {
  if (threadErrorPending()) return;
  // Variable lists are the groups whose members carry lags.
  if (keep || group == nullptr || dynamic_cast<const VarListLags*>(group) == nullptr) {
    fromGroup(group, given, append);
    return;
  }
  const vsample* smpl = matrixwork::observationSet(given);
  if (smpl == nullptr) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  const std::unique_ptr<vsample> narrowed =
      makeLagWindowSample(*smpl, group->smallestColumnOffset(), group->largestColumnOffset());
  if (narrowed == nullptr) return;
  fromGroup(group, narrowed.get(), append);
}

}  // namespace tamrix
