// The state-space object's series procedures and state vector views:
// MAKESIGNALS, MAKESTATES and FORECAST, which read the filter and smoother
// results through the one member routine, and STATEFINAL and STATEINIT.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/equation_texts.h"
#include "estimation/optimizer/specification_error.h"
#include "estimation/sspace/sspace_handler.h"
#include "estimation/sspace/sspace_series.h"
#include "estimation/sspace/state_space.h"
#include "objects/date_structure.h"
#include "objects/keywords/option_words.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/table/matrix_tables.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The value of an option word KEY=value, empty when not given.
bool isAsciiIdentifier(const std::string& s) {
  // Two tests in one: the first character must be a letter or underscore, and no character may
  // fall outside ASCII letters, digits and the underscore. X_1 passes; LOG(X), 1X and the empty
  // string fail. The cast keeps isalpha defined for bytes above 127.
  return !s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_') &&
         s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// The signals' base names: the dependent series, or SIGNAL1, SIGNAL2 ...
// for a dependent expression.
std::vector<std::string> signalBases(const SspaceHandler& h) {
  std::vector<std::string> bases;
  for (size_t i = 0; i < h.signalNames().size(); ++i) {
    const std::string& n = h.signalNames()[i];
    // The number is the signal's position, not a count of the expressions: signals Y, LOG(X), Z
    // give Y, SIGNAL2, Z.
    bases.push_back(isAsciiIdentifier(n) ? n : "SIGNAL" + std::to_string(i + 1));
  }
  return bases;
}

// Column i of the member over the handler's sample.
std::vector<double> memberColumn(const SspaceHandler& h, const std::string& member, int32_t i) {
  std::vector<double> out;
  for (int32_t k = 0; k < h.observationCount(); ++k) {
    // The member is fetched whole at each observation and one element kept. A member too short for
    // column i gives NA rather than being skipped, so the result always has one value per
    // observation and lines up with h.observations() when it is stored.
    const std::vector<double> v = filterMemberAt(h, member, k);
    out.push_back(static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : NA);
  }
  return out;
}

std::string observationLabel(int32_t t) {
  Page* page = currentPage();
  // Observations count from zero here, so without a page observation 0 is labelled "1".
  return page != nullptr ? std::string(page->structure().obsLabel(t, false).view()) : std::to_string(t + 1);
}

}  // namespace

// Turns the T= word into a member name, runs the results handler, settles the output names and
// stores one series per name. The names are settled before anything is stored, so a bad name list
// leaves no series behind.
void StateSpace::makeFilterSeries(bool states, const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  std::string kind = asciiUpperCopy(settingValue(options, "T"_option));
  if (kind.empty()) kind = states ? "SMOOTH" : "PRED";
  // An empty member name is the sign that the word is not known for this kind of series; the
  // states flag goes along because signals and states are looked up separately.
  const std::string member = seriesMemberOf(kind, states);
  if (member.empty()) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring(("T=" + kind + (states ? " for states" : " for signals")).c_str()));
    return;
  }
  std::unique_ptr<SspaceHandler> h = resultsHandler();
  if (h == nullptr) return;
  const std::vector<std::string> bases = states ? h->stateNames() : signalBases(*h);
  // Only the signals' defaults get the suffix, so signal Y defaults to YF while a state defaults
  // to its own name.
  std::vector<std::string> defaults = bases;
  if (!states)
    for (std::string& d : defaults) d += "F";
  std::vector<std::string> names;
  if (!outputSeriesNames(whitespaceWords(asciiUpperCopy(arguments)), defaults, bases, bases.size(), false,
                         names))
    return;
  // Name i takes component i of the member, so the names must stay in the order of the bases.
  for (size_t i = 0; i < names.size() && !threadErrorPending(); ++i)
    if (!storeOutputSeries(names[i], h->observations(), memberColumn(*h, member, static_cast<int32_t>(i)))) return;
}

// Works in four stages: read the options and the forecast sample, set up and run a second handler
// over the needed range, settle the names of forecasts and standard errors, then store series by
// series. The fitted handler only supplies the estimation sample's observations; the values come
// from the second one.
void StateSpace::forecast(const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  std::string method = asciiUpperCopy(settingValue(options, "M"_option));
  if (method.empty()) method = "N";
  if (method != "N" && method != "1" && method != "S") {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("M=" + method).c_str()));
    return;
  }
  std::string initial = asciiUpperCopy(settingValue(options, "I"_option));
  if (initial.empty()) initial = "F";
  if (initial != "F" && initial != "S") {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("I=" + initial).c_str()));
    return;
  }
  const std::string errorNameText = asciiUpperCopy(settingValue(options, "SE"_option));
  // Standard errors are wanted for the bare SE word as well as for SE=names; the bare word leaves
  // errorNameText empty and so leads to the default names.
  const bool withErrors = hasOptionWord(options, "SE"_option) || !errorNameText.empty();
  std::unique_ptr<SspaceHandler> fitted = resultsHandler();
  if (fitted == nullptr) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  // The first "@" parts the sample from the names: "2000 2010 @ YF" gives the sample "2000 2010"
  // and the name YF. Without one, at is npos, so substr takes the whole text as the sample and no
  // names are given.
  const size_t at = arguments.find('@');
  const std::string sampleText(trimmedView(arguments.substr(0, at), BlankSet::kSpaceTab));
  const std::string nameText = at == std::string::npos ? std::string() : arguments.substr(at + 1);
  sample forecastSample(page, -1, nullptr);
  const std::string forecastText = sampleText.empty() ? std::string(page->currentSampleText().view()) : sampleText;
  forecastSample.setFromText(vstring(forecastText.c_str()), 0, false);
  if (threadErrorPending()) return;
  const int32_t first = forecastSample.firstObservation();
  const int32_t last = forecastSample.lastObservation();
  const int32_t start = fitted->observations().front();
  // Catches a sample without observations before its bounds are turned into labels below.
  if (first < 0 || last < first) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }

  // The filter from the estimation sample's start to the forecast's end,
  // with the signals missing over the forecast sample for the n-step ones.
  // I=S: from the smoothed state at the observation before the forecast,
  // the n-step filter starting at the forecast's first observation.
  const bool fromSmoothed = method == "N" && initial == "S" && first > start;
  // The range has no gaps, whatever the forecast sample leaves out, because the recursion must
  // pass through the observations between. With estimation from 10 and a forecast over 50 to 60
  // the run covers 10 to 60, or 50 to 60 when it starts from the smoothed state.
  SspaceHandler h(*this);
  if (!h.prepare(observationLabel(fromSmoothed ? first : std::min(start, first)) + " " +
                 observationLabel(last)))
    return;
  // The coefficients are handed over as a plain vector by position, so the names must agree in
  // order as well as in content with those of the estimates.
  if (h.coefficientNames() != results.names) {
    (void)invalidSpecification("the lines name other coefficients than the estimates");
    return;
  }
  if (estimated) h.coefficients = results.values;
  // Only M=N hides the signals. M=1 and M=S keep the actual values over the forecast sample, so
  // their predictions and smoothed states use them.
  if (method == "N") h.setSignalsMissingFrom(first);
  if (fromSmoothed) {
    // The smoother over the estimation sample (and any signals after it up
    // to the observation before the forecast).
    const int32_t before = first - 1;
    // The smoother runs on to the end of the estimation sample even when the forecast starts
    // inside it. With estimation over 10 to 50, a forecast from 40 takes the state at 39 smoothed
    // with data through 50; a forecast from 60 takes the state at 59 from a run through 59.
    const int32_t through = std::max(before, fitted->observations().back());
    SspaceHandler smoothed(*this);
    if (!smoothed.prepare(observationLabel(start) + " " + observationLabel(through))) return;
    // Both handlers must use the same coefficients, or the starting state would belong to another
    // model than the forecasts.
    smoothed.coefficients = h.coefficients;
    if (!smoothed.run(smoothed.coefficients, true)) return;
    const std::vector<int32_t>& seen = smoothed.observations();
    const auto row = std::find(seen.begin(), seen.end(), before);
    // The observation before the forecast may be absent from the handler's observations although
    // it lies within the range asked for; there is then no state to start from.
    if (row == seen.end()) {
      threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                              vstring(("no smoothed state at " + observationLabel(before)).c_str()));
      return;
    }
    // filterMemberAt wants the position within the handler's observations, not the page's
    // observation number.
    const int32_t k = static_cast<int32_t>(row - seen.begin());
    const std::vector<double> mean = filterMemberAt(smoothed, "SM_STATE", k);
    const std::vector<double> cov = filterMemberAt(smoothed, "SM_STATECOV", k);
    h.setStateBefore(mean, cov);
  }
  // This must follow the choice of coefficients, missing signals and starting state above, since
  // the run reads all three. The smoother is run only for M=S, the one method that reads SM_
  // members below.
  if (!h.run(h.coefficients, method == "S")) return;

  const std::vector<std::string> signals = signalBases(h);
  const std::vector<std::string>& stateNames = h.stateNames();
  std::vector<std::string> bases = signals;
  // Signals come first and states after them; the storing loop relies on this order to tell them
  // apart. The defaults cover the signals only, so states are forecast when they are named.
  bases.insert(bases.end(), stateNames.begin(), stateNames.end());
  std::vector<std::string> defaults;
  for (const std::string& s : signals) defaults.push_back(s + "F");
  std::vector<std::string> names;
  if (!outputSeriesNames(whitespaceWords(asciiUpperCopy(nameText)), defaults, bases, bases.size(), true,
                         names))
    return;
  // The standard errors' names: SE= names one by one, or a prefix with "*"
  // before the forecasts' names; the plain SE word gives name_SE.
  std::vector<std::string> errorNames;
  if (withErrors) {
    std::vector<std::string> errorDefaults;
    // The defaults build on the final forecast names, so YF gives YF_SE.
    for (const std::string& n : names) errorDefaults.push_back(n + "_SE");
    if (!outputSeriesNames(whitespaceWords(errorNameText), errorDefaults, names, names.size(), true, errorNames))
      return;
    // No standard error takes a forecast's name.
    std::vector<std::string> all = names;
    all.insert(all.end(), errorNames.begin(), errorNames.end());
    std::vector<std::string> checked;
    // Only success or failure of this call matters; the names it returns in checked are not used.
    if (!outputSeriesNames(all, {}, {}, all.size(), true, checked)) return;
  }

  // The forecast sample's observations of the run.
  std::vector<int32_t> obs;
  // The two lists run in parallel: obs holds page observations for storing, rows the matching
  // positions in the handler. The run may start before the forecast and cross excluded
  // observations, which are dropped here.
  std::vector<int32_t> rows;
  for (int32_t k = 0; k < h.observationCount(); ++k) {
    const int32_t t = h.observations()[static_cast<size_t>(k)];
    if (t >= first && t <= last && forecastSample.isIncluded(t)) {
      obs.push_back(t);
      rows.push_back(k);
    }
  }
  const int32_t p = h.system().p;
  const std::string signalMember = method == "S" ? "SM_SIGNAL" : "PRED_SIGNAL";
  const std::string stateMember = method == "S" ? "SM_STATE" : "PRED_STATE";
  const std::string signalCov = method == "S" ? "SM_SIGNALCOV" : "PRED_SIGNALCOV";
  const std::string stateSe = method == "S" ? "SM_STATESE" : "PRED_STATESE";
  for (size_t j = 0; j < names.size() && !threadErrorPending(); ++j) {
    const bool state = j >= static_cast<size_t>(p);
    // Names from position p on are states and count from zero again: with p = 2, name 3 is state
    // 1.
    const int32_t i = state ? static_cast<int32_t>(j) - p : static_cast<int32_t>(j);
    std::vector<double> values, errors;
    for (const int32_t k : rows) {
      const std::vector<double> v = filterMemberAt(h, state ? stateMember : signalMember, k);
      values.push_back(v[static_cast<size_t>(i)]);
      // A signal without a finite forecast ends the command with the observation named. Series
      // stored in earlier passes of the loop remain. States are not tested and keep such values.
      if (!state && !std::isfinite(v[static_cast<size_t>(i)])) {
        threadErrorSetWithTexts(
            errorcode::kInsufficientObservations, vstring(),
            vstring(("to forecast " + signals[static_cast<size_t>(i)] + ": its exogenous series " +
                     "have no values at " + observationLabel(h.observations()[static_cast<size_t>(k)]))
                        .c_str()));
        return;
      }
      // Without standard errors errorNames is empty, so this skips the rest for every name.
      if (j >= errorNames.size()) continue;
      if (state) {
        errors.push_back(filterMemberAt(h, stateSe, k)[static_cast<size_t>(i)]);
      } else {
        // The signal's forecast error: its covariance with the signal error's.
        const std::vector<double> cov = filterMemberAt(h, signalCov, k);
        // The covariance is stored row by row, so signal i's variance is element i * p + i: with p
        // = 3 and i = 1, element 4.
        const double var = cov[static_cast<size_t>(i * p + i)] + (method == "S" ? 0.0 : h.system().HAt(k)[i * p + i]);
        // A variance that is negative or not finite gives NA for that observation instead of
        // stopping the forecast.
        errors.push_back(std::isfinite(var) && var >= 0.0 ? std::sqrt(var) : NA);
      }
    }
    if (!storeOutputSeries(names[j], obs, values)) return;
    if (j < errorNames.size() && !storeOutputSeries(errorNames[j], obs, errors)) return;
  }
}

// Builds one row per state: its mean, then its row of the covariance. The same code serves both
// views; only the three source pointers differ.
viewObject* StateSpace::stateVectorView(bool final) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<SspaceHandler> h = resultsHandler();
  if (h == nullptr) return nullptr;
  const int32_t m = h->system().m;
  const size_t mm = static_cast<size_t>(m) * m;
  const KalmanFilterResults& f = h->filter();
  const size_t last = static_cast<size_t>(h->observationCount() - 1);
  // The filter's results lie end to end by observation, m values for a mean and m * m for a
  // covariance. With m = 2 and last = 9 the mean starts at element 18 and the covariance at 36.
  const double* mean = final ? f.aFilt.data() + last * m : h->system().a0.data();
  const double* cov = final ? f.PFilt.data() + last * mm : h->system().P0.data();
  const double* diffuse = final ? f.PinfFilt.data() + last * mm : h->system().Pinf0.data();
  std::vector<double> values;
  std::string names;
  std::string diffuseStates;
  for (int32_t i = 0; i < m; ++i) {
    const std::string& name = h->stateNames()[static_cast<size_t>(i)];
    names += (i == 0 ? "" : " ") + name;
    // A nonzero diagonal element of the diffuse part is what puts a state in the title's list.
    if (diffuse[i * m + i] != 0.0) diffuseStates += (diffuseStates.empty() ? "" : ", ") + name;
    values.push_back(mean[i]);
    // Where the diffuse part is nonzero the finite part alone would mislead, so the element shows
    // NA.
    for (int32_t j = 0; j < m; ++j) values.push_back(diffuse[i * m + j] != 0.0 ? NA : cov[i * m + j]);
  }
  std::string title = final ? "Final State (filtered at the last observation)" : "Initial State";
  if (!final) {
    const SspaceSpecification& spec = h->specification();
    // The user's prior is tested first, so its title wins even if some states are diffuse.
    if (!spec.variancePrior.empty())
      title += " (user prior)";
    else if (!diffuseStates.empty())
      title += " (diffuse: " + diffuseStates + ")";
    else
      title += " (stationary)";
  }
  return new LabeledMatrixTable(m, m + 1, values, "Mean " + names, names, title);
}

namespace {

// A group of the named series, placed under the N= name (untitled without
// one; a run without windows keeps no untitled group).
void placeGroup(const std::vector<std::string>& names, std::span<const vstring> options) {
  auto group = std::make_unique<series_list>(static_cast<int32_t>(names.size()) + 1);
  for (const std::string& n : names) {
    (void)group->addByName(vstring(n.c_str()), typecode::kSeries, false, 0);
    // On an error the group is still owned here and is freed on return.
    if (threadErrorPending()) return;
  }
  const vstring name(asciiUpperCopy(settingValue(options, "N"_option)).c_str());
  // Ownership passes on with release(). The placed object is deleted only if no window shows it
  // and it has no name, as nothing would then refer to it.
  nobject* placed = group.release()->placeResultObject(name, true, true, vstring(), true);
  if (placed != nullptr && !objectViewServices().showInNewWindow(*placed) && !placed->hasName()) delete placed;
}

std::vector<CoefficientReference> longestFirst(const CoefficientResults& results) {
  std::vector<CoefficientReference> references;
  for (int32_t i = 0; i < results.count(); ++i)
    references.push_back({results.names[static_cast<size_t>(i)], results.values[static_cast<size_t>(i)]});
  // A name that begins a longer one must come after it. The stable sort keeps equal lengths in the
  // order of the results: C(1), C(10), C(2) becomes C(10), C(1), C(2).
  std::stable_sort(references.begin(), references.end(),
                   [](const CoefficientReference& a, const CoefficientReference& b) { return a.name.size() > b.name.size(); });
  return references;
}

}  // namespace

viewObject* StateSpace::residualMatrixView(bool correlation) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<SspaceHandler> h = resultsHandler();
  if (h == nullptr) return nullptr;
  const int32_t p = h->system().p;
  const std::vector<double> cov = standardisedErrorCovariance(*h);
  if (cov.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  // The division writes to a copy because each element needs the untouched diagonal of cov. A
  // covariance of 3 with variances 4 and 9 gives 3 / 6 = 0.5.
  std::vector<double> out = cov;
  if (correlation)
    for (int32_t i = 0; i < p; ++i)
      for (int32_t j = 0; j < p; ++j)
        out[static_cast<size_t>(i * p + j)] =
            cov[static_cast<size_t>(i * p + j)] / std::sqrt(cov[static_cast<size_t>(i * p + i)] * cov[static_cast<size_t>(j * p + j)]);
  const std::string names = joinedWords(signalBases(*h));
  return new LabeledMatrixTable(p, p, out, names, names,
                                correlation ? "Standardized Residual Correlation Matrix"
                                            : "Standardized Residual Covariance Matrix");
}

void StateSpace::makeResidualGroup(const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  std::unique_ptr<SspaceHandler> h = resultsHandler();
  if (h == nullptr) return;
  const std::vector<std::string> bases = signalBases(*h);
  std::vector<std::string> defaults;
  for (const std::string& b : bases) defaults.push_back(b + "_STDRES");
  std::vector<std::string> names;
  if (!outputSeriesNames(whitespaceWords(asciiUpperCopy(arguments)), defaults, bases, bases.size(), false,
                         names))
    return;
  // The series must all be stored before the group is made, since placeGroup adds them by name.
  for (size_t i = 0; i < names.size(); ++i)
    if (!storeOutputSeries(names[i], h->observations(), memberColumn(*h, "PRED_ERRSTD", static_cast<int32_t>(i)))) return;
  placeGroup(names, options);
}

void StateSpace::makeEndogenousGroup(std::span<const vstring> options) {
  if (threadErrorPending()) return;
  SspaceSpecification spec;
  // Brings in the window's text first, so the lines parsed next are the ones the user sees. No
  // handler is made here: the parsed lines are enough.
  syncFromWindow();
  if (!parseSspaceSpecification(allLines(), spec)) return;
  std::vector<std::string> names;
  for (const SspaceEquation& e : spec.signals) {
    const std::string n = asciiUpperCopy(e.left);
    // A signal such as LOG(Y) cannot be a member of the group; one of them ends the command before
    // any group is placed.
    if (!isAsciiIdentifier(n)) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                              vstring(("the signal " + e.left + " has no dependent series of its own").c_str()));
      return;
    }
    names.push_back(n);
  }
  placeGroup(names, options);
}

void StateSpace::makeFilterObject(const vstring& name) {
  if (threadErrorPending()) return;
  syncFromWindow();
  std::unique_ptr<SspaceHandler> h = resultsHandler();
  if (h == nullptr) return;
  const std::vector<CoefficientReference> references = longestFirst(results);
  auto made = std::make_unique<StateSpace>();
  for (const std::string& raw : allLines()) {
    const std::string line = loglLineWithoutComment(raw);
    // @PARAM lines carry start values for coefficients, which have no use once the coefficients
    // are replaced by numbers.
    if (line.empty() || asciiUpperCopy(line).rfind("@PARAM", 0) == 0) continue;
    // Upper case comes before the substitution so that a coefficient typed as c(1) can match its
    // name; quoted text keeps its case.
    const std::string substituted = buildSubstitutedSpecText(asciiUpperOutsideQuotes(line), references, false);
    made->appendLine(vstring(substituted.c_str()), true, false);
  }
  if (threadErrorPending()) return;
  nobject* placed = made.release()->placeResultObject(name, true, true, vstring(), true);
  if (placed != nullptr && !objectViewServices().showInNewWindow(*placed) && !placed->hasName()) delete placed;
}

void StateSpace::makeStateSpaceModel(const vstring& name) {
  if (threadErrorPending()) return;
  syncFromWindow();
  std::unique_ptr<SspaceHandler> h = resultsHandler();
  if (h == nullptr) return;
  const SspaceSpecification& spec = h->specification();
  const std::vector<CoefficientReference> references = longestFirst(results);
  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(4096));
  // Each equation is written as "left = right" in two steps: named errors become zero, then
  // coefficients become their estimates.
  auto add = [&](const std::string& left, const std::string& right) {
    // An error added by name is zero in the model.
    const std::vector<NameOccurrence> at = findNames(right, spec.errorNames);
    // The list holds one "0" per occurrence found: with error E1, C(1)*SV1 + E1 becomes C(1)*SV1 +
    // 0. Only the right side is searched.
    const std::string clean = replaceOccurrences(right, at, std::vector<std::string>(at.size(), "0"));
    const std::string line = buildSubstitutedSpecText(asciiUpperOutsideQuotes(left + " = " + clean), references, false);
    text->appendLine(vstring(line.c_str()), true, false);
  };
  for (const SspaceEquation& e : spec.signals) add(e.left, e.right);
  for (const SspaceEquation& e : spec.states) add(e.left, e.right);
  // The text is closed after the last equation and before the model is made from it. It stays
  // owned here and is freed on return.
  text->terminateText();
  nobject* model = objectViewServices().makeModelFromText(vstring(), text.get());
  if (model == nullptr || threadErrorPending()) return;
  (void)keepUntitledInWindow(model->placeResultObject(name, true, true, vstring(), true));
}

}  // namespace tamrix
