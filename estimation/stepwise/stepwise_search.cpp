/*
 * Selects regressors for a least-squares equation by uni-directional, stepwise, swapwise or
 * combinatorial search. The text is split into always-included and candidate regressors, their
 * complete rows become a cross-product matrix, and the always-included columns are swept out of
 * it. The searches work on what remains, T: position 0 is the dependent, 1 to k are the
 * candidates, and element (0,0) is the current residual sum of squares. StepwiseWork carries T,
 * the ids that follow its reordering and the step records. The searches leave the chosen ids in
 * the last places, from which the final equation text is built.
 */
#include "estimation/stepwise/stepwise_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "estimation/dialogs/stepwise_options.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/pdl_list.h"
#include "estimation/equation/stepwise_selection.h"
#include "lang/command/command_processor.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/page.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/progress_report.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// The error code a series list leaves for text it cannot take; groupOf turns it into a message
// that names the list concerned.
constexpr int32_t kGroupError = 14;
constexpr int32_t kCollinearAlwaysIncluded = 1902;
constexpr int32_t kTooManyCombinations = 1903;
constexpr int32_t kNothingChosen = 1904;
// Above this many regressions the combinatorial search needs consent or the force option; see
// confirmCombinations.
constexpr double kCombinationLimit = 500000000.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// T stores one triangle, row not below column, so the indices are exchanged when i < j. Reading
// through here lets callers name a pair in either order.
double at(const SymmMatrix& t, int32_t i, int32_t j) {
  return i >= j ? *t.elementAddress(i, j) : *t.elementAddress(j, i);
}

// Sweeps pivot p in (or out); false when the pivot is exactly 0.
bool sweepAt(SymmMatrix& t, int32_t p, bool reverse) {
  // Scratch space for one sweep, as long as the order of T; it has to live until the sweep returns
  // because the vector is laid over it.
  std::vector<double> row(static_cast<size_t>(t.order));
  DblVector work = DblVector::overData(row.data(), t.order);
  return t.sweep(p, work, reverse, nullptr, nullptr);
}

// Interchanges working positions a and b of T and their ids.
void interchange(StepwiseWork& w, int32_t a, int32_t b) {
  // The ids move with the rows and columns. T counts the dependent as position 0 and ids does not,
  // hence the - 1: position 3 of T is described by ids[2].
  if (a == b) return;
  w.t->swapRowsCols(a, b);
  std::swap(w.ids[static_cast<size_t>(a - 1)], w.ids[static_cast<size_t>(b - 1)]);
}

// Numbers the candidates from 0 in their order in the search list, so ids[p - 1] says which
// candidate stands at position p. Every search calls it before its first interchange.
void resetIds(StepwiseWork& w) {
  const int32_t k = w.t->order - 1;
  w.ids.resize(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) w.ids[static_cast<size_t>(i)] = i;
}

// The squared critical value of a test with df degrees of freedom.
double criticalSquared(double tolerance, double df, bool tStatistic) {
  // With t-statistics the tolerance is itself the critical value: 2 gives 4. Otherwise it is a
  // two-sided p-value: 0.05 with 20 degrees of freedom gives about 2.086 squared, or 4.35.
  // Squaring removes the sign, so it does not matter from which tail the quantile comes.
  const double c = tStatistic ? tolerance : studentTQuantile(tolerance / 2.0, df);
  return c * c;
}

// The step records: flag, variable, t-statistic (when kept) and the gain and
// fit fraction of a gain or loss x; rS is the residual before the step.
void record(StepwiseWork& w, uint8_t flag, int32_t position, double t, bool keepT, double x, double r0,
            double rS) {
  // Flag 1 is an entry and 0 a removal. The vectors grow together, except that tStatistics stays
  // empty for a search that keeps none.
  w.flags.push_back(flag);
  w.positions.push_back(position);
  if (keepT) w.tStatistics.push_back(t);
  w.gains.push_back(x * r0);
  // For an entry this is the share of r0 explained after the step: with r0 = 100, 40 left before
  // it and a gain of 10, (10 + 100 - 40) / 100 = 0.7. A zero r0 has no such share and gives NA.
  w.fitFractions.push_back(r0 != 0.0 ? (x + r0 - rS) / r0 : NA);
}

// Progress and the break check after a step; false on a break.
bool progressAndBreak(ProgressClock& clock, int32_t done, int32_t total, const char* prefix, bool percent) {
  // The count is reported before messages are pumped and the break looked for, so a search calls
  // this between steps, when T and the ids agree.
  reportProgress(done, total, clock, prefix, "", percent);
  return pumpMessagesAndCheckBreak() == 0;
}

// The text goes to the status line when display updates are wanted and, independently of that, to
// the message log of a running program that has one.
void reportDone(const std::string& text) {
  if (displayUpdatesWanted()) ui::setStatusText(text);
  if (ProgramRun* run = activeProgramRun(); run != nullptr && run->hasMessageLog())
    run->logMessage(vstring(text.c_str()));
}

// Sweeps in, each time, the column of largest gain among positions 1..hi
// that are not in yet (none at or below the tolerance); answers the
// positions in entry order, at most `limit`.
std::vector<int32_t> sweepInGreedily(SymmMatrix& t, int32_t hi, int32_t limit, double tol) {
  // Works on T itself and leaves it swept, so both callers pass a copy and use just the order that
  // comes back.
  std::vector<int32_t> order;
  std::vector<bool> in(static_cast<size_t>(hi) + 1, false);
  while (static_cast<int32_t>(order.size()) < limit) {
    int32_t best = -1;
    double bestGain = -kInfinity;
    for (int32_t j = 1; j <= hi; ++j) {
      if (in[static_cast<size_t>(j)]) continue;
      const double d = at(t, j, j);
      // Written as a negated comparison so that a NaN diagonal is passed over as well. After
      // earlier sweeps a column that is nearly a combination of those already in has a diagonal
      // near 0 and is left out here.
      if (!(d > tol)) continue;
      const double g = at(t, 0, j) * at(t, 0, j) / d;
      if (g > bestGain) {
        bestGain = g;
        best = j;
      }
    }
    // Ends early when no column is left with enough variation of its own; the answer is then
    // shorter than the limit, and callers take its size as the number of usable columns.
    if (best < 0 || !sweepAt(t, best, false)) break;
    in[static_cast<size_t>(best)] = true;
    order.push_back(best);
  }
  return order;
}

// Reorders T so that the columns now at `wanted` (in that order) stand at
// positions first, first + 1, ...
void moveTo(StepwiseWork& w, const std::vector<int32_t>& wanted, int32_t first) {
  const int32_t k = w.t->order - 1;
  // Earlier interchanges may already have moved a wanted column, so its original number has to be
  // translated. The two arrays are inverses of each other and are updated together. Example with k
  // = 3, wanted {3, 1} and first = 1: positions 1 and 3 are exchanged, which puts column 1 at 3;
  // then 2 and 3 are exchanged, giving the order 3, 1, 2.
  std::vector<int32_t> where(static_cast<size_t>(k) + 1);  // original position -> current
  std::vector<int32_t> whose(static_cast<size_t>(k) + 1);  // current -> original
  for (int32_t p = 0; p <= k; ++p) where[static_cast<size_t>(p)] = whose[static_cast<size_t>(p)] = p;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const int32_t target = first + static_cast<int32_t>(i);
    const int32_t current = where[static_cast<size_t>(wanted[i])];
    if (current == target) continue;
    interchange(w, target, current);
    const int32_t displaced = whose[static_cast<size_t>(target)];
    whose[static_cast<size_t>(target)] = wanted[i];
    whose[static_cast<size_t>(current)] = displaced;
    where[static_cast<size_t>(wanted[i])] = target;
    where[static_cast<size_t>(displaced)] = current;
  }
}

// A search stopped by a break chooses nothing; the break stays pending.
int32_t finishOnBreak() { return 0; }

}  // namespace

// The gain of a column outside the model is the fall in the residual sum of squares if it enters:
// with t(0,j) = 6 and t(j,j) = 9 it is 36 / 9 = 4. Diagonals at or below the tolerance, swept
// columns among them, are skipped. A tie keeps the lower position, and index -1 means that nothing
// can enter.
Candidate bestEntryCandidate(const SymmMatrix& t, int32_t lo, int32_t hi, double tol) {
  Candidate best{-1, -kInfinity};
  for (int32_t j = lo; j <= hi; ++j) {
    const double d = at(t, j, j);
    if (!(d > tol)) continue;
    const double g = at(t, 0, j) * at(t, 0, j) / d;
    if (g > best.value) best = {j, g};
  }
  return best;
}

// The counterpart for columns in the model, which a sweep leaves with a negative diagonal. The
// value is the rise in the residual if the column leaves: t(0,j) = 3 and a diagonal of -0.25 give
// 9 / 0.25 = 36. The smallest rise wins, and index -1 means that no column qualifies.
Candidate bestRemovalCandidate(const SymmMatrix& t, int32_t lo, int32_t hi, double tol) {
  Candidate best{-1, kInfinity};
  for (int32_t j = lo; j <= hi; ++j) {
    const double d = at(t, j, j);
    if (!(d < -tol)) continue;
    const double l = at(t, 0, j) * at(t, 0, j) / std::fabs(d);
    if (l < best.value) best = {j, l};
  }
  return best;
}

// Answers what bestEntryCandidate would give after sweeping a, but leaves T unchanged by updating
// just the elements it needs. With t(a,a) = 2, t(j,a) = 1, t(j,j) = 2.5, t(0,a) = 4 and t(0,j) =
// 3: d = 2.5 - 1/2 = 2, c = 3 - 4/2 = 1, and the gain is 1/2.
Candidate bestEntryAfterPivot(const SymmMatrix& t, int32_t a, int32_t lo, int32_t hi, double tol) {
  Candidate best{-1, -kInfinity};
  const double taa = at(t, a, a);
  if (!(std::fabs(taa) > tol)) return best;
  for (int32_t j = lo; j <= hi; ++j) {
    if (j == a) continue;
    const double tja = at(t, j, a);
    const double d = at(t, j, j) - tja * tja / taa;
    if (!(d > tol)) continue;
    const double c = at(t, 0, j) - at(t, 0, a) * tja / taa;
    const double g = c * c / d;
    if (g > best.value) best = {j, g};
  }
  return best;
}

CandidatePair bestEntryPair(const SymmMatrix& t, int32_t lo, int32_t hi, double tol) {
  CandidatePair best{-1, -1, -kInfinity};
  // The second column is sought above i, so an unordered pair is tried once. The joint gain is the
  // gain of i alone plus that of j after i; with the numbers used in bestEntryAfterPivot, 16/2 +
  // 0.5 = 8.5.
  for (int32_t i = lo; i < hi; ++i) {
    const double d = at(t, i, i);
    if (!(d > tol)) continue;
    const Candidate j = bestEntryAfterPivot(t, i, i + 1, hi, tol);
    if (j.index < 0) continue;
    const double joint = at(t, 0, i) * at(t, 0, i) / d + j.value;
    if (joint > best.gain) best = {i, j.index, joint};
  }
  return best;
}

// Positions 1 to e are outside the model and e + 1 to k inside, with m = k - e. An entering column
// is exchanged with position e before it is swept, and a leaving one with e + 1 before it is swept
// out, so the two blocks stay unbroken. The candidate functions and the caller, which reads the
// last m ids, rely on that.
int32_t stepwiseForwardSearch(StepwiseWork& w, const StepwiseLimits& limits, bool uniDirectional) {
  SymmMatrix& t = *w.t;
  const int32_t k = t.order - 1;
  resetIds(w);
  int32_t e = k;
  int32_t m = 0;
  int32_t forward = 0;
  int32_t backward = 0;
  const int32_t cap = std::min(k, w.observations);
  const double r0 = at(t, 0, 0);
  ProgressClock clock;
  while (forward + backward < limits.totalSteps && forward < limits.forwardSteps &&
         (!limits.countGiven || m < limits.count)) {
    const Candidate j = bestEntryCandidate(t, 1, e, w.tolerance);
    if (j.index < 0) break;
    const double r = at(t, 0, 0);
    const double g = j.value;
    const double rNew = r - g;
    const double df = w.n - (m + 1);
    // The test t² = df * g / rNew against the squared critical value, multiplied out. With df =
    // 20, g = 4 and rNew = 16, t² is 5; at a p-value of 0.05, 4.35 * 16 = 69.6 is not above 80, so
    // the variable enters. A residual of 0 or less stops the search before the division in the
    // record below.
    if (rNew <= 0.0 || criticalSquared(limits.forwardTolerance, df, limits.tStatistic) * rNew > df * g) break;
    // Recorded before the interchange, while ids[j.index - 1] still names the entering variable.
    record(w, 1, w.ids[static_cast<size_t>(j.index - 1)], std::sqrt(df * g / rNew), true, g, r0, r);
    interchange(w, j.index, e);
    (void)sweepAt(t, e, false);
    --e;
    ++m;
    ++forward;
    // A uni-directional search never takes a variable out again.
    while (!uniDirectional && m > 0 && forward + backward < limits.totalSteps &&
           backward < limits.backwardSteps) {
      const Candidate v = bestRemovalCandidate(t, e + 1, k, w.tolerance);
      if (v.index < 0 ||
          !(criticalSquared(limits.backwardTolerance, df, limits.tStatistic) * rNew > df * v.value))
        break;
      record(w, 0, w.ids[static_cast<size_t>(v.index - 1)], std::sqrt(df * v.value / rNew), true, v.value, r0,
             at(t, 0, 0));
      interchange(w, v.index, e + 1);
      (void)sweepAt(t, e + 1, true);
      ++e;
      --m;
      ++backward;
    }
    if (!progressAndBreak(clock, m, limits.countGiven ? limits.count : k,
                          "Number of regressors chosen: ", false))
      return finishOnBreak();
    if (m > cap) break;
  }
  return m;
}

// The mirror of the forward search: positions 1 to b are outside and b + 1 to k inside. It starts
// from the largest model the data allow, removes the weakest variable and, unless uni-directional,
// tries after a removal whether outside variables qualify again.
int32_t stepwiseBackwardSearch(StepwiseWork& w, const StepwiseLimits& limits, bool uniDirectional) {
  SymmMatrix& t = *w.t;
  const int32_t k = t.order - 1;
  resetIds(w);
  const int32_t cap = std::min(k, w.observations);
  // The model starts with every column that can enter, standing last.
  std::unique_ptr<double[]> copyData(new double[static_cast<size_t>(t.elementCount())]);
  // Which columns can stand together is found on a copy. T has to be reordered before it is swept,
  // and that order is not known until the greedy sweeps are done.
  std::copy(t.data, t.data + t.elementCount(), copyData.get());
  SymmMatrix trial = SymmMatrix::overData(copyData.get(), t.order);
  const std::vector<int32_t> entered = sweepInGreedily(trial, k, cap, w.tolerance);
  int32_t m = static_cast<int32_t>(entered.size());
  int32_t b = k - m;
  // If 4 of 6 columns can enter, b is 2 and they move to positions 3 to 6; the two others stay at
  // 1 and 2 as candidates for entry.
  moveTo(w, entered, b + 1);
  for (int32_t p = b + 1; p <= k; ++p) (void)sweepAt(t, p, false);
  // Read after the sweeps, so the records of this search are relative to the residual of the full
  // starting model, where the forward search uses the residual before any entry.
  const double r0 = at(t, 0, 0);
  int32_t removals = 0;
  int32_t additions = 0;
  ProgressClock clock;
  // A variable just removed may enter again in the inner loop; the limit on removals and additions
  // together bounds such an exchange.
  while (m > 0 && removals + additions < limits.totalSteps && removals < limits.backwardSteps &&
         (!limits.countGiven || m > limits.count)) {
    if (!progressAndBreak(clock, m, limits.countGiven ? limits.count : k,
                          "Number of regressors chosen: ", false))
      return finishOnBreak();
    const Candidate v = bestRemovalCandidate(t, b + 1, k, w.tolerance);
    if (v.index < 0) break;
    // The variable's statistic in the model that holds it.
    const double r = at(t, 0, 0);
    // T still holds the variable here, so the residual and the m variables counted are those of
    // the model that includes it. With n = 25 and m = 5, df is 20; a loss of 2 on r = 40 gives t²
    // = 1, below 4.35, and the variable leaves.
    const double df = w.n - m;
    if (!(criticalSquared(limits.backwardTolerance, df, limits.tStatistic) * r > df * v.value)) break;
    record(w, 0, w.ids[static_cast<size_t>(v.index - 1)], std::sqrt(df * v.value / r), true, v.value, r0, r);
    interchange(w, v.index, b + 1);
    (void)sweepAt(t, b + 1, true);
    ++b;
    ++removals;
    --m;
    while (!uniDirectional && removals + additions < limits.totalSteps && additions < limits.forwardSteps &&
           m <= cap) {
      const Candidate j = bestEntryCandidate(t, 1, b, w.tolerance);
      if (j.index < 0) break;
      const double rNow = at(t, 0, 0);
      const double rNew = rNow - j.value;
      // Degrees of freedom as they would be after the entry, matching rNew, which is the residual
      // after it.
      const double dfNew = w.n - (m + 1);
      if (!(rNew > 0.0) ||
          criticalSquared(limits.forwardTolerance, dfNew, limits.tStatistic) * rNew > dfNew * j.value)
        break;
      record(w, 1, w.ids[static_cast<size_t>(j.index - 1)], std::sqrt(dfNew * j.value / rNew), true, j.value,
             r0, rNow);
      // The entering column takes the last outside place b, and the decrement after the sweep
      // moves the border over it.
      interchange(w, j.index, b);
      (void)sweepAt(t, b, false);
      --b;
      ++m;
      ++additions;
    }
  }
  return m;
}

// Adds the variable of largest gain and then exchanges one inside for one outside as long as that
// lowers the residual, before the next is added. It stops at the given count or when no entry
// passes the test. Positions e + 1 to k are the model, as in the forward search.
int32_t swapwiseSearch(StepwiseWork& w, const StepwiseLimits& limits) {
  SymmMatrix& t = *w.t;
  const int32_t k = t.order - 1;
  // Scores are minimised. For the largest R-squared the score is the residual itself; for the
  // smallest it is negated, which picks the exchange that improves least. With 30 now and trial
  // residuals of 20 and 28, the first choice takes 20 and the second 28.
  const double sign = limits.minR2 ? -1.0 : 1.0;
  const int32_t cap = std::min(limits.count, k);
  resetIds(w);
  int32_t e = k;
  int32_t m = 0;
  const double r0 = at(t, 0, 0);
  const double ftol2 = limits.forwardTolerance * limits.forwardTolerance;
  std::vector<double> dData(static_cast<size_t>(k) + 1), cData(static_cast<size_t>(k) + 1);
  DblVector d = DblVector::overData(dData.data(), k + 1);
  DblVector c = DblVector::overData(cData.data(), k + 1);
  ProgressClock clock;
  while (m < cap) {
    const Candidate j = bestEntryCandidate(t, 1, e, w.tolerance);
    if (j.index < 0) break;
    const double r = at(t, 0, 0);
    // The forward tolerance is compared as a t-value here, whatever the tStatistic setting. With a
    // tolerance of 2, a gain of 2, 48 left after it and 20 degrees of freedom, 48 * 4 = 192
    // exceeds 2 * 20 = 40 and the search ends.
    if ((r - j.value) * ftol2 > j.value * (w.n - (m + 1))) break;
    record(w, 1, w.ids[static_cast<size_t>(j.index - 1)], 0.0, false, j.value, r0, r);
    interchange(w, j.index, e);
    (void)sweepAt(t, e, false);
    --e;
    ++m;
    // A single variable needs no exchange, because the entry step has just picked the best one.
    while (m > 1) {
      const double rNow = at(t, 0, 0);
      int32_t bestV = -1;
      int32_t bestJ = -1;
      double bestScore = kInfinity;
      double bestU = kInfinity;
      for (int32_t v = k; v > e; --v) {
        // A trial removal of v: d receives the diagonal and c row 0 as they would be without it,
        // while T keeps the model. One such trial serves all the entry candidates for v, which is
        // cheaper than sweeping T for every pair.
        if (!SymmMatrix::trialSweep(d, c, t, v)) continue;
        const double without = cData[0];
        for (int32_t cand = 1; cand <= e; ++cand) {
          const double dj = dData[static_cast<size_t>(cand)];
          if (!(dj > w.tolerance)) continue;
          // The residual with v out and cand in. Without v it is, say, 50; with c = 6 and a
          // diagonal of 9 the candidate takes off 4 and leaves 46.
          const double u = without - cData[static_cast<size_t>(cand)] * cData[static_cast<size_t>(cand)] / dj;
          // Only exchanges that lower the residual are considered, under the smallest R-squared
          // choice too, so the loop cannot return to a model it has left.
          if (!(u < rNow)) continue;
          if (sign * u < bestScore) {
            bestScore = sign * u;
            bestU = u;
            bestV = v;
            bestJ = cand;
          }
        }
      }
      if (bestV < 0) break;
      const double loss = bestU - rNow;
      // An exchange makes two records, the variable out and then the one in. The ids are read
      // before the interchange changes them.
      record(w, 0, w.ids[static_cast<size_t>(bestV - 1)], 0.0, false, loss, r0, rNow);
      record(w, 1, w.ids[static_cast<size_t>(bestJ - 1)], 0.0, false, rNow - bestU, r0, rNow);
      // After this the leaving variable stands in the outside block and the entering one in the
      // model block. One is then swept out and the other in, and e does not move.
      interchange(w, bestV, bestJ);
      (void)sweepAt(t, bestJ, true);
      (void)sweepAt(t, bestV, false);
      // The sweeps carry rounding, so the residual is checked again; if it did not really fall,
      // further exchanges could go round without end.
      if (!(at(t, 0, 0) < rNow)) break;
    }
    if (!progressAndBreak(clock, m, cap, "Number of regressors chosen: ", true)) return finishOnBreak();
  }
  reportDone("Number of Regressors " + std::to_string(m));
  return m;
}

// Finds the p candidates with the smallest residual. One or two are answered directly from T. For
// more, p - 2 columns are swept in as a subset and the best pair to join them is computed without
// sweeping, which saves two levels of enumeration. A count of 0 leaves the best set empty and
// answers 0.
int32_t combinatorialSearch(StepwiseWork& w, const StepwiseLimits& limits) {
  SymmMatrix& t = *w.t;
  const int32_t k = t.order - 1;
  const int32_t p = std::min(limits.count, k);
  const double total = binomialCoefficient(k, p);
  resetIds(w);
  std::vector<int32_t> best;
  double bestResidual = kInfinity;
  double compared = 0.0;
  if (p == 1) {
    const Candidate j = bestEntryCandidate(t, 1, k, w.tolerance);
    if (j.index >= 0) {
      best = {j.index};
      bestResidual = at(t, 0, 0) - j.value;
    }
    compared = total;
  } else if (p == 2) {
    const CandidatePair pair = bestEntryPair(t, 1, k, w.tolerance);
    if (pair.first >= 0) {
      best = {pair.first, pair.second};
      bestResidual = at(t, 0, 0) - pair.gain;
    }
    compared = total;
  } else if (p >= 3) {
    // The greedy order on a copy separates the columns that can stand together from the rest. The
    // usable ones go to positions 1 to admissible, and the enumeration never looks beyond them.
    std::vector<double> copy(t.data, t.data + t.elementCount());
    SymmMatrix trial = SymmMatrix::overData(copy.data(), t.order);
    const std::vector<int32_t> order = sweepInGreedily(trial, k, k, w.tolerance);
    const auto admissible = static_cast<int32_t>(order.size());
    moveTo(w, order, 1);
    // With fewer usable columns than p there is nothing to enumerate; the best set stays empty and
    // 0 is answered.
    if (admissible >= p) {
      const int32_t s = p - 2;
      // Subsets of positions 1..admissible - 2, lexicographic; their columns
      // stay swept in while they are the subset.
      std::vector<int32_t> subset(static_cast<size_t>(s));
      // Remembers which columns of the subset were really swept. One that depends on those before
      // it is not, and its flag keeps unsweepFrom from reversing a sweep that never took place.
      std::vector<bool> swept(static_cast<size_t>(s), false);
      for (int32_t i = 0; i < s; ++i) subset[static_cast<size_t>(i)] = i + 1;
      auto sweepFrom = [&](int32_t from) {
        for (int32_t i = from; i < s; ++i) {
          const int32_t q = subset[static_cast<size_t>(i)];
          swept[static_cast<size_t>(i)] = std::fabs(at(t, q, q)) > w.tolerance && sweepAt(t, q, false);
        }
      };
      auto unsweepFrom = [&](int32_t from) {
        // Runs from the last column back, so a reversal undoes the most recent sweep still in
        // place.
        for (int32_t i = s - 1; i >= from; --i)
          if (swept[static_cast<size_t>(i)]) (void)sweepAt(t, subset[static_cast<size_t>(i)], true);
      };
      sweepFrom(0);
      ProgressClock clock;
      ui::clearStatusText();
      for (;;) {
        const int32_t q = subset[static_cast<size_t>(s - 1)];
        // If a column of the subset could not be swept, T does not represent that subset; its
        // combinations are counted as done but not compared.
        const bool complete = std::all_of(swept.begin(), swept.end(), [](bool b) { return b; });
        const int32_t left = admissible - q;
        // The pair is drawn from positions above q, so a set of p is met once, with its two
        // highest positions as the pair. With admissible = 6 and p = 4, the subset {1, 2} covers 4
        // * 3 / 2 = 6 sets, and all six subsets together cover 6 + 3 + 3 + 1 + 1 + 1 = 15.
        compared += static_cast<double>(left) * (left - 1) / 2.0;
        if (complete) {
          const CandidatePair pair = bestEntryPair(t, q + 1, admissible, w.tolerance);
          if (pair.first >= 0 && at(t, 0, 0) - pair.gain < bestResidual) {
            bestResidual = at(t, 0, 0) - pair.gain;
            best.assign(subset.begin(), subset.end());
            best.push_back(pair.first);
            best.push_back(pair.second);
          }
        }
        // The next subset: the last position that can still move.
        int32_t i = s - 1;
        while (i >= 0 && subset[static_cast<size_t>(i)] == admissible - 2 - (s - 1 - i)) --i;
        if (i < 0) break;
        // Columns before place i belong to the next subset as well and stay swept; this is what
        // makes the lexicographic order cheap.
        unsweepFrom(i);
        ++subset[static_cast<size_t>(i)];
        for (int32_t r = i + 1; r < s; ++r)
          subset[static_cast<size_t>(r)] = subset[static_cast<size_t>(r - 1)] + 1;
        sweepFrom(i);
        // The counts are doubles because they can pass the range of int32_t; both are capped at
        // 2e9 for the progress report.
        reportProgress(static_cast<int32_t>(std::min(compared, 2e9)),
                       static_cast<int32_t>(std::min(total, 2e9)), clock, "combinations completed: ", "",
                       true);
        if (pumpMessagesAndCheckBreak() != 0) {
          unsweepFrom(0);
          return finishOnBreak();
        }
      }
      unsweepFrom(0);
    }
    // The total counts all k candidates, but unusable columns are never enumerated, so the share
    // can stay below 100. With k = 7, 6 usable and p = 4 it is 15 out of 35, about 43%.
    const std::string done = g12Text(compared) + " combinations completed out of " + g12Text(total) + " (" +
                             g12Text(total > 0 ? 100.0 * compared / total : 0.0) + "%)";
    reportDone(done);
  }
  // The best subset goes to the last p places, the first chosen last.
  std::vector<int32_t> chosenIds;
  // The positions refer to T as moveTo left it, so they are turned into ids before the id list is
  // rebuilt.
  for (int32_t position : best) chosenIds.push_back(w.ids[static_cast<size_t>(position - 1)]);
  w.flags.assign(1, 1);
  // This search has no steps. Its one record holds the number of combinations in place of a
  // variable, capped at the largest int32_t.
  w.positions.assign(1, static_cast<int32_t>(std::min(total, 2147483647.0)));
  w.combinations = w.positions[0];
  if (best.empty()) return 0;
  std::vector<int32_t> rest;
  for (int32_t id : w.ids)
    if (std::find(chosenIds.begin(), chosenIds.end(), id) == chosenIds.end()) rest.push_back(id);
  // Appended in reverse because the caller reads from the end. With ids 0 to 4 and {4, 1, 2}
  // chosen, the list becomes 0, 3, 2, 1, 4 and is read back as 4, 1, 2. T is not reordered to
  // match, so it can no longer be read through the ids.
  for (auto it = chosenIds.rbegin(); it != chosenIds.rend(); ++it) rest.push_back(*it);
  w.ids = rest;
  return static_cast<int32_t>(best.size());
}

// The data are rows of a always-included columns, then the dependent, then the candidates. Answers
// the number chosen, or -1 when the always-included columns are collinear, which the caller turns
// into an error.
int32_t stepwiseSearchOnCrossProducts(StepwiseWork& w, const StepwiseLimits& limits,
                                      const std::vector<double>& data, int32_t rows, int32_t columns,
                                      int32_t a, const std::vector<double>& weights) {
  std::vector<double> packed(static_cast<size_t>(columns) * (columns + 1) / 2, 0.0);
  SymmMatrix s = SymmMatrix::overData(packed.data(), columns);
  for (int32_t r = 0; r < rows; ++r) {
    const double wr = weights.empty() ? 1.0 : weights[static_cast<size_t>(r)];
    const double* x = &data[static_cast<size_t>(r) * columns];
    // The weight multiplies the products as it stands; just the stored triangle is filled.
    for (int32_t j = 0; j < columns; ++j)
      for (int32_t i = j; i < columns; ++i) *s.elementAddress(i, j) += wr * x[i] * x[j];
  }
  std::vector<double> scaleData(static_cast<size_t>(columns));
  DblVector scale = DblVector::overData(scaleData.data(), columns);
  double smallest = 0.0;
  double largest = 0.0;
  // Columns of very different size are brought to a common scale before they are swept. The
  // factors are kept, because the trailing block is put back into the units of the data below.
  s.diagonalScaling(smallest, largest, scale);
  for (int32_t i = 0; i < a; ++i) {
    if (!sweepAt(s, i, false)) return -1;
    const double d = *s.elementAddress(i, i);
    const double si = scaleData[static_cast<size_t>(i)];
    // A swept diagonal is minus the reciprocal of the pivot, so this recovers the pivot in the
    // units of the data: a factor of 10 and a diagonal of -4 give 100 / 4 = 25. Next to nothing
    // left means that the column depends on those before it.
    if (-(si * si / d) < 1e-11) return -1;
  }
  const int32_t order = columns - a;
  // With the first a columns swept, the trailing block holds the cross products of what they leave
  // unexplained. Its first position is the dependent, the layout the searches expect. With a = 0
  // it is the plain cross products.
  std::vector<double> trailing(static_cast<size_t>(order) * (order + 1) / 2);
  SymmMatrix t = SymmMatrix::overData(trailing.data(), order);
  for (int32_t j = 0; j < order; ++j)
    for (int32_t i = j; i < order; ++i)
      *t.elementAddress(i, j) = *s.elementAddress(a + i, a + j) * scaleData[static_cast<size_t>(a + i)] *
                                scaleData[static_cast<size_t>(a + j)];
  w.t = &t;
  int32_t chosen = 0;
  const bool uni = limits.method == StepwiseOptions::kUni;
  switch (limits.method) {
    case StepwiseOptions::kUni:
    case StepwiseOptions::kStep:
      chosen =
          limits.backwards ? stepwiseBackwardSearch(w, limits, uni) : stepwiseForwardSearch(w, limits, uni);
      break;
    case StepwiseOptions::kSwap: chosen = swapwiseSearch(w, limits); break;
    default: chosen = combinatorialSearch(w, limits); break;
  }
  // T lies over a vector local to this function, so the pointer must not remain in the work record
  // after the return.
  w.t = nullptr;
  return chosen;
}

// Turns "y c x1" and "x2 x3" into "c x1" and "y x2 x3". The dependent then heads the search list
// and so becomes position 0 of T. If it stands alone, the first list becomes empty.
void moveDependentToSearchList(std::string& first, std::string& search) {
  const std::string trimmed = trimmedText(first, BlankSet::kSpaceTab);
  const size_t end = trimmed.find_first_of(" \t");
  const std::string dependent = trimmed.substr(0, end);
  first = end == std::string::npos ? std::string() : trimmedText(trimmed.substr(end), BlankSet::kSpaceTab);
  search = dependent + " " + search;
}

namespace {

// The words of a specification, a parenthesised group kept with its word.
std::vector<std::string> specificationWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    // Blanks inside parentheses do not end a word: "y pdl(x, 3, 2) z" gives three words. A closing
    // parenthesis without an opening one is not counted, and an unclosed group runs to the end of
    // the text.
    int32_t depth = 0;
    while (i < text.size() && (depth > 0 || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && depth > 0) --depth;
      ++i;
    }
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

// Answers the words separated by blanks, with PDL terms moved into the list given. An empty answer
// can mean an empty text as well as a failure, so callers have to look at the pending error.
std::string checkStepwiseRegressorText(const std::string& text, PDL_list* pdl) {
  if (threadErrorPending()) return {};
  std::string out;
  for (const std::string& word : specificationWords(text)) {
    const size_t open = word.find('(');
    const std::string name = asciiUpperCopy(word.substr(0, open));
    // The name is what stands before the parenthesis, in upper case, so "ar(1)" is refused, and so
    // is a plain word "ma".
    if (name == "AR" || name == "MA" || name == "SMA" || name == "SAR") {
      threadErrorSetWithTexts(errorcode::kArmaNotAllowed, vstring(), vstring("in procedure"));
      return {};
    }
    // The search list comes with a null pdl, so a PDL term is an error there. In the
    // always-included list it goes to pdl and is left out of the returned text; the caller expands
    // it into the group afterwards.
    if (name == "PDL" && open != std::string::npos) {
      if (pdl == nullptr) {
        threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                                vstring("(PDL terms not allowed in stepwise search regessors)"));
        return {};
      }
      const size_t close = word.rfind(')');
      if (!pdl->addTerm(
              word.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1)))
        return {};
      continue;
    }
    out += word + " ";
  }
  return out;
}

namespace {

// A group of the text's members; error 14 of the group becomes 713 with the
// context and the text.
std::unique_ptr<series_list> groupOf(const std::string& text, const char* context) {
  // A blank text gives an empty group and no error, which callers need when there are no
  // always-included regressors. Null means that an error is pending.
  auto group = std::make_unique<series_list>(30);
  vstring upper(text.c_str());
  upper.upperCaseOutsideQuotes();
  if (!trimmedText(text, BlankSet::kSpaceTab).empty())
    (void)group->addSpecList(upper, false, true, 0, false, false);
  if (currentThreadErrorCode() == kGroupError) {
    threadErrorClear();
    const std::string detail =
        std::string(context) + "\"" + asciiUpperCopy(trimmedText(text, BlankSet::kSpaceTab)) + "\"";
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail.c_str()));
  }
  if (threadErrorPending() || !group->checkNoAlphaMember(0)) return nullptr;
  return group;
}

StepwiseLimits limitsOf(const StepwiseOptions& options) {
  StepwiseLimits l;
  l.method = options.method;
  l.backwards = options.backwards != 0;
  l.tStatistic = options.tStatistic != 0;
  l.minR2 = options.minR2 != 0;
  // Swapwise and combinatorial searches work towards a fixed number of regressors, so the count
  // holds for them even when the option to use it is off.
  l.countGiven = options.useNumber != 0 || options.method == StepwiseOptions::kSwap ||
                 options.method == StepwiseOptions::kComb;
  l.count = std::max(options.regressorCount(), 0);
  l.forwardTolerance = options.forwardTolerance();
  l.backwardTolerance = options.backwardTolerance();
  l.forwardSteps = options.forwardSteps();
  l.backwardSteps = options.backwardSteps();
  l.totalSteps = options.totalSteps();
  return l;
}

// The combination guard of the combinatorial search; false with the error
// pending.
bool confirmCombinations(int32_t members, int32_t count, bool force) {
  // Asks or refuses when the number of regressions passes the limit: 16 out of 32 gives
  // 601,080,390 and is over, 15 out of 30 gives 155,117,520 and is not. Where a user can be asked
  // and no program runs, the question comes even with force set; elsewhere force decides.
  if (members <= 0 || members < count) return true;
  const double n = binomialCoefficient(members, count);
  if (!(n > kCombinationLimit)) return true;
  if (!commandProcessorState().programRunning && ui::canAskUser()) {
    char number[64];
    formatCNumber(number, sizeof number, "%.8g", n);
    const std::string question = std::string("You have chosen to perform ") + number +
                                 " regressions. This may take a long time to complete. Continue?";
    if (!ui::askYesNo(question)) {
      // A refusal is treated as a user break, so the callers stop through the pending error
      // without a case of their own.
      threadErrorSet(errorcode::kUserBreak);
      return false;
    }
    return true;
  }
  if (force) return true;
  threadErrorSet(kTooManyCombinations);
  return false;
}

// Removes the options named "n" and "h" and closes the gaps.
EquationOptions withoutNAndH(const EquationOptions& options) {
  EquationOptions out;
  size_t next = 0;
  for (const std::string& o : options) {
    const std::string word = asciiUpperCopy(trimmedText(o, BlankSet::kSpaceTab));
    // Only the bare words are dropped, in either case and with blanks around them; an option such
    // as "n=5" stays.
    if (word == "N" || word == "H" || o.empty()) continue;
    if (next < out.size()) out[next++] = o;
  }
  return out;
}

}  // namespace

// For callers that do not need the settings read from the options; they are dropped on return.
// This is the form installed as the search runner.
std::vector<int32_t> runStepwiseSelection(Equation& equation, const std::string& specification,
                                          const std::string& sampleText, const EquationOptions& given,
                                          std::string& finalText, int32_t* searchObservations) {
  StepwiseOptions settings;
  return runStepwiseSelectionWith(settings, equation, specification, sampleText, given, finalText,
                                  searchObservations);
}

// Answers the chosen candidates, numbered from 0, and writes the final equation text. An empty
// answer is no failure by itself, since the always-included regressors may suffice; callers check
// the pending error. Once the selection record exists, the later exits hand it to the equation,
// also after an error.
std::vector<int32_t> runStepwiseSelectionWith(StepwiseOptions& settings, Equation& equation,
                                              const std::string& specification, const std::string& sampleText,
                                              const EquationOptions& given, std::string& finalText,
                                              int32_t* searchObservations) {
  finalText.clear();
  if (threadErrorPending()) return {};
  const EquationOptions options = withoutNAndH(given);
  // The equation keeps the search text and the sample even if the search fails, and
  // estimateStepwise reads the text back when the equation is estimated again.
  equation.setStepwiseList(specification);
  equation.setSampleText(sampleText);
  settings.initFromTexts(specification, &options);
  if (threadErrorPending() || settings.validate(true) == 0) return {};
  std::string first;
  std::string search;
  splitStepwiseSpecification(specification, first, search);

  // The sample and weights of the always-included regression.
  Equation temporary;
  const int32_t firstWords = static_cast<int32_t>(specificationWords(first).size());
  temporary.setMethodCode(1);
  // The temporary regression serves just to work out the sample and the weights. When the first
  // list holds nothing but the dependent, a constant is added to give it a regressor; the search
  // itself does not receive it.
  temporary.setSpecificationText(firstWords < 2 ? first + " C" : first);
  temporary.setSampleText(sampleText);
  temporary.options() = options;
  auto* handler = dynamic_cast<EqHandler*>(temporary.handlerOfEstimates(true));
  if (handler == nullptr || !handler->prepareEstimation() || !handler->setUpSample(nullptr) ||
      !handler->setupWeights()) {
    temporary.discardEstimationState();
    return {};
  }
  const sample& smpl = *handler->estimationSample();
  // The observations and the weights are copied out before the temporary equation discards its
  // estimation state, to which the handler and its sample belong.
  std::vector<int32_t> observations;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t)
    if (smpl.isIncluded(t)) observations.push_back(t);
  const std::vector<double> weightByObs = handler->observationWeights();
  const std::vector<double> frequencyByObs = handler->frequencyWeights();
  temporary.discardEstimationState();

  auto selection = std::make_unique<StepwiseSelection>(settings.method, 1);
  StepwiseSelection& rec = *selection;

  // The search itself.
  std::string dependentFirst = first;
  std::string searchText = search;
  moveDependentToSearchList(dependentFirst, searchText);
  PDL_list pdl;
  const std::string always = checkStepwiseRegressorText(dependentFirst, &pdl);
  const std::string candidates = checkStepwiseRegressorText(searchText, nullptr);
  if (threadErrorPending()) {
    equation.setStepwiseSelection(std::move(selection));
    return {};
  }
  std::unique_ptr<series_list> alwaysGroup = groupOf(always, "for list of always included regressors: ");
  if (alwaysGroup != nullptr && pdl.count() > 0) (void)pdl.expandInto(*alwaysGroup);
  std::unique_ptr<series_list> searchGroup =
      alwaysGroup == nullptr ? nullptr
                             : groupOf(candidates, "for list of dependent and optional regressors: ");
  if (searchGroup == nullptr || threadErrorPending()) {
    equation.setStepwiseSelection(std::move(selection));
    return {};
  }
  {
    const std::string listed(searchGroup->toText(false, false).view());
    // The first word of the list is the dependent, so the recorded search list begins after the
    // first blank.
    const size_t blank = listed.find(' ');
    rec.searchList = blank == std::string::npos ? std::string()
                                                : trimmedText(listed.substr(blank + 1), BlankSet::kSpaceTab);
  }
  // Counted after the expansion of the PDL terms, so it is the number of columns really swept out.
  // One search member is the dependent, which leaves k candidates.
  const int32_t a = alwaysGroup->count();
  const int32_t members = searchGroup->count();
  const int32_t k = members - 1;
  if (settings.method == StepwiseOptions::kComb &&
      !confirmCombinations(members, std::max(settings.regressorCount(), 0), settings.force != 0)) {
    equation.setStepwiseSelection(std::move(selection));
    return {};
  }

  // The rows where every member has a value, always-included columns first.
  const int32_t columns = a + members;
  double* const* alwaysColumns = a > 0 ? alwaysGroup->columnPointers(0) : nullptr;
  double* const* searchColumns = searchGroup->columnPointers(0);
  if (threadErrorPending() || searchColumns == nullptr || (a > 0 && alwaysColumns == nullptr)) {
    equation.setStepwiseSelection(std::move(selection));
    return {};
  }
  std::vector<double> data;
  std::vector<double> weights;
  double n = 0.0;
  int32_t rows = 0;
  const int32_t pageObs = currentPage() != nullptr ? currentPage()->obsCount() : 0;
  // The widest lag and lead over both groups. A lag of 2 rules out observations 0 and 1, and with
  // 100 observations a lead of 1 rules out 99, so the column reads below stay inside the page.
  const int32_t lowLag = std::min(alwaysGroup->minLag(), searchGroup->minLag());
  const int32_t highLag = std::max(alwaysGroup->maxLag(), searchGroup->maxLag());
  std::vector<double> row(static_cast<size_t>(columns));
  for (int32_t t : observations) {
    if (t + lowLag < 0 || t + highLag >= pageObs) continue;
    bool complete = true;
    for (int32_t j = 0; j < columns && complete; ++j) {
      const double v = j < a ? alwaysColumns[j][t] : searchColumns[j - a][t];
      // One missing or infinite value in any member drops the row, even if that candidate is
      // rejected later. The final equation may therefore have more observations than the search.
      complete = !isNA(v) && std::isfinite(v);
      row[static_cast<size_t>(j)] = v;
    }
    if (!complete) continue;
    data.insert(data.end(), row.begin(), row.end());
    // Added only for rows that are kept, so the weights stay in step with the data rows.
    if (!weightByObs.empty()) weights.push_back(weightByObs[static_cast<size_t>(t)]);
    const double f = frequencyByObs.empty() ? 1.0 : frequencyByObs[static_cast<size_t>(t)];
    // n is the sum of the frequencies and rows the number of rows: frequencies of 2, 3 and NA give
    // n = 5 from 3 rows. The tests use n, while the size of the model is bounded by rows.
    n += isNA(f) ? 0.0 : f;
    ++rows;
  }
  if (rows == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    equation.setStepwiseSelection(std::move(selection));
    return {};
  }

  if (searchObservations != nullptr) *searchObservations = rows;
  StepwiseWork work;
  work.n = n;
  work.observations = rows;
  const StepwiseLimits limits = limitsOf(settings);
  ui::pushBusyCursor();
  const int32_t chosen =
      k > 0 ? stepwiseSearchOnCrossProducts(work, limits, data, rows, columns, a, weights) : 0;
  ui::popBusyCursor();

  // The steps into the record, cut to what was written.
  rec.setSteps(work.flags, work.positions, work.tStatistics, work.gains, work.fitFractions);
  equation.setStepwiseSelection(std::move(selection));
  if (threadErrorPending()) return {};
  if (chosen < 0) {
    threadErrorSet(kCollinearAlwaysIncluded);
    return {};
  }
  // With no variable chosen and none always included there is no equation to estimate. With some
  // always included, the final text is the first list alone.
  if (chosen == 0 && a == 0) {
    threadErrorSet(kNothingChosen);
    return {};
  }
  std::vector<int32_t> result;
  // The chosen variables occupy the last places and are read from the end: with k = 5 and 2
  // chosen, ids[4] and then ids[3].
  for (int32_t i = 0; i < chosen; ++i) result.push_back(work.ids[static_cast<size_t>(k - 1 - i)]);
  // Starts from the first list as written, so the dependent and the PDL terms are back in place.
  // Ids count candidates from 0 while member 0 of the group is the dependent, hence the + 1 below.
  finalText = asciiUpperCopy(trimmedText(first, BlankSet::kSpaceTab));
  for (int32_t position : result)
    finalText += " " + std::string(searchGroup->memberText(position + 1).view());
  return result;
}

// Writes the summary lines from the search text kept in the equation, rebuilding both groups to
// count their members. It writes nothing when an error is pending or a group cannot be made.
void reportStepwiseSettings(EqHandler& handler, const StepwiseOptions& options, int32_t searchObservations,
                            int32_t finalObservations) {
  if (threadErrorPending()) return;
  const Equation& equation = handler.equation();
  const std::string text = equation.stepwiseList().value_or("");
  std::string first;
  std::string search;
  splitStepwiseSpecification(text, first, search);
  std::string always = first;
  std::string ignored;
  moveDependentToSearchList(always, ignored);
  // PDL terms count by their constructed variables.
  PDL_list pdl;
  const std::string words = checkStepwiseRegressorText(always, &pdl);
  std::unique_ptr<series_list> alwaysGroup = groupOf(words, "for list of always included regressors: ");
  if (alwaysGroup != nullptr && pdl.count() > 0) (void)pdl.expandInto(*alwaysGroup);
  std::unique_ptr<series_list> searchGroup =
      alwaysGroup == nullptr ? nullptr : groupOf(search, "for list of dependent and optional regressors: ");
  if (searchGroup == nullptr || threadErrorPending()) return;
  // Tests the text before the PDL terms are taken out; otherwise a list of PDL terms alone would
  // be reported as having no regressors.
  handler.message(trimmedText(always, BlankSet::kSpaceTab).empty()
                      ? std::string("No always included regressors")
                      : "Number of always included regressors: " + std::to_string(alwaysGroup->count()));
  handler.message(trimmedText(search, BlankSet::kSpaceTab).empty()
                      ? std::string("No search regressors")
                      : "Number of search regressors: " + std::to_string(searchGroup->count()));
  const std::string direction = options.backwards != 0 ? "backwards" : "forwards";
  const std::string kind = options.tStatistic != 0 ? "t-stat " : "p-value ";
  switch (options.method) {
    case StepwiseOptions::kUni:
      handler.message("Selection method: Uni-directional " + direction);
      handler.message(
          "Stopping criterion: " + kind + " = " +
          g12Text(options.backwards != 0 ? options.backwardTolerance() : options.forwardTolerance()));
      if (options.useNumber != 0)
        handler.message("Stopping criterion: number of seach regressors = " +
                        std::to_string(options.regressorCount()));
      break;
    case StepwiseOptions::kStep:
      handler.message("Selection method: Stepwise " + direction);
      handler.message("Stopping criterion: " + kind + "forwards/backwards = " +
                      g12Text(options.forwardTolerance()) + "/" + g12Text(options.backwardTolerance()));
      if (options.useNumber != 0)
        handler.message("Stopping criterion: Number of search regressors = " +
                        std::to_string(options.regressorCount()));
      break;
    case StepwiseOptions::kSwap:
      handler.message(std::string("Selection method: Swapwise - ")
                          .append(options.minR2 != 0 ? "Min R-squared" : "Max R-squared"));
      handler.message("Number of search regressors: " + std::to_string(options.regressorCount()));
      break;
    default:
      handler.message("Selection method: Combinatorial");
      handler.message("Number of search regressors: " + std::to_string(options.regressorCount()));
      break;
  }
  // The rejected candidates no longer cost rows in the final equation, so it may have, say, 96
  // observations where the search had 90. A search count of -1 means unknown and suppresses the
  // note, as does a final count of -1.
  if (searchObservations >= 0 && finalObservations > searchObservations)
    handler.message(
        "Note: final equation sample is larger than stepwise sample (rejected regressors contain missing "
        "values)");
}

namespace {

// The observations of the least-squares regression on the text, or -1 when
// its sample cannot be made (its estimation then says why).
int32_t finalSampleCount(const Equation& equation, const std::string& text) {
  // A separate equation is used so that the caller's specification and estimation state are not
  // touched by the count.
  Equation final;
  final.setMethodCode(1);
  final.setSpecificationText(text);
  final.setSampleText(equation.sampleText());
  final.options() = equation.options();
  int32_t count = -1;
  auto* handler = dynamic_cast<EqHandler*>(final.handlerOfEstimates(true));
  if (handler != nullptr && handler->prepareEstimation() && handler->setUpSample(nullptr) &&
      handler->setupWeights())
    count = handler->estimationSample()->includedCount();
  final.discardEstimationState();
  // Drops an error raised by the trial, so that it cannot stop the real estimation that follows.
  // The caller has already returned if the search left one, so none of those is lost here.
  threadErrorClear();
  return count;
}

}  // namespace

namespace {

// Method 17: the search on the stepwise text, the summary lines, then least
// squares on the chosen text.
int32_t estimateStepwise(EqHandler& handler) {
  Equation& equation = handler.equation();
  std::string stepwise = equation.specification();
  // The part after the @ may be held as the instrument specification; it is joined on again to
  // give the search its two lists.
  if (const auto& side = equation.instrumentSpec(); side && !side->empty()) stepwise += " @ " + *side;
  // A finished search replaces the specification with the chosen text, which has no candidate
  // part. Estimating again would then find no @, so the stored search text is used instead.
  if (stepwise.find('@') == std::string::npos && equation.stepwiseList()) stepwise = *equation.stepwiseList();
  std::string finalText;
  int32_t searched = -1;
  StepwiseOptions settings;
  (void)runStepwiseSelectionWith(settings, equation, stepwise, equation.sampleText(), equation.options(),
                                 finalText, &searched);
  if (threadErrorPending()) return 1;
  // Has to come before prepareEstimation, which then works on the chosen regressors and not on the
  // search text.
  equation.setSpecificationText(finalText);
  reportStepwiseSettings(handler, settings, searched, finalSampleCount(equation, finalText));
  if (!handler.prepareEstimation() || threadErrorPending()) return 1;
  return handler.estimateLeastSquares();
}

}  // namespace

// Connects the search to the equation code: the estimator for the stepwise method and the runner
// for callers that want the selection alone. Until it is called, neither is installed from here.
void registerStepwiseEstimator() {
  (void)installMethodEstimator(method::kStepls, &estimateStepwise);
  (void)installStepwiseSearchRunner(&runStepwiseSelection);
}

}  // namespace tamrix
