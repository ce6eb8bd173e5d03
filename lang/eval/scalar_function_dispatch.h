#pragma once
// The scalar @-functions by function number. The command-language evaluator
// (scalar operands) and the element-wise evaluation of matrices call one of
// the five operations below, chosen by the number of arguments written, with
// the function number of the expression keyword table (or of the statement
// table for the random-number procedures) and the argument values in the
// order the user wrote them. Each maps the number to a special function, a
// distribution function or a random draw of the calling thread's generator,
// or computes it inline, and returns one double.
//
// The target's result comes back unchanged: its argument checks, NA rules
// and errors are its own. The inline computations add their own domain
// errors (64, 110, 111, 194). A number the operation does not serve (unknown,
// or a function of another argument count) sets error 281 and gives NA.
// While an error is pending every operation gives NA at once.
//
// Compiled expressions do not come through here; they bind their own
// instructions to the same functions, so both give the same values.

#include <cstdint>

namespace tamrix {

double evaluateNullaryFunction(int32_t code);
double evaluateUnaryMathFunction(double x, int32_t code);
double scalarFunction2(double a, double b, int32_t code);
double evaluateDistributionFunction(double a, double b, double c, int32_t code);
double evaluateFourArgumentFunction(double a, double b, double c, double d, int32_t code);
// The operation of `count` arguments (0 to 4), given in a[0] .. a[count - 1].
double scalarFunctionOf(int32_t code, int32_t count, const double* a);

// Makes the five operations the scalar function service of the floors below
// (scalar_function_service.h).
void installScalarFunctionDispatch();

}  // namespace tamrix
