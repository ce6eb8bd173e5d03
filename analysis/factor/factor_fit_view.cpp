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

namespace tamrix {
namespace {

constexpr uint32_t kRuleUnder = 0x4000;
constexpr int32_t kColumns = 4;

void separator(Table& t, int32_t row) { t.clearRowCells(row, 0, kColumns - 1); }


class SummaryWriter {
 public:
  explicit SummaryWriter(DenseTable& t) : t_(t) {}

  void label(const char* text) { t_.setCellTextCopy(0, row_, vstring(text), 0); }
  void headings(int32_t lastColumn) {
    static const char* const kHeads[] = {"Model", "Independence", "Saturated"};
    for (int32_t c = 1; c <= lastColumn; ++c) t_.putText(c, row_, vstring(kHeads[c - 1]));
    t_.setRangeBorders(0, row_, kColumns - 1, row_, kRuleUnder, 0, false);
    ++row_;
  }
  // A row of values; a NA-free "---" where the statistic has no column.
  void values(const char* text, std::initializer_list<double> cells, const char* format = nullptr,
              bool dashLast = false) {
    label(text);
    int32_t c = 1;
    for (const double x : cells) {
      if (format != nullptr)
        t_.setNumberWithDisplayWord(c, row_, x, factorCellFormatWord(format), 0);
      else
        t_.putNumber(c, row_, x);
      ++c;
    }
    if (dashLast) t_.putText(c, row_, vstring("---"));
    ++row_;
  }
  void rule() { separator(t_, row_++); }
  int32_t& row() { return row_; }

 private:
  DenseTable& t_;
  int32_t row_ = 0;
};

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
  if (!fitStatisticById(fit, id, value)) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  if (threadErrorPending()) return false;
  result.setNumber(value);
  return true;
}

viewObject* fitEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> /*options*/,
                     const vstring& /*arguments*/) {
  return code == kFactorOutputView ? estimationOutputView(object) : goodnessOfFitView(object);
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
  in.f = results.discrepancies.size() > 0 ? results.discrepancies[0] : NA;
  in.f0 = results.discrepancies.size() > 1 ? results.discrepancies[1] : NA;
  in.method = results.method;
  in.observed = results.observed;
  (void)results.matrixOfKind(2, in.fitted);
  (void)results.matrixOfKind(4, in.residual);
  in.independenceVariances = results.independenceVariances;
  if (in.independenceVariances.size() != static_cast<size_t>(in.p)) in.independenceVariances.assign(static_cast<size_t>(in.p), NA);
  return FactorFitStatistics(std::move(in));
}

double informationCriterion(const FactorFitStatistics& fit, int32_t id) {
  if (threadErrorPending()) return NA;
  const FactorFitInputs& in = fit.inputs();
  const double n = in.n, s = fit.distinctElements();
  const bool independence = id >= 256 && id <= 259;
  if (id != 274 && !independence && (id < 238 || id > 241)) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  if (isNA(n)) return NA;
  const double k = independence ? in.p : fit.fitParameterCount(237);
  const double logL = fit.pseudoLogLikelihood(independence);
  const double nEff = fit.effectiveSize();
  auto difference = [](double a, double b) { return isNA(a) || isNA(b) ? NA : a - b; };
  switch (independence ? id - 18 : id) {
    case 238: return difference(akaikeCriterion(logL, k, n), akaikeCriterion(0, s, n));
    case 239: return difference(schwarzCriterion(logL, k, n), schwarzCriterion(0, s, n));
    case 240: return difference(hannanQuinnCriterion(logL, k, n), hannanQuinnCriterion(0, s, n));
    case 241: {
      const double chi = fit.chiSquareStatistic(independence ? 260 : 242);
      const double x = (chi + 2 * k) / nEff;
      return isNA(chi) || isNA(x) ? NA : x;
    }
    default: {
      const double x = 2 * s / nEff;
      return isNA(x) ? NA : x;
    }
  }
}

bool fitStatisticById(const FactorFitStatistics& fit, int32_t id, double& value) {
  const int32_t method = fit.inputs().method;
  if (id == 237 || id == 255 || id == 273) {
    value = fit.fitParameterCount(id);
  } else if (id == 207 || (id >= 242 && id <= 246) || (id >= 260 && id <= 264)) {
    value = fit.chiSquareStatistic(id);
  } else if ((id >= 238 && id <= 241) || (id >= 256 && id <= 259) || id == 274) {
    value = informationCriterion(fit, id);
  } else if (id == 247 || id == 248 || id == 265 || id == 266) {
    value = fit.residualRoot(id);
  } else if (id == 249 || id == 267) {
    value = fit.gfi(id, method);
  } else if (id == 250 || id == 268) {
    value = fit.adjustedGfi(fit.gfi(id == 250 ? 249 : 267, method));
  } else if ((id >= 251 && id <= 254) || (id >= 269 && id <= 272)) {
    value = fit.noncentralityStatistic(id);
  } else if (id >= 208 && id <= 212) {
    value = fit.incrementalIndex(id);
  } else {
    value = NA;
    return false;
  }
  return true;
}

viewObject* goodnessOfFitView(const FactorAnalysis& object) {
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const FactorFitStatistics fit = fitStatisticsOf(r);
  const int32_t method = r.method;
  const double n = r.observationCount();
  const bool showDiscrepancy = method != factormethod::kPACE;
  const bool haveObservations = !isNA(n);
  const bool showChiSquare = (method == factormethod::kML || method == factormethod::kGLS) && haveObservations;
  const bool showIncremental = !isNA(fit.inputs().f);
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
  w.label((std::string("Factor: ") + (name != nullptr && *name != '\0' ? name : "Untitled")).c_str());
  ++w.row();
  t->setCellTextCopy(0, w.row()++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), 0);
  w.rule();
  int16_t nineDigits = static_cast<int16_t>(t->defaultDisplayWord());
  packSignedNibble(nineDigits, -9);
  t->setDefaultDisplayWord(static_cast<uint16_t>(nineDigits));
  const int32_t firstBody = w.row();
  w.headings(3);
  w.values("Parameters", {stat(237), stat(255), stat(273)}, "f.0");
  w.values("Degrees-of-freedom", {stat(243), stat(261)}, "f.0", true);
  if (haveObservations) w.values("Parsimony ratio", {stat(207), 1.0}, nullptr, true);
  w.rule();
  w.label("Absolute Fit Indices");
  ++w.row();
  w.headings(3);
  if (showDiscrepancy) {
    w.values("Discrepancy", {fit.inputs().f, fit.inputs().f0, 0.0});
    if (showChiSquare) {
      w.values("Chi-square statistic", {stat(242), stat(260)}, nullptr, true);
      w.values("Chi-square probability", {stat(244), stat(262)}, "f.4", true);
      w.values("Bartlett chi-square statistic", {stat(245), stat(263)}, nullptr, true);
      w.values("Bartlett probability", {stat(246), stat(264)}, "f.4", true);
    }
  }
  w.values("Root mean sq. resid. (RMSR)", {stat(247), stat(265), 0.0});
  if (!isCorrelation(r)) w.values("Standardized RMSR", {stat(248), stat(266), 0.0});
  if (showChiSquare) {
    w.values("Akaike criterion", {stat(238), stat(256), 0.0});
    w.values("Schwarz criterion", {stat(239), stat(257), 0.0});
    w.values("Hannan-Quinn criterion", {stat(240), stat(258), 0.0});
    w.values("Expected cross-validation (ECVI)", {stat(241), stat(259), stat(274)});
    const double g = fit.gfi(249, method), g0 = fit.gfi(267, method);
    w.values("Generalized fit index (GFI)", {g, g0, 1.0});
    w.values("Adjusted GFI", {fit.adjustedGfi(g), fit.adjustedGfi(g0)}, nullptr, true);
    w.values("Non-centrality parameter", {stat(251), stat(269)}, nullptr, true);
    w.values("Gamma Hat", {stat(252), stat(270)}, nullptr, true);
    w.values("McDonald Noncentralilty", {stat(253), stat(271)}, nullptr, true);
    w.values("Root MSE approximation", {stat(254), stat(272)}, nullptr, true);
  }
  w.rule();
  if (showIncremental) {
    w.label("Incremental Fit Indices");
    ++w.row();
    w.headings(1);
    w.values("Bollen Relative (RFI)", {stat(209)});
    w.values("Bentler-Bonnet Normed (NFI)", {stat(210)});
    if (showChiSquare) {
      w.values("Tucker-Lewis Non-Normed (NNFI)", {stat(208)});
      w.values("Bollen Incremental (IFI)", {stat(211)});
      w.values("Bentler Comparative (CFI)", {stat(212)});
    }
  }
  w.rule();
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
  if (threadErrorPending()) return nullptr;
  t->hideRowsFrom(w.row());
  return t.release();
}

void installFactorFitViews() {
  (void)installFactorViewBuilder(kFactorOutputView, fitEntry);
  (void)installFactorViewBuilder(kFactorFitStatsView, fitEntry);
  (void)installFactorStatisticMembers(statisticMember);
}

}  // namespace tamrix
