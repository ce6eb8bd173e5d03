#pragma once
// The settings of the quantile process view and the two quantile tests:
// how the quantiles are chosen, the output form, the interval size, the
// intercept-only switch and the names of the objects that keep the process
// results; the check of a list of quantiles and the making of those objects.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class Matrix;
class TriangularMatrix;
class Vector;

// The saved quantile vector, coefficient matrix and covariance matrix; each
// name at most 24 characters.
struct QuantileOutputNames {
  static constexpr size_t kNameLimit = 24;
  std::string quantiles;
  std::string coefficients;
  std::string covariance;

  // QUANTOUT=, COEFOUT= and COVOUT= of the options.
  void parse(std::span<const vstring> options);
  // "quantout=NAME,coefout=NAME,covout=NAME" for the names that are set.
  [[nodiscard]] std::string optionText() const;
};

class QuantileTestOptions {
 public:
  static constexpr int32_t kCountMode = 0, kListMode = 1, kOwnQuantileMode = 2;
  static constexpr size_t kTextLimit = 255;
  static constexpr int32_t kMaxCount = 500;

  // The interval size's reading: the text upper-cased as a whole, then
  // evaluated as an option's number.
  static double sizeReading(const vstring& text);

  int32_t asGraph = 0;
  int32_t quantileMode = kCountMode;
  std::string listText;
  // Each evaluated once for the text as set: the check, the use and the
  // options written back see one value.
  TextNumber countText{evaluateOptionNumber};
  TextNumber sizeText{sizeReading};
  int32_t interceptOnly = 0;
  int32_t testMode = 0;
  QuantileOutputNames names;

  // The defaults for the view (the list selects the list mode, the count
  // is "4" for the tests and "10" for the process view), then the options.
  void init(const std::string& list, std::span<const vstring> options, bool tests);
  void parse(std::span<const vstring> options);
  [[nodiscard]] std::string optionText() const;
  // -1 for a list or while an error is pending, 0 in the own-quantile mode,
  // else the count's integer value.
  [[nodiscard]] int32_t quantileCount() const;
  // The interval size as a number; NA while an error is pending.
  [[nodiscard]] double intervalSize() const;
  // 1 when usable; else 0 after error 1912 (raise) or a status-line
  // message.
  [[nodiscard]] int32_t validate(bool raise) const;
};

// The list without the entries that are less than 1e-8 above their
// predecessor; errors 711 (empty), 704 (NA) and 1310 (outside (0, 1)).
[[nodiscard]] std::vector<double> validQuantileList(const std::vector<double>& quantiles);

// The named output objects of a process run, found in the active page or
// made (with their created flags); null where no name is given. Error 72
// for a name of another type; objects made here are deleted again after an
// error. The vector receives the quantiles and every object the label.
struct QuantileOutputObjects {
  Vector* quantiles = nullptr;
  bool quantilesCreated = false;
  Matrix* coefficients = nullptr;
  bool coefficientsCreated = false;
  TriangularMatrix* covariance = nullptr;
  bool covarianceCreated = false;
  // Deletes the objects made by prepareQuantileOutputObjects.
  void deleteCreated();
};
[[nodiscard]] bool prepareQuantileOutputObjects(QuantileOutputObjects& out, const QuantileTestOptions& options,
                                                const std::vector<double>& quantiles, const std::string& commandText);

}  // namespace tamrix
