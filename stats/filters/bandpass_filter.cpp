/*
 * Keeps the movements of a series whose periods lie in a chosen range, by writing each filtered
 * value as a weighted sum of observations. bandPassFilter resets the output and picks a path by
 * filter type. Outside Baxter-King, white noise has direct formulas for the weights, while MA
 * noise needs a linear system built from its autocovariances. Those systems share one pattern: a
 * vector is filled with the right-hand side and the solve overwrites it with the weights.
 * Detrending is a separate step that has to come before filtering, and frequencyResponse works on
 * fixed-length weights afterwards.
 */
#include "stats/filters/bandpass_filter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

#include "kernels/blas/lapack.h"
#include "matrix/factorisations/band_lu.h"
#include "runtime/missing_value.h"

namespace tamrix {

void detrendForBandPass(std::span<double> x, Detrending detrending) {
  const size_t n = x.size();
  if (n == 0 || detrending == Detrending::none) return;
  if (detrending == Detrending::drift) {
    if (n < 2) return;
    // The line joins the first and last values, so x[0] is unchanged and the last value ends up
    // equal to it: 1, 4, 7 has slope 3 and becomes 1, 1, 1. The level stays in the data.
    const double slope = (x[n - 1] - x[0]) / static_cast<double>(n - 1);
    for (size_t t = 0; t < n; ++t) x[t] -= static_cast<double>(t) * slope;
    return;
  }
  double mean = 0.0;
  for (double v : x) mean += v;
  mean /= static_cast<double>(n);
  for (double& v : x) v -= mean;
  if (detrending != Detrending::linear) return;
  // Centred time deviations add to zero, so removing the slope does not bring a mean back. With n
  // = 4 they are -1.5, -0.5, 0.5, 1.5.
  const double centre = (static_cast<double>(n) - 1.0) / 2.0;
  double sxy = 0.0, sxx = 0.0;
  for (size_t t = 0; t < n; ++t) {
    const double d = static_cast<double>(t) - centre;
    sxy += d * x[t];
    sxx += d * d;
  }
  // A single value has no spread in time; returning here avoids 0 / 0.
  if (sxx == 0.0) return;
  const double beta = sxy / sxx;
  for (size_t t = 0; t < n; ++t) x[t] -= beta * (static_cast<double>(t) - centre);
}

// theta = {1, 0.5} gives q = 1, gamma_0 = 1 + 0.25 and gamma_1 = 0.5, returned as {0.5, 1.25,
// 0.5}. No innovation variance enters.
std::vector<double> maAutocovariances(std::span<const double> theta) {
  assert(!theta.empty() && "no MA coefficients");
  const int32_t q = static_cast<int32_t>(theta.size()) - 1;
  std::vector<double> gamma(2 * q + 1, 0.0);
  for (int32_t i = 0; i <= q; ++i) {
    double s = 0.0;
    for (int32_t j = 0; j + i <= q; ++j) s += theta[j] * theta[j + i];
    gamma[q + i] = s;
    gamma[q - i] = s;
  }
  return gamma;
}

double convolvedIdealWeight(int32_t s, std::span<const double> gamma, double high, double low) {
  // The length is the odd 2q + 1, so integer division yields both q and the index of gamma_0. Only
  // the right half is read, which relies on gamma being symmetric.
  const int32_t q = static_cast<int32_t>(gamma.size()) / 2;
  double f = idealBandPassWeight(s, high, low) * gamma[q];
  for (int32_t i = 1; i <= q; ++i) {
    f += (idealBandPassWeight(s + i, high, low) + idealBandPassWeight(s - i, high, low)) * gamma[q + i];
  }
  return f;
}

namespace {

constexpr double kMinReciprocalCondition = 2.220446049250313e-16;  // 2^-52

// The noise model and band of one run, with F(s) cached on demand.
class ConvolvedWeights {
 public:
  explicit ConvolvedWeights(const BandPassSpec& spec)
      : gamma_(maAutocovariances(spec.ma)), high_(spec.high), low_(spec.low) {}
  int32_t q() const { return static_cast<int32_t>(gamma_.size()) / 2; }
  // gamma_i for |i| <= q, else 0.
  double gamma(int32_t i) const { return std::abs(i) <= q() ? gamma_[q() + i] : 0.0; }
  // Evaluates 2q + 1 ideal weights on every call, which matters inside loops over dates.
  double f(int32_t s) const { return convolvedIdealWeight(s, gamma_, high_, low_); }
  // F(0)/2 - sum over s = 0 .. last of F(s): the random-walk end condition.
  double endCondition(int32_t last) const {
    // For the newest date asymmetric passes last = -1: the loop is then empty and the result is
    // F(0)/2.
    double r = f(0) / 2.0;
    for (int32_t s = 0; s <= last; ++s) r -= f(s);
    return r;
  }

 private:
  std::vector<double> gamma_;
  double high_, low_;
};

// Band storage of the stationary system G of order N: G_{k,l} = gamma_{l-k}.
std::vector<double> stationaryBand(const ConvolvedWeights& cw, int32_t order) {
  const int32_t q = cw.q();
  const int32_t width = 2 * q + 1;
  std::vector<double> band(static_cast<size_t>(order) * width, 0.0);
  for (int32_t k = 0; k < order; ++k) {
    // Slot c of row k stands for column k + c - q, which puts the diagonal at c = q. Slots of the
    // first and last q rows that fall outside the matrix are filled too.
    for (int32_t c = 0; c < width; ++c) band[static_cast<size_t>(k) * width + c] = cw.gamma(c - q);
  }
  return band;
}

// The dense random-walk system M of order N, column-major.
std::vector<double> randomWalkMatrix(const ConvolvedWeights& cw, int32_t order) {
  const int32_t q = cw.q();
  std::vector<double> m(static_cast<size_t>(order) * order, 0.0);
  auto at = [&](int32_t r, int32_t c) -> double& { return m[static_cast<size_t>(c) * order + r]; };
  // These rows are centred on column k + 1, not on the diagonal, so their right-hand sides must be
  // F(t - 1 - k). With q = 1, row 0 holds gamma_-1, gamma_0, gamma_1 in columns 0 to 2.
  for (int32_t k = 0; k + 2 < order; ++k) {
    for (int32_t l = std::max(0, k + 1 - q); l <= std::min(order - 1, k + 1 + q); ++l)
      at(k, l) = cw.gamma(l - k - 1);
  }
  // This row pairs with endCondition on the right-hand side. With order 5 and gamma {0.5, 1.25,
  // 0.5} it reads -1.75, -1.75, -1.75, -1.25, 0; the last column keeps its initial zero.
  for (int32_t l = 0; l + 1 < order; ++l) {
    double s = 0.0;
    for (int32_t i = 0; i <= std::min(q, order - 2 - l); ++i) s += cw.gamma(i);
    at(order - 2, l) = -s;
  }
  // Against a right-hand side of 0, this row makes the weights add to zero, so a constant level in
  // the data contributes nothing.
  for (int32_t l = 0; l < order; ++l) at(order - 1, l) = 1.0;
  return m;
}

// A dense LU of one system, kept for repeated solves.
struct DenseFactor {
  int32_t n = 0;
  std::vector<double> lu;
  std::vector<int32_t> pivots;

  // Factors `matrix` (column-major). With `checkCondition`, a reciprocal
  // condition estimate below 2^-52 counts as singular as well.
  [[nodiscard]] bool factor(std::vector<double> matrix, int32_t order, bool checkCondition) {
    n = order;
    lu = std::move(matrix);
    pivots.assign(n, 0);
    std::vector<double> work(4 * static_cast<size_t>(n));
    // The norm must be taken before dgetrf replaces the matrix with its factors, because dgecon
    // expects the norm of the unfactored matrix. The 4n doubles of workspace are what dgecon
    // needs.
    const double norm = lapack::dlange('1', n, n, lu.data(), n, work.data());
    if (lapack::dgetrf(n, n, lu.data(), n, pivots.data()) != 0) return false;
    if (!checkCondition) return true;
    std::vector<int32_t> iwork(n);
    double rcond = 0.0;
    if (lapack::dgecon('1', n, lu.data(), n, norm, rcond, work.data(), iwork.data()) != 0) return false;
    return rcond >= kMinReciprocalCondition;
  }
  // Overwrites rhs, which must hold n values, with the solution. The factors stay untouched, so
  // one factorisation serves many dates.
  [[nodiscard]] bool solve(std::vector<double>& rhs) const {
    return lapack::dgetrs('N', n, 1, lu.data(), n, pivots.data(), rhs.data(), n) == 0;
  }
};

// The 2K + 1 weights v of the fixed Christiano-Fitzgerald window with MA
// noise (on x_{t-K} .. x_{t+K}); false when the system is singular.
[[nodiscard]] bool maWindowWeights(const ConvolvedWeights& cw, int32_t lags, int32_t integrationOrder,
                                   std::vector<double>& v) {
  // The system is the one asymmetric would solve for a sample of 2K + 1 values at its middle date
  // t = K. The random-walk rows need K >= 1; the varying filter ensures it by starting at K = q,
  // which is at least 1 for MA noise. After a false return v does not hold weights.
  const int32_t order = 2 * lags + 1;
  v.assign(order, 0.0);
  if (integrationOrder == 0) {
    for (int32_t k = 0; k < order; ++k) v[k] = cw.f(lags - k);
    BandLUFactor lu;
    if (!bandLUDecompose(stationaryBand(cw, order), order, cw.q(), lu)) return false;
    bandLUSolve(lu, v);
    return true;
  }
  for (int32_t k = 0; k + 2 < order; ++k) v[k] = cw.f(lags - k - 1);
  v[order - 2] = cw.endCondition(lags - 1);
  v[order - 1] = 0.0;
  DenseFactor lu;
  return lu.factor(randomWalkMatrix(cw, order), order, true) && lu.solve(v);
}

// w_0 .. w_K of the fixed Christiano-Fitzgerald window with white noise.
std::vector<double> whiteWindowWeights(const BandPassSpec& spec, int32_t lags) {
  std::vector<double> w(lags + 1);
  for (int32_t j = 0; j <= lags; ++j) w[j] = idealBandPassWeight(j, spec.high, spec.low);
  if (spec.integrationOrder == 1) {
    // The end weight is replaced so that the whole window adds to zero. With K = 2, w_0 = 0.5 and
    // w_1 = 0.2 it becomes 0.25 - 0.5 - 0.2 = -0.45, and 0.5 + 2 * 0.2 - 2 * 0.45 = 0.
    double r = w[0] / 2.0;
    for (int32_t s = 0; s < lags; ++s) r -= w[s];
    w[lags] = r;
  }
  return w;
}

void fillFixedMatrix(BandPassOutput& out, int32_t lags) {
  out.matrixRows = lags + 1;
  out.matrixCols = 1;
  // One-sided weights are copied whole; a window of 2K + 1 is copied from its centre onwards. For
  // K = 3 and 7 weights that is v_3 .. v_6.
  const size_t offset = out.weights.size() == static_cast<size_t>(lags) + 1 ? 0 : lags;
  out.matrix.assign(out.weights.begin() + offset, out.weights.begin() + offset + lags + 1);
}

[[nodiscard]] bool fixedLength(std::span<const double> x, const BandPassSpec& spec, BandPassOutput& out) {
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t k = spec.lags;
  // This branch reads neither integrationOrder nor ma, and it is the only one that uses mode.
  if (spec.type == BandPassType::baxterKing) {
    out.weights = fixedLengthWeights(spec.mode, spec.high, spec.low, k);
  } else if (spec.ma.size() == 1) {
    out.weights = whiteWindowWeights(spec, k);
  } else {
    const ConvolvedWeights cw(spec);
    if (!maWindowWeights(cw, k, spec.integrationOrder, out.weights)) return false;
    // The weights are a full window here, not the one-sided form used by the other two branches,
    // so they are applied directly. The first and last K dates keep NA.
    out.cycle.assign(n, NA);
    for (int32_t t = k; t < n - k; ++t) {
      double s = 0.0;
      for (int32_t j = 0; j <= 2 * k; ++j) s += out.weights[j] * x[t - k + j];
      out.cycle[t] = s;
    }
    return true;
  }
  out.cycle = applySymmetricWeights(x, out.weights);
  return true;
}

[[nodiscard]] bool asymmetric(std::span<const double> x, const BandPassSpec& spec, bool wantMatrix,
                              BandPassOutput& out) {
  const int32_t n = static_cast<int32_t>(x.size());
  const ConvolvedWeights cw(spec);
  const int32_t q = cw.q();
  // A single nonzero coefficient counts as white whatever its value: theta_0 = 2 would multiply
  // both sides of the system by 4 and leave the weights unchanged.
  const bool white = spec.ma.size() == 1;
  BandLUFactor band;
  DenseFactor dense;
  if (!white) {
    if (spec.integrationOrder == 0) {
      if (!bandLUDecompose(stationaryBand(cw, n), n, q, band)) return false;
    } else if (!dense.factor(randomWalkMatrix(cw, n), n, false)) {
      return false;
    }
  }
  out.cycle.assign(n, NA);
  std::vector<double> p(n);
  // Only the later half is solved; each earlier date n - 1 - t takes the same weights in reverse.
  // For n = 5, t runs 4, 3, 2 and fills 0, 1, 2 as mirrors, the middle date being its own mirror.
  for (int32_t t = n - 1; t >= n / 2; --t) {
    if (white) {
      for (int32_t j = 0; j < n; ++j) p[j] = idealBandPassWeight(t - j, spec.high, spec.low);
      if (spec.integrationOrder == 1) {
        double end = idealBandPassWeight(0, spec.high, spec.low) / 2.0;
        for (int32_t s = 0; s <= n - 2 - t; ++s) end -= idealBandPassWeight(s, spec.high, spec.low);
        p[n - 1] = end;
        // p[n - 1] must already be final here, since p[0] is set to cancel the sum of all the
        // other weights.
        double sum = 0.0;
        for (int32_t j = 1; j < n; ++j) sum += p[j];
        p[0] = -sum;
      }
    } else if (spec.integrationOrder == 0) {
      for (int32_t k = 0; k < n; ++k) p[k] = cw.f(t - k);
      bandLUSolve(band, p);
    } else {
      for (int32_t k = 0; k + 2 < n; ++k) p[k] = cw.f(t - 1 - k);
      p[n - 2] = cw.endCondition(n - 2 - t);
      p[n - 1] = 0.0;
      if (!dense.solve(p)) return false;
    }
    double front = 0.0, back = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      front += p[j] * x[j];
      back += p[n - 1 - j] * x[j];
    }
    out.cycle[t] = front;
    out.cycle[n - 1 - t] = back;
    if (wantMatrix) {
      for (int32_t j = 0; j < n; ++j) {
        out.matrix[static_cast<size_t>(t) * n + j] = p[j];
        out.matrix[static_cast<size_t>(n - 1 - t) * n + j] = p[n - 1 - j];
      }
    }
  }
  return true;
}

[[nodiscard]] bool symmetricVarying(std::span<const double> x, const BandPassSpec& spec, bool wantMatrix,
                                    BandPassOutput& out) {
  const int32_t n = static_cast<int32_t>(x.size());
  const ConvolvedWeights cw(spec);
  const bool white = spec.ma.size() == 1;
  // Dates closer to either end than this get no window and stay NA: one at each end for white
  // noise, q for MA noise.
  const int32_t first = white ? 1 : cw.q();
  out.cycle.assign(n, NA);
  std::vector<double> v;
  // The window grows with the distance from the nearer end, and MA noise needs a new system for
  // each size. With n = 8 the last K is 3, serving dates 3 and 4 with observations 0 .. 6 and 1 ..
  // 7.
  for (int32_t k = first; k <= (n + 1) / 2 - 1; ++k) {
    // v holds the window's 2K + 1 weights on x_{t-K} .. x_{t+K}.
    if (white) {
      const std::vector<double> w = whiteWindowWeights(spec, k);
      v.assign(2 * k + 1, 0.0);
      for (int32_t j = 0; j <= 2 * k; ++j) v[j] = w[std::abs(j - k)];
    } else if (!maWindowWeights(cw, k, spec.integrationOrder, v)) {
      return false;
    }
    double front = 0.0, back = 0.0;
    for (int32_t i = 0; i <= 2 * k; ++i) {
      front += v[i] * x[i];
      back += v[2 * k - i] * x[n - 1 - 2 * k + i];
    }
    out.cycle[k] = front;
    out.cycle[n - 1 - k] = back;
    if (wantMatrix) {
      for (int32_t i = 0; i <= 2 * k; ++i) {
        out.matrix[static_cast<size_t>(k) * n + i] = v[i];
        out.matrix[static_cast<size_t>(n - 1 - k) * n + (n - 1 - 2 * k + i)] = v[2 * k - i];
      }
    }
  }
  // Rows of dates without a value become NA throughout, while the other rows keep zeros outside
  // their window.
  if (wantMatrix) {
    const int32_t edge = std::max(first, 1);
    for (int32_t r = 0; r < edge; ++r) {
      std::fill_n(out.matrix.begin() + static_cast<size_t>(r) * n, n, NA);
      std::fill_n(out.matrix.begin() + static_cast<size_t>(n - 1 - r) * n, n, NA);
    }
  }
  return true;
}

}  // namespace

bool bandPassFilter(std::span<const double> x, const BandPassSpec& spec, bool wantMatrix,
                    BandPassOutput& out) {
  assert(!spec.ma.empty() && "no MA coefficients");
  const int32_t n = static_cast<int32_t>(x.size());
  // Drops whatever out held, so x must not view one of its vectors.
  out = BandPassOutput{};
  switch (spec.type) {
    case BandPassType::baxterKing:
    case BandPassType::fixedSymmetric:
      if (!fixedLength(x, spec, out)) return false;
      if (wantMatrix) fillFixedMatrix(out, spec.lags);
      return true;
    case BandPassType::asymmetric:
    case BandPassType::symmetric:
      if (wantMatrix) {
        out.matrixRows = out.matrixCols = n;
        // The time-varying filters write into this storage without sizing it, and symmetricVarying
        // relies on the zeros for observations outside a window.
        out.matrix.assign(static_cast<size_t>(n) * n, 0.0);
      }
      return spec.type == BandPassType::asymmetric ? asymmetric(x, spec, wantMatrix, out)
                                                   : symmetricVarying(x, spec, wantMatrix, out);
  }
  return false;
}

std::vector<double> frequencyResponse(std::span<const double> weights, int32_t lags, BandPassMode mode,
                                      double high, double low, bool cyclesPerPeriod) {
  constexpr int32_t rows = kFrequencyResponseRows;
  std::vector<double> table(static_cast<size_t>(rows) * 4, NA);
  auto at = [&](int32_t r, int32_t c) -> double& { return table[static_cast<size_t>(r) * 4 + c]; };
  const double top = cyclesPerPeriod ? 0.5 : std::numbers::pi;
  const double scale = cyclesPerPeriod ? 1.0 : 2.0 * std::numbers::pi;
  const bool oneSided = weights.size() == static_cast<size_t>(lags) + 1;
  assert((oneSided || weights.size() == 2 * static_cast<size_t>(lags) + 1) && "weights do not match the lag");
  for (int32_t i = 0; i < rows; ++i) {
    // The cosines need radians whichever unit is reported, so omega is kept apart from the
    // frequency written to column 1.
    const double omega = i * std::numbers::pi / (rows - 1);
    at(i, 1) = i * top / (rows - 1);
    double a = 0.0;
    if (oneSided) {
      for (int32_t k = 0; k <= lags; ++k) a += 2.0 * weights[k] * std::cos(k * omega);
      // The loop counted the centre weight twice, though it has no mirror image.
      a -= weights[0];
    } else {
      a = weights[lags];
      for (int32_t j = 1; j <= lags; ++j) a += (weights[lags - j] + weights[lags + j]) * std::cos(j * omega);
    }
    at(i, 0) = a;
  }
  // high and low are periods, so the longer one gives the lower frequency: 8 and 2 become 0.125
  // and 0.5 cycles per period.
  const double h = scale / high, l = scale / low;
  std::vector<std::pair<double, double>> ideal;
  switch (mode) {
    // Points are (frequency, response); a repeated frequency draws a vertical step. They are
    // swapped when stored, with the response going to column 2.
    case BandPassMode::band: ideal = {{0, 0}, {h, 0}, {h, 1}, {l, 1}, {l, 0}, {top, 0}}; break;
    case BandPassMode::low: ideal = {{0, 1}, {l, 1}, {l, 0}, {top, 0}}; break;
    case BandPassMode::high: ideal = {{0, 0}, {h, 0}, {h, 1}, {top, 1}}; break;
  }
  for (size_t r = 0; r < ideal.size(); ++r) {
    at(static_cast<int32_t>(r), 3) = ideal[r].first;
    at(static_cast<int32_t>(r), 2) = ideal[r].second;
  }
  return table;
}

}  // namespace tamrix
