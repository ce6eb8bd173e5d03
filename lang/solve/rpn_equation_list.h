#pragma once
// The compiled equations of a model, system or formula matrix: an owning
// list of expressions with what estimators and solvers derive from it (the
// dependent variables, the residual forms, evaluation over a sample on the
// pool), and the incidence of the equations on their variables that the
// block analysis reads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/solve/model_blocks.h"

namespace tamrix {

class FormulaMatrix;
class Matrix;
class RPNNameResolver;
class SparseJacobian;
class coef_list;
class RPNSeriesList;
class RPNequation;
class nobject;
class sample;
class vstring;

// A variable of a model: the object (series) and the lag at which its
// equation uses it.
struct ModelVariable {
  nobject* object = nullptr;
  int32_t lag = 0;
};

// The compiled equations of a model, system or formula matrix.
class RPNEquationList {
 public:
  // Flag of addEquationText: a text without "=" is taken as it is.
  static constexpr int32_t kAllowNoEquals = 0x1000;

  RPNEquationList();
  ~RPNEquationList();
  RPNEquationList(const RPNEquationList&) = delete;
  RPNEquationList& operator=(const RPNEquationList&) = delete;

  // The name resolution handed to the compiler for every equation and
  // derivative made from this list (null: the page alone).
  void setCompileContext(RPNNameResolver* context) { compileContext_ = context; }
  RPNNameResolver* compileContext() const { return compileContext_; }

  int32_t count() const { return static_cast<int32_t>(equations_.size()); }
  RPNequation* at(int32_t i) const { return equations_[static_cast<size_t>(i)].get(); }

  // Deletes every equation and the lists derived from them.
  void clear();
  // Deletes the last equation.
  void removeLast();
  void dropLast() { removeLast(); }
  // Exchanges the equations of slots i and j.
  void swapEntries(int32_t i, int32_t j);
  void exchange(int32_t i, int32_t j) { swapEntries(i, j); }
  // Compiles the text (upper-cased outside quotes) with the flags and the
  // compile context and appends it. Nothing on a break, a pending error or
  // an empty text; error 14 for a text without "=" unless kAllowNoEquals.
  // A failure carries " in " and the text's first 80 characters quoted.
  bool addEquationText(const vstring& text, int32_t flags);
  bool addText(const vstring& text, int32_t flags) { return addEquationText(text, flags); }
  void append(std::unique_ptr<RPNequation> equation);

  // One entry per equation: the first member of its series list (the
  // page's residual series skipped when it stands first), at its lag.
  void dependentVariables(std::vector<ModelVariable>& out) const;
  // Builds the dependent-variable list once; error 636 when it does not
  // have one entry per equation.
  bool ensureDependentList();
  const std::vector<ModelVariable>& dependentList() const { return dependents_; }
  // The series list of equation i or of its residual form (compiled when
  // missing); null on error.
  const RPNSeriesList* equationVariables(int32_t i, bool residual);
  // 1 when an equation uses the dependent of some equation at a negative lag.
  int32_t hasLaggedEndogenous();

  // 1 when some equation has ARMA terms.
  int32_t hasArmaTerms() const;
  // The texts of the coefficients the equations read ("C(2)", a scalar's
  // name), each once, in order; kind 2 puts each equation's ARMA terms ("AR(1)") after
  // its own references, kind 1 all of them after all references, kind 0
  // leaves them out. False on error (856 for ARMA terms without a term).
  [[nodiscard]] bool coefficientTexts(int32_t kind, std::vector<std::string>& out);
  // Those texts as a coefficient list, each added once. Null for no
  // equations and on error; ARMA terms enter only a list that has elements
  // for them.
  [[nodiscard]] std::unique_ptr<coef_list> coefficientList(int32_t kind);

  void setEvaluationModes(bool checked);
  void bindAll();
  // Builds the ARMA term values of every equation that has them from the
  // data the equations read now (option as RPNequation::evaluateArmaTerms),
  // stopping at a pending error.
  void evaluateArmaTermsAll(sample* smpl, int32_t option);
  // Every equation gets its residual form, compiled when missing, and all
  // of them are bound.
  void prepareResidualForms();

  // Fills the derivative expressions of the model's sparse Jacobian (rows
  // and columns in the block ordering) from symbolic derivatives of each
  // equation in implicit form; the derivatives the keep rule drops, and
  // rows whose text does not parse, are left to numeric differences. With
  // addFactors the dependent's add factors enter each derivative; with
  // substitute the coefficient-substituted text is differentiated.
  void buildSparseAnalyticJacobian(SparseJacobian& jacobian, const std::vector<int32_t>& ordering, bool addFactors,
                                   bool substitute);

  // The Jacobian of a system (system_jacobian.cpp): the derivatives of
  // every equation in residual form ("left - (right)", coefficients
  // substituted) by every dependent variable, in a formula matrix of n x n
  // cells. A derivative that is a number is always kept; with keepFormulas
  // the other ones too, else their cells are left to numeric differences.
  // Error 707 for a random-number function among the formulas.
  bool buildSystemJacobian(bool keepFormulas);
  // The Jacobian at t: the formulas evaluated, the cells without one by
  // numeric differences of the residual forms (error 633 when that fails).
  void evaluateSystemJacobian(int32_t t, double relativeStep, double minimumStep, bool centralOnly);
  // 1 when no cell changes across observations.
  int32_t jacobianIsConstant() const;
  // |determinant| of the evaluated Jacobian, NA without one.
  double jacobianDeterminant() const;
  // The evaluated Jacobian (null before buildSystemJacobian).
  const Matrix* jacobianMatrix() const;
  // Evaluates the cells computed once; 1 when any was.
  int32_t evaluateFixedJacobianCells();
  // Whether some cell has no formula.
  bool jacobianHasNumericCells() const { return jacobianToAnalyse_; }
  const FormulaMatrix* systemJacobian() const { return jacobian_.get(); }

  // Every equation evaluated at t into its target.
  void evaluateAt(int32_t t);
  // Equation i over the sample (null: the page's current sample); series
  // targets on the pool in parts of at least 200 observations.
  void evaluateEquation(int32_t i, sample* smpl);
  // The whole list over the sample: by equation, or observation by
  // observation with every equation at each.
  void evaluateAll(sample* smpl, bool byEquation);

 private:
  std::vector<std::unique_ptr<RPNequation>> equations_;
  std::vector<ModelVariable> dependents_;
  bool dependentsBuilt_ = false;
  RPNNameResolver* compileContext_ = nullptr;
  std::unique_ptr<FormulaMatrix> jacobian_;
  bool jacobianToAnalyse_ = false;
};

// The residual form of the equation ("left - (right)", the equation itself
// when it has no "="), compiled with the context when it has none; null on
// error.
RPNequation* ensureResidualForm(RPNequation& equation, RPNNameResolver* context);

// Whether a symbolic derivative of `nodes` nodes of an equation of
// `equationNodes` is kept as an expression: not an error, no unresolved
// name (bit 0 of the symbol flags), no derivative order or flag 0x80 in the
// function flags, at most 200 nodes and, past 30, at most three times the
// equation.
[[nodiscard]] bool keepsDerivative(bool isError, int32_t nodes, int32_t equationNodes, int32_t fnFlags,
                                   int32_t symFlags);

// The incidence of the equations on the variables: row i lists, ascending
// and once each, the columns whose object equation i reads at the lag
// under which the variable stands. Without a variable list the columns are
// the equations' own dependent variables. With skipOwn an equation's own
// column is left out unless the equation carries expression flag 0x2.
[[nodiscard]] IncidenceStructure buildIncidence(RPNEquationList& list, const std::vector<ModelVariable>* variables,
                                                bool skipOwn);

}  // namespace tamrix
