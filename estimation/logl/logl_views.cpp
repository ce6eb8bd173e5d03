// The likelihood object's views and procedures: the estimation output,
// the covariance, the Wald test and the ellipses at the estimates, the
// derivative check, the gradients (summary, by observation and as series),
// updating the coefficient vectors and the model of the lines.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/equation_texts.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/logl/logl_handler.h"
#include "estimation/logl/logl_specification.h"
#include "estimation/optimizer/gradient_views.h"
#include "estimation/optimizer/ml_estimated_object.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/date_structure.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/table/dense_table.h"
#include "output/table/matrix_tables.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using blockformat::kLeft, blockformat::kNineCharacters, blockformat::kRight;

constexpr int32_t kFirstColumnWidth = 160;

// A handler over the object's lines and estimation sample, its
// coefficients at the estimates when there are some (else the start
// values); null with the error pending.
std::unique_ptr<LoglHandler> viewHandler(MLEobject& object) {
  auto handler = std::make_unique<LoglHandler>(object);
  // Without estimates there is no stored sample text to pass on. prepare has to succeed before the
  // coefficient names are read.
  if (!handler->prepare(object.estimated ? object.sampleText : std::string())) return nullptr;
  if (object.estimated) {
    // The estimates are copied by position, so the names must agree in number and order. They can
    // differ once the lines have been edited after the estimation.
    if (handler->coefficientNames() != object.results.names) {
      (void)invalidSpecification("the lines name other coefficients than the estimates");
      return nullptr;
    }
    handler->coefficients = object.results.values;
  }
  return handler;
}

// Callers ask for more rows than they expect to fill and let finish hide the rest. Null means that
// the construction left an error pending.
std::unique_ptr<DenseTable> newTable(int32_t columns, int32_t rows) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, kFirstColumnWidth);
  return table;
}

// The counter is the index of the first unused row, so the rows before it stay visible.
void finish(Table& table, int32_t counter) {
  if (counter < table.rows()) table.hideRowsFrom(counter);
}

std::string methodLine(const MLEobject& object) {
  return std::string("Method: Maximum Likelihood (") + loglMethodName(object.method) + ")";
}

// The source borrows the handler through a plain pointer; the caller has to keep the handler alive
// while the source is in use.
GradientSource gradientSource(const MLEobject& object, LoglHandler& handler) {
  GradientSource source;
  source.handler = &handler;
  source.names = handler.coefficientNames();
  source.observations = handler.observations();
  source.sampleText = std::string(handler.estimationSample()->describeForOutput(false, vstring(), true).view());
  source.title = "LogL: " + estimatedObjectTitle(object);
  source.atEstimates = object.estimated;
  source.analytic = handler.anyAnalyticDerivative();
  return source;
}

}  // namespace

std::unique_ptr<DenseTable> MLEobject::estimationOutputTable() {
  // The pending error is tested first, so requireEstimates is not even called while an earlier
  // error waits to be reported. The other views of the estimates open with the same guard.
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  const int32_t k = results.count();
  // The row count grows with the coefficients and the messages, each of which takes at least one
  // row; the fixed part covers the headings and statistics.
  std::unique_ptr<DenseTable> table = newTable(5, 30 + k + static_cast<int32_t>(messages.size()));
  if (table == nullptr) return nullptr;
  table->setColumnWidth(4, 90);
  int32_t counter = 0;
  writeCellText(*table, 0, counter++, "LogL: " + estimatedObjectTitle(*this), kLeft);
  writeCellText(*table, 0, counter++, methodLine(*this), kLeft);
  writeCellText(*table, 0, counter++, std::string(formatDateTimeStamp(estimationTime).view()), kLeft);
  // writeWrappedRow, writeSeparatorRow and writeEstimateBlocks move the counter on themselves,
  // since a long text may take several rows. Adding an increment here would leave a gap.
  writeWrappedRow(*table, counter, "Sample: " + sampleText);
  writeCellText(*table, 0, counter++, "Included observations: " + std::to_string(observations), kLeft);
  writeCellText(*table, 0, counter++,
                std::string("Evaluation order: ") + (byEquation ? "By equation" : "By observation"), kLeft);
  for (const std::string& line : messages) writeWrappedRow(*table, counter, line);
  writeSeparatorRow(*table, counter);
  writeEstimateBlocks(*table, counter, results, likelihoodStatisticCells(results.statistics));
  if (threadErrorPending()) return nullptr;
  finish(*table, counter);
  return table;
}

viewObject* MLEobject::covarianceView() {
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  return coefficientCovarianceView(*this);
}

viewObject* MLEobject::waldTest(const std::string& restrictions) {
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  return estimatesWaldTest(*this, restrictions, "LogL: " + estimatedObjectTitle(*this));
}

viewObject* MLEobject::confidenceEllipse(const vstring& arguments, std::span<const vstring> words) {
  if (threadErrorPending() || !requireEstimates()) return nullptr;
  return estimatesEllipse(*this, 12, arguments, words);
}

// Computes the contribution gradients twice at the same coefficients, once with the analytic
// derivatives where given and once purely by differences, and tabulates both with their largest
// relative gap. It needs no estimates: without them the start values are used.
viewObject* MLEobject::derivativeCheckView() {
  if (threadErrorPending()) return nullptr;
  // Edits still in the open window are brought into the object first, so that the handler is built
  // from the text the user sees.
  syncFromWindow();
  std::unique_ptr<LoglHandler> handler = viewHandler(*this);
  if (handler == nullptr) return nullptr;
  const std::vector<double> theta = handler->coefficients;
  std::vector<double> user;
  std::vector<double> numeric;
  // The last argument forces differences for all coefficients. With false, a coefficient that has
  // no analytic derivative gets numeric values too, so its user column would merely repeat the
  // numeric one.
  if (!handler->gradients(theta, user, false) || !handler->gradients(theta, numeric, true)) return nullptr;
  const std::vector<std::string>& names = handler->coefficientNames();
  const size_t k = names.size();
  const size_t n = static_cast<size_t>(handler->observationCount());
  std::unique_ptr<DenseTable> table = newTable(8, 20 + static_cast<int32_t>(k));
  if (table == nullptr) return nullptr;
  int32_t counter = 0;
  writeCellText(*table, 0, counter++, "LogL: " + estimatedObjectTitle(*this), kLeft);
  writeCellText(*table, 0, counter++,
                std::string("Derivatives evaluated at ") + (estimated ? "estimated parameters" : "start values"),
                kLeft);
  writeWrappedRow(*table, counter,
                  "Sample: " + std::string(handler->estimationSample()->describeForOutput(false, vstring(), true).view()));
  writeCellText(*table, 0, counter++, "Included observations: " + std::to_string(n), kLeft);
  writeCellText(*table, 0, counter++,
                "Relative difference: largest |user - numeric| / max(1, |numeric|) over the sample", kLeft);
  writeSeparatorRow(*table, counter);
  writeCellDefaultText(*table, 1, counter, "User-supplied");
  // The two group headings each stand over three columns, Mean, Max and Min: columns 1 to 3 for
  // the user's derivatives and 4 to 6 for the numeric ones.
  table->mergeCells(1, 3, 1, counter);
  writeCellDefaultText(*table, 4, counter, "Numeric");
  table->mergeCells(4, 6, 4, counter);
  ++counter;
  const char* const headings[] = {"Coefficient", "Mean", "Max", "Min", "Mean", "Max", "Min", "Rel. Diff."};
  for (int32_t c = 0; c < 8; ++c) writeCellText(*table, c, counter, headings[c], c == 0 ? kLeft : kRight);
  ++counter;
  writeSeparatorRow(*table, counter);
  for (size_t j = 0; j < k; ++j) {
    writeCellText(*table, 0, counter, names[j], kLeft);
    // Writes mean, maximum and minimum of coefficient j into three neighbouring columns beginning
    // at the given one.
    auto summary = [&](const std::vector<double>& g, int32_t column) {
      double sum = 0.0;
      // Starting from the infinities lets the first observation set both extremes, whatever its
      // sign.
      double hi = -INFINITY;
      double lo = INFINITY;
      for (size_t i = 0; i < n; ++i) {
        // Gradients are stored observation by observation with k values each: with k = 3,
        // observation 2 and coefficient 1 are found at index 7.
        const double v = g[i * k + j];
        sum += v;
        hi = std::max(hi, v);
        lo = std::min(lo, v);
      }
      writeCellNumber(*table, column, counter, sum / static_cast<double>(n), kNineCharacters, kRight);
      writeCellNumber(*table, column + 1, counter, hi, kNineCharacters, kRight);
      writeCellNumber(*table, column + 2, counter, lo, kNineCharacters, kRight);
    };
    if (handler->hasAnalyticDerivative(static_cast<int32_t>(j))) {
      summary(user, 1);
      // The floor of 1 in the divisor keeps tiny numeric derivatives from inflating the ratio.
      // User 2.1 against numeric 2.0 gives 0.1 / 2 = 0.05; user 0.6 against numeric 0.5 gives 0.1
      // / 1 = 0.1.
      double worst = 0.0;
      for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(user[i * k + j] - numeric[i * k + j]) /
                                    std::max(1.0, std::fabs(numeric[i * k + j])));
      writeCellNumber(*table, 7, counter, worst, kNineCharacters, kRight);
    } else {
      // Without an analytic derivative there is nothing to compare, so dashes fill the user
      // columns and the difference; the numeric columns are still written below.
      for (int32_t c = 1; c <= 3; ++c) writeCellText(*table, c, counter, "--", kRight);
      writeCellText(*table, 7, counter, "--", kRight);
    }
    summary(numeric, 4);
    ++counter;
  }
  writeSeparatorRow(*table, counter);
  if (threadErrorPending()) return nullptr;
  finish(*table, counter);
  table->setViewCode(4);
  // Ownership passes to the caller as a raw pointer; on the earlier exits the unique_ptr frees the
  // table.
  return table.release();
}

viewObject* MLEobject::gradientView(std::span<const vstring> words) {
  if (threadErrorPending()) return nullptr;
  syncFromWindow();
  // The word T, in either case and at any place among the words, asks for the gradients by
  // observation instead of the summary.
  const bool byObservation = std::any_of(words.begin(), words.end(), [](const vstring& w) {
    return asciiUpperCopy(std::string(w.view())) == "T";
  });
  std::unique_ptr<LoglHandler> handler = viewHandler(*this);
  if (handler == nullptr) return nullptr;
  // The handler is a local of this function and is destroyed on return, after the view has been
  // made.
  return contributionGradientView(gradientSource(*this, *handler), byObservation);
}

// Takes the same path as gradientView up to the gradient source, so both work at the same
// coefficients and sample; here the arguments and words go on unchanged.
void MLEobject::makeGradients(const std::string& arguments, std::span<const vstring> words) {
  if (threadErrorPending()) return;
  syncFromWindow();
  std::unique_ptr<LoglHandler> handler = viewHandler(*this);
  if (handler == nullptr) return;
  makeContributionGradients(gradientSource(*this, *handler), arguments, words);
}

// Writes the estimates back into the coefficient vectors through pointers to their elements, found
// by looking up the joined coefficient names.
void MLEobject::updateCoefficientVectors() {
  if (threadErrorPending() || !requireEstimates()) return;
  coef_list list(vstring(results.joinedNames().c_str()));
  double* const* columns = list.columnPointers(0);
  // Pointer i belongs to estimate i, so the list has to keep the order of the joined names. The
  // loop stops at the shorter of the two counts and does not run when there are no pointers.
  for (int32_t i = 0; columns != nullptr && i < list.count() && i < results.count(); ++i) {
    // A null slot is passed over, and the remaining coefficients are still updated.
    if (double* slot = columns[i]) *slot = results.values[static_cast<size_t>(i)];
  }
  if (!threadErrorPending()) showStatusMessage(vstring("Coefficient vector has been updated from LogL."));
}

// Builds a model from the assignment lines with the coefficient references replaced. The @
// statements drop out, because only the parsed assignments are copied.
void MLEobject::makeLoglModel(const vstring& name) {
  if (threadErrorPending() || !requireEstimates()) return;
  syncFromWindow();
  LoglSpecification spec;
  // The text is parsed afresh, as it may have changed since the estimation; a faulty line ends the
  // work with the parser's error pending and no model made.
  if (!parseLoglSpecification(allLines(), spec)) return;
  const std::vector<CoefficientReference> references = substitutionReferences();
  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(4096));
  for (const LoglAssignment& a : spec.assignments) {
    // Upper-casing stops at double quotes, so quoted strings keep their case. The whole line
    // a.text is used, which carries the target along with the expression.
    const std::string line = buildSubstitutedSpecText(asciiUpperOutsideQuotes(a.text), references, false);
    text->appendLine(vstring(line.c_str()), true, false);
  }
  // The text is closed only after the last line is appended and before the model is built from it.
  text->terminateText();
  // The text stays owned by this function and is freed on return; the model maker is only lent the
  // pointer.
  nobject* model = objectViewServices().makeModelFromText(vstring(), text.get());
  if (model == nullptr || threadErrorPending()) return;
  (void)keepUntitledInWindow(model->placeResultObject(name, true, true, vstring(), true));
}

}  // namespace tamrix
