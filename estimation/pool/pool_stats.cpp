// Descriptive statistics of pool series: stacked over all members, stacked
// with each member's mean removed, per member, and per period (MAKESTATS).

#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix_stats.h"
#include "data/series/series.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_dialogs.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/desc_stats.h"
#include "stats/distributions/sampling_distributions.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Computes descriptive statistics of pool series and delivers them as a table or as new series in
// a group. Both routes expand the list with columnsOf into one vector of member series per pool
// series, and pick dates with sampleObservations. From there statsTable stacks values over dates
// and members into one sample per column, while describeByPeriod forms one sample across the
// members at a single date. The rule number means the same in both: 0 takes whatever values a
// member has, 1 needs the member to have all columns at the date, 2 needs that of all members.
constexpr int32_t kNameLimit = 24;
constexpr int32_t kStatsGroupRoom = 30;

// The statistic words of MAKESTATS, in the order of the selection flags.
constexpr std::array<const char*, 10> kStatWords = {"OBS",  "MEAN", "MED",  "VAR", "SD",
                                                   "SKEW", "KURT", "JARQ", "MIN", "MAX"};

// The series of one pool series, member by member; null where a member's
// series is missing (the error is then pending).
struct PoolColumn {
  std::string name;
  // Filled in the order of the pool's identifiers, so index m is the same cross-section in all
  // columns; memberComplete relies on this. The pointers are borrowed and are not deleted here.
  // columnsOf stops at the first series it cannot find, so a list it accepts holds no null.
  std::vector<const series*> members;
};

// Hands out a private copy, so the caller can keep using it whatever becomes of the page's sample.
// If the page has no current sample, or one of another type, the full page range stands in, and
// callers need no null test.
std::unique_ptr<sample> currentSampleOf(Page& page) {
  if (const auto* current = dynamic_cast<const vsample*>(page.currentSample())) return std::make_unique<sample>(*current);
  return std::make_unique<sample>(page.range());
}

// The pool series of a list with each member's series; error 1719 for an
// alpha series, the page's lookup error for a missing one.
bool columnsOf(const Pool& pool, Page& page, const std::string& list, std::vector<PoolColumn>& out) {
  const std::vector<std::string> ids = pool.identifiers();
  if (ids.empty()) {
    threadErrorSet(errorcode::kNoIdentifiers);
    return false;
  }
  for (const std::string& token : poolTokens(list)) {
    PoolColumn column{asciiUpperCopy(token), {}};
    for (const std::string& id : ids) {
      // Substitution starts again from the column's name for each identifier, because substituteId
      // rewrites the string it is given and the "?" would be gone for the next member.
      std::string name = column.name;
      if (!pool.substituteId(name, id, true, true)) return false;
      nobject* found = page.findObject(vstring(name.c_str()), 0, true);
      if (found == nullptr) return false;
      const auto* s = dynamic_cast<const series*>(found);
      if (s == nullptr) {
        threadErrorSetWithTexts(errorcode::kAlphaInSpecification, vstring(name.c_str()), vstring());
        return false;
      }
      column.members.push_back(s);
    }
    out.push_back(std::move(column));
  }
  return true;
}

bool hasValue(const series* s, int32_t obs) { return !isNA(s->valueAt(obs)); }

// Member m has values of every column at the observation.
bool memberComplete(const std::vector<PoolColumn>& columns, size_t m, int32_t obs) {
  for (const PoolColumn& c : columns)
    if (!hasValue(c.members[m], obs)) return false;
  return true;
}

// The observations of the sample's range that it includes; with the
// balanced rule only those where every member has every column.
std::vector<int32_t> sampleObservations(const sample& smpl, const std::vector<PoolColumn>& columns, size_t members,
                                        bool balanced) {
  std::vector<int32_t> out;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    bool keep = true;
    for (size_t m = 0; balanced && keep && m < members; ++m) keep = memberComplete(columns, m, t);
    if (keep) out.push_back(t);
  }
  return out;
}

// Missing values have to be removed by the caller, since the count is simply the vector's size.
// The statistics code reads the vector in place through v.data, so the vector must stay unchanged
// during the call. The flags select which fields of the result are computed.
DescStats statsOf(const std::vector<double>& values, int32_t flags) {
  DescStats out;
  DescStatsValues v;
  v.data = values.data();
  v.count = static_cast<int32_t>(values.size());
  v.examined = static_cast<double>(values.size());
  computeDescStats(flags, out, v, false, &medianOfDescValues);
  return out;
}

// Needs the count, skewness and kurtosis to have been computed by statsOf. With 120 values,
// skewness 0.5 and kurtosis 4 the result is 120 / 6 * (0.25 + 1 / 4) = 10. If either moment is
// missing, as it can be for very small samples, the result is missing too.
double jarqueBera(const DescStats& s) {
  if (isNA(s.skewness) || isNA(s.kurtosis)) return NA;
  return s.count / 6.0 * (s.skewness * s.skewness + (s.kurtosis - 3.0) * (s.kurtosis - 3.0) / 4.0);
}

// The output series of one statistic of one pool series: GDP? gives
// GDPMEAN, GDP gives GDP_MEAN; an existing name is kept only with overwrite.
series* addStatisticSeries(var_list& group, const std::string& poolName, const char* word, const Pool& pool,
                           bool overwrite) {
  std::string name = poolName.find('?') == std::string::npos ? poolName + "_?" : poolName;
  if (!pool.substituteId(name, word, true, false)) return nullptr;
  // The cut comes before the validity test and the lookup, so both work on the name that will
  // really be used.
  if (static_cast<int32_t>(name.size()) > kNameLimit) name.resize(kNameLimit);
  Page* page = currentPage();
  vstring chosen(name.c_str());
  if (isValidObjectName(chosen, true) != 0) return nullptr;
  nobject* existing = page->findObject(chosen, 0, false);
  // Not finding the name is the normal case for a new series, so an error left by the lookup must
  // not survive; the pending test at the end of describeByPeriod would otherwise discard the whole
  // result.
  threadErrorClear();
  // Without overwrite the object found is left alone and the output goes to a fresh unique name.
  // Clearing the pointer then leads to the branch that constructs a new series.
  if (existing != nullptr && !overwrite) {
    chosen = vstring(page->uniqueNameFor(chosen, false).view().data());
    existing = nullptr;
  }
  // The static_cast depends on takesNumericOutput having accepted the object. If it refuses, the
  // function gives up rather than creating a second series under the taken name.
  series* out = existing != nullptr && series::takesNumericOutput(existing, chosen, errorcode::kInternal)
                    ? static_cast<series*>(existing)
                    : nullptr;
  if (existing != nullptr && out == nullptr) return nullptr;
  if (out == nullptr) out = series::constructNamed(chosen, true, true, 0);
  if (out == nullptr) return nullptr;
  const int32_t before = group.count();
  (void)group.addSpecItem(chosen, false, true, -1, false, 0, false, false, false, false);
  // The result of addSpecItem is ignored, so an unchanged member count is the sign that the series
  // did not get into the group. An error already pending is kept because it is more specific than
  // the internal one.
  if (group.count() == before) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  return out;
}

// Turns a statistic word into label form, "MEAN" into "Mean". The empty test protects out[0] for
// an empty word.
std::string capitalised(const char* word) {
  std::string out;
  for (const char* c = word; *c != 0; ++c) out += textchars::asciiLower(*c);
  if (!out.empty()) out[0] = textchars::asciiUpper(out[0]);
  return out;
}

// An output series that lives in the group only, labelled "Mean X?".
series* addUnnamedStatisticSeries(var_list& group, const std::string& poolName, const char* word, const Pool& pool) {
  std::string name = poolName.find('?') == std::string::npos ? poolName + "_?" : poolName;
  if (!pool.substituteId(name, word, true, false)) return nullptr;
  for (char& c : name) c = textchars::asciiLower(c);
  // The count before the call is also the index of the new member, since the empty series is added
  // at the end; text, label and the returned pointer all use it.
  const int32_t before = group.count();
  group.addEmptySeries(1);
  if (group.count() == before) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  group.setMemberText(before, vstring(name.c_str()));
  group.setMemberLabel(before, vstring((capitalised(word) + " " + poolName).c_str()));
  return dynamic_cast<series*>(group.memberAt(before));
}

// The statistics table of columns whose members are stacked: one column of
// one member each gives the statistics of plain series.
DenseTable* statsTable(Page& page, const std::vector<PoolColumn>& columns, size_t members, bool meansRemoved,
                       int32_t rule, bool withCrossSections) {
  const std::unique_ptr<sample> smpl = currentSampleOf(page);
  // Rule 2 is settled here once for all columns, so the loops below have to test completeness only
  // for rule 1.
  const std::vector<int32_t> observations = sampleObservations(*smpl, columns, members, rule == 2);

  auto table = std::make_unique<DenseTable>();
  table->constructSized(static_cast<int32_t>(columns.size()) + 1, 25, 120, true);
  table->setColumnWidth(0, 140);
  int32_t row = 0;
  // Without cross sections, rule 2 means that all listed series have a value, which is what a
  // reader knows as a common sample, so "Balanced sample" is reserved for the stacked table.
  const char* ruleLine = rule == 0                            ? "Individual samples"
                         : rule == 1 || !withCrossSections ? "Common sample"
                                                           : "Balanced sample";
  table->setText(0, row++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), 0);
  vstring sampleLine("Sample: ");
  sampleLine.appendChars(smpl->text(true).view().data());
  appendWrappedText(*table, row, sampleLine);
  ++row;
  table->setTextChars(0, row++, ruleLine);
  if (meansRemoved) table->setTextChars(0, row++, "Cross section specific means subtracted");
  for (int32_t r = 0; r < row; ++r) table->setRowFlags(r, 0x140);
  // The heading of the names is a rule row of the printed table and the
  // window's column header, not hidden as the rows above it are.
  table->setRowFlags(row, rowflag::kPrinting | rowflag::kRule);
  table->settings().headerRow = static_cast<int16_t>(row);
  const int32_t titleRow = row++;
  // The positions in this list are tied to the row offsets used below: Jarque-Bera is entry 8, Sum
  // entry 11, Observations entry 14. The empty entries 7, 10 and 13 are spacer rows. A label
  // inserted here means that the offsets must move as well.
  static constexpr const char* kLabels[] = {" Mean",     " Median",      " Maximum", " Minimum",      " Std. Dev.",
                                            " Skewness", " Kurtosis",    "",         " Jarque-Bera", " Probability",
                                            "",          " Sum",         " Sum Sq. Dev.", "",         " Observations",
                                            " Cross sections"};
  // "Cross sections" is last in the list so that dropping it just shortens the loop from 16 to 15.
  for (int32_t i = 0; i < (withCrossSections ? 16 : 15); ++i) table->setTextChars(0, row + i, kLabels[i]);
  for (size_t c = 0; c < columns.size(); ++c) {
    const int32_t col = static_cast<int32_t>(c) + 1;
    table->setTextChars(col, titleRow, columns[c].name.c_str());
    std::vector<double> work;
    int32_t contributing = 0;
    for (size_t m = 0; m < members; ++m) {
      const series* s = columns[c].members[m];
      double mean = 0.0;
      std::vector<double> own;
      for (int32_t t : observations) {
        if (rule == 1 && !memberComplete(columns, m, t)) continue;
        if (hasValue(s, t)) own.push_back(s->valueAt(t));
      }
      // A member without usable values is skipped before the mean is formed, which avoids dividing
      // by zero and keeps it out of the "Cross sections" count.
      if (own.empty()) continue;
      ++contributing;
      // The mean is taken over the same values that enter the stack, so it follows the sample
      // rule. Members with 1, 3 and 10, 14 have means 2 and 12 and contribute -1, 1, -2, 2;
      // differences in level between members no longer affect the spread.
      if (meansRemoved) {
        double sum = 0.0;
        for (double x : own) sum += x;
        mean = sum / static_cast<double>(own.size());
      }
      for (double x : own) work.push_back(x - mean);
    }
    // A column without values keeps its heading and blank cells; the other columns are still
    // filled.
    if (work.empty()) continue;
    const DescStats s = statsOf(work, 0x1FFFF);
    const double jb = jarqueBera(s);
    // After the means are removed, mean and sum are zero in theory, but rounding leaves remainders
    // such as 3e-17. These are shown as 0. Without mean removal a small value is genuine and is
    // printed as it is.
    auto zeroed = [&](double x) { return meansRemoved && std::fabs(x) < 1e-6 ? 0.0 : x; };
    const double values[] = {zeroed(s.mean), s.median,  s.maximum, s.minimum, s.stdDevN1,
                             s.skewness,     s.kurtosis};
    for (int32_t i = 0; i < 7; ++i) table->setNumberWidthSpec(col, row + i, values[i], -9.0);
    table->setNumberWidthSpec(col, row + 8, jb, -9.0);
    // Under normality the statistic is compared with a chi-square distribution with 2 degrees of
    // freedom, whose upper tail is exp(-jb / 2): a value of 10 gives about 0.0067.
    const double p = isNA(jb) ? NA : chiSquareUpperTail(jb, 2.0);
    table->setNumberWidthSpec(col, row + 9, p, isNA(jb) ? -9.0 : 9.6);
    table->setNumberWidthSpec(col, row + 11, zeroed(s.sum), -9.0);
    table->setNumberWidthSpec(col, row + 12, s.sumSqDev, -9.0);
    table->setTextChars(col, row + 14, std::to_string(work.size()).c_str());
    if (withCrossSections) table->setTextChars(col, row + 15, std::to_string(contributing).c_str());
  }
  if (threadErrorPending()) return nullptr;
  // The table was made with a fixed number of rows, so those after the last label are hidden.
  table->hideRowsFrom(row + (withCrossSections ? 16 : 15));
  return table.release();
}

}  // namespace

// Obtains the numbers through describeByPeriod with unnamed series and copies them into a table.
// The group is only a temporary carrier and is destroyed on return, so the table must hold the
// values and labels itself.
DenseTable* Pool::describeByPeriodSheet(const std::string& list, int32_t rule) {
  std::array<bool, 10> flags{};
  // Mean, median, standard deviation, minimum and maximum; the indices are positions in
  // kStatWords.
  flags[1] = flags[2] = flags[4] = flags[8] = flags[9] = true;
  std::unique_ptr<var_list> group(describeByPeriod(flags, list, rule, false, false));
  if (group == nullptr || threadErrorPending()) return nullptr;
  // No null test is needed, because describeByPeriod has already returned null if there is no
  // page.
  Page* page = currentPage();
  const std::unique_ptr<sample> smpl = currentSampleOf(*page);
  const int32_t n = group->count();
  // Room for the heading and every date of the range: observations 5 to 14 give 11 rows. Dates the
  // sample leaves out take no row, so fewer may be used, and the remainder is hidden at the end.
  const int32_t rows = smpl->lastObservation() - smpl->firstObservation() + 2;
  auto table = std::make_unique<DenseTable>();
  table->constructSized(n + 1, std::max(rows, 2), 120, true);
  table->setRowFlags(0, rowflag::kPrinting | rowflag::kRule);
  table->settings().headerRow = 0;
  int32_t row = 1;
  for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
    if (!smpl->isIncluded(t)) continue;
    table->setText(0, row, page->range().obsLabel(t), 0);
    for (int32_t c = 0; c < n; ++c) {
      const auto* s = dynamic_cast<const series*>(group->memberAt(c));
      if (s != nullptr) table->setNumberWidthSpec(c + 1, row, s->valueAt(t), -9.0);
    }
    ++row;
  }
  for (int32_t c = 0; c < n; ++c) table->setText(c + 1, 0, group->labelOrText(c), 0);
  table->hideRowsFrom(row);
  return table.release();
}

// Returns null both on failure and when the user cancels or leaves the list empty; in the latter
// cases no error is set here. A list that is given skips the dialog altogether.
viewObject* Pool::describe(const std::string& list, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  int32_t organisation = 0;
  int32_t rule = 1;
  // Just the first letter of an option counts, in either case, and the first three options are
  // read. A later one replaces an earlier one of the same kind: "T", "B" gives statistics per
  // period on the balanced sample. Without options the result is the stacked table on the common
  // sample.
  for (size_t i = 0; i < options.size() && i < 3; ++i) {
    const std::string o = asciiUpperCopy(options[i].view());
    if (o.empty()) continue;
    switch (o[0]) {
      case 'B': rule = 2; break;
      case 'I': rule = 0; break;
      case 'C': organisation = 2; break;
      case 'M': organisation = 1; break;
      case 'T': organisation = 3; break;
      default: break;
    }
  }
  std::string given = list;
  if (given.empty()) {
    given = defaultSeriesList();
    if (poolPromptAllowed(options)) {
      ui::DialogRequest request;
      request.templateName = pooldlg::kStatsTemplate;
      request.values.setText(pooldlg::kList, given);
      request.values.setNumber(pooldlg::kOrganisationGroup, organisation);
      request.values.setNumber(pooldlg::kSampleGroup, rule);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) return nullptr;
      given = optiontexts::upperOutsideQuotes(answer.values.text(pooldlg::kList));
      organisation = answer.values.number(pooldlg::kOrganisationGroup, organisation);
      rule = answer.values.number(pooldlg::kSampleGroup, rule);
    }
  }
  if (poolTokens(given).empty()) return nullptr;
  // Stored before anything is computed, so the pool remembers the list even if the statistics then
  // fail.
  seriesListText_ = given;
  if (organisation == 2) {
    // One column per member series; the common and balanced samples are the
    // same here: observations where every listed series has a value.
    Page* page = currentPage();
    if (page == nullptr) {
      threadErrorSet(errorcode::kIllegalCall);
      return nullptr;
    }
    std::vector<PoolColumn> stacked;
    if (!columnsOf(*this, *page, given, stacked)) return nullptr;
    std::vector<PoolColumn> columns;
    for (const PoolColumn& c : stacked) {
      const std::vector<std::string> ids = identifiers();
      for (size_t m = 0; m < c.members.size(); ++m) {
        // ids[m] belongs to members[m] because columnsOf walked the same identifiers in the same
        // order. The substitution already succeeded there, so its result is not tested again.
        std::string name = c.name;
        (void)substituteId(name, ids[m], true, true);
        columns.push_back({name, {c.members[m]}});
      }
    }
    return statsTable(*page, columns, 1, false, rule == 0 ? 0 : 2, false);
  }
  if (organisation == 3) return describeByPeriodSheet(given, rule);
  return stackedStatsTable(given, organisation == 1, rule);
}

// The member count passed on must equal the length of the member vectors; both come from
// identifiers(), and columnsOf has refused a pool without any.
DenseTable* Pool::stackedStatsTable(const std::string& list, bool meansRemoved, int32_t rule) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return nullptr;
  }
  std::vector<PoolColumn> columns;
  if (!columnsOf(*this, *page, list, columns) || columns.empty()) return nullptr;
  return statsTable(*page, columns, identifiers().size(), meansRemoved, rule, true);
}

// Creates the output series first and then fills them date by date. The flags follow the order of
// kStatWords. The caller owns the returned group; null means failure. With named set, the series
// get names built from the pool series; otherwise they are unnamed members of the group.
var_list* Pool::describeByPeriod(const std::array<bool, 10>& flags, const std::string& list, int32_t rule,
                                 bool named, bool overwrite) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIllegalCall);
    return nullptr;
  }
  std::vector<PoolColumn> columns;
  if (!columnsOf(*this, *page, list, columns) || columns.empty()) return nullptr;
  const size_t members = identifiers().size();
  const std::unique_ptr<sample> smpl = currentSampleOf(*page);
  auto group = std::make_unique<series_list>(kStatsGroupRoom);
  std::vector<std::vector<series*>> outputs(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    for (size_t k = 0; k < kStatWords.size(); ++k) {
      if (!flags[k]) {
        // The null keeps the position, so outputs[c][k] can be addressed with the same k as flags,
        // kStatWords and stat.
        outputs[c].push_back(nullptr);
        continue;
      }
      series* out = named ? addStatisticSeries(*group, columns[c].name, kStatWords[k], *this, overwrite)
                          : addUnnamedStatisticSeries(*group, columns[c].name, kStatWords[k], *this);
      if (out == nullptr) return nullptr;
      outputs[c].push_back(out);
    }
  }
  // Values are written at these dates only. Dates outside the sample, or dropped by the balanced
  // rule, are not touched in the output series.
  const std::vector<int32_t> observations = sampleObservations(*smpl, columns, members, rule == 2);
  std::vector<double> values(members);
  for (int32_t t : observations) {
    for (size_t c = 0; c < columns.size(); ++c) {
      size_t present = 0;
      for (size_t m = 0; m < members; ++m) {
        const bool counts = rule != 1 || memberComplete(columns, m, t);
        // Under rule 1 a member that lacks any column at the date is treated as missing in all of
        // them, so all pool series are described over the same members.
        values[m] = counts ? columns[c].members[m]->valueAt(t) : NA;
        if (counts && !isNA(values[m])) ++present;
      }
      std::vector<double> kept;
      for (double x : values)
        if (!isNA(x)) kept.push_back(x);
      const DescStats s = statsOf(kept, 0xFF0 | 0x10000 | 0x3000 | 0xC000);
      // The order must match kStatWords, since k indexes both.
      const double stat[] = {static_cast<double>(present), s.mean, s.median, s.varianceN1, s.stdDevN1,
                             s.skewness, s.kurtosis, jarqueBera(s), s.minimum, s.maximum};
      for (size_t k = 0; k < kStatWords.size(); ++k)
        if (outputs[c][k] != nullptr) (void)outputs[c][k]->setValueAt(t, kept.empty() && k != 0 ? NA : stat[k]);
    }
  }
  if (threadErrorPending()) return nullptr;
  return group.release();
}

// Expects the series list, then "@ ", then statistic words: "GDP? @ MEAN SD" gives the list "GDP?
// " and sets flags 1 and 4. Without "@ " the list is empty as well, and the dialog has to supply
// everything.
void Pool::makeStats(const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  const size_t at = arguments.find("@ ");
  const std::string list = at == std::string::npos ? std::string() : arguments.substr(0, at);
  std::array<bool, 10> flags{};
  bool any = false;
  if (at != std::string::npos) {
    for (const std::string& word : poolTokens(arguments.substr(at + 2))) {
      const std::string w = asciiUpperCopy(word);
      int32_t k = -1;
      if (w == "OBS") k = 0;
      if (w == "MEAN") k = 1;
      if (w == "MED" || w == "MEDIAN") k = 2;
      if (w == "VAR" || w == "VARIANCE") k = 3;
      if (w == "SD") k = 4;
      if (w == "SKEW" || w == "SKEWNESS") k = 5;
      if (w == "KURT" || w == "KURTOSIS") k = 6;
      if (w == "JARQ") k = 7;
      if (w == "MIN") k = 8;
      if (w == "MAX") k = 9;
      // Unknown words are skipped without an error. If none is recognised, any stays false and the
      // dialog is needed.
      if (k >= 0) flags[static_cast<size_t>(k)] = any = true;
    }
  }
  int32_t rule = 1;
  bool overwrite = false;
  for (const vstring& o : options) {
    const std::string t = asciiUpperCopy(o.view());
    if (t.empty()) continue;
    if (t[0] == 'B') rule = 2;
    if (t[0] == 'I') rule = 0;
    if (t[0] == 'O') overwrite = true;
  }
  std::string given = trimmedText(list, BlankSet::kSpaceTab);
  bool prompt = false;
  for (const vstring& o : options) prompt = prompt || asciiUpperCopy(o.view()) == "PROMPT";
  if (!any || given.empty() || prompt) {
    if (!poolPromptAllowed(options)) {
      // The dialog would ask; a program cannot answer it.
      threadErrorSet(errorcode::kIncompleteInBatch);
      return;
    }
    ui::DialogRequest request;
    request.templateName = pooldlg::kMakeStatsTemplate;
    request.values.setText(pooldlg::kList, given.empty() ? defaultSeriesList() : given);
    request.values.setNumber(pooldlg::kSampleGroup, rule);
    // The dialog's check boxes are numbered consecutively from kFirstStatistic in the order of the
    // flags, so they can be written and read back with a loop.
    for (int32_t k = 0; k < 10; ++k) request.values.setNumber(pooldlg::kFirstStatistic + k, flags[k] ? 1 : 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return;
    given = optiontexts::upperOutsideQuotes(answer.values.text(pooldlg::kList));
    rule = answer.values.number(pooldlg::kSampleGroup, rule);
    // The answer replaces the earlier choice completely, so any is worked out again; with nothing
    // ticked or an empty list the command ends without creating series.
    any = false;
    for (int32_t k = 0; k < 10; ++k) {
      flags[k] = answer.values.number(pooldlg::kFirstStatistic + k) != 0;
      any = any || flags[k];
    }
    if (!any || poolTokens(given).empty()) return;
  }
  const std::string& listText = given;
  std::unique_ptr<var_list> group(describeByPeriod(flags, listText, rule, true, overwrite));
  // Typed by a user the new series show as a group; a program keeps only the series.
  if (group != nullptr && !threadErrorPending() && !commandProcessorState().programRunning &&
      objectViewServices().showInNewWindow(*group))
    (void)group.release();
}

}  // namespace tamrix
