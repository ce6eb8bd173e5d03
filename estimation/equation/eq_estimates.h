#pragma once
// The results of an estimated equation: the coefficient values, their
// covariance, the keyed summary statistics of the fit and the header lines
// of the output (the sample, the observation counts, estimation messages).
// Statistic keys, labels and formats come from the one catalogue in
// lang/keywords/summary_stats.h.

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

class Equation;
class NsregResults;
class object;
class TriangularMatrix;
class diskBuffer;
class workIOFile;
struct ObjRef;

// Error of a position outside the list.
inline constexpr int32_t kSummaryStatPositionError = errorcode::kInternal;
// The catalogue key given at creation that stands for the slot key itself.
inline constexpr int16_t kSameCatalogueKey = 253;

struct SummaryStat {
  int16_t slotKey = 0;
  int16_t catalogueKey = 0;
  // 1: always shown; 0: shown when the catalogue marks it and the value is
  // not NA; any other value: never shown.
  uint8_t displayMode = 0;
  double value = 0.0;

  // False when the catalogue has no entry or the mode forbids showing; else
  // the value, the catalogue entry's format code at the precision and its label.
  bool describe(int32_t precision, double& outValue, double& outFormat, std::string& outLabel) const;
};

class SummaryStatList {
 public:
  SummaryStatList() { entries_.reserve(30); }

  int32_t count() const { return static_cast<int32_t>(entries_.size()); }
  const SummaryStat& at(int32_t i) const { return entries_[static_cast<size_t>(i)]; }

  // The first entry's value for the key; NA when none.
  double getValue(int32_t key) const;
  int32_t indexOf(int32_t key) const;
  void add(double value, int32_t key, int32_t catalogueKey, uint8_t mode);
  // NA with a mode other than 1 removes the key; otherwise overwrites the
  // first entry with the key, or appends.
  void setValue(double value, int32_t key, int32_t catalogueKey = kSameCatalogueKey, uint8_t mode = 0);
  void remove(int32_t key);
  // Error 500 for a position outside 0 .. count-1.
  void removeAt(int32_t index);
  // Appends when the index is at or past the end.
  void insertAt(int32_t index, const SummaryStat& entry);
  void setAt(int32_t index, double value, int32_t key, int32_t catalogueKey, uint8_t mode);
  // Values not NA at positions below n become keys 0 .. n-1.
  void setFromArray(const double* values, int32_t length, int32_t n);
  void toArray(double* values, int32_t length) const;
  // The 20 standard values of the older record form: elements 0 to 8 and
  // 14 to 18 are keys of the same number, 9 to 12 keys 10 to 13; NA values
  // are left out.
  void setStandardValues(const double* values);
  // The value under the key whose catalogue label is the text; false when
  // no entry has that label.
  bool setByLabel(double value, const std::string& label);
  // Keys 0 to 18 that are not NA in key order, then the keys above 19 in
  // their former order; key 19 is dropped.
  void normalizeOrder();

 private:
  std::vector<SummaryStat> entries_;
};

class EqEstimates {
 public:
  static constexpr int32_t kHeaderLineCount = 15;
  static constexpr int32_t kReservedHeaderLines = 3;

  // k coefficients with room for n values (n >= k).
  EqEstimates(Equation* owner, int32_t k, int32_t n);
  EqEstimates(const EqEstimates& other);
  EqEstimates& operator=(const EqEstimates&) = delete;
  // Reads a type-17 record (equation_records.cpp); the owner is set by the
  // equation that reads it. A damaged record leaves an error pending.
  explicit EqEstimates(diskBuffer& record);
  // Writes the type-17 record with its nested records and fills `ref`.
  // The record's last result object is `lastResult` (the equation's panel
  // results, or none).
  void write(workIOFile& file, ObjRef& ref, object* lastResult = nullptr) const;
  // The last result object a read record held, handed to the equation
  // that reads it; null when none.
  std::shared_ptr<object> takeLastResult() { return std::move(lastResult_); }

  Equation* owner() const { return owner_; }
  void setOwner(Equation* owner) { owner_ = owner; }
  int64_t estimationTime() const { return time_; }
  int32_t coefficientCount() const { return k_; }

  std::vector<double>& values() { return values_; }
  const std::vector<double>& values() const { return values_; }
  // The covariance, k x k, both triangles.
  double& covariance(int32_t i, int32_t j) { return covariance_[static_cast<size_t>(i) * k_ + j]; }
  double covariance(int32_t i, int32_t j) const { return covariance_[static_cast<size_t>(i) * k_ + j]; }

  SummaryStatList& statistics() { return statistics_; }
  const SummaryStatList& statistics() const { return statistics_; }
  // The statistics of the unweighted fit, kept beside the weighted ones by
  // estimations with weights; null otherwise.
  const SummaryStatList* unweightedStatistics() const { return unweighted_.get(); }
  SummaryStatList& makeUnweightedStatistics();

  // Method results that the output reads. The extra array holds the PDL
  // standard errors; the extra matrix, four columns wide, the inverted ARMA
  // roots (AR real, AR imaginary, MA real, MA imaginary) or the dependent
  // value or censoring counts in its first row; the named values the value
  // and standard error of a variance-target constant or IGARCH coefficient.
  std::optional<std::vector<double>> extraArray;
  struct ExtraMatrix {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<double> cells;  // row after row
    double at(int32_t r, int32_t c) const { return cells[static_cast<size_t>(r) * columns + c]; }
  };
  std::optional<ExtraMatrix> extraMatrix;
  std::vector<std::pair<double, double>> namedValues;

  // The instrument weighting matrix of a two-stage or GMM fit, kept as its
  // lower triangular factor L with W = L L' (packed by columns, order m).
  std::vector<double> weightingFactor;
  int32_t weightingOrder = 0;
  // Keeps W (m x m, column-major, symmetric and positive semi-definite) as
  // the factor of its lower triangle; deficient columns of a singular W get
  // zeros.
  void setWeightingMatrix(const std::vector<double>& w, int32_t m);
  // W = L L' as a new symmetric matrix; null when none is kept.
  std::unique_ptr<TriangularMatrix> makeWeightingMatrix() const;

  // The long-run results of a cointegrating regression; null for the other
  // methods. Copies share them: they do not change once made.
  std::shared_ptr<NsregResults> cointegration;

  std::string sampleText;
  // Line 1 the sample, 2 the included observations, 3 the total
  // observations of frequency weights; 4 to 15 estimation messages.
  int32_t lineCount() const { return lineCount_; }
  const std::string& headerLine(int32_t i) const { return lines_[static_cast<size_t>(i)]; }
  void setReservedLine(int32_t i, std::string text) { lines_[static_cast<size_t>(i)] = std::move(text); }
  // Drops the text once the 15 lines are used.
  void addHeaderLine(const std::string& text);
  void releaseParts();

 private:
  Equation* owner_;
  int64_t time_;
  int32_t k_;
  std::vector<double> values_;
  std::vector<double> covariance_;
  SummaryStatList statistics_;
  std::shared_ptr<const SummaryStatList> unweighted_;
  int32_t lineCount_ = kReservedHeaderLines;
  std::array<std::string, kHeaderLineCount> lines_;
  std::shared_ptr<object> lastResult_;
};

// An estimation line that says the iterations did not converge is also a
// notice (ui::showNotice): a run without windows writes it to standard
// error with the program line, and the program goes on.
void noteUnconvergedEstimate(const std::string& line);

}  // namespace tamrix
