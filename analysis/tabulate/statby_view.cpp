/*
 * Computes descriptive statistics of a series for each category formed by a list of classifiers,
 * and lays them out as a table or a list. The option words become a ByStatOptions, which is
 * validated and, where prompting is allowed, edited in a dialog until it passes. The classifiers
 * then give every observation a cell code, and the observations are gathered into groups, one per
 * cell or one per position including margins. pooledStatistics turns the groups into one vector
 * per statistic, which the layout writers place slot by slot. The group numbering, the layout and
 * the writer all depend on the same margins decision and must agree.
 */
#include "analysis/tabulate/statby_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/equality/classification.h"
#include "analysis/filters/filter_support.h"
#include "analysis/tabulate/quantile_method_words.h"
#include "analysis/tabulate/statby_dialog.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/rpn/rpn_drivers.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/text/command_options.h"
#include "runtime/whole_number.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "output/table/table_text.h"
#include "output/table/tabulation_table_sink.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "tabulation/tabulation_layout.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample_result_header.h"

namespace tamrix {
namespace {

// With keepError a failed evaluation stays pending for the caller to see. Without it the error is
// cleared, unless it is a break, and the result is NA, the same as for an empty text.
double evaluated(const std::string& text, bool keepError) {
  if (text.empty()) return NA;
  vstring v(text.c_str());
  v.upperCaseOutsideQuotes();
  const double x = evaluateTextNumber(v);
  if (threadErrorPending() && !keepError) {
    clearThreadErrorUnlessBreak();
    return NA;
  }
  return x;
}

// The with-margins positions an observation of a cell counts in: its cell
// and every margin over any subset of the dimensions.
void marginPositions(const ObsIndexMap& map, int32_t cell, std::vector<int32_t>& out) {
  // Positions are mixed-radix numbers with size + 1 digits per dimension, where the extra digit,
  // equal to size, stands for the margin. Each bit of mask replaces one dimension's level by that
  // digit. With sizes 2 and 3, a cell at levels 1 and 2 gives 1 + 2*3 = 7, then 8, 10 and 11; the
  // last is the grand total among 12 positions.
  const int32_t dims = map.dimensionCount();
  out.clear();
  for (int32_t mask = 0; mask < (1 << dims); ++mask) {
    int32_t position = 0;
    int32_t radix = 1;
    for (int32_t d = 0; d < dims; ++d) {
      const int32_t size = map.levels()[static_cast<size_t>(d)];
      const int32_t digit = (mask & (1 << d)) != 0 ? size : map.levelOf(cell, d);
      position += digit * radix;
      radix *= size + 1;
    }
    out.push_back(position);
  }
}

}  // namespace

ByStatOptions::ByStatOptions(const std::string& classifiers, std::span<const vstring> options)
    : classifierText(classifiers) {
  const auto slots = commandOptionSlots(options);
  // Classification and layout first, so that a statistic word cannot be
  // taken for a setting.
  for (const vstring& option : slots) {
    const std::string text(option.view());
    const OptionParts parts = optionParts(text);
    const size_t eq = parts.isSetting ? text.find('=') : std::string::npos;
    const std::string name(parts.name);
    const std::string value(parts.value);
    if (eq != std::string::npos) {
      // A limit is taken only when it evaluates above 0; otherwise the
      // setting stays as it was.
      if (name == "V" || name == "VAL" || name == "A" || name == "AVG" || name == "B" || name == "BINS") {
        // The error is kept here, so a limit that cannot be evaluated ends the reading of options
        // and the caller finds the error pending.
        const double x = evaluated(value, true);
        if (threadErrorPending()) return;
        if (!(x > 0)) continue;
        // The value read to accept the word is the value kept.
        if (name[0] == 'V') {
          distinctCheck = true;
          maxDistinctText.setRead(value, x);
        } else if (name[0] == 'A') {
          averageCheck = true;
          minAverageText.setRead(value, x);
        } else {
          binCountText.setRead(value, x);
        }
      } else if (name == "Q") {
        for (int32_t m = 0; m < quantilewords::kCount; ++m) {
          // The value is compared in upper case, so "q=v" picks index 2. A letter that matches no
          // key leaves the method unchanged.
          std::string key = value;
          for (char& c : key) c = textchars::asciiUpper(c);
          if (key == quantilewords::kKeys[m]) quantileMethod = m;
        }
      }
      // Settings skip the word tests below; QUANT is picked up by the second pass.
      continue;
    }
    if (text == "K" || text == "KEEPNA") keepNA = true;
    if (text == "D" || text == "DROPNA") keepNA = false;
    if (text == "NOV") distinctCheck = false;
    if (text == "NOA") averageCheck = false;
    if (text == "L" || text == "LIST") {
      listLayout = true;
      tableLayout = false;
    }
    if (text == "NOR") rowMargins = false;
    if (text == "NOC") columnMargins = false;
    if (text == "NOM") tableMargins = false;
    if (text == "NOS") subMargins = false;
    if (text == "SP") sparseLabels = true;
    if (text == "PROMPT") prompt = true;
  }
  for (const vstring& option : slots) {
    const std::string text(option.view());
    // Any word containing "=" is kept away from the statistic words, whether or not it is QUANT.
    // The probability is stored as text here, and its range is checked in validate.
    const size_t eq = text.find('=');
    if (eq != std::string::npos) {
      if (const OptionParts parts = optionParts(text); parts.name == "QUANT") {
        quantile = true;
        quantileText = parts.value;
      }
      continue;
    }
    // Words are applied in order and flags without a word keep their value, so of MEAN and NOMEAN
    // the later one wins.
    if (text == "MEAN") mean = true;
    if (text == "NOMEAN") mean = false;
    if (text == "SUM") sum = true;
    if (text == "MED" || text == "MEDIAN") median = true;
    if (text == "MAX") maximum = true;
    if (text == "MIN") minimum = true;
    if (text == "STD") stdDev = true;
    if (text == "NOSTD") stdDev = false;
    if (text == "SKEW") skewness = true;
    if (text == "KURT") kurtosis = true;
    if (text == "NA") naCount = true;
    if (text == "COUNT") observations = true;
    if (text == "NOCOUNT") observations = false;
  }
}

double ByStatOptions::maxDistinctValues() const { return maxDistinctText.value(); }
double ByStatOptions::minAverageCount() const { return minAverageText.value(); }
double ByStatOptions::binCount() const { return binCountText.value(); }
double ByStatOptions::quantileProbability() const { return quantileText.value(); }

// This becomes the layout's slots per cell, so it must count the same flags that
// statsByClassification passes to its write calls. A statistic added to one place must be added to
// the other.
int32_t ByStatOptions::statisticCount() const {
  return static_cast<int32_t>(mean) + sum + median + maximum + minimum + stdDev + quantile + skewness + kurtosis +
         naCount + observations;
}

// In the table layout any one of the three margins is enough, while the list looks at subMargins
// alone. The answer decides how observations are grouped, not just what is shown.
bool ByStatOptions::showsMargins() const {
  if (threadErrorPending()) return true;
  if (tableLayout) return rowMargins || columnMargins || tableMargins;
  return !listLayout || subMargins;
}

// A rejected limit is replaced by a usable default, yet the call still returns false, so that the
// user sees why; a second call then accepts it. A quantile of 1.5 fails once, becomes 0.5 and
// passes next time. An empty classifier list or a lack of statistics has no default and keeps
// failing.
bool ByStatOptions::validate(std::string& message) {
  message.clear();
  bool valid = true;
  const auto refuse = [&](const char* sentence) {
    // Later complaints do not replace the first, but their repairs are still made in the same
    // call.
    if (message.empty()) message = sentence;
    valid = false;
  };
  if (classifierText.find_first_not_of(' ') == std::string::npos) refuse("Please enter a list of series/groups");
  if (statisticCount() == 0) refuse("Please select a statistic");
  // Written as a negation so that a NaN fails too.
  if (distinctCheck && !(maxDistinctValues() >= 1)) {
    maxDistinctText = "100";
    refuse("Maximum number of distinct values must be positive integer");
  }
  if (averageCheck && !(minAverageCount() > 0)) {
    minAverageText = "2";
    refuse("Minimum average category count must be positive number");
  }
  // The bin count is tested when one of the two checks is on, and is left alone otherwise.
  if ((distinctCheck || averageCheck) && !(binCount() >= 1)) {
    binCountText = "5";
    refuse("Bin count must be a positive integer");
  }
  if (quantile) {
    const double p = quantileProbability();
    if (isNA(p) || p <= 0 || p >= 1) {
      quantileText = "0.5";
      refuse("Argument for quantile must be between 0 and 1");
    }
  }
  return valid;
}

// Each group lists observation numbers that index values. Groups may overlap, because a margin
// repeats the observations of its cells; every margin is therefore computed from the data itself,
// which a median or quantile needs, as it cannot be derived from the cells' results.
PooledStatistics pooledStatistics(std::span<const double> values, const std::vector<std::vector<int32_t>>& groups,
                                  double probability, int32_t quantileMethod) {
  PooledStatistics out;
  const size_t g = groups.size();
  // Everything starts as NA, so an empty group, or one with nothing but NAs, shows NA in all
  // statistics except its two counts.
  for (auto* v : {&out.mean, &out.sum, &out.median, &out.maximum, &out.minimum, &out.quantile, &out.stdDev,
                  &out.skewness, &out.kurtosis, &out.naCount, &out.count}) {
    v->assign(g, NA);
  }
  std::vector<int32_t> work;
  for (size_t k = 0; k < g; ++k) {
    work.clear();
    int32_t missing = 0;
    for (int32_t obs : groups[k]) {
      if (isNA(values[obs])) {
        ++missing;
      } else {
        work.push_back(obs);
      }
    }
    const auto n = static_cast<int32_t>(work.size());
    out.naCount[k] = missing;
    out.count[k] = n;
    if (n == 0) continue;
    double total = 0;
    double low = values[work[0]];
    double high = low;
    for (int32_t obs : work) {
      total += values[obs];
      low = std::min(low, values[obs]);
      high = std::max(high, values[obs]);
    }
    const double m = total / n;
    // Sums of powers of the deviations from the mean, which needs a second pass once the mean is
    // known. Values 1, 2, 3, 6 have mean 3 and give s2 = 14, s3 = 18 and s4 = 98.
    double s2 = 0, s3 = 0, s4 = 0;
    for (int32_t obs : work) {
      const double d = values[obs] - m;
      s2 += d * d;
      s3 += d * d * d;
      s4 += d * d * d * d;
    }
    out.mean[k] = m;
    out.sum[k] = total;
    out.minimum[k] = low;
    out.maximum[k] = high;
    // The standard deviation divides by n - 1, so one value leaves it NA. Skewness and kurtosis
    // use the variance over n instead: in the example above 14/4 = 3.5, which gives a kurtosis of
    // 24.5 / 12.25 = 2, with no 3 subtracted.
    if (n >= 2) {
      out.stdDev[k] = std::sqrt(s2 / (n - 1));
      const double v = s2 / n;
      // A group of equal values has a standard deviation of 0 but no skewness or kurtosis, as both
      // would divide by 0.
      if (v > 0) {
        out.skewness[k] = (s3 / n) / (std::sqrt(v) * v);
        out.kurtosis[k] = (s4 / n) / (v * v);
      }
    }
    out.median[k] = medianIndexed(n, work.data(), values.data(), nullptr, false);
    // An NA probability means that no quantile was asked for, and the column stays NA.
    if (!isNA(probability)) {
      out.quantile[k] = quantileIndexed(n, work.data(), values.data(), probability, quantileMethod, nullptr, false);
    }
  }
  return out;
}

DenseTable* statsByClassification(series& s, const vstring& classifiers, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  // Whether a dialog may ask is taken before the words are read.
  const bool allowed = interactivePromptAllowed(options.empty() ? nullptr : options.data()) && ui::canAskUser();
  ByStatOptions o(std::string(classifiers.view()), options);
  std::string message;
  if (!threadErrorPending()) {
    const bool words = std::any_of(options.begin(), options.end(), [](const vstring& w) { return !w.isEmpty(); });
    // The order matters: validate runs here just when words were given and none is PROMPT, so a
    // dialog opened for lack of words starts without a complaint.
    const bool wanted = !words || o.prompt || !o.validate(message);
    // wanted does not change, so the dialog returns until the options pass or the user cancels.
    // Each new round shows the repaired limits and the first complaint in the status line.
    while (allowed && wanted) {
      if (!message.empty()) ui::setStatusText(message);
      if (!runByGroupDialog(o)) {
        ui::clearStatusText();
        // Cancelling still sets an error, so that the null result has one pending like the other
        // failures.
        threadErrorSet(errorcode::kSilentStop);
        return nullptr;
      }
      if (o.validate(message)) break;
    }
    ui::clearStatusText();
  }
  // Validation repairs the limits it rejects, so only what it cannot repair
  // fails the second time.
  if (threadErrorPending() || (!o.validate(message) && !o.validate(message))) {
    // A limit whose evaluation failed shows that error; the settings that
    // stay invalid without a dialog are the generic refusal.
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(),
                              vstring("Syntax or options may be invalid."));
    }
    return nullptr;
  }
  vstring text(o.classifierText.c_str());
  text.upperCaseOutsideQuotes();
  series_list group(4);
  (void)group.addSpecList(text, false, true, 1, false, false);
  if (threadErrorPending()) return nullptr;
  const int32_t n = page->obsCount();
  std::unique_ptr<sample> smpl = currentSampleCopy();
  // The copy is what gets narrowed, and this has to happen before the included count is tested
  // below.
  if (smpl == nullptr) return nullptr;
  // The series' own NAs stay in the sample, so that " NAs" counts them.
  if (!o.keepNA) smpl->adjustForListNAs(group, 0);
  if (threadErrorPending()) return nullptr;
  if (smpl->includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  ClassificationSettings settings;
  settings.distinctCheck = o.distinctCheck;
  settings.maxDistinct = truncatedInt32(o.maxDistinctValues());
  settings.avgCheck = o.averageCheck;
  settings.minAverage = o.minAverageCount();
  settings.binCount = truncatedInt32(o.binCount());
  TabulationMap map(*smpl, n);
  std::string title;
  if (!classifyByMembers(map, group, settings, n, title)) return nullptr;
  if (o.statisticCount() > 0 && !confirmTabulationSize(map, "Categorization", false)) return nullptr;

  TabulationLayout layout;
  layout.gapRows = 2;
  layout.statsPerCell = o.statisticCount();
  layout.listLayout = o.tableLayout ? 0 : 1;
  // Decided once and reused for the number of groups, their numbering and the choice of writer.
  // Mixing the two numberings would put results in the wrong cells.
  const bool margins = o.showsMargins();
  layout.withMargins = o.tableMargins ? 1 : 0;
  layout.listMargins = o.subMargins && margins ? 1 : 0;
  layout.rowTotals = o.rowMargins ? 1 : 0;
  layout.columnTotals = o.columnMargins ? 1 : 0;
  layout.labelOnce = o.sparseLabels ? 1 : 0;
  if (margins) layout.marginLabel = "All";

  // The observations of every cell, or of every position with margins.
  std::vector<std::vector<int32_t>> groups(static_cast<size_t>(margins ? map.marginCells() : map.cells()));
  std::vector<int32_t> positions;
  for (int32_t obs = 0; obs < map.size(); ++obs) {
    const int32_t cell = map.code(obs);
    // A negative code means the observation belongs to no cell, so it enters no group and no
    // margin.
    if (cell < 0) continue;
    if (margins) {
      marginPositions(map, cell, positions);
      // With two classifiers each observation enters four groups: its cell, two margins and the
      // total.
      for (int32_t p : positions) groups[static_cast<size_t>(p)].push_back(obs);
    } else {
      groups[static_cast<size_t>(cell)].push_back(obs);
    }
  }
  // All observations of the page are read, not just the sample's, so that the observation numbers
  // in groups can index this vector directly.
  std::vector<double> values(static_cast<size_t>(n), NA);
  for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = s.valueAt(i);
  const double probability = o.quantile ? o.quantileProbability() : NA;
  const PooledStatistics stats = pooledStatistics(values, groups, probability, o.quantileMethod);

  const int32_t layoutRows = resultRowCount(map, layout);
  const int32_t layoutColumns = resultColumnCount(map, layout);
  auto table = std::make_unique<DenseTable>();
  // The 50 extra rows leave room for the wrapped title, the sample header and the footnote; the
  // unused ones are hidden at the end.
  table->constructSized(o.statisticCount() == 0 || layoutColumns < 3 ? 3 : layoutColumns, layoutRows + 50, 90,
                        false);
  TableTabulationSink sink(*table);
  int32_t r = 0;
  const std::string name(s.nameTempString().view());
  appendWrappedText(*table, r,
                    vstring(("Descriptive Statistics for " + (name.empty() ? std::string("Untitled") : name)).c_str()));
  ++r;
  appendWrappedText(*table, r, vstring(("Categorized by values of " + title).c_str()));
  ++r;
  SampleResultHeader header(*smpl, false);
  writeDateSampleHeader(*table, header, r, false);
  table->setRowFlags(r, rowflag::kRule);
  ++r;
  writeHeadings(sink, r, map, layout);
  int32_t k = 0;
  // A statistic that is off takes no slot, so the shown ones stay next to each other. The order of
  // the calls below is the order within each cell, and after an error nothing more is written.
  const auto write = [&](bool on, const std::vector<double>& v, double format, const char* heading) {
    if (!on || threadErrorPending()) return;
    if (margins) {
      writeValuesWithMargins(sink, r, map, layout, v, k, format, heading);
    } else {
      writeCellValues(sink, r, map, layout, v, k, format, heading);
    }
    ++k;
  };
  write(o.mean, stats.mean, -9, " Mean");
  write(o.median, stats.median, -9, " Median");
  write(o.maximum, stats.maximum, -9, " Max");
  write(o.minimum, stats.minimum, -9, " Min.");
  write(o.quantile, stats.quantile, -9, " Quant.*");
  write(o.sum, stats.sum, -9, " Sum.");
  write(o.stdDev, stats.stdDev, -9, " Std. Dev.");
  write(o.skewness, stats.skewness, -9, " Skew.");
  write(o.kurtosis, stats.kurtosis, -9, " Kurt.");
  write(o.naCount, stats.naCount, 5, " NAs");
  write(o.observations, stats.count, 5, " Obs.");
  r += layoutRows;
  table->setRowFlags(r, rowflag::kRule);
  ++r;
  // Explains the asterisk in the " Quant.*" heading. Indexing kNames relies on the option reader
  // and the dialog both keeping the method within 0 to 5.
  if (o.quantile) {
    const std::string note =
        "*Quantiles computed for p=" + formatCNumber(cformat::kTwelveDigits, probability) + ", using the " +
        quantilewords::kNames[o.quantileMethod] + " definition.";
    appendWrappedText(*table, r, vstring(note.c_str()));
    ++r;
  }
  table->hideRowsFrom(r);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

namespace {

viewObject* statsByEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  // Stands in for absent arguments. The classifier list is then empty, which leads to the dialog
  // if prompting is allowed and to a refusal if not.
  static const vstring none;
  return statsByClassification(*s, call.arguments != nullptr ? *call.arguments : none, call.options);
}

}  // namespace

void registerStatsByClassificationEntry() { (void)installViewEntry(ViewEntry::kStatsByClass, statsByEntry); }

}  // namespace tamrix
