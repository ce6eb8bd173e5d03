#pragma once
// The options of the variance ratio test of a series: read from the
// command's option words and argument text, edited in the dialog
// "SERIES_VRATIO", validated, and turned into the test periods and run flags.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "estimation/dialogs/random_seed_option.h"
#include "runtime/text/number_evaluation.h"

namespace tamrix {

class vstring;

// Output choices: 0 table, 1 graph on series pages; on panel pages the
// Fisher table, the stacked table, the individual graphs, the stacked graph.
namespace vroutput {
inline constexpr int32_t kTable = 0;
inline constexpr int32_t kGraph = 1;
inline constexpr int32_t kFisherTable = 0;
inline constexpr int32_t kStackedTable = 1;
inline constexpr int32_t kIndividualGraphs = 2;
inline constexpr int32_t kStackedGraph = 3;
}  // namespace vroutput

// The error of options that cannot be used.

// Which of the dialog's controls take part, by the method, the probability
// choice and the grid choice.
struct VratioControlStates {
  bool showDataChecks = false;  // demean, unbiased, robust, the probabilities label and combo
  bool enableTies = false;
  bool enableDistribution = false;
  bool enableBootstrap = false;  // replications, generator, seed and "(optional)"
  bool enableList = false;
  bool enableGrid = false;
};

struct VratioOptions {
  int32_t output = 0;
  int32_t dataSpec = 0;  // 0 random walk, 1 exponential random walk, 2 innovations
  int32_t useGrid = 0;
  std::string periodList = "2 4 8 16";
  // The grid's and the bootstrap's integers, each evaluated once
  // (evaluateOptionNumber): the check and the test see one value.
  TextNumber gridMax{evaluateOptionNumber, "16"};
  TextNumber gridMin{evaluateOptionNumber, "2"};
  TextNumber gridStep{evaluateOptionNumber, "1"};
  int32_t method = 0;  // 0 original data, 1 ranks, 2 rank scores, 3 signs
  int32_t demean = 1;
  int32_t unbiased = 1;
  int32_t robust = 1;
  int32_t tieHandling = 1;    // 0 ignore, 1 average, 2 randomize
  int32_t probabilities = 0;  // 0 asymptotic, 1 wild bootstrap, 2 permutation bootstrap
  int32_t distribution = 0;   // 0 two-point, 1 Rademacher, 2 normal
  TextNumber replications{evaluateOptionNumber, "1000"};
  RandomSeedOption generator;
  int32_t panel = 0;

  static constexpr size_t kListLimit = 2047;
  static constexpr size_t kTextLimit = 255;

  // Resets the generator choice, sets the defaults and reads the options.
  void init(std::span<const vstring> options, const vstring& arguments, bool panelPage);
  void setDefaults(bool panelPage);
  void parse(std::span<const vstring> options, const vstring& arguments);
  // True when usable; otherwise error 713 with the detail as second text.
  [[nodiscard]] bool validate(bool commandMode) const;
  // The grid's values: false for a text that does not evaluate.
  bool evalGridMin(int32_t& v) const;
  bool evalGridMax(int32_t& v) const;
  bool evalGridStep(int32_t& v) const;
  std::vector<int32_t> periods() const;
  int32_t runFlags() const;
  int32_t tieRule() const;
  int32_t replicationCount() const;

  // The dialog's method choice: a different method resets the data checks
  // and the probability choice.
  void changeMethod(int32_t newMethod);
  VratioControlStates controlStates() const;
};

}  // namespace tamrix
