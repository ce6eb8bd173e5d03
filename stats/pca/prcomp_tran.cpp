/*
 * Turns the command text of a principal components analysis into settings, checks them and derives
 * the numbers that the analysis runs on. Construction sets the component limit to the variable
 * count and then reads the options, the covariance part first because the display choices depend
 * on its method. The display and the analysis kind then decide which other options are read and
 * which checks validate makes. Counts kept as text are evaluated on request; text that fails to
 * evaluate counts as 0 and its error is cleared, so validate can refuse it with a message of its
 * own.
 */
#include "stats/pca/prcomp_tran.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool tranOptionPresent(std::span<const vstring> options, const char* word) {
  const auto slots = commandOptionSlots(options);
  return !slots.empty() && hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), word);
}

std::string tranOptionValue(std::span<const vstring> options, const char* name) {
  const auto slots = commandOptionSlots(options);
  // An empty list has no first slot to pass on, so it reads as an absent option.
  if (slots.empty()) return {};
  return std::string(optionValue(name, slots.data(), static_cast<int32_t>(slots.size())).view());
}

std::string cut(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

int32_t wordCount(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  int32_t n = 0;
  while (in >> word) ++n;
  return n;
}

}  // namespace

PrCompTran::PrCompTran(int32_t count, int32_t kind, const std::string& arguments, std::span<const vstring> options,
                       std::string sampleText)
    : CovarSpecTran(arguments, {}, 0, "cov", false, std::move(sampleText)),
      variableCount(count),
      analysisKind(kind) {
  maxComponentsText = std::to_string(count);
  // Runs after the default limit is set, so that an N option replaces it.
  PrCompTran::readOptions(arguments, options);
}

// With three choices the keywords "scores" and "biplot" go unrecognised, and readOptions leaves
// display as it was.
int32_t PrCompTran::displayChoiceCount() const { return (usesKendall() || analysisKind == 4) ? 3 : 5; }

void PrCompTran::readOptions(const std::string& arguments, std::span<const vstring> options) {
  CovarSpecTran::readOptions(arguments, options);
  if (threadErrorPending()) return;
  const std::string out = tranOptionValue(options, "OUT");
  for (int32_t i = 0; i < displayChoiceCount(); ++i) {
    if (asciiEqualsNoCase(out, displayKeywords[static_cast<size_t>(i)])) display = i;
  }
  // DIFF or CPROPORT replaces the default scree plot, and SCREE, tested last, brings it back: DIFF
  // with SCREE draws both.
  if (display == 1) {
    if (tranOptionPresent(options, "DIFF")) {
      screeGraph = false;
      differenceGraph = true;
    }
    if (tranOptionPresent(options, "CPROPORT")) {
      screeGraph = false;
      cumulativeGraph = true;
    }
    if (tranOptionPresent(options, "SCREE")) screeGraph = true;
  }
  if (const std::string v = tranOptionValue(options, "N"); !v.empty()) maxComponentsText = cut(v, 256);
  if (const std::string v = tranOptionValue(options, "MINEIGEN"); !v.empty()) minEigenvalueText = cut(v, 256);
  // CPROPORT has two roles: the word selects the cumulative graph above, its value sets the target
  // proportion here.
  if (const std::string v = tranOptionValue(options, "CPROPORT"); !v.empty())
    targetProportionText = cut(v, 256);
  // Needs display settled above; validate checks the plot options under the same condition.
  if (isProcedure() || display >= 2) plotOptions.readOptions(arguments, options);
  if (const std::string v = tranOptionValue(options, "EIGVAL"); !v.empty()) eigenvaluesName = cut(v, 24);
  if (const std::string v = tranOptionValue(options, "EIGVEC"); !v.empty()) eigenvectorsName = cut(v, 24);
  if (isProcedure() || display <= 1) {
    // For a loadings, scores or biplot view the arguments belong to the plot options alone, so
    // they are not taken as output names.
    if (!arguments.empty()) outputNames = cut(arguments, 4095);
    if (const std::string v = tranOptionValue(options, "LOADING"); !v.empty()) loadingsName = cut(v, 24);
    if (const std::string v = tranOptionValue(options, "SCORE"); !v.empty()) scoresName = cut(v, 24);
  }
  // COV wins when both words are given; with neither, the type stays as the covariance part left
  // it.
  if (tranOptionPresent(options, "COV")) {
    type = 1;
  } else if (tranOptionPresent(options, "CORR") || tranOptionPresent(options, "COR")) {
    type = 0;
  }
  if (tranOptionPresent(options, "DOF")) dfCorrect = true;
}

bool PrCompTran::validate(bool commandMode) {
  if (!CovarSpecTran::validate(commandMode)) return false;
  if ((isProcedure() || display >= 2) && !plotOptions.validate(commandMode)) return false;
  if (type == 2) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  // Only the table and graph views have their component limit and target proportion checked here.
  if (display <= 1 && !isProcedure()) {
    if (maxComponents() < 1) {
      const std::string detail = "for the number maximum number of components.";
      return refuse(commandMode, errorcode::kIllegalSpecification, detail,
                    "Please enter a positive integer value " + detail);
    }
    const double target = targetProportion();
    if (isNA(target) || target < 0 || target > 1) {
      // Drops any error left by the evaluation, so that the refusal is the one reported.
      threadErrorClear();
      const std::string detail = "for the target cumulative proportion of total variance.";
      return refuse(commandMode, errorcode::kIllegalSpecification, detail,
                    "Please enter a valid number from 0 and 1 " + detail);
    }
  }
  if (isProcedure()) {
    if (outputCount() < 1 && eigenvaluesName.empty() && eigenvectorsName.empty()) {
      return refuse(commandMode, errorcode::kIllegalSpecification, "for the components to save.",
                    analysisKind == 1
                        ? "Please enter a valid list of component names or valid output options"
                        : " Please enter a valid number of components to save or valid output options");
    }
  } else if (display >= 2 && plotOptions.componentList.empty()) {
    return refuse(commandMode, errorcode::kIllegalSpecification, "for component indices.",
                  "Please enter a valid list of component indices.");
  }
  // Covers a display of 3 or 4 that was not set through the OUT keywords, which exclude both for
  // these methods.
  if (usesKendall() && (display == 3 || display == 4 || (isProcedure() && outputCount() >= 1))) {
    const std::string detail = "for covariances estimated using Kendall's tau";
    if (commandMode) {
      threadErrorSetWithTexts(errorcode::kScoresNotAvailable, vstring(), vstring(detail.c_str()));
    } else {
      ui::setStatusText("Scores not available " + detail);
    }
    return false;
  }
  return true;
}

// For methods 0 to 2 the type picks between two neighbouring bits: method 2 gives 128 for type 0
// and 64 otherwise. Methods 4 and 5 ignore the type. A result of 0 comes with an error pending.
uint32_t PrCompTran::statisticFlags() {
  switch (method) {
    case 0: return type == 0 ? 4u : 2u;
    case 1: return type == 0 ? 0x80000004u : 0x80000002u;
    case 2: return type == 0 ? 128u : 64u;
    case 4: return 1024u;
    case 5: return 2048u;
    default: threadErrorSet(errorcode::kInternal); return 0;
  }
}

// The bits are those of EigenGraphRequest: differences with cumulative proportions give 2 + 4 = 6.
int32_t PrCompTran::eigenGraphFlags() const {
  if (display != 1) return 0;
  return (screeGraph ? 1 : 0) | (differenceGraph ? 2 : 0) | (cumulativeGraph ? 4 : 0);
}

int32_t PrCompTran::maxComponents() const {
  int32_t n = integerOfValue(maxComponentsText.value());
  if (threadErrorPending()) {
    threadErrorClear();
    n = 0;
  }
  // Caps only from above: 12 with 8 variables gives 8, while zero or a negative number passes
  // through for validate to refuse.
  return std::min(n, variableCount);
}

double PrCompTran::minEigenvalue() const { return minEigenvalueText.value(); }
double PrCompTran::targetProportion() const { return targetProportionText.value(); }

double PrCompTran::outputCountReading(const vstring& text) {
  const int32_t n = evaluateInteger(text);
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  return n;
}

int32_t PrCompTran::outputCount() const {
  int32_t n = 0;
  // Group kinds count names, so "a b c" gives 3; matrix kinds evaluate the text as a number, and
  // empty text gives 0 without evaluation.
  if (analysisKind <= 1) {
    n = wordCount(std::string(outputNames.view()));
  } else if (!outputNames.view().empty()) {
    n = static_cast<int32_t>(outputNames.value());
  }
  return std::min(n, variableCount);
}

}  // namespace tamrix
