// Ramsey's RESET test of an equation: powers of its fitted values added to
// its regressors, the larger equation estimated by the equation's own
// method, options and sample, and the two compared by the nested-model
// statistics.

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/temporary_series.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
viewObject* resetTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls})) return nullptr;
  int32_t terms = call.count;
  if (terms < 0) {
    // From the window's menu the "EQ_RESET" prompt asks for the number of
    // fitted terms, starting from 1.
    const std::optional<int32_t> asked = askedTestCount(kResetTemplate, "1", 1);
    if (!asked) return nullptr;
    terms = *asked;
  }
  if (!isPositiveCount(terms)) return nullptr;
  // The powers join a list of regressors.
  if (isFormulaSpecification(equation.specification())) {
    threadErrorSet(errorcode::kFormulaEquation);
    return nullptr;
  }
  TestRows rows;
  if (!collectTestRows(equation, false, rows)) return nullptr;
  // The powers are made only where the larger equation can be estimated.
  if (!enoughObservations(rows.count(), int64_t{equation.coefficientCount()} + terms)) return nullptr;
  std::vector<std::unique_ptr<TemporarySeries>> work;
  std::vector<std::pair<std::string, std::string>> names;
  std::string specification = equation.specification();
  for (int32_t power = 2; power <= terms + 1; ++power) {
    auto s = std::make_unique<TemporarySeries>("FITTED");
    if (s->get() == nullptr) return nullptr;
    std::vector<double> values;
    for (const double y : rows.fitted) values.push_back(isNA(y) ? NA : std::pow(y, power));
    const std::vector<double> spread = rows.byObservation(values);
    for (int32_t t = 0; t < s->get()->obsCount(); ++t)
      (void)s->get()->setValueAt(t, static_cast<size_t>(t) < spread.size() ? spread[static_cast<size_t>(t)] : NA);
    specification += " " + s->name();
    names.emplace_back(s->name(), "FITTED^" + std::to_string(power));
    work.push_back(std::move(s));
  }
  Equation unrestricted;
  if (!estimateVariant(equation, specification, unrestricted)) return nullptr;
  relabelWorkSeries(unrestricted, names);
  const std::string subject = terms == 1 ? "Omitted variables: Squares of fitted values"
                                         : "Omitted variables: Powers of fitted values from 2 to " +
                                               std::to_string(terms + 1);
  return nestedTestTable(equation, unrestricted, equation, unrestricted, "Ramsey RESET Test", subject,
                     terms == 1 ? "FITTED^2" : std::string(), "Unrestricted Test Equation:");
}

}  // namespace tamrix
