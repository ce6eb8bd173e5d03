#pragma once
// The estimator of generalised linear models: optional IRLS pre-iterations,
// maximum-likelihood iterations through the shared optimizer, the
// dispersion, the coefficient covariance of the chosen kind, separation
// warnings; and the equation entries that prepare the data, run it, store
// its statistics and give its residuals.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"

namespace tamrix {

class GlmOptions;
class GlmWork;

class GlmEstimator final : public BaseHandler {
 public:
  static constexpr int32_t kMessageLimit = 15;

  // On the work object; the owner (none for the intercept-only fit)
  // receives the messages.
  GlmEstimator(GlmWork& work, EqHandler* owner);
  ~GlmEstimator() override;

  // Keeps a status message, at most 15 and none while suppressed.
  void message(const std::string& text) override;

  // The settings: algorithm (0 Marquardt, 1 Newton-Raphson, 2 IRLS,
  // 3 BHHH), dispersion method in effect (1 Pearson, 2 deviance, 3 unit,
  // 4 user), covariance code (0-5), the user dispersion and the number of
  // IRLS pre-iterations.
  void storeSettings(int32_t method, int32_t dispersionMethod, int32_t covarianceCode, double dispersionValue,
                     int32_t preIterations);
  void applyOptions(const GlmOptions& options);
  // Start values: the given vector, else s times the IRLS fit to the
  // family's starting means (0 when s = 0).
  void setStartingValues(double s, const std::vector<double>* given);
  // 0 converged, 1 converged with a singular optimizer covariance, 2
  // failure to improve, 3 not converged or failed.
  int32_t estimate();

  // The objective (quasi-log-likelihood at unit dispersion) at b (the
  // present coefficients when null), with the scores and weights of the
  // flags.
  double logLikelihood(int32_t flags, const std::vector<double>* b);
  double irlsTerms(int32_t flags, const std::vector<double>* b);
  // The information of the type (1 observed, 2 expected, 3 outer product),
  // row-major of order k (k + 1 augmented: n* first, the gradient below it);
  // per-observation gradient rows when asked. False on NA terms.
  [[nodiscard]] bool hessian(int32_t type, std::vector<double>& s, const std::vector<double>* b, bool augmented,
                             std::vector<double>* gradientRows);
  [[nodiscard]] bool irlsCrossProduct(std::vector<double>& s, const std::vector<double>* b, bool augmented);
  // One working-regression solve at eta into b; error 15 for a near
  // singular X'WX. Answers the log likelihood.
  double irlsSolve(std::vector<double>& b, const std::vector<double>& eta);
  double irlsFromMeans(std::vector<double>& b, const std::vector<double>& mu);

  int32_t coefficientCount() const { return static_cast<int32_t>(coefficients.size()); }
  const std::vector<double>& estimates() const { return coefficients; }
  const std::vector<double>& index() const { return eta_; }
  // The scores of the last evaluation with derivatives, by data row.
  const std::vector<double>& scoresByDataRow() const { return z_; }
  double dispersion() const { return phi_; }
  int32_t method() const { return method_; }
  int32_t dispersionMethod() const { return dispersionMethod_; }
  // The coefficient covariance, k x k row-major.
  const std::vector<double>& covariance() const { return covariance_; }
  std::vector<double>& covariance() { return covariance_; }
  const std::vector<std::string>& storedMessages() const { return stored_; }
  // Passes the stored messages to the owner, the first with the count of
  // pre-iterations.
  void postMessages();

 private:
  int32_t maximizeLikelihood();
  void estimateDispersion();
  int32_t computeCovariance(int32_t status);
  void checkSeparation();

  GlmWork& work_;
  EqHandler* owner_;
  std::vector<double> z_;
  std::vector<double> weights_;
  std::vector<double> eta_;
  std::vector<double> covariance_;
  double phi_ = 1.0;
  std::vector<std::string> stored_;
  int32_t method_ = 0;
  int32_t dispersionMethod_ = 3;
  int32_t covarianceCode_ = 0;
  bool suppress_ = false;
  int32_t preIterations_ = 0;
  bool covarianceFailed_ = false;
};

// The settings of an estimator, with the iteration limit and the
// convergence tolerance into the process-wide estimation settings.
void storeGlmSettings(GlmEstimator& estimator, int32_t method, int32_t dispersionMethod, int32_t covarianceCode,
                      double dispersionValue, int32_t iterationLimit, double tolerance, int32_t preIterations);

// Installs the GLM estimation (main code 18), its residuals and its
// derivative hooks into the equation handler.
void installGlmEstimation();

}  // namespace tamrix
