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
    {"LS", 1},      {"TSLS", 2},     {"ARCH", 5},    {"LOGIT", 3},     {"PROBIT", 4},    {"GMM", 6},
    {"LIML", 19},   {"EXTREME", 26}, {"TOBIT", 12},  {"CENSORED", 12}, {"ORDERED", 13},  {"COUNT", 14},
    {"BINARY", 15}, {"QREG", 16},    {"STEPLS", 17}, {"GLM", 18},      {"COINTREG", 20},
};

struct CodeText {
  int32_t code;
  const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {1, "Least Squares"},
    {2, "Two-Stage Least Squares"},
    {3, "ML - Binary Logit"},
    {4, "ML - Binary Probit"},
    {6, "Generalized Method of Moments"},
    {7, "GLS (Variance Components)"},
    {8, "Seemingly Unrelated Regression"},
    {9, "GLS (Cross Section Weights)"},
    {10, "Pooled Least Squares"},
    {16, "Quantile Regression"},
    {17, "Stepwise Regression"},
    {18, "Generalized Linear Model"},
    {19, "LIML / K-Class"},
    {20, "Nonstationary Regression"},
    {26, "ML - Binary Extreme Value"},
    {27, "ML - Censored Normal (TOBIT)"},
    {28, "ML - Censored Logistic"},
    {29, "ML - Censored Extreme Value"},
    {30, "ML - Ordered Probit"},
    {31, "ML - Ordered Logit"},
    {32, "ML - Ordered Extreme Value"},
    {33, "ML/QML - Poisson Count"},
    {34, "ML - Negative Binomial Count"},
    {35, "QML - Exponential Count"},
    {36, "QML - Normal Count"},
    {37, "QML - Negative Binomial Count"},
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
  if (code == 3 || code == 4 || code == 26) return 15;
  if (code >= 27 && code <= 29) return 12;
  if (code >= 30 && code <= 32) return 13;
  if (code >= 33 && code <= 37) return 14;
  if (code >= 38 && code <= 40) return 5;
  return code;
}

int32_t methodCodeFromKeyword(std::string_view word, const EquationOptions& options) {
  for (const KeywordCode& entry : kKeywordCodes) {
    if (word == entry.word) return methodVariantCode(entry.code, options);
  }
  return 0;
}

int32_t methodVariantCode(int32_t code, const EquationOptions& options) {
  if (code == method::kArch) {
    int32_t result = 38;
    for (const std::string& option : options) {
      const std::string_view name = optionName(option);
      if (name == "TDIST") result = 39;
      if (name == "GED") result = 40;
    }
    return result;
  }
  if (code < 12 || code > 15) return code;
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
      if (code == method::kCount && distribution == 'B' && isNumber(optionValue(option))) return 37;
    }
  }
  switch (code) {
    case method::kCensored: return distribution == 'L' ? 28 : distribution == 'X' ? 29 : 27;
    case method::kOrdered: return distribution == 'L' ? 31 : distribution == 'X' ? 32 : 30;
    case method::kCount:
      return distribution == 'B' ? 34 : distribution == 'E' ? 35 : distribution == 'N' ? 36 : 33;
    default: return distribution == 'L' ? 3 : distribution == 'X' ? 26 : 4;
  }
}

std::string_view methodKeywordOfMain(int32_t mainCode) {
  switch (mainCode) {
    case 1: return "LS";
    case 2: return "TSLS";
    case 5: return "ARCH";
    case 6: return "GMM";
    case 7:
    case 8:
    case 9:
    case 10: return "EST";
    case 12: return "CENSORED";
    case 13: return "ORDERED";
    case 14: return "COUNT";
    case 15: return "BINARY";
    case 16: return "QREG";
    case 17: return "STEPLS";
    case 18: return "GLM";
    case 19: return "LIML";
    case 20: return "COINTREG";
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
  switch (code) {
    case 3:
    case 28:
    case 31: return "D=L";
    case 4:
    case 27:
    case 30:
    case 36: return "D=N";
    case 26:
    case 29:
    case 32: return "D=X";
    case 33: return "D=P";
    case 34:
    case 37: return "D=B";
    case 35: return "D=E";
    default: return {};
  }
}

}  // namespace tamrix
