/*
 * Copies solve settings from one spec to another and hands parts of them to the code that solves
 * and rounds. The copy is written out field by field, while the two readers translate the switches
 * into the values their callers work with.
 */
#include "model/solve_spec.h"

#include "lang/solve/model_solve_source.h"

namespace tamrix {

SolveSpec::~SolveSpec() = default;

// A field added to the class must be added to this list as well, or copies silently keep the
// target's value. The return value is the target, which matters when null was passed.
SolveSpec* SolveSpec::copyTo(SolveSpec* target) const {
  if (target == nullptr) target = new SolveSpec();
  // These belong to the target's own runs.
  const int32_t structuralKept = target->structural;
  const vstring pageKept = target->repetitionPageName;
  const int32_t replaceKept = target->replaceRepetitionPage;
  const int32_t methodKept = target->innovationMethod;
  target->stochastic = stochastic;
  target->sampleText = sampleText;
  target->convergence = convergence;
  target->maxIterations = maxIterations;
  target->stopOnMissing = stopOnMissing;
  target->startFromActuals = startFromActuals;
  target->dynamic = dynamic;
  target->solverVariant = solverVariant;
  target->equationInteractions = equationInteractions;
  target->solverKind = solverKind;
  target->analyticJacobian = analyticJacobian;
  target->orderBlocks = orderBlocks;
  target->trackFlags = trackFlags;
  target->verbose = verbose;
  target->trackAll = trackAll;
  target->tracedList = tracedList;
  target->trackedList = trackedList;
  target->innovationSampleText = innovationSampleText;
  target->ciTail = ciTail;
  target->exactQuantiles = exactQuantiles;
  target->repetitions = repetitions;
  target->failureFraction = failureFraction;
  target->diagonalCovariance = diagonalCovariance;
  target->scaleVariances = scaleVariances;
  target->coefUncertainty = coefUncertainty;
  target->covarianceMultiplier = covarianceMultiplier;
  target->roundDigitsOn = roundDigitsOn;
  target->roundDigits = roundDigits;
  target->zeroSmallOn = zeroSmallOn;
  target->zeroSmallBelow = zeroSmallBelow;
  target->bothDirections = bothDirections;
  target->terminalCondition = terminalCondition;
  target->initExcludedFromActuals = initExcludedFromActuals;
  target->structural = structuralKept;
  target->repetitionPageName = pageKept;
  target->replaceRepetitionPage = replaceKept;
  target->innovationMethod = methodKept;
  return target;
}

// With the defaults this gives 7 digits, a threshold of 1e-7 and 1. With the digits off and the
// zeroing on it gives -1, 1e-7 and still 1, so a caller has to look at digits too.
int32_t SolveSpec::roundingSettings(int32_t& digits, double& threshold) const {
  digits = roundDigitsOn != 0 ? roundDigits : -1;
  threshold = zeroSmallOn != 0 ? zeroSmallBelow : 1e-150;
  return roundDigitsOn != 0 || zeroSmallOn != 0 ? 1 : 0;
}

// solverVariant, the dynamics and the rounding are not handed over here.
void SolveSpec::fillSolverSettings(SolverSettings& out) const {
  out.tolerance = convergence;
  out.maxIterations = maxIterations;
  out.stopOnMissingData = stopOnMissing;
  out.startFromCurrentValues = startFromActuals;
  out.interactions = equationInteractions;
  out.analyticDerivatives = analyticJacobian;
  out.minimumFeedbackOrdering = orderBlocks;
  out.solverType = solverKind;
}

}  // namespace tamrix
