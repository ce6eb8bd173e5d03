/*
 * Reads the option words of the quantile views into settings, checks them, writes them back as
 * text and makes the page objects that keep the results. A caller runs init, which sets defaults
 * and then parses, then validate, and later prepareQuantileOutputObjects with the final quantiles;
 * deleteCreated undoes that last step. The thread's error record runs through it all: with an
 * error already pending the readers return a neutral value instead of evaluating, and local
 * evaluation errors are cleared before they can be taken for a failed run.
 */
#include "estimation/quantile/quantile_test_options.h"

#include <cmath>
#include <memory>

#include "data/matrix/matrix.h"
#include "data/matrix/number_list.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/option_list_texts.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "runtime/text/command_options.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace ot = optiontexts;

namespace {

constexpr int32_t kMissingValueError = errorcode::kMissingValue;
constexpr int32_t kOutsideUnitError = errorcode::kNotFraction;
constexpr int32_t kDifferentTypeError = errorcode::kDifferentType;
constexpr const char* kValidValuesPrefix = "Please enter valid values ";

// The option's name before "=" upper-cased (empty without "="), and its
// trimmed value after it.
std::string nameOf(const std::string& option) {
  const OptionParts parts = optionParts(option);
  return parts.isSetting ? asciiUpperCopy(parts.name) : std::string();
}

std::string valueOf(const std::string& option) {
  return std::string(optionParts(option).value);
}

// Both ends are excluded and NA is refused, so 0 and 1 fail for quantiles and for the interval
// size alike.
bool isUnitInterior(double v) { return !isNA(v) && v > 0.0 && v < 1.0; }

// Hands back reportInvalid's result so that validate can report and leave in one statement.
int32_t refuse(bool raise, const char* detail, const char* prefix) {
  return ot::reportInvalid(raise, errorcode::kInvalidSpecification, "", detail, prefix, detail);
}

}  // namespace

// A name that no option mentions keeps its present value, and when an option is repeated the last
// one wins.
void QuantileOutputNames::parse(std::span<const vstring> options) {
  for (const vstring& item : options) {
    const std::string option(item.text());
    const std::string name = nameOf(option);
    if (name == "QUANTOUT") quantiles = leadingText(valueOf(option), kNameLimit);
    if (name == "COEFOUT") coefficients = leadingText(valueOf(option), kNameLimit);
    if (name == "COVOUT") covariance = leadingText(valueOf(option), kNameLimit);
  }
}

std::string QuantileOutputNames::optionText() const {
  std::string text;
  const auto add = [&text](const char* word, const std::string& name) {
    if (name.empty()) return;
    text += (text.empty() ? "" : ",") + optionSettingText(word, name);
  };
  add("quantout", quantiles);
  add("coefout", coefficients);
  add("covout", covariance);
  return text;
}

void QuantileTestOptions::init(const std::string& list, std::span<const vstring> options, bool tests) {
  names = QuantileOutputNames();
  asGraph = 0;
  // The list and the count are read whole; only the output names are cut.
  listText = list;
  // The modes are set before parse runs because parse depends on them: with a list given N= is
  // ignored, and for the tests SIZE= and GRAPH are ignored.
  quantileMode = listText.empty() ? kCountMode : kListMode;
  testMode = tests ? 1 : 0;
  countText = tests ? "4" : "10";
  sizeText = ".95";
  interceptOnly = 0;
  parse(options);
}

void QuantileTestOptions::parse(std::span<const vstring> options) {
  names.parse(options);
  for (const vstring& item : options) {
    const std::string option(item.text());
    const std::string name = nameOf(option);
    // The bare words are compared only when the option has no "=", so GRAPH switches the graph on
    // but GRAPH=1 does not.
    const std::string word = asciiUpperCopy(trimmedText(option, BlankSet::kSpaceTab));
    if (name == "N" && quantileMode != kListMode) {
      countText = valueOf(option);
      // Count mode must be set before quantileCount is asked, as in the own-quantile mode it
      // answers 0 without reading the text. After N=0, a later N=6 would otherwise still read as
      // 0. A count that rounds to 0, such as 0.4, selects the own-quantile mode.
      quantileMode = kCountMode;
      if (quantileCount() == 0) quantileMode = kOwnQuantileMode;
    } else if (name == "SIZE" && testMode == 0) {
      sizeText = std::string_view(valueOf(option)).substr(0, kTextLimit);
    } else if (name.empty() && word == "GRAPH" && testMode == 0) {
      asGraph = 1;
    } else if (name.empty() && word == "INCPT") {
      interceptOnly = 1;
    }
  }
}

std::string QuantileTestOptions::optionText() const {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!part.empty()) text += (text.empty() ? "" : ",") + part;
  };
  if (quantileMode == kCountMode && quantileCount() != 4) add(optionSettingText("n", countText.view()));
  // parse turns n=0 back into the own-quantile mode, so this mode survives being written and read
  // again.
  if (quantileMode == kOwnQuantileMode) add("n=0");
  if (interceptOnly != 0) add("incpt");
  // Graph and size are written for the process view alone, matching parse, which ignores them for
  // the tests. A size that is unreadable or equal to 0.95 is left out.
  if (testMode == 0) {
    if (asGraph != 0) add("graph");
    const double size = intervalSize();
    if (!isNA(size) && size != 0.95) add(optionSettingText("size", sizeText.view()));
  }
  add(names.optionText());
  return text;
}

int32_t QuantileTestOptions::quantileCount() const {
  if (threadErrorPending() || quantileMode == kListMode) return -1;
  if (quantileMode == kOwnQuantileMode) return 0;
  // Evaluating the text may set an error; it is cleared here and shows up only as -1, which
  // validate refuses as below 2. The early return above ensures that no earlier error is lost by
  // this. Fractions are rounded, so 4.6 counts as 5.
  const double v = countText.value();
  threadErrorClear();
  return isNA(v) ? -1 : static_cast<int32_t>(std::lround(v));
}

double QuantileTestOptions::sizeReading(const vstring& text) {
  return evaluateOptionNumber(vstring(asciiUpperCopy(std::string(text.view())).c_str()));
}

double QuantileTestOptions::intervalSize() const {
  if (threadErrorPending()) return NA;
  const double v = sizeText.value();
  threadErrorClear();
  return v;
}

// The own-quantile mode has neither list nor count to check and goes straight to the interval
// size.
int32_t QuantileTestOptions::validate(bool raise) const {
  if (threadErrorPending()) return 0;
  if (quantileMode == kListMode) {
    if (trimmedText(listText, BlankSet::kSpaceTab).empty()) return refuse(raise, "for the quantiles to test", kValidValuesPrefix);
    std::vector<double> values;
    if (parseNumberListToVector(values, vstring(listText.c_str()), vstring("for quantile values"), 0, raise) == 0 ||
        values.empty()) {
      // Without raise the parser's error is turned into a status message, leaving no error
      // pending, so that the caller can still open the prompt.
      if (!raise) {
        threadErrorClear();
        showStatusMessage(vstring((std::string(kValidValuesPrefix) + "for the test quantiles").c_str()));
        return 0;
      }
      // An error set by the parser is more exact and is kept; the general one covers a list that
      // parsed without error but held no values.
      if (!threadErrorPending())
        threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(""),
                                vstring("for the test quantiles"));
      return 0;
    }
    for (const double v : values)
      if (!isUnitInterior(v))
        return refuse(raise, "for the test quantile (must be greater than 0 and less than 1).", ot::kValidValuePrefix);
  } else if (quantileMode == kCountMode) {
    const int32_t count = quantileCount();
    if (count < 2 || count > kMaxCount)
      return refuse(raise, "for the number of quantiles (must be greater than 1 and less than 500).",
                    ot::kValidValuePrefix);
  }
  // The tests have no confidence interval, so their size text is not looked at.
  if (testMode != 0) return 1;
  if (!isUnitInterior(intervalSize()))
    return refuse(raise, "for the confidence interval size (must be greater than 0 and less than 1).",
                  ot::kValidValuePrefix);
  return 1;
}

std::vector<double> validQuantileList(const std::vector<double>& quantiles) {
  if (quantiles.empty()) {
    threadErrorSetWithTexts(errorcode::kInvalidOrDuplicate, vstring(""), vstring("for quantiles"));
    return quantiles;
  }
  // NA is ruled out over the whole list first, so the differences below are taken between real
  // numbers.
  for (const double v : quantiles) {
    if (isNA(v)) {
      threadErrorSetWithTexts(kMissingValueError, vstring(""), vstring("in list of quantiles"));
      return {};
    }
  }
  // Each entry is compared with its direct predecessor in the input, not with the last one kept.
  // The input must be ascending: .25 .25 .5 becomes .25 .5, but .5 .25 would lose .25, since a
  // negative difference also counts as too small.
  std::vector<double> kept;
  kept.push_back(quantiles.front());
  for (size_t i = 1; i < quantiles.size(); ++i)
    if (!(quantiles[i] - quantiles[i - 1] < 1e-8)) kept.push_back(quantiles[i]);
  for (const double v : kept) {
    if (!isUnitInterior(v)) {
      threadErrorSetWithTexts(kOutsideUnitError, vstring("Quantile values"), vstring(""));
      return {};
    }
  }
  return kept;
}

void QuantileOutputObjects::deleteCreated() {
  Page* page = currentPage();
  if (page == nullptr) return;
  // The page refuses changes while an error is pending: the error that
  // brought us here is set aside for the deletions and then restored.
  const int32_t code = currentThreadErrorCode();
  // The texts are taken before threadErrorClear, as they are needed to set the same error again at
  // the end.
  const vstring subject(threadErrorRecord().subject);
  const vstring detail(threadErrorRecord().detail);
  threadErrorClear();
  const auto drop = [page](nobject* object, bool created) {
    if (object == nullptr || !created) return;
    const vstring name(object->name());
    (void)page->deleteObjectByName(name, 0, false);
  };
  drop(quantiles, quantilesCreated);
  drop(coefficients, coefficientsCreated);
  drop(covariance, covarianceCreated);
  // With pointers and flags reset, a second call deletes nothing. Objects that were merely found
  // stay in the page.
  quantiles = nullptr;
  coefficients = nullptr;
  covariance = nullptr;
  quantilesCreated = coefficientsCreated = covarianceCreated = false;
  // An error from a deletion is dropped, so the caller sees the one that caused the clean-up.
  threadErrorClear();
  if (code != 0) threadErrorSetWithTexts(code, subject, detail);
}

namespace {

// The object of that name when it has the type, or a new one entered
// under the name; null after an error.
template <typename T>
T* findOrMake(const std::string& name, int32_t type, bool& created, std::unique_ptr<T> (*make)()) {
  created = false;
  if (name.empty()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  const vstring upper(asciiUpperCopy(name).c_str());
  nobject* found = page->findObject(upper, 0, false);
  // Drops whatever the lookup set, so the function must be entered with no error pending or that
  // error would vanish.
  threadErrorClear();
  if (found != nullptr) {
    // The type code is what makes the cast below valid; callers must pass the code that belongs to
    // T.
    if (found->typeCode() != type) {
      threadErrorSetWithTexts(kDifferentTypeError, upper, vstring(""));
      return nullptr;
    }
    return static_cast<T*>(found);
  }
  std::unique_ptr<T> made = make();
  // Until release the unique_ptr owns the object, so a failed rename frees it. The created flag is
  // set only after the rename succeeded.
  if (made == nullptr || threadErrorPending() || !made->rename(upper, true, true)) return nullptr;
  created = true;
  return made.release();  // the page owns it now
}

}  // namespace

bool prepareQuantileOutputObjects(QuantileOutputObjects& out, const QuantileTestOptions& options,
                                  const std::vector<double>& quantiles, const std::string& commandText) {
  out = QuantileOutputObjects();
  if (threadErrorPending()) return false;
  // The label is the command as it could be typed: base "qrslope" with option text "n=0" gives
  // "qrslope(n=0)", and a list follows after a blank.
  std::string label = commandText;
  const std::string optionText = options.optionText();
  if (!optionText.empty()) label += "(" + optionText + ")";
  if (options.quantileMode == QuantileTestOptions::kListMode) label += " " + options.listText;
  const auto count = static_cast<int32_t>(quantiles.size());
  out.quantiles = findOrMake<Vector>(options.names.quantiles, typecode::kVector, out.quantilesCreated,
                                     +[] { return std::make_unique<Vector>(1, true, true); });
  // Each step waits for the previous one to succeed, because findOrMake clears the error record
  // after its lookup. A name left empty gives null without an error, and the next step goes on.
  if (!threadErrorPending())
    out.coefficients = findOrMake<Matrix>(options.names.coefficients, typecode::kMatrix, out.coefficientsCreated,
                                          +[] { return std::make_unique<Matrix>(1, 1, true); });
  if (!threadErrorPending())
    out.covariance = findOrMake<TriangularMatrix>(options.names.covariance, typecode::kSymmetricMatrix,
                                                  out.covarianceCreated,
                                                  +[] { return std::make_unique<TriangularMatrix>(1); });
  // The quantiles are known already and are stored now; the two matrices get their size and values
  // from fillSavedObjects after the process has run.
  if (!threadErrorPending() && out.quantiles != nullptr) {
    (void)out.quantiles->resizeFill(1, count, NA, false);
    for (int32_t i = 0; i < count && !threadErrorPending(); ++i)
      *out.quantiles->elementAddress(0, i) = quantiles[static_cast<size_t>(i)];
  }
  if (threadErrorPending()) {
    out.deleteCreated();
    return false;
  }
  // History is recorded once nothing can fail any more, on found objects as well as on new ones.
  const vstring history(label.c_str());
  for (nobject* object : {static_cast<nobject*>(out.quantiles), static_cast<nobject*>(out.coefficients),
                          static_cast<nobject*>(out.covariance)})
    if (object != nullptr) object->recordHistory(history, nullptr);
  return true;
}

}  // namespace tamrix
