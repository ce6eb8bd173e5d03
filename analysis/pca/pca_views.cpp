// The principal components views and procedures of groups and matrices and
// the eigen view of symmetric matrices: the summary table and the saved
// eigenvalues, eigenvectors, loadings and scores.

#include "analysis/pca/pca_views.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>

#include "analysis/covariance/covariance_views.h"
#include "analysis/pca/pca_dialogs.h"
#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "stats/covariance/covar_data.h"
#include "stats/pca/component_plot.h"
#include "stats/pca/eigen_analysis.h"
#include "stats/pca/prcomp_tran.h"

namespace tamrix {
namespace {

// Justification codes for the text and number cells written below.
constexpr uint32_t kLeft = 0;
constexpr uint32_t kCentre = 1;
constexpr uint32_t kRight = 2;

// Takes the column before the row, as the table's own calls do.
void text(Table& t, int32_t c, int32_t r, const std::string& s, uint32_t just = kLeft) {
  t.setTextCharsJustified(c, r, s.c_str(), just);
}

void rule(Table& t, int32_t r) { t.setRowFlags(r, rowflag::kRule); }

// Formats with up to the given number of significant digits and drops trailing zeros, so 2.50 at 7
// digits reads "2.5".
std::string general(double x, int32_t digits) {
  char buffer[48];
  formatCNumber(buffer, sizeof buffer, "%.*g", digits, x);
  return buffer;
}

// Splits at any run of white space; blank text gives an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The eigenvalue rows and, with vectors, the eigenvectors of the first k
// components; the next free row.
int32_t fillEigenTable(const EigenAnalysis& e, int32_t k, Table& t, int32_t r, const std::vector<std::string>& names,
                       bool withVectors) {
  // With nothing to write, the caller's next free row is unchanged.
  if (k <= 0) return r;
  const int32_t n = e.variableCount();
  std::string head = "Eigenvalues: ";
  // A missing sum drops the whole bracket, since the average is derived from it.
  if (!isNA(e.eigenvalueSum())) {
    head += "(Sum = " + general(e.eigenvalueSum(), 7) + ", Average = " + general(e.eigenvalueSum() / n, 7) + ")";
  }
  text(t, 0, r, head);
  text(t, 4, r + 1, "Cumulative", kRight);
  text(t, 5, r + 1, "Cumulative", kRight);
  text(t, 0, r + 2, "Number", kCentre);
  text(t, 1, r + 2, "Value   ", kRight);
  text(t, 2, r + 2, "Difference", kRight);
  text(t, 3, r + 2, "Proportion", kRight);
  text(t, 4, r + 2, "    Value", kRight);
  text(t, 5, r + 2, "Proportion", kRight);
  rule(t, r + 3);
  // These vectors are indexed by component over the full decomposition, although only the first k
  // entries are printed.
  const std::vector<double> differences = e.differences(), proportions = e.proportions();
  const std::vector<double> cumulative = e.cumulativeValues(), cumulativeP = e.cumulativeProportions();
  for (int32_t i = 0; i < k; ++i) {
    const int32_t row = r + 4 + i;
    const auto at = static_cast<size_t>(i);
    text(t, 0, row, std::to_string(i + 1), kCentre);
    t.setNumberJustified(1, row, e.eigenvalues()[at], -9, kRight);
    // The last of all n components has no successor to differ from. When k is 2 and n is 3, both
    // printed rows still show a difference, because the test is against n and not k.
    if (i + 1 < n) {
      t.setNumberJustified(2, row, differences[at], -9, kRight);
    } else {
      text(t, 2, row, "---    ", kRight);
    }
    t.setNumberJustified(3, row, proportions[at], 9.4, kRight);
    t.setNumberJustified(4, row, cumulative[at], -9, kRight);
    t.setNumberJustified(5, row, cumulativeP[at], 9.4, kRight);
  }
  // Row arithmetic for r = 10, k = 2, n = 3: values in rows 14 and 15, this rule in 16, the title
  // in 17, headings in 19, a rule in 20, eigenvectors in 21 to 23, a closing rule in 24, and 25 is
  // returned.
  int32_t b = r + 4 + k;
  rule(t, b);
  if (!withVectors) return b + 1;
  text(t, 0, b + 1, "Eigenvectors (loadings): ");
  text(t, 0, b + 3, "Variable", kCentre);
  for (int32_t j = 0; j < k; ++j) text(t, j + 1, b + 3, "PC " + std::to_string(j + 1) + "  ", kRight);
  rule(t, b + 4);
  // One row per variable and one column per component, so names needs at least n entries when
  // vectors are requested.
  for (int32_t i = 0; i < n; ++i) {
    text(t, 0, b + 5 + i, names[static_cast<size_t>(i)], kCentre);
    for (int32_t j = 0; j < k; ++j) t.setNumberJustified(j + 1, b + 5 + i, e.eigenvector(i, j), -9, kRight);
  }
  rule(t, b + 5 + n);
  return b + 6 + n;
}

}  // namespace

// Opens the file-local table writer to other callers, with the same rows and the same returned
// next free row.
int32_t writeEigenvalueRows(const EigenAnalysis& e, int32_t k, Table& t, int32_t r, const std::vector<std::string>& names,
                            bool withVectors) {
  return fillEigenTable(e, k, t, r, names, withVectors);
}

namespace {

// Heads the analysed matrix at the foot of the summary. Kendall measures take the method name
// alone; the others add whether correlations (type 0) or covariances were analysed.
std::string matrixTitle(const PrCompTran& spec) {
  if (spec.type == 2) return "User-specified";
  if (spec.usesKendall()) return spec.methodName();
  return spec.methodName() + (spec.type == 0 ? " correlations" : " covariances");
}

// Builds the summary from top to bottom, passing the next free row from one writer to the next.
// The caller owns the returned table; null means that an error is pending.
DenseTable* summaryTable(const EigenAnalysis& e, int32_t k, PrCompTran& spec, CovarResults* results,
                         const std::vector<std::string>& names, const std::vector<std::string>& sampleLines,
                         const std::vector<double>& analysed) {
  const int32_t n = e.variableCount();
  auto t = std::make_unique<DenseTable>();
  // Six columns are the least the eigenvalue block needs, and n + 1 hold the variable names beside
  // up to n components. The row count is an allowance, and the unused rows are hidden at the end.
  t->constructSized(std::max(n + 1, 6), k + 2 * n + 23, 110, false);
  t->setColumnWidth(0, 170);
  text(*t, 0, 0, "Principal Components Analysis");
  text(*t, 0, 1, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  int32_t row = 2;
  // The eigen view of a plain matrix passes no results and so gets no sample lines.
  if (results != nullptr) {
    CovarMultiSpecTran lines("", {}, spec.sample);
    lines.balanced = spec.balanced;
    row = writeCovarSampleLines(*t, row, *results, lines, sampleLines);
  }
  std::string computed;
  if (spec.type == 2) {
    computed = "User-specified matrix";
  } else if (spec.usesKendall()) {
    // A Kendall method puts "Partial" in front of its name, whereas the other methods put
    // "partial" after it and before the kind of matrix. Both depend on a non-empty conditioning
    // list.
    computed = std::string(spec.condList.empty() ? "" : "Partial ") + spec.methodName();
  } else {
    computed = spec.methodName() + (spec.condList.empty() ? "" : " partial");
    computed += spec.type == 0 ? " correlations" : (spec.dfCorrect ? " covariances (d.f. corrected)" : " covariances");
  }
  text(*t, 0, row++, "Computed using: " + computed);
  row = writeCovarWeightLines(*t, row, spec.condList, spec.weightText, spec.weightMethod);
  text(*t, 0, row++, "Extracting " + std::to_string(k) + " of " + std::to_string(n) + " possible components");
  // The three limits are listed only when they can restrict the result: a maximum below n, a
  // minimum eigenvalue above 0, or a target proportion below 1. With n = 5 and a maximum of 5, the
  // first line is left out.
  if (spec.maxComponents() < n) text(*t, 0, row++, "Maximum number of components: " + std::to_string(spec.maxComponents()));
  if (spec.minEigenvalue() > 0) text(*t, 0, row++, "Minimum eigenvalue: " + general(spec.minEigenvalue(), 12));
  if (spec.targetProportion() < 1) {
    text(*t, 0, row++, "Target cumulative variance proportion: " + general(spec.targetProportion(), 12));
  }
  rule(*t, row++);
  row = fillEigenTable(e, k, *t, row, names, true);
  row = writePackedBlock(*t, analysed, n, row, names, matrixTitle(spec), t->columns());
  // Row is now one past the last row written, so this hides just the unused remainder of the
  // allowance.
  t->hideRowsFrom(row);
  // On an error the unique_ptr frees the half-built table.
  if (threadErrorPending()) return nullptr;
  return t.release();
}

// Hands a new object over under its name in upper case. The callers do not use the object
// afterwards, and a failure shows up through the pending thread error rather than a result.
void place(nobject* object, const std::string& name) {
  (void)placeNewObject(object, vstring(asciiUpperCopy(name).c_str()), true, false, vstring(), nullptr, false);
}

void saveEigenvalues(const EigenAnalysis& e, int32_t count, const std::string& name) {
  // An empty name means that the user did not ask for this object. A pending error stops the save,
  // so one failure prevents the later saves as well.
  if (name.empty() || count == 0 || threadErrorPending()) return;
  auto* v = new Vector(count, true, true);
  for (int32_t i = 0; i < count; ++i) *v->elementAddress(0, i) = e.eigenvalues()[static_cast<size_t>(i)];
  place(v, name);
}

// Saves k columns of n rows, one column per component. Weight alpha 0 with factor c = 1 is how the
// callers obtain the plain eigenvectors.
void saveLoadings(const EigenAnalysis& e, double alpha, double c, int32_t k, const std::string& name) {
  if (name.empty() || k == 0 || threadErrorPending()) return;
  const int32_t n = e.variableCount();
  std::vector<int32_t> list(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j) list[static_cast<size_t>(j)] = j;
  const std::vector<double> l = e.loadings(alpha, c, list);
  auto* m = new Matrix(k, n, true);
  for (int32_t j = 0; j < k; ++j) {
    // The loadings come back component after component: with n = 4, variable 1 of component 2 is
    // at 2 * 4 + 1 = 9.
    for (int32_t i = 0; i < n; ++i) *m->elementAddress(j, i) = l[static_cast<size_t>(j) * n + i];
  }
  place(m, name);
}

namespace {

// The sample-size factor of the scalings: the observations (less the
// d.f. correction) for normalised loadings or without the adjustment.
double scoreFactor(PrCompTran& spec, CovarObjectData& d, CovarResults& results) {
  // The factor stays 1 when a mode other than 0 is combined with the sample adjustment. Otherwise,
  // 100 observations with a recorded d.f. loss of 1 give 99, or 100 when no correction is asked
  // for.
  double c = 1;
  if (spec.plotOptions.scalingMode == 0 || !spec.plotOptions.adjustSampleSize) {
    c = d.data->obsCount(d.data->index());
    // A negative position means that the statistic is not in the results, and then nothing is
    // subtracted.
    const int32_t p = results.positionOf(spec.statisticFlagsCentered());
    if (spec.dfCorrect && p >= 0) c -= results.dfLoss[static_cast<size_t>(p)];
  }
  return c;
}

// The rows are kept with the values because observations can be left out: value t of each
// component belongs to row rows[t].
struct ScoreColumns {
  std::vector<int32_t> rows;
  std::vector<std::vector<double>> values;  // one per listed component, over rows
};

// The scores of the listed components at the analysed observations (the
// complete ones of a balanced analysis); Spearman scores are the ranks'.
ScoreColumns componentScores(const EigenAnalysis& e, PrCompTran& spec, CovarObjectData& d, CovarResults& results,
                             std::span<const int32_t> list, double c) {
  ScoreColumns out;
  for (const int32_t r : d.data->index()) {
    bool complete = true;
    // Only the analysed columns are tested here, not the conditioning ones. A pairwise analysis
    // keeps the incomplete rows too.
    for (const auto& col : d.columns) complete = complete && !isNA(col[static_cast<size_t>(r)]);
    if (complete || results.isPairwise()) out.rows.push_back(r);
  }
  std::vector<std::span<const double>> x(d.columns.begin(), d.columns.end());
  std::vector<std::span<const double>> z(d.condColumns.begin(), d.condColumns.end());
  std::vector<std::vector<double>> ranks;
  // Method 2 is Spearman. Analysed and conditioning columns are both replaced by ranks taken over
  // the kept rows, so the projection works on the same scale as the analysed matrix.
  if (spec.method == 2) {
    for (auto* group : {&x, &z}) {
      for (auto& col : *group) {
        double ties = 0;
        const std::vector<double> r = averageRanks(col, out.rows, d.data->weights(), ties);
        // Ranks come back by position among the kept rows and are spread to full length, because
        // the projection addresses columns by row number. Rows not kept stay NA.
        std::vector<double> full(col.size(), NA);
        for (size_t i = 0; i < out.rows.size(); ++i) full[static_cast<size_t>(out.rows[i])] = r[i];
        ranks.push_back(std::move(full));
      }
    }
    // The spans are redirected only after all ranks are computed, in the order they were stored:
    // first x, then z. The ranks vector must live until projectScores returns.
    size_t at = 0;
    for (auto& col : x) col = ranks[at++];
    for (auto& col : z) col = ranks[at++];
  }
  // Scores take the part of the scaling that the loadings leave: a loading weight of 0.25 gives
  // the scores 0.75.
  out.values = e.projectScores(x, z, out.rows, 1 - spec.loadingWeight(), c, list);
  return out;
}

// Raises the error and returns false; both callers discard the result and leave on their own.
bool refuseKendallScores() {
  threadErrorSetWithTexts(errorcode::kScoresNotAvailable, vstring(),
                          vstring("for covariances estimated using Kendall's tau (results for loadings, "
                                  "eigenvalues and eigenvectors may be available)"));
  return false;
}

}  // namespace

// The score series or matrix columns of the first k components.
void saveScores(const EigenAnalysis& e, PrCompTran& spec, CovarObjectData& d, CovarResults& results, int32_t k) {
  if (k == 0 || threadErrorPending()) return;
  // Kendall's tau has no scores to project, so this reports the error before any object is
  // created.
  if (spec.usesKendall()) {
    (void)refuseKendallScores();
    return;
  }
  std::vector<int32_t> list(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j) list[static_cast<size_t>(j)] = j;
  const ScoreColumns computed = componentScores(e, spec, d, results, list, scoreFactor(spec, d, results));
  const std::vector<int32_t>& rows = computed.rows;
  const auto& scores = computed.values;
  // A matrix source yields a single matrix as long as its columns, with NA in the rows that were
  // not analysed.
  if (!d.fromGroup) {
    const int32_t total = static_cast<int32_t>(d.columns.front().size());
    auto* m = new Matrix(k, total, true);
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t i = 0; i < total; ++i) *m->elementAddress(j, i) = NA;
      for (size_t t = 0; t < rows.size(); ++t) *m->elementAddress(j, rows[t]) = scores[static_cast<size_t>(j)][t];
    }
    place(m, spec.scoresName.empty() ? std::string() : spec.scoresName);
    return;
  }
  Page* page = currentPage();
  const std::vector<std::string> names = words(std::string(spec.outputNames.view()));
  std::string listText;
  // The number of output names also limits what is saved: with k = 3 and two names, the third
  // component is computed but not stored.
  for (int32_t j = 0; j < k && j < static_cast<int32_t>(names.size()); ++j) {
    const vstring name(asciiUpperCopy(names[static_cast<size_t>(j)]).c_str());
    // An existing series of the name takes the scores; otherwise a new one.
    auto* existing = dynamic_cast<series*>(page->findObject(name, typecode::kSeries, false));
    // Finding no series is an expected case here, so an error left by the lookup is dropped.
    threadErrorClear();
    // Holds a new series until it has its name on the page, so that it is freed if renaming fails.
    std::unique_ptr<series> made;
    if (existing == nullptr) made = series::constructEmpty();
    series* s = existing != nullptr ? existing : made.get();
    // Clears the whole page range first. An existing series would otherwise keep old values in the
    // rows that have no score.
    for (int32_t i = 0; i < page->obsCount(); ++i) (void)s->setValueAt(i, NA);
    for (size_t t = 0; t < rows.size(); ++t) (void)s->setValueAt(rows[t], scores[static_cast<size_t>(j)][t]);
    if (made != nullptr) {
      // A failed rename ends the saving: series stored in earlier rounds remain, but no group is
      // made.
      if (!made->rename(name, true, true)) return;
      (void)made.release();
    }
    s->touch();
    listText += std::string(name.view()) + " ";
  }
  // The group is optional, and by this point the individual series have already been saved.
  if (spec.scoresName.empty()) return;
  auto* group = new series_list(30);
  (void)group->addSpecList(vstring(listText.c_str()), false, true, 1, false, false);
  place(group, spec.scoresName);
}

namespace {

// The loadings, scores or biplot of a view (display 2, 3 or 4); without
// data (a symmetric matrix's eigen view) only the loadings exist.
viewObject* componentPlots(const EigenAnalysis& e, PrCompTran& spec, const std::vector<std::string>& names,
                           CovarResults* results, CovarObjectData* d) {
  const ComponentPlotOptions& options = spec.plotOptions;
  const std::vector<int32_t> list = parseComponentList(options.componentList, e.variableCount(), "component");
  if (list.empty() || threadErrorPending()) return nullptr;
  const double alpha = options.loadingWeight();
  const bool withData = results != nullptr && d != nullptr;
  // Without data there is no sample size to scale by, so the factor is neutral.
  const double c = withData ? scoreFactor(spec, *d, *results) : 1;
  auto source = std::make_shared<ComponentPlotSource>();
  source->centre = options.centre;
  // The biplot, display 4, passes through this block and the next one, so its source holds both
  // loadings and scores.
  if (spec.display == 2 || spec.display == 4) {
    source->loadings = LoadingsPlotData(e.loadings(alpha, c, list), e.variableCount(), names, options.axisScale(),
                                        options.axisScaleMode == 0, true);
  }
  if (spec.display == 3 || spec.display == 4) {
    if (spec.usesKendall()) {
      (void)refuseKendallScores();
      return nullptr;
    }
    if (withData) {
      ScoreColumns computed = componentScores(e, spec, *d, *results, list, c);
      std::vector<std::vector<double>> columns;
      // Scores are spread back to full column length, with gaps as NA. Rows {1, 3} of 5 give NA,
      // v0, NA, v1, NA.
      const size_t total = d->columns.empty() ? 0 : d->columns.front().size();
      for (const auto& v : computed.values) {
        std::vector<double> full(total, NA);
        for (size_t t = 0; t < computed.rows.size(); ++t) full[static_cast<size_t>(computed.rows[t])] = v[t];
        columns.push_back(std::move(full));
      }
      // The eigenvalues are picked in the order of the list, so each one lines up with its score
      // column when the outlier weights are formed.
      std::vector<double> lambda;
      for (const int32_t j : list) lambda.push_back(e.eigenvalues()[static_cast<size_t>(j)]);
      // computed.rows is moved from here and must not be read afterwards.
      source->scores = ScoresPlotData(std::move(columns), d->fromGroup, std::move(computed.rows), options.labelMode,
                                      options.outlierProbability(), scoreOutlierWeights(lambda, alpha, c));
    }
  }
  ComponentPlotRequest request;
  request.source = source;
  // Positions count the columns of the source, which already holds only the listed components. For
  // the list {0, 2} they are 0 and 1, while the axis labels take the real component numbers from
  // the list.
  for (int32_t i = 0; i < source->columnCount(); ++i) request.positions.push_back(i);
  request.mode = options.multipleGraphMode();
  request.axisLabels = e.componentLabels(alpha == 0, list);
  request.title = componentPlotTitle(options, spec.display == 4 ? 0 : spec.display == 3 ? 1 : 2);
  viewObject* graph = buildComponentPlot(request);
  // The builder may return a graph and still leave an error pending, so the graph is discarded
  // here.
  if (threadErrorPending()) {
    delete graph;
    return nullptr;
  }
  return graph;
}

}  // namespace

namespace {

// The dialog opens for "PROMPT", or for a specification that is missing or
// unusable where a command line may prompt; only a user can answer it.
bool wantsDialog(PrCompTran& spec, const vstring& arguments, std::span<const vstring> options) {
  if (!ui::canAskUser()) return false;
  const vstring* slots = options.empty() ? nullptr : options.data();
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  if (n > 0 && hasOptionWord(slots, n, "PROMPT"_option)) return true;
  if (!interactivePromptAllowed(slots)) return false;
  return trimmedText(std::string(arguments.view()), BlankSet::kCSpace).empty() || n == 0 || !spec.validate(false);
}

}  // namespace

// Parses the command, asks the user if needed, computes the decomposition, builds the view and
// then saves the named objects. The kind comes from pcaEntry: 0 or 1 for a group, 2 or 3 for a
// matrix. A procedure builds no view and returns null even on success, so the pending error is
// what tells failure.
viewObject* runPrincipalComponents(nobject& object, int32_t kind, const vstring& arguments,
                                   std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  auto* group = dynamic_cast<series_list*>(&object);
  auto* matrix = dynamic_cast<BaseMatrix*>(&object);
  if (group != nullptr && !group->checkAllNumeric(true, false)) return nullptr;
  const int32_t count = group != nullptr ? group->count() : (matrix != nullptr ? matrix->columns() : 0);
  // Also ends the call for an object that is neither a group nor a matrix, since its count is then
  // 0.
  if (count == 0) return nullptr;
  PrCompTran spec(count, kind, std::string(arguments.view()), options, covarSampleText());
  if (prCompSheetRunner() != nullptr && wantsDialog(spec, arguments, options)) {
    // The sheet opens again, with the user's entries still in spec, until the check passes or the
    // user cancels. The error of a failed try is cleared so that the next round starts without it.
    for (;;) {
      if (!prCompSheetRunner()(nullptr, spec)) {
        ui::clearStatusText();
        return nullptr;
      }
      if (spec.validate(false)) break;
      threadErrorClear();
    }
  }
  // Commands that never opened the sheet are checked here too, before any data are read.
  if (!spec.validate(true)) return nullptr;
  CovarObjectData d;
  if (!covarDataForObject(object, spec, d)) return nullptr;
  CovarResults results;
  if (!d.data->computePartial(spec.statisticFlags(), !spec.balanced, results)) return nullptr;
  EigenAnalysis e;
  if (!e.fromCovariance(results, spec)) return nullptr;
  std::unique_ptr<DenseTable> view;
  viewObject* graph = nullptr;
  if (!spec.isProcedure()) {
    const int32_t k = e.retainedCount(spec.maxComponents(), spec.minEigenvalue(), spec.targetProportion());
    // The line with the included observations is added only when the data supplied sample lines.
    std::vector<std::string> lines = d.sampleLines;
    if (!lines.empty()) lines.push_back("Included observations: " + std::to_string(results.rowsIncluded));
    const SymmMatrix block = results.analysisBlockByCode(spec.statisticFlagsCentered() | (spec.statisticFlags() & 0x80000000u), spec.adjustmentFlags());
    // Copies the packed elements into a vector, which the summary prints after the eigenvalue
    // tables.
    const std::vector<double> analysed(block.data, block.data + block.elementCount());
    // A graph that cannot be made ends the call before anything is saved under the user's names.
    if (spec.display == 1) {
      graph = e.eigenvalueGraphs(k, spec.eigenGraphFlags(), std::string(), false, NA);
      if (graph == nullptr) return nullptr;
    } else if (spec.display > 1) {
      graph = componentPlots(e, spec, d.names, &results, &d);
      if (graph == nullptr) return nullptr;
    } else {
      view.reset(summaryTable(e, k, spec, &results, d.names, lines, analysed));
    }
  }
  // Eigenvalues and eigenvectors are saved for all count components, not just the k retained in
  // the view.
  saveEigenvalues(e, count, spec.eigenvaluesName);
  saveLoadings(e, 0, 1, count, spec.eigenvectorsName);
  if (spec.isProcedure()) {
    saveLoadings(e, spec.loadingWeight(), 1, spec.outputCount(), spec.loadingsName);
    saveScores(e, spec, d, results, spec.outputCount());
  }
  // If a save failed, the finished view is not returned: the graph is deleted here, and the table
  // goes with its unique_ptr.
  if (threadErrorPending()) {
    delete graph;
    return nullptr;
  }
  return graph != nullptr ? graph : view.release();
}

// The counterpart of runPrincipalComponents for a symmetric matrix that is decomposed as given.
// There is no sample, so summary and plots receive no results or data.
viewObject* eigenView(TriangularMatrix& matrix, const vstring& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  const int32_t n = matrix.order();
  PrCompTran spec(n, 4, std::string(arguments.view()), options, covarSampleText());
  // The dialog runs on a copy of the settings as control values; leaving it by any button other
  // than OK changes nothing and ends the view.
  if (wantsDialog(spec, arguments, options)) {
    ui::DialogRequest request;
    request.templateName = prcompdlg::kEigenTemplate;
    writePrCompDialogValues(spec, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return nullptr;
    readPrCompDialogValues(spec, answer.values);
    // The status line tells what is wrong; the command's check decides.
    (void)spec.validate(false);
  }
  if (!spec.validate(true)) return nullptr;
  // Marks the matrix as user-specified, so the summary's wording names no estimation method.
  spec.type = 2;
  SymmMatrix s;
  s.allocate(n);
  // Copies one triangle, diagonal included, with the indices swapped between the two classes.
  // Order 3 copies 6 elements.
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = *matrix.elementAddress(j, i);
  }
  EigenAnalysis e;
  if (!e.fromSymmetricMatrix(s, nullptr, nullptr, nullptr, 0)) return nullptr;
  const int32_t k = e.retainedCount(spec.maxComponents(), spec.minEigenvalue(), spec.targetProportion());
  // The variables are labelled C1 to Cn after the matrix columns.
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) names.push_back("C" + std::to_string(i + 1));
  const std::vector<double> analysed(s.data, s.data + s.elementCount());
  viewObject* graph = nullptr;
  std::unique_ptr<DenseTable> view;
  if (spec.display == 1) {
    graph = e.eigenvalueGraphs(k, spec.eigenGraphFlags(), std::string(), false, NA);
    if (graph == nullptr) return nullptr;
  } else if (spec.display > 1) {
    graph = componentPlots(e, spec, names, nullptr, nullptr);
    if (graph == nullptr) return nullptr;
  } else {
    view.reset(summaryTable(e, k, spec, nullptr, names, {}, analysed));
  }
  // All n components are saved, whatever number the view retained.
  saveEigenvalues(e, n, spec.eigenvaluesName);
  saveLoadings(e, 0, 1, n, spec.eigenvectorsName);
  if (threadErrorPending()) {
    delete graph;
    return nullptr;
  }
  return graph != nullptr ? graph : view.release();
}

// Chooses the analysis kind from the object: a group is split by command code, anything else by
// call mode, where 3 gives kind 3 and every other mode kind 2.
viewObject* pcaEntry(const ViewEntryCall& call) {
  // Static, so that the reference taken when the call has no arguments stays valid.
  static const vstring none;
  const vstring& arguments = call.arguments != nullptr ? *call.arguments : none;
  if (dynamic_cast<series_list*>(call.object) != nullptr) {
    return runPrincipalComponents(*call.object, call.code == groupcommand::kMakePrincipalComponents ? 1 : 0,
                                  arguments, call.options);
  }
  // A null object also fails the group cast above and is stopped here, before it is dereferenced.
  if (call.object == nullptr) return nullptr;
  return runPrincipalComponents(*call.object, call.mode == 3 ? 3 : 2, arguments, call.options);
}

viewObject* eigenEntry(const ViewEntryCall& call) {
  static const vstring none;
  auto* sym = dynamic_cast<TriangularMatrix*>(call.object);
  // An object that is not a triangular matrix gets no view, and this function raises no error for
  // it.
  if (sym == nullptr) return nullptr;
  return eigenView(*sym, call.arguments != nullptr ? *call.arguments : none, call.options);
}

}  // namespace

void registerPrincipalComponentsEntries() {
  (void)installViewEntry(ViewEntry::kPrincipalComponents, pcaEntry);
  (void)installViewEntry(ViewEntry::kEigenDecomposition, eigenEntry);
}

}  // namespace tamrix
