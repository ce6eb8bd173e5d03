/*
 * Tests the effects of an estimated panel equation by re-estimating variants of it, comparing them
 * with the original and laying the outcome out as a table. A view request enters through
 * panelViewEntry; each test checks the estimates and options, then passes a subject to its table
 * builder. The builder runs one case per tested dimension, plus a joint one when both apply, and
 * keeps each work equation alive until its output is printed under the summary. Re-estimation runs
 * under coefficient values shared with the tested equation, so these are saved first and restored
 * afterwards. Failures travel as a pending thread error beside a null, false or NA result.
 */
#include "estimation/panel/panel_effects_tests.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "data/views/view_entries.h"
#include "estimation/eqtests/nested_tests.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_output.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/panel/panel_spec_words.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "matrix/factorisations/dense_inverses.h"
#include "objects/keywords/equation_view_codes.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

namespace {

// Raised by hausmanStatistic when the two equations share no coefficient that can be compared.
constexpr int32_t kTooFewCommon = 1309;
constexpr uint32_t kLeft = 0, kRight = 2, kCentre = 4;

// Here and in number the column comes before the row, so swapped arguments would compile without
// complaint.
void text(Table& t, int32_t c, int32_t r, const std::string& s, uint32_t justification) {
  t.isValidCell(c, r, false);
  t.setText(c, r, vstring(s.c_str()), justification);
}

void number(Table& t, int32_t c, int32_t r, double x, double format) {
  t.isValidCell(c, r, false);
  t.setNumberJustified(c, r, x, format, kRight);
}

// Gives the row over to a separator line and moves r past it, so callers continue writing at r
// directly.
void separator(Table& t, int32_t& r) {
  t.isValidCell(0, r, false);
  t.showRow(r);
  ++r;
}

void wrappedNote(Table& t, int32_t& r, const std::string& s) {
  t.isValidCell(0, r, false);
  t.appendWrappedText(r, vstring(s.c_str()));
  ++r;
}

// Splits at blanks and tabs and treats a run of them as one break: "C  X " gives {"C", "X"}. Empty
// or blank text gives an empty list.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string nameOf(const Equation& e) { return e.hasName() ? std::string(e.name()) : "Untitled"; }

// The steps every effects view takes before its own: valid estimates of a
// panel equation.
bool checkPanelEstimates(const Equation& equation) {
  if (threadErrorPending()) return false;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  if (equation.panelEstimates() == nullptr) {
    // The equation was estimated on a page without a panel structure.
    threadErrorSetWithTexts(
        errorcode::kPanelStructure,
        vstring("Panel effects views and tests are available only for equations estimated in a"), vstring());
    return false;
  }
  return true;
}

// Brings an option to the form the comparisons below expect, so that " cx=f " matches "CX=F". Text
// made only of blanks becomes empty, because a search that finds nothing makes the first erase
// remove everything.
std::string upperTrimmed(const std::string& s) {
  std::string t = panelwords::upper(s);
  t.erase(0, t.find_first_not_of(" \t"));
  t.erase(t.find_last_not_of(" \t") + 1);
  return t;
}

// Estimates under the tested equation's coefficient values, which are put
// back afterwards whatever the estimation did.
template <typename Run>
void withSavedCoefficients(Equation& equation, Run run) {
  // The values must be captured before run starts, since the estimation stores its own
  // coefficients in the same objects.
  SavedCoefficients saved;
  equation.updateCoefficients(1, &saved);
  run();
  Equation::restoreCoefValues(saved);
}

// Flags are a bit mask: 1 for cross-section, 2 for period, and 3, the joint case, for both.
const char* caseName(int32_t flags, const char* section, const char* period, const char* both) {
  return flags == 1 ? section : flags == 2 ? period : both;
}

// Lists the single cases first and the joint one last. Effects in both dimensions give {1, 2, 3},
// cross-section effects alone give {1}.
std::vector<int32_t> testedCases(bool section, bool period) {
  std::vector<int32_t> cases;
  if (section) cases.push_back(1);
  if (period) cases.push_back(2);
  if (section && period) cases.push_back(3);
  return cases;
}

}  // namespace

std::unique_ptr<Equation> EffectsTestSubject::makeWorkEquation() const { return std::make_unique<Equation>(); }

// Takes the table back from the output builder, which destroys it when a
// block fails.
bool EffectsTestSubject::appendTestOutput(std::unique_ptr<Table>& table, Equation& test,
                                          int32_t& counter) const {
  // The builder receives a raw pointer while table still owns the object. A null result means the
  // builder has already destroyed it, so ownership is released without deleting; otherwise it
  // would be freed twice. The counter is the next free row and moves on with the output.
  Table* built = buildEquationOutput(test, counter, table.get());
  if (built == nullptr) {
    (void)table.release();
    return false;
  }
  return !threadErrorPending();
}

// Estimates the restricted model: the tested specification without the fixed effects named by
// flags. A non-zero weights value makes the fit reuse the tested equation's GLS weights. Only the
// work equation's text and options are changed.
bool PanelEffectsTestSubject::estimateWithoutFixedEffects(Equation& test, int32_t flags, int32_t weights) {
  if (threadErrorPending()) return false;
  test.copySpecificationFrom(equation_);
  const std::string& spec = equation_.specification();
  vstring s(spec.c_str());
  // Only list specifications get a constant added; an explicit equation with an equals sign keeps
  // its text as written.
  if (s.topLevelEqualsPosition() <= 0) {
    const std::string upper = panelwords::upper(spec);
    bool hasConstant = s.hasConstantTerm();
    for (const char* form : {"@LEV(C)", "@LEV(@PER(C))", "@LEV(@CROSS(C))", "@PER(C)", "@CROSS(C)", "@LEV(@SYSPER)",
                             "@SYSPER"})
      if (upper.find(form) != std::string::npos) hasConstant = true;
    // Fixed effects take the place of an intercept, so a specification may lack one. Once they are
    // gone, a constant has to be put in, or the restricted model would also force the intercept to
    // zero and the test would measure more than the effects.
    if (!hasConstant) {
      s.moveConstantTo(2);
      test.setSpecificationText(std::string(s.view()));
    }
  }
  int32_t emptied = 0;
  for (std::string& option : test.options()) {
    const std::string o = upperTrimmed(option);
    if (((flags & 1) != 0 && o == "CX=F") || ((flags & 2) != 0 && o == "PER=F")) {
      // The entry is blanked and not erased, so the list keeps its length and offers an empty slot
      // for ITER=NONE further down.
      option.clear();
      ++emptied;
    }
  }
  // Nothing was removed, so the restricted model would equal the tested one and there would be
  // nothing to test.
  if (emptied == 0) {
    threadErrorSet(errorcode::kNoSuchEffects);
    return false;
  }
  if (weights != 0) {
    // The restricted fit reuses the tested equation's GLS weights.
    for (std::string& option : test.options())
      if (upperTrimmed(option).rfind("ITER", 0) == 0) option.clear();
    bool placed = false;
    for (std::string& option : test.options())
      if (!placed && option.empty()) {
        // A free slot is certain to exist here, because at least one effects option was blanked
        // above. Existing ITER options are blanked first so that they cannot contradict this one.
        option = "ITER=NONE";
        placed = true;
      }
  }
  // ITER=NONE takes the weights kept with the estimation the test equation
  // stands in for.
  test.setPreviousEstimation(weights != 0 ? &equation_ : nullptr);
  // The previous estimation has to be set before this call, as the handler copies the weights from
  // it during the run. The link is cleared right afterwards, so the work equation does not go on
  // pointing at the tested one.
  withSavedCoefficients(equation_, [&] { (void)test.estimate(nullptr, false, false, 0); });
  test.setPreviousEstimation(nullptr);
  return !threadErrorPending();
}

// Estimates the fixed-effects counterpart of a random-effects equation and returns the Hausman
// statistic of the pair. NA with no error pending means the statistic could not be formed; with an
// error pending the comparison itself failed.
double PanelEffectsTestSubject::hausmanComparison(Equation& counterpart, int32_t flags,
                                                  std::vector<std::string>& names,
                                                  std::vector<double>& fixedCoefficients,
                                                  std::vector<double>& randomCoefficients,
                                                  std::vector<double>& varianceDifferences) {
  if (threadErrorPending()) return NA;
  vstring s(equation_.specification().c_str());
  s.moveConstantTo(2);
  counterpart.copySpecificationFrom(equation_);
  counterpart.setSpecificationText(std::string(s.view()));
  int32_t changed = 0;
  // Only the dimensions in flags switch from random to fixed. In an equation with both random,
  // flags 1 leaves the period effects random in the counterpart.
  for (std::string& option : counterpart.options()) {
    const std::string o = upperTrimmed(option);
    if ((flags & 1) != 0 && o == "CX=R") {
      option = "CX=F";
      ++changed;
    } else if ((flags & 2) != 0 && o == "PER=R") {
      option = "PER=F";
      ++changed;
    }
  }
  if (changed == 0) {
    threadErrorSet(errorcode::kNoSuchEffects);
    return NA;
  }
  std::vector<int32_t> positions;
  // The handler is driven directly, because the test also needs positions, the list that says
  // which coefficients of the counterpart are to be compared.
  withSavedCoefficients(equation_, [&] {
    auto* handler = dynamic_cast<PanelHandler*>(counterpart.handlerOfEstimates());
    if (handler == nullptr) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    } else {
      (void)handler->estimateForTest(positions);
    }
    counterpart.discardEstimationState();
  });
  if (threadErrorPending()) return NA;
  // The coefficients are matched by name, so labels must be available before the statistic is
  // computed.
  if (!counterpart.coefficientLabels()) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  // The argument order differs from this method's own: the random equation and its coefficients
  // come before the fixed ones. The vectors have the same type, so a mix-up would go unnoticed by
  // the compiler.
  return hausmanStatistic(equation_, counterpart, names, randomCoefficients, fixedCoefficients, varianceDifferences,
                          positions);
}

// Computes H = d' V^-1 d, where d is the fixed minus the random estimates and V the difference of
// their covariances. The output vectors are cleared first and then filled in parallel, one entry
// per compared coefficient.
double hausmanStatistic(const Equation& random, const Equation& fixed, std::vector<std::string>& names,
                        std::vector<double>& randomCoefficients, std::vector<double>& fixedCoefficients,
                        std::vector<double>& varianceDifferences, const std::vector<int32_t>& positions) {
  names.clear();
  randomCoefficients.clear();
  fixedCoefficients.clear();
  varianceDifferences.clear();
  if (threadErrorPending()) return NA;
  const EqEstimates* re = random.estimates();
  const EqEstimates* fe = fixed.estimates();
  if (re == nullptr || fe == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return NA;
  }
  const std::vector<std::string> fixedNames = words(panelwords::upper(fixed.coefficientLabels().value_or("")));
  const std::vector<std::string> randomNames = words(panelwords::upper(random.coefficientLabels().value_or("")));
  std::vector<int32_t> fp;
  std::vector<int32_t> rp;
  size_t cursor = 0;
  // Entry 0 of positions is passed over; the entries from 1 on are zero-based places among the
  // fixed equation's coefficients. A negative or too large place is skipped.
  for (size_t e = 1; e < positions.size(); ++e) {
    const int32_t at = positions[e];
    if (at < 0 || size_t(at) >= fixedNames.size() || size_t(at) >= fe->values().size()) continue;
    // A coefficient without a namesake among the random-effects ones has
    // nothing to be compared with and is left out.
    size_t found = cursor;
    while (found < randomNames.size() && randomNames[found] != fixedNames[size_t(at)]) ++found;
    if (found >= randomNames.size() || found >= re->values().size()) continue;
    // The search continues behind the last match, so the shared names must come in the same order
    // in both equations, and repeated names pair up one by one. With "C X X" on the random side,
    // two X entries match places 1 and 2. A failed search leaves the cursor where it was.
    cursor = found + 1;
    fp.push_back(at);
    rp.push_back(int32_t(found));
    names.push_back(fixedNames[size_t(at)]);
  }
  if (fp.empty()) {
    threadErrorSetWithTexts(kTooFewCommon, vstring(), vstring());
    return NA;
  }
  const size_t k = fp.size();
  std::vector<double> d(k);
  std::vector<double> v(k * k);
  for (size_t i = 0; i < k; ++i) {
    fixedCoefficients.push_back(fe->values()[size_t(fp[i])]);
    randomCoefficients.push_back(re->values()[size_t(rp[i])]);
    // If the random effects are uncorrelated with the regressors, the random estimator is
    // efficient and the variance of the difference is simply the difference of the variances; no
    // cross-covariance is needed.
    d[i] = fixedCoefficients[i] - randomCoefficients[i];
    for (size_t j = 0; j < k; ++j)
      v[i * k + j] = fe->covariance(fp[i], fp[j]) - re->covariance(rp[i], rp[j]);
    varianceDifferences.push_back(v[i * k + i]);
  }
  // Cholesky of Vd, then H = z'z with L z = d; Vd not positive definite
  // gives no statistic.
  for (const double x : v)
    if (isNA(x) || !std::isfinite(x)) return NA;
  // Returning NA here raises no error, and the coefficient vectors stay filled, so the table can
  // still show the comparison with the statistic marked as invalid.
  if (!choleskyLower(v.data(), int32_t(k))) return NA;
  // Solves in place, so d now holds z. For one coefficient with d = 0.5 and V = 0.01, the factor
  // is 0.1, z is 5 and H is 25.
  solveWithLowerFactor(v.data(), int32_t(k), d.data(), 1, false);
  double h = 0.0;
  for (const double z : d) h += z * z;
  return h;
}

// Checks that the test applies and hands over to the table builder. Returns null with the thread
// error set when the estimates, the method or the options do not fit.
std::unique_ptr<Table> redundantFixedEffectsTest(Equation& equation) {
  if (!checkPanelEstimates(equation)) return nullptr;
  const int32_t method = equation.mainMethod();
  if (method == method::kTsls || method == method::kGmm) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  PanelEqTran tran(equation);
  tran.readOptions(&equation.options());
  if (threadErrorPending()) return nullptr;
  // Fixed effects in one dimension are enough. This also ensures that the builder has at least one
  // case to run.
  if (tran.crossSectionEffects != tscx::kFixed && tran.periodEffects != tscx::kFixed) {
    threadErrorSetWithTexts(errorcode::kTestRequires, vstring(),
                            vstring("fixed effects. \n\nPlease re-estimate equation."));
    return nullptr;
  }
  PanelEffectsTestSubject subject(equation);
  return buildRedundantFixedEffectsTable(subject, tran);
}

// Follows the same path as the fixed-effects test but needs random effects in at least one
// dimension, and does not turn away TSLS or GMM.
std::unique_ptr<Table> hausmanTest(Equation& equation) {
  if (!checkPanelEstimates(equation)) return nullptr;
  PanelEqTran tran(equation);
  tran.readOptions(&equation.options());
  if (threadErrorPending()) return nullptr;
  if (tran.crossSectionEffects != tscx::kRandom && tran.periodEffects != tscx::kRandom) {
    threadErrorSetWithTexts(errorcode::kTestRequires, vstring(),
                            vstring("random effects. \n\nPlease re-estimate equation."));
    return nullptr;
  }
  PanelEffectsTestSubject subject(equation);
  return buildHausmanTable(subject, tran);
}

std::unique_ptr<Table> buildRedundantFixedEffectsTable(EffectsTestSubject& subject, const TsCxEqTran& options) {
  if (threadErrorPending()) return nullptr;
  const Equation& tested = subject.tested();
  const std::vector<int32_t> cases =
      testedCases(options.crossSectionEffects == tscx::kFixed, options.periodEffects == tscx::kFixed);
  // The work equation is kept with its statistics because its output is printed only after the
  // summary of all cases.
  struct Result {
    std::unique_ptr<Equation> equation;
    double f = NA;
    double lr = NA;
    int32_t p = 0;
    int64_t q = 0;
  };
  std::vector<Result> results;
  int32_t coefficientRows = 0;
  // All cases are estimated before the table exists: its size depends on the number of
  // coefficients, and a failed case then leaves no half-written table behind.
  for (const int32_t flags : cases) {
    Result r;
    r.equation = subject.makeWorkEquation();
    if (!subject.estimateWithoutFixedEffects(*r.equation, flags, options.eglsVariant())) return nullptr;
    if (!nestedModelTestStatistics(tested, *r.equation, r.f, r.lr, r.p, r.q)) return nullptr;
    if (r.equation->estimates() != nullptr) coefficientRows += int32_t(r.equation->estimates()->values().size());
    results.push_back(std::move(r));
  }
  if (threadErrorPending()) return nullptr;
  // Rows are reserved generously: three cases with four coefficients each give 150 + 12 + 10 =
  // 172. Whatever is not used gets hidden at the end.
  std::unique_ptr<Table> table =
      ExtendedRegTable::constructForEquation(tested, 50 * int32_t(cases.size()) + coefficientRows + 10);
  if (table == nullptr) return nullptr;
  int32_t r = 0;
  text(*table, 0, r++, "Redundant Fixed Effects Tests", kLeft);
  text(*table, 0, r++, subject.label() + ": " + nameOf(tested), kLeft);
  const bool section = options.crossSectionEffects == tscx::kFixed;
  const bool period = options.periodEffects == tscx::kFixed;
  text(*table, 0, r++,
       std::string(section && period ? "Test cross-section and period" : section ? "Test cross-section" : "Test period") +
           " fixed effects",
       kLeft);
  separator(*table, r);
  text(*table, 0, r, "Effects Test", kLeft);
  text(*table, 2, r, "Statistic  ", kRight);
  text(*table, 3, r, "d.f. ", kRight);
  text(*table, 4, r++, "Prob. ", kRight);
  separator(*table, r);
  for (size_t c = 0; c < cases.size(); ++c) {
    const Result& res = results[c];
    const std::string name = caseName(cases[c], "Cross-section", "Period", "Cross-Section/Period");
    // The F and the chi-square rows are independent of each other; a statistic that is NA simply
    // has no row.
    if (!isNA(res.f)) {
      text(*table, 0, r, name + " F", kLeft);
      number(*table, 2, r, res.f, 9.6);
      text(*table, 3, r, "(" + std::to_string(res.p) + "," + std::to_string(res.q) + ")", kRight);
      number(*table, 4, r++, fDistUpperTail(res.f, res.p, static_cast<double>(res.q)), 9.4);
    }
    if (!isNA(res.lr)) {
      text(*table, 0, r, name + " Chi-square", kLeft);
      number(*table, 2, r, res.lr, 9.6);
      number(*table, 3, r, res.p, 9.0);
      number(*table, 4, r++, chiSquareUpperTail(res.lr, res.p), 9.4);
    }
    if (isNA(res.f) && isNA(res.lr) && res.p <= 0)
      text(*table, 0, r++, "Unable to compute test statistic: test has no degrees-of-freedom", kLeft);
  }
  separator(*table, r);
  for (size_t c = 0; c < cases.size(); ++c) {
    ++r;
    text(*table, 0, r++,
         std::string(caseName(cases[c], "Cross-section fixed effects", "Period fixed effects",
                              "Cross-section and period fixed effects")) +
             " test equation:",
         kLeft);
    // The table is passed by reference because the builder may destroy it; on failure the pointer
    // is already empty and only null can be returned.
    if (!subject.appendTestOutput(table, *results[c].equation, r)) return nullptr;
  }
  if (r < table->rows()) table->hideRowsFrom(r);
  if (threadErrorPending()) return nullptr;
  return table;
}

std::unique_ptr<Table> buildHausmanTable(EffectsTestSubject& subject, const TsCxEqTran& options) {
  if (threadErrorPending()) return nullptr;
  const Equation& tested = subject.tested();
  const bool section = options.crossSectionEffects == tscx::kRandom;
  const bool period = options.periodEffects == tscx::kRandom;
  const std::vector<int32_t> cases = testedCases(section, period);
  struct Result {
    std::unique_ptr<Equation> equation;
    double h = NA;
    std::vector<std::string> names;
    std::vector<double> fixed;
    std::vector<double> random;
    std::vector<double> differences;
  };
  std::vector<Result> results;
  int32_t compared = 0;
  for (const int32_t flags : cases) {
    Result r;
    r.equation = subject.makeWorkEquation();
    r.h = subject.hausmanComparison(*r.equation, flags, r.names, r.fixed, r.random, r.differences);
    // The pending error is checked instead of the returned value, since NA is a legitimate outcome
    // that the table reports as an invalid variance.
    if (threadErrorPending()) return nullptr;
    compared += int32_t(r.names.size());
    results.push_back(std::move(r));
  }
  // Allows two rows per compared coefficient and thirty per case. Three cases with four
  // coefficients each give 2 * (12 + 45) + 10 = 124.
  std::unique_ptr<Table> table =
      ExtendedRegTable::constructForEquation(tested, 2 * (compared + 15 * int32_t(cases.size())) + 10);
  if (table == nullptr) return nullptr;
  int32_t r = 0;
  text(*table, 0, r++, "Correlated Random Effects - Hausman Test", kLeft);
  text(*table, 0, r++, subject.label() + ": " + nameOf(tested), kLeft);
  text(*table, 0, r++,
       std::string(section && period ? "Test cross-section and period" : section ? "Test cross-section" : "Test period") +
           " random effects",
       kLeft);
  separator(*table, r);
  text(*table, 0, r, "Test Summary", kLeft);
  text(*table, 2, r, "Chi-Sq. Statistic", kRight);
  text(*table, 3, r, "Chi-Sq. d.f.", kRight);
  text(*table, 4, r++, "Prob. ", kRight);
  separator(*table, r);
  std::vector<bool> invalid;
  for (size_t c = 0; c < cases.size(); ++c) {
    const Result& res = results[c];
    // An invalid statistic is printed as 0 with probability 1, and the flag is remembered so that
    // a note under the summary explains it.
    const bool bad = isNA(res.h) || res.h < 0.0;
    invalid.push_back(bad);
    // The degrees of freedom equal the number of coefficients that were matched and compared, not
    // the number in the equation.
    const auto k = double(res.names.size());
    text(*table, 0, r, caseName(cases[c], "Cross-section random", "Period random", "Cross-section and period random"),
         kLeft);
    number(*table, 2, r, bad ? 0.0 : res.h, 9.6);
    number(*table, 3, r, k, 9.0);
    number(*table, 4, r++, bad ? 1.0 : chiSquareUpperTail(res.h, k), 9.4);
  }
  separator(*table, r);
  for (size_t c = 0; c < cases.size(); ++c) {
    if (!invalid[c]) continue;
    wrappedNote(*table, r,
                std::string("* ") + caseName(cases[c], "Cross-section", "Period", "Cross-section and period") +
                    " test variance is invalid. Hausman statistic set to zero.");
  }
  if (options.coefCovariance != 0)
    wrappedNote(*table, r,
                "** WARNING: robust standard errors may not be consistent with assumptions of Hausman test variance "
                "calculation.");
  const TsCxEqEstimates* panel = tested.panelEstimates();
  const Vector* components = panel != nullptr ? panel->glsWeights.components.get() : nullptr;
  // Component 0 belongs to the cross-section effects and component 1 to the period effects.
  // Missing components or an NA value give no warning; only an exact zero does.
  const auto zeroComponent = [&](int32_t i) {
    if (components == nullptr || components->elementCount() <= i) return false;
    const double v = components->elements()[i];
    return !isNA(v) && v == 0.0;
  };
  if (section && zeroComponent(0))
    wrappedNote(*table, r, "** WARNING: estimated cross-section random effects variance is zero.");
  if (period && zeroComponent(1))
    wrappedNote(*table, r, "** WARNING: estimated period random effects variance is zero.");
  for (size_t c = 0; c < cases.size(); ++c) {
    const Result& res = results[c];
    // This ends with the heading of the test equation, so the equation's output has to be appended
    // directly after it.
    writeHausmanComparison(*table,
                           caseName(cases[c], "Cross-section random effects", "Period random effects",
                                    "Cross-section and period random effects"),
                           res.names, res.fixed, res.random, res.differences, *res.equation, r);
    if (threadErrorPending()) return nullptr;
    if (!subject.appendTestOutput(table, *res.equation, r)) return nullptr;
  }
  // Hides the reserved rows that were not needed, from the first free row to the end.
  if (r < table->rows()) table->hideRowsFrom(r);
  if (threadErrorPending()) return nullptr;
  return table;
}

// Writes one row per compared coefficient, followed by the heading for the test equation. The
// three number vectors must be at least as long as names, as they are read by the same index. The
// counter is advanced to the next free row.
void writeHausmanComparison(Table& table, const std::string& title, const std::vector<std::string>& names,
                            const std::vector<double>& fixedCoefficients,
                            const std::vector<double>& randomCoefficients,
                            const std::vector<double>& varianceDifferences, const Equation& /*test*/,
                            int32_t& counter) {
  if (threadErrorPending()) return;
  int32_t& r = counter;
  ++r;
  text(table, 0, r++, title + " test comparisons:", kLeft);
  ++r;
  text(table, 0, r, "Variable", kCentre);
  text(table, 1, r, "Fixed  ", kRight);
  text(table, 2, r, "Random ", kRight);
  text(table, 3, r, "Var(Diff.) ", kRight);
  text(table, 4, r++, "Prob. ", kRight);
  separator(table, r);
  for (size_t i = 0; i < names.size(); ++i) {
    const double bf = fixedCoefficients[i];
    const double br = randomCoefficients[i];
    const double v = varianceDifferences[i];
    text(table, 0, r, names[i], kCentre);
    number(table, 1, r, bf, 9.6);
    number(table, 2, r, br, 9.6);
    number(table, 3, r, v, 9.6);
    double z = NA;
    // Each coefficient is tested on its own with a normal test. Estimates of 2 and 1.5 with a
    // variance of 0.01 give a difference of 0.5 against a standard error of 0.1. A negative or
    // missing variance has no square root to use, so the probability is NA.
    const double p = isNA(v) || v < 0.0 || isNA(bf) || isNA(br) ? NA : normalTestProbability(bf - br, std::sqrt(v), z, 0);
    number(table, 4, r++, p, 9.4);
  }
  separator(table, r);
  ++r;
  text(table, 0, r++, title + " test equation:", kLeft);
}

namespace {


// The panel views of an equation: the effects table (the period effects
// with the option PERIOD) and the two effects tests, which estimate test
// equations and leave the equation's own results as they were.
viewObject* panelViewEntry(const ViewEntryCall& call) {
  const auto* equation = dynamic_cast<const Equation*>(call.object);
  if (equation != nullptr && (call.code == eqview::kFixedEffectsTest || call.code == eqview::kRandomEffectsHausman)) {
    // The tests need a modifiable equation because its coefficient values are overwritten during
    // re-estimation and then put back.
    auto& tested = const_cast<Equation&>(*equation);
    // The table leaves its smart pointer here, so ownership passes to whoever receives the raw
    // pointer. It is null when the test failed.
    return (call.code == eqview::kFixedEffectsTest ? redundantFixedEffectsTest(tested) : hausmanTest(tested)).release();
  }
  if (equation == nullptr || call.code != eqview::kEffects) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  bool period = false;
  // The option is compared after trimming and upper-casing, so " period " counts as well. Other
  // options are ignored and the cross-section effects are shown.
  for (const vstring& option : call.options) {
    if (asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab)) == "PERIOD") period = true;
  }
  return equation->effectsView(period ? 1 : 0).release();
}

}  // namespace

// Connects the panel views to the view system; the installer's result is discarded.
void registerPanelViewEntry() { (void)installViewEntry(ViewEntry::kEquationPanelView, panelViewEntry); }

}  // namespace tamrix
