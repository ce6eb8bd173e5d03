#pragma once
// The structure pages of the workfile-import dialog speak the workfile
// structure dialog's record; the import engine speaks an identifier text
// (@ID) and a requested calendar (@FREQ). These turn one into the other.

#include <string>

namespace tamrix {

class FrequencyCalendar;
struct StructDialogData;

// The record for an identifier text and a calendar: a date item with parts
// is dated by a date series (a panel with plain ids too), plain ids alone
// are undated with identifiers, a calendar with a frequency is regular (its
// start date as the start text when it has one), otherwise undated.
void fillStructFromImportSpec(StructDialogData& data, const std::string& idText, const FrequencyCalendar& calendar);

// The identifier text and calendar of the record; false with 1636 for a
// regular structure without a start date, 1637 for a start that is no date,
// or the record's own errors (1045, 1046, 2122).
[[nodiscard]] bool buildImportSpecFromStruct(const StructDialogData& data, std::string& idText,
                                             FrequencyCalendar& calendar);

}  // namespace tamrix
