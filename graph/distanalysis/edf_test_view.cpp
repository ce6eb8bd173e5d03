/*
 * Tests whether a series follows a chosen distribution and reports the statistics, the parameter
 * values and the likelihood in a table. Settings, options and dialog answers are gathered as text
 * in a spec, which then creates a distribution object and hands it the estimation settings as
 * option words. That object runs the test, and afterwards supplies the log likelihood, the
 * parameters and the output lines, so the order of these calls matters. One list of usable row
 * positions feeds the mean, the test and the likelihood alike.
 */
#include "graph/distanalysis/edf_test_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "graph/smoothing/dist_factory.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/distributions/normal.h"
#include "stats/fitting/basic_dist.h"
#include "stats/fitting/edf_result.h"

namespace tamrix {

namespace {

constexpr int32_t kSpecTextLimit = 255;

struct DistributionWord {
  const char* word;
  int32_t index;
};
// Several spellings lead to one index. The index is the position in the dialog's list, not the
// code the factory takes; distributionCode translates between the two.
constexpr DistributionWord kDistributionWords[] = {
    {"NORMAL", 0},  {"NORM", 0},     {"CHISQUARE", 1}, {"CHISQ", 1},   {"EXPONENTIAL", 2}, {"EXP", 2},
    {"EXTRMAX", 3}, {"XMAX", 3},     {"EXTRMIN", 4},   {"XMIN", 4},    {"GAMMA", 5},       {"LOGISTIC", 6},
    {"LOGIT", 6},   {"PARETO", 7},   {"UNIFORM", 8},   {"UNIF", 8},    {"WEIBULL", 9},     {"WEIB", 9}};

constexpr int32_t kGammaIndex = 5;
constexpr int32_t kWeibullIndex = 9;

bool hasFixedLocation(int32_t index) { return index == kGammaIndex || index == kWeibullIndex; }

// Cuts text to the length the spec's fields allow, whether it comes from an option or from the
// dialog.
std::string limited(std::string text) {
  if (text.size() > kSpecTextLimit) text.resize(kSpecTextLimit);
  return text;
}

// Numbers are turned into text because the spec holds convergence and iterations as the user would
// type them.
std::string g12(double x) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, x);
  return buffer;
}

void put(Table& t, int32_t c, int32_t r, double x, double format) { t.setNumberWidthSpec(c, r, x, format); }

}  // namespace

// Resets the spec in layers: blank parameters, then the global settings, then the options. The
// options come last so that they override the settings.
void EDFTestSpec::init(std::span<const vstring> options) {
  distribution = 0;
  for (std::string& p : parameters) p.clear();
  const Settings& settings = globalSettings();
  estimation = EDFEstimationOptions();
  estimation.convergence = g12(settings.convergence);
  estimation.maxIterations = std::to_string(settings.maxIterations);
  // Bit 4 of the estimation options turns the display of settings on; the option SHOWOPTS can also
  // turn it on later, but not off.
  estimation.displaySettings = (settings.estimationOptions & 4) != 0 ? 1 : 0;
  changed = 0;
  parseOptions(options);
}

void EDFTestSpec::parseOptions(std::span<const vstring> options) {
  const auto n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const vstring* o = options.data();
  // Without options the spec keeps what init has put there.
  if (o == nullptr || n == 0) return;
  // The spellings are tried in this order and the first with a value wins: given both C=0.01 and
  // CONV=0.001, the result is 0.01.
  for (const char* name : {"C", "CONV", "CONVERGE", "CONVERGENCE"}) {
    const vstring value(optionValue(name, o, n));
    if (value.isEmpty()) continue;
    estimation.convergence = limited(std::string(value.view()));
    break;
  }
  for (const char* name : {"M", "MAXIT", "MAXITER", "MAXITERS"}) {
    const vstring value(optionValue(name, o, n));
    if (value.isEmpty()) continue;
    estimation.maxIterations = limited(std::string(value.view()));
    break;
  }
  // The two method flags exclude each other, so they are changed together.
  if (hasOptionWord(o, n, "B"_option)) {
    estimation.bhhh = 1;
    estimation.marquardt = 0;
  }
  if (hasOptionWord(o, n, "SHOWOPTS"_option)) estimation.displaySettings = 1;
  // The same holds for the two sources of starting values.
  if (hasOptionWord(o, n, "S"_option)) {
    estimation.userStart = 1;
    estimation.computedStart = 0;
  }
  const char* names[3] = {"P1", "P2", "P3"};
  for (int32_t i = 0; i < 3; ++i) {
    const vstring value(optionValue(names[i], o, n));
    // A parameter that is not given stays blank, which later means that it is to be estimated.
    if (!value.isEmpty()) parameters[i] = limited(std::string(value.view()));
  }
  // The word must match an entry completely, apart from case. An unknown or absent word leaves the
  // distribution as it was, which after init is index 0.
  const std::string word = asciiUpperCopy(optionValue("DIST"_option, o, n).view());
  for (const DistributionWord& w : kDistributionWords) {
    if (word == w.word) distribution = w.index;
  }
}

// Translates the list index into the factory's code; an index out of range falls back to the first
// entry.
int32_t EDFTestSpec::distributionCode() const {
  return distribution >= 0 && distribution < kDistributionCount ? kCodes[distribution] : kCodes[0];
}

// The inverse of distributionCode. A code that is not in the list sets the internal error and
// selects index 0.
void EDFTestSpec::setDistributionCode(int32_t code) {
  for (int32_t i = 0; i < kDistributionCount; ++i) {
    if (kCodes[i] == code) {
      distribution = i;
      return;
    }
  }
  threadErrorSet(errorcode::kInternal);
  distribution = 0;
}

// Writes the settings into the distribution's option slots from the first one on. Flags that are
// off and blank parameters take no slot, so a spec with only a second parameter of 1.5 adds
// "P2=1.5" straight after the settings.
void EDFTestSpec::writeDistributionOptions(basic_dist& d) const {
  int32_t k = 0;
  auto add = [&](std::string text) {
    // Words beyond the capacity are dropped, which keeps the write inside the array.
    if (k < basic_dist::kOptionCapacity) d.options[k++] = vstring(text.c_str());
  };
  add("C=" + estimation.convergence);
  add("M=" + estimation.maxIterations);
  if (estimation.bhhh != 0) add("B");
  if (estimation.userStart != 0) add("S");
  if (estimation.displaySettings != 0) add("SHOWOPTS");
  const char* names[3] = {"P1=", "P2=", "P3="};
  for (int32_t i = 0; i < 3; ++i)
    if (!parameters[i].empty()) add(names[i] + parameters[i]);
}

// Gives the number in a parameter's text, or NA for a blank one. NA tells the distribution to
// estimate the parameter.
double EDFTestSpec::parameterValue(int32_t i) const {
  if (parameters[i].empty()) return NA;
  const double v = evaluateNumber(vstring(parameters[i].c_str()));
  // A text that is no number leaves the parameter to be estimated.
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return v;
}

// Gives null with an error pending when the factory does not know the code.
std::unique_ptr<basic_dist> EDFTestSpec::makeDistribution() const {
  return makeTheoreticalDistribution(distributionCode(), firstParameter(), secondParameter(), thirdParameter());
}

// Shows the sheet of the current distribution once. The result is 2 for cancelled, 1 for accepted,
// or the changed marker when another distribution was picked and the caller has to show the sheet
// again.
int32_t runEDFDialog(EDFTestSpec& spec) {
  using namespace edfdialog;
  const int32_t code = spec.distributionCode();
  ui::DialogRequest request;
  // The templates are ordered by distribution code, so the list index cannot be used here.
  request.templateName = edfdialog::kTemplates[code];
  request.caption = "EDF Test";
  request.values.setNumber(kDistribution, spec.distribution);
  for (int32_t i = 0; i < 3; ++i) request.values.setText(kParameters[i], spec.parameters[i]);
  request.values.setText(kMaxIterations, spec.estimation.maxIterations);
  request.values.setText(kConvergence, spec.estimation.convergence);
  request.values.setNumber(kDisplaySettings, spec.estimation.displaySettings);
  // Each pair of exclusive flags travels as one number under the first button's control: 0 selects
  // that button, 1 the other. Here 1 stands for bhhh, and in the next line for userStart.
  request.values.setNumber(kMarquardt, spec.estimation.bhhh != 0 ? 1 : 0);
  request.values.setNumber(kComputedStart, spec.estimation.userStart != 0 ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 2;
  // The answers are stored before the distribution is compared, so the settings typed so far
  // reappear on the next sheet.
  for (int32_t i = 0; i < 3; ++i) spec.parameters[i] = limited(answer.values.text(kParameters[i]));
  spec.estimation.maxIterations = limited(answer.values.text(kMaxIterations));
  spec.estimation.convergence = limited(answer.values.text(kConvergence));
  spec.estimation.displaySettings = answer.values.number(kDisplaySettings, 0) != 0 ? 1 : 0;
  spec.estimation.bhhh = answer.values.number(kMarquardt, 0) == 1 ? 1 : 0;
  spec.estimation.marquardt = 1 - spec.estimation.bhhh;
  spec.estimation.userStart = answer.values.number(kComputedStart, 0) == 1 ? 1 : 0;
  spec.estimation.computedStart = 1 - spec.estimation.userStart;
  const int32_t chosen = answer.values.number(kDistribution, spec.distribution);
  // Going from normal to gamma sets the first parameter to "0", gamma to Weibull leaves it at "0",
  // and Weibull back to normal blanks it, so that the location is estimated again.
  if (chosen != spec.distribution && chosen >= 0 && chosen < EDFTestSpec::kDistributionCount) {
    // The location of Weibull and gamma is fixed at 0; leaving them frees it.
    if (hasFixedLocation(chosen))
      spec.parameters[0] = "0";
    else if (hasFixedLocation(spec.distribution))
      spec.parameters[0].clear();
    spec.distribution = chosen;
    spec.changed = EDFTestSpec::kChangedMarker;
  }
  return spec.changed == EDFTestSpec::kChangedMarker ? EDFTestSpec::kChangedMarker : 1;
}

// Writes one line for each statistic that has a probability or bounds for it, and returns the row
// after a blank line.
int32_t writeEdfStatisticsTable(Table& table, int32_t row, const EdfResult& result) {
  table.setColumnWidth(0, 200);
  table.setColumnWidth(2, 110);
  table.setText(0, row, vstring("Method"), cellformat::kLeft);
  table.setText(1, row, vstring("Value  "), cellformat::kRight);
  table.setText(2, row, vstring("Adj. Value"), cellformat::kRight);
  table.setText(3, row, vstring("Probability"), cellformat::kRight);
  row += 2;
  for (int32_t i = 0; i < EdfResult::kStatisticCount; ++i) {
    // Some probabilities are known only as a range. Bounds of 0 and 0.1 print as "< 0.1", bounds
    // of 0.25 and 1 as "> 0.25", and bounds of 0.05 and 0.1 as "[0.05, 0.1)".
    if (result.boundedFlags[i] == 1) {
      const double lower = result.cell(i, edfcol::kLowerBound);
      const double upperBound = result.cell(i, edfcol::kUpperBound);
      std::string text;
      if (lower == 0.0)
        text = "< " + g12(upperBound);
      else if (upperBound == 1.0)
        text = "> " + g12(lower);
      else
        text = "[" + g12(lower) + ", " + g12(upperBound) + ")";
      table.setText(3, row, vstring(text.c_str()), cellformat::kRight);
    } else if (isNA(result.cell(i, edfcol::kProbability))) {
      // The row is not advanced, so a statistic without a probability leaves no gap in the table.
      continue;
    } else {
      put(table, 3, row, result.cell(i, edfcol::kProbability), 9.4);
    }
    table.setText(0, row, vstring(edfStatisticLabel(i)), cellformat::kLeft);
    put(table, 1, row, result.cell(i, edfcol::kStatistic), -9);
    put(table, 2, row, result.cell(i, edfcol::kAdjusted), -9);
    ++row;
  }
  return row + 1;
}

namespace {

// The parameter estimates and the closing statistics from `row`.
int32_t writeParameterSection(Table& table, int32_t row, const basic_dist& d, double logLikelihood, double mean,
                              double sd) {
  constexpr uint32_t kRightAligned = cellformat::kRight;
  table.setText(0, row, vstring("Parameter"), cellformat::kCentre);
  table.setText(1, row, vstring("Value   "), kRightAligned);
  table.setText(2, row, vstring("Std. Error"), kRightAligned);
  table.setText(3, row, vstring("z-Statistic"), kRightAligned);
  table.setText(4, row, vstring("Prob. "), kRightAligned);
  row += 2;
  for (int32_t i = 0; i < d.parameterCount(); ++i, ++row) {
    std::string name(d.parameterName(i, 1).view());
    // The distribution marks a fixed parameter with a star at the end of its name. The star is
    // removed before printing and shown in the standard error column instead.
    const bool fixed = !name.empty() && name.back() == '*';
    if (fixed) name.pop_back();
    table.setText(0, row, vstring(asciiUpperCopy(name).c_str()), cellformat::kCentre);
    const double value = d.parameterValue(i);
    put(table, 1, row, value, -9);
    if (fixed) {
      table.setText(2, row, vstring("*     "), kRightAligned);
      table.setText(4, row, vstring("NA"), kRightAligned);
      // A fixed parameter has no standard error to test against; the loop still moves on to the
      // next row.
      continue;
    }
    const double se = d.standardError(i);
    // A missing or zero standard error gives NA, which avoids dividing by zero and carries on into
    // the probability.
    const double z = isNA(se) || se == 0.0 ? NA : value / se;
    put(table, 2, row, se, -9);
    put(table, 3, row, z, -9);
    // The two-sided probability is twice the lower tail: a value of 3 with a standard error of 1.5
    // gives z = 2 and a probability of about 0.0455.
    put(table, 4, row, isNA(z) ? NA : 2.0 * normalCdf(-std::abs(z), 0), 9.4);
  }
  ++row;
  table.setText(0, row, vstring("Log likelihood"), cellformat::kLeft);
  put(table, 1, row, logLikelihood, -9);
  table.setText(2, row, vstring("      Mean dependent var."), cellformat::kLeft);
  put(table, 4, row, mean, -9);
  ++row;
  table.setText(0, row, vstring("No. of Coefficients"), cellformat::kLeft);
  put(table, 1, row, d.estimatedCount(), 9);
  table.setText(2, row, vstring("      S.D. dependent var."), cellformat::kLeft);
  put(table, 4, row, sd, -9);
  row += 2;
  // The two counts differ when some parameter was fixed, and only then is the star explained.
  if (d.estimatedCount() != d.parameterCount()) {
    table.setText(0, row, vstring("* Fixed parameter value"), cellformat::kLeft);
    ++row;
  }
  return row;
}

// Lays out the finished results from top to bottom, each section passing on the next free row. The
// argument used is the number of observations the view selected, which the test may have reduced.
Table* buildEdfTable(series& s, sample& smp, basic_dist& d, const EdfResult& result, double logLikelihood,
                     double mean, double sd, int32_t used) {
  auto table = std::make_unique<DenseTable>();
  // The height allows for the estimated parameters, the distribution's own output lines and 33
  // further rows; what is not needed is hidden at the end.
  table->constructSized(5, d.estimatedCount() + 33 + d.lineCount, 110, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(3, 120);
  table->setColumnWidth(4, 100);
  vstring title("Empirical Distribution Test for ");
  title.appendChars(std::string(s.nameTempString().view()).c_str());
  table->setText(0, 0, title, cellformat::kLeft);
  vstring hypothesis("Hypothesis: ");
  hypothesis.append(d.displayName());
  table->setText(0, 1, hypothesis, cellformat::kLeft);
  int32_t row = 2;
  SampleResultHeader header(smp, false);
  table->writeEstimationHeader(header, row, false);
  const bool estimated = d.hasEstimatedParameters() != 0;
  // The note appears only when the test worked with another number of observations than the view
  // selected.
  if (result.observationCount != used) {
    std::string text = std::to_string(result.observationCount) + " observations used in EDF tests";
    if (estimated) text += " after adjusting for estimated parameter(s)";
    table->setText(0, row++, vstring(text.c_str()), cellformat::kLeft);
  }
  // Status 0 means no warning, 1 that the estimates are not unique, and another value that
  // convergence failed. With no estimated parameters the status is ignored.
  if (estimated && d.fitStatus != 0) {
    std::string text = "WARNING: test results may not be valid. ";
    text += d.fitStatus == 1 ? "Coefficient estimates are not unique." : "Coefficient estimator convergence not achieved.";
    table->setText(0, row++, vstring(text.c_str()), cellformat::kLeft);
  }
  ++row;
  row = writeEdfStatisticsTable(*table, row, result);
  for (int32_t i = 0; i < d.lineCount; ++i) table->setText(0, row++, d.outputLines[i], cellformat::kLeft);
  ++row;
  row = writeParameterSection(*table, row, d, logLikelihood, mean, sd);
  table->hideRowsFrom(row);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Adapts the view call; an object that is not a series gives null.
viewObject* edfEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  return edfTestView(*s, call.options);
}

}  // namespace

// Runs the view from options to table. Null comes back both for a cancelled dialog, without an
// error, and for a failure, with the error pending.
Table* edfTestView(series& s, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  EDFTestSpec spec;
  spec.init(options);
  const auto count = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  std::vector<vstring> slots(options.begin(), options.begin() + count);
  // Pads the list to the full number of slots, because promptAllowed gets only a pointer and no
  // count.
  slots.resize(kCommandOptionSlots);
  if (promptAllowed(slots.data())) {
    int32_t answer = 0;
    do {
      // The marker has to be cleared before each round. Otherwise one change of distribution would
      // keep the dialog reopening even after the user accepts the next sheet.
      spec.changed = 0;
      answer = runEDFDialog(spec);
    } while (answer == EDFTestSpec::kChangedMarker && !threadErrorPending());
    // A cancelled sheet ends the view without a result and without an error.
    if (answer != 1 || threadErrorPending()) return nullptr;
  }
  std::unique_ptr<basic_dist> d = spec.makeDistribution();
  if (d == nullptr) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  sample smp(currentSampleOrRange(*page));
  smp.adjustForMatrixNAs(s);
  if (threadErrorPending()) return nullptr;
  std::vector<int32_t> rows;
  const int32_t* index = smp.observationIndex();
  for (int32_t i = 0; index != nullptr && i < smp.includedCount(); ++i) {
    // Missing values are left out here, so the sums below and the test see only numbers.
    if (!isNA(s.valueAt(index[i]))) rows.push_back(index[i]);
  }
  const auto n = static_cast<int32_t>(rows.size());
  // Both stay NA for an empty sample, and the standard deviation also for a single observation.
  // For 1, 2 and 3 the mean is 2, the squares sum to 2, and the deviation is 1.
  double mean = NA;
  double sd = NA;
  if (n > 0) {
    double sum = 0.0;
    for (int32_t r : rows) sum += s.valueAt(r);
    mean = sum / n;
    double ss = 0.0;
    for (int32_t r : rows) ss += (s.valueAt(r) - mean) * (s.valueAt(r) - mean);
    if (n > 1) sd = std::sqrt(ss / (n - 1));
  }
  // The settings must be in the distribution's slots before the test starts, since the test call
  // itself does not carry them.
  spec.writeDistributionOptions(*d);
  const DblVector data = DblVector::overData(s.elements(), s.rowCount());
  // The positions refer to rows of the whole series, so the data vector covers all rows and not
  // just the sample.
  const IntVector positions = IntVector::overData(rows.data(), n);
  EdfResult result;
  d->runEdfTest(result, data, positions);
  if (threadErrorPending()) return nullptr;
  // Parameters that do not pass the check end the view before a likelihood is computed from them.
  if (d->checkParameters() != 1) return nullptr;
  // Computed on the same object after the test, so that it uses the parameters the object holds by
  // then.
  double logLikelihood = d->sumLogDensity(data, positions);
  // A density that is not positive leaves the log likelihood NA, not the view.
  if (currentThreadErrorCode() == errorcode::kNonPositiveLikelihood) threadErrorClear();
  return buildEdfTable(s, smp, *d, result, logLikelihood, mean, sd, n);
}

void registerEdfTestEntry() { (void)installViewEntry(ViewEntry::kEdfTests, edfEntry); }

}  // namespace tamrix
