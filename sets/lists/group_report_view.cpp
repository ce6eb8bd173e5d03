/*
 * Builds a dated table of a group's members as text cells and puts typed numbers back into the
 * member data. A rebuild has a fixed order: layout copies the data and derives the calendar, row
 * descriptors and column groups, the table is sized from those, resolveFormats settles number
 * formats and column widths, and fill writes the texts. These later steps find their place through
 * locate, which turns a column and row into block, descriptor, column group and first observation,
 * and take their numbers from cellValue. The settings hang on the group, with member settings
 * keyed by member text, and groupReportSpecOf attaches them on first use. An edit changes the
 * member's own array and then rebuilds the report, because cells are drawn from copied values.
 */
#include "sets/lists/group_report_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/cell_format.h"
#include "output/text/text_object.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Negative so that the member < 0 tests also skip this row; memberAt turns it into -1 for callers.
constexpr int32_t kYearHeading = -9;

// Zero means a frequency the report cannot show: layout refuses a page with it, and a column group
// with it falls back to the page's frequency.
int32_t perYearOf(int32_t frequency) {
  switch (frequency) {
    case 10: return 1;
    case 11: return 2;
    case 12: return 4;
    case 13: return 12;
    default: return 0;
  }
}

bool isPercent(uint32_t flags) {
  return (flags & (groupreport::kPercentChange | groupreport::kYearPercentChange |
                   groupreport::kAnnualRatePercentChange)) != 0;
}
// Compares the whole transform byte, so a level combined with another transform bit does not count
// as a level.
bool isLevel(uint32_t flags) { return (flags & groupreport::kTransformBits) == groupreport::kLevel; }

// The text of a number in a resolved format: decimals (0..12), or minus
// the characters (significant digits) of a fixed width.
std::string numberText(double x, int32_t format) {
  char buffer[64];
  if (format >= 0) {
    formatCNumber(buffer, sizeof buffer, "%.*f", format, x);
  } else {
    // Format -7 prints six significant digits; the floor of one keeps -1 from asking for none.
    formatCNumber(buffer, sizeof buffer, "%.*g", std::max(-format - 1, 1), x);
  }
  return buffer;
}

const char* suffixOf(uint32_t flags) {
  switch (flags & groupreport::kTransformBits) {
    case groupreport::kDifference: return " (dif)";
    case groupreport::kYearDifference: return " (year dif)";
    case groupreport::kPercentChange: return " (% ch.)";
    case groupreport::kYearPercentChange: return " (year % ch.)";
    case groupreport::kAnnualRatePercentChange: return " (% ch. a.r.)";
    default: return "";
  }
}

// The lag is added here, so a member lagged by -1 reads row 9 for observation 10. Positions
// outside the member's rows give NA, and so does a member without data.
double memberValueAt(const series_list& group, int32_t i, int32_t obs) {
  const double* data = group.memberData(i);
  const int32_t at = obs + group.memberLag(i);
  if (data == nullptr || at < 0 || at >= group.memberRows(i)) return NA;
  return data[at];
}

}  // namespace

std::unique_ptr<GroupReportSpec> GroupReportSpec::withDefaults(int32_t cycleLength) {
  auto s = std::make_unique<GroupReportSpec>();
  s->defaults.transform = {static_cast<int32_t>(groupreport::kAverageThenTransform | groupreport::kLevel),
                           static_cast<int32_t>(groupreport::kAverageThenTransform | groupreport::kNoRow)};
  s->defaults.format = {groupreport::kAutomaticFormat, groupreport::kAutomaticFormat};
  s->columnFrequency = {groupreport::kNativeFrequency, 10};
  s->sampleChoice = 0;
  // A cycle length of 4 gives four observation columns and one year a row; a length of 1 gives one
  // column and five years a row.
  s->observationColumns = static_cast<int16_t>(std::max(cycleLength, 1));
  s->yearsPerRow = static_cast<int16_t>(cycleLength == 1 ? 5 : 1);
  s->useDisplayNames = 1;
  s->naLabel = "-- ";
  return s;
}

// The result is dropped on purpose of the signature: a constructor cannot return it, so a failed
// build shows as the pending thread error.
GroupReport::GroupReport(series_list& group) : group_(&group) { (void)rebuild(); }

GroupReport::~GroupReport() = default;

nobject* GroupReport::sourceObject() const { return group_; }

// Returns the full record if the group has one; otherwise makes a default one, moves any plain
// table record into it and attaches it. The reference is to the attached record, so edits through
// it change the group's settings.
GroupReportSpec& groupReportSpecOf(series_list& group) {
  auto* own = dynamic_cast<GroupReportSpec*>(group.displaySpec());
  if (own != nullptr) return *own;
  const Page* page = currentPage();
  std::unique_ptr<GroupReportSpec> made =
      GroupReportSpec::withDefaults(page != nullptr ? page->range().cycleLength() : 1);
  // Settings read back from a workfile keep their table part.
  if (auto* stored = dynamic_cast<GroupReportSettings*>(group.displaySpec())) {
    // Moves the base part alone, leaving the member map and title of the new record empty. It has
    // to happen before setDisplaySpec puts the new record in place of the one being read.
    static_cast<GroupReportSettings&>(*made) = std::move(*stored);
  }
  // The plain pointer is taken first because made gives up the record in the next call.
  GroupReportSpec* kept = made.get();
  group.setDisplaySpec(std::move(made));
  return *kept;
}

namespace {

std::unique_ptr<object> textRow(const std::string& text) {
  std::unique_ptr<TextObject> t(TextObject::constructWithCapacity(static_cast<int32_t>(text.size()) + 2));
  if (t == nullptr) return nullptr;
  t->appendLine(std::string_view(text));
  return t;
}

// No object, or one that is not text, gives no value, which differs from an empty text: an empty
// label still replaces the automatic one. Line ends at the tail are stripped so that a label comes
// back as it was before textRow made a line of it.
std::optional<std::string> rowText(const std::unique_ptr<object>& o) {
  const auto* t = dynamic_cast<const TextObject*>(o.get());
  if (t == nullptr) return std::nullopt;
  std::string text(t->view());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

GroupReportEntry storedEntryOf(const MemberDisplaySpec& spec) {
  GroupReportEntry entry;
  for (size_t r = 0; r < 2; ++r) {
    entry.transform[r] = static_cast<int32_t>(spec.flags[r]);
    entry.format[r] = spec.format[r];
    if (spec.label[r]) entry.rowObject[r] = textRow(*spec.label[r]);
  }
  if (spec.header) entry.heading = textRow(*spec.header);
  return entry;
}

// The reverse of storedEntryOf; the flags pass through a signed field and come back with the same
// bits.
MemberDisplaySpec memberSpecOf(const GroupReportEntry& entry) {
  MemberDisplaySpec spec;
  for (size_t r = 0; r < 2; ++r) {
    spec.flags[r] = static_cast<uint32_t>(entry.transform[r]);
    spec.format[r] = entry.format[r];
    spec.label[r] = rowText(entry.rowObject[r]);
  }
  spec.header = rowText(entry.heading);
  return spec;
}

// Looks without attaching anything, unlike groupReportSpecOf, so saving a group does not give it
// report settings. A group holding just the plain table record has no member map and yields none.
std::optional<GroupReportEntry> storedMemberEntry(const series_list& group, int32_t i) {
  const auto* spec = dynamic_cast<const GroupReportSpec*>(group.displaySpec());
  if (spec == nullptr || i < 0 || i >= group.count()) return std::nullopt;
  const auto it = spec->members.find(std::string(group.memberText(i).view()));
  if (it == spec->members.end()) return std::nullopt;
  return storedEntryOf(it->second);
}

// Replaces the whole entry under the member's text. Two members written alike share one entry, so
// the later restore wins for both.
void restoreMemberEntry(series_list& group, int32_t i, const GroupReportEntry& entry) {
  if (i < 0 || i >= group.count()) return;
  groupReportSpecOf(group).members[std::string(group.memberText(i).view())] = memberSpecOf(entry);
}

// A member without an entry gets a default one here, whose flags and formats follow the table, so
// labelling a row leaves its numbers alone. An index out of range is ignored and the group is not
// touched.
void series_list::setMemberRowLabel(const vstring& text, int32_t member, int32_t row) {
  if (member < 0 || member >= count() || row < 0 || row > 1) return;
  groupReportSpecOf(*this).members[std::string(memberText(member).view())].label[row] = std::string(text.view());
  touch();
}

// Setting any header, even an empty text, adds a header row at the next layout, because layout
// tests presence and not content.
void series_list::setMemberHeader(const vstring& text, int32_t member) {
  if (member < 0 || member >= count()) return;
  groupReportSpecOf(*this).members[std::string(memberText(member).view())].header = std::string(text.view());
  touch();
}

// Stands in for the group's name as the table title from the next rebuild on.
void series_list::setReportTitleText(const vstring& text) {
  groupReportSpecOf(*this).title = std::string(text.view());
  touch();
}

GroupReportSpec& GroupReport::spec() const { return groupReportSpecOf(*group_); }

// Counts periods from year 0 and splits the count again. With quarterly data starting at 1990
// period 3, observation 3 gives 1990*4 + 2 + 3 = 7965, so year 1991 and period 2. The negative
// branch rounds down: index -1 gives year -1, period 4, where plain division would give year 0.
void GroupReport::yearPeriod(int32_t obs, int32_t& year, int32_t& period) const {
  const int32_t index = year0_ * periods_ + (period0_ - 1) + obs;
  year = index >= 0 ? index / periods_ : -((-index + periods_ - 1) / periods_);
  period = index - year * periods_ + 1;
}

// Derives all the state that locate, cellValue and the later steps read. On failure it returns
// false with the thread error set, and rebuild stops before the old cells are released.
bool GroupReport::layout() {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  const vsample& range = page->range();
  const auto* current = dynamic_cast<const vsample*>(page->currentSample());
  // A copy, so the report keeps its own sample; without a usable current sample the whole page
  // range serves.
  sample_ = std::make_unique<sample>(current != nullptr ? *current : range);
  const int32_t frequency = range.frequency();
  periods_ = perYearOf(frequency);
  // Must come before the divisions by periods_ below and in yearPeriod.
  if (periods_ == 0) {
    threadErrorSetWithTexts(
        groupreport::kWrongFrequency,
        vstring("This view is only available for annual, semi-annual, quarterly, and monthly data."),
        vstring());
    return false;
  }
  GroupReportSpec& s = spec();
  mode_ = s.sampleChoice;
  lastN_ = std::max<int32_t>(s.observationColumns, 1);
  // The calendar of observation 0; later ones count periods from it.
  int32_t month = 1;
  int32_t day = 1;
  yearMonthDayOfDay(range.obsToDate(0).day, year0_, month, day);
  // On a quarterly page a start in July gives (7 - 1) / 3 + 1 = 3.
  period0_ = (month - 1) / (12 / periods_) + 1;

  const int32_t n = range.obsCount();
  // Covers the page's whole range and not just the sample, so that changes in the first columns
  // can look back before the sample starts. Lags are already applied, so later code indexes these
  // rows by page observation.
  values_.assign(group_->count(), std::vector<double>(std::max(n, 0), NA));
  for (int32_t i = 0; i < group_->count(); ++i)
    for (int32_t t = 0; t < n; ++t) values_[i][t] = memberValueAt(*group_, i, t);

  first_ = sample_->first();
  last_ = sample_->last();
  int32_t period = 1;
  yearPeriod(first_, firstYear_, period);
  // The number of periods between the start of the year and the first sample observation: a
  // quarterly sample from period 3 gives 2. Subtracting it from first_ lines the columns up with
  // whole years.
  offset_ = periods_ == 1 ? 0 : period - 1;
  yearPeriod(last_, lastYear_, period);
  const int32_t years = lastYear_ - firstYear_ + 1;
  const int32_t perRow = std::max<int32_t>(s.yearsPerRow, 1);
  // These two modes run in one block of consecutive columns; the other mode wraps the years into
  // blocks.
  if (mode_ == 1 || mode_ == 2) {
    extraBlocks_ = 0;
    blockYears_ = years;
  } else {
    // Blocks beyond the first: 1990 to 1996 at three years a row gives 6 / 3 = 2, so three blocks
    // holding three, three and one years.
    extraBlocks_ = (lastYear_ - firstYear_) / perRow;
    blockYears_ = std::min(years, perRow);
  }

  descriptors_.clear();
  // Pushed first so that it heads each block. It is needed when blocks wrap, since the single
  // heading row then cannot name the years.
  if (extraBlocks_ > 0) descriptors_.push_back({kYearHeading, 0, 0});
  for (int32_t i = 0; i < group_->count(); ++i) {
    const auto found = s.members.find(std::string(group_->memberText(i).view()));
    const MemberDisplaySpec member = found != s.members.end() ? found->second : MemberDisplaySpec{};
    if (member.header) descriptors_.push_back({i, 0, groupreport::kHeaderRow});
    for (int32_t row = 0; row < 2; ++row) {
      const auto listFlags = static_cast<uint32_t>(s.defaults.transform[row]);
      // Transform and conversion fall back to the table's separately, so a member can set one and
      // follow the table in the other.
      uint32_t transform = member.flags[row] & groupreport::kTransformBits;
      if (transform == groupreport::kTableDefaultTransform)
        transform = listFlags & groupreport::kTransformBits;
      uint32_t conversion = member.flags[row] & (groupreport::kConversionBits | groupreport::kNoConversion);
      if (conversion == groupreport::kTableDefaultConversion)
        conversion = listFlags & groupreport::kConversionBits;
      // Tested after the fallback, so a table default of no row hides the second row of members
      // that follow it, while a member with its own transform still shows one.
      if (transform == groupreport::kNoRow) continue;
      int32_t format = member.format[row];
      if (format == groupreport::kTableDefaultFormat) format = s.defaults.format[row];
      // The table's format can itself be the default marker; automatic is the last resort.
      if (format == groupreport::kTableDefaultFormat) format = groupreport::kAutomaticFormat;
      descriptors_.push_back({i, format, transform | conversion | (row == 1 ? groupreport::kSecondRow : 0u)});
    }
  }

  // Column groups: each at its frequency, the page's when it has none or a
  // finer one; the second goes when it repeats the first.
  for (int32_t g = 0; g < 2; ++g) {
    ColumnGroup& cg = groups_[g];
    cg = ColumnGroup{};
    int32_t code = s.columnFrequency[g];
    if (code == groupreport::kNativeFrequency) code = frequency;
    int32_t cpy = perYearOf(code);
    // Quarterly columns on a monthly page pass with 12 / 4 = 3 observations a column. Monthly
    // columns on a quarterly page are finer than the data (12 > 4), so the group takes the page's
    // frequency.
    if (code != groupreport::kNoColumns && (cpy == 0 || cpy > periods_)) {
      code = frequency;
      cpy = periods_;
    }
    cg.frequency = code == groupreport::kNoColumns ? groupreport::kNoColumns : code;
    cg.perYear = code == groupreport::kNoColumns ? 0 : cpy;
    cg.aggregation = cg.perYear == 0 ? 0 : periods_ / cg.perYear;
  }
  // On an annual page, native and annual columns are the same, so one group remains.
  if (groups_[1].frequency == groups_[0].frequency) groups_[1] = ColumnGroup{};
  for (ColumnGroup& cg : groups_) {
    if (cg.perYear == 0) continue;
    const bool annual = cg.perYear == 1;
    if (mode_ == 1 || mode_ == 2) {
      cg.count = annual ? blockYears_ : lastN_;
    } else {
      // Each year takes its periods plus a separator, less the one after the last year: two
      // quarterly years give 5 * 2 - 1 = 9 columns.
      cg.count = annual ? blockYears_ : (cg.perYear + 1) * blockYears_ - 1;
      cg.separators = !annual;
    }
  }
  groups_[0].first = 1;
  // Skips the first group and one gap column: with four columns in 1 to 4, column 5 is the gap and
  // the second group starts at 6.
  groups_[1].first = groups_[0].count + 2;
  return true;
}

// Resolves row and column independently. A group of -1 means the cell holds no value, yet block
// and descriptor stay filled, so the label column and separators still know their row. Row 0 has
// no descriptor and takes its dates from the first block.
GroupReport::Located GroupReport::locate(int32_t c, int32_t r) const {
  Located at;
  const int32_t d = static_cast<int32_t>(descriptors_.size());
  const int32_t b = extraBlocks_ > 0 ? 1 : 0;
  if (r > 0) {
    // With three descriptors and a blank row, a block spans four rows: row 4 is the blank one of
    // block 0 and row 5 is descriptor 0 of block 1.
    at.block = (r - 1) / (d + b);
    at.descriptor = (r - 1) % (d + b);
    if (at.descriptor >= d) {
      at.descriptor = -1;
      at.blankRow = true;
    }
  }
  if (groups_[1].count > 0 && c >= groups_[1].first && c < groups_[1].first + groups_[1].count) {
    at.group = 1;
  } else if (c >= groups_[0].first && c < groups_[0].first + groups_[0].count) {
    at.group = 0;
  } else {
    return at;
  }
  const ColumnGroup& cg = groups_[at.group];
  const int32_t pos = c - cg.first;
  const int32_t width = cg.perYear + (cg.separators ? 1 : 0);
  if (cg.separators && pos % width == cg.perYear) {
    at.group = -1;
    return at;
  }
  const int32_t agg = cg.aggregation;
  if (cg.perYear != 1 && mode_ == 2) {
    // The column periods from the one that holds the first observation.
    at.observation = first_ - offset_ % agg + pos * agg;
    at.period = 0;
    return at;
  }
  if (cg.perYear != 1 && mode_ == 1) {
    int32_t year = 0;
    int32_t period = 1;
    yearPeriod(last_, year, period);
    // Counts back from the column period that holds the last observation: quarterly columns with
    // the sample ending in May put the last one at April and, of four, the first at July a year
    // earlier. The result can be negative; cellValue then finds NA.
    at.observation = last_ - agg * (lastN_ - pos - 1) - (period - 1) % agg;
    return at;
  }
  const int32_t k = pos / width;
  at.period = pos % width + 1;
  const int32_t year = blockYears_ * at.block + firstYear_ + k;
  // The last block may have fewer years than the others, and its spare columns stay empty.
  if (year > lastYear_) {
    at.group = -1;
    return at;
  }
  // On a quarterly page starting in period 1 with first_ 2, offset_ 2 and one year a block, block
  // 1 and period 3 give 2 - 2 + 4 + 2 = 6, the third quarter of the second year.
  at.observation = first_ - offset_ + periods_ * (blockYears_ * at.block + k) + (at.period - 1) * agg;
  return at;
}

// Has two routes. Converting first aggregates the levels of this period and of the earlier one and
// compares the results; otherwise each observation is transformed and the transformed values are
// aggregated. Both end in the same annualising and scaling steps. An unknown member or a group
// without aggregation gives NA.
double GroupReport::cellValue(int32_t m, int32_t o, int32_t cpy, int32_t agg, uint32_t flags) const {
  if (m < 0 || m >= static_cast<int32_t>(values_.size()) || agg <= 0) return NA;
  const std::vector<double>& x = values_[m];
  const auto n = static_cast<int32_t>(x.size());
  int32_t from = 0;
  int32_t to = agg - 1;
  // First-period and last-period conversions narrow the span to one observation, so the sum below
  // is that value itself.
  if ((flags & groupreport::kFirstPeriod) != 0) to = 0;
  if ((flags & groupreport::kLastPeriod) != 0) from = agg - 1;
  const bool convertFirst =
      (flags & (groupreport::kAverageThenTransform | groupreport::kSumThenTransform)) != 0 && !isLevel(flags);
  const bool average =
      (flags & (groupreport::kAverageThenTransform | groupreport::kTransformThenAverage)) != 0;
  const uint32_t transform = flags & groupreport::kTransformBits;
  // Yearly changes compare with the same column a year back, others with the preceding column: 12
  // or 3 observations for quarterly columns on a monthly page.
  const int32_t lag =
      (transform & (groupreport::kYearDifference | groupreport::kYearPercentChange)) != 0 ? periods_ : agg;
  auto level = [&](int32_t t) { return t >= 0 && t < n ? x[t] : NA; };
  auto aggregate = [&](int32_t start, bool levels, bool stopAtSampleEnd) {
    double sum = 0;
    int32_t count = 0;
    for (int32_t k = from; k <= to; ++k) {
      const int32_t t = start + k;
      // Keeps observations after the sample out of the current period; the comparison period lies
      // earlier and is read in full.
      if (stopAtSampleEnd && t > last_) break;
      const double v = levels ? level(t) : groupReportValue(t, x.data(), n, transform, periods_, agg);
      // Missing values are left out of both sum and count, so 10, NA, 14 averages to 12; a period
      // with no values at all is NA, not zero.
      if (isNA(v)) continue;
      sum += v;
      ++count;
    }
    if (count == 0) return NA;
    return average && count > 1 ? sum / count : sum;
  };
  double value = aggregate(o, convertFirst, true);
  if (isNA(value)) return NA;
  if (convertFirst) {
    const double previous = aggregate(o - lag, true, false);
    if (isNA(previous)) return NA;
    if ((transform & (groupreport::kDifference | groupreport::kYearDifference)) != 0) {
      value -= previous;
    } else {
      // A change relative to zero has no value, so the cell shows the NA label.
      if (previous == 0) return NA;
      value = value / previous - 1;
    }
  }
  // Works on the fraction and so must precede the scaling by 100: a quarterly change of 0.02
  // becomes 1.02^4 - 1, about 0.0824, shown as 8.24.
  if (transform == groupreport::kAnnualRatePercentChange && cpy > 1) value = std::pow(1 + value, cpy) - 1;
  if (isPercent(flags)) value *= 100;
  return value;
}

// Scans the values of each row over all blocks, replaces automatic formats in the descriptors,
// then sets the column widths from the widest row. It needs the sized table, and fill and heading
// depend on its results.
void GroupReport::resolveFormats() {
  const int32_t rows = this->rows();
  int32_t widest = 4;
  bool widestNegative = false;
  for (Descriptor& d : descriptors_) {
    if (d.member < 0 || (d.flags & groupreport::kHeaderRow) != 0) continue;
    bool any = false;
    bool negative = false;
    bool whole = true;
    int32_t largest = -100;
    int32_t smallest = 100;
    const auto index = static_cast<int32_t>(&d - descriptors_.data());
    for (int32_t r = 1; r < rows; ++r) {
      for (int32_t c = 1; c < columns(); ++c) {
        const Located at = locate(c, r);
        if (at.group < 0 || at.descriptor != index) continue;
        const ColumnGroup& cg = groups_[at.group];
        const double x = cellValue(d.member, at.observation, cg.perYear, cg.aggregation, d.flags);
        if (isNA(x)) continue;
        any = true;
        if (x < 0) negative = true;
        if (x != std::floor(x)) whole = false;
        if (std::fabs(x) > 1e-10) {
          // The power of ten, cut toward zero: 1234 gives 3 and 0.05 gives -1. The small addend
          // keeps a logarithm just under a whole number, as for 1000, from dropping a digit.
          // Values near zero are left out because their logarithm would distort the range.
          const auto e = static_cast<int32_t>(std::trunc(std::log10(std::fabs(x)) + 2.5e-8));
          largest = std::max(largest, e);
          smallest = std::min(smallest, e);
        }
      }
    }
    if (largest == -100) largest = smallest = 0;
    // Formats chosen in the settings are kept; the values still count towards the width.
    if (d.format == groupreport::kAutomaticFormat) {
      if (!any) {
        d.format = -5;
      } else if (largest > 7 || smallest < -4) {
        // Very large or very small numbers, or mixed sizes below, switch to six significant
        // digits, since fixed decimals would be too wide or lose the small ones.
        d.format = -7;
      } else if (largest - smallest > 5) {
        d.format = whole ? 0 : -7;
      } else if (whole) {
        d.format = 0;
      } else if (largest >= 2) {
        d.format = largest <= 3 ? 1 : 0;
      } else {
        // Values from 0.05 to 3.2 have powers -1 and 0, so max(2 - 0, 1) = 2 decimals; the second
        // term adds places when the smallest value needs them.
        d.format = std::max(2 - largest, -smallest);
      }
    }
    // Digits, sign, point and decimals: -1234.5 with one decimal gives 3 + 1 + 1 + 2 = 7
    // characters.
    const int32_t chars = d.format < 0 ? 2 - d.format : std::max(largest, 0) + (negative ? 1 : 0) + d.format + 2;
    if (chars > widest) {
      widest = chars;
      widestNegative = negative;
    }
  }
  int32_t spacing = widestNegative ? 20 : 30;
  const int32_t minimum = mode_ == 0 ? 5 : 6;
  if (widest < minimum) {
    // What the numbers gain in width comes out of the gap, so the total holds: 4 characters with a
    // gap of 30 become 5 with 20, both 70 units.
    spacing -= 10 * (minimum - widest);
    widest = minimum;
  }
  spacing = std::max(spacing, 0);
  dataChars_ = widest;
  // Ten width units stand for one character; heading divides by ten to get back.
  const int32_t dataWidth = widest * 10;
  const int32_t wide = dataWidth + spacing;
  const int32_t separator = spacing + 20;
  for (int32_t g = 0; g < 2; ++g) {
    const ColumnGroup& cg = groups_[g];
    if (cg.count == 0) continue;
    for (int32_t c = cg.first; c < cg.first + cg.count; ++c) {
      const int32_t pos = c - cg.first;
      const int32_t width = cg.perYear + (cg.separators ? 1 : 0);
      if (cg.separators && pos % width == cg.perYear) {
        // Separator columns carry the gap themselves, so the column after one, like the first of a
        // group, is set to the bare data width.
        setColumnWidth(c, separator);
      } else if (c == cg.first || (cg.separators && pos % width == 0)) {
        setColumnWidth(c, dataWidth);
      } else {
        setColumnWidth(c, wide);
      }
    }
  }
  if (groups_[1].count > 0) setColumnWidth(groups_[1].first - 1, separator);
  size_t longest = 0;
  for (const Descriptor& d : descriptors_) longest = std::max(longest, label(d).size());
  setColumnWidth(0, spacing + static_cast<int32_t>(longest) * 10 + 10);
}

// A label set for the row wins over the automatic text. An automatic second row shows just the
// indented transform suffix, since it stands below its member's first row.
std::string GroupReport::label(const Descriptor& d) const {
  if (d.member < 0) return std::string();
  const GroupReportSpec& s = const_cast<GroupReport*>(this)->spec();
  const auto found = s.members.find(std::string(group_->memberText(d.member).view()));
  const MemberDisplaySpec* member = found != s.members.end() ? &found->second : nullptr;
  if ((d.flags & groupreport::kHeaderRow) != 0)
    return member != nullptr && member->header ? *member->header : std::string();
  const int32_t row = (d.flags & groupreport::kSecondRow) != 0 ? 1 : 0;
  if (member != nullptr && member->label[row]) return *member->label[row];
  if (row == 1) return std::string("   ") + suffixOf(d.flags);
  const nobject* o = group_->memberAt(d.member);
  std::string text;
  // A lagged member keeps its written text, because its name alone would not show the lag.
  if (o != nullptr && o->hasName() && group_->memberLag(d.member) == 0) {
    text = std::string(s.useDisplayNames != 0 ? o->displayNameOrName().view() : o->nameTempString().view());
  } else {
    // An expression or a lagged member shows as it was written.
    text = std::string(group_->memberText(d.member).view());
    // Cuts unnamed expressions to 16 characters so that a long one does not widen the label
    // column; a lagged named member stays whole.
    if (o == nullptr || !o->hasName()) text = text.substr(0, 16);
  }
  return text + suffixOf(d.flags);
}

std::string GroupReport::heading(int32_t c, const Located& at) const {
  const ColumnGroup& cg = groups_[at.group];
  std::string text;
  // One heading row serves blocks with different years, so the columns name the period alone and
  // the year rows give the years.
  if (extraBlocks_ > 0) {
    const int32_t pos = c - cg.first;
    if (cg.perYear == 1) {
      // Written once, over the middle annual column: position 1 of three.
      if (at.group == 1 && pos == cg.count / 2) text = "Year";
    } else if (cg.perYear == 2) {
      text = "P" + std::to_string(at.period);
    } else if (cg.perYear == 4) {
      text = "Q" + std::to_string(at.period);
    } else {
      static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
      text = kMonths[(at.period - 1) % 12];
    }
    return text;
  }
  int32_t year = 0;
  int32_t period = 1;
  yearPeriod(at.observation, year, period);
  text = std::to_string(year);
  if (cg.perYear != 1) text += ":" + std::to_string((period - 1) / cg.aggregation + 1);
  // Drops the century when the text would fill the column: 1991:2 has six characters, so a
  // five-character column shows 91:2. It reads the width that resolveFormats set.
  if (static_cast<int32_t>(text.size()) >= columnWidth(cg.first) / 10) text = text.substr(2);
  return text;
}

void GroupReport::fill() {
  const GroupReportSpec& s = spec();
  const uint32_t kRightReadOnly = cellformat::kRight | cellformat::kReadOnly;
  for (int32_t r = 0; r < rows(); ++r) {
    for (int32_t c = 0; c < columns(); ++c) {
      const Located at = locate(c, r);
      if (r == 0) {
        if (at.group >= 0) setText(c, r, vstring(heading(c, at).c_str()), kRightReadOnly);
        continue;
      }
      if (at.blankRow || at.descriptor < 0) continue;
      const Descriptor& d = descriptors_[at.descriptor];
      if (c == 0) {
        const bool member = d.member >= 0;
        setText(c, r, vstring(label(d).c_str()),
                member ? cellformat::kLeft : static_cast<uint32_t>(cellformat::kLeft | cellformat::kReadOnly));
        continue;
      }
      if (at.group < 0) continue;
      const ColumnGroup& cg = groups_[at.group];
      if (d.member == kYearHeading) {
        // One cell a year, near its middle: quarter 3 of four, or month 7 of twelve.
        const bool shows = cg.perYear == 1 || at.period == cg.perYear / 2 + 1;
        if (!shows) continue;
        int32_t year = 0;
        int32_t period = 1;
        yearPeriod(at.observation, year, period);
        setText(c, r, vstring(std::to_string(year).c_str()), kRightReadOnly);
        continue;
      }
      if ((d.flags & groupreport::kHeaderRow) != 0) continue;
      const double x = cellValue(d.member, at.observation, cg.perYear, cg.aggregation, d.flags);
      // The same condition as in setTextChars: one observation a column and an untransformed
      // level, so that a typed number maps to exactly one data point. Keep the two in step.
      const bool editable = cg.aggregation == 1 && isLevel(d.flags);
      const uint32_t word = editable ? static_cast<uint32_t>(cellformat::kRight) : kRightReadOnly;
      setText(c, r, vstring(isNA(x) ? s.naLabel.c_str() : numberText(x, d.format).c_str()), word);
    }
  }
}

// Runs the whole build and leaves an error that is already pending in place. Descriptors are made
// anew each time, so automatic formats are chosen again from the current data.
bool GroupReport::rebuild() {
  if (threadErrorPending() || !layout()) return false;
  const int32_t d = static_cast<int32_t>(descriptors_.size());
  const int32_t b = extraBlocks_ > 0 ? 1 : 0;
  // The last block has no blank row after it: three descriptors and two extra blocks give 4 * 3 -
  // 1 + 1 = 12 rows, heading included.
  const int32_t rows = (d + b) * (extraBlocks_ + 1) - b + 1;
  const int32_t cols = 1 + groups_[0].count + (groups_[1].count > 0 ? 1 + groups_[1].count : 0);
  releaseAll();
  constructSized(cols, rows, 100, false);
  if (threadErrorPending()) return false;
  const GroupReportSpec& s = spec();
  setTitle(s.title ? vstring(s.title->c_str()) : group_->nameTempString());
  // Before fill, which prints with the resolved formats and shortens headings to the column
  // widths.
  resolveFormats();
  fill();
  return !threadErrorPending();
}

// Accepts a number for a cell that shows one untransformed observation and leaves everything else
// unchanged. The full rebuild at the end is needed because averages, changes and lagged copies of
// the same member may show the new value too.
void GroupReport::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (threadErrorPending() || c <= 0 || r <= 0) return;
  const Located at = locate(c, r);
  if (at.group < 0 || at.descriptor < 0 || at.observation < 0) return;
  const Descriptor& d = descriptors_[at.descriptor];
  const ColumnGroup& cg = groups_[at.group];
  if (d.member < 0 || (d.flags & groupreport::kHeaderRow) != 0 || cg.aggregation != 1 || !isLevel(d.flags))
    return;
  const char* end = nullptr;
  const double x = scanCNumber(chars, &end);
  // Nothing was read as a number, so the typing is dropped and the old value stays.
  if (end == chars) return;
  double* data = group_->memberData(d.member);
  // The member's lag is applied again, as when reading: typing at observation 10 of a member
  // lagged by -1 stores into its row 9.
  const int32_t t = at.observation + group_->memberLag(d.member);
  if (data == nullptr || t < 0 || t >= group_->memberRows(d.member)) return;
  data[t] = x;
  if (nobject* member = group_->memberAt(d.member)) {
    // The number went straight into the array, so the member has to be marked changed and its
    // dependents told here.
    member->touch();
    member->notifyDependents(kUpdateChanged, true);
  }
  (void)rebuild();
}

// Needs no column group, so the label column and the separators also give their row's member.
int32_t GroupReport::memberAt(int32_t c, int32_t r) const {
  const Located at = locate(c, r);
  if (at.descriptor < 0 || at.descriptor >= static_cast<int32_t>(descriptors_.size())) return -1;
  return std::max(descriptors_[static_cast<size_t>(at.descriptor)].member, -1);
}

}  // namespace tamrix
