// The rotation of a factor solution: the procedure that runs the rotation
// engine once per starting transformation and keeps the best start, its
// output table, and the loadings and structure tables.

#include "analysis/factor/factor_rotation.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/rotation_options.h"
#include "analysis/factor/score_options.h"
#include "analysis/factor/square_matrices.h"
#include "data/matrix/base_matrix.h"
#include "lang/command/command_processor.h"
#include "matrix/products/dense_products.h"
#include "objects/keywords/factor_command_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/random/random_generator.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/factor/factor_rotation.h"
#include "stats/pca/component_plot.h"
#include "stats/pca/eigen_analysis.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

constexpr int32_t kLabelColumnWidth = 190;

// A matrix of the active page by name (upper-cased); null with error 182
// for a name that names nothing, or the type error for another object.
BaseMatrix* pageMatrix(const std::string& name) {
  const std::string key = asciiUpperCopy(name);
  Page* page = currentPage();
  // With no active page the lookup is skipped and found stays null, so a missing page gives the
  // same not-found error as an unknown name.
  nobject* found = page != nullptr ? page->findObjectOfType(vstring(key.c_str()), 0, false) : nullptr;
  // Whatever error the lookup left is dropped here, so the caller gets one of the two errors
  // below, which carry the upper-cased name. An error that was already pending on entry would be
  // lost too; startingTransform returns before calling if there is one.
  if (threadErrorPending()) threadErrorClear();
  if (found == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotFound, vstring(key.c_str()), vstring());
    return nullptr;
  }
  auto* matrix = found->typeCode() == typecode::kMatrix ? dynamic_cast<BaseMatrix*>(found) : nullptr;
  if (matrix == nullptr) threadErrorSetWithTexts(errorcode::kNotDefined, vstring(key.c_str()), vstring("or is the wrong type of object"));
  return matrix;
}

std::string objectTitle(const FactorAnalysis& object) {
  const char* name = object.name();
  return std::string("Factor: ") + (name != nullptr && *name != '\0' ? name : "Untitled");
}

void rotationSeparator(Table& t, int32_t row) { t.clearRowCells(row, 0, t.columns() - 1); }

// Row-major copy for the labelled matrix table.
std::vector<double> rowMajor(const std::vector<double>& a, int32_t rows, int32_t columns) {
  // Moves element (i, j) from index j * rows + i to i * columns + j. In a 3 x 2 matrix, element
  // (1, 1) counted from zero goes from index 4 to index 3.
  return denseTranspose(a, rows, columns);
}

}  // namespace

// Writes an optional title, an optional heading row, and the values with an optional label column
// on their left, then returns the first row below the block so that calls can be chained. With a
// title at row 10, both label lists, five rows and extraRow false, the headings take row 11, the
// values rows 12 to 16, and 17 is returned. The values must be column-major.
int32_t writeMatrixBlock(Table& table, int32_t row, const std::vector<double>& values, int32_t rows,
                         int32_t columns, const std::string& columnLabels, const std::string& rowLabels,
                         const std::string& title, bool extraRow, int32_t column) {
  if (!title.empty()) {
    table.setCellTextCopy(column, row, vstring(title.c_str()), 0);
    row += extraRow ? 2 : 1;
  }
  // h and v are the heading row and label column as 0 or 1. They shift every position below, so an
  // empty label list takes up no space in the table.
  const int32_t h = columnLabels.empty() ? 0 : 1, v = rowLabels.empty() ? 0 : 1;
  if (h == 1) {
    const std::vector<std::string> labels = labelTokens(columnLabels);
    // The loop runs over the matrix's columns, not over the labels: when there are too few names
    // the remaining headings are blank, and surplus names are ignored.
    for (int32_t j = 0; j < columns; ++j)
      table.putText(column + v + j, row,
                    vstring(j < static_cast<int32_t>(labels.size()) ? labels[static_cast<size_t>(j)].c_str() : ""));
  }
  // An empty matrix has no cell range, because its last row or column would come before its first,
  // so the cursor is made only when both sizes are positive.
  if (rows > 0 && columns > 0) {
    TableCursor cursor = TableCursor::over(table, row + h, row + h + rows - 1, column + v, column + v + columns - 1);
    cursor.writeMatrix(values.data(), rows, columns, rows);
  }
  if (v == 1) {
    const std::vector<std::string> labels = labelTokens(rowLabels);
    for (int32_t i = 0; i < rows; ++i)
      table.putText(column, row + h + i,
                    vstring(i < static_cast<int32_t>(labels.size()) ? labels[static_cast<size_t>(i)].c_str() : ""));
  }
  // Both are inclusive positions. With no rows and no heading, last falls one above row, which is
  // why the right border is tested against it first.
  const int32_t last = row + h + rows - 1, lastColumn = column + v + columns - 1;
  if (h == 1) table.setRangeBorders(column, row, lastColumn, row, cellformat::kBottomBorder, 0, false);
  if (v == 1 && last >= row)
    table.setRangeBorders(column, row, column, last, cellformat::kRightBorder, 0, false);
  return row + h + rows;
}

// The symmetric counterpart of writeMatrixBlock: it takes the packed lower triangle of an n x n
// matrix, and a single label list serves both rows and columns. It too returns the first row below
// the block: for n = 3 with a title at row 20 and extraRow false, labels are in row 21, values in
// rows 22 to 24, and 25 is returned.
int32_t writeSymmetricBlock(Table& table, int32_t row, const std::vector<double>& packed, int32_t n,
                            const std::string& labels, const std::string& title, bool extraRow, int32_t column) {
  if (!title.empty()) {
    table.setCellTextCopy(0, row, vstring(title.c_str()), 0);
    row += extraRow ? 2 : 1;
  }
  const int32_t h = labels.empty() ? 0 : 1;
  if (h == 1) {
    const std::vector<std::string> tokens = labelTokens(labels);
    for (int32_t j = 0; j < n; ++j) {
      // One label is written twice, as heading of column j and as name of row j, which keeps the
      // two axes in step. Missing names become blanks here as well.
      const vstring label(j < static_cast<int32_t>(tokens.size()) ? tokens[static_cast<size_t>(j)].c_str() : "");
      table.putText(column + 1 + j, row, label);
      table.putText(column, row + 1 + j, label);
    }
  }
  if (n > 0) {
    TableCursor cursor = TableCursor::over(table, row + h, row + h + n - 1, column + h, column + h + n - 1);
    cursor.writeSymmetric(packed.data(), n);
  }
  const int32_t last = row + h + n - 1, lastColumn = column + h + n - 1;
  if (h == 1) {
    table.setRangeBorders(column, row, lastColumn, row, cellformat::kBottomBorder, 0, false);
    table.setRangeBorders(column, row, column, last, cellformat::kRightBorder, 0, false);
  }
  return row + h + n;
}

bool FactorRotateResults::startingTransform(std::vector<double>& t, int32_t kind, const std::string& name) const {
  // An error that is already pending is left as it is, so the caller sees the first cause and t is
  // not touched.
  if (threadErrorPending()) return false;
  const int32_t m = order_;
  if (kind == 2) {
    if (name.empty()) {
      threadErrorSet(errorcode::kInternal);
      return false;
    }
    BaseMatrix* matrix = pageMatrix(name);
    if (matrix == nullptr) return false;
    // The size has to be checked before the copy, since the loops below read m x m elements
    // whatever the matrix holds.
    if (matrix->rows() != m || matrix->columns() != m) {
      threadErrorSetWithTexts(errorcode::kMatrixSizeMismatch, vstring(), vstring("in user-specified initial transformation matrix"));
      return false;
    }
    // The values are copied, so the transform no longer depends on the page's matrix once this
    // returns. Element (i, j) goes to j * m + i: with m = 3, row 1 of column 2 is at index 7.
    t.assign(static_cast<size_t>(m) * m, 0.0);
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < m; ++i) t[static_cast<size_t>(j) * m + i] = *matrix->elementAddress(j, i);
    return true;
  }
  // The stored transform is used only if it has exactly m x m elements. Otherwise kind 3 falls
  // through to the identity instead of failing, so asking to continue without a usable earlier
  // rotation starts from the unrotated position.
  if (kind == 3 && transform.size() == static_cast<size_t>(m) * m) {
    t = transform;
    return true;
  }
  t = identityMatrix(m);
  return true;
}

// Settles the options, by dialog if need be, runs the engine from each start and stores the start
// with the lowest criterion. It reports failure only through the thread error, which callers must
// test. results.rotation is not written until a best start is known, so a cancelled dialog, a bad
// option or a run without a valid start keeps the earlier rotation.
void FactorAnalysis::rotate(std::span<const vstring> opts) {
  if (requireEstimates(2, true)) return;
  const int32_t m = results.factorCount(), p = results.variableCount();
  const bool noOptions = opts.empty() || opts[0].length() == 0;
  std::array<vstring, kEquationOptionCount> stored;
  // A call without options on a factor that is already rotated repeats the options of its last
  // history entry. stored is declared outside this block because opts becomes a span over it and
  // is read further down.
  if (noOptions && results.rotation.rotated != 0 && !results.rotation.history.empty() &&
      !results.rotation.history.back().empty()) {
    stored = rotationOptionSlots(results.rotation.history.back());
    opts = stored;
  }
  RotationOptions spec(m, p, results.rotation.rotated != 0, opts);
  if (threadErrorPending()) return;

  const bool prompt =
      !opts.empty() && hasOptionWord(opts.data(), static_cast<int32_t>(opts.size()), "PROMPT"_option);
  const bool allowed = interactivePromptAllowed(opts.empty() ? nullptr : opts.data());
  // There are two ways into the dialog: an explicit PROMPT, or permission to prompt together with
  // absent or invalid options. noOptions was taken before the history was consulted, so a repeated
  // rotation still opens the dialog, on a spec built from the earlier options.
  if (prompt || (allowed && (noOptions || !spec.validate(false)))) {
    // Without a user to answer, the dialog is an error rather than a
    // silent cancel.
    if (!ui::canAskUser()) {
      threadErrorSet(kFactorBatchDialogError);
      return;
    }
    ui::clearStatusText();
    for (;;) {
      if (!runFactRotateDialog(spec)) {
        // A cancelled dialog must leave an error pending. rotateProc tests for one after this
        // returns and would otherwise show the previous rotation as if it were the new one.
        if (!threadErrorPending()) threadErrorSet(kFactorCancelError);
        return;
      }
      if (spec.validate(true)) break;
      // The error is shown and then cleared, so the dialog reopens with the user's spec and no
      // error left over from the last attempt.
      showThreadError();
      threadErrorClear();
    }
  }
  // This matters on the path without a dialog, where at most validate(false) has been called so
  // far.
  if (!spec.validate(true)) return;
  std::vector<double> parameters;
  if (!spec.parameters(parameters)) return;

  const int32_t n = spec.startCount();
  const double tolerance = spec.iteration.tolerance();
  const int32_t maxIterations = spec.iteration.maxIterations();
  // These defaults are what a failed start keeps: NA for its criterion and convergence and 0
  // iterations. The arrays therefore stay aligned with the start numbers.
  std::vector<double> objectives(static_cast<size_t>(n), NA), convergence(static_cast<size_t>(n), NA);
  std::vector<int32_t> iterations(static_cast<size_t>(n), 0);

  std::vector<double> t;
  int32_t seed = -1;
  if (spec.startKind == 1) {
    spec.random.fillIfMissing();
    seed = spec.random.value();
  } else {
    // The probe is set up for the current factor count and given the stored transform, so the size
    // test and the identity inside startingTransform work with m whatever state the stored
    // rotation is in.
    FactorRotateResults probe(m);
    probe.transform = results.rotation.transform;
    if (!probe.startingTransform(t, spec.startKind, spec.startMatrixName)) return;
  }
  std::vector<double> t0 = t, bestT = t, bestT0 = t, bestL;
  // Starting from the largest double lets the first ordinary criterion value win. best stays -1
  // until that happens and so also tells whether any start succeeded.
  double bestObjective = std::numeric_limits<double>::max(), bestInitial = NA;
  int32_t best = -1;
  std::unique_ptr<RndGen> generator = createRndGen(spec.random.generator);
  if (generator != nullptr) generator->seed(seed);

  const bool oblique = spec.type == 1;
  for (int32_t i = 0; i < n; ++i) {
    // An error pending after a break makes the procedure return below the loop without storing
    // anything, even if earlier starts had succeeded.
    if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) break;
    if (spec.startKind == 1) {
      if (generator == nullptr) {
        threadErrorSet(errorcode::kIllegalCommand);
        break;
      }
      randomStartTransform(t, m, oblique && spec.randomType == 1, *generator);
      if (threadErrorPending()) break;
      // The engine turns t into the final transform, so the draw is saved first; it is reported
      // later as the initial transform.
      t0 = t;
    } else {
      // The previous pass left its result in t, so a fixed start is restored from t0 before each
      // run.
      t = t0;
    }
    // Each start gets its own copy of the unrotated loadings, so nothing the engine does to them
    // reaches the stored loadings or the next start.
    std::vector<double> a = results.loadings;
    std::vector<double> l;
    RotationRunInfo info;
    const double f = rotateOneStart(l, t, a, p, m, spec.rowWeight, oblique, spec.method, parameters, tolerance,
                                    maxIterations, info);
    ui::clearStatusText();
    if (threadErrorPending()) {
      // A start whose criterion failed takes no part, and its error is not
      // the procedure's; a user break still ends the loop.
      if (currentThreadErrorCode() == 1) break;
      threadErrorClear();
      continue;
    }
    objectives[static_cast<size_t>(i)] = f;
    convergence[static_cast<size_t>(i)] = info.convergence;
    iterations[static_cast<size_t>(i)] = info.iterations;
    // The strict comparison keeps the earliest of equal starts. Criteria of 0.52, NA, 0.48 and
    // 0.48 give best = 2, which the note further down reports as draw 3 of 4.
    if (!isNA(f) && f < bestObjective) {
      bestObjective = f;
      bestT = t;
      bestT0 = t0;
      bestL = l;
      bestInitial = info.initialObjective;
      best = i;
    }
  }
  generator.reset();
  if (threadErrorPending()) return;
  if (best < 0) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(),
                            vstring("in factor rotation: no starting value gave a valid criterion"));
    return;
  }

  FactorRotateResults& r = results.rotation;
  // Kind 3 continues from the stored transform and skips this clearing; other kinds begin anew.
  // Nothing the run needs is lost, because the winning matrices are already in local copies. The
  // resets come before the assignments so that they cannot undo them.
  if (spec.startKind != 3) r.clear(0);
  r.reset(m);
  r.resetStarts(n);
  r.rotated = 1;
  r.oblique = oblique ? 1 : 0;
  r.rotationTime = static_cast<int32_t>(std::time(nullptr));
  r.initialTransform = bestT0;
  r.initialObjective = bestInitial;
  r.transform = bestT;
  // An index from zero into the three per-start arrays. rotationView uses it to find the final
  // objective.
  r.bestStart = best;
  r.startObjectives = objectives;
  r.startConvergence = convergence;
  r.startIterations = iterations;
  const bool historyFull = !r.addHistory(spec.optionText());
  // The results stay stored; the full history is reported after the notes.
  if (historyFull) threadErrorClear();
  r.clearNotes();
  if (spec.isOrthoblique())
    r.addNote("Orthogonal pre-rotation: " + spec.orthomaxLabel(parameters.size() > 1 ? parameters[1] : NA));
  if (spec.rowWeight != 0)
    r.addNote(std::string(RotationOptions::kWeightNames[static_cast<size_t>(spec.rowWeight)]) + " row weighting");
  r.addNote("Initial loadings: " + spec.startsText());
  if (spec.startKind == 2) r.addNote("User-specified initial transformation: " + spec.startMatrixName);
  if (n > 1) r.addNote("Results obtained from random draw " + std::to_string(best + 1) + " of " + std::to_string(n));
  // The wording depends on how the best start ended. With a tolerance of 0.00001 and a limit of
  // 1000, a convergence value of 0.000003 reads as achieved, 0.0002 after 40 iterations as a
  // failure to improve, and 0.0002 after 1000 iterations as not achieved.
  const double z = convergence[static_cast<size_t>(best)];
  const int32_t u = iterations[static_cast<size_t>(best)];
  std::string prefix;
  if (!isNA(z) && tolerance < z && u < maxIterations)
    prefix = "Failure to improve after ";
  else if (tolerance > z)
    prefix = "Convergence achieved after ";
  else if (u >= maxIterations)
    prefix = "Convergence not achieved after ";
  r.addNote(prefix + std::to_string(u) + " iteration" + (u == 1 ? "" : "s"));
  if (spec.iteration.showSettings) r.addNote("Estimation settings: tol=" + g12Text(tolerance));
  // Raised last, when the rotation and its notes are complete. rotateProc then returns no view,
  // but the new results are stored and can be shown by a later rotationView.
  if (historyFull) threadErrorSet(kFactorTooManyRotationsError);
}

// Builds the output table from the stored results alone, without rotating again; the option slots
// come from the last history entry. The caller owns the returned table. Null means an error is
// pending.
viewObject* FactorAnalysis::rotationView() const {
  if (threadErrorPending()) return nullptr;
  const FactorRotateResults& r = results.rotation;
  // A single factor has nothing to rotate, so an order of one or less counts as no rotation even
  // when the flag is set.
  if (estimated == 0 || r.rotated == 0 || r.order() <= 1) {
    threadErrorSet(kFactorNoRotationError);
    return nullptr;
  }
  const int32_t m = results.factorCount(), p = results.variableCount();
  const auto noteCount = static_cast<int32_t>(r.notes.size());
  auto t = std::make_unique<DenseTable>();
  // The row count is an upper bound that must grow with any block added below. Headings,
  // separators, titles and objectives take 23 rows at most, besides the notes, p rows of loadings
  // and four m-row blocks. With p = 6, m = 2 and four notes that is 41 of the 46 rows allocated.
  // The columns hold the labels and m values, but never fewer than three.
  t->constructSized(std::max(3, m + 1), noteCount + 4 * m + p + 28, 90, false);
  t->setColumnWidth(0, kLabelColumnWidth);
  const std::array<vstring, kEquationOptionCount> slots =
      rotationOptionSlots(r.history.empty() ? std::string() : r.history.back());
  const RotationOptions spec(m, p, true, slots);
  int32_t row = 0;
  t->setCellTextCopy(0, row++, vstring(("Rotation Method: " + spec.methodText(true)).c_str()), 0);
  t->setCellTextCopy(0, row++, vstring(objectTitle(*this).c_str()), 0);
  t->setCellTextCopy(0, row++, formatDateTimeStamp(r.rotationTime), 0);
  for (const std::string& note : r.notes) {
    t->appendWrappedText(row, vstring(note.c_str()));
    ++row;
  }
  rotationSeparator(*t, row++);
  int16_t nineDigits = static_cast<int16_t>(t->defaultDisplayWord());
  packSignedNibble(nineDigits, -9);
  t->setDefaultDisplayWord(static_cast<uint16_t>(nineDigits));
  const std::string factors = results.factorNamesList("F"), variables = results.variableNamesList("V");
  row = writeMatrixBlock(*t, row, results.loadingsMatrix(true), p, m, factors, variables,
                         "Rotated loadings: L * inv(T)'", false, 0);
  rotationSeparator(*t, row++);
  // The correlation matrix is full, while writeSymmetricBlock reads only a packed lower triangle,
  // hence the conversion.
  row = writeSymmetricBlock(*t, row, packedLowerTriangle(results.factorCorrelation(), m), m, factors,
                            "Rotated factor correlation: T'T", false, 0);
  rotationSeparator(*t, row++);
  row = writeMatrixBlock(*t, row, r.initialTransform, m, m, factors, factors, "Initial factor rotation matrix: T_0",
                         false, 0);
  rotationSeparator(*t, row++);
  row = writeMatrixBlock(*t, row, r.transform, m, m, factors, factors, "Factor rotation matrix: T", false, 0);
  rotationSeparator(*t, row++);
  row = writeMatrixBlock(*t, row, r.loadingTransform(), m, m, factors, factors, "Loading rotation matrix: inv(T)'",
                         false, 0);
  rotationSeparator(*t, row++);
  // The asterisk refers to the footnote written further down under the same isOrthoblique test, so
  // the two must change together.
  const std::string end = spec.isOrthoblique() ? "*:" : ":";
  t->setCellTextCopy(0, row, vstring(("Initial rotation objective" + end).c_str()), 0);
  t->putNumber(1, row++, r.initialObjective);
  t->setCellTextCopy(0, row, vstring(("Final rotation objective" + end).c_str()), 0);
  // bestStart is -1 when no start has been chosen, and the range test also covers an index beyond
  // the stored starts. Either case puts NA in the cell instead of reading outside the array.
  const bool hasBest = r.bestStart >= 0 && r.bestStart < r.startCount();
  t->putNumber(1, row++, hasBest ? r.startObjectives[static_cast<size_t>(r.bestStart)] : NA);
  rotationSeparator(*t, row++);
  if (spec.isOrthoblique()) {
    t->appendWrappedText(row, vstring("*Reported objective functions are obtained from the pre-rotation step."));
    ++row;
  }
  // Hides the rows that were allocated but not used, since the size above was only an upper bound.
  t->hideRowsFrom(row);
  if (threadErrorPending()) return nullptr;
  // Until here the unique_ptr frees the table on an early return; release hands it to the caller.
  return t.release();
}

// Shows the rotated loadings unless there is no rotation or the caller asks for the unrotated
// ones. The same flag picks the matrix and the title, so the title always tells which was used.
// The caller owns the new table.
viewObject* FactorAnalysis::loadingsView(bool unrotated) const {
  if (requireEstimates(1, true)) return nullptr;
  const int32_t m = results.factorCount(), p = results.variableCount();
  const bool rotated = results.rotation.rotated != 0 && !unrotated;
  // The results are column-major but LabeledMatrixTable is given row-major values, so the matrix
  // is transposed first.
  return new LabeledMatrixTable(p, m, rowMajor(results.loadingsMatrix(rotated), p, m), results.factorNamesList("F"),
                                results.variableNamesList("V"),
                                std::string(rotated ? "Rotated" : "Unrotated") + " Loadings");
}

viewObject* FactorAnalysis::structureView() const {
  if (requireEstimates(1, true)) return nullptr;
  const int32_t m = results.factorCount(), p = results.variableCount();
  return new LabeledMatrixTable(p, m, rowMajor(results.structureMatrix(true), p, m), results.factorNamesList("F"),
                                results.variableNamesList("V"), "Factor Structure");
}

// Chooses between graph and table by option word. "graph" is tested first and wins if "unrotated"
// is given too; the arguments matter only to the graph.
viewObject* FactorAnalysis::loadingsProc(const vstring& arguments, std::span<const vstring> opts) {
  const auto present = [&](const char* word) {
    return !opts.empty() && hasOptionWord(opts.data(), static_cast<int32_t>(opts.size()), word);
  };
  if (present("graph")) return loadingsGraph(arguments, opts);
  return loadingsView(present("unrotated"));
}

// Plots the loadings of the chosen factors against each other. Null is returned for an error and
// also for a cancelled dialog, where no error is set here. The caller owns the graph.
viewObject* FactorAnalysis::loadingsGraph(const vstring& arguments, std::span<const vstring> opts) {
  if (requireEstimates(2, true)) return nullptr;
  const int32_t m = results.factorCount(), p = results.variableCount();
  // The flags are bits: 1 for a rotation, 2 for an oblique one, 4 when scores can be had without
  // raw data. An oblique rotation without need of raw data gives 7; an orthogonal one that needs
  // the data gives 1.
  int32_t flags = results.hasRotation() ? 1 : 0;
  if (results.hasRotation() && results.rotation.oblique != 0) flags |= 2;
  if (!results.scoresNeedRawData()) flags |= 4;
  ScoreOptions options(m, flags, std::string(arguments.view()), results.variableNamesList("V"), sampleText, opts, 3);
  if (threadErrorPending()) return nullptr;
  const auto n = static_cast<int32_t>(opts.size());
  const bool noOptions = opts.empty() || opts[0].length() == 0;
  const bool prompt = n > 0 && hasOptionWord(opts.data(), n, "PROMPT"_option);
  const bool allowed = interactivePromptAllowed(opts.empty() ? nullptr : opts.data());
  // Unlike in rotate, the implicit way into the dialog also requires a user who can answer. A
  // batch run without PROMPT goes on to validate(true) below, and only an explicit PROMPT gives
  // the batch error.
  if (prompt || (allowed && ui::canAskUser() && (noOptions || !options.validate(false)))) {
    if (!ui::canAskUser()) {
      threadErrorSet(kFactorBatchDialogError);
      return nullptr;
    }
    ui::clearStatusText();
    for (;;) {
      if (!runFactLoadingsDialog(options)) return nullptr;
      if (options.validate(false)) break;
    }
  }
  if (!options.validate(true)) return nullptr;
  const std::vector<int32_t> list = parseComponentIndices(options.graphOptions.componentList, m, "loadings");
  if (threadErrorPending()) return nullptr;
  if (list.size() < 2) {
    threadErrorSetWithTexts(errorcode::kProcedureRequires, vstring(), vstring("at least two loadings"));
    return nullptr;
  }
  const std::vector<double> all = results.loadingsMatrix(options.usesRotated());
  std::vector<double> chosen;
  chosen.reserve(list.size() * static_cast<size_t>(p));
  // One factor's loadings are p consecutive values, so whole columns are copied in the order of
  // the list. With p = 4 and the list 2, 0, elements 8 to 11 come first and then 0 to 3.
  for (const int32_t j : list) chosen.insert(chosen.end(), all.begin() + static_cast<std::ptrdiff_t>(j) * p,
                                             all.begin() + static_cast<std::ptrdiff_t>(j + 1) * p);
  auto source = std::make_shared<ComponentPlotSource>();
  source->centre = options.graphOptions.centre;
  source->loadings = LoadingsPlotData(std::move(chosen), p, labelTokens(results.variableNamesList("V")), NA, false, true);
  ComponentPlotRequest request;
  request.source = source;
  // Positions count the columns of the chosen matrix, not the original factors: the list 2, 0
  // gives positions 0, 1. The axis labels are made from the list itself and so keep the original
  // factors.
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i) request.positions.push_back(i);
  request.mode = options.graphOptions.multipleGraphMode();
  request.axisLabels = results.factorGraphLabels(list);
  viewObject* graph = buildComponentPlot(request);
  if (threadErrorPending()) {
    // A graph may have been returned although an error is pending; it is freed here because the
    // caller receives null. Deleting a null pointer does nothing.
    delete graph;
    return nullptr;
  }
  return graph;
}

// Rotates and shows the result in one step. rotate returns nothing, so the pending error is the
// only sign that it failed.
viewObject* FactorAnalysis::rotateProc(std::span<const vstring> opts) {
  if (requireEstimates(2, true)) return nullptr;
  rotate(opts);
  if (threadErrorPending()) return nullptr;
  return rotationView();
}

namespace {

// The single builder behind all the codes registered below. The graph and rotate view codes pass
// empty options, which leads to the dialog or, for a rotated factor, to the options of its last
// rotation. An unlisted code gives null without setting an error.
viewObject* rotationEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> options,
                          const vstring& arguments) {
  switch (code) {
    case factorcommand::kRotationOutput: return object.rotationView();
    case factorcommand::kLoadings: return object.loadingsProc(arguments, options);
    case factorcommand::kUnrotatedLoadings: return object.loadingsView(true);
    case factorcommand::kLoadingsGraph: return object.loadingsGraph(vstring(), {});
    case factorcommand::kStructure: return object.structureView();
    case factorcommand::kRotateView: return object.rotateProc({});
    case factorcommand::kRotate: return object.rotateProc(options);
    default: return nullptr;
  }
}

}  // namespace

void installFactorRotationViews() {
  // This list and the switch in rotationEntry must agree: a code added only here would produce
  // null, and a case added only there would not be registered by this function.
  for (const int32_t code : {factorcommand::kRotationOutput, factorcommand::kLoadings,
                             factorcommand::kUnrotatedLoadings, factorcommand::kLoadingsGraph,
                             factorcommand::kStructure, factorcommand::kRotateView, factorcommand::kRotate})
    (void)installFactorViewBuilder(code, rotationEntry);
}

}  // namespace tamrix
