#pragma once
// The settings of a model's solution runs: deterministic or stochastic,
// dynamics, sample, solver and its controls, the outputs kept, the
// stochastic repetitions and innovations, tracked and traced variables, and
// the rounding of solved values. The record of the model stores every field
// but startFromActuals, bothDirections and terminalCondition.

#include <array>
#include <cstdint>

#include "runtime/object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

struct SolverSettings;

class SolveSpec : public object {
 public:
  SolveSpec() = default;
  ~SolveSpec() override;

  // Copies into target (a new spec when null, which the caller owns) all but
  // structural, repetitionPageName, replaceRepetitionPage and
  // innovationMethod, which the target keeps.
  SolveSpec* copyTo(SolveSpec* target) const;
  // Digits (-1 when off) and the zero threshold (1e-150 when off); 1 when
  // either switch is on.
  int32_t roundingSettings(int32_t& digits, double& threshold) const;
  // What the solvers read of these settings.
  void fillSolverSettings(SolverSettings& out) const;

  int32_t stochastic = 0;
  vstring sampleText;
  double convergence = 1e-8;
  int32_t maxIterations = 5000;
  int32_t stopOnMissing = 1;
  int32_t startFromActuals = 1;
  int32_t dynamic = 1;
  int32_t solverVariant = 0;
  int32_t equationInteractions = 1;
  int32_t structural = 0;
  int32_t solverKind = 2;
  int32_t analyticJacobian = 1;
  int32_t orderBlocks = 1;
  // Rows active, alternate, deviation; columns level, standard deviation,
  // bounds. trackFlags[3] solves the alternate as well.
  std::array<int32_t, 9> trackFlags{1, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t verbose = 0;
  int32_t trackAll = 1;
  vstring tracedList;
  vstring trackedList;
  vstring innovationSampleText;
  vstring repetitionPageName;
  int32_t replaceRepetitionPage = 0;
  double ciTail = 0.05;
  int32_t exactQuantiles = 0;
  int32_t repetitions = 1000;
  double failureFraction = 0.02;
  int32_t diagonalCovariance = 0;
  int32_t scaleVariances = 1;
  int32_t coefUncertainty = 0;
  int32_t innovationMethod = 0;
  double covarianceMultiplier = 1.0;
  int32_t roundDigitsOn = 1;
  int32_t roundDigits = 7;
  int32_t zeroSmallOn = 1;
  double zeroSmallBelow = 1e-7;
  int32_t bothDirections = 1;
  int32_t terminalCondition = 0;
  int32_t initExcludedFromActuals = 1;

  static constexpr int32_t kSolveAlternate = 3;
};

}  // namespace tamrix
