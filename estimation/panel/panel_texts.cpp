// The texts a panel estimation leaves with its equation: the header lines
// of the estimation output and the representations (the estimation
// equation with its coefficient names, the forecasting equation with the
// PDL lags written out and the effects bracket, the coefficient and term
// lists).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/pdl_list.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/panel/panel_spec_words.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "lang/expression_scan.h"
#include "lang/rpn/arma_terms.h"
#include "objects/page.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// x in parentheses when it holds an operator outside parentheses.
std::string parenthesized(const std::string& x) {
  // Depth counts open parentheses, so an operator inside an argument list is passed over: X(-1)
  // stays as it is, while A+B becomes (A+B). Position 0 is exempt, which leaves a leading sign
  // alone, so -X is returned unchanged.
  int32_t depth = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const char ch = x[i];
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && i > 0 && (ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == '^' || ch == '<' ||
                                ch == '>' || ch == '='))
      return "(" + x + ")";
  }
  return x;
}

// Codes other than 1 and 2 return the text untouched, so the dependent variable can be passed
// through without testing the code first.
std::string wrapped(const std::string& x, int32_t transform) {
  if (transform == 1) return "@DADJ(" + x + ")";
  if (transform == 2) return "@DORTHOG(" + x + ")";
  return x;
}

// The label of the period's first observation.
std::string periodLabel(const PanelIndex& index, int32_t p) {
  // With no current page there are no dates to read, and the one-based period number stands in: p
  // = 0 gives "1".
  const Page* page = currentPage();
  if (page == nullptr) return std::to_string(p + 1);
  // Two steps lead to the row: periodStarts gives the period's first position within periodOrder,
  // and periodOrder gives the observation row at that position.
  const int32_t row = index.periodOrder()[size_t(index.periodStarts()[size_t(p)])];
  return std::string(page->structure().obsDateText(row).view());
}

}  // namespace

void PanelHandler::buildRepresentations() {
  if (threadErrorPending()) return;
  equation().releaseHandlerParts();
  if (isExpression_)
    buildExpressionRepresentation();
  else
    buildListRepresentation();
  // A failed builder must stop here. The error clearing at the end of this method would otherwise
  // wipe out the builder's error as well.
  if (threadErrorPending()) return;
  if (variables_ != nullptr && variables_->count() > 0) {
    const std::string dependent(variables_->labelOrText(0).view());
    equation().setDependentText(panelwords::upper(dependent));
    std::string underlying;
    // The formula is set only when the scan succeeds. A scan that fails is no failure of the
    // estimation, so its error is cleared right after.
    if (scanExpressionFunctions(dependent, underlying)) equation().setDependentFormula(underlying);
    threadErrorClear();
  }
}

// One pass over the terms fills three texts side by side: the estimation equation, the term list,
// and the forecasting equation when there are PDL terms. The C(n) numbers run through ordinary
// terms, PDL terms, ARMA terms and then implied lags, so these blocks must keep their order.
void PanelHandler::buildListRepresentation() {
  if (threadErrorPending() || variables_ == nullptr) return;
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  const int32_t t = tran.transformCode();
  const std::string name = coefficientName();
  const int32_t pdlCoefficients = pdl_ != nullptr ? pdl_->coefficientTotal() : 0;
  // The estimated coefficients, then the implied lag coefficients of the
  // PDL terms.
  const int32_t listed = termStart.empty() ? 0 : termStart[size_t(termCount_)] - 1 + armaCoefficients_;
  const int32_t names = (coefficientCount_ > 0 ? coefficientCount_ : listed) + pdlLagTotal_;
  std::string coefficientText;
  for (int32_t i = 1; i <= names; ++i) coefficientText += name + "(" + std::to_string(i) + ") ";
  int32_t next = 0;
  // Each call uses up a number, so it must be called exactly once for each coefficient written.
  auto nextName = [&] { return name + "(" + std::to_string(++next) + ")"; };
  std::string estimation = wrapped(std::string(variables_->labelOrText(0).view()), t) + " = ";
  std::string terms;
  // A negative firstPdlTerm means there are no PDL terms, and then all terms are ordinary.
  const int32_t ordinaryEnd = firstPdlTerm >= 0 ? firstPdlTerm : termCount_;
  // The list position where ordinary regressors end: the start of the first PDL term, or the end
  // of the list when there is none.
  const int32_t lastMember = firstPdlTerm >= 0 && size_t(firstPdlTerm) < termStart.size()
                                 ? termStart[size_t(firstPdlTerm)]
                                 : variables_->count();
  bool first = true;
  // Term 0 is the dependent variable, already written to the left of the equals sign.
  for (int32_t i = 1; i < ordinaryEnd; ++i) {
    const uint32_t flags = termFlags[size_t(i)];
    const bool levels = (flags & panelterm::kLevels) != 0;
    // The single period term is written as one dummy per period, each with its own coefficient:
    // three periods use up three numbers. Without an index the term falls through to the member
    // loop below.
    if ((flags & panelterm::kPeriodConstant) != 0 && index_ != nullptr) {
      for (int32_t p = 0; p < index_->groupCount(2); ++p) {
        const std::string x = "@ISPERIOD(\"" + periodLabel(*index_, p) + "\")";
        // The two texts mark opposite cases. With transform 1, a term in levels is @LEV(X) in the
        // list and plain X in the equation; another term is plain X in the list and @DADJ(X) in
        // the equation.
        terms += (t != 0 && levels ? "@LEV(" + x + ")" : x) + " ";
        estimation += (first ? "" : " + ") + nextName() + "*" + (t != 0 && !levels ? wrapped(x, t) : x);
        first = false;
      }
      continue;
    }
    for (int32_t m = termStart[size_t(i)]; m < termStart[size_t(i) + 1] && m < lastMember; ++m) {
      const std::string x = parenthesized(panelwords::upper(std::string(variables_->labelOrText(m).view())));
      terms += (t != 0 && levels ? "@LEV(" + x + ")" : x) + " ";
      estimation += (first ? "" : " + ") + nextName();
      // The constant is its coefficient alone, C(1) and not C(1)*C, and it is never wrapped in a
      // transform.
      if (x != "C") estimation += "*" + (t != 0 && !levels ? wrapped(x, t) : x);
      first = false;
    }
  }
  // Copied before the PDL terms are appended, because the forecasting equation replaces them with
  // the written-out lags.
  std::string expanded = estimation;
  for (int32_t j = 1; j <= pdlCoefficients; ++j) {
    const std::string term = std::string("PDL0") + std::to_string(j);
    terms += term + " ";
    estimation += (first ? "" : " + ") + nextName() + "*" + term;
    first = false;
  }
  // Stays empty without ARMA terms, so adding it to the forecasting equation later changes
  // nothing.
  std::string bracket;
  if (armaStructure_ != nullptr && armaCoefficients_ > 0) {
    bracket = " + [";
    const std::vector<ARMAstruct::Term>& list = armaStructure_->terms();
    for (const ARMAstruct::Term& term : list) {
      const char* word = term.kind == ARMAstruct::Kind::kAR    ? "AR"
                         : term.kind == ARMAstruct::Kind::kSAR ? "SAR"
                         : term.kind == ARMAstruct::Kind::kMA  ? "MA"
                                                               : "SMA";
      const std::string text = std::string(word) + "(" + std::to_string(term.order) + ")";
      terms += text + " ";
      bracket += text + "=" + nextName() + ",";
    }
    // Each term leaves a comma behind it; the last one becomes the closing bracket, as in " +
    // [AR(1)=C(3),AR(2)=C(4)]".
    bracket.back() = ']';
    estimation += bracket;
  }
  std::optional<std::string> forecasting;
  if (pdl_ != nullptr && pdl_->count() > 0) {
    // Lag coefficients are numbered after all estimated ones. With two ordinary terms, three PDL
    // terms and one AR term, the first lag is C(7). The list of coefficient names is longer by
    // pdlLagTotal_ to make room for them.
    int32_t implied = next;
    for (int32_t e = 0; e < pdl_->count(); ++e) {
      terms += "@ ";
      const std::string series = panelwords::upper(pdl_->series(e));
      // The longest lag comes first and lag 0 is included: two lags of X give X(-2), X(-1) and X,
      // three coefficients in all.
      for (int32_t lag = pdl_->entry(e).lags; lag >= 0; --lag) {
        const std::string lagged = lag == 0 ? series : series + "(-" + std::to_string(lag) + ")";
        terms += lagged + " ";
        expanded += std::string(" + ") + name + "(" + std::to_string(++implied) + ")*" + lagged;
      }
    }
    // The bracket is reused as built, so an ARMA term has the same coefficient number in both
    // equations.
    forecasting = expanded + bracket;
  }
  // A list names its regressors: the output labels each coefficient by its
  // term, as it does an ordinary equation's; the implied PDL lags after
  // the "@" have no coefficient of their own.
  std::string labels;
  // For the terms "C X AR(1) @ Z(-1) Z" the labels become "C X AR(1)".
  for (size_t at = 0; at < terms.size();) {
    const size_t end = terms.find(' ', at);
    const std::string word = terms.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (word == "@") break;
    if (!word.empty()) labels += (labels.empty() ? "" : " ") + word;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  equation().setCoefficientLabels(labels.empty() ? coefficientText : labels);
  equation().setRegressorLabels(terms);
  equation().setRepresentation(false, estimation, forecasting);
}

void PanelHandler::buildExpressionRepresentation() {
  if (threadErrorPending()) return;
  const std::string& text = equation().specification();
  std::string labels;
  for (int32_t i = 0; i < derivativeCount(); ++i) labels += "C(" + std::to_string(i + 1) + ") ";
  // The bracket's AR coefficients follow, named as the bracket names them.
  if (armaStructure_ != nullptr)
    for (const ARMAstruct::CoefCell& cell : armaStructure_->coefficientList())
      labels += panelwords::upper(cell.text) + " ";
  equation().setCoefficientLabels(labels);
  // The forecasting text is a copy of its own, so that the effects bracket
  // can go into it alone.
  equation().setRepresentation(false, text, text);
}

// Works on the stored forecasting equation, so a representation must have been built before;
// without that text it does nothing.
void PanelHandler::addEffectsToRepresentation() {
  if (threadErrorPending()) return;
  const int32_t kind = settings.effectsKind;
  if (kind < 1 || kind > 8) return;
  const std::string* current = equation().forecastingEquation();
  if (current == nullptr) return;
  // A copy is taken because the representation that current points into is set anew at the end.
  const std::string text = *current;
  size_t cut = text.find('[');
  if (cut == std::string::npos) {
    cut = text.size();
  } else {
    while (cut > 0 && text[cut - 1] == ' ') --cut;
    // The plus sign before the ARMA bracket goes with the bracket, not with the part kept in
    // front. In "Y = C(1) + [AR(1)=C(2)]" the cut falls right after "C(1)".
    if (cut > 0 && text[cut - 1] == '+') --cut;
    while (cut > 0 && text[cut - 1] == ' ') --cut;
  }
  std::string out = text.substr(0, cut);
  const bool crossFixed = (settings.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool crossRandom = (settings.randomEffects & tscx::kCrossSectionBit) != 0;
  const bool periodFixed = (settings.fixedEffects & tscx::kPeriodBit) != 0;
  const bool periodRandom = (settings.randomEffects & tscx::kPeriodBit) != 0;
  const bool cross = crossFixed || crossRandom;
  const bool period = periodFixed || periodRandom;
  if (cross) {
    out += " + [CX";
    // When a dimension has both bits set, random wins over fixed.
    out += crossRandom ? "=R" : "=F";
    // With period effects to follow, the bracket is left open and the period part closes it,
    // giving " + [CX=F, PER=R]".
    if (!period) out += "]";
  }
  if (period) {
    out += cross ? ", PER=" : "+ [PER=";
    out += periodRandom ? "R]" : "F]";
  }
  // The ARMA bracket is put back after the effects: the example above with fixed cross-section
  // effects ends as "Y = C(1) + [CX=F] + [AR(1)=C(2)]".
  if (cut < text.size()) {
    std::string rest = text.substr(cut);
    size_t b = rest.find_first_not_of(' ');
    rest = b == std::string::npos ? std::string() : rest.substr(b);
    if (!rest.empty() && rest[0] == '+' && (rest.size() < 2 || rest[1] != ' ')) rest.insert(1, " ");
    out += " " + rest;
  }
  const std::string* estimation = equation().estimationEquation();
  // Both texts are set together, so the estimation equation is handed back unchanged; only the
  // forecasting text carries the effects.
  equation().setRepresentation(false, estimation != nullptr ? *estimation : text, out);
}

std::vector<std::string> PanelHandler::headerLines() const {
  return {"Periods included: " + std::to_string(periodCount),
          "Cross-sections included: " + std::to_string(sectionCount)};
}

void PanelHandler::writeEstimationHeader() {
  if (threadErrorPending()) return;
  if (checkOptions(true) == 0) return;
  EqEstimates* results = equation().estimates();
  if (results == nullptr) {
    equation().setEstimates(std::make_unique<EqEstimates>(&equation(), coefficientCount_, observations_));
    results = equation().estimates();
  }
  auto fresh = std::make_unique<TsCxEqEstimates>(&equation(), 0);
  // Pre-specified weights live in the panel estimates that are about to be replaced, so they must
  // be copied before the new object is handed over.
  if (settings.usePreSpecified != 0 && equation().panelEstimates() != nullptr)
    fresh->glsWeights.copyFrom(equation().panelEstimates()->glsWeights);
  fresh->crossSectionCount = sectionCount;
  fresh->periodCount = periodCount;
  using namespace tscxsettings;
  // Period labels are kept only when the estimation uses periods: fixed or random period effects,
  // period GLS, or differencing with period effects.
  if (index_ != nullptr && ((settings.fixedEffects & tscx::kPeriodBit) != 0 || hasPeriodGls(settings) ||
                            (settings.randomEffects & tscx::kPeriodBit) != 0 ||
                            isDifferencedWithPeriodEffects(settings))) {
    std::string labels;
    for (int32_t p = 0; p < index_->groupCount(2); ++p) labels += (p == 0 ? "" : " ") + periodLabel(*index_, p);
    fresh->periodList = labels;
  }
  // Ownership passes to the equation here and fresh is empty afterwards, so its fields must be
  // filled above this line.
  equation().setPanelEstimates(std::move(fresh));
  if (threadErrorPending()) return;
  // The panel's counts stand where an ordinary estimation counts its
  // observations.
  if (sample_ != nullptr) {
    std::array<vstring, 2> sampleLines;
    (void)sample_->reportAdjustedSample(sampleLines.data(), false);
    results->setReservedLine(0, std::string(sampleLines[0].view()));
  }
  const std::vector<std::string> counts = headerLines();
  results->setReservedLine(1, counts[0]);
  results->setReservedLine(2, counts[1]);
  const int32_t n = index_ != nullptr ? index_->observationCount() : observations_;
  // Balanced means that every section and period pair is observed: 10 sections over 5 periods need
  // 50 observations, and 48 make the panel unbalanced.
  const bool balanced = n == sectionCount * periodCount;
  std::vector<std::string> lines;
  lines.push_back(std::string("Total panel (") + (balanced ? "balanced" : "unbalanced") +
                  ") observations: " + std::to_string(n));
  if (equation().mainMethod() == method::kGmm)
    lines.push_back(TsCxEqSettings::gmmWeightingName(settings.gmmWeighting) + " instrument weighting matrix");
  // This line and the pre-specified one below exclude each other, since they test usePreSpecified
  // in opposite ways. ARMA terms or an expression select the iterative wording; modes 1 and 2
  // differ only there.
  if (hasGlsWeights(settings) && settings.usePreSpecified == 0) {
    const bool iterative = armaStructure_ != nullptr || isExpression_;
    switch (settings.iterationMode) {
      case 0:
        lines.push_back(iterative ? "Iterate coefficients after one-step weighting matrix"
                                  : "Linear estimation after one-step weighting matrix");
        break;
      case 1:
        lines.push_back(iterative ? "Simultaneous weighting matrix & coefficient iteration"
                                  : "Iterate weights to convergence");
        break;
      case 2:
        lines.push_back(iterative ? "Sequential weighting matrix & coefficient iteration"
                                  : "Iterate weights to convergence");
        break;
      default:
        lines.push_back(iterative ? "One-step final coefficients after one-step weighting matrix"
                                  : "Linear estimation after one-step weighting matrix");
        break;
    }
  }
  if (settings.usePreSpecified != 0)
    lines.push_back(std::string("Use pre-specified") +
                    (isRandomKind(settings)       ? " random component estimates"
                     : hasGlsWeights(settings)   ? " GLS weights"
                                                 : ""));
  if (isRandomKind(settings))
    lines.push_back(TsCxEqSettings::componentMethodName(settings.componentMethod) +
                    " estimator of component variances");
  if (settings.coefCovariance != 0)
    lines.push_back(TsCxEqSettings::coefCovarianceName(settings.coefCovariance) + " standard errors & covariance" +
                    (settings.dfCorrection != 0 ? " (d.f. corrected)" : " (no d.f. correction)"));
  for (const std::string& line : lines) results->addHeaderLine(line);
}

}  // namespace tamrix
