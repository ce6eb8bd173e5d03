/*
 * Turns a request's data range, limits and axis length into the range an axis covers, its tick
 * step, first tick and label format. computeAxisRange first clamps the input, then
 * marginedAxisRange settles the ends, chooseTickStep (or chooseLogTicks for wide logarithmic
 * ranges) places the ticks, and chooseLabelFormat fits the labels. Low, high and first tick pass
 * by reference, so a step may round the very ends it was given. Label length and tick spacing
 * depend on each other: a trial label format limits how dense the ticks may be. The last functions
 * serve graphs with two scales, matching their step counts or measuring how far their series
 * overlap.
 */
#include "graph/axes/axis_scaling.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/axes/layout_numerics.h"
#include "runtime/thread_number_text.h"

namespace tamrix {

namespace {

// Zero counts as positive here, so a move from 0 to a negative value is a change of sign.
bool sameSign(double a, double b) { return (a >= 0) == (b >= 0); }

// The extra range a step adds at both ends when the range is rounded out.
double extraRange(double low, double high, double step) { return periodOffset(high, low, step); }

}  // namespace

// Density is the number of units per inch; the result is how many units make one step. The two
// extraRange calls decide between 4 and 5 only when one wastes over twice the range of the other;
// otherwise density does.
double stepMultiplier(double density, double low, double high, double unit) {
  double multiplier = 1;
  if (density > 5.5) {
    const double extra5 = extraRange(low, high, 5 * unit);
    const double extra4 = extraRange(low, high, 4 * unit);
    if (extra4 > 2 * extra5) {
      multiplier = 5;
    } else if (extra5 > 2 * extra4) {
      multiplier = 4;
    } else {
      multiplier = density > 8 ? 5 : 4;
    }
  } else if (density > 3) {
    multiplier = 2;
  }
  // Only 5 can be halved, since 2 needs a density above 3 and 4 one above 5.5. A density of 6 with
  // 5 leaves 1.2 steps an inch, so the multiplier becomes 2.5.
  if (density / multiplier < 1.35 && multiplier > 1) multiplier /= 2;
  return multiplier;
}

// Settles the ends before any tick is known. Margins are computed in every mode, but a user range
// or mode 1 then overwrites both ends, so margins last only for automatic and fixedXY ranges.
MarginedRange marginedAxisRange(const AxisRangeRequest& request) {
  MarginedRange out;
  out.logarithmic = request.logarithmic;
  // A mode 2 request whose limits are not finite or are out of order is not an error: it is
  // treated as an automatic range, or as fixedXY if that was asked for.
  bool hasUser = request.rangeMode == 2 && std::isfinite(request.userMin) && std::isfinite(request.userMax) &&
                 request.userMax >= request.userMin;
  double userLow = request.userMin;
  double userHigh = request.userMax;
  if (hasUser && userLow <= 0) out.logarithmic = false;
  // Decided before mode 1 sets hasUser below, so mode 1 keeps fixedXY while an accepted user range
  // drops it.
  out.fixedXY = request.fixedXY && !hasUser;

  double low = request.low;
  double high = request.high;
  // An inverted pair stands for no data and gets a small range around 1. Objects can still widen
  // it: one at 5 makes it 0.9 to 5.
  if (low > high) {
    low = 0.9;
    high = 1.1;
  }
  // Lines and shades at values stay inside the axis.
  if (request.objectLow <= request.objectHigh) {
    low = std::min(low, request.objectLow);
    high = std::max(high, request.objectHigh);
  }
  if (request.rangeMode == 1) {
    hasUser = true;
    userLow = low;
    userHigh = high;
  }
  const bool automatic = !hasUser && request.rangeMode != 1 && !out.fixedXY;
  double fraction = 0;
  if (automatic) {
    fraction = 0.008 * request.marginBase;
    if (request.barValueAxis) fraction = (request.wideBarMargin ? 0.1 : 0.01) * request.marginBase;
  } else if (request.rangeMode != 1) {
    fraction = 0.00001 * request.marginBase;
  }
  const bool integer = request.integer && !out.logarithmic;
  double margin = fraction * (high - low);
  // Whole-number data get a whole margin: with a base of 1, a range of 0 to 200 has a margin of
  // 1.6, raised to 2.
  if (integer) margin = std::ceil(margin);
  const double raised = high + margin;
  if (integer) {
    high = raised;
  } else {
    // A range just short of 1 or 100 is left there, so its ticks end on it.
    const bool passes = (high <= 1 && raised > 1) || (high <= 100 && raised > 100);
    if ((!passes || low < 0) && sameSign(high, raised)) high = raised;
  }
  double lowMargin = margin;
  if (out.logarithmic && low > 0) {
    // A margin of 0.8 percent of the logarithm. For data from 100 to 10000 and a base of 1 the
    // linear margin is 79.2, which would take most of the low end; this one is about 3.75.
    const double logMargin = std::exp(std::log(low) + std::fabs(std::log(low) * 0.008)) - low;
    if (logMargin <= margin) lowMargin = logMargin;
  }
  const double lowered = low - lowMargin;
  // A margin may not carry the low end across zero. With 0.5 to 100 the low end would reach about
  // -0.3, so a linear axis starts at 0, while a logarithmic one keeps 0.5.
  if (sameSign(low, lowered) && !(low == 0 && lowered < 0)) {
    low = lowered;
  } else if (!out.logarithmic) {
    low = 0;
  }
  if (hasUser) {
    // Compares the request's own data, not the widened ends, so margins and objects cannot raise
    // the flag, and neither can an empty range.
    if (request.low <= request.high && (request.low < userLow || request.high > userHigh))
      out.dataOutside = true;
    low = userLow;
    high = userHigh;
  }
  // A single value would give a zero span and no step. 100 becomes 95 to 105, -100 becomes -105 to
  // -95, and 0 becomes -1 to 1. This comes after the user's limits so that equal limits are opened
  // too.
  if (std::fabs(high - low) <= 1e-15 * (std::fabs(low) + std::fabs(high))) {
    const double v = low;
    if (v == 0) {
      low = -1;
      high = 1;
    } else if (v > 0) {
      low = 0.95 * v;
      high = 1.05 * v;
    } else {
      low = 1.05 * v;
      high = 0.95 * v;
    }
  }
  out.low = low;
  out.high = high;
  out.automatic = automatic;
  return out;
}

// When true, the length of the labels limits the tick density. Code 4 is not along a horizontal
// axis, which is why computeAxisRange tries it when level labels leave too few steps.
bool labelsRunAlong(int32_t angleCode, bool horizontal) {
  return horizontal ? angleCode == 0 || angleCode == 7 : angleCode == 1 || angleCode == 13;
}

namespace {

// The first n at which span x 10^n reaches 4 L, and that span (recomputed
// from the rounded ends when rounding out).
double spanReaching(double low, double high, double length, bool roundOutward, int32_t& n) {
  // For 0 to 0.3 on a 2 inch axis the target is 8, so 0.3 grows to 30 and n is 2. A range already
  // long enough leaves n at 0, and chooseTickStep lowers it later. The cap of 400 ends the loop
  // for tiny spans.
  n = 0;
  const double raw = (high - low) * (roundOutward ? 1 : 0.95);
  if (!(raw > 0)) return raw;
  double span = raw;
  while (span < 4 * length && n < 400) {
    span *= 10;
    ++n;
  }
  return span;
}

// Counts units of 10^-n in the range. Rounding out takes whole units at both ends: 0.03 to 0.52 at
// n = 1 gives 6 - 0 = 6.
double spanAt(double low, double high, int32_t n, bool roundOutward) {
  const double scale = std::pow(10.0, n);
  if (roundOutward) return std::ceil(scale * high) - std::floor(scale * low);
  return (high - low) * 0.95 * scale;
}

double labelLengthFor(const AxisRangeRequest& request, double high, double low, double step) {
  return chooseLabelFormat(high, low, step, 0, request.unitsDivisor, request.fixedDecimals).labelLength;
}

}  // namespace

// Places ticks by repeated multiplication instead of a fixed step. The low end must be above zero,
// as it is divided by here. For 3 to 5000 on a 5 inch axis the first tick is 2 and the multiplier
// 10; the top runs 20, 200, 2000, 20000 and is then trimmed to 6000.
double chooseLogTicks(double& low, double& high, const AxisRangeRequest& request, bool roundOutward,
                      AxisRange& out) {
  out.minorCount = 0;
  out.minorStart = 0;
  double length = std::max(request.axisLengthInches, 0.01);
  if (labelsRunAlong(request.angleCode, request.horizontal)) {
    // Long labels along the axis leave it the room of a shorter one.
    int32_t n = 0;
    double span = spanReaching(low, high, length, true, n);
    if (roundOutward) span = spanAt(low, high, n, true);
    if (span > 10 * length) --n;
    const double labelLength = labelLengthFor(request, high, low, std::pow(10.0, -n));
    if (labelLength > 7) {
      length /= 1.6;
    } else if (labelLength > 4) {
      length /= 1.2;
    }
  }
  const double o = (high - low) / low;
  out.step = o / 10;
  // Ticks a factor of 100 apart are used when the decades would be crowded. A length of 0.9 inches
  // sets the limit at 10^3, so data from 1 to 100000 pass it. The length was shortened above for
  // long labels, which brings this on sooner.
  const double multiplier = o > std::pow(10.0, std::min(length / 0.45, 20.0) + 1) ? 100 : 10;
  out.logMultiplier = multiplier;
  double mantissa = low;
  const int32_t exponent = decimalExponent(mantissa);
  double lead = mantissa >= 10 ? 10 : (mantissa >= 5 ? 5 : (mantissa >= 4 ? 4 : (mantissa >= 2 ? 2 : 1)));
  const double first = lead * std::pow(10.0, exponent);
  double top = first;
  int32_t k = 0;
  while (top < high) {
    top *= multiplier;
    ++k;
  }
  // Short: fewer than six steps of the multiplier's root pass the high end.
  const double root = std::sqrt(multiplier);
  double reach = first;
  int32_t rootSteps = 0;
  // From a first tick of 2 with multiplier 10, a high end of 50 is passed after three steps (6.3,
  // 20, 63), so the span is short.
  while (reach <= high && rootSteps < 6) {
    reach *= root;
    ++rootSteps;
  }
  out.shortSpan = reach > high && rootSteps < 6;
  for (int32_t m = 5; m >= 3; --m) {
    const double start = m * multiplier * first / 10;
    if (start < low) {
      out.minorStart = start;
      out.minorCount = m - 1;
      break;
    }
  }
  out.minorReference = first;
  // Trimmed back to the first fraction of the top decade that still
  // covers the data.
  for (int32_t j = 9; j >= (k == 1 ? 3 : 6); --j) {
    const double trimmed = top * (1 - j / 10.0);
    if (trimmed > high) {
      top = trimmed;
      break;
    }
  }
  out.labels = chooseLabelFormatWide(top, first, 0, request.unitsDivisor, request.fixedDecimals);
  const double start = out.minorCount > 0 ? out.minorStart : first;
  if (roundOutward) {
    high = top;
    low = start;
  }
  out.firstTick = start;
  // The step repeats the first tick here; the ticks really advance by logMultiplier, which is what
  // stepsOf uses.
  out.step = start;
  return start;
}

// Finds the power of ten that gives a workable density, then multiplies it. For 3 to 23 on a 4
// inch axis, rounded out with labels not along it, there are 5 units an inch, the multiplier is 2,
// and the range becomes 2 to 24 with its first tick at 2.
double chooseTickStep(double& low, double& high, double& firstTick, const AxisRangeRequest& request,
                      bool logarithmic, bool roundOutward, AxisRange& out) {
  // A logarithmic axis gets decade ticks only when its high end is over 5.5 times the low. 100 to
  // 500 still takes evenly spaced ticks, 100 to 600 does not.
  if (logarithmic && high - low > 4.5 * low) {
    firstTick = chooseLogTicks(low, high, request, roundOutward, out);
    return out.step;
  }
  const double length = std::max(request.axisLengthInches, 0.01);
  const double factor = logarithmic && high > 2 * low ? 1.25 : 1;
  int32_t n = 0;
  spanReaching(low, high, length, roundOutward, n);
  double perInch = spanAt(low, high, n, roundOutward) * factor / length;
  double limit = 13;
  if (labelsRunAlong(request.angleCode, request.horizontal)) {
    // Labels along the axis need room for their characters.
    const double labelLength = labelLengthFor(request, high, low, std::pow(10.0, -n));
    // With one unit per character, a label of 5 allows 9 units an inch; long labels never push the
    // limit below 8.
    limit = std::max(8.0, 14 - labelLength * request.labelCharacterUnits);
  }
  // Each pass makes the unit ten times larger. For 0 to 5000 on 5 inches the density falls from
  // 1000 to 100 to 10, leaving a unit of 100.
  while (perInch > limit) {
    --n;
    perInch = spanAt(low, high, n, roundOutward) * factor / length;
  }
  int32_t d = -n;
  const double multiplier = stepMultiplier(perInch, low, high, std::pow(10.0, d));
  // Very large exponents are worked ten decades down and brought back.
  double rescale = 1;
  while (d > 20) {
    low /= 1e10;
    high /= 1e10;
    d -= 10;
    rescale *= 1e10;
  }
  double step = std::pow(10.0, d) * multiplier;
  // Whole-number data must not get ticks between whole numbers: a step of 2.5 becomes 3 and 0.2
  // becomes 1.
  if (request.integer && !logarithmic && step != std::floor(step)) step = std::ceil(step);
  const double roundedHigh = std::ceil(high / step) * step;
  const double roundedLow = std::floor(low / step) * step;
  if (roundOutward) {
    high = roundedHigh;
    if (logarithmic) {
      const double k = request.barGraph ? 1 : 0;
      const double p = 0.3 + 0.125 * k;
      // The point 0.3 of the logarithmic span below the low end (0.425 for bars). A rounded low
      // end is taken only if it lies above this: for 120 to 400 the point is near 84, so 100 is
      // accepted. Otherwise a small logarithmic margin replaces it, so the plot is not left
      // largely empty.
      const double reach = std::exp(std::log(low) * (1 + p) - std::log(high) * p);
      if (reach < roundedLow && roundedLow > 0) {
        low = roundedLow;
      } else {
        const double q = 0.04 + 0.05 * k;
        low = std::exp(std::log(low) * (1 + q) - std::log(high) * q);
      }
    } else {
      low = roundedLow;
    }
    // A rounded low end of 0 has no logarithm, so the first tick then falls on the low end itself.
    firstTick = roundedLow > 0 || !logarithmic ? roundedLow : low;
  } else {
    firstTick = roundedLow;
    // Ends that are not rounded out need their first tick inside the range: a low end of 3 with
    // step 2 moves it from 2 to 4. The tolerance keeps a tick that misses the low end only by
    // rounding.
    if (low - firstTick > 1e-7 * step) firstTick += step;
  }
  // The ends, first tick and step must all be brought back together. roundedHigh and roundedLow
  // stay in the reduced scale, so the label call multiplies them itself.
  low *= rescale;
  high *= rescale;
  firstTick *= rescale;
  step *= rescale;
  out.labels = chooseLabelFormat(roundedHigh * rescale, roundedLow * rescale, step, 0, request.unitsDivisor,
                                 request.fixedDecimals);
  return step;
}

namespace {

// The digits a value needs before the point, or the decimals after it.
void applyMagnitude(double v, int32_t& digits, int32_t& decimals) {
  if (!(v > 0)) return;
  // The small addition keeps exact powers of ten from falling one place short: 0.01 gives 2
  // decimals, not 3. 250 gives 4 digits, one more than it shows. Both counts are only ever raised.
  const double t = std::log10(v) + 2.5e-8;
  const auto d = static_cast<int32_t>(t);
  if (t >= 0) {
    digits = std::max(digits, d + 2);
  } else {
    decimals = std::max(decimals, 1 - d);
  }
}

// Raises the decimals to those the step shows: the finest power of ten at
// which the step is not whole.
void applyStepDecimals(double step, double scale, int32_t hint, int32_t& digits, int32_t& decimals) {
  // For a step of 0.25, ten times it is 2.5, which is 0.5 from a whole number; 0.5 / 10 = 0.05
  // calls for 2 decimals. A whole step changes nothing.
  double m = hint > 0 ? std::pow(10.0, hint + 1) : 10;
  while (m >= 1) {
    const double product = m * step / scale;
    // Distance to the nearest whole number, so 2.9999999999999996 counts
    // as whole.
    const double r = std::fabs(product - std::round(product));
    if (r / m >= 1e-12) {
      applyMagnitude(r / m, digits, decimals);
      return;
    }
    m /= 10;
  }
}

// Packs the layout into one number. Fixed notation puts the width before the point and the
// decimals after it: 4 digits and 2 decimals give 7.2. Scientific notation gives a value below 1,
// and the tiny term keeps it above zero even without decimals.
double formatCode(int32_t digits, int32_t decimals, bool scientific) {
  if (scientific) return decimals / 99.9999999999999 + 1e-30;
  const int32_t width = digits + decimals + (decimals > 0 ? 1 : 0);
  return width + decimals / 10.0;
}

double endLabelLength(double value, double format, double divisor) {
  std::string label = formatNumber(value / divisor, static_cast<float>(format), 0);
  label.erase(0, label.find_first_not_of(' '));
  // A decimal point counts as half a character, so 12.5 measures 3.5.
  return static_cast<double>(label.size()) - (label.find('.') != std::string::npos ? 0.5 : 0);
}

// The decimals (0 to 4) that show a value brought into 1 to 10.
int32_t significantDecimals(double value) {
  double v = std::fabs(value);
  if (!(v > 0) || !std::isfinite(v)) return 0;
  decimalExponent(v);
  // Makes up for rounding before the digits are cut off, so 2.4999999999 counts as 2.5 and needs 1
  // decimal.
  v += 1e-7;
  const double four = std::trunc(v * 1e4) / 1e4;
  for (int32_t k = 0; k < 4; ++k) {
    const double p = std::pow(10.0, k);
    if (std::fabs(std::trunc(v * p) / p - four) < 1e-9) return k;
  }
  return 4;
}

}  // namespace

// Picks fixed or power-of-ten notation from the larger end, then enough decimals for the step. A
// scale other than 1 is what marks the power-of-ten form, in which digits and decimals are counted
// on the scaled values: 3e12 has scale 1e12.
LabelFormat chooseLabelFormat(double high, double low, double step, int32_t hint, double unitsDivisor,
                              int32_t fixedDecimals) {
  LabelFormat out;
  const double divisor = unitsDivisor != 0 ? unitsDivisor : 1;
  const double h = high / divisor;
  const double l = low / divisor;
  const double s = step / divisor;
  double magnitude = std::max(std::fabs(h), std::fabs(l));
  double scale = 1;
  const double largest = fixedDecimals == 0 ? 1e10 : 1e15;
  if (std::isfinite(magnitude) && magnitude > largest && magnitude > 10) {
    while (magnitude > 10) {
      magnitude /= 10;
      scale *= 10;
    }
  } else if (magnitude > 0 && (magnitude < 1e-6 || (s < 1e-7 && s > 0)) && magnitude < 1) {
    while (magnitude < 1) {
      magnitude *= 10;
      scale /= 10;
    }
  }
  const bool scientific = scale != 1;
  if (scientific) hint = 0;
  int32_t digits = 2;
  int32_t decimals = 0;
  applyMagnitude(std::trunc(std::fabs(h) / scale), digits, decimals);
  applyMagnitude(std::trunc(std::fabs(l) / scale), digits, decimals);
  applyStepDecimals(s, scale, hint, digits, decimals);
  // Zero means automatic; other values are one more than the decimals wanted, so 1 shows none and
  // 3 shows two.
  if (fixedDecimals != 0) decimals = fixedDecimals - 1;
  out.format = formatCode(digits, decimals, scientific);
  out.scale = scale;
  out.decimals = decimals;
  int32_t fineDecimals = decimals;
  // The secondary format resolves a tenth of a step, so it can show values between ticks.
  if (fixedDecimals == 0) applyStepDecimals(s / 10, scale, hint, digits, fineDecimals);
  out.secondary = formatCode(digits, fineDecimals, scientific);
  if (divisor < 0.01 || divisor > 100000 || std::fabs(h) > 100000 || std::fabs(l) > 100000)
    out.secondary = -1002;
  out.labelLength = std::max(endLabelLength(high, out.format, divisor), endLabelLength(low, out.format, divisor));
  if (low < 0 && high > 0) out.labelLength += 1;
  return out;
}

LabelFormat chooseLabelFormatWide(double top, double first, int32_t hint, double unitsDivisor,
                                  int32_t fixedDecimals) {
  // Multiplied ticks have no common step, so the first tick, the smallest, stands in for it: 0.02
  // asks for two decimals.
  if (top < 1e7 && first > 1e-7)
    return chooseLabelFormat(top, first, hint > 0 ? 0 : first, hint, unitsDivisor, fixedDecimals);
  const int32_t k = std::max(significantDecimals(top), significantDecimals(first));
  LabelFormat out = chooseLabelFormat(1e10, 1e10, std::pow(10.0, 9 - k), hint, unitsDivisor, fixedDecimals);
  // Fixed notation would write a first tick far below 1 as 0: such axes
  // take the power-of-ten form with the decimals the ends need.
  if (out.scale == 1 && std::fabs(first) < 0.5 * std::pow(10.0, -out.decimals)) {
    out.format = formatCode(0, k, true);
    out.secondary = -1002;
    out.decimals = k;
  }
  const double divisor = unitsDivisor != 0 ? unitsDivisor : 1;
  // The format came from a placeholder of 1e10, so the length is measured again on the real ends.
  out.labelLength = std::max(endLabelLength(top, out.format, divisor), endLabelLength(first, out.format, divisor));
  return out;
}

namespace {

// Counts the steps that fit up to the high end, with a slight allowance for rounding. From 2 to
// 6000 by tens there are 3 (20, 200, 2000); from 2 to 24 by twos there are 11.
int32_t stepsOf(const AxisRange& r) {
  if (!(r.step > 0)) return 0;
  if (r.logarithmic && r.logMultiplier > 1) {
    int32_t k = 0;
    for (double v = r.firstTick * r.logMultiplier; v <= r.high * 1.00005 && k < 64; v *= r.logMultiplier) ++k;
    return k;
  }
  return static_cast<int32_t>((r.high - r.firstTick) * 1.00005 / r.step);
}

AxisRange computeAxisRangeAt(const AxisRangeRequest& asked, int32_t angleCode) {
  AxisRangeRequest request = asked;
  request.angleCode = angleCode;
  const MarginedRange range = marginedAxisRange(request);
  AxisRange out;
  out.angleCode = angleCode;
  out.logarithmic = range.logarithmic;
  out.dataOutside = range.dataOutside;
  out.rangeMode = request.rangeMode;
  out.userMin = request.userMin;
  out.userMax = request.userMax;
  double low = range.low;
  double high = range.high;
  double first = low;
  request.integer = request.integer && !range.logarithmic;
  // Only an automatic range is rounded out to whole steps; user limits, mode 1 and fixedXY keep
  // their ends, and just the ticks are fitted to them.
  out.step = chooseTickStep(low, high, first, request, range.logarithmic, range.automatic, out);
  if (range.fixedXY) {
    // A twentieth of an inch (0.08 over the data range) on both sides.
    const double length = std::max(request.axisLengthInches, 0.01);
    const double share = (request.rangeMode == 1 ? 0.08 : 0.05) / length;
    if (range.logarithmic && low > 0 && high > 0) {
      const double lnLow = std::log(low);
      const double lnHigh = std::log(high);
      const double by = share * (lnHigh - lnLow);
      low = std::exp(lnLow - by);
      high = std::exp(lnHigh + by);
    } else if (!range.logarithmic) {
      const double by = share * (high - low);
      low -= by;
      high += by;
      // The added space may make room for one more tick: with step 2 and first tick 4, a low end
      // padded down to 1.9 moves the first tick to 2.
      if (first - low > out.step) {
        first -= out.step;
      } else if (low - first > 0.00001 * out.step && out.logMultiplier == 0) {
        first += out.step;
      }
    }
  }
  out.low = low;
  out.high = high;
  out.firstTick = first;
  // Mode 3 is ranged like an automatic request, then handed back as mode 2 with the computed first
  // tick and high end as its limits. alignDualScaleTicks will therefore leave such an axis alone.
  if (request.rangeMode == 3) {
    out.rangeMode = 2;
    out.userMax = high;
    out.userMin = first;
  }
  return out;
}

}  // namespace

AxisRange computeAxisRange(const AxisRangeRequest& given) {
  // Values past the axis's reach draw at its end or beyond, as data outside
  // a user's range do.
  AxisRangeRequest request = given;
  bool beyond = false;
  for (double* v : {&request.low, &request.high, &request.userMin, &request.userMax}) {
    // Values that are not finite pass through unclamped; marginedAxisRange itself turns down such
    // user limits.
    if (!std::isfinite(*v) || std::fabs(*v) <= kAxisReach) continue;
    *v = std::clamp(*v, -kAxisReach, kAxisReach);
    beyond = true;
  }
  // A span of subnormal numbers has no tick step a double can hold: it is
  // drawn as one value, which the margins widen as they widen any other.
  constexpr double kLeastSpan = 1e-300;
  if (request.low < request.high && request.high - request.low < kLeastSpan &&
      std::max(std::fabs(request.low), std::fabs(request.high)) < kLeastSpan)
    request.high = request.low;
  if (request.objectLow <= request.objectHigh) {
    request.objectLow = std::clamp(request.objectLow, -kAxisReach, kAxisReach);
    request.objectHigh = std::clamp(request.objectHigh, -kAxisReach, kAxisReach);
  }
  AxisRange chosen = computeAxisRangeAt(request, request.angleCode);
  if (request.horizontal && request.angleCode == 0 && stepsOf(chosen) <= 2) {
    // Too few steps with level labels: turned labels may allow more.
    const AxisRange turned = computeAxisRangeAt(request, 4);
    // Code 7 falls under the same label limit as 0, so this fallback gives the same ticks and
    // changes only the angle.
    chosen = stepsOf(turned) > stepsOf(chosen) ? turned : computeAxisRangeAt(request, 7);
  }
  // Data past the reach are clipped at the frame.
  if (beyond) chosen.dataOutside = true;
  return chosen;
}

// Gives both scales the same number of steps by extending the one with fewer, in turn at the top
// and the bottom. 0 to 6 by twos against a scale of 5 steps grows to 8, then, as the bottom rests
// on zero, to 10.
void alignDualScaleTicks(AxisRange& first, AxisRange& second) {
  if (first.logarithmic || second.logarithmic) return;
  if (first.rangeMode == 1 || first.rangeMode == 2 || second.rangeMode == 1 || second.rangeMode == 2) return;
  if (first.step <= 0 || second.step <= 0) return;
  auto steps = [](const AxisRange& a) {
    return static_cast<int32_t>((a.high - a.firstTick) * 1.00005 / a.step);
  };
  const int32_t a = steps(first);
  const int32_t b = steps(second);
  if (a == b) return;
  AxisRange& shorter = a < b ? first : second;
  int32_t missing = std::abs(a - b);
  bool atTop = true;
  const double s = shorter.step;
  while (missing-- > 0) {
    bool top = atTop;
    // Neither end is carried across zero.
    if (top && shorter.high <= 0 && shorter.high >= -0.001 * s) top = false;
    if (!top && shorter.firstTick >= 0 && shorter.firstTick <= 0.001 * s) top = true;
    if (top) {
      shorter.high += s;
    } else {
      shorter.firstTick -= s;
    }
    atTop = !atTop;
  }
  // The steps were counted from the first tick, so the range must begin there for the two sets of
  // ticks to line up.
  shorter.low = shorter.firstTick;
}

// Coordinates grow downwards, so a positive difference means the second series dips below the top
// of the first: 150 against 120 overlaps by 30. Neighbouring observations are compared too, since
// lines between them can cross, but with two points of leeway. The result is never negative.
double dualScaleOverlap(const std::vector<double>& highest, const std::vector<double>& lowest, double point) {
  const size_t n = std::min(highest.size(), lowest.size());
  double overlap = 0;
  for (size_t k = 0; k < n; ++k) {
    overlap = std::max(overlap, lowest[k] - highest[k]);
    if (k > 0) {
      overlap = std::max(overlap, lowest[k - 1] - highest[k] - 2 * point);
      overlap = std::max(overlap, lowest[k] - highest[k - 1] - 2 * point);
    }
  }
  return overlap;
}

// Both scales shrink by the band g, so the overlap shrinks with them; g is solved to leave a gap
// of 7 points. An overlap of 100 on a height of 400 with 1 pixel a point gives 85.6: the overlap
// becomes 78.6 and 7 remain. The height must be above zero.
double dualScaleBand(double overlap, double plotHeight, double point) {
  return (overlap + 7 * point) / (overlap / plotHeight + 1);
}

}  // namespace tamrix
