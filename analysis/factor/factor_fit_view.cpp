// The fit statistics of a factor object: the @-members that answer by
// statistic id and the goodness-of-fit summary table.

#include "analysis/factor/factor_fit_view.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "estimation/handlers/information_criteria.h"
#include "objects/keywords/factor_command_codes.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_matrices.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

namespace fm = factormember;

// Answers factor fit statistics by number and lays the same numbers out as a summary table. Both
// routes start at fitStatisticsOf, which gathers the stored estimates into a FactorFitStatistics,
// and then use fitStatisticById to find the calculation for an id; informationCriterion is the one
// calculation worked out here. Nothing is cached, so every query gathers its inputs again. The
// object's dispatch reaches this code only once installFactorFitViews has run. Failures travel in
// the thread error, while a statistic that merely cannot be computed is NA.
constexpr int32_t kColumns = 4;

void separator(Table& t, int32_t row) { t.clearRowCells(row, 0, kColumns - 1); }


// Fills the table from top to bottom with row_ as the next row to write. The table is held by
// reference, so the writer must not outlive it.
class SummaryWriter {
 public:
  explicit SummaryWriter(DenseTable& t) : t_(t) {}

  // Leaves row_ where it is so that values() can fill the rest of the same row; a caller that
  // writes a bare label moves the row on itself.
  void label(const char* text) { t_.setCellTextCopy(0, row_, vstring(text), 0); }
  // lastColumn may be at most 3, since column c takes kHeads[c - 1]; 1 gives the "Model" heading
  // alone. The border still spans all four columns.
  void headings(int32_t lastColumn) {
    static const char* const kHeads[] = {"Model", "Independence", "Saturated"};
    for (int32_t c = 1; c <= lastColumn; ++c) t_.putText(c, row_, vstring(kHeads[c - 1]));
    t_.setRangeBorders(0, row_, kColumns - 1, row_, cellformat::kBottomBorder, 0, false);
    ++row_;
  }
  // A row of values; a NA-free "---" where the statistic has no column.
  void values(const char* text, std::initializer_list<double> cells, const char* format = nullptr,
              bool dashLast = false) {
    label(text);
    // Column 0 holds the label.
    int32_t c = 1;
    for (const double x : cells) {
      if (format != nullptr)
        t_.setNumberWithDisplayWord(c, row_, x, factorCellFormatWord(format), 0);
      else
        t_.putNumber(c, row_, x);
      ++c;
    }
    // After the loop c is one past the last value. Two values end it at 3, the Saturated column,
    // so dashLast belongs with rows of two values.
    if (dashLast) t_.putText(c, row_, vstring("---"));
    ++row_;
  }
  void rule() { separator(t_, row_++); }
  // A reference, so callers can advance the row for lines they write themselves.
  int32_t& row() { return row_; }

 private:
  DenseTable& t_;
  int32_t row_ = 0;
};

// Tells a correlation matrix by its diagonal: the squared distances from 1 must sum to exactly 0.
// A diagonal of 1, 1, 1.5 sums to 0.25 and counts as a covariance matrix.
bool isCorrelation(const FactorEstResults& r) {
  const int32_t p = r.variableCount();
  double sum = 0;
  for (int32_t i = 0; i < p; ++i) {
    const double d = r.observed[static_cast<size_t>(i) * p + i] - 1.0;
    sum += d * d;
  }
  return sum == 0;
}

bool statisticMember(FactorAnalysis& object, int32_t id, MemberValue& result) {
  const FactorFitStatistics fit = fitStatisticsOf(object.results);
  double value = NA;
  // A false return means the id names no fit statistic. A statistic that is known but not
  // available comes back as NA and is still a valid answer.
  if (!fitStatisticById(fit, id, value)) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  if (threadErrorPending()) return false;
  result.setNumber(value);
  return true;
}

// One builder serves two view codes; any code other than kOutput gives the summary table.
viewObject* fitEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> /*options*/,
                     const vstring& /*arguments*/) {
  return code == factorcommand::kOutput ? estimationOutputView(object) : goodnessOfFitView(object);
}

}  // namespace

uint16_t factorCellFormatWord(const char* text) {
  DisplayFormat format;
  format.init();
  (void)format.parse(text);
  return static_cast<uint16_t>(format.numberWord);
}

FactorFitStatistics fitStatisticsOf(const FactorEstResults& results) {
  FactorFitInputs in;
  in.p = results.variableCount();
  in.m = results.factorCount();
  in.n = results.observationCount();
  in.c = results.conditionCount;
  // Entry 0 is the model's discrepancy and entry 1 the independence model's. A missing entry
  // becomes NA, and an NA model discrepancy later drops the incremental section of the table.
  in.f = results.discrepancies.size() > 0 ? results.discrepancies[0] : NA;
  in.f0 = results.discrepancies.size() > 1 ? results.discrepancies[1] : NA;
  in.method = results.method;
  in.observed = results.observed;
  (void)results.matrixOfKind(factormatrix::kFittedTotal, in.fitted);
  (void)results.matrixOfKind(factormatrix::kResidualTotal, in.residual);
  in.independenceVariances = results.independenceVariances;
  // A vector of another length, such as an empty one with p = 5, is replaced by p NAs, so the
  // inputs hold one entry for each variable.
  if (in.independenceVariances.size() != static_cast<size_t>(in.p)) in.independenceVariances.assign(static_cast<size_t>(in.p), NA);
  return FactorFitStatistics(std::move(in));
}

// Akaike, Schwarz and Hannan-Quinn are given as differences from the saturated model, whose log
// likelihood is taken as 0 with s parameters. The saturated model's own value is therefore 0, and
// a negative result favours the fitted model over it.
double informationCriterion(const FactorFitStatistics& fit, int32_t id) {
  if (threadErrorPending()) return NA;
  const FactorFitInputs& in = fit.inputs();
  const double n = in.n, s = fit.distinctElements();
  // The independence ids must stay contiguous and in the same order as the model's, because the
  // switch below maps them with one constant shift.
  const bool independence = id >= fm::kIndependenceAkaike && id <= fm::kIndependenceCrossValidation;
  if (id != fm::kSaturatedCrossValidation && !independence &&
      (id < fm::kAkaike || id > fm::kCrossValidation)) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  if (isNA(n)) return NA;
  // The independence model has one variance for each variable, so p parameters.
  const double k = independence ? in.p : fit.fitParameterCount(fm::kParameters);
  const double logL = fit.pseudoLogLikelihood(independence);
  const double nEff = fit.effectiveSize();
  // Tests both terms first, so that NA never enters the subtraction.
  auto difference = [](double a, double b) { return isNA(a) || isNA(b) ? NA : a - b; };
  switch (independence ? id - fm::kIndependenceShift : id) {
    case fm::kAkaike: return difference(akaikeCriterion(logL, k, n), akaikeCriterion(0, s, n));
    case fm::kSchwarz: return difference(schwarzCriterion(logL, k, n), schwarzCriterion(0, s, n));
    case fm::kHannanQuinn: return difference(hannanQuinnCriterion(logL, k, n), hannanQuinnCriterion(0, s, n));
    // The ECVI is not a difference: a chi-square of 30 with k = 12 and an effective size of 100
    // gives (30 + 24) / 100 = 0.54.
    case fm::kCrossValidation: {
      const double chi = fit.chiSquareStatistic(independence ? fm::kIndependenceChiSquare : fm::kChiSquare);
      const double x = (chi + 2 * k) / nEff;
      return isNA(chi) || isNA(x) ? NA : x;
    }
    // Reached by kSaturatedCrossValidation. It is the formula above with a chi-square of 0 and k =
    // s, so s = 21 and an effective size of 100 give 0.42.
    default: {
      // The saturated model's.
      const double x = 2 * s / nEff;
      return isNA(x) ? NA : x;
    }
  }
}

bool fitStatisticById(const FactorFitStatistics& fit, int32_t id, double& value) {
  const int32_t method = fit.inputs().method;
  // An independence model's statistic is told by the model's of the same statistic.
  const bool independence = id >= fm::kIndependenceParameters && id <= fm::kIndependenceRmsea;
  // Tests on base cover both models at once. The calculations are still handed id, from which they
  // tell which model is meant.
  const int32_t base = independence ? id - fm::kIndependenceShift : id;
  const auto among = [base](int32_t first, int32_t last) { return base >= first && base <= last; };
  if (id == fm::kParameters || id == fm::kIndependenceParameters || id == fm::kSaturatedParameters) {
    value = fit.fitParameterCount(id);
  } else if (id == fm::kParsimonyRatio || among(fm::kChiSquare, fm::kBartlettProbability)) {
    value = fit.chiSquareStatistic(id);
  } else if (among(fm::kAkaike, fm::kCrossValidation) || id == fm::kSaturatedCrossValidation) {
    value = informationCriterion(fit, id);
  } else if (among(fm::kRmsr, fm::kStandardizedRmsr)) {
    value = fit.residualRoot(id);
  } else if (base == fm::kGfi) {
    value = fit.gfi(id, method);
  } else if (base == fm::kAdjustedGfi) {
    // The adjustment starts from a plain GFI, so the id is first turned into the GFI id of the
    // same model.
    value = fit.adjustedGfi(fit.gfi(id == fm::kAdjustedGfi ? fm::kGfi : fm::kIndependenceGfi, method));
  } else if (among(fm::kNoncentrality, fm::kRmsea)) {
    value = fit.noncentralityStatistic(id);
  } else if (id >= fm::kTuckerLewis && id <= fm::kComparativeFit) {
    // These indices already compare the model with the independence model, so they have no
    // independence twin and are tested on id rather than base.
    value = fit.incrementalIndex(id);
  } else {
    // No error is raised here: statisticMember turns the false into an internal error, while the
    // summary table shows NA.
    value = NA;
    return false;
  }
  return true;
}

viewObject* goodnessOfFitView(const FactorAnalysis& object) {
  // True means refused, with the error already pending.
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const FactorFitStatistics fit = fitStatisticsOf(r);
  const int32_t method = r.method;
  const double n = r.observationCount();
  const bool showDiscrepancy = method != factormethod::kPACE;
  const bool haveObservations = !isNA(n);
  // The chi-square rows and those built on them need both an ML or GLS fit and a known N.
  const bool showChiSquare = (method == factormethod::kML || method == factormethod::kGLS) && haveObservations;
  const bool showIncremental = !isNA(fit.inputs().f);
  // An id that yields nothing becomes an NA cell instead of ending the table. An error raised on
  // the way stays pending for the check before the return.
  auto stat = [&](int32_t id) {
    double v = NA;
    (void)fitStatisticById(fit, id, v);
    return v;
  };

  auto t = std::make_unique<DenseTable>();
  t->constructSized(kColumns, 40, 90, false);
  t->setColumnWidth(0, 260);
  SummaryWriter w(*t);
  w.label("Goodness-of-fit Summary");
  ++w.row();
  const char* name = object.name();
  // A null or empty name shows as "Untitled". The temporary string lives until label returns,
  // which keeps the pointer valid.
  w.label((std::string("Factor: ") + (name != nullptr && *name != '\0' ? name : "Untitled")).c_str());
  ++w.row();
  // The stamp is the time the view is built, not the time of estimation.
  t->setCellTextCopy(0, w.row()++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), 0);
  w.rule();
  // Changes the table's default word before any number is written. Rows given a format such as
  // "f.0" or "f.4" carry a word of their own instead.
  int16_t nineDigits = static_cast<int16_t>(t->defaultDisplayWord());
  packSignedNibble(nineDigits, -9);
  t->setDefaultDisplayWord(static_cast<uint16_t>(nineDigits));
  // Row 4, just below the title block; justification and indent start here.
  const int32_t firstBody = w.row();
  w.headings(3);
  w.values("Parameters",
           {stat(fm::kParameters), stat(fm::kIndependenceParameters), stat(fm::kSaturatedParameters)}, "f.0");
  w.values("Degrees-of-freedom", {stat(fm::kChiSquareDf), stat(fm::kIndependenceChiSquareDf)}, "f.0", true);
  // The ratio compares degrees of freedom with the independence model's, which makes that model's
  // own ratio 1.
  if (haveObservations) w.values("Parsimony ratio", {stat(fm::kParsimonyRatio), 1.0}, nullptr, true);
  w.rule();
  w.label("Absolute Fit Indices");
  ++w.row();
  w.headings(3);
  if (showDiscrepancy) {
    // The saturated model reproduces the observed matrix exactly, hence the constant 0 here and
    // for the residual rows, and the 1 for GFI.
    w.values("Discrepancy", {fit.inputs().f, fit.inputs().f0, 0.0});
    if (showChiSquare) {
      w.values("Chi-square statistic", {stat(fm::kChiSquare), stat(fm::kIndependenceChiSquare)}, nullptr,
               true);
      w.values("Chi-square probability",
               {stat(fm::kChiSquareProbability), stat(fm::kIndependenceChiSquareProbability)}, "f.4", true);
      w.values("Bartlett chi-square statistic", {stat(fm::kBartlett), stat(fm::kIndependenceBartlett)},
               nullptr, true);
      w.values("Bartlett probability",
               {stat(fm::kBartlettProbability), stat(fm::kIndependenceBartlettProbability)}, "f.4", true);
    }
  }
  w.values("Root mean sq. resid. (RMSR)", {stat(fm::kRmsr), stat(fm::kIndependenceRmsr), 0.0});
  // With a unit diagonal the standardized residuals equal the plain ones, so the row would repeat
  // the one above.
  if (!isCorrelation(r))
    w.values("Standardized RMSR",
             {stat(fm::kStandardizedRmsr), stat(fm::kIndependenceStandardizedRmsr), 0.0});
  if (showChiSquare) {
    w.values("Akaike criterion", {stat(fm::kAkaike), stat(fm::kIndependenceAkaike), 0.0});
    w.values("Schwarz criterion", {stat(fm::kSchwarz), stat(fm::kIndependenceSchwarz), 0.0});
    w.values("Hannan-Quinn criterion", {stat(fm::kHannanQuinn), stat(fm::kIndependenceHannanQuinn), 0.0});
    w.values("Expected cross-validation (ECVI)",
             {stat(fm::kCrossValidation), stat(fm::kIndependenceCrossValidation),
              stat(fm::kSaturatedCrossValidation)});
    // Kept in variables because the adjusted row is computed from the same two values.
    const double g = fit.gfi(fm::kGfi, method), g0 = fit.gfi(fm::kIndependenceGfi, method);
    w.values("Generalized fit index (GFI)", {g, g0, 1.0});
    w.values("Adjusted GFI", {fit.adjustedGfi(g), fit.adjustedGfi(g0)}, nullptr, true);
    w.values("Non-centrality parameter", {stat(fm::kNoncentrality), stat(fm::kIndependenceNoncentrality)},
             nullptr, true);
    w.values("Gamma Hat", {stat(fm::kGammaHat), stat(fm::kIndependenceGammaHat)}, nullptr, true);
    w.values("McDonald Noncentralilty",
             {stat(fm::kMcDonaldNoncentrality), stat(fm::kIndependenceMcDonaldNoncentrality)}, nullptr, true);
    w.values("Root MSE approximation", {stat(fm::kRmsea), stat(fm::kIndependenceRmsea)}, nullptr, true);
  }
  w.rule();
  if (showIncremental) {
    w.label("Incremental Fit Indices");
    ++w.row();
    w.headings(1);
    w.values("Bollen Relative (RFI)", {stat(fm::kRelativeFit)});
    w.values("Bentler-Bonnet Normed (NFI)", {stat(fm::kNormedFit)});
    // RFI and NFI are shown without a chi-square; the other three are left out with it.
    if (showChiSquare) {
      w.values("Tucker-Lewis Non-Normed (NNFI)", {stat(fm::kTuckerLewis)});
      w.values("Bollen Incremental (IFI)", {stat(fm::kIncrementalFit)});
      w.values("Bentler Comparative (CFI)", {stat(fm::kComparativeFit)});
    }
  }
  w.rule();
  // Runs before the note is added, so the note keeps its own layout.
  t->setRangeJustification(0, firstBody, 0, w.row() - 1, cellformat::kLeft, true);
  t->setRangeIndent(0, firstBody, 0, w.row() - 1, 2);
  const char* note = nullptr;
  if (haveObservations && r.isUnbalanced())
    note = "Note: unbalanced sample - results use minimum pairwise number of observations.";
  else if (!haveObservations)
    note = "Note: user-specified numbers of observations are not available.";
  if (note != nullptr) {
    t->appendWrappedText(w.row(), vstring(note));
    ++w.row();
  }
  // One check covers every statistic above. The unique_ptr frees the unfinished table on this
  // path, and on success the caller takes ownership.
  if (threadErrorPending()) return nullptr;
  // With every section and a note the writer uses 38 rows; whatever lies below the last one used
  // is hidden.
  t->hideRowsFrom(w.row());
  return t.release();
}

void installFactorFitViews() {
  (void)installFactorViewBuilder(factorcommand::kOutput, fitEntry);
  (void)installFactorViewBuilder(factorcommand::kFitStatistics, fitEntry);
  (void)installFactorStatisticMembers(statisticMember);
}

}  // namespace tamrix
