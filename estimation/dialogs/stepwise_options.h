#pragma once
// The options of stepwise least squares: the regressors always included
// (the dependent first) and those searched, the search method, the stopping
// tolerances, the step limits, the number of regressors to select, the
// direction and criterion flags and the weighting, read from a
// specification text and an option list and written back. Also the one
// split and join of stepwise specification texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "estimation/equation/method_codes.h"
#include "runtime/text/number_evaluation.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {

class Equation;

// Splits a stepwise specification at the first "@ " after trimming it,
// appending a blank and lower-casing it outside quotes: the part before is
// the always-included list, the part after the search list, both trimmed.
// Without "@ " the whole text is the always-included list.
void splitStepwiseSpecification(std::string_view text, std::string& alwaysIncluded, std::string& searched);
// The always-included list, trimmed, and " @ " with the trimmed search list
// when that is not empty.
std::string joinStepwiseSpecification(std::string_view alwaysIncluded, std::string_view searched);

class StepwiseOptions {
 public:
  static constexpr int32_t kMethodCount = 4;
  static constexpr const char* kMethodNames[kMethodCount] = {"Uni-directional", "Stepwise", "Swapwise",
                                                             "Combinatorial"};
  static constexpr const char* kMethodCodes[kMethodCount] = {"uni", "step", "swap", "comb"};
  static constexpr int32_t kUni = 0, kStep = 1, kSwap = 2, kComb = 3;
  static constexpr size_t kListLimit = 32767;
  static constexpr size_t kToleranceLimit = 64;
  static constexpr size_t kLimitTextLimit = 128;
  static constexpr double kDefaultTolerance = 0.5;
  static constexpr int32_t kDefaultSteps = 1000, kDefaultTotal = 2000, kDefaultCount = 1;

  std::string alwaysIncluded;  // the dependent first
  std::string searched;
  std::string specificationCopy;
  // The always-included list as last loaded; reset leaves it.
  std::string loadedAlwaysIncluded;
  int32_t method = kStep;
  TextNumber forwardToleranceText{evaluateOptionNumber, "0.5"};
  TextNumber backwardToleranceText{evaluateOptionNumber, "0.5"};
  // Set by NVARS: the count applies to every method.
  int32_t useNumber = 0;
  TextNumber countText{evaluateOptionNumber, "1"};
  TextNumber forwardStepsText{evaluateOptionNumber, "1000"};
  TextNumber backwardStepsText{evaluateOptionNumber, "1000"};
  TextNumber totalStepsText{evaluateOptionNumber, "2000"};
  int32_t backwards = 0;
  int32_t tStatistic = 0;
  int32_t minR2 = 0;
  int32_t force = 0;
  // The stepwise estimator's work table.
  int32_t tableSize = 0;
  std::vector<uint8_t> table;
  WeightSpec weights;

  StepwiseOptions() { reset(); }

  // The defaults, every flag 0 and the lists and the specification copy
  // empty.
  void reset();
  // The work table, the weighting without frequency weights, the defaults,
  // the equation's stepwise text split, its specification copied and its
  // options read.
  void initForEquation(const Equation& equation);
  // As initForEquation from a specification text and an option list,
  // without the two copies.
  void initFromTexts(std::string_view specification, const EquationOptions* options);
  // The two lists, cased by the name-case setting, from a stepwise text; the
  // always-included list is also the loaded copy.
  void splitSpecification(std::string_view text);
  [[nodiscard]] std::string fullSpecification() const;

  // method, FTOL, BTOL, FMAXSTEP, BMAXSTEP, TMAXSTEP, NVARS, the words back,
  // TStat, MinR2 and Force, and the weighting. Nothing while an error is
  // pending or without a list.
  void readOptions(const EquationOptions* options);
  // The options that differ from the defaults, from options[entry] on;
  // answers the next entry.
  int32_t writeOptions(EquationOptions* options, int32_t entry) const;
  // 1 when every value and the lists are usable; else 0 after error 1901 or
  // 37 (report) or a status-line message. 0 while an error is pending.
  [[nodiscard]] int32_t validate(bool report) const;

  // The tolerances' values; NA when they do not evaluate.
  [[nodiscard]] double forwardTolerance() const;
  [[nodiscard]] double backwardTolerance() const;
  // The values rounded down; -1 when they do not evaluate or are NA.
  [[nodiscard]] int32_t regressorCount() const;
  [[nodiscard]] int32_t forwardSteps() const;
  [[nodiscard]] int32_t backwardSteps() const;
  [[nodiscard]] int32_t totalSteps() const;
};

// The stepwise search the estimation sheet runs on OK to choose the
// regressors, which the stepwise estimator installs: the chosen
// least-squares text into finalText, the chosen search-list positions
// answered (empty with the error pending).
using StepwiseSearchRunner = std::vector<int32_t> (*)(Equation& equation, const std::string& specification,
                                                      const std::string& sampleText, const EquationOptions& options,
                                                      std::string& finalText, int32_t* searchObservations);
StepwiseSearchRunner installStepwiseSearchRunner(StepwiseSearchRunner runner);
StepwiseSearchRunner stepwiseSearchRunner();

}  // namespace tamrix
