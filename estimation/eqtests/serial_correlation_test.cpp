// The Breusch-Godfrey serial correlation LM test of an equation: its
// residuals on its regressors (the derivatives of the fitted values for an
// explicit equation or ARMA terms) and h of their lags.

#include <optional>
#include <string>
#include <vector>

#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/equation.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"

namespace tamrix {

viewObject* serialCorrelationTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  int32_t h = call.count;
  if (h < 0) {
    // From the window's menu the "LagSpec" prompt asks, starting from 2.
    const std::optional<int32_t> asked = askedTestCount("LagSpec", "2", 1);
    if (!asked) return nullptr;
    h = *asked;
  }
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls})) return nullptr;
  if (!isPositiveCount(h)) return nullptr;
  TestRows rows;
  if (!collectTestRows(equation, true, rows)) return nullptr;
  const auto n = rows.count();
  const auto k = static_cast<int32_t>(rows.regressors.size());
  if (!enoughObservations(n, int64_t{k} + h)) return nullptr;
  TestEquation aux;
  aux.setDependent("RESID", rows.byObservation(rows.residuals));
  for (int32_t j = 0; j < k; ++j) {
    const std::vector<double>& column = rows.regressors[static_cast<size_t>(j)];
    if (isConstantColumn(column) && column.front() == 1.0)
      aux.addTerm("C");
    else
      aux.addColumn(rows.names[static_cast<size_t>(j)], rows.byObservation(column));
  }
  // Residuals before the sample are zero, so that the test uses every row.
  for (int32_t i = 1; i <= h; ++i) {
    std::vector<double> lagged(rows.residuals.size(), 0.0);
    for (size_t r = static_cast<size_t>(i); r < lagged.size(); ++r) lagged[r] = rows.residuals[r - static_cast<size_t>(i)];
    aux.addColumn("RESID(-" + std::to_string(i) + ")", rows.byObservation(lagged));
  }
  if (!aux.estimate(equation.sampleText())) return nullptr;
  aux.addNote("Presample missing value lagged residuals set to zero.");
  // The LM statistic against the residuals' own sum of squares, which the
  // equation's regressors do not reduce; with a constant it is n R^2.
  const double ee = sumOfSquares(rows.residuals);
  const double ssr = aux.statistic(summarystat::kSsr);
  const int32_t df = n - k - h;
  const double f = isNA(ssr) || !(ssr > 0.0) ? NA : ((ee - ssr) / h) / (ssr / df);
  const double lm = isNA(ssr) || !(ee > 0.0) ? NA : n * (1.0 - ssr / ee);
  TestTable table(equation, aux.equation(), "Breusch-Godfrey Serial Correlation LM Test",
                  "Null hypothesis: No serial correlation at up to " + lagsText(h));
  table.addF("F-statistic", f, h, df);
  table.addChiSquare("Obs*R-squared", lm, h);
  return table.finish(aux.equation(), "Test Equation:");
}

}  // namespace tamrix
