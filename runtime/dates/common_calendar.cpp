// The common calendar of two frequencies: the finest calendar in which every
// observation of both starts on an observation boundary, used when series of
// different frequencies meet, and the observation count of a span of time.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"

namespace tamrix {

namespace {

constexpr double kMsPerSixthOfMonth = 438300000.0;  // a year of 365.25 days / 72

// A weekday or time range made cyclic: an end before its start moves one cycle on.
struct CyclicRange {
  // Both bounds are inclusive. Once made cyclic, end may exceed the cycle: weekdays 6 to 2 become
  // 6 to 9.
  int64_t start;
  int64_t end;
};

// The union of two cyclic ranges; false when it covers the whole cycle.
bool unionOfRanges(CyclicRange a, CyclicRange b, int64_t cycle, CyclicRange& out) {
  if (a.end < a.start) a.end += cycle;
  if (b.end < b.start) b.end += cycle;
  // With a starting first, only two joins remain to compare: a before b, or a one cycle later,
  // after b.
  if (a.start > b.start) std::swap(a, b);
  // The first range may sit closer to the second a cycle later.
  const int64_t gapAround = (a.start + cycle) - b.end;
  const int64_t gapBetween = b.start - a.end;
  // The smaller gap is the one bridged, which keeps the union short. For weekdays 1-2 and 6-7 the
  // gap between is 4 and the gap around is 1, so 1-2 moves to 8-9 and the union is 6-9.
  if (gapAround < gapBetween) {
    a.start += cycle;
    a.end += cycle;
  }
  out.start = std::min(a.start, b.start);
  out.end = std::max(a.end, b.end);
  return out.end - out.start + 1 < cycle;
}

}  // namespace

// Euclid's algorithm on absolute values; if one argument is zero, the result is the other.
double gcdOfReals(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  // Up to 32 bits the work is done in integers, which drops any fraction. In milliseconds this
  // covers spans of up to about 49 days; longer ones use the floating-point loop.
  if (a <= 4294967295.0 && b <= 4294967295.0) {
    uint32_t x = static_cast<uint32_t>(a);
    uint32_t y = static_cast<uint32_t>(b);
    while (y != 0) {
      const uint32_t r = x % y;
      x = y;
      y = r;
    }
    return x;
  }
  while (b != 0) {
    const double r = a - std::floor(a / b) * b;
    a = b;
    b = r;
  }
  return a;
}

// Merges the second window into the first, in place. A result may wrap, so last can be less than
// first: the union 6-9 is stored as 6 to 2.
void unionOfWindows(int32_t& first, int32_t& last, int32_t& startMs, int32_t& endMs, int32_t first2,
                    int32_t last2, int32_t startMs2, int32_t endMs2) {
  CyclicRange days{};
  if (unionOfRanges({first, last}, {first2, last2}, 7, days)) {
    first = static_cast<int32_t>(days.start > 7 ? days.start - 7 : days.start);
    last = static_cast<int32_t>(days.end > 7 ? days.end - 7 : days.end);
  } else {
    first = 1;
    last = 7;
  }
  CyclicRange times{};
  if (unionOfRanges({startMs, endMs}, {startMs2, endMs2}, kMsPerDay, times)) {
    // Times count from 0, so a value equal to the day length already wraps, whereas weekday 7 does
    // not.
    startMs = static_cast<int32_t>(times.start >= kMsPerDay ? times.start - kMsPerDay : times.start);
    endMs = static_cast<int32_t>(times.end >= kMsPerDay ? times.end - kMsPerDay : times.end);
  } else {
    startMs = 0;
    endMs = kMsPerDay - 1;
  }
}

double FrequencyCalendar::unitsBetweenAnchors(const FrequencyCalendar& other, int32_t unit, int32_t rounding,
                                              bool* weekend) const {
  double result = NA;
  if (!unitsBetweenDatesReal(result, anchor_, other.anchor_, unit, rounding, weekend)) return NA;
  return result;
}

// Reduces both frequencies to a shared unit, finds an anchor, takes the greatest common divisor of
// the step lengths and the anchor gap, then merges the weekday and time windows. A ratio tells how
// many common steps make one observation, or is -1 where that side's length was replaced by a day.
bool FrequencyCalendar::setCommonCalendar(const FrequencyCalendar& other, double* ratioThis,
                                          double* ratioOther) {
  if (baseUnit_ == dateunit::kNone || other.baseUnit_ == dateunit::kNone) {
    clear();
    return false;
  }
  int32_t unitA = baseUnit_, unitB = other.baseUnit_;
  double countA = unitsPerObservation_, countB = other.unitsPerObservation_;
  toCommonUnit(unitA, countA);
  toCommonUnit(unitB, countB);
  bool convertedA = false, convertedB = false;
  if (unitA != unitB) {
    // Here the calendar and both ratios stay as they were, unlike the exit above, which clears the
    // calendar.
    if (unitA == dateunit::kUndated || unitB == dateunit::kUndated) return false;
    // A month-based side counts as one day in milliseconds.
    if (unitA == dateunit::kSixthMonth) {
      unitA = dateunit::kMillisecond;
      countA = kMsPerDay;
      convertedA = true;
    }
    if (unitB == dateunit::kSixthMonth) {
      unitB = dateunit::kMillisecond;
      countB = kMsPerDay;
      convertedB = true;
    }
  }
  int32_t unit = unitA;

  // Anchors on common boundaries.
  DatePair anchor = anchor_;
  double difference = 0;
  double down = NA, up = NA;
  (void)unitsBetweenDatesReal(down, other.anchor_, anchor_, unit, kRoundDown);
  (void)unitsBetweenDatesReal(up, other.anchor_, anchor_, unit, kRoundUp);
  // Rounding down and up agree only when the gap is a whole number of units. If not, the gap is
  // measured in the opposite direction, with the other anchor as the candidate.
  if (!isNA(down) && down == up) {
    difference = down;
  } else {
    down = unitsBetweenAnchors(other, unit, kRoundDown);
    up = unitsBetweenAnchors(other, unit, kRoundUp);
    if (!isNA(down) && down == up) {
      anchor = other.anchor_;
      difference = down;
    } else {
      // Neither direction gives a whole gap, so both sides count as one day in milliseconds from
      // the default anchor.
      unit = dateunit::kMillisecond;
      countA = countB = kMsPerDay;
      convertedA = convertedB = true;
      (void)unitsBetweenDatesReal(difference, other.anchor_, anchor_, unit, kRoundTowardZero);
      if (isNA(difference)) difference = 0;
      anchor = kDefaultAnchor;
    }
  }
  double g = gcdOfReals(countA, countB);
  // The step must also divide the anchor gap. Steps of 6 and 4 give 2, but a gap of 3 lowers it to
  // 1.
  if (g > 0 && std::fmod(difference, g) != 0) g = gcdOfReals(std::fabs(difference), g);
  if (unit == dateunit::kSixthMonth && std::fmod(g, 2) != 0 && std::fmod(g, 3) != 0) {
    // No whole number of ten-day periods or half months: fall back to days.
    unit = dateunit::kMillisecond;
    countA = countB = g = kMsPerDay;
    convertedA = convertedB = true;
    anchor = kDefaultAnchor;
  }
  // Taken before toCoarsestUnit, while g and the counts share a unit: 6 and 4 with g 2 give 3 and
  // 2.
  if (ratioThis != nullptr) *ratioThis = convertedA ? -1 : countA / g;
  if (ratioOther != nullptr) *ratioOther = convertedB ? -1 : countB / g;
  toCoarsestUnit(unit, g);

  int32_t first = 1, last = 7, start = 0, end = kMsPerDay - 1;
  int32_t first2 = 1, last2 = 7, start2 = 0, end2 = kMsPerDay - 1;
  // Both windows are read before setPlain below replaces this calendar's own settings.
  const bool windowsKnown =
      windowOf(first, last, start, end, true) && other.windowOf(first2, last2, start2, end2, true);
  if (windowsKnown) {
    const bool foldedThis = cycleLength_ != 0 || baseUnit_ == dateunit::kBusinessDay;
    const bool foldedOther = other.cycleLength_ != 0 || other.baseUnit_ == dateunit::kBusinessDay;
    if (foldedThis && foldedOther) {
      // Two restricted calendars get the union of their windows. If only the other is restricted
      // its window is taken, and otherwise this calendar's values stand.
      unionOfWindows(first, last, start, end, first2, last2, start2, end2);
    } else if (foldedOther) {
      first = first2;
      last = last2;
      start = start2;
      end = end2;
    }
  }
  const double count = std::floor(g);
  // A step below 1 or beyond the 32-bit range becomes 1.
  setPlain(unit, count >= 1 && count <= 2147483647.0 ? static_cast<int32_t>(count) : 1, anchor, 0, false);
  // Even on this false return the plain calendar and the ratios have been set; just the window is
  // left out.
  if (!windowsKnown) return false;
  (void)applyWindow(first, last, start, end, true);
  return true;
}

// Divides the span by the length of one observation in a shared unit, then scales for skipped days
// or times. The result may be fractional.
double FrequencyCalendar::observationsIn(int32_t unit, double count) const {
  if (baseUnit_ == dateunit::kNone || unit == dateunit::kNone) return NA;
  int32_t spanUnit = unit;
  double span = count;
  int32_t ownUnit = baseUnit_;
  double own = unitsPerObservation_;
  toCommonUnit(spanUnit, span);
  toCommonUnit(ownUnit, own);
  if ((spanUnit == dateunit::kUndated) != (ownUnit == dateunit::kUndated)) return NA;
  // Month-based lengths use the average month: 6 sixths make 30.4375 days.
  if (spanUnit == dateunit::kSixthMonth && ownUnit == dateunit::kMillisecond) span *= kMsPerSixthOfMonth;
  if (ownUnit == dateunit::kSixthMonth && spanUnit == dateunit::kMillisecond) own *= kMsPerSixthOfMonth;
  if (own == 0) return NA;
  double result = span / own;
  // Only five of seven days count, once the span reaches a week: 14 becomes 10, while 6 stays 6.
  if (baseUnit_ == dateunit::kBusinessDay && result >= 7) result *= 5.0 / 7.0;
  if (cycleLength_ != 0) {
    // The outer cycle is applied first, and the inner test sees the reduced value. With 120 of 168
    // kept outside and 8 of 24 inside, 336 becomes 240, then 80.
    if (outerLength_ != 0 && result >= outerLength_) {
      result *= static_cast<double>(outerKept_) / outerLength_;
    }
    if (result >= cycleLength_) result *= static_cast<double>(cycleKept_) / cycleLength_;
  }
  return result;
}

}  // namespace tamrix
