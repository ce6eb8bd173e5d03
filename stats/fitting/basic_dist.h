#pragma once
// The distribution-fitting family: theoretical distributions that the
// distribution graphs and the EDF test view treat alike. An object is built
// from its parameter values, NA marking a parameter to be estimated; it then
// evaluates its density, distribution function and quantiles, draws from the
// calling thread's generator, fits its estimated parameters once, reports
// what the fit did, and runs the EDF goodness-of-fit tests.
//
// Parameters have two numberings. The full numbering (parameterName,
// parameterValue, parameterCovariance) is 0 location, 1 scale, 2 shape. The
// estimated numbering (coefficient lists of the fit driver, the parameter
// indices of logDensityGradient and informationTerm) counts only estimated
// parameters in that order: with location and scale estimated the location
// is 0 and the scale 1; with only the scale estimated the scale is 0.
//
// Every operation returns at once while an error is pending (numeric ones
// with NA); nothing throws. Text results are temporaries of the calling
// thread. An object is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <span>

#include "matrix/views/symm_matrix.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class DblVector;
class IntVector;
class DistHandler;
class SampleObservations;
struct EdfResult;

// The base of the distribution-fitting family.
class basic_dist {
 public:
  static constexpr int32_t kOutputLineCapacity = 10;
  static constexpr int32_t kOptionCapacity = 20;

  // Covariance of all k parameters (k = parameterCount()), packed symmetric,
  // full numbering; rows and columns of fixed parameters stay 0.
  SymmMatrix parameterCovariance;
  // Lines that describe the last fit; lineCount of them are in use. Lines
  // beyond the capacity are dropped.
  vstring outputLines[kOutputLineCapacity];
  // Option words the owner hands in before a fit, compared without case:
  // "C=" tolerance, "M=" iteration limit, "B", "S", "SHOWOPTS", "P1=" ...
  vstring options[kOptionCapacity];
  int32_t lineCount = 0;
  // Result of the last fit: 0 success, 1 estimates not unique, any other
  // value convergence not achieved.
  int32_t fitStatus = 0;
  // The iterative maximum-likelihood driver, alive only during a fit.
  std::unique_ptr<DistHandler> fitDriver;
  // n of the last fit or EDF test.
  int32_t observationCount = 0;
  // 1 when parametersValid() gave 1 at the last refresh (construction, end
  // of a fit).
  int32_t parametersValidFlag = 0;
  // 1 once a fit has run; later requests to fit do nothing.
  int32_t fitted = 0;

  basic_dist();
  basic_dist(const basic_dist&) = delete;
  basic_dist& operator=(const basic_dist&) = delete;
  virtual ~basic_dist();

  // The virtual operations, in the family's slot order.
  virtual vstring& displayName() const = 0;
  // "(" + the values separated by ", " + ")", 9 significant digits each, a
  // "*" behind each estimated value.
  virtual vstring& parameterSummary() const = 0;
  // The parameter's name, with "*" behind a fixed one when markFixed is 1;
  // "<bad param>" for an index the class does not have.
  virtual vstring& parameterName(int32_t index, int32_t markFixed) const = 0;
  // NA for an index the class does not have.
  virtual double parameterValue(int32_t index) const = 0;
  // "(" + label + value + ")" for the first unusable parameter, the value in
  // display format "g.12"; "()" when every parameter is usable.
  virtual vstring& invalidParameterText() const = 0;
  virtual int32_t estimatedMask() const = 0;
  virtual int32_t parameterCount() const = 0;
  virtual int32_t estimatedCount() const = 0;
  virtual int32_t parametersValid() const = 0;
  virtual int32_t hasEstimatedParameters() const = 0;
  virtual double mean() const = 0;
  virtual double variance() const = 0;
  // quantile(0.5) unless the class knows better.
  virtual double median() const;
  virtual double cdf(double x) const = 0;
  virtual double density(double x) const = 0;
  virtual double quantile(double p) const = 0;
  virtual double randomDraw() const = 0;
  // The range over which the fitted density is drawn, from the data's
  // smallest (low) and largest (high) values; note the argument orders.
  virtual double plotLowerBound(double low, double high) const;
  virtual double plotUpperBound(double high, double low) const;
  // Estimates the estimated parameters from data[index[i]]: mode 0 maximum
  // likelihood, mode 1 the moment estimates that start the iterative fits.
  virtual void fit(const DblVector& data, const IntVector& index, int32_t mode) = 0;
  // Estimated parameter i from element i of the coefficient list.
  virtual void setEstimates(std::span<const double> coefficients) = 0;
  // Widens a start by multiplying its scale element by 10; 1 when it did.
  virtual int32_t widenStart(std::span<double> coefficients) const;
  // d ln f(x)/d theta_i, i in the estimated numbering.
  virtual double logDensityGradient(int32_t i, double x) const = 0;
  // One observation's share of the information matrix, -d2 ln f/dtheta_i
  // dtheta_j; by default the outer product of the gradients.
  virtual double informationTerm(int32_t i, int32_t j, double x) const;
  // The test of a fitted distribution: the statistics, then
  // adjustEdfStatistics, then edfProbabilities.
  virtual void edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex);
  // Modified statistics and probabilities when parameters were estimated. A
  // class without such rules leaves the adjusted and probability columns NA.
  virtual void adjustEdfStatistics(EdfResult& result);
  virtual void edfProbabilities(EdfResult& result);
  // Coefficients of the probability formula of statistic 5, 6 or 7; null
  // when the class has none.
  virtual const double* edfProbabilityTable(int32_t statistic) const;

  // 1 when parametersValidFlag is 1; otherwise, unless an error is pending,
  // error 188 naming the class and the unusable parameter, and 0.
  int32_t checkParameters();
  // The square root of the parameter's variance (full numbering); NA for an
  // index out of range or an NA variance, NA with 603 for a negative one.
  [[nodiscard]] double standardError(int32_t index) const;
  // The fit every owner runs before using fitted parameters: nothing when
  // fitted already; 52 for an NA observation; 29 unless fewer parameters are
  // estimated than there are observations; then fit, the validity refresh,
  // fitted = 1 and checkParameters.
  void fitData(const DblVector& data, const IntVector& index, int32_t mode = 0);
  // The sum of ln f(data[index[i]]): the lowest double while an error is
  // pending, NA for invalid parameters, and NA with error 612 naming the
  // observation (counted from 1) at the first density that is NA or not
  // positive.
  [[nodiscard]] double sumLogDensity(const DblVector& data, const IntVector& index) const;

  // Option words.
  [[nodiscard]] bool optionPresent(const char* word) const;
  // The value of the first "name=value" option (name without case),
  // trimmed, as a temporary; "" when none sets it.
  vstring& optionValue(const char* name) const;
  // Stores a line at lineCount; nothing once the lines are full.
  void addOutputLine(const vstring& line);

  // EDF tests. runEdfTestOnSample takes the observations of the sample at
  // which the vector is not NA and runs runEdfTest on them.
  void runEdfTestOnSample(EdfResult& result, const DblVector& vector, SampleObservations& sample);
  // 29 unless fewer parameters are estimated than there are observations; 74
  // for a zero or NA sample variance; then fitData, the sort, edfTestSorted.
  void runEdfTest(EdfResult& result, const DblVector& data, const IntVector& index);
  // checkParameters, the observation count, then the fully specified test or
  // edfTest.
  void edfTestSorted(EdfResult& result, const DblVector& data, const IntVector& sortedIndex);
  // Column 0 of rows 0, 1, 2, 4, 5, 6, 7 from the ascending observations.
  void computeEdfStatistics(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) const;
  // Columns 1 and 2 for a distribution with every parameter given.
  void adjustEdfStatisticsKnown(EdfResult& result) const;
  void edfProbabilitiesKnown(EdfResult& result) const;
  static void setEdfAdjusted(EdfResult& result, int32_t row, double value);
  static void setEdfProbability(EdfResult& result, int32_t row, double value);
  static void setEdfUpperBound(EdfResult& result, int32_t row, double value);

 protected:
  // The covariance at k x k zeros, as the constructors leave it.
  void initCovariance(int32_t k);
  // parametersValidFlag from parametersValid().
  void refreshValidFlag();
  // Steps of the iterative fit after the starting values: runs the fit
  // driver from `start` or, with option "S", from C(1) .. C(k), stores its
  // result in fitStatus and its covariance of the estimated parameters in
  // `covariance`. False when an error is pending afterwards.
  [[nodiscard]] bool runFitDriver(const DblVector& data, const IntVector& index,
                                  std::span<const double> start, SymmMatrix& covariance);
  // The value in 9 significant digits, leading blanks dropped, "*" behind an
  // estimated one; a summary entry.
  static vstring& summaryEntry(double value, bool estimated);
  // label + the value in display format "g.12", in parentheses.
  static vstring& invalidEntry(const char* label, double value);
};

}  // namespace tamrix
