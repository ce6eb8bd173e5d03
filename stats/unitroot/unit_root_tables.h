#pragma once
// Built-in critical values of the unit-root statistics (rows 1%, 5%, 10%)
// and the default largest lag of the lag searches.

#include <cstdint>

namespace tamrix {

// Rows for T = 50, 100, 200 and infinity.
using SampleSizeTable = double[4][3];

// The critical values for T observations, interpolated linearly between
// the rows that bracket T (the asymptotic row from T = 400 on). T <= 50
// takes the first row and, when given, sets *cvSampleSize to 50.
void interpolateBySampleSize(int32_t t, const SampleSizeTable& table, double out[3], int32_t* cvSampleSize);

// By the deterministic code 1 (constant) or 2 (trend); NA for other codes.
void ersCriticalValues(int32_t exogenous, int32_t t, double out[3], int32_t* cvSampleSize);
// The DF-GLS table of the trend case; the constant case is the Dickey-Fuller
// surface without deterministic terms, which the caller evaluates.
void dfglsTrendCriticalValues(int32_t t, double out[3], int32_t* cvSampleSize);
void ngPerronCriticalValues(int32_t exogenous, double mpt[3], double mza[3], double msb[3], double mzt[3]);
void kpssCriticalValues(int32_t exogenous, double out[3]);

// trunc((T/100)^(1/4) * min(12, (T - k) div 3)).
int32_t defaultMaxLag(int32_t t, int32_t k);
// 1, 2 or 3 deterministic terms for codes 1, 2, 3; else 0.
int32_t deterministicCount(int32_t exogenous);

}  // namespace tamrix
