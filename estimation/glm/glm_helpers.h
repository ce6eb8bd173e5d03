#pragma once
// The per-observation wrappers of the GLM families (the family's terms
// scaled by the dispersion and the prior weights), the residual forms, the
// data checks and the option-code defaults that the estimator, its options
// and its output share.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class glm_family;

// phi V(mu) / w and phi V'(mu) / w; NA when phi < 0 or w <= 0.
double scaledVariance(const glm_family& family, double mu, double phi, double w, double theta);
double scaledVarianceDerivative(const glm_family& family, double mu, double phi, double w, double theta);
double weightedQuasiLogLikelihood(const glm_family& family, double y, double mu, double phi, double w, double c,
                                  double theta);
double weightedUnitDeviance(const glm_family& family, double y, double mu, double w, double c, double theta);
double weightedQuasiDeviance(const glm_family& family, double y, double mu, double w, double c, double theta);
// (y - mu) / sqrt(V(mu) / w); NA when the variance term is not positive.
double pearsonResidual(const glm_family& family, double y, double mu, double w, double theta);
// sqrt(w d) with the sign of y - mu (+ when y - mu >= 0).
double devianceResidual(const glm_family& family, double y, double mu, double w, double c, double theta);
double scaledAnscombeResidual(const glm_family& family, double y, double mu, double s, double theta);
double workingResidual(double y, double mu, double dmu);
// d^2 / v, the IRLS weight; error 603 for a v that is not positive.
double informationWeight(double d, double v);

// 1 when every listed value is a number, not negative, not zero unless
// zeroAllowed and whole when integersOnly; else the error (when not 0)
// with the two texts, and 0.
[[nodiscard]] int32_t checkNonNegativeData(std::span<const double> values, const std::vector<int32_t>* rows,
                                           bool zeroAllowed, bool integersOnly, int32_t errorCode,
                                           const char* text1, const char* text2);
[[nodiscard]] int32_t checkProportionData(std::span<const double> values, const std::vector<int32_t>* rows,
                                          int32_t errorCode, const char* text1, const char* text2);

// The information-matrix codes: 0 default, 1 expected Hessian, 2 observed
// Hessian, 3 outer product of gradients. Estimation methods: 0 quadratic
// hill climbing, 1 Newton-Raphson, 2 IRLS (Fisher scoring), 3 BHHH.
// Covariance methods: 0 ordinary, 1 Huber/White.
int32_t defaultDispersionMethod(int32_t code, const glm_family& family);
int32_t defaultInformationMatrix(int32_t code, int32_t covarianceMethod, int32_t estimationMethod);
// The covariance code (0-5) of the choices; error 500 and 0 for
// Huber/White with the outer product.
int32_t covarianceDescriptionIndex(int32_t covarianceMethod, int32_t informationCode, int32_t estimationMethod);
// The evaluation flag of an information type (1 observed, 2 expected,
// 3 outer product).
int32_t derivativeFlagsForInformation(int32_t type);
// Whether the optimizer's final inverse Hessian already is the covariance
// of the code for the method.
int32_t informationMatchesEstimation(int32_t covarianceCode, int32_t estimationMethod);

}  // namespace tamrix
