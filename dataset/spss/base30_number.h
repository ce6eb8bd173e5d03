#pragma once
// Numbers of SPSS portable files: base-30 digits ("0"-"9", "A"-"T") with a
// point, and an exponent of 30 after "+" or "-".

#include <cstdint>

namespace tamrix::dataset {

// Writes x with `precision` base-30 digits (at most 12) into the buffer,
// which must hold 32 characters; no terminator. Returns the characters
// written. x must be finite.
int32_t formatBase30Number(char* buffer, double x, int32_t precision);

// Reads a number from at most `length` characters (digits beyond "T" count
// as 30 and up, in either case). Returns the characters used; *value is 0
// when there were no digits.
int32_t parseBase30Number(const char* text, int32_t length, double* value);

// Whether the number the text holds lies within a quarter of x's unit in
// the last place, so that a reader rounds it to x whether it works out the
// exact value or one a few bits short of it.
bool base30TextRoundsTo(const char* text, int32_t length, double x);

// The value of a base-30 digit of an integer field, -1 for none.
int32_t base30Digit(char c);

}  // namespace tamrix::dataset
