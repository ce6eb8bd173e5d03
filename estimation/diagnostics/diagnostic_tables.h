#pragma once
// What the diagnostic views of an equation share: the handler rebuilt over
// the estimation sample without estimating, the coefficient labels, and the
// table conventions (title, estimation header, centred numbers of nine
// significant digits, rule rows, the unused rows hidden).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class DenseTable;
class EqHandler;
class Equation;
class Table;

namespace diagtable {

inline constexpr int32_t kLeft = 0;
inline constexpr int32_t kRight = 2;
inline constexpr int32_t kCentre = 4;

// A command's options in the fixed slots the option readers take, the rest
// empty.
std::array<vstring, kCommandOptionSlots> optionSlots(std::span<const vstring> options);

// Whether the equation has estimates to describe; error 53 otherwise.
[[nodiscard]] bool hasEstimates(Equation& equation);
// Whether the specification carries AR or MA terms.
[[nodiscard]] bool hasArmaTerms(const Equation& equation);
// The equation's handler over its estimation sample and weights, at the
// estimates; null with the error pending. The caller lets it go with
// Equation::discardEstimationState.
EqHandler* diagnosticHandler(Equation& equation);
// Lets the equation's estimation state (the diagnostic handler and its
// sample) go when it leaves scope, on every way out of a view.
struct EstimationStateGuard {
  Equation& equation;
  ~EstimationStateGuard();
};
// The label of each of the k coefficients, in order.
std::vector<std::string> coefficientLabels(const Equation& equation, int32_t k);

// A table of the size with column 0 at 190 and the title in row 0; null
// with the error pending.
std::unique_ptr<DenseTable> makeDiagnosticTable(int32_t columns, int32_t rows, int32_t width,
                                                const char* title);
// The date, sample and included observation lines from row r on (r moves
// past them), a rule row after them when asked.
void writeSampleHeader(Table& table, EqHandler& handler, int32_t& r, bool ruleAfter);
void putText(Table& table, int32_t c, int32_t r, const std::string& text, int32_t justification);
// A number of nine significant digits, centred.
void putNumber(Table& table, int32_t c, int32_t r, double x);
// Row r becomes a rule row and r moves past it.
void ruleRow(Table& table, int32_t& r);
// Hides the rows from r on.
void finishTable(Table& table, int32_t r);

}  // namespace diagtable
}  // namespace tamrix
