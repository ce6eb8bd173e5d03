#pragma once
// The standard estimation output of a single equation: a header with the
// dependent variable, method, date and sample lines, the coefficient block
// with standard errors, test statistics and probabilities, the method's
// sub-blocks, the summary statistics and the inverted ARMA roots. Panel,
// pool and test outputs create the same table with spare rows, write their
// own lines first and let the builder continue at their row counter.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "output/table/dense_table.h"

namespace tamrix {

class Equation;

// A dense table sized and laid out for one equation's output; its own type
// so that callers can tell an estimation output from other tables.
class ExtendedRegTable : public DenseTable {
 public:
  // Six columns when the estimates hold PDL standard errors, else five; a
  // row capacity estimated from the equation plus `extraRows`.
  static std::unique_ptr<ExtendedRegTable> constructForEquation(const Equation& equation, int32_t extraRows);
};

// The output written from `counter` on, the counter advanced. Without a
// table one is made and the counter starts at 0. Returns the table given
// when an error was pending or the equation has no estimates (error 53);
// null when a block failed (the table, also one passed in, is destroyed).
Table* buildEquationOutput(const Equation& equation, int32_t& counter, Table* table);
// buildEquationOutput, with the rows past the last one written hidden.
Table* outputTableTrimmed(const Equation& equation, Table* table, int32_t& counter);

// The blocks, each from the counter on; nothing while an error is pending.
void writeEquationOutputHeader(const Equation& equation, Table& table, int32_t& counter);
void writeEstimationNotes(const Equation& equation, Table& table, int32_t& counter);
// The number of coefficient rows written.
int32_t writeCoefficientBlock(const Equation& equation, Table& table, int32_t& counter,
                              std::string_view names, const std::string& header, int32_t p);
void writeStatisticsBlock(const Equation& equation, Table& table, int32_t& counter, int32_t p);
void writeArmaRootsBlock(const Equation& equation, Table& table, int32_t& counter, int32_t p);
// The lag distribution of each PDL variable of the name list that follows
// the "@" closing the coefficients.
void writeLagDistributionBlocks(const Equation& equation, Table& table, int32_t& counter, std::string_view names);

// " .25-.43i" for 0.25 - 0.43i; a real root (|im| <= 0.0095) as "      .50".
std::string formatInvertedRoot(double re, double im);

}  // namespace tamrix
