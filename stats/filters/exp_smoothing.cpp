/*
 * Fits exponential smoothing by running the recursion over the whole stretch for one trial set of
 * parameters at a time and keeping the set with the lowest mean squared one-step error. Starting
 * level, trend and seasonal factors are computed once, before the first trial, and shared by the
 * trials. A search then moves the parameters, and a last pass with the winners rebuilds the fitted
 * values and end state from which the forecasts are extended. The first failure or a monitor's
 * stop ends the run, and its status is what the caller gets.
 */
#include "stats/filters/exp_smoothing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace tamrix {

// The count selects a prefix of alpha, beta, gamma: trials are compared and shown to the monitor
// over that many entries only.
int32_t smoothingParameterCount(SmoothingMethod method) {
  switch (method) {
    case SmoothingMethod::single:
    case SmoothingMethod::doubleExp: return 1;
    case SmoothingMethod::noSeasonal: return 2;
    case SmoothingMethod::multiplicative:
    case SmoothingMethod::additive: return 3;
  }
  return 1;
}

namespace {

// Stands for "no error yet": the first trial with a smaller error becomes the best.
constexpr double kUnsetError = 1e37;

bool isSeasonal(SmoothingMethod m) {
  return m == SmoothingMethod::multiplicative || m == SmoothingMethod::additive;
}

// Holds the state of one fit. The spec is kept by reference and the data as a view, so both must
// outlive the run; run() moves the result out and is meant to be called once.
class SmoothingRun {
 public:
  SmoothingRun(std::span<const double> y, const SmoothingSpec& spec, SmoothingMonitor* monitor)
      : y_(y),
        spec_(spec),
        monitor_(monitor),
        n_(static_cast<int32_t>(y.size())),
        s_(isSeasonal(spec.method) ? spec.cycle : 0),
        count_(smoothingParameterCount(spec.method)) {
    result_.values.assign(static_cast<size_t>(n_) + std::max(spec.forecasts, 0), 0.0);
    // Factors are written up to one cycle past the last forecast: with n = 8, a cycle of 4 and 2
    // forecasts the highest index written is 13, and the size is 15.
    factors_.assign(static_cast<size_t>(n_) + s_ + std::max(spec.forecasts, 0) + 1, 0.0);
    // No trial is negative, so the first evaluation cannot be mistaken for a repeat of the best.
    best_.fill(-1.0);
    trial_ = {0.1, 0.1, 0.1};
  }

  SmoothingResult run() {
    if (spec_.method == SmoothingMethod::single || spec_.method == SmoothingMethod::doubleExp) {
      estimateSingleDouble();
    } else {
      estimateHoltWinters();
    }
    if (!stopped()) {
      result_.parameters = best_;
      result_.mse = bestMse_;
    }
    return std::move(result_);
  }

 private:
  bool stopped() const { return result_.status != SmoothingStatus::ok; }
  void fail(SmoothingStatus status) {
    // The first failure wins; later ones leave the status as it is.
    if (!stopped()) result_.status = status;
  }

  // Runs the method with the trial parameters; true when the mean squared
  // error improved on the best so far. Mode 0 and 1 skip a repeat of the
  // best parameters; mode 2 also closes the unfinished last cycle.
  bool evaluate(int mode) {
    if (stopped()) return false;
    if (mode != 2 && std::equal(trial_.begin(), trial_.begin() + count_, best_.begin())) return false;
    if (monitor_ && !monitor_->evaluating(std::span<const double>(trial_.data(), count_))) {
      fail(SmoothingStatus::interrupted);
      return false;
    }
    const double alpha = trial_[0], beta = trial_[1];
    // With alpha = 1 the new level is y / f (or y - f), so the factor implied by y is f again
    // whatever gamma is. Zero carries it over without rounding.
    const double gamma = alpha >= 1 ? 0.0 : trial_[2];
    double level = level0_, trend = trend0_;
    double p = 0, q = 0, v = 0;
    if (spec_.method == SmoothingMethod::doubleExp) {
      if (alpha >= 1 || alpha <= 0) {
        fail(SmoothingStatus::divisionByZero);
        return false;
      }
      v = alpha / (1 - alpha);
      // Turns level and trend into the once and twice smoothed values p and q, the inverse of
      // level = 2p - q and trend = v(p - q), which the end of the run uses to get back.
      p = level0_ - trend0_ / v;
      q = level0_ - 2 * trend0_ / v;
    }
    if (s_ > 0) {
      // The previous trial overwrote the factors, so each one restarts from the same first cycle.
      std::fill(factors_.begin(), factors_.end(), 0.0);
      std::copy(initialFactors_.begin(), initialFactors_.end(), factors_.begin());
    }
    double ssr = 0;
    int32_t sinceRenormalised = 0;
    for (int32_t t = 0; t < n_; ++t) {
      const double y = y_[t];
      double fit = 0;
      switch (spec_.method) {
        case SmoothingMethod::single:
          // The fit is taken before y enters the level, which makes it a one-step forecast; the
          // other methods keep the same order.
          fit = level;
          level = alpha * y + (1 - alpha) * level;
          break;
        case SmoothingMethod::noSeasonal: {
          fit = level + trend;
          const double next = alpha * y + (1 - alpha) * (level + trend);
          trend = beta * (next - level) + (1 - beta) * trend;
          level = next;
          break;
        }
        case SmoothingMethod::multiplicative: {
          const double f = factors_[t];
          if (f == 0) {
            fail(SmoothingStatus::divisionByZero);
            return false;
          }
          fit = (level + trend) * f;
          const double next = alpha * y / f + (1 - alpha) * (level + trend);
          // The new factor goes one cycle ahead, where the same season next reads it. The trend
          // below needs the old level, so `level` is replaced last.
          factors_[t + s_] = gamma * y / next + (1 - gamma) * f;
          trend = beta * (next - level) + (1 - beta) * trend;
          level = next;
          break;
        }
        case SmoothingMethod::additive: {
          const double f = factors_[t];
          fit = level + trend + f;
          const double next = alpha * (y - f) + (1 - alpha) * (level + trend);
          factors_[t + s_] = gamma * (y - next) + (1 - gamma) * f;
          trend = beta * (next - level) + (1 - beta) * trend;
          level = next;
          break;
        }
        case SmoothingMethod::doubleExp:
          fit = (2 + v) * p - (1 + v) * q;
          p = alpha * y + (1 - alpha) * p;
          // Smooths the p just updated, not the previous one.
          q = alpha * p + (1 - alpha) * q;
          break;
      }
      result_.values[t] = fit;
      ssr += (y - fit) * (y - fit);
      if (s_ > 0 && ++sinceRenormalised == s_) {
        // Rescales the cycle about to be used: with a cycle of 4, after t = 3 these are factors 4
        // to 7.
        renormalise(t + 1);
        sinceRenormalised = 0;
      }
    }
    if (mode == 2) {
      // The factors of an unfinished cycle were never renormalised; the ones
      // used in it stand for the cycle ahead.
      for (int32_t t = n_ - sinceRenormalised; t < n_ && s_ > 0; ++t) factors_[t + s_] = factors_[t];
    }
    const double mse = ssr / n_;
    // Written as a negation so that a NaN error is rejected too.
    if (!(mse < bestMse_)) return false;
    bestMse_ = mse;
    best_ = trial_;
    if (spec_.method == SmoothingMethod::doubleExp) {
      finalLevel_ = p;
      finalTrend_ = q;
    } else {
      finalLevel_ = level;
      finalTrend_ = trend;
    }
    return true;
  }

  // Brings the s_ factors starting at `from` to a mean of one (multiplicative) or zero (additive),
  // so that they cannot take over part of the level.
  void renormalise(int32_t from) {
    double mean = 0;
    for (int32_t i = 0; i < s_; ++i) mean += factors_[from + i];
    mean /= s_;
    for (int32_t i = 0; i < s_; ++i) {
      if (spec_.method == SmoothingMethod::multiplicative) {
        factors_[from + i] /= mean;
      } else {
        factors_[from + i] -= mean;
      }
    }
  }

  void estimateSingleDouble() {
    // Starting values from a line fitted to the first half.
    const int32_t m = (n_ + 1) / 2;
    // Time runs from 1, so the intercept is the level just before the first value. For 10, 12, 14,
    // 16 the half is 10, 12, giving trend 2 and level 8.
    double st = 0, sy = 0, stt = 0, sty = 0;
    for (int32_t i = 0; i < m; ++i) {
      const double t = i + 1;
      st += t;
      sy += y_[i];
      stt += t * t;
      sty += t * y_[i];
    }
    if (spec_.method == SmoothingMethod::single) {
      level0_ = sy / m;
      trend0_ = 0;
    } else {
      const double denom = m * stt - st * st;
      trend0_ = denom != 0 ? (m * sty - st * sy) / denom : 0.0;
      level0_ = (sy - trend0_ * st) / m;
    }
    const double user = spec_.parameters[0];
    if (user > 0) {
      best_[0] = user;
    } else {
      // A coarse scan of 0.1 to 0.9 picks the region that the step search below refines.
      for (int i = 1; i <= 9 && !stopped(); ++i) {
        trial_[0] = i / 10.0;
        evaluate(0);
      }
      double step = 0.05001;
      while (std::fabs(step) >= 0.001 && !stopped()) {
        trial_[0] = best_[0] + step;
        if (trial_[0] <= 0) trial_[0] = 0.001;
        if (trial_[0] >= 1) trial_[0] = 0.999;
        // A step that helps is repeated. One that fails is tried the other way, then at a fifth of
        // the size: 0.05001, -0.05001, 0.010002, and so on until it is below 0.001.
        if (trial_[0] == best_[0] || !evaluate(1)) step = step > 0 ? -step : step / -5.0;
      }
    }
    if (stopped()) return;
    trial_ = best_;
    // The arrays hold the last trial, not necessarily the best, so the best is run again. Without
    // the reset its equal error would not count as an improvement and the final state would not be
    // stored.
    bestMse_ = kUnsetError;
    evaluate(2);
    if (stopped()) return;
    const double alpha = best_[0];
    const int32_t h = std::max(spec_.forecasts, 0);
    if (spec_.method == SmoothingMethod::single) {
      for (int32_t k = 1; k <= h; ++k) result_.values[n_ + k - 1] = finalLevel_;
      result_.level = finalLevel_;
      result_.trend = 0;
      return;
    }
    const double v = alpha >= 1 ? 1e20 : alpha / (1 - alpha);
    // Level and trend at the end of the stretch from p and q; a + b equals the one-step fit
    // formula of evaluate().
    const double a = 2 * finalLevel_ - finalTrend_;
    const double b = v * (finalLevel_ - finalTrend_);
    for (int32_t k = 1; k <= h; ++k) result_.values[n_ + k - 1] = a + k * b;
    result_.level = a;
    result_.trend = b;
  }

  // Level, trend and factors from block means of the first whole cycles.
  bool initialHoltWinters() {
    // Without seasonals a block is a single observation.
    const int32_t c = std::max(s_, 1);
    int32_t used = c * (n_ / c);
    // The trend then comes from roughly the first half: 10 values use 6.
    if (spec_.method == SmoothingMethod::noSeasonal && used > 2) used = used / 2 + 1;
    const int32_t blocks = used / c;
    if (spec_.method == SmoothingMethod::multiplicative) {
      for (int32_t t = 0; t < n_; ++t) {
        // Checks the whole stretch, including values after the last whole cycle; the negated test
        // also catches NaN.
        if (!(y_[t] > 0)) {
          fail(SmoothingStatus::notPositive);
          return false;
        }
      }
    }
    std::vector<double> means(blocks, 0.0);
    for (int32_t j = 0; j < blocks; ++j) {
      for (int32_t k = 0; k < c; ++k) means[j] += y_[j * c + k];
      means[j] /= c;
    }
    if (blocks < 2) {
      trend0_ = 0;
      level0_ = means[0];
    } else {
      // Block means sit at block centres, a cycle apart, and the level is taken back to time 0.
      // Means 10 and 18 with a cycle of 4 give trend 2 and level 10 - 2 * 2.5 = 5.
      trend0_ = (means[blocks - 1] - means[0]) / ((blocks - 1.0) * c);
      level0_ = means[0] - trend0_ * (c + 1) / 2.0;
    }
    if (s_ == 0) return true;
    initialFactors_.assign(s_, 0.0);
    for (int32_t j = 0; j < blocks; ++j) {
      for (int32_t k = 0; k < c; ++k) {
        // The trend line at this season, measured from the block's centre, so a factor holds only
        // the departure from the line.
        const double w = means[j] + trend0_ * (k + 1 - (c + 1) / 2.0);
        const double y = y_[j * c + k];
        if (spec_.method == SmoothingMethod::multiplicative) {
          if (w == 0) {
            fail(SmoothingStatus::divisionByZero);
            return false;
          }
          initialFactors_[k] += y / w;
        } else {
          initialFactors_[k] += y - w;
        }
      }
    }
    double mean = 0;
    for (double& f : initialFactors_) {
      f /= blocks;
      mean += f;
    }
    mean /= s_;
    for (double& f : initialFactors_) {
      if (spec_.method == SmoothingMethod::multiplicative) {
        if (mean == 0) {
          fail(SmoothingStatus::divisionByZero);
          return false;
        }
        f /= mean;
      } else {
        f -= mean;
      }
    }
    return true;
  }

  void estimateHoltWinters() {
    if (!initialHoltWinters()) return;
    std::array<bool, 3> estimated{false, false, false};
    for (int32_t i = 0; i < count_; ++i) {
      estimated[i] = spec_.parameters[i] < 0;
      trial_[i] = estimated[i] ? 0.1 : spec_.parameters[i];
    }
    evaluate(1);
    // A grid over every estimated parameter; the pattern search then starts
    // from the best few of its points, since the error can have more than
    // one valley (at alpha = 1 gamma changes nothing, so a search that
    // reaches it from one side stays there).
    std::vector<std::pair<double, std::array<double, 3>>> starts;
    starts.emplace_back(bestMse_, best_);
    {
      const std::vector<double> alphas = {0.1, 0.3, 0.5, 0.7, 0.9};
      const std::vector<double> betas = {0.1, 0.3, 0.5, 0.7};
      const std::vector<double> gammas = {0.1, 0.5, 0.9};
      const std::array<double, 3> base = trial_;
      // A given parameter gets one pass with a negative marker, which leaves its base value in
      // place. With all three estimated the grid has 5 * 4 * 3 = 60 points, one of them the base
      // already evaluated.
      const std::vector<double> fixed = {-1.0};
      for (double a : estimated[0] ? alphas : fixed)
        for (double b : estimated[1] ? betas : fixed)
          for (double g : estimated[2] ? gammas : fixed) {
            if (stopped()) return;
            trial_ = base;
            if (a >= 0) trial_[0] = a;
            if (b >= 0) trial_[1] = b;
            if (g >= 0) trial_[2] = g;
            if (trial_ == base) continue;
            const double before = bestMse_;
            const std::array<double, 3> previous = best_;
            // Clearing the best error makes the point record its own error even when it is worse
            // than the best; the earlier best is put back below if it still leads.
            bestMse_ = kUnsetError;
            evaluate(1);
            starts.emplace_back(bestMse_, trial_);
            if (!(bestMse_ < before)) {
              bestMse_ = before;
              best_ = previous;
            }
          }
    }
    std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t tries = std::min<size_t>(starts.size(), 3);
    double overallMse = kUnsetError;
    std::array<double, 3> overall = best_;
    for (size_t i = 0; i < tries && !stopped(); ++i) {
      // The pattern search works on best_ and bestMse_, so both must be loaded together for each
      // start.
      best_ = starts[i].second;
      bestMse_ = starts[i].first;
      patternSearch(estimated);
      if (bestMse_ < overallMse) {
        overallMse = bestMse_;
        overall = best_;
      }
    }
    if (stopped()) return;
    best_ = overall;
    trial_ = best_;
    bestMse_ = kUnsetError;
    evaluate(2);
    if (stopped()) return;
    const int32_t h = std::max(spec_.forecasts, 0);
    for (int32_t k = 1; k <= h; ++k) {
      const int32_t at = n_ - 1 + k;
      double f = finalLevel_ + k * finalTrend_;
      if (spec_.method == SmoothingMethod::multiplicative) f *= factors_[at];
      if (spec_.method == SmoothingMethod::additive) f += factors_[at];
      // Lets horizons beyond one cycle reuse the factors: with n = 8 and a cycle of 4, forecast 1
      // copies factor 8 to 12, which forecast 5 reads.
      if (s_ > 0) factors_[at + s_] = factors_[at];
      result_.values[at] = f;
    }
    result_.level = finalLevel_;
    result_.trend = finalTrend_;
    // The forecast loop writes only from n_ + s_ onwards, so this cycle is still the one the last
    // pass left.
    if (s_ > 0) result_.seasonals.assign(factors_.begin() + n_, factors_.begin() + n_ + s_);
  }

  // Tries the best point with one parameter changed. Success makes it the new best; a value
  // outside [0, 1] fails without an evaluation.
  bool tryMove(int32_t i, double to) {
    if (to < 0 || to > 1) return false;
    trial_ = best_;
    trial_[i] = to;
    return evaluate(1);
  }

  // Descends from best_ by moving one estimated parameter at a time, then all of them along the
  // steps that worked. The step size is halved once a full pass no longer lowers the error, 19
  // sizes in all.
  void patternSearch(const std::array<bool, 3>& estimated) {
    std::array<double, 3> direction{1, 1, 1}, step{0, 0, 0};
    for (double h = 0.04001; !stopped(); h /= 2) {
      for (bool lowered = true; lowered && !stopped();) {
        const double before = bestMse_;
        for (int32_t i = 0; i < count_ && !stopped(); ++i) {
          if (!estimated[i]) continue;
          double to = best_[i] + direction[i] * h;
          // Turns back at a bound: from 0.98 a step of 0.04001 would reach 1.02001, so 0.93999 is
          // tried instead.
          if (to < 0 || to > 1) {
            direction[i] = -direction[i];
            to = best_[i] + direction[i] * h;
          }
          step[i] = 0;
          if (tryMove(i, to)) {
            step[i] = direction[i] * h;
          } else {
            direction[i] = -direction[i];
            if (tryMove(i, best_[i] + direction[i] * h)) step[i] = direction[i] * h;
          }
          trial_ = best_;
        }
        // Then all together along the steps that helped, while that helps.
        for (bool improved = true; improved && !stopped();) {
          trial_ = best_;
          bool moved = false;
          for (int32_t i = 0; i < count_; ++i) {
            if (!estimated[i] || step[i] == 0) continue;
            // If clamping leaves every parameter where it was, the trial repeats the best,
            // evaluate() returns false and the loop ends.
            trial_[i] = std::clamp(best_[i] + step[i], 0.0, 1.0);
            moved = true;
          }
          improved = moved && evaluate(1);
        }
        lowered = bestMse_ < before;
      }
      // Down to steps far below the four decimals the parameters print with.
      if (h / 2 < 1e-7) break;
    }
  }

  std::span<const double> y_;
  const SmoothingSpec& spec_;
  SmoothingMonitor* monitor_;
  const int32_t n_;
  const int32_t s_;
  const int32_t count_;
  SmoothingResult result_;
  std::vector<double> factors_;         // the factor used at stretch position t is at t
  std::vector<double> initialFactors_;  // the first cycle's
  std::array<double, 3> best_{};
  std::array<double, 3> trial_{};
  double bestMse_ = kUnsetError;
  // Set once before the search and read by every evaluation.
  double level0_ = 0, trend0_ = 0;
  double finalLevel_ = 0, finalTrend_ = 0;
};

}  // namespace

// The asserts state what the caller must ensure; a null monitor simply means that nobody is told
// of the trials.
SmoothingResult exponentialSmoothing(std::span<const double> y, const SmoothingSpec& spec,
                                     SmoothingMonitor* monitor) {
  assert(y.size() > 3 && "too few observations");
  assert((!isSeasonal(spec.method) || spec.cycle > 1) && "seasonal methods need a cycle");
  return SmoothingRun(y, spec, monitor).run();
}

}  // namespace tamrix
