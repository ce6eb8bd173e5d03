/*
 * The code works out where the ARCH and GARCH blocks end in the coefficient vector and how many
 * variance regressors remain, then uses that count to decide whether analytic derivatives apply.
 */
#include "estimation/handlers/arch_positions.h"

#include "lang/rpn/rpn_equation.h"
#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

// Positions count from 0 and name the last coefficient of a block. A GARCH(1,1) with two mean
// coefficients and five in total gives first = 2 + 1 + 0 = 3, second = 3 + 1 = 4 and
// regressorCount = 5 - 4 - 1 = 0.
ArchPositions archCoefficientPositions(const ArchSpecification& s) {
  const bool asymmetricKind =
      s.variant == kArchVariantEgarch || s.variant == kArchVariantParch || s.variant == kArchVariantNgarch;
  const int32_t base = asymmetricKind ? s.asymmetricOrder : s.thresholdOrder - s.varianceTargeting - s.integrated;
  ArchPositions p;
  p.first = s.firstVariancePosition + s.archOrder + base;
  if (s.variant == kArchVariantComponent) p.first += s.archOrder;
  p.second = p.first + s.garchOrder - s.integrated;
  if (s.variant == kArchVariantComponent) p.second += s.permanentRegressors + s.garchOrder;
  p.regressorCount = s.coefficientCount - p.second - 1 - s.trailingCount + s.powerFixed + s.parameterFixed;
  return p;
}

int32_t archAnalyticDerivatives(const ArchSpecification& s, int32_t& varianceFlag, int32_t* emptyMean) {
  if (s.methodCode != method::kArch || s.analyticPreference == 0 || s.powerFixed != 0 || s.archInMean != 0) {
    return 0;
  }
  const ArchPositions p = archCoefficientPositions(s);
  varianceFlag = s.errorDistribution != kArchErrorsGed && s.integrated == 0 && s.varianceTargeting == 0 &&
                         s.variant == kArchVariantGarch && s.thresholdOrder == 0 && p.regressorCount == 0
                     ? 1
                     : 0;
  // On this exit varianceFlag has been written as 0, but emptyMean keeps the caller's value.
  if (varianceFlag == 0) return 0;
  const int32_t meanCoefficients = s.regressionCoefficients + s.armaCoefficients;
  int32_t result = 0;
  if (s.meanIsList) {
    result = s.constantIndex == 1 && meanCoefficients == 1 ? 1 : 0;
  } else if (s.meanExpression != nullptr) {
    result = s.meanExpression->isPlainScalarReference();
  }
  if (emptyMean == nullptr) return result;
  *emptyMean = s.meanIsList && meanCoefficients == 0 ? 1 : 0;
  return result != 0 || *emptyMean != 0 ? 1 : 0;
}

}  // namespace tamrix
