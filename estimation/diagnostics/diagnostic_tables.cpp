/*
 * Rebuilds an equation's handler over its estimation sample and writes the common pieces of a
 * diagnostic table. A view checks hasEstimates, takes its handler from diagnosticHandler and then
 * holds an EstimationStateGuard, since the handler lasts until the equation's estimation state is
 * discarded. The header and rule writers share a row counter r, passed by reference and moved down
 * as rows go in, and finishTable hides the rows left over.
 */
#include "estimation/diagnostics/diagnostic_tables.h"

#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"

namespace tamrix::diagtable {
namespace {

constexpr double kNineDigits = -9.0;

}  // namespace

EstimationStateGuard::~EstimationStateGuard() { equation.discardEstimationState(); }

std::array<vstring, kCommandOptionSlots> optionSlots(std::span<const vstring> options) {
  std::array<vstring, kCommandOptionSlots> slots;
  // Options past the last slot are dropped, so a word the readers must see has to stand within the
  // first kCommandOptionSlots.
  for (size_t i = 0; i < options.size() && i < slots.size(); ++i) slots[i] = options[i];
  return slots;
}

bool hasEstimates(Equation& equation) {
  if (equation.isEstimated() && equation.estimates() != nullptr) return true;
  threadErrorSet(errorcode::kInvalidEstimates);
  return false;
}

bool hasArmaTerms(const Equation& equation) {
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  const bool read =
      vstring(equation.specification().c_str()).classifySpecification(&isList, &isLinear, &armaFlags);
  // A specification that cannot be read counts as having no ARMA terms. The error is cleared
  // because diagnosticHandler tests for a pending one later and would otherwise fail.
  if (!read) threadErrorClear();
  return read && armaFlags != 0;
}

EqHandler* diagnosticHandler(Equation& equation) {
  if (threadErrorPending()) return nullptr;
  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  if (handler == nullptr || threadErrorPending()) {
    // The state is let go here on failure, so a caller needs its guard only once it holds a
    // handler.
    equation.discardEstimationState();
    return nullptr;
  }
  handler->methodCode = equation.mainMethod();
  // An expression's sample is where its residual has values at the
  // estimates; the page's coefficient values come back afterwards.
  SavedCoefficients saved;
  equation.updateCoefficients(1, &saved);
  bool ready = false;
  if (hasArmaTerms(equation)) {
    handler->acceptArmaTerms = true;
    ready = handler->prepareArmaView();
  } else {
    ready = handler->prepareEstimation() && handler->setUpSample(nullptr) && handler->setupWeights();
  }
  // Restored before the outcome is tested, so the page has its own coefficient values back on the
  // failing path as well.
  Equation::restoreCoefValues(saved);
  if (!ready || threadErrorPending() || handler->estimationSample() == nullptr) {
    equation.discardEstimationState();
    return nullptr;
  }
  return handler;
}

std::vector<std::string> coefficientLabels(const Equation& equation, int32_t k) {
  std::vector<std::string> labels = equation.estimatedCoefficientLabels();
  if (static_cast<int32_t>(labels.size()) < k) {
    const std::vector<std::string> names = equation.coefficientNames();
    // With k = 3, one estimated label and two names, the result is that label, the second name and
    // C(3).
    for (auto i = static_cast<int32_t>(labels.size()); i < k; ++i)
      labels.push_back(static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)]
                                                             : "C(" + std::to_string(i + 1) + ")");
  }
  return labels;
}

std::unique_ptr<DenseTable> makeDiagnosticTable(int32_t columns, int32_t rows, int32_t width,
                                                const char* title) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, width, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 190);
  putText(*table, 0, 0, title, kLeft);
  return table;
}

void writeSampleHeader(Table& table, EqHandler& handler, int32_t& r, bool ruleAfter) {
  (void)handler.estimationSample()->reportAdjustedSample(nullptr, false);
  SampleResultHeader header(*handler.estimationSample(), false);
  writeEstimationHeader(table, header, r, ruleAfter);
}

void putText(Table& table, int32_t c, int32_t r, const std::string& text, int32_t justification) {
  // A cell outside the table is skipped without an error.
  if (!table.isValidCell(c, r, false)) return;
  table.setText(c, r, vstring(text.c_str()), static_cast<uint32_t>(justification));
}

void putNumber(Table& table, int32_t c, int32_t r, double x) {
  if (!table.isValidCell(c, r, false)) return;
  table.setNumberJustified(c, r, x, kNineDigits, static_cast<uint32_t>(kCentre));
}

void ruleRow(Table& table, int32_t& r) {
  if (table.isValidCell(0, r, false)) table.showRow(r);
  // The counter moves on even where the row lies outside the table.
  ++r;
}

void finishTable(Table& table, int32_t r) {
  if (r < table.rows()) table.hideRowsFrom(r);
}

}  // namespace tamrix::diagtable
