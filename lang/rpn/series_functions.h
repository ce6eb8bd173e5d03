#pragma once
// The whole-series functions of compiled expressions: statistics over a
// whole sample (@MEAN, @QUANTILE, @COV ...), statistics by groups of
// observations spread back to every observation (@MEANSBY ... @GROUPID),
// running statistics forwards and backwards (@CUMSUM ... @CUMBNAS), value-map
// conversions (@MAP, @UNMAP, @UNMAPTXT) and ranks (@RANKS). The compiler
// makes one item per call, keeps it in the expression's list and refers to
// its result with SERIESFUNC (SERIESFUNC_ALPHA for text results); every item
// is evaluated once over its sample before the expression is evaluated.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class sample;
class series;

// A whole-series function of compiled expressions.
class RPNSeriesFunction {
 public:
  // The item of a call: binds the arguments (argument text as written
  // inside the brackets) and builds the canonical call text. Null with the
  // error pending when the call is refused.
  static std::unique_ptr<RPNSeriesFunction> create(int32_t opcode, const std::string& argumentText,
                                                   int32_t lag);
  // A copy whose series result is read `lagOffset` observations further on.
  std::unique_ptr<RPNSeriesFunction> copyWithOffset(int32_t lagOffset) const;
  ~RPNSeriesFunction();
  RPNSeriesFunction(const RPNSeriesFunction&) = delete;
  RPNSeriesFunction& operator=(const RPNSeriesFunction&) = delete;

  // Computes the result over the item's sample; failures set the thread's
  // error record (the result keeps what was written before).
  void evaluate();
  // The value the interpreter reads at observation t: the number of a
  // whole-sample statistic, or the result series at t + lag (NA outside).
  double valueAt(int32_t t) const;
  // The result series (null for the whole-sample statistics).
  series* resultSeries() const { return result_.get(); }
  bool alphaResult() const;
  int32_t opcode() const { return opcode_; }
  int32_t lag() const { return lag_; }
  // The display name followed by the canonical argument list, the sample
  // text written into it.
  const std::string& callText() const { return callText_; }
  const std::string& sampleText() const { return sampleText_; }
  int32_t argumentCount() const { return argumentCount_; }
  const std::string& argument(int32_t i) const { return arguments_[static_cast<size_t>(i)]; }
  double resultValue() const { return value_; }

 private:
  RPNSeriesFunction() = default;
  bool bind();
  bool bindStatistic();
  bool bindByGroup();
  bool bindCumulative();
  bool bindValueMap();
  bool bindRanks();
  // The normalised sample text of the item's sample text (the current
  // sample's for an empty one) into sampleText_.
  bool canonicalSample();
  void buildCallText();
  // The end of binding an item with a numeric result: the canonical sample,
  // the call text and the result series.
  bool finishNumericBinding();
  // Binds the first argument, which must be a numeric series (858 for an
  // alpha one); null with the error pending.
  series* bindNumericFirstArgument();
  // The series an argument names (its lag and expressions through an
  // automatic series the item owns); null with the error pending.
  series* resolveSeries(const std::string& text);
  // The sample of an evaluation: built from the text, or the page's current
  // one (null with the error pending).
  sample* evaluationSample(std::unique_ptr<sample>& own) const;
  void evaluateStatistic();
  void evaluateByGroup();
  void evaluateCumulative();
  void evaluateValueMap();
  void evaluateRanks();

  int32_t opcode_ = 0;
  int32_t lag_ = 0;
  double value_ = 0;
  std::string displayName_;
  std::string callText_;
  std::array<std::string, 10> arguments_;
  int32_t argumentCount_ = 0;
  std::string sampleText_;
  // The text the sample was read from at binding (the normalised text does
  // not read back on every kind of page).
  std::string sampleSource_;
  std::unique_ptr<series> result_;
  // Bound arguments: series first, then (for ELEM) the observation.
  std::vector<series*> bound_;
  std::vector<std::unique_ptr<nobject>> owned_;
  nobject* valueMap_ = nullptr;
  int32_t elementObservation_ = -1;
};

// Running statistics over one series in the observations' order (backwards
// when asked): the forward opcode (25421-25434) picks the statistic. An
// observation that is not included, or whose value lies outside the page,
// stays NA; a new cross-section resets every accumulator. The variance
// members update the mean and the sum of squared deviations by Welford's
// rule.
struct CumulativeInput {
  const double* values = nullptr;  // values[t] is read for observation t
  int32_t count = 0;               // observations
  bool backward = false;
  // Whether observation t takes part; null: every observation.
  bool (*included)(const void* context, int32_t t) = nullptr;
  // The cross-section of t; null: one cross-section.
  int32_t (*section)(const void* context, int32_t t) = nullptr;
  const void* context = nullptr;
};
void cumulativeStatistic(int32_t forwardOpcode, const CumulativeInput& input, double* out);

}  // namespace tamrix
