// The estimation of a factor object: the observed matrix from series or a
// user matrix, the priors, the number of factors, the method, and the
// results with their notes; and the entries that reach it (FACTEST, the
// factor declaration, the estimation procedures and the dialog).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <cstdlib>
#include <optional>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/covariance_views.h"
#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/sample_scope.h"
#include "data/matrix/base_matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/views/view_entries.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "objects/keywords/option_table.h"
#include "objects/keywords/option_words.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/covariance/covar_data.h"
#include "stats/factor/factor_estimation.h"

namespace tamrix {
namespace {

// Raised both for a matrix that is not square and for one whose mirrored elements differ beyond
// the tolerance.
constexpr int32_t kAsymmetricError = 124;
// Cuts the user matrix name and the observations text before they are looked up, so a 30 character
// name is sought by its first 24 characters.
constexpr size_t kNameLimit = 24;

// Writes at most eight significant digits without trailing zeros, so a tolerance of 0.0001 reads
// "0.0001" and not a padded decimal.
std::string significant8(double x) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, "%.8g", x);
  return buffer;
}

// True only when the scan consumes the whole text: "100" passes, "2*50" stops at the asterisk and
// fails. The observations note uses this to decide whether to append the evaluated value.
bool isNumericLiteral(const std::string& text) {
  if (text.empty()) return false;
  const char* end = nullptr;
  (void)scanCNumber(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

// A square matrix of the page named `name` (SYM first, then MATRIX) as a
// full column-major matrix; false with the lookup's error pending.
bool symmetricFromPage(const std::string& name, std::vector<double>& out, int32_t& order) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return false;
  }
  const vstring key(name.c_str());
  // A miss here is no failure, since the name may still belong to a MATRIX. The error is cleared
  // so that it cannot outlive a successful second lookup, whose own error is the one reported.
  nobject* found = page->findObject(key, typecode::kSymmetricMatrix, false);
  threadErrorClear();
  if (found == nullptr) found = page->findObject(key, typecode::kMatrix, true);
  // The cast of a null pointer is null, so a name not found and an object that is no matrix take
  // the same branch. An error already set by the lookup is kept and only gets the extra detail.
  auto* matrix = dynamic_cast<BaseMatrix*>(found);
  if (matrix == nullptr) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, key, vstring());
    appendThreadErrorDetailChars("or is the wrong type of object");
    return false;
  }
  const int32_t n = matrix->rows();
  if (matrix->columns() != n) {
    threadErrorSet(kAsymmetricError);
    return false;
  }
  out.assign(static_cast<size_t>(n) * n, NA);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const double a = *matrix->elementAddress(j, i), b = *matrix->elementAddress(i, j);
      // The tolerance grows with the element: about 1e-10 near zero and about 1e-7 at 1000. A
      // comparison with NaN is false, so missing elements pass this test and are copied; a caller
      // that cannot take them must check for itself.
      if (std::abs(a - b) > (std::abs(a) + 1) * 1e-10) {
        threadErrorSet(kAsymmetricError);
        return false;
      }
      // Both positions of a pair take the element below the diagonal, which makes the copy exactly
      // symmetric even where the source differs by rounding. With n = 2, row 1 of column 0 fills
      // out[1] and out[2].
      out[static_cast<size_t>(j) * n + i] = i >= j ? a : b;
    }
  order = n;
  return true;
}

// The user's uniquenesses: a coefficient vector (its first p elements) or a
// vector of exactly p.
bool userUniquenesses(const std::string& name, int32_t p, std::vector<double>& out) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return false;
  }
  const vstring key(asciiUpperCopy(name).c_str());
  // The coefficient vector is tried first and quietly, so it wins over a plain vector of the same
  // name. The second lookup further down is the one that reports.
  nobject* found = page->findObject(key, typecode::kCoefficientVector, false);
  threadErrorClear();
  auto* coef = dynamic_cast<BaseMatrix*>(found);
  if (coef != nullptr) {
    const int32_t n = coef->rows() * coef->columns();
    // A longer coefficient vector is accepted and cut: with p = 6 and 10 coefficients the first 6
    // are used. Only a shorter one is an error.
    if (n < p) {
      threadErrorSetWithTexts(kFactorShortCoefError, vstring(), vstring(("in " + asciiUpperCopy(name)).c_str()));
      return false;
    }
    out.resize(static_cast<size_t>(p));
    for (int32_t i = 0; i < p; ++i) out[static_cast<size_t>(i)] = *coef->elementAddress(0, i);
    return true;
  }
  found = page->findObject(key, typecode::kVector, true);
  auto* vector = dynamic_cast<BaseMatrix*>(found);
  if (vector == nullptr) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, key, vstring());
    appendThreadErrorDetailChars("or is the wrong type of object");
    return false;
  }
  const int32_t n = vector->rows() * vector->columns();
  // The plain vector is copied at its own length, without a comparison with p here. A single
  // column is walked by row, anything else along its first row.
  out.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    out[static_cast<size_t>(i)] = vector->columns() == 1 ? *vector->elementAddress(0, i) : *vector->elementAddress(i, 0);
  return true;
}

// Gives -1 when no adjustment was entered, which the caller's "greater than zero" test then leaves
// out of the note. Fractions go down: 2.7 becomes 2.
int32_t userDfAdjustment(const CovarSpecTran& spec) {
  const double x = spec.userDfAdjust.value();
  return std::isnan(x) ? -1 : static_cast<int32_t>(std::floor(x));
}

// Only chooses between "Correlation" and "Covariance" in the title line, for methods 0 to 2.
bool isCorrelationSpec(const CovarSpecTran& spec) { return spec.method >= 0 && spec.method <= 2 && spec.type == 0; }
bool hasSeriesMoments(const CovarSpecTran& spec) { return spec.method != 4 && spec.method != 5 && spec.method != 6 && spec.type != 2; }

// True when a program is running or the interface cannot ask the user. estimateFactorObject then
// refuses a wanted dialog with an error instead of opening it.
bool inBatchMode() { return commandProcessorState().programRunning || !ui::canAskUser(); }


}  // namespace

// Fills the results with the observed matrix, the observation counts, the variable names and the
// first header lines, from a user matrix (type 2) or from series. The old results are cleared
// before the new ones are known to be obtainable, so a failure leaves the object emptied; callers
// that must keep the old estimates copy them beforehand.
void FactorAnalysis::computeObservedMatrix(FactAnalysisTransfer& transfer) {
  CovarSpecTran& spec = transfer.covariance;
  // Method 6 returns before anything is cleared, so estimate goes on with the observed matrix the
  // results already hold.
  if (threadErrorPending() || spec.method == 6) return;
  estimated = 0;
  results.releaseOptional();
  results.resize(0, false);
  results.setPairCountOrder(0);
  results.setFactorCount(0, 0);
  results.clearValues();
  // Set from a matrix of observation counts or from the series. While it is missing, the degrees
  // of freedom test for a user matrix and the closing "Minimum pairwise obs" line are passed over.
  double minimumCount = NA;
  if (spec.type == 2) {
    const std::string name = asciiUpperCopy(spec.userMatrix).substr(0, kNameLimit);
    std::vector<double> s;
    int32_t p = 0;
    if (!symmetricFromPage(name, s, p)) return;
    results.resize(p, false);
    results.observed = s;
    results.addHeaderLine("User matrix: " + name);
    const std::string obsText = asciiUpperCopy(spec.userObs).substr(0, std::min(spec.userObs.size(), kNameLimit));
    std::string obsNote;
    if (obsText.empty()) {
      obsNote = "User observations: Not specified";
    } else {
      // The text is tried as a number or expression first: "2*50" gives the note "User
      // observations: 2*50 = 100".
      const double n = evaluateNumber(vstring(obsText.c_str()));
      if (!threadErrorPending() && !std::isnan(n)) {
        results.obsCount = n;
        obsNote = "User observations: " + obsText;
        if (!isNumericLiteral(obsText)) obsNote += " = " + formatCNumber(cformat::kTwelveDigits, n);
      } else {
        // Failing to evaluate is not yet an error, because the text may name a matrix of pairwise
        // counts. The evaluation's error must go before that lookup, or it would be taken for the
        // lookup's own.
        threadErrorClear();
        std::vector<double> counts;
        int32_t order = 0;
        if (!symmetricFromPage(obsText, counts, order)) return;
        // Each count belongs to a pair of variables, so the count matrix must have the order of
        // the observed matrix.
        if (order != p) {
          threadErrorSetWithTexts(kFactorSizeMismatchError, vstring(), vstring("in user-specified observation matrix"));
          return;
        }
        for (const double c : counts) {
          // This test has to come before the integer test: NaN would fail that one and be reported
          // as a non-integer, and infinity would pass it.
          if (std::isnan(c) || std::isinf(c)) {
            threadErrorSetWithTexts(kFactorMissingValueError, vstring(), vstring("in user-specified observation matrix"));
            return;
          }
          // Floor and ceiling agree only for whole numbers: 12.5 gives 12 and 13 and is refused.
          if (std::floor(c) != std::ceil(c)) {
            threadErrorSetWithTexts(errorcode::kNotAllowed,
                                    vstring("Non-integer numbers of observations are"), vstring());
            return;
          }
        }
        const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
        minimumCount = *lo;
        // When all the counts are equal they collapse to the single observation count and no pair
        // counts are stored. estimate then hands the work object an empty count vector.
        if (*lo == *hi) {
          results.obsCount = *lo;
        } else {
          results.setPairCountOrder(p);
          results.pairCounts = counts;
        }
        obsNote = "User observation matrix: " + obsText;
      }
    }
    results.conditionCount = userDfAdjustment(spec);
    if (!std::isnan(minimumCount)) {
      if (results.conditionCount > 0) obsNote += " (d.f. adjustment: " + std::to_string(results.conditionCount) + ")";
      // The smallest count must exceed the adjustment: a lowest pair count of 20 with an
      // adjustment of 20 stops here.
      if (results.conditionCount >= minimumCount) {
        threadErrorSet(errorcode::kFewDegreesOfFreedom);
        return;
      }
    }
    results.addHeaderLine(obsNote);
    const std::string names = trimmedText(spec.userNames, BlankSet::kCSpace);
    if (!names.empty()) {
      std::string list = names;
      int32_t given = 0;
      // Counts the names given, treating runs of blanks as one separator. The variables beyond
      // them get a V and their position: with p = 4, "GDP CPI" becomes "GDP CPI V3 V4". Surplus
      // names are left in the list.
      for (size_t i = 0; i < names.size();) {
        while (i < names.size() && names[i] == ' ') ++i;
        if (i < names.size()) ++given;
        while (i < names.size() && names[i] != ' ') ++i;
      }
      for (int32_t i = given + 1; i <= p; ++i) list += " V" + std::to_string(i);
      results.variableNames = list;
    }
  } else {
    // The clamp keeps the index inside the seven entries used, 0 to 6, whatever method number the
    // specification holds.
    std::string title = spec.methodNames[static_cast<size_t>(std::clamp(spec.method, 0, 6))];
    if (spec.method >= 0 && spec.method <= 2) title += isCorrelationSpec(spec) ? " Correlation" : " Covariance";
    results.addHeaderLine("Covariance Analysis: " + title);
    const std::string list = asciiUpperCopy(trimmedText(spec.statList, BlankSet::kCSpace));
    auto group = std::make_unique<series_list>(30);
    if (!list.empty()) (void)group->addSpecList(vstring(list.c_str()), false, true, 1, false, false);
    if (threadErrorPending()) return;
    // An empty list reaches this point as a group without members, so a blank specification is
    // reported here.
    if (group->count() == 0) {
      threadErrorSetWithTexts(errorcode::kIllegalVariableList, vstring(), vstring("for covariance computation"));
      return;
    }
    if (!group->checkAllNumeric(true, false)) return;
    // The data are read over the specification's sample, the page's
    // current sample standing in for it meanwhile.
    CurrentSampleScope sampleScope(spec.sample);
    // Entering the scope can fail on the sample text, and the data must not then be read over some
    // other sample.
    if (threadErrorPending()) return;
    CovarObjectData d;
    if (!covarDataForObject(*group, spec, d)) return;
    CovarResults computed;
    const uint32_t code = spec.statisticFlags();
    if (threadErrorPending() || !d.data->computePartial(code, !spec.balanced, computed)) return;
    // The computed results hold the c conditioning variables first and the p analysed ones after
    // them. This is why the lookups of means, variances and pair counts below add c to the index.
    const int32_t c = computed.nCond;
    const int32_t p = computed.nVars;
    const bool tau = spec.method >= 3 && spec.method <= 5;
    // The second argument has to be true for the methods that fill dataVector1 and dataVector2
    // further down, since these are dereferenced there without a test.
    results.resize(p, !tau);
    // The labels are the members' names: a group named in the list stands
    // for its series.
    std::string names;
    for (int32_t i = 0; i < p && i < group->count(); ++i)
      names += (i > 0 ? " " : "") + std::string(group->memberDisplayName(i).view());
    // The members' names are used only when there is one for each analysed variable; otherwise the
    // list text as entered serves as the label.
    results.variableNames = group->count() >= p ? names : list;
    const SymmMatrix block = computed.analysisBlockByCode(code, spec.adjustmentFlags());
    if (threadErrorPending()) return;
    // Walks one triangle and writes each value to both positions, so the stored matrix is full and
    // exactly symmetric.
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = j; i < p; ++i) {
        const double v = *block.elementAddress(i, j);
        results.observed[static_cast<size_t>(j) * p + i] = v;
        results.observed[static_cast<size_t>(i) * p + j] = v;
      }
    if (!tau) {
      // The uncentered bit is taken out of the code for the lookup, so centered and uncentered
      // requests read the same entries. A null or short vector leaves the elements as resize made
      // them.
      const std::vector<double>* means = computed.meansFor(code & ~covarcode::kUncentered);
      const std::vector<double>* variances = computed.variancesFor(code & ~covarcode::kUncentered);
      for (int32_t i = 0; i < p; ++i) {
        // With c = 2 and p = 3 the analysed variables are read from entries 2, 3 and 4.
        const auto at = static_cast<size_t>(c + i);
        if (means != nullptr && at < means->size()) (*results.dataVector1)[static_cast<size_t>(i)] = (*means)[at];
        if (variances != nullptr && at < variances->size())
          (*results.dataVector2)[static_cast<size_t>(i)] = (*variances)[at];
      }
    }
    if (c > 0) {
      // The cross block arrives by rows (c by p) and is stored by columns. With c = 2 and p = 3,
      // row 1 of variable 0 moves from cross[3] to m[1]. Elements the block does not reach stay
      // missing.
      const std::vector<double> cross = computed.conditioningCrossBlock(code);
      std::vector<double> m(static_cast<size_t>(c) * p, NA);
      for (int32_t r = 0; r < c; ++r)
        for (int32_t k = 0; k < p; ++k)
          if (static_cast<size_t>(r) * p + k < cross.size())
            m[static_cast<size_t>(k) * c + r] = cross[static_cast<size_t>(r) * p + k];
      results.conditionMatrix1 = m;
      results.conditionRows1 = c;
    }
    // With pairwise data there is no single observation count: obsCount is not set in this branch,
    // and the smallest pair count goes to the header instead.
    if (computed.isPairwise()) {
      results.setPairCountOrder(p);
      double lowest = NA;
      for (int32_t j = 0; j < p; ++j)
        for (int32_t i = 0; i < p; ++i) {
          const double n = computed.observationsAt(c + i, c + j);
          results.pairCounts[static_cast<size_t>(j) * p + i] = n;
          // The missing start value makes the first pair set the minimum.
          if (std::isnan(lowest) || n < lowest) lowest = n;
        }
      minimumCount = lowest;
    } else {
      results.obsCount = computed.observationCount;
      minimumCount = computed.observationCount;
    }
    // A negative position means the statistic has no entry of its own. The count then falls back
    // to c, as it does when no degrees of freedom correction is asked for.
    const int32_t position = computed.positionOf(code & ~covarcode::kUncentered);
    results.conditionCount = spec.dfCorrect && position >= 0 && static_cast<size_t>(position) < computed.dfLoss.size()
                                 ? computed.dfLoss[static_cast<size_t>(position)]
                                 : c;
    for (const std::string& line : d.sampleLines) results.addHeaderLine(line);
    results.addHeaderLine("Included observations: " + std::to_string(computed.rowsIncluded));
    if (hasSeriesMoments(spec) && (spec.adjustmentFlags() & covarcode::kDfCorrected) != 0)
      results.addHeaderLine("Degree-of-freedom corrected covariances");
  }
  // Written only when the observations cannot be given as one number, for pairwise series data and
  // for a user count matrix with unequal entries.
  if (std::isnan(results.obsCount) && !std::isnan(minimumCount))
    results.addHeaderLine("Minimum pairwise obs: " + formatCNumber(cformat::kTwelveDigits, minimumCount));
}

// Runs the steps in the order they depend on each other: observed matrix, priors, number of
// factors, extraction, then the baseline discrepancy. The object is marked as estimated only after
// the extraction has succeeded; any earlier return leaves partly filled results for the caller to
// restore or drop.
void FactorAnalysis::estimate(FactAnalysisTransfer& transfer) {
  if (threadErrorPending()) return;
  computeObservedMatrix(transfer);
  if (threadErrorPending()) return;
  const int32_t p = results.variableCount();
  FactorEstimationWork work(results.observed, p, results.obsCount,
                            results.pairCountOrder() >= 1 ? results.pairCounts : std::vector<double>());
  if (!work.ready()) return;
  const int32_t method = transfer.method;
  // These two methods work from full communalities, so the prior kind chosen by the user is not
  // read here.
  if (method == factormethod::kPACE || method == factormethod::kPC) {
    work.setFullCommunalityPriors(method);
  } else if (transfer.priorKind == 5) {
    std::vector<double> v;
    if (!userUniquenesses(transfer.priorUniqueText, p, v)) return;
    work.setUserUniquenesses(v);
  } else {
    work.setPriors(transfer.priorKind, transfer.priorFraction());
  }
  if (threadErrorPending()) return;
  FactorCountRule& rule = transfer.factorRule;
  // Must run before numberOfFactors, which takes the random generator and, for parallel analysis,
  // the seed value from the rule.
  rule.prepareSeed(&options);
  const int32_t k = work.numberOfFactors(rule.rule, rule.value(), transfer.covariance.dfCorrect, rule.replications(),
                                         rule.random.generator, rule.isParallel() ? rule.random.value() : -1,
                                         rule.useUnreducedMatrix);
  // Zero is a valid answer and gives a model without factors; only a negative number signals
  // failure.
  if (k < 0 || threadErrorPending()) return;
  results.addHeaderLine("Number of factors: " + rule.describe());
  // Priors of kind 2 depend on the number of factors, so they can be set only once k is known.
  if (transfer.priorKind == 2) work.setPacePriors(k);
  if (threadErrorPending()) return;
  results.setFactorCount(k, p);
  if (k > 0) {
    // The prior kind indexes the name table unchecked, so it must already lie within the table.
    std::string note = std::string("Prior communalities: ") +
                       FactAnalysisTransfer::kPriorNames[static_cast<size_t>(transfer.priorKind)];
    if (transfer.priorKind == 3) note += " = " + std::string(transfer.priorFractionText.view());
    results.addHeaderLine(note);
  }
  if (work.inverseComputed() && work.generalizedInverse())
    results.addHeaderLine("Note: Calculations employ generalized inverse of covariance matrix");
  double objective = NA, gradientNorm = NA;
  int32_t iterations = -1;
  // Factors of one mean that no row was rescaled; the extraction may replace them.
  std::vector<double> rowAdjust(static_cast<size_t>(p), 1.0);
  const double tolerance = transfer.iteration.tolerance();
  const int32_t maxit = transfer.iterationLimit();
  const int32_t code = work.estimate(k, method, transfer.rescale, transfer.heywoodHandling, tolerance, maxit, objective,
                                     gradientNorm, iterations, &rowAdjust);
  // Read back from the work object, not from the transfer. The choice of the baseline below goes
  // by this value.
  results.method = work.method();
  if (threadErrorPending() || code < 0) return;
  const bool newton = method == factormethod::kML || method == factormethod::kGLS || method == factormethod::kULS;
  // The convergence notes make sense only for an iterated solution: ML, GLS, ULS, or IPF allowed
  // more than one iteration. Codes 2 and 3 tell which iteration a Heywood case left the results
  // from.
  if (k > 0 && (newton || (method == factormethod::kIPF && maxit > 1))) {
    if (code == 2) {
      results.addHeaderLine("Heywood solution encountered - results are from final iteration");
    } else if (code == 3) {
      results.addHeaderLine("Heywood solution encountered - results are from previous iteration");
    } else {
      for (const std::string& line : work.closingLines()) results.addHeaderLine(line);
      if (transfer.iteration.showSettings) results.addHeaderLine("Estimation settings: tol=" + significant8(tolerance));
    }
  }
  double adjust = 0;
  // The sum of squared deviations from one separates real rescaling from rounding: a single factor
  // of 1.00001 adds 1e-10 and brings the note, 1.0000001 adds 1e-14 and does not.
  for (const double c : rowAdjust) adjust += (c - 1) * (c - 1);
  if (adjust > 1e-12) results.addHeaderLine("Estimates have been rescaled to match observed variances");
  estimated = 1;
  // The header can be absent, so it is tested before the view code is set.
  if (header() != nullptr) header()->lastViewCode = 1;
  results.sourceKind = transfer.covariance.type;
  results.statisticKind = transfer.covariance.method;
  results.timeStamp = static_cast<int32_t>(std::time(nullptr));
  results.initialUniqueness = work.priorUniquenesses();
  results.uniqueness = work.uniquenesses();
  // Only the first p times k elements are kept, 12 for six variables and two factors. The work's
  // loadings must hold at least that many.
  results.loadings.assign(work.loadings().begin(), work.loadings().begin() + static_cast<ptrdiff_t>(p) * k);
  results.rowAdjust = rowAdjust;
  // An earlier rotation belonged to the old loadings and may have had another number of factors.
  results.rotation.reset(k);
  std::vector<double> diagonal(static_cast<size_t>(p));
  for (int32_t i = 0; i < p; ++i) diagonal[static_cast<size_t>(i)] = results.observed[static_cast<size_t>(i) * p + i];
  double baseline = NA;
  // The baseline is the discrepancy of a model with independent variables. Without factors the
  // fitted model is that model, so its own objective and uniquenesses serve.
  if (k == 0) {
    results.independenceVariances = work.uniquenesses();
    baseline = objective;
  } else if (results.method == factormethod::kML) {
    // The discrepancy below reads the inverse, so it has to be computed first.
    work.computeInverse();
    results.independenceVariances = diagonal;
    baseline = mlDiscrepancyOfDiagonal(diagonal, work.inverse(), p);
  } else if (results.method == factormethod::kGLS) {
    std::vector<double> d;
    // The vector goes in empty and is stored after the call, so these two statements cannot change
    // places.
    baseline = glsDiscrepancyOfDiagonal(d, work.inverse(), p);
    results.independenceVariances = d;
  } else if (results.method != factormethod::kPACE) {
    results.independenceVariances = diagonal;
    std::vector<double> dm(static_cast<size_t>(p) * p, 0.0);
    for (int32_t i = 0; i < p; ++i) dm[static_cast<size_t>(i) * p + i] = diagonal[static_cast<size_t>(i)];
    baseline = ulsDiscrepancy(dm, results.observed, p);
  }
  results.discrepancies = {objective, baseline};
}

// Re-estimates an existing object by a given method. Without arguments the stored specification
// text is used again. If an error is pending at the end, the copy of the earlier estimates is put
// back; an object not estimated before has no copy and keeps what the run left.
void FactorAnalysis::estimationProc(int32_t method, const std::string& arguments, std::span<const vstring> opts) {
  if (threadErrorPending()) return;
  std::unique_ptr<FactorAnalysis> saved;
  if (estimated != 0) {
    saved = std::make_unique<FactorAnalysis>();
    saved->copyFrom(*this);
  }
  const std::string text = trimmedText(arguments, BlankSet::kCSpace).empty() ? specText : arguments;
  FactAnalysisTransfer transfer(text, opts, covarSampleText());
  (void)transfer.setMethod(method);
  if (transfer.validate(true)) {
    // Stored before the branch because the dialog does not receive the transfer: it starts from
    // the object's stored specification.
    setSpecification(transfer);
    const size_t n = std::min<size_t>(opts.size(), 20);
    if (n > 0 && hasOptionWord(opts.data(), static_cast<int32_t>(n), "PROMPT"_option)) {
      estimateWithDialog();
    } else {
      estimate(transfer);
    }
  }
  if (threadErrorPending() && saved != nullptr) {
    // The error must outlast the copying, since the cancel test below and the caller still read
    // it.
    ThreadErrorScope keep;
    copyFrom(*saved);
  }
  // Cancelling is the user's choice and not reported. It may be cleared only after the restore,
  // which is triggered by the pending error.
  if (currentThreadErrorCode() == kFactorCancelError) threadErrorClear();
}

// Shows one round of the dialog and returns true only with a validated specification that is both
// stored in the object and handed out. Cancelling and a refused specification both return false,
// which ends the callers' loops; only a failed estimation brings the dialog back.
bool FactorAnalysis::specificationDialog(bool openOnDataPage, std::optional<FactAnalysisTransfer>& validated) {
  validated.reset();
  if (threadErrorPending()) return false;
  FactAnalysisTransfer transfer = storedTransfer();
  if (transfer.tooLongForDialog()) {
    threadErrorSet(kFactorTooLongForDialogError);
    return false;
  }
  ui::DialogRequest request;
  // The same flag picks the template, the writer of its values and the reader of the answer. The
  // three must stay matched, or fields would be read from the wrong page.
  request.templateName = openOnDataPage ? "FACT_DATA" : "FACT_SPEC";
  request.caption = "Factor Specification";
  if (openOnDataPage) {
    // A new object has no sample of its own yet: the page's current one, as
    // the command takes it.
    if (trimmedText(transfer.covariance.sample, BlankSet::kCSpace).empty())
      transfer.covariance.setSample(covarSampleText());
    writeCovarSpecDialogValues(transfer.covariance, request.values);
  } else {
    factSpecDialogValues(transfer, request.values);
  }
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) {
    // A cancel travels as an error so that the callers stop and restore or drop the object.
    threadErrorSet(kFactorCancelError);
    ui::clearStatusText();
    return false;
  }
  if (openOnDataPage) {
    readCovarSpecDialogValues(transfer.covariance, answer.values);
  } else {
    readFactSpecDialogValues(transfer, answer.values);
  }
  if (!transfer.validate(true)) return false;
  // Has to come before the next line, which moves the transfer away.
  setSpecification(transfer);
  validated.emplace(std::move(transfer));
  return true;
}

void FactorAnalysis::estimateWithDialog() {
  if (threadErrorPending()) return;
  // The copy is made even for an object without estimates, because each accepted dialog overwrites
  // the stored specification too.
  FactorAnalysis saved;
  saved.copyFrom(*this);
  std::optional<FactAnalysisTransfer> transfer;
  for (;;) {
    if (!specificationDialog(specText.empty(), transfer)) break;
    // The optional is filled whenever the dialog returned true, so it can be dereferenced.
    estimate(*transfer);
    if (!threadErrorPending()) return;
    // The message is shown while the error is still pending; clearing it then lets the dialog open
    // again, which it refuses to do under a pending error.
    showThreadError();
    threadErrorClear();
  }
  // Reached only when the dialog returned false. The object goes back to its state before the
  // first round, even if several estimations were tried in between.
  ThreadErrorScope keep;
  copyFrom(saved);
}

namespace {

// The "method=" option as given, or empty.
std::string methodOptionText(std::span<const vstring> opts) {
  for (const vstring& option : opts) {
    const std::string text = trimmedText(std::string(option.view()), BlankSet::kCSpace);
    // Something must follow the equals sign: "method=ml" is returned as written, a bare "method="
    // counts as no option.
    if (text.size() > 7 && asciiUpperCopy(text.substr(0, 7)) == "METHOD=") return text;
  }
  return {};
}

// The estimation of FACTEST, the declaration and the group's FACTOR: the
// specification from the argument text and options, into the target or,
// without one, into a new untitled object that lives in its window only.
// A target the caller made for this run is deleted when it fails.
void estimateFactorObject(const std::string& argumentText, std::span<const vstring> opts, FactorAnalysis* target,
                          const std::string& methodWord, bool dialogWanted, bool createdObject, bool print) {
  std::unique_ptr<FactorAnalysis> made;
  // Ownership is taken before the first check, so each early return below deletes a target created
  // for this run.
  if (createdObject) made.reset(target);
  if (threadErrorPending()) return;
  if (currentPage() == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return;
  }
  const std::string arguments = trimmedText(argumentText, BlankSet::kCSpace);
  FactAnalysisTransfer transfer(arguments, opts, covarSampleText());
  // A method word settles the method directly. FACTEST itself looks to the "method=" option and
  // keeps the default without one; any other word opens the dialog.
  if (!transfer.setMethodByKeyword(methodWord)) {
    if (asciiUpperCopy(methodWord) == "FACTEST") {
      // A method the option names and the command has not is no default.
      if (!transfer.readMethodOption(opts) && !methodOptionText(opts).empty()) {
        threadErrorSetWithTexts(errorcode::kInvalidOption,
                                vstring(asciiUpperCopy(methodOptionText(opts)).c_str()), vstring());
        return;
      }
    } else {
      dialogWanted = true;
    }
  }
  if (arguments.empty()) dialogWanted = true;
  // "?" as the first argument or option (the window menu's FACTEST(?)) asks for the dialog.
  if (!arguments.empty() && arguments.front() == '?') dialogWanted = true;
  if (!opts.empty() && trimmedText(std::string(opts[0].view()), BlankSet::kCSpace) == "?") dialogWanted = true;
  if (dialogWanted && inBatchMode()) {
    threadErrorSet(kFactorBatchDialogError);
    return;
  }
  if (target == nullptr) {
    made = std::make_unique<FactorAnalysis>();
    target = made.get();
  }
  if (target->header() != nullptr) target->header()->lastViewCode = 1;
  if (!dialogWanted) {
    if (transfer.validate(true)) {
      target->setSpecification(transfer);
      target->estimate(transfer);
    }
  } else {
    // The specification is stored before validation so that the dialog opens with what the command
    // already gave.
    target->setSpecification(transfer);
    std::optional<FactAnalysisTransfer> edited;
    for (;;) {
      // Leaving here keeps the error pending, so the test after the loop returns without touching
      // the window. A successful estimation leaves with no error.
      if (!target->specificationDialog(target->specText.empty(), edited)) break;
      target->estimate(*edited);
      if (!threadErrorPending()) break;
      showThreadError();
      threadErrorClear();
    }
  }
  if (threadErrorPending()) return;  // a created object goes with `made`
  // An object already in a window shows its new estimates there.
  if (ObjectWindow* window = target->window()) window->remakeView(displayUpdatesWanted());
  if (print) {
    // The estimation output, printed and let go.
    std::unique_ptr<viewObject> output(target->makeView(1, 1));
    if (output != nullptr && !threadErrorPending()) output->print();
    // A failed printing also drops an object still held by made.
    if (threadErrorPending()) return;
  }
  if (made != nullptr) {
    FactorAnalysis* kept = made.release();
    // An untitled object lives in its window only.
    if (!kept->hasName() && !objectViewServices().showInNewWindow(*kept)) delete kept;
  }
}

// The factor object of a name in the active page: the one there, or a new
// one given the name (created says which). Null with the error pending for
// a name held by another kind of object or one that cannot be given.
FactorAnalysis* namedFactorObject(const vstring& name, bool& created) {
  created = false;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return nullptr;
  }
  // The lookup goes by name with type code 0, so the kind of object found is tested afterwards; a
  // name held by another kind must give an error and not be replaced.
  nobject* existing = page->findObjectOfType(name, 0, false);
  threadErrorClear();
  if (existing != nullptr) {
    auto* object = dynamic_cast<FactorAnalysis*>(existing);
    if (object == nullptr || existing->typeCode() != typecode::kFactor) {
      threadErrorSetWithTexts(errorcode::kWrongType, name, vstring());
      return nullptr;
    }
    return object;
  }
  auto made = std::make_unique<FactorAnalysis>();
  // If the name is refused, the new object is deleted by its pointer and the rename's error stays
  // pending.
  if (!made->rename(name, true, true) || threadErrorPending()) return nullptr;
  created = true;
  return made.release();
}

}  // namespace

void factorEstimate(CommandProcessor& p, FactorAnalysis* target, const std::string& methodWord, bool dialogWanted,
                    bool /*createdObject*/) {
  // A named object stays in the page, unestimated, when its estimation fails.
  const bool print = p.printRequested();
  // FACTOR F.ML(opts) as the method word's own command reads them (FACTEST
  // has no rows of its own).
  if (!p.checkOptions(classWordOptionOwner(typecode::kFactor, methodWord), methodWord)) return;
  // The created flag goes on as false, which keeps estimateFactorObject from deleting a named
  // object after a failure.
  estimateFactorObject(std::string(p.arguments.remainder().view()),
                       std::span<const vstring>(p.options.data(), p.options.size()), target, methodWord,
                       dialogWanted, false, print);
}

namespace {

// Three forms meet here. A name alone only creates or finds the object, a name with a method word
// such as F.ML also estimates it, and no name at all opens the dialog for an untitled object.
void declareFactor(CommandProcessor& p, const DeclarationRequest& request) {
  std::string word(p.word.view());
  // The qualifier of FACTOR F.ML(N=2) carries the options.
  if (const size_t open = word.find('('); open != std::string::npos) {
    // The split leaves the bare word in qualified and the options in inner: "ML(N=2)" yields the
    // word ML and the option N=2. All slots are assigned, so none keeps an earlier value.
    vstring qualified(word.c_str());
    vstring inner[kCommandOptionSlots];
    (void)qualified.splitArguments(inner, kCommandOptionSlots);
    if (threadErrorPending()) return;
    for (int32_t i = 0; i < kCommandOptionSlots; ++i) p.options[static_cast<size_t>(i)].assign(inner[i]);
    word = std::string(qualified.view());
  }
  // An empty specification used only to ask whether the word names a method; the real one is built
  // later from the arguments.
  FactAnalysisTransfer probe(std::string(), {}, std::string());
  bool estimateWanted = probe.setMethodByKeyword(word);
  FactorAnalysis* object = nullptr;
  bool created = false;
  if (!request.name.isEmpty()) {
    object = namedFactorObject(request.name, created);
    if (object == nullptr) return;
  } else {
    estimateWanted = true;
  }
  if (!estimateWanted || threadErrorPending()) return;
  factorEstimate(p, object, word, request.name.isEmpty(), created);
}

// The null target makes the result an untitled object. Empty arguments still lead to the dialog
// inside estimateFactorObject.
void runFactest(CommandProcessor& p) { factorEstimate(p, nullptr, "FACTEST", false, false); }

// A group's FACTOR: a factor object estimated from the group's members with
// the options of FACTEST (the method from "method=", maximum likelihood by
// default), into the factor object the argument names (made when there is
// none, and not kept when its estimation fails) or into an untitled one.
viewObject* groupFactorEntry(const ViewEntryCall& call) {
  // Returns null on success as well, because the result is shown through the factor object and not
  // as a view of the group.
  auto* group = dynamic_cast<series_list*>(call.object);
  if (group == nullptr || threadErrorPending()) return nullptr;
  const std::string arguments =
      call.arguments != nullptr ? trimmedText(std::string(call.arguments->view()), BlankSet::kCSpace) : std::string();
  // The argument is a single object name; "F1 F2" is refused.
  if (arguments.find_first_of(" \t") != std::string::npos) {
    threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(), vstring(arguments.c_str()));
    return nullptr;
  }
  FactorAnalysis* target = nullptr;
  bool created = false;
  if (!arguments.empty()) {
    target = namedFactorObject(vstring(arguments.c_str()), created);
    if (target == nullptr) return nullptr;
  }
  // Expressions among the members are analysed as the series they make.
  std::string members(group->toText(true, false).view());
  if (trimmedText(members, BlankSet::kCSpace).empty()) {
    // The target has not yet been handed to estimateFactorObject, so a newly created one must be
    // deleted here. After the call below, that function takes care of it.
    if (created) delete target;
    threadErrorSetWithTexts(errorcode::kIllegalVariableList, vstring(), vstring("for covariance computation"));
    return nullptr;
  }
  estimateFactorObject(members, call.options, target, "FACTEST", false, created, false);
  return nullptr;
}

}  // namespace

// The declaration, command and group entries above have internal linkage and are reached through
// the pointers installed here, so this must run before any of them can be used.
void registerFactorAnalysis() {
  (void)installDeclarationCreator(decltype_::kFactor, declareFactor);
  (void)installCommandSlot(CommandSlot::kFactorTest, runFactest);
  (void)installViewEntry(ViewEntry::kGroupFactor, groupFactorEntry);
  (void)recordtype::registerRecordReader(kFactorRecord, FactorAnalysis::constructFromRecord);
  installFactorRotationViews();
  installFactorFitViews();
  installFactorMatrixViews();
  installFactorDiagnosticViews();
  installFactorEigenView();
  installFactorScoreProcedures();
}

}  // namespace tamrix
