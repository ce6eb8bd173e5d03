// The likelihood object: its declaration, estimation, members and the
// dispatch of its views and procedures.

#include "estimation/logl/likelihood_object.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_texts.h"
#include "estimation/handlers/information_criteria.h"
#include "estimation/logl/logl_handler.h"
#include "estimation/optimizer/iteration_settings_scope.h"
#include "estimation/optimizer/ml_estimated_object.h"
#include "estimation/optimizer/ml_option_words.h"
#include "lang/command/command_processor.h"
#include "lang/command/copy_command.h"
#include "lang/command/declarations.h"
#include "lang/command/declared_object.h"
#include "objects/keywords/logl_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/keywords/text_member_codes.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

namespace lc = loglcommand;

// Member codes.

void declareLogl(CommandProcessor&, const DeclarationRequest& request) {
  (void)declareNamedObject<MLEobject>(request, [] { return new MLEobject(); });
}

object* readLogl(diskBuffer& buffer, int32_t variant) { return MLEobject::constructFromRecord(buffer, variant); }

// The last matching word wins, so B followed by R gives Newton. Without either the method is
// Marquardt; the match is exact and in upper case.
int32_t methodOfOptions(const std::vector<std::string>& words) {
  int32_t method = loglmethod::kMarquardt;
  for (const std::string& w : words) {
    if (w == "B") method = loglmethod::kBHHH;
    if (w == "R") method = loglmethod::kNewton;
  }
  return method;
}

// Searching backwards from position 0 tests the start of the word only, so any word beginning with
// DERIV=F counts.
bool forwardOfOptions(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.rfind("DERIV=F", 0) == 0; });
}

}  // namespace

// An unknown code gives an empty text rather than null, so the result can be printed without a
// test.
const char* loglMethodName(int32_t method) {
  switch (method) {
    case loglmethod::kMarquardt: return "Marquardt";
    case loglmethod::kBHHH: return "BHHH";
    case loglmethod::kNewton: return "Newton-Raphson";
    default: return "";
  }
}

MLEobject::MLEobject() = default;
MLEobject::~MLEobject() = default;

int32_t MLEobject::typeCode() const { return typecode::kLogLikelihood; }

// An error that is already pending is left in place, so the first cause is the one reported.
bool MLEobject::requireEstimates() const {
  if (estimated) return true;
  if (!threadErrorPending()) threadErrorSetWithTexts(kLoglNotEstimatedError, vstring("Likelihood object"), vstring());
  return false;
}

// Asking has an effect: without estimates the answer is false and an error is left pending.
bool MLEobject::canMakeModel() const { return requireEstimates(); }

void MLEobject::clearEstimates() { clearSharedEstimates(); }

// The equation flag is not among what copySharedTo is relied on for, so it is copied here. A copy
// with estimates is set to open on its output. The unique pointer frees the copy on an early
// return; after release it is in the hands of storeNamedCopy.
nobject* MLEobject::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto target = std::make_unique<MLEobject>();
  copySharedTo(*target);
  target->byEquation = byEquation;
  if (estimated && target->header() != nullptr) target->header()->lastViewCode = lc::kOutput;
  if (threadErrorPending()) return nullptr;
  return storeNamedCopy(*this, target.release(), name);
}

// The counterpart of choicesOfOptions. Defaults write no word: Marquardt without forward
// derivatives and with blank limits gives an empty list, while BHHH with forward derivatives gives
// B and DERIV=F. Blank texts are left out, so no empty setting is stored.
std::vector<std::string> MLEobject::optionWordsOf(const LoglEstimateChoices& choices) {
  std::vector<std::string> words;
  if (choices.method == loglmethod::kBHHH) words.emplace_back("B");
  if (choices.method == loglmethod::kNewton) words.emplace_back("R");
  if (choices.forwardDerivatives) words.emplace_back("DERIV=F");
  const std::string m(trimmedView(choices.maxIterationsText, BlankSet::kSpaceTab));
  const std::string c(trimmedView(choices.convergenceText, BlankSet::kSpaceTab));
  if (!m.empty()) words.push_back(optionSettingText("M", m));
  if (!c.empty()) words.push_back(optionSettingText("C", c));
  return words;
}

// When a setting is repeated the last one that is not empty wins, as it does for the method.
LoglEstimateChoices MLEobject::choicesOfOptions() const {
  LoglEstimateChoices c;
  c.sampleText = sampleText;
  c.method = methodOfOptions(options);
  c.forwardDerivatives = forwardOfOptions(options);
  for (const std::string& w : options) {
    if (const std::string_view v = settingValue(w, {"M"_option}); !v.empty()) c.maxIterationsText = v;
    if (const std::string_view v = settingValue(w, {"C"_option}); !v.empty()) c.convergenceText = v;
  }
  return c;
}

// Old estimates are cleared before the steps that can fail, so a failed run does not leave them
// beside the new options. Results are filled only after the maximization and a last evaluation
// have passed without an error.
void MLEobject::estimate(std::span<const vstring> optionWords, const std::string& sample) {
  if (threadErrorPending()) return;
  syncFromWindow();
  clearEstimates();
  touch();
  options = storedOptionWords(optionWords);
  method = methodOfOptions(options);
  EstimationControlOptions control;
  std::string pageSample;
  if (!startEstimate(*this, sample, control, pageSample)) return;
  // A named object, so that it lasts until this method returns and covers the maximization below.
  IterationSettingsScope iterationSettings(estimationGlobals().convergence, estimationGlobals().maxIterations);

  LoglHandler handler(*this);
  if (!handler.prepare(pageSample)) return;
  // Marquardt and BHHH share the outer product here; they differ in the flag given to maximize,
  // which is false for Marquardt alone.
  handler.curvature = method == loglmethod::kNewton ? ContributionLikelihood::Curvature::kHessian
                                                   : ContributionLikelihood::Curvature::kOuterProduct;
  // Both are needed: the DERIV=F option has no effect when the control's derivative setting is 0.
  handler.forwardDifferences = control.derivativesSpeed != 0 && forwardOfOptions(options);
  // A likelihood that cannot be evaluated at the start is the user's to
  // mend: the error names the series and the observation.
  std::vector<double> first;
  if (!handler.contributions(handler.coefficients, first)) return;
  // Copied before maximize, since handler.coefficients holds the estimates afterwards.
  startValues = handler.coefficients;

  (void)handler.maximize(method != loglmethod::kMarquardt);
  // The return value of maximize is dropped, so a run that ends with no pending error goes on to
  // be stored.
  if (threadErrorPending()) return;

  const std::vector<double> theta = handler.coefficients;
  std::vector<double> final;
  // The contributions are evaluated again at the estimates, and their sum is the log likelihood
  // reported.
  if (!handler.contributions(theta, final)) return;
  double logL = 0.0;
  for (const double v : final) logL += v;
  // Comes after the last evaluation that can fail, so an earlier return leaves the coefficients
  // unkept.
  handler.keepCoefficients();

  const int32_t k = static_cast<int32_t>(theta.size());
  const double n = handler.observationCount();
  results.names = handler.coefficientNames();
  results.values = theta;
  // The covariance is a packed triangle: 3 coefficients take 3 x 4 / 2 = 6 elements. If the
  // handler supplied fewer, the resize fills the rest with NA, so readers find the full length.
  const size_t packed = static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2;
  results.covariance = handler.coefCovariance;
  results.covariance.resize(packed, NA);
  SummaryStatList& s = results.statistics;
  s.setValue(logL, summarystat::kLogLikelihood);
  s.setValue(logL / n, summarystat::kAverageLogLikelihood);
  s.setValue(k, summarystat::kCoefficientCount);
  s.setValue(n, summarystat::kObservations);
  // The criteria take the total log likelihood, not the average stored above.
  s.setValue(akaikeCriterion(logL, k, n), summarystat::kAic);
  s.setValue(schwarzCriterion(logL, k, n), summarystat::kSchwarz);
  s.setValue(hannanQuinnCriterion(logL, k, n), summarystat::kHannanQuinn);
  observations = handler.observationCount();
  byEquation = handler.specification().byEquation;
  // Called once results, observations and the equation flag are set, so that closing works on a
  // complete estimate.
  closeEstimate(*this, *handler.estimationSample(), handler.messages, control.displaySettings != 0,
                lc::kOutput);
}

std::string MLEobject::estimationCommand() const { return mlCommandText(options); }

// Longer names come first because a short one can be part of a long one: BC(1) precedes C(1), so
// replacing in this order does not break it. The stable sort keeps names of equal length in the
// order of the estimates.
std::vector<CoefficientReference> MLEobject::substitutionReferences() const {
  std::vector<CoefficientReference> references;
  for (int32_t i = 0; i < results.count(); ++i)
    references.push_back({results.names[static_cast<size_t>(i)], results.values[static_cast<size_t>(i)]});
  std::stable_sort(references.begin(), references.end(), [](const CoefficientReference& a, const CoefficientReference& b) {
    return a.name.size() > b.name.size();
  });
  return references;
}

void MLEobject::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                   int32_t code) {
  if (threadErrorPending()) return;
  // These members go to the base class before the test for estimates, so that test does not stop
  // them on an object not yet estimated.
  if (code >= textmember::kLineCount || isCommonMember(code)) {
    RPNModel::evaluateDataMember(result, word, arguments, code);
    return;
  }
  // The estimation texts are tried first, then the numeric results; a code that neither takes
  // falls through to the base class.
  if (!requireEstimates() || evaluateEstimationText(*this, result, code)) return;
  if (!evaluateResultsMember(result, results, code, word, arguments, nameTempString()))
    RPNModel::evaluateDataMember(result, word, arguments, code);
}

// Views that take options or arguments are built here with empty ones. Codes passed to the base
// class return at once, so the view code is set below only on views built in this class.
viewObject* MLEobject::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  // A window opens an object without estimates on its specification.
  if (code == lc::kSpecification || (code == lc::kOutput && !estimated))
    return RPNModel::runView(lc::kSpecification, flags);
  viewObject* view = nullptr;
  switch (code) {
    case lc::kOutput: view = estimationOutputTable().release(); break;
    case lc::kCoefficientCovariance: view = covarianceView(); break;
    case lc::kCheckDerivatives: view = derivativeCheckView(); break;
    case lc::kGradients: view = gradientView({}); break;
    case lc::kEllipse: view = confidenceEllipse(vstring(), {}); break;
    default: return RPNModel::runView(code, flags);
  }
  if (view != nullptr) view->setViewCode(code);
  return view;
}

// Null is the normal result of a procedure that makes no view, so a caller must look at the
// pending error to tell a failure.
viewObject* MLEobject::runProc(int32_t code, std::span<const vstring> procOptions, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  // The code is recorded before the view is built, so it stays even if building gives null. The
  // Wald test records the output view in place of its own, and the ellipse records nothing.
  auto remember = [&](int32_t view) {
    if (header() != nullptr) header()->lastViewCode = static_cast<uint8_t>(view);
  };
  switch (code) {
    case lc::kEstimate:
      if (asksForPrompt(procOptions)) {
        (void)estimationDialog();
        return nullptr;
      }
      estimate(procOptions);
      return nullptr;
    case lc::kAppend:
      appendSpecificationLine(*this, arguments);
      // The estimates belong to the specification as it was before the line was added, so they are
      // dropped.
      clearEstimates();
      return nullptr;
    case lc::kMakeGradients: makeGradients(std::string(arguments.view()), procOptions); return nullptr;
    // An argument takes precedence over an option word. With neither, the empty argument is passed
    // on.
    case lc::kMakeModel:
      // The name comes in parentheses (an option word) or as the argument.
      makeLoglModel(!arguments.isEmpty() || procOptions.empty() ? arguments : procOptions.front());
      return nullptr;
    case lc::kUpdateCoefficients: updateCoefficientVectors(); return nullptr;
    case lc::kWald: remember(lc::kOutput); return waldTest(std::string(arguments.view()));
    case lc::kEllipse: return confidenceEllipse(arguments, procOptions);
    case lc::kGradients: remember(lc::kGradients); return gradientView(procOptions);
    case lc::kOutput: remember(code); return estimationOutputTable().release();
    case lc::kCoefficientCovariance: remember(code); return covarianceView();
    case lc::kCheckDerivatives: remember(code); return derivativeCheckView();
    default: return RPNModel::runProc(code, procOptions, arguments);
  }
}

// Ties the class to its two ways in: the creator serves declarations in commands, and the reader
// rebuilds objects from records of kRecordType.
void registerLikelihoodCommands() {
  (void)installDeclarationCreator(decltype_::kLogL, declareLogl);
  (void)recordtype::registerRecordReader(MLEobject::kRecordType, readLogl);
}

}  // namespace tamrix
