/*
 * Holds a compiled expression as 32-bit words plus the tables those words index by slot, and
 * prepares it to be evaluated one observation at a time. The tables are filled through the add
 * functions, each returning the slot to store in the code. bindData then turns slots into raw data
 * pointers, works out the lag window, tries to generate native code and picks the entry that
 * evaluateAt calls. Binding must therefore follow any change to the code, the tables or the
 * storage behind them. A copy made from a parent shares the parent's code and tables but has its
 * own pointer arrays, and it frees nothing of the parent's.
 */
#include "lang/rpn/rpn_equation.h"

#include <algorithm>
#include <cstring>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/series_functions.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Starting size of the code buffer: 256 bytes are 64 code words, header included.
constexpr int32_t kInitialCodeBytes = 256;

// Compares without regard to case. Upper-casing works in place, so it is done on copies and the
// caller's names keep their spelling; the length test avoids those copies for most mismatches.
bool sameName(const vstring& a, const vstring& b) {
  if (a.length() != b.length()) return false;
  vstring ua(a);
  vstring ub(b);
  return ua.upperCaseAll().equals(ub.upperCaseAll());
}

// The opcode weight of the evaluation cost.
int32_t opcodeWeight(int32_t code) {
  using namespace rpn::op;
  // Exact cases are tried first and the ranges after the switch see only what is left, so an
  // opcode listed here keeps its weight even if it also lies inside a range. Anything matched by
  // neither costs 20.
  switch (code) {
    case 0:
    case kNeg:
    case kNot:
    case kAbs:
    case kIsNA:
    case kInv:
    case kAdd:
    case kSub:
    case kRSub:
    case kMul:
    case kDiv:
    case kRDiv:
    case kAnd:
    case kOr:
    case kEq:
    case kGt:
    case kLt:
    case kGe:
    case kLe:
    case kNe:
    case 25209:  // MODULUS
    case 25210:  // MOD
    case kCoef:
    case kParam:
    case kSeriesFunc:
    case kSeriesFuncAlpha:
    case kLocal:
    case kStoreLocal: return 0;
    case kSeries:
    case kSeriesAdd:
    case kSeriesMul:
    case kSeriesDiv:
    case kSample:
    case kGroupRef:
    case kSeriesRef:
    case kObsNum:
    case kConst:
    case kConstMul:
    case kFloor:
    case kCeil:
    case kCeiling:
    case kRound:
    case kMulAdd:
    case kNan: return 1;
    case kArma:
    case kEqNA:
    case kNeqNA:
    case kRecode: return 2;
    case kSeriesMulAdd: return 3;
    case kCoefSeriesMulAdd:
    case kParamSeriesMulAdd:
    case kSqr:
    case kExp:
    case kAddFactor:
    case kAddFactorInv:
    case kAddFactor2:
    case kAddFactor2Inv:
    case kAddFactorBoth:
    case kSeriesAt:
    case kGroupAt: return 4;
    case kTrend:
    case kTrendC:
    case kCrossId: return 5;
    case kCellId:
    case kObsId: return 6;
    case kLog:
    case kSin:
    case 25071:  // ASIN
    case 25073:  // TAN
    case 25074:  // ATAN
    case kLog10:
    case kLogX:
    case kSeas:
    case kAlpha:
    case kString: return 10;
    case kSeriesLog: return 11;
    case kPow:
    case kLogX2: return 16;
    default: break;
  }
  if (code >= kYear && code <= kEndDate) return 10;
  if ((code >= kColumns && code <= 25143) || (code >= 25146 && code <= kRSumSq) || code == kRValCount ||
      (code >= kMovStdev && code <= kMNas) || (code >= kMovCov && code <= kMInner)) {
    return 30;
  }
  return 20;
}

}  // namespace

// The returned index is the slot written into the code, so members are appended and never
// reordered. Object, name and lag together identify a member: x and x(-1) take two slots, while a
// second x at lag 0 gets the first one back. The alpha flag is not compared, so a repeated member
// keeps the flag it was first added with.
int32_t RPNSeriesList::add(nobject* object, const vstring& name, int32_t lag, bool alpha) {
  for (size_t i = 0; i < members_.size(); ++i) {
    const RPNSeriesMember& m = members_[i];
    if (m.lag == lag && m.object == object && sameName(m.name, name)) return static_cast<int32_t>(i);
  }
  members_.push_back({object, name, lag, alpha});
  return static_cast<int32_t>(members_.size() - 1);
}

// Builds one pointer per slot, shifted by the lag, so that indexing with the observation number
// gives the lagged value directly: with lag -1, index 5 reads element 4. The shifted pointer
// carries no bounds, which is why the lag window has to be checked separately. Text series and
// objects that are not series get null, keeping the slot numbers aligned.
void RPNSeriesList::dataPointers(std::vector<double*>& pointers) const {
  pointers.clear();
  pointers.reserve(members_.size());
  for (const RPNSeriesMember& m : members_) {
    auto* s = dynamic_cast<series*>(m.object);
    pointers.push_back(s == nullptr || m.alpha ? nullptr : s->elements() + m.lag);
  }
}

RPNequation::RPNequation() : nobject(kInitialCodeBytes) { initialise(); }

RPNequation::RPNequation(const vstring& text) : nobject(kInitialCodeBytes) {
  initialise();
  text_.setText(text);
}

void RPNequation::initialise() {
  resetBindings();
  checkedMode_ = 0;
}

// Makes a linked copy, with an empty code buffer of its own. The pointer arrays are copied by
// value, but the reference tables, ARMA terms, string table and parameter vector are the parent's
// own objects, taken without a hold. The parent must outlive the copy and must not be cleared or
// recompiled while the copy is in use.
RPNequation::RPNequation(RPNequation& parent) : nobject(0) {
  seriesData_ = parent.seriesData_;
  coefPointers_ = parent.coefPointers_;
  objectData_ = parent.objectData_;
  paramValues_ = parent.paramValues_;
  addFactorLevel_ = parent.addFactorLevel_;
  addFactorShift_ = parent.addFactorShift_;
  addFactorConstant_ = parent.addFactorConstant_;
  addFactorsOn_ = parent.addFactorsOn_;
  targetData_ = parent.targetData_;
  code_ = parent.code_;
  armaTerms_ = parent.armaTerms_;
  scalarRefs_ = parent.scalarRefs_;
  objectRefs_ = parent.objectRefs_;
  stringTable_ = parent.stringTable_;
  targetKind_ = parent.targetKind_;
  compilerWord_ = parent.compilerWord_;
  leftSeries_ = parent.leftSeries_;
  randomMode_ = parent.randomMode_;
  drawCount_ = parent.drawCount_;
  derivativeSpec_ = parent.derivativeSpec_;
  flags_ = parent.flags_;
  refersToOwnTarget_ = parent.refersToOwnTarget_;
  evaluate_ = parent.evaluate_;
  paramCount_ = parent.paramCount_;
  paramVector_ = parent.paramVector_;
  minLag_ = parent.minLag_;
  maxLead_ = parent.maxLead_;
  rebuildForArma_ = parent.rebuildForArma_;
  cost_ = parent.cost_;
  checkedMode_ = parent.checkedMode_;
  activeSeriesList_ = parent.activeSeriesList_;
  parent_ = &parent;
  refreshNativeBindings();
}

// The bindings hold the raw addresses of the pointer arrays, which can move when an array is
// refilled or copied. This has to run after each such change, or native code would read through
// the old addresses.
void RPNequation::refreshNativeBindings() {
  nativeBindings_.series = seriesData_.data();
  nativeBindings_.coefs = coefPointers_.data();
  nativeBindings_.params = paramValues_;
}

// Testing the two extremes is enough, because every other lag lies between them. A bound of 0
// needs no test. The answer means something only after bindData or lagRange has replaced the
// unscanned values 1 and -1.
bool RPNequation::lagBoundsValidAt(int32_t t) const {
  if (minLag_ != 0 && !observationInRange(t, minLag_)) return false;
  return maxLead_ == 0 || observationInRange(t, maxLead_);
}

RPNequation::~RPNequation() {
  if (parent_ != nullptr) return;  // a linked copy frees nothing of its parent's
  delete scalarRefs_;
  delete objectRefs_;
  delete stringTable_;
  delete armaTerms_;
  delete derivativeSpec_;
  // A vector passed to setParameterVector was held there and is released here. One created by
  // storeParameterValue belongs to ownedParams_, which deletes it itself, so releasing it too
  // would free it twice.
  if (paramVector_ != nullptr && ownedParams_ == nullptr) paramVector_->release();
}

int32_t RPNequation::typeCode() const { return typecode::kFormula; }

// Goes further than clear(): it also drops the parameter vector, aliases, derivative text,
// residual form and left series, which clear() leaves in place.
void RPNequation::resetBindings() {
  cost_ = -1;
  // Must be null before the call of clear() below, which returns at once for an expression that
  // has a parent.
  parent_ = nullptr;
  if (paramVector_ != nullptr && ownedParams_ == nullptr) paramVector_->release();
  paramVector_ = nullptr;
  ownedParams_.reset();
  paramCount_ = 0;
  delete armaTerms_;
  armaTerms_ = nullptr;
  aliasList_.clear();
  delete derivativeSpec_;
  derivativeSpec_ = nullptr;
  residualForm_.reset();
  code_ = nullptr;
  compilerWord_ = 0;
  leftSeries_ = nullptr;
  addFactorsOn_ = 1;
  clear();
}

void RPNequation::clear() {
  if (parent_ != nullptr) return;
  nativeCode_.reset();
  nativeDeclined_.clear();
  // Zeroing the buffer sets the total in the second header word to 0, which codeWords reports as
  // no code. Capacity is in 4-byte words, hence the factor 4.
  if (codeBuffer() != nullptr) std::memset(codeBuffer(), 0, static_cast<size_t>(codeCapacityWords()) * 4);
  seriesList_.clear();
  if (scalarRefs_ != nullptr) scalarRefs_->clear();
  if (objectRefs_ != nullptr) objectRefs_->clear();
  namedLists_.clear();
  if (stringTable_ != nullptr) stringTable_->clear();
  delete armaTerms_;
  armaTerms_ = nullptr;
  text_.setText(vstring());
  auxText_.clear();
  rebuildForArma_ = 0;
  flags_ = 0;
  refersToOwnTarget_ = 0;
  drawCount_ = 0;
  targetKind_ = kTargetNone;
  // 1 and -1 mean "not scanned yet". A real scan starts both bounds at 0 and can only lower the
  // minimum and raise the maximum, so it never yields a minimum of 1.
  minLag_ = 1;
  maxLead_ = -1;
  randomMode_ = -1;
  randomCache_.fill(0.0);
  cost_ = -1;
  ownedObjects_.clear();
  seriesFunctions_.clear();
}

int32_t RPNequation::addSeriesFunction(std::unique_ptr<RPNSeriesFunction> item) {
  seriesFunctions_.push_back(std::move(item));
  return static_cast<int32_t>(seriesFunctions_.size()) - 1;
}

int32_t RPNequation::seriesFunctionCount() const {
  return parent_ != nullptr ? parent_->seriesFunctionCount() : static_cast<int32_t>(seriesFunctions_.size());
}

// A linked copy has no items of its own and reads the parent's. A slot outside the list gives
// null, which callers have to test.
RPNSeriesFunction* RPNequation::seriesFunctionAt(int32_t slot) const {
  if (parent_ != nullptr) return parent_->seriesFunctionAt(slot);
  if (slot < 0 || static_cast<size_t>(slot) >= seriesFunctions_.size()) return nullptr;
  return seriesFunctions_[static_cast<size_t>(slot)].get();
}

// Stops at the first pending error, leaving the later items unevaluated. On a linked copy the list
// is empty, so the parent must have been bound first for the results to exist.
void RPNequation::evaluateSeriesFunctions() {
  for (const std::unique_ptr<RPNSeriesFunction>& item : seriesFunctions_) {
    if (threadErrorPending()) return;
    item->evaluate();
  }
}

// Header word 0 is the index just past the last instruction, counted from the start of the buffer
// and so including the header; word 1 is the total number of words in use. An absent buffer, or a
// total that is not positive or exceeds the capacity, gives an empty span, which the readers here
// treat as no code.
std::span<const int32_t> RPNequation::codeWords() const {
  const RPNequation& owner = parent_ != nullptr ? *parent_ : *this;
  const int32_t* words = owner.codeBuffer();
  if (words == nullptr || owner.codeCapacityWords() < rpn::kCodeHeaderWords) return {};
  const int32_t total = words[1];
  if (total <= 0 || total > owner.codeCapacityWords()) return {};
  return {words, static_cast<size_t>(total)};
}

// The block is measured in 8-byte doubles, each holding two code words.
int32_t RPNequation::codeCapacityWords() const { return block() == nullptr ? 0 : doubleCount() * 2; }

bool RPNequation::resizeCode(int32_t bytes) { return resizeBuffer(bytes); }

int32_t RPNequation::endIndex() const {
  const std::span<const int32_t> words = codeWords();
  return words.empty() ? 0 : words[0];
}

int32_t RPNequation::targetSlot() const {
  const std::span<const int32_t> words = codeWords();
  // The words after the last instruction are a trailer; the target slot is the third of them.
  return words.empty() ? 0 : words[static_cast<size_t>(words[0]) + 2];
}

std::vector<RPNScalarRef>& RPNequation::scalarRefs() {
  if (scalarRefs_ == nullptr) {
    scalarRefs_ = new std::vector<RPNScalarRef>();
    scalarRefs_->reserve(16);
  }
  return *scalarRefs_;
}

std::vector<RPNObjectRef>& RPNequation::objectRefs() {
  if (objectRefs_ == nullptr) {
    objectRefs_ = new std::vector<RPNObjectRef>();
    objectRefs_->reserve(16);
  }
  return *objectRefs_;
}

// targetKind_ holds opcode values, so the kind of target is compared with the opcode of a text
// series.
bool RPNequation::yieldsText() const { return targetKind_ == rpn::op::kAlpha; }

std::span<const RPNSeriesMember> RPNequation::seriesReferences() const { return seriesList().members(); }

std::span<const RPNObjectRef> RPNequation::objectReferences() const {
  if (objectRefs_ == nullptr) return {};
  return *objectRefs_;
}

const double* RPNequation::plainCopySource() const {
  // A plain copy of one series at lag 0: the code is one SERIES load.
  const std::span<const int32_t> words = codeWords();
  if (words.size() < static_cast<size_t>(rpn::kCodeHeaderWords + 2)) return nullptr;
  // One opcode and one operand after the header, and nothing more. Any further instruction moves
  // the end index and rules the shortcut out.
  if (words[0] != rpn::kCodeHeaderWords + 2 || words[rpn::kCodeHeaderWords] != rpn::op::kSeries) return nullptr;
  const int32_t slot = words[rpn::kCodeHeaderWords + 1];
  if (slot < 0 || slot >= seriesList().count() || seriesList().memberAt(slot).lag != 0) return nullptr;
  // The pointers exist only once bindData has run; before that the slot may lie beyond the array.
  // A null result tells the caller to evaluate the expression normally.
  if (static_cast<size_t>(slot) >= seriesData_.size()) return nullptr;
  return seriesData_[static_cast<size_t>(slot)];
}

// Equal texts are not merged: each call adds an entry and returns a new slot.
int32_t RPNequation::addString(const vstring& text) {
  if (stringTable_ == nullptr) stringTable_ = new std::vector<vstring>();
  stringTable_->push_back(text);
  return static_cast<int32_t>(stringTable_->size() - 1);
}

// Refers to one element of an object, so the element index is part of the identity: c(1) and c(2)
// take separate slots, and a repeated c(1) reuses its own.
int32_t RPNequation::addScalarRef(nobject* object, const vstring& name, int32_t index) {
  std::vector<RPNScalarRef>& refs = scalarRefs();
  for (size_t i = 0; i < refs.size(); ++i) {
    if (refs[i].index == index && refs[i].object == object && sameName(refs[i].name, name)) {
      return static_cast<int32_t>(i);
    }
  }
  refs.push_back({object, name, index});
  return static_cast<int32_t>(refs.size() - 1);
}

int32_t RPNequation::addObjectRef(nobject* object, const vstring& name, int32_t lag) {
  std::vector<RPNObjectRef>& refs = objectRefs();
  for (size_t i = 0; i < refs.size(); ++i) {
    if (refs[i].lag == lag && refs[i].object == object && sameName(refs[i].name, name)) {
      return static_cast<int32_t>(i);
    }
  }
  refs.push_back({object, name, lag});
  return static_cast<int32_t>(refs.size() - 1);
}

void RPNequation::addNamedList(nobject* list, const vstring& name) {
  for (const RPNObjectRef& ref : namedLists_) {
    if (ref.object == list && sameName(ref.name, name)) return;
  }
  namedLists_.push_back({list, name, 0});
}

// Takes a hold on the caller's vector, matched by a release when it is replaced, reset or
// destroyed. The count is stored as given and is not checked against the length of the vector.
void RPNequation::setParameterVector(int32_t count, coefficient* vector) {
  if (paramVector_ != nullptr && ownedParams_ == nullptr) paramVector_->release();
  ownedParams_.reset();
  paramCount_ = count;
  paramVector_ = vector;
  if (paramVector_ != nullptr) paramVector_->hold();
}

// Creates a vector filled with NA on first use and grows it on demand. An NA value still raises
// the parameter count but leaves the stored element as it was. Growth can move the elements, and
// paramValues_ is taken only in bindData, so values are stored before binding.
void RPNequation::storeParameterValue(int32_t index, double value) {
  if (index < 0) return;
  if (paramVector_ == nullptr) {
    ownedParams_ = std::make_unique<coefficient>(std::max(8, index));
    ownedParams_->fill(NA);
    paramVector_ = ownedParams_.get();
  }
  // Growth adds as many elements as the index, up to 64: index 8 in a vector of 8 gives 16
  // elements, index 100 in a vector of 100 gives 164.
  const int32_t length = paramVector_->rows();
  // The index must fit: a vector made for index n holds 0 .. n - 1 only, so
  // it grows like any other vector that is too short.
  if (index >= length) paramVector_->resizeFill(1, index + std::min(index, 64), NA, true);
  // Still too short means the resize did not succeed; the value is dropped and the count stays
  // unchanged.
  if (index >= paramVector_->rows()) return;
  paramCount_ = std::max(paramCount_, index + 1);
  if (!isNA(value) && !threadErrorPending()) paramVector_->elements()[index] = value;
}

void RPNequation::setDerivativeSpec(const vstring& text) {
  if (derivativeSpec_ == nullptr) derivativeSpec_ = new vstring();
  derivativeSpec_->assign(text);
}

const vstring& RPNequation::derivativeSpec() const {
  if (derivativeSpec_ != nullptr) return *derivativeSpec_;
  // With no text set, the result is a cleared temporary string and not a member, so the reference
  // should not be kept.
  return nextTempString().clear();
}

// The first series set stays unless force is given, so later calls cannot replace it by accident.
void RPNequation::setLeftSeries(nobject* series, bool force) {
  if (leftSeries_ != nullptr && !force) return;
  leftSeries_ = series;
}

nobject* RPNequation::dependentObject() const {
  if (targetKind_ == rpn::op::kSeries || targetKind_ == rpn::op::kAlpha) {
    return seriesList_.count() > 0 ? seriesList_.memberAt(0).object : nullptr;
  }
  if (targetKind_ == rpn::op::kCoef && scalarRefs_ != nullptr && !scalarRefs_->empty()) {
    return (*scalarRefs_)[0].object;
  }
  return nullptr;
}

// Keeps pairs of written and resolved names in one blank-separated list, so a name must not
// contain a blank. Writing x for GDP appends "X GDP "; gdp for GDP becomes equal after
// upper-casing and is skipped. When the resolved name starts with @, both names keep their case.
// The first resolution recorded for a written name stays.
void RPNequation::addAlias(const vstring& written, const vstring& resolved) {
  vstring w(written);
  vstring r(resolved);
  if (r.isEmpty() || r[0] != '@') {
    w.upperCaseAll();
    r.upperCaseAll();
  }
  if (w.equals(r)) return;
  // The written names stand at the odd word numbers (words count from 1).
  const int32_t words = aliasList_.countWords();
  for (int32_t i = 1; i <= words; i += 2) {
    vstring listed(aliasList_.words(i, 1));
    if (listed.equals(w)) return;
  }
  aliasList_.append(w).appendChar(' ').append(r).appendChar(' ');
}

// Takes ownership of the terms and deletes the previous ones.
void RPNequation::setArmaTerms(ARMAstruct* terms) {
  delete armaTerms_;
  armaTerms_ = terms;
}

void RPNequation::bindData(bool forceLagScan) {
  // A link computes its values for those who read it; the pointers below
  // are taken after that.
  for (int32_t slot = 0; slot < activeSeriesList_->count(); ++slot) {
    nobject* member = activeSeriesList_->memberAt(slot).object;
    if (member != nullptr && member->typeCode() == typecode::kLink) (void)member->refreshFromDependency();
  }
  // Slots keep their order, so the target, when it is a series, is at index 0 of the refreshed
  // pointers as well.
  activeSeriesList_->dataPointers(seriesData_);
  if (scalarRefs_ != nullptr) {
    coefPointers_.clear();
    for (const RPNScalarRef& ref : *scalarRefs_) {
      auto* v = dynamic_cast<Vector*>(ref.object);
      // An index past the end of the vector, or an object that is not a vector, binds to null
      // instead of to memory outside the data.
      coefPointers_.push_back(v != nullptr && ref.index < v->rows() ? v->elements() + ref.index : nullptr);
    }
  }
  if (paramVector_ != nullptr) paramValues_ = paramVector_->elements();
  if (objectRefs_ != nullptr) {
    objectData_.clear();
    for (const RPNObjectRef& ref : *objectRefs_) objectData_.push_back(ref.object);
  }
  const std::span<const int32_t> words = codeWords();
  // code_ starts after the header, whereas the end index in the header counts from the start of
  // the buffer; the two differ by kCodeHeaderWords.
  code_ = words.empty() ? nullptr : words.data() + rpn::kCodeHeaderWords;
  targetData_ = nullptr;
  if (targetKind_ == rpn::op::kSeries && !seriesData_.empty()) {
    targetData_ = seriesData_[0];
  } else if (scalarRefs_ != nullptr && targetKind_ == rpn::op::kCoef && !coefPointers_.empty()) {
    targetData_ = coefPointers_[0];
  }
  // Each bind drops the add factor pointers, so a caller that uses add factors has to set them
  // after this call.
  addFactorLevel_ = addFactorShift_ = addFactorConstant_ = nullptr;
  // The scan is otherwise skipped when the window is already known. Group lags are read at scan
  // time, so a change to a group's lags needs forceLagScan to be noticed.
  if (forceLagScan || minLag_ == 1) lagRange(minLag_, maxLead_);
  refreshNativeBindings();
  // Native code remembers the words it was made from. If the expression has been recompiled since,
  // the old machine code would compute the former formula, so it is discarded.
  if (nativeCode_ != nullptr && !std::equal(words.begin(), words.end(), nativeCode_->source().begin(),
                                            nativeCode_->source().end())) {
    nativeCode_.reset();
  }
  // Only the owner generates code, and not while an error is pending, so an error cleared after a
  // failed attempt below can only be one raised by the generation itself.
  if (parent_ == nullptr && nativeCode_ == nullptr && globalSettings().nativeCodeExpressions != 0 &&
      !words.empty() && !threadErrorPending() && !std::ranges::equal(words, nativeDeclined_)) {
    // A generation failure leaves the expression to the interpreter, which
    // reports the same fault when it runs.
    (void)generateNativeCode(words, (flags_ & kLooksAtNA) != 0, minLag_ != 0 || maxLead_ != 0,
                             kNativeCheckedArithmetic);
    if (nativeCode_ == nullptr) {
      threadErrorClear();
      // Remembers the words that failed, so that later binds of the same code do not repeat the
      // attempt. Different words are tried again.
      nativeDeclined_.assign(words.begin(), words.end());
    }
  }
  // Comes after the lag scan and the code generation, since the choice of entry depends on both.
  setEvaluationMode(checkedMode_ != 0);
  evaluateSeriesFunctions();
}

// Chooses what evaluateAt runs. The interpreter is the default and stays when there is no native
// code or the setting is off. Checking matters only if the expression has lags or leads: without
// them the unchecked entry serves both modes.
void RPNequation::setEvaluationMode(bool checked) {
  RPNequation* e = this;
  while (e != nullptr) {
    e->checkedMode_ = checked ? 1 : 0;
    e->evaluate_ = &interpretEntry;
    const RPNNativeCode* native = e->nativeCode();
    if (native != nullptr && globalSettings().nativeCodeExpressions != 0) {
      const bool lags = e->minLag_ != 0 || e->maxLead_ != 0;
      auto entry = native->uncheckedEntry();
      if ((e->flags_ & kLooksAtNA) != 0) {
        // An expression flagged as looking at NA goes to the interpreter when lags need checking,
        // and does not use the native checked entry.
        if (checked && lags) entry = &interpretEntry;
      } else if (checked && lags) {
        // With these flags the checked case is left to the interpreter; the remaining expressions
        // use the checked native entry.
        entry = (e->flags_ & (kObsSpecificLag | kMovingWindowM | kObsSpecificGroup)) != 0
                    ? &interpretEntry
                    : native->checkedEntry();
      }
      e->evaluate_ = entry;
    }
    e = nullptr;  // no expression evaluated alongside this one yet
  }
}

// Walks the instructions and widens a window that starts at 0 and 0, so the minimum is never
// positive and the maximum never negative: lags -1 and -3 give -3 and 0, lags -4 and 2 give -4 and
// 2.
void RPNequation::lagRange(int32_t& minLag, int32_t& maxLead) const {
  using namespace rpn::op;
  minLag = 0;
  maxLead = 0;
  const std::span<const int32_t> words = codeWords();
  if (words.empty()) return;
  auto note = [&](int32_t lag) {
    minLag = std::min(minLag, lag);
    maxLead = std::max(maxLead, lag);
  };
  auto seriesLag = [&](int32_t slot) {
    if (slot >= 0 && slot < activeSeriesList_->count()) note(activeSeriesList_->memberAt(slot).lag);
  };
  const size_t end = static_cast<size_t>(words[0]);
  for (size_t i = rpn::kCodeHeaderWords; i < end && i < words.size();) {
    const int32_t code = words[i];
    const int32_t a = i + 1 < words.size() ? words[i + 1] : 0;
    const int32_t b = i + 2 < words.size() ? words[i + 2] : 0;
    switch (code) {
      case kSeries:
      case kSeriesMulAdd:
      case kSeriesLog:
      case kSeriesAdd:
      case kSeriesMul:
      case kSeriesDiv:
      case kSeriesRef:
        // A window reads every lag the compiler registered for it.
        for (int32_t k = 0; k < activeSeriesList_->count(); ++k) seriesLag(k);
        break;
      case kGroupRef:
        if (objectRefs_ != nullptr && a >= 0 && a < static_cast<int32_t>(objectRefs_->size())) {
          const RPNObjectRef& ref = (*objectRefs_)[static_cast<size_t>(a)];
          if (const auto* group = dynamic_cast<const var_list*>(ref.object)) {
            // The lag on the reference adds to the group's own lags: a group spanning -2 to 0,
            // referred to at lag -1, notes -3 and -1.
            note(ref.lag + group->minLag());
            note(ref.lag + group->maxLag());
          }
        }
        break;
      case kSample:
        if (objectRefs_ != nullptr && a >= 0 && a < static_cast<int32_t>(objectRefs_->size())) {
          note((*objectRefs_)[static_cast<size_t>(a)].lag);
        }
        break;
      case kCoefSeriesMulAdd:
      case kParamSeriesMulAdd: seriesLag(b); break;
      case kSeriesFunc:
      case kSeriesFuncAlpha:
        // The operand is a slot of the series function list, and the lag belongs to that item, not
        // to a member of the series list.
        if (const RPNSeriesFunction* item = seriesFunctionAt(a)) note(item->lag());
        break;
      case kSeriesLogDiff:
      case kSeriesLogRatio:
        seriesLag(a);
        seriesLag(b);
        break;
      case kCellId:
      // The operand is one more than the lag: 1 notes lag 0, and 0 notes lag -1.
      case kObsId: note(a - 1); break;
      case kSeas:
      case kTrend:
      case kTrendC: note(b); break;
      default:
        if (code >= kYear && code <= kEndDate) note(a);
        break;
    }
    // Steps over the operands to the next opcode: an instruction with two operands advances by 3.
    // The operand count must match what the compiler wrote, or operands would be read as opcodes.
    i += 1 + static_cast<size_t>(rpn::operandWordCount(code));
  }
}

// Looks at the registered members and not at the code, so lags of groups, samples and series
// functions are not included. The result is 0 when no member has a negative lag.
int32_t RPNequation::seriesMinLag() const {
  int32_t lag = 0;
  for (int32_t i = 0; i < activeSeriesList_->count(); ++i)
    lag = std::min(lag, activeSeriesList_->memberAt(i).lag);
  return lag;
}

// Adds up the instructions once and keeps the sum until clear() sets it back to -1. Loading a
// series, loading a constant and adding them costs 5 + 5 + 4 = 14.
int32_t RPNequation::evaluationCost() {
  if (cost_ >= 0) return cost_;
  // Without generated code every instruction runs through the interpreter.
  constexpr int32_t kBaseWeight = 2;
  int32_t cost = 0;
  const std::span<const int32_t> words = codeWords();
  if (!words.empty()) {
    const size_t end = static_cast<size_t>(words[0]);
    for (size_t i = rpn::kCodeHeaderWords; i < end && i < words.size();) {
      const int32_t code = words[i];
      const bool draw = code == rpn::op::kRnd || code == rpn::op::kNRnd || code == rpn::op::kRExtreme ||
                        code == rpn::op::kRLogistic || code == rpn::op::kRLaplace;
      // A random draw counts 2 + 85 = 87 whatever its opcode weight; other instructions count 4
      // plus their weight.
      cost += draw ? kBaseWeight + 85 : 2 * kBaseWeight + opcodeWeight(code);
      i += 1 + static_cast<size_t>(rpn::operandWordCount(code));
    }
  }
  cost_ = cost;
  return cost_;
}

double RPNequation::evaluateAt(int32_t t) {
  (void)threadStringStack();
  // Empties this thread's string stack, so texts left by an earlier evaluation are not taken for
  // operands of this one.
  threadBlock().stringStackTop = -1;
  // Falls back to the interpreter when no entry has been chosen yet. This replaces only the choice
  // of entry; the data pointers still come from bindData.
  if (evaluate_ == nullptr) evaluate_ = &interpretEntry;
  return evaluate_(*this, t);
}

}  // namespace tamrix
