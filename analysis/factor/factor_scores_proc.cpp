// The make-scores procedure of a factor object: the score coefficients of
// the request, one score series per factor over the sample, and the
// coefficient matrix when a name is given.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/factor_score_graphs.h"
#include "analysis/factor/sample_scope.h"
#include "analysis/factor/score_options.h"
#include "analysis/factor/square_matrices.h"
#include "data/matrix/matrix.h"
#include "data/matrix/number_list.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/factor_command_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "stats/factor/factor_matrices.h"
#include "stats/factor/factor_scores.h"
#include "stats/pca/component_plot.h"
#include "stats/pca/eigen_analysis.h"

namespace tamrix {
namespace {

// Computes factor scores from an estimated factor object and delivers them as a summary table, a
// spreadsheet, graphs or series stored in the page. Both entry paths read and validate the
// options, compute the p by m coefficients w, read p observable series, narrow the sample to
// usable observations and then form weighted sums per factor. Failures travel through the pending
// thread error, so a null, false or empty result has to be read together with that state. The line
// graph goes through a builder pointer installed at run time, and the command codes reach this
// code once installFactorScoreProcedures has registered them.
constexpr int32_t kScoresNotAvailable = 1320, kIllegalIndex = 1319, kIllegalList = 3,
                  kProcedureRequires = 1312;

// Two of the statistic kinds tested here share the Kendall text. The test runs before the options
// are built, so a refused estimate opens no dialog.
bool scoresAvailable(const FactorEstResults& r) {
  if (r.statisticKind == 2) {
    threadErrorSetWithTexts(kScoresNotAvailable, vstring(), vstring("for covariances estimated using ranks"));
    return false;
  }
  if (r.statisticKind == 4 || r.statisticKind == 5) {
    threadErrorSetWithTexts(kScoresNotAvailable, vstring(), vstring("for covariances estimated using Kendall's tau"));
    return false;
  }
  return true;
}

// The bits add up: an unrotated solution gives 0 or 4, an orthogonal rotation 1 or 5, an oblique
// one 3 or 7. Bit 2 is tested together with hasRotation, so it does not occur without bit 1.
int32_t scoreFlags(const FactorEstResults& r) {
  int32_t flags = 0;
  if (r.hasRotation()) flags |= 1;
  if (r.hasRotation() && r.rotation.oblique != 0) flags |= 2;
  if (!r.scoresNeedRawData()) flags |= 4;
  return flags;
}

viewObject* scoresEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> options,
                        const vstring& arguments);

}  // namespace

namespace {

// S^-1, L, Phi, C and Psi of the solution the request uses; false with
// the error pending.
bool scoreInputsOf(const FactorEstResults& r, const ScoreOptions& options, ScoreInputs& in, bool* generalized) {
  // p and m fix the layout of the matrices in this code: column-major, with variable i of factor j
  // at j * p + i.
  in.p = r.variableCount();
  in.m = r.factorCount();
  // The error state is tested as well as the result, so a call that returns true but leaves an
  // error pending also stops here. generalized may be null; the coefficient path passes null
  // because it has no note to print.
  if (!r.matrixOfKind(factormatrix::kInverseObserved, in.inverse, generalized) || threadErrorPending())
    return false;
  const bool rotated = options.usesRotated();
  in.loadings = r.loadingsMatrix(rotated);
  // Unrotated factors are taken as uncorrelated, so Phi is the identity, and the structure matrix,
  // L times Phi, is then the loadings themselves. Loadings, Phi and structure have to come from
  // the same solution; mixing rotated and unrotated ones would give coefficients that belong to
  // neither.
  in.phi = rotated ? r.factorCorrelation() : identityMatrix(in.m);
  in.structure = rotated ? r.structureMatrix(true) : in.loadings;
  in.uniqueness = r.uniqueness;
  return true;
}

// Advances the caller's row by one, so the next block starts below the cleared line.
void scoresSeparator(Table& t, int32_t& row) { t.clearRowCells(row++, 0, t.columns() - 1); }

// The packed lower triangle (column by column) of the correlations of the
// columns over the rows where every column has a value.
std::vector<double> scoreCorrelations(const std::vector<std::vector<double>>& columns, const std::vector<int32_t>& rows) {
  const size_t m = columns.size();
  std::vector<int32_t> complete;
  // An observation counts when every column has a value there, so all the correlations rest on the
  // same observations. An index beyond the end of a column counts as missing.
  for (const int32_t t : rows) {
    bool all = true;
    for (const auto& c : columns) all = all && static_cast<size_t>(t) < c.size() && !isNA(c[static_cast<size_t>(t)]);
    if (all) complete.push_back(t);
  }
  std::vector<double> means(m, 0.0);
  for (size_t j = 0; j < m; ++j) {
    for (const int32_t t : complete) means[j] += columns[j][static_cast<size_t>(t)];
    // With no complete observation this is 0 / 0, but the means are then not used for a result,
    // because fewer than two complete observations give NA below.
    means[j] /= static_cast<double>(complete.size());
  }
  auto cross = [&](size_t a, size_t b) {
    double s = 0;
    for (const int32_t t : complete)
      s += (columns[a][static_cast<size_t>(t)] - means[a]) * (columns[b][static_cast<size_t>(t)] - means[b]);
    return s;
  };
  std::vector<double> packed;
  // For m = 3 the pairs come out as (0,0), (1,0), (2,0), (1,1), (2,1), (2,2), which is the packed
  // order writeSymmetricBlock is given for the factor correlations too.
  for (size_t j = 0; j < m; ++j)
    for (size_t i = j; i < m; ++i) {
      const double d = std::sqrt(cross(i, i) * cross(j, j));
      // A constant column has a zero cross product with itself, so d is 0 and its correlations,
      // the diagonal one included, are NA instead of a division by zero.
      packed.push_back(complete.size() < 2 || d == 0 ? NA : cross(i, j) / d);
    }
  return packed;
}

}  // namespace

// Returns w as p values per factor, one factor after the other; an empty vector means failure.
// Callers test both the pending error and emptiness before they index into it.
std::vector<double> factorScoreCoefficients(const FactorAnalysis& object, const ScoreOptions& options) {
  if (object.requireEstimates(1, true)) return {};
  ScoreInputs in;
  if (!scoreInputsOf(object.results, options, in, nullptr)) return {};
  // Coefficient type 0 has no coarse adjustment, so NA stands for the absent cutoff.
  const double cutoff = options.coefficientType == 0 ? NA : options.cutoff();
  return scoreCoefficients(in, options.coefficientType, options.coefMethod, cutoff, options.coarseMethod);
}

// Rebuilds the score inputs instead of taking them from the caller, because it also needs the
// statistics of w and the generalized-inverse flag. w must come from the same options, or the
// indices would describe other coefficients. A null source, or one without observables, leaves out
// the parts that need data. The caller owns the returned table.
viewObject* factorScoreSummaryTable(const FactorAnalysis& object, const std::vector<double>& w,
                                    const std::string& rowLabels, const ScoreOptions& options,
                                    const ScoreSourceData* source) {
  if (object.requireEstimates(1, true)) return nullptr;
  const FactorEstResults& r = object.results;
  ScoreInputs in;
  bool generalized = false;
  if (!scoreInputsOf(r, options, in, &generalized)) return nullptr;
  const int32_t p = in.p, m = in.m;
  const ScoreStatistics stats = scoreStatistics(in, r.observed, w);
  if (threadErrorPending()) return nullptr;
  auto t = std::make_unique<DenseTable>();
  const bool withData = source != nullptr && source->observables != nullptr;
  const int32_t k = withData ? p : 0;
  // Four columns are the least, because the indeterminacy block needs a label column and three
  // index columns even when m is 1 or 2. The row count is an allowance: p = 6 and m = 2 give 49
  // rows without data and 121 with data. hideRowsFrom cuts off the unused ones at the end.
  t->constructSized(std::max(4, m + 1), p + 2 * ((m + 4) * k + 2 * m) + 35, 120, false);
  t->setColumnWidth(0, 190);
  int16_t nineDigits = static_cast<int16_t>(t->defaultDisplayWord());
  packSignedNibble(nineDigits, -9);
  t->setDefaultDisplayWord(static_cast<uint16_t>(nineDigits));
  int32_t row = 0;
  const auto line = [&](const std::string& text) { t->setCellTextCopy(0, row++, vstring(text.c_str()), 0); };
  line("Factor Score Summary");
  const char* name = object.name();
  line(std::string("Factor: ") + (name != nullptr && *name != '\0' ? name : "Untitled"));
  t->setCellTextCopy(0, row++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), 0);
  line(options.coefficientText());
  if (options.coefficientType != 0) {
    std::string cut = "Coarse adjustment cutoff =" + g12Text(options.cutoff());
    if (options.coarseMethod == 1) cut += "(recode loadings on multiple factors)";
    if (options.coarseMethod == 2) cut += "(drop loadings on multiple factors)";
    line(cut);
  }
  // The method line is left out for coefficient types above 1.
  if (options.coefficientType <= 1) {
    line("Method: " + std::string(ScoreOptions::kMethodNames[static_cast<size_t>(options.coefMethod)]) + " (based on " +
         (options.usesRotated() ? "rotated loadings" : "unrotated loadings") + ")");
  }
  if (withData) {
    const bool estimation = options.momentsChoice && options.momentsSource == 0;
    t->appendWrappedText(row, vstring((std::string("Standardize observables using moments from ") +
                                       (estimation ? "estimation" : "data")).c_str()));
    ++row;
    for (const std::string& l : source->sampleLines) {
      t->appendWrappedText(row, vstring(l.c_str()));
      ++row;
    }
  }
  // From here on each block writer returns the row after its block, so the blocks must be written
  // in the order in which they are to appear.
  scoresSeparator(*t, row);
  const std::string factors = r.factorNamesList("F");
  const int32_t first = row;
  row = writeMatrixBlock(*t, row, w, p, m, factors, rowLabels, "Factor Coefficients:", false, 0);
  // For adjusted coefficients the cells are written a second time with another number format.
  // Cells start at column 1, after the row labels, and at first + 2, below the title and the
  // column headings.
  if (options.coefficientType != 0)
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < p; ++i)
        t->setNumberWithDisplayWord(1 + j, first + 2 + i, w[static_cast<size_t>(j) * p + i], factorCellFormatWord("f.0"), 0);
  scoresSeparator(*t, row);
  std::vector<double> indices(static_cast<size_t>(m) * 3);
  // The three indices lie one after another in blocks of m, which makes an m by 3 column-major
  // matrix. An R-squared of 0.81 gives 0.9, 0.81 and 2 * 0.81 - 1 = 0.62; the last one turns
  // negative when R-squared is below 0.5.
  for (int32_t j = 0; j < m; ++j) {
    const double r2 = stats.rSquared[static_cast<size_t>(j)];
    indices[static_cast<size_t>(j)] = std::sqrt(r2);
    indices[static_cast<size_t>(m + j)] = r2;
    indices[static_cast<size_t>(2 * m + j)] = 2 * r2 - 1;
  }
  const int32_t indexRow = row;
  row = writeMatrixBlock(*t, row, indices, m, 3, "Multiple-R R-squared Min.Corr.", factors, "Indeterminancy Indices:",
                         false, 0);
  // The column labels are passed as one blank-separated text, so the heading that contains a blank
  // is put over the third one afterwards, in the row below the title.
  t->putText(3, indexRow + 1, vstring("Minimum Corr."));
  scoresSeparator(*t, row);
  std::vector<double> validity(static_cast<size_t>(m));
  // Validity is the diagonal of the m by m univocality matrix: for m = 3 these are elements 0, 4
  // and 8.
  for (int32_t j = 0; j < m; ++j) validity[static_cast<size_t>(j)] = stats.univocality[static_cast<size_t>(j) * m + j];
  row = writeMatrixBlock(*t, row, validity, m, 1, "Validity", factors, "Validity Coefficients:", false, 0);
  scoresSeparator(*t, row);
  const int32_t univocalRow = row;
  row = writeMatrixBlock(*t, row, stats.univocality, m, m, factors, factors,
                         "Univocality: (Rows=Factors; Columns=Factor scores)", false, 0);
  // The diagonal has just been shown as the validity coefficients, so it is replaced by dashes and
  // the block shows the cross-factor values.
  for (int32_t j = 0; j < m; ++j) t->putText(1 + j, univocalRow + 2 + j, vstring("---"));
  scoresSeparator(*t, row);
  if (withData) {
    // The correlations of the scores as computed over the observations; a
    // failure here leaves the rest of the table.
    std::vector<int32_t> all(static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) all[static_cast<size_t>(j)] = j;
    const std::vector<std::vector<double>> scores =
        factorScoreValues(object, w, *source->observables, source->rows, options, all);
    if (!threadErrorPending()) {
      row = writeSymmetricBlock(*t, row, scoreCorrelations(scores, source->rows), m, factors,
                                "Estimated Scores Correlation:", false, 0);
      scoresSeparator(*t, row);
    }
    // Without this clearing, the check before the return would discard the whole table because of
    // this one optional block.
    threadErrorClear();
  }
  // The packed triangle is enough because Phi is symmetric. For unrotated loadings this block
  // shows the identity.
  row = writeSymmetricBlock(*t, row, packedLowerTriangle(in.phi, m), m, factors, "Factor Correlation:", false,
                            0);
  scoresSeparator(*t, row);
  if (generalized) {
    t->appendWrappedText(row, vstring("Note: Calculations employ generalized inverse of covariance matrix"));
    row += 3;
  }
  if (threadErrorPending()) return nullptr;
  // Releases the table to the caller after the last error check; on the earlier returns the
  // unique_ptr destroys it.
  t->hideRowsFrom(row);
  return t.release();
}

namespace {

// Null until a builder is installed, which buildScoreLineGraph reports as an error. Constant
// initialization sets it before any dynamic initializer runs, so a builder installed during
// start-up is not overwritten later.
constinit ScoreLineGraphBuilder scoreLineGraphBuilder = nullptr;

// The observables of a request as a series list of p members; an empty
// text is allowed only where the caller allows it (error 3 otherwise).
bool readObservables(const ScoreOptions& options, int32_t p, series_list& group, bool emptyAllowed) {
  const std::string list = trimmedText(options.observablesText, BlankSet::kCSpace);
  if (list.empty()) {
    if (emptyAllowed) return true;
    threadErrorSetWithTexts(kIllegalList, vstring(), vstring("for observable inputs: no variables specified."));
    return false;
  }
  (void)group.addSpecList(vstring(asciiUpperCopy(list).c_str()), false, true, 1, false, false);
  if (threadErrorPending()) return false;
  if (group.count() != p) {
    threadErrorSetWithTexts(kIllegalList, vstring(), vstring("for observable input series: incorrect number of series."));
    return false;
  }
  return true;
}

// The observations of the request's sample narrowed for the list's leads
// and lags, with the two sample lines when asked. The page's own sample is
// left as it was.
bool scoreRows(const ScoreOptions& options, const series_list& group, std::vector<int32_t>& rows,
               std::vector<std::string>* lines, std::unique_ptr<sample>* kept) {
  // The scope object must live until the sample has been copied, since current is obtained from
  // it.
  CurrentSampleScope scope(options.sampleText);
  if (threadErrorPending()) return false;
  sample* current = scope.current();
  if (current == nullptr) {
    threadErrorSet(kIllegalList);
    return false;
  }
  // The narrowing is done on a copy, so the sample the scope provides keeps its observations.
  auto narrowed = std::make_unique<sample>(*current);
  narrowed->adjustForLags(group, nullptr, 0);
  if (threadErrorPending()) return false;
  if (lines != nullptr) {
    vstring texts[2];
    (void)narrowed->reportAdjustedSample(texts, false);
    for (const vstring& t : texts)
      if (!t.isEmpty()) lines->emplace_back(t.view());
  }
  // A null index leaves rows empty, and that alone is not an error. The values are copied, so rows
  // remains valid after the narrowed sample is gone.
  const int32_t* index = narrowed->observationIndex();
  rows.clear();
  if (index != nullptr) rows.assign(index, index + narrowed->includedCount());
  // The narrowed sample goes to a caller that asks for it, such as the line graph; otherwise it is
  // destroyed on return.
  if (kept != nullptr) *kept = std::move(narrowed);
  return !threadErrorPending();
}

// An explicit PROMPT cannot be honoured when nobody can be asked. Without this refusal
// askScoreDialog would return true and the run would go on as if the prompt had been answered.
bool refuseBatchDialog(std::span<const vstring> opts) {
  const auto n = static_cast<int32_t>(opts.size());
  if (n > 0 && hasOptionWord(opts.data(), n, "PROMPT"_option) && !ui::canAskUser()) {
    threadErrorSet(kFactorBatchDialogError);
    return true;
  }
  return false;
}

// The dialog opens for "PROMPT", or where a command line may prompt and the
// options are missing or fail; again until its answer validates. False
// when it was cancelled.
bool askScoreDialog(ScoreOptions& options, std::span<const vstring> opts, bool (*run)(ScoreOptions&)) {
  const auto n = static_cast<int32_t>(opts.size());
  const bool prompt = n > 0 && hasOptionWord(opts.data(), n, "PROMPT"_option);
  const bool noOptions = opts.empty() || opts[0].length() == 0;
  const bool allowed = interactivePromptAllowed(opts.empty() ? nullptr : opts.data());
  // True here means go on, not that the options are valid. Callers therefore run validate(true)
  // afterwards, which also catches bad options when no dialog could be opened.
  if (!ui::canAskUser() || !(prompt || (allowed && (noOptions || !options.validate(false))))) return true;
  ui::clearStatusText();
  for (;;) {
    if (!run(options)) return false;
    if (options.validate(false)) return true;
  }
}

// The score spreadsheet: the observations of the sample and the scores of
// every factor under the factor names.
viewObject* scoreSpreadsheet(const std::vector<std::vector<double>>& scores, const std::vector<int32_t>& rows,
                             const std::vector<std::string>& names) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(kIllegalList);
    return nullptr;
  }
  const auto m = static_cast<int32_t>(scores.size());
  auto t = std::make_unique<DenseTable>();
  t->constructSized(m + 1, static_cast<int32_t>(rows.size()) + 1, 120, false);
  t->setTitle(vstring("Factor Scores"));
  for (int32_t j = 0; j < m; ++j)
    t->setCellTextCopy(j + 1, 0, vstring(names[static_cast<size_t>(j)].c_str()), 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto r = static_cast<int32_t>(i) + 1;
    t->setCellTextCopy(0, r, page->range().obsLabel(rows[i]), 0);
    for (int32_t j = 0; j < m; ++j) t->setNumberJustified(j + 1, r, scores[static_cast<size_t>(j)][static_cast<size_t>(rows[i])], -9, 2);
  }
  if (threadErrorPending()) return nullptr;
  return t.release();
}

}  // namespace

// Returns the previous builder, so a caller can put it back later.
ScoreLineGraphBuilder installScoreLineGraphBuilder(ScoreLineGraphBuilder builder) {
  return std::exchange(scoreLineGraphBuilder, builder);
}

viewObject* buildScoreLineGraph(const ScoreLineGraphRequest& request) {
  if (threadErrorPending()) return nullptr;
  if (scoreLineGraphBuilder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return scoreLineGraphBuilder(request);
}

// Output 0 is the summary, 1 the spreadsheet, 2 the line graph, and other graph outputs go to the
// component plot, with 4 as the biplot. Null is returned for a failure and also for a cancelled
// dialog, which sets no error itself.
viewObject* factorScoresView(FactorAnalysis& object, const std::string& arguments, std::span<const vstring> opts) {
  if (object.requireEstimates(1, true)) return nullptr;
  const FactorEstResults& r = object.results;
  if (!scoresAvailable(r)) return nullptr;
  const int32_t p = r.variableCount(), m = r.factorCount();
  // For source kind 2 no variable names are offered as default observables, so the request has to
  // supply them if it needs data.
  const std::string observables = r.sourceKind == 2 ? std::string() : r.variableNamesList("V");
  ScoreOptions options(m, scoreFlags(r), arguments, observables, object.sampleText, opts, 0);
  if (threadErrorPending() || refuseBatchDialog(opts)) return nullptr;
  if (!askScoreDialog(options, opts, runFactScoreDialog)) return nullptr;
  if (!options.validate(true)) return nullptr;
  const std::vector<double> w = factorScoreCoefficients(object, options);
  if (threadErrorPending() || w.empty()) return nullptr;

  series_list group(30);
  // Only the summary can do without observables, as its coefficients and indices come from the
  // estimates alone.
  if (!readObservables(options, p, group, options.output == 0)) return nullptr;
  const bool withData = group.count() > 0;
  std::vector<int32_t> rows;
  std::vector<std::string> lines;
  std::unique_ptr<sample> scoreSample;
  if (withData && !scoreRows(options, group, rows, &lines, &scoreSample)) return nullptr;

  std::unique_ptr<viewObject> view;
  const std::vector<std::string> factorNames = labelTokens(r.factorNamesList("F"));
  if (options.output == 0) {
    ScoreSourceData source;
    if (withData) {
      source.observables = &group;
      source.rows = rows;
      source.sampleLines = lines;
    }
    // The row labels follow the observables as typed in the request, since these are the series
    // the coefficients are applied to; without data they are the estimation's variable names.
    const std::string rowLabels = withData ? asciiUpperCopy(trimmedText(options.observablesText, BlankSet::kCSpace))
                                           : r.variableNamesList("V");
    view.reset(factorScoreSummaryTable(object, w, rowLabels, options, &source));
  } else if (options.output == 1) {
    std::vector<int32_t> all(static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) all[static_cast<size_t>(j)] = j;
    const auto scores = factorScoreValues(object, w, group, rows, options, all);
    if (!threadErrorPending()) view.reset(scoreSpreadsheet(scores, rows, factorNames));
  } else if (options.isGraphOutput()) {
    if (object.requireEstimates(2, true)) return nullptr;
    std::vector<int32_t> list = options.output == 2
                                    ? parseComponentIndices(options.graphOptions.componentList, m, "score")
                                    : parseComponentList(options.graphOptions.componentList, m, "score");
    if (threadErrorPending()) return nullptr;
    if (list.empty()) {
      threadErrorSetWithTexts(kProcedureRequires, vstring(), vstring("at least one score"));
      return nullptr;
    }
    // The result has one column per entry of list, in list order. From here on a column's position
    // and its factor index differ: the list {2, 0} puts factor 2 in column 0.
    auto scores = factorScoreValues(object, w, group, rows, options, list);
    if (threadErrorPending()) return nullptr;
    const std::vector<std::string> labels = r.factorGraphLabels(list);
    if (options.output == 2) {
      ScoreLineGraphRequest request;
      request.columns = std::move(scores);
      request.legends = labels;
      request.title = "Factor Scores";
      // A borrowed pointer: scoreSample owns the sample and destroys it when this function
      // returns.
      request.graphSample = scoreSample.get();
      view.reset(buildScoreLineGraph(request));
    } else {
      auto source = std::make_shared<ComponentPlotSource>();
      const ComponentPlotOptions& g = options.graphOptions;
      source->centre = g.centre;
      source->scores = ScoresPlotData(std::move(scores), true, rows, g.labelMode, g.outlierProbability(),
                                      std::vector<double>(list.size(), 1.0));
      std::string title = "Factor Scores";
      if (options.output == 4) {
        // The loadings columns are copied in list order so that they match the score columns. With
        // p = 3 and the list {2, 0}, elements 6 to 8 come first and then 0 to 2.
        const std::vector<double> all = r.loadingsMatrix(options.usesRotated());
        std::vector<double> chosen;
        for (const int32_t j : list)
          chosen.insert(chosen.end(), all.begin() + static_cast<std::ptrdiff_t>(j) * p,
                        all.begin() + static_cast<std::ptrdiff_t>(j + 1) * p);
        source->loadings = LoadingsPlotData(std::move(chosen), p, labelTokens(r.variableNamesList("V")), g.axisScale(),
                                            g.axisScaleMode == 0, true);
        title = std::string("Biplot of Factor Scores and ") + (options.usesRotated() ? "Rotated " : "Unrotated ") +
                "Loadings";
      }
      ComponentPlotRequest request;
      request.source = source;
      // The plot source already holds just the chosen factors, so the positions run from 0 to
      // list.size() - 1 and are not the original factor indices.
      for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i) request.positions.push_back(i);
      request.mode = g.multipleGraphMode();
      request.axisLabels = labels;
      request.title = title;
      view.reset(buildComponentPlot(request));
    }
  } else {
    threadErrorSet(errorcode::kInternalFault);
    return nullptr;
  }
  if (threadErrorPending() || view == nullptr) return nullptr;
  // The matrix is stored after the view has been built, so a failed view leaves no new coefficient
  // matrix behind.
  if (!options.coefMatrixName.empty()) {
    auto* matrix = new Matrix(m, p, true);
    // Factor is the first index of the stored matrix and variable the second, while w runs through
    // the variables first. With p = 4, element (1, 2) takes w[6].
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < p; ++i) *matrix->elementAddress(j, i) = w[static_cast<size_t>(j) * p + i];
    (void)placeNewObject(matrix, vstring(asciiUpperCopy(options.coefMatrixName).c_str()), true, false, vstring(),
                         nullptr, false);
  }
  if (threadErrorPending()) return nullptr;
  return view.release();
}

// A score is the sum over the variables of the coefficient times the centred and, where asked for,
// scaled value. Coefficients 0.5 and 0.25 with standardized values 2 and -1 give 0.75. w must hold
// p coefficients for every factor index in factors; these indices are not checked here.
std::vector<std::vector<double>> factorScoreValues(const FactorAnalysis& object, const std::vector<double>& w,
                                                   const series_list& observables, const std::vector<int32_t>& rows,
                                                   const ScoreOptions& options, const std::vector<int32_t>& factors) {
  std::vector<std::vector<double>> out;
  if (threadErrorPending()) return out;
  const FactorEstResults& r = object.results;
  const int32_t p = r.variableCount();
  std::vector<const series*> x(static_cast<size_t>(p));
  for (int32_t i = 0; i < p; ++i) {
    // The cast also turns away a list member that is not a series, before any value is read.
    x[static_cast<size_t>(i)] = dynamic_cast<const series*>(observables.memberAt(i));
    if (x[static_cast<size_t>(i)] == nullptr) {
      threadErrorSetWithTexts(kIllegalList, vstring(), vstring("for observable input series: incorrect number of series."));
      return out;
    }
  }
  // The moments: the estimation's when asked and stored, else the data's
  // over the observations; scaled only for a correlation analysis.
  std::vector<double> means(static_cast<size_t>(p), 0.0), variances(static_cast<size_t>(p), 1.0);
  const bool scale = r.sourceKind == 0;
  // Both stored vectors have to be present; with just one of them the means and the variances are
  // both taken from the data, so the two do not come from different sources.
  if (options.momentsSource == 0 && r.dataVector1.has_value() && r.dataVector2.has_value()) {
    means = *r.dataVector1;
    variances = *r.dataVector2;
  } else {
    std::vector<int32_t> complete;
    for (const int32_t t : rows) {
      // The moments use observations where all p series have values, so every mean and variance
      // rests on the same set.
      bool all = true;
      for (const series* s : x) all = all && !isNA(s->valueAt(t));
      if (all) complete.push_back(t);
    }
    const auto n = static_cast<double>(complete.size());
    for (int32_t i = 0; i < p; ++i) {
      double sum = 0;
      for (const int32_t t : complete) sum += x[static_cast<size_t>(i)]->valueAt(t);
      const double mean = sum / n;
      double ss = 0;
      for (const int32_t t : complete) {
        const double d = x[static_cast<size_t>(i)]->valueAt(t) - mean;
        ss += d * d;
      }
      means[static_cast<size_t>(i)] = mean;
      // Values 1, 2, 3 have a sum of squares of 2, which gives a variance of 1 with the
      // degrees-of-freedom correction and 2/3 without it.
      variances[static_cast<size_t>(i)] = ss / (options.dfCorrected != 0 ? n - 1 : n);
    }
  }
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(kIllegalList);
    return out;
  }
  for (const int32_t j : factors) {
    // Each column spans the whole page and starts as NA, so observations outside rows stay missing
    // and callers can index by page observation.
    std::vector<double> values(static_cast<size_t>(page->obsCount()), NA);
    for (const int32_t t : rows) {
      double score = 0;
      for (int32_t i = 0; i < p; ++i) {
        const double sd = scale ? std::sqrt(variances[static_cast<size_t>(i)]) : 1.0;
        score += w[static_cast<size_t>(j) * p + i] * (x[static_cast<size_t>(i)]->valueAt(t) - means[static_cast<size_t>(i)]) / sd;
      }
      if (t >= 0 && static_cast<size_t>(t) < values.size()) values[static_cast<size_t>(t)] = isNA(score) ? NA : score;
    }
    out.push_back(std::move(values));
  }
  return out;
}

// names runs parallel to factors: names[k] receives the scores of factors[k]. An existing series
// of that name is overwritten, and the names written are appended to listText, each followed by a
// blank. A failure part way leaves the series already written in place.
bool computeFactorScoreSeries(const FactorAnalysis& object, const std::vector<double>& w, const series_list& observables,
                              const std::vector<int32_t>& rows, const std::vector<std::string>& names,
                              const ScoreOptions& options, const std::vector<int32_t>& factors,
                              std::string& listText) {
  const std::vector<std::vector<double>> columns = factorScoreValues(object, w, observables, rows, options, factors);
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  for (size_t k = 0; k < factors.size(); ++k) {
    const vstring name(asciiUpperCopy(names[k]).c_str());
    auto* existing = dynamic_cast<series*>(page->findObject(name, typecode::kSeries, false));
    // Not finding the series is the normal case for a new name, so an error left by the lookup is
    // dropped.
    if (threadErrorPending()) threadErrorClear();
    std::unique_ptr<series> made;
    if (existing == nullptr) made = series::constructEmpty();
    series* s = existing != nullptr ? existing : made.get();
    // If the name cannot be given, made still owns the new series and destroys it on return.
    if (made != nullptr && !made->rename(name, true, true)) return false;
    const std::vector<double>& values = columns[k];
    // All observations of the page are written, so an existing series also loses its old values
    // outside the sample, where the columns hold NA.
    for (int32_t t = 0; t < page->obsCount(); ++t) (void)s->setValueAt(t, values[static_cast<size_t>(t)]);
    s->touch();
    (void)made.release();
    listText += std::string(name.view()) + " ";
  }
  return !threadErrorPending();
}

// Returns true when the series were made and also when the dialog was cancelled, in which case
// nothing is stored. Unlike the view, it refuses estimates from partial covariances and requires
// observables.
bool makeFactorScores(FactorAnalysis& object, const std::string& arguments, std::span<const vstring> opts) {
  if (object.requireEstimates(1, true)) return false;
  const FactorEstResults& r = object.results;
  if (!scoresAvailable(r)) return false;
  if (r.conditionRows1 > 0) {
    threadErrorSetWithTexts(kScoresNotAvailable, vstring(),
                            vstring("for factor models estimated from partial covariances"));
    return false;
  }
  const int32_t p = r.variableCount(), m = r.factorCount();
  const std::string observables = r.sourceKind == 2 ? std::string() : r.variableNamesList("V");
  ScoreOptions options(m, scoreFlags(r), arguments, observables, object.sampleText, opts, kScoreSaveOutput);
  if (threadErrorPending() || refuseBatchDialog(opts)) return false;
  const auto n = static_cast<int32_t>(opts.size());
  if (!askScoreDialog(options, opts, runFactScoreSaveDialog)) return true;
  if (!options.validate(true)) return false;
  const std::vector<double> w = factorScoreCoefficients(object, options);
  if (threadErrorPending() || w.empty()) return false;

  series_list group(30);
  if (!readObservables(options, p, group, false)) return false;

  // Factor indices, or the names of new series for factors 1, 2, ...
  std::vector<int32_t> factors;
  std::vector<std::string> names;
  std::vector<double> numbers;
  // The text is first tried as numbers. A text that does not parse, or that yields NA or nothing,
  // is then read as names, which is why the parser's error is cleared and not reported.
  const bool numeric = parseNumberListToVector(numbers, vstring(options.factorListText.c_str()), vstring(), 0, false) == 1;
  bool anyNA = false;
  for (const double x : numbers) anyNA = anyNA || isNA(x);
  if (threadErrorPending()) threadErrorClear();
  if (numeric && !anyNA && !numbers.empty()) {
    const std::vector<std::string> factorNames = labelTokens(r.factorNamesList("F"));
    for (const double x : numbers) {
      // Indices count from 1 in the request and from 0 here. Fractions are cut downwards, so 2.7
      // selects factor 2 at index 1, while 0.5 becomes -1 and is refused.
      const auto index = static_cast<int32_t>(std::floor(x)) - 1;
      if (index < 0 || index >= m) {
        threadErrorSetWithTexts(kIllegalIndex, vstring(), vstring("for factor identifiers"));
        return false;
      }
      factors.push_back(index);
      names.push_back(factorNames[static_cast<size_t>(index)]);
    }
  } else {
    const std::vector<std::string> tokens = labelTokens(options.factorListText);
    // More names than factors would be cut silently; they are refused.
    if (static_cast<int32_t>(tokens.size()) > m) {
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                              vstring("for the list of factor names or factor indices."));
      return false;
    }
    // Names go to the factors in order, so three names for a five-factor model store factors 1 to
    // 3 and leave out the rest.
    for (size_t k = 0; k < tokens.size(); ++k) {
      factors.push_back(static_cast<int32_t>(k));
      names.push_back(asciiUpperCopy(tokens[k]));
    }
  }
  if (!options.appendText.empty()) {
    const std::string suffix = asciiUpperCopy(options.appendText);
    // The suffix is kept whole and the name gives way to it: a three-character suffix leaves 21
    // characters of the name, for 24 in all.
    for (std::string& name : names) name = name.substr(0, std::min<size_t>(name.size(), 24 - suffix.size())) + suffix;
  }

  std::vector<int32_t> rows;
  std::string listText;
  if (!scoreRows(options, group, rows, nullptr, nullptr)) return false;
  if (!computeFactorScoreSeries(object, w, group, rows, names, options, factors, listText)) return false;
  const std::string groupName(letterOptionValue('N', opts.data(), n).view());
  // The group is built from the names the series were stored under, so it has to come after
  // computeFactorScoreSeries. A blank group name creates no group.
  if (!trimmedText(groupName, BlankSet::kCSpace).empty()) {
    auto* saved = new series_list(30);
    (void)saved->addSpecList(vstring(listText.c_str()), false, true, 1, false, false);
    (void)placeNewObject(saved, vstring(asciiUpperCopy(trimmedText(groupName, BlankSet::kCSpace)).c_str()), true,
                         false, vstring(), nullptr, false);
  }
  if (!options.coefMatrixName.empty()) {
    auto* matrix = new Matrix(m, p, true);
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < p; ++i) *matrix->elementAddress(j, i) = w[static_cast<size_t>(j) * p + i];
    (void)placeNewObject(matrix, vstring(asciiUpperCopy(options.coefMatrixName).c_str()), true, false, vstring(),
                         nullptr, false);
  }
  return !threadErrorPending();
}

namespace {

// Codes other than kScores run the procedure, which has no view to show, so null is returned. Its
// result is dropped here; a failure shows through the pending thread error.
viewObject* scoresEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> options,
                        const vstring& arguments) {
  if (code == factorcommand::kScores) return factorScoresView(object, std::string(arguments.view()), options);
  (void)makeFactorScores(object, std::string(arguments.view()), options);
  return nullptr;
}

}  // namespace

// All three codes share one entry, which tells them apart by the code it is called with.
void installFactorScoreProcedures() {
  for (const int32_t code :
       {factorcommand::kScores, factorcommand::kMakeScoresView, factorcommand::kMakeScores})
    (void)installFactorViewBuilder(code, scoresEntry);
}

}  // namespace tamrix
