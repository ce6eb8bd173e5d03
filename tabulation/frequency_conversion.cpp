#include "tabulation/frequency_conversion.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "matrix/factorisations/dense_inverses.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/match_merge.h"
#include "tabulation/page_periods.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/error_codes.h"

namespace tamrix {
namespace {

// The destination positions of the source periods: the destination
// observations of source period k are P[k] .. P[k+1] - 1. Positions may lie
// outside the destination. False when a period has no date.
bool periodPositions(const PagePeriods& src, const PagePeriods& dst, int32_t s, std::vector<int32_t>& p) {
  const int32_t sourceCount = src.obsCount();
  p.assign(static_cast<size_t>(sourceCount) + 1, 0);
  // The first destination observation that starts after the end of source
  // period k - 1. A page that cannot date a period (the NA pair) stops the
  // walk: no position is found.
  bool ok = true;
  // Periods that never pass the date (dates of another kind) end the walk too.
  int64_t steps = 16 * (static_cast<int64_t>(sourceCount) + dst.obsCount()) + 10000000;
  auto start = [&](int32_t j) {
    const DatePair d = dst.periodDate(j, false);
    if (d.isNA() || --steps < 0) ok = false;
    return d;
  };
  auto firstAfter = [&](int32_t k, int32_t j) {
    const DatePair end = src.periodDate(k - 1, true);
    if (end.isNA()) ok = false;
    while (ok && !dateBefore(end, start(j))) ++j;
    while (ok && dateBefore(end, start(j - 1))) --j;
    return j;
  };
  p[s] = firstAfter(s, 0);
  for (int32_t k = s + 1; ok && k <= sourceCount; ++k) p[k] = firstAfter(k, p[k - 1]);
  for (int32_t k = s - 1; ok && k >= 0; --k) p[k] = firstAfter(k, p[k + 1]);
  return ok;
}

// Solves the 3 x 3 system by LU factors with partial pivoting; false when
// its reciprocal condition number (1-norm) is below 2^-52.
bool solve3(std::array<std::array<double, 3>, 3> a, std::array<double, 3>& x) {
  // Column by column: the matrix, and beside the identity the right-hand
  // side, whose solves are the inverse's columns and the solution.
  std::array<double, 9> m{};
  std::array<double, 12> b{};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) m[c * 3 + r] = a[r][c];
    b[r * 3 + r] = 1.0;
    b[9 + r] = x[r];
  }
  if (!solveSquare(m.data(), 3, b.data(), 4, 0.0)) return false;
  // The inverse's 1-norm from its columns.
  double normA = 0.0, normInv = 0.0;
  for (int32_t c = 0; c < 3; ++c) {
    double colA = 0.0, colInv = 0.0;
    for (int32_t r = 0; r < 3; ++r) {
      colA += std::fabs(a[r][c]);
      colInv += std::fabs(b[c * 3 + r]);
    }
    normA = std::max(normA, colA);
    normInv = std::max(normInv, colInv);
  }
  if (!(1.0 / (normA * normInv) >= std::ldexp(1.0, -52))) return false;
  for (int32_t r = 0; r < 3; ++r) x[r] = b[9 + r];
  return true;
}

class Interpolation {
 public:
  Interpolation(std::vector<double>& out, const std::vector<int32_t>& p, std::span<const double> x, int32_t s,
                int32_t r)
      : out_(out), p_(p), x_(x), s_(s), r_(r) {}

  void write(int32_t j, double v) const {
    if (j >= 0 && j < static_cast<int32_t>(out_.size())) out_[j] = v;
  }
  int32_t count(int32_t k) const { return p_[k + 1] - p_[k]; }

  void constant(bool sum) const {
    for (int32_t k = s_; k <= r_; ++k) {
      const double v = sum ? x_[k] / count(k) : x_[k];
      for (int32_t j = p_[k]; j < p_[k + 1]; ++j) write(j, v);
    }
  }

  // The value in the first (or last) observation of its period, NA in the
  // others.
  void onePerPeriod(bool last) const {
    for (int32_t k = s_; k <= r_; ++k) {
      const int32_t at = last ? p_[k + 1] - 1 : p_[k];
      for (int32_t j = p_[k]; j < p_[k + 1]; ++j) write(j, j == at ? x_[k] : NA);
    }
  }

  void linear() const {
    for (int32_t k = s_; k <= r_; ++k) {
      const int32_t n = count(k);
      const double previous = k > 0 ? x_[k - 1] : NA;
      for (int32_t h = 1; h <= n; ++h) {
        double v = x_[k];
        if (h < n) {
          const double w = static_cast<double>(h) / n;
          v = (isNA(previous) || isNA(x_[k])) ? NA : previous * (1.0 - w) + x_[k] * w;
        }
        write(p_[k] + h - 1, v);
      }
    }
  }

  bool quadratic(bool sum) const {
    const auto sourceCount = static_cast<int32_t>(x_.size());
    for (int32_t a = s_; a <= r_; ++a) {
      if (sourceCount < 3) {
        // Three neighbouring periods do not exist: the period gets NA.
        for (int32_t j = p_[a]; j < p_[a + 1]; ++j) write(j, NA);
        continue;
      }
      int32_t base = a - 1;
      if (a == 0 || (isNA(x_[a - 1]) && a < sourceCount - 2)) {
        base = a;
      } else if (a == sourceCount - 1 || (isNA(x_[a + 1]) && a > 1)) {
        base = a - 2;
      }
      const double v0 = x_[base], v1 = x_[base + 1], v2 = x_[base + 2];
      const bool missing = isNA(v0) || isNA(v1) || isNA(v2);
      std::array<double, 3> c{v0, v1, v2};
      if (!missing) {
        std::array<std::array<double, 3>, 3> m{};
        for (int32_t i = 0; i < 3; ++i) {
          const int32_t j0 = p_[base + i] - p_[base], j1 = p_[base + i + 1] - p_[base];
          const double n = j1 - j0;
          double sj = 0.0, sjj = 0.0;
          for (int32_t j = j0; j < j1; ++j) {
            sj += j;
            sjj += static_cast<double>(j) * j;
          }
          m[i] = sum ? std::array<double, 3>{n, sj, sjj} : std::array<double, 3>{1.0, sj / n, sjj / n};
        }
        if (!solve3(m, c)) {
          threadErrorSet(errorcode::kNearSingular);
          return false;
        }
      }
      for (int32_t j = p_[a]; j < p_[a + 1]; ++j) {
        const double t = j - p_[base];
        write(j, missing ? NA : c[0] + c[1] * t + c[2] * t * t);
      }
    }
    return true;
  }

  void spline() const {
    const auto sourceCount = static_cast<int32_t>(x_.size());
    for (int32_t first = 0; first < sourceCount;) {
      if (isNA(x_[first])) {
        ++first;
        continue;
      }
      int32_t last = first;
      while (last + 1 < sourceCount && !isNA(x_[last + 1])) ++last;
      if (last > first && last >= s_ && first <= r_) splineRun(first, last);
      first = last + 1;
    }
  }

 private:
  void splineRun(int32_t first, int32_t last) const {
    const int32_t n = last - first + 1;
    std::vector<double> t(n), y(n), y2(n, 0.0), u(n, 0.0);
    for (int32_t i = 0; i < n; ++i) {
      t[i] = p_[first + i + 1] - 1;
      y[i] = x_[first + i];
    }
    for (int32_t i = 1; i < n - 1; ++i) {
      const double sig = (t[i] - t[i - 1]) / (t[i + 1] - t[i - 1]);
      const double p = sig * y2[i - 1] + 2.0;
      y2[i] = (sig - 1.0) / p;
      u[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]) - (y[i] - y[i - 1]) / (t[i] - t[i - 1]);
      u[i] = (6.0 * u[i] / (t[i + 1] - t[i - 1]) - sig * u[i - 1]) / p;
    }
    y2[n - 1] = 0.0;
    for (int32_t i = n - 2; i >= 0; --i) y2[i] = y2[i] * y2[i + 1] + u[i];
    write(static_cast<int32_t>(t[0]), y[0]);
    for (int32_t i = 1; i < n; ++i) {
      const int32_t k = first + i;
      const double h = t[i] - t[i - 1];
      for (int32_t m = p_[k]; m < p_[k + 1]; ++m) {
        const double a = (t[i] - m) / h, b = (m - t[i - 1]) / h;
        write(m, a * y[i - 1] + b * y[i] +
                     ((a * a * a - a) * y2[i - 1] + (b * b * b - b) * y2[i]) * h * h / 6.0);
      }
    }
  }

  std::vector<double>& out_;
  const std::vector<int32_t>& p_;
  std::span<const double> x_;
  int32_t s_, r_;
};

// Pages whose observations have the same periods, one by one, and no dates
// of identifier series: each observation of one is matched by the same
// observation of the other alone.
// The frequency codes are the pages' own, as the caller read them.
bool samePeriods(const PagePeriods& a, int32_t frequencyOfA, const PagePeriods& b, int32_t frequencyOfB) {
  const int32_t n = a.obsCount();
  if (frequencyOfA != frequencyOfB || n != b.obsCount() || a.hasIdentifierDates() || b.hasIdentifierDates()) {
    return false;
  }
  // One calendar from one position gives the same periods.
  const PagePeriods::CalendarPositions onA = a.calendarPositions();
  const PagePeriods::CalendarPositions onB = b.calendarPositions();
  if (onA.calendar != nullptr && onB.calendar != nullptr && onA.first == onB.first && *onA.calendar == *onB.calendar)
    return true;
  const auto samePeriod = [&a, &b](int32_t i) {
    return a.periodDate(i, false) == b.periodDate(i, false) && a.periodDate(i, true) == b.periodDate(i, true);
  };
  // Observation numbers run on one by one: the first and the last tell.
  if (a.isIntegerDated()) return n == 0 || (samePeriod(0) && samePeriod(n - 1));
  for (int32_t i = 0; i < n; ++i) {
    if (!samePeriod(i)) return false;
  }
  return true;
}

// Dated pages whose calendars have one unit and one number of units an
// observation, no folding, and a period of each that starts and ends
// together, and no dates of identifier series: as the periods of both are
// runs of the same units from aligned starts, observation j of b is
// observation j + offset of a.
bool shiftedPeriods(const PagePeriods& a, int32_t frequencyOfA, const PagePeriods& b, int32_t frequencyOfB,
                    int32_t& offset) {
  if (frequencyOfA != frequencyOfB || frequencyOfA == kUndatedCode || a.hasIdentifierDates() ||
      b.hasIdentifierDates()) {
    return false;
  }
  const PagePeriods::CalendarPositions onA = a.calendarPositions();
  const PagePeriods::CalendarPositions onB = b.calendarPositions();
  if (onA.calendar == nullptr || onB.calendar == nullptr) return false;
  const FrequencyCalendar& ca = *onA.calendar;
  const FrequencyCalendar& cb = *onB.calendar;
  if (ca.baseUnit() != cb.baseUnit() || ca.unitsPerObservation() != cb.unitsPerObservation() || ca.hasFolding() ||
      cb.hasFolding() || ca.outerLength() != 0 || cb.outerLength() != 0) {
    return false;
  }
  // The position of a's calendar whose period is position 0's of b's.
  const DatePair start = cb.indexToDate(0, false);
  if (start.isNA()) return false;
  const int32_t moved = ca.dateToIndex(start, false);
  if (ca.indexToDate(moved, false) != start || ca.indexToDate(moved, true) != cb.indexToDate(0, true)) return false;
  const int64_t at = static_cast<int64_t>(onB.first) + moved - onA.first;
  if (at < INT32_MIN || at > INT32_MAX) return false;
  offset = static_cast<int32_t>(at);
  return true;
}

// Contractions that give a single value (a number or NA) back unchanged.
bool keepsASingleValue(int32_t contraction) {
  switch (contraction) {
    case kContractMean:
    case kContractMedian:
    case kContractMax:
    case kContractMin:
    case kContractFirst:
    case kContractLast:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool interpolateToHigherFrequency(std::span<double> out, const PagePeriods& sourcePage,
                                  const PagePeriods& destinationPage, const SeriesData& sourceData,
                                  int32_t expansion, bool keepOutside, bool& touched) {
  touched = false;
  if (threadErrorPending()) return false;
  if (sourceData.isText()) {
    threadErrorSet(kInterpolateAlphaError);
    return false;
  }
  if (sourcePage.isIntegerDated() != destinationPage.isIntegerDated()) {
    threadErrorSet(kMergeDateKindsError);
    return false;
  }
  if (expansion == kExpandConversionNotAllowed) {
    vstring detail("for the series ");
    detail.append(vstring(std::string(sourceData.name).c_str()));
    threadErrorSetWithTexts(kConversionNotAllowedError, vstring(""), detail);
    return false;
  }
  const int32_t sourceCount = std::min(sourcePage.obsCount(), sourceData.count());
  const int32_t destinationCount = std::min(destinationPage.obsCount(), static_cast<int32_t>(out.size()));
  // Everything is computed into a copy; the destination changes on success.
  std::vector<double> work(out.begin(), out.begin() + destinationCount);
  const bool overlap =
      sourceCount > 0 && destinationCount > 0 &&
      !dateBefore(destinationPage.periodDate(destinationCount - 1, true), sourcePage.periodDate(0, false)) &&
      !dateBefore(sourcePage.periodDate(sourceCount - 1, true), destinationPage.periodDate(0, false));
  if (!overlap) {
    if (!keepOutside) std::fill(work.begin(), work.end(), NA);
    std::copy(work.begin(), work.end(), out.begin());
    return true;
  }
  const DatePair destinationStart = destinationPage.periodDate(0, false);
  const DatePair destinationEnd = destinationPage.periodDate(destinationCount - 1, true);
  int32_t s = 0;
  while (s < sourceCount - 1 && dateBefore(sourcePage.periodDate(s, true), destinationStart)) ++s;
  int32_t r = sourceCount - 1;
  while (r > 0 && dateBefore(destinationEnd, sourcePage.periodDate(r, false))) --r;

  std::vector<int32_t> p;
  bool placed = periodPositions(sourcePage, destinationPage, s, p);
  for (int32_t k = 0; placed && k < sourceCount; ++k) placed = p[k + 1] > p[k];
  if (!placed) {
    threadErrorSet(kInterpolationPeriodError);
    return false;
  }
  if (!keepOutside) {
    for (int32_t j = 0; j < destinationCount; ++j) {
      if (j < p[0] || j >= p[sourceCount]) work[j] = NA;
    }
  }
  const Interpolation method(work, p, sourceData.numbers.first(sourceCount), s, r);
  switch (expansion) {
    case kExpandConstantAverage: method.constant(false); break;
    case kExpandConstantSum: method.constant(true); break;
    case kExpandQuadraticAverage:
    case kExpandQuadraticSum:
      if (!method.quadratic(expansion == kExpandQuadraticSum)) return false;
      break;
    case kExpandFirstOfPeriod: method.onePerPeriod(false); break;
    case kExpandLastOfPeriod: method.onePerPeriod(true); break;
    case kExpandLinearLast: method.linear(); break;
    case kExpandCubicSplineLast: method.spline(); break;
    default: method.constant(false); break;
  }
  if (threadErrorPending()) return false;
  std::copy(work.begin(), work.end(), out.begin());
  return true;
}

namespace {

// Whether the conversion between pages of the given frequency codes copies
// the values across as they stand: the rule of convertFrequency's copy
// between pages of the same periods.
bool copiesAcross(const PagePeriods& sourcePage, int32_t sourceFrequency, const PagePeriods& destinationPage,
                  int32_t destinationFrequency, int32_t contraction) {
  return keepsASingleValue(contraction) &&
         samePeriods(sourcePage, sourceFrequency, destinationPage, destinationFrequency);
}

}  // namespace

bool copiesValuesAcross(const PagePeriods& sourcePage, const PagePeriods& destinationPage,
                        int32_t contraction) {
  return copiesAcross(sourcePage, sourcePage.frequencyCode(), destinationPage, destinationPage.frequencyCode(),
                      contraction);
}

bool convertFrequency(const SeriesTarget& out, const PagePeriods& sourcePage,
                      const PagePeriods& destinationPage, const SeriesData& sourceData, int32_t contraction,
                      bool strict, double probability, int32_t expansion, bool keepOutside, bool& touched) {
  touched = false;
  if (threadErrorPending()) return false;
  const int32_t sourceFrequency = sourcePage.frequencyCode();
  const int32_t destinationFrequency = destinationPage.frequencyCode();
  const int32_t sourceCode = comparedFrequencyCode(sourceFrequency);
  const int32_t destinationCode = comparedFrequencyCode(destinationFrequency);
  if (sourceCode < destinationCode) {
    if (sourceData.isText()) {
      threadErrorSet(kInterpolateAlphaError);
      return false;
    }
    bool unused = false;
    return interpolateToHigherFrequency(out.numbers, sourcePage, destinationPage, sourceData, expansion,
                                        keepOutside, unused);
  }
  // Between pages of the same periods, or of one calendar from two
  // positions, a contraction that keeps one value copies the values across,
  // as the match of each observation to the one of its period would place
  // them, and NA where the source has no observation of the period (a merge
  // that keeps what the destination holds keeps it where the source is NA).
  if (!keepOutside && !sourceData.isText() && out.texts == nullptr && keepsASingleValue(contraction) &&
      static_cast<int32_t>(out.numbers.size()) == destinationPage.obsCount()) {
    int32_t offset = 0;
    const bool same = sourceData.count() >= sourcePage.obsCount() &&
                      copiesAcross(sourcePage, sourceFrequency, destinationPage, destinationFrequency, contraction);
    if (same || shiftedPeriods(sourcePage, sourceFrequency, destinationPage, destinationFrequency, offset)) {
      // The destination observations first to last that the source holds.
      const auto count = static_cast<int64_t>(out.numbers.size());
      const int64_t sourceCount = std::min(sourcePage.obsCount(), sourceData.count());
      const int64_t first = std::clamp<int64_t>(-static_cast<int64_t>(offset), 0, count);
      const int64_t last = std::clamp<int64_t>(sourceCount - offset, first, count);
      const auto at = [&out](int64_t j) { return out.numbers.begin() + static_cast<std::ptrdiff_t>(j); };
      std::fill(at(0), at(first), NA);
      std::copy(sourceData.numbers.begin() + static_cast<std::ptrdiff_t>(first + offset),
                sourceData.numbers.begin() + static_cast<std::ptrdiff_t>(last + offset), at(first));
      std::fill(at(last), at(count), NA);
      touched = last > first;
      return true;
    }
  }
  MatchOptions options;
  options.contraction = contraction;
  options.strict = strict;
  options.probability = probability;
  options.keepOutside = keepOutside;
  const int32_t sourceCount = std::min(sourcePage.obsCount(), sourceData.count());
  if (strict && sourceCode != destinationCode && sourceCount > 0) {
    // Destination periods the source covers only in part are left out.
    const DatePair first = sourcePage.periodDate(0, false);
    const DatePair last = sourcePage.periodDate(sourceCount - 1, true);
    for (int32_t j = 0, n = destinationPage.obsCount(); j < n; ++j) {
      const DatePair start = destinationPage.periodDate(j, false);
      const DatePair end = destinationPage.periodDate(j, true);
      if (!dateBefore(first, start) && !dateBefore(end, first)) {
        options.lowerBound = dateBefore(start, first) ? destinationPage.periodDate(j + 1, false) : start;
      }
      if (!dateBefore(last, start) && !dateBefore(end, last)) {
        options.upperBound = dateBefore(last, end) ? destinationPage.periodDate(j - 1, false) : start;
      }
    }
  }
  return matchMerge(out, MatchSide{&sourcePage, {}, true}, MatchSide{&destinationPage, {}, true}, sourceData,
                    options, touched);
}

}  // namespace tamrix
