/*
 * Solves a model repeatedly with random innovations and posts the mean, standard deviation and
 * bounds of each tracked variable. The steps run in a fixed order and share one StochasticRun:
 * shocks and coefficient draws are set up, equations are rewritten to read innovation series, the
 * innovations' distribution is estimated from residuals, and solvers are bound. Each repetition
 * then fills those series, solves the active scenario and perhaps the alternate, and adds a
 * success to the running sums. A failing step skips the later ones, but the temporary series and
 * coefficient vectors are still removed.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/equation/simulation_coef.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/rpn_equation_list.h"
#include "lang/solve/rpn_solver.h"
#include "model/model.h"
#include "model/linked_coefficients.h"
#include "model/model_solve_run.h"
#include "model/quantile_filters.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/number_scan.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "stats/factor/factor_linear.h"

namespace tamrix {
namespace {

constexpr int32_t kBootstrapResiduals = 1778;

// The innovations of one repetition's observation: normal through the
// covariance's square root, or residuals drawn from the estimation sample.
struct InnovationDraw {
  int32_t n = 0;
  // Normal: n x r factor (row-major), F F' the covariance.
  std::vector<double> factor;
  // The rank may be below n when the covariance is singular; a draw then needs only rank normals
  // for its n innovations.
  int32_t rank = 0;
  // Bootstrap: one column of residuals an equation, their counts.
  bool bootstrap = false;
  // When true, each equation draws its own row from its own pool; otherwise one row serves all
  // equations.
  bool independent = false;
  // Indexed by equation, then by residual. For joint draws the columns have equal length, because
  // estimateInnovations drops a period with a missing residual; for independent draws they may
  // differ.
  std::vector<std::vector<double>> pool;
  std::vector<int32_t> counts;

  // Makes the n innovations of one observation. The method is const but advances the thread's
  // current generator, so the number and order of the calls fix the random sequence.
  void draw(std::vector<double>& out) const {
    // The zeros stand for equations that have no residuals to draw from: those get no innovation.
    out.assign(static_cast<size_t>(n), 0.0);
    RndGen& g = currentRandomGenerator();
    if (!bootstrap) {
      std::vector<double> z(static_cast<size_t>(rank));
      for (double& v : z) v = g.nextNormal();
      for (int32_t i = 0; i < n; ++i) {
        double e = 0;
        // Row i of the factor times the normals gives covariance F F'. For one equation with
        // variance 4 the factor is 2 in size, so a normal of 0.5 gives an innovation of size 1.
        for (int32_t j = 0; j < rank; ++j) e += factor[static_cast<size_t>(i) * rank + j] * z[static_cast<size_t>(j)];
        out[static_cast<size_t>(i)] = e;
      }
      return;
    }
    if (independent) {
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = counts[static_cast<size_t>(i)];
        // Scaling the uniform by the count and cutting it picks a row: 0.74 with 4 residuals gives
        // 2.96, so row 2. The index stays below the count as long as the uniform is below one.
        if (c > 0) out[static_cast<size_t>(i)] = pool[static_cast<size_t>(i)][static_cast<size_t>(std::floor(g.nextUniform() * c))];
      }
      return;
    }
    // The first count speaks for all equations, since joint columns are equally long.
    const int32_t c = counts.empty() ? 0 : counts[0];
    if (c <= 0) return;
    // One row for the whole observation keeps residuals of the same period together, and with them
    // the correlation between equations.
    const auto row = static_cast<size_t>(std::floor(g.nextUniform() * c));
    for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = pool[static_cast<size_t>(i)][row];
  }
};

// The square root of a positive semi-definite matrix (order n, column
// major): the leading eigenvectors scaled by the roots of their
// eigenvalues. Error 500 when no eigenvalue is positive.
bool psdSquareRoot(const std::vector<double>& s, int32_t n, std::vector<double>& factor, int32_t& rank) {
  std::vector<double> values;
  factorlinear::Matrix vectors;
  if (!factorlinear::symmetricEigen(s, n, true, values, vectors)) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  // Eigenvalues under this rounding level count as zero: for order 3 and a largest value of 4 it
  // is about 2.7e-15. Both this line and the count below need the values in descending order.
  const double tolerance = n * (values.empty() ? 0.0 : values[0]) * std::ldexp(1.0, -52);
  rank = 0;
  while (rank < n && values[static_cast<size_t>(rank)] >= tolerance && values[static_cast<size_t>(rank)] > 0) ++rank;
  // A covariance of zeros ends here, so a normal solve in which no equation has any variance stops
  // with an error.
  if (rank == 0) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("Matrix has rank 0\n"));
    return false;
  }
  factor.assign(static_cast<size_t>(n) * rank, 0.0);
  for (int32_t j = 0; j < rank; ++j) {
    // Scaling each eigenvector by the root of its eigenvalue makes F F' add up to the matrix
    // again, apart from the directions dropped as zero. The result is stored by rows, as draw
    // reads it.
    const double root = std::sqrt(values[static_cast<size_t>(j)]);
    for (int32_t i = 0; i < n; ++i)
      factor[static_cast<size_t>(i) * rank + j] = factorlinear::at(vectors, n, i, j) * root;
  }
  return true;
}

// A name no object of the page bears, for a series the solve owns.
std::string freeSeriesName(Page& page, const std::string& base) {
  // The name is not reserved: the caller has to create the object before asking again, or the same
  // name comes back. Each lookup also clears the thread's error, so nothing worth keeping may be
  // pending on entry.
  for (int32_t k = 1;; ++k) {
    const std::string name = base + std::to_string(k);
    const nobject* found = page.findObject(vstring(name.c_str()), 0, false);
    threadErrorClear();
    if (found == nullptr) return name;
  }
}

// Exogenous variables with an innovation standard deviation are read from
// working copies that each repetition shocks: for each solved scenario the
// variable moves the series the scenario reads it from (its own, or its
// override series) to the row's base slot, holds a working copy of it as
// the row's level and the deviation series (when one is named) in the row's
// deviation slot.
struct ExogenousShock {
  // Entry c of copies and of bases belongs to solved scenario c. Each repetition writes the base
  // plus a new shock into the copy, so shocks do not pile up from one repetition to the next.
  std::vector<series*> copies;
  std::vector<std::vector<double>> bases;
  // One value an observation, shared by the solved scenarios.
  std::vector<double> deviation;
};

// One coefficient vector of the solve's own for each linked object, filled
// by each repetition's draw and read by that object's equations.
struct CoefficientDraws {
  // Points into the coefficients that linkedDraws owns. It stays null when no equation of the
  // object was rewritten, and the repetitions then skip the entry.
  SimulationCoef* draws;
  coefficient* values;
};

// The tracked variables' accumulators: rows active, alternate and
// deviation, each with the sums, the sums of squares and a bounds filter as
// its tracking flags ask.
constexpr int32_t kRows = 3;
struct TrackedRow {
  // One entry for each solved observation, in the order of slots.
  std::vector<double> sum, sumsq;
  // The variable's bounds estimator of the row.
  QuantileFilter* filter = nullptr;
};
struct Tracked {
  // The position in endogenous and in vars, which run in parallel.
  size_t variable;
  const series* actual = nullptr;
  TrackedRow rows[kRows];
};

// Equations with ARMA terms turn their drawn innovations into error terms
// in a dynamic solve: e = u + sum of AR coefficients times lagged errors +
// sum of MA coefficients times lagged innovations, from zero lags at the
// start of each repetition.
struct ErrorStructure {
  // The place among the stochastic equations, as in shocks, not the place in the equation list.
  int32_t index = 0;
  const ARMAstruct* terms = nullptr;
  // Pairs of lag and coefficient, copied from terms. They go stale when the coefficients are drawn
  // again, until read is called.
  std::vector<std::pair<int32_t, double>> ar, ma;
  // The expanded lags and coefficients as the structure holds them now.
  void read() {
    ar.clear();
    ma.clear();
    for (int32_t i = 0; i < terms->expandedArCount(); ++i) ar.emplace_back(terms->lag(i), terms->coefficient(i));
    for (int32_t i = 0; i < terms->expandedMaCount(); ++i) {
      // The structure lists its AR entries first: with two of them the first MA entry is at
      // position 2.
      const int32_t at = terms->expandedArCount() + i;
      ma.emplace_back(terms->lag(at), terms->coefficient(at));
    }
  }
};

}  // namespace

// Chooses the observations from which the residuals are taken. A text set by the user wins;
// otherwise it is the page from its first observation to the one before the solve begins, provided
// at least ten lie there. A solve starting at index 40 uses 0 to 39, one starting at index 6 falls
// back to @ALL.
std::string Model::innovationSampleText() {
  if (!solveSpec.innovationSampleText.isEmpty()) return std::string(solveSpec.innovationSampleText.view());
  Page* page = currentPage();
  if (page == nullptr) return "@ALL";
  std::string text(solveSpec.sampleText.view());
  if (trimmedText(text, BlankSet::kSpaceTab).empty()) text = std::string(page->currentSampleText().view());
  const std::vector<std::string> w = whitespaceWords(text);
  // Stays -1 when the sample text is empty or its first word cannot be read, which leads to @ALL
  // below.
  int32_t b = -1;
  if (!w.empty()) {
    sample first(page, -1, nullptr);
    // The first word is given as both start and end, making a sample of one date whose index is
    // the start of the solve.
    first.setFromText(vstring((w[0] + " " + w[0]).c_str()), 0, false);
    if (!threadErrorPending()) b = first.firstObservation();
    threadErrorClear();
  }
  if (b < 10) return "@ALL";
  return std::string(page->structure().obsLabel(0, false).view()) + "  " +
         std::string(page->structure().obsLabel(b - 1, false).view());
}

// What the steps of a stochastic solve hand on to each other.
struct Model::StochasticRun {
  Page* page = nullptr;
  Scenario* active = nullptr;
  Scenario* alternate = nullptr;
  // The alternate is solved along, with the same draws, when asked for; the
  // first scenario is the actuals themselves and is not solved.
  bool withAlternate = false;
  bool solveAlternate = false;
  std::vector<Scenario*> solvedScenarios;
  // Entry e belongs to equation e of the list, so a rewritten equation has to go back to the
  // position of the old one.
  std::vector<ModelVariable> deps;
  // Each stochastic equation reads its innovation from a series of the
  // solve's own, removed again at the end.
  std::vector<std::string> shockNames;
  std::vector<std::string> coefficientNames;
  // Runs in parallel with shockNames, shocks and shockEquations: entry k of each describes
  // stochastic equation k, and shockEquations gives its position in the equation list.
  std::vector<std::string> stochasticNames;
  std::vector<series*> shocks;
  std::vector<int32_t> shockEquations;
  std::vector<std::string> shockedNames;
  std::vector<ExogenousShock> exogenousShocks;
  std::vector<std::string> coefficientNotes;
  std::vector<LinkedCoefficientDraw> linkedDraws;
  // Parallel to linkedDraws, one entry an object, so several equations of one object share a
  // vector.
  std::vector<CoefficientDraws> drawingEquations;
  // Positions in the equation list of equations whose ARMA term must be evaluated again after each
  // coefficient draw.
  std::vector<int32_t> drawnArmaEquations;
  std::vector<std::string> noActuals;
  std::vector<std::string> actualsNotes;
  int32_t n = 0;  // stochastic equations
  bool verbose = false;
  // The preparation's lines, which follow the run's heading.
  std::vector<std::string> preparation;
  InnovationDraw innovations;
  // The solving.
  std::unique_ptr<ModelSolveRun> run;
  std::vector<std::string> endogenous;
  std::unique_ptr<RPNsolver> solver;
  std::unique_ptr<RPNsolver> alternateSolver;
  std::vector<series*> vars;
  std::vector<series*> alternateVars;
  // Tells whose series the run points at now, and so whether a repetition must bind again or can
  // just restore values.
  bool boundToActive = true;
  // The sequence in which observations are solved; the draws are indexed by it. slots holds the
  // included observations in ascending order, and the sums, the filters and the repetitions page
  // are indexed by that.
  std::vector<int32_t> order;
  std::vector<int32_t> slots;
  // Starting values by variable and observation, for resetting without a new binding.
  std::vector<std::vector<double>> start;
  bool rowOn[kRows] = {};
  bool rowSD[kRows] = {};
  bool rowBounds[kRows] = {};
  std::vector<Tracked> tracked;
  std::vector<ErrorStructure> errorStructures;
  // The repetitions page's series of the tracked variables.
  std::vector<series*> repetitionSeries;
  std::vector<series*> repetitionAlternateSeries;
  // Counts the repetitions accumulated so far. It is also the zero-based number of the next one on
  // the repetitions page and the divisor of the means.
  int32_t successes = 0;

  void note(const std::string& line) { preparation.push_back(line); }
};

// Estimates the memory of the exact filters, so r must already hold the endogenous names and the
// slots. A spec that asks for exact quantiles gets them without regard to the budget.
bool Model::exactBoundsFit(const StochasticRun& r, const std::vector<std::string>& trackedNames,
                           const bool* rowBounds) const {
  if (solveSpec.exactQuantiles != 0) return true;
  // The exact filter keeps both tails of every slot: 2k values, k the
  // share ciTail / 2 of the repetitions.
  const double tracked = solveSpec.trackAll != 0 ? static_cast<double>(r.endogenous.size())
                                                 : static_cast<double>(trackedNames.size());
  double rows = 0;
  for (int32_t row = 0; row < kRows; ++row) rows += rowBounds[row] ? 1 : 0;
  // With a ciTail of 0.05 and 1000 repetitions this is 25.5 rounded up to 26. One variable with
  // one bounds row over 40 observations then takes 40 * 2 * 26 * 8 = 16640 bytes.
  const double k = std::ceil(solveSpec.ciTail / 2 * solveSpec.repetitions + 0.5);
  return tracked * rows * static_cast<double>(r.slots.size()) * 2 * k * sizeof(double) <= kExactBoundsBudget;
}

void Model::solveStochastic(const vstring& sampleText) {
  StochasticRun r;
  r.page = currentPage();
  if (r.page == nullptr) return;
  r.active = scenarios.active;
  if (r.active == nullptr) {
    resetParsedState();
    return;
  }
  // The chain stops at the first step that fails. The order matters: the residuals need both the
  // rewritten equations and the sample, the solvers need the compiled equations, and the
  // repetitions page needs the tracked variables and slots.
  const bool ready = prepareStochasticShocks(r) && rewriteStochasticEquations(r) && prepareSample(sampleText) &&
                     estimateInnovations(r) && prepareStochasticSolvers(r) && prepareRepetitionPage(r);
  if (ready) {
    runStochasticRepetitions(r);
    postStochasticStatistics(r);
    ThreadErrorScope keep;
    r.solver.reset();
    r.alternateSolver.reset();
  }
  endStochasticRun(r);
}

void Model::endStochasticRun(StochasticRun& r) {
  ThreadErrorScope keep;
  // The names were recorded as soon as each object existed, so a run that failed halfway through
  // the rewriting is cleaned up as well.
  for (const std::string& name : r.shockNames)
    (void)r.page->deleteObjectByName(vstring(name.c_str()), typecode::kSeries, false);
  for (const std::string& name : r.coefficientNames)
    (void)r.page->deleteObjectByName(vstring(name.c_str()), typecode::kCoefficientVector, false);
  threadErrorClear();
  releaseSolveSamples();
  // The rewritten equations still name the series and vectors deleted above, so the parsed state
  // cannot serve another solve.
  resetParsedState();
  messageLog.endRun();
}

bool Model::prepareStochasticShocks(StochasticRun& r) {
  Page* page = r.page;
  r.alternate = scenarios.alternate;
  // A missing alternate, or one that is the active scenario itself, is treated as if none had been
  // asked for.
  r.withAlternate = solveSpec.trackFlags[SolveSpec::kSolveAlternate] != 0 && r.alternate != nullptr &&
                    r.alternate != r.active;
  r.solveAlternate = r.withAlternate && scenarios.indexOf(r.alternate) != 0;
  r.solvedScenarios = {r.active};
  if (r.solveAlternate) r.solvedScenarios.push_back(r.alternate);
  equations().dependentVariables(r.deps);
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  for (const auto& [variable, text] : innovationTexts()) {
    // Innovation settings of variables that are not among the model's other variables are passed
    // over, as are those without a series on the page.
    if (std::find(others.begin(), others.end(), variable) == others.end()) continue;
    const auto* actual = dynamic_cast<const series*>(page->findObject(vstring(variable.c_str()), typecode::kSeries, false));
    threadErrorClear();
    if (actual == nullptr) continue;
    ExogenousShock shock;
    ModSeries* v = variableList().findOrAdd(variable);
    if (v->kind == ModSeries::kUnassigned) v->kind = ModSeries::kExogenous;
    v->innovationText = text;
    for (const Scenario* scenario : r.solvedScenarios) {
      // The base slot is 0 for the active scenario and 6 for the alternate. The copy's source is
      // then held at 1 or 7 and the deviation series at 2 or 8.
      const int32_t row = scenario == r.active ? 0 : 6;
      const bool overridden = scenarioOverrides(scenario, variable);
      series* copy = v->prepareExogenousInputs(row, overridden);
      if (copy == nullptr) return false;
      const series* base = v->held(row + 1);
      std::vector<double> values;
      // The unshocked values are kept apart from the copy, which the repetitions overwrite.
      for (int32_t t = 0; t < copy->obsCount(); ++t) values.push_back(base->valueAt(t));
      shock.copies.push_back(copy);
      shock.bases.push_back(std::move(values));
      // Filled once, while the first solved scenario is handled. A held deviation series gives its
      // value for each observation; otherwise the number in the text serves throughout.
      if (shock.deviation.empty()) {
        const char* end = nullptr;
        const double number = scanCNumber(text.c_str(), &end);
        const series* deviation = v->held(row + 2);
        for (int32_t t = 0; t < actual->obsCount(); ++t)
          shock.deviation.push_back(deviation != nullptr ? deviation->valueAt(t) : number);
      }
    }
    r.shockedNames.push_back(variable);
    r.exogenousShocks.push_back(std::move(shock));
  }
  // Linked estimated equations draw their coefficients in each repetition
  // when the solve accounts for coefficient uncertainty; the vectors outlive
  // the equations that read them.
  if (solveSpec.coefUncertainty != 0) r.linkedDraws = linkedCoefficientDraws(*this, r.coefficientNotes);
  // Null entries mark objects for which no equation has been rewritten yet.
  r.drawingEquations.assign(r.linkedDraws.size(), CoefficientDraws{nullptr, nullptr});
  return true;
}

// Recompiles equations so that the solve can disturb them: a stochastic Y = X becomes Y =
// (X)+INNOV_1, and drawn coefficients are read from a vector on the page. This must precede
// estimateInnovations, which takes its residuals from the rewritten equations.
bool Model::rewriteStochasticEquations(StochasticRun& r) {
  Page* page = r.page;
  RPNEquationList& list = equations();
  for (int32_t e = 0; e < list.count() && static_cast<size_t>(e) < r.deps.size(); ++e) {
    RPNequation& old = *list.at(e);
    const std::string endogenousName = asciiUpperCopy(r.deps[static_cast<size_t>(e)].object->name());
    size_t object = 0;
    const std::string* linkedText = nullptr;
    for (; object < r.linkedDraws.size() && linkedText == nullptr; ++object)
      for (const auto& [endogenous, text] : r.linkedDraws[object].lines)
        if (endogenous == endogenousName) linkedText = &text;
    // The search loop steps object once more after a match, so it is stepped back to the entry
    // that matched.
    SimulationCoef* coefficients = linkedText != nullptr ? r.linkedDraws[--object].coefficients.get() : nullptr;
    std::string drawnText;
    if (coefficients != nullptr) {
      CoefficientDraws& target = r.drawingEquations[object];
      // The first equation of a linked object creates the vector, filled with the coefficients as
      // they stand; later equations of that object reuse it.
      if (target.values == nullptr) {
        const std::string vectorName = freeSeriesName(*page, "SIMCOEF_");
        target.values = coefficient::constructNamed(vstring(vectorName.c_str()), coefficients->elementCount(), true, true);
        if (target.values == nullptr) return false;
        r.coefficientNames.push_back(vectorName);
        target.draws = coefficients;
        for (int32_t k = 0; k < coefficients->elementCount(); ++k) target.values->elements()[k] = coefficients->elements()[k];
      }
      const std::string vectorName(target.values->name());
      drawnText = *linkedText;
      for (int32_t k = 1; k <= coefficients->elementCount(); ++k) {
        const std::string from = "@COEF(" + std::to_string(k) + ")";
        const std::string to = vectorName + "(" + std::to_string(k) + ")";
        // @COEF(2) becomes SIMCOEF_1(2), for example. The closing bracket in the search text keeps
        // @COEF(1) from matching @COEF(12), and the search resumes behind the inserted text.
        for (size_t at = drawnText.find(from); at != std::string::npos; at = drawnText.find(from, at + to.size()))
          drawnText.replace(at, from.size(), to);
      }
    }
    SpecStatementParts parts;
    // An equation that does not split into two sides around an equals sign stays as it is and
    // receives no innovation.
    if (!splitSpecStatement(old.text(), parts) || !parts.hasEquals) continue;
    if (coefficients != nullptr) {
      // The drawn coefficients enter the right side and the ARMA term; the
      // term's values are made again from each repetition's draw.
      if (!splitSpecStatement(vstring(drawnText.c_str()), parts) || !parts.hasEquals) continue;
      if (!parts.bracket.isEmpty()) r.drawnArmaEquations.push_back(e);
    }
    const std::string right(parts.right.view());
    // An equation whose variable the page holds no series of has no
    // residuals to draw innovations from: it is stochastic only with a
    // standard deviation of its own that scales normal innovations.
    bool identity = old.isIdentity();
    if (!identity && isModelVariable(r.deps[static_cast<size_t>(e)].object)) {
      const auto sd = innovationSDs().find(endogenousName);
      const bool indexed = solveSpec.innovationMethod != 1 && solveSpec.scaleVariances != 0 &&
                           sd != innovationSDs().end() && !isNA(sd->second);
      r.noActuals.push_back(endogenousName);
      // The note is left out only when the deviation is usable and the covariance is diagonal
      // anyway, because then nothing changes for the equation.
      if (!indexed || solveSpec.diagonalCovariance == 0)
        r.actualsNotes.push_back("\tActuals for " + endogenousName + " not found - " +
                                 (indexed ? "Cross equation covariances set to zero" : "Equation treated as non-stochastic"));
      identity = !indexed;
    }
    // An equation with neither an innovation nor drawn coefficients needs no new text.
    if (identity && coefficients == nullptr) continue;
    std::string text = std::string(parts.left.view()) + " = ";
    if (identity) {
      text += right;
    } else {
      const std::string name = freeSeriesName(*page, "INNOV_");
      series* shock = series::constructNamed(vstring(name.c_str()), true, true, 0);
      if (shock == nullptr) return false;
      // A zero innovation leaves the equation's value as it was. The residuals are evaluated
      // through this text before the first draw, so the series must hold numbers by then.
      for (int32_t t = 0; t < shock->obsCount(); ++t) (void)shock->setValueAt(t, 0.0);
      r.shockNames.push_back(name);
      r.shocks.push_back(shock);
      r.shockEquations.push_back(e);
      r.stochasticNames.push_back(endogenousName);
      // The brackets keep the right side together whatever operators it contains.
      text += "(" + right + ")+" + name;
    }
    // A bracketed ARMA term is joined to the right side by "+".
    if (!parts.bracket.isEmpty()) text += " + [" + std::string(parts.bracket.view()) + "]";
    auto fresh = std::make_unique<RPNequation>();
    fresh->setParameterVector(old.parameterCount(), old.parameterVector());
    // The flag comes from the old equation, not from the local identity, which may be true merely
    // because the variable has no actuals.
    fresh->setIdentity(old.isIdentity());
    vstring upper;
    upper.assignUpperOutsideQuotes(text.c_str());
    if (!compileExpression(*fresh, upper, rpncompile::kModelEquation, list.compileContext())) return false;
    // The new equation is appended, swapped into position e, and the old one, now last, is
    // removed. Positions stay the same, which deps and shockEquations depend on; old must not be
    // used after this.
    list.append(std::move(fresh));
    list.swapEntries(e, list.count() - 1);
    list.removeLast();
  }
  r.n = static_cast<int32_t>(r.shocks.size());
  return true;
}

// Leaves in r.innovations either pools of residuals or the factor of their covariance, ready for
// draw. The shock series are still zero at this point, so the residuals measure the equations' own
// misfit.
bool Model::estimateInnovations(StochasticRun& r) {
  RPNEquationList& list = equations();
  const int32_t n = r.n;
  // ARMA terms read the disturbances of the actuals, forecast from the
  // start of a dynamic solve; the drawn innovations go through the error
  // structure on top of them.
  if (list.hasArmaTerms() != 0) {
    list.evaluateArmaTermsAll(solveSample_.get(), solveSpec.dynamic != 0 ? 1 : 0);
    if (threadErrorPending()) return false;
  }
  r.verbose = solveSpec.verbose != 0;
  const bool verbose = r.verbose;

  // The residuals at the actuals over the estimation sample.
  const std::string estimationText = innovationSampleText();
  if (verbose) {
    std::string line = "Calculating";
    if (solveSpec.diagonalCovariance != 0) line += " Diagonal";
    line += solveSpec.innovationMethod == 1 ? " Bootstrap Innovations" : " Innovation Covariance Matrix";
    r.note(line);
    r.note("\tSample: " + estimationText);
    for (const std::string& line : r.actualsNotes) r.note(line);
  }
  sample estimation(r.page, -1, nullptr);
  estimation.setFromText(vstring(estimationText.c_str()), 0, false);
  if (threadErrorPending()) return false;
  std::vector<RPNequation*> residuals;
  for (const int32_t e : r.shockEquations) {
    RPNequation* residual = ensureResidualForm(*list.at(e), list.compileContext());
    if (residual == nullptr) return false;
    residual->bindData(true);
    residual->setEvaluationMode(true);
    residuals.push_back(residual);
  }
  // The residual forms leave out an equation's ARMA term: the innovation
  // is the residual less the term's value.
  std::vector<const ARMAstruct*> residualTerms;
  for (const int32_t e : r.shockEquations) residualTerms.push_back(list.at(e)->armaTerms());
  const auto residualAt = [&](int32_t i, int32_t t) {
    double v = residuals[static_cast<size_t>(i)]->evaluateAt(t);
    // An observation that cannot be evaluated counts as missing, and its error is cleared so that
    // the rest of the sample is still read.
    if (threadErrorPending()) {
      threadErrorClear();
      return NA;
    }
    if (const ARMAstruct* terms = residualTerms[static_cast<size_t>(i)]; terms != nullptr && !isNA(v)) {
      const double term = terms->termValueAt(t);
      v = isNA(term) ? NA : v - term;
    }
    return v;
  };
  InnovationDraw& innovations = r.innovations;
  innovations.n = n;
  if (solveSpec.innovationMethod == 1) {
    innovations.bootstrap = true;
    innovations.independent = solveSpec.diagonalCovariance != 0;
    innovations.pool.assign(static_cast<size_t>(n), {});
    size_t longest = 0;
    for (int32_t t = estimation.firstObservation(); t <= estimation.lastObservation(); ++t) {
      if (!estimation.isIncluded(t)) continue;
      std::vector<double> row(static_cast<size_t>(n));
      bool any = false;
      for (int32_t i = 0; i < n; ++i) {
        row[static_cast<size_t>(i)] = residualAt(i, t);
        // Here the multiplier scales the residuals themselves; with normal innovations it scales
        // the covariance.
        if (!isNA(row[static_cast<size_t>(i)])) row[static_cast<size_t>(i)] *= solveSpec.covarianceMultiplier;
        any = any || isNA(row[static_cast<size_t>(i)]);
      }
      // Joint draws keep a period's residuals together: a period with one
      // missing is left out.
      if (!innovations.independent && any) continue;
      for (int32_t i = 0; i < n; ++i) {
        if (isNA(row[static_cast<size_t>(i)])) continue;
        innovations.pool[static_cast<size_t>(i)].push_back(row[static_cast<size_t>(i)]);
        longest = std::max(longest, innovations.pool[static_cast<size_t>(i)].size());
      }
    }
    // At least one equation needs two residuals. Joint draws have equally long pools, so there the
    // test speaks for all equations.
    if (longest <= 1) {
      threadErrorSetWithTexts(kBootstrapResiduals, vstring(),
                              vstring(("Residual count = " + std::to_string(longest) + " - ").c_str()));
      return false;
    }
    for (int32_t i = 0; i < n; ++i) {
      const auto c = static_cast<int32_t>(innovations.pool[static_cast<size_t>(i)].size());
      // With independent draws an equation with fewer than two residuals gets a count of 0, and
      // draw then leaves its innovation at zero.
      innovations.counts.push_back(innovations.independent && c < 2 ? 0 : c);
      if (verbose && innovations.independent && c < 2)
        r.note("\tInsufficient " + r.stochasticNames[static_cast<size_t>(i)] +
               " residuals - Equation treated as non-stochastic");
    }
    if (verbose) {
      r.note("\t" + std::to_string(longest) + " residuals per equation calculated for bootstrap");
      r.note("");
    }
  } else if (n > 0) {
    // Only the lower triangle is filled, stored by rows: row i, column j with j at most i.
    std::vector<double> cov(static_cast<size_t>(n) * n, 0.0);
    std::vector<int32_t> counts(static_cast<size_t>(n), 0);
    for (int32_t t = estimation.firstObservation(); t <= estimation.lastObservation(); ++t) {
      if (!estimation.isIncluded(t)) continue;
      std::vector<double> u(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        u[static_cast<size_t>(i)] = residualAt(i, t);
        if (!isNA(u[static_cast<size_t>(i)])) ++counts[static_cast<size_t>(i)];
      }
      for (int32_t i = 0; i < n; ++i) {
        if (isNA(u[static_cast<size_t>(i)])) continue;
        for (int32_t j = 0; j <= i; ++j) {
          // A cross product needs both residuals of the period, so equations with gaps still
          // contribute where they overlap. A diagonal covariance skips the cross products
          // altogether.
          if (isNA(u[static_cast<size_t>(j)]) || (i != j && solveSpec.diagonalCovariance != 0)) continue;
          cov[static_cast<size_t>(i) * n + j] += u[static_cast<size_t>(i)] * u[static_cast<size_t>(j)];
        }
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        // The divisor is the larger of the two counts, not the number of shared periods: with 40
        // and 30 residuals the sum is divided by 40. No mean is taken off, and a count of one or
        // none gives 0.
        const int32_t c = std::max(counts[static_cast<size_t>(i)], counts[static_cast<size_t>(j)]);
        double& v = cov[static_cast<size_t>(i) * n + j];
        v = c > 1 ? v / c : 0.0;
      }
      // With scaling on, the loop below writes its own notes, so this one is limited to unscaled
      // matrices.
      if (verbose && solveSpec.scaleVariances == 0 && counts[static_cast<size_t>(i)] < 2)
        r.note("\tInsufficient " + r.stochasticNames[static_cast<size_t>(i)] +
               " innovations - Equation treated as non-stochastic");
    }
    if (solveSpec.scaleVariances != 0) {
      // A weight of 1 leaves the equation's row and column as estimated.
      std::vector<double> weight(static_cast<size_t>(n), 1.0);
      for (int32_t i = 0; i < n; ++i) {
        const auto it = innovationSDs().find(r.stochasticNames[static_cast<size_t>(i)]);
        double& v = cov[static_cast<size_t>(i) * n + i];
        if (it != innovationSDs().end() && !isNA(it->second)) {
          const double sd = it->second;
          // There is practically no estimated variance to scale, so the given one is put in
          // directly and the weight stays 1. The equation is then stochastic through its own
          // deviation alone.
          if (v < 1e-10) {
            v = sd * sd;
            if (verbose && solveSpec.diagonalCovariance == 0 &&
                std::find(r.noActuals.begin(), r.noActuals.end(), r.stochasticNames[static_cast<size_t>(i)]) ==
                    r.noActuals.end())
              r.note("\tInsufficient " + r.stochasticNames[static_cast<size_t>(i)] +
                     " innovations - Cross equation covariances set to zero");
          } else {
            // The weight brings the variance to the given one: with an estimate of 4 and a
            // deviation of 3 it is 1.5, and 4 * 1.5 * 1.5 = 9.
            weight[static_cast<size_t>(i)] = sd / std::sqrt(v);
          }
        } else if (v < 1e-10 && verbose) {
          r.note("\tInsufficient " + r.stochasticNames[static_cast<size_t>(i)] +
                 " innovations - Equation treated as non-stochastic");
        }
      }
      // Weighting both the row and the column changes the variances but keeps the correlations
      // between equations.
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j <= i; ++j) cov[static_cast<size_t>(i) * n + j] *= weight[static_cast<size_t>(i)] * weight[static_cast<size_t>(j)];
      if (verbose) r.note("\tMatrix scaled to equation specified variances");
    }
    if (solveSpec.covarianceMultiplier > 0 && solveSpec.covarianceMultiplier != 1.0) {
      for (double& v : cov) v *= solveSpec.covarianceMultiplier;
      if (verbose) r.note("\tMatrix multiplied by " + numberText(solveSpec.covarianceMultiplier));
    }
    if (verbose) r.note("");
    // The lower triangle mirrored into a full matrix.
    std::vector<double> full(static_cast<size_t>(n) * n);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        full[static_cast<size_t>(i) + static_cast<size_t>(j) * n] =
            cov[static_cast<size_t>(std::max(i, j)) * n + std::min(i, j)];
    if (!psdSquareRoot(full, n, innovations.factor, innovations.rank)) return false;
  }
  for (const std::string& line : r.coefficientNotes) r.note(line);
  return true;
}

bool Model::prepareStochasticSolvers(StochasticRun& r) {
  // The solve reads the solved scenarios' series and solves in working
  // copies of their level series: a stochastic solve keeps its statistics,
  // not its levels.
  r.run = std::make_unique<ModelSolveRun>(*this);
  ModelSolveRun& run = *r.run;
  // Registered before any scenario is bound, so that the bindings find the copies that the
  // repetitions shock.
  for (const std::string& name : r.shockedNames) run.readFromWorkingCopy(name);
  std::vector<std::string> others;
  collectVariables(r.endogenous, others);
  if (!bindStochasticScenario(r, *r.active)) return false;
  // Each solved scenario has a solver prepared with its own series.
  r.solver = createModelSolver(solveSpec.solverKind, run);
  if (r.solver == nullptr || threadErrorPending()) return false;
  // The working series change with the binding, so the active scenario's are taken before the
  // alternate is bound.
  r.vars = run.working();
  if (r.solveAlternate) {
    if (!bindStochasticScenario(r, *r.alternate)) return false;
    r.alternateSolver = createModelSolver(solveSpec.solverKind, run);
    if (r.alternateSolver == nullptr || threadErrorPending()) return false;
    r.alternateVars = run.working();
  }
  // The scenario bound last is the alternate when there is one to solve, so the first repetition
  // has to bind the active one again.
  r.boundToActive = !r.solveAlternate;
  const sample& s = *solveSample_;
  r.solver->setSolveSampleLast(s.lastObservation());
  if (r.alternateSolver != nullptr) r.alternateSolver->setSolveSampleLast(s.lastObservation());
  r.order = visitOrder(s, solveSpec.dynamic != 0);
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t)
    if (s.isIncluded(t)) r.slots.push_back(t);
  r.start.resize(r.vars.size());
  for (size_t i = 0; i < r.vars.size(); ++i)
    for (int32_t t = 0; t < r.vars[i]->obsCount(); ++t) r.start[i].push_back(r.vars[i]->valueAt(t));

  const std::vector<std::string> trackedNames = whitespaceWords(asciiUpperCopy(solveSpec.trackedList.view()));
  const auto& flags = solveSpec.trackFlags;
  // The active row is always on. The alternate row needs an alternate that is solved, while the
  // deviation row also works with the first scenario, whose values are the actuals.
  const bool rowOn[kRows] = {true, r.solveAlternate && flags[3] != 0, r.withAlternate && flags[6] != 0};
  const bool rowSD[kRows] = {flags[1] != 0, flags[4] != 0, flags[7] != 0};
  const bool rowBounds[kRows] = {flags[2] != 0, flags[5] != 0, flags[8] != 0};
  std::copy(std::begin(rowOn), std::end(rowOn), r.rowOn);
  std::copy(std::begin(rowSD), std::end(rowSD), r.rowSD);
  std::copy(std::begin(rowBounds), std::end(rowBounds), r.rowBounds);
  // The choice between exact and approximate filters is made once and holds for all variables and
  // rows of this run.
  const bool approximate = !exactBoundsFit(r, trackedNames, rowBounds);
  if (std::any_of(std::begin(rowBounds), std::end(rowBounds), [](bool b) { return b; }))
    r.note(approximate ? "Bounds: reduced-memory approximation of the quantiles"
                       : "Bounds: exact quantiles of all repetitions");
  for (size_t i = 0; i < r.endogenous.size() && i < r.vars.size(); ++i) {
    if (solveSpec.trackAll == 0 &&
        std::find(trackedNames.begin(), trackedNames.end(), r.endogenous[i]) == trackedNames.end())
      continue;
    Tracked t;
    t.variable = i;
    // May stay null. It supplies the alternate's values when the alternate is the first scenario,
    // and the values before the sample when the means are posted.
    t.actual = dynamic_cast<const series*>(r.page->findObject(vstring(r.endogenous[i].c_str()), typecode::kSeries, false));
    threadErrorClear();
    for (int32_t row = 0; row < kRows; ++row) {
      if (!rowOn[row]) continue;
      t.rows[row].sum.assign(r.slots.size(), 0.0);
      t.rows[row].sumsq.assign(r.slots.size(), 0.0);
      ModSeries* var = variableList().findOrAdd(r.endogenous[i]);
      // A filter left by an earlier run is dropped even when the row asks for no bounds now. The
      // variable owns the filter; the tracked row only points at it.
      var->boundFilters[row].reset();
      if (rowBounds[row]) {
        // Half the tail goes to each side: a ciTail of 0.05 puts 0.025 below the lower bound and
        // 0.025 above the upper.
        var->boundFilters[row] = makeQuantileFilter(approximate, static_cast<int32_t>(r.slots.size()),
                                                    solveSpec.ciTail / 2, solveSpec.repetitions);
        t.rows[row].filter = var->boundFilters[row].get();
      }
    }
    r.tracked.push_back(std::move(t));
  }

  // In a static solve no structures are made, so the drawn innovations enter the equations
  // unchanged.
  if (solveSpec.dynamic != 0) {
    for (int32_t k = 0; k < r.n; ++k) {
      const ARMAstruct* terms = equations().at(r.shockEquations[static_cast<size_t>(k)])->armaTerms();
      if (terms == nullptr) continue;
      ErrorStructure structure;
      structure.index = k;
      structure.terms = terms;
      structure.read();
      r.errorStructures.push_back(std::move(structure));
    }
  }
  return true;
}

bool Model::bindStochasticScenario(StochasticRun& r, const Scenario& scenario) {
  return r.run->bindScenario(scenario) && r.run->setExcludes(scenario);
}

bool Model::prepareRepetitionPage(StochasticRun& r) {
  // The repetitions page: every successful repetition's values of the
  // tracked variables, repetition after repetition, identified by REPID
  // and OBSID.
  const std::string repetitionPage = trimmedText(solveSpec.repetitionPageName.view(), BlankSet::kSpaceTab);
  // The current page is its workbook's mirror of the active page; the page
  // itself comes back active afterwards.
  workfile* mirror = activePage();
  workbook* book = mirror != nullptr ? dynamic_cast<workbook*>(mirror) : nullptr;
  if (book == nullptr && mirror != nullptr) book = mirror->workbookOf();
  workfile* solvePage = book != nullptr ? book->currentPage() : nullptr;
  // Without a page name or a workbook there is nothing to prepare, which is no failure. The lists
  // of repetition series stay empty, and accumulateRepetition then saves nothing.
  if (repetitionPage.empty() || book == nullptr || solvePage == nullptr) return true;
  const int32_t repetitions = solveSpec.repetitions;
  const vstring name(asciiUpperCopy(repetitionPage).c_str());
  // The page being solved is not deleted even when it bears the requested name.
  if (solveSpec.replaceRepetitionPage != 0 && book->findPageByName(name) != nullptr &&
      book->findPageByName(name) != solvePage) {
    (void)book->deletePage(name, false);
    threadErrorClear();
  }
  const auto per = static_cast<int32_t>(r.slots.size());
  // The page has one row for each repetition and solved observation: 1000 repetitions of 40
  // observations make 40000 rows.
  if (createUndatedPage(book, repetitions * per, 0, name, vstring()) == nullptr || threadErrorPending()) {
    if (book->currentPage() != solvePage) book->activatePage(solvePage);
    return false;
  }
  // The new page is the current one from here until the solve page is activated again, and the
  // series constructed in between belong to it.
  workfile* madePage = book->currentPage();
  series* repid = series::constructNamed(vstring("REPID"), true, true, 0);
  series* obsid = series::constructNamed(vstring("OBSID"), true, true, 0);
  const bool dated = solvePage->structure().calendar().frequencyCode() != kUndatedCode;
  // The row is the repetition times the observations each has, plus the slot: with 40
  // observations, row 85 is slot 5 of the third repetition. The identifiers are written for the
  // full number, even if the solve ends early.
  for (int32_t rep = 0; rep < repetitions && repid != nullptr && obsid != nullptr; ++rep) {
    for (int32_t j = 0; j < per; ++j) {
      (void)repid->setValueAt(rep * per + j, rep + 1);
      (void)obsid->setValueAt(rep * per + j,
                              dated ? solvePage->structure().obsDate(r.slots[static_cast<size_t>(j)], false).day : j + 1);
    }
  }
  // The page is structured as a panel of repetitions: REPID by OBSID, the
  // observation dates when the solved page has them.
  if (repid != nullptr && obsid != nullptr && !threadErrorPending())
    (void)structurePageByIds(*madePage, dated ? "REPID" : "REPID OBSID", dated ? "OBSID" : "", false);
  // The columns follow the order of r.tracked, by which accumulateRepetition finds them, and are
  // named after the variable and the scenario's suffix.
  for (const Tracked& tr : r.tracked) {
    const std::string column = r.endogenous[tr.variable] + asciiUpperCopy(r.active->suffix.view());
    r.repetitionSeries.push_back(series::constructNamed(vstring(column.c_str()), true, true, 0));
    if (r.solveAlternate) {
      const std::string other = r.endogenous[tr.variable] + asciiUpperCopy(r.alternate->suffix.view());
      r.repetitionAlternateSeries.push_back(series::constructNamed(vstring(other.c_str()), true, true, 0));
    }
  }
  // The solve page is made active before the error test, so that both ways out leave it current.
  // After an error the partly built page is deleted.
  book->activatePage(solvePage);
  if (threadErrorPending()) {
    ThreadErrorScope keep;
    if (madePage != solvePage) (void)book->deletePage(name, false);
    return false;
  }
  return true;
}

// Repeats until the wanted number of successes is reached, not of attempts, or until failures pass
// a limit or an error ends the loop. Within a repetition the random numbers are used in a fixed
// order: exogenous shocks, coefficients, then innovations.
void Model::runStochasticRepetitions(StochasticRun& r) {
  RPNEquationList& list = equations();
  const int32_t n = r.n;
  const int32_t repetitions = solveSpec.repetitions;
  writeSolveHeading(r.solver->name(), 0);
  for (const std::string& line : r.preparation) logLine(vstring(line.c_str()));
  if (r.withAlternate) {
    logLine(vstring(("Scenarios: " + std::string(r.active->name.view()) + " & " + std::string(r.alternate->name.view())).c_str()));
  } else {
    logLine(vstring(("Scenario: " + std::string(r.active->name.view())).c_str()));
  }
  logLine(vstring(("Solve begin " + clockText()).c_str()));
  ui::setStatusText("Solving model");
  int32_t batch = repetitions <= 5000 ? 25 : repetitions <= 25000 ? 50 : 100;
  // For 1000 repetitions and a fraction of 0.02 this is 20. It is at least 1, so with a fraction
  // of 0 the first failure ends the run.
  const int32_t maxFailures = std::max(1, static_cast<int32_t>(std::ceil(repetitions * solveSpec.failureFraction)));
  int32_t attempted = 0;
  int32_t failures = 0;
  int32_t batchFirst = 1;
  int32_t batchFailures = 0;
  auto batchStart = std::chrono::steady_clock::now();
  auto lastStatus = batchStart;
  const auto logBatch = [&](int32_t last) {
    std::string line = "\tRepetitions " + std::to_string(batchFirst) + "-" + std::to_string(last);
    line += batchFailures == 0 ? ": successful " : ": " + std::to_string(batchFailures) + " failure(s) ";
    logLine(vstring((line + clockText()).c_str()));
  };
  // The draws of one repetition, by position in the visiting order.
  std::vector<std::vector<double>> draws(r.order.size());
  // Stops at the first error and leaves it pending for the caller; the values solved up to then
  // are not accumulated.
  const auto solveAll = [&](RPNsolver& with) {
    for (const int32_t t : r.order) {
      if (pumpMessagesAndCheckBreak() != 0) return;
      with.solveObservation(t, true, 0);
      if (threadErrorPending()) return;
    }
  };
  int32_t& successes = r.successes;
  while (successes < repetitions) {
    // The limit grows with the attempts, so a model that fails from the outset stops early. With a
    // fraction of 0.02 it is 4 for the first 50 attempts, and from 450 on the overall 20 applies
    // for 1000 repetitions.
    const int32_t limit =
        std::min(maxFailures, static_cast<int32_t>(std::floor(2 + 2 * std::max(attempted, 50) * solveSpec.failureFraction)));
    if (attempted - successes >= limit || threadErrorPending()) break;
    // One repetition from the starting values: binding a scenario starts
    // its series from the actuals again.
    if (!r.boundToActive) {
      if (!bindStochasticScenario(r, *r.active)) break;
      r.boundToActive = true;
    } else {
      // Without this the solution of the last repetition would be the starting point of the next.
      for (size_t i = 0; i < r.vars.size(); ++i)
        for (int32_t t = 0; t < r.vars[i]->obsCount(); ++t) (void)r.vars[i]->setValueAt(t, r.start[i][static_cast<size_t>(t)]);
    }
    // The exogenous shocks, one standard normal draw an observation, the
    // same for every solved scenario.
    for (ExogenousShock& shock : r.exogenousShocks) {
      for (const int32_t t : r.slots) {
        const double d = shock.deviation[static_cast<size_t>(t)];
        // A missing, zero or negative deviation uses up no random number and leaves the base
        // value.
        const bool shocked = !isNA(d) && d > 0;
        const double z = shocked ? currentRandomGenerator().nextNormal() : 0.0;
        // One draw serves the solved scenarios: with a base of 100, a deviation of 2 and a draw of
        // -0.5 the copy holds 99. A missing base stays missing.
        for (size_t c = 0; c < shock.copies.size(); ++c) {
          const double base = shock.bases[c][static_cast<size_t>(t)];
          (void)shock.copies[c]->setValueAt(t, shocked && !isNA(base) ? base + z * d : base);
        }
      }
    }
    for (const CoefficientDraws& d : r.drawingEquations) {
      // When the draw reports failure, the vector keeps the coefficients it already has.
      if (d.draws == nullptr || d.draws->drawCoefficients() != 0) continue;
      for (int32_t k = 0; k < d.draws->elementCount(); ++k) d.values->elements()[k] = d.draws->elements()[k];
    }
    // The ARMA terms of equations with drawn coefficients: their values from
    // the disturbances at the drawn coefficients, without the innovations
    // of the repetition before.
    if (!r.drawnArmaEquations.empty()) {
      for (series* shock : r.shocks)
        for (const int32_t t : r.slots) (void)shock->setValueAt(t, 0.0);
      for (const int32_t e : r.drawnArmaEquations)
        list.at(e)->evaluateArmaTerms(solveSample_.get(), solveSpec.dynamic != 0 ? 1 : 0, nullptr);
      // The structures hold copies of the coefficients, so they are read again after the draw has
      // changed them.
      for (ErrorStructure& structure : r.errorStructures) structure.read();
    }
    // The innovations of the whole repetition are drawn before any is changed, because the error
    // structures below need the drawn values of earlier observations.
    for (size_t j = 0; j < r.order.size(); ++j) r.innovations.draw(draws[j]);
    for (const ErrorStructure& structure : r.errorStructures) {
      const auto k = static_cast<size_t>(structure.index);
      std::vector<double> u(r.order.size());
      std::vector<double> e(r.order.size());
      // Runs forward through the visiting order, since each error term needs the earlier ones.
      // With one AR coefficient of 0.5, innovations of 1 and 0.2 become error terms of 1 and 0.2 +
      // 0.5 * 1 = 0.7.
      for (size_t j = 0; j < r.order.size(); ++j) {
        u[j] = draws[j][k];
        double value = u[j];
        // AR terms look back at the finished error terms and MA terms at the raw innovations. A
        // lag that reaches before the first observation counts as zero.
        for (const auto& [lag, phi] : structure.ar)
          if (j >= static_cast<size_t>(lag)) value += phi * e[j - static_cast<size_t>(lag)];
        for (const auto& [lag, theta] : structure.ma)
          if (j >= static_cast<size_t>(lag)) value += theta * u[j - static_cast<size_t>(lag)];
        e[j] = value;
        draws[j][k] = value;
      }
    }
    for (size_t j = 0; j < r.order.size(); ++j)
      for (int32_t k = 0; k < n; ++k)
        (void)r.shocks[static_cast<size_t>(k)]->setValueAt(r.order[j], draws[j][static_cast<size_t>(k)]);
    solveAll(*r.solver);
    if (r.solveAlternate && !threadErrorPending()) {
      // The shock series still hold this repetition's draws, so the two solutions differ through
      // their scenarios and not through chance.
      if (bindStochasticScenario(r, *r.alternate)) {
        // Makes the next repetition bind the active scenario again before it solves.
        r.boundToActive = false;
        solveAll(*r.alternateSolver);
      }
    }
    ++attempted;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastStatus >= std::chrono::milliseconds(100)) {
      lastStatus = now;
      ui::setStatusText("Repetiton = " + std::to_string(attempted));
    }
    if (threadErrorPending()) {
      const int32_t code = currentThreadErrorCode();
      // A break by the user or missing data ends the run with the error still pending; other
      // errors are logged, cleared and counted as failures of one repetition.
      if (code == errorcode::kUserBreak || code == errorcode::kMissingData) break;
      const vstring message(formatThreadErrorMessage(false));
      logLine(vstring(("\tError in repetition " + std::to_string(attempted) + ": " + std::string(message.view())).c_str()));
      threadErrorClear();
      ++failures;
      ++batchFailures;
    } else {
      // Must come before the count goes up, because accumulateRepetition uses successes as the
      // zero-based number of this repetition.
      accumulateRepetition(r);
      ++successes;
    }
    // While batches fill in under five seconds their size doubles without a log line, up to about
    // a fifth of the repetitions. A fast run of 1000 goes from 25 through 50 and 100 to 200, and
    // its first line covers 1 to 200.
    if (attempted - batchFirst + 1 >= batch) {
      const bool quick = std::chrono::steady_clock::now() - batchStart < std::chrono::seconds(5);
      if (batch < repetitions / 5 && quick) {
        batch *= 2;
      } else {
        logBatch(attempted);
        batchFirst = attempted + 1;
        batchFailures = 0;
        batchStart = std::chrono::steady_clock::now();
      }
    }
  }
  // Logs the last, incomplete batch, including one cut short by a break or an error.
  if (attempted >= batchFirst) logBatch(attempted);
  for (const CoefficientDraws& d : r.drawingEquations)
    if (d.draws != nullptr) d.draws->restoreCoefficients();
  if (!reportBreak()) logLine(vstring(("Solve complete " + clockText()).c_str()));
  if (successes < repetitions) logText("Simulation terminated before specified successful repetitions");
  logLine(vstring((std::to_string(successes) + " successful repetitions,  " + std::to_string(failures) + " failure(s)").c_str()));
}

// Adds one successful repetition to the sums and filters and, when there is a repetitions page,
// writes its values there.
void Model::accumulateRepetition(StochasticRun& r) {
  const auto per = static_cast<int32_t>(r.slots.size());
  for (size_t m = 0; m < r.tracked.size(); ++m) {
    Tracked& tr = r.tracked[m];
    const series& x = *r.vars[tr.variable];
    // The alternate's values: its solution, or the actuals when it is the
    // first scenario.
    const series* h = r.solveAlternate ? r.alternateVars[tr.variable] : tr.actual;
    series* saved = m < r.repetitionSeries.size() ? r.repetitionSeries[m] : nullptr;
    series* savedAlternate = m < r.repetitionAlternateSeries.size() ? r.repetitionAlternateSeries[m] : nullptr;
    for (size_t j = 0; j < r.slots.size(); ++j) {
      const double f = x.valueAt(r.slots[j]);
      const double g = r.withAlternate && h != nullptr ? h->valueAt(r.slots[j]) : NA;
      // Successes are counted instead of attempts, so failed repetitions leave no gaps on the
      // page: with 40 observations and two earlier successes, slot 5 goes to row 85.
      const auto at = r.successes * per + static_cast<int32_t>(j);
      if (saved != nullptr) (void)saved->setValueAt(at, f);
      if (savedAlternate != nullptr) (void)savedAlternate->setValueAt(at, g);
      // The deviation is the active value less the alternate's, taken within one repetition, and
      // missing when either is.
      const double values[kRows] = {f, g, isNA(f) || isNA(g) ? NA : f - g};
      for (int32_t row = 0; row < kRows; ++row) {
        if (!r.rowOn[row]) continue;
        TrackedRow& sums = tr.rows[row];
        sums.sum[j] += values[row];
        // The squares serve only the standard deviation, so they are summed just for rows that
        // keep one.
        if (r.rowSD[row]) sums.sumsq[j] += values[row] * values[row];
        if (sums.filter != nullptr) sums.filter->add(static_cast<int32_t>(j), values[row]);
      }
    }
  }
}

void Model::postStochasticStatistics(StochasticRun& r) {
  // The statistics, posted into the mean, standard deviation and bound
  // series of each row: kinds 1 to 4 for the active scenario, 7 to 10 for
  // the alternate and 13 to 16 for the deviations.
  const int32_t successes = r.successes;
  const sample& s = *solveSample_;
  // After a break the statistics still cover the repetitions that succeeded. Any other pending
  // error, or no success at all, posts missing values.
  const bool valid = successes > 0 && (!threadErrorPending() || currentThreadErrorCode() == errorcode::kUserBreak);
  const char* own = name();
  std::string history(own != nullptr ? own : "");
  history = asciiLowerCopy(history) + ".solve";
  const vstring sampleLine = s.text(false);
  for (const Tracked& tr : r.tracked) {
    const std::string& variable = r.endogenous[tr.variable];
    ModSeries* var = variableList().findOrAdd(variable);
    var->kind = ModSeries::kEndogenous;
    (void)var->bindSeries(ModSeries::kActualSlot, false, false, nullptr);
    std::vector<series*> outputs;
    for (int32_t row = 0; row < kRows; ++row) {
      if (!r.rowOn[row]) continue;
      const TrackedRow& sums = tr.rows[row];
      for (const int32_t offset : {1, 2, 3, 4}) {
        // Offset 1 is the mean, which a row that is on always gets; 2 is the standard deviation, 3
        // the upper and 4 the lower bound.
        if ((offset == 2 && !r.rowSD[row]) || (offset >= 3 && !r.rowBounds[row])) continue;
        // Row 1 with offset 3 gives kind 9, the alternate's upper bound.
        const int32_t kind = 6 * row + offset;
        // The variable holds its statistics' series, labelled after it.
        series* out = var->bindSeries(kind, true, false, nullptr);
        // The remaining statistics of this row are given up, while the other rows go on.
        if (out == nullptr) break;
        // The statistics are this run's alone: NA outside the sample, but
        // for the levels' means, which start from the actuals before it.
        if (out != tr.actual)
          for (int32_t t = 0; t < out->obsCount(); ++t) (void)out->setNAAt(t);
        // Only the active and alternate means take the actuals before the sample; deviations,
        // standard deviations and bounds stay missing there.
        if (valid && row < 2 && offset == 1 && tr.actual != nullptr && out != tr.actual)
          for (int32_t t = 0; t < s.firstObservation(); ++t) (void)out->setValueAt(t, tr.actual->valueAt(t));
        for (size_t j = 0; j < r.slots.size(); ++j) {
          const double mean = valid ? sums.sum[j] / successes : NA;
          double v = NA;
          if (offset == 1) v = mean;
          if (offset == 2 && valid) {
            // The mean square less the squared mean, divided by the full count: for 1 and 3 the
            // sums are 4 and 10, the mean is 2, and (10 - 2 * 2 * 2) / 2 = 1. Rounding can push a
            // near-zero variance below zero, and the result is then missing.
            const double variance = (sums.sumsq[j] - mean * successes * mean) / successes;
            v = variance < 0 ? NA : std::sqrt(variance);
          }
          if (offset >= 3 && valid && sums.filter != nullptr) {
            double upper = NA;
            double lower = NA;
            // The filter returns both bounds at once, so it is asked once for the upper series and
            // once for the lower.
            sums.filter->bounds(static_cast<int32_t>(j), upper, lower);
            v = offset == 3 ? upper : lower;
          }
          (void)out->setValueAt(r.slots[j], v);
        }
        outputs.push_back(out);
      }
    }
    // Dependents are notified only after the variable's statistics have all been written, so none
    // of them reads a half-filled set.
    for (series* out : outputs) {
      out->clearHistory();
      out->recordHistory(vstring(history.c_str()), &sampleLine);
      out->notifyDependents(kUpdateValuesChanged, true);
    }
  }
}

}  // namespace tamrix
