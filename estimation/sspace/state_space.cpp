// The state-space object: its declaration, estimation, members and the
// dispatch of its views and procedures.

#include "estimation/sspace/state_space.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/information_criteria.h"
#include "estimation/optimizer/iteration_settings_scope.h"
#include "estimation/optimizer/ml_estimated_object.h"
#include "estimation/optimizer/ml_option_words.h"
#include "estimation/optimizer/specification_error.h"
#include "estimation/sspace/sspace_handler.h"
#include "estimation/sspace/sspace_series.h"
#include "lang/command/command_processor.h"
#include "lang/command/copy_command.h"
#include "lang/command/declarations.h"
#include "lang/command/declared_object.h"
#include "objects/date_base.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/sspace_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/keywords/text_member_codes.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

namespace ssc = sspacecommand;

// Hands declareNamedObject a factory instead of a finished object, so the construction is left to
// that call. The returned value is dropped; nothing here needs the new object.
void declareStateSpace(CommandProcessor&, const DeclarationRequest& request) {
  (void)declareNamedObject<StateSpace>(request, [] { return new StateSpace(); });
}

// Serves both record types that registerStateSpaceCommands installs; the variant is passed through
// untouched, so telling the layouts apart is left to constructFromRecord.
object* readStateSpace(diskBuffer& buffer, int32_t variant) { return StateSpace::constructFromRecord(buffer, variant); }

// What a filter or smoother member reports at one observation.
enum class Shape { kStates, kSignals, kStateCov, kSignalCov, kGain, kCross };

// Ties a member's word to the shape of its value at one observation; evaluateDataMember derives
// every dimension from the shape and passes the word on to filterMemberAt.
struct FilterMember {
  const char* word;
  Shape shape;
};

// Words are stored in upper case without the leading '@', because evaluateDataMember normalises
// the request that way and compares whole words, so PRED_ERR does not catch PRED_ERRCOV. The
// prefix matters too: a word starting with SM_ makes the smoother run, so a new smoother member
// must carry it.
constexpr FilterMember kFilterMembers[] = {
    {"PRED_SIGNAL", Shape::kSignals},       {"PRED_SIGNALCOV", Shape::kSignalCov},
    {"PRED_SIGNALSE", Shape::kSignals},     {"PRED_ERRCOV", Shape::kSignalCov},
    {"PRED_ERRCOVINV", Shape::kSignalCov},  {"PRED_ERR", Shape::kSignals},
    {"PRED_ERRSE", Shape::kSignals},        {"PRED_ERRSTD", Shape::kSignals},
    {"CURR_ERR", Shape::kSignals},          {"CURR_GAIN", Shape::kGain},
    {"PRED_STATEERR", Shape::kStates},      {"CURR_STATE", Shape::kStates},
    {"CURR_STATECOV", Shape::kStateCov},    {"CURR_STATESE", Shape::kStates},
    {"PRED_STATE", Shape::kStates},         {"PRED_STATECOV", Shape::kStateCov},
    {"PRED_STATESE", Shape::kStates},       {"SM_R", Shape::kStates},
    {"SM_E", Shape::kSignals},              {"SM_N", Shape::kStateCov},
    {"SM_D", Shape::kSignalCov},            {"SM_DERIV", Shape::kStates},
    {"SM_SIGNAL", Shape::kSignals},         {"SM_SIGNALCOV", Shape::kSignalCov},
    {"SM_SIGNALSE", Shape::kSignals},       {"SM_SIGNALERR", Shape::kSignals},
    {"SM_SIGNALERRCOV", Shape::kSignalCov}, {"SM_SIGNALERRSE", Shape::kSignals},
    {"SM_SIGNALERRSTD", Shape::kSignals},   {"SM_STATE", Shape::kStates},
    {"SM_STATECOV", Shape::kStateCov},      {"SM_STATESE", Shape::kStates},
    {"SM_STATEERR", Shape::kStates},        {"SM_STATEERRCOV", Shape::kStateCov},
    {"SM_STATEERRSE", Shape::kStates},      {"SM_STATEERRSTD", Shape::kStates},
    {"SM_CROSSERRCOV", Shape::kCross},
};

using Vec = std::vector<double>;

// Takes over ownership of the value. The result is reset first, so nothing of an earlier answer
// survives beside the new object, and it is marked valid last.
void setObject(MemberValue& result, std::unique_ptr<object> value) {
  result.reset();
  result.value = std::move(value);
  result.valid = true;
}

}  // namespace

// The handler must already have run, since the log likelihood is read from its filter results.
// Both estimate and the fixed-matrix branch of evaluateDataMember fill their statistics here,
// which keeps the two sets of keys identical. A model without coefficients simply enters the
// criteria with k = 0.
void setFilterStatistics(SummaryStatList& s, const SspaceHandler& handler) {
  const double logL = handler.filter().logLikelihood;
  const double n = handler.observationCount();
  const double k = static_cast<double>(handler.coefficientNames().size());
  s.setValue(logL, summarystat::kLogLikelihood);
  s.setValue(k, summarystat::kCoefficientCount);
  s.setValue(n, summarystat::kObservations);
  s.setValue(akaikeCriterion(logL, k, n), summarystat::kAic);
  s.setValue(schwarzCriterion(logL, k, n), summarystat::kSchwarz);
  s.setValue(hannanQuinnCriterion(logL, k, n), summarystat::kHannanQuinn);
  // Its signals are the equations a multi-equation object counts (@NEQN).
  s.setValue(static_cast<double>(handler.signalNames().size()), sysmember::kEquationCount);
}

StateSpace::StateSpace() = default;
StateSpace::~StateSpace() = default;

int32_t StateSpace::typeCode() const { return typecode::kStateSpace; }

// An error that is already pending is kept, so the first cause is the one reported; the answer is
// false either way.
bool StateSpace::requireEstimates() const {
  if (estimated) return true;
  if (!threadErrorPending()) threadErrorSetWithTexts(kSspaceNotEstimatedError, vstring("State space"), vstring());
  return false;
}

// The two counts belong to this class and are not part of the shared estimates, so they are zeroed
// separately; a new result field of this class needs the same treatment here and in copy.
void StateSpace::clearEstimates() {
  clearSharedEstimates();
  validObservations = 0;
  diffusePriors = 0;
}

// The target stays in a unique_ptr until storeNamedCopy receives it, so an error raised while
// copying destroys the half-filled object. Returns null whenever an error is pending.
nobject* StateSpace::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto target = std::make_unique<StateSpace>();
  copySharedTo(*target);
  target->validObservations = validObservations;
  target->diffusePriors = diffusePriors;
  // A copy that carries estimates has the output recorded as its last view; one without estimates
  // keeps whatever its header holds.
  if (estimated && target->header() != nullptr) target->header()->lastViewCode = ssc::kOutput;
  if (threadErrorPending()) return nullptr;
  return storeNamedCopy(*this, target.release(), name);
}

// Runs in stages: prepare the handler, test the starting point, maximise, filter once more at the
// final coefficients, then store. The results, counts and statistics are written only after that
// last filter run succeeds, so an early return leaves them cleared and not half filled.
void StateSpace::estimate(std::span<const vstring> optionWords, const std::string& sample) {
  if (threadErrorPending()) return;
  syncFromWindow();
  // Done before any step that can fail, so a failed estimation cannot leave the previous estimates
  // standing beside the new options.
  clearEstimates();
  touch();
  options = storedOptionWords(optionWords);
  // The exact word "B" anywhere among the stored words selects BHHH; without it the method is
  // Marquardt. The search uses the stored form of the words, so it must follow storedOptionWords.
  method = std::find(options.begin(), options.end(), "B") != options.end() ? sspacemethod::kBHHH
                                                                           : sspacemethod::kMarquardt;
  EstimationControlOptions control;
  std::string pageSample;
  if (!startEstimate(*this, sample, control, pageSample)) return;
  // Must be a named local: it has to last through maximize, and an unnamed temporary would be
  // destroyed at the end of this line.
  IterationSettingsScope iterationSettings(estimationGlobals().convergence, estimationGlobals().maxIterations);

  SspaceHandler handler(*this);
  if (!handler.prepare(pageSample)) return;
  // Set for both methods; the choice between them reaches the optimizer only through the flag
  // given to maximize.
  handler.curvature = ContributionLikelihood::Curvature::kOuterProduct;
  // One trial evaluation at the starting coefficients. Its values are not used afterwards; what
  // counts is that the call succeeds before any iteration starts.
  std::vector<double> first;
  if (!handler.contributions(handler.coefficients, first)) return;
  // Saved before maximize runs, because handler.coefficients is read again afterwards as the final
  // point.
  startValues = handler.coefficients;
  const int32_t k = static_cast<int32_t>(handler.coefficients.size());
  // With no coefficients there is nothing to maximise, yet the filter run below still takes place
  // and the statistics are still filled.
  if (k > 0) {
    (void)handler.maximize(method == sspacemethod::kBHHH);
    // Only a pending error stops the estimation here; the return value of maximize is not
    // consulted, so the coefficients it leaves behind go on to the final run.
    if (threadErrorPending()) return;
  }
  // The filter is run again at the final coefficients, without the smoother, so that the
  // likelihood and the counts read below belong to the same point as the reported values.
  const std::vector<double> theta = handler.coefficients;
  if (!handler.run(theta, false)) return;
  handler.keepCoefficients();

  results.names = handler.coefficientNames();
  results.values = theta;
  results.covariance = handler.coefCovariance;
  // The covariance is a packed triangle of k(k+1)/2 elements, 6 for k = 3. Entries the handler did
  // not supply become NA, while those present are kept. The product is formed in size_t so it
  // cannot overflow int32_t.
  results.covariance.resize(static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2, NA);
  setFilterStatistics(results.statistics, handler);
  observations = handler.observationCount();
  validObservations = handler.validObservations();
  diffusePriors = handler.filter().diffuseStates;
  // Iteration messages and the settings display make sense only if something was maximised, so
  // both are suppressed when k is 0.
  closeEstimate(*this, *handler.estimationSample(), k > 0 ? handler.messages : std::vector<std::string>{},
                control.displaySettings != 0 && k > 0, ssc::kOutput);
}

// Builds a new handler on each call and gives it to the caller. An estimated object is run over
// its stored sample text at its stored coefficients; one without estimates can be run only if its
// lines name no coefficients. Null means failure, and callers return at once.
std::unique_ptr<SspaceHandler> StateSpace::resultsHandler(ResultsRun run) {
  if (threadErrorPending()) return nullptr;
  syncFromWindow();
  auto handler = std::make_unique<SspaceHandler>(*this);
  if (!handler->prepare(estimated ? sampleText : std::string())) return nullptr;
  if (estimated) {
    // The stored values are handed over by position, so the names must agree in order as well as
    // in content: C(1), C(2) against C(2), C(1) is refused. This catches lines that were changed
    // after the estimation.
    if (handler->coefficientNames() != results.names) {
      (void)invalidSpecification("the lines name other coefficients than the estimates");
      return nullptr;
    }
    handler->coefficients = results.values;
  } else if (!handler->coefficientNames().empty()) {
    (void)requireEstimates();
    // requireEstimates is called just above for its error alone; in this branch it cannot return
    // true.
    return nullptr;
  }
  // A likelihood run keeps totals only, which is enough for setFilterStatistics. The filter and
  // smoother runs keep every period, which the members read at single observations depend on.
  if (!handler->run(handler->coefficients, run == ResultsRun::kSmoother,
                    run == ResultsRun::kLikelihood ? KalmanKeep::kTotal : KalmanKeep::kPeriods))
    return nullptr;
  return handler;
}

std::string StateSpace::estimationCommand() const { return mlCommandText(options); }

// The branches go from those that run the filter themselves to those that read stored estimates,
// and each returns once it has answered or failed. Their order matters: the signal statistics must
// be caught before the general results lookup at the end.
void StateSpace::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments, int32_t code) {
  if (threadErrorPending()) return;
  // Codes from kLineCount upwards and the common members go to the base class before anything is
  // run, so they can be asked for without estimates.
  if (code >= textmember::kLineCount || isCommonMember(code)) {
    RPNModel::evaluateDataMember(result, word, arguments, code);
    return;
  }
  // All filter and smoother members share this one code, so the word decides which is meant:
  // "@pred_err" is looked up as PRED_ERR, and a word outside the table falls to the base class.
  if (code == sspacemember::kFilterOutput) {
    std::string name = asciiUpperCopy(word.view());
    if (!name.empty() && name[0] == '@') name.erase(0, 1);
    const FilterMember* member = nullptr;
    for (const FilterMember& f : kFilterMembers)
      if (name == f.word) member = &f;
    if (member == nullptr) {
      RPNModel::evaluateDataMember(result, word, arguments, code);
      return;
    }
    // The smoother runs for the smoother's members only.
    std::unique_ptr<SspaceHandler> h =
        resultsHandler(name.starts_with("SM_") ? ResultsRun::kSmoother : ResultsRun::kFilter);
    if (h == nullptr) return;
    const int32_t n = h->observationCount();
    const int32_t p = h->system().p, m = h->system().m;
    int32_t rows = 0, columns = 0;
    bool symmetric = false;
    // Covariances are square and marked symmetric, so only one triangle is returned. kGain and
    // kCross use the same two dimensions in opposite order.
    switch (member->shape) {
      case Shape::kStates: rows = m, columns = 1; break;
      case Shape::kSignals: rows = p, columns = 1; break;
      case Shape::kStateCov: rows = columns = m, symmetric = true; break;
      case Shape::kSignalCov: rows = columns = p, symmetric = true; break;
      case Shape::kGain: rows = m, columns = p; break;
      case Shape::kCross: rows = p, columns = m; break;
    }
    std::string arg(trimmedView(arguments.view(), BlankSet::kSpaceTab));
    // Without an argument the whole history is returned, one row per observation and one column
    // per element. A 3 by 3 covariance takes 6 columns, in the order (0,0), (1,0), (1,1), (2,0),
    // (2,1), (2,2); a 3 by 2 shape also takes 6, row by row.
    if (arg.empty()) {
      const int32_t width = symmetric ? rows * (rows + 1) / 2 : rows * columns;
      auto matrix = std::make_unique<Matrix>(width, n, true);
      if (threadErrorPending()) return;
      for (int32_t k = 0; k < n; ++k) {
        // The values arrive as a full row-major block even for symmetric shapes, hence the index i
        // * columns + j while c counts only the elements kept. Matrix addresses take the column
        // first.
        const Vec v = filterMemberAt(*h, member->word, k);
        int32_t c = 0;
        for (int32_t i = 0; i < rows; ++i)
          for (int32_t j = 0; j < (symmetric ? i + 1 : columns); ++j)
            *matrix->elementAddress(c++, k) = v[static_cast<size_t>(i * columns + j)];
      }
      setObject(result, std::move(matrix));
      return;
    }
    // One observation: an index into the sample (1 to its length), else a
    // date of the page. The evaluator hands a text argument without its
    // quotes, so "1900" on an annual page is the year.
    int32_t k = -1;
    // The length test keeps a lone quote character from being taken as both the opening and the
    // closing one.
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') arg = arg.substr(1, arg.size() - 2);
    const char* end = nullptr;
    const double index = scanCNumber(arg.c_str(), &end);
    // The scan must consume the whole text and give a whole number: "12" passes, while "12a" and
    // "1.5" go on to be tried as dates.
    const bool integer = !arg.empty() && end != nullptr && *end == '\0' && index == std::floor(index);
    // The range is tested on the double, so the cast below cannot overflow. With 50 observations
    // "5" gives k = 4, while "1900" is out of range and is tried as a date.
    if (integer && index >= 1 && index <= n) {
      k = static_cast<int32_t>(index) - 1;
    } else if (Page* page = currentPage()) {
      const int32_t obs = page->range().obsOfDateText(vstring(arg.c_str()), false);
      // Text that is no date should end in the index error below, which names the member, so any
      // error from the date lookup is dropped.
      threadErrorClear();
      const std::vector<int32_t>& o = h->observations();
      // What is needed is the position in the handler's own observation list, not the page's
      // number: with observations 5, 6, 7 the page observation 6 gives k = 1. A date of the page
      // outside the list is rejected.
      const auto at = std::find(o.begin(), o.end(), obs);
      k = at == o.end() ? -1 : static_cast<int32_t>(at - o.begin());
    }
    if (k < 0) {
      threadErrorSetWithTexts(errorcode::kIndexOutOfRange, word, nameTempString());
      return;
    }
    const Vec v = filterMemberAt(*h, member->word, k);
    // Tested before the column count, so a 1 by 1 covariance is still returned as a
    // TriangularMatrix. Only elements on or below the diagonal are written, column by column.
    if (symmetric) {
      auto matrix = std::make_unique<TriangularMatrix>(rows);
      for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = j; i < rows; ++i) *matrix->elementAddress(j, i) = v[static_cast<size_t>(i * rows + j)];
      setObject(result, std::move(matrix));
    } else if (columns == 1) {
      // Chosen by the number of columns and not by the shape, so a gain with a single column comes
      // back as a vector too.
      auto vector = std::make_unique<Vector>(rows, true, true);
      for (int32_t i = 0; i < rows; ++i) *vector->elementAddress(0, i) = v[static_cast<size_t>(i)];
      setObject(result, std::move(vector));
    } else {
      // Both the constructor and elementAddress take columns before rows, the reverse of the
      // row-major index used for v.
      auto matrix = std::make_unique<Matrix>(columns, rows, true);
      for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j) *matrix->elementAddress(j, i) = v[static_cast<size_t>(i * columns + j)];
      setObject(result, std::move(matrix));
    }
    return;
  }
  if (code == estmember::kResidualCovariance) {
    std::unique_ptr<SspaceHandler> h = resultsHandler(ResultsRun::kFilter);
    if (h == nullptr) return;
    const std::vector<double> cov = standardisedErrorCovariance(*h);
    const int32_t p = h->system().p;
    // An empty covariance is how standardisedErrorCovariance signals that none could be formed; it
    // is reported as too few observations.
    if (cov.empty()) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return;
    }
    auto matrix = std::make_unique<TriangularMatrix>(p);
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = j; i < p; ++i) *matrix->elementAddress(j, i) = cov[static_cast<size_t>(i * p + j)];
    setObject(result, std::move(matrix));
    return;
  }
  // The statistics of one signal (the only one, or the one numbered by the
  // argument): over the observations where it has a value, its mean and
  // standard deviation, and the sum of its squared one-step prediction
  // errors outside the diffuse periods.
  if (code == summarystat::kSsr || code == summarystat::kMeanDependent || code == summarystat::kSdDependent) {
    std::unique_ptr<SspaceHandler> h = resultsHandler(ResultsRun::kFilter);
    if (h == nullptr) return;
    const StateSpaceMatrices& s = h->system();
    const KalmanFilterResults& f = h->filter();
    const bool indexed = !isBlankText(arguments.view(), BlankSet::kSpaceTab);
    // The argument counts from 1, so "2" becomes index 1. A blank argument is accepted only when
    // there is a single signal; otherwise -1 forces the error below.
    const int32_t i = indexed ? evaluateInteger(arguments) - 1 : s.p == 1 ? 0 : -1;
    // Checked before the range test, so an error in evaluating the argument is not replaced by the
    // equation number error.
    if (threadErrorPending()) return;
    if (i < 0 || i >= s.p) {
      threadErrorSetWithTexts(errorcode::kEquationNumber, vstring(),
                              vstring(("in " + std::string(word.view())).c_str()));
      return;
    }
    long double sum = 0.0L, squares = 0.0L, ssr = 0.0L;
    int32_t count = 0;
    for (int32_t k = 0; k < h->observationCount(); ++k) {
      const double y = s.yAt(k)[i];
      // Observations without a finite value are left out of both the sum and the count, so the
      // mean is over the values present.
      if (std::isfinite(y)) {
        sum += y;
        ++count;
      }
      // The errors lie in one flat array, s.p to an observation: for k = 2, s.p = 3 and i = 1 the
      // position is 7.
      const size_t at = static_cast<size_t>(k) * s.p + static_cast<size_t>(i);
      // Observations past the end of diffusePeriod count as not diffuse, so an empty list excludes
      // none.
      const bool diffuse =
          static_cast<size_t>(k) < f.diffusePeriod.size() && f.diffusePeriod[static_cast<size_t>(k)] != 0;
      if (at < f.v.size() && std::isfinite(f.v[at]) && !diffuse)
        ssr += static_cast<long double>(f.v[at]) * f.v[at];
    }
    const long double mean = count > 0 ? sum / count : 0.0L;
    // A second pass, because the deviations need the finished mean. For the values 1, 2, 3 the
    // mean is 2, the squares sum to 2 and the standard deviation is sqrt(2 / 2) = 1.
    for (int32_t k = 0; k < h->observationCount(); ++k) {
      const double y = s.yAt(k)[i];
      if (std::isfinite(y)) squares += (y - mean) * (y - mean);
    }
    // NA stands unless enough values were found: one for the mean, two for the standard deviation
    // because its divisor is count - 1. The sum of squared errors is reported even when nothing
    // was added, as 0.
    double value = NA;
    if (code == summarystat::kSsr) value = static_cast<double>(ssr);
    if (code == summarystat::kMeanDependent && count > 0) value = static_cast<double>(mean);
    if (code == summarystat::kSdDependent && count > 1)
      value = std::sqrt(static_cast<double>(squares / (count - 1)));
    result.setNumber(value);
    return;
  }
  // A model without coefficients answers its statistics at its fixed
  // matrices; the coefficient and estimation members want estimates.
  CoefficientResults fixedResults;
  // Points at the stored results or at fixedResults, which is declared outside the branch because
  // it is still read at the end of the method.
  const CoefficientResults* answered = &results;
  if (!estimated && code < 200 + 100 && code != estmember::kCommand && code != estmember::kSample &&
      code != estmember::kMethod && code != estmember::kOptions && code != estmember::kCoefficients &&
      code != estmember::kCoefficientCovariance && code != estmember::kStandardErrors &&
      code != estmember::kTStatistics) {
    // If the lines do name coefficients, resultsHandler raises the not-estimated error itself, so
    // this branch answers only for models whose matrices are fully fixed.
    std::unique_ptr<SspaceHandler> h = resultsHandler(ResultsRun::kLikelihood);
    if (h == nullptr) return;
    setFilterStatistics(fixedResults.statistics, *h);
    answered = &fixedResults;
  } else if (!requireEstimates()) {
    return;
  }
  const SummaryStatList& statistics = answered->statistics;
  if (evaluateEstimationText(*this, result, code)) return;
  // The count is stored under its own member code, so it needs no translation, unlike the codes in
  // the switch below.
  if (code == sysmember::kEquationCount) {
    result.setNumber(statistics.getValue(sysmember::kEquationCount));
    return;
  }
  // The statistics the table numbers apart from the catalogue's keys.
  switch (code) {
    case sysmember::kAic: result.setNumber(statistics.getValue(summarystat::kAic)); return;
    case sysmember::kSchwarz: result.setNumber(statistics.getValue(summarystat::kSchwarz)); return;
    case sysmember::kLogLikelihood:
      result.setNumber(statistics.getValue(summarystat::kLogLikelihood));
      return;
    case sysmember::kHannanQuinn: result.setNumber(statistics.getValue(summarystat::kHannanQuinn)); return;
    case sysmember::kCoefficientCount:
      result.setNumber(statistics.getValue(summarystat::kCoefficientCount));
      return;
    // Both observation codes give the same count, the handler's number of observations in the
    // sample.
    case sysmember::kRegressionObservations:
    case sysmember::kTotalObservations:
      result.setNumber(statistics.getValue(summarystat::kObservations));
      return;
    default: break;
  }
  // Last resort before the base class. It reads the same answered results, so for a model without
  // estimates it sees statistics but no coefficient names or values.
  if (!evaluateResultsMember(result, *answered, code, word, arguments, nameTempString()))
    RPNModel::evaluateDataMember(result, word, arguments, code);
}

// Opens a view by code alone, so views that accept options or text receive empty ones here;
// runProc is the route that passes them on.
viewObject* StateSpace::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  // Without estimates there is no output table to build, so a request for it shows the
  // specification.
  if (code == ssc::kSpecification || (code == ssc::kOutput && !estimated))
    return RPNModel::runView(ssc::kSpecification, flags);
  viewObject* view = nullptr;
  switch (code) {
    case ssc::kOutput: view = estimationOutputTable().release(); break;
    case ssc::kCoefficientCovariance: view = covarianceView(); break;
    case ssc::kEllipse: view = confidenceEllipse(vstring(), {}); break;
    case ssc::kWald: view = waldTestFromMenu(); break;
    case ssc::kFinalState: view = stateVectorView(true); break;
    case ssc::kInitialState: view = stateVectorView(false); break;
    case ssc::kResidualCovariance: view = residualMatrixView(false); break;
    case ssc::kGradients: view = gradientView({}); break;
    case ssc::kStructure: view = structureView({}, vstring()); break;
    case ssc::kResidualGraph:
    case ssc::kSignalGraph:
    case ssc::kStateGraph: view = graphView(code, {}); break;
    case ssc::kEndogenous: view = endogenousView(); break;
    case ssc::kResidualCorrelation: view = residualMatrixView(true); break;
    default: return RPNModel::runView(code, flags);
  }
  // Stamps only views built in the switch above; those from the base class have returned already.
  if (view != nullptr) view->setViewCode(code);
  return view;
}

// Procedures that open a view return it, and those that create objects or change this one return
// null, so null does not by itself mean failure.
viewObject* StateSpace::runProc(int32_t code, std::span<const vstring> procOptions, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  // Records the view to show next time, in a single byte of the header, and does nothing if there
  // is no header. It is called before the view is built, so the code is recorded even if building
  // fails.
  auto remember = [&](int32_t view) {
    if (header() != nullptr) header()->lastViewCode = static_cast<uint8_t>(view);
  };
  switch (code) {
    case ssc::kEstimate:
      // A request for the prompt opens the dialog and returns without estimating at this point.
      if (asksForPrompt(procOptions)) {
        (void)estimationDialog();
        return nullptr;
      }
      estimate(procOptions);
      return nullptr;
    case ssc::kAppend:
      appendSpecificationLine(*this, arguments);
      // The estimates describe the lines as they were before the addition, so they are dropped
      // along with it.
      clearEstimates();
      return nullptr;
    case ssc::kUpdateCoefficients: updateCoefficientVectors(); return nullptr;
    // The last view is set to the output and not to the test, whose result depends on the
    // restriction text given with this call.
    case ssc::kWald: remember(ssc::kOutput); return waldTest(std::string(arguments.view()));
    case ssc::kEllipse: return confidenceEllipse(arguments, procOptions);
    case ssc::kOutput: remember(code); return estimationOutputTable().release();
    case ssc::kCoefficientCovariance: remember(code); return covarianceView();
    case ssc::kFinalState: remember(code); return stateVectorView(true);
    case ssc::kInitialState: remember(code); return stateVectorView(false);
    case ssc::kMakeSignals:
      makeFilterSeries(false, std::string(arguments.view()), procOptions);
      return nullptr;
    case ssc::kMakeStates: makeFilterSeries(true, std::string(arguments.view()), procOptions); return nullptr;
    case ssc::kForecast: forecast(std::string(arguments.view()), procOptions); return nullptr;
    case ssc::kResidualCovariance: remember(code); return residualMatrixView(false);
    case ssc::kGradients: remember(code); return gradientView(procOptions);
    case ssc::kStructure: remember(code); return structureView(procOptions, arguments);
    case ssc::kResidualGraph:
    case ssc::kSignalGraph:
    case ssc::kStateGraph: remember(code); return graphView(code, procOptions);
    case ssc::kEndogenous: remember(code); return endogenousView();
    case ssc::kMakeGradients: makeGradients(std::string(arguments.view()), procOptions); return nullptr;
    case ssc::kResidualCorrelation: remember(code); return residualMatrixView(true);
    case ssc::kMakeResiduals: makeResidualGroup(std::string(arguments.view()), procOptions); return nullptr;
    case ssc::kMakeEndogenous: makeEndogenousGroup(procOptions); return nullptr;
    case ssc::kMakeFilter: makeFilterObject(arguments); return nullptr;
    // A non-empty argument wins over an option word. If both are absent the empty argument is
    // passed on, so front() is never called on an empty list.
    case ssc::kMakeModel:
      // The name comes in parentheses (an option word) or as the argument.
      makeStateSpaceModel(!arguments.isEmpty() || procOptions.empty() ? arguments : procOptions.front());
      return nullptr;
    default: break;
  }
  return RPNModel::runProc(code, procOptions, arguments);
}

// The three graph codes share one view entry, which can tell them apart only by the code placed in
// the call.
viewObject* StateSpace::graphView(int32_t code, std::span<const vstring> words) {
  if (threadErrorPending()) return nullptr;
  ViewEntryCall call;
  call.object = this;
  call.code = code;
  call.options = words;
  return runViewEntry(ViewEntry::kStateSpaceGraph, call);
}

// Connects the type to the declaration command and to stored records. Both record types need a
// reader, or objects saved under the older one would have none registered here.
void registerStateSpaceCommands() {
  (void)installDeclarationCreator(decltype_::kStateSpace, declareStateSpace);
  (void)recordtype::registerRecordReader(StateSpace::kRecordType, readStateSpace);
  (void)recordtype::registerRecordReader(StateSpace::kOlderRecordType, readStateSpace);
}

}  // namespace tamrix
