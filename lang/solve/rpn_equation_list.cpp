/*
 * Compiles equation texts into a list, reports their variables and coefficients, and evaluates
 * them over a sample. Each equation's dependent variable comes from the front of its compiled
 * series list, and buildIncidence matches those variables against what the equations read to give
 * the graph for the block analysis. Residual forms, left side minus right side, are compiled when
 * first needed and kept by their equation. Evaluation needs the data bound first, and runs either
 * equation by equation or observation by observation. Failures are left as the thread's pending
 * error, which most loops test before each equation.
 */
#include "lang/solve/rpn_equation_list.h"

#include <algorithm>
#include <string>

#include "data/series/alpha_text_target.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/text/hash_table.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kQuotedLength = 80;
constexpr int32_t kEvaluationGrain = 200;
constexpr int32_t kBadArma = 856;

// The failure of a text: " in " and its first 80 characters, quoted.
void quoteFailedText(const vstring& text) {
  vstring cut;
  cut.assignView(text.view().substr(0, kQuotedLength));
  appendThreadErrorQuoted(cut);
}

// The page's residual series, when there is a page.
const nobject* pageResiduals() {
  const Page* page = currentPage();
  return page != nullptr ? page->residuals() : nullptr;
}

// Checked evaluation when the sample with the equation's lags and leads
// reaches outside the page.
void chooseEvaluationMode(RPNequation& e, const tamrix::sample& smpl) {
  const Page* page = currentPage();
  // Without a page the count is 0, so a sample ending at observation 0 or later gets checked
  // evaluation.
  const int32_t count = page != nullptr ? page->obsCount() : 0;
  int32_t minLag = 0;
  int32_t maxLead = 0;
  e.lagRange(minLag, maxLead);
  // A sample starting at observation 2 with a lag of -4 would read observation -2, so it is
  // checked. Clamping at 0 keeps an equation that reads leads alone from hiding a sample that
  // itself starts before the page.
  e.setEvaluationMode(smpl.firstObservation() + std::min(minLag, 0) < 0 ||
                      smpl.lastObservation() + std::max(maxLead, 0) >= count);
}

// The series assignment of one equation over the selected observations of
// a sample, one part of them per pool thread.
class ThreadedRPNArrayEvalEqn : public SampleDivideRPNThreadedTask {
 public:
  // Neither the sample nor the equation is owned; both have to outlive the run.
  ThreadedRPNArrayEvalEqn(tamrix::sample* smpl, RPNequation* equation)
      : SampleDivideRPNThreadedTask(smpl, equation, kEvaluationGrain, 0), smpl_(smpl), equation_(equation) {}

  bool runPart(int32_t part, uintptr_t) override {
    double* out = equation_->targetData();
    if (out == nullptr) return false;
    const int32_t from = partStart[static_cast<size_t>(part)];
    // partStart holds half-open bounds, so the last observation of a part is one before the next
    // part's start, and no two parts write the same element.
    const int32_t to = partStart[static_cast<size_t>(part) + 1] - 1;
    for (int32_t t = from; t <= to && !threadErrorPending(); ++t) {
      // Excluded observations keep the value they had.
      if (!smpl_->isIncluded(t)) continue;
      out[t] = expression->evaluateAt(t);
    }
    return true;
  }

 private:
  tamrix::sample* smpl_;
  RPNequation* equation_;
};

}  // namespace

// Gives the equation as an expression that is zero at a solution. The form is compiled once, owned
// by the equation and returned by later calls; null means that the text could not be split or
// compiled, or that an error was already pending.
RPNequation* ensureResidualForm(RPNequation& equation, RPNNameResolver* context) {
  if (equation.residualForm() != nullptr) return equation.residualForm();
  if (threadErrorPending()) return nullptr;
  SpecStatementParts parts;
  if (!splitSpecStatement(vstring(std::string(equation.text().view()).c_str()), parts)) return nullptr;
  // A text without an equals sign already is a residual, so the equation serves as its own form
  // and its residualForm stays null.
  if (!parts.hasEquals) return &equation;
  std::string residual(parts.left.view());
  // The parentheses make the minus apply to the whole right side: Y = A + B becomes Y - (A + B),
  // where Y - A + B would have the wrong sign on B.
  residual += " - (";
  residual += parts.right.view();
  residual += ")";
  auto form = std::make_unique<RPNequation>();
  form->setParameterVector(equation.parameterCount(), equation.parameterVector());
  if (!compileExpression(*form, vstring(residual.c_str()), rpncompile::kImplicit, context)) return nullptr;
  // The residual form reads the ARMA term values its equation built.
  if (const ARMAstruct* terms = equation.armaTerms(); terms != nullptr && form->armaTerms() != nullptr &&
                                                     terms->termValuesReady())
    form->setArmaTerms(terms->clone().release());
  equation.setResidualForm(std::move(form));
  return equation.residualForm();
}

RPNEquationList::RPNEquationList() { equations_.reserve(30); }

RPNEquationList::~RPNEquationList() { clear(); }

// Drops the equations together with what was derived from them, the Jacobian first.
void RPNEquationList::clear() {
  jacobian_.reset();
  jacobianToAnalyse_ = false;
  equations_.clear();
  dependents_.clear();
  dependentsBuilt_ = false;
}

void RPNEquationList::removeLast() {
  if (!equations_.empty()) equations_.pop_back();
}

void RPNEquationList::swapEntries(int32_t i, int32_t j) {
  std::swap(equations_[static_cast<size_t>(i)], equations_[static_cast<size_t>(j)]);
}

// Takes ownership. The dependent list is marked stale, so ensureDependentList collects it again
// with the new equation in it.
void RPNEquationList::append(std::unique_ptr<RPNequation> equation) {
  equations_.push_back(std::move(equation));
  dependentsBuilt_ = false;
}

bool RPNEquationList::addEquationText(const vstring& text, int32_t flags) {
  if (threadErrorPending() || text.isEmpty()) return false;
  if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return false;
  // Tested before compiling, so a plain expression is refused unless the flags allow it.
  if ((flags & kAllowNoEquals) == 0 && text.view().find('=') == std::string_view::npos) {
    threadErrorSet(errorcode::kSyntax);
    quoteFailedText(text);
    return false;
  }
  vstring upper;
  // Names are compiled in upper case while quoted text keeps its case. From here on, a failure
  // message quotes this converted text.
  upper.assignUpperOutsideQuotes(std::string(text.view()).c_str());
  auto equation = std::make_unique<RPNequation>();
  if (!compileExpression(*equation, upper, flags, compileContext_)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    quoteFailedText(upper);
    return false;
  }
  append(std::move(equation));
  return true;
}

// Collects one variable per equation, in list order. An equation without a usable series is
// skipped, which makes the result shorter than the list; positions match equation numbers only
// when the sizes agree, and ensureDependentList checks that.
void RPNEquationList::dependentVariables(std::vector<ModelVariable>& out) const {
  out.clear();
  const nobject* resid = pageResiduals();
  for (const auto& e : equations_) {
    const RPNSeriesList& list = e->seriesList();
    int32_t slot = 0;
    // The page's residual series can stand first in the list; the dependent variable is then the
    // second member. If it is the sole member, it is taken itself.
    if (list.count() > 1 && resid != nullptr && list.memberAt(0).object == resid) slot = 1;
    if (slot >= list.count()) continue;
    const RPNSeriesMember& m = list.memberAt(slot);
    if (m.object == nullptr) continue;
    out.push_back({m.object, m.lag});
  }
}

bool RPNEquationList::ensureDependentList() {
  if (threadErrorPending()) return false;
  if (!dependentsBuilt_) {
    dependentVariables(dependents_);
    dependentsBuilt_ = true;
  }
  // Callers index this list by equation number, so a missing dependent is an error rather than a
  // gap.
  if (static_cast<int32_t>(dependents_.size()) != count()) {
    threadErrorSet(errorcode::kInvalidEndogenous);
    return false;
  }
  return true;
}

// With residual set, the variables are those of the residual form, compiled here if need be; null
// means that it could not be had. The list returned belongs to the equation or its form.
const RPNSeriesList* RPNEquationList::equationVariables(int32_t i, bool residual) {
  RPNequation* e = at(i);
  if (!residual) return &e->seriesList();
  RPNequation* form = ensureResidualForm(*e, compileContext_);
  return form != nullptr ? &form->seriesList() : nullptr;
}

int32_t RPNEquationList::hasLaggedEndogenous() {
  std::vector<ModelVariable> deps;
  dependentVariables(deps);
  for (const auto& e : equations_) {
    const RPNSeriesList& list = e->seriesList();
    for (int32_t k = 0; k < list.count(); ++k) {
      const RPNSeriesMember& m = list.memberAt(k);
      if (m.lag >= 0) continue;
      for (const ModelVariable& d : deps) {
        // The object alone decides: Y(-1) counts when Y is the dependent of some equation,
        // whatever lag that dependent was recorded with.
        if (d.object == m.object) return 1;
      }
    }
  }
  return 0;
}

int32_t RPNEquationList::hasArmaTerms() const {
  for (const auto& e : equations_) {
    if (e->armaTerms() != nullptr) return 1;
  }
  return 0;
}

namespace {

void addArmaTexts(const ARMAstruct& terms, std::vector<std::string>& out) {
  // Indexed by the numeric value of the term's kind, so the order here has to follow that
  // enumeration.
  static const char* const kNames[] = {"AR", "MA", "SAR", "SMA"};
  for (const ARMAstruct::Term& t : terms.terms()) {
    out.push_back(std::string(kNames[static_cast<int>(t.kind)]) + "(" + std::to_string(t.order) + ")");
  }
}

}  // namespace

// Lists the coefficients in order of first use. Kind 0 leaves out ARMA terms, kind 2 puts them
// right after their equation's coefficients, and other kinds gather them at the end. For equations
// with C(1) and AR(1), then C(2), kind 2 gives C(1), AR(1), C(2) and kind 1 gives C(1), C(2),
// AR(1).
bool RPNEquationList::coefficientTexts(int32_t kind, std::vector<std::string>& items) {
  items.clear();
  if (threadErrorPending()) return false;
  std::vector<std::string> armaLast;
  for (const auto& e : equations_) {
    if (e->hasScalarRefs()) {
      for (const RPNScalarRef& ref : e->scalarRefs()) {
        std::string text(ref.name.view());
        const bool vector = ref.object != nullptr && ref.object->typeCode() == typecode::kCoefficientVector;
        // The stored index counts from 0 and the text from 1, so index 0 of vector C reads C(1).
        if (vector) text += "(" + std::to_string(ref.index + 1) + ")";
        // Each coefficient once, where it is first read.
        if (std::find(items.begin(), items.end(), text) == items.end()) items.push_back(text);
      }
    }
    const ARMAstruct* terms = e->armaTerms();
    if (terms == nullptr || kind == 0) continue;
    if (terms->terms().empty()) {
      threadErrorSet(kBadArma);
      return false;
    }
    addArmaTexts(*terms, kind == 2 ? items : armaLast);
  }
  items.insert(items.end(), armaLast.begin(), armaLast.end());
  return true;
}

// Turns the coefficient texts into a list object that the caller owns. Null for an empty equation
// list as well as for an error, so the pending error tells the two apart.
std::unique_ptr<coef_list> RPNEquationList::coefficientList(int32_t kind) {
  if (threadErrorPending() || equations_.empty()) return nullptr;
  std::vector<std::string> items;
  if (!coefficientTexts(kind, items)) return nullptr;
  auto list = std::make_unique<coef_list>(30);
  for (const std::string& item : items) {
    (void)list->addSpecOrMember(vstring(item.c_str()), false, false, -1, false, 0);
    if (threadErrorPending()) return nullptr;
  }
  return list;
}

void RPNEquationList::setEvaluationModes(bool checked) {
  for (const auto& e : equations_) {
    if (threadErrorPending()) return;
    e->setEvaluationMode(checked);
  }
}

void RPNEquationList::evaluateArmaTermsAll(sample* smpl, int32_t option) {
  for (const auto& e : equations_) {
    if (threadErrorPending()) return;
    if (e->armaTerms() != nullptr) e->evaluateArmaTerms(smpl, option, nullptr);
  }
}

void RPNEquationList::bindAll() {
  for (const auto& e : equations_) {
    if (threadErrorPending()) return;
    e->bindData(false);
  }
}

// Compiles every form before it binds any, so a form that fails to compile ends the call with no
// data bound. Equations without an equals sign have no separate form and are passed over in the
// second loop.
void RPNEquationList::prepareResidualForms() {
  for (const auto& e : equations_) {
    if (ensureResidualForm(*e, compileContext_) == nullptr) return;
  }
  for (const auto& e : equations_) {
    if (threadErrorPending()) return;
    if (e->residualForm() != nullptr) e->residualForm()->bindData(false);
  }
}

// Evaluates the list at one observation, storing each value before the next equation runs, so the
// order of the list matters where one equation reads another's target. The data must have been
// bound.
void RPNEquationList::evaluateAt(int32_t t) {
  for (const auto& e : equations_) {
    if (threadErrorPending()) return;
    // Each equation starts with an empty string stack, so strings left by the one before do not
    // pile up.
    threadBlock().stringStackTop = -1;
    const double v = e->evaluateAt(t);
    double* target = e->targetData();
    if (target == nullptr) continue;
    if (e->targetKind() == rpn::op::kSeries) {
      // A series target takes the value at t. Other targets hold a single value, which each
      // further observation overwrites.
      target[t] = v;
    } else {
      *target = v;
    }
  }
}

// Evaluates one equation over the whole sample, in the way its target kind asks for. Series
// functions run before the binding, and the target is fetched after it. A series or text target
// without a sample is left alone.
void RPNEquationList::evaluateEquation(int32_t i, sample* smpl) {
  if (threadErrorPending()) return;
  RPNequation* e = at(i);
  e->evaluateSeriesFunctions();
  e->bindData(false);
  if (threadErrorPending()) return;
  nobject* target = e->dependentObject();
  switch (e->targetKind()) {
    case rpn::op::kSeries: {
      if (smpl == nullptr) return;
      chooseEvaluationMode(*e, *smpl);
      // Runs the observations in parts over the thread pool; dependents are told once, after the
      // parts have run.
      ThreadedRPNArrayEvalEqn task(smpl, e);
      (void)task.runParts();
      if (target != nullptr) target->notifyDependents(kUpdateValuesChanged, true);
      return;
    }
    case rpn::op::kCoef: {
      // A coefficient has no observations, so the equation is evaluated once, at 0, and the sample
      // plays no part.
      const double v = e->evaluateAt(0);
      if (double* out = e->targetData()) *out = v;
      if (target != nullptr) target->notifyDependents(kUpdateValuesChanged, true);
      return;
    }
    case rpn::op::kAlpha: {
      auto* texts = dynamic_cast<AlphaTextTarget*>(target);
      if (texts == nullptr || smpl == nullptr) return;
      // Texts are stored one observation at a time on the calling thread, and the string stack is
      // reset before each. A failed observation gets a default vstring in place of a result.
      for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
        if (!smpl->isIncluded(t)) continue;
        threadBlock().stringStackTop = -1;
        const double handle = e->evaluateAt(t);
        if (threadErrorPending()) {
          ThreadErrorScope keep;
          texts->storeTextAt(t, vstring());
        } else {
          texts->storeTextAt(t, RPNequation::resultText(handle));
        }
        target->notifyDependents(kUpdateValuesChanged, true);
      }
      return;
    }
    default:
      return;
  }
}

// By equation, each equation covers the whole sample before the next begins. Otherwise all
// equations run at one observation before moving to the next: two equations over observations 1
// and 2 run as first, second at 1, then first, second at 2. The second order suits equations that
// read each other's earlier values.
void RPNEquationList::evaluateAll(sample* smpl, bool byEquation) {
  if (byEquation) {
    for (int32_t i = 0; i < count() && !threadErrorPending(); ++i) evaluateEquation(i, smpl);
    return;
  }
  for (const auto& e : equations_) {
    if (threadErrorPending()) return;
    e->evaluateSeriesFunctions();
  }
  bindAll();
  if (smpl != nullptr) {
    // The mode depends on the equation's lags and leads against the sample, so it is set once here
    // and holds for the whole loop.
    for (const auto& e : equations_) chooseEvaluationMode(*e, *smpl);
    for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation() && !threadErrorPending(); ++t) {
      if (smpl->isIncluded(t)) evaluateAt(t);
    }
  }
  for (const auto& e : equations_) {
    // Notification waits until the loop is over, so dependents hear once per series and not once
    // per observation.
    if (nobject* target = e->dependentObject(); target != nullptr && e->targetKind() == rpn::op::kSeries) {
      target->notifyDependents(kUpdateValuesChanged, true);
    }
  }
}

// Row i of the result holds the columns j whose variable equation i reads at the lag recorded for
// it. With no variables given, the columns are the equations' own dependents, which makes the
// incidence square when each equation has one. A variable Y recorded at lag 0 is not matched by
// Y(-1), so lagged reads make no link between equations.
IncidenceStructure buildIncidence(RPNEquationList& list, const std::vector<ModelVariable>* variables, bool skipOwn) {
  IncidenceStructure out;
  std::vector<ModelVariable> own;
  if (variables == nullptr) {
    list.dependentVariables(own);
    variables = &own;
  }
  const int32_t columns = static_cast<int32_t>(variables->size());
  out.rows = list.count();
  out.columns = columns;
  // The table keys each variable's object by the bytes of the pointer held
  // in the variable list, which stays in place for the table's life.
  HashTable table;
  table.init(std::max(columns, 8));
  // Destroys the table on every way out, including the early return when an insertion fails.
  struct Release {
    HashTable& t;
    ~Release() { t.destroy(); }
  } release{table};
  for (int32_t j = 0; j < columns; ++j) {
    const nobject* const* key = &(*variables)[static_cast<size_t>(j)].object;
    int32_t inserted = 0;
    int32_t* value = table.insertValue(inserted, CountedBytes(reinterpret_cast<const char*>(key), sizeof(*key)));
    if (value == nullptr) return out;
    // A variable listed twice keeps the column of its first appearance.
    if (inserted != 0) *value = j;
  }
  std::vector<uint8_t> seen(static_cast<size_t>(columns), 0);
  std::vector<int32_t> row;
  for (int32_t i = 0; i < out.rows; ++i) {
    RPNequation* e = list.at(i);
    const RPNSeriesList& members = e->seriesList();
    row.clear();
    for (int32_t k = 0; k < members.count(); ++k) {
      const RPNSeriesMember& m = members.memberAt(k);
      const int32_t* col =
          table.findValue(CountedBytes(reinterpret_cast<const char*>(&m.object), sizeof(m.object)));
      if (col == nullptr) continue;
      const ModelVariable& v = (*variables)[static_cast<size_t>(*col)];
      // A name read several times gives one entry, so the row has no duplicate columns.
      if (v.lag != m.lag || seen[static_cast<size_t>(*col)] != 0) continue;
      // Without the diagonal an equation does not count as reading its own dependent. The entry
      // stays for an equation flagged kUnresolvedName.
      if (skipOwn && *col == i && (e->flags() & RPNequation::kUnresolvedName) == 0) continue;
      seen[static_cast<size_t>(*col)] = 1;
      row.push_back(*col);
    }
    // Resets just the marks this row set, so the work follows the length of the row and not the
    // number of columns.
    for (int32_t c : row) seen[static_cast<size_t>(c)] = 0;
    // Members come in the order of the compiled equation, while IncidenceStructure promises
    // ascending columns.
    std::sort(row.begin(), row.end());
    out.columnIndices.insert(out.columnIndices.end(), row.begin(), row.end());
    out.rowStarts.push_back(static_cast<int32_t>(out.columnIndices.size()));
  }
  return out;
}

}  // namespace tamrix
