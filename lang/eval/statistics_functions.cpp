// The statistics @-functions of the command language. Each reads its
// arguments (a first argument written x(k) is the series x with the lag k;
// a series expression is first evaluated into a series, series_argument.h),
// the page's current sample or the sample given, and hands the statistic to
// the objects: the descriptive statistics of series and matrices, their
// positional statistics, the quantile routine, the covariances of groups,
// matrices and vector pairs, and the forecast accuracy of two series.
// Temporaries (arguments, samples, shifted series, groups) are held by
// NodeValue and unique_ptr, so every path frees them.

#include "lang/eval/function_support.h"
#include "lang/eval/statistics_functions.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/eval/series_argument.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/parse_node.h"
#include "objects/page.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"
#include "runtime/whole_number.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {

namespace evalfn {

// Tries three readings in order: a series or link at a lag, a series expression, and last the
// plain argument. For X(-1) the value is X itself and the lag is -1; nothing is shifted here, so
// the caller has to apply the lag. After an error the result may be empty, so callers test
// pending() before they look at it.
LaggedArgument laggedArgument(ParseNode& n, int32_t index) {
  LaggedArgument out;
  ParseNode* c = index < n.childCount() ? n.child(index) : nullptr;
  // An index on any other object, such as a group's member g(i), passes the kind test below
  // unmatched and ends as a plain argument, evaluated whole.
  if (c != nullptr && c->nodeKind == kIndexedNode && c->childCount() == 2) {
    NodeValue object = c->argument(0, true);
    if (pending()) return out;
    if (object.kind() == typecode::kSeries || object.kind() == typecode::kLink) {
      const double k = c->numberArgument(1, 0, true);
      if (pending()) return out;
      // An NA lag has no whole number to stand for, so it is an error here and not an unlagged
      // read.
      if (isNA(k)) {
        fail(errorcode::kNaIndex);
        return out;
      }
      out.value = std::move(object);
      out.lag = truncatedInt32(k);
      return out;
    }
  }
  // A series expression is evaluated over the observations, as the same
  // function in a series assignment reads it.
  if (c != nullptr && isSeriesExpression(*c) && seriesOfExpression(*c, out.value)) return out;
  // A refused expression leaves no error behind, but looking up the names in it can leave a user
  // break pending, and that must stop the evaluation before the argument is read again.
  if (pending()) return out;
  out.value = n.argument(index, true);
  return out;
}

// Lag 0 gives the series itself and leaves the holder alone; any other lag builds a shifted copy
// that the holder owns. The pointer is therefore good only while both the series and the holder
// live. Null means an error is pending.
series* atLag(series& s, int32_t lag, std::unique_ptr<series>& holder) {
  if (lag == 0) return &s;
  holder = series::constructShifted(s, lag);
  return pending() ? nullptr : holder.get();
}

}  // namespace evalfn

namespace {

using evalfn::atLag;
using evalfn::checkCount;
using evalfn::fail;
using evalfn::inKinds;
using evalfn::LaggedArgument;
using evalfn::laggedArgument;
using evalfn::needPage;
using evalfn::pending;
using evalfn::refuse;

// Function numbers of the expression keyword table, by word.
namespace statfn {
// These are compile-time constants because the switches below use them as case labels.
inline constexpr int32_t kFirst = expressionFunctionId("@FIRST");
inline constexpr int32_t kGMean = expressionFunctionId("@GMEAN");
inline constexpr int32_t kHMean = expressionFunctionId("@HMEAN");
inline constexpr int32_t kIFirst = expressionFunctionId("@IFIRST");
inline constexpr int32_t kILast = expressionFunctionId("@ILAST");
inline constexpr int32_t kIMax = expressionFunctionId("@IMAX");
inline constexpr int32_t kIMin = expressionFunctionId("@IMIN");
inline constexpr int32_t kKurt = expressionFunctionId("@KURT");
inline constexpr int32_t kLast = expressionFunctionId("@LAST");
inline constexpr int32_t kMax = expressionFunctionId("@MAX");
inline constexpr int32_t kMean = expressionFunctionId("@MEAN");
inline constexpr int32_t kMedian = expressionFunctionId("@MED");
inline constexpr int32_t kMin = expressionFunctionId("@MIN");
inline constexpr int32_t kColumns = expressionFunctionId("@COLUMNS");
inline constexpr int32_t kNas = expressionFunctionId("@NAS");
inline constexpr int32_t kObs = expressionFunctionId("@OBS");
inline constexpr int32_t kRows = expressionFunctionId("@ROWS");
inline constexpr int32_t kProd = expressionFunctionId("@PROD");
inline constexpr int32_t kQuantile = expressionFunctionId("@QUANTILE");
inline constexpr int32_t kSkew = expressionFunctionId("@SKEW");
inline constexpr int32_t kStdev = expressionFunctionId("@STDEV");
inline constexpr int32_t kStdevP = expressionFunctionId("@STDEVP");
inline constexpr int32_t kSum = expressionFunctionId("@SUM");
inline constexpr int32_t kSumSq = expressionFunctionId("@SUMSQ");
inline constexpr int32_t kVar = expressionFunctionId("@VAR");
inline constexpr int32_t kVarS = expressionFunctionId("@VARS");
inline constexpr int32_t kCor = expressionFunctionId("@COR");
inline constexpr int32_t kCov = expressionFunctionId("@COV");
inline constexpr int32_t kCovS = expressionFunctionId("@COVS");
// forecastError passes on the distance from this number as the measure, and the registration loop
// installs each number from here through @THEIL. The forecast measures must therefore stay
// consecutive in the keyword table, with no other function between them.
inline constexpr int32_t kRmse = expressionFunctionId("@RMSE");
inline constexpr int32_t kTheil = expressionFunctionId("@THEIL");
}  // namespace statfn

using typecode::kCoefficientVector;
using typecode::kGroup;
using typecode::kLink;
using typecode::kMatrix;
using typecode::kSample;
using typecode::kSeries;
using typecode::kStringVector;
using typecode::kSymmetricMatrix;
using typecode::kVector;

// Null when there is no page or the page has no sample. The sample belongs to the page and is not
// to be freed by the caller.
sample* currentSample() {
  Page* page = currentPage();
  return page == nullptr ? nullptr : dynamic_cast<sample*>(page->currentSample());
}

// The result is borrowed from the value, so the value has to outlive each use of the sample. Null
// tells the caller that the argument was something else.
sample* sampleObjectOf(const NodeValue& v) {
  return v.kind() == kSample ? dynamic_cast<sample*>(v.obj) : nullptr;
}

// A group's members as a matrix over the current sample (owned), or the
// matrix object itself.
BaseMatrix* asMatrix(const NodeValue& v, std::unique_ptr<BaseMatrix>& holder) {
  // An object that is already a matrix is lent out as it is and the holder stays empty.
  if (auto* m = dynamic_cast<BaseMatrix*>(v.obj)) return m;
  auto* list = dynamic_cast<nvMatrix*>(v.obj);
  if (list == nullptr || list->typeCode() != kGroup) return nullptr;
  BaseMatrix* converted = BaseMatrix::asNumericMatrixOf(*list, false);
  // The conversion may hand back the object it was given, which the argument still owns; taking
  // that into the holder would free it twice.
  if (converted != nullptr && converted != v.obj) holder.reset(converted);
  return pending() ? nullptr : converted;
}

// ---- one-number statistics -------------------------------------------------

int32_t statisticFlag(int32_t code) {
  switch (code) {
    case statfn::kObs: return descflag::kCount;
    case statfn::kSum: return descflag::kSum;
    case statfn::kSumSq: return descflag::kSumSquares;
    case statfn::kNas: return descflag::kNACount;
    case statfn::kMean: return descflag::kMean;
    // The plain words do not share a divisor: @VAR divides by n but @STDEV by n - 1, so @STDEV is
    // the root of @VARS and not of @VAR. Over the values 1, 2, 3 the squared deviations sum to 2,
    // so @VAR is 2/3 while @VARS and @STDEV are both 1.
    case statfn::kVar: return descflag::kVarianceN;
    case statfn::kVarS: return descflag::kVarianceN1;
    case statfn::kStdevP: return descflag::kStdDevN;
    case statfn::kStdev: return descflag::kStdDevN1;
    case statfn::kSkew: return descflag::kSkewness;
    case statfn::kKurt: return descflag::kKurtosis;
    case statfn::kMin: return descflag::kMinimum;
    case statfn::kMax: return descflag::kMaximum;
    case statfn::kMedian: return descflag::kMedian;
    case statfn::kProd: return descflag::kProduct;
    case statfn::kGMean: return descflag::kGeometricMean;
    case statfn::kHMean: return descflag::kHarmonicMean;
    default: return 0;
  }
}

// The positional statistics' codes of the column-statistic operation.
int32_t positionCode(int32_t code) {
  switch (code) {
    case statfn::kIMin: return 6;
    case statfn::kIMax: return 7;
    case statfn::kFirst: return 8;
    case statfn::kLast: return 9;
    case statfn::kIFirst: return 10;
    case statfn::kILast: return 11;
    // A negative result sends oneNumber on to the descriptive statistics, so it must not become a
    // valid position code.
    default: return -1;
  }
}

// The quantile method of the third argument: a number m gives method m - 1
// (0 to 5), a text its letter ("b" Blom, "o" ordinary, "t" Tukey, "v" van
// der Waerden, "g" Gumbel, any other Rankit); none Rankit. -1 after an error.
int32_t quantileMethod(ParseNode& n) {
  if (n.childCount() < 3) return 0;
  NodeValue m = n.argument(2, true);
  if (pending()) return -1;
  if (m.isText()) {
    const std::string text = m.asText();
    // Only a single letter is looked up. A spelled-out "tukey" has five characters and falls back
    // to Rankit without an error.
    if (text.size() != 1) return 0;
    switch (textchars::asciiLower(text[0])) {
      case 'o': return 1;
      case 'v': return 2;
      case 'b': return 3;
      case 't': return 4;
      case 'g': return 5;
      default: return 0;
    }
  }
  const double code = m.asNumber();
  if (pending()) return -1;
  if (isNA(code)) return 0;
  // Numbers count from 1 and methods from 0: 1 is Rankit, 4 is the same method as "b", and 6 is
  // the highest accepted.
  const double method = code - 1;
  // The sign is tested before wholeness, so 0.5, which becomes -0.5, is reported as not positive,
  // while 2.5 becomes 1.5 and is reported as not whole.
  if (method < 0) {
    fail(errorcode::kPositiveArgument);
    return -1;
  }
  if (method != std::floor(method)) {
    fail(errorcode::kIntegerExpected);
    return -1;
  }
  if (method > 5) {
    fail(errorcode::kInvalidArgument, std::string(), "value for quantile type");
    return -1;
  }
  return static_cast<int32_t>(method);
}

// The quantile of a series' non-NA values at the current sample's
// observations, each read at t + lag.
double seriesQuantile(const series& s, int32_t lag, double p, int32_t method) {
  sample* over = currentSample();
  if (over == nullptr) {
    fail(errorcode::kNoWorkfile);
    return NA;
  }
  // The values are gathered first because the quantile routine takes a plain array and knows
  // nothing of samples or lags. NA values are copied too and left for that routine to skip.
  std::vector<double> values;
  const int32_t first = std::max(over->firstObservation(), 0);
  for (int32_t t = first; t <= over->lastObservation(); ++t) {
    if (!over->isIncluded(t)) continue;
    // The sum is formed in 64 bits so that a very large lag cannot overflow. Positions outside the
    // series are dropped: for a series 10, 20, 30 with lag -1, observation 0 would read position
    // -1 and adds nothing, while observations 1 and 2 give 10 and 20.
    const int64_t at = int64_t{t} + lag;
    if (at >= 0 && at < s.obsCount()) values.push_back(s.elements()[at]);
  }
  return quantileOfValuesSkipNA(static_cast<int32_t>(values.size()), values.data(), p, method, nullptr);
}

// Handles the statistics that return one number from one object. The argument is read and checked
// once, then the function number picks a branch: dimensions first, then the quantile, the
// positional statistics, and the descriptive statistics for whatever is left. An empty result goes
// with an error raised on the way or an object that could not be used.
NodeValue oneNumber(ParseNode& n) {
  const int32_t code = n.nodeKind;
  const bool quantile = code == statfn::kQuantile;
  if (!checkCount(n, quantile ? 2 : 1, quantile ? 3 : 1)) return {};
  LaggedArgument x = laggedArgument(n, 0);
  if (pending()) return {};
  const int32_t k = x.value.kind();
  const bool dimension = code == statfn::kColumns || code == statfn::kRows;
  // String vectors have dimensions but no numeric statistics, so they are answered before the kind
  // test below, which is meant for numeric objects.
  if (k == kStringVector && dimension) {
    auto* v = dynamic_cast<vecAlpha*>(x.value.obj);
    if (v == nullptr) return {};
    return NodeValue::number(code == statfn::kRows ? v->rowCount() : v->columnCount());
  }
  // A link to an alpha series is refused as the alpha series itself is.
  if (!inKinds(k, kGroup, kLink) || x.value.obj->readsAsText()) {
    refuse(errorcode::kOperatesOn, x.value, kMatrix);
    return {};
  }
  auto* object = dynamic_cast<nvMatrix*>(x.value.obj);
  if (object == nullptr) {
    refuse(errorcode::kOperatesOn, x.value, kMatrix);
    return {};
  }
  // Dimensions are answered before any conversion, so a group is not copied into a matrix just to
  // be counted. The lag plays no part: @ROWS(X(-1)) equals @ROWS(X).
  if (dimension) return NodeValue::number(code == statfn::kRows ? object->rowCount() : object->columnCount());
  auto* s = k == kSeries ? dynamic_cast<series*>(object) : nullptr;
  // Owns the matrix made from a group. It is declared at this level because m points into it until
  // the statistic has been computed.
  std::unique_ptr<BaseMatrix> converted;
  BaseMatrix* m = s != nullptr ? s : asMatrix(x.value, converted);
  if (pending()) return {};
  if (m == nullptr) {
    refuse(errorcode::kOperatesOn, x.value, kMatrix);
    return {};
  }
  double r = NA;
  if (quantile) {
    const double p = n.numberArgument(1, NA, true);
    if (pending()) return {};
    const int32_t method = quantileMethod(n);
    if (pending() || method < 0) return {};
    // The matrix routine receives the probability unchecked; the NA and range tests below apply to
    // a series alone.
    if (s == nullptr) {
      r = m->quantile(p, method);
    } else if (isNA(p)) {
      // A missing probability gives a missing quantile, not an error, so it is sorted out before
      // the range test. The ends 0 and 1 themselves are accepted.
      r = NA;
    } else if (p < 0 || p > 1) {
      fail(errorcode::kNotProbability);
      return {};
    } else {
      r = seriesQuantile(*s, x.lag, p, method);
    }
  } else if (const int32_t position = positionCode(code); position >= 0) {
    // A matrix of several columns answers over all its elements in storage
    // order, as its descriptive statistics do.
    std::unique_ptr<series> shifted;
    // Both holders are declared before source is chosen, since source may point into either one
    // and is read after the branches close.
    std::unique_ptr<Vector> elements;
    BaseMatrix* source = m;
    if (s != nullptr) {
      source = atLag(*s, x.lag, shifted);
    } else if (m->columns() > 1) {
      // The call below asks about column 0 alone. Stacking the elements into one column makes that
      // column the whole matrix; without it a matrix of three columns would answer for its first
      // only.
      elements = m->vec();
      source = elements.get();
    }
    if (source == nullptr || pending()) return {};
    r = source->summaryValue(position, 0);
  } else {
    const int32_t flag = statisticFlag(code);
    DescStats stats;
    if (s != nullptr) {
      // A series is read in place, with the sample and the lag passed along, so no shifted copy is
      // needed as it is for the positional statistics.
      s->computeStats(flag, stats, currentSample(), x.lag, 0, false);
    } else {
      // No sample is passed because a group has already been cut to the current sample by
      // asMatrix, and a matrix has no observations to select.
      m->computeStats(flag, stats, nullptr, 0, -1, false);
    }
    if (pending()) return {};
    // Only the statistic named by the flag was requested, so the same flag must be used to read it
    // back.
    r = stats.get(flag);
  }
  if (pending()) return {};
  return NodeValue::number(r);
}

// ---- correlation and covariance --------------------------------------------

// Holds a series for the length of a statistic, so that a temporary group
// releasing it never deletes it.
class ExtraHold {
 public:
  // Null is allowed and makes the hold do nothing, so the result of a failed cast can be passed in
  // directly.
  explicit ExtraHold(nobject* o) : held_(o) {
    if (held_ != nullptr) held_->addHolder();
  }
  ~ExtraHold() {
    if (held_ != nullptr) held_->dropHolder();
  }
  // A copy would drop the holder a second time for a single add and upset the count.
  ExtraHold(const ExtraHold&) = delete;
  ExtraHold& operator=(const ExtraHold&) = delete;

 private:
  nobject* held_;
};

// The vector a pair statistic reads: a vector as it is, a coefficient vector
// copied, a series' values at the sample's observations read with its lag.
Vector* pairOperand(const LaggedArgument& a, const sample* over, std::unique_ptr<Vector>& holder) {
  // Returns either a vector borrowed from the argument or one owned by the holder, so both must
  // outlive the statistic. Null without an error means the argument is no matrix object.
  auto* m = dynamic_cast<BaseMatrix*>(a.value.obj);
  if (m == nullptr) return nullptr;
  if (a.value.kind() == kVector) return static_cast<Vector*>(m);
  if (a.value.kind() == kCoefficientVector) {
    holder = Vector::constructFrom(*m);
    return holder.get();
  }
  // The initial size is a placeholder; the assignment fills the vector from the sample's
  // observations.
  holder = std::make_unique<Vector>(1, true, true);
  LagSpecification lag{a.lag};
  holder->assignFrom(m, true, over, a.lag != 0 ? &lag : nullptr, nullptr, false);
  return pending() ? nullptr : holder.get();
}

// The first argument decides the form of the answer. A matrix or group gives a whole table over
// its columns or members, while a vector or series needs a partner and gives one number. A sample
// may follow a group or a series pair, but not a matrix or a pair starting with a vector.
NodeValue correlation(ParseNode& n) {
  if (!needPage() || !checkCount(n, 1, 3)) return {};
  const int32_t code = n.nodeKind;
  const bool cor = code == statfn::kCor;
  // This is also true for @COR, whose result does not depend on the divisor.
  const bool divideByN = code != statfn::kCovS;
  LaggedArgument x = laggedArgument(n, 0);
  if (pending()) return {};
  const int32_t k = x.value.kind();
  if (k == kGroup || k == kSymmetricMatrix || k == kMatrix) {
    if (k != kGroup) {
      if (!checkCount(n, 1, 1)) return {};
      auto* m = dynamic_cast<BaseMatrix*>(x.value.obj);
      if (m == nullptr) return {};
      std::unique_ptr<TriangularMatrix> r = cor ? m->correlation() : m->covariance(nullptr, divideByN);
      if (r == nullptr || pending()) return {};
      return NodeValue(r.release(), true);
    }
    if (!checkCount(n, 1, 2)) return {};
    auto* g = dynamic_cast<series_list*>(x.value.obj);
    if (g == nullptr) return {};
    // Keeps a sample argument alive, as over merely points into it. The same holds for the second
    // such value further down.
    NodeValue given;
    sample* over = currentSample();
    if (n.childCount() > 1) {
      given = n.argument(1, true);
      if (pending()) return {};
      over = sampleObjectOf(given);
      if (over == nullptr) {
        refuse(errorcode::kExpecting, given, kSample);
        return {};
      }
    }
    // Correlations do not depend on the divisor; n keeps one observation usable.
    std::unique_ptr<nvMatrix> covariances(g->covarianceMatrix(over, cor || divideByN));
    if (covariances == nullptr || pending()) return {};
    if (!cor) return NodeValue(covariances.release(), true);
    auto* packed = dynamic_cast<TriangularMatrix*>(covariances.get());
    if (packed == nullptr) return {};
    // Correlations are got by scaling the covariances by both standard deviations: variances 4 and
    // 9 with covariance 3 give 3 / (2 * 3) = 0.5.
    std::unique_ptr<TriangularMatrix> r = packed->correlationMatrix();
    if (r == nullptr || pending()) return {};
    return NodeValue(r.release(), true);
  }
  if (k != kVector && k != kCoefficientVector && k != kSeries) {
    std::string subject(typecode::typeNameOf(k, false));
    const std::string name = x.value.name();
    // An unnamed object is reported by its type name alone, and the space is added only when there
    // is something on both sides of it.
    if (!name.empty()) subject += (subject.empty() ? "" : " ") + name;
    fail(errorcode::kInvalidObjectType, subject);
    return {};
  }
  // Tested apart from the count check so that a lone vector or series gets the error asking for
  // more arguments.
  if (n.childCount() < 2) {
    fail(errorcode::kMoreArguments);
    return {};
  }
  if (!checkCount(n, 2, k == kSeries ? 3 : 2)) return {};
  LaggedArgument y = laggedArgument(n, 1);
  if (pending()) return {};
  const int32_t yk = y.value.kind();
  if (!inKinds(yk, kVector, kSeries)) {
    // The message names the kind that suits the first argument, although a vector and a series may
    // be paired with each other.
    refuse(errorcode::kExpecting, y.value, k == kSeries ? kSeries : kVector);
    return {};
  }
  NodeValue given;
  sample* over = currentSample();
  if (n.childCount() > 2) {
    given = n.argument(2, true);
    if (pending()) return {};
    over = sampleObjectOf(given);
    if (over == nullptr) {
      refuse(errorcode::kExpecting, given, kSample);
      return {};
    }
  }
  double value = NA;
  if (k == kSeries && yk == kSeries) {
    // The two series with their lags as a group over the sample, the
    // observations where either is NA left out.
    auto* xs = dynamic_cast<nobject*>(x.value.obj);
    auto* ys = dynamic_cast<nobject*>(y.value.obj);
    const ExtraHold holdX(xs);
    const ExtraHold holdY(ys);
    // Declared after the two holds and so destroyed before them. In the other order the holds
    // would be gone when the group releases its members, and the release could delete series that
    // the arguments still own.
    series_list pair(2);
    (void)pair.addMember(xs, x.lag, false, -1, true, nullptr);
    (void)pair.addMember(ys, y.lag, false, -1, true, nullptr);
    if (pending()) return {};
    std::unique_ptr<nvMatrix> covariances(pair.covarianceMatrix(over, cor || divideByN));
    auto* packed = dynamic_cast<TriangularMatrix*>(covariances.get());
    if (packed == nullptr || pending()) return {};
    if (cor) {
      std::unique_ptr<TriangularMatrix> r = packed->correlationMatrix();
      if (r == nullptr || pending()) return {};
      value = *r->packedElementAt(1, 0);
    } else {
      // In the two-by-two table the diagonal holds each series' own variance, so the pair's value
      // is the element in row 1, column 0. For X = 1, 2, 3 and Y = 2, 4, 6 the products of
      // deviations sum to 4: @COV gives 4/3, @COVS gives 2 and @COR gives 1.
      value = *packed->packedElementAt(1, 0);
    }
  } else {
    // Either operand may be a temporary vector, so both holders stay in scope until the statistic
    // has been read.
    std::unique_ptr<Vector> heldX;
    std::unique_ptr<Vector> heldY;
    Vector* a = pairOperand(x, over, heldX);
    if (pending()) return {};
    Vector* b = pairOperand(y, over, heldY);
    if (pending() || a == nullptr || b == nullptr) return {};
    std::unique_ptr<Scalar> r = a->pairStatistic(*b, over, cor, divideByN);
    if (r == nullptr || pending()) return {};
    value = r->value();
  }
  return NodeValue::number(value);
}

// ---- forecast error measures ------------------------------------------------

NodeValue forecastError(ParseNode& n) {
  // Compares an actual series, given first, with its forecast, given second. The sample may be a
  // sample object or, unlike in the correlation functions, a text.
  if (!needPage() || !checkCount(n, 2, 3)) return {};
  LaggedArgument actual = laggedArgument(n, 0);
  if (pending()) return {};
  LaggedArgument forecast = laggedArgument(n, 1);
  if (pending()) return {};
  for (const LaggedArgument* a : {&actual, &forecast}) {
    // Both arguments are proved to be series here, which is what allows the unchecked casts
    // further down.
    if (a->value.kind() != kSeries || dynamic_cast<series*>(a->value.obj) == nullptr) {
      refuse(errorcode::kOperatesOn, a->value, kSeries);
      return {};
    }
  }
  NodeValue given;
  std::unique_ptr<sample> fromText;
  sample* over = currentSample();
  if (n.childCount() > 2) {
    given = n.argument(2, true);
    if (pending()) return {};
    over = sampleObjectOf(given);
    if (over == nullptr && given.isText()) {
      const std::string text = given.asText();
      if (pending()) return {};
      // Owned outside the branch because over still points to it when the accuracy is computed. A
      // text that does not parse shows up as a pending error after the call below.
      fromText = std::make_unique<sample>(currentPage(), -1, nullptr);
      fromText->setFromText(vstring(text.c_str()), 0, false);
      if (pending()) return {};
      over = fromText.get();
    } else if (over == nullptr) {
      refuse(errorcode::kExpecting, given, kSample);
      return {};
    }
  }
  // Shifted copies for lagged arguments, held so that the group's release
  // leaves them to their holders here; the group goes first.
  std::unique_ptr<series> shiftedActual;
  std::unique_ptr<series> shiftedForecast;
  series* a = atLag(*static_cast<series*>(actual.value.obj), actual.lag, shiftedActual);
  if (a == nullptr) return {};
  series* f = atLag(*static_cast<series*>(forecast.value.obj), forecast.lag, shiftedForecast);
  if (f == nullptr) return {};
  // The holds come after the shifted copies, so they are dropped before those copies are
  // destroyed.
  const ExtraHold holdA(a);
  const ExtraHold holdF(f);
  double value = NA;
  {
    // Members join with lag 0 because a and f are already shifted. Passing a lag of -1 again would
    // read two observations back instead of one.
    series_list pair(2);
    (void)pair.addMember(a, 0, false, -1, true, nullptr);
    (void)pair.addMember(f, 0, false, -1, true, nullptr);
    if (pending()) return {};
    // The measure is the distance from @RMSE in the keyword table, so @RMSE itself is 0.
    value = forecastAccuracy(n.nodeKind - statfn::kRmse, pair, over);
  }
  if (pending()) return {};
  return NodeValue::number(value);
}

}  // namespace

// Ties each function number to its handler in the evaluator; the handlers are local to this file
// and are reached through this table alone.
void registerStatisticsFunctions() {
  // A number added to this list also needs a case in statisticFlag or positionCode, or a branch of
  // its own in oneNumber; otherwise it would ask for statistics with flag 0.
  for (int32_t code :
       {statfn::kObs,  statfn::kSum,     statfn::kSumSq, statfn::kNas,    statfn::kMean,  statfn::kVar,
        statfn::kVarS, statfn::kStdevP,  statfn::kStdev, statfn::kSkew,   statfn::kKurt,  statfn::kMin,
        statfn::kMax,  statfn::kMedian,  statfn::kProd,  statfn::kGMean,  statfn::kHMean, statfn::kIMin,
        statfn::kIMax, statfn::kFirst,   statfn::kLast,  statfn::kIFirst, statfn::kILast, statfn::kColumns,
        statfn::kRows, statfn::kQuantile}) {
    (void)installEvaluatorFunction(code, oneNumber);
  }
  for (int32_t code : {statfn::kCor, statfn::kCov, statfn::kCovS})
    (void)installEvaluatorFunction(code, correlation);
  for (int32_t code = statfn::kRmse; code <= statfn::kTheil; ++code)
    (void)installEvaluatorFunction(code, forecastError);
}

}  // namespace tamrix
