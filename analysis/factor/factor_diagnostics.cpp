// The sampling-adequacy and correlation diagnostics of a factor object:
// Kaiser's measure, the squared multiple correlations and the maximum
// absolute correlations, each in the shared per-variable table.

#include <cmath>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/factor_fit_view.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/square_matrices.h"
#include "objects/keywords/factor_command_codes.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_matrices.h"

namespace tamrix {
namespace {

// Added above the table by the sampling-adequacy and squared-multiple-correlation views when the
// inverse they ask for is reported as generalized.
constexpr char kGeneralizedNote[] = "Note: Calculations employ generalized inverse of covariance matrix";

// Matrices are p by p and stored column by column: with p = 3, row 1 of column 2 is at 2 * 3 + 1 =
// 7. The cast comes before the product, so the index is computed in size_t.
double element(const std::vector<double>& a, int32_t p, int32_t i, int32_t j) {
  return a[static_cast<size_t>(j) * p + i];
}

// One builder serves the three codes registered by installFactorDiagnosticViews. The maximum
// correlations are the default case, so a further code needs its own case here as well as its
// registration.
viewObject* diagnosticEntry(FactorAnalysis& object, int32_t code, std::span<const vstring> /*options*/,
                            const vstring& /*arguments*/) {
  switch (code) {
    case factorcommand::kSamplingAdequacy: return factorMsaView(object);
    case factorcommand::kSquaredMultipleCorrelations: return factorSmcView(object);
    default: return factorMacView(object);
  }
}

}  // namespace

// Writes the heading, the notes, one value per variable, an optional summary row and then the
// matrix. The variable count is taken from the length of values, and matrix must be p by p to
// match. The caller owns the returned table; a pending error gives null.
viewObject* factorDiagnosticTable(const FactorAnalysis& object, const std::vector<double>& values,
                                  const std::vector<double>& matrix, const std::string& names,
                                  const std::string& title, const std::string& header, const std::string& matrixTitle,
                                  double summary, const std::string& summaryLabel,
                                  const std::vector<std::string>& notes) {
  if (threadErrorPending()) return nullptr;
  const auto p = static_cast<int32_t>(values.size());
  // One column for labels and one for each variable of the matrix, with at least three, so a
  // single variable still gets 3 and not 2.
  const int32_t columns = std::max(3, p + 1);
  auto t = std::make_unique<DenseTable>();
  // The row count is an estimate with room to spare. With p = 4 and no notes it is 30, of which
  // the title lines, header, values, summary and spacers take 11, leaving 19 for the matrix block.
  // Rows left over are hidden at the end.
  t->constructSized(columns, 2 * p + 22 + static_cast<int32_t>(notes.size()), 120, false);
  t->setColumnWidth(0, 170);
  int32_t row = 0;
  t->setCellTextCopy(0, row++, vstring(title.c_str()), 0);
  const char* name = object.name();
  t->setCellTextCopy(0, row++,
                     vstring((std::string("Factor: ") + (name != nullptr && *name != '\0' ? name : "Untitled")).c_str()),
                     0);
  t->setCellTextCopy(0, row++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), 0);
  for (const std::string& note : notes) {
    t->setCellTextCopy(0, row, vstring(note.c_str()), 0);
    t->setRangeJustification(0, row, 0, row, cellformat::kLeft, true);
    ++row;
  }
  t->clearRowCells(row++, 0, columns - 1);
  const int32_t headerRow = row++;
  t->putText(1, headerRow, vstring(header.c_str()));
  t->setRangeJustification(1, headerRow, 1, headerRow, cellformat::kRight, true);
  t->setRangeBorders(0, headerRow, 1, headerRow, cellformat::kBottomBorder, 0, false);
  const std::vector<std::string> labels = labelTokens(names);
  for (int32_t i = 0; i < p; ++i, ++row) {
    // Fewer labels than variables is allowed for: the missing ones are written as blanks and the
    // values still appear.
    t->putText(0, row, vstring(i < static_cast<int32_t>(labels.size()) ? labels[static_cast<size_t>(i)].c_str() : ""));
    t->putNumber(1, row, values[static_cast<size_t>(i)]);
  }
  // Marks the last row of the label column's formatting. It starts at the last variable and moves
  // to the summary row if there is one.
  int32_t lastRuled = row - 1;
  if (p > 0) t->setRangeBorders(0, row - 1, 1, row - 1, cellformat::kBottomBorder, 0, false);
  // A summary of NA leaves out both the summary row and the blank row after it.
  if (!isNA(summary)) {
    t->putText(0, row, vstring(summaryLabel.c_str()));
    t->putNumber(1, row, summary);
    lastRuled = row++;
    t->clearRowCells(row++, 0, columns - 1);
  }
  t->setRangeJustification(0, headerRow + 1, 0, lastRuled, cellformat::kCentre, true);
  t->setRangeBorders(0, headerRow, 0, lastRuled, cellformat::kRightBorder, 0, false);
  row = writeSymmetricBlock(*t, row, packedLowerTriangle(matrix, p), p, names, matrixTitle, false, 0);
  // An error raised while the cells were written discards the half-built table, which the
  // unique_ptr frees on return.
  if (threadErrorPending()) return nullptr;
  t->hideRowsFrom(row);
  return t.release();
}

// Null if the object has no usable estimates or one of the three matrices cannot be had.
viewObject* factorMsaView(const FactorAnalysis& object) {
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const int32_t p = r.variableCount();
  std::vector<double> inverse, partial, correlation;
  bool generalized = false;
  // The inverse is asked for its success and its generalized flag. The measure itself uses the
  // partial and scaled matrices fetched after it.
  if (!r.matrixOfKind(factormatrix::kInverseObserved, inverse, &generalized) ||
      !factorMatrixOfKind(r, factormatrix::kPartialCorrelation, partial) ||
      !factorMatrixOfKind(r, factormatrix::kScaledObserved, correlation))
    return nullptr;
  std::vector<double> each;
  // Returns the overall measure and fills each with one value per variable, whose length sets the
  // size of the table.
  const double overall = kaiserMSA(correlation, partial, p, &each);
  std::vector<std::string> notes;
  if (generalized) notes.emplace_back(kGeneralizedNote);
  return factorDiagnosticTable(object, each, partial, r.variableNamesList("V"),
                               "Kaiser's Measure of Sampling Adequacy", "MSA  ", "Partial Correlation", overall,
                               "Kaiser's MSA", notes);
}

// Each value is the variable's observed diagonal less the reciprocal of the inverse's diagonal,
// which is the part of its variance explained by the other variables.
viewObject* factorSmcView(const FactorAnalysis& object) {
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const int32_t p = r.variableCount();
  std::vector<double> inverse, antiImage;
  bool generalized = false;
  if (!r.matrixOfKind(factormatrix::kInverseObserved, inverse, &generalized) ||
      !factorMatrixOfKind(r, factormatrix::kAntiImageCovariance, antiImage))
    return nullptr;
  std::vector<double> smc(static_cast<size_t>(p));
  double total = 0;
  for (int32_t i = 0; i < p; ++i) {
    // Two variables with unit variance and correlation 0.6 have inverse diagonals of 1 / (1 -
    // 0.36) = 1.5625. Each value is then 1 - 0.64 = 0.36, and the total is 0.72.
    smc[static_cast<size_t>(i)] = element(r.observed, p, i, i) - 1.0 / element(inverse, p, i, i);
    total += smc[static_cast<size_t>(i)];
  }
  std::vector<std::string> notes;
  if (generalized) notes.emplace_back(kGeneralizedNote);
  // A missing total is passed on as NA, which makes the table leave out its Total row.
  return factorDiagnosticTable(object, smc, antiImage, r.variableNamesList("V"), "Squared Multiple Correlation",
                               "SMC  ", "Anti-image Covariance", isNA(total) ? NA : total, "Total", notes);
}

// For each variable, takes the largest absolute off-diagonal entry in its row of the observed
// matrix, then the largest of these as the overall value.
viewObject* factorMacView(const FactorAnalysis& object) {
  if (object.requireEstimates(0, true)) return nullptr;
  const FactorEstResults& r = object.results;
  const int32_t p = r.variableCount();
  std::vector<double> mac(static_cast<size_t>(p), NA);
  double overall = NA;
  for (int32_t i = 0; i < p; ++i) {
    double best = NA;
    for (int32_t j = 0; j < p; ++j) {
      // The diagonal is skipped, as a variable's entry with itself would otherwise compete for the
      // maximum. With one variable nothing is left, so both its value and the overall stay NA and
      // the Overall row is omitted.
      if (j == i) continue;
      const double x = std::fabs(element(r.observed, p, i, j));
      // NA marks that nothing has been found yet, so the first entry is taken as it is. Entries of
      // -0.7 and 0.4 give 0.7.
      if (isNA(best) || x > best) best = x;
    }
    mac[static_cast<size_t>(i)] = best;
    if (!isNA(best) && (isNA(overall) || best > overall)) overall = best;
  }
  return factorDiagnosticTable(object, mac, r.observed, r.variableNamesList("V"), "Maximum Absolute Correlations",
                               "MAC  ", "Observed Covariance", overall, "Overall", {});
}

// Must run before these views are requested, since it is what ties the three command codes to
// diagnosticEntry.
void installFactorDiagnosticViews() {
  for (const int32_t code : {factorcommand::kMaximumCorrelations, factorcommand::kSquaredMultipleCorrelations,
                             factorcommand::kSamplingAdequacy})
    (void)installFactorViewBuilder(code, diagnosticEntry);
}

}  // namespace tamrix
