/*
 * Turns the command's words or the dialog's choices into a checked set of variance ratio options.
 * From a command, init sets the defaults and parse overwrites what the words name; unknown words
 * leave the defaults in place. validate then decides whether the periods and bootstrap settings
 * can be used, and periods, runFlags and tieRule translate the record into the values the test
 * takes. Numbers stay as texts until they are evaluated, and a text that fails ends in validate's
 * own error unless a break is pending.
 */
#include "analysis/independence/vratio_options.h"

#include <algorithm>
#include <cmath>

#include "data/matrix/number_list.h"
#include "objects/keywords/option_words.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"
#include "stats/independence/vratio_bootstrap.h"
#include "stats/independence/vratio_result.h"

namespace tamrix {
namespace {

// The highest count accepted; the message in validate repeats the number as text, so both have to
// change together.
constexpr int32_t kMaxReplications = 1000000;

// Compares whole words without regard to ASCII case: "Graph" equals "graph", but "gra" does not.
bool sameWord(const vstring& value, const char* word) {
  const std::string_view v = value.view();
  const std::string_view w(word);
  if (v.size() != w.size()) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (textchars::asciiLower(v[i]) != textchars::asciiLower(w[i])) {
      return false;
    }
  }
  return true;
}

// The integer of a number text as the grid reads it (floored; 0 for NA);
// false, with the error cleared unless it is a break, for one that fails.
bool evaluateGridText(const TextNumber& text, int32_t& v) {
  if (threadErrorPending()) return false;
  v = integerOfValue(text.value());
  if (threadErrorPending()) {
    clearThreadErrorUnlessBreak();
    return false;
  }
  return true;
}

constexpr int64_t kMostGridPeriods = 16777216;

// Returns false in every case, so a check can set the error and leave in one statement.
bool refuse(const char* detail) {
  threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail));
  return false;
}

// The words of the argument text.
std::vector<std::string> tokens(const vstring& text) {
  // Runs of separators give no empty words: "2, 16 1" becomes "2", "16" and "1".
  std::vector<std::string> out;
  std::string word;
  for (const char c : text.view()) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// A list that cannot be parsed comes back empty with its error cleared, so callers test for empty.
std::vector<double> listValues(const std::string& list) {
  std::vector<double> values;
  if (parseNumberListToVector(values, vstring(list.c_str()), vstring(), 1, false) == 0) values.clear();
  clearThreadErrorUnlessBreak();
  return values;
}

}  // namespace

void VratioOptions::init(std::span<const vstring> options, const vstring& arguments, bool panelPage) {
  // Has to come first, since setDefaults carries the generator over and would otherwise keep the
  // previous choice.
  generator.reset();
  setDefaults(panelPage);
  parse(options, arguments);
}

void VratioOptions::setDefaults(bool panelPage) {
  // Assigning a fresh record would also replace the generator, so it is saved around the
  // assignment.
  const RandomSeedOption keep = generator;
  *this = VratioOptions();
  generator = keep;
  panel = panelPage ? 1 : 0;
}

void VratioOptions::parse(std::span<const vstring> options, const vstring& arguments) {
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const vstring* o = options.data();
  if (n > 0 && hasOptionWord(o, n, "grid"_option)) useGrid = 1;
  if (useGrid != 0) {
    // The words fill minimum, maximum and step in that order, and missing ones keep their
    // defaults: "4 12" gives 4 to 12 in steps of 1.
    const std::vector<std::string> words = tokens(arguments);
    if (words.size() > 0) gridMin = leadingText(words[0], kTextLimit);
    if (words.size() > 1) gridMax = leadingText(words[1], kTextLimit);
    if (words.size() > 2) gridStep = leadingText(words[2], kTextLimit);
  } else if (!arguments.isEmpty()) {
    periodList = leadingText(arguments.view(), kListLimit);
  }
  // The argument text is already read by now, so a command without options still gets its periods.
  if (n == 0) return;
  const bool stack = hasOptionWord(o, n, "stack"_option);
  const vstring out(optionValue("out"_option, o, n));
  if (!out.isEmpty()) {
    if (sameWord(out, "graph"))
      output =
          panel != 0 ? (stack ? vroutput::kStackedGraph : vroutput::kIndividualGraphs) : vroutput::kGraph;
  } else if (panel != 0 && stack) {
    output = vroutput::kStackedTable;
  }
  const vstring data(optionValue("data"_option, o, n));
  if (sameWord(data, "exp")) dataSpec = 1;
  if (sameWord(data, "innov")) dataSpec = 2;
  const vstring m(optionValue("method"_option, o, n));
  if (sameWord(m, "rank")) method = 1;
  if (sameWord(m, "rankscore")) method = 2;
  if (sameWord(m, "sign")) method = 3;
  // Ranks, rank scores and signs take their probabilities from the permutation bootstrap, whatever
  // probcalc says.
  if (method != 0) probabilities = 2;
  if (method == 0) {
    if (sameWord(vstring(optionValue("probcalc"_option, o, n)), "wildboot")) {
      probabilities = 1;
      const vstring dist(optionValue("btdist"_option, o, n));
      if (sameWord(dist, "rademacher")) distribution = 1;
      if (sameWord(dist, "normal")) distribution = 2;
    }
    if (hasOptionWord(o, n, "noc"_option)) demean = 0;
    if (hasOptionWord(o, n, "biased"_option)) unbiased = 0;
    if (hasOptionWord(o, n, "iid"_option)) robust = 0;
  } else {
    if (method == 1 || method == 2) {
      const vstring ties(optionValue("rankties"_option, o, n));
      if (sameWord(ties, "r")) tieHandling = 2;
      if (sameWord(ties, "i")) tieHandling = 0;
    }
    // Cleared because these choices belong to the original data; runFlags then leaves out their
    // flags.
    demean = unbiased = robust = 0;
  }
  if (probabilities == 1 || probabilities == 2) {
    const vstring reps(optionValue("btreps"_option, o, n));
    if (!reps.isEmpty()) replications = leadingText(reps.view(), kTextLimit);
    generator.parse(options, "bt");
  }
}

bool VratioOptions::evalGridMin(int32_t& v) const { return evaluateGridText(gridMin, v); }
bool VratioOptions::evalGridMax(int32_t& v) const { return evaluateGridText(gridMax, v); }
bool VratioOptions::evalGridStep(int32_t& v) const { return evaluateGridText(gridStep, v); }

bool VratioOptions::validate(bool /*commandMode*/) const {
  if (threadErrorPending()) return false;
  if (useGrid != 0) {
    int32_t lo = 0, hi = 0, step = 0;
    const bool read = evalGridMin(lo) && evalGridMax(hi) && evalGridStep(step);
    // The smallest period is 2 and the maximum must lie above the minimum, so a grid of one value
    // is refused when both ends are equal.
    if (!read || lo < 2 || lo >= hi || step <= 0)
      return refuse("for the grid defining the number of periods.");
    // Each period of the grid is a row of the table: a grid of more rows
    // than a table holds is refused before any is worked out.
    if ((static_cast<int64_t>(hi) - lo) / step + 1 > kMostGridPeriods)
      return refuse("for the grid defining the number of periods (more than 16777216 periods).");
  } else {
    const std::vector<double> values = listValues(periodList);
    // Periods are compared after flooring and must rise strictly: 2 4 8 16 passes, while 2 2.5
    // fails because both become 2. The comparisons are negated so that a NaN counts as bad too.
    bool bad = values.empty() || !(std::floor(values.front()) >= 2) || !(values.back() < 2147483648.0);
    for (size_t i = 1; i < values.size() && !bad; ++i) {
      bad = !(std::floor(values[i]) > std::floor(values[i - 1])) || !(values[i] < 2147483648.0);
    }
    if (bad) {
      return refuse(
          "for the user-specified number of periods (must be a unique set of integer values greater than "
          "1).");
    }
  }
  if (probabilities == 1 || probabilities == 2) {
    // A text that does not evaluate gives 0, which the range check below refuses.
    const int32_t reps = replicationCount();
    clearThreadErrorUnlessBreak();
    if (reps < 1 || reps > kMaxReplications) {
      return refuse("for the number of bootstrap iterations (must be between 1 and 1000000).");
    }
    if (!generator.isValid()) return refuse("for the random number seed.");
  }
  return true;
}

std::vector<int32_t> VratioOptions::periods() const {
  std::vector<int32_t> out;
  if (useGrid != 0) {
    int32_t lo = 0, hi = 0, step = 0;
    // These checks are repeated because the method can be called without validate; a step of 0
    // would otherwise divide by zero. Unusable settings give an empty list.
    if (!evalGridMin(lo) || !evalGridMax(hi) || !evalGridStep(step) || step <= 0 || hi < lo) return out;
    // The maximum is reached only if the step fits: 2 to 17 in steps of 4 gives 15 / 4 + 1 = 4
    // periods, namely 2, 6, 10 and 14.
    const int32_t count = (hi - lo) / step + 1;
    for (int32_t i = 0; i < count; ++i) out.push_back(lo + i * step);
    return out;
  }
  for (const double v : listValues(periodList)) out.push_back(truncatedInt32(std::floor(v)));
  return out;
}

int32_t VratioOptions::runFlags() const {
  int32_t flags = 0;
  // Innovations (2) set neither of the two data flags.
  if (dataSpec == 0) flags |= vrflag::kLevel;
  if (dataSpec == 1) flags |= vrflag::kExponential;
  if (demean != 0) flags |= vrflag::kDemean;
  if (unbiased != 0) flags |= vrflag::kUnbiased;
  if (robust != 0) flags |= vrflag::kRobust;
  // The panel test is needed because the output numbers overlap: 1 is the graph on a series page
  // but the stacked table on a panel page.
  if (panel != 0 && (output == vroutput::kStackedTable || output == vroutput::kStackedGraph)) {
    flags |= vrflag::kStacked;
  }
  return flags;
}

int32_t VratioOptions::tieRule() const {
  switch (tieHandling) {
    case 0: return vrties::kSortOrder;
    case 2: return vrties::kShuffled;
    default: return vrties::kAverage;
  }
}

int32_t VratioOptions::replicationCount() const {
  int32_t v = 0;
  return evaluateGridText(replications, v) ? v : 0;
}

void VratioOptions::changeMethod(int32_t newMethod) {
  const int32_t previous = method;
  method = newMethod;
  // Choosing the same method again keeps the user's edits of the checks and probabilities.
  if (newMethod == previous) return;
  const int32_t on = newMethod == 0 ? 1 : 0;
  demean = unbiased = robust = on;
  probabilities = newMethod == 0 ? 0 : 2;
}

VratioControlStates VratioOptions::controlStates() const {
  VratioControlStates s;
  s.showDataChecks = method == 0;
  s.enableTies = method == 1 || method == 2;
  s.enableDistribution = method == 0 && probabilities == 1;
  // The wild bootstrap counts only with the original data, the permutation bootstrap with any
  // method.
  s.enableBootstrap = (method == 0 && probabilities == 1) || probabilities == 2;
  s.enableList = useGrid == 0;
  s.enableGrid = useGrid != 0;
  return s;
}

}  // namespace tamrix
