/*
 * Shows a group of series as an editable table, with a slot for each member and a position for
 * each observation. Slot 0 and position 0 hold the labels, and one empty slot after the last
 * member takes new ones; transposing swaps slots and positions between columns and rows. rebuild()
 * reads the group, the current page and its sample, records in obsIndex_ which observation each
 * position shows, and writes the cells from that. Edits change the group or its series first and
 * then lay the table out again, so the cells are not where the data live. Failures travel as the
 * thread's pending error, which stops rebuild() and most edits at their start.
 */
#include "sets/lists/group_sheet.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <utility>

#include "data/series/display_transforms.h"
#include "objects/dependency_spec.h"
#include "output/sinks/output_filter.h"
#include "output/table/dense_sheet.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/views/series_sheet_layout.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/cell_format.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/table_options.h"
#include "output/table/table_section.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Used until obsLabelColumnWidth() has measured a width; 100 tenths make ten average characters.
constexpr int32_t kLabelColumnWidth = 100;
// Column widths are kept in tenths of the average character width.
constexpr int32_t kTenthsPerCharacter = 10;
// Label widths are measured as a screen shows the table.
constexpr int32_t kScreenPixelsPerInch = 96;
constexpr uint32_t kHeadingWord = cellformat::kCentre;
// These bits share the group's display code at index 0 with kEditModeBit further down, so whoever
// writes one must carry the others over.
constexpr uint8_t kTransposedBit = 0x08;
constexpr uint8_t kSampleOnlyBit = 0x01;
// The kind dialog's radio group.
constexpr int32_t kKindRadio = 1;

// The format the member shows with: its override in the group, else its own.
DisplayFormat formatOf(const series_list& group, int32_t i) { return listMemberFormat(group, i); }

uint32_t justificationWord(const DisplayFormat& f) { return displayJustificationWord(f); }

// Whether a code shows the stored values.
bool showsStoredValues(int32_t code) { return code == transform::kLevel || code == transform::kValueMap; }

// A member's column as the sheet shows it under the code: the stored value
// at the member's lag (NA outside its data) for the codes that show it,
// alpha members and members that are no series; otherwise the transformed
// value at the lag (NA where it cannot be formed). What the member is and
// where its data lie are found once, not at each cell.
class ShownColumn {
 public:
  // Keeps plain pointers into the group and the page, so it serves one pass over the cells while
  // neither changes. transformed_ stays null for everything that shows stored values, and at()
  // takes that as its sign to read data_.
  ShownColumn(const series_list& group, int32_t i, int32_t code)
      : data_(group.memberData(i)), rows_(group.memberRows(i)), lag_(group.memberLag(i)), code_(code) {
    const auto* s = dynamic_cast<const series*>(group.memberAt(i));
    const Page* page = currentPage();
    if (!showsStoredValues(code) && s != nullptr && page != nullptr && dynamic_cast<const seriesAlpha*>(s) == nullptr) {
      transformed_ = s;
      page_ = page;
    }
  }

  // The lag is added to the page's observation before the lookup: at lag -1, observation 5 reads
  // index 4 and observation 0 gives index -1, which shows NA.
  double at(int32_t obs) const {
    const int32_t at = obs + lag_;
    if (transformed_ != nullptr) {
      if (at < 0 || at >= transformed_->obsCount()) return NA;
      return transformed_->transformedValue(at, code_, *page_);
    }
    if (data_ == nullptr || at < 0 || at >= rows_) return NA;
    return data_[at];
  }

 private:
  const double* data_;
  int32_t rows_;
  int32_t lag_;
  int32_t code_;
  const series* transformed_ = nullptr;
  const Page* page_ = nullptr;
};

// The observations in the order of the group's sort keys (each member's
// values at its lag under its code, NA first ascending), ties by
// observation, descending when the sort option says so.
void sortObservations(const series_list& group, std::vector<int32_t>& shown,
                      const std::vector<int32_t>& codes) {
  // Keys are member numbers from 1, negative for descending, and 0 ends the list: -3 sorts by the
  // member at index 2, highest first.
  int32_t keys[3] = {0, 0, 0};
  uint8_t option = 0;
  group.sortKeys(keys, option);
  const auto n = static_cast<int32_t>(shown.size());
  // Without a first key the rows keep page order, or are simply reversed when the option is set.
  if (keys[0] == 0) {
    if (option != 0) std::reverse(shown.begin(), shown.end());
    return;
  }
  MultiKeySort sort = MultiKeySort::fromCount(n, false);
  std::vector<double> values(static_cast<size_t>(n));
  for (const int32_t key : keys) {
    if (key == 0) break;
    const int32_t member = (key < 0 ? -key : key) - 1;
    const ShownColumn column(group, member, codes[member]);
    // Compares the values as the sheet displays them, so codes needs an entry for each member of
    // the group.
    for (int32_t p = 0; p < n; ++p) values[p] = column.at(shown[p]);
    sort.addKeyArray(values.data(), key < 0, kTiesAsSorted);
  }
  // The observation number goes in last and so decides only between rows equal under the keys
  // before it.
  sort.addIntKey(shown.data(), option != 0, kTiesAsSorted);
  // On an error or an incomplete sort the rows stay in the order they came in.
  if (threadErrorPending() || sort.entryCount() != n) return;
  std::vector<int32_t> sorted(static_cast<size_t>(n));
  // entryAt(p) names the old place of the row that now comes p-th: rows 4, 7, 9 with entries 2, 0,
  // 1 become 9, 4, 7.
  for (int32_t p = 0; p < n; ++p) sorted[p] = shown[sort.entryAt(p)];
  shown = std::move(sorted);
}

// Both conditions matter: a member that is no series is read-only in the sheet even when the
// object itself may be changed.
bool memberChangeable(const nobject* o) {
  return o != nullptr && o->isChangeable() && dynamic_cast<const series*>(o) != nullptr;
}

// The kind of a new series for a typed value: numeric when it reads as a
// number, alpha otherwise.
int32_t kindOfValue(const std::string& text) {
  const vstring v(text.c_str());
  return v.isNumericText() ? groupsheet::kNumericKind : groupsheet::kAlphaKind;
}

// Asks the kind of a series that the user named; -1 when cancelled. Without
// a user the series is numeric.
int32_t askSeriesKind() {
  if (!ui::canAskUser()) return groupsheet::kNumericKind;
  ui::DialogRequest request;
  request.templateName = "TAB_GRP_NEWSER";
  request.values.setNumber(kKindRadio, groupsheet::kNumericKind);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return -1;
  // The answer is held between the numeric and the alpha kind, so -1 can only mean that the user
  // cancelled.
  return std::clamp(answer.values.number(kKindRadio, groupsheet::kNumericKind), groupsheet::kNumericKind,
                    groupsheet::kAlphaKind);
}

// A new series of the kind named into the page; null with the error pending.
series* makeSeries(const std::string& name, int32_t kind) {
  // A date series is a numeric one whose number format is set up for dates, so any kind other than
  // alpha goes through the numeric constructor.
  if (kind == groupsheet::kAlphaKind)
    return seriesAlpha::constructNamed(0, vstring(name.c_str()), true, true);
  series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
  if (s != nullptr && kind == groupsheet::kDateKind) initDateFormatWord(s->displayFormatRecord()->numberWord);
  return s;
}

constexpr uint8_t kEditModeBit = 0x02;

std::string shortened(std::string name) {
  // A 40-character name becomes its first 30 characters and three dots, while names of up to 32
  // characters pass unchanged.
  if (name.size() > 32) name.replace(30, std::string::npos, "...");
  return name;
}

}  // namespace

// A positive displayOnly hands the group over: the sheet deletes it at the end, and rebuild()
// treats it as sample-only and never transposed. Otherwise the group is borrowed and must outlive
// the sheet. The cells are filled here already, so a creator has to check for a pending error
// afterwards.
GroupSpreadSheet::GroupSpreadSheet(series_list& group, int32_t displayOnly)
    : group_(&group), owns_(displayOnly > 0), transformCode_(group.displayMode()) {
  rebuild();
}

namespace {
GroupSheetMaker& installedSheetMaker() {
  // A static inside the function exists from the first call on, so a maker can be installed even
  // while other static objects are being initialised.
  static GroupSheetMaker maker = nullptr;
  return maker;
}
}  // namespace

GroupSheetMaker installGroupSheetMaker(GroupSheetMaker maker) {
  // Gives back the maker that was in place, so a caller can restore it later; installing null
  // returns makeGroupSpreadSheet() to the plain sheet.
  return std::exchange(installedSheetMaker(), maker);
}

GroupSpreadSheet* makeGroupSpreadSheet(series_list& group) {
  if (GroupSheetMaker maker = installedSheetMaker()) return maker(group);
  return new GroupSpreadSheet(group);
}

int32_t GroupSpreadSheet::memberCode(int32_t i) const {
  // kMemberCodes is no transformation itself but says that each member shows under its own code;
  // any other value applies to the whole sheet.
  return transformCode_ == groupsheet::kMemberCodes ? group_->memberDisplayCode(i) : transformCode_;
}

void GroupSpreadSheet::setTransformCode(int32_t code) {
  if (group_ == nullptr || threadErrorPending()) return;
  // The sort keys were values under the old code.
  group_->setSortKeys(0, 0, 0, 0);
  transformCode_ = code;
  // The group's record takes the code as a single byte, while the sheet goes on using the full
  // value.
  group_->displayFormatRecord()->settings[2] = static_cast<uint8_t>(code);
  group_->touch();
  rebuild();
}

// A borrowed group is written to here, so it must still be alive when its sheet goes.
GroupSpreadSheet::~GroupSpreadSheet() {
  if (owns_) {
    delete group_;
  } else {
    keepEditModeWithGroup();
  }
}

void GroupSpreadSheet::keepEditModeWithGroup() {
  if (group_ == nullptr || owns_) return;
  const uint8_t code = group_->displayCodeAt(0);
  // Only the edit bit changes: code 0x09 (transposed, sample only) with editing on becomes 0x0B.
  // The group is left alone when the bit already agrees.
  const uint8_t wanted = settings().editMode != 0 ? (code | kEditModeBit) : (code & ~kEditModeBit);
  if (wanted != code) group_->setDisplayCode(0, wanted);
}

// The edit mode can be switched in the table's settings without setEditMode(), so each touch
// carries it over to the group.
void GroupSpreadSheet::touch() {
  DenseTable::touch();
  keepEditModeWithGroup();
}

void GroupSpreadSheet::setEditMode(bool on) {
  settings().editMode = on ? 1 : 0;
  keepEditModeWithGroup();
}

// An owned group is private to its sheet, so there is no source object to report for it.
nobject* GroupSpreadSheet::sourceObject() const { return owns_ ? nullptr : group_; }

bool GroupSpreadSheet::isSampleOnly() const {
  // Must agree with the choice of rows in rebuild(), where an owned group also follows the sample
  // whatever its flag says.
  return owns_ || group_ == nullptr || (group_->displayCodeAt(0) & kSampleOnlyBit) != 0;
}

int32_t GroupSpreadSheet::obsLabelColumnWidth(int32_t extra) {
  // The width is remembered because rebuild() sets column 0 anew and would otherwise go back to
  // the default.
  labelWidth_ = pageObsLabelColumnWidth(*this, extra);
  return labelWidth_;
}

int32_t pageObsLabelColumnWidth(Table& table, int32_t extra) {
  const Page* page = currentPage();
  int32_t frequency = 0;
  std::string widest;
  if (page != nullptr) {
    const auto* current = dynamic_cast<const vsample*>(page->currentSample());
    // The current sample decides the frequency, with the page's range standing in when there is
    // none. The labels below are taken from the whole range, so the width does not depend on which
    // rows are shown.
    frequency = (current != nullptr ? *current : page->range()).frequency();
    const vsample& range = page->range();
    for (int32_t t = 0; t < range.obsCount(); ++t) {
      const std::string_view label = range.obsLabel(t).view();
      // The widest label is picked by its number of characters, and only that one is measured with
      // the font.
      if (label.size() > widest.size()) widest.assign(label);
    }
  }
  const draw::FontSpec& font = table.fontObject(kScreenPixelsPerInch, false, -1);
  const int32_t width = observationLabelColumnWidth(frequency, draw::measureTextWidth(font, widest),
                                                    draw::measureFontMetrics(font).averageCharWidth, extra);
  table.setColumnWidth(0, width);
  return width;
}

// The choice is lasting: from now on each rebuild() shows these rows and skips both the sample and
// the sort keys.
void GroupSpreadSheet::fixRows(std::vector<int32_t> rows) {
  fixedRows_ = std::move(rows);
  rowsFixed_ = true;
  rebuild();
}

GroupDisplaySheet::GroupDisplaySheet(series_list& group, int32_t owns) : GroupSpreadSheet(group, owns) {}

GroupDisplaySheet* makeGroupDisplaySheet(series_list& list, const char* title, const vsample* rows) {
  if (threadErrorPending()) return nullptr;
  // The sheet works on its own copy of the list, so formats or rows set there do not reach the
  // caller's list.
  auto copy = std::make_unique<series_list>(list, false);
  if (threadErrorPending()) return nullptr;
  // The copy passes out of its pointer into the sheet, and the 1 makes the sheet responsible for
  // deleting it.
  auto sheet = std::make_unique<GroupDisplaySheet>(*copy.release(), 1);
  if (threadErrorPending()) return nullptr;
  if (title != nullptr) sheet->setTitle(vstring(title));
  (void)sheet->obsLabelColumnWidth(0);
  // Comes after the width was measured, so that the rebuild() inside already uses it. Without rows
  // the sheet keeps the sample it was built with.
  if (rows != nullptr) sheet->selectSampleRows(*rows);
  if (threadErrorPending()) return nullptr;
  return sheet.release();
}

void GroupDisplaySheet::selectSampleRows(const vsample& rows) {
  std::vector<int32_t> shown;
  // Excluded observations leave no gap: a sample from 3 to 8 without 5 gives rows 3, 4, 6, 7 and
  // 8. The page's end is not checked here, since rebuild() drops rows beyond it.
  for (int32_t t = std::max(rows.first(), 0); t <= rows.last(); ++t) {
    if (rows.isIncluded(t)) shown.push_back(t);
  }
  fixRows(std::move(shown));
}

int32_t GroupSpreadSheet::observationAt(int32_t position) const {
  // Position 0 is the heading, so it gives -1 like any position past the last row; callers use
  // this to reject cells that show no observation.
  return position >= 1 && position < static_cast<int32_t>(obsIndex_.size()) ? obsIndex_[position] : -1;
}

bool GroupSpreadSheet::writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) {
  OutputRange kept = range;
  if (group_ != nullptr) {
    // The labels and the members; the slot after them holds nothing.
    const int32_t lines = group_->count() + 1;
    int32_t& first = transposed_ ? kept.firstRow : kept.firstColumn;
    int32_t& count = transposed_ ? kept.rowCount : kept.columnCount;
    const int32_t most = std::max(lines - first, 0);
    count = count < 0 ? most : std::min(count, most);
  }
  return DenseTable::writeOutput(filter, spool, kept);
}

nobject* GroupSpreadSheet::frozenCopy() {
  DenseSheet* copy = makeSheetCopy();
  if (copy == nullptr || threadErrorPending() || group_ == nullptr) return copy;
  // The copy is cut back to the labels and the members, because the empty slot is only of use for
  // typing: three members give a table five lines wide and a copy four lines wide.
  const int32_t lines = group_->count() + 1;
  if (transposed_) {
    if (copy->rows() > lines) (void)copy->resize(copy->columns(), lines);
  } else if (copy->columns() > lines) {
    (void)copy->resize(lines, copy->rows());
  }
  return copy;
}

void GroupSpreadSheet::rebuild() {
  // With an error pending the old cells stay as they are, even if the group has changed since.
  if (group_ == nullptr || threadErrorPending()) return;
  series_list& group = *group_;
  transposed_ = !owns_ && (group.displayCodeAt(0) & kTransposedBit) != 0;
  const Page* page = currentPage();
  std::vector<int32_t> shown;
  if (rowsFixed_) {
    // Rows a listing chose stay within the page and keep their order.
    const int32_t last = page != nullptr ? page->range().obsCount() : 0;
    // A row that falls outside the page is dropped without an error, and without a page none
    // remain.
    for (const int32_t t : fixedRows_) {
      if (t >= 0 && t < last) shown.push_back(t);
    }
  } else if (page != nullptr) {
    // The group's own sheet shows every observation of the page when its
    // sample-only flag is off (SHEET(A)).
    const auto* current = dynamic_cast<const vsample*>(page->currentSample());
    const bool sampleOnly = owns_ || (group.displayCodeAt(0) & kSampleOnlyBit) != 0;
    const vsample& range = current != nullptr && sampleOnly ? *current : page->range();
    // With the flag off, range is the page's own and isIncluded() is not asked, so excluded
    // observations show as well.
    for (int32_t t = std::max(range.first(), 0); t <= range.last(); ++t) {
      if (!sampleOnly || range.isIncluded(t)) shown.push_back(t);
    }
    std::vector<int32_t> codes(static_cast<size_t>(group.count()));
    for (int32_t i = 0; i < group.count(); ++i) codes[i] = memberCode(i);
    sortObservations(group, shown, codes);
  }
  // The entry at 0 stands for the heading, so a table position can index obsIndex_ directly
  // without an offset.
  obsIndex_.assign(1, -1);
  obsIndex_.insert(obsIndex_.end(), shown.begin(), shown.end());
  const auto n = static_cast<int32_t>(shown.size());
  const int32_t m = group.count();
  const int32_t width = group.displayFormat().columnWidth;
  // The edit mode is the table's while the sheet lives (the pane switches
  // it) and the group's in between, so the next sheet opens in it; laying
  // out again keeps it.
  const bool editing = laidOut_ ? settings().editMode != 0 : (group.displayCodeAt(0) & kEditModeBit) != 0;
  releaseAll();
  // The two extra lines are the labels and the empty slot: two members and ten observations make 4
  // columns by 11 rows, or 11 by 4 when transposed.
  if (transposed_) {
    constructSized(n + 1, m + 2, width, false);
  } else {
    constructSized(m + 2, n + 1, width, false);
  }
  setLayoutKind(tablekind::kGroupSheet);
  laidOut_ = true;
  if (!owns_) setEditMode(editing);
  if (threadErrorPending()) return;
  if (!owns_) {
    setTitle(vstring(transformedTitle(transformCode_, std::string(group.nameTempString().view())).c_str()));
  }
  const int32_t labelWidth = labelWidth_ > 0 ? labelWidth_ : kLabelColumnWidth;
  int32_t numberWidth = 0;
  if (observationNumbers_ && page != nullptr) {
    // Leaves room for the largest number and a space: a page of 250 observations needs 10 * (3 +
    // 1) = 40 tenths.
    numberWidth = kTenthsPerCharacter * (static_cast<int32_t>(std::to_string(page->range().obsCount()).size()) + 1);
  }
  // When transposed, column 0 holds the member names instead of the observations, so the numbers
  // need no room there.
  setColumnWidth(0, labelWidth + (transposed_ ? 0 : numberWidth));
  setText(0, 0, vstring("obs"), kHeadingWord | cellformat::kReadOnly);
  updateHeadingAlignment();
  // The labels along the top take the members' common justification, those
  // down the side are centred.
  for (int32_t p = 1; p <= n; ++p) {
    // page needs no check here, since without a page no rows were collected and the loop does not
    // run.
    vstring label = page->range().obsLabel(obsIndex_[p]);
    if (observationNumbers_) {
      label = vstring((std::to_string(obsIndex_[p] + 1) + " " + std::string(label.view())).c_str());
    }
    if (transposed_) {
      setText(p, 0, label, headingJustification() | cellformat::kReadOnly);
      setRangeIndent(p, 0, p, 0, headingIndent());
    } else {
      setText(0, p, label, kHeadingWord | cellformat::kReadOnly);
    }
  }
  // Stops at the first error, which leaves the later members' cells unwritten.
  for (int32_t i = 0; i < m && !threadErrorPending(); ++i) {
    const DisplayFormat f = formatOf(group, i);
    const nobject* member = group.memberAt(i);
    const int16_t word = f.wordFor(member != nullptr ? member->valueKind() : 0);
    // Cells of a member that cannot be changed are marked read-only one by one; storeValue() tests
    // the same condition again before it writes.
    const uint32_t justify = justificationWord(f) | (memberChangeable(member) ? 0u : cellformat::kReadOnly);
    const int32_t c = transposed_ ? 0 : i + 1;
    const int32_t r = transposed_ ? i + 1 : 0;
    // Unlike the observation labels, a member's heading is not marked read-only, because typing
    // over it replaces or renames the member.
    setText(c, r, group.memberText(i), transposed_ ? kHeadingWord : headingJustification());
    // Only in this layout does a member have a column to itself; when transposed the columns are
    // observations and keep the group's common width.
    if (!transposed_) {
      setRangeIndent(c, r, c, r, headingIndent());
      setColumnWidth(i + 1, f.columnWidth);
    }
    const auto* alpha = dynamic_cast<const seriesAlpha*>(member);
    const ShownColumn column(group, i, memberCode(i));
    for (int32_t p = 1; p <= n; ++p) {
      const int32_t vc = transposed_ ? p : i + 1;
      const int32_t vr = transposed_ ? i + 1 : p;
      if (alpha != nullptr) {
        vstring text;
        // Alpha text bypasses ShownColumn, which yields numbers only, so the lag has to be added
        // here.
        text.assignView(alpha->textAt(obsIndex_[p] + group.memberLag(i)));
        setText(vc, vr, text, justify);
      } else {
        setNumberFormatted(vc, vr, column.at(obsIndex_[p]), static_cast<uint16_t>(word));
        setFormatWord(vc, vr, justify);
      }
    }
    // With no rows the range would run from 1 to 0, so it is skipped.
    if (n > 0) {
      if (transposed_) {
        setRangeIndent(1, i + 1, n, i + 1, f.settings[0]);
      } else {
        setRangeIndent(i + 1, 1, i + 1, n, f.settings[0]);
      }
    }
  }
}

bool GroupSpreadSheet::membersOf(int32_t c1, int32_t c2, int32_t& first, int32_t& last) const {
  if (group_ == nullptr) return false;
  // Takes two slots in either order and gives member indexes from 0, leaving out the labels and
  // the empty slot: with three members, slots 4 and 2 give members 1 to 2. A selection without
  // members ends with first above last and returns false.
  first = std::max(std::min(c1, c2) - 1, 0);
  last = std::min(std::max(c1, c2) - 1, group_->count() - 1);
  return first <= last;
}

bool GroupSpreadSheet::collectColumnFormats(int32_t c1, int32_t c2, FormatTransfer& out) {
  int32_t first = 0;
  int32_t last = -1;
  if (!membersOf(c1, c2, first, last)) return false;
  CommonFormatTransfer common;
  for (int32_t i = first; i <= last; ++i) {
    const DisplayFormat f = formatOf(*group_, i);
    const nobject* member = group_->memberAt(i);
    const int32_t kind = member != nullptr ? member->valueKind() : 0;
    FormatTransfer column = FormatTransfer::fromDisplayRecord(f, true, displayWordSelector(f, kind));
    column.allAlpha = dynamic_cast<const seriesAlpha*>(member) != nullptr;
    // The second argument keeps an alpha member's numeric settings out of the common result, so
    // they cannot make the numeric members appear to differ.
    common.add(column, !column.allAlpha);
  }
  out = common.result();
  out.groupColumns = true;
  // Starts switched off, so applying the result alters only the group's own formats unless the
  // user asks for more.
  out.applyToSeries = kStateOff;
  return true;
}

void GroupSpreadSheet::applyColumnFormats(int32_t c1, int32_t c2, const FormatTransfer& in) {
  int32_t first = 0;
  int32_t last = -1;
  if (!membersOf(c1, c2, first, last)) return;
  // Alpha members take the width, justification and indent only: the
  // numeric parts were collected from the numeric members.
  FormatTransfer textOnly;
  textOnly.width = in.width;
  textOnly.justification = in.justification;
  textOnly.indent = in.indent;
  for (int32_t i = first; i <= last; ++i) {
    nobject* member = group_->memberAt(i);
    const int32_t kind = member != nullptr ? member->valueKind() : 0;
    const FormatTransfer& use = dynamic_cast<const seriesAlpha*>(member) != nullptr ? textOnly : in;
    DisplayFormat* own = group_->memberDisplayFormat(i);
    // The group's override is changed in every case. The object's own format, which other views
    // may share, follows only when applyToSeries is on.
    use.applyToDisplayRecord(*own, displayWordSelector(*own, kind));
    if (in.applyToSeries == kStateOn) {
      if (auto* m = dynamic_cast<nvMatrix*>(member)) {
        DisplayFormat* record = m->displayFormatRecord();
        use.applyToDisplayRecord(*record, displayWordSelector(*record, kind));
        m->touch();
      }
    }
  }
  group_->touch();
  // The member columns take their new widths from the formats.
  rebuild();
}

// Expects a member index from 0 but a table position from 1, as setTextChars() passes them. Cells
// without an observation and members that cannot be changed are skipped silently.
void GroupSpreadSheet::storeValue(int32_t member, int32_t position, const std::string& text) {
  auto* s = dynamic_cast<series*>(group_->memberAt(member));
  const int32_t obs = observationAt(position);
  if (s == nullptr || obs < 0 || !memberChangeable(s)) return;
  // The edit goes to the observation the cell displays: at lag -1, typing in the row of
  // observation 10 changes observation 9 of the series.
  const int32_t at = obs + group_->memberLag(member);
  if (at < 0 || at >= s->obsCount()) return;
  group_->touch();
  const int32_t code = memberCode(member);
  const Page* page = currentPage();
  if (auto* alpha = dynamic_cast<seriesAlpha*>(s)) {
    (void)alpha->setTextAt(at, text, true);
  } else if (page != nullptr) {
    // As in a series' sheet: an empty text or NA stores NA, a map label its
    // number, and a transformed value re-levels the series beneath it.
    s->editCell(vstring(text.c_str()), at, code, formatOf(*group_, member).wordFor(s->valueKind()), *page);
  }
  if (page != nullptr) s->recordObservationEdit(at, text, *page);
  s->notifyDependents(kUpdateChanged, true);
}

void GroupSpreadSheet::addMemberFromText(int32_t position, const std::string& text) {
  Page* page = currentPage();
  if (page == nullptr) return;
  if (position > 0) {
    // A value typed into the new column: a series under a free name.
    const int32_t kind = kindOfValue(text);
    // The text decides only the kind and name of the series here; setTextChars() stores the value
    // itself once the member is in the group.
    const vstring name(page->uniqueNameFor(vstring(kind == groupsheet::kAlphaKind ? "ALPHA" : "SER"), false));
    series* s = makeSeries(std::string(name.view()), kind);
    if (s != nullptr) (void)group_->addMember(s, 0, false, -1, false, nullptr);
    return;
  }
  const std::string upper = asciiUpperOutsideQuotes(text);
  (void)group_->addSpecItem(vstring(upper.c_str()), false, false, -1, false, 1, false, false, true, false);
  if (!threadErrorPending()) return;
  // Only an unknown name leads on to creating a series. Any other error stays pending for the
  // caller to show.
  if (currentThreadErrorCode() != errorcode::kNotDefined) return;
  threadErrorClear();
  if (isValidObjectName(vstring(upper.c_str()), true) != 0) return;
  const int32_t kind = askSeriesKind();
  // A cancelled question adds nothing and leaves no error behind.
  if (kind < 0) return;
  series* s = makeSeries(upper, kind);
  if (s != nullptr) (void)group_->addMember(s, 0, false, -1, false, nullptr);
}

void GroupSpreadSheet::replaceMemberFromText(int32_t member, const std::string& text) {
  const std::string upper = asciiUpperOutsideQuotes(text);
  const int32_t before = group_->count();
  // Each item of the list goes in at the member's place, in order.
  command items{vstring(upper.c_str())};
  // An item can add several members or none, so the place moves on by the growth in count and not
  // by one.
  int32_t at = member;
  for (vstring item(items.nextToken()); !item.isEmpty() && !threadErrorPending(); item = items.nextToken()) {
    const int32_t had = group_->count();
    (void)group_->addSpecItem(item, false, true, at, false, 1, false, false, true, false);
    at += group_->count() - had;
  }
  if (!threadErrorPending() && group_->count() > before) {
    // The old member has been pushed along to at: replacing member 2 by two items puts them at 2
    // and 3 and the old one at 4. Removing it last means that a failure on the way leaves it in
    // the group.
    group_->removeAt(at);
    group_->touch();
    group_->notifyDependents(kUpdateValuesChanged, false);
    return;
  }
  // Whatever went in before the failure goes again.
  while (group_->count() > before && at > member) group_->removeAt(--at);
  // Text that cannot be added may still be meant as a new name, so the error is dropped and a
  // rename is tried.
  threadErrorClear();
  if (isValidObjectName(vstring(upper.c_str()), true) != 0) return;
  nobject* o = group_->memberAt(member);
  // Only a named object at lag 0 is offered for renaming. The rename affects the object itself,
  // and so every place that uses it, not just this group.
  if (o == nullptr || !o->hasName() || group_->memberLag(member) != 0) return;
  const std::string old(o->nameTempString().view());
  const std::string question = "Rename " + shortened(old) + " as " + shortened(upper) + "?";
  if (!ui::askYesNo(question)) return;
  if (!o->rename(vstring(upper.c_str()), true, true)) return;
  group_->setMemberText(member, vstring(upper.c_str()));
  group_->touch();
  group_->notifyDependents(kUpdateValuesChanged, false);
}

void GroupSpreadSheet::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (group_ == nullptr || owns_ || threadErrorPending() || c < 0 || r < 0 || c >= columns() || r >= rows())
    return;
  // From here on p is the position and k the slot, whichever way the table lies.
  const int32_t p = transposed_ ? c : r;
  const int32_t k = transposed_ ? r : c;
  const int32_t m = group_->count();
  const std::string text(chars != nullptr ? chars : "");
  if (k == 0 || k > m + 1) return;
  if (k == m + 1) {
    addMemberFromText(p, text);
    // The growth in count proves that a member was added, and it is the last one. obsIndex_ still
    // describes the old layout, so p means the row the user typed in; rebuilding before this could
    // change that.
    if (p > 0 && !threadErrorPending() && group_->count() > m) storeValue(group_->count() - 1, p, text);
  } else if (p > 0) {
    storeValue(k - 1, p, text);
  } else {
    replaceMemberFromText(k - 1, text);
  }
  if (threadErrorPending()) showThreadError();
  // rebuild() returns at once while an error is pending, so any error is shown before it.
  rebuild();
}

bool GroupSpreadSheet::confirmPaste(int32_t firstSlot, int32_t lastSlot) {
  if (group_ == nullptr || owns_) return false;
  const int32_t existing = group_->count();
  // Only slots beyond the present members create series: with three members, pasting into slots 2
  // to 8 creates 8 - 3 = 5, and into slots 6 to 8 creates 8 - 5 = 3.
  const int32_t created = std::max(0, lastSlot - std::max(firstSlot - 1, existing));
  if (created < groupsheet::kPasteQuestionFrom) return true;
  const std::string question = "The Paste operation you have requested will create " +
                               std::to_string(created) + " new series.\r\n\r\nContinue with Paste?";
  return ui::askYesNo(question);
}

void GroupSpreadSheet::moveBlock(int32_t first, int32_t count, int32_t target) {
  if (group_ == nullptr || owns_ || threadErrorPending()) return;
  if (first <= 0) {
    threadErrorSet(groupsheet::kObservationColumnFixed);
    showThreadError();
    return;
  }
  const int32_t m = group_->count();
  if (count < 1 || first > m) return;
  // Cuts the block at the last member, so the empty slot does not move: with four members, a block
  // of 5 from slot 3 becomes 2.
  count = std::min(count, m - first + 1);
  // Slots turn into indexes from 0 here; a target index of m means after the last member.
  group_->moveMembers(first - 1, count, std::clamp(target - 1, 0, m));
  group_->touch();
  rebuild();
}

void GroupSpreadSheet::deleteMembers(int32_t first, int32_t last) {
  if (group_ == nullptr || owns_ || threadErrorPending()) return;
  last = std::min(last, group_->count());
  // Goes from the back, since removing a member shifts those after it and would make the remaining
  // slots wrong.
  for (int32_t k = last; k >= std::max(first, 1); --k) group_->removeAt(k - 1);
  group_->touch();
  group_->notifyDependents(kUpdateValuesChanged, false);
  rebuild();
}

// Takes member indexes from 0, unlike deleteMembers(), which takes slots from 1.
void GroupSpreadSheet::openMembers(int32_t first, int32_t last) {
  if (group_ == nullptr || threadErrorPending() || last < first || last >= group_->count() || first < 0)
    return;
  if (first == last) {
    if (nobject* o = group_->memberAt(first)) (void)objectViewServices().showInNewWindow(*o);
    return;
  }
  auto members = std::make_unique<series_list>(last - first + 1);
  for (int32_t i = first; i <= last; ++i) (void)members->addMemberFrom(*group_, i, 0);
  // The new window takes over the temporary group only if it opened; otherwise the pointer still
  // holds the group and deletes it.
  if (objectViewServices().showInNewWindow(*members)) (void)members.release();
}

bool GroupSpreadSheet::sortDialog() {
  if (group_ == nullptr || owns_ || threadErrorPending()) return false;
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(group_->count()));
  for (int32_t i = 0; i < group_->count(); ++i) names.emplace_back(group_->memberText(i).view());
  int32_t keys[3] = {0, 0, 0};
  uint8_t option = 0;
  group_->sortKeys(keys, option);
  // The dialog counts descending keys positive; the group, negative.
  GroupSortKeys chosen{-keys[0], -keys[1], -keys[2], option == 0};
  if (!runGroupSortDialog(names, chosen)) return false;
  // Turns the signs back: a key of 2 from the dialog is stored as -2, the second member
  // descending.
  group_->setSortKeys(-chosen.primary, -chosen.secondary, -chosen.tertiary,
                      static_cast<uint8_t>(chosen.observationAscending ? 0 : 1));
  rebuild();
  return true;
}

void GroupSpreadSheet::setSortOrder(int32_t key, bool descending) {
  if (group_ == nullptr || owns_ || threadErrorPending()) return;
  // Key 0 sorts by observation and has no sign to carry the direction, so that goes into the
  // option instead. For a member key the option stays 0, which leaves ties ascending.
  group_->setSortKeys(descending ? -key : key, 0, 0, static_cast<uint8_t>(key == 0 && descending ? 1 : 0));
  rebuild();
}

bool GroupSpreadSheet::insertDeleteObservationsDialog(const TableSelection& selection, bool remove) {
  if (group_ == nullptr || owns_ || threadErrorPending()) return false;
  const bool editing = settings().editMode != 0;
  if (!editing) {
    const std::string question = std::string(
                                     "Must be in edit mode to modify table.\n\nWould you like to switch to "
                                     "edit mode and ") +
                                 (remove ? "delete" : "insert") + " observations?";
    // Declining ends here with nothing changed. Once the user agrees, done() turns edit mode on at
    // every later exit, even if the operation is refused or cancelled.
    if (!ui::askYesNo(question)) return false;
  }
  int32_t keys[3] = {0, 0, 0};
  uint8_t reversed = 0;
  group_->sortKeys(keys, reversed);
  const auto done = [&](bool moved) {
    if (!editing) setEditMode(true);
    if (threadErrorPending()) showThreadError();
    return moved;
  };
  // Under a member key adjacent rows need not be adjacent observations, so a block of rows has no
  // clear meaning. Plain reversed order is allowed and is passed on to the shift.
  if (keys[0] != 0) {
    threadErrorSet(errorcode::kNotSortedById);
    return done(false);
  }
  const int32_t m = group_->count();
  // Member slots run along the columns, positions down the rows (the other
  // way round when transposed).
  const int32_t k1 = transposed_ ? selection.firstRow : selection.firstColumn;
  const int32_t k2 = transposed_ ? selection.lastRow : selection.lastColumn;
  const int32_t p1 = std::max(transposed_ ? selection.firstColumn : selection.firstRow, 1);
  const int32_t p2 = std::max(transposed_ ? selection.lastColumn : selection.lastRow, p1);
  const int32_t firstMember = std::max(k1, 1);
  // Keeps the empty slot out: with three members, a selection of slots 1 to 4 ends at 3 and then
  // counts as whole rows.
  const int32_t lastMember = std::clamp(k2, firstMember, std::max(m, 1));
  const int32_t observation = observationAt(p1);
  if (observation < 0 || m == 0) return done(false);
  const bool wholeRows = (!transposed_ && selection.allColumns) || (firstMember <= 1 && lastMember >= m);
  const Page* page = currentPage();
  InsDelObsRecord record;
  // Proposes as many observations as positions are selected, so 4 to 6 gives 3; the user may alter
  // the number.
  record.count = std::to_string(p2 - p1 + 1);
  record.position =
      page != nullptr ? std::string(page->range().obsLabel(observation).view()).substr(0, 31) : "";
  record.remove = remove;
  record.method = wholeRows ? groupsheet::kAllSeriesMethod : 1;
  const std::string name =
      std::string(wholeRows ? "SERIES_" : "GROUP_") + (remove ? "DELETEOBS" : "INSERTOBS");
  if (!runInsDelObsDialog(name, record, false)) return done(false);
  // Text that does not start with a number reads as 0 and is refused just below.
  const int32_t count = std::atoi(record.count.c_str());
  if (count < 1) return done(false);
  const bool all = wholeRows || record.method == groupsheet::kAllSeriesMethod;
  // All series are gathered and checked before any is shifted, so one member that cannot be
  // changed stops the operation with the data untouched.
  std::vector<std::pair<series*, int32_t>> moving;
  for (int32_t i = all ? 0 : firstMember - 1; i < (all ? m : lastMember); ++i) {
    auto* s = dynamic_cast<series*>(group_->memberAt(i));
    if (!memberChangeable(s)) {
      threadErrorSet(groupsheet::kUneditableMember);
      return done(false);
    }
    // A series listed twice moves once.
    const bool listed =
        std::any_of(moving.begin(), moving.end(), [s](const auto& e) { return e.first == s; });
    // A series listed at several lags is shifted at the lag of its first listing.
    if (!listed) moving.emplace_back(s, group_->memberLag(i));
  }
  for (const auto& [s, lag] : moving) {
    // Each series is shifted at its own index for the selected row: observation 10 at lag -2 means
    // index 8. A series with no data at that index is passed over.
    const int32_t at = observation + lag;
    if (at >= 0 && at < s->obsCount()) (void)shiftSeriesObservations(*s, at, count, remove, reversed != 0);
  }
  // Dependents are told only after all shifts are done, so none is updated from a half-shifted
  // group.
  for (int32_t i = 0; i < m; ++i) {
    if (memberChangeable(group_->memberAt(i))) group_->memberAt(i)->notifyDependents(kUpdateChanged, true);
  }
  group_->touch();
  rebuild();
  return done(true);
}

// Returns how many members went in, 0 when the user skips the item and -1 when the whole insertion
// is to be cancelled. It asks again until one of these holds, keeping the chosen kind from one
// round to the next.
int32_t GroupSpreadSheet::insertItem(std::string item, int32_t at) {
  int32_t choice = groupsheet::kNumericKind;
  for (;;) {
    const int32_t had = group_->count();
    (void)group_->addSpecItem(vstring(item.c_str()), false, false, at, false, 1, false, false, true, false);
    if (threadErrorPending()) threadErrorClear();
    // Success is judged by the growth of the group, since the error has just been cleared to keep
    // it from blocking the next attempt.
    if (group_->count() > had) return group_->count() - had;
    std::string edited = item;
    const int32_t button = runGroupExpandTypeDialog("TAB_GRP_INVLD_NAME", choice, edited);
    if (button == insdel::kCancelAll) return -1;
    if (button != ui::kAnswerOk) return 0;
    edited = asciiUpperOutsideQuotes(edited);
    // Changed text is tried as a new item from the start, so it may name existing objects; only
    // unchanged text leads to a new series.
    if (edited != item) {
      item = edited;
      continue;
    }
    // The name kept: a series of the kind chosen goes in under it.
    if (isValidObjectName(vstring(item.c_str()), true) != 0) {
      showThreadError();
      continue;
    }
    series* made = makeSeries(item, choice);
    if (made != nullptr) (void)group_->addMember(made, 0, false, at, false, nullptr);
    if (threadErrorPending()) {
      showThreadError();
      continue;
    }
    return group_->count() - had;
  }
}

bool GroupSpreadSheet::insertSeriesDialog(int32_t position) {
  if (group_ == nullptr || owns_ || threadErrorPending()) return false;
  std::string text;
  if (!runInsSeriesDialog(text)) return false;
  // Turns the slot into an index and allows the group's count itself, which appends.
  const int32_t start = std::clamp(position - 1, 0, group_->count());
  int32_t at = start;
  command items{vstring(asciiUpperOutsideQuotes(text).c_str())};
  for (vstring item(items.nextToken()); !item.isEmpty(); item = vstring(items.nextToken())) {
    const int32_t added = insertItem(std::string(item.view()), at);
    // Takes out what the earlier items added, last first, so at ends up equal to start.
    if (added < 0) {
      // Cancel All: the group as it was before the answer.
      while (at > start) group_->removeAt(--at);
      break;
    }
    at += added;
  }
  if (threadErrorPending()) showThreadError();
  // Nothing was added, or everything was taken out again, so the group is neither touched nor its
  // dependents notified.
  if (at == start) {
    rebuild();
    return false;
  }
  group_->touch();
  group_->notifyDependents(kUpdateValuesChanged, false);
  rebuild();
  return true;
}

void GroupSpreadSheet::toggleSampleOnly() {
  if (group_ == nullptr) return;
  // Flips the bit that kSampleOnlyBit names. An owned group shows the sample either way.
  group_->setDisplayCode(0, static_cast<uint8_t>(group_->displayCodeAt(0) ^ 0x01));
  group_->touch();
  rebuild();
}

void GroupSpreadSheet::toggleObservationNumbers() {
  // This setting lives in the sheet alone, so it is not kept with the group as the edit mode is.
  observationNumbers_ = !observationNumbers_;
  rebuild();
}

void GroupSpreadSheet::toggleTransposed() {
  if (group_ == nullptr) return;
  // Flips the bit that kTransposedBit names; rebuild() ignores it for an owned group.
  group_->setDisplayCode(0, static_cast<uint8_t>(group_->displayCodeAt(0) ^ 0x08));
  group_->touch();
  rebuild();
}

bool GroupSpreadSheet::insertSeriesBefore(const TableSelection& selection) {
  const int32_t slot = transposed_ ? selection.firstRow : selection.firstColumn;
  // A selection that starts in the labels inserts before the first member.
  return insertSeriesDialog(std::max(slot, 1));
}

void GroupSpreadSheet::removeSelectedMembers(const TableSelection& selection) {
  const int32_t first = transposed_ ? selection.firstRow : selection.firstColumn;
  const int32_t last = transposed_ ? selection.lastRow : selection.lastColumn;
  // A selection that begins in the label slot removes nothing, so selecting the whole table does
  // not empty the group.
  if (first >= 1) deleteMembers(first, std::max(first, last));
}

void GroupSpreadSheet::openSelectedMembers(const TableSelection& selection) {
  const int32_t first = transposed_ ? selection.firstRow : selection.firstColumn;
  const int32_t last = transposed_ ? selection.lastRow : selection.lastColumn;
  if (group_ == nullptr || first < 1) return;
  // Changes slots to indexes and drops the empty slot: with three members, slots 2 to 4 open
  // members 1 to 2. The empty slot alone gives a last below the first, which openMembers() turns
  // away.
  openMembers(first - 1, std::min(std::max(first, last), group_->count()) - 1);
}

}  // namespace tamrix
