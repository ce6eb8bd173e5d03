#pragma once
// Numbers formatted into the calling thread's numberText, for callers that
// show one number at a time. They sit apart from the formatter because they
// use the thread state block, which the side libraries do not carry.

#include <cstdint>

namespace tamrix {

// The value by a single-precision format code into the thread's numberText: 0
// is the shortest round form of 12 significant digits; a negative code is a
// digits code (formatDecimals); w.d is width w with d decimals; a code in
// (0, 1] is the exponent form with (code x 100) decimals. NA gives " NA".
const char* formatNumber(double value, float spec, int32_t flags);
// The value by a digits code into numberText: 0 and up fixed decimals, -1 to
// -999 significant digits in that many characters, below -999 the exponent
// form with (-code - 1000) decimals.
const char* formatDecimals(double value, int32_t decimals, int32_t flags);

}  // namespace tamrix
