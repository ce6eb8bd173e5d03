/*
 * Presents the gradients of a likelihood's contributions as a table or stores them as series in
 * the current page. Both entry points ask the handler for gradients at the handler's own stored
 * coefficients and get one flat array g, where g[i * k + j] belongs to observation i and
 * coefficient j, k being the count of source.names. Index i is a position in source.observations,
 * whose entries are the page's zero-based observation numbers. The view sums or lists g; the
 * series procedure scatters it over the page. The names and observations must therefore match the
 * handler's own k and n.
 */
#include "estimation/optimizer/gradient_views.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/series/series.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/optimizer/contribution_likelihood.h"
#include "estimation/optimizer/specification_error.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/date_structure.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

using blockformat::kLeft, blockformat::kNineCharacters, blockformat::kRight;

constexpr int32_t kFirstColumnWidth = 160;

// Null means that the construction left an error pending, so callers need to test only the
// pointer.
std::unique_ptr<DenseTable> newTable(int32_t columns, int32_t rows) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, kFirstColumnWidth);
  return table;
}

// Tables are sized before their lines are written; counter is the first row left unused, and the
// rows from there on are hidden. A table filled to its last row has nothing to hide.
void finish(Table& table, int32_t counter) {
  if (counter < table.rows()) table.hideRowsFrom(counter);
}

}  // namespace

viewObject* contributionGradientView(const GradientSource& source, bool byObservation) {
  if (threadErrorPending() || source.handler == nullptr) return nullptr;
  std::vector<double> g;
  // The last argument leaves the handler's analytic derivatives in use where it has any;
  // evaluating before a table exists means a failure has nothing to undo.
  if (!source.handler->gradients(source.handler->coefficients, g, false)) return nullptr;
  const std::vector<std::string>& names = source.names;
  const size_t k = names.size();
  const std::vector<int32_t>& obs = source.observations;
  const size_t n = obs.size();
  if (byObservation) {
    // One column more than the coefficients for the labels, and two rows more than the
    // observations for the heading and the separator.
    std::unique_ptr<DenseTable> table = newTable(static_cast<int32_t>(k) + 1, static_cast<int32_t>(n) + 2);
    if (table == nullptr) return nullptr;
    table->setColumnWidth(0, 90);
    Page* page = currentPage();
    int32_t counter = 0;
    writeCellText(*table, 0, counter, "obs", kLeft);
    for (size_t j = 0; j < k; ++j) writeCellText(*table, static_cast<int32_t>(j) + 1, counter, names[j], kRight);
    ++counter;
    writeSeparatorRow(*table, counter);
    for (size_t i = 0; i < n; ++i, ++counter) {
      // Without a current page the label is the one-based number: observation 0 shows as "1".
      const std::string label =
          page != nullptr ? std::string(page->structure().obsLabel(obs[i], false).view()) : std::to_string(obs[i] + 1);
      writeCellText(*table, 0, counter, label, kLeft);
      for (size_t j = 0; j < k; ++j)
        writeCellNumber(*table, static_cast<int32_t>(j) + 1, counter, g[i * k + j], kNineCharacters, kRight);
    }
    finish(*table, counter);
    table->setViewCode(5);
    return table.release();
  }
  // The 20 rows beyond the coefficients cover the heading lines, including a sample line that may
  // wrap over several rows; finish hides what is left.
  std::unique_ptr<DenseTable> table = newTable(3, 20 + static_cast<int32_t>(k));
  if (table == nullptr) return nullptr;
  int32_t counter = 0;
  writeCellText(*table, 0, counter++, "Gradients of the Objective Function", kLeft);
  writeCellText(*table, 0, counter++,
                std::string("Gradients evaluated at ") + (source.atEstimates ? "estimated parameters" : "start values"),
                kLeft);
  writeCellText(*table, 0, counter++, source.title, kLeft);
  writeWrappedRow(*table, counter, "Sample: " + source.sampleText);
  writeCellText(*table, 0, counter++, "Included observations: " + std::to_string(n), kLeft);
  // This flag chooses the wording only; the gradients were already formed above.
  const bool analytic = source.analytic;
  writeCellText(*table, 0, counter++,
                analytic ? "Computed using user-supplied and numeric derivatives" : "Computed using numeric derivatives",
                kLeft);
  writeSeparatorRow(*table, counter);
  writeCellText(*table, 0, counter, "Coefficient", kLeft);
  writeCellText(*table, 1, counter, "Sum   ", kRight);
  writeCellText(*table, 2, counter, "Mean   ", kRight);
  ++counter;
  writeSeparatorRow(*table, counter);
  // Sums run down a column of g: with k = 2, coefficient j = 1 takes g[1], g[3], g[5] and so on.
  for (size_t j = 0; j < k; ++j, ++counter) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += g[i * k + j];
    writeCellText(*table, 0, counter, names[j], kLeft);
    writeCellNumber(*table, 1, counter, sum, kNineCharacters, kRight);
    writeCellNumber(*table, 2, counter, sum / static_cast<double>(n), kNineCharacters, kRight);
  }
  writeSeparatorRow(*table, counter);
  finish(*table, counter);
  table->setViewCode(5);
  return table.release();
}

// Names and their number are settled first, then each gradient column is written to its series,
// and the group is placed only once every series has been filled.
void makeContributionGradients(const GradientSource& source, const std::string& arguments,
                               std::span<const vstring> words) {
  if (threadErrorPending()) return;
  std::string groupName;
  for (const vstring& w : words) {
    const std::string word(w.view());
    // A bare "N=" is too short to count, and if several words give a name the last one wins.
    if (word.size() > 2 && (word[0] == 'N' || word[0] == 'n') && word[1] == '=') groupName = word.substr(2);
  }
  std::string names = arguments;
  // Commas become blanks, so "a, b" and "a b" name the same two series.
  std::replace(names.begin(), names.end(), ',', ' ');
  std::vector<std::string> seriesNames = whitespaceWords(names);
  if (source.handler == nullptr) return;
  std::vector<double> g;
  if (!source.handler->gradients(source.handler->coefficients, g, false)) return;
  const size_t k = source.names.size();
  // Checked before any series is created, so a list that is too long leaves the page as it was.
  if (seriesNames.size() > k) {
    (void)invalidSpecification("MAKEGRADS names more series than the " + std::to_string(k) + " coefficients");
    return;
  }
  // A default name carries the coefficient's number, not a count of the defaults: one given name
  // and three coefficients yield that name, GRAD02 and GRAD03.
  for (size_t j = seriesNames.size(); j < k; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, "GRAD%02d", static_cast<int32_t>(j) + 1);
    seriesNames.emplace_back(name);
  }
  Page* page = currentPage();
  if (page == nullptr) return;
  const std::vector<int32_t>& obs = source.observations;
  auto group = std::make_unique<series_list>(static_cast<int32_t>(k) + 2);
  for (size_t j = 0; j < k && !threadErrorPending(); ++j) {
    RPNequation maker;
    // Compiling the assignment with these flags is what creates a series not there yet; the
    // compiled expression is not run here, as the values are written directly below.
    if (!compileExpression(maker, vstring((seriesNames[j] + " = NA").c_str()),
                           rpncompile::kHasTarget | rpncompile::kCreateFirstSeries | rpncompile::kNamesMustExist))
      return;
    auto* s = dynamic_cast<series*>(page->findObjectOfType(vstring(seriesNames[j].c_str()), typecode::kSeries, false));
    if (s == nullptr) {
      (void)invalidSpecification(seriesNames[j] + " is not a series");
      return;
    }
    double* values = s->elements();
    // The series may have existed before, so all of it is set to NA first; otherwise observations
    // outside the estimation would keep old values.
    for (int32_t t = 0; t < s->obsCount(); ++t) values[t] = NA;
    // With observations {4, 7}, row 1 of g goes to element 7 of the series.
    for (size_t i = 0; i < obs.size(); ++i) values[obs[i]] = g[i * k + j];
    s->touch();
    (void)group->addSpecList(vstring(seriesNames[j].c_str()), false, false, 0, false, false);
  }
  // After an error the group is freed unplaced, while series already made stay in the page.
  if (threadErrorPending()) return;
  (void)keepUntitledInWindow(
      group.release()->placeResultObject(vstring(groupName.c_str()), true, false, vstring(), true));
}


}  // namespace tamrix
