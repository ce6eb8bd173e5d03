// Numeric derivatives of a bound expression with respect to one data value
// or one coefficient element: the value is moved in place, the expression
// evaluated, the value put back.

#include <algorithm>
#include <cmath>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Element offset + t of the referenced vector, so t counts from 0. A reference without a target or
// an index outside the rows gives null, which both callers turn into NA.
double* elementOf(const RPNDataReference& reference, int32_t t) {
  if (reference.target == nullptr) return nullptr;
  const int32_t i = reference.offset + t;
  if (i < 0 || i >= reference.target->rows()) return nullptr;
  return reference.target->elements() + i;
}

}  // namespace

// Works on the live data that the expression is bound to, so another reader of the same element
// would see the moved value until it is put back.
double RPNequation::evaluatePerturbed(double step, const RPNDataReference& reference, int32_t t, bool up) {
  if (threadErrorPending()) return NA;
  double* element = elementOf(reference, t);
  if (element == nullptr) return NA;
  const double saved = *element;
  *element = up ? saved + step : saved - step;
  // Every evaluation starts with an empty string stack; -1 is the top index of an empty one.
  threadBlock().stringStackTop = -1;
  const double value = evaluateAt(t);
  *element = saved;
  return value;
}

double RPNequation::dataDerivative(const RPNDataReference& reference, int32_t t, double relativeStep,
                                   double minimumStep, bool centralOnly) {
  if (threadErrorPending()) return NA;
  const double* element = elementOf(reference, t);
  if (element == nullptr || isNA(*element)) {
    threadErrorSetWithTexts(errorcode::kMissingValue, vstring(),
                            vstring("in computation of numeric derivative"));
    return NA;
  }
  const double x = *element;
  // The step scales with the value: x = 200 with a relative step of 0.001 gives h = 0.2. At x = 0
  // only the minimum step keeps h, a divisor below, from being zero.
  const double h = std::max(minimumStep, std::fabs(x) * relativeStep);
  const double up = evaluatePerturbed(h, reference, t, true);
  const double down = evaluatePerturbed(h, reference, t, false);
  const double d1 = (up - down) / (2.0 * h);
  if (centralOnly) return d1;
  const double upHalf = evaluatePerturbed(h / 2.0, reference, t, true);
  const double downHalf = evaluatePerturbed(h / 2.0, reference, t, false);
  const double d2 = (upHalf - downHalf) / h;
  // When one of the two estimates is missing, the other is returned unextrapolated.
  if (isNA(d2)) return d1;
  if (isNA(d1)) return d2;
  // Richardson extrapolation cancels the h-squared error term. For the cube of x at x = 1 with h =
  // 0.2, d1 = 3.04 and d2 = 3.01, and (12.04 - 3.04) / 3 gives the exact 3.
  return (4.0 * d2 - d1) / 3.0;
}

double RPNequation::coefficientDerivative(const CoefficientDerivativeRequest& request) {
  if (threadErrorPending()) return NA;
  coef_list list(request.name);
  if (threadErrorPending() || list.count() == 0) return NA;
  const nobject* wanted = list.memberAt(0);
  // The list's lag field carries the element index within the coefficient vector; only the first
  // name of the request is used.
  const int32_t index = list.memberLag(0);
  bool used = false;
  if (scalarRefs_ != nullptr) {
    for (const RPNScalarRef& ref : *scalarRefs_) used = used || (ref.object == wanted && ref.index == index);
  }
  // An expression that never reads this element has derivative exactly 0, with no evaluation
  // needed.
  if (!used) return 0.0;
  auto* vector = dynamic_cast<const Vector*>(wanted);
  if (vector == nullptr || index < 0 || index >= vector->rows() * vector->columns()) return NA;
  double* element = vector->elements() + index;
  const double c = *element;
  if (isNA(c)) return NA;
  // The coefficient goes back to its value however the evaluations end.
  struct Restore {
    double* at;
    double value;
    ~Restore() { *at = value; }
  } restore{element, c};
  const double h = std::max(request.minimumStep, std::fabs(c) * request.relativeStep);
  // Leaves the element at the moved value. Each call starts from the saved c and not from the
  // element, so the steps do not add up.
  auto at = [&](double value) {
    *element = value;
    return evaluateAt(request.t);
  };
  const double up = at(c + h);
  const double down = at(c - h);
  const double d1 = (up - down) / (2.0 * h);
  if (request.centralOnly != 0) return d1;
  const double upHalf = at(c + h / 2.0);
  const double downHalf = at(c - h / 2.0);
  return ((upHalf - downHalf) / h * 4.0 - d1) / 3.0;
}

}  // namespace tamrix
