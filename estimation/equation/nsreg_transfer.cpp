/*
 * Turns the option words and typed text of a cointegrating regression into settings and back.
 * readOptions matches the words for estimator, trend and covariance against small tables, then
 * lets the lag, kernel and prewhitening settings parse the same list and validate themselves;
 * writeOptions produces the words again and leaves defaults out. The specification is handled as
 * blank-separated items, upper-cased before they are checked or shown. Errors are reported through
 * the thread's pending error, and readOptions and validate return false at once when one is
 * already pending.
 */
#include "estimation/equation/nsreg_transfer.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "estimation/equation/equation.h"
#include "estimation/equation/weighting_vocabulary.h"
#include "objects/keywords/option_words.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Indexed by the kCoint estimator codes, as kTrendWords is by the trend codes, so the order of the
// words must match those constants.
constexpr const char* kEstimatorWords[] = {"FMOLS", "CCR", "DOLS"};
constexpr const char* kTrendWords[] = {"NONE", "CONST", "LINEAR", "QUAD"};
constexpr int32_t kCovarianceTypes[] = {kWeightingScaledOls, kWeightingHac, kWeightingOls};

std::string upper(std::string_view text) { return asciiUpperCopy(std::string(text)); }

// The value of KEY=value among the options, case aside in the key; empty
// when no option sets it. `found` tells an empty value from none.
std::string valueOf(std::span<const std::string> options, OptionWord key, bool* found = nullptr) {
  if (found != nullptr && hasSetting(options, key)) *found = true;
  return std::string(settingValue(options, key));
}

bool refuse(const std::string& word, const char* what) {
  threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                          vstring(("for the " + std::string(what) + " (" + word + ")").c_str()));
  return false;
}

// The items of a text upper-cased.
std::vector<std::string> itemsOf(const std::string& text) {
  std::vector<std::string> items = cointegratingItems(text);
  for (std::string& item : items) item = upper(item);
  return items;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
  return out;
}

std::vector<vstring> asVstrings(std::span<const std::string> options) {
  std::vector<vstring> out;
  // Empty slots are dropped, since an equation's options come as a fixed-size array that need not
  // be full.
  for (const std::string& option : options)
    if (!option.empty()) out.emplace_back(option.c_str());
  return out;
}

}  // namespace

// Tracks the parenthesis depth so that blanks inside a call do not split it: "Y X(-1 TO -2) Z"
// gives Y, X(-1 TO -2) and Z. A surplus closing parenthesis takes the depth below zero and
// splitting goes on, while an unclosed one keeps the rest of the text in a single item.
std::vector<std::string> cointegratingItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  int32_t depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if ((c == ' ' || c == '\t' || c == '\r' || c == '\n') && depth <= 0) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

void splitCointegratingSpecification(const std::string& text, std::string& specification, std::string& trend) {
  const std::string up = upper(text);
  size_t at = std::string::npos;
  // Searches the upper-cased copy but cuts the original, so both must have the same length. The
  // separator counts only with blanks or a text end on both sides; "@DETERMX" is passed over and
  // the search resumes one character on. In "Y X @DETERM @TREND" the word is found at 4, giving "Y
  // X" and, from position 11, "@TREND".
  for (size_t from = up.find(kDetermWord); from != std::string::npos; from = up.find(kDetermWord, from + 1)) {
    const size_t end = from + std::string(kDetermWord).size();
    const bool before = from == 0 || std::isspace(static_cast<unsigned char>(up[from - 1])) != 0;
    const bool after = end >= up.size() || std::isspace(static_cast<unsigned char>(up[end])) != 0;
    if (before && after) {
      at = from;
      break;
    }
  }
  if (at == std::string::npos) {
    specification = trimmedText(text, BlankSet::kSpaceTabLine);
    trend.clear();
    return;
  }
  specification = trimmedText(std::string_view(text).substr(0, at), BlankSet::kSpaceTabLine);
  trend = trimmedText(std::string_view(text).substr(at + std::string(kDetermWord).size()), BlankSet::kSpaceTabLine);
}

NsregTransfer::NsregTransfer() { lrcov.setDefaults(); }

// Delegates first so that defaults are in place before the options are laid over them. A refused
// option does not stop construction: its error stays pending in the thread, and the settings read
// before it are kept.
NsregTransfer::NsregTransfer(const Equation& equation) : NsregTransfer() {
  specification = equation.specification();
  trendText = equation.trendSpec().value_or("");
  (void)readOptions(equation.options());
}

bool NsregTransfer::readOptions(std::span<const std::string> options) {
  if (threadErrorPending()) return false;
  // A missing or empty METHOD= leaves the current estimator alone; TREND= and COV= below work the
  // same way.
  if (const std::string word = upper(valueOf(options, "METHOD"_option)); !word.empty()) {
    int32_t found = -1;
    for (int32_t i = 0; i < 3; ++i)
      if (word == kEstimatorWords[i]) found = i;
    if (found < 0) return refuse(word, "cointegrating regression method");
    estimator = found;
  }
  if (const std::string word = upper(valueOf(options, "TREND"_option)); !word.empty()) {
    int32_t found = -1;
    for (int32_t i = 0; i < 4; ++i)
      if (word == kTrendWords[i]) found = i;
    if (found < 0) return refuse(word, "trend specification");
    trend = found;
  }
  if (const std::string word = upper(valueOf(options, "COV"_option)); !word.empty()) {
    int32_t found = -1;
    for (const int32_t type : kCovarianceTypes)
      if (word == weightingTypeKeyword(type)) found = type;
    if (found < 0) return refuse(word, "coefficient covariance");
    covariance = found;
  }
  // Assigned even when LEAD= is absent, unlike the settings above, so a second call without it
  // goes back to as many leads as lags.
  leadText = valueOf(options, "LEAD"_option);
  const std::vector<vstring> words = asVstrings(options);
  const std::span<const vstring> span(words.data(), words.size());
  // All three get the whole list of words; the prefix LR is what tells the prewhitening words from
  // the unprefixed ones of hac.
  lags.parseOptions(span, vstring());
  hac.parseOptions(span, vstring(), false);
  lrcov.parse(span, vstring("LR"));
  if (threadErrorPending()) return false;
  if (lags.validate(true) == 0 || hac.validate(true) == 0 || lrcov.validate(true) == 0) return false;
  // The argument 0 has no effect here, because leadCount uses it only when the lead text is empty.
  if (!leadText.empty() && leadCount(0) < 0) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                            vstring("for the number of leads (must be greater than or equal to 0)"));
    return false;
  }
  return true;
}

int32_t NsregTransfer::writeOptions(std::span<std::string> slots, int32_t entry) const {
  int32_t at = entry;
  auto put = [&](const std::string& text) {
    // A word that does not fit is dropped without moving the index, so the returned entry does not
    // run past the end of slots.
    if (at >= 0 && at < static_cast<int32_t>(slots.size())) slots[static_cast<size_t>(at++)] = text;
  };
  if (estimator != kCointFmols) put(std::string("METHOD=") + kEstimatorWords[estimator]);
  if (trend != kCointTrendConstant) put(std::string("TREND=") + kTrendWords[trend]);
  // The settings classes write vstring, the caller's slots are std::string; words are therefore
  // written to scratch from index 0 and then copied through put, which keeps the bounds check in
  // one place.
  std::vector<vstring> scratch(slots.size());
  auto copyBack = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) put(std::string(scratch[static_cast<size_t>(i)].view()));
  };
  if (estimator == kCointDols) {
    const int32_t end = lags.writeOptions(std::span<vstring>(scratch), 0, vstring());
    copyBack(0, end);
    if (!leadText.empty()) put(upper(optionSettingText("LEAD", leadText)));
    if (covariance != kWeightingScaledOls) put(std::string("COV=") + weightingTypeKeyword(covariance));
  }
  // Left out only for DOLS with kWeightingOls. FMOLS and CCR reach this whatever the covariance,
  // which is itself written for DOLS alone.
  if (estimator != kCointDols || covariance == kWeightingHac || covariance == kWeightingScaledOls) {
    std::fill(scratch.begin(), scratch.end(), vstring());
    int32_t end = hac.writeOptions(std::span<vstring>(scratch), 0, vstring(), true);
    // Continues at the entry where hac stopped, so the two sets of words lie next to each other in
    // scratch.
    end = lrcov.writeOptions(std::span<vstring>(scratch), end, vstring("LR"), true);
    copyBack(0, end);
  }
  return at;
}

bool NsregTransfer::validate() const {
  if (threadErrorPending()) return false;
  const std::vector<std::string> items = itemsOf(specification);
  if (items.size() < 2) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("(a cointegrating regression needs a dependent variable and a regressor)"));
    return false;
  }
  // Starts at 1 because the first item is the dependent variable.
  for (size_t i = 1; i < items.size(); ++i) {
    const std::string& item = items[i];
    // C has to match the whole item, so a series named CPI passes, while the trend words match as
    // prefixes and catch forms with arguments. @QUADTREND needs its own test since it does not
    // begin with @TREND.
    if (item == "C" || item.rfind("@TREND", 0) == 0 || item.rfind("@QUADTREND", 0) == 0)
      return refuse(item, "stochastic regressors: deterministic terms follow @DETERM or the TREND= option");
  }
  return true;
}

std::string NsregTransfer::normalizedSpecification() const { return joined(itemsOf(specification)); }
std::string NsregTransfer::normalizedTrend() const { return joined(itemsOf(trendText)); }

std::string NsregTransfer::commandText() const {
  const std::string d = normalizedTrend();
  // "y  x1" with the trend text "@trend" gives "Y X1 @DETERM @TREND", which
  // splitCointegratingSpecification parts again. Without deterministic terms the separator is left
  // out too.
  return normalizedSpecification() + (d.empty() ? "" : std::string(" ") + kDetermWord + " " + d);
}

int32_t NsregTransfer::leadCount(int32_t lagsUsed) const {
  if (leadText.empty()) return lagsUsed;
  char* end = nullptr;
  const long value = std::strtol(leadText.c_str(), &end, 10);
  // The whole text must be a number from 0 to 100000: "4" gives 4, while "4X", "-1" and "200000"
  // give -2. strtol clamps a number too large for long, so that fails the upper limit as well.
  if (end == leadText.c_str() || *end != '\0' || value < 0 || value > 100000) return -2;
  return static_cast<int32_t>(value);
}

const char* NsregTransfer::estimatorName(int32_t estimator) {
  switch (estimator) {
    case kCointCcr: return "Canonical Cointegrating Regression (CCR)";
    case kCointDols: return "Dynamic Least Squares (DOLS)";
    default: return "Fully Modified Least Squares (FMOLS)";
  }
}

const char* NsregTransfer::estimatorWord(int32_t estimator) {
  // A code outside the table gives "?" here, whereas estimatorName falls back to the FMOLS name.
  return estimator >= 0 && estimator < 3 ? kEstimatorWords[estimator] : "?";
}

const char* NsregTransfer::trendWord(int32_t trend) { return trend >= 0 && trend < 4 ? kTrendWords[trend] : "?"; }

}  // namespace tamrix
