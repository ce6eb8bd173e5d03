/*
 * Serves the numeric @-functions and the statements that fill an object with random numbers.
 * Tables of codes grouped by argument count drive both: registerMathAndDateFunctions installs a
 * handler for each listed code, and the handlers check a call's argument count against the same
 * tables. An @-function whose first argument is a scalar gives a number; with a matrix-like first
 * argument it gives a new object computed element by element, whereas a fill writes its draws into
 * the existing target. Failures are left as the thread's pending error with an empty result, so
 * the evaluation of an argument is followed by a test for it.
 */
#include "lang/eval/function_support.h"
#include "lang/eval/math_functions.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/scalar/scalar.h"
#include "lang/eval/date_functions.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/eval/scalar_function_dispatch.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/parse_node.h"
#include "objects/dependency_spec.h"
#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/interval_timer.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"

namespace tamrix {
namespace {

using evalfn::fail;
using evalfn::fn;
using evalfn::pending;
using evalfn::st;

// The functions by the number of arguments they take.
constexpr int32_t kNoArgument[] = {fn("@REXTREME"), fn("@RLAPLACE"), fn("@RLOGISTIC"),
                                   fn("@NRND"),     fn("@RND"),      fn("@TOC")};
// kNegateNode puts unary minus under the same handler, so it takes numbers and, element by
// element, matrices too.
constexpr int32_t kOneArgument[] = {
    fn("@ABS"),      fn("@ACOS"),      fn("@ASIN"),      fn("@ATAN"),     fn("@CEIL"),      fn("@COS"),
    fn("@CEXTREME"), fn("@CLAPLACE"),  fn("@CLOGISTIC"), fn("@CNORM"),    fn("@DEXTREME"),  fn("@DIGAMMA"),
    fn("@DLAPLACE"), fn("@DLOGISTIC"), fn("@DNORM"),     fn("@ERF"),      fn("@ERFC"),      fn("@EXP"),
    fn("@FACT"),     fn("@FACTLOG"),   fn("@FLOOR"),     fn("@GAMMA"),    fn("@GAMMALOG"),  fn("@GAMMADER"),
    fn("@LOG"),      fn("@LOG10"),     fn("@QEXTREME"),  fn("@QLAPLACE"), fn("@QLOGISTIC"), fn("@QNORM"),
    fn("@ROUND"),    fn("@SIN"),       fn("@SQRT"),      fn("@TAN"),      fn("@TRIGAMMA"),  fn("@RCHISQ"),
    fn("@REXP"),     fn("@RGED"),      fn("@RPOISSON"),  fn("@RNDINT"),   fn("@RTDIST"),    kNegateNode};
// A code belongs in one table alone: numericFunctionArity stops at the first that holds it, in the
// order they stand here, so a second entry would never be looked at.
constexpr int32_t kTwoArguments[] = {
    fn("@BETA"),     fn("@BETALOG"),  fn("@BINOM"),    fn("@BINOMLOG"), fn("@CHISQ"),    fn("@CCHISQ"),
    fn("@CEXP"),     fn("@CGED"),     fn("@CPOISSON"), fn("@CTDIST"),   fn("@DCHISQ"),   fn("@DEXP"),
    fn("@DGED"),     fn("@DLOGGED"),  fn("@DPOISSON"), fn("@DTDIST"),   fn("@GAMMAINC"), fn("@GAMMAINCINV"),
    fn("@LOGX"),     fn("@MOD"),      fn("@EPOW"),     fn("@QCHISQ"),   fn("@QEXP"),     fn("@QGED"),
    fn("@QPOISSON"), fn("@QTDIST"),   fn("@TDIST"),    fn("@RBETA"),    fn("@RBINOM"),   fn("@RFDIST"),
    fn("@RGAMMA"),   fn("@RLOGNORM"), fn("@RNEGBIN"),  fn("@RPARETO"),  fn("@RUNIF"),    fn("@RWEIB")};
constexpr int32_t kThreeArguments[] = {
    fn("@BESSELI"),  fn("@BESSELK"), fn("@BETADER"),  fn("@BETALOGDER"),  fn("@BETAINC"), fn("@BETAINCINV"),
    fn("@CBINOM"),   fn("@CBETA"),   fn("@CBVNORM"),  fn("@DBVNORM"),     fn("@CFDIST"),  fn("@CGAMMA"),
    fn("@CLOGNORM"), fn("@CNEGBIN"), fn("@CPARETO"),  fn("@CUNIF"),       fn("@CWEIB"),   fn("@DBETA"),
    fn("@DBINOM"),   fn("@DFDIST"),  fn("@DGAMMA"),   fn("@DLOGNORM"),    fn("@DNEGBIN"), fn("@DPARETO"),
    fn("@DUNIF"),    fn("@DWEIB"),   fn("@FDIST"),    fn("@GAMMAINCDER"), fn("@QBETA"),   fn("@QBINOM"),
    fn("@QFDIST"),   fn("@QGAMMA"),  fn("@QLOGNORM"), fn("@QNEGBIN"),     fn("@QPARETO"), fn("@QUNIF"),
    fn("@QWEIB")};
// The studentized range takes three or four; the fourth defaults to 1.
constexpr int32_t kThreeOrFourArguments[] = {fn("@CTUKEY"), fn("@QTUKEY")};
constexpr int32_t kFourArguments[] = {fn("@BETAINCDER")};

// The functions that draw random numbers.
constexpr int32_t kDraws[] = {
    fn("@REXTREME"), fn("@RLAPLACE"), fn("@RLOGISTIC"), fn("@NRND"),   fn("@RND"),     fn("@RCHISQ"),
    fn("@REXP"),     fn("@RGED"),     fn("@RPOISSON"),  fn("@RNDINT"),  fn("@RTDIST"),  fn("@RBETA"),
    fn("@RBINOM"),   fn("@RFDIST"),   fn("@RGAMMA"),    fn("@RLOGNORM"), fn("@RNEGBIN"), fn("@RPARETO"),
    fn("@RUNIF"),    fn("@RWEIB")};

// The random-fill words by the number of parameters after the target.
constexpr int32_t kFillWithoutParameter[] = {st("REXTREME"), st("RLAPLACE"), st("RLOGISTIC"), st("RNORM"),
                                             st("RND")};
constexpr int32_t kFillWithOneParameter[] = {st("RCHISQ"),   st("REXP"),   st("RGED"),
                                             st("RPOISSON"), st("RNDINT"), st("RTDIST")};
// Two is the most a fill takes, and the arrays in fillScalar and fillElements have room for
// exactly that; a fill with a third parameter would need them enlarged and fillParameterCount
// extended.
constexpr int32_t kFillWithTwoParameters[] = {st("RBETA"),   st("RBINOM"),   st("RFDIST"),
                                              st("RGAMMA"),  st("RLOGNORM"), st("RNEGBIN"),
                                              st("RPARETO"), st("RUNIF"),    st("RWEIB")};

template <size_t N>
bool listed(const int32_t (&codes)[N], int32_t code) {
  for (int32_t c : codes) {
    if (c == code) return true;
  }
  return false;
}

// Matrices, vectors, coefficient vectors, symmetric matrices and series.
bool isElementKind(int32_t kind) { return kind >= typecode::kSymmetricMatrix && kind <= typecode::kSeries; }

// Null for a kind outside the element range and also for a value of such a kind whose object is no
// BaseMatrix, so callers test the pointer and not the kind.
BaseMatrix* elementObject(const NodeValue& v) {
  return isElementKind(v.kind()) ? dynamic_cast<BaseMatrix*>(v.obj) : nullptr;
}

// Error 247: the offered kind and name, then the kind the function works on.
void wrongKind(const NodeValue& offered, int32_t wantedKind, const std::string& wantedName) {
  reportTypeMismatch(mismatchop::kImplode, offered.kind(), wantedKind, vstring(offered.name().c_str()),
                     vstring(wantedName.c_str()));
}

// Too many arguments is 216; none where some are needed 215; a missing one
// after the first 214 with its number.
bool checkArgumentCount(const ParseNode& n, int32_t least, int32_t most) {
  const int32_t count = n.childCount();
  if (count > most) {
    fail(errorcode::kTooManyArguments);
    return false;
  }
  if (count == 0 && least > 0) {
    fail(errorcode::kMoreArguments);
    return false;
  }
  // Only the first missing argument is named: two given where three are needed reports "Required
  // argument 3".
  if (count < least) {
    fail(errorcode::kMissing, "Required argument " + std::to_string(count + 1));
    return false;
  }
  return true;
}

// One further argument of an element-wise call: an object whose elements
// pair with the first argument's, or one number for every element.
struct Operand {
  // Borrowed from the argument's value, which must outlive the operand; when null, x is used for
  // every element.
  const BaseMatrix* m = nullptr;
  double x = 0;
};

bool sameShape(const BaseMatrix& a, const BaseMatrix& b) {
  return a.rowCount() == b.rowCount() && a.columnCount() == b.columnCount();
}

// The element-wise form: a copy of the first argument of its own kind, with
// every element replaced by the function of it and the paired values.
// Objects of the first argument's kind come first, numbers after them.
NodeValue applyToElements(int32_t code, std::vector<NodeValue>& args, int32_t count) {
  const NodeValue& first = args[0];
  const BaseMatrix* source = elementObject(first);
  if (source == nullptr) {
    wrongKind(first, typecode::kMatrix, std::string());
    return {};
  }
  const int32_t kind = first.kind();
  Operand operands[4];
  bool numbersStarted = false;
  for (int32_t i = 1; i < static_cast<int32_t>(args.size()); ++i) {
    const NodeValue& v = args[static_cast<size_t>(i)];
    // Once a number has been seen, an object is refused even if its kind is right: (m1, m2, 3) is
    // accepted, (m1, 3, m2) is error 247.
    if (!numbersStarted && v.kind() == kind) {
      const BaseMatrix* m = elementObject(v);
      if (m == nullptr) {
        wrongKind(v, kind, first.name());
        return {};
      }
      if (!sameShape(*source, *m)) {
        fail(errorcode::kSizesDoNotMatch);
        return {};
      }
      operands[i].m = m;
      continue;
    }
    // An object of another kind is refused even when its shape would fit.
    if (isElementKind(v.kind()) || !v.isNumeric()) {
      wrongKind(v, kind, first.name());
      return {};
    }
    operands[i].x = v.asNumber();
    if (pending()) return {};
    numbersStarted = true;
  }
  // A missing fourth argument of the studentized range is 1.
  for (int32_t i = static_cast<int32_t>(args.size()); i < count; ++i) operands[i].x = 1.0;

  // The work is done on a copy, so the argument stays as it is, and every early return frees the
  // copy.
  std::unique_ptr<BaseMatrix> copy = source->duplicate();
  if (copy == nullptr || pending()) {
    // A failed copy without an error of its own would give an empty result and no reason, so the
    // kind is reported instead.
    if (!pending()) wrongKind(first, typecode::kMatrix, std::string());
    return {};
  }
  double* out = copy->elements();
  const int32_t n = copy->elementCount();
  // Paired objects are read by storage position, so they must hold as many.
  for (int32_t i = 1; i < count; ++i) {
    if (operands[i].m != nullptr && operands[i].m->elementCount() < n) {
      fail(errorcode::kSizesDoNotMatch);
      return {};
    }
  }
  double a[4] = {0, 0, 0, 0};
  for (int32_t e = 0; e < n && !pending(); ++e) {
    // The copy starts with the first argument's values, so each element is read here before its
    // result overwrites it. The first error ends the loop, and the half-done copy is thrown away
    // below.
    a[0] = out[e];
    for (int32_t i = 1; i < count; ++i)
      a[i] = operands[i].m != nullptr ? operands[i].m->elements()[e] : operands[i].x;
    out[e] = scalarFunctionOf(code, count, a);
  }
  if (pending()) return {};
  copy->touch();
  return NodeValue(copy.release(), true);
}

NodeValue evaluateNumericFunction(ParseNode& n) {
  const int32_t code = n.nodeKind;
  int32_t least = 0, most = 0;
  if (!numericFunctionArity(code, least, most) || !checkArgumentCount(n, least, most)) return {};
  const int32_t given = n.childCount();
  if (given == 0) {
    // No values are read, so the array may be null; this serves the draws without parameters and
    // @TOC.
    const double r = numericFunctionValue(code, 0, nullptr);
    if (pending()) return {};
    return NodeValue::number(r);
  }
  // The values are kept until the result is ready, since an argument can own a temporary object
  // that the computation still reads.
  std::vector<NodeValue> args;
  args.reserve(static_cast<size_t>(given));
  for (int32_t i = 0; i < given; ++i) {
    args.push_back(n.argument(i, true));
    if (pending()) return {};
  }
  // Every function of three or four arguments is called with four values
  // only when it takes four.
  const int32_t count = most == 4 ? 4 : given;
  if (args[0].kind() != typecode::kScalar) return applyToElements(code, args, count);
  double a[4] = {0, 0, 0, 1.0};
  for (int32_t i = 0; i < given; ++i) {
    a[i] = args[static_cast<size_t>(i)].asNumber();
    if (pending()) return {};
  }
  const double r = numericFunctionValue(code, count, a);
  if (pending()) return {};
  return NodeValue::number(r);
}

// ---- random fills --------------------------------------------------------

int32_t fillParameterCount(int32_t code) {
  if (listed(kFillWithoutParameter, code)) return 0;
  if (listed(kFillWithOneParameter, code)) return 1;
  if (listed(kFillWithTwoParameters, code)) return 2;
  // -1 marks a code that is no fill; evaluateRandomFill is installed only for codes of the three
  // tables and so does not meet it.
  return -1;
}

void markChangedNotifying(object* target) {
  auto* no = dynamic_cast<nobject*>(target);
  if (no == nullptr) return;
  if (no->typeCode() == typecode::kSeries) {
    // A series passes the change on to the objects that depend on it; a target of another type is
    // only touched.
    no->notifyDependents(kUpdateChanged, true);
  } else {
    no->touch();
  }
}

// A scalar target takes one draw from numeric parameters.
bool fillScalar(int32_t code, Scalar& target, std::vector<NodeValue>& parameters) {
  double a[2] = {0, 0};
  for (size_t i = 0; i < parameters.size(); ++i) {
    // A single draw has no elements to pair with, so a matrix or series is refused, and the
    // message names both the parameter and the target.
    if (isElementKind(parameters[i].kind())) {
      reportTypeMismatch(mismatchop::kImplode, typecode::kMatrix, typecode::kScalar,
                         vstring(parameters[i].name().c_str()), vstring(target.name()));
      return false;
    }
    a[i] = parameters[i].asNumber();
    if (pending()) return false;
  }
  // The draw is finished and checked before the target is written, so after an error the scalar
  // keeps its old value.
  const double x = scalarFunctionOf(code, static_cast<int32_t>(parameters.size()), a);
  if (pending()) return false;
  target.setValue(x);
  return true;
}

// A matrix-family target takes a draw in every element. A parameter is one
// number for every element or an object of the target's shape read element
// by element; with two, both are numbers or both objects of the target's
// kind.
bool fillElements(int32_t code, BaseMatrix& target, int32_t targetKind, const std::string& targetName,
                  std::vector<NodeValue>& parameters) {
  const size_t count = parameters.size();
  Operand operands[2];
  bool numbers[2] = {false, false};
  for (size_t i = 0; i < count; ++i) {
    NodeValue& v = parameters[i];
    const BaseMatrix* m = elementObject(v);
    // A single parameter may be of any element kind as long as its shape fits; with two, an object
    // must also be of the target's own kind.
    const bool objectAllowed = count == 1 ? m != nullptr : v.kind() == targetKind && m != nullptr;
    if (objectAllowed) {
      if (!sameShape(target, *m)) {
        fail(errorcode::kSizesDoNotMatch);
        return false;
      }
      operands[i].m = m;
    } else if (m == nullptr && v.isNumeric()) {
      operands[i].x = v.asNumber();
      if (pending()) return false;
      numbers[i] = true;
    } else {
      wrongKind(v, targetKind, targetName);
      return false;
    }
  }
  // One number beside one object is refused, and the message names the object of the two.
  if (count == 2 && numbers[0] != numbers[1]) {
    wrongKind(parameters[numbers[0] ? 1 : 0], targetKind, targetName);
    return false;
  }
  // Element by element through the cells, so that parameters of another
  // storage layout pair by position; a symmetric target draws its lower
  // triangle once.
  const bool symmetric = targetKind == typecode::kSymmetricMatrix;
  double a[2] = {0, 0};
  for (int32_t j = 0; j < target.columnCount() && !pending(); ++j) {
    // A symmetric 3 by 3 target starts each column at the diagonal and so takes 6 draws instead of
    // 9.
    for (int32_t i = symmetric ? j : 0; i < target.rowCount() && !pending(); ++i) {
      for (size_t k = 0; k < count; ++k) {
        // elementAddress takes the column first. The parameters are read before the cell is
        // written, so the target may serve as its own parameter.
        a[k] = operands[k].m != nullptr ? *operands[k].m->elementAddress(j, i) : operands[k].x;
      }
      double* cell = target.elementAddress(j, i);
      const double x = scalarFunctionOf(code, static_cast<int32_t>(count), a);
      // A failed draw is not stored, but the fill works in place, so cells drawn before the error
      // hold their new values.
      if (cell != nullptr && !pending()) *cell = x;
    }
  }
  return !pending();
}

NodeValue evaluateRandomFill(ParseNode& n) {
  const int32_t code = n.nodeKind;
  const int32_t parameters = fillParameterCount(code);
  // The target counts as an argument too: RUNIF wants three, the object and two parameters.
  const int32_t wanted = parameters + 1;
  const int32_t given = n.childCount();
  if (given > wanted) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  if (given < wanted) {
    // Only a fill without parameters names its missing target; the other short calls get the
    // general error.
    if (given == 0 && parameters == 0) {
      fail(errorcode::kMissing, "Required argument 1");
    } else {
      fail(errorcode::kMoreArguments);
    }
    return {};
  }
  // The target is evaluated and checked before the parameters, so an unsuitable one is reported
  // first and no parameter is evaluated for it.
  NodeValue target = n.argument(0, true);
  if (pending()) return {};
  const int32_t kind = target.kind();
  // Only an object can keep the draws: a temporary value, a text or any
  // other kind cannot be filled.
  auto* matrix = kind >= typecode::kSymmetricMatrix && kind <= typecode::kLink
                     ? dynamic_cast<BaseMatrix*>(target.obj)
                     : nullptr;
  auto* scalar = kind == typecode::kScalar ? dynamic_cast<Scalar*>(target.obj) : nullptr;
  // One of the two casts must have succeeded to get past this test, which is why target.obj can be
  // used below without a test for null.
  if (target.owned || (matrix == nullptr && scalar == nullptr)) {
    fail(errorcode::kIllegalCall);
    return {};
  }
  if (!target.obj->isChangeable()) {
    fail(errorcode::kCannotModify, target.name());
    return {};
  }
  std::vector<NodeValue> values;
  for (int32_t i = 1; i < given; ++i) {
    values.push_back(n.argument(i, true));
    if (pending()) return {};
  }
  const bool done = scalar != nullptr ? fillScalar(code, *scalar, values)
                                      : fillElements(code, *matrix, kind, target.name(), values);
  if (!done) return {};
  markChangedNotifying(target.obj);
  // The result refers to the filled object without owning it, so dropping the result leaves the
  // object in place.
  return NodeValue(target.release(), false);
}

}  // namespace

// False for a code in none of the tables, with least and most left as they were.
bool numericFunctionArity(int32_t code, int32_t& least, int32_t& most) {
  if (listed(kNoArgument, code)) {
    least = most = 0;
  } else if (listed(kOneArgument, code)) {
    least = most = 1;
  } else if (listed(kTwoArguments, code)) {
    least = most = 2;
  } else if (listed(kThreeArguments, code)) {
    least = most = 3;
  } else if (listed(kThreeOrFourArguments, code)) {
    least = 3;
    most = 4;
  } else if (listed(kFourArguments, code)) {
    least = most = 4;
  } else {
    return false;
  }
  return true;
}

bool numericFunctionCall(const ParseNode& n, int32_t& called) {
  int32_t least = 0, most = 0;
  const int32_t given = n.childCount();
  // The answer is true only while evaluateNumericFunction is the handler installed for the code;
  // if another has taken it over, the call has to go through that one.
  if (installedEvaluatorFunction(n.nodeKind) != &evaluateNumericFunction ||
      !numericFunctionArity(n.nodeKind, least, most) || given < least || given > most) {
    return false;
  }
  // For @CTUKEY and @QTUKEY this is 4 even with three arguments given, so the caller's array needs
  // 1.0 in its fourth place. `called` is set only when the answer is true.
  called = most == 4 ? 4 : given;
  return true;
}

double numericFunctionValue(int32_t code, int32_t called, const double* a) {
  // @TOC reads the clock, while the other functions without arguments draw a number. `a` is not
  // touched on this way.
  if (called == 0) return code == fn("@TOC") ? elapsedClockSeconds() : evaluateNullaryFunction(code);
  return scalarFunctionOf(code, called, a);
}

// A draw gives a new value at each call, so a caller must not compute it once and reuse the result
// for equal arguments.
bool numericFunctionDraws(int32_t code) { return listed(kDraws, code); }

void registerMathAndDateFunctions() {
  // The reference keeps each table an array of known length, which the loop needs; passed by value
  // it would become a plain pointer. The handler that was replaced is dropped.
  const auto install = [](auto& codes, EvaluatorFamily handler) {
    for (int32_t code : codes) (void)installEvaluatorFunction(code, handler);
  };
  install(kNoArgument, evaluateNumericFunction);
  install(kOneArgument, evaluateNumericFunction);
  install(kTwoArguments, evaluateNumericFunction);
  install(kThreeArguments, evaluateNumericFunction);
  install(kThreeOrFourArguments, evaluateNumericFunction);
  install(kFourArguments, evaluateNumericFunction);
  install(kFillWithoutParameter, evaluateRandomFill);
  install(kFillWithOneParameter, evaluateRandomFill);
  install(kFillWithTwoParameters, evaluateRandomFill);
  registerDateFunctions();
}

}  // namespace tamrix
