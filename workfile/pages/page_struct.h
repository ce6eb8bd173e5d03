#pragma once
// PAGESTRUCT and the page operations behind it: a page made undated, given a
// regular frequency and range, or structured by identifier series
// (structure_by_ids.h).

#include <cstdint>
#include <functional>
#include <string>

namespace tamrix {

class workfile;
class series;
class vstring;
struct WeekdayTimeWindow;
struct StructDialogData;

inline constexpr int32_t kAbsoluteStartNeededError = 1052;
inline constexpr int32_t kIncompleteStructureError = 1089;
inline constexpr int32_t kRestructureFrequencyError = 1091;

// The page becomes undated (numbered from 1), its identifiers removed.
bool setPageUndated(workfile& page);
// A regular frequency: code 150 is 1091. The same code and window (or a
// change between five- and seven-day daily) restructures by the page's own
// observation dates, keeping every date; otherwise the start must be an
// absolute date (1052), the page takes the calendar from it with its
// observations in place, and an end other than "@LAST" sets the range.
bool setPageRegularFrequency(workfile& page, int32_t code, const WeekdayTimeWindow& window,
                             const std::string& start, const std::string& end, bool force);
// The first numeric series whose value at every observation is that
// observation's date; null when none.
series* findDateSeries(workfile& page);
// Structures the page by identifier and date texts with bounds "@FIRST" and
// "@LAST", no balancing, and the date specification allowed; questions are
// asked only when interactive.
bool structurePageByIds(workfile& page, const std::string& ids, const std::string& date, bool interactive);

// The workfile structure dialog: edits the record and answers true for OK.
// The window library installs it; without one, PAGESTRUCT without a
// structure to apply fails with 1089, so that nothing ever waits for a user.
using PageStructDialog = std::function<bool(StructDialogData& data)>;
PageStructDialog installPageStructDialog(PageStructDialog dialog);
// Whether a structure dialog is installed.
bool hasPageStructDialog();
// Gives the page the structure the dialog's record describes; false with
// the error pending and the page as it was.
bool applyStructDialogData(workfile& page, const StructDialogData& data);

// PAGESTRUCT on the active page, over the line's upper-case options
// (kCommandOptionSlots of them) and its arguments as typed.
void pageStructCommand(const vstring* options, const vstring& rawArguments);

}  // namespace tamrix
