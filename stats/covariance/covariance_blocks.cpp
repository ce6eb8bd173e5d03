/*
 * Keeps result matrices by statistic code, copies trailing blocks out of them and releases an
 * analysis' working state; codes and matrices sit in parallel vectors, so a position found from a
 * code also indexes its matrix.
 */
#include "stats/covariance/covariance_blocks.h"

#include <utility>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Appends without looking for the code, so a code added twice keeps both matrices and lookups
// return the earlier one.
void CovarianceResultSet::addResult(int32_t code, const SymmMatrix& matrix) {
  codes_.push_back(code);
  matrices_.push_back(matrix);
}

int32_t CovarianceResultSet::positionOf(int32_t code) const {
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (codes_[i] == code) return static_cast<int32_t>(i);
  }
  return -1;
}

const SymmMatrix* CovarianceResultSet::selectResult(int32_t position, int32_t /*flags*/) const {
  if (position < 0 || position >= static_cast<int32_t>(matrices_.size())) return nullptr;
  return &matrices_[static_cast<size_t>(position)];
}

SymmMatrix& covarianceResultTrailingBlock(const CovarianceResultSet& results, SymmMatrix& out, int32_t code,
                                          int32_t flags) {
  out.initEmpty();
  // An unknown code gives position -1, which selectResult turns into null, so the one test below
  // covers it.
  const SymmMatrix* result = results.selectResult(results.positionOf(code), flags);
  const int32_t k = results.trailingOffset;
  if (result == nullptr || k < 0 || k > result->order) {
    threadErrorSet(errorcode::kInternal);
    return out;
  }
  // The view shares the result's storage; the copy takes its own, and the
  // view's hold goes when it leaves scope.
  const SymmMatrix block = result->trailingSubmatrix(k);
  out = block.clone();
  return out;
}

CovarianceWork::CovarianceWork() { sortIndexes.setOwns(true); }

CovarianceWork::~CovarianceWork() {
  // The qualified call runs this class's own reset; a derived override is out of reach once this
  // destructor runs.
  CovarianceWork::reset();
  nested.reset();
  sortIndexes.deleteAll();
  values = DblVector();
  weights = DblVector();
  variables = ObjectColumnList();
  conditioning = ObjectColumnList();
}

void CovarianceWork::reset() {
  workingList.clear();
  workingFlag = false;
  workingCounter = 0;
}

}  // namespace tamrix
