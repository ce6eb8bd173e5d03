/*
 * Evaluates a comma-separated list of coefficient expressions and derives their gradient and
 * covariance numerically. The text is split and each equation is rewritten as a difference, then
 * evaluated against the vectors on the current page. The gradient comes from changing those vector
 * elements in place, so the expression evaluator sees each trial value and the old value must be
 * put back afterwards. Failures return 1 with a thread error pending, and success returns 0.
 */
#include "estimation/eqtests/coefficient_restrictions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/matrix/vector.h"
#include "lang/rpn/rpn_drivers.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The text split at the commas outside parentheses.
std::vector<std::string> splitTopLevel(std::string_view text) {
  std::vector<std::string> parts;
  int32_t depth = 0;
  size_t start = 0;
  // The loop runs one step past the end and treats it as a comma, which closes the last part.
  // Empty text therefore gives one empty part, and "a,,b" gives an empty middle one.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char ch = i < text.size() ? text[i] : ',';
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (ch == ',' && depth == 0) {
      parts.push_back(trimmedText(text.substr(start, i - start), BlankSet::kSpaceTabLine));
      start = i + 1;
    }
  }
  return parts;
}

// Position of the first equals sign outside parentheses, or npos, in which case the caller keeps
// the text as a plain expression.
size_t topLevelEquals(std::string_view text) {
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    // "<=", ">=" and "<>" are comparisons, not restrictions.
    if (depth == 0 && text[i] == '=' &&
        (i == 0 || std::string_view("<>").find(text[i - 1]) == std::string_view::npos))
      return i;
  }
  return std::string_view::npos;
}

// The element a reference such as "C(2)" names; null when it names none.
double* elementOf(const std::string& name) {
  const size_t open = name.find('(');
  if (open == std::string::npos || name.back() != ')') return nullptr;
  const std::string index = name.substr(open + 1, name.size() - open - 2);
  char* end = nullptr;
  const long i = std::strtol(index.c_str(), &end, 10);
  if (end == index.c_str() || *end != '\0') return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  nobject* o = page->findObject(vstring(name.substr(0, open).c_str()), 0, false);
  auto* vector = dynamic_cast<Vector*>(o);
  // References count from 1 and element addresses from 0, so "C(2)" asks for index 1 and "C(0)" is
  // refused.
  if (vector == nullptr || i < 1 || i > vector->rows()) return nullptr;
  return vector->elementAddress(0, static_cast<int32_t>(i - 1));
}

double evaluateFunction(const std::string& text) { return evaluateTextNumber(vstring(text.c_str())); }

void restrictionFailed(const std::string& text) {
  // An error already raised by the evaluator is kept, since it says more than the general message;
  // only the restriction's text is added.
  if (!threadErrorPending())
    threadErrorSetWithTexts(errorcode::kGivenMessage, vstring("Invalid restriction"), vstring());
  appendThreadErrorDetail(vstring(("in restriction " + text).c_str()));
}

}  // namespace

int32_t evaluateCoefficientRestrictions(const std::string& text, std::span<const double> covariance,
                                        const std::vector<std::string>& names, bool restrictions,
                                        CoefficientFunctions& out) {
  out = CoefficientFunctions();
  if (threadErrorPending()) return 1;
  const auto k = static_cast<int32_t>(names.size());
  if (trimmedText(text, BlankSet::kSpaceTabLine).empty()) {
    threadErrorSetWithTexts(errorcode::kGivenMessage, vstring("Restriction has not been specified."),
                            vstring());
    return 1;
  }
  // The covariance is read row by row as a k by k matrix in the order of the names.
  if (covariance.size() < static_cast<size_t>(k) * k) {
    threadErrorSet(errorcode::kInternal);
    return 1;
  }
  for (const std::string& part : splitTopLevel(text)) {
    if (part.empty()) {
      threadErrorSetWithTexts(errorcode::kGivenMessage, vstring("Restriction has not been specified."),
                              vstring());
      return 1;
    }
    out.texts.push_back(part);
    const size_t eq = restrictions ? topLevelEquals(part) : std::string::npos;
    std::string normalized = part;
    if (eq != std::string::npos) {
      const std::string left = trimmedText(std::string_view(part).substr(0, eq), BlankSet::kSpaceTabLine);
      const std::string right = trimmedText(std::string_view(part).substr(eq + 1), BlankSet::kSpaceTabLine);
      if (left.empty() || right.empty()) {
        threadErrorSetWithTexts(errorcode::kGivenMessage, vstring("Invalid restriction"), vstring());
        restrictionFailed(part);
        return 1;
      }
      // The parentheses keep the signs of the right side: "C(1)=C(2)-1" becomes "C(1) - (C(2)-1)".
      // A right side of "0" is simply dropped.
      normalized = right == "0" ? left : left + " - (" + right + ")";
    }
    out.normalized.push_back(normalized);
  }
  std::vector<double*> elements;
  for (const std::string& name : names) elements.push_back(elementOf(name));
  // A name without an element is allowed, so errors left by the lookups must not count as a
  // failure of the first evaluation below. None was pending on entry.
  threadErrorClear();

  const int32_t q = static_cast<int32_t>(out.normalized.size());
  out.values.assign(static_cast<size_t>(q), NA);
  out.gradient.assign(static_cast<size_t>(q) * k, 0.0);
  for (int32_t i = 0; i < q; ++i) {
    const std::string& f = out.normalized[static_cast<size_t>(i)];
    const double value = evaluateFunction(f);
    if (threadErrorPending() || isNA(value)) {
      restrictionFailed(out.texts[static_cast<size_t>(i)]);
      return 1;
    }
    out.values[static_cast<size_t>(i)] = value;
    // Central differences: exact for linear functions, second order otherwise.
    for (int32_t j = 0; j < k; ++j) {
      double* element = elements[static_cast<size_t>(j)];
      // The gradient stays zero for a name that has no element to move.
      if (element == nullptr) continue;
      const double b = *element;
      // The step grows with the coefficient but has a floor: 200 gives 0.002, while 0.5 and 0 both
      // give 0.00001.
      const double h = 1e-5 * std::max(1.0, std::fabs(b));
      *element = b + h;
      // Both trial values are evaluated before any error check, so the element is restored even
      // when one fails.
      const double up = evaluateFunction(f);
      *element = b - h;
      const double down = evaluateFunction(f);
      *element = b;
      if (threadErrorPending() || isNA(up) || isNA(down)) {
        restrictionFailed(out.texts[static_cast<size_t>(i)]);
        return 1;
      }
      out.gradient[static_cast<size_t>(i) * k + j] = (up - down) / (2.0 * h);
    }
  }
  // R V R'.
  out.covariance.assign(static_cast<size_t>(q) * q, 0.0);
  // With one function, gradient (1, -1) and covariance rows (4, 1) and (1, 9), the sum is 4 - 1 -
  // 1 + 9 = 11.
  for (int32_t a = 0; a < q; ++a) {
    for (int32_t b = 0; b < q; ++b) {
      double sum = 0.0;
      for (int32_t i = 0; i < k; ++i) {
        const double ga = out.gradient[static_cast<size_t>(a) * k + i];
        if (ga == 0.0) continue;
        for (int32_t j = 0; j < k; ++j)
          sum +=
              ga * covariance[static_cast<size_t>(i) * k + j] * out.gradient[static_cast<size_t>(b) * k + j];
      }
      out.covariance[static_cast<size_t>(a) * q + b] = sum;
    }
  }
  return 0;
}

int32_t coefficientFunctionCovariance(const std::string& text, std::span<const double> covariance,
                                      const std::vector<std::string>& names, CoefficientFunctions& out) {
  return evaluateCoefficientRestrictions(text, covariance, names, false, out);
}

}  // namespace tamrix
