/*
 * Computes window, pair and group statistics for the expression interpreter.
 * evaluateWindowInstruction picks a family by opcode, turns the reference on the value stack into
 * a WindowSeries or a var_list, and passes it on with an ObservationRange that asks the equation
 * which observations may be read. The M opcodes share the code of the plain ones through a fixed
 * opcode shift; they trim the window to the readable observations and skip missing values, where
 * the plain forms give NA. Codes carried by missing values go into the thread error state, which
 * several of the later steps test before they return a number.
 */
#include "lang/rpn/window_statistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/series/series.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_equation.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// The one-series statistics by their MOV opcode.
enum Moving : int32_t {
  kAv = 25255,
  kAvc = 25256,
  kSum = 25257,
  kStdev = 25258,
  kStdevP,
  kStdevS,
  kVar,
  kVarP,
  kVarS,
  kMax,
  kMin,
  kSumSq,
  kSkew,
  kKurt,
  kWindowObs,
  kNas,
};

// The M forms of these five lie 5 opcodes higher, in the same order, so a new entry here would
// break the shift in movingPairStatistic.
enum Pair : int32_t { kWindowCov = 25338, kWindowCovP, kWindowCovS, kWindowCor, kWindowInner };

// Raises the code an NA carries (unless an error is pending).
inline void raiseCarried(const WindowSeries& s, double v) {
  // The first code met stays: once an error is pending, later missing values leave it alone. The
  // order in which a window is scanned therefore decides which code is reported.
  if (s.carriesCodes && !threadErrorPending()) (void)threadErrorFromNaNPayload(v);
}

}  // namespace

// Offsets are relative to t, from start (oldest) to end (newest), both included. The window is
// placed, trimmed for M forms, range-checked, and only then read.
double movingStatistic(int32_t opcode, const WindowSeries& s, int32_t t, double windowLength,
                       const ObservationRange& range) {
  const bool mForm = opcode >= rpn::op::kMav && opcode <= rpn::op::kMNas;
  // Each M opcode is 16 above its plain twin, for example 25286 - 16 = 25270, which is kNas.
  const int32_t stat = mForm ? opcode - 16 : opcode;
  // The bounds are tested before the cast because converting a double outside the int32_t range is
  // undefined behaviour.
  if (isNA(windowLength) || windowLength >= 2147483647.0 || windowLength <= -2147483648.0) return NA;
  int32_t w = static_cast<int32_t>(windowLength);
  const int32_t requested = w;
  int32_t end = s.lag;
  double firstWeight = 1;
  double lastWeight = 1;
  // A centred average straddles t. An even length has no middle observation, so one more is taken
  // and both ends count half: length 4 at lag 0 gives offsets -2 to 2 with weights 0.5, 1, 1, 1,
  // 0.5, which add up to 4. Length 5 covers the same offsets with full weights.
  if (stat == kAvc && w > 0) {
    if (w % 2 == 0) {
      end += w / 2;
      ++w;
      firstWeight = lastWeight = 0.5;
    } else {
      end += (w - 1) / 2;
    }
  }
  if (w <= 0) return NA;
  if (mForm) {
    // Leads that cannot be read are dropped from the newest end, but never past offset 0. The half
    // weight belonged to the dropped end, so the new end counts in full. At the last observation a
    // centred length of 4 shrinks to offsets -2 to 0 with weights 0.5, 1, 1.
    while (w > 0 && end > 0 && !range.contains(t, end)) {
      --end;
      --w;
      lastWeight = 1;
    }
    while (w > 0 && !range.contains(t, end - w + 1)) {
      --w;
      firstWeight = 1;
    }
    if (w <= 0) return NA;
  }
  const int32_t start = end - w + 1;
  // Only the extremes are tested; what lies between them is in the same run of observations. With
  // a window wholly in the past (end below 0), t itself is tested instead of end.
  if (!range.contains(t, std::max(end, 0)) || !range.contains(t, start)) return NA;
  const double* v = s.values + (static_cast<int64_t>(t));
  auto weight = [&](int32_t offset) {
    if (offset == end) return lastWeight;
    if (offset == start) return firstWeight;
    return 1.0;
  };

  // Plain forms look at the whole window first, so a missing value spoils every statistic but the
  // two counts. Below this block a plain window has no missing values left.
  if (!mForm) {
    int32_t nas = 0;
    for (int32_t o = start; o <= end; ++o) {
      if (isNA(v[o])) {
        raiseCarried(s, v[o]);
        ++nas;
      }
    }
    if (stat == kNas) return nas;
    if (stat == kWindowObs) return w - nas;
    if (nas != 0) return NA;
  }
  if (stat == kMax || stat == kMin) {
    bool found = false;
    double best = 0;
    // Runs from newest to oldest, so an M form with several coded missing values raises the newest
    // one's code. The found flag lets the first value in whatever its size, and a window of
    // missing values only gives NA.
    for (int32_t o = end; o >= start; --o) {
      const double x = v[o];
      if (isNA(x)) {
        raiseCarried(s, x);
        continue;
      }
      if (!found || (stat == kMax ? x > best : x < best)) best = x;
      found = true;
    }
    return found ? best : NA;
  }
  double c = 0;
  double sum = 0;
  double sumSq = 0;
  for (int32_t o = start; o <= end; ++o) {
    const double x = v[o];
    if (isNA(x)) {
      if (mForm) raiseCarried(s, x);
      continue;
    }
    const double wt = weight(o);
    // c is the total weight, which equals the number of values used except in a centred average
    // with half-weighted ends.
    c += wt;
    sum += wt * x;
    sumSq += x * x;
  }
  switch (stat) {
    case kSum: return sum;
    case kSumSq: return sumSq;
    case kWindowObs: return c;
    // Positions trimmed off the window count as missing too: a requested length of 5 at the third
    // observation, with three values present, gives 5 - 3 = 2.
    case kNas: return requested - c;
    default: break;
  }
  // kStdev divides by c - 1 but kVar by c, so the unsuffixed variance is not the square of the
  // unsuffixed deviation. For 1, 2, 3 the squared deviations sum to 2: kStdev gives 1, kVar gives
  // 2/3.
  const double d = stat == kStdev || stat == kStdevS || stat == kVarS ? c - 1 : c;
  if (d <= 0 || threadErrorPending()) return NA;
  const double m = sum / c;
  if (stat == kAv || stat == kAvc) return m;
  double q = 0;
  for (int32_t o = start; o <= end; ++o) {
    if (!isNA(v[o])) q += (v[o] - m) * (v[o] - m);
  }
  switch (stat) {
    case kStdev:
    case kStdevP:
    case kStdevS: return std::sqrt(q / d);
    case kVar:
    case kVarP:
    case kVarS: return q / d;
    case kSkew:
    case kKurt: {
      // Skewness and kurtosis scale by the deviation with divisor c, and kurtosis does not have 3
      // subtracted: 1, 2, 3 gives 1.5. A constant window has no scale and returns NA.
      const double sd = std::sqrt(q / c);
      if (sd == 0) return NA;
      double acc = 0;
      for (int32_t o = start; o <= end; ++o) {
        if (isNA(v[o])) continue;
        const double z = (v[o] - m) / sd;
        acc += stat == kSkew ? z * z * z : z * z * z * z;
      }
      return threadErrorPending() ? NA : acc / c;
    }
    default: return NA;
  }
}

double movingPairStatistic(int32_t opcode, const WindowSeries& x, const WindowSeries& y, int32_t t,
                           double windowLength, const ObservationRange& range) {
  const bool mForm = opcode >= rpn::op::kMCov && opcode <= rpn::op::kMInner;
  const int32_t stat = mForm ? opcode - 5 : opcode;
  if (isNA(windowLength) || windowLength >= 2147483647.0 || windowLength <= -2147483648.0) return NA;
  int32_t w = static_cast<int32_t>(windowLength);
  if (w <= 0) return NA;
  // Positions k = newest ... oldest steps back from each series' own end.
  const int32_t hi = std::max(x.lag, y.lag);
  const int32_t lo = std::min(x.lag, y.lag);
  int32_t kNew = 0;
  // Position k pairs x at x.lag - k with y at y.lag - k, so each series keeps its own lag. With
  // lags 0 and -1 and length 3, x reads offsets 0 to -2 and y reads -1 to -3.
  int32_t kOld = w - 1;
  if (mForm) {
    while (kNew <= kOld && hi - kNew > 0 && !range.contains(t, hi - kNew)) ++kNew;
    while (kNew <= kOld && !range.contains(t, lo - kOld)) --kOld;
    if (kNew > kOld) return NA;
  }
  // The larger lag reaches furthest forward and the smaller furthest back, so these two tests
  // cover both series.
  if (!range.contains(t, std::max(hi - kNew, 0)) || !range.contains(t, lo - kOld)) return NA;
  const double* xv = x.values + static_cast<int64_t>(t) + x.lag;
  const double* yv = y.values + static_cast<int64_t>(t) + y.lag;
  if (!mForm) {
    bool anyNA = false;
    for (int32_t k = kNew; k <= kOld; ++k) {
      if (isNA(xv[-k])) {
        raiseCarried(x, xv[-k]);
        anyNA = true;
      }
      if (isNA(yv[-k])) {
        raiseCarried(y, yv[-k]);
        anyNA = true;
      }
    }
    if (anyNA) return NA;
  }
  double mx = 0;
  double my = 0;
  double c = 0;
  // The inner product is not centred: it skips this pass and leaves both means at 0, so dx and dy
  // below are the raw values.
  if (stat != kWindowInner) {
    double sx = 0;
    double sy = 0;
    for (int32_t k = kNew; k <= kOld; ++k) {
      if (isNA(xv[-k])) {
        raiseCarried(x, xv[-k]);
        continue;
      }
      if (isNA(yv[-k])) raiseCarried(y, yv[-k]);
      sx += xv[-k];
      sy += yv[-k];  // a missing y makes the sums NA
      c += 1;
    }
    const double divisor = stat == kWindowCovS ? c - 1 : c;
    if (divisor <= 0 || threadErrorPending()) return NA;
    mx = sx / c;
    my = sy / c;
  }
  double sxy = 0;
  double sxx = 0;
  double syy = 0;
  bool any = false;
  for (int32_t k = kNew; k <= kOld; ++k) {
    if (isNA(xv[-k])) continue;
    const double dx = xv[-k] - mx;
    const double dy = yv[-k] - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
    any = true;
  }
  if (!any || threadErrorPending()) return NA;
  switch (stat) {
    case kWindowCov:
    case kWindowCovP: return sxy / c;
    case kWindowCovS: return sxy / (c - 1);
    // A series that does not vary in the window has no correlation, and the test also keeps the
    // division from being by zero.
    case kWindowCor: return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : NA;
    case kWindowInner: return sxy;
    default: return NA;
  }
}

double rowStatistic(int32_t opcode, const var_list& group, int32_t lag, int32_t t, double value,
                    const ObservationRange& range) {
  using namespace rpn::op;
  const int32_t members = group.count();
  if (opcode == kColumns) return members;
  auto valueOf = [&](int32_t k) {
    // The group reference's lag and the member's own lag add up. A member without data or outside
    // the range counts as missing and does not fail the row.
    const int32_t offset = lag + group.memberLag(k);
    const double* data = group.memberData(k);
    if (data == nullptr || !range.contains(t, offset)) return NA;
    return data[static_cast<int64_t>(t) + offset];
  };
  int32_t n = 0;
  double found = NA;
  int32_t position = 0;
  double sum = 0;
  if (opcode == kRValCount) {
    int32_t count = 0;
    for (int32_t k = 0; k < members; ++k) {
      const double v = valueOf(k);
      // NA matches NA here, so asking for a missing value counts the missing members.
      if (isNA(v) ? isNA(value) : !isNA(value) && v == value) ++count;
    }
    return count;
  }
  // The loop compares strictly, so ties keep the earliest member: 3, 1, 1 has its minimum at
  // position 2. Positions are counted from 1, and 0 means none found yet.
  const bool isMin = opcode == 25140 || opcode == kRMinI;
  const bool isMax = opcode == 25141 || opcode == kRMaxI;
  if (isMin) found = DBL_MAX;
  if (isMax) found = -DBL_MAX;
  for (int32_t k = 0; k < members; ++k) {
    const double v = valueOf(k);
    if (isNA(v)) continue;
    ++n;
    if (opcode == kRSumSq) {
      sum += v * v;
    } else if (isMin) {
      if (position == 0 || v < found) {
        found = v;
        position = k + 1;
      }
    } else if (isMax) {
      if (position == 0 || v > found) {
        found = v;
        position = k + 1;
      }
    } else if (opcode == 25136 || opcode == 25146) {  // RFIRST, RIFIRST
      found = v;
      position = k + 1;
      break;
    } else if (opcode == 25137 || opcode == 25147) {  // RLAST, RILAST
      found = v;
      position = k + 1;
    } else {
      sum += v;
    }
  }
  // Both counts are returned before the n == 0 test, so a row with no values gives 0 and the
  // member count, not NA.
  if (opcode == 25135) return n;            // ROBS
  if (opcode == 25134) return members - n;  // RNAS
  if (n == 0) return NA;
  switch (opcode) {
    case 25138:  // RSUM
    case kRSumSq: return sum;
    case 25139: return sum / n;  // RMEAN
    case 25140:                  // RMIN
    case 25141:                  // RMAX
    case 25136:
    case 25137: return found;
    case kRMinI:
    case kRMaxI:
    case 25146:
    case 25147: return position;
    default: break;
  }
  // RSTDEV 25148, RSTDEVP, RSTDEVS, RVAR, RVARP, RVARS 25153.
  const bool sampleDivisor = opcode == 25148 || opcode == 25150 || opcode == 25153;
  // As in the moving forms, the unsuffixed deviation uses n - 1 and the unsuffixed variance n. A
  // single value gives NA with the first divisor and 0 with the second.
  const double divisor = sampleDivisor ? n - 1 : n;
  if (divisor < 1) return NA;
  const double mean = sum / n;
  double q = 0;
  for (int32_t k = 0; k < members; ++k) {
    const double v = valueOf(k);
    if (!isNA(v)) q += (v - mean) * (v - mean);
  }
  const double variance = q / divisor;
  // The three deviation opcodes end at 25150 and the variances follow, so the order of the opcodes
  // decides on the square root.
  return opcode <= 25150 ? std::sqrt(variance) : variance;
}

namespace {

// The context must be the RPNequation that evaluateWindowInstruction puts into the range.
bool expressionRange(const void* context, int32_t t, int32_t offset) {
  return static_cast<const RPNequation*>(context)->observationInRange(t, offset);
}

// The values of a series-list member (unshifted) and whether it carries codes.
WindowSeries memberSeries(const RPNequation& e, double pair) {
  // An unusable slot or unbound data returns with values still null, which is what the callers
  // test.
  WindowSeries s;
  const int32_t slot = RPNequation::referenceSlot(pair);
  s.lag = RPNequation::referenceLag(pair);
  const std::vector<double*>& data = e.seriesData();
  if (slot < 0 || static_cast<size_t>(slot) >= data.size() || data[static_cast<size_t>(slot)] == nullptr) {
    return s;
  }
  const RPNSeriesMember& m = e.seriesList().memberAt(slot);
  // The bound pointer reads observation t + lag at index t.
  s.values = data[static_cast<size_t>(slot)] - m.lag;
  s.carriesCodes = m.object != nullptr && !m.object->hasName();
  return s;
}

}  // namespace

// One series takes a reference and a length, a pair two references and a length, and a group a
// reference and an optional value. An opcode outside these families, or a moving form with too few
// arguments, gives NA.
double evaluateWindowInstruction(const RPNequation& e, int32_t opcode, const double* args, int32_t count,
                                 int32_t t) {
  const ObservationRange range{&expressionRange, &e};
  if ((opcode >= 25255 && opcode <= rpn::op::kMNas) && count >= 2) {
    const WindowSeries s = memberSeries(e, args[0]);
    return s.values == nullptr ? NA : movingStatistic(opcode, s, t, args[1], range);
  }
  if (opcode >= rpn::op::kMovCov && opcode <= rpn::op::kMInner && count >= 3) {
    const WindowSeries x = memberSeries(e, args[0]);
    const WindowSeries y = memberSeries(e, args[1]);
    if (x.values == nullptr || y.values == nullptr) return NA;
    return movingPairStatistic(opcode, x, y, t, args[2], range);
  }
  if ((opcode >= rpn::op::kColumns && opcode <= rpn::op::kRSumSq) || opcode == rpn::op::kRValCount) {
    const int32_t slot = RPNequation::referenceSlot(args[0]);
    const std::vector<nobject*>& objects = e.objectData();
    if (slot < 0 || static_cast<size_t>(slot) >= objects.size()) return NA;
    // A slot that holds some other kind of object fails the cast and gives NA.
    const auto* group = dynamic_cast<const var_list*>(objects[static_cast<size_t>(slot)]);
    if (group == nullptr) return NA;
    return rowStatistic(opcode, *group, RPNequation::referenceLag(args[0]), t, count > 1 ? args[1] : NA,
                        range);
  }
  return NA;
}

}  // namespace tamrix
