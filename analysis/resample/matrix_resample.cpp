/*
 * Builds a new matrix or vector out of whole rows of its argument, either drawn in blocks with an
 * optional change of row count and optional weights, or permuted. Both evaluator functions check
 * their arguments, describe the rows as a single observation group, let resampleGroups choose row
 * numbers and copy those rows with gatherRows. Errors are raised through fail() and answered with
 * an empty value, and pending() is tested after steps that can raise one, so nothing is built on a
 * failed step.
 */
#include "analysis/resample/matrix_resample.h"

#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/function_support.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "matrix/storage/storage_sizes.h"
#include "objects/nv_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/type_codes.h"
#include "runtime/whole_number.h"
#include "stats/resample/resample_draws.h"

namespace tamrix {
namespace {

using evalfn::fail;
using evalfn::pending;

inline constexpr int32_t kResampleCode = 1604;
inline constexpr int32_t kPermuteCode = 1605;

// A matrix, vector or coefficient vector; null for anything else.
BaseMatrix* rowSource(const NodeValue& v) {
  // Other kinds can also be BaseMatrix objects and still give null here; resampleMatrixFunction
  // relies on that and casts again to tell them from values that are no matrix at all.
  const int32_t kind = v.kind();
  if (kind != typecode::kMatrix && kind != typecode::kVector && kind != typecode::kCoefficientVector) return nullptr;
  return dynamic_cast<BaseMatrix*>(v.obj);
}

bool isVectorLike(const BaseMatrix& m) { return dynamic_cast<const Vector*>(&m) != nullptr; }

int32_t rowsOf(const BaseMatrix& m) { return isVectorLike(m) ? m.elementCount() : m.rows(); }
int32_t columnsOf(const BaseMatrix& m) { return isVectorLike(m) ? 1 : m.columns(); }

double valueAt(const BaseMatrix& m, int32_t row, int32_t column) {
  if (isVectorLike(m)) return m.elements()[row];
  // elementAddress takes the column first, the reverse of this function's own order; the Matrix
  // constructor in gatherRows is column first too.
  return *m.elementAddress(column, row);
}

// A result of `rows` rows shaped like m: a matrix for a matrix, otherwise a
// vector; row k holds row drawn[k] of m.
NodeValue gatherRows(const BaseMatrix& m, std::span<const int32_t> drawn) {
  const auto rows = static_cast<int32_t>(drawn.size());
  const int32_t columns = columnsOf(m);
  std::unique_ptr<BaseMatrix> out;
  if (isVectorLike(m)) {
    out = std::make_unique<Vector>(rows, true, true);
  } else {
    out = std::make_unique<Matrix>(columns, rows, true);
  }
  if (pending()) return {};
  // Repeated and reordered rows are fine: drawn {2, 0, 2} gives a three-row result holding rows 2,
  // 0 and 2 of m. Each number must be a valid zero-based row, as nothing checks it here.
  for (int32_t k = 0; k < rows; ++k) {
    for (int32_t j = 0; j < columns; ++j) {
      const double x = valueAt(m, drawn[k], j);
      if (isVectorLike(*out)) {
        out->elements()[k] = x;
      } else {
        *out->elementAddress(j, k) = x;
      }
    }
  }
  return NodeValue(out.release(), true);
}

// Zero-based row numbers: 3 gives {0, 1, 2}, and zero or a negative count gives an empty list.
std::vector<int32_t> rowRange(int32_t count) {
  std::vector<int32_t> rows(static_cast<size_t>(std::max(count, 0)));
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

}  // namespace

int32_t argumentCount(const ParseNode& call) { return call.childCount(); }

NodeValue resampleMatrixFunction(ParseNode& call) {
  const int32_t count = argumentCount(call);
  if (count < 1 || count > 4) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  NodeValue mv = call.argument(0, true);
  if (pending()) return {};
  const double added = call.numberArgument(1, 0, false);
  const double blockArgument = call.numberArgument(2, 1, false);
  NodeValue wv = call.argument(3, false);
  if (pending()) return {};
  BaseMatrix* m = rowSource(mv);
  // Rows are a matrix family's; anything else is refused as the wrong type
  // rather than as having no rows.
  if (m == nullptr && dynamic_cast<BaseMatrix*>(mv.obj) == nullptr) {
    fail(errorcode::kTypeMismatch, "- first argument must be a matrix, vector, or coef");
    return {};
  }
  const BaseMatrix& source = m != nullptr ? *m : *dynamic_cast<BaseMatrix*>(mv.obj);
  const int32_t rows = rowsOf(source);
  // The sum is formed in double, so a large addition cannot wrap before it is checked. The second
  // argument may be negative: 10 rows with -4 draw 6, while -10 leaves 0 and is refused.
  const double wanted = isNA(added) ? NA : rows + added;
  if (isNA(wanted) || wanted < 1) {
    fail(errorcode::kInsufficientObservations, std::string(), "- no rows from which to draw");
    return {};
  }
  // Matrix kinds that rowSource turns down are refused only now, so the error about having no rows
  // takes precedence for them. Past this point m is not null.
  if (m == nullptr) {
    fail(errorcode::kTypeMismatch, "- first argument must be a matrix, vector, or coef");
    return {};
  }
  const int32_t r = truncatedInt32(wanted);
  const int32_t block = isNA(blockArgument) || blockArgument <= 0 ? 1 : truncatedInt32(blockArgument);
  // The drawn matrix is refused before any row is drawn when no matrix
  // holds it.
  if (wanted > r || int64_t{r} * columnsOf(source) > kMaxMatrixElements) {
    fail(kMatrixDimensionsTooLarge);
    return {};
  }
  // With a block longer than m no start row exists, whatever r is.
  if (r < block || block > rows) {
    fail(errorcode::kInsufficientObservations, std::string(), "- block size exceeds rows from which to draw");
    return {};
  }
  std::vector<double> weights;
  if (!wv.empty()) {
    auto* w = dynamic_cast<Vector*>(wv.obj);
    if (w == nullptr) {
      fail(errorcode::kTypeMismatch, " -fourth argument for weights must be a vector");
      return {};
    }
    if (w->elementCount() != rows) {
      fail(errorcode::kMatrixSizeMismatch, "- weighting vector must have the same number of rows as the input matrix");
      return {};
    }
    weights.assign(w->elements(), w->elements() + rows);
  }
  // The input group lists the rows where a block may start, not every row. With 10 rows and a
  // block of 3 it is 0 to 7, since a block starting at 7 already ends on the last row, 9. The
  // cumulative weights are built over this same group.
  const ObservationGroups input{rowRange(rows - block + 1)};
  const ObservationGroups output{rowRange(r)};
  std::vector<std::vector<double>> cum;
  if (!weights.empty()) {
    cum = groupCumulativeWeights(weights, input);
    if (pending()) return {};
  }
  // Maps the only output group to the only input group, which is why the result is read from
  // drawn[0].
  const std::vector<int32_t> map{0};
  const ResamplePlan plan =
      resampleGroups(true, output, input, map, block, cum, currentRandomGenerator(), kKeepSeed);
  if (pending()) return {};
  return gatherRows(*m, plan.drawn[0]);
}

NodeValue permuteMatrixFunction(ParseNode& call) {
  if (argumentCount(call) != 1) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  NodeValue mv = call.argument(0, true);
  if (pending()) return {};
  BaseMatrix* m = rowSource(mv);
  if (m == nullptr) {
    fail(errorcode::kTypeMismatch, std::string(), "- input argument must be a matrix, vector, or coef");
    return {};
  }
  // The same group serves as input and output, so the result has as many rows as the argument; the
  // block length is 1 and no weights are passed.
  const ObservationGroups rows{rowRange(rowsOf(*m))};
  const std::vector<int32_t> map{0};
  const ResamplePlan plan = resampleGroups(false, rows, rows, map, 1, {}, currentRandomGenerator(), kKeepSeed);
  if (pending()) return {};
  return gatherRows(*m, plan.drawn[0]);
}

void registerResampleFunctions() {
  (void)installEvaluatorFunction(kResampleCode, resampleMatrixFunction);
  (void)installEvaluatorFunction(kPermuteCode, permuteMatrixFunction);
}

}  // namespace tamrix
