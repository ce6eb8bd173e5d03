#pragma once
// The calendar steps of an observation axis: which unit (years down to
// seconds) and which step within it each tick level and the label level
// fall on, how minor ticks are made to divide the labels, and the steps of
// an axis labelled by observation count. The calendar arithmetic is the
// caller's: it answers how many observations a period spans.

#include <cstdint>
#include <functional>

namespace tamrix {

// Calendar units, coarse to fine.
enum DateUnit : int32_t {
  kUnitNone = 0,
  kUnitAnnual = 1,
  kUnitSemiannual = 2,
  kUnitQuarterly = 3,
  kUnitMonthly = 4,
  kUnitTwiceMonthly = 5,
  kUnitTenDay = 6,
  kUnitFortnightly = 8,
  kUnitWeekly = 9,
  kUnitBusinessDay = 10,
  kUnitDay = 11,
  kUnitHour = 12,
  kUnitMinute = 13,
  kUnitSecond = 14,
  kUnitUndated = 17,
};

struct TickLevel {
  int32_t unit = kUnitNone;
  int32_t step = 1;
  int32_t kind = 0;  // 0 none; the drawing kinds of the observation axis
};

// What the step rules need of the sample: its own unit, the axis's day
// unit (business or seven-day), whether its week is regular, how many of
// its observations one period of (unit, step) spans, and how many periods
// of a unit (step 1) lie between its first and last observation.
struct SampleCalendar {
  int32_t unit = kUnitMonthly;
  int32_t dayUnit = kUnitDay;
  bool regularWeek = true;
  std::function<double(int32_t unit, int32_t step)> observationsPerPeriod;
  std::function<int32_t(int32_t unit)> periodsSpanned;
  // What one observation's width is taken as in a crowded sample, a share
  // of the observation spacing (crowdedSpacingFactor); 0 when the sample
  // is not crowded.
  double crowdedFactor = 0;
};

// A sample whose included observations lie in many small segments is
// crowded: at least 3 segments, fewer than 10 observations a segment, and
// excluded observations not padded (nor a graph of links at their native
// frequency). Its periods are measured at a share of the observation
// spacing: min(10 / n + 1, 2) n / (g + min(range, n + 5 g) + n) for n
// included observations in g segments of a range of that many. 0 when the
// sample is not crowded.
double crowdedSpacingFactor(int32_t included, int32_t segments, int32_t rangeLength, bool padsExcluded);

// The unit of the second row of two-row labels, kUnitNone when none.
int32_t coarserLabelUnit(int32_t unit);

// The next coarser (unit, step); unit kUnitNone when there is none.
void nextCoarserStep(int32_t& unit, int32_t& step, const SampleCalendar& sample, bool force);

// Towards the coarser unit: steps grow by 5, 2, 3, 7 or 11 while they
// divide its period, until the coarser unit itself is taken.
void nextIntradayStep(int32_t& unit, int32_t coarser, int32_t& step, const SampleCalendar& sample,
                      bool force);

// The k-th step of the decade ladder from step h (2, 5, 10, 25, 50 ... for
// h = 1), a multiple of h.
int32_t decadeLadderStep(int32_t k, int32_t h);

// One level's (unit, step) from the sample's: coarser steps until a
// period is at least the minimum spacing (device units, per unit for the
// label level), then the decade ladder on the coarsest unit. Answers the
// width of a period at the observation spacing.
double chooseLevelStep(TickLevel& level, const SampleCalendar& sample, double observationSpacing,
                       bool labelLevel, const std::function<double(int32_t unit)>& minimumSpacing);

// Makes the minor level divide the label level, or turns it off.
void fitMinorTicks(TickLevel& minor, const TickLevel& labels, const SampleCalendar& sample);

// Tick and label steps in observations of an axis labelled by count: a
// custom label step with ticks at its largest divisor by 5, 2 and 3 that
// still leaves room; automatic labels on the first ladder step with room.
struct ObservationSteps {
  int32_t tick = 1;
  int32_t label = 1;
};
ObservationSteps chooseObservationSteps(double observationSpacing, double minimumSpacing, int32_t customStep);

// The least distance between ticks in device units: from the device
// units per graph unit along the axis and the frame line width in points;
// exported drawings keep one unit more.
int32_t minimumTickSpacing(double unitsPerGraphUnit, double frameLineWidthPoints, bool exported);

}  // namespace tamrix

namespace tamrix {

// Whether a date axis may label in two rows: the attribute set allows it,
// more than four observations are included, the sample is dated and finer
// than annual, and the labels are not written by a custom picture.
bool twoRowLabelsPossible(bool allowed, int32_t includedCount, int32_t sampleUnit, int32_t formatMode);

// The levels of a date axis: 0 minor ticks, 1 label-period ticks, 2
// labels, 3 the second label row, 4 grid lines.
struct DateLevels {
  TickLevel level[5];
  bool twoRow = false;
  bool fourDigit = false;
  // Observations one label period spans when labels are centred on their
  // periods; 0 when they are not.
  int32_t obsPerLabelPeriod = 0;
  // The width of one label period in device units.
  double labelPeriodWidth = 0;
};

// What the level choice needs of the axis beyond the sample's calendar.
struct DateAxisRequest {
  int32_t mode = 0;        // observations to label: 0 automatic ... 8 custom hour step
  int32_t labelSteps = 1;  // the custom step
  int32_t unitsPerObservation = 1;
  bool twoRowPossible = false;
  bool padsExcluded = false;  // or a native-frequency link graph
  int32_t segments = 1;
  double density = 1;       // included over range observations (1 when padded)
  bool minorTicksOff = false;
  bool autoPositioning = true;   // "Automatic label and tick placement"
  bool labelsStartPeriods = false;  // label position mode 1
  double tickSpacing = 0;   // the least distance between ticks
  // The width of the labels of a unit (the label pictures set for it, the
  // angle turned for it in one row), with or without the gap. Labels
  // without the gap keep a share of the character height more apart: two
  // thirds of it in two rows, half of twice it in one, and the whole of it
  // once the choice has moved past the first unit.
  std::function<double(int32_t unit, bool gap, bool twoRow)> labelSpacing;
  int32_t charHeight = 0;
  // The width of the current labels without the gap.
  std::function<double()> labelWidth;
  // Turns the labels (automatic angle) so that they fit a period width.
  std::function<void(double periodWidth)> fitAngle;
};

// The label level set directly to (unit, step): the second row when two
// rows are possible and the sample spans at most four of its periods,
// four-digit years for single-row annual labels with room, else the
// angle fitted. Answers the width of a label period.
double setLabelLevel(DateLevels& levels, int32_t unit, int32_t step, const DateAxisRequest& request,
                     const SampleCalendar& sample, double observationSpacing);

// Every level of an axis labelled from calendars.
DateLevels chooseDateLevels(const DateAxisRequest& request, const SampleCalendar& sample, double observationSpacing);

// The grid level by the grid-line choice: 1 automatic, 2 every so many
// observations, 3 years, 4 quarters, 5 months, 6 days, 7 hours (steps of
// gridSteps).
// labelCountByObservations is set on axes labelled by count (the included
// count); 0 on date axes.
TickLevel chooseGridLevel(const DateLevels& levels, int32_t gridChoice, int32_t gridSteps,
                          const SampleCalendar& sample, double density, int32_t unitsPerObservation,
                          int32_t includedCount, bool byObservationCount);

}  // namespace tamrix
