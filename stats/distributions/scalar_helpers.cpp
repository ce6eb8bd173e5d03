#include "stats/distributions/scalar_helpers.h"

#include <cmath>

#include "runtime/integer_power.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

double truth(bool b) { return b ? 1.0 : 0.0; }

bool isTrue(double x) { return !isNA(x) && x != 0.0; }

}  // namespace

int32_t equalOrBothNAInt(double x, double y) { return bothNAOrEqual(x, y) ? 1 : 0; }

int32_t notEqualOrOneNAInt(double x, double y) { return 1 - equalOrBothNAInt(x, y); }

int32_t greaterEqualInt(double x, double y) { return (!isNA(x) && !isNA(y) && x >= y) ? 1 : 0; }
int32_t lessEqualInt(double x, double y) { return (!isNA(x) && !isNA(y) && x <= y) ? 1 : 0; }
int32_t greaterInt(double x, double y) { return (!isNA(x) && !isNA(y) && x > y) ? 1 : 0; }
int32_t lessInt(double x, double y) { return (!isNA(x) && !isNA(y) && x < y) ? 1 : 0; }

double compareEqualNA(double x, double y) { return (isNA(x) || isNA(y)) ? NA : truth(x == y); }
double compareNotEqualNA(double x, double y) { return (isNA(x) || isNA(y)) ? NA : truth(x != y); }
double equalOrBothNA(double x, double y) { return truth(equalOrBothNAInt(x, y) != 0); }
double notEqualOrOneNA(double x, double y) { return truth(notEqualOrOneNAInt(x, y) != 0); }
double compareGreaterEqualNA(double x, double y) { return (isNA(x) || isNA(y)) ? NA : truth(x >= y); }
double compareLessEqualNA(double x, double y) { return (isNA(x) || isNA(y)) ? NA : truth(x <= y); }
double compareGreaterNA(double x, double y) { return (isNA(x) || isNA(y)) ? NA : truth(x > y); }
double compareLessNA(double x, double y) { return (isNA(x) || isNA(y)) ? NA : truth(x < y); }

double logicalOrNA(double x, double y) {
  if (isTrue(x) || isTrue(y)) return 1.0;
  if (isNA(x) || isNA(y)) return NA;
  return 0.0;
}

double logicalAndNA(double x, double y) {
  if (isNA(x) || isNA(y)) return NA;
  return truth(x != 0.0 && y != 0.0);
}

double roundToSignificantDigits(double x, int32_t digits, double threshold) {
  if (isNA(x)) return x;
  const double magnitude = std::fabs(x);
  if (magnitude <= threshold) return 0.0;
  if (digits <= 0 || magnitude == 0.0) return x;
  // The digits before the point, counted downwards so that a number below
  // 0.1 keeps as many significant digits as any other; the added 2.5e-8
  // makes a value a hair below a power of ten count as that power.
  const int32_t before = static_cast<int32_t>(std::floor(std::log10(magnitude) + 1.000000025));
  const int32_t k = digits - before;
  double r;
  if (k < 0) {
    const double g = integerPower(10.0, -k);
    r = std::floor(magnitude / g + 0.5) * g;
  } else {
    // Beyond 10^300 the scale is applied in two steps so that it stays finite.
    const double high = k > 300 ? integerPower(10.0, k - 300) : integerPower(10.0, k);
    const double scaled = k > 300 ? magnitude * 1e300 * high : magnitude * high;
    // Past 2^52 the number has no digits left to round away.
    if (!(scaled < 4503599627370496.0)) return x;
    r = k > 300 ? std::floor(scaled + 0.5) / high / 1e300 : std::floor(scaled + 0.5) / high;
  }
  return x > 0 ? r : -r;
}

}  // namespace tamrix
