/*
 * Translates in both directions between the structure dialog's record and the pair the import
 * engine takes, an identifier text and a calendar. Filling the record picks the structure type
 * from what the text and calendar contain; building goes by the type and checks the fields that
 * type needs. Building changes its two outputs only after the checks have passed, so a false
 * return leaves the caller's text and calendar as they were. A frequency of a dated structure is
 * stored one higher than its choice index, because 0 stands for none.
 */
#include "import/dialogs/import_structure_spec.h"

#include "import/merge/id_specs.h"
#include "import/merge/period_groups.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/structure_dialog_data.h"

namespace tamrix {
namespace {

using namespace structuretype;

std::string trimmed(const std::string& text) { return trimmedText(text, BlankSet::kSpaceTab); }

std::string frequencyWord(const FrequencyCalendar& calendar) {
  char buffer[96] = {};
  int32_t written = 0;
  if (!calendar.frequencyText(buffer, sizeof buffer, &written, true, false)) return {};
  return std::string(buffer, static_cast<size_t>(written > 0 ? written : 0));
}

// Sets the thread's error and returns false, so a check can report and leave in one statement.
bool fail(int32_t code) {
  threadErrorSet(code);
  return false;
}

}  // namespace

// Only the fields that belong to the chosen type are written. Date parts are tested before plain
// ids, and both before the calendar, so a calendar with a frequency makes the structure regular
// only when the text names no series at all.
void fillStructFromImportSpec(StructDialogData& data, const std::string& idText, const FrequencyCalendar& calendar) {
  IdSpec parsed;
  // A text that does not parse is not dropped: it is kept, trimmed, as plain ids.
  if (!parseIdSpec(idText, parsed)) parsed.plainIds = trimmed(idText);
  const bool hasParts = parsed.hasDateItem() && !parsed.dateParts.empty();
  if (hasParts && !parsed.plainIds.empty()) {
    data.type = kDatedPanel;
    data.crossSectionIds = parsed.plainIds;
    data.panelDateSeries = parsed.dateParts;
  } else if (hasParts) {
    data.type = kDateSeries;
    data.dateSeries = parsed.dateParts;
  } else if (!parsed.plainIds.empty()) {
    data.type = kIdentifiers;
    data.identifiers = parsed.plainIds;
  } else if (calendar.baseUnit() != dateunit::kNone && calendar.baseUnit() != dateunit::kUndated) {
    data.type = kRegular;
    WeekdayTimeWindow window;
    const int32_t code = calendar.frequencyCode(&window);
    choiceOfFrequency(code, window, data.frequency);
    // Index 0 is the calendar's first period, so its date is the start. A calendar with a
    // frequency but no anchor date has no such date, and the start text stays empty.
    data.regularStart = calendar.anchoredAtDate() != 0
                            ? std::string(formatDateInCalendar(calendar.indexToDate(0, false), calendar).view())
                            : std::string();
  } else {
    data.type = kUndated;
  }
  if (data.type == kDateSeries || data.type == kDatedPanel) {
    if (calendar.baseUnit() != dateunit::kNone && calendar.baseUnit() != dateunit::kUndated) {
      FrequencyChoice choice;
      WeekdayTimeWindow window;
      choiceOfFrequency(calendar.frequencyCode(&window), window, choice);
      // Choice index 2 is stored as 3; buildImportSpecFromStruct takes the 1 off again.
      data.dateSeriesFrequency = choice.index + 1;
    }
  }
}

bool buildImportSpecFromStruct(const StructDialogData& data, std::string& idText, FrequencyCalendar& calendar) {
  switch (data.type) {
    case kRegular: {
      int32_t code = 0;
      WeekdayTimeWindow window;
      if (!frequencyOfChoice(data.frequency, code, window)) return false;
      const std::string start = trimmed(data.regularStart);
      if (start.empty()) return fail(errorcode::kNoStartDate);
      FrequencyCalendar made = calendarForFrequency(code, &window, DatePair{});
      // The frequency word and the start are joined into one text so that the calendar's own
      // parser reads the date in the light of that frequency. Upper-casing leaves quoted parts
      // alone.
      const std::string text = frequencyWord(made) + " " + asciiUpperOutsideQuotes(start);
      int32_t consumed = 0;
      // Parsing can succeed without finding a date, so the anchor is checked as well. The parser's
      // own error is cleared first, which leaves the dialog with the one code for a bad start
      // date.
      if (!made.parseFrequencyText(text.c_str(), -1, &consumed, text.c_str(), 2, false) ||
          made.anchoredAtDate() == 0) {
        threadErrorClear();
        return fail(kImportBadStartDateError);
      }
      // The work was done on a separate calendar, and the caller's is replaced only now that the
      // start is known to be good.
      calendar = made;
      idText.clear();
      return true;
    }
    case kDateSeries:
    case kDatedPanel: {
      const std::string dates = trimmed(data.type == kDateSeries ? data.dateSeries : data.panelDateSeries);
      if (dates.empty()) return fail(kNoDateIndexSeriesError);
      const std::string ids = data.type == kDatedPanel ? trimmed(data.crossSectionIds) : std::string();
      if (data.type == kDatedPanel && ids.empty()) return fail(kNoCrossSectionSeriesError);
      idText = formatIdSpec(ids, data.type == kDatedPanel ? 1 : 0, dates);
      // Without a chosen frequency the calendar stays cleared and only the identifier text
      // describes the structure.
      calendar.clear();
      if (data.dateSeriesFrequency > 0) {
        FrequencyChoice choice;
        choice.index = data.dateSeriesFrequency - 1;
        int32_t code = 0;
        WeekdayTimeWindow window;
        if (frequencyOfChoice(choice, code, window)) calendar = calendarForFrequency(code, &window, DatePair{});
      }
      return true;
    }
    case kIdentifiers:
    case kUndatedPanel: {
      // Ids "state" and "year" become "state year"; when one field is empty, trimming removes the
      // joining blank. The text does not record that it came from a panel, so
      // fillStructFromImportSpec reads it back as plain identifiers.
      std::string ids = trimmed(data.type == kUndatedPanel ? data.crossSectionIds + " " + data.identifiers
                                                           : data.identifiers);
      if (ids.empty()) return fail(kNoCrossSectionSeriesError);
      idText = formatIdSpec(ids, -1, "");
      calendar.clear();
      return true;
    }
    default:
      idText.clear();
      calendar.clear();
      return true;
  }
}

}  // namespace tamrix
