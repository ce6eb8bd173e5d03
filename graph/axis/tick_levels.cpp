/*
 * Turns a sample's calendar and the room along the axis into unit and step pairs for ticks, labels
 * and grid lines. chooseDateLevels widens the minor level through nextCoarserStep until a period
 * has room, starts automatic labels from that result, then fits the minor ticks back to the
 * labels. chooseGridLevel follows, because it reads the finished label rows. No state is kept
 * between calls: sample facts and label measurements come through callbacks, and labelSpacing is
 * called before labelWidth, which measures the current labels. Unit codes grow from coarse to
 * fine, so a smaller code is a coarser unit.
 */
#include "graph/axis/tick_levels.h"

#include <algorithm>
#include <cmath>

namespace tamrix {

// Intermediate units are skipped: days and weeks go under months, months and quarters under years.
// Annual and undated units give kUnitNone, which callers take as no second row.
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

// Moves one stage per call, so the caller can measure again in between. With one observation a
// minute and a span of 3 hours, minute steps run 1, 5, 10, 20, and then the unit becomes the hour
// with step 1.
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
    // A ratio of 0 passes none of the factor tests below, which leaves the choice to the span.
    const double ratio = here > 0 ? sample.observationsPerPeriod(coarser, 1) / here : 0;
    for (int32_t f : {5, 2, 3, 7, 11}) {
      const double q = ratio / f;
      // The quotient must exceed 1, so a step stops short of filling the whole coarser period. The
      // tolerance absorbs rounding in the divisions.
      if (q > 1 && std::fabs(q - std::round(q)) < 1e-9) {
        step *= f;
        return;
      }
    }
  }
  // A step of 1 gives way only when more than two coarser periods are spanned, an enlarged step
  // already at one. Doubling otherwise keeps the step growing, so the caller's width loop
  // advances.
  if (span > (step == 1 ? 2 : 0)) {
    unit = coarser;
    step = 1;
    return;
  }
  step *= 2;
}

// Overwrites both arguments, and a new unit restarts at step 1. With force each call changes the
// unit; without it some units first offer a larger step.
void nextCoarserStep(int32_t& unit, int32_t& step, const SampleCalendar& sample, bool force) {
  switch (unit) {
    case kUnitAnnual:
    case kUnitUndated:
      // kUnitNone makes chooseLevelStep keep the unit it had and climb the decade ladder.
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
      // Two-week steps are offered only when the sample itself is weekly; weeks reached from daily
      // data go straight to months.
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

// k counts in threes: the quotient gives the power of ten, the remainder the rung within it. For h
// = 4 the steps from k = 1 are 8, 20, 40, 100, 200.
int32_t decadeLadderStep(int32_t k, int32_t h) {
  int64_t p = 1;
  for (int32_t i = 0; i < k / 3; ++i) p *= 10;
  int64_t s = p * h;
  if (k % 3 == 1) {
    s = s < 10 ? 2 * s : s * 25 / 10;
  } else if (k % 3 == 2) {
    s = 5 * p * h;
  }
  // Cuts down to a multiple of h, so the ladder stays on the original steps: h = 15 with k = 1
  // gives 30. The max avoids a modulus of zero.
  s -= s % std::max(h, 1);
  return static_cast<int32_t>(std::min<int64_t>(s, INT32_MAX));
}

double crowdedSpacingFactor(int32_t n, int32_t g, int32_t rangeLength, bool padsExcluded) {
  if (n < 1 || g < 3 || padsExcluded || n >= 10 * g) return 0;
  const double boost = std::min(10.0 / n + 1, 2.0);
  const double reach = std::min<double>(rangeLength, n + 5.0 * g);
  return boost * n / (g + reach + n);
}

// Starts from the level's own unit, or the sample's when unset. Width and minimum are renewed
// together, since the minimum can depend on the unit. If no ladder step fits, the last step is
// kept, so the returned width can be below the minimum.
double chooseLevelStep(TickLevel& level, const SampleCalendar& sample, double observationSpacing,
                       bool labelLevel, const std::function<double(int32_t unit)>& minimumSpacing) {
  int32_t unit = level.unit != kUnitNone ? level.unit : sample.unit;
  int32_t step = unit == kUnitUndated ? 1 : std::max(level.step, 1);
  const bool crowded = sample.crowdedFactor > 0;
  const double crowdedSpacing = crowded ? observationSpacing * sample.crowdedFactor : observationSpacing;
  auto perPeriod = [&](int32_t u, int32_t s) {
    return sample.observationsPerPeriod ? sample.observationsPerPeriod(u, s) : s;
  };
  // A crowded sample measures its periods at the crowded spacing; the
  // sample's own step only when one of its periods holds several
  // observations.
  auto widthOf = [&](int32_t u, int32_t s) { return perPeriod(u, s) * crowdedSpacing; };
  double m = minimumSpacing(unit);
  const double own = perPeriod(unit, step);
  double w = own * (crowded && own > 1 ? crowdedSpacing : observationSpacing);
  while (w < m) {
    int32_t u = unit;
    int32_t s = step;
    // Tick levels force a unit change each time, while labels may stop at a larger step in
    // between.
    nextCoarserStep(u, s, sample, !labelLevel);
    if (u == kUnitNone) {
      // Past the coarsest unit: whole multiples of the last step.
      const int32_t h = step;
      // Ticks skip the first rung: from a step of 1 they try 5, 10, 25, while labels try 2 first.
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

// Within one unit the minor step rises to the next divisor of the label step: 4 under labels every
// 10 becomes 5, while 6 becomes 10, coincides with the labels and is turned off.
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

// A custom label step is kept as given and only its ticks adapt. With step 12, spacing 2 and
// minimum 5, halving gives 6 and then 3, so ticks stand 6 units apart.
ObservationSteps chooseObservationSteps(double spacing, double e, int32_t customStep) {
  ObservationSteps out;
  if (customStep > 0) {
    out.label = customStep;
    if (e < spacing) {
      out.tick = 1;
      return out;
    }
    // Each division is made only if the result still spans more than e, and b remains a divisor of
    // the label step, so ticks fall on every label.
    int32_t b = customStep;
    while (b % 5 == 0 && b * spacing > 5 * e) b /= 5;
    while (b % 2 == 0 && b * spacing > 2 * e) b /= 2;
    while (b % 3 == 0 && b * spacing > 3 * e) b /= 3;
    out.tick = b;
    return out;
  }
  int32_t c = 1;
  if (spacing < e) {
    // The ladder reaches its INT32_MAX cap within these rounds, so the loop ends for a tiny
    // spacing too; TimeScaleObject::chooseSteps limits the label step to the observation count.
    for (int32_t k = 1; k < 40; ++k) {
      c = decadeLadderStep(k, 1);
      if (c * spacing >= e) break;
    }
  }
  out.label = c;
  out.tick = c;
  return out;
}

// Above 0.36 points the line width counts at only a sixth of its growth, and its share is at least
// 1.2. For s = 4 and l = 0.75, c is 1.7 and the sum 10.22, giving 10, or 11 when exported.
int32_t minimumTickSpacing(double s, double l, bool exported) {
  const double u = std::min(l, l / 6 + 0.3);
  const double c = std::max(u * s, 1.2);
  return static_cast<int32_t>(1.2 * s + 1 + 2.6 * c + (exported ? 1 : 0));
}

}  // namespace tamrix

namespace tamrix {

bool twoRowLabelsPossible(bool allowed, int32_t includedCount, int32_t sampleUnit, int32_t formatMode) {
  return allowed && includedCount > 4 && sampleUnit != kUnitUndated && sampleUnit != kUnitAnnual &&
         sampleUnit != kUnitNone && formatMode < 10;
}

namespace {

double periodWidth(const SampleCalendar& sample, int32_t unit, int32_t step, double spacing) {
  return (sample.observationsPerPeriod ? sample.observationsPerPeriod(unit, step) : step) * spacing;
}

// Without the callback the answer is 0, so tests for at most four periods pass and the grid
// searches find nothing.
int32_t spanned(const SampleCalendar& sample, int32_t unit) {
  return sample.periodsSpanned ? sample.periodsSpanned(unit) : 0;
}

// Keeps the step at 1 or more, since steps serve as divisors later.
void setLevel(TickLevel& level, int32_t unit, int32_t step) {
  level.unit = unit;
  level.step = std::max(step, 1);
}

}  // namespace

// Serves the modes that name a unit: the step is taken as asked, without a search for room, and
// the labels are fitted to it.
double setLabelLevel(DateLevels& levels, int32_t unit, int32_t step, const DateAxisRequest& request,
                     const SampleCalendar& sample, double spacing) {
  if (unit == kUnitDay) unit = sample.dayUnit;
  setLevel(levels.level[2], unit, step);
  levels.twoRow = false;
  if (request.twoRowPossible && unit != kUnitAnnual) {
    const int32_t second = coarserLabelUnit(unit);
    if (second != kUnitNone) {
      // Filled before the decision, so this level can hold a unit while twoRow is false; check
      // twoRow before reading it.
      setLevel(levels.level[3], second, 1);
      levels.twoRow = spanned(sample, second) <= 4;
    }
  }
  // The returned width is dropped. The call sets the labels up for this unit and row count before
  // labelWidth measures them.
  if (request.labelSpacing) request.labelSpacing(unit, true, levels.twoRow);
  const double w = periodWidth(sample, unit, levels.level[2].step, spacing);
  levels.labelPeriodWidth = w;
  if (!levels.twoRow && unit == kUnitAnnual && request.labelWidth && 3.2 * request.labelWidth() < w) {
    levels.fourDigit = true;
    return w;
  }
  if (request.fitAngle) request.fitAngle(w);
  return w;
}

// The order matters: minor ticks, labels, the refit of the minor ticks, then the drawing kinds,
// which compare the fitted levels.
DateLevels chooseDateLevels(const DateAxisRequest& request, const SampleCalendar& sample, double spacing) {
  DateLevels out;
  TickLevel* lv = out.level;
  lv[0].kind = 2;
  lv[2].kind = 1;
  setLevel(lv[0], sample.unit, sample.unit == kUnitUndated ? 1 : request.unitsPerObservation);
  const double e = request.tickSpacing;
  chooseLevelStep(lv[0], sample, spacing, false, [e](int32_t) { return e; });
  const int32_t steps = std::max(request.labelSteps, 1);
  auto labelSpacing = [&request](bool gap, bool twoRow) {
    // Each search gets its own closure, so first marks its starting unit. With charHeight 10,
    // two-row labels without the gap add 6 there, by integer division, and 10 for later units.
    return [&request, gap, twoRow, first = true](int32_t unit) mutable {
      double m = request.labelSpacing ? request.labelSpacing(unit, gap, twoRow) : 0.0;
      if (!gap) m += first ? (2 * request.charHeight) / (twoRow ? 3 : 2) : request.charHeight;
      first = false;
      return m;
    };
  };
  bool direct = true;
  if (lv[0].unit == kUnitUndated && request.mode >= 2) {
    direct = false;  // an undated axis has no calendar steps: chosen like automatic ones
  }
  switch (direct ? request.mode : 0) {
    case 4: setLabelLevel(out, kUnitAnnual, steps, request, sample, spacing); break;
    case 5: setLabelLevel(out, kUnitQuarterly, steps, request, sample, spacing); break;
    case 6: setLabelLevel(out, kUnitMonthly, steps, request, sample, spacing); break;
    case 7: setLabelLevel(out, sample.dayUnit, steps, request, sample, spacing); break;
    case 8: setLabelLevel(out, kUnitHour, steps, request, sample, spacing); break;
    case 2: setLabelLevel(out, sample.unit, 1, request, sample, spacing); break;
    case 3:
      setLabelLevel(out, sample.unit, request.unitsPerObservation * steps, request, sample, spacing);
      break;
    default: {
      // Automatic and endpoints only.
      if (request.twoRowPossible) {
        out.twoRow = true;
        // Starting from the tick level keeps labels from coming out finer than the ticks. The
        // level is reset before each search because chooseLevelStep overwrites it.
        lv[2].unit = lv[0].unit;
        lv[2].step = lv[0].step;
        out.labelPeriodWidth = chooseLevelStep(lv[2], sample, spacing, true, labelSpacing(false, true));
        if (lv[2].unit == kUnitAnnual) out.twoRow = false;
        if (out.twoRow) {
          const int32_t second = coarserLabelUnit(lv[2].unit);
          if (second == kUnitNone) {
            out.twoRow = false;
          } else {
            setLevel(lv[3], second, 1);
          }
        }
      }
      if (!out.twoRow) {
        lv[2].unit = lv[0].unit;
        lv[2].step = lv[0].step;
        out.labelPeriodWidth = chooseLevelStep(lv[2], sample, spacing, true, labelSpacing(true, false));
        // Fewer than three labels, such as 8 quarters at step 4, bring a second search without the
        // gap, which may settle on a finer step.
        const int32_t count = spanned(sample, lv[2].unit) / std::max(lv[2].step, 1);
        if (static_cast<int32_t>(count * request.density) < 3) {
          lv[2].unit = lv[0].unit;
          lv[2].step = lv[0].step;
          out.labelPeriodWidth = chooseLevelStep(lv[2], sample, spacing, true, labelSpacing(false, false));
        }
      }
      if (request.labelSpacing) request.labelSpacing(lv[2].unit, false, out.twoRow);
      if (lv[2].unit == kUnitAnnual && request.labelWidth &&
          3.2 * request.labelWidth() < out.labelPeriodWidth && (request.padsExcluded || request.segments < 2))
        out.fourDigit = true;
      break;
    }
  }
  // This may move the minor level to the label unit, so it must come before the comparisons below.
  fitMinorTicks(lv[0], lv[2], sample);
  if (lv[2].step > 1) {
    if (lv[2].unit == lv[0].unit) {
      lv[1].kind = 0;
      if (lv[2].step < 4) lv[0].kind = lv[2].kind = 3;
    } else {
      // Marks the single periods between labels: with quarterly ticks and labels every 5 years,
      // this level marks each year.
      setLevel(lv[1], lv[2].unit, 1);
      lv[1].kind = 1;
    }
  }
  if (request.minorTicksOff || (lv[0].unit == lv[2].unit && lv[0].step == lv[2].step)) {
    if (lv[0].kind == 2) lv[0].kind = 0;
    if (lv[1].kind != 0) lv[1].kind = 3;
    lv[2].kind = 3;
  }
  // Endpoint labels skip the row kinds and the centring, which leaves obsPerLabelPeriod at 0.
  if (request.mode == 1) return out;
  if (out.twoRow) {
    lv[3].kind = 1;
    if (lv[0].kind != 0) lv[0].kind = 2;
    if (lv[2].unit == lv[0].unit || lv[0].kind == 0) lv[2].kind = 2;
  }
  if (request.labelsStartPeriods) return out;
  if (request.autoPositioning && lv[2].unit >= kUnitTwiceMonthly && lv[2].unit <= kUnitWeekly) {
    out.obsPerLabelPeriod = 0;
  } else if (lv[2].step <= 2 && lv[2].unit < sample.unit && sample.observationsPerPeriod) {
    out.obsPerLabelPeriod = static_cast<int32_t>(std::lround(sample.observationsPerPeriod(lv[2].unit, 1)));
  }
  return out;
}

// Explicit choices return at once. The automatic one tries the second label row, then single label
// periods, then a coarser unit with few periods, and otherwise follows the labels, thinned when
// they are many.
TickLevel chooseGridLevel(const DateLevels& levels, int32_t choice, int32_t gridSteps, const SampleCalendar& sample,
                          double density, int32_t unitsPerObservation, int32_t includedCount,
                          bool byObservationCount) {
  TickLevel grid;
  grid.kind = 1;
  const int32_t n = std::max(gridSteps, 1);
  switch (choice) {
    case 2: setLevel(grid, sample.unit, n * std::max(unitsPerObservation, 1)); return grid;
    case 3: setLevel(grid, kUnitAnnual, n); return grid;
    case 4: setLevel(grid, kUnitQuarterly, n); return grid;
    case 5: setLevel(grid, kUnitMonthly, n); return grid;
    case 6: setLevel(grid, sample.dayUnit, n); return grid;
    case 7: setLevel(grid, kUnitHour, n); return grid;
    default: break;
  }
  const TickLevel& labels = levels.level[2];
  if (levels.twoRow && spanned(sample, levels.level[3].unit) > 1) {
    grid.unit = levels.level[3].unit;
    grid.step = levels.level[3].step;
    return grid;
  }
  grid.unit = labels.unit;
  grid.step = labels.step;
  const bool fine = sample.unit >= kUnitHour && sample.unit <= kUnitSecond;
  int32_t labelCount = 0;
  if (byObservationCount) {
    labelCount = includedCount / std::max(labels.step, 1);
  } else if (!(labels.unit == kUnitUndated && sample.unit != kUnitUndated)) {
    labelCount = static_cast<int32_t>(spanned(sample, labels.unit) / std::max(labels.step, 1) * density);
    const auto count = [&](int32_t unit, int32_t step) {
      return static_cast<int32_t>(spanned(sample, unit) / std::max(step, 1) * density);
    };
    // Labels every 2 quarters over 8 quarters get a line at each quarter.
    if (labels.step > 1 && labels.unit != kUnitAnnual && labels.unit != kUnitUndated) {
      const int32_t j = count(labels.unit, 1);
      if (j >= 3 && j <= 9) {
        setLevel(grid, labels.unit, 1);
        return grid;
      }
    }
    // The first coarser unit with a handful of periods.
    for (int32_t unit = sample.unit, step = 100; unit != kUnitNone && unit != kUnitUndated;) {
      const int32_t j = count(unit, 1);
      const int32_t most = unit == sample.unit ? 8 : 10;
      if (j < most && j > (fine ? 0 : 3)) {
        setLevel(grid, unit, 1);
        return grid;
      }
      if (unit == kUnitAnnual) break;
      nextCoarserStep(unit, step, sample, false);
      if (unit != kUnitAnnual && unit != kUnitNone) step = 100;
    }
    if (labelCount < 2) {
      int32_t unit = sample.unit;
      int32_t step = std::max(unitsPerObservation, 1);
      // Walks again from the real observation step, so enlarged steps are tried too, and gives up
      // once fewer than two lines would remain.
      for (int32_t guard = 0; guard < 64 && unit != kUnitNone; ++guard) {
        const int32_t j = count(unit, step);
        if (j < 2) break;
        if (j < 10 && j > (fine ? 0 : 3)) {
          setLevel(grid, unit, step);
          return grid;
        }
        nextCoarserStep(unit, step, sample, false);
      }
    }
  }
  // Thins the lines against the labels: 60 labels get about 6 lines, 20 labels about 10.
  if (labelCount >= 51) {
    grid.step = labels.step * 10;
  } else if (labelCount >= 11) {
    grid.step = labels.step * 2;
  }
  return grid;
}

}  // namespace tamrix
