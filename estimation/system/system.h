#pragma once
// The System object: a specification of several equations (one per line of
// its text, compiled by the model base) with the method and settings of its
// estimation, and after an estimation its coefficients, covariances,
// per-equation statistics and messages. A SysHandler (sys_handler.h) is
// made for each estimation or view that evaluates the equations and is
// destroyed afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/system/sys_variance_spec.h"
#include "lang/solve/rpn_model.h"
#include "objects/keywords/summary_stat_keys.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"

namespace tamrix {

class BitVector;
class DblMatrix;
class Matrix;
class SimulationCoef;
struct ArchCoefficientRow;
class SysHandler;
class Table;
struct MakeGarchOptions;
class TriangularMatrix;
class Vector;
class DenseTable;
class PoolEqTran;
class coef_list;
class series_list;
class diskBuffer;
struct CoefficientReference;
struct SysEstimationDialogData;
namespace ui {
class NativeWindow;
}
struct MemberValue;

// Errors of Systems.
inline constexpr int32_t kSystemNotEstimatedError = errorcode::kNotEstimated;
// Sets the system's not-estimated error.
void failSystemNotEstimated();
inline constexpr int32_t kSystemMessageSlots = 10;
// The statistics matrix: 20 rows by one column per equation.
inline constexpr int32_t kSystemStatRows = 20;

// Methods by code.
namespace sysmethod {
inline constexpr int32_t kLS = 0;
inline constexpr int32_t kWLS = 1;
inline constexpr int32_t kSUR = 2;
inline constexpr int32_t kTSLS = 3;
inline constexpr int32_t kWTSLS = 4;
inline constexpr int32_t k3SLS = 5;
inline constexpr int32_t kGMM = 6;
inline constexpr int32_t kFIML = 7;
inline constexpr int32_t kARCH = 8;
}  // namespace sysmethod

// Rows of the stored per-equation statistics, one column per equation, in
// the older 20-element order of the summary statistics: a statistic up to
// the log likelihood and from the unconditional variance on stands at its
// summary-statistic key, which its member reads; the F-statistic to the
// J-statistic stand one row below theirs, so that the Durbin-Watson
// statistic (member summarystat::kDurbinWatson, 11) is row 10.
namespace sysstat {
inline constexpr int32_t kRSquared = summarystat::kRSquared;
inline constexpr int32_t kMeanDep = summarystat::kMeanDependent;
inline constexpr int32_t kAdjRSquared = summarystat::kAdjustedRSquared;
inline constexpr int32_t kSdDep = summarystat::kSdDependent;
inline constexpr int32_t kSE = summarystat::kStandardError;
inline constexpr int32_t kSSR = summarystat::kSsr;
inline constexpr int32_t kDW = 10;
inline constexpr int32_t kCoefCount = summarystat::kCoefficientCount;
inline constexpr int32_t kObsCount = summarystat::kObservations;
}  // namespace sysstat

// The name of a method code ("Least Squares" ...); empty outside 0-8.
const char* systemMethodName(int32_t method);

// What the estimation command of a System is made from: its method, the
// settings the estimation left and the option words as stored.
struct SystemCommandSettings {
  int32_t method = 0;
  int32_t iterationMode = 0;
  int32_t prewhiten = 0;
  int32_t bandwidthMethod = 0;
  int32_t kernel = 0;
  int32_t fixedBandwidth = -1;
  std::span<const std::string> options;
  std::string archSpecText;
};

// The pieces of an estimation command: the method word ("SUR"), the option
// text without its parentheses ("S") and the ARCH specification as stored.
struct SystemCommandPieces {
  std::string methodWord;
  std::string optionText;
  std::string archSpecText;
};

[[nodiscard]] SystemCommandPieces systemCommandPieces(const SystemCommandSettings& settings);
// The whole command: the method word, the option text in parentheses when
// there is one, a blank and the ARCH specification.
[[nodiscard]] std::string joinedSystemCommand(const SystemCommandPieces& pieces);

class System : public RPNModel {
 public:
  static constexpr int16_t kRecordType = 37;
  static constexpr int16_t kArchRecordType = 108;

  System();
  ~System() override;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  int32_t typeCode() const override;
  int32_t iconCode() const override;
  bool canMakeModel() const override;
  nobject* copy(const vstring& name) const override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  double estimationObsCount() const override { return totalObs; }
  double estimationCoefCount() const override { return coefCount; }
  bool detachView() override;
  // The @-members: statistics of equation i (an argument from 1), System
  // scalars, the coefficient results, the command's pieces and the
  // coefficients by name (KLEIN.C(2)); anything else is a text member.
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

  // The record (type 37, or 108 for ARCH); system_records.cpp.
  void write(workIOFile& file, ObjRef& ref) override;
  // Reads a type 37 (variant 0) or 108 (variant 6) record; null with the
  // error pending for a damaged one.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);

  // The handler of an estimation; kept in `handler` until destroyHandler.
  SysHandler* makeHandler(bool callerFlag);
  void destroyHandler();

  // Drops every result; the names, texts and counts stay, guarded by `estimated`.
  void clearEstimates();
  // Puts the estimated values into the coefficient objects; with keep the
  // previous values are saved for restoreCoefficients and nobody is told.
  void loadCoefficients(bool keep);
  // The saved values go back (under a saved error state).
  void restoreCoefficients();

  // The System Estimation dialog on a record filled from the System: 1
  // when it was confirmed and written back, else 0 (the System unchanged).
  // The owner window may be null (the main frame).
  int32_t estimationDialog(const ui::NativeWindow* owner = nullptr);
  // The record from the fields, option words and variance text, and back;
  // nothing without a record or while an error is pending.
  void optionsToDialog(SysEstimationDialogData* record) const;
  void dialogToOptions(SysEstimationDialogData* record);

  // The estimation procedure: ARCH text for method 8 (may be empty), and
  // options that replace `options` when given.
  void estimate(const std::string& archText, std::span<const vstring> options);

  // A coefficient vector for stochastic simulation; null when not estimated.
  [[nodiscard]] std::unique_ptr<SimulationCoef> simulationCoefs() const;
  // The S.E. of regression of equation i (from 0); NA when unknown.
  double equationStdError(int32_t i) const;
  // The estimated equations with their values substituted, one per line;
  // null (error 635) when not estimated. The caller owns it.
  [[nodiscard]] std::unique_ptr<TextObject> modelText(int32_t format);
  // Takes edits back from the window (asking when prompts are allowed and
  // the System holds estimates): 0 when they were refused or kept aside.
  int32_t confirmTextChanges();
  // The representations view: the estimation command, the estimated
  // equations and the same with the estimates substituted. With any of the
  // out strings given, only those are filled and null is returned. Without
  // estimates the text says so. The caller owns the result.
  [[nodiscard]] TextObject* representationText(std::string* optionText, std::string* archText,
                                               std::string* methodWord);
  // The estimation command line ("SUR(S) "); empty without estimates.
  [[nodiscard]] std::string estimationCommand();
  // The coefficient names with their estimated values, longer names first
  // so that C(1) does not take part of C(12).
  [[nodiscard]] std::vector<CoefficientReference> substitutionReferences() const;
  // The derivative view (gradients set: GRADS, else DERIVS); the caller owns the table.
  Table* derivativeView(bool gradients);

  // The estimation output: header, coefficients, system statistics and one
  // block per equation (system_views.cpp); null (error 635) when not estimated.
  [[nodiscard]] std::unique_ptr<DenseTable> estimationOutputTable();
  // The Wald test of the restriction text on the estimates.
  viewObject* waldTest(const std::string& restrictions);
  // The residual covariance (2), coefficient covariance (4) or residual
  // correlation (9) as a labelled matrix.
  viewObject* matrixView(int32_t code);
  // Puts the estimates into the coefficient vectors for good.
  void updateCoefficientVectors();
  // The group of the equations' dependent variables (the first series of
  // each left side); null with the error pending.
  [[nodiscard]] std::unique_ptr<series_list> dependentVariableGroup();
  // That group placed as a result object of the System under the name.
  nobject* placeDependentGroup(const vstring& name, bool discardUnnamed);
  // The Jacobian of the equations by their dependent variables: its
  // formulas, or its values at an observation (the argument text, else the
  // first of the estimation sample; error 41 outside the page).
  viewObject* jacobianView(bool values, const std::string& observationText);
  // Residual series placed as a group (named by the first option starting
  // with N), from the names of the argument text and the options (NAME=
  // base, CHOL, COR, COV, O); system_residual_views.cpp.
  void makeResiduals(const std::string& arguments, std::span<const vstring> options);
  // The residual tests and graphs; null with the error pending (or nothing
  // after a cancelled dialog).
  viewObject* portmanteauTest(std::span<const vstring> options);
  viewObject* residualCorrelogram(std::span<const vstring> options);
  viewObject* normalityTest(std::span<const vstring> options);
  viewObject* residualGraph();
  // Replaces the text by one generated from lists of variables (the
  // argument tokens, after @COMREG, @EQREG and @INST; options COEF= and
  // TRANS=), asking through the "Make System" dialog without arguments
  // outside a program and confirming before the estimates go; the text is
  // replaced without asking inside a program. system_text_lists.cpp.
  void rebuildTextFromLists(const std::string* arguments, std::span<const vstring> options);
  // The multivariate ARCH variance model of the estimates (system_arch.cpp).
  // buildArchSpec makes `archSpec` from the ARCH text and the option words;
  // releaseArchSpec drops it.
  void buildArchSpec();
  void releaseArchSpec();
  // The estimated coefficient matrix of a term kind (0 constant, 1 ARCH, 2
  // TARCH, 3 GARCH, 4 exogenous, 6 CCC correlations), or with the flag the
  // covariance of the free variance parameters.
  void archCoefficientMatrix(int32_t kind, DblMatrix& out, bool covariance);
  // One line per term of a diagonal VECH or BEKK text; empty for CCC.
  [[nodiscard]] std::vector<std::string> archTermDescriptions(const BitVector* notPsd);
  // The transformed variance coefficients and their labels, and the
  // representation text of the variance equations (brief or full); notPsd,
  // when given, gets the terms whose matrices are not positive
  // semi-definite. Needs archSpec.
  [[nodiscard]] std::vector<std::string> archCoefficientReport(std::vector<ArchCoefficientRow>& rows,
                                                               std::vector<std::string>& labels, bool brief,
                                                               BitVector* notPsd);
  void transformedArchCoefficients(std::vector<ArchCoefficientRow>& rows, std::vector<std::string>& labels);

  // The conditional covariances of an ARCH estimation (system_garch.cpp):
  // the GARCH view (graph, table or spreadsheet) or, with make, MAKEGARCH
  // (a group of series or a matrix at a date). The record's settings stay
  // between views of one System.
  viewObject* conditionalCovariance(const std::string& arguments, std::span<const vstring> words, bool make);
  // The observations' log likelihood contributions: form 1 a graph, 2 a
  // spreadsheet, otherwise a series placed under the name (LOGLIKE made
  // unique when empty).
  viewObject* likelihoodContributions(const std::string& nameText, int32_t form);

  // The views by code; views whose subsystem is not built are error 400.
  viewObject* systemView(int32_t code);

  std::string methodName() const { return systemMethodName(method); }
  bool usesInstruments() const;
  bool isEstimated() const { return estimated != 0; }
  // ELLIPSE: the confidence ellipses of pairs of coefficient expressions
  // (all the coefficients when none are given), drawn by the graph floor.
  viewObject* confidenceEllipse(const vstring& arguments, std::span<const vstring> options);

  int32_t method = sysmethod::kLS;
  int32_t iterationMode = 0;
  std::string sampleText;
  SysHandler* handler = nullptr;
  std::array<std::string, kCommandOptionSlots> options;
  std::array<std::string, kSystemMessageSlots> messages;
  int32_t messageCount = 0;
  int32_t gmmCrossSection = 0;
  int32_t prewhiten = 0;
  int32_t bandwidthMethod = 0;
  int32_t kernel = 0;
  double bandwidthUsed = 0.0;
  int32_t fixedBandwidth = -1;
  int32_t instrumentTotal = 1;
  int32_t momentColumns = 1;
  int32_t estimated = 0;
  int32_t estimationTime = 0;
  int32_t coefCount = 0;
  int32_t equationCount = 0;
  int32_t totalObs = 0;
  std::unique_ptr<Vector> coefValues;
  std::string coefNames;
  std::string equationNames;
  std::unique_ptr<Matrix> equationStats;
  std::unique_ptr<TriangularMatrix> coefCovariance;
  std::unique_ptr<TriangularMatrix> residCovariance;
  double jStat = NA;
  double logLikelihood = NA;
  int32_t sampleObs = -1;
  int32_t balanced = 0;
  std::unique_ptr<coef_list> coefList;
  std::unique_ptr<Vector> savedCoefs;
  std::string archSpecText;
  std::unique_ptr<TriangularMatrix> archPresampleCov;
  std::unique_ptr<TriangularMatrix> archResidualCov;
  VarianceSpecPtr archSpec;
  // The equations as last estimated, one line each ("eq @ instruments").
  std::unique_ptr<TextObject> estimatedText;

 private:
  viewObject* conditionalGraph(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                               const std::vector<double>& path);
  viewObject* conditionalTable(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                               const std::vector<double>& path, const std::vector<double>& presample);
  void makeConditionalGroup(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                            const std::vector<double>& path);
  void makeConditionalMatrix(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                             const std::vector<double>& path, const std::vector<double>& presample);

  std::unique_ptr<SysHandler> handler_;
};

// Decodes a record's fields as the reader does, from raw fixed-part bytes
// whose nested references all point into `file`. Used by the fuzz target.
[[nodiscard]] std::unique_ptr<System> readSystemRecord(diskBuffer& buffer, int32_t variant);

// The specification text made from the record's lists: the instrument lines
// ("@STACKINST", "@INST", always written), then one equation per dependent
// variable with common and per-equation coefficients and AR terms. Null
// with the error pending (a list item that names nothing).
[[nodiscard]] std::unique_ptr<TextObject> systemTextFromLists(PoolEqTran record);
// A group's MAKESYSTEM: the members as the dependent variables, the
// argument text's regressors (common ones first, then after @EQREG; the
// instruments after @INST and @EQINST), NAME= and YTRANS=; the new System
// is placed as a result object of the group. Nothing on cancel or error.
void makeSystemFromGroup(series_list& group, const std::string& memberText, std::span<const vstring> options,
                         const std::string* arguments);

// Installs the SYSTEM declaration and the readers of records 37 and 108.
void registerSystemCommands();

}  // namespace tamrix
