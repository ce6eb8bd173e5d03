/*
 * Keeps the critical values in compile-time tables and hands them out in caller-supplied arrays of
 * three. Tables that vary with the sample size go through one shared interpolation, while the
 * others are picked by the deterministic code less one. An unknown code gives NA and sets no
 * thread error, so callers must look at the values themselves.
 */
#include "stats/unitroot/unit_root_tables.h"

#include <algorithm>
#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr SampleSizeTable kErsConstant = {
    {1.87, 2.97, 3.91}, {1.95, 3.11, 4.17}, {1.91, 3.17, 4.33}, {1.99, 3.26, 4.48}};
constexpr SampleSizeTable kErsTrend = {
    {4.22, 5.72, 6.77}, {4.26, 5.64, 6.79}, {4.05, 5.66, 6.86}, {3.96, 5.62, 6.89}};
constexpr SampleSizeTable kDfglsTrend = {
    {-3.77, -3.19, -2.89}, {-3.58, -3.03, -2.74}, {-3.46, -2.93, -2.64}, {-3.48, -2.89, -2.57}};

// One row per deterministic code, constant first and then trend, with no dependence on the sample
// size.
struct NgPerronRow {
  double mza[3];
  double mzt[3];
  double msb[3];
  double mpt[3];
};
constexpr NgPerronRow kNgPerron[2] = {
    {{-13.8, -8.1, -5.7}, {-2.58, -1.98, -1.62}, {0.174, 0.233, 0.275}, {1.78, 3.17, 4.45}},
    {{-23.8, -17.3, -14.2}, {-3.42, -2.91, -2.62}, {0.143, 0.168, 0.185}, {4.03, 5.48, 6.67}},
};
constexpr double kKpss[2][3] = {{0.739, 0.463, 0.347}, {0.216, 0.146, 0.119}};

void copy3(const double* from, double out[3]) { std::copy(from, from + 3, out); }
void fillNA(double out[3]) { std::fill(out, out + 3, NA); }

}  // namespace

// T = 75 lies halfway between the first two rows, so the 1% value of kErsConstant is 0.5 * 1.87 +
// 0.5 * 1.95 = 1.91. Above 50 observations *cvSampleSize is left untouched, so the caller must
// initialise it.
void interpolateBySampleSize(int32_t t, const SampleSizeTable& table, double out[3], int32_t* cvSampleSize) {
  int32_t lower = 0;
  double x = 0.0;
  if (t <= 50) {
    if (cvSampleSize != nullptr) *cvSampleSize = 50;
  } else if (t <= 100) {
    x = (t - 50) / 50.0;
  } else if (t <= 200) {
    lower = 1;
    x = (t - 100) / 100.0;
  } else {
    lower = 2;
    // The last row stands for infinity but is treated as if it were T = 400: T = 300 gives x =
    // 0.5, and the minimum stops extrapolation beyond the table.
    x = std::min(1.0, (t - 200) / 200.0);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const double lo = table[lower][i];
    const double hi = table[std::min(lower + 1, 3)][i];
    out[i] = (1.0 - x) * lo + x * hi;
  }
}

void ersCriticalValues(int32_t exogenous, int32_t t, double out[3], int32_t* cvSampleSize) {
  if (exogenous == 1) {
    interpolateBySampleSize(t, kErsConstant, out, cvSampleSize);
  } else if (exogenous == 2) {
    interpolateBySampleSize(t, kErsTrend, out, cvSampleSize);
  } else {
    fillNA(out);
  }
}

void dfglsTrendCriticalValues(int32_t t, double out[3], int32_t* cvSampleSize) {
  interpolateBySampleSize(t, kDfglsTrend, out, cvSampleSize);
}

void ngPerronCriticalValues(int32_t exogenous, double mpt[3], double mza[3], double msb[3], double mzt[3]) {
  if (exogenous != 1 && exogenous != 2) {
    fillNA(mpt);
    fillNA(mza);
    fillNA(msb);
    fillNA(mzt);
    return;
  }
  const NgPerronRow& row = kNgPerron[exogenous - 1];
  copy3(row.mpt, mpt);
  copy3(row.mza, mza);
  copy3(row.msb, msb);
  copy3(row.mzt, mzt);
}

void kpssCriticalValues(int32_t exogenous, double out[3]) {
  if (exogenous == 1 || exogenous == 2) {
    copy3(kKpss[exogenous - 1], out);
  } else {
    fillNA(out);
  }
}

// The 12 bounds the factor, not the result: t = 200 and k = 1 give 1.189 * 12, hence 14. In short
// samples the division takes over: t = 30 and k = 2 give 0.740 * 9, hence 6.
int32_t defaultMaxLag(int32_t t, int32_t k) {
  const int32_t cap = std::min(12, (t - k) / 3);
  return static_cast<int32_t>(std::pow(t / 100.0, 0.25) * cap);
}

int32_t deterministicCount(int32_t exogenous) { return exogenous >= 1 && exogenous <= 3 ? exogenous : 0; }

}  // namespace tamrix
