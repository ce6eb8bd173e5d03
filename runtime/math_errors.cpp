/*
 * Wraps the C math functions so that a bad argument or an overflow yields NA and an error code in
 * the thread's record. The wrappers test arguments before the library call, or the result after
 * it, and pass failures through report to mathErrorHook, which picks both the code and the value
 * to return. NA arguments give NA without an error, and underflow gives a plain 0.
 */
#include "runtime/math_errors.h"

#include <cmath>
#include <string>

#include "runtime/missing_value.h"
#include "runtime/text/case_rules.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

struct Rename {
  const char* from;
  const char* to;
};

// Function names as the command language spells them.
constexpr Rename kLanguageNames[] = {
    {"POW", "^"}, {"SQRT", "SQR"}, {"ASIN", "ARCSIN"}, {"ACOS", "ARCCOS"}, {"ATAN", "ARCTAN"},
};

// Infinities count as whole, as do all doubles from 2^52 up; NaN does not.
bool isWholeNumber(double y) { return std::nearbyint(y) == y; }

// The name must match in lower case. The logarithm of 0 or -1 gives 64, the root of -1 gives 67
// and -8 to the power 0.5 gives 471. The rest gives 61, which the hook turns into 68 when it has a
// name to show.
int32_t refinedDomainCode(const MathException& e) {
  if (e.arg1 > 0) return 61;
  const std::string name = e.name == nullptr ? "" : e.name;
  if (name == "log") return 64;
  if (name == "sqrt") return 67;
  if (name == "pow" && e.arg1 < 0 && !isWholeNumber(e.arg2)) return 471;
  return 61;
}

// The second argument defaults to 0 so that the hook's NA test passes for functions of one
// argument.
double report(MathErrorType type, const char* name, double a, double b = 0.0) {
  MathException e{type, name, a, b, 0.0};
  mathErrorHook(e);
  return e.result;
}

// The result of a function whose exact value is never zero: an overflow is an
// error, a result that fell to zero or below the normal range is an underflow.
double checkRange(double r, const char* name, double a, double b = 0.0) {
  if (std::isinf(r)) return report(MathErrorType::Overflow, name, a, b);
  // The hook answers an underflow with 0, so a subnormal result is flattened: exp(-740), about
  // 4e-322, comes back as 0.
  if (r == 0.0 || std::fpclassify(r) == FP_SUBNORMAL) return report(MathErrorType::Underflow, name, a, b);
  return r;
}

}  // namespace

// The result is set to NA first, so each path but underflow returns NA, even when no code is
// recorded.
int mathErrorHook(MathException& e) {
  e.result = NA;
  if (isNA(e.arg1) || isNA(e.arg2)) return 1;
  if (e.type == MathErrorType::Underflow) {
    e.result = 0.0;
    return 1;
  }
  ThreadErrorRecord& record = threadErrorRecord();
  // The first error of a thread is kept until it is cleared; later ones still give NA.
  if (record.code != 0) return 1;
  switch (e.type) {
    case MathErrorType::Overflow: record.code = 60; break;
    case MathErrorType::Domain:
    case MathErrorType::Singularity: {
      record.code = refinedDomainCode(e);
      if (record.code != 61) break;
      std::string upper = e.name == nullptr ? "" : e.name;
      upperCaseText(upper.data());
      if (upper.empty()) break;
      for (const Rename& r : kLanguageNames) {
        // The loop goes on after a match, so no new spelling may equal a later entry's old one.
        // ASIN becomes ARCSIN, and 0 to the power -1 is reported under ^.
        if (upper == r.from) upper = r.to;
      }
      record.subject.assignView(upper);
      record.code = 68;
      break;
    }
    default: record.code = 63; break;
  }
  return 1;
}

double checkedLog(double x) {
  if (isNA(x)) return NA;
  if (x < 0) return report(MathErrorType::Domain, "log", x);
  if (x == 0) return report(MathErrorType::Singularity, "log", x);
  return std::log(x);
}

double checkedLog10(double x) {
  if (isNA(x)) return NA;
  if (x < 0) return report(MathErrorType::Domain, "log10", x);
  if (x == 0) return report(MathErrorType::Singularity, "log10", x);
  return std::log10(x);
}

double checkedSqrt(double x) {
  if (isNA(x)) return NA;
  if (x < 0) return report(MathErrorType::Domain, "sqrt", x);
  return std::sqrt(x);
}

double checkedExp(double x) {
  if (isNA(x)) return NA;
  return checkRange(std::exp(x), "exp", x);
}

double checkedPow(double x, double y) {
  if (isNA(x) || isNA(y)) return NA;
  if (x < 0 && !isWholeNumber(y)) return report(MathErrorType::Domain, "pow", x, y);
  // A zero base is settled here because checkRange would take its exact 0 for an underflow.
  if (x == 0) {
    if (y < 0) return report(MathErrorType::Singularity, "pow", x, y);
    return y == 0 ? 1.0 : 0.0;
  }
  const double r = std::pow(x, y);
  if (y == 0) return r;
  return checkRange(r, "pow", x, y);
}

// Sine, cosine and tangent skip the range check, as a zero or tiny result is an ordinary value for
// them.
double checkedSin(double x) { return isNA(x) ? NA : std::sin(x); }
double checkedCos(double x) { return isNA(x) ? NA : std::cos(x); }
double checkedTan(double x) { return isNA(x) ? NA : std::tan(x); }

double checkedAsin(double x) {
  if (isNA(x)) return NA;
  if (x < -1 || x > 1) return report(MathErrorType::Domain, "asin", x);
  return std::asin(x);
}

double checkedAcos(double x) {
  if (isNA(x)) return NA;
  if (x < -1 || x > 1) return report(MathErrorType::Domain, "acos", x);
  return std::acos(x);
}

double checkedAtan(double x) { return isNA(x) ? NA : std::atan(x); }

double checkedSinh(double x) {
  if (isNA(x)) return NA;
  const double r = std::sinh(x);
  // sinh(0) is exactly 0, so overflow alone is tested: sinh(1000) records 60 and gives NA.
  return std::isinf(r) ? report(MathErrorType::Overflow, "sinh", x) : r;
}

double checkedCosh(double x) {
  if (isNA(x)) return NA;
  const double r = std::cosh(x);
  return std::isinf(r) ? report(MathErrorType::Overflow, "cosh", x) : r;
}

double checkedTanh(double x) { return isNA(x) ? NA : std::tanh(x); }

}  // namespace tamrix
