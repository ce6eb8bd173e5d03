#include "graph/axes/axis_scaling.h"

#include <algorithm>
#include <cmath>

#include "graph/axes/layout_numerics.h"

namespace tamrix {

namespace {

bool sameSign(double a, double b) { return (a >= 0) == (b >= 0); }

// The extra range a step adds at both ends when the range is rounded out.
double extraRange(double low, double high, double step) { return periodOffset(high, low, step); }

}  // namespace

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
  if (density / multiplier < 1.35 && multiplier > 1) multiplier /= 2;
  return multiplier;
}

MarginedRange marginedAxisRange(const AxisRangeRequest& request) {
  MarginedRange out;
  out.logarithmic = request.logarithmic;
  bool hasUser = request.rangeMode == 2 && std::isfinite(request.userMin) && std::isfinite(request.userMax) &&
                 request.userMax >= request.userMin;
  double userLow = request.userMin;
  double userHigh = request.userMax;
  if (hasUser && userLow <= 0) out.logarithmic = false;

  double low = request.low;
  double high = request.high;
  if (low > high) {
    low = 0.9;
    high = 1.1;
  }
  if (request.rangeMode == 1) {
    hasUser = true;
    userLow = low;
    userHigh = high;
  }
  const bool automatic = !hasUser && request.rangeMode != 1;
  double fraction = 0;
  if (automatic) {
    fraction = 0.008 * request.marginBase;
    if (request.barValueAxis) fraction = (request.wideBarMargin ? 0.1 : 0.01) * request.marginBase;
  } else if (request.rangeMode != 1) {
    fraction = 0.00001 * request.marginBase;
  }
  const bool integer = request.integer && !out.logarithmic;
  double margin = fraction * (high - low);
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
    const double logMargin = std::exp(std::log(low) + std::fabs(std::log(low) * 0.008)) - low;
    if (logMargin <= margin) lowMargin = logMargin;
  }
  const double lowered = low - lowMargin;
  if (sameSign(low, lowered) && !(low == 0 && lowered < 0)) {
    low = lowered;
  } else if (!out.logarithmic) {
    low = 0;
  }
  if (!automatic) {
    if (request.low <= request.high && (request.low < userLow || request.high > userHigh))
      out.dataOutside = true;
    low = userLow;
    high = userHigh;
  }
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

double chooseLogTicks(double& low, double& high, double axisLengthInches, bool roundOutward, AxisRange& out) {
  out.minorCount = 0;
  out.minorStart = 0;
  const double o = (high - low) / low;
  out.step = o / 10;
  const double multiplier = o > std::pow(10.0, std::min(axisLengthInches / 0.45, 20.0) + 1) ? 100 : 10;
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
  for (int32_t m = 5; m >= 3; --m) {
    const double start = m * multiplier * first / 10;
    if (start < low) {
      out.minorStart = start;
      out.minorCount = m - 1;
      break;
    }
  }
  // Trimmed back to the first fraction of the top decade that still
  // covers the data.
  for (int32_t j = 9; j >= (k == 1 ? 3 : 6); --j) {
    const double trimmed = top * (1 - j / 10.0);
    if (trimmed > high) {
      top = trimmed;
      break;
    }
  }
  const double start = out.minorCount > 0 ? out.minorStart : first;
  if (roundOutward) {
    high = top;
    low = start;
  }
  out.firstTick = start;
  out.step = start;
  return start;
}

double chooseTickStep(double& low, double& high, double& firstTick, double axisLengthInches, bool integer,
                      bool logarithmic, bool roundOutward, bool barGraph, AxisRange* logTicks) {
  if (logarithmic && high - low > 4.5 * low && logTicks != nullptr) {
    firstTick = chooseLogTicks(low, high, axisLengthInches, roundOutward, *logTicks);
    return logTicks->step;
  }
  const double length = std::max(axisLengthInches, 0.01);
  const double factor = logarithmic && high > 2 * low ? 1.25 : 1;
  auto spanAt = [&](int32_t n) {
    const double scale = std::pow(10.0, n);
    if (roundOutward) return std::ceil(scale * high) - std::floor(scale * low);
    return (high - low) * (roundOutward ? 1 : 0.95) * scale;
  };
  int32_t n = 0;
  const double raw = (high - low) * (roundOutward ? 1 : 0.95);
  if (raw > 0) {
    double span = raw;
    while (span < 4 * length) {
      span *= 10;
      ++n;
    }
  }
  double perInch = spanAt(n) * factor / length;
  while (perInch > 13) {
    --n;
    perInch = spanAt(n) * factor / length;
  }
  const double unit = std::pow(10.0, -n);
  double step = unit * stepMultiplier(perInch, low, high, unit);
  if (integer && step != std::floor(step)) step = std::ceil(step);
  const double roundedHigh = std::ceil(high / step) * step;
  const double roundedLow = std::floor(low / step) * step;
  if (roundOutward) {
    high = roundedHigh;
    if (logarithmic) {
      const double k = barGraph ? 1 : 0;
      const double p = 0.3 + 0.125 * k;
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
    firstTick = roundedLow > 0 || !logarithmic ? roundedLow : low;
  } else {
    firstTick = roundedLow;
    if (low - firstTick > 1e-7 * step) firstTick += step;
  }
  return step;
}

namespace {

// The digits a value needs before the point, or the decimals after it.
void applyMagnitude(double v, int32_t& digits, int32_t& decimals) {
  if (!(v > 0)) return;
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

double formatCode(int32_t digits, int32_t decimals, bool scientific) {
  if (scientific) return decimals / 99.9999999999999 + 1e-30;
  const int32_t width = digits + decimals + (decimals > 0 ? 1 : 0);
  return width + decimals / 10.0;
}

}  // namespace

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
  if (fixedDecimals != 0) decimals = fixedDecimals - 1;
  out.format = formatCode(digits, decimals, scientific);
  out.scale = scale;
  out.decimals = decimals;
  int32_t fineDecimals = decimals;
  if (fixedDecimals == 0) applyStepDecimals(s / 10, scale, hint, digits, fineDecimals);
  out.secondary = formatCode(digits, fineDecimals, scientific);
  if (divisor < 0.01 || divisor > 100000 || std::fabs(h) > 100000 || std::fabs(l) > 100000)
    out.secondary = -1002;
  return out;
}

AxisRange computeAxisRange(const AxisRangeRequest& request) {
  const MarginedRange range = marginedAxisRange(request);
  AxisRange out;
  out.logarithmic = range.logarithmic;
  out.dataOutside = range.dataOutside;
  out.rangeMode = request.rangeMode;
  out.userMin = request.userMin;
  out.userMax = request.userMax;
  double low = range.low;
  double high = range.high;
  double first = low;
  out.step = chooseTickStep(low, high, first, request.axisLengthInches, request.integer && !range.logarithmic,
                            range.logarithmic, range.automatic, request.barGraph, &out);
  out.low = low;
  out.high = high;
  out.firstTick = first;
  if (request.rangeMode == 3) {
    out.rangeMode = 2;
    out.userMax = high;
    out.userMin = first;
  }
  return out;
}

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
  shorter.low = shorter.firstTick;
}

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

double dualScaleBand(double overlap, double plotHeight, double point) {
  return (overlap + 7 * point) / (overlap / plotHeight + 1);
}

}  // namespace tamrix
