#pragma once
// The pool: data that come as one ordinary series per cross-section member,
// named by a pool series name with "?" where the member's identifier goes
// (GDP? stands for GDP_US, GDP_UK, ... with the identifiers _US _UK). A pool
// keeps its identifiers, named groups of identifiers and one pooled
// equation with its estimates; it is an equation with these fields added.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "estimation/equation/equation.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"

namespace tamrix {

class DenseTable;
class PoolEqTran;
class PoolHandler;
class Table;
class TriangularMatrix;
class sample;
class series_list;
class TextObject;
class diskBuffer;
class var_list;

// Errors of pools.
inline constexpr int32_t kPoolGroupNotFoundError = 1057;
inline constexpr int32_t kInvalidEstimatesError = errorcode::kNotEstimated;

// A named group of identifiers: its members each followed by one blank.
struct PoolGroupDef {
  std::string name;
  std::string definition;
};

// The parts of a pool specification: the dependent variable, then the
// common, cross-section specific and period specific regressors, and the
// common, cross-section specific and period specific instruments, each a
// list of tokens followed by one blank.
struct PoolSpecParts {
  std::string dependent;
  std::array<std::string, 6> lists;

  // Fills the parts from a specification text; instrument tokens are kept
  // only with `withInstruments`, and the first token is a regressor when
  // `noDependent` is set.
  void parse(const std::string& text, bool withInstruments, bool noDependent);
};

// 0 "@REG", 1 "@CXREG", 2 "@PERREG", 3 "@INST", 4 "@CXINST", 5 "@PERINST"
// (compared upper-cased), -1 for any other token.
int32_t poolKeywordCode(std::string_view token);

// The blank-separated tokens of a text.
std::vector<std::string> poolTokens(std::string_view text);

class Pool;

// The identifier view of a pool: the header line, one identifier a line and
// the groups in "@GROUP " sections. The text typed into it is the pool's
// definition while it is open; it is read back before anything else the
// pool does, and when the view goes.
class PoolDefScreen : public TextObject {
 public:
  explicit PoolDefScreen(Pool& pool);
  ~PoolDefScreen() override;
  // Takes the edits from the window and redefines identifiers and groups.
  void syncToPool();
  // The pool forgets a view it no longer shows.
  void detach() { pool_ = nullptr; }

 private:
  Pool* pool_;
};

class Pool : public Equation {
  // The handler reads and narrows the identifiers while it lives and
  // records the sample figures of an estimation.
  friend class PoolHandler;

 public:
  static constexpr int16_t kRecordType = 64;
  static constexpr int16_t kLegacyRecordType = 38;
  static constexpr int16_t kCurrentMethodCode = 7000;
  static constexpr int16_t kLegacyBelow = 5000;

  // An empty pool; with a text, its identifiers (upper-cased).
  Pool();
  explicit Pool(const std::string& identifiers);
  ~Pool() override;

  // Records (pool_records.cpp): type 64, or 38 for the older form.
  static Pool* constructFromRecord(diskBuffer& record);
  void write(workIOFile& file, ObjRef& ref) override;
  // The older specification form converted into the current one; the older
  // fields are kept for writing back.
  void convertLegacySpec();

  int32_t typeCode() const override { return typecode::kPool; }
  int32_t iconCode() const override { return estimated() ? 36 : 82; }
  nobject* copy(const vstring& name) const override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The pool's view dispatch: a view that cannot be built gives way to the
  // identifier view, its error shown, unless it is built for output.
  viewObject* runView(int32_t code, int32_t flags) override;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  bool canMakeModel() const override;

  // Copies (groups are not copied).
  void copyFrom(const Pool& other);
  Pool* clone() const;
  Pool* copyEstimationState(Pool* target) const;

  // Identifiers and groups.
  const std::string& crossSectionIds() const { return crossSectionIds_; }
  const std::string& estimatedIds() const { return estimatedIds_; }
  std::vector<std::string> identifiers() const { return poolTokens(crossSectionIds_); }
  void setCrossSectionIds(const std::string& text);
  // ADD: new identifiers up to the first "@GROUP", then the groups it defines.
  void addIds(const std::string& text);
  // DROP: every exact occurrence of each token.
  void dropIds(const std::string& text);
  // ADDGROUP: the first token names the group, the rest are its members.
  void addGroupText(const std::string& text);
  int32_t findGroup(std::string_view name) const;
  bool groupHasMember(int32_t index, std::string_view id) const;
  void defineGroup(const std::string& name, const std::string& members);
  const std::vector<PoolGroupDef>& groupDefs() const { return groupDefs_; }

  // The identifier view: the header line, one identifier a line and the
  // groups in "@GROUP " sections.
  std::string idViewText() const;
  // Reads an edited identifier view back: upper-cased, identifiers before
  // the first "@GROUP", every earlier group replaced.
  void syncFromIdViewText(const std::string& text);
  PoolDefScreen* makeIdView();
  // The open identifier view's text counts: read it back first.
  void syncIdView();
  PoolDefScreen* idView() const { return idView_; }
  void forgetIdView(const PoolDefScreen* view) {
    if (idView_ == view) idView_ = nullptr;
  }

  // Pool series names.
  // "?" and @INGRP(group) replaced for one identifier; false with error
  // 1057 for a group that is not defined.
  bool substituteId(std::string& text, std::string_view id, bool replaceMark, bool replaceGroups) const;
  // Every "?" token once per identifier; tokens with @INGRP and no "?" are dropped.
  std::string expandSeriesList(const std::string& text) const;
  std::string defaultSeriesList();
  // The list of a data procedure: an empty one (or the option PROMPT) takes
  // the default and, where prompts are allowed, asks in "POOL_LIST"; a
  // cancelled dialog gives an empty list. Expanded when asked.
  std::string askSeriesList(const std::string& text, bool useDefault, bool expand,
                            std::span<const vstring> options);
  std::string findFreeBasename(const std::string& base) const;
  void buildSpecText(const PoolSpecParts& parts);
  // Writes an option set's specification, sample, effects and weights
  // codes, method and options into the pool.
  void applyTransfer(const PoolEqTran& transfer, bool display);
  // LS (kind 1) and TSLS (kind 2): the specification and options given,
  // then the estimation; a failure puts the earlier estimates back.
  void estimateSpec(int32_t kind, const std::string& text, std::span<const vstring> options);
  // The specification, sample (the page's current one) and options of LS or
  // TSLS written into the pool, without estimating.
  void specifyEstimation(int32_t kind, const std::string& text, std::span<const vstring> options);
  // The estimation of the specification the pool holds: error 446 without
  // identifiers; the pool estimators run it.
  void runEstimation();

  // Data procedures (pool_data.cpp).
  void genr(const std::string& assignment, std::span<const vstring> options);
  void storeSeries(const std::string& list, std::span<const vstring> options, bool fetch);
  void deleteSeries(const std::string& list, std::span<const vstring> options);
  void makeGroup(const std::string& list, std::span<const vstring> options);
  // The command text STORE or FETCH runs; empty when nothing is to be run.
  std::string storeCommandText(const std::string& list, std::span<const vstring> options, bool fetch,
                               bool optionsGiven) const;

  // Statistics (pool_stats.cpp).
  viewObject* describe(const std::string& list, std::span<const vstring> options);
  DenseTable* stackedStatsTable(const std::string& list, bool meansRemoved, int32_t rule);
  var_list* describeByPeriod(const std::array<bool, 10>& flags, const std::string& list, int32_t rule, bool named,
                             bool overwrite);
  // The per-period mean, median, standard deviation, minimum and maximum
  // of each pool series as a sheet of series that live in the view only.
  DenseTable* describeByPeriodSheet(const std::string& list, int32_t rule);
  void makeStats(const std::string& arguments, std::span<const vstring> options);

  // Estimation (pool_output.cpp): the handler of the pool, in the modes
  // PoolHandler's constructor describes.
  std::unique_ptr<PoolHandler> makePoolHandler(int32_t estimating, int32_t rebuildTexts, int32_t useEstimationIds,
                                               int32_t saveCoefficients);
  // The views of an estimated pool; error 635 with "Pool" before estimation.
  Table* outputTable(Table* table);
  // The output written from row `counter` of a given table (below the rows
  // a test view wrote), which moves past it; no rows are hidden.
  Table* outputTable(Table* table, int32_t& counter);
  // TESTADD and TESTDROP: the comparison with a test pool of more or
  // fewer regressors; null with the error pending.
  viewObject* omittedVariablesTest(const std::string& variables);
  viewObject* redundantVariablesTest(const std::string& variables, const std::string& optionText);
  // FIXEDTEST and RANHAUS: null with the error pending.
  Table* fixedEffectsTest();
  Table* randomEffectsTest();
  // A test copy whose effects options were edited: the effects and GLS
  // codes follow them.
  void takeEffectsFromOptions();
  TextObject* representationsText();
  series_list* residualGroup(std::unique_ptr<sample>* sampleOut, std::string* names, bool temporary);
  // 0 the residual covariance across members, 1 the correlation.
  std::unique_ptr<TriangularMatrix> residualMatrix(int32_t mode);
  viewObject* residualTableView();
  viewObject* residualCovarianceView(int32_t mode);
  viewObject* waldTest(const std::string& restrictions);
  // The residuals of each estimated member with a zero line and lines at
  // plus and minus the S.E. of regression (none for weighted fits).
  viewObject* residualGraph();
  // MAKESYSTEM: the estimation equations of each member as a System, with
  // the instruments; a given specification and options replace the pool's.
  void makeSystem(const std::string& specification, std::span<const vstring> options);
  // The equations written out for every member: mode 0 with the estimates
  // (what models link to), 1 with coefficient references; empty before
  // estimation in mode 0.
  std::string specificationText(int32_t mode);
  nobject* specificationTextObject() const override;
  // MAKERESIDS: one residual series per member, named by the pattern given
  // (RESID? by default), grouped under the name of the option N= when given.
  void makeResids(const std::string& names, std::span<const vstring> options);

  // Fields.
  int16_t effectsKind() const { return effectsKind_; }
  int16_t glsVariant() const { return glsVariant_; }
  int32_t periodsIncluded() const { return periodsIncluded_; }
  int32_t balancedSample() const { return balancedSample_; }
  const std::string& seriesListText() const { return seriesListText_; }
  int32_t legacyMethod() const { return legacyMethod_; }
  const std::string& legacySpecText() const { return legacySpecText_; }
  const EquationOptions& legacyOptions() const { return legacyOptions_; }

 private:
  // The view of the code, or null with the error pending.
  viewObject* buildView(int32_t code);
  explicit Pool(diskBuffer& record);
  void initPoolFields();
  void readPoolFields(diskBuffer& record);
  // The dispatcher's helper: 1 when estimated, else error 635 with "Pool".
  bool requireEstimates(const char* text) const;

  PoolDefScreen* idView_ = nullptr;
  std::string crossSectionIds_;
  std::string estimatedIds_;
  std::string seriesListText_;
  int32_t periodsIncluded_ = 0;
  int32_t balancedSample_ = 0;
  int16_t glsVariant_ = 0;
  int16_t effectsKind_ = 0;
  std::vector<PoolGroupDef> groupDefs_;
  int32_t legacyMethod_ = 10;
  std::string legacySpecText_;
  int16_t legacyFlags_ = 0;
  int16_t legacyEffects_ = 0;
  EquationOptions legacyOptions_{};
};

// The expansion that the panel tests of pool series call: the series a pool
// series name stands for, blank-separated; error 14 for a name that is not
// a pool series (no "?") or an object that is not a pool.
bool expandPoolSeriesNames(const nobject& pool, const vstring& poolSeriesName, vstring& names);

// The views of pools that subsystems above the estimators build: the panel
// unit root test (UROOT) and cointegration test (COINT) of pool series.
// Until one is installed the view is refused as not yet implemented.
using PoolViewBuilder = viewObject* (*)(Pool& pool, const std::string& arguments, std::span<const vstring> options);
PoolViewBuilder installPoolUnitRootView(PoolViewBuilder builder);
PoolViewBuilder installPoolCointegrationView(PoolViewBuilder builder);

// Whether a pool procedure may ask in a dialog: prompts allowed for the
// command (or asked for with PROMPT) and a user to answer.
bool poolPromptAllowed(std::span<const vstring> options);

// Installs the POOL declaration and the reader of the pool's records.
void registerPoolCommands();

}  // namespace tamrix
