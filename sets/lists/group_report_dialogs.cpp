/*
 * Moves a group's report settings between their stored form, a dialog record and the controls of
 * two modal dialogs, one for the whole table and one for a single member. On the way in, loadTable
 * or loadRows turns flag bits and format codes into list positions and text, and toValues hands
 * these to the controls. On the way back, fromValues reads the controls and storeTable or
 * storeRows encodes the result. The stored settings change only after the dialog is confirmed.
 * lists.settingsDialog tells the shared code which of the two dialogs it serves.
 */
#include "sets/lists/group_report_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/group_report_view.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

using State = GroupReportDialogState;

// Control ids, per row where there are two.
constexpr int32_t kFixedDecimalRadio[2] = {1609, 1639};
constexpr int32_t kFixedCharsRadio[2] = {1610, 1640};
constexpr int32_t kAutoFormatRadio[2] = {1611, 1641};
constexpr int32_t kDecimalsText[2] = {1613, 1643};
constexpr int32_t kCharactersText[2] = {1614, 1644};
constexpr int32_t kTableDefaultRadio[2] = {1615, 1645};
constexpr int32_t kHeaderCheck = 1669;
constexpr int32_t kUseDisplayNames = 1661;
constexpr int32_t kSampleForAll = 1666;
constexpr int32_t kSampleForAnnual = 1667;
constexpr int32_t kYearsPerRow = 1660;
constexpr int32_t kLastN = 1668;
constexpr int32_t kNaLabel = 1662;
constexpr size_t kNaLabelChars = 9;
// Room for three characters is enough, since the accepted numbers end at 12 and 15.
constexpr size_t kFormatTextChars = 3;

// Transformation bits by combo position (0 table default, 7 no row).
constexpr uint32_t kTransformByPosition[] = {
    groupreport::kTableDefaultTransform, groupreport::kLevel,         groupreport::kDifference,
    groupreport::kYearDifference,        groupreport::kPercentChange, groupreport::kAnnualRatePercentChange,
    groupreport::kYearPercentChange,     groupreport::kNoRow};
// Indexed by list position and the inverse of conversionPosition, so both must change together
// with the entries written in toValues.
constexpr uint32_t kConversionByPosition[] = {groupreport::kTableDefaultConversion,
                                              groupreport::kAverageThenTransform,
                                              groupreport::kTransformThenAverage,
                                              groupreport::kSumThenTransform,
                                              groupreport::kFirstPeriod,
                                              groupreport::kLastPeriod};
// Inverse of columnPosition: position 1, listed as Annual, stores 10, and code 10 reads back as
// position 1.
constexpr int32_t kColumnByPosition[] = {groupreport::kNativeFrequency, 10, 12, 13, groupreport::kNoColumns};

int32_t transformPosition(uint32_t flags) {
  // Tested in this order, the first set bit wins.
  static constexpr std::pair<uint32_t, int32_t> kOrder[] = {{groupreport::kLevel, 1},
                                                            {groupreport::kDifference, 2},
                                                            {groupreport::kYearDifference, 3},
                                                            {groupreport::kPercentChange, 4},
                                                            {groupreport::kAnnualRatePercentChange, 5},
                                                            {groupreport::kYearPercentChange, 6},
                                                            {groupreport::kTableDefaultTransform, 0}};
  for (const auto& [bit, position] : kOrder) {
    if ((flags & bit) != 0) return position;
  }
  // Flags with none of these bits read as position 7, which the second row's list shows as "No
  // second row".
  return 7;
}

int32_t conversionPosition(uint32_t flags) {
  static constexpr std::pair<uint32_t, int32_t> kOrder[] = {{groupreport::kAverageThenTransform, 1},
                                                            {groupreport::kTransformThenAverage, 2},
                                                            {groupreport::kSumThenTransform, 3},
                                                            {groupreport::kFirstPeriod, 4},
                                                            {groupreport::kLastPeriod, 5}};
  for (const auto& [bit, position] : kOrder) {
    if ((flags & bit) != 0) return position;
  }
  // No conversion bit means the table default.
  return 0;
}

int32_t columnPosition(int32_t code) {
  switch (code) {
    case 10: return 1;
    case 12: return 2;
    case 13: return 3;
    case groupreport::kNoColumns: return 4;
    // Codes without a position of their own fall back to the first entry, native frequency.
    default: return 0;
  }
}

// A whole number typed into a field; `fallback` when it is none.
int32_t numberOf(const std::string& text, int32_t fallback) {
  // Only blanks may surround the number: " -5 " gives -5, while "12a", "-" and an empty field give
  // the fallback.
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return fallback;
  const size_t start = i;
  if (text[i] == '-' || text[i] == '+') ++i;
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) ++i;
  if (i == digits || text.find_first_not_of(' ', i) != std::string::npos) return fallback;
  // At most nine characters, sign included, reach atoi, so the value fits an int32_t: "1234567890"
  // reads as 123456789.
  return std::atoi(text.substr(start, std::min<size_t>(i - start, 9)).c_str());
}

}  // namespace

void GroupReportDialogRecord::loadRows(const uint32_t flags[2], const int32_t format[2]) {
  lists.row1Transform = transformPosition(flags[0]);
  lists.row1Conversion = conversionPosition(flags[0]);
  lists.row2Transform = transformPosition(flags[1]);
  lists.row2Conversion = conversionPosition(flags[1]);
  for (int32_t row = 0; row < 2; ++row) {
    const int32_t f = format[row];
    // One integer holds both the kind and the size of a format. The two named codes are tested
    // first, because the sign tests below would otherwise take them for sizes. After that, 2 means
    // two fixed decimals and -8 means eight fixed characters.
    if (f == groupreport::kAutomaticFormat) {
      formatChoice[row] = kAutoFormat;
    } else if (f == groupreport::kTableDefaultFormat) {
      formatChoice[row] = kTableDefault;
    } else if (f >= 0) {
      formatChoice[row] = kFixedDecimal;
      decimals[row] = std::to_string(f);
    } else {
      formatChoice[row] = kFixedChars;
      characters[row] = std::to_string(-f);
    }
  }
}

void GroupReportDialogRecord::storeRows(uint32_t flags[2], int32_t format[2]) const {
  const int32_t transforms[2] = {lists.row1Transform, lists.row2Transform};
  const int32_t conversions[2] = {lists.row1Conversion, lists.row2Conversion};
  for (int32_t row = 0; row < 2; ++row) {
    // The clamps keep the positions inside the lookup tables, which have eight and six entries.
    const int32_t t = std::clamp(transforms[row], 0, 7);
    const int32_t c = std::clamp(conversions[row], 0, 5);
    flags[row] = kTransformByPosition[t] | kConversionByPosition[c];
    switch (formatChoice[row]) {
      case kAutoFormat: format[row] = groupreport::kAutomaticFormat; break;
      case kFixedDecimal: {
        const int32_t n = numberOf(decimals[row], -1);
        // 0 to 12 decimals are accepted; "13" or an empty field, which reads as -1, turns the row
        // to automatic format.
        format[row] = n >= 0 && n <= 12 ? n : groupreport::kAutomaticFormat;
        break;
      }
      case kFixedChars: {
        const int32_t n = numberOf(characters[row], 0);
        // Stored negative to tell it from a decimals count, so "8" becomes -8. Zero is refused
        // because -0 would read back as zero decimals.
        format[row] = n >= 1 && n <= 15 ? -n : groupreport::kAutomaticFormat;
        break;
      }
      default: format[row] = groupreport::kTableDefaultFormat; break;
    }
  }
}

void GroupReportDialogRecord::loadTable(const GroupReportSpec& spec) {
  // toValues and fromValues both branch on this flag, so it has to be set before either one runs.
  lists.settingsDialog = true;
  const uint32_t flags[2] = {static_cast<uint32_t>(spec.defaults.transform[0]),
                             static_cast<uint32_t>(spec.defaults.transform[1])};
  const int32_t format[2] = {spec.defaults.format[0], spec.defaults.format[1]};
  loadRows(flags, format);
  lists.firstColumns = columnPosition(spec.columnFrequency[0]);
  lists.secondColumns = columnPosition(spec.columnFrequency[1]);
  // One stored number feeds two controls: 0 is the current sample for all columns, 2 is " first"
  // and 1 is " last". With 0 the list rests on " last".
  currentSampleForAll = spec.sampleChoice == 0;
  lists.columnsChoice = spec.sampleChoice == 2 ? 0 : 1;
  yearsPerRow = std::to_string(spec.yearsPerRow);
  lastN = std::to_string(spec.observationColumns);
  // Cut here, in fromValues and again in storeTable, so a longer label is never stored from this
  // dialog.
  naLabel = spec.naLabel.substr(0, kNaLabelChars);
  useDisplayNames = spec.useDisplayNames != 0;
}

void GroupReportDialogRecord::storeTable(GroupReportSpec& spec) const {
  uint32_t flags[2] = {0, 0};
  int32_t format[2] = {0, 0};
  storeRows(flags, format);
  for (int32_t row = 0; row < 2; ++row) {
    spec.defaults.transform[row] = static_cast<int32_t>(flags[row]);
    spec.defaults.format[row] = format[row];
  }
  // Positions are clamped to the five entries of the column table before the lookup.
  spec.columnFrequency[0] = kColumnByPosition[std::clamp(lists.firstColumns, 0, 4)];
  spec.columnFrequency[1] = kColumnByPosition[std::clamp(lists.secondColumns, 0, 4)];
  spec.useDisplayNames = useDisplayNames ? 1 : 0;
  // The upper bound is the largest int16_t, so the cast loses nothing: "40000" becomes 32767, and
  // "0" or text that is no number becomes 1.
  spec.yearsPerRow = static_cast<int16_t>(std::clamp(numberOf(yearsPerRow, 1), 1, 32767));
  spec.observationColumns = static_cast<int16_t>(std::clamp(numberOf(lastN, 1), 1, 32767));
  spec.naLabel = naLabel.substr(0, kNaLabelChars);
  // Undoes the split made in loadTable. The first or last pick counts only when the current sample
  // is not used for all columns.
  spec.sampleChoice = static_cast<int16_t>(currentSampleForAll ? 0 : (lists.columnsChoice == 0 ? 2 : 1));
}

void GroupReportDialogRecord::toValues(ui::DialogValues& values) const {
  // The table dialog shows no "Table default" entry: its positions are one lower.
  const int32_t shift = lists.settingsDialog ? 1 : 0;
  // The lists' entries, one a line, in the order of their positions.
  const std::string deflt = lists.settingsDialog ? "" : "Table default\n";
  const std::string transforms = deflt +
                                 "Level (no transformation)\n1 Period Difference\n1 Year Difference\n"
                                 "1 Period % Change\n1 Period % Chg-Annual Rate\n1 Year % Change";
  const std::string conversions =
      deflt + "Average then Transform\nTransform then Average\nSum then Transform\nFirst period\nLast period";
  values.setText(State::kRow1Transform, transforms);
  // The extra entry comes last, so the positions before it match the first row's list.
  values.setText(State::kRow2Transform, transforms + "\nNo second row");
  values.setText(State::kRow1Conversion, conversions);
  values.setText(State::kRow2Conversion, conversions);
  // In the table dialog Level is position 1 but the first entry, so it shows at 0. A stored table
  // default, position 0, would become -1 and is held at 0, which selects Level there.
  values.setNumber(State::kRow1Transform, std::max(lists.row1Transform - shift, 0));
  values.setNumber(State::kRow1Conversion, std::max(lists.row1Conversion - shift, 0));
  // Here "No second row", position 7, shows at 6 in the table dialog and at 7 in the member
  // dialog.
  values.setNumber(State::kRow2Transform, std::max(lists.row2Transform - shift, 0));
  values.setNumber(State::kRow2Conversion, std::max(lists.row2Conversion - shift, 0));
  for (int32_t row = 0; row < 2; ++row) {
    values.setNumber(kFixedDecimalRadio[row], formatChoice[row] == kFixedDecimal ? 1 : 0);
    values.setNumber(kFixedCharsRadio[row], formatChoice[row] == kFixedChars ? 1 : 0);
    values.setNumber(kAutoFormatRadio[row], formatChoice[row] == kAutoFormat ? 1 : 0);
    // Only the member dialog offers the table default as a format, and fromValues reads this
    // button under the same condition.
    if (!lists.settingsDialog) values.setNumber(kTableDefaultRadio[row], formatChoice[row] == kTableDefault ? 1 : 0);
    values.setText(kDecimalsText[row], decimals[row]);
    values.setText(kCharactersText[row], characters[row]);
  }
  // The member dialog ends here; the column, sample and label controls below are filled for the
  // table dialog alone.
  if (!lists.settingsDialog) {
    values.setNumber(kHeaderCheck, header ? 1 : 0);
    values.setNumber(State::kSeriesName, lists.currentSeries);
    return;
  }
  values.setText(State::kFirstColumns, "Native frequency\nAnnual\nQuarterly\nMonthly");
  values.setText(State::kSecondColumns, "Native frequency\nAnnual\nQuarterly\nMonthly\nNone");
  values.setText(State::kColumnsAndThe, " first\n last");
  values.setNumber(State::kFirstColumns, lists.firstColumns);
  values.setNumber(State::kSecondColumns, lists.secondColumns);
  values.setNumber(kUseDisplayNames, useDisplayNames ? 1 : 0);
  values.setNumber(kSampleForAll, currentSampleForAll ? 1 : 0);
  // The two sample buttons are set as opposites, so exactly one is on.
  values.setNumber(kSampleForAnnual, currentSampleForAll ? 0 : 1);
  values.setNumber(State::kColumnsAndThe, lists.columnsChoice);
  values.setText(kYearsPerRow, yearsPerRow);
  values.setText(kLastN, lastN);
  values.setText(kNaLabel, naLabel);
}

int32_t GroupReportDialogRecord::fromValues(const ui::DialogValues& values) {
  for (const int32_t id : {State::kRow1Transform, State::kRow1Conversion, State::kRow2Transform,
                           State::kRow2Conversion, State::kFirstColumns, State::kSecondColumns,
                           State::kColumnsAndThe, State::kSeriesName}) {
    if (!values.hasNumber(id)) continue;
    // A series other than the one shown closes the dialog at once.
    if (id == State::kSeriesName && values.number(id) == lists.currentSeries) continue;
    // The series list comes last in the ids, so the other lists have been read by then. This early
    // return skips the buttons, texts and header check below.
    if (lists.onListSelection(id, values.number(id)) == State::kSeriesName) return State::kSeriesName;
  }
  for (int32_t row = 0; row < 2; ++row) {
    // When none of a row's buttons is reported as set, the row keeps the choice it was loaded
    // with.
    if (values.number(kFixedDecimalRadio[row]) != 0) formatChoice[row] = kFixedDecimal;
    if (values.number(kFixedCharsRadio[row]) != 0) formatChoice[row] = kFixedChars;
    if (values.number(kAutoFormatRadio[row]) != 0) formatChoice[row] = kAutoFormat;
    if (!lists.settingsDialog && values.number(kTableDefaultRadio[row]) != 0) formatChoice[row] = kTableDefault;
    // A field missing from the answer keeps its loaded text instead of turning empty.
    if (values.hasText(kDecimalsText[row])) decimals[row] = values.text(kDecimalsText[row]).substr(0, kFormatTextChars);
    if (values.hasText(kCharactersText[row]))
      characters[row] = values.text(kCharactersText[row]).substr(0, kFormatTextChars);
  }
  if (!lists.settingsDialog) {
    header = values.number(kHeaderCheck) != 0;
    return 0;
  }
  useDisplayNames = values.number(kUseDisplayNames) != 0;
  // The present value is the default, so a missing button changes nothing.
  currentSampleForAll = values.number(kSampleForAll, currentSampleForAll ? 1 : 0) != 0;
  if (values.hasText(kYearsPerRow)) yearsPerRow = values.text(kYearsPerRow);
  if (values.hasText(kLastN)) lastN = values.text(kLastN);
  if (values.hasText(kNaLabel)) naLabel = values.text(kNaLabel).substr(0, kNaLabelChars);
  return 0;
}

bool runGroupReportTableDialog(series_list& group) {
  if (threadErrorPending()) return false;
  // A reference to the group's own settings, so storeTable below writes straight into them. Until
  // then the edits live in the record, and Cancel leaves the settings as they were.
  GroupReportSpec& spec = groupReportSpecOf(group);
  GroupReportDialogRecord record;
  record.loadTable(spec);
  ui::DialogRequest request;
  request.templateName = "TAB_GRS_Table";
  record.toValues(request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  (void)record.fromValues(answer.values);
  record.storeTable(spec);
  group.touch();
  return true;
}

bool runGroupReportEntryDialog(series_list& group, int32_t member) {
  // An empty group has to leave here: the clamp below would get an upper bound of -1, under its
  // lower bound, which std::clamp does not allow.
  if (threadErrorPending() || group.count() == 0) return false;
  GroupReportSpec& spec = groupReportSpecOf(group);
  member = std::clamp(member, 0, group.count() - 1);
  // Each pass shows one member; picking another series starts a new pass, while Cancel or a
  // confirmed answer ends the loop.
  for (;;) {
    // Settings are looked up by the member's text, so "gdp" and "gdp(-1)" have separate ones,
    // while two members with the same text share theirs.
    MemberDisplaySpec& rows = spec.members[std::string(group.memberText(member).view())];
    GroupReportDialogRecord record;
    record.lists.currentSeries = member;
    record.loadRows(rows.flags, rows.format);
    // The check box shows whether a header exists at all, not what it says; an empty header still
    // counts as one.
    record.header = rows.header.has_value();
    ui::DialogRequest request;
    request.templateName = "TAB_GRS_Entry";
    record.toValues(request.values);
    std::string names;
    // Names are listed in member order, so a position in the series list is also the member's
    // index.
    for (int32_t i = 0; i < group.count(); ++i)
      names += (i == 0 ? "" : "\n") + std::string(group.memberText(i).view());
    request.values.setText(State::kSeriesName, names);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return false;
    // Nothing is stored on this path. The next pass builds a new record from the chosen member's
    // settings.
    if (record.fromValues(answer.values) == State::kSeriesName) {
      member = std::clamp(record.lists.currentSeries, 0, group.count() - 1);
      continue;
    }
    record.storeRows(rows.flags, rows.format);
    // Clearing the box drops the header text. Ticking it anew starts with an empty header, and a
    // box left ticked keeps the text already there.
    if (!record.header) {
      rows.header.reset();
    } else if (!rows.header) {
      rows.header = std::string();
    }
    group.touch();
    return true;
  }
}

}  // namespace tamrix
