/*
 * Builds the views of an equation and routes view codes to whatever draws them. runView is the way
 * in: it answers a few codes with builders of its own, refuses some codes that do not suit the
 * estimation method, and passes the rest to another subsystem through entryOfView or down to
 * nobject::runView. Without estimates covarianceTable and residualTable set a thread error and
 * return null, while representationsView still gives a text with a notice. A thread error that is
 * already pending stops runView and both table builders before they touch the estimates.
 */
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_output.h"
#include "objects/keywords/equation_test_codes.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "output/table/matrix_tables.h"
#include "output/table/resid_table.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr const char* kRule = "=========================";

void line(TextObject& text, const std::string& s) { text.appendLine(std::string_view(s)); }

// The view of another subsystem that a view code reaches; kCount for the
// equation's own views.
ViewEntry entryOfView(int32_t code) {
  // The entry picks only the subsystem; the code itself travels on in the ViewEntryCall, so codes
  // that share an entry can still be told apart there. A code missing from this list falls to
  // kCount, which runView takes as the sign to try nobject::runView.
  switch (code) {
    case eqview::kResidualGraph:
    case eqview::kPredict:
    case eqview::kStandardizedResidualGraph: return ViewEntry::kEquationResidualGraph;
    case eqview::kCorrelogram:
    case eqview::kSquaredCorrelogram: return ViewEntry::kEquationCorrelogram;
    case eqview::kHistogram: return ViewEntry::kEquationHistogram;
    // These two, and kFactorBreak below, get the answer for ordinary methods; runView overrides it
    // when the method is instrumental.
    case eqtest::kOmitted:
    case eqtest::kRedundant: return ViewEntry::kEquationVariableTests;
    case eqtest::kReset:
    case eqtest::kChow:
    case eqtest::kChowForecast:
    case eqtest::kSerialCorrelation:
    case eqtest::kArch:
    case eqtest::kWhite:
    case eqtest::kHeteroskedasticity:
    case eqtest::kRecursive:
    case eqtest::kUnknownBreak:
    case eqtest::kFactorBreak:
    case eqtest::kCointegration: return ViewEntry::kEquationSpecificationTests;
    case eqtest::kOrthogonality:
    case eqtest::kEndogeneity:
    case eqtest::kInstrumentSummary:
    case eqtest::kInstrumentBreak:
    case eqtest::kWeakInstruments: return ViewEntry::kEquationInstrumentTests;
    case eqview::kEllipse: return ViewEntry::kEquationEllipse;
    case eqview::kEffects:
    case eqview::kPanelView:
    case eqview::kFixedEffectsTest:
    case eqview::kRandomEffectsHausman: return ViewEntry::kEquationPanelView;
    case eqview::kGarchVariance:
    case eqview::kMeans:
    case eqview::kArmaStructure:
    case eqview::kChoiceView:
    case eqview::kDependentFrequencies:
    case eqview::kGoodnessOfFit:
    case eqview::kGradientSheet:
    case eqview::kGradientGraph:
    case eqview::kDerivativeSheet:
    case eqview::kDerivativeGraph:
    case eqview::kGradientTable:
    case eqview::kDerivativeTable:
    case eqview::kGradientSave:
    case eqview::kDerivativeSave:
    case eqview::kGarchVarianceOnly:
    case eqview::kQuantileSlopes:
    case eqview::kQuantileSymmetry:
    case eqview::kQuantileProcess:
    case eqview::kScaledCoefficients:
    case eqview::kVarianceInflation:
    case eqview::kInfluenceStatistics:
    case eqview::kInfluenceBetas:
    case eqview::kConfidenceIntervals:
    case eqview::kVarianceDecomposition: return ViewEntry::kEquationMethodView;
    default: return ViewEntry::kCount;
  }
}

}  // namespace

// Sections are appended in a fixed order, and one whose source text is absent is left out with its
// heading. The unique_ptr owns the text until release() hands it to the caller, so an exit by
// exception does not leak it.
TextObject* Equation::representationsView() const {
  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(5000));
  if (text == nullptr) return nullptr;
  if (!estimated_) {
    line(*text, "Equation does not have estimates");
    line(*text, "");
  }
  // With no specification the text ends here: empty for an estimated equation, otherwise holding
  // just the notice.
  if (specification_.empty()) return text.release();
  line(*text, "Estimation Command:");
  line(*text, kRule);
  std::string part = specification_;
  // The branches exclude one another, so at most one of them changes the specification. The
  // stepwise list replaces it, in upper case, while the others append: "Y C X" with the
  // instruments "C Z" becomes "Y C X @ C Z".
  if (mainMethod_ == method::kStepls && stepwiseList_) {
    part = asciiUpperCopy(*stepwiseList_);
  } else if (isInstrumentalMethod(mainMethod_) && instrumentSpec_) {
    part += " @ " + *instrumentSpec_;
  } else if (mainMethod_ == method::kArch && varianceSpec_ && !varianceSpec_->empty()) {
    part += " @ " + *varianceSpec_;
  } else if (mainMethod_ == method::kCointreg && trendSpec_ && !trendSpec_->empty()) {
    part += " @DETERM " + *trendSpec_;
  }
  line(*text, methodWithOptions() + " " + part);
  const std::string* estimation = estimationEquation();
  if (estimation != nullptr) {
    line(*text, "");
    line(*text, "Estimation Equation:");
    line(*text, kRule);
    if (mainMethod_ == method::kCensored || mainMethod_ == method::kOrdered ||
        mainMethod_ == method::kBinary || mainMethod_ == method::kGlm) {
      // For these methods the left side is rewritten as an index name, with the dependent name cut
      // to 12 characters: for the dependent Y, "Y = C(1) + C(2)*X" shows as "I_Y = C(1) + C(2)*X".
      // An equation without "=" is taken whole as the right side.
      const size_t eq = estimation->find('=');
      line(*text, "I_" + dependentName().substr(0, 12) + " = " +
                      (eq == std::string::npos ? *estimation
                                               : trimmedText(std::string_view(*estimation).substr(eq + 1),
                                                             BlankSet::kSpaceTabLine)));
    } else {
      line(*text, *estimation);
    }
  }
  const std::string* forecasting = forecastingEquation();
  // The forecasting equation is shown only when it adds something, that is when it differs from
  // the estimation equation or there is none.
  if (forecasting != nullptr && (estimation == nullptr || *forecasting != *estimation)) {
    line(*text, "");
    line(*text, "Forecasting Equation:");
    line(*text, kRule);
    line(*text, *forecasting);
  }
  if (seriesFormula_) {
    line(*text, "");
    line(*text, "Substituted Series Formula:");
    line(*text, kRule);
    line(*text, *seriesFormula_);
  }
  if (forecasting != nullptr && estimated_) {
    // substitutedCoefficientsText is not const because it puts the estimates into the workfile's
    // coefficient objects while it builds the text. It restores the old values before it returns,
    // which is what lets a const view call it.
    auto* self = const_cast<Equation*>(this);
    line(*text, "");
    line(*text, "Substituted Coefficients:");
    line(*text, kRule);
    line(*text, self->substitutedCoefficientsText(false, false));
    if (seriesFormula_) {
      line(*text, "");
      line(*text, self->substitutedCoefficientsText(true, false));
    }
  }
  return text.release();
}

// Rows and columns carry the same label string, made from the regressor labels, or the coefficient
// labels when there are none, followed by the trailing labels. The number of labels is not
// compared with the number of coefficients here.
CovarianceTable* Equation::covarianceTable() const {
  if (threadErrorPending()) return nullptr;
  if (!estimated_ || estimates_ == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  std::string labels;
  const std::string source = regressorLabels_ ? *regressorLabels_ : coefficientLabels_.value_or("");
  std::vector<std::string> tokens = labelTokens(source);
  if (trailingLabels_) {
    for (const std::string& t : labelTokens(*trailingLabels_)) tokens.push_back(t);
  }
  for (const std::string& t : tokens) {
    // A "*" token names no coefficient, so it is dropped; keeping it would shift the later labels
    // against the matrix.
    if (t != "*") labels += t + " ";
  }
  const int32_t k = estimates_->coefficientCount();
  // Stored by rows: element (i, j) is at i * k + j, so with k = 3 the element (1, 2) is at 5. The
  // cast makes the product size_t arithmetic rather than 32-bit.
  std::vector<double> values(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j < k; ++j) values[static_cast<size_t>(i) * k + j] = estimates_->covariance(i, j);
  }
  return new CovarianceTable(k, k, std::move(values), labels, labels, "Coefficient Covariance Matrix");
}

// The values are fetched for the current page, whose range goes to the table with them. A missing
// page or a failed fetch gives null, and no error is set here for either.
viewObject* Equation::residualTable() {
  if (threadErrorPending()) return nullptr;
  if (!estimated_ || estimates_ == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  ResidTable::Values values;
  if (!fetchResiduals(values.residuals, &values.included, &values.actual)) return nullptr;
  // A weighted estimation draws no band: its S.E. is of the weighted fit.
  values.bandWidth = estimates_->unweightedStatistics() != nullptr
                         ? 0.0
                         : estimates_->statistics().getValue(summarystat::kStandardError);
  return new ResidTable(std::move(values), page->range());
}

viewObject* Equation::runView(int32_t code, int32_t flags) {
  // A negative code asks for the view shown last, as the object header recorded it; an equation
  // without a header falls back to code 0.
  if (code < 0) code = header() != nullptr ? header()->lastViewCode : 0;
  if (threadErrorPending()) return nullptr;
  switch (code) {
    case eqview::kRepresentations: return representationsView();
    case eqview::kOutput: {
      int32_t counter = 0;
      return outputTableTrimmed(*this, nullptr, counter);
    }
    case eqview::kCovariance: return covarianceTable();
    case eqview::kResidualTable: return residualTable();
    case eqview::kWald: return waldView(std::string());
    default: break;
  }
  // The method tests must come before the dispatch below, which looks at the code alone. kArchView
  // has no entry in entryOfView, so for an ARCH equation it goes on to nobject::runView.
  if ((code == eqview::kGarchVariance || code == eqview::kArchView || code == eqview::kGarchVarianceOnly) &&
      mainMethod_ != method::kArch) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  // Both views are open to binary equations; besides those, kMeans admits censored ones and
  // kChoiceView ordered ones.
  if ((code == eqview::kMeans || code == eqview::kChoiceView) && mainMethod_ != method::kBinary &&
      !(code == eqview::kMeans && mainMethod_ == method::kCensored) &&
      !(code == eqview::kChoiceView && mainMethod_ == method::kOrdered)) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  if (code == eqtest::kWeakInstruments && mainMethod_ != method::kTsls && mainMethod_ != method::kGmm &&
      mainMethod_ != method::kLiml) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  ViewEntry entry = entryOfView(code);
  // Instrumental methods have their own forms of these tests.
  if ((code == eqtest::kOmitted || code == eqtest::kRedundant || code == eqtest::kFactorBreak) &&
      isInstrumentalMethod(mainMethod_))
    entry = ViewEntry::kEquationInstrumentTests;
  if (entry != ViewEntry::kCount) {
    ViewEntryCall call;
    call.object = this;
    call.code = code;
    return runViewEntry(entry, call);
  }
  return nobject::runView(code, flags);
}

}  // namespace tamrix
