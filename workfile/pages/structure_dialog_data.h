#pragma once
// The records behind the workfile structure and creation dialogs, and the
// rules that turn their choices (a frequency from a list, a week and a time
// window, start and end texts, identifier names, balancing boxes) into the
// frequency codes, windows and requests of the page operations.

#include <cstdint>
#include <string>

#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"

namespace tamrix {

class workfile;
struct PageCreateDialogValues;

// Errors of the dialogs' records.
inline constexpr int32_t kNoDateIndexSeriesError = 1045;
inline constexpr int32_t kNoCrossSectionSeriesError = 1046;
inline constexpr int32_t kImportBadStartDateError = 1637;
inline constexpr int32_t kImportNoDateIdError = 1643;
inline constexpr int32_t kImportNoCrossSectionIdError = 1644;

// The frequency list of both dialogs, and the lists of their extra choices.
inline constexpr int32_t kFrequencyListCount = 14;
inline constexpr int32_t kMultiYearListCount = 10;
inline constexpr int32_t kIntradayListCount = 19;
inline constexpr int32_t kDayListCount = 7;
inline constexpr int32_t kMultiYearIndex = 0;
inline constexpr int32_t kCustomWeekIndex = 11;
inline constexpr int32_t kIntradayIndex = 12;
inline constexpr int32_t kIntegerDateIndex = 13;
const char* frequencyListName(int32_t index);
const char* multiYearListName(int32_t choice);
const char* intradayListName(int32_t choice);
const char* dayListName(int32_t day);

// The choices of a frequency as the dialogs hold them.
struct FrequencyChoice {
  int32_t index = 1;
  int32_t multiYear = 0;
  int32_t intraday = 6;
  int32_t firstDay = 0;  // 0 Monday .. 6 Sunday
  int32_t lastDay = 6;
  std::string startTime = "00:00:00";
  std::string endTime = "23:59:59";
};

// The frequency code and window of the choices; false with error 2122 for a
// time window that is no window (an hour past 23, a text that is no time).
[[nodiscard]] bool frequencyOfChoice(const FrequencyChoice& choice, int32_t& code, WeekdayTimeWindow& window);
// The choices of a code and window (the inverse); the texts of the times in
// "HH:MI:SS".
void choiceOfFrequency(int32_t code, const WeekdayTimeWindow& window, FrequencyChoice& choice);

// The workfile structure types of the structure dialog, in the order of its
// type list; the import's structure specification and the page's
// restructuring read them too.
namespace structuretype {
inline constexpr int32_t kUndated = 0;
inline constexpr int32_t kRegular = 1;
inline constexpr int32_t kDateSeries = 2;  // dated by a date series
inline constexpr int32_t kDatedPanel = 3;
inline constexpr int32_t kIdentifiers = 4;  // undated with identifiers
inline constexpr int32_t kUndatedPanel = 5;
}  // namespace structuretype

// The structure dialog's record.
struct StructDialogData {
  // A structure type (structuretype).
  int32_t type = structuretype::kRegular;
  int32_t openingType = 1;
  FrequencyChoice frequency;
  int32_t openingFrequencyIndex = 1;
  // 0 detect, else a frequency index + 1.
  int32_t dateSeriesFrequency = 0;
  int32_t datedBetween = 1, datedStarts = 0, datedEnds = 0;
  int32_t undatedBetween = 1, undatedStarts = 0, undatedEnds = 0;
  int32_t insertRegularDates = 0;
  int32_t insertEmptyToRemoveGaps = 0;
  std::string dateSeries, panelDateSeries;
  std::string crossSectionIds, identifiers;
  std::string regularStart, regularEnd;
  std::string idStart = "@first", idEnd = "@last";
  std::string observations;
  int32_t keepStart = 0;
  // The regular texts the dialog opened with, which a change of frequency
  // between daily forms brings back.
  std::string openingStart, openingEnd;

  void initFromPage(const workfile& page, bool keepStartText);

  // A regular structure's code, window and texts (trimmed, upper-cased);
  // false with 1048 when a text is empty, or 2122 for a bad window.
  [[nodiscard]] bool regularSpec(int32_t& code, WeekdayTimeWindow& window, std::string& start,
                                 std::string& end) const;

  struct IdSpec {
    std::string ids, dates;
    int32_t code = 0;
    WeekdayTimeWindow window;
    std::string start, end;
    bool between = false, starts = false, ends = false, noRegular = true;
  };
  // The identifier request of types 2 to 5; false with 1045, 1046, 1048 or
  // 2122.
  [[nodiscard]] bool idSpec(IdSpec& spec) const;

  // The frequency combo changed: the opening texts come back between daily
  // forms or to the opening frequency of a regular page; else the start is
  // cleared (unless kept) and the end becomes "@last".
  void frequencyChanged(int32_t newIndex);
};

// The label of the balance-starts box for a start text: "Balance starts"
// when it names @FIRST (not @FIRSTALL) or @LAST (not @LASTALL), else "Pad
// obs to start date"; the end box likewise.
const char* balanceStartsLabel(const std::string& startText);
const char* balanceEndsLabel(const std::string& endText);

// The creation dialog's record.
struct CreateDialogData {
  int32_t type = 1;  // 0 undated, 1 regular, 2 balanced panel
  FrequencyChoice frequency;
  std::string startDate, endDate;
  std::string observations;
  std::string crossSections;
  std::string workfileName;
  bool workfileNameLocked = false;
  std::string pageName;

  // Type 0 or the integer-date index give 39.
  [[nodiscard]] bool frequencySpec(int32_t& code, WeekdayTimeWindow& window) const;
  void setFrequency(int32_t code, const WeekdayTimeWindow& window);

  // Between the record and what page creation takes; false with the
  // frequency's error when the choices make no frequency.
  void fromValues(const PageCreateDialogValues& values);
  [[nodiscard]] bool toValues(PageCreateDialogValues& values) const;
};

// A start or end date the creation dialog remembers, shown again in the
// picture of a coarser frequency.
struct RememberedDate {
  bool set = false;
  int32_t day = 0;
  std::string typed;

  // Parses the text when the frequency index is 2 to 12 (day first when
  // asked); nothing is remembered otherwise.
  void remember(const std::string& text, int32_t frequencyIndex, bool dayFirst);
  // What the edit shows after the frequency changes from the opening index.
  std::string shownFor(int32_t newIndex, int32_t openingIndex) const;
};

}  // namespace tamrix
