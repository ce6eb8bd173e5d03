#include "estimation/equation/method_codes.h"

#include <cmath>
#include <cstdlib>

#include "runtime/number_scan.h"

namespace tamrix {
namespace {

struct KeywordCode {
  const char* word;
  int32_t code;
};

constexpr KeywordCode kKeywordCodes[] = {
    {"LS", method::kLeastSquares},     {"TSLS", method::kTsls},
    {"ARCH", method::kArch},           {"LOGIT", method::kBinaryLogit},
    {"PROBIT", method::kBinaryProbit}, {"GMM", method::kGmm},
    {"LIML", method::kLiml},           {"EXTREME", method::kBinaryExtreme},
    {"TOBIT", method::kCensored},      {"CENSORED", method::kCensored},
    {"ORDERED", method::kOrdered},     {"COUNT", method::kCount},
    {"BINARY", method::kBinary},       {"QREG", method::kQreg},
    {"STEPLS", method::kStepls},       {"GLM", method::kGlm},
    {"COINTREG", method::kCointreg},
};

struct CodeText {
  int32_t code;
  const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {method::kLeastSquares, "Least Squares"},
    {method::kTsls, "Two-Stage Least Squares"},
    {method::kBinaryLogit, "ML - Binary Logit"},
    {method::kBinaryProbit, "ML - Binary Probit"},
    {method::kGmm, "Generalized Method of Moments"},
    {method::kVarianceComponents, "GLS (Variance Components)"},
    {method::kSur, "Seemingly Unrelated Regression"},
    {method::kCrossSectionWeights, "GLS (Cross Section Weights)"},
    {method::kPooledLeastSquares, "Pooled Least Squares"},
    {method::kQreg, "Quantile Regression"},
    {method::kStepls, "Stepwise Regression"},
    {method::kGlm, "Generalized Linear Model"},
    {method::kLiml, "LIML / K-Class"},
    {method::kCointreg, "Nonstationary Regression"},
    {method::kBinaryExtreme, "ML - Binary Extreme Value"},
    {method::kCensoredNormal, "ML - Censored Normal (TOBIT)"},
    {method::kCensoredLogistic, "ML - Censored Logistic"},
    {method::kCensoredExtreme, "ML - Censored Extreme Value"},
    {method::kOrderedProbit, "ML - Ordered Probit"},
    {method::kOrderedLogit, "ML - Ordered Logit"},
    {method::kOrderedExtreme, "ML - Ordered Extreme Value"},
    {method::kPoissonCount, "ML/QML - Poisson Count"},
    {method::kNegativeBinomialCount, "ML - Negative Binomial Count"},
    {method::kExponentialCount, "QML - Exponential Count"},
    {method::kNormalCount, "QML - Normal Count"},
    {method::kFixedVarianceNegativeBinomialCount, "QML - Negative Binomial Count"},
};

// The value after "=" of a NAME=value option; empty without "=".
std::string_view optionValue(const std::string& option) {
  const size_t eq = option.find('=');
  return eq == std::string::npos ? std::string_view() : std::string_view(option).substr(eq + 1);
}

// The NAME of an option: all of a bare word, the part before "=" otherwise.
std::string_view optionName(const std::string& option) {
  return std::string_view(option).substr(0, option.find('='));
}

bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  const std::string copy(text);
  const char* end = nullptr;
  const double v = scanCNumber(copy.c_str(), &end);
  return end != copy.c_str() && *end == 0 && std::isfinite(v);
}

}  // namespace

int32_t mainMethodCode(int32_t code) {
  using namespace method;
  if (code == kBinaryLogit || code == kBinaryProbit || code == kBinaryExtreme) return kBinary;
  if (code >= kCensoredNormal && code <= kCensoredExtreme) return kCensored;
  if (code >= kOrderedProbit && code <= kOrderedExtreme) return kOrdered;
  if (code >= kPoissonCount && code <= kFixedVarianceNegativeBinomialCount) return kCount;
  if (code >= kArchNormal && code <= kArchGed) return kArch;
  return code;
}

bool isInstrumentalMethod(int32_t mainCode) {
  return mainCode == method::kTsls || mainCode == method::kGmm || mainCode == method::kLiml;
}

bool isIndexMethod(int32_t mainCode) {
  return (mainCode >= method::kCensored && mainCode <= method::kBinary) || mainCode == method::kGlm;
}

int32_t methodCodeFromKeyword(std::string_view word, const EquationOptions& options) {
  for (const KeywordCode& entry : kKeywordCodes) {
    if (word == entry.word) return methodVariantCode(entry.code, options);
  }
  return 0;
}

int32_t methodVariantCode(int32_t code, const EquationOptions& options) {
  if (code == method::kArch) {
    int32_t result = method::kArchNormal;
    for (const std::string& option : options) {
      const std::string_view name = optionName(option);
      if (name == "TDIST") result = method::kArchStudentT;
      if (name == "GED") result = method::kArchGed;
    }
    return result;
  }
  if (code < method::kCensored || code > method::kBinary) return code;
  char distribution = 0;
  for (const std::string& option : options) {
    if (option.empty()) continue;
    if (option[0] == 'D') {
      const std::string_view value = optionValue(option);
      if (!value.empty() && std::string_view("BEGLNPX").find(value[0]) != std::string_view::npos)
        distribution = value[0];
    } else if (option[0] == 'V') {
      // A fixed variance parameter makes the negative binomial a QML model,
      // whatever options follow.
      if (code == method::kCount && distribution == 'B' && isNumber(optionValue(option)))
        return method::kFixedVarianceNegativeBinomialCount;
    }
  }
  using namespace method;
  switch (code) {
    case kCensored:
      return distribution == 'L'   ? kCensoredLogistic
             : distribution == 'X' ? kCensoredExtreme
                                   : kCensoredNormal;
    case kOrdered:
      return distribution == 'L' ? kOrderedLogit : distribution == 'X' ? kOrderedExtreme : kOrderedProbit;
    case kCount:
      return distribution == 'B'   ? kNegativeBinomialCount
             : distribution == 'E' ? kExponentialCount
             : distribution == 'N' ? kNormalCount
                                   : kPoissonCount;
    default: return distribution == 'L' ? kBinaryLogit : distribution == 'X' ? kBinaryExtreme : kBinaryProbit;
  }
}

std::string_view methodKeywordOfMain(int32_t mainCode) {
  using namespace method;
  switch (mainCode) {
    case kLeastSquares: return "LS";
    case kTsls: return "TSLS";
    case kArch: return "ARCH";
    case kGmm: return "GMM";
    case kVarianceComponents:
    case kSur:
    case kCrossSectionWeights:
    case kPooledLeastSquares: return "EST";
    case kCensored: return "CENSORED";
    case kOrdered: return "ORDERED";
    case kCount: return "COUNT";
    case kBinary: return "BINARY";
    case kQreg: return "QREG";
    case kStepls: return "STEPLS";
    case kGlm: return "GLM";
    case kLiml: return "LIML";
    case kCointreg: return "COINTREG";
    default: return {};
  }
}

std::string_view methodTextOfCode(int32_t code) {
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  return {};
}

std::string_view distributionOptionOfCode(int32_t code) {
  using namespace method;
  switch (code) {
    case kBinaryLogit:
    case kCensoredLogistic:
    case kOrderedLogit: return "D=L";
    case kBinaryProbit:
    case kCensoredNormal:
    case kOrderedProbit:
    case kNormalCount: return "D=N";
    case kBinaryExtreme:
    case kCensoredExtreme:
    case kOrderedExtreme: return "D=X";
    case kPoissonCount: return "D=P";
    case kNegativeBinomialCount:
    case kFixedVarianceNegativeBinomialCount: return "D=B";
    case kExponentialCount: return "D=E";
    default: return {};
  }
}

}  // namespace tamrix
