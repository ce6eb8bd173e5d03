// The numeric @-functions applied element by element to a matrix object,
// the sorting and ranking of all its elements, the quantile of all elements
// and one descriptive statistic over all of them.

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/quantiles.h"
#include "runtime/scalar_function_service.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

// The scalar @-functions of the command language, by the number of
// arguments written.
double evaluateNullaryFunction(int32_t code) { return scalarFunctionService().nullary(code); }
// The code goes to the function service unchecked here, as in the other forwarding helpers; the
// argument count picks the entry point, not the code.
double evaluateUnaryMathFunction(double x, int32_t code) { return scalarFunctionService().unary(x, code); }
double scalarFunction2(double a, double b, int32_t code) { return scalarFunctionService().binary(a, b, code); }
double evaluateDistributionFunction(double a, double b, double c, int32_t code) {
  return scalarFunctionService().ternary(a, b, c, code);
}
// The only callers are the element-wise forms that pass the element itself plus three further
// arguments, the two beta-derivative forms among them.
double evaluateFourArgumentFunction(double a, double b, double c, double d, int32_t code) {
  return scalarFunctionService().quaternary(a, b, c, d, code);
}

constexpr int32_t kBetaDerivativeCode = 711;
// Ranks show as fixed numbers with up to ten digits.
constexpr int16_t kRankFormatWord = 0x20 | 10;

// Every matrix argument must have the result's shape (error 127).
bool sameShapes(const BaseMatrix& result, std::initializer_list<const BaseMatrix*> arguments) {
  // A pending error makes this return false without setting another, so the first error stands and
  // the caller leaves its elements alone. With an empty argument list this test is all the
  // function does.
  if (threadErrorPending()) return false;
  for (const BaseMatrix* m : arguments) {
    // Rows and columns are compared, not element counts: a 2 by 3 argument is refused for a 3 by 2
    // result, although both hold six elements.
    if (m->columns() != result.columns() || m->rows() != result.rows()) {
      threadErrorSet(errorcode::kSizesDoNotMatch);
      return false;
    }
  }
  return true;
}

// Element i of the result takes f(i) for every stored element; the result is
// touched afterwards.
template <class F>
void fillElements(BaseMatrix& result, F f) {
  // The old value x[i] is read and f is evaluated before x[i] is stored. An argument matrix that
  // is the result itself is therefore still read correctly, since f(i) uses index i alone and no
  // later element has been changed yet.
  double* x = result.elements();
  const int32_t n = result.elementCount();
  for (int32_t i = 0; i < n; ++i) x[i] = f(i, x[i]);
  result.touch();
}

// Only @BETAINCDER takes the last two forms; any other code is error 281
// naming it.
bool betaDerivativeCode(int32_t code) {
  if (code == kBetaDerivativeCode) return true;
  const std::string detail = "distribution " + std::to_string(code);
  threadErrorSetWithTexts(errorcode::kBadDistribution, vstring(), vstring(detail.c_str()));
  return false;
}

// The object to sort or rank: a full matrix for a symmetric object, this
// object when it is the target, else a copy. Null after an error.
BaseMatrix* workObject(BaseMatrix& self, BaseMatrix* target, std::unique_ptr<BaseMatrix>& owned) {
  // This test comes before the target test, so a symmetric object is not worked in place even when
  // it is its own target. Expansion makes each off-diagonal value take part twice: a 2 by 2
  // symmetric object sorts four values, not the three of its triangle.
  if (dynamic_cast<TriangularMatrix*>(&self) != nullptr) {
    owned = Matrix::constructFrom(self);
  } else if (target == &self) {
    // `owned` stays empty here, which is how the in-place case differs from the two that build a
    // new object.
    return &self;
  } else {
    owned = self.duplicate();
  }
  if (owned == nullptr || threadErrorPending()) {
    // A null work object without an error gets the internal error, so a null return from here
    // comes with an error pending.
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    owned.reset();
    return nullptr;
  }
  return owned.get();
}

// Hands the finished work object out: itself without a target (or when it
// is the target), else assigned into the target, which is returned.
BaseMatrix* deliver(BaseMatrix& self, BaseMatrix* work, std::unique_ptr<BaseMatrix>& owned,
                    BaseMatrix* target) {
  // When the object is sorted in place `owned` is empty, so the release does nothing and the
  // object itself is returned. A symmetric object that is its own target fails this test, because
  // its work object is a separate full matrix, and goes on to the assignment.
  if (target == nullptr || (target == &self && work == &self)) {
    (void)owned.release();  // the caller owns a new work object
    return work;
  }
  // The assignment must come before the reset, because `owned` holds the very object being read.
  target->assignFrom(work, true, nullptr, nullptr, nullptr, false);
  owned.reset();
  return threadErrorPending() ? nullptr : target;
}

// A sort of the work object's elements by value; false on a break.
bool sortOfElements(const BaseMatrix& work, bool descending, int32_t tieOption, MultiKeySort& sort) {
  if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) return false;
  sort = MultiKeySort::fromCount(work.elementCount(), false);
  sort.addKeyArray(work.elements(), descending, tieOption);
  return !threadErrorPending();
}

}  // namespace

// With `own` the present element is the function's first argument. Without it the old values are
// ignored, and the argumentless function is called anew for each element instead of once, so its
// results may differ from element to element.
void BaseMatrix::applyElementwise(int32_t code, bool own) {
  if (!sameShapes(*this, {})) return;
  if (own) {
    fillElements(*this, [&](int32_t, double x) { return evaluateUnaryMathFunction(x, code); });
  } else {
    fillElements(*this, [&](int32_t, double) { return evaluateNullaryFunction(code); });
  }
}

void BaseMatrix::applyElementwise(double a, int32_t code, bool own) {
  if (!sameShapes(*this, {})) return;
  if (own) {
    fillElements(*this, [&](int32_t, double x) { return scalarFunction2(x, a, code); });
  } else {
    // The arguments are the same for the whole object, so the function is evaluated once and its
    // value stored everywhere.
    const double value = evaluateUnaryMathFunction(a, code);
    fillElements(*this, [&](int32_t, double) { return value; });
  }
}

void BaseMatrix::applyElementwise(double a, double b, int32_t code, bool own) {
  if (!sameShapes(*this, {})) return;
  if (own) {
    // The element comes first, then the scalars in the order given. Leaving out `own` drops one
    // argument, so the same code must then name a two-argument function.
    fillElements(*this, [&](int32_t, double x) { return evaluateDistributionFunction(x, a, b, code); });
  } else {
    const double value = scalarFunction2(a, b, code);
    fillElements(*this, [&](int32_t, double) { return value; });
  }
}

// Here `own` decides between f(x, m) and f(m), paired by stored position. The object may be passed
// as its own argument, as each element is read before it is replaced.
void BaseMatrix::applyElementwise(const BaseMatrix& m, int32_t code, bool own) {
  if (!sameShapes(*this, {&m})) return;
  const double* mv = m.elements();
  if (own) {
    fillElements(*this, [&](int32_t i, double x) { return scalarFunction2(x, mv[i], code); });
  } else {
    fillElements(*this, [&](int32_t i, double) { return evaluateUnaryMathFunction(mv[i], code); });
  }
}

void BaseMatrix::applyElementwise(const BaseMatrix& m, double a, int32_t code, bool own) {
  if (!sameShapes(*this, {&m})) return;
  const double* mv = m.elements();
  if (own) {
    fillElements(*this, [&](int32_t i, double x) { return evaluateDistributionFunction(x, mv[i], a, code); });
  } else {
    fillElements(*this, [&](int32_t i, double) { return scalarFunction2(mv[i], a, code); });
  }
}

// Argument order is the element (if `own`), then the matrix, then the scalars: f(x, m[i], a, b) or
// f(m[i], a, b).
void BaseMatrix::applyElementwise(const BaseMatrix& m, double a, double b, int32_t code, bool own) {
  if (!sameShapes(*this, {&m})) return;
  const double* mv = m.elements();
  if (own) {
    fillElements(*this,
                 [&](int32_t i, double x) { return evaluateFourArgumentFunction(x, mv[i], a, b, code); });
  } else {
    fillElements(*this, [&](int32_t i, double) { return evaluateDistributionFunction(mv[i], a, b, code); });
  }
}

void BaseMatrix::applyElementwise(const BaseMatrix& m, const BaseMatrix& n, int32_t code, bool own) {
  if (!sameShapes(*this, {&m, &n})) return;
  const double* mv = m.elements();
  const double* nv = n.elements();
  if (own) {
    fillElements(*this,
                 [&](int32_t i, double x) { return evaluateDistributionFunction(x, mv[i], nv[i], code); });
  } else {
    fillElements(*this, [&](int32_t i, double) { return scalarFunction2(mv[i], nv[i], code); });
  }
}

// The longest mixed form: f(x, m[i], n[i], a) with `own`, else f(m[i], n[i], a).
void BaseMatrix::applyElementwise(const BaseMatrix& m, const BaseMatrix& n, double a, int32_t code,
                                  bool own) {
  if (!sameShapes(*this, {&m, &n})) return;
  const double* mv = m.elements();
  const double* nv = n.elements();
  if (own) {
    fillElements(*this,
                 [&](int32_t i, double x) { return evaluateFourArgumentFunction(x, mv[i], nv[i], a, code); });
  } else {
    fillElements(*this,
                 [&](int32_t i, double) { return evaluateDistributionFunction(mv[i], nv[i], a, code); });
  }
}

// There is no `own` flag: the element is always the first of the four arguments. Shapes are tested
// before the code, so an error already pending is kept.
void BaseMatrix::applyElementwise(double a, double b, double kind, int32_t code) {
  if (!sameShapes(*this, {})) return;
  if (!betaDerivativeCode(code)) {
    // A refused code changes no element, yet the object is still touched.
    touch();
    return;
  }
  fillElements(*this, [&](int32_t, double x) { return evaluateFourArgumentFunction(x, a, b, kind, code); });
}

void BaseMatrix::applyElementwise(const BaseMatrix& m, const BaseMatrix& n, const BaseMatrix& p,
                                  int32_t code) {
  if (!sameShapes(*this, {&m, &n, &p})) return;
  if (!betaDerivativeCode(code)) {
    touch();
    return;
  }
  const double* mv = m.elements();
  const double* nv = n.elements();
  const double* pv = p.elements();
  fillElements(
      *this, [&](int32_t i, double x) { return evaluateFourArgumentFunction(x, mv[i], nv[i], pv[i], code); });
}

BaseMatrix* BaseMatrix::sortElements(bool descending, int32_t tieOption, BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<BaseMatrix> owned;
  BaseMatrix* work = workObject(*this, target, owned);
  if (work == nullptr) return nullptr;
  MultiKeySort sort;
  if (!sortOfElements(*work, descending, tieOption, sort)) return nullptr;
  const int32_t n = work->elementCount();
  std::vector<double> sorted(static_cast<size_t>(n));
  // The sort yields positions, not values, and the values are gathered into a separate buffer
  // because writing in place would overwrite elements still to be read. For 3, 1, 2 ascending the
  // entries are 1, 2, 0, which gathers 1, 2, 3.
  for (int32_t p = 0; p < n; ++p) sorted[static_cast<size_t>(p)] = work->elements()[sort.entryAt(p)];
  // A break now leaves the source as it was; a work copy goes with `owned`.
  if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) return nullptr;
  std::copy(sorted.begin(), sorted.end(), work->elements());
  work->touch();
  return deliver(*this, work, owned, target);
}

BaseMatrix* BaseMatrix::elementRanks(bool descending, int32_t tieRule, BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<BaseMatrix> owned;
  BaseMatrix* work = workObject(*this, target, owned);
  if (work == nullptr) return nullptr;
  MultiKeySort sort;
  // The sort takes a fixed tie option; the caller's tieRule acts only later, when ranks are
  // assigned.
  if (!sortOfElements(*work, descending, kTiesAsSorted, sort)) return nullptr;
  const int32_t n = work->elementCount();
  // The buffer starts as NA, so an element that receives no rank ends up as NA and not as its old
  // value. `out` is a view of this buffer, which is why the ranks can be copied from `ranks`
  // afterwards.
  std::vector<double> ranks(static_cast<size_t>(n), NA);
  DblVector out = DblVector::overData(ranks.data(), n);
  sort.assignRanks(out, tieRule, nullptr);
  // Leaving before the copy keeps the elements and the display format unchanged when the object is
  // being ranked in place.
  if (threadErrorPending()) return nullptr;
  std::copy(ranks.begin(), ranks.end(), work->elements());
  work->touch();
  work->displayFormatRecord()->numberWord = kRankFormatWord;
  return deliver(*this, work, owned, target);
}

double BaseMatrix::quantile(double p, int32_t method) const {
  if (threadErrorPending()) return NA;
  // A missing p gives NA quietly, while a p outside 0 to 1, such as 1.5, also sets an error.
  if (isNA(p)) return NA;
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(p >= 0.0 && p <= 1.0)) {
    threadErrorSet(errorcode::kNotProbability);
    return NA;
  }
  const int32_t n = elementCount();
  std::vector<int32_t> idx(static_cast<size_t>(n));
  // The quantile routine works through an index list; the identity list 0 to n - 1 makes it cover
  // every stored element.
  std::iota(idx.begin(), idx.end(), 0);
  return quantileIndexedSkipNA(n, idx.data(), elements(), p, method, nullptr, nullptr);
}

// Works on a temporary full matrix. With diagonal 1 and 4 and off-diagonal 2, the quantile is
// taken over 1, 2, 2, 4 and not over 1, 2, 4.
double TriangularMatrix::quantile(double p, int32_t method) const {
  if (threadErrorPending()) return NA;
  // Off-diagonal values count twice, as in the full matrix.
  std::unique_ptr<Matrix> full = Matrix::constructFrom(*this);
  if (full == nullptr || threadErrorPending()) return NA;
  return full->quantile(p, method);
}

double BaseMatrix::elementStatistic(int32_t flag, int32_t option) const {
  if (threadErrorPending()) return NA;
  DescStats stats;
  // The same flag must go to the computation and to the reading below, so that the statistic read
  // is the one requested.
  computeStats(flag, stats, nullptr, 0, -1, option != 0);
  return stats.get(flag);
}

}  // namespace tamrix
