#pragma once
// The working copy that the solve-options sheet edits: check states, combo
// indexes and texts, filled from a model's solve options and written back
// on OK. Texts are held at the limits of their controls.

#include <array>
#include <cstdint>
#include <string>

namespace tamrix {

class Model;
class SolveSpec;

struct SolveOptionsTransfer {
  // Simulation type and dynamics, as radio buttons.
  int32_t deterministic = 1, stochastic = 0;
  int32_t dynamicSolution = 1, staticSolution = 0, fit = 0, structural = 0;
  std::string sampleText;
  std::array<int32_t, 9> trackFlags{};
  // Stochastic options.
  std::string successes, failedPercent, intervalSize, pageName, multiplier, innovationSample;
  int32_t exactQuantiles = 0, reducedMemory = 1, replacePage = 0, innovationMethod = 0;
  int32_t diagonalCovariance = 0, scaleVariances = 1, coefUncertainty = 0;
  // Tracked variables and diagnostics.
  int32_t trackAll = 1, trackListed = 0, verbose = 0;
  std::string trackedList, tracedList;
  // Solver.
  int32_t solverKind = 2, orderBlocks = 1, analyticJacobian = 1, solverVariant = 0;
  int32_t startFromActuals = 1, startFromPrevious = 0, stopOnMissing = 1;
  std::string maxIterations, convergence;
  int32_t initExcludedFromActuals = 1, terminalCondition = 0, bothDirections = 1;
  int32_t roundDigitsOn = 1, zeroSmallOn = 1;
  std::string roundDigits, zeroSmallBelow;

  // The limits of the bound controls, in characters.
  static constexpr size_t kSampleChars = 512, kTrackedChars = 48000, kTracedChars = 16000, kNumberChars = 16,
                          kDigitsChars = 3, kThresholdChars = 13, kPageNameChars = 18;

  void fillFrom(const SolveSpec& spec, bool solveAlternate);
  // Writes back in the sheet's order. A text out of range raises its error
  // (294 convergence, 295 iterations, 296 naming the interval size,
  // successes, multiplier or failed percentage) and keeps the old value;
  // the later fields are still written and the first error stays pending.
  void writeTo(SolveSpec& spec) const;
};

// A number as the solver page shows it: twelve significant digits with a
// two-digit exponent.
std::string solverPageNumber(double value);

}  // namespace tamrix
