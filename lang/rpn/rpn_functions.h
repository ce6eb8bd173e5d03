#pragma once
// The built-in functions of compiled expressions that take and give
// numbers: arithmetic, logarithms and powers, trigonometry, the special and
// distribution functions and the random draws. The interpreter calls them by
// opcode; the @-function dispatch may call them the same way. An NA argument
// gives that argument back (its error code payload kept) unless the
// function treats NA as a value.

#include <cstdint>

namespace tamrix::rpn {

// The function of `opcode` at the arguments (first argument first). False
// when the opcode is no numeric function of this set; the result is then
// untouched.
bool numericFunction(int32_t opcode, const double* args, double& result);

// A fresh draw of the random instruction (RND, NRND, ... RUNIF) from the
// calling thread's generator, with the instruction's arguments.
double randomDraw(int32_t opcode, const double* args);

// The instruction semantics shared by the interpreter's loops.
double divide(double a, double b);             // DIV: NA divisor NA; zero divisor error 66 and NA
double roundHalfAway(double x);                // ROUND
double logicalAnd(double a, double b);         // AND with the NA rules
double logicalOr(double a, double b);          // OR with the NA rules
double logOfBase(double x, double base);       // LOGX: errors 64 and 194
double logOfBaseInfix(double x, double base);  // LOGX2: error 61
double numericLog(double x);                   // LOG: error 64; NA passes with its payload
double power(double x, double y);              // POW through the checked power

}  // namespace tamrix::rpn
