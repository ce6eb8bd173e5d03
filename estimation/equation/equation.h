#pragma once
// The equation object: one single-equation model held in a page. It keeps
// the estimation method, the specification and its side texts, up to twenty
// method options, the estimation sample and, once estimated, the results and
// the texts that describe the fitted model. It does not estimate by itself:
// it builds an estimation handler, lets the handler run and keeps what the
// handler leaves behind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "estimation/equation/method_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/type_codes.h"

namespace tamrix {

class BaseHandler;
class CovarianceTable;
class diskBuffer;
class TextObject;
class EqEstimates;
class EqHandler;
class sample;
class Vector;

// Errors of equations.
inline constexpr int32_t kIncompleteSpecificationError = errorcode::kIncompleteEquation;
inline constexpr int32_t kEstimateVersion = 7000;

// Coefficient elements saved before the estimates are written into them, so
// that tests and representation texts can restore the workfile's values.
struct SavedCoefficients {
  std::vector<std::pair<Vector*, int32_t>> elements;
  std::vector<double> values;
};

// The convergence tolerance and iteration limit the iterative estimators
// read; set by applyIterationDefaults.
struct EstimationGlobals {
  double convergence = 0.0001;
  int32_t maxIterations = 500;
};
EstimationGlobals& estimationGlobals();

class Equation;
// The estimation sheet of an equation ("Equation Estimation"), which the
// sheet's option records install: 1 after OK, 0 after Cancel or when it
// could not open (error pending). Without it an equation cannot prompt.
using EstimationDialogRoutine = int32_t (*)(Equation& equation);
EstimationDialogRoutine installEstimationDialogRoutine(EstimationDialogRoutine routine);

// The Wald test view of comma-separated restrictions on an equation's
// estimates, which the coefficient tests install.
using WaldViewRoutine = viewObject* (*)(Equation& equation, const std::string& restrictions);
WaldViewRoutine installWaldViewRoutine(WaldViewRoutine routine);

class SimulationCoef;
class TsCxEqEstimates;
class DenseTable;

class StepwiseSelection;

class Equation : public nobject {
 public:
  // The empty equation: least squares, no texts, no results.
  Equation();
  ~Equation() override;
  Equation(const Equation&) = delete;
  Equation& operator=(const Equation&) = delete;

  // Records (equation_records.cpp). Reads a record of type 19, 75, 102 or
  // 113; kind 12 reads the equation part of a pool. A damaged record leaves
  // an error pending.
  Equation(diskBuffer& record, int32_t kind);
  // The record type the equation is stored under: 19, 75, 102 or 113.
  int16_t recordType() const;
  // The record of recordType(): 660 fixed bytes and its nested records. The
  // equation in memory is not changed.
  void write(workIOFile& file, ObjRef& ref) override;
  // The fields an equation shares with a pool, with the options given
  // (the equation's own, or a converted copy of them).
  void writeFields(diskBuffer& record, const EquationOptions& options, bool pool) const;

  int32_t typeCode() const override { return typecode::kEquation; }
  // A full copy named into the page (unnamed without a name).
  nobject* copy(const vstring& name) const override;
  // The scalar statistics by their keys, and an element of @COEFS,
  // @STDERRS and @TSTATS given its index from 1.
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  // The equation's procedures: the forecasts, then those every object has.
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The equation's views by code (equation_views.cpp).
  viewObject* runView(int32_t code, int32_t flags) override;
  // The specification and its representations as text, and the
  // coefficient covariance table (error 53 without estimates).
  TextObject* representationsView() const;
  CovarianceTable* covarianceTable() const;
  // The Wald test view of comma-separated restrictions on the estimates.
  viewObject* waldView(const std::string& restrictions);
  // MAKERESID: the residuals into the series named first in the argument
  // (RESID made unique without one): standardized with option S, generalized
  // with G, where the method offers them (allowedResidualKind). Typed
  // without a name, or with option PROMPT, it asks for the kind and name.
  viewObject* makeResiduals(const vstring& argument, std::span<const vstring> options);
  // The residuals at the estimates over the estimation sample, one per page
  // observation (NA elsewhere), with the sample and the dependent's values
  // when asked; false with the error pending.
  // Kind 3 asks for the standardized residuals, e sqrt(w) / s with w the
  // variance weight and s the S.E. of the regression; other kinds give the
  // ordinary ones.
  // With armaTerms, the number of AR and MA coefficients of the fit, which
  // tests of the residuals take from their degrees of freedom.
  bool fetchResiduals(std::vector<double>& residuals, std::vector<bool>* included = nullptr,
                      std::vector<double>* actual = nullptr, int32_t kind = 0, int32_t* armaTerms = nullptr);
  // The residuals the residual correlograms and histogram show: the
  // standardized ones (3) for binary, count and GLM fits, else the ordinary.
  int32_t residualViewKind() const {
    return mainMethod_ == method::kCount || mainMethod_ == method::kBinary || mainMethod_ == method::kGlm ? 3
                                                                                                          : 0;
  }
  // The kind MAKERESID makes for the kind asked (0 ordinary, 2 generalized,
  // 3 standardized): what the method offers, else ordinary.
  int32_t allowedResidualKind(int32_t requested) const;
  // The kinds the method cannot make, as the make-residuals dialog's
  // disable mask: bit 0 ordinary, bit 1 standardized, bit 2 generalized.
  int32_t residualKindMask() const;
  // The actual, fitted and residual table.
  viewObject* residualTable();
  // MAKEREG: a group of the equation's series (the constant and
  // expressions left out) under the name given, or a new GROUP name.
  viewObject* makeRegressorGroup(const vstring& argument);
  // A model can be made from an estimated equation with a forecasting
  // equation; error 53 otherwise, 1304 for panel differences.
  bool canMakeModel() const override;
  // The substituted text that makes the equation's model; null while an
  // error is pending or when no model can be made.
  nobject* specificationTextObject() const override;
  TextObject* modelText(bool forForecast) const;
  // The text (the forecasting equation when empty) with its panel effects
  // bracket replaced by the effects series' name; unchanged without one.
  std::string substituteEffectsSeries(const std::string& text) const;
  // The variable list of an added- or dropped-variables test, trimmed: error
  // 53 without estimates, 95 for a specification by formula. An empty text,
  // or the option PROMPT, asks in the named dialog where prompting is
  // allowed; a cancelled dialog gives an empty list.
  std::string promptTestVariables(const std::string& text, const char* dialogName, bool flag,
                                  const std::string& optionText);
  // Ends a variable test whose list came back empty: a cancelled dialog
  // stops the command without a message; a program has to name the variables.
  static void refuseEmptyTestList();

  // Codes.
  int32_t method() const { return method_; }
  int32_t mainMethod() const { return mainMethod_; }
  void setMethodCode(int32_t code);

  // Texts as entered.
  const std::string& specification() const { return specification_; }
  const std::string& sampleText() const { return sampleText_; }
  // The texts alone, for objects that keep an equation's specification in
  // forms of their own (pools) and for a stored record whose specification
  // is a method's expanded text; nothing is estimated or checked.
  void setSpecificationText(std::string text) { specification_ = std::move(text); }
  void setSampleText(std::string text) { sampleText_ = std::move(text); }
  const std::optional<std::string>& instrumentSpec() const { return instrumentSpec_; }
  const std::optional<std::string>& varianceSpec() const { return varianceSpec_; }
  void setInstrumentSpec(std::optional<std::string> list) { instrumentSpec_ = std::move(list); }
  void setVarianceSpec(std::optional<std::string> list) { varianceSpec_ = std::move(list); }
  void setTrendSpec(std::optional<std::string> list) { trendSpec_ = std::move(list); }
  const std::optional<std::string>& trendSpec() const { return trendSpec_; }
  const std::optional<std::string>& stepwiseList() const { return stepwiseList_; }
  // The steps of the last stepwise search; set by the stepwise estimator,
  // null before one.
  const StepwiseSelection* stepwiseSelection() const { return stepwiseSelection_.get(); }
  void setStepwiseSelection(std::unique_ptr<StepwiseSelection> selection);
  void setStepwiseList(std::optional<std::string> list) { stepwiseList_ = std::move(list); }
  const EquationOptions& options() const { return options_; }
  EquationOptions& options() { return options_; }
  // The value of the option NAME=value, the name compared without regard
  // to case; empty when none.
  std::string optionValue(OptionWord name) const;
  bool hasOption(OptionWord word) const;

  // Representation texts, set by the handler.
  const std::optional<std::string>& dependentText() const { return dependentText_; }
  const std::optional<std::string>& dependentFormula() const { return dependentFormula_; }
  // The "Estimation Equation"; for list specifications the specification itself.
  const std::string* estimationEquation() const;
  bool estimationIsSpecification() const { return estimationIsSpecification_; }
  const std::string* forecastingEquation() const;
  const std::optional<std::string>& seriesFormula() const { return seriesFormula_; }
  const std::optional<std::string>& coefficientLabels() const { return coefficientLabels_; }
  const std::optional<std::string>& regressorLabels() const { return regressorLabels_; }
  const std::optional<std::string>& trailingLabels() const { return trailingLabels_; }
  // The label of each estimated coefficient in order: the coefficient
  // labels, and for ARCH the variance coefficients among the trailing
  // labels (an implied coefficient has no position).
  std::vector<std::string> estimatedCoefficientLabels() const;
  void setDependentText(std::string text) { dependentText_ = std::move(text); }
  void setDependentFormula(std::string text) { dependentFormula_ = std::move(text); }
  void setCoefficientLabels(std::string text) { coefficientLabels_ = std::move(text); }
  void setRegressorLabels(std::string text) { regressorLabels_ = std::move(text); }
  // The labels of coefficients after the regression ones (variance and
  // distribution parameters, limit points), set by the methods that have them.
  void setTrailingLabels(std::string text) { trailingLabels_ = std::move(text); }
  // The lag terms of the PDL variables, each variable's group ended by "@";
  // set by the estimators of PDL terms, whose coefficients follow the
  // estimated ones.
  const std::optional<std::string>& pdlLabels() const { return pdlLabels_; }
  void setPdlLabels(std::optional<std::string> text) { pdlLabels_ = std::move(text); }
  void setSeriesFormula(std::string text) { seriesFormula_ = std::move(text); }
  // The estimation equation: the specification itself when asked, else its
  // own text; the forecasting equation follows it unless given.
  void setRepresentation(bool fromSpecification, std::string estimation,
                         std::optional<std::string> forecasting);
  // The calendar and observation functions the representation calls
  // ("@TREND @MONTH"), kept for the forecast of the representation; set
  // after setRepresentation, which clears it.
  const std::optional<std::string>& representationFunctions() const { return representationFunctions_; }
  void setRepresentationFunctions(std::optional<std::string> list) { representationFunctions_ = std::move(list); }

  // Results.
  bool estimated() const { return estimated_; }
  void setEstimated(bool estimated) { estimated_ = estimated; }
  int16_t estimateVersion() const { return estimateVersion_; }
  void setEstimateVersion(int16_t version) { estimateVersion_ = version; }
  EqEstimates* estimates() const { return estimates_.get(); }
  void setEstimates(std::unique_ptr<EqEstimates> estimates);
  // The panel results of a panel or pool estimation; their presence marks
  // one. The handler hands them over after estimating.
  TsCxEqEstimates* panelEstimates() const { return panelEstimates_.get(); }
  // While a re-estimation runs, the estimation it replaces (moved aside so
  // that a failure can put it back); null otherwise. ITER=NONE reads the
  // weights kept with it.
  const Equation* previousEstimation() const { return previousEstimation_; }
  // A test estimation that reuses another equation's kept weights names it
  // here for the time it runs.
  void setPreviousEstimation(const Equation* previous) { previousEstimation_ = previous; }
  void setPanelEstimates(std::unique_ptr<TsCxEqEstimates> estimates);
  // The effects table of the panel results (0 cross-section, otherwise
  // period): error 53 without valid estimates, 1738 without such effects.
  std::unique_ptr<DenseTable> effectsView(int32_t which) const;
  BaseHandler* handler() const { return handler_.get(); }

  // Clearing.
  void init();
  void discardEstimationState();
  void releaseHandlerParts();
  void clearSpecification();
  void releaseStepwiseParts();
  void releaseContents();

  // Texts.
  std::string methodKeyword() const;
  std::string methodDescription(bool detailed) const;
  std::string optionText() const;
  std::string methodWithOptions() const;
  std::string specificationText() const;
  std::string estimationCommandText() const;

  // Specifying and estimating; each returns 0 on success, nonzero with an
  // error pending otherwise.
  int32_t specify(int32_t code, const std::string& specification, const EquationOptions* options,
                  const std::string* sideText, const std::string* sampleText, bool forceOrdinary);
  int32_t specifyAndEstimate(int32_t code, const std::string& specification, const EquationOptions* options,
                             const std::string* sideText, const std::string* sampleText, sample* smpl,
                             int32_t handlerOption);
  // specifyAndEstimate that puts the former specification and results back
  // when the new one fails.
  int32_t estimateWithRollback(int32_t code, const std::string& specification, const EquationOptions* options,
                               const std::string* sideText, const std::string* sampleText, sample* smpl);
  // Builds the handler for the current specification; null with error 37
  // when it is incomplete. The flags say whether the handler estimates,
  // rebuilds the representation texts and saves the coefficients; the panel
  // handler reads them, the ordinary handler ignores them.
  virtual BaseHandler* makeHandler(int32_t estimating, int32_t rebuildTexts, int32_t saveCoefficients,
                                   bool forceOrdinary, int32_t handlerOption);
  // The two requests most callers make. The handler over the stored
  // estimates that a view, a test or a member recomputes from (estimating,
  // the texts kept, the coefficients saved), and the handler that checks the
  // specification and rebuilds its representation texts without estimating.
  BaseHandler* handlerOfEstimates(bool forceOrdinary = false) { return makeHandler(1, 0, 1, forceOrdinary, 0); }
  BaseHandler* handlerOfSpecification(bool forceOrdinary = false) { return makeHandler(0, 1, 1, forceOrdinary, 0); }
  virtual int32_t estimate(sample* smpl, bool updateCoefficients, bool forceOrdinary, int32_t handlerOption);
  // The "Equation Estimation" sheet: 1 after OK, 0 after Cancel or when it
  // could not open (error pending).
  virtual int32_t estimationDialog();
  // The sheet, then an estimate, until one succeeds or the user cancels
  // (nonzero, with the former specification and results back).
  int32_t runEstimationDialogLoop();

  // A copy of the estimates with the factor of their covariance, for a
  // model's stochastic simulation; null when not estimated or while an
  // error is pending.
  std::unique_ptr<SimulationCoef> simulationCoefficients() const;

  // Copying and moving.
  void copySpecificationFrom(const Equation& other);
  void copyTo(const vstring& name, Equation& target) const;
  // Hands the specification and results to the target (a new equation when
  // null) and returns it; the source keeps its specification texts' copies.
  virtual Equation* moveEstimationTo(Equation* target);

  // Options.
  void cleanOptions();
  void applyIterationDefaults() const;
  // Puts the ARCH and GARCH orders into options 1 and 2 where the code asks.
  void normalizeArchOptions(EquationOptions& options, int32_t code) const;

  // Coefficient values: mode 0 writes the estimates into the coefficient
  // elements the labels name; modes 1 and 2 save the former values first.
  void updateCoefficients(int32_t mode, SavedCoefficients* saved);
  static void restoreCoefValues(SavedCoefficients& saved);

  // Member texts (equation_members.cpp, equation_texts.cpp).
  // The dependent variable and the regressors of a list; else the specification.
  std::string variableListText() const;
  // The coefficient references in coefficient order, upper-cased: C(1) ..
  // C(k) for a list specification, else the labels.
  std::vector<std::string> coefficientNames() const;
  // The coefficient elements' references in coefficient order, upper-cased,
  // as restrictions on the estimates read them: C(1) .. C(k) wherever the
  // estimates are the list's coefficients (also where a binary, count or
  // GLM equation labels them by regressor), else the labels.
  std::vector<std::string> coefficientReferences() const;
  // The forecasting equation (or with useSeriesFormula the series formula)
  // with the estimates put in place of the coefficients; empty while an
  // error is pending or without estimates.
  std::string substitutedCoefficientsText(bool useSeriesFormula, bool forForecast);
  // The substituted text as the @SUBST member gives it.
  std::string substitutedModelText();

  // Queries.
  bool isSpecified() const;
  bool isEstimated() const;
  // The name of the dependent variable's first series; empty without one.
  std::string dependentName() const;
  // Statistic `key` of the results; 0 without results.
  double statistic(int32_t key, bool unweighted) const;
  double standardErrorOfRegression() const;
  int32_t coefficientCount() const;
  // The estimation's observations; with frequency weights their sum, which
  // may pass any 32-bit integer.
  int64_t observationCount() const;

 private:
  void readFields(diskBuffer& record, int32_t kind);
  // The coefficient elements the labels refer to, in coefficient order.
  std::vector<std::pair<Vector*, int32_t>> coefficientElements() const;
  // Whether the estimates are C(1) .. C(k) in label order: a list
  // specification, a cointegrating regression (whose estimation equation
  // adds the deterministic terms to its list), and a list whose method
  // writes its own estimation equation (a binary, count or GLM index) and
  // keeps regressor labels, which are no coefficient references.
  bool estimatesListCoefficients(const std::vector<std::string>& labels) const;

  int32_t mainMethod_ = method::kLeastSquares;
  int32_t method_ = method::kLeastSquares;
  std::string specification_;
  std::string sampleText_;
  std::optional<std::string> instrumentSpec_;
  std::optional<std::string> varianceSpec_;
  std::optional<std::string> stepwiseList_;
  std::unique_ptr<StepwiseSelection> stepwiseSelection_;
  std::optional<std::string> trendSpec_;
  EquationOptions options_;
  std::optional<std::string> dependentText_;
  std::optional<std::string> dependentFormula_;
  bool estimationIsSpecification_ = false;
  std::optional<std::string> estimationEquation_;
  bool forecastingIsEstimation_ = false;
  std::optional<std::string> forecastingEquation_;
  std::optional<std::string> seriesFormula_;
  std::optional<std::string> representationFunctions_;
  std::optional<std::string> coefficientLabels_;
  std::optional<std::string> regressorLabels_;
  std::optional<std::string> trailingLabels_;
  std::optional<std::string> pdlLabels_;
  bool estimated_ = false;
  int16_t estimateVersion_ = kEstimateVersion;
  std::unique_ptr<BaseHandler> handler_;
  std::unique_ptr<EqEstimates> estimates_;
  std::unique_ptr<TsCxEqEstimates> panelEstimates_;
  const Equation* previousEstimation_ = nullptr;
};

}  // namespace tamrix
