#pragma once
// The pieces of instruction semantics that the interpreter and generated
// machine code share, as plain functions that generated code can call under
// the platform's C calling convention.
#include <cstdint>

namespace tamrix {
class RPNequation;
}

namespace tamrix::rpn::shared {

// Addition and multiplication with the first operand as the destination, so
// that of two NaN operands the first one's payload (its error code) is the
// result's on every build: a compiler may otherwise swap the operands of
// these commutative operations, and the generated code keeps this order.
inline double addFirst(double a, double b) {
#if defined(__x86_64__)
  asm("addsd %1, %0" : "+x"(a) : "x"(b));
  return a;
#else
  return a + b;
#endif
}
inline double mulFirst(double a, double b) {
#if defined(__x86_64__)
  asm("mulsd %1, %0" : "+x"(a) : "x"(b));
  return a;
#else
  return a * b;
#endif
}

// Error 501 ("@NAME") unless an error is pending; NA.
double unavailableFunction(int32_t code);
// A numeric built-in at its arguments, or unavailableFunction.
double numericCall(int32_t code, const double* args);
// A row, window or co-moment statistic through the installed function.
double deferredCall(const RPNequation& e, int32_t code, const double* args, int32_t n, int32_t t);
// The value at t of whole-series item `slot`; NA without one.
double seriesFunctionValue(const RPNequation& e, int32_t slot, int32_t t);
// Local slot k of the calling thread.
double localValue(int32_t k);
// The end-of-evaluation rule: a pending error is cleared by a result that is
// not NA; an infinite result without one is error 60 and NA.
double endCheck(double result);
// Only the first half of endCheck.
double clearErrorUnlessNA(double result);
double logicalNot(double x);
double isNA(double x);
double nanReplace(double x, double replacement);
double recode(double c, double a, double b);
double reversePower(double a, double b);
double equalWithNA(double a, double b, bool equalWanted);
// A reference pair as the value stack holds it.
int64_t referencePairBits(int32_t slot, int32_t lag, bool group);

// Texts of generated code: the run's overflow flag reset at the start, and
// NA for a result after an overflow; a string constant and an alpha value
// in new string slots (their handles as the value stack holds them); the
// text instructions on value-stack slots from the first argument, which
// receives the result.
void startTexts();
double finishTexts(double result);
double stringLoad(const RPNequation& e, int32_t slot);
double alphaLoad(const RPNequation& e, int32_t k, int32_t t);
void textInstruction(const RPNequation& e, int32_t code, double* slots, int32_t n, int32_t t);

}  // namespace tamrix::rpn::shared
