#pragma once
// The eigen decomposition behind a principal components analysis and what
// follows from it: eigenvalue differences and proportions, the number of
// components retained, loadings and observation scores in the scalings of
// the loading weight. Factor analysis builds the same record from a
// symmetric matrix.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class CovarResults;
class CovarSpecTran;
class SymmMatrix;
class viewObject;

// What the graph subsystem draws for the eigenvalue graphs: the first k of
// the n eigenvalues as a scree plot (flag 1) with a line at the reference
// value (NA: the mean eigenvalue), their differences (2) with a line at the
// mean difference, and the cumulative proportions against the equal-share
// line (4). The suffix follows each title; plain titles leave out
// " (Ordered Eigenvalues)" and the leading "Eigenvalue ".
struct EigenGraphRequest {
  int32_t k = 0;
  int32_t flags = 0;
  std::string suffix;
  bool plainTitles = false;
  double reference = 0;
  std::vector<double> eigenvalues;
  std::vector<double> cumulativeProportions;
};
using EigenGraphBuilder = viewObject* (*)(const EigenGraphRequest& request);
EigenGraphBuilder installEigenGraphBuilder(EigenGraphBuilder builder);

class EigenAnalysis {
 public:
  // Decomposes the packed symmetric matrix (order n). means and scales run
  // over the conditioning series first (length q + n); partial holds the
  // regression coefficients of the analysed variables on the conditioning
  // series, q x n row by row. False with error 704 or 122 pending.
  [[nodiscard]] bool fromSymmetricMatrix(const SymmMatrix& s, const std::vector<double>* means,
                                         const std::vector<double>* scales, const std::vector<double>* partial,
                                         int32_t q);
  // The statistic of the specification from the results of a covariance
  // analysis, with its means and, for correlations, its variances.
  [[nodiscard]] bool fromCovariance(CovarResults& results, CovarSpecTran& spec);

  [[nodiscard]] int32_t variableCount() const { return n_; }
  [[nodiscard]] int32_t seriesCount() const { return n_ + q_; }
  [[nodiscard]] bool decomposed() const { return decomposed_; }
  [[nodiscard]] double eigenvalueSum() const { return sum_; }
  [[nodiscard]] const std::vector<double>& eigenvalues() const { return values_; }
  // Element (i, j) of the eigenvector of eigenvalue j.
  [[nodiscard]] double eigenvector(int32_t i, int32_t j) const {
    return vectors_[static_cast<size_t>(j) * n_ + i];
  }

  [[nodiscard]] int32_t retainedCount(int32_t maximum, double minimumEigenvalue, double targetProportion) const;
  [[nodiscard]] std::vector<double> differences() const;
  [[nodiscard]] std::vector<double> proportions() const;
  [[nodiscard]] std::vector<double> cumulativeValues() const;
  [[nodiscard]] std::vector<double> cumulativeProportions() const;
  // (c * lambda[list[j]])^p; an empty list stands for every component.
  [[nodiscard]] std::vector<double> eigenvalueWeights(double p, double c, std::span<const int32_t> list) const;
  // n x k, column by column: eigenvector list[j] times (c lambda)^(alpha/2).
  [[nodiscard]] std::vector<double> loadings(double alpha, double c, std::span<const int32_t> list) const;
  // The scores of the observations (rows of the columns) with score
  // parameter a and factor c: one output column per listed component.
  // x holds the n analysed columns, z the q conditioning columns.
  [[nodiscard]] std::vector<std::vector<double>> projectScores(std::span<const std::span<const double>> x,
                                                               std::span<const std::span<const double>> z,
                                                               std::span<const int32_t> rows, double a, double c,
                                                               std::span<const int32_t> list) const;
  // "Component " and the 1-based number, with the percentage of the total
  // when asked: "Component 1 (45.3%)".
  [[nodiscard]] std::vector<std::string> componentLabels(bool withPercent, std::span<const int32_t> list) const;
  // The eigenvalue graphs of the first k components: error 703 for k = 0,
  // 400 until the graph subsystem has installed its builder; null with the
  // error set.
  viewObject* eigenvalueGraphs(int32_t k, int32_t flags, const std::string& suffix, bool plainTitles,
                               double reference) const;

 private:
  [[nodiscard]] std::vector<int32_t> listOrAll(std::span<const int32_t> list) const;

  int32_t n_ = 0;
  int32_t q_ = 0;
  std::vector<double> analysed_;  // packed
  std::vector<double> means_, scales_, partial_;
  bool decomposed_ = false;
  double sum_ = 0;
  std::vector<double> values_;
  std::vector<double> vectors_;  // n x n, column by column
};

// Component numbers of a list text ("1 3", "1,2") as 0-based indices: a
// number out of 1..count is error 1319 and an empty list; an item that is
// not a number leaves the list empty.
std::vector<int32_t> parseComponentIndices(const std::string& text, int32_t count, const std::string& noun);
// The same, needing at least two (error 1312).
std::vector<int32_t> parseComponentList(const std::string& text, int32_t count, const std::string& noun);

}  // namespace tamrix
