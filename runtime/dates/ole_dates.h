#pragma once
// Automation dates (days since 1899-12-30 with the day fraction, the date
// type of automation values) and the program's date numbers: the one pair of
// conversions that every automation exchange uses, built on the numbered
// date conventions.

namespace tamrix {

// NA for NA, a value that is no finite number, or a date outside the years
// the program keeps.
double oleDateToDateNumber(double oleDate);
// NA for NA and for a date number without a calendar day.
double dateNumberToOleDate(double dateNumber);

}  // namespace tamrix
