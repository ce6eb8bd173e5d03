#pragma once
// A plain numeric evaluator of expression trees for the tests: it gives a
// tree a value from the values of its symbols, so that a rewritten tree can
// be checked against the tree it came from, and a derivative against
// central differences of its expression. The time-series operators are
// evaluated from their definitions (a difference as repeated subtraction of
// shifted values, not as a written-out sum), and the distribution functions
// that have derivative templates from formulas independent of the templates:
// each distribution function by its own series, continued fraction or error
// function, each density by its closed form.
//
// An application the evaluator does not know, or one still marked with
// derivative orders, gives NaN.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tamrix::formulon {
class ExprNode;
}

namespace tamrix::formulon::testing {

// The value of symbol `name` at lag `lag` (0 now, -1 one period ago). For a
// symbol that has no lag the lag is its first index as written.
using SymbolValues = std::function<double(std::string_view name, int32_t lag)>;

[[nodiscard]] double evaluateNumeric(const ExprNode* n, const SymbolValues& values);

// The functions behind the evaluator, for tests that check them.
[[nodiscard]] double normalCdf(double x);
[[nodiscard]] double normalQuantile(double p);
// The regularized lower incomplete gamma ratio P(a, x) and incomplete beta
// ratio I_x(a, b).
[[nodiscard]] double gammaRatio(double a, double x);
[[nodiscard]] double betaRatio(double x, double a, double b);
[[nodiscard]] double digammaValue(double x);

}  // namespace tamrix::formulon::testing
