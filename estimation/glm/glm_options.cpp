#include "estimation/glm/glm_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/equation.h"
#include "estimation/glm/glm_helpers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace ot = optiontexts;

namespace {

constexpr const char* kSeriesPrefix = "Please enter a valid value or series expression ";

// The index of the keyword (without case), or -1.
int32_t keywordIndex(const std::string& value, const char* const* keywords, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (asciiUpperCopy(value) == asciiUpperCopy(keywords[i])) return i;
  }
  return -1;
}

std::string trimmed(const std::string& text) { return trimmedText(text, BlankSet::kSpaceTab); }

}  // namespace

bool isPlainNumber(const std::string& text, double* value) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  const char* end = nullptr;
  const double v = scanCNumber(t.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
  if (value != nullptr) *value = v;
  return true;
}

std::string glmNumberText(double value) {
  if (isNA(value)) return "NA";
  std::array<char, 40> text{};
  formatCNumber(text.data(), text.size(), cformat::kTwelveDigits, value);
  return text.data();
}

GlmOptions::GlmOptions() { initTables(); }

GlmOptions::GlmOptions(const Equation& equation) {
  (void)weights.initForEquation(equation, 0);
  initTables();
  parseOptions(equation.options());
}

void GlmOptions::initTables() {
  family = link = method = dispersionMethod = covariance = information = 0;
  dfAdjustment = 1;
  offsetText.clear();
  dispersionText.clear();
  familyParameterText.clear();
  linkParameterText.clear();
  irlsText = "0";
  pair = GlmFamilyLink(0, 0);
  buildDispersionChoices();
}

void GlmOptions::buildDispersionChoices() {
  const bool quasi = family == kGlmExponentialMean || family == kGlmPowerMean || family == kGlmBinomialSquared;
  dispersionChoices = quasi ? std::vector<int32_t>{0, 1, 3, 4} : std::vector<int32_t>{0, 1, 2, 3, 4};
}

void GlmOptions::parseOptions(const EquationOptions& options) {
  const std::string familyWord = ot::valueOf(options, "family"_option);
  if (const int32_t i = keywordIndex(familyWord, kFamilyKeywords, kFamilyCount); i >= 0) family = i;
  pair.setFamily(family);
  const glm_family* f = pair.family();
  if (f == nullptr) return;
  if (f->hasParameter()) {
    if (!isNA(f->defaultParameter())) familyParameterText = glmNumberText(f->defaultParameter());
    const std::string given = ot::valueOf(options, isBinomial() ? "n"_option : "fparam"_option);
    if (!given.empty()) familyParameterText = leadingText(given, kParameterTextLength);
  }
  const std::string linkWord = ot::valueOf(options, "link"_option);
  bool linkGiven = false;
  for (const std::string& option : options) {
    const size_t equals = option.find('=');
    if (equals != std::string::npos && asciiUpperCopy(trimmed(option.substr(0, equals))) == "LINK") linkGiven = true;
  }
  if (!linkGiven) {
    link = f->defaultLink();
    linkParameterText = isNA(f->defaultLinkParameter()) ? "" : glmNumberText(f->defaultLinkParameter());
  } else if (const int32_t i = keywordIndex(linkWord, kLinkKeywords, kLinkCount); i >= 0) {
    link = i;
  }
  pair.setLink(link);
  if (pair.link() != nullptr && pair.link()->hasParameter() != 0) {
    const std::string given = ot::valueOf(options, "lparam"_option);
    if (!given.empty()) linkParameterText = leadingText(given, kParameterTextLength);
  }
  if (const int32_t i = keywordIndex(ot::valueOf(options, "estmethod"_option), kMethodKeywords, 4); i >= 0)
    method = kMethodCodes[i];
  if (method != 2) {
    const std::string given = ot::valueOf(options, "preiter"_option);
    if (!given.empty()) irlsText = leadingText(given, kIrlsTextLength);
  }
  buildDispersionChoices();
  const std::string disp = ot::valueOf(options, "disp"_option);
  for (size_t i = 1; i < dispersionChoices.size(); ++i) {
    const int32_t code = dispersionChoices[i];
    if (asciiUpperCopy(disp) == asciiUpperCopy(kDispersionKeywords[code])) dispersionMethod = code;
  }
  const std::string value = ot::codeOf(options, "dispval"_option);
  if (!value.empty()) {
    dispersionMethod = 4;
    dispersionText = leadingText(value, kDispersionTextLength);
  }
  const std::string cov = asciiUpperCopy(ot::valueOf(options, "cov"_option));
  if (cov == "SANDWICH" || cov == "WHITE") covariance = 1;
  const std::string info = asciiUpperCopy(ot::valueOf(options, "covinfo"_option));
  if (info == "EXPECTED") information = 1;
  else if (info == "OBSERVED") information = 2;
  else if (info == "BHHH" && covariance == 0) information = 3;
  else if (info == "OPG") information = 3;
  const std::string offset = ot::codeOf(options, "offset"_option);
  if (!offset.empty()) offsetText = leadingText(offset, kOffsetLength);
  if (ot::isPresent(options, "nodf"_option)) dfAdjustment = 0;
}

int32_t GlmOptions::writeOptions(EquationOptions& options, int32_t entry) const {
  const auto upper = [](std::string_view text) { return ot::upperOutsideQuotes(text); };
  // A typed value, quoted where the option text needs it.
  const auto setting = [](std::string_view name, std::string_view value) {
    return ot::upperOutsideQuotes(optionSettingText(name, value));
  };
  if (family != 0) {
    entry = ot::put(options, entry, "FAMILY=" + upper(kFamilyKeywords[family]));
    if (!familyParameterText.empty())
      entry = ot::put(options, entry, setting(isBinomial() ? "N" : "FPARAM", familyParameterText));
  }
  const int32_t defaultLink = pair.family() != nullptr ? pair.family()->defaultLink() : 0;
  if (link != defaultLink) {
    entry = ot::put(options, entry, "LINK=" + upper(kLinkKeywords[link]));
    if (!linkParameterText.empty()) entry = ot::put(options, entry, setting("LPARAM", linkParameterText));
  }
  if (method != 0) entry = ot::put(options, entry, "ESTMETHOD=" + upper(kMethodKeywords[method]));
  if (method != 2 && irlsText != "0") entry = ot::put(options, entry, setting("PREITER", irlsText));
  if (dispersionMethod == 4) {
    if (!dispersionText.empty()) entry = ot::put(options, entry, setting("DISPVAL", dispersionText));
  } else if (dispersionMethod != 0) {
    entry = ot::put(options, entry, "DISP=" + upper(kDispersionKeywords[dispersionMethod]));
  }
  entry = weights.writeOptions(options, entry);
  if (covariance != 0) entry = ot::put(options, entry, "COV=" + upper(kCovarianceKeywords[covariance]));
  if (information != 0) entry = ot::put(options, entry, "COVINFO=" + upper(kInformationKeywords[information]));
  if (!offsetText.empty()) entry = ot::put(options, entry, setting("OFFSET", offsetText));
  if (dfAdjustment == 0) entry = ot::put(options, entry, "NODF");
  return entry;
}

int32_t GlmOptions::validate(bool report) const {
  if (threadErrorPending()) return 0;
  auto fail = [&](const char* prefix, const char* text) {
    return ot::reportInvalid(report, errorcode::kInvalidSpecification, "", text, prefix, text);
  };
  const glm_family* f = pair.family();
  const glm_link* g = pair.link();
  if (f == nullptr || g == nullptr) return 0;
  if ((dispersionMethod == 2 || dispersionMethod == 5) && f->isQuasiLikelihood())
    return fail("Invalid specification ", "for the dispersion method.");
  if (dispersionMethod == 4) {
    double v = 0.0;
    if (!isPlainNumber(dispersionText, &v) || !(v > 0.0))
      return fail(ot::kValidValuePrefix, "for the user-specified dispersion (must be greater than 0).");
  }
  if (f->hasParameter()) {
    if (trimmed(familyParameterText).empty())
      return fail(kSeriesPrefix, isBinomial() ? "for the number of trials." : "for the family parameter.");
    double v = 0.0;
    if (family == kGlmNegativeBinomial && isPlainNumber(familyParameterText, &v) && v < 0.0)
      return fail(kSeriesPrefix, "for the distribution parameter (must be greater than or equal to 0).");
  }
  if (g->hasParameter() != 0 && trimmed(linkParameterText).empty())
    return fail(kSeriesPrefix, "for the link function parameter.");
  return weights.validate(report);
}

double GlmOptions::userDispersion() const {
  if (dispersionMethod != 4) return NA;
  return ot::numberOf(ot::upperOutsideQuotes(dispersionText));
}

double GlmOptions::familyParameter() const {
  if (pair.family() == nullptr || !pair.family()->hasParameter()) return NA;
  double v = NA;
  return isPlainNumber(familyParameterText, &v) ? v : NA;
}

double GlmOptions::linkParameter() const {
  if (pair.link() == nullptr || pair.link()->hasParameter() == 0) return NA;
  double v = NA;
  return isPlainNumber(linkParameterText, &v) ? v : NA;
}

int32_t GlmOptions::irlsIterations() const {
  if (method == 2) return 0;
  int32_t n = 0;
  if (!ot::integerOf(ot::upperOutsideQuotes(irlsText), n)) return 0;
  return std::max(n, 0);
}

std::string GlmOptions::familyDescription() const {
  const glm_family* f = pair.family();
  if (f == nullptr) return {};
  std::string text = f->displayName();
  if (f->hasParameter()) {
    double v = 0.0;
    const std::string value =
        isPlainNumber(familyParameterText, &v) ? glmNumberText(v) : asciiUpperCopy(trimmed(familyParameterText));
    text += " (" + f->parameterName() + " = " + value + ")";
  }
  return text;
}

std::string GlmOptions::linkDescription() const {
  const glm_link* g = pair.link();
  if (g == nullptr) return {};
  std::string text = g->displayName();
  if (g->hasParameter() != 0)
    text += " (" + g->parameterName() + " = " + asciiUpperCopy(trimmed(linkParameterText)) + ")";
  return text;
}

std::string GlmOptions::dispersionDescription() const {
  int32_t code = dispersionMethod;
  if (code == 0 && pair.family() != nullptr) code = pair.family()->defaultDispersionMethod();
  if (code < 0 || code > 5) return {};
  std::string text = kDispersionDescriptions[code];
  if (code == 4) text += " (value = " + ot::upperOutsideQuotes(dispersionText) + ")";
  return text;
}

std::string GlmOptions::covarianceDescription() const {
  const int32_t code = covarianceDescriptionIndex(covariance, information, method);
  return kCovarianceDescriptions[code >= 0 && code < 6 ? code : 0];
}

int32_t GlmOptions::dispersionChoiceIndex() {
  const auto at = std::find(dispersionChoices.begin(), dispersionChoices.end(), dispersionMethod);
  if (at == dispersionChoices.end()) {
    dispersionMethod = 0;
    return 0;
  }
  return static_cast<int32_t>(at - dispersionChoices.begin());
}

int32_t GlmOptions::linkChoiceIndex() {
  const glm_family* f = pair.family();
  if (f == nullptr) return -1;
  const std::vector<int32_t>& links = f->linkCodes();
  auto at = std::find(links.begin(), links.end(), link);
  if (at != links.end()) return static_cast<int32_t>(at - links.begin());
  link = f->defaultLink();
  at = std::find(links.begin(), links.end(), link);
  return at != links.end() ? static_cast<int32_t>(at - links.begin()) : -1;
}

}  // namespace tamrix
