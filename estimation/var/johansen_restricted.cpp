// Restricted cointegration: the parser of the restriction text and the
// switching estimation of alpha and beta under linear restrictions.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/var/johansen_engine.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/optimization/likelihood_iteration.h"
#include "stats/optimization/numeric_hessian.h"

namespace tamrix {
namespace {

constexpr int32_t kMessageError = errorcode::kMessageText;
using Rows = std::vector<std::vector<double>>;

void fail(const std::string& message) { threadErrorSetWithTexts(kMessageError, vstring(message.c_str()), vstring()); }

// One restriction's text, blanks removed and upper-cased, read by hand: a
// sum of terms [sign][number*](A|B)(i,j), "=", a signed number.
class RestrictionReader {
 public:
  explicit RestrictionReader(const std::string& s) : s_(s) {}

  struct Term {
    char matrix = 0;
    int32_t i = 0;
    int32_t j = 0;
    double weight = 1.0;
  };

  bool read(std::vector<Term>& terms, double& rhs) {
    terms.clear();
    bool first = true;
    while (at_ < s_.size() && s_[at_] != '=') {
      double sign = 1.0;
      if (s_[at_] == '+' || s_[at_] == '-') {
        sign = s_[at_] == '-' ? -1.0 : 1.0;
        ++at_;
      } else if (!first) {
        return false;
      }
      first = false;
      Term term;
      term.weight = sign;
      if (at_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[at_])) || s_[at_] == '.')) {
        double w = 0.0;
        if (!number(w) || at_ >= s_.size() || s_[at_] != '*') return false;
        ++at_;
        term.weight *= w;
      }
      if (at_ >= s_.size() || (s_[at_] != 'A' && s_[at_] != 'B')) return false;
      term.matrix = s_[at_++];
      if (!expect('(') || !integer(term.i) || !expect(',') || !integer(term.j) || !expect(')')) return false;
      terms.push_back(term);
    }
    if (terms.empty() || !expect('=')) return false;
    double sign = 1.0;
    if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) sign = s_[at_++] == '-' ? -1.0 : 1.0;
    if (!number(rhs) || at_ != s_.size()) return false;
    rhs *= sign;
    return true;
  }

 private:
  bool expect(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool integer(int32_t& v) {
    const size_t start = at_;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    if (at_ == start || at_ - start > 6) return false;
    v = std::atoi(s_.substr(start, at_ - start).c_str());
    return true;
  }
  bool number(double& v) {
    const char* begin = s_.c_str() + at_;
    const char* end = nullptr;
    v = scanCNumber(begin, &end);
    if (end == begin || !std::isfinite(v)) return false;
    at_ += static_cast<size_t>(end - begin);
    return true;
  }
  std::string s_;
  size_t at_ = 0;
};

std::vector<std::string> itemsOf(const std::string& text) {
  std::vector<std::string> items;
  std::string current;
  int depth = 0;
  for (const char ch : text) {
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (ch == '\n' || ch == '\r') depth = 0;
    // Commas inside an element's indices do not end the restriction.
    if ((ch == ',' && depth <= 0) || ch == '\n' || ch == '\r' || ch == ';') {
      if (!current.empty()) items.push_back(current);
      current.clear();
    } else if (!std::isspace(static_cast<unsigned char>(ch))) {
      current += textchars::asciiUpper(ch);
    }
  }
  if (!current.empty()) items.push_back(current);
  return items;
}

// Gram-Schmidt with re-orthogonalisation: appends `v` to the orthonormal
// basis when it adds a direction (relative to its own length); false when
// it is (numerically) in the span already.
bool extendBasis(Rows& basis, std::vector<double> v) {
  double norm0 = 0.0;
  for (const double x : v) norm0 += x * x;
  norm0 = std::sqrt(norm0);
  if (!(norm0 > 0.0)) return false;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& b : basis) {
      double d = 0.0;
      for (size_t i = 0; i < v.size(); ++i) d += b[i] * v[i];
      for (size_t i = 0; i < v.size(); ++i) v[i] -= d * b[i];
    }
  double norm = 0.0;
  for (const double x : v) norm += x * x;
  norm = std::sqrt(norm);
  if (!(norm > 1e-10 * norm0)) return false;
  for (double& x : v) x /= norm;
  basis.push_back(std::move(v));
  return true;
}

// The solutions of R x = q as x = H phi + h: h the least-norm solution, H
// an orthonormal basis of R's null space (columns, d rows each).
void solutionSpace(const Rows& R, const std::vector<double>& q, int32_t d, Rows& H, std::vector<double>& h) {
  Rows rowBasis;
  // Orthonormal rows Q = L^-1 R give h = Q' (L^-1 q); track L^-1 q alongside.
  std::vector<double> qq;
  for (size_t m = 0; m < R.size(); ++m) {
    std::vector<double> v = R[m];
    double t = q[m];
    for (int pass = 0; pass < 2; ++pass)
      for (size_t b = 0; b < rowBasis.size(); ++b) {
        double dot = 0.0;
        for (int32_t i = 0; i < d; ++i) dot += rowBasis[b][static_cast<size_t>(i)] * v[static_cast<size_t>(i)];
        for (int32_t i = 0; i < d; ++i) v[static_cast<size_t>(i)] -= dot * rowBasis[b][static_cast<size_t>(i)];
        t -= dot * qq[b];
      }
    double norm = 0.0;
    for (const double x : v) norm += x * x;
    norm = std::sqrt(norm);
    for (double& x : v) x /= norm;
    rowBasis.push_back(std::move(v));
    qq.push_back(t / norm);
  }
  h.assign(static_cast<size_t>(d), 0.0);
  for (size_t b = 0; b < rowBasis.size(); ++b)
    for (int32_t i = 0; i < d; ++i) h[static_cast<size_t>(i)] += rowBasis[b][static_cast<size_t>(i)] * qq[b];
  Rows all = rowBasis;
  H.clear();
  for (int32_t e = 0; e < d; ++e) {
    std::vector<double> unit(static_cast<size_t>(d), 0.0);
    unit[static_cast<size_t>(e)] = 1.0;
    const size_t before = all.size();
    if (extendBasis(all, unit)) H.push_back(all[before]);
  }
}

// (A kron B) for A (a x a) and B (b x b).
std::vector<double> kron(const std::vector<double>& A, int32_t a, const std::vector<double>& B, int32_t b) {
  const DblMatrix k = kroneckerProduct(DblMatrix::overData(const_cast<double*>(A.data()), a, a, a),
                                       DblMatrix::overData(const_cast<double*>(B.data()), b, b, b));
  if (k.rows != a * b) return std::vector<double>(static_cast<size_t>(a * b) * (a * b), NA);
  return std::vector<double>(k.data, k.data + static_cast<ptrdiff_t>(k.rows) * k.cols);
}

// The generalised least-squares step over x = H phi + h: minimises
// x' K x / 2 - x' g, returning x and the covariance H (H'KH)^-1 H'.
bool gls(const std::vector<double>& K, const std::vector<double>& g, const Rows& H, const std::vector<double>& h,
         std::vector<double>& x, std::vector<double>* covariance) {
  const auto d = static_cast<int32_t>(h.size());
  const auto s = static_cast<int32_t>(H.size());
  x = h;
  if (covariance != nullptr) covariance->assign(static_cast<size_t>(d) * d, 0.0);
  if (s == 0) return true;
  std::vector<double> hm(static_cast<size_t>(d) * s);
  for (int32_t c = 0; c < s; ++c)
    for (int32_t i = 0; i < d; ++i) hm[static_cast<size_t>(c) * d + i] = H[static_cast<size_t>(c)][static_cast<size_t>(i)];
  const std::vector<double> kh = denseProduct(K, d, d, hm, s);
  std::vector<double> info = denseProduct(denseTranspose(hm, d, s), s, d, kh, s);
  if (!invertPositiveDefinite(info.data(), s)) return false;
  const std::vector<double> kx = denseProduct(K, d, d, h, 1);
  std::vector<double> rhs(static_cast<size_t>(s), 0.0);
  for (int32_t c = 0; c < s; ++c)
    for (int32_t i = 0; i < d; ++i)
      rhs[static_cast<size_t>(c)] += hm[static_cast<size_t>(c) * d + i] * (g[static_cast<size_t>(i)] - kx[static_cast<size_t>(i)]);
  const std::vector<double> phi = denseProduct(info, s, s, rhs, 1);
  const std::vector<double> step = denseProduct(hm, d, s, phi, 1);
  for (int32_t i = 0; i < d; ++i) x[static_cast<size_t>(i)] += step[static_cast<size_t>(i)];
  if (covariance != nullptr)
    *covariance = denseProduct(denseProduct(hm, d, s, info, s), d, s, denseTranspose(hm, d, s), d);
  return true;
}

// Omega = S00 - S01 b a' - a b' S10 + a b' S11 b a'.
std::vector<double> errorCovariance(const JohansenSolution& s, const std::vector<double>& alpha,
                                    const std::vector<double>& beta, int32_t k, int32_t p1, int32_t r) {
  const std::vector<double> s01b = denseProduct(s.s01, k, p1, beta, r);
  const std::vector<double> bsb =
      denseProduct(denseTranspose(beta, p1, r), r, p1, denseProduct(s.s11, p1, p1, beta, r), r);
  const std::vector<double> at = denseTranspose(alpha, k, r);
  const std::vector<double> x = denseProduct(s01b, k, r, at, k);
  const std::vector<double> q = denseProduct(denseProduct(alpha, k, r, bsb, r), k, r, at, k);
  std::vector<double> omega = s.s00;
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) {
      const size_t at_ = static_cast<size_t>(j) * k + i;
      omega[at_] += -x[at_] - x[static_cast<size_t>(i) * k + j] + q[at_];
    }
  return omega;
}

// log det of a covariance; NA when the determinant is not positive.
double logDeterminant(const std::vector<double>& a, int32_t n) {
  if (n == 0) return 0.0;
  const DblMatrix view = DblMatrix::overData(const_cast<double*>(a.data()), n, n, n);
  double mantissa = 0.0;
  int32_t exponent = 0;
  view.determinantLU(mantissa, exponent);
  if (!(mantissa > 0.0)) return NA;
  return std::log(mantissa) + exponent * std::log(2.0);
}

double largestChange(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]) / std::max(1.0, std::fabs(b[i])));
  return worst;
}

// The concentrated log likelihood -T/2 log det Omega(alpha, beta) over the
// free coordinates of the restrictions, alpha = H phi_a + h and beta = G
// phi_b + g (the columns orthonormal), for the closing check of the
// switching iterations. Its gradient is analytic: d log det Omega is
// 2 tr(Omega^-1 (alpha beta' S11 beta - S01 beta) d alpha') and
// 2 tr(alpha' Omega^-1 (alpha beta' S11 - S01) d beta).
class RestrictedLikelihood : public OptimizationProblem {
 public:
  RestrictedLikelihood(const JohansenSolution& s, const Rows& hBeta, const std::vector<double>& h0Beta,
                       const Rows& hAlpha, const std::vector<double>& h0Alpha, int32_t k, int32_t p1, int32_t r,
                       int32_t T)
      : s_(s), hBeta_(hBeta), h0Beta_(h0Beta), hAlpha_(hAlpha), h0Alpha_(h0Alpha), k_(k), p1_(p1), r_(r), T_(T) {}

  std::vector<double> coordinates(const std::vector<double>& beta, const std::vector<double>& alpha) const {
    std::vector<double> phi;
    for (const auto& column : hBeta_) phi.push_back(dot(column, beta, h0Beta_));
    for (const auto& column : hAlpha_) phi.push_back(dot(column, alpha, h0Alpha_));
    return phi;
  }
  void point(std::span<const double> phi, std::vector<double>& beta, std::vector<double>& alpha) const {
    beta = h0Beta_;
    alpha = h0Alpha_;
    for (size_t c = 0; c < hBeta_.size(); ++c)
      for (size_t i = 0; i < beta.size(); ++i) beta[i] += phi[c] * hBeta_[c][i];
    for (size_t c = 0; c < hAlpha_.size(); ++c)
      for (size_t i = 0; i < alpha.size(); ++i) alpha[i] += phi[hBeta_.size() + c] * hAlpha_[c][i];
  }

  double objective(std::span<const double> phi) override {
    std::vector<double> beta, alpha;
    point(phi, beta, alpha);
    const double ld = logDeterminant(errorCovariance(s_, alpha, beta, k_, p1_, r_), k_);
    return isNA(ld) ? NA : -0.5 * T_ * ld;
  }
  bool derivatives(std::span<const double> phi, OptimizationDerivatives& d) override { return hessian(phi, d); }
  bool hessian(std::span<const double> phi, OptimizationDerivatives& d) override {
    if (!gradient(phi, d.gradient)) return false;
    const DifferencedFunction f = [this](std::span<const double> x) { return objective(x); };
    const DifferencedGradient g = [this](std::span<const double> x, std::vector<double>& out) {
      return gradient(x, out);
    };
    if (!hessianOfGradient(f, g, phi, d.matrix)) return false;
    for (double& v : d.matrix) v = -v;
    d.curvature.clear();
    return true;
  }
  void message(const std::string& /*text*/) override {}

 private:
  static double dot(const std::vector<double>& column, const std::vector<double>& x, const std::vector<double>& h) {
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i) sum += column[i] * (x[i] - h[i]);
    return sum;
  }
  bool gradient(std::span<const double> phi, std::vector<double>& out) const {
    std::vector<double> beta, alpha;
    point(phi, beta, alpha);
    std::vector<double> oi = errorCovariance(s_, alpha, beta, k_, p1_, r_);
    if (!invertPositiveDefinite(oi.data(), k_)) return false;
    const std::vector<double> s11b = denseProduct(s_.s11, p1_, p1_, beta, r_);
    // d/d alpha: Omega^-1 (alpha beta' S11 beta - S01 beta), k x r.
    std::vector<double> ga = denseProduct(alpha, k_, r_, denseProduct(denseTranspose(beta, p1_, r_), r_, p1_, s11b, r_), r_);
    const std::vector<double> s01b = denseProduct(s_.s01, k_, p1_, beta, r_);
    for (size_t i = 0; i < ga.size(); ++i) ga[i] -= s01b[i];
    ga = denseProduct(oi, k_, k_, ga, r_);
    // d/d beta: (S11 beta alpha' - S10) Omega^-1 alpha, p1 x r.
    std::vector<double> gb = denseProduct(s11b, p1_, r_, denseTranspose(alpha, k_, r_), k_);
    const std::vector<double> s10 = denseTranspose(s_.s01, k_, p1_);
    for (size_t i = 0; i < gb.size(); ++i) gb[i] -= s10[i];
    gb = denseProduct(gb, p1_, k_, denseProduct(oi, k_, k_, alpha, r_), r_);
    out.clear();
    for (const auto& column : hBeta_) out.push_back(-static_cast<double>(T_) * projection(column, gb));
    for (const auto& column : hAlpha_) out.push_back(-static_cast<double>(T_) * projection(column, ga));
    return std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); });
  }
  static double projection(const std::vector<double>& column, const std::vector<double>& g) {
    double sum = 0.0;
    for (size_t i = 0; i < g.size(); ++i) sum += column[i] * g[i];
    return sum;
  }

  const JohansenSolution& s_;
  const Rows& hBeta_;
  const std::vector<double>& h0Beta_;
  const Rows& hAlpha_;
  const std::vector<double>& h0Alpha_;
  int32_t k_, p1_, r_, T_;
};

}  // namespace

double covarianceLogDeterminant(const std::vector<double>& a, int32_t n) { return logDeterminant(a, n); }

bool parseCointRestrictions(const std::string& text, int32_t k, int32_t p1, int32_t r, CointRestrictions& out) {
  out = {};
  out.k = k;
  out.p1 = p1;
  out.r = r;
  if (threadErrorPending()) return false;
  int32_t highestAlpha = 0;
  for (const std::string& item : itemsOf(text)) {
    RestrictionReader reader(item);
    std::vector<RestrictionReader::Term> terms;
    double rhs = 0.0;
    if (!reader.read(terms, rhs)) {
      fail("Restriction syntax error: " + item);
      return false;
    }
    const char matrix = terms.front().matrix;
    std::vector<double> row(static_cast<size_t>(matrix == 'B' ? p1 * r : k * r), 0.0);
    for (const auto& t : terms) {
      if (t.matrix != matrix) {
        fail("Restriction syntax error: " + item);
        return false;
      }
      // B(relation, variable); A(equation, relation).
      const int32_t relation = matrix == 'B' ? t.i : t.j;
      const int32_t element = matrix == 'B' ? t.j : t.i;
      const int32_t limit = matrix == 'B' ? p1 : k;
      if (relation < 1 || element < 1 || element > limit || (matrix == 'A' && relation > r)) {
        fail("Restrictions contain invalid indices given specified number of cointegrating equations.");
        return false;
      }
      if (matrix == 'B') {
        out.relations = std::max(out.relations, relation);
        if (relation > r) {
          fail("Restrictions not consistent with specified number of cointegrating relations.");
          return false;
        }
      } else {
        highestAlpha = std::max(highestAlpha, relation);
      }
      row[static_cast<size_t>(relation - 1) * limit + element - 1] += t.weight;
    }
    (matrix == 'B' ? out.rBeta : out.rAlpha).push_back(std::move(row));
    (matrix == 'B' ? out.qBeta : out.qAlpha).push_back(rhs);
  }
  // Each set must be independent and leave some freedom.
  for (const Rows* set : {&out.rBeta, &out.rAlpha}) {
    Rows basis;
    for (const auto& row : *set)
      if (!extendBasis(basis, row)) {
        fail("Too many restrictions. Restrictions must be linearly independent.");
        return false;
      }
  }
  // A column of alpha forced to zero leaves its relation out of every
  // equation, so nothing in the data determines it.
  if (!out.rAlpha.empty()) {
    Rows H;
    std::vector<double> h;
    solutionSpace(out.rAlpha, out.qAlpha, k * r, H, h);
    for (int32_t j = 0; j < r; ++j) {
      bool free = false;
      for (int32_t i = 0; i < k && !free; ++i) {
        const size_t at = static_cast<size_t>(j) * k + i;
        if (std::fabs(h[at]) > 1e-12) free = true;
        for (const auto& column : H)
          if (std::fabs(column[at]) > 1e-12) free = true;
      }
      if (!free) {
        fail("Adjustment matrix cannot be restricted to a null matrix (beta not identified).");
        return false;
      }
    }
  }
  return true;
}

bool estimateRestricted(const JohansenSolution& s, const JohansenEstimates& start, const CointRestrictions& c,
                        int32_t T, int32_t maxIterations, double tolerance, double divisor, RestrictedResult& out) {
  out = {};
  if (threadErrorPending()) return false;
  const int32_t k = c.k;
  const int32_t p1 = c.p1;
  const int32_t r = c.r;
  Rows hBeta;
  std::vector<double> h0Beta;
  Rows hAlpha;
  std::vector<double> h0Alpha;
  solutionSpace(c.rBeta, c.qBeta, p1 * r, hBeta, h0Beta);
  solutionSpace(c.rAlpha, c.qAlpha, k * r, hAlpha, h0Alpha);

  std::vector<double> alpha = start.alpha;
  std::vector<double> beta = start.beta;
  std::vector<double> omega = start.omega;
  const std::vector<double> s10 = denseTranspose(s.s01, k, p1);
  auto betaStep = [&](std::vector<double>& next, std::vector<double>* covariance) {
    std::vector<double> oi = omega;
    if (!invertPositiveDefinite(oi.data(), k)) return false;
    const std::vector<double> oa = denseProduct(oi, k, k, alpha, r);
    const std::vector<double> n = denseProduct(denseTranspose(alpha, k, r), r, k, oa, r);
    return gls(kron(n, r, s.s11, p1), denseProduct(s10, p1, k, oa, r), hBeta, h0Beta, next, covariance);
  };
  auto alphaStep = [&](std::vector<double>& next, std::vector<double>* covariance) {
    std::vector<double> oi = omega;
    if (!invertPositiveDefinite(oi.data(), k)) return false;
    const std::vector<double> m =
        denseProduct(denseTranspose(beta, p1, r), r, p1, denseProduct(s.s11, p1, p1, beta, r), r);
    return gls(kron(m, r, oi, k), denseProduct(oi, k, k, denseProduct(s.s01, k, p1, beta, r), r), hAlpha,
               h0Alpha, next, covariance);
  };
  const int32_t limit = std::max(1, maxIterations);
  for (out.iterations = 1; out.iterations <= limit; ++out.iterations) {
    std::vector<double> nextBeta;
    std::vector<double> nextAlpha;
    const std::vector<double> before = denseProduct(alpha, k, r, denseTranspose(beta, p1, r), p1);
    if (!betaStep(nextBeta, nullptr)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    beta = std::move(nextBeta);
    if (!alphaStep(nextAlpha, nullptr)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    alpha = std::move(nextAlpha);
    omega = errorCovariance(s, alpha, beta, k, p1, r);
    // The change is judged on alpha beta', which an unidentified beta
    // leaves well defined; the first pass moves from the unrestricted start
    // onto the restrictions.
    const double change = largestChange(denseProduct(alpha, k, r, denseTranspose(beta, p1, r), p1), before);
    if (out.iterations > 1 && change <= tolerance) {
      // The switching steps converge linearly, and where alpha and beta
      // trade off against each other they crawl: a small change can leave
      // the estimates far short of the maximum. From where they stop the
      // maximisers' Marquardt iterations over the free coordinates take
      // them there and end with the closing check.
      RestrictedLikelihood likelihood(s, hBeta, h0Beta, hAlpha, h0Alpha, k, p1, r, T);
      OptimizationSettings settings;
      settings.tolerance = tolerance;
      settings.maxIterations = std::max(1, limit - out.iterations);
      LikelihoodIteration engine(likelihood, settings);
      std::vector<double> phi = likelihood.coordinates(beta, alpha);
      double value = likelihood.objective(phi);
      if (isNA(value)) break;
      const int32_t closing = engine.iterateMarquardt(phi, value, 1.0, 1e-3);
      if (threadErrorPending()) return false;
      likelihood.point(phi, beta, alpha);
      omega = errorCovariance(s, alpha, beta, k, p1, r);
      out.iterations += engine.iteration();
      out.converged = closing == optresult::kConverged || closing == optresult::kNotUnique;
      break;
    }
  }
  if (out.iterations > limit) out.iterations = limit;
  std::vector<double> oiCheck = omega;
  if (!invertPositiveDefinite(oiCheck.data(), k)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }

  // The restricted products alpha beta' span, near the estimate, the
  // directions of d(alpha) beta' + alpha d(beta)'; the unrestricted ones of
  // rank r span r (k + p1 - r). Redundant parameters mean beta is not
  // identified.
  Rows tangent;
  int32_t rank = 0;
  const auto directions = static_cast<int32_t>(hAlpha.size() + hBeta.size());
  for (const auto& g : hAlpha) {
    if (extendBasis(tangent, denseProduct(g, k, r, denseTranspose(beta, p1, r), p1))) ++rank;
  }
  for (const auto& h : hBeta) {
    if (extendBasis(tangent, denseProduct(alpha, k, r, denseTranspose(h, p1, r), p1))) ++rank;
  }
  out.identified = rank == directions && !c.rBeta.empty();
  out.lrDf = r * (k + p1 - r) - rank;
  out.logDet = logDeterminant(omega, k);
  const double reference = logDeterminant(start.omega, k);
  out.lrStatistic = out.lrDf >= 1 && !isNA(out.logDet) && !isNA(reference) ? T * (out.logDet - reference) : NA;
  out.beta = beta;
  out.alpha = alpha;
  out.omega = omega;

  // Standard errors from each block's information given the other.
  std::vector<double> covBeta;
  std::vector<double> covAlpha;
  std::vector<double> ignored;
  out.betaStdErrors.assign(beta.size(), NA);
  out.alphaStdErrors.assign(alpha.size(), NA);
  if (divisor > 0.0 && betaStep(ignored, &covBeta) && alphaStep(ignored, &covAlpha)) {
    for (size_t i = 0; i < beta.size(); ++i) {
      const double v = covBeta[i * beta.size() + i] / divisor;
      out.betaStdErrors[i] = v >= 0.0 ? std::sqrt(v) : NA;
    }
    for (size_t i = 0; i < alpha.size(); ++i) {
      const double v = covAlpha[i * alpha.size() + i] / divisor;
      out.alphaStdErrors[i] = v >= 0.0 ? std::sqrt(v) : NA;
    }
  }
  return true;
}

}  // namespace tamrix
