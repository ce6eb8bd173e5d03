#pragma once
// The numeric @-functions of the command language (mathematics,
// distributions and random draws), the elapsed-time function and the
// random-fill statement words, served through the evaluator by function
// code. A scalar argument gives a number; a matrix, vector, symmetric matrix
// or series gives a new object of the same kind with the function applied to
// every element. Both go through the one scalar evaluation by code
// (scalar_function_dispatch.h), so a number and an element agree.

#include <cstdint>

namespace tamrix {

struct ParseNode;

// The argument counts a numeric function takes: least and most. False for
// a code that is none of them.
bool numericFunctionArity(int32_t code, int32_t& least, int32_t& most);

// Whether the node is a call of a numeric function as written, its code
// served by their handler: the number of values the function is then called
// with (a missing fourth is 1); false for any other node and for a number of
// arguments the function does not take (the handler's error).
bool numericFunctionCall(const ParseNode& n, int32_t& called);
// The function of `called` numbers as the handler computes it for scalar
// arguments.
double numericFunctionValue(int32_t code, int32_t called, const double* a);
// Whether the function draws from the thread's random generator.
bool numericFunctionDraws(int32_t code);

// Installs the handlers of every numeric function and random-fill word, and
// of the date and time functions (date_functions.h).
void registerMathAndDateFunctions();

}  // namespace tamrix
