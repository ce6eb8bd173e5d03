#pragma once
// The state-space object: a text of specification lines
// (sspace_specification.h) that defines a linear Gaussian state-space model,
// estimated by maximum likelihood over the Kalman filter's prediction-error
// decomposition through the shared optimizer, with the settings of its last
// estimation and its results. An SspaceHandler (sspace_handler.h) evaluates
// the lines for each estimation or view that needs them and is gone
// afterwards; the filter and smoother members run it again at the
// estimates.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/equation/estimated_specification.h"
#include "runtime/error_codes.h"

namespace tamrix {

class DenseTable;
class SspaceHandler;
namespace ui {
class NativeWindow;
}
class diskBuffer;
struct MemberValue;

inline constexpr int32_t kSspaceNotEstimatedError = errorcode::kNotEstimated;

// The curvature of the iterations, as the option words choose it.
namespace sspacemethod {
inline constexpr int32_t kMarquardt = 0;  // default
inline constexpr int32_t kBHHH = 1;       // B
}  // namespace sspacemethod

class StateSpace : public EstimatedSpecification {
 public:
  static constexpr int16_t kRecordType = 49;
  static constexpr int16_t kOlderRecordType = 42;

  StateSpace();
  ~StateSpace() override;
  StateSpace(const StateSpace&) = delete;
  StateSpace& operator=(const StateSpace&) = delete;

  int32_t typeCode() const override;
  nobject* copy(const vstring& name) const override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

  // The record (type 49); sspace_records.cpp.
  void write(workIOFile& file, ObjRef& ref) override;
  // Null with the error pending for a damaged record; variant 42 reads the
  // older layout as version 0.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);

  void clearEstimates();
  // Error 635 with "State space" unless estimated.
  bool requireEstimates() const;

  // ML over the sample text (empty: the page's current sample) with the
  // option words: B, M=, C=, SHOWOPTS.
  void estimate(std::span<const vstring> optionWords, const std::string& sample = std::string());
  // What a results handler runs: the filter for its log likelihood and
  // counts alone, the filter keeping its periods, or the smoother after it.
  enum class ResultsRun { kLikelihood, kFilter, kSmoother };
  // A handler run at the estimates (or, for a model without coefficients,
  // at its fixed matrices) over the estimation sample, smoothed unless
  // asked for less; null with the error pending.
  [[nodiscard]] std::unique_ptr<SspaceHandler> resultsHandler(ResultsRun run = ResultsRun::kSmoother);

  // The Estimate and Forecast dialogs, then the estimation or forecast:
  // 1 when it ran, 0 cancelled (sspace_dialogs.cpp).
  int32_t estimationDialog(const ui::NativeWindow* owner = nullptr);
  int32_t forecastDialog(const ui::NativeWindow* owner = nullptr);

  [[nodiscard]] std::unique_ptr<DenseTable> estimationOutputTable();
  viewObject* covarianceView();
  viewObject* waldTest(const std::string& restrictions);
  // The View menu's Wald test: the restrictions asked for in
  // "SSPACE_WALD" (sspace_dialogs.cpp); null when cancelled.
  viewObject* waldTestFromMenu();
  viewObject* confidenceEllipse(const vstring& arguments, std::span<const vstring> options);
  void updateCoefficientVectors();
  [[nodiscard]] std::string estimationCommand() const;

  // sspace_procedures.cpp. MAKESIGNALS and MAKESTATES: series of the kind
  // T= names (signals: PRED by default, states: SMOOTH) over the sample.
  void makeFilterSeries(bool states, const std::string& arguments, std::span<const vstring> options);
  // FORECAST(M=N|1|S, SE) first last @ names: n-step (dynamic) forecasts
  // from the filtered state before the forecast sample, one-step
  // predictions, or smoothed values; SE saves the standard errors as
  // name_SE.
  void forecast(const std::string& arguments, std::span<const vstring> options);
  // STATEFINAL and STATEINIT: the last filtered state, or the first
  // observation's prior, with the covariance.
  viewObject* stateVectorView(bool final);
  // RESIDCOV and RESIDCOR: the covariance (sum over n) or correlation of
  // the standardised one-step prediction errors over the observations
  // where every signal has one.
  viewObject* residualMatrixView(bool correlation);
  // MAKERESIDS(N=group) names: the standardised prediction errors as
  // series in a group; MAKEENDOG(N=group): the dependent series.
  void makeResidualGroup(const std::string& arguments, std::span<const vstring> options);
  void makeEndogenousGroup(std::span<const vstring> options);
  // MAKEFILTER name: a state-space object of the text with the estimates in
  // place of the coefficients (no @PARAM lines), which filters without
  // estimation. MAKEMODEL(name): a model of the signal and state equations
  // without their errors, the estimates substituted.
  void makeFilterObject(const vstring& name);
  // GRADS (T: by observation) and MAKEGRADS(N=group) names: the scores by
  // observation at the estimates, else at the start values.
  viewObject* gradientView(std::span<const vstring> options);
  // STRUCTURE: each system matrix with its dimensions and whether it varies
  // by observation; with E its values at the estimates, at the observation
  // the argument names (an index or a date; the first by default).
  viewObject* structureView(std::span<const vstring> options, const vstring& arguments);
  // SIGNALGRAPHS, STATEGRAPHS (PRED, FILT or SMOOTH) and RESIDS: graphs of
  // the graph floor's view entry.
  viewObject* graphView(int32_t code, std::span<const vstring> options);
  // ENDOG: the signals' dependent values by observation.
  viewObject* endogenousView();
  void makeGradients(const std::string& arguments, std::span<const vstring> options);
  void makeStateSpaceModel(const vstring& name);

  // The observations with a signal, and the states whose priors were diffuse.
  int32_t validObservations = 0;
  int32_t diffusePriors = 0;
};

// The filter's statistics (log likelihood, criteria, counts) into the list.
void setFilterStatistics(SummaryStatList& statistics, const SspaceHandler& handler);

inline constexpr int16_t kSspaceRecordLayout = 1;
[[nodiscard]] std::unique_ptr<StateSpace> readSspaceRecord(diskBuffer& buffer, int32_t variant);

// Installs the SSPACE and STATESPACE declaration and the readers of
// records 42 and 49.
void registerStateSpaceCommands();

}  // namespace tamrix
