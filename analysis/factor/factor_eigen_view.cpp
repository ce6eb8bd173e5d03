// The eigenvalue view of a factor object: the eigenvalues of the observed,
// scaled or reduced matrix as the components summary shows them, or as
// the eigenvalue graphs.

#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/eigen_display_options.h"
#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/square_matrices.h"
#include "analysis/pca/pca_views.h"
#include "lang/command/command_processor.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/factor_command_codes.h"
#include "objects/keywords/option_words.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/pca/eigen_analysis.h"

namespace tamrix {
namespace {

// Local names for the ids under which runFactEigenvalDialog both sends and reads the options.
constexpr int32_t kFormatControl = facteigen::kFormat, kSourceControl = facteigen::kSource,
                  kScreeControl = facteigen::kScree, kDifferencesControl = facteigen::kDifferences,
                  kCumulativeControl = facteigen::kCumulative, kVectorsControl = facteigen::kVectors,
                  kMatrixControl = facteigen::kMatrix;

// Picks the matrix for the chosen source and computes its eigenvalues. The full matrix is handed
// back as well, because the table can print it below them. An unknown source leaves an error
// pending through matrixCode and gives false, so callers may index the title arrays by source
// after a true result.
bool decompose(const FactorEstResults& r, const EigenDisplayOptions& options, EigenAnalysis& e,
               std::vector<double>& full) {
  const int32_t kind = options.matrixCode();
  if (threadErrorPending() || !factorMatrixOfKind(r, kind, full)) return false;
  const int32_t p = r.variableCount();
  SymmMatrix s;
  s.allocate(p);
  // Copies the lower triangle, diagonal included, from the column-by-column matrix, which is
  // enough for a symmetric one. With p = 3, column 1 takes elements 4 and 5.
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j; i < p; ++i) *s.elementAddress(i, j) = full[static_cast<size_t>(j) * p + i];
  return e.fromSymmetricMatrix(s, nullptr, nullptr, nullptr, 0);
}

// Fits factorEigenvalueView to the signature of a view builder; the code and arguments are not
// needed.
viewObject* eigenEntry(FactorAnalysis& object, int32_t /*code*/, std::span<const vstring> options,
                       const vstring& /*arguments*/) {
  return factorEigenvalueView(object, options);
}

}  // namespace

// The options change only on confirmation. The answer's numbers are stored as they come, and
// factorEigenvalueView tests the source and format afterwards.
bool runFactEigenvalDialog(EigenDisplayOptions& options) {
  ui::DialogRequest request;
  request.templateName = kFactEigenDisplayTemplate;
  request.values.setNumber(kSourceControl, options.source);
  request.values.setNumber(kFormatControl, options.format);
  request.values.setNumber(kScreeControl, options.scree);
  request.values.setNumber(kDifferencesControl, options.differences);
  request.values.setNumber(kCumulativeControl, options.cumulativeProportion);
  request.values.setNumber(kVectorsControl, options.showEigenvectors);
  request.values.setNumber(kMatrixControl, options.showMatrix);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  const auto read = [&](int32_t id, int32_t& field) { field = static_cast<int32_t>(answer.values.number(id)); };
  read(kSourceControl, options.source);
  read(kFormatControl, options.format);
  read(kScreeControl, options.scree);
  read(kDifferencesControl, options.differences);
  read(kCumulativeControl, options.cumulativeProportion);
  read(kVectorsControl, options.showEigenvectors);
  read(kMatrixControl, options.showMatrix);
  return true;
}

// Returns a table owned by the caller, or null if estimates, the matrix or the eigenvalues are not
// available or an error is pending at the end.
viewObject* factorEigenvalueTable(const FactorAnalysis& object, const EigenDisplayOptions& options) {
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const int32_t p = r.variableCount();
  EigenAnalysis e;
  std::vector<double> full;
  if (!decompose(r, options, e, full)) return nullptr;
  // Eigenvectors and the matrix both need a column per variable beside the labels, so either one
  // switches to the wide layout.
  const bool wide = options.showMatrix != 0 || options.showEigenvectors != 0;
  const int32_t columns = std::max(3, wide ? p + 1 : 6);
  // An upper estimate of the rows needed. With p = 4, the matrix shown and no eigenvectors, it is
  // 20 + 10 = 30, and the rows not used are hidden below.
  const int32_t rows = (options.showEigenvectors != 0 ? 2 * p + 22 : p + 16) + (options.showMatrix != 0 ? p + 6 : 0);
  auto t = std::make_unique<DenseTable>();
  t->constructSized(columns, rows, options.showMatrix != 0 ? 120 : 100, false);
  if (wide) t->setColumnWidth(0, 170);
  const auto source = static_cast<size_t>(options.source);
  t->setCellTextCopy(0, 0, vstring("Eigenvalues Summary"), 0);
  t->setCellTextCopy(0, 1, vstring((std::string("Eigenvalues of the ") + EigenDisplayOptions::kSourceTitles[source]).c_str()), 0);
  const char* name = object.name();
  t->setCellTextCopy(0, 2, vstring((std::string("Factor: ") + (name != nullptr && *name != '\0' ? name : "Untitled")).c_str()), 0);
  t->setCellTextCopy(0, 3, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), 0);
  t->clearRowCells(4, 0, columns - 1);
  const std::string names = r.variableNamesList("V");
  // The heading takes rows 0 to 3 and row 4 is blank, so the eigenvalues start at 5. The result is
  // the next free row, which places the matrix block or the cut for hiding.
  int32_t row = writeEigenvalueRows(e, p, *t, 5, labelTokens(names), options.showEigenvectors != 0);
  if (options.showMatrix != 0) {
    // Leaves one row free between the eigenvalue rows and the matrix block.
    ++row;
    row = writeSymmetricBlock(*t, row, packedLowerTriangle(full, p), p, names,
                              EigenDisplayOptions::kSourceShortNames[source], false, 0);
  }
  if (threadErrorPending()) return nullptr;
  t->hideRowsFrom(row);
  return t.release();
}

// Uses the same decomposition as the table but hands the drawing to EigenAnalysis. For source 2
// the title suffix becomes ": Reduced (Initial) Matrix".
viewObject* factorEigenvalueGraph(const FactorAnalysis& object, const EigenDisplayOptions& options) {
  if (object.requireEstimates(0, true)) return nullptr;
  EigenAnalysis e;
  std::vector<double> full;
  if (!decompose(object.results, options, e, full)) return nullptr;
  const std::string suffix =
      std::string(": ") + EigenDisplayOptions::kSourceShortNames[static_cast<size_t>(options.source)] + " Matrix";
  // The reduced matrices' eigenvalues can be negative: their line is at 0.
  const double reference = options.source >= 2 ? 0.0 : NA;
  // The graphs asked for are added together, 1 for scree, 2 for differences and 4 for cumulative
  // proportion, so scree with cumulative proportion is 5.
  return e.eigenvalueGraphs(object.results.variableCount(), options.graphSelection(), suffix, true, reference);
}

// Entry point of the view: reads the options, asks the user if needed, then builds the table or
// the graphs. Estimates are checked first, so no dialog opens for an object that has nothing to
// show.
viewObject* factorEigenvalueView(const FactorAnalysis& object, std::span<const vstring> opts) {
  if (object.requireEstimates(0, true)) return nullptr;
  // Read before the prompt, so the dialog opens with the choices already given in the command.
  EigenDisplayOptions options(opts);
  // An empty first option counts as none, the same as an empty span.
  const bool noOptions = opts.empty() || opts[0].length() == 0;
  const bool prompt =
      !opts.empty() && hasOptionWord(opts.data(), static_cast<int32_t>(opts.size()), "PROMPT"_option);
  // The PROMPT word asks for the dialog in any case. Without it the dialog opens only if no
  // options were given and prompting is allowed; otherwise the options or the defaults are used
  // directly.
  if (prompt || (noOptions && interactivePromptAllowed(opts.empty() ? nullptr : opts.data()))) {
    // When a dialog is wanted but the user cannot be asked, the view fails with an error and does
    // not fall back on the defaults.
    if (!ui::canAskUser()) {
      threadErrorSet(kFactorBatchDialogError);
      return nullptr;
    }
    // Cancelling gives no view and sets no error here.
    if (!runFactEigenvalDialog(options)) return nullptr;
  }
  (void)options.matrixCode();
  // matrixCode was called above just for the error it sets, which stops an unknown source, from
  // the command or the dialog, before any view is built.
  if (threadErrorPending()) return nullptr;
  // Format 0 is the table and 1 the graphs; another value sets an internal error.
  switch (options.format) {
    case 0: return factorEigenvalueTable(object, options);
    case 1: return factorEigenvalueGraph(object, options);
    default: threadErrorSet(errorcode::kInternal); return nullptr;
  }
}

// Registers the builder under the eigenvalue command code, which has to happen before that view is
// requested.
void installFactorEigenView() { (void)installFactorViewBuilder(factorcommand::kEigenvalues, eigenEntry); }

}  // namespace tamrix
