#pragma once
// The specification of one factor analysis as the command parser, the
// specification sheet and the estimation share it: the source of the
// observed matrix (an embedded covariance specification), the method, the
// number-of-factors rule, the initial communalities, the Heywood handling,
// rescaling and the iteration control. Numeric settings are kept as the
// texts the user typed, each evaluated once when it is first read.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "estimation/dialogs/random_seed_option.h"
#include "estimation/equation/method_codes.h"
#include "objects/keywords/option_words.h"
#include "runtime/text/number_evaluation.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {

class vstring;
namespace ui {
class DialogValues;
}

// The option list as a factor object stores it: 20 slots.
using FactorOptionList = EquationOptions;


// Tolerance, iteration limit and the show-settings flag; shared with the
// rotation specification.
class IterationOptions {
 public:
  // The global defaults, then the options.
  void init(std::span<const vstring> options);
  void parse(std::span<const vstring> options);
  // The tolerance in [1e-24, 0.2]; NA while an error is pending.
  [[nodiscard]] double tolerance() const;
  // The limit; 0 for a text that does not evaluate, -1 while an error is pending.
  [[nodiscard]] int32_t maxIterations() const;
  int32_t writeOptions(FactorOptionList& options, int32_t start) const;
  [[nodiscard]] bool validate(bool asCommand) const;

  TextNumber maxIterText{evaluateOptionNumber};
  TextNumber toleranceText{evaluateOptionNumber};
  bool showSettings = false;
};

// The rule that decides how many factors are retained.
class FactorCountRule {
 public:
  static constexpr std::array<const char*, 9> kKeywords{"kaiser",   "mineigen", "varfrac",  "map",  "bstick",
                                                        "parallel", "parallel", "scree",    "user"};
  static constexpr std::array<const char*, 9> kNames{
      "Kaiser-Guttman",          "Minimum eigenvalue",           "Fraction of total variance",
      "Minimum average partial", "Broken stick",                 "Parallel analysis (mean)",
      "Parallel analysis (quantile)", "Standard-error scree", "User-specified"};

  void setDefaults();
  void parse(std::span<const vstring> options);
  int32_t writeOptions(FactorOptionList& options, int32_t start) const;
  // The numeric parameter of the rule (NA for the rules without one).
  [[nodiscard]] double value() const;
  [[nodiscard]] int32_t replications() const;
  [[nodiscard]] std::string describe() const;
  // The parallel-analysis rules get a definite seed, recorded in the
  // options when given.
  void prepareSeed(FactorOptionList* options);
  [[nodiscard]] bool validate(bool asCommand) const;
  [[nodiscard]] bool isParallel() const { return rule == 5 || rule == 6; }

  int32_t rule = 3;
  TextNumber eigenLimitText{evaluateOptionNumber, "1"};
  TextNumber varianceLimitText{evaluateOptionNumber, ".5"};
  TextNumber replicationsText{evaluateOptionNumber, "100"};
  TextNumber quantileText{evaluateOptionNumber, ".95"};
  TextNumber userCountText{evaluateOptionNumber, "1"};
  RandomSeedOption random;
  bool useUnreducedMatrix = false;
};

class FactAnalysisTransfer {
 public:
  static constexpr std::array<const char*, 7> kMethodKeywords{"ml", "gls", "uls", "pf", "ipf", "pace", "pc"};
  static constexpr std::array<const char*, 7> kMethodNames{
      "Maximum likelihood",         "Generalized least squares", "Unweighted least squares", "Principal factors",
      "Iterated principal factors", "Partitioned (PACE)",        "Principal components"};
  static constexpr std::array<const char*, 6> kPriorKeywords{"smc", "max", "pace", "frac", "random", "user"};
  static constexpr std::array<const char*, 6> kPriorNames{
      "Squared multiple correlation", "Max absolute correlation",  "Partitioned (PACE)",
      "Fraction of diagonals",        "Random diagonal fractions", "User-specified uniqueness"};
  static constexpr std::array<const char*, 4> kHeywoodKeywords{"final", "last", "zero", "ignore"};
  static constexpr std::array<const char*, 4> kHeywoodNames{"Stop and report final", "Stop and report last",
                                                            "Set to zero, continue", "Ignore and continue"};
  // The longest text the sheet's edit controls hold.
  static constexpr size_t kDialogTextLimit = 4095;

  // From a specification text, the command's options (empty: none) and the
  // sample text (empty: none given).
  FactAnalysisTransfer(const std::string& specText, std::span<const vstring> options, const std::string& sampleText);
  virtual ~FactAnalysisTransfer() = default;

  void setDefaults();
  void readOptions(std::span<const vstring> options);
  [[nodiscard]] bool readMethodOption(std::span<const vstring> options);
  [[nodiscard]] bool setMethodByKeyword(std::string_view word);
  bool setMethod(int32_t index);
  int32_t writeOptions(FactorOptionList& options, int32_t start) const;
  [[nodiscard]] bool validate(bool asCommand);
  [[nodiscard]] double priorFraction() const;
  [[nodiscard]] virtual bool tooLongForDialog() const;
  // The specification's limit for the iterative methods, 1 for the others.
  [[nodiscard]] int32_t iterationLimit() const;
  [[nodiscard]] bool isIterative() const { return method == 0 || method == 1 || method == 2 || method == 4; }

  int32_t method = 0;
  int32_t priorKind = 0;
  int32_t heywoodHandling = 0;
  TextNumber priorFractionText{evaluateOptionNumber, ".5"};
  std::string priorUniqueText = "C";
  bool rescale = false;
  CovarSpecTran covariance;
  FactorCountRule factorRule;
  IterationOptions iteration;
  std::string specText;
};

// The specification dialog's controls as the engine exchanges them: the
// record's fields as control values going in, and read back from the
// values the dialog closed with (fact_spec_exchange.cpp).
namespace factspec {
inline constexpr int32_t kMethod = 7080, kRule = 7081, kRuleLabel = 7087, kEigenLimit = 7082, kVarianceLimit = 7083,
                         kUserCount = 7086, kReplications = 7084, kQuantileLabel = 7088, kQuantile = 7085,
                         kUnreduced = 7102, kPrior = 7090, kPriorLabel = 7091, kPriorFraction = 7092,
                         kPriorUnique = 7093, kOptionsGroup = 7101, kRescale = 7098, kToleranceLabel = 7096,
                         kTolerance = 7097, kMaxIterationsLabel = 7094, kMaxIterations = 7095, kShowSettings = 1714,
                         kHeywoodLabel = 7100, kHeywood = 7099, kGeneratorLabel = 6875, kGenerator = 6876,
                         kSeedLabel = 6870, kSeed = 6861, kClear = 6862;
}  // namespace factspec
// Visits each text field of the specification page with its control id and
// the length its edit takes; the exchanges of the engine and of the window
// share the list.
template <class Transfer, class Visit>
void forEachFactSpecText(Transfer& t, Visit&& visit) {
  auto& rule = t.factorRule;
  visit(factspec::kEigenLimit, rule.eigenLimitText, 511);
  visit(factspec::kVarianceLimit, rule.varianceLimitText, 511);
  visit(factspec::kUserCount, rule.userCountText, 511);
  visit(factspec::kReplications, rule.replicationsText, 511);
  visit(factspec::kQuantile, rule.quantileText, 511);
  visit(factspec::kPriorFraction, t.priorFractionText, 1023);
  visit(factspec::kPriorUnique, t.priorUniqueText, 1023);
  visit(factspec::kTolerance, t.iteration.toleranceText, 1023);
  visit(factspec::kMaxIterations, t.iteration.maxIterText, 1023);
  visit(factspec::kSeed, rule.random.seedText, 11);
}
void factSpecDialogValues(const FactAnalysisTransfer& transfer, ui::DialogValues& values);
void readFactSpecDialogValues(FactAnalysisTransfer& transfer, const ui::DialogValues& values);

// The option strings of a span of slots (non-empty ones joined by ", ").
std::string joinedOptions(const FactorOptionList& options);

// How the factor records read an option list: a NAME=value value trimmed
// (empty when absent), a bare word, and a keyword's index among the first
// `count` keywords compared without case (-1 when none matches).
std::string factorOptionValue(std::span<const vstring> options, OptionWord name);
bool factorOptionPresent(std::span<const vstring> options, OptionWord word);
int32_t factorKeywordIndex(std::string_view value, const char* const* keywords, size_t count);
// A failed check as the records report it: error `code` with the detail in
// command mode, the prompt and the detail in the status line otherwise.
bool factorRefuse(int32_t code, bool asCommand, const std::string& prompt, const std::string& detail);

}  // namespace tamrix
