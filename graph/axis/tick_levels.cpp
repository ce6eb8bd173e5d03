#include "graph/axis/tick_levels.h"

#include <algorithm>
#include <cmath>

namespace tamrix {

int32_t coarserLabelUnit(int32_t unit) {
  switch (unit) {
    case kUnitSemiannual:
    case kUnitQuarterly:
    case kUnitMonthly:
    case kUnitTwiceMonthly: return kUnitAnnual;
    case kUnitTenDay:
    case kUnitFortnightly:
    case kUnitWeekly:
    case kUnitBusinessDay:
    case kUnitDay: return kUnitMonthly;
    case kUnitHour: return kUnitDay;
    case kUnitMinute: return kUnitHour;
    case kUnitSecond: return kUnitMinute;
    default: break;
  }
  return kUnitNone;
}

void nextIntradayStep(int32_t& unit, int32_t coarser, int32_t& step, const SampleCalendar& sample,
                      bool force) {
  if (force) {
    unit = coarser;
    step = 1;
    return;
  }
  const int32_t span = sample.periodsSpanned ? sample.periodsSpanned(coarser) : 0;
  if (span >= 6) {
    unit = coarser;
    step = 1;
    return;
  }
  if (sample.observationsPerPeriod) {
    const double here = sample.observationsPerPeriod(unit, step);
    const double ratio = here > 0 ? sample.observationsPerPeriod(coarser, 1) / here : 0;
    for (int32_t f : {5, 2, 3, 7, 11}) {
      const double q = ratio / f;
      if (q > 1 && std::fabs(q - std::round(q)) < 1e-9) {
        step *= f;
        return;
      }
    }
  }
  if (span > (step == 1 ? 2 : 0)) {
    unit = coarser;
    step = 1;
    return;
  }
  step *= 2;
}

void nextCoarserStep(int32_t& unit, int32_t& step, const SampleCalendar& sample, bool force) {
  switch (unit) {
    case kUnitAnnual:
    case kUnitUndated:
      unit = kUnitNone;
      step = 1;
      return;
    case kUnitSemiannual:
    case kUnitQuarterly:
      unit = kUnitAnnual;
      step = 1;
      return;
    case kUnitMonthly:
      unit = kUnitQuarterly;
      step = 1;
      return;
    case kUnitTwiceMonthly:
    case kUnitTenDay:
      unit = kUnitMonthly;
      step = 1;
      return;
    case kUnitFortnightly:
      if (!force && step < 2) {
        step *= 2;
      } else {
        unit = kUnitQuarterly;
        step = 1;
      }
      return;
    case kUnitWeekly:
      if (sample.unit == kUnitWeekly && !force && step < 2) {
        step *= 2;
      } else {
        unit = kUnitMonthly;
        step = 1;
      }
      return;
    case kUnitBusinessDay:
      if (step == 1 && !force) {
        step = 2;
      } else {
        unit = kUnitWeekly;
        step = 1;
      }
      return;
    case kUnitDay:
      if (step == 1 && !force && sample.regularWeek) {
        step = 2;
      } else {
        unit = kUnitWeekly;
        step = 1;
      }
      return;
    case kUnitHour: nextIntradayStep(unit, sample.dayUnit, step, sample, force); return;
    case kUnitMinute: nextIntradayStep(unit, kUnitHour, step, sample, force); return;
    case kUnitSecond: nextIntradayStep(unit, kUnitMinute, step, sample, force); return;
    default: break;
  }
  unit = kUnitNone;
  step = 1;
}

int32_t decadeLadderStep(int32_t k, int32_t h) {
  int64_t p = 1;
  for (int32_t i = 0; i < k / 3; ++i) p *= 10;
  int64_t s = p * h;
  if (k % 3 == 1) {
    s = s < 10 ? 2 * s : s * 25 / 10;
  } else if (k % 3 == 2) {
    s = 5 * p * h;
  }
  s -= s % std::max(h, 1);
  return static_cast<int32_t>(std::min<int64_t>(s, INT32_MAX));
}

double chooseLevelStep(TickLevel& level, const SampleCalendar& sample, double observationSpacing,
                       bool labelLevel, const std::function<double(int32_t unit)>& minimumSpacing) {
  int32_t unit = level.unit != kUnitNone ? level.unit : sample.unit;
  int32_t step = unit == kUnitUndated ? 1 : std::max(level.step, 1);
  auto widthOf = [&](int32_t u, int32_t s) {
    return (sample.observationsPerPeriod ? sample.observationsPerPeriod(u, s) : s) * observationSpacing;
  };
  double m = minimumSpacing(unit);
  double w = widthOf(unit, step);
  while (w < m) {
    int32_t u = unit;
    int32_t s = step;
    nextCoarserStep(u, s, sample, !labelLevel);
    if (u == kUnitNone) {
      // Past the coarsest unit: whole multiples of the last step.
      const int32_t h = step;
      for (int32_t k = labelLevel ? 1 : 2; k < 40; ++k) {
        const int32_t ladder = decadeLadderStep(k, h);
        const double lw = widthOf(unit, ladder);
        if (lw >= m) {
          step = ladder;
          w = lw;
          break;
        }
      }
      break;
    }
    unit = u;
    step = s;
    m = minimumSpacing(unit);
    w = widthOf(unit, step);
  }
  level.unit = unit;
  level.step = step;
  return w;
}

void fitMinorTicks(TickLevel& minor, const TickLevel& labels, const SampleCalendar& sample) {
  if (minor.unit == kUnitWeekly && labels.unit != kUnitNone && labels.unit <= kUnitFortnightly) {
    // Weeks do not divide months or anything coarser.
    minor.kind = 0;
    return;
  }
  if (labels.unit < minor.unit) return;
  if (minor.unit < labels.unit) {
    double inOne = 1;
    if (sample.observationsPerPeriod) {
      const double fine = sample.observationsPerPeriod(labels.unit, 1);
      inOne = fine > 0 ? sample.observationsPerPeriod(minor.unit, 1) / fine : 1;
    }
    minor.unit = labels.unit;
    minor.step = std::max(1, static_cast<int32_t>(0.9 * inOne * labels.step));
    return;
  }
  if (minor.step >= labels.step) return;
  int32_t divisor = labels.step;
  for (int32_t d = std::max(minor.step, 1); d <= labels.step; ++d) {
    if (labels.step % d == 0) {
      divisor = d;
      break;
    }
  }
  if (divisor != minor.step) minor.step = divisor;
  if (divisor == labels.step) minor.kind = 0;
}

ObservationSteps chooseObservationSteps(double spacing, double e, int32_t customStep) {
  ObservationSteps out;
  if (customStep > 0) {
    out.label = customStep;
    if (e < spacing) {
      out.tick = 1;
      return out;
    }
    int32_t b = customStep;
    while (b % 5 == 0 && b * spacing > 5 * e) b /= 5;
    while (b % 2 == 0 && b * spacing > 2 * e) b /= 2;
    while (b % 3 == 0 && b * spacing > 3 * e) b /= 3;
    out.tick = b;
    return out;
  }
  int32_t c = 1;
  if (spacing < e) {
    for (int32_t k = 1; k < 40; ++k) {
      c = decadeLadderStep(k, 1);
      if (c * spacing >= e) break;
    }
  }
  out.label = c;
  out.tick = c;
  return out;
}

int32_t minimumTickSpacing(double s, double l, bool exported) {
  const double u = std::min(l, l / 6 + 0.3);
  const double c = std::max(u * s, 1.2);
  return static_cast<int32_t>(1.2 * s + 1 + 2.6 * c + (exported ? 1 : 0));
}

}  // namespace tamrix
