#pragma once
// A compiled expression: a formula, sample condition, equation or model line
// turned into postfix code (opcodes.h), with the tables of what the code
// refers to (series with their lags, coefficients, samples and groups,
// strings, the parameter vector) and the bindings that turn those tables into
// raw data pointers before each evaluation run. The compiler fills it from
// text (rpn_compiler.h); the evaluation drivers bind and evaluate it.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formulon/formulon.h"
#include "lang/rpn/native_code.h"
#include "objects/nobject.h"
#include "runtime/compiled_expression.h"
#include "runtime/text/command.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class ARMAstruct;
class coefficient;
class RPNequation;
class RPNSeriesFunction;
class Vector;
class sample;
class series;

// A data value that a numeric derivative perturbs: element offset + t of the
// series' values.
struct RPNDataReference {
  series* target = nullptr;
  int32_t offset = 0;
};

// What a derivative with respect to a coefficient asks for: the
// coefficient element's name ("C(2)"), the observation, the relative and
// the smallest step, and whether the central difference alone will do.
struct CoefficientDerivativeRequest {
  vstring name;
  int32_t t = 0;
  double relativeStep = 1e-4;
  double minimumStep = 1e-8;
  int32_t centralOnly = 0;
};

// A coefficient element or scalar the code reads through COEF: element
// `index` (from 0) of a coefficient vector.
struct RPNScalarRef {
  nobject* object = nullptr;
  vstring name;
  int32_t index = 0;
};

// The series the code refers to, one member per distinct series and lag.
class RPNSeriesList {
 public:
  // The slot of the series at the lag; an equal name and lag give the slot
  // already there.
  int32_t add(nobject* object, const vstring& name, int32_t lag, bool alpha);
  int32_t count() const { return static_cast<int32_t>(members_.size()); }
  const RPNSeriesMember& memberAt(int32_t slot) const { return members_[static_cast<size_t>(slot)]; }
  // Points the slot at another series of the page's length, so that a
  // forecast can read and solve a working copy instead of the page's series.
  // Takes effect at the next bindData.
  void rebindMember(int32_t slot, nobject* object) { members_[static_cast<size_t>(slot)].object = object; }
  std::span<const RPNSeriesMember> members() const { return members_; }
  void clear() { members_.clear(); }
  // One pointer per member: the member's values offset by its lag, so that
  // element t is the value at observation t + lag; null for members without
  // numeric values. Written into `pointers`, whose storage a solver's
  // binding at every observation reuses.
  void dataPointers(std::vector<double*>& pointers) const;

 private:
  std::vector<RPNSeriesMember> members_;
};

// What evaluates a bound expression at one observation: the interpreter's
// entry (RPNequation::interpret) or an entry of the expression's generated
// code (native_code.h), which has the same shape.
using RPNEvaluateEntry = double (*)(RPNequation& expression, int32_t t);
double interpretEntry(RPNequation& expression, int32_t t);

// Reads the text of an alpha series at an observation (the alpha series
// object installs it); without one alpha values read as empty texts.
using RPNAlphaReader = void (*)(nobject* alphaSeries, int32_t obs, vstring& out);
RPNAlphaReader installAlphaReader(RPNAlphaReader reader);


// The text with blanks around its operators outside double quotes (the
// sign of an exponent and a sign after "(" stay as they are), as a scratch
// string.
vstring& spaceOperators(const vstring& text);

// The target kinds of the trailer.
inline constexpr int32_t kTargetNone = 0;

// A compiled expression: a formula, sample condition, equation or model line as
// postfix code.
class RPNequation : public nobject, public CompiledExpression {
 public:
  // Expression flags set by the compiler.
  static constexpr int32_t kObsSpecificLag = 0x1;
  static constexpr int32_t kUnresolvedName = 0x2;
  static constexpr int32_t kWindowOnTarget = 0x4;
  static constexpr int32_t kMovingWindowM = 0x8;
  static constexpr int32_t kObsSpecificGroup = 0x10;
  static constexpr int32_t kLooksAtNA = 0x20;
  static constexpr int32_t kRandomDraws = 0x40;

  RPNequation();
  explicit RPNequation(const vstring& text);
  // A linked copy: runs the parent's code and reads the parent's tables
  // with its own evaluation state. The parent must outlive it.
  explicit RPNequation(RPNequation& parent);
  ~RPNequation() override;
  RPNequation(const RPNequation&) = delete;
  RPNequation& operator=(const RPNequation&) = delete;

  int32_t typeCode() const override;

  // The compiled-expression service (compiled_expression.h).
  [[nodiscard]] bool compileText(const vstring& text, int32_t flags) override;
  std::string_view compiledText() const override { return text_.view(); }
  bool yieldsText() const override;
  const vstring& textOfResult(double result) const override { return resultText(result); }
  const double* plainCopySource() const override;
  std::span<const RPNSeriesMember> seriesReferences() const override;
  std::span<const RPNObjectRef> objectReferences() const override;
  std::span<const RPNObjectRef> groupsTakenByPosition() const override { return namedLists_; }
  bool hasUnresolvedName() const override { return (flags_ & kUnresolvedName) != 0; }

  // Resets the bindings and cached values and clears the code and tables.
  void resetBindings();
  // Zeroes the code, empties the tables and texts, drops the ARMA terms and
  // resets flags, lag range and random state.
  void clear();

  // The code block: header, instructions, END and trailer (the parent's
  // for a linked copy). Empty before compiling.
  std::span<const int32_t> codeWords() const;
  // The whole buffer of the own code, in words, for the compiler.
  int32_t* codeBuffer() const { return static_cast<int32_t*>(data()); }
  int32_t codeCapacityWords() const;
  // Grows or shrinks the own code buffer to `bytes`, keeping its words.
  [[nodiscard]] bool resizeCode(int32_t bytes);
  int32_t endIndex() const;
  int32_t targetKind() const { return targetKind_; }
  int32_t targetSlot() const;
  void setTarget(int32_t kind) { targetKind_ = kind; }

  const command& text() const { return text_; }
  void setText(const vstring& text) { text_.setText(text); }
  vstring& auxText() { return auxText_; }

  // Tables.
  RPNSeriesList& seriesList() { return *activeSeriesList_; }
  const RPNSeriesList& seriesList() const { return *activeSeriesList_; }
  // Created on first use.
  std::vector<RPNScalarRef>& scalarRefs();
  std::vector<RPNObjectRef>& objectRefs();
  bool hasScalarRefs() const { return scalarRefs_ != nullptr; }
  bool hasObjectRefs() const { return objectRefs_ != nullptr; }
  // Adds a string constant (the table is made on first use); returns its slot.
  int32_t addString(const vstring& text);
  int32_t stringCount() const {
    return stringTable_ == nullptr ? 0 : static_cast<int32_t>(stringTable_->size());
  }
  const vstring& stringAt(int32_t slot) const { return (*stringTable_)[static_cast<size_t>(slot)]; }
  // The slot of a coefficient element, registered once.
  int32_t addScalarRef(nobject* object, const vstring& name, int32_t index);
  int32_t addObjectRef(nobject* object, const vstring& name, int32_t lag);
  // Takes ownership of an object the code refers to (the automatic series of
  // a window argument, the series list of @GRP); kept until clear().
  void adoptObject(nobject* object) { ownedObjects_.emplace_back(object); }
  // Takes over the objects another expression owns (its code is being
  // copied into this one and it is about to go).
  void adoptOwnedObjects(RPNequation& from) {
    for (auto& o : from.ownedObjects_) ownedObjects_.push_back(std::move(o));
    from.ownedObjects_.clear();
  }
  // The whole-series items of the code (SERIESFUNC slots); a linked copy
  // reads its parent's.
  int32_t addSeriesFunction(std::unique_ptr<RPNSeriesFunction> item);
  int32_t seriesFunctionCount() const;
  RPNSeriesFunction* seriesFunctionAt(int32_t slot) const;
  // Evaluates every item in order over its sample, stopping at the first
  // error (left pending). bindData runs it.
  void evaluateSeriesFunctions();
  // Appends (once each) the objects the whole-series items read: an
  // argument that names a page object gives that object; any other argument
  // is compiled on its own and gives its series, coefficients, samples and
  // groups (an argument that does not compile is skipped).
  void collectSeriesFunctionDependencies(std::vector<nobject*>& out) const;
  // The groups whose members the code took by position when it was
  // compiled (a group with a fixed member index), each once: other members
  // there need the text compiled again.
  void addNamedList(nobject* list, const vstring& name);
  const std::vector<RPNObjectRef>& namedLists() const { return namedLists_; }

  // The parameter vector: its bound length and data.
  void setParameterVector(int32_t count, coefficient* vector);
  // Gives element `index` (from 0) the value: makes a vector of
  // max(8, index) NA elements when there is none, grows it to index +
  // min(index, 64) elements (new ones NA) when the index does not fit,
  // raises the parameter count to index + 1, and writes the value unless
  // it is NA or an error is pending.
  void storeParameterValue(int32_t index, double value);
  coefficient* parameterVector() const { return paramVector_; }
  int32_t parameterCount() const { return paramCount_; }

  // The text after "@ " that the compiler cut off.
  void setDerivativeSpec(const vstring& text);
  const vstring& derivativeSpec() const;

  // The series named on the left of an assignment, kept unless one is
  // stored already and force is false.
  void setLeftSeries(nobject* series, bool force);
  nobject* leftSeries() const { return leftSeries_; }
  // The object the expression assigns to: member 0 of the series list for
  // SERIES and ALPHA targets, scalar reference 0 for COEF; else null.
  nobject* dependentObject() const;

  int32_t flags() const { return flags_; }
  void setFlags(int32_t flags) { flags_ = flags; }
  void addFlags(int32_t flags) { flags_ |= flags; }
  int32_t drawCount() const { return drawCount_; }
  void setDrawCount(int32_t count) { drawCount_ = count; }
  int32_t compilerWord() const { return compilerWord_; }
  void setCompilerWord(int32_t word) { compilerWord_ = word; }
  int32_t randomMode() const { return randomMode_; }
  void setRandomMode(int32_t mode) { randomMode_ = mode; }
  bool refersToOwnTarget() const { return refersToOwnTarget_ != 0; }
  void setRefersToOwnTarget(bool refers) { refersToOwnTarget_ = refers ? 1 : 0; }
  // The alias pairs of names that resolved to another object.
  const vstring& aliasList() const { return aliasList_; }
  // Appends the pair unless the written name is listed or both are equal.
  void addAlias(const vstring& written, const vstring& resolved);
  RPNequation* parent() const { return parent_; }
  ARMAstruct* armaTerms() const { return armaTerms_; }
  void setArmaTerms(ARMAstruct* terms);
  RPNequation* residualForm() const { return residualForm_.get(); }
  void setResidualForm(std::unique_ptr<RPNequation> form) { residualForm_ = std::move(form); }

  // Binding: the data pointers of every table, the code start, the target
  // storage; the lag range when forced or not yet known; then the
  // evaluation mode.
  void bindData(bool forceLagScan) override;
  // Chooses the evaluator for the next runs: generated code when the
  // settings allow it, there is some and it can do the range checks the
  // mode needs (the checked entry tests the whole lag window at once, so
  // code that looks at NA itself or reads observation-specific lags stays
  // with the interpreter when lags are checked); else the interpreter.
  void setEvaluationMode(bool checked) override;
  // Generates machine code from the code words (null when the code holds a
  // construct the generator leaves to the interpreter, on another
  // processor, while an error is pending, or with error 500 "invalid opcode"
  // or "bad function type info"). The expression owns the result; the
  // previous one is released. Options: kNativeCheckedArithmetic and the
  // others of native_code.h; the lag flag is accepted and not used.
  const void* generateNativeCode(std::span<const int32_t> words, bool naAware, bool lagFlag, int32_t options,
                                 int32_t registerCount = kNativeDefaultRegisters);
  // The generated code of the expression (its parent's for a linked copy).
  const RPNNativeCode* nativeCode() const { return parent_ != nullptr ? parent_->nativeCode_.get() : nativeCode_.get(); }
  // Whether the next evaluations run generated code.
  bool evaluatesNatively() const { return evaluate_ != nullptr && evaluate_ != &interpretEntry; }
  // Whether every observation the code reads at t (t + minLag to t +
  // maxLead) lies in the page.
  bool lagBoundsValidAt(int32_t t) const;
  // The most negative lag and the largest lead over all data references.
  void lagRange(int32_t& minLag, int32_t& maxLead) const;
  // The most negative lag of the series list; 0 when none is negative.
  int32_t seriesMinLag() const;
  int32_t minLag() const { return minLag_; }
  int32_t maxLead() const { return maxLead_; }
  // The cached evaluation cost of one observation (see evaluationCost).
  int32_t evaluationCost() override;
  // Evaluates the bound expression at observation t: the string slots start
  // empty (top -1), then the installed evaluator runs.
  double evaluateAt(int32_t t) override;
  // The interpreter: runs the bound code at observation t on the calling
  // thread's value stack and string slots. A text result (ALPHA target) is
  // a string-slot handle: read it with resultText.
  double interpret(int32_t t);
  // The text of a string result of interpret, until the next evaluation on
  // this thread.
  static const vstring& resultText(double result);
  // Whether observation t + lag lies in the page (on an indexed page, in
  // t's cross-section).
  bool observationInRange(int32_t t, int32_t lag) const;
  // The slot and lag of a reference pair on the value stack.
  static int32_t referenceSlot(double pair);
  static int32_t referenceLag(double pair);
  // The add-factor bindings of a model equation: the level and shift
  // series values (element t at observation t), the constant.
  void bindAddFactors(double* level, double* shift, double* constant, bool on) {
    addFactorLevel_ = level;
    addFactorShift_ = shift;
    addFactorConstant_ = constant;
    addFactorsOn_ = on ? 1 : 0;
  }
  // The draws recorded by the last evaluation in positive random mode.
  double randomCacheAt(int32_t i) const { return randomCache_[static_cast<size_t>(i & 3)]; }
  // Fuses common instruction sequences into the fused instructions; header
  // words 0 and 1 shrink by the words saved. Error 500 (false) when the
  // result would need more value stack than the interpreter has.
  bool optimiseCode();
  bool checkedMode() const { return checkedMode_ != 0; }

  // Bound data, valid after bindData.
  const std::vector<double*>& seriesData() const { return seriesData_; }
  const std::vector<double*>& coefPointers() const { return coefPointers_; }
  // Points coefficient slot `slot` at `value` until the next bindData: a
  // linked copy so reads a private value while its parent and the other
  // copies keep reading the shared coefficient. Ignored outside the table.
  void setCoefPointer(int32_t slot, double* value) {
    if (slot < 0 || slot >= static_cast<int32_t>(coefPointers_.size())) return;
    coefPointers_[static_cast<size_t>(slot)] = value;
    refreshNativeBindings();
  }
  const std::vector<nobject*>& objectData() const { return objectData_; }
  const double* paramValues() const { return paramValues_; }
  double* targetData() const { return targetData_; }
  // Where the target value at observation t lives: element t of the data
  // for a series target, the single value otherwise. All solvers read and
  // write target values here.
  double* targetValueAt(int32_t t) const {
    if (targetData_ == nullptr) return nullptr;
    return targetKind_ == 25000 ? targetData_ + t : targetData_;
  }
  const int32_t* code() const { return code_; }

  // Evaluation drivers (rpn_drivers.cpp).
  // Compiles the text (null and nothing done while an error is pending or
  // when compiling fails), binds the expression over the sample (null: the
  // active page's current sample) and evaluates it into the target (null:
  // the dependent object). Returns the object assigned to, or null; error 481
  // when the target may not be changed.
  nobject* compileAndAssign(const vstring& text, sample* smpl, nobject* target, int32_t compileFlags);
  // A series or alpha assignment typed as a command: compiles with the
  // assignment depth raised, records the history, appends "- Missing data
  // generated" to an evaluation error of a numeric target and tells the
  // target's dependents of the change.
  void runAssignment(const vstring& text, sample* smpl);
  // Actual minus fitted over the sample into `out` (NA elsewhere); actual
  // null means series-list member 0. Stops at the first error.
  void computeResiduals(series* out, sample* smpl, const Vector* actual);
  // Builds the values of the expression's bracketed ARMA term from the
  // residuals of the expression without it (actual null: series-list
  // member 0) before an evaluation run; the residual form gets a copy.
  // Option 1 (a dynamic run) forecasts the disturbances from the sample's
  // first observation on. Nothing without ARMA terms.
  void evaluateArmaTerms(sample* smpl, int32_t option, const Vector* actual);
  // Solves for element t of the series' values so that the expression
  // equals series-list member 0 at t (errors 1007, 1031).
  void solveAtObservation(series* unknown, int32_t t);

  // Numeric derivatives (rpn_derivatives.cpp).
  // The value at t with the referenced element moved up (or down) by step;
  // the element is put back.
  double evaluatePerturbed(double step, const RPNDataReference& reference, int32_t t, bool up);
  // The derivative at t with respect to the referenced element: central
  // differences with Richardson extrapolation unless centralOnly. Error 704
  // for an NA element.
  double dataDerivative(const RPNDataReference& reference, int32_t t, double relativeStep, double minimumStep,
                        bool centralOnly);
  // The derivative at the request's observation with respect to the named
  // coefficient element: 0 when the expression does not read it, NA when it
  // is NA or the name is no coefficient element (the error pending). The
  // element is put back on every path.
  double coefficientDerivative(const CoefficientDerivativeRequest& request);

  // Questions about the code (rpn_analysis.cpp); 0 while an error is
  // pending unless said otherwise.
  // 1 when a coefficient enters the value nonlinearly (1 after an error).
  int32_t isNonlinearInCoefficients();
  // 1 when the formula reads its dependent at an earlier observation.
  int32_t hasLaggedDependent() const;
  // The largest lag at which the dependent (member 0) is read again.
  int32_t maxDependentLag() const;
  // Errors 1784, 1785, 1786 for forecasts; the pending code, 426 read as 0.
  int32_t checkForecastable();
  // 1 when the last instruction gives a date.
  int32_t yieldsDateValue() const;
  // 1 for a bare coefficient.
  int32_t isPlainScalarReference() const;
  // The index of the instruction after the one at index; -1 at END and
  // outside the code.
  int32_t nextInstruction(int32_t index) const;
  // The position of the first SERIES of the slot from `from`; minus the
  // position reached (0 or negative) when there is none.
  int32_t findSeriesLoad(int32_t slot, int32_t from) const;
  // Rewrites model code: the second add factor subtracted from every read of
  // the dependent and added to the result (error 1011 when the dependent is
  // not read at lag 0). An expression linked to itself only swaps the add
  // factors with their inverses.
  void insertAddFactors(nobject* dependent, bool option);
  void insertAddFactorOps(bool flipOnly, const std::vector<int32_t>& positions);
  bool linkedToItself() const { return linkedToItself_; }
  void setLinkedToItself(bool linked) { linkedToItself_ = linked; }
  // A model equation that holds exactly (an identity) draws no innovation
  // and is not a stochastic equation.
  bool isIdentity() const { return identity_; }
  void setIdentity(bool identity) { identity_ = identity; }
  // The text with @COEF(n) replaced by the parameter values ("g.15").
  vstring& substitutedText() const;
  // Rewrites the text with the resolved names of the alias list, then drops
  // the list.
  void applyAliasList();
  vstring& replacedText() { return replacedText_; }
  vstring& textCopy() const;
  // The objects of the active page of type `filter` (0: any) that the text
  // names, read by the symbolic-math library against the symbol table
  // `context`: each symbol's name with a trailing parenthesised group cut
  // off (bareNames), or the symbol as written (a lag kept), distinct, in
  // canonical order and separated by blanks. Empty while an error is
  // pending or when the text does not parse.
  vstring& referencedObjectNames(int32_t filter, MathSymTable context, bool bareNames) const;

  // The kind of the result (0 number, 1 text); rewrites ADD of two texts
  // into CONCAT, comparisons of texts into their text twins and RECODE of
  // texts into the text RECODE. Errors 857, 858, 859, 862 and 1714.
  int32_t checkTypes();

 private:
  void initialise();
  void refreshNativeBindings();
  double groupMemberValue(int32_t refSlot, double member, int32_t t) const;

  // Bindings (valid between bindData and the next change of storage).
  std::vector<double*> seriesData_;
  std::vector<double*> coefPointers_;
  std::vector<nobject*> objectData_;
  const double* paramValues_ = nullptr;
  double* addFactorLevel_ = nullptr;
  double* addFactorShift_ = nullptr;
  double* addFactorConstant_ = nullptr;
  int32_t addFactorsOn_ = 1;
  double* targetData_ = nullptr;
  const int32_t* code_ = nullptr;
  ARMAstruct* armaTerms_ = nullptr;
  command text_;
  RPNSeriesList seriesList_;
  std::vector<RPNScalarRef>* scalarRefs_ = nullptr;
  std::vector<RPNObjectRef>* objectRefs_ = nullptr;
  std::vector<RPNObjectRef> namedLists_;
  std::vector<vstring>* stringTable_ = nullptr;
  RPNSeriesList* activeSeriesList_ = &seriesList_;
  vstring auxText_;
  int32_t targetKind_ = kTargetNone;
  int32_t compilerWord_ = 0;
  nobject* leftSeries_ = nullptr;
  int32_t randomMode_ = -1;
  std::array<double, 4> randomCache_{};
  int32_t drawCount_ = 0;
  vstring aliasList_;
  vstring* derivativeSpec_ = nullptr;
  int32_t flags_ = 0;
  int32_t refersToOwnTarget_ = 0;
  RPNequation* parent_ = nullptr;
  RPNEvaluateEntry evaluate_ = nullptr;
  int32_t paramCount_ = 0;
  coefficient* paramVector_ = nullptr;
  std::unique_ptr<coefficient> ownedParams_;
  int32_t minLag_ = 1;
  int32_t maxLead_ = -1;
  int32_t rebuildForArma_ = 0;
  int32_t cost_ = -1;
  int32_t checkedMode_ = 0;
  bool linkedToItself_ = false;
  bool identity_ = false;
  vstring replacedText_;
  std::unique_ptr<RPNequation> residualForm_;
  std::vector<std::unique_ptr<nobject>> ownedObjects_;
  std::vector<std::unique_ptr<RPNSeriesFunction>> seriesFunctions_;
  RPNNativeBindings nativeBindings_;
  std::unique_ptr<RPNNativeCode> nativeCode_;
  // The code words the generator last declined (an operation it leaves to
  // the interpreter): binding the same words again does not retry, since a
  // solver binds its equations at every observation.
  std::vector<int32_t> nativeDeclined_;
};

}  // namespace tamrix
