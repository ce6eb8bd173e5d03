#pragma once
// Stepwise least squares: the search that chooses regressors from a list of
// candidates on the scaled cross products of the regressors and the
// dependent variable by sweeps (uni-directional, stepwise, swapwise and
// combinatorial), before the chosen equation is estimated by least squares.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/equation/method_codes.h"

namespace tamrix {

class EqHandler;
class Equation;
class PDL_list;
class StepwiseOptions;
class StepwiseSelection;
class SymmMatrix;

// Moves the first word of the first part (the dependent variable) to the
// front of the search text.
void moveDependentToSearchList(std::string& first, std::string& search);
// The words of the text, parenthesised groups whole, each followed by a
// blank: AR, MA, SAR and SMA terms are error 474; PDL terms go to the list
// when one is given (the always-included part) and are error 713 otherwise.
std::string checkStepwiseRegressorText(const std::string& text, PDL_list* pdl);

// What a search routine works on: T of order K + 1 (the dependent at 0),
// the id of the variable at each working position 1..K (ids[p - 1]), and
// the steps it records.
struct StepwiseWork {
  SymmMatrix* t = nullptr;
  std::vector<int32_t> ids;
  double n = 0.0;
  int32_t observations = 0;
  double tolerance = 1e-11;
  // The recorded steps.
  std::vector<uint8_t> flags;
  std::vector<int32_t> positions;
  std::vector<double> tStatistics;
  std::vector<double> gains;
  std::vector<double> fitFractions;
  int32_t combinations = 0;
};

// The settings the routines read, from the stepwise options.
struct StepwiseLimits {
  int32_t method = 1;
  bool backwards = false;
  bool tStatistic = false;
  bool minR2 = false;
  bool countGiven = false;
  int32_t count = 1;
  double forwardTolerance = 0.5;
  double backwardTolerance = 0.5;
  int32_t forwardSteps = 1000;
  int32_t backwardSteps = 1000;
  int32_t totalSteps = 2000;
};

// The kernels over working positions lo..hi of T.
struct Candidate {
  int32_t index = -1;
  double value = 0.0;
};
Candidate bestEntryCandidate(const SymmMatrix& t, int32_t lo, int32_t hi, double tol);
Candidate bestRemovalCandidate(const SymmMatrix& t, int32_t lo, int32_t hi, double tol);
Candidate bestEntryAfterPivot(const SymmMatrix& t, int32_t pivot, int32_t lo, int32_t hi, double tol);
struct CandidatePair {
  int32_t first = -1;
  int32_t second = -1;
  double gain = 0.0;
};
CandidatePair bestEntryPair(const SymmMatrix& t, int32_t lo, int32_t hi, double tol);

// The searches; each answers the number of search regressors chosen (their
// ids in the last places of the id vector, in reverse order of choice), 0
// on a break (the break pending).
int32_t stepwiseForwardSearch(StepwiseWork& work, const StepwiseLimits& limits, bool uniDirectional);
int32_t stepwiseBackwardSearch(StepwiseWork& work, const StepwiseLimits& limits, bool uniDirectional);
int32_t swapwiseSearch(StepwiseWork& work, const StepwiseLimits& limits);
int32_t combinatorialSearch(StepwiseWork& work, const StepwiseLimits& limits);

// The search on the cross products of the columns (always-included ones
// first, then the dependent and the K candidates), row-major n x columns,
// weighted by w when given: -1 when the always-included columns are
// collinear, else the number chosen.
int32_t stepwiseSearchOnCrossProducts(StepwiseWork& work, const StepwiseLimits& limits,
                                      const std::vector<double>& data, int32_t rows, int32_t columns,
                                      int32_t alwaysIncluded, const std::vector<double>& weights);

// Runs the selection for the equation: the stepwise specification and the
// sample text become the equation's, its selection record is replaced, and
// the chosen least-squares text goes to `finalText` and, when asked, the
// number of observations searched to `searchObservations`. The chosen
// search-list positions; empty with the error pending.
std::vector<int32_t> runStepwiseSelection(Equation& equation, const std::string& specification,
                                          const std::string& sampleText, const EquationOptions& options,
                                          std::string& finalText, int32_t* searchObservations = nullptr);
// As runStepwiseSelection, with the settings read from the specification
// and the options into `settings`, which the search then runs with.
std::vector<int32_t> runStepwiseSelectionWith(StepwiseOptions& settings, Equation& equation,
                                              const std::string& specification, const std::string& sampleText,
                                              const EquationOptions& options, std::string& finalText,
                                              int32_t* searchObservations = nullptr);

// The summary lines of the stepwise settings among the estimation messages;
// with the numbers of observations searched and of the final sample, the
// note when the final sample is the larger.
// The settings reported are those the search ran with (`used`), so that a
// number option given as an expression shows the value it was run with.
void reportStepwiseSettings(EqHandler& handler, const StepwiseOptions& used, int32_t searchObservations = -1,
                            int32_t finalObservations = -1);

// Installs the least-squares estimator of method 17 that searches first,
// and that search as the one the estimation sheet runs on OK.
void registerStepwiseEstimator();

}  // namespace tamrix
