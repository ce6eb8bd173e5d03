#pragma once
// The records of a covariance analysis that other procedures share: the
// results record, which holds one packed symmetric matrix per computed
// statistic and hands out copies of their trailing principal blocks (the
// factor-analysis and principal-components procedures take them), and the
// work record with its release.

#include <cstdint>
#include <memory>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/object_views.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/text/ptr_list.h"

namespace tamrix {

// The result matrices by statistic code and the trailing-block offset: the
// number of leading rows and columns of every result matrix (the
// conditioning variables) that lie ahead of the block handed out.
class CovarianceResultSet {
 public:
  virtual ~CovarianceResultSet() = default;

  // Adds the matrix of a statistic; the set holds one more reference to its
  // storage.
  void addResult(int32_t code, const SymmMatrix& matrix);
  // The position of the code among the statistics held; -1 when not held.
  int32_t positionOf(int32_t code) const;
  // The result matrix at a position with the analysis' selection flags;
  // null for a position the set does not hold. The flags select among the
  // forms of a result that the analysis keeps; this set keeps one form.
  virtual const SymmMatrix* selectResult(int32_t position, int32_t flags) const;

  int32_t trailingOffset = 0;

 private:
  std::vector<int32_t> codes_;
  std::vector<SymmMatrix> matrices_;
};

// out becomes a new copy (default allocator, owned by out) of the trailing
// principal block, from row and column trailingOffset on, of the result
// matrix of the statistic code; the copy has no tie to the results. A code
// the set does not hold, or an offset outside 0..order, is error 500 and
// leaves out empty. Returns out.
SymmMatrix& covarianceResultTrailingBlock(const CovarianceResultSet& results, SymmMatrix& out, int32_t code,
                                          int32_t flags);

// An owned sort index of the analysis' preliminary sorting. The sorts live
// on the tabulation floor above; their holder derives from this so that the
// work record can free them.
class CovarianceSortIndex {
 public:
  virtual ~CovarianceSortIndex() = default;
};

// The working state of one covariance analysis. Destruction releases what
// it owns in this order: the reset step, the nested record (by these same
// steps, so the innermost record goes first), the sort indexes, the two
// vector views' holds on their storage, the two column lists.
class CovarianceWork {
 public:
  CovarianceWork();
  virtual ~CovarianceWork();
  CovarianceWork(const CovarianceWork&) = delete;
  CovarianceWork& operator=(const CovarianceWork&) = delete;

  // Empties the working list and clears its flag and counter.
  virtual void reset();

  std::vector<int32_t> workingList;
  bool workingFlag = false;
  int32_t workingCounter = 0;
  std::unique_ptr<CovarianceWork> nested;
  PtrList<CovarianceSortIndex> sortIndexes;  // owns its elements
  DblVector values;
  DblVector weights;
  ObjectColumnList variables;
  ObjectColumnList conditioning;
};

}  // namespace tamrix
