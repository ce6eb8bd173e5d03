/*
 * Vets output names before a filter computes anything and hands the results to the current page
 * afterwards. Both functions return at once while the thread has an error pending, so a caller can
 * check or store several outputs in a row and test for an error once at the end.
 */
#include "analysis/filters/filter_output.h"

#include "data/matrix/base_matrix.h"
#include "objects/dependency_spec.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kSourceIsDestination = 1166;

}  // namespace

void checkFilterOutputName(vstring& name, int32_t typeCode, const nobject* source) {
  if (threadErrorPending() || name.isEmpty()) return;
  name.upperCaseAll();
  // Zero is the result that lets the check go on; any other value ends it here.
  if (isValidObjectName(name, true) != 0) return;
  const Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  // The lookup passes type 0 and the type is compared below, so that a holder of another type can
  // be reported as such.
  nobject* existing = page->findObject(name, 0, false);
  if (existing == nullptr) {
    // A name no object holds is not an error of this check.
    threadErrorClear();
    return;
  }
  if (existing->typeCode() != typeCode) {
    threadErrorSetWithTexts(errorcode::kDifferentType, name, vstring());
  } else if (existing == source) {
    threadErrorSet(kSourceIsDestination);
  } else if (!existing->isChangeable()) {
    threadErrorSetWithTexts(errorcode::kCannotModify, name, vstring());
  }
}

void storeFilterOutput(const vstring& name, int32_t typeCode, std::unique_ptr<BaseMatrix>& temporary,
                       const vstring& commandText, const vstring& sampleText) {
  if (threadErrorPending() || temporary == nullptr || name.isEmpty()) return;
  const Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  nobject* found = page->findObject(name, typeCode, false);
  // No error was pending on entry, so this drops only what the lookup raised; a name not found is
  // the normal case of a new output.
  threadErrorClear();
  if (auto* existing = dynamic_cast<BaseMatrix*>(found)) {
    // The type test comes first, so a series is never resized.
    if (typeCode != typecode::kSeries &&
        existing->resizeFill(temporary->columns(), temporary->rows(), 0.0, false) != 1) {
      return;
    }
    existing->assignFromPageSample(*temporary);
    if (threadErrorPending()) return;
    existing->notifyDependents(kUpdateValuesChanged, true);
    if (!commandText.isEmpty()) existing->recordHistory(commandText, &sampleText);
    return;
  }
  temporary->notifyDependents(kUpdateValuesChanged, true);
  if (!commandText.isEmpty()) temporary->recordHistory(commandText, &sampleText);
  // Ownership passes to the page only once the rename has succeeded. On failure the caller's
  // pointer still holds the object and will free it.
  if (!temporary->rename(name, true, true)) return;
  (void)temporary.release();
}

}  // namespace tamrix
