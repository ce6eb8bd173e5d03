// The p x p matrices of a factor object as labelled views, and the
// anti-image kinds that the results' own accessor leaves to this layer.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "objects/keywords/factor_command_codes.h"
#include "output/table/matrix_tables.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_matrices.h"

namespace tamrix {
namespace {

// Produces the symmetric p x p matrices of a factor object, as plain values or as a labelled
// table. A view code becomes a matrix kind in kindOfView; factorMatrixView then asks for estimates
// and gets the values from factorMatrixOfKind, which sends the anti-image range to antiImageKinds
// and the rest to the results. antiImageKinds works from the inverse of the observed matrix and is
// also installed as the hook that the @-members try when the results do not build a kind.
bool antiImageKinds(const FactorEstResults& results, int32_t kind, std::vector<double>& out) {
  if (threadErrorPending()) return false;
  if (kind < factormatrix::kAntiImageCovariance || kind > factormatrix::kPartialCorrelation) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  std::vector<double> inverse;
  if (!results.matrixOfKind(factormatrix::kInverseObserved, inverse) || threadErrorPending()) return false;
  out = antiImageOfInverse(inverse, results.variableCount(), kind);
  return !threadErrorPending();
}

// The matrix kind each view code shows.
int32_t kindOfView(int32_t code) {
  // A code without a case gives -1, which factorMatrixOfKind refuses with an internal error.
  switch (code) {
    case factorcommand::kObservedCovariance: return factormatrix::kObserved;
    case factorcommand::kScaledCovariance: return factormatrix::kScaledObserved;
    case factorcommand::kFittedCovariance: return factormatrix::kFittedTotal;
    case factorcommand::kCommonCovariance: return factormatrix::kFittedCommon;
    case factorcommand::kResidualCovariance: return factormatrix::kResidualTotal;
    case factorcommand::kCommonResidual: return factormatrix::kResidualCommon;
    case factorcommand::kInitialReduced: return factormatrix::kReducedInitial;
    case factorcommand::kReduced: return factormatrix::kReducedFinal;
    case factorcommand::kObservationCounts: return factormatrix::kObservationCounts;
    case factorcommand::kAntiImageCovariance: return factormatrix::kAntiImageCovariance;
    case factorcommand::kPartialCorrelation: return factormatrix::kPartialCorrelation;
    default: return -1;
  }
}

// The options can be ignored because runProc has already turned words such as "scaled" or "common"
// into a view code of their own.
viewObject* matrixEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> /*options*/,
                        const vstring& /*arguments*/) {
  return factorMatrixView(object, kindOfView(code));
}

}  // namespace

bool factorMatrixOfKind(const FactorEstResults& results, int32_t kind, std::vector<double>& out) {
  if (threadErrorPending()) return false;
  // Tested first, because the results' own accessor does not build these kinds.
  if (kind >= factormatrix::kAntiImageCovariance && kind <= factormatrix::kPartialCorrelation)
    return antiImageKinds(results, kind, out);
  if (kind < 0 || kind >= kFactorMatrixKinds || !results.matrixOfKind(kind, out)) {
    // An error raised by the accessor is more specific, so it is kept; the internal error is only
    // for a refusal that left none.
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return false;
  }
  return !threadErrorPending();
}

viewObject* factorMatrixView(const FactorAnalysis& object, int32_t kind) {
  // With k = 0 an estimated object passes even if it retained no factor.
  if (object.requireEstimates(0, true)) return nullptr;
  const std::string title = factorMatrixTitle(kind);
  std::vector<double> values;
  if (threadErrorPending() || !factorMatrixOfKind(object.results, kind, values)) return nullptr;
  const int32_t p = object.results.variableCount();
  const std::string labels = object.results.variableNamesList("V");
  // Symmetric: row after row is column after column.
  return new LabeledMatrixTable(p, p, std::move(values), labels, labels, title);
}

// The codes listed here are the ones kindOfView has cases for. A code added to one place must be
// added to the other, or its view ends in an internal error.
void installFactorMatrixViews() {
  for (const int32_t code :
       {factorcommand::kObservedCovariance, factorcommand::kScaledCovariance,
        factorcommand::kFittedCovariance, factorcommand::kCommonCovariance,
        factorcommand::kResidualCovariance, factorcommand::kCommonResidual, factorcommand::kInitialReduced,
        factorcommand::kReduced, factorcommand::kObservationCounts, factorcommand::kAntiImageCovariance,
        factorcommand::kPartialCorrelation})
    (void)installFactorViewBuilder(code, matrixEntry);
  (void)installFactorMatrixKinds(antiImageKinds);
}

}  // namespace tamrix
