// The System's views and procedures: the estimation output table, the
// covariance and correlation matrices, the Wald test, updating the
// coefficient vectors, and the dispatchers over the System's word table.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/system/arch/arch_coefficient_row.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "estimation/system/system_estimate_bracket.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/rpn_equation_list.h"
#include "lang/solve/system_views.h"
#include "matrix/views/bit_vector.h"
#include "objects/date_structure.h"
#include "objects/keywords/system_codes.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

namespace sc = syscommand;

constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 2;
constexpr double kEstimateFormat = -9.0;
constexpr double kRSquaredFormat = 9.6;
constexpr uint32_t kObservationsAttribute = 16;

// Splits on runs of spaces and tabs without producing empty words. For coefficient names the
// position in the result is also the index into the coefficient vector and the covariance matrix.
std::vector<std::string> viewWordsOf(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Writers that first grow the table to their cell, so that no row is lost
// when the reserved capacity runs out.
struct Writer {
  Table& table;
  // The next row to write. separator() and wrapped() move it on, while text() and number() take
  // their row as an argument and leave it alone, so the caller advances it once all cells of a row
  // are set.
  int32_t row = 0;

  void text(int32_t c, int32_t r, const std::string& s, int32_t justification) {
    table.isValidCell(c, r, false);
    table.setText(c, r, vstring(s.c_str()), static_cast<uint32_t>(justification));
  }
  void number(int32_t c, int32_t r, double x, double format) {
    table.isValidCell(c, r, false);
    table.setNumberJustified(c, r, x, format, kRight);
  }
  void separator() {
    table.isValidCell(0, row, false);
    table.showRow(row);
    ++row;
  }
  void wrapped(const std::string& s) {
    table.isValidCell(0, row, false);
    table.appendWrappedText(row, vstring(s.c_str()));
    ++row;
  }
};

// Indexed by the row of the equation statistics matrix, so the order must match that matrix. It
// also shapes the printout: the values are set in pairs, left and right, as the loop walks down
// this list.
const char* const kStatLabels[13] = {"R-squared",          "Mean dependent var", "Adjusted R-squared",
                                     "S.D. dependent var", "S.E. of regression", "Akaike info criterion",
                                     "Sum squared resid",  "Schwarz criterion",  "Log likelihood",
                                     "F-statistic",        "Durbin-Watson stat", "Prob(F-statistic)",
                                     "J-statistic"};

// The comment mark: an apostrophe outside double quotes.
std::string listNames(const var_list& list) {
  // Each name is followed by a space, the last one too. The result serves as a list of labels for
  // the Jacobian tables.
  std::string names;
  for (int32_t i = 0; i < list.count(); ++i) names += std::string(list.labelOrText(i).view()) + " ";
  return names;
}

// Cuts the line at the first apostrophe outside double quotes and trims what is left: Y = C(1) '
// note becomes Y = C(1). A line without a comment comes back untrimmed.
std::string withoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '\'' && !quoted) return std::string(trimmedView(line.substr(0, i), BlankSet::kSpaceTab));
  }
  return line;
}

std::string viewTitle(const System& s) {
  return s.hasName() ? asciiUpperCopy(std::string(s.name())) : std::string("Untitled");
}

// Spreads the stored triangle into a full n by n array. Elements are addressed with the smaller
// index first, so (i, j) and (j, i) read the same cell and the result is symmetric.
std::vector<double> denseOf(const TriangularMatrix& s) {
  const int32_t n = s.order();
  std::vector<double> out(static_cast<size_t>(n) * n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      out[static_cast<size_t>(i) * n + j] = *s.elementAddress(std::min(i, j), std::max(i, j));
  return out;
}

// The variance part of an ARCH System's output: the variance model's short
// representation, the term descriptions and the transformed coefficients.
void writeArchBlock(Writer& w, const std::vector<std::string>& text, const std::vector<std::string>& terms,
                    const std::vector<ArchCoefficientRow>& rows, const std::vector<std::string>& labels,
                    const BitVector& notPsd) {
  // Bit 0 belongs to the constant matrix. The bit count is tested first because the vector stays
  // empty when no flags were filled in.
  const bool constantNotPsd = notPsd.bitCount > 0 && notPsd.isSet(0);
  const bool anyNotPsd = notPsd.bitCount > 0 && notPsd.countBits(1) > 0;
  w.separator();
  for (size_t i = 0; i < text.size(); ++i) {
    std::string line = text[i];
    // This star refers to the footnote at the end of the block, which is written when any matrix
    // is flagged, not just the constant one.
    if (i > 0 && constantNotPsd && asciiStartsWithNoCase(line, "M =")) line += "*";
    w.wrapped(line);
  }
  for (const std::string& line : terms) w.wrapped(line);
  w.separator();
  w.text(1, w.row++, "Transformed Variance Coefficients", kLeft);
  w.separator();
  w.text(1, w.row, "Coefficient", kRight);
  w.text(2, w.row, "Std. Error", kRight);
  w.text(3, w.row, "z-Statistic", kRight);
  w.text(4, w.row, "Prob.  ", kRight);
  ++w.row;
  w.separator();
  constexpr int32_t kMissingJustification = 4;
  bool missingSe = false;
  bool missingProb = false;
  for (size_t i = 0; i < labels.size() && i < rows.size(); ++i) {
    // The degrees of freedom of the t-distribution are not a transformed coefficient, so the list
    // ends at their label. The loop also ends at the shorter of labels and rows.
    if (asciiEqualsNoCase(labels[i], "T-Dist-D.F.")) break;
    const ArchCoefficientRow& r = rows[i];
    w.text(0, w.row, asciiUpperCopy(labels[i]), kLeft);
    w.number(1, w.row, r.value, kEstimateFormat);
    if (isNA(r.se)) {
      w.text(2, w.row, "    --", kMissingJustification);
      missingSe = true;
    } else {
      w.number(2, w.row, r.se, kEstimateFormat);
    }
    if (isNA(r.z))
      w.text(3, w.row, "     --", kMissingJustification);
    else
      w.number(3, w.row, r.z, kEstimateFormat);
    if (isNA(r.prob)) {
      w.text(4, w.row, "    --", kMissingJustification);
      missingProb = true;
    } else {
      w.number(4, w.row, r.prob, 6.4);
    }
    ++w.row;
  }
  w.separator();
  // One note at most: a missing standard error already covers missing probabilities, so the
  // narrower note appears when the probabilities alone are missing.
  if (missingSe)
    w.text(0, w.row++, "Note: some SE and probabilities are not defined.", kLeft);
  else if (missingProb)
    w.text(0, w.row++, "Note: some probabilities are not defined.", kLeft);
  if (anyNotPsd) w.text(0, w.row++, "* Coefficient matrix is not PSD.", kLeft);
}

}  // namespace

// Writes the whole output from top to bottom with one Writer: heading and messages, coefficient
// rows, system statistics, a block for each equation and, for ARCH, the variance part. The caller
// owns the table. Null means not estimated or a pending error.
std::unique_ptr<DenseTable> System::estimationOutputTable() {
  if (threadErrorPending()) return nullptr;
  if (estimated == 0) {
    failSystemNotEstimated();
    return nullptr;
  }
  auto table = std::make_unique<DenseTable>();
  const std::vector<std::string> names = viewWordsOf(coefNames);
  Writer w{*table};
  const bool likelihood = method == sysmethod::kFIML || method == sysmethod::kARCH;
  const bool arch = method == sysmethod::kARCH;
  // ARCH: the transformed variance coefficients and the short
  // representation of the variance model, from the specification rebuilt
  // for this call.
  std::vector<ArchCoefficientRow> archRows;
  std::vector<std::string> archLabels;
  std::vector<std::string> archText;
  std::vector<std::string> archTerms;
  BitVector notPsd;
  int32_t varianceCount = 0;
  if (arch) {
    // The specification exists just for the calls down to releaseArchSpec(). Everything needed
    // later is copied out in between, and the release comes before the error test so that a
    // failure does not leave it behind.
    buildArchSpec();
    transformedArchCoefficients(archRows, archLabels);
    varianceCount = archSpec != nullptr ? varianceParameterCount(*archSpec) : 0;
    archText = archCoefficientReport(archRows, archLabels, true, &notPsd);
    archTerms = archTermDescriptions(&notPsd);
    releaseArchSpec();
    if (threadErrorPending()) return nullptr;
  }
  // The row count is an estimate with room to spare. The Writer grows the table if it falls short,
  // and rows left over are hidden at the end.
  table->constructSized(5, 60 + static_cast<int32_t>(names.size() + archRows.size() + archText.size()) +
                               12 * equationCount,
                        110, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 180);
  table->setColumnWidth(4, 90);
  w.text(0, w.row++, "System: " + viewTitle(*this), kLeft);
  bool stacked = false;
  for (int32_t i = 0; i < messageCount; ++i) {
    const std::string& line = messages[static_cast<size_t>(i)];
    if (line.empty()) continue;
    w.wrapped(line);
    // Remembered for the equation blocks, where it changes the label of the instruments to
    // equation specific.
    if (line.rfind("Stacked ", 0) == 0) stacked = true;
    if (i == 0 && arch && !archText.empty()) w.text(0, w.row++, archText.front(), kLeft);
    // The time stamp, and for ARCH the first line of the variance report, go directly below the
    // first message.
    if (i == 0) w.text(0, w.row++, std::string(formatDateTimeStamp(estimationTime).view()), kLeft);
  }
  w.separator();
  w.text(1, w.row, "Coefficient", kRight);
  w.text(2, w.row, "Std. Error", kRight);
  w.text(3, w.row, likelihood ? "z-Statistic" : "t-Statistic", kRight);
  w.text(4, w.row, "Prob.  ", kRight);
  ++w.row;
  w.separator();
  // Degrees of freedom over the whole stacked system: 200 observations in total and 8 coefficients
  // give 192. They matter for the t-test; likelihood methods use the normal distribution instead.
  const double df = totalObs - coefCount;
  const bool tdist = std::any_of(options.begin(), options.end(),
                                 [](const std::string& o) { return asciiEqualsNoCase(o, "TDIST"); });
  auto varianceHeading = [&](const char* text) {
    w.separator();
    w.text(1, w.row++, text, kLeft);
    w.separator();
  };
  // When every coefficient is a variance coefficient there is no mean part, and the heading goes
  // above the first row. The test k > 0 in the loop then keeps it from being written twice.
  if (arch && varianceCount == coefCount) {
    w.text(1, w.row++, "Variance Equation Coefficients", kLeft);
    w.separator();
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // A lone "@" closes the list of names; whatever follows it gets no row.
    if (names[i] == "@") break;
    const auto k = static_cast<int32_t>(i);
    // The variance coefficients are the last varianceCount ones: with 10 coefficients and 4 of
    // them in the variance part, the heading stands before index 6. With TDIST the very last one
    // gets a heading of its own.
    if (arch && k > 0 && k == coefCount - varianceCount) varianceHeading("Variance Equation Coefficients");
    if (arch && tdist && k == coefCount - 1) varianceHeading("t-Distribution (Degree of Freedom) ");
    // elementAddress takes the column first, so this is row k of column 0. A missing vector or one
    // that is too short shows as NA.
    const double b = coefValues != nullptr && k < coefValues->rows() ? *coefValues->elementAddress(0, k) : NA;
    double variance = NA;
    if (coefCovariance != nullptr && k < coefCovariance->order())
      variance = *coefCovariance->elementAddress(k, k);
    // A missing or negative variance gives an NA standard error instead of the root of a negative
    // number.
    const double se = isNA(variance) || variance < 0.0 ? NA : std::sqrt(variance);
    double stat = NA;
    double prob = NA;
    // A standard error of zero is left out as well, since the ratio would divide by it. Statistic
    // and probability then stay NA while the coefficient is still shown.
    if (!isNA(b) && !isNA(se) && se > 0.0) {
      prob = likelihood ? normalTestProbability(b, se, stat, 0) : studentTTestProbability(b, se, df, stat, 0);
      stat = b / se;
    }
    w.text(0, w.row, asciiUpperCopy(names[i]), kLeft);
    w.number(1, w.row, b, kEstimateFormat);
    w.number(2, w.row, se, kEstimateFormat);
    w.number(3, w.row, stat, kEstimateFormat);
    w.number(4, w.row, prob, 6.4);
    ++w.row;
  }
  w.separator();
  if (likelihood) {
    // The criteria use the observations per equation, by integer division, not the stacked total.
    // With n = 100, k = 5 and L = -150 Akaike is (10 + 300) / 100 = 3.10 and Schwarz is (5 * 4.605
    // + 300) / 100 = 3.23.
    const int32_t n = equationCount > 0 ? totalObs / equationCount : 0;
    const double L = logLikelihood;
    const double k = coefCount;
    const bool known = !isNA(L) && n > 0;
    w.text(0, w.row, "Log likelihood", kLeft);
    w.number(1, w.row, L, kEstimateFormat);
    w.text(2, w.row, "Schwarz criterion", kLeft);
    w.number(4, w.row, known ? (k * std::log(n) - 2.0 * L) / n : NA, kEstimateFormat);
    table->setRangeIndent(2, w.row, 2, w.row, 12);
    ++w.row;
    w.text(0, w.row, "Avg. log likelihood", kLeft);
    // Unlike the criteria, the average divides by the total over all equations.
    w.number(1, w.row, isNA(L) || totalObs == 0 ? NA : L / totalObs, kEstimateFormat);
    w.text(2, w.row, "Hannan-Quinn criter.", kLeft);
    // The double logarithm needs n > 1, because log(1) is 0 and has no finite logarithm. For n =
    // 100 and the same k and L the result is about 3.15.
    w.number(4, w.row, known && n > 1 ? (2.0 * k * std::log(std::log(n)) - 2.0 * L) / n : NA,
             kEstimateFormat);
    table->setRangeIndent(2, w.row, 2, w.row, 12);
    ++w.row;
    w.text(0, w.row, "Akaike info criterion", kLeft);
    w.number(1, w.row, known ? (2.0 * k - 2.0 * L) / n : NA, kEstimateFormat);
    ++w.row;
  }
  if (threadErrorPending()) return nullptr;
  if (method != sysmethod::kARCH && residCovariance != nullptr) {
    // A determinant that cannot be had shows as NA, not as a failed view.
    double determinant = residCovariance->determinant();
    // Errors from earlier steps have already returned above, so the error cleared here can come
    // from the determinant alone.
    if (threadErrorPending()) {
      threadErrorClear();
      determinant = NA;
    }
    w.text(0, w.row, "Determinant residual covariance", kLeft);
    w.number(2, w.row, determinant, kEstimateFormat);
    ++w.row;
  }
  if (method == sysmethod::kGMM) {
    w.text(0, w.row, "J-statistic", kLeft);
    w.number(2, w.row, jStat, kEstimateFormat);
    ++w.row;
  }
  w.separator();
  ++w.row;
  std::vector<std::string> lines;
  // The text kept from the estimation is preferred to the System's present text, so that the
  // equations shown belong to the statistics. The lines are copied first because firstEquationLine
  // and nextEquationLine walk the object itself.
  TextObject& source = estimatedText != nullptr ? *estimatedText : static_cast<TextObject&>(*this);
  for (vstring* line = source.firstEquationLine(); line != nullptr; line = source.nextEquationLine())
    lines.emplace_back(line->view());
  // The number of blocks follows the columns of the statistics, not the lines of text. A column
  // without a matching line still gets its block, with an empty equation.
  const int32_t blocks = equationStats != nullptr ? equationStats->columns() : 0;
  for (int32_t e = 0; e < blocks; ++e) {
    std::string line =
        e < static_cast<int32_t>(lines.size()) ? withoutComment(lines[static_cast<size_t>(e)]) : "";
    std::string instruments;
    // The blank after "@" is part of the search, so @TREND(1) stays in the equation. Y = C(1) +
    // C(2)*X @ Z1 Z2 splits into the equation and the instruments Z1 Z2.
    const size_t at = line.find("@ ");
    if (at != std::string::npos) {
      instruments = std::string(trimmedView(line.substr(at + 2), BlankSet::kSpaceTab));
      line = std::string(trimmedView(line.substr(0, at), BlankSet::kSpaceTab));
    }
    w.wrapped("Equation: " + asciiUpperOutsideQuotes(line));
    if (usesInstruments() && !instruments.empty())
      w.wrapped(std::string(stacked ? "Eqn specific instruments: " : "Instruments: ") +
                asciiUpperCopy(instruments));
    if (method != sysmethod::kARCH) {
      const double obs = *equationStats->elementAddress(e, sysstat::kObsCount);
      w.text(0, w.row, "Observations: " + std::to_string(static_cast<int64_t>(obs)), kLeft);
      for (int32_t c = 1; c <= 4; ++c) w.text(c, w.row, "", kLeft);
      table->orRowCellFlags(w.row, 0, 4, kObservationsAttribute);
      ++w.row;
    } else if (w.row > 0) {
      // ARCH blocks have no observations row, so the attribute goes to the row just written, the
      // last line of the equation or its instruments.
      table->orRowCellFlags(w.row - 1, 0, 4, kObservationsAttribute);
    }
    bool second = false;
    // NA values take no cell, and the side changes only after a value is written, so later
    // statistics close the gap. Without an R-squared, for example, the mean of the dependent
    // variable moves to the left column.
    for (int32_t r = 0; r <= 12; ++r) {
      const double x = *equationStats->elementAddress(e, r);
      if (isNA(x)) continue;
      const double format =
          r == sysstat::kRSquared || r == sysstat::kAdjRSquared ? kRSquaredFormat : kEstimateFormat;
      if (!second) {
        w.text(0, w.row, kStatLabels[r], kLeft);
        w.number(1, w.row, x, format);
      } else {
        w.text(2, w.row, std::string("    ") + kStatLabels[r], kLeft);
        w.number(4, w.row, x, format);
        ++w.row;
      }
      second = !second;
    }
    // An odd number of values leaves a row half filled; it is finished here, before the blank row
    // that separates the blocks.
    if (second) ++w.row;
    ++w.row;
  }
  // Turns the blank row after the last block into the closing line. ARCH skips this, since its
  // variance block opens with a separator.
  if (method != sysmethod::kARCH && w.row > 0) {
    table->isValidCell(0, w.row - 1, false);
    table->showRow(w.row - 1);
  }
  if (arch) writeArchBlock(w, archText, archTerms, archRows, archLabels, notPsd);
  if (threadErrorPending()) return nullptr;
  // Hides the reserve from the size estimate, so the table ends at the last row written.
  if (w.row < table->rows()) table->hideRowsFrom(w.row);
  return table;
}

// Tests restrictions on the coefficients against the full covariance matrix. An empty text is what
// the menu path passes. The caller owns the returned view; null comes with a pending error if
// there are no estimates.
viewObject* System::waldTest(const std::string& restrictions) {
  if (threadErrorPending()) return nullptr;
  if (estimated == 0 || coefCovariance == nullptr) {
    failSystemNotEstimated();
    return nullptr;
  }
  // The bracket stays in scope until the function returns, so the test runs inside it. Its
  // constructor can fail, hence the check right after.
  EstimateBracket bracket(*this, false);
  if (threadErrorPending()) return nullptr;
  const std::vector<double> covariance = denseOf(*coefCovariance);
  std::vector<std::string> names = viewWordsOf(coefNames);
  std::unique_ptr<DenseTable> table =
      runWaldTest(restrictions, covariance, names, totalObs, "System: " + viewTitle(*this), coefCount);
  return table.release();
}

// A matrix that is not stored gives null without setting an error. Any code other than the two
// residual ones ends at the coefficient covariance, so the dispatcher must send no other codes
// here.
viewObject* System::matrixView(int32_t code) {
  if (code == sc::kResidualCovariance || code == sc::kResidualCorrelation) {
    if (residCovariance == nullptr) return nullptr;
    const int32_t m = residCovariance->order();
    if (code == sc::kResidualCovariance)
      return new LabeledMatrixTable(m, m, denseOf(*residCovariance), equationNames, equationNames,
                                    "Residual Covariance Matrix");
    // The correlation matrix is temporary; denseOf copies its cells, and the view does not depend
    // on it afterwards.
    const std::unique_ptr<TriangularMatrix> r = residCovariance->correlationMatrix();
    if (r == nullptr) return nullptr;
    return new LabeledMatrixTable(m, m, denseOf(*r), equationNames, equationNames,
                                  "Residual Correlation Matrix");
  }
  if (coefCovariance == nullptr) return nullptr;
  const int32_t k = coefCovariance->order();
  return new LabeledMatrixTable(k, k, denseOf(*coefCovariance), coefNames, coefNames,
                                "Coefficient Covariance Matrix");
}

void System::updateCoefficientVectors() {
  loadCoefficients(false);
  // The message is held back when loading failed, while the coefficient list is dropped in either
  // case.
  if (!threadErrorPending()) showStatusMessage(vstring("Coefficient vector has been updated from System."));
  coefList.reset();
}

// Collects the dependent variables from the equation lines. A line without "=" or without a series
// on its left side adds nothing, so the group can have fewer members than there are lines. A line
// that cannot be split or compiled gives null for the whole group.
std::unique_ptr<series_list> System::dependentVariableGroup() {
  if (threadErrorPending()) return nullptr;
  std::vector<std::string> lines;
  for (vstring* line = firstEquationLine(); line != nullptr; line = nextEquationLine())
    lines.emplace_back(line->view());
  auto group = std::make_unique<series_list>(static_cast<int32_t>(lines.size()) + 2);
  for (const std::string& raw : lines) {
    vstring line;
    line.assignUpperOutsideQuotes(raw.c_str());
    SpecStatementParts parts;
    if (!splitSpecStatement(line, parts)) return nullptr;
    if (!parts.hasEquals) continue;
    // The dependent variable is the first series of the left side.
    RPNequation left;
    if (!compileExpression(left, parts.left, rpncompile::kNamesMustExist)) return nullptr;
    // With LOG(Y) = C(1) the left side compiles to the single series Y, and Y is what joins the
    // group, not the transformed expression.
    if (left.seriesList().count() == 0) continue;
    (void)group->addSpecList(left.seriesList().memberAt(0).name, false, false, 0, false, false);
    if (threadErrorPending()) return nullptr;
  }
  return group;
}

nobject* System::placeDependentGroup(const vstring& name, bool discardUnnamed) {
  std::unique_ptr<series_list> group = dependentVariableGroup();
  if (group == nullptr || threadErrorPending()) return nullptr;
  // release() hands the group to placeResultObject, so this function must not touch it afterwards.
  return group.release()->placeResultObject(name, true, discardUnnamed, vstring(), true);
}

// One routine for two views: with values false the derivative formulas as text, with values true
// their numbers at one observation. An empty observationText means the first observation of the
// sample.
viewObject* System::jacobianView(bool values, const std::string& observationText) {
  if (threadErrorPending()) return nullptr;
  EstimateBracket bracket(*this, false);
  if (threadErrorPending()) return nullptr;
  // The equations without their instrument parts, in residual form by the
  // dependent variables.
  RPNEquationList list;
  std::vector<std::string> lines;
  for (vstring* line = firstEquationLine(); line != nullptr; line = nextEquationLine())
    lines.emplace_back(line->view());
  for (const std::string& raw : lines) {
    vstring upperLine;
    upperLine.assignUpperOutsideQuotes(raw.c_str());
    SpecStatementParts parts;
    if (!splitSpecStatement(upperLine, parts)) return nullptr;
    if (!parts.hasEquals) continue;
    // Putting the line together again from its left and right parts leaves the instruments behind,
    // since splitSpecStatement keeps them apart.
    const std::string text = std::string(parts.left.view()) + " = " + std::string(parts.right.view());
    if (!list.addEquationText(vstring(text.c_str()), 0)) return nullptr;
  }
  if (!list.buildSystemJacobian(true) || list.systemJacobian() == nullptr) return nullptr;
  const std::unique_ptr<series_list> group = dependentVariableGroup();
  if (group == nullptr) return nullptr;
  const std::string variables = listNames(*group);
  const FormulaMatrix& formulas = *list.systemJacobian();
  const int32_t n = formulas.rows();
  std::string title = std::string("Jacobian ") + (values ? "Values " : "Description");
  if (!values) {
    std::vector<std::string> texts(static_cast<size_t>(n) * formulas.columns());
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < formulas.columns(); ++j)
        texts[static_cast<size_t>(j) * n + i] = std::string(formulas.cellText(i, j).view());
    auto* table =
        new VStringMatrixTable(n, formulas.columns(), std::move(texts), variables, equationNames, title);
    for (int32_t c = 1; c <= formulas.columns(); ++c) table->setColumnWidth(c, 350);
    return table;
  }
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  sample where(page, -1, nullptr);
  // Before any estimation the page's current sample stands in.
  const std::string span = sampleText.empty() ? std::string(page->currentSampleText().view()) : sampleText;
  where.setFromText(vstring(span.c_str()), 0, false);
  if (threadErrorPending()) return nullptr;
  int32_t t = where.firstObservation();
  (void)list.evaluateFixedJacobianCells();
  // A constant Jacobian is the same at every observation, so the requested one is not even parsed
  // and the title names none.
  if (list.jacobianIsConstant() == 0) {
    const std::string at(trimmedView(observationText, BlankSet::kSpaceTab));
    if (!at.empty()) {
      sample one(page, -1, nullptr);
      // The same date is given as start and end, so 1990 becomes the range 1990 1990.
      one.setFromText(vstring((at + " " + at).c_str()), 0, false);
      // Text that does not parse and text that selects no observation or several end in the same
      // error. The first error is cleared so that this one is reported.
      if (threadErrorPending() || one.includedCount() != 1) {
        threadErrorClear();
        threadErrorSet(kIllegalSampleError);
        return nullptr;
      }
      t = one.firstObservation();
    }
    title += "(t = \"" + std::string(page->structure().obsLabel(t, false).view()) + "\")";
  }
  // Checks the index before the evaluation reads data with it, whether it came from the sample or
  // from the request.
  if (t < 0 || t >= page->obsCount()) {
    threadErrorSet(kIllegalSampleError);
    return nullptr;
  }
  list.evaluateSystemJacobian(t, 1e-6, 1e-9, false);
  const Matrix* j = list.jacobianMatrix();
  if (threadErrorPending() || j == nullptr) return nullptr;
  std::vector<double> cells(static_cast<size_t>(n) * n);
  // elementAddress takes the column first, so (c, r) puts row r of the matrix into row r of the
  // array.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) cells[static_cast<size_t>(r) * n + c] = *j->elementAddress(c, r);
  return new LabeledMatrixTable(n, n, std::move(cells), variables, equationNames, title);
}

// Runs the view or procedure for a code; the caller owns a returned view. Null has several
// meanings: a procedure that finished without a view, an unknown code, or a failure. The thread
// error tells a reported failure from the rest.
viewObject* System::systemView(int32_t code) {
  if (threadErrorPending()) return nullptr;
  // Codes that work from the equations or the label and so need no estimates. All others are
  // refused in one place below; a new view that can do without estimates has to be added here.
  static constexpr int32_t kWithoutEstimates[] = {
      sc::kSpecification, sc::kEndogenous, sc::kEndogenousGraph, sc::kMakeEndogenousView, sc::kGradients,
      sc::kDerivatives,    sc::kJacobian,   sc::kMakeSystemView,   kLabelViewCode};
  const bool free = std::find(std::begin(kWithoutEstimates), std::end(kWithoutEstimates), code) !=
                    std::end(kWithoutEstimates);
  if (estimated == 0 && !free) {
    failSystemNotEstimated();
    return nullptr;
  }
  switch (code) {
    case sc::kOutput: return estimationOutputTable().release();
    case sc::kResidualCovariance:
    case sc::kCoefficientCovariance:
    case sc::kResidualCorrelation: return matrixView(code);
    case sc::kWald: return waldTest(std::string());
    case sc::kUpdateCoefficients: updateCoefficientVectors(); return nullptr;
    case sc::kMakeEndogenousView: (void)placeDependentGroup(vstring(), true); return nullptr;
    case sc::kJacobian: return jacobianView(false, std::string());
    case sc::kJacobianValues: return jacobianView(true, std::string());
    // The group is destroyed when this case ends, so the graph has to be built within the call.
    case sc::kEndogenousGraph: {
      // The dependent variables over the page sample, as a multiple graph.
      const std::unique_ptr<series_list> group = dependentVariableGroup();
      return systemMultipleGraphFor(group.get());
    }
    case sc::kRepresentations: return representationText(nullptr, nullptr, nullptr);
    case sc::kResidualGraph: return residualGraph();
    case sc::kMakeResidualsView:
    case sc::kResidualSeriesView: makeResiduals(std::string(), {}); return nullptr;
    case sc::kQStatistics: return portmanteauTest({});
    case sc::kNormality: return normalityTest({});
    case sc::kCorrelogram: return residualCorrelogram({});
    case sc::kMakeSystemView:
      rebuildTextFromLists(nullptr, {});
      // The text has just been replaced, so the specification becomes the view to come back to.
      // After an error the remembered view stays.
      if (!threadErrorPending() && header() != nullptr) header()->lastViewCode = sc::kSpecification;
      return nullptr;
    // Graphs, the group spreadsheet, the Jacobian, ellipses, residual
    // tests, makers and likelihood contributions come with their own
    // subsystems.
    case sc::kEllipse: return confidenceEllipse(vstring(), {});
    case sc::kEndogenous: {
      // ENDOG: the spreadsheet of the dependent variables' group.
      const std::unique_ptr<series_list> group = dependentVariableGroup();
      return group != nullptr ? systemGroupSheetFor(group.get()) : nullptr;
    }
    case sc::kUnbuiltView: threadErrorSet(errorcode::kNotYetImplemented); return nullptr;
    case sc::kConditionalCovariance: return conditionalCovariance(std::string(), {}, false);
    case sc::kMakeGarchView: return conditionalCovariance(std::string(), {}, true);
    // The three likelihood codes share one function and differ in the last argument: 1 for the
    // graph, 0 for the maker, 2 for the sheet.
    case sc::kLogLikelihoodGraph: return likelihoodContributions(std::string(), 1);
    case sc::kMakeLogLikelihoodView: return likelihoodContributions(std::string(), 0);
    case sc::kLogLikelihoodSheet: return likelihoodContributions(std::string(), 2);
    default: return nullptr;
  }
}

// Checks for estimates itself because it can be called directly, not just through systemView.
viewObject* System::confidenceEllipse(const vstring& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (estimated == 0) {
    failSystemNotEstimated();
    return nullptr;
  }
  ViewEntryCall call;
  call.object = this;
  call.code = sc::kEllipse;
  call.options = options;
  // The call record keeps a pointer to the caller's arguments, so it must not outlive this
  // function.
  call.arguments = &arguments;
  return runViewEntry(ViewEntry::kSystemEllipse, call);
}

}  // namespace tamrix
