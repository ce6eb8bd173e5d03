/*
 * Decomposes a symmetric matrix into sorted eigenvalues and eigenvectors, and derives proportions,
 * loadings, scores, labels and graph requests from them. fromCovariance collects the matrix,
 * means, scales and conditioning block and passes them to fromSymmetricMatrix, which copies them
 * and must succeed before the other methods give usable numbers. Component numbers are zero-based
 * inside and one-based in text, and an empty list selects every component. Means and scales hold
 * the q_ conditioning series first and the n_ analysed variables after them, which is why
 * projectScores reads them at q_ + i.
 */
#include "stats/pca/eigen_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <utility>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/covariance/covar_data.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {
namespace {

constexpr int32_t kIllegalIndex = 1319;

// x^p with the common powers taken directly; NA where undefined.
double power(double x, double p) {
  // Tested before NA, so a zero power gives 1 even for an NA base; loadings with alpha 0 are then
  // the plain eigenvectors.
  if (p == 0) return 1.0;
  if (isNA(x)) return NA;
  double r = NA;
  if (p == 1) {
    r = x;
  } else if (p == -1) {
    r = 1.0 / x;
  } else if (p == 2) {
    r = x * x;
  } else if (p == -2) {
    r = 1.0 / (x * x);
  } else if (p == 0.5) {
    r = std::sqrt(x);
  } else if (p == -0.5) {
    r = 1.0 / std::sqrt(x);
  } else {
    r = std::pow(x, p);
  }
  // Turns 1/0 and the root of a negative number into NA, for example for a zero or slightly
  // negative eigenvalue.
  return std::isfinite(r) ? r : NA;
}

}  // namespace

// The pointers may be null and are only read during the call, since their contents are copied.
// partial holds one row of n_ coefficients for each of the q conditioning series.
bool EigenAnalysis::fromSymmetricMatrix(const SymmMatrix& s, const std::vector<double>* means,
                                        const std::vector<double>* scales, const std::vector<double>* partial,
                                        int32_t q) {
  n_ = s.order;
  q_ = partial != nullptr ? q : 0;
  decomposed_ = false;
  sum_ = NA;
  analysed_.assign(s.data, s.data + s.elementCount());
  means_ = means != nullptr ? *means : std::vector<double>();
  scales_ = scales != nullptr ? *scales : std::vector<double>();
  partial_ = partial != nullptr ? *partial : std::vector<double>();
  // The NA fill and the cleared flag make a failed call leave no results of an earlier matrix
  // behind.
  values_.assign(static_cast<size_t>(n_), NA);
  vectors_.assign(static_cast<size_t>(n_) * n_, NA);
  for (const double v : analysed_) {
    if (isNA(v)) {
      threadErrorSetWithTexts(errorcode::kMissingValue, vstring(),
                              vstring("in covariance/correlation matrix"));
      return false;
    }
  }
  // The routine works on a clone, so the caller's matrix is not changed.
  SymmMatrix work = s.clone();
  DblVector values;
  values.allocate(n_);
  DblMatrix vectors;
  vectors.allocate(n_, n_);
  if (SymmMatrix::eigenDecompose(values, vectors, work, false) != 0) {
    threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(), vstring(" (Eigenvalue Decomposition)"));
    return false;
  }
  // Descending order, whatever order the routine gave.
  std::vector<int32_t> order(static_cast<size_t>(n_));
  std::iota(order.begin(), order.end(), 0);
  // The sort moves indices rather than values, because the eigenvectors have to follow in the same
  // order. Equal eigenvalues keep the order the routine gave them.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return values[a] > values[b]; });
  sum_ = 0;
  for (int32_t j = 0; j < n_; ++j) {
    const int32_t from = order[static_cast<size_t>(j)];
    values_[static_cast<size_t>(j)] = values[from];
    sum_ += values[from];
    double columnSum = 0;
    for (int32_t i = 0; i < n_; ++i) columnSum += vectors.at(i, from);
    // The sign rule: each eigenvector's elements sum to a non-negative number.
    const double sign = columnSum < 0 ? -1.0 : 1.0;
    // An eigenvector times -1 is an eigenvector too, so fixing the sign makes results repeatable:
    // (-0.8, 0.6) sums to -0.2 and is stored as (0.8, -0.6). Component j occupies n_ consecutive
    // elements from j * n_.
    for (int32_t i = 0; i < n_; ++i) vectors_[static_cast<size_t>(j) * n_ + i] = sign * vectors.at(i, from);
  }
  decomposed_ = true;
  return true;
}

bool EigenAnalysis::fromCovariance(CovarResults& results, CovarSpecTran& spec) {
  const uint32_t code = spec.statisticFlagsCentered();
  SymmMatrix s = results.analysisBlockByCode(code, spec.adjustmentFlags());
  if (threadErrorPending()) return false;
  const int32_t total = results.order();
  // Zero means are the fallback, so projectScores subtracts nothing when the method has no means
  // to offer.
  std::vector<double> means(static_cast<size_t>(total), 0.0);
  if (spec.method == 0 && !results.means.empty()) means = results.means;
  if (spec.method == 2 && !results.rankMeans.empty()) means = results.rankMeans;
  std::vector<double> scales;
  // Scales are passed on only for type 0, where projectScores divides each variable by the square
  // root of its scale. Method 1 uses ones, which leaves the values as they are.
  const bool haveScales = spec.type == 0 && spec.method >= 0 && spec.method <= 2;
  if (haveScales) {
    if (spec.method == 0) scales = results.variances;
    if (spec.method == 2) scales = results.rankVariances;
    if (spec.method == 1) scales.assign(static_cast<size_t>(total), 1.0);
  }
  std::vector<double> partial;
  if (results.nCond > 0) partial = results.conditioningCrossBlock(code);
  return fromSymmetricMatrix(s, &means, haveScales ? &scales : nullptr, results.nCond > 0 ? &partial : nullptr,
                             results.nCond);
}

// The tests run in order for each component. Eigenvalues 2.5, 1, 0.4, 0.1 have cumulative
// proportions 0.625, 0.875, 0.975, 1: a target of 0.8 with minimum 0 keeps 2, while a minimum of 1
// keeps only 1, since an eigenvalue equal to the minimum is dropped. maximum must not be negative.
int32_t EigenAnalysis::retainedCount(int32_t maximum, double minimumEigenvalue, double targetProportion) const {
  if (maximum >= n_) {
    // With no limit in force all components are kept, including zero or negative eigenvalues that
    // the loop would stop at.
    if (minimumEigenvalue == 0 && targetProportion == 1) return n_;
    maximum = n_;
  }
  const std::vector<double> cumulative = cumulativeProportions();
  for (int32_t i = 0;; ++i) {
    // Comes first so that values_ is not read past its end when maximum equals n_.
    if (i == maximum) return maximum;
    if (values_[static_cast<size_t>(i)] <= minimumEigenvalue) return i;
    if (cumulative[static_cast<size_t>(i)] >= targetProportion) return i + 1;
  }
}

std::vector<double> EigenAnalysis::differences() const {
  std::vector<double> out;
  for (int32_t i = 0; i + 1 < n_; ++i) out.push_back(values_[static_cast<size_t>(i)] - values_[static_cast<size_t>(i) + 1]);
  return out;
}

std::vector<double> EigenAnalysis::proportions() const {
  std::vector<double> out(values_.size());
  for (size_t i = 0; i < values_.size(); ++i) out[i] = values_[i] / sum_;
  return out;
}

namespace {

std::vector<double> runningSums(const std::vector<double>& v) {
  std::vector<double> out(v.size());
  // A sum that is NA so far is restarted rather than carried on: a leading NA followed by 2 and 3
  // gives NA, 2, 5.
  for (size_t i = 0; i < v.size(); ++i) out[i] = (i > 0 && !isNA(out[i - 1])) ? out[i - 1] + v[i] : v[i];
  return out;
}

}  // namespace

std::vector<double> EigenAnalysis::cumulativeValues() const { return runningSums(values_); }
std::vector<double> EigenAnalysis::cumulativeProportions() const { return runningSums(proportions()); }

// The parse functions below return an empty list on failure; passed on here, it would select every
// component.
std::vector<int32_t> EigenAnalysis::listOrAll(std::span<const int32_t> list) const {
  if (!list.empty()) return {list.begin(), list.end()};
  std::vector<int32_t> all(static_cast<size_t>(n_));
  std::iota(all.begin(), all.end(), 0);
  return all;
}

// Each weight is (c * lambda)^p, or NA where that is undefined. The listed indices are not checked
// and must lie below n_.
std::vector<double> EigenAnalysis::eigenvalueWeights(double p, double c, std::span<const int32_t> list) const {
  const std::vector<int32_t> components = listOrAll(list);
  std::vector<double> out;
  for (const int32_t j : components) {
    const double lambda = values_[static_cast<size_t>(j)];
    out.push_back(power(c == 1 ? lambda : c * lambda, p));
  }
  return out;
}

// The exponent is halved because alpha counts powers of the eigenvalue: alpha 1 multiplies an
// eigenvector by the root of c * lambda. Columns follow the list, so the list 2, 0 puts component
// 2 first.
std::vector<double> EigenAnalysis::loadings(double alpha, double c, std::span<const int32_t> list) const {
  const std::vector<int32_t> components = listOrAll(list);
  const std::vector<double> weights = eigenvalueWeights(alpha / 2, c, components);
  std::vector<double> out(static_cast<size_t>(n_) * components.size());
  for (size_t j = 0; j < components.size(); ++j) {
    for (int32_t i = 0; i < n_; ++i) out[j * n_ + i] = eigenvector(i, components[j]) * weights[j];
  }
  return out;
}

// Gives one vector per listed component, with entry t for rows[t]. With a = 1 the projection uses
// the plain eigenvectors; with a = 0 it is divided by the root of c * lambda, which for c = 1
// gives unit variance.
std::vector<std::vector<double>> EigenAnalysis::projectScores(std::span<const std::span<const double>> x,
                                                              std::span<const std::span<const double>> z,
                                                              std::span<const int32_t> rows, double a, double c,
                                                              std::span<const int32_t> list) const {
  const std::vector<int32_t> components = listOrAll(list);
  const size_t k = components.size();
  std::vector<double> r = loadings(a - 1, c, components);
  if (!scales_.empty()) {
    for (int32_t i = 0; i < n_; ++i) {
      // Putting the scale into the coefficients once avoids dividing every observation by it.
      const double s = power(scales_[static_cast<size_t>(q_ + i)], -0.5);
      for (size_t j = 0; j < k; ++j) r[j * n_ + i] *= s;
    }
  }
  // The adjustment needs exactly one series in z for each conditioning variable; with any other
  // number it is left out.
  const bool withPartial = q_ > 0 && !partial_.empty() && static_cast<int32_t>(z.size()) == q_;
  std::vector<std::vector<double>> out(k, std::vector<double>(rows.size(), NA));
  std::vector<double> centred(static_cast<size_t>(n_));
  for (size_t t = 0; t < rows.size(); ++t) {
    const auto row = static_cast<size_t>(rows[t]);
    for (int32_t i = 0; i < n_; ++i) {
      const double mean = means_.empty() ? 0.0 : means_[static_cast<size_t>(q_ + i)];
      centred[static_cast<size_t>(i)] = x[static_cast<size_t>(i)][row] - mean;
    }
    // The conditioning series' linear part comes out of each analysed
    // variable before the projection: x - mx - (z - mz) B.
    if (withPartial) {
      for (int32_t h = 0; h < q_; ++h) {
        const double mean = means_.empty() ? 0.0 : means_[static_cast<size_t>(h)];
        const double dz = z[static_cast<size_t>(h)][row] - mean;
        // With x = 5, mx = 3, z = 4, mz = 2 and coefficient 0.5, the centred value 2 loses 2 * 0.5
        // and becomes 1.
        for (int32_t i = 0; i < n_; ++i) centred[static_cast<size_t>(i)] -= dz * partial_[static_cast<size_t>(h) * n_ + i];
      }
    }
    for (size_t j = 0; j < k; ++j) {
      double s = 0;
      for (int32_t i = 0; i < n_; ++i) s += centred[static_cast<size_t>(i)] * r[j * n_ + i];
      out[j][t] = std::isfinite(s) ? s : NA;
    }
  }
  return out;
}

// The percentage is a share of all eigenvalues, not of the listed ones: 2.5 out of a sum of 4
// reads "Component 1 (62.5%)".
std::vector<std::string> EigenAnalysis::componentLabels(bool withPercent, std::span<const int32_t> list) const {
  const std::vector<int32_t> components = listOrAll(list);
  const std::vector<double> p = proportions();
  std::vector<std::string> out;
  for (const int32_t j : components) {
    std::string label = "Component " + std::to_string(j + 1);
    if (withPercent) {
      char text[32];
      formatCNumber(text, sizeof text, " (%.1f%%)", 100.0 * p[static_cast<size_t>(j)]);
      label += text;
    }
    out.push_back(label);
  }
  return out;
}

// Commas and blanks both separate, so "1,3 4" gives 0, 2, 3, and a fraction is rounded down. An
// item that is not a number gives an empty list with no error set; a number outside 1 to count
// also sets one.
std::vector<int32_t> parseComponentIndices(const std::string& text, int32_t count, const std::string& noun) {
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::istringstream in(spaced);
  std::vector<int32_t> out;
  std::string item;
  while (in >> item) {
    const char* end = nullptr;
    const double x = scanCNumber(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0' || !std::isfinite(x)) return {};
    out.push_back(static_cast<int32_t>(std::floor(x)) - 1);
  }
  for (const int32_t i : out) {
    if (i < 0 || i >= count) {
      threadErrorSetWithTexts(kIllegalIndex, vstring(), vstring(("for " + noun + " identifiers").c_str()));
      return {};
    }
  }
  return out;
}

std::vector<int32_t> parseComponentList(const std::string& text, int32_t count, const std::string& noun) {
  std::vector<int32_t> out = parseComponentIndices(text, count, noun);
  // Keeps the range error from being replaced by the one below. Text that could not be parsed has
  // no error yet and is reported as too few components. Repeated numbers count separately, so "1
  // 1" passes.
  if (threadErrorPending()) return {};
  if (out.size() < 2) {
    threadErrorSetWithTexts(errorcode::kProcedureRequires, vstring(),
                            vstring(("at least two " + noun + "s").c_str()));
    return {};
  }
  return out;
}

namespace {

// Installed at start-up by the graph subsystem.
constinit EigenGraphBuilder eigenGraphBuilder = nullptr;

}  // namespace

EigenGraphBuilder installEigenGraphBuilder(EigenGraphBuilder builder) {
  return std::exchange(eigenGraphBuilder, builder);
}

viewObject* EigenAnalysis::eigenvalueGraphs(int32_t k, int32_t flags, const std::string& suffix, bool plainTitles,
                                            double reference) const {
  if (threadErrorPending()) return nullptr;
  // Checked before the builder, so a bad count is reported even when no builder is installed.
  if (k <= 0) {
    threadErrorSetWithTexts(errorcode::kNonPositiveNumber, vstring(),
                            vstring("of retained components specified. Unable to produce graph."));
    return nullptr;
  }
  const EigenGraphBuilder builder = eigenGraphBuilder;
  if (builder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  EigenGraphRequest request;
  // Only the count is limited to n_; the eigenvalues and cumulative proportions passed along cover
  // every component.
  request.k = std::min(k, n_);
  request.flags = flags;
  request.suffix = suffix;
  request.plainTitles = plainTitles;
  request.reference = reference;
  request.eigenvalues = values_;
  request.cumulativeProportions = cumulativeProportions();
  // The builder answers null when it sets an error.
  return builder(request);
}

}  // namespace tamrix
