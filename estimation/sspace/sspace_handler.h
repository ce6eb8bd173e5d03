#pragma once
// The evaluation of a state-space object's lines for one estimation or
// view: the lines compiled over the page with the states (and the errors
// named by @ENAME) replaced by numbers, so that the system matrices at any
// coefficients are differences of the compiled expressions at each
// observation; the initial conditions; and the filter's likelihood
// contributions as the optimizer reads them. The coefficient vectors get
// back the values they had when it was made.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "estimation/logl/coefficient_slots.h"
#include "estimation/optimizer/contribution_likelihood.h"
#include "estimation/sspace/kalman_filter.h"
#include "estimation/sspace/sspace_specification.h"
#include "lang/solve/rpn_equation_list.h"

namespace tamrix {

class StateSpace;
class sample;

class SspaceHandler final : public ContributionLikelihood {
 public:
  explicit SspaceHandler(StateSpace& owner);
  ~SspaceHandler() override;
  SspaceHandler(const SspaceHandler&) = delete;
  SspaceHandler& operator=(const SspaceHandler&) = delete;

  // Reads and compiles the lines over the sample text (empty: the page's
  // current sample) and checks them at the start values (@PARAM, else the
  // coefficient vectors'). False with the error pending.
  [[nodiscard]] bool prepare(const std::string& sampleText);

  // The system at theta: matrices by observation and the initial
  // conditions. False with error 1912 when a state equation's matrices are
  // missing at an observation or the prior cannot be had.
  [[nodiscard]] bool buildSystem(const std::vector<double>& theta);
  // The filter (and with smooth the smoother, which wants the filter's
  // periods) at theta, keeping what keep asks of the filter.
  [[nodiscard]] bool run(const std::vector<double>& theta, bool smooth, KalmanKeep keep = KalmanKeep::kPeriods);

  [[nodiscard]] bool contributions(const std::vector<double>& theta, std::vector<double>& out) override;
  // Where the coefficients enter only the error variances (and through
  // them the stationary prior), the contributions' derivatives by the
  // filter's derivative recursions; other models keep the numeric ones.
  void analyticDerivatives(std::vector<double>& out, std::vector<bool>& given) override;
  // The signal and state errors' covariances of the system last built are
  // positive semi-definite at every included observation.
  bool admissible() const override;
  // The signals count as missing from the page's observation on (dynamic
  // forecasts: the filter's predictions there are the n-step forecasts).
  void setSignalsMissingFrom(int32_t observation) {
    missingFrom_ = observation;
    contributionsAt_.clear();
    systemBuilt_ = false;
  }
  // The state before the first observation (mean m, covariance m x m) in
  // place of the prior: the first observation's prior is its transition
  // (forecasts from a smoothed state).
  void setStateBefore(std::vector<double> mean, std::vector<double> covariance) {
    stateBeforeMean_ = std::move(mean);
    stateBeforeCov_ = std::move(covariance);
    contributionsAt_.clear();
    systemBuilt_ = false;
  }

  int32_t observationCount() const { return static_cast<int32_t>(observations_.size()); }
  const std::vector<int32_t>& observations() const { return observations_; }
  const std::vector<std::string>& coefficientNames() const { return names_; }
  const std::vector<std::string>& stateNames() const { return stateNames_; }
  const std::vector<std::string>& signalNames() const { return signalNames_; }
  const SspaceSpecification& specification() const { return spec_; }
  sample* estimationSample() const { return sample_.get(); }
  const StateSpaceMatrices& system() const { return system_; }
  const KalmanFilterResults& filter() const { return filter_; }
  const KalmanSmootherResults& smoother() const { return smoother_; }
  // The coefficient vectors keep the values they hold when the handler
  // goes (the estimates).
  void keepCoefficients() { coefficientSlots_.keep(); }
  // Observations with at least one signal.
  int32_t validObservations() const;

 private:
  struct ErrorTerm {
    std::string name;
    bool signal = true;
    int32_t equation = -1;
  };
  struct Compiled {
    int32_t base = -1;
    std::vector<int32_t> byState;  // -1 where the state is not read
    int32_t dependent = -1;        // signals: the left side
    int32_t error = -1;            // an @ENAME term: the expression with it at 1
  };
  struct VarianceTerm {
    int32_t first = -1;  // into errors_
    int32_t second = -1;
    int32_t expression = -1;
  };

  bool compileEquation(const SspaceEquation& e, bool signal, Compiled& out, RPNEquationList* twice,
                       std::vector<int32_t>* twiceIndex);
  int32_t add(const std::string& text);
  // Whether expression e reads coefficients, or may through a whole-series
  // function's argument.
  bool expressionMoves(int32_t e);
  bool evaluateAll(const std::vector<double>& theta);
  // Expression e at observation k of the sample (one value held for all).
  double valueAt(int32_t e, size_t k) const {
    const std::vector<double>& v = values_[static_cast<size_t>(e)];
    return v.size() == 1 ? v[0] : v[k];
  }
  bool initialise();
  // The values of expression e at the observations into out.
  void evaluateExpression(int32_t e, std::vector<double>& out);
  // Whether the coefficients enter only the error variances, the signals'
  // ones only where those are uncorrelated (decided once).
  bool scoreFromVariances();
  // The derivatives of the variances and the prior at theta (the
  // coefficient values the system was built at); false where one cannot
  // be had.
  bool varianceDerivatives(const std::vector<double>& theta, StateSpaceVarianceDerivatives& out);
  // The first included observation (index into the observations) whose
  // signal errors' covariance (finite ones only) or state errors'
  // covariance is not positive semi-definite, and which of the two; -1
  // when none.
  int32_t firstInadmissible(bool& signal) const;
  bool checkAtStart(RPNEquationList& twice, const std::vector<std::vector<int32_t>>& twiceIndex);

  StateSpace& owner_;
  SspaceSpecification spec_;
  RPNEquationList expressions_;
  // By expression, by observation; one value where it is the same at all.
  std::vector<std::vector<double>> values_;
  // By expression: its values_ hold at every coefficient value.
  std::vector<uint8_t> held_;
  std::vector<Compiled> signals_, states_;
  std::vector<ErrorTerm> errors_;
  std::vector<VarianceTerm> variances_;
  std::vector<std::string> stateNames_, signalNames_;
  std::unique_ptr<sample> sample_;
  CoefficientSlots coefficientSlots_;
  std::vector<std::string> names_;
  std::vector<int32_t> observations_;
  std::vector<bool> included_;
  std::vector<double> priorMean_, priorVariance_;
  int32_t missingFrom_ = -1;
  std::vector<double> stateBeforeMean_, stateBeforeCov_;
  // The states whose prior is the stationary distribution (P0 solves the
  // transition's Stein equation at observation priorReference_).
  std::vector<int32_t> stationaryStates_;
  int32_t priorReference_ = 0;
  // For the analytic score: decided, whether it applies, and by variance
  // term whether it is linear in the coefficients and which it reads.
  // The coefficients of the last contributions, while the system and the
  // filter are still theirs (empty otherwise).
  std::vector<double> contributionsAt_;
  // The coefficients the system was last built at, while nothing else it
  // reads has changed since (systemBuilt_): a run there builds it no more.
  std::vector<double> builtAt_;
  bool systemBuilt_ = false;
  bool scoreChecked_ = false;
  bool scoreAnalytic_ = false;
  std::vector<uint8_t> varianceLinear_;
  std::vector<std::vector<uint8_t>> varianceReads_;
  StateSpaceMatrices system_;
  KalmanFilterResults filter_;
  KalmanSmootherResults smoother_;
};

}  // namespace tamrix
