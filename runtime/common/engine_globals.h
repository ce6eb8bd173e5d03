#pragma once
// Values and objects of the engine's libraries that are set up when a
// library is loaded, before any of its exported functions runs, and go
// again when it unloads.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/dates/date_pair.h"

namespace tamrix {

// The answer of a DDE request kept until the host collects it.
counted_string& engine_dde_answer();

// Date pairs that the drivers use: the first day of 2001, the first day of
// 2000, and the times 0 and 1 millisecond without a day.
extern const DatePair kEngineFirstDay2001;
extern const DatePair kEngineFirstDay2000;
extern const DatePair kEngineTimeZero;
extern const DatePair kEngineTimeOneMs;

// 10^308, made by repeated squaring, for the number writer.
extern const double kEngineTenTo308;

// The missing-value marker of 32-bit float data: the negative of the
// largest finite float.
extern const float kEngineFloatMissing;

}  // namespace tamrix
