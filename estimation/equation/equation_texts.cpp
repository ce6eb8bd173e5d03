#include "estimation/equation/equation_texts.h"

#include <cctype>
#include <string>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "output/text/text_object.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/type_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

bool continuesName(char ch) {
  return textchars::isAsciiUpper(ch) || std::isdigit(static_cast<unsigned char>(ch)) ||
         ch == '_' || ch == '$';
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// True when the expression has an operator outside parentheses.
bool hasTopLevelOperator(std::string_view text) {
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && i > 0 && std::string_view("+-*/^<>=").find(ch) != std::string_view::npos) return true;
  }
  return false;
}

size_t topLevelEquals(std::string_view text) {
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (depth == 0 && text[i] == '=') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string buildSubstitutedSpecText(std::string_view source,
                                     const std::vector<CoefficientReference>& references, bool asReferences) {
  std::string text(source);
  for (size_t n = 0; n < references.size(); ++n) {
    const std::string& name = references[n].name;
    if (name.empty()) continue;
    const std::string replacement = asReferences ? "@COEF(" + std::to_string(n + 1) + ")"
                                                 : std::string(formatNumber(references[n].value, 0.0f, 0));
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
      if (at > 0 && continuesName(text[at - 1])) {
        at += name.size();
        continue;
      }
      text.replace(at, name.size(), replacement);
      at += replacement.size();
    }
  }
  if (!asReferences) {
    replaceAll(text, "--", "+");
    replaceAll(text, "- -", "+ ");
    replaceAll(text, "+-", "-");
    replaceAll(text, "+ -", "- ");
  }
  return text;
}

namespace {

// A list specification written out as the equation it estimates,
// "Y = C(1) + C(2)*X", so that its coefficients can be written in. Any
// other text comes back as it is: an equation already, or a list whose
// terms only the list form states (lag polynomials, expanded dummies, ARMA
// terms, which their estimators write out themselves).
std::string writtenOutList(const std::string& text, const std::string& vector) {
  if (topLevelEquals(text) != std::string::npos) return text;
  std::vector<std::string> items;
  command tokens{vstring(text.c_str())};
  for (;;) {
    const vstring& token = tokens.nextToken();
    if (token.isEmpty()) break;
    items.emplace_back(token.view());
  }
  if (items.size() < 2) return text;
  std::string right;
  for (size_t i = 1; i < items.size(); ++i) {
    const std::string upper = asciiUpperCopy(items[i]);
    for (const char* special : {"PDL(", "AR(", "MA(", "SAR(", "SMA("})
      if (upper.rfind(special, 0) == 0) return text;
    if (upper.find("@EXPAND") != std::string::npos || upper.find('[') != std::string::npos) return text;
    const std::string coefficient = vector + "(" + std::to_string(i) + ")";
    right += (i > 1 ? " + " : "") + (upper == "C" ? coefficient : coefficient + "*" + items[i]);
  }
  return items[0] + " = " + right;
}

}  // namespace

std::string Equation::substitutedCoefficientsText(bool useSeriesFormula, bool forForecast) {
  if (threadErrorPending() || !estimated_ || estimates_ == nullptr || forecastingEquation() == nullptr)
    return {};
  const std::string& source = useSeriesFormula && seriesFormula_ ? *seriesFormula_ : *forecastingEquation();
  // The estimates go through the coefficient objects, as the text names them,
  // and the workfile's values come back afterwards.
  SavedCoefficients saved;
  updateCoefficients(1, &saved);
  std::vector<CoefficientReference> references;
  for (const auto& [vector, index] : coefficientElements()) {
    references.push_back(
        {std::string(vector->nameTempString().view()) + "(" + std::to_string(index + 1) + ")",
         *vector->elementAddress(0, index)});
  }
  // A list's coefficients are the regressors' places in the vector.
  const std::string vector =
      references.empty() ? std::string("C") : references.front().name.substr(0, references.front().name.find('('));
  std::string text = buildSubstitutedSpecText(writtenOutList(source, vector), references, forForecast);
  restoreCoefValues(saved);
  return text;
}

std::string Equation::substitutedModelText() {
  std::string text = substitutedCoefficientsText(false, false);
  if (mainMethod_ != method::kCensored && mainMethod_ != method::kOrdered && mainMethod_ != method::kGlm)
    return text;
  const auto lineEnd = text.find('\n');
  if (lineEnd == std::string::npos) return text;
  std::string first = text.substr(0, lineEnd);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  std::string second = text.substr(lineEnd + 1);
  if (mainMethod_ == method::kOrdered) return first;
  const size_t eq = topLevelEquals(first);
  if (eq == std::string::npos) return second;
  const std::string left = trimmedText(std::string_view(first).substr(0, eq), BlankSet::kSpaceTabLine);
  std::string right = trimmedText(std::string_view(first).substr(eq + 1), BlankSet::kSpaceTabLine);
  if (hasTopLevelOperator(right)) right = "(" + right + ")";
  if (!left.empty()) replaceAll(second, left, right);
  return second;
}

}  // namespace tamrix

namespace tamrix {
namespace {


}  // namespace

bool Equation::canMakeModel() const {
  if (!estimated_ || estimates_ == nullptr || forecastingEquation() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  const std::string forecasting = asciiUpperCopy(*forecastingEquation());
  if (forecasting.find("@DORTHOG") != std::string::npos || forecasting.find("@DADJ") != std::string::npos) {
    threadErrorSet(errorcode::kPanelDifferences);
    return false;
  }
  return true;
}

namespace {

// The effects series' name: the equation's name (its first and last nine
// characters when it has 20 or more), or a free "EQN_" name for an
// untitled equation, with "_EFCT", cut to 24 characters.
std::string effectsSeriesBase(const Equation& equation, workfile& page) {
  std::string name;
  if (equation.hasName()) {
    name = std::string(equation.name());
    if (name.size() >= 20) name = name.substr(0, 9) + name.substr(name.size() - 9);
  } else {
    int32_t counter = 1;
    name = std::string(page.uniqueObjectName(vstring("EQN_"), &counter).view());
  }
  name += "_EFCT";
  if (name.size() > 24) name.resize(24);
  return name;
}

// The numeric series of that name, made when no object holds it; null when
// another kind of object does.
series* numericSeriesNamed(workfile& page, const std::string& name, bool& taken) {
  nobject* existing = page.findObjectOfType(vstring(name.c_str()), 0, false);
  threadErrorClear();
  taken = existing != nullptr && existing->typeCode() != typecode::kSeries;
  if (taken) return nullptr;
  if (existing != nullptr) return dynamic_cast<series*>(existing);
  return series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
}

}  // namespace

std::string Equation::substituteEffectsSeries(const std::string& text) const {
  const std::string source = text.empty() && forecastingEquation() != nullptr ? *forecastingEquation() : text;
  size_t open = source.find("[CX");
  if (open == std::string::npos) open = source.find("[PER");
  if (open == std::string::npos) return source;
  const size_t close = source.find(']', open);
  if (close == std::string::npos) {
    threadErrorSet(errorcode::kSyntax);
    return {};
  }
  workfile* page = activePage();
  const TsCxEqEstimates* panel = panelEstimates();
  if (page == nullptr || panel == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return {};
  }
  // A name another kind of object holds gives way to the base name with
  // the suffixes 2, 4, 6, ... until a free name or a numeric series is found.
  const std::string base = effectsSeriesBase(*this, *page);
  std::string name = base;
  bool taken = false;
  series* effects = numericSeriesNamed(*page, name, taken);
  for (int32_t suffix = 2; taken && suffix < 100000; suffix += 2) {
    const std::string digits = std::to_string(suffix);
    name = base.substr(0, 24 - digits.size()) + digits;
    effects = numericSeriesNamed(*page, name, taken);
  }
  if (effects == nullptr) return {};
  // An observation whose cross-section or period has no estimated effect
  // gets NA, so the model gives no value there.
  panel->fillEffectsSeries(*effects, nullptr, NA);
  if (threadErrorPending()) return {};
  effects->touch();
  return source.substr(0, open) + name + source.substr(close + 1);
}

TextObject* Equation::modelText(bool forForecast) const {
  if (threadErrorPending() || !canMakeModel()) return nullptr;
  auto* self = const_cast<Equation*>(this);
  std::string text = self->substitutedCoefficientsText(false, forForecast);
  text = substituteEffectsSeries(text);
  if (threadErrorPending()) return nullptr;
  if (mainMethod_ == method::kCensored || mainMethod_ == method::kOrdered || mainMethod_ == method::kGlm)
    text = "@IDENTITY " + text;
  TextObject* object = TextObject::constructWithCapacity(static_cast<int32_t>(text.size()) / 80 + 4);
  if (object != nullptr) object->setFromCString(text.c_str());
  return object;
}

nobject* Equation::specificationTextObject() const { return modelText(false); }

}  // namespace tamrix
