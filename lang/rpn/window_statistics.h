#pragma once
// Statistics of compiled expressions that look at more than one value per
// observation: one series over a moving window of observations ending at the
// current one (the MOV and M functions), pairs of series over such a window
// (moving covariance, correlation and inner product), and the members of a
// group at the current observation (the R row functions). Every failure is
// an NA result; none raises an error of its own.

#include <cstdint>

namespace tamrix {

class RPNequation;
class var_list;

// Whether observation t + offset may be read: inside the page and, on a
// panel page, inside t's cross-section.
using ObservationTest = bool (*)(const void* context, int32_t t, int32_t offset);

// The values of one series: values[i] is the value at observation i. A
// series that carries error codes in its missing values (an unnamed series
// made for an expression) has carriesCodes set: the code of an NA met in a
// window is raised unless an error is pending.
struct WindowSeries {
  const double* values = nullptr;
  int32_t lag = 0;
  bool carriesCodes = false;
};

struct ObservationRange {
  ObservationTest test = nullptr;
  const void* context = nullptr;
  bool contains(int32_t t, int32_t offset) const { return test(context, t, offset); }
};

// The moving statistic of the opcode (25255-25257 for the compile-time
// averages and sums, 25258-25286) over the window of windowLength
// observations (truncated toward zero) ending at offset lag from t.
double movingStatistic(int32_t opcode, const WindowSeries& series, int32_t t, double windowLength,
                       const ObservationRange& range);
// The moving co-statistic of the opcode (25338-25347) of two series.
double movingPairStatistic(int32_t opcode, const WindowSeries& x, const WindowSeries& y, int32_t t,
                           double windowLength, const ObservationRange& range);
// The row statistic of the opcode (25133-25154, 25253) across the members of
// the group at t + lag (each member's own lag added); value is used only by
// RVALCOUNT.
double rowStatistic(int32_t opcode, const var_list& group, int32_t lag, int32_t t, double value,
                    const ObservationRange& range);

// The interpreter's entry for these instructions: the reference pairs and
// numbers of the value stack.
double evaluateWindowInstruction(const RPNequation& expression, int32_t opcode, const double* args,
                                 int32_t count, int32_t t);

}  // namespace tamrix
