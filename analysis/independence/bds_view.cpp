/*
 * Runs the BDS independence test on a series and returns its result as a table. bdsTest resets the
 * shared settings for the sample size, overlays the command options, lets the user edit them in a
 * dialog when prompting is allowed, and only then evaluates the texts into numbers. The series
 * values and their sorted order go to the statistics code, with an optional bootstrap, and the
 * results fill a table and, on request, a named vector of z-statistics. Failures return null and
 * are reported through the pending thread error, which is checked between the steps.
 */
#include "analysis/independence/bds_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "matrix/ordering/value_sort.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/distributions/normal.h"
#include "stats/independence/bds_statistics.h"

namespace tamrix {
namespace {

// The radios in the order of their group.
constexpr int32_t kMethodRadios[] = {bdsdialog::kPairs, bdsdialog::kFixedValue,
                                     bdsdialog::kStandardDeviations, bdsdialog::kRange};

std::string limited(std::string text) {
  if (text.size() > bdsdialog::kTextLimit) text.resize(bdsdialog::kTextLimit);
  return text;
}

// The letter option in either case: the command line may keep what was typed.
vstring letterValue(char letter, const vstring* options, int32_t n) {
  vstring value(letterOptionValue(letter, options, n));
  // Flipping bit 0x20 switches the case of an ASCII letter, so 'M' (0x4D) becomes 'm' (0x6D). The
  // other case is tried only when the first gives nothing.
  if (value.isEmpty()) value = letterOptionValue(static_cast<char>(letter ^ 0x20), options, n);
  return value;
}

// Overlays the options on settings that are already reset: an option that is absent leaves its
// default alone. Numbers stay as text here, so the dialog can show them as typed and readSettings
// evaluates them later.
void applyOptions(BDSSettings& settings, std::span<const vstring> options) {
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const vstring* o = options.data();
  if (o == nullptr || n == 0) return;
  const vstring method = letterValue(optionLetter("bds_test", 'M'), o, n);
  if (!method.isEmpty()) {
    switch (method.view()[0]) {
      case 'S':
      case 's': settings.setMethod(bdsdialog::kStandardDeviations); break;
      case 'R':
      case 'r': settings.setMethod(bdsdialog::kRange); break;
      case 'V':
      case 'v': settings.setMethod(bdsdialog::kFixedValue); break;
      // Any other first letter selects the fraction of pairs instead of raising an error.
      default: settings.setMethod(bdsdialog::kPairs); break;
    }
  }
  const vstring value = letterValue(optionLetter("bds_test", 'E'), o, n);
  if (!value.isEmpty()) settings.value = limited(std::string(value.view()));
  const vstring dimension = letterValue(optionLetter("bds_test", 'D'), o, n);
  if (!dimension.isEmpty()) settings.maxDimension = limited(std::string(dimension.view()));
  // A bare B switches the bootstrap on and keeps the default repetitions; B with a value also
  // replaces their number.
  if (hasOptionWord(o, n, "B"_option)) {
    settings.bootstrap = 1;
  } else {
    const vstring reps = letterValue(optionLetter("bds_test", 'B'), o, n);
    if (!reps.isEmpty()) {
      settings.bootstrap = 1;
      settings.repetitions = limited(std::string(reps.view()));
    }
  }
}

// The settings as numbers; zero repetitions means no bootstrap.
struct ReadSettings {
  int32_t method = bdsdialog::kPairs;
  double value = NA;
  int32_t maxDimension = 0;
  int32_t repetitions = 0;
};

// Evaluation errors are left pending, so callers must check for them before using the result. The
// repetitions text is evaluated only when the bootstrap is on, so its content does not matter
// otherwise.
ReadSettings readSettings(const BDSSettings& settings) {
  ReadSettings r;
  r.method = settings.method();
  r.value = evaluateNumber(vstring(settings.value.c_str()));
  r.maxDimension = evaluateInteger(vstring(settings.maxDimension.c_str()));
  r.repetitions = settings.bootstrap != 0 ? evaluateInteger(vstring(settings.repetitions.c_str())) : 0;
  return r;
}

void put(Table& t, int32_t c, int32_t r, double x, double format) { t.setNumberWidthSpec(c, r, x, format); }

// Needs 2 <= m < n, which bdsTest checks first. The caller owns the returned table; on an error
// the partly filled one is freed and null is returned.
Table* buildTable(const series& s, sample& smp, int32_t m, const BdsComputation& run,
                  const std::vector<double>& bootstrap, bool withBootstrap) {
  // Dimensions run from 2 to m, so m = 6 gives five result rows.
  const int32_t dims = m - 1;
  const int32_t n = smp.includedCount();
  auto table = std::make_unique<DenseTable>();
  // The rows are fixed by m. With m = 6 there are 26: results in 7 to 11, epsilon and the counts
  // in 14 to 16, the second heading in 18 and its rows in 19 to 23.
  table->constructSized(6, 2 * m + 14, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 90);
  table->setColumnWidth(1, 120);
  table->setColumnWidth(5, 120);
  vstring title("BDS Test for ");
  title.appendChars(std::string(s.nameTempString().view()).c_str());
  table->setText(0, 0, title, cellformat::kLeft);
  int32_t counter = 1;
  SampleResultHeader header(smp, false);
  table->writeEstimationHeader(header, counter, true);
  constexpr uint32_t kHeading = cellformat::kCentre | cellformat::kUnderline;
  const char* headings[] = {"Dimension", "BDS Statistic", "Std. Error", "z-Statistic"};
  for (int32_t c = 0; c < 4; ++c) table->setText(c, 6, headings[c], kHeading);
  if (withBootstrap) {
    table->setText(4, 6, "Normal Prob.", kHeading);
    table->setText(5, 6, "Bootstrap Prob.", kHeading);
  } else {
    table->setText(4, 6, "Prob.", kHeading);
  }
  const std::vector<double>& st = run.statistics;
  for (int32_t i = 0; i < dims; ++i) {
    const int32_t r = 7 + i;
    // The statistics lie in three blocks of dims values: statistic, standard error, z. With m = 6,
    // dimension 2 is read from indices 0, 5 and 10.
    const double z = st[size_t(i + 2 * dims)];
    put(*table, 0, r, i + 2, 9);
    put(*table, 1, r, st[size_t(i)], -9);
    put(*table, 2, r, st[size_t(i + dims)], -9);
    put(*table, 3, r, z, -9);
    // Two-sided normal probability: z = 1.96 or -1.96 gives about 0.05. A missing z stays missing.
    put(*table, 4, r, isNA(z) ? NA : 2 * normalCdf(-std::abs(z), 0), 9.4);
    if (withBootstrap) put(*table, 5, r, bootstrap[size_t(i)], 9.4);
  }
  // The powers of n are taken in double because 32-bit integers would overflow: 1300 cubed is
  // already 2,197,000,000.
  const double nd = n;
  table->setText(0, m + 8, "Raw epsilon", cellformat::kLeft);
  put(*table, 2, m + 8, run.epsilon, 0);
  table->setText(0, m + 9, "Pairs within epsilon", cellformat::kLeft);
  put(*table, 2, m + 9, run.counts.s1, 0);
  table->setText(3, m + 9, "V-Statistic", cellformat::kCentre);
  put(*table, 4, m + 9, run.counts.s1 / (nd * nd), -9);
  table->setText(0, m + 10, "Triples within epsilon", cellformat::kLeft);
  put(*table, 2, m + 10, run.counts.s2, 0);
  table->setText(3, m + 10, "V-Statistic", cellformat::kCentre);
  put(*table, 4, m + 10, run.counts.s2 / (nd * nd * nd), -9);
  const char* countHeadings[] = {"Dimension",    "C(m,n)",       "c(m,n)",
                                 "C(1,n-(m-1))", "c(1,n-(m-1))", "c(1,n-(m-1))^k"};
  for (int32_t c = 0; c < 6; ++c) table->setText(c, m + 12, countHeadings[c], kHeading);
  for (int32_t k = 2; k <= m; ++k) {
    const int32_t r = m + 11 + k;
    // The number of distinct pairs among n-k+1 points: n = 100 and k = 3 give 98 * 97 / 2 = 4753.
    // As k <= m < n, it is at least 1 and the divisions below are defined.
    const double pairs = (nd - k + 1) * (nd - k) / 2;
    // The counts hold two blocks of m values, C(m,n) and then C(1,n-(m-1)). With m = 6, dimension
    // 2 reads indices 1 and 7.
    const double cm = run.counts.counts[size_t(k - 1)];
    const double c1 = run.counts.counts[size_t(m + k - 1)];
    put(*table, 0, r, k, 9);
    put(*table, 1, r, cm, 0);
    put(*table, 2, r, cm / pairs, -9);
    put(*table, 3, r, c1, 0);
    put(*table, 4, r, c1 / pairs, -9);
    // Under independence c(m,n) should be close to this power, so the two columns can be compared
    // directly.
    put(*table, 5, r, std::pow(c1 / pairs, k), -9);
  }
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// The z-statistics as a vector under the name; false with the store's error.
bool storeZStatistics(const vstring& name, const std::vector<double>& statistics, int32_t dims,
                      series& source) {
  auto* v = new Vector(dims, true, true);
  // Vector elements count from 1, and 2 * dims skips the statistics and standard errors.
  for (int32_t i = 0; i < dims; ++i) v->setElement(i + 1, statistics[size_t(i + 2 * dims)]);
  // Another kind of object under the name is refused, never replaced unasked.
  v->replaceOrName(name, true, false, &source);
  if (threadErrorPending()) {
    // After a failure, only a vector that did not get the name is deleted here.
    if (!v->hasName()) delete v;
    return false;
  }
  return true;
}

viewObject* bdsEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  return bdsTest(*s, call.options);
}

}  // namespace

// Longer samples get fewer repetitions: 350 observations give "2500". From 1000 observations on
// there is no default and the text is empty.
std::string bdsDefaultRepetitions(int32_t n) {
  if (n < 100) return "10000";
  if (n < 200) return "5000";
  if (n < 500) return "2500";
  if (n < 1000) return "1000";
  return "";
}

// Takes the number of included observations, on which the default repetitions depend.
void BDSSettings::reset(int32_t n) {
  *this = BDSSettings();
  repetitions = bdsDefaultRepetitions(n);
}

// The flags are tested in a fixed order, and with none set the method is the fraction of pairs.
int32_t BDSSettings::method() const {
  if (standardDeviations != 0) return bdsdialog::kStandardDeviations;
  if (fractionOfRange != 0) return bdsdialog::kRange;
  if (fixedValue != 0) return bdsdialog::kFixedValue;
  return bdsdialog::kPairs;
}

// Leaves exactly one of the four flags set. An id outside the group clears the other three and
// falls back to the fraction of pairs.
void BDSSettings::setMethod(int32_t radioId) {
  fractionOfPairs = radioId == bdsdialog::kPairs ? 1 : 0;
  standardDeviations = radioId == bdsdialog::kStandardDeviations ? 1 : 0;
  fractionOfRange = radioId == bdsdialog::kRange ? 1 : 0;
  fixedValue = radioId == bdsdialog::kFixedValue ? 1 : 0;
  if (radioId != bdsdialog::kStandardDeviations && radioId != bdsdialog::kRange &&
      radioId != bdsdialog::kFixedValue) {
    fractionOfPairs = 1;
  }
}

// One instance serves the whole program. Each bdsTest call that gets as far as the settings resets
// them, so choices do not carry over to the next test.
BDSSettings& bdsSettings() {
  static BDSSettings settings;
  return settings;
}

bool runBdsDialog(BDSSettings& settings) {
  ui::DialogRequest request;
  request.templateName = bdsdialog::kTemplate;
  const int32_t method = settings.method();
  for (int32_t i = 0; i < 4; ++i) {
    // The group travels as one number under the id of its first radio: the position in
    // kMethodRadios, so the range method is sent as 3.
    if (kMethodRadios[i] == method) request.values.setNumber(bdsdialog::kPairs, i);
  }
  request.values.setText(bdsdialog::kValue, settings.value);
  request.values.setText(bdsdialog::kMaxDimension, settings.maxDimension);
  request.values.setText(bdsdialog::kRepetitions, settings.repetitions);
  request.values.setNumber(bdsdialog::kBootstrap, settings.bootstrap);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // On cancel the settings are left untouched.
  if (!answer.confirmed()) return false;
  const int32_t index = answer.values.number(bdsdialog::kPairs, 0);
  settings.setMethod(index >= 0 && index < 4 ? kMethodRadios[index] : bdsdialog::kPairs);
  settings.value = limited(answer.values.text(bdsdialog::kValue));
  settings.maxDimension = limited(answer.values.text(bdsdialog::kMaxDimension));
  settings.repetitions = limited(answer.values.text(bdsdialog::kRepetitions));
  settings.bootstrap = answer.values.number(bdsdialog::kBootstrap, 0) != 0 ? 1 : 0;
  return true;
}

// The caller owns the returned table. An error already pending on entry stops the test before any
// work.
Table* bdsTest(series& s, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  sample smp(currentSampleOrRange(*page));
  smp.adjustForMatrixNAs(s);
  if (threadErrorPending()) return nullptr;
  // The values are read below as one consecutive run from the first observation, so a sample with
  // breaks is refused.
  if (smp.hasObservationIndex()) {
    threadErrorSet(errorcode::kBreaksInSample);
    return nullptr;
  }
  const int32_t n = smp.includedCount();
  BDSSettings& settings = bdsSettings();
  // The reset must come before the options, or it would wipe what the command gave.
  settings.reset(n);
  applyOptions(settings, options);

  const int32_t count = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  std::vector<vstring> slots(options.begin(), options.begin() + count);
  // promptAllowed receives a pointer without a count, so the options are padded with empty strings
  // to the full number of slots.
  slots.resize(kCommandOptionSlots);
  ReadSettings read;
  if (promptAllowed(slots.data())) {
    // A value out of range reopens the dialog with the entries as typed, since the settings keep
    // them. Cancelling or a text that fails to evaluate ends the test.
    for (;;) {
      if (!runBdsDialog(settings)) {
        ui::clearStatusText();
        threadErrorSet(errorcode::kSilentStop);
        return nullptr;
      }
      read = readSettings(settings);
      if (threadErrorPending()) return nullptr;
      // With n = 50 the maximum dimension may be 2 to 49.
      if (read.maxDimension < 2 || read.maxDimension >= n) {
        ui::setStatusText("Illegal maximum dimension");
        continue;
      }
      if (read.value < 0) {
        ui::setStatusText("Epsilon must be non-negative");
        continue;
      }
      break;
    }
  } else {
    read = readSettings(settings);
    if (threadErrorPending()) return nullptr;
    // The limits are the same as in the dialog, but with no one to ask, a bad value ends the test
    // with an error.
    if (read.maxDimension < 2 || read.maxDimension >= n) {
      threadErrorSet(errorcode::kFewSeriesObservations);
      return nullptr;
    }
    if (read.value < 0) {
      threadErrorSet(errorcode::kPositiveArgument);
      return nullptr;
    }
  }

  const int32_t m = read.maxDimension;
  std::vector<double> x(static_cast<size_t>(n));
  const int32_t first = smp.firstObservation();
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = s.valueAt(first + i);
  std::vector<int32_t> order(static_cast<size_t>(n));
  // The order starts as 0 to n-1 and is then sorted by the values in x.
  std::iota(order.begin(), order.end(), 0);
  sortIndicesByValue(n, order.data(), x.data(), 0);

  BdsComputation run;
  if (!computeBds(x, order, m, read.method, read.value, kBdsRowBudget, run)) return nullptr;
  std::vector<double> bootstrap;
  bool withBootstrap = read.repetitions > 0;
  if (withBootstrap) {
    const bool allNA =
        std::all_of(run.statistics.begin(), run.statistics.end(), [](double v) { return isNA(v); });
    // With every statistic missing there is nothing to compare the bootstrap with. Clearing the
    // flag also keeps buildTable from reading the empty bootstrap vector.
    if (allNA) {
      withBootstrap = false;
    } else if (!bdsBootstrapProbabilities(x, m, read.method, read.value, read.repetitions, run.statistics,
                                          bootstrap)) {
      return nullptr;
    }
  }
  std::unique_ptr<Table> table(buildTable(s, smp, m, run, bootstrap, withBootstrap));
  if (table == nullptr) return nullptr;
  const vstring outName = letterValue(
      optionLetter("bds_test", 'O'), options.data(), static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots)));
  // The vector is stored last, so a failed computation or table leaves no new object behind. If
  // storing fails, the finished table is freed and the test returns null.
  if (!outName.isEmpty() && !storeZStatistics(outName, run.statistics, m - 1, s)) return nullptr;
  return table.release();
}

void registerBdsTestEntry() { (void)installViewEntry(ViewEntry::kBdsTest, bdsEntry); }

}  // namespace tamrix
