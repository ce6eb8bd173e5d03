#pragma once
// Where the variance blocks of a single-equation ARCH coefficient vector
// end, and whether every derivative of its likelihood can be taken
// analytically. The vector holds the mean coefficients (regressors, then
// ARMA terms), the variance coefficients, then the estimated power and
// distribution parameter. Both queries only read the specification.

#include <cstdint>

#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

class RPNequation;

// The variance variants of a single-equation ARCH (the variant code of its
// options). The variance terms of an ARCH system have kinds of their own
// (kArchTerm...).
inline constexpr int32_t kArchVariantGarch = 0;
inline constexpr int32_t kArchVariantEgarch = 1;
inline constexpr int32_t kArchVariantComponent = 2;
inline constexpr int32_t kArchVariantParch = 4;
inline constexpr int32_t kArchVariantNgarch = 8;

// The error distributions.
inline constexpr int32_t kArchErrorsNormal = 0;
inline constexpr int32_t kArchErrorsStudent = 1;
inline constexpr int32_t kArchErrorsGed = 2;

// What the handler keeps of an ARCH specification.
struct ArchSpecification {
  int32_t variant = kArchVariantGarch;
  // The position of the first variance coefficient: the number of mean
  // coefficients.
  int32_t firstVariancePosition = 0;
  int32_t archOrder = 1;
  int32_t garchOrder = 1;
  // Threshold terms (variants 0 and 2) and asymmetric terms (variants 1, 4, 8).
  int32_t thresholdOrder = 0;
  int32_t asymmetricOrder = 1;
  // Under either the variance constant is not estimated; under IGARCH one
  // GARCH coefficient is implied by the restriction.
  int32_t integrated = 0;
  int32_t varianceTargeting = 0;
  // Regressors of the permanent component (variant 2).
  int32_t permanentRegressors = 0;
  int32_t coefficientCount = 0;
  // The power (variant 4) plus the parameter of a t or GED distribution.
  int32_t trailingCount = 0;
  int32_t powerFixed = 0;
  int32_t parameterFixed = 0;

  int32_t methodCode = method::kArch;
  int32_t errorDistribution = kArchErrorsNormal;
  int32_t analyticPreference = 1;
  int32_t archInMean = 0;
  // The mean equation: a list of regressors, or an expression.
  bool meanIsList = true;
  // Where the list's constant "C" stands, counting the dependent as 0 (0
  // when there is none).
  int32_t constantIndex = 0;
  int32_t regressionCoefficients = 0;
  int32_t armaCoefficients = 0;
  // The compiled mean expression of an expression specification.
  const RPNequation* meanExpression = nullptr;
};

struct ArchPositions {
  int32_t first = 0;
  int32_t second = 0;
  int32_t regressorCount = 0;
};

ArchPositions archCoefficientPositions(const ArchSpecification& spec);

// Nonzero when every derivative is analytic. varianceFlag is set when the
// variance equation's derivatives are; emptyMean, when asked for, when a
// list specification has no mean coefficients (which counts as analytic).
// A method other than ARCH, no analytic preference, a fixed power or an
// ARCH-in-mean term answer 0 with the outputs untouched.
int32_t archAnalyticDerivatives(const ArchSpecification& spec, int32_t& varianceFlag, int32_t* emptyMean);

}  // namespace tamrix
