#pragma once
// The date and time @-functions of the command language: the current date
// and time, date numbers to and from texts, date parts and arithmetic in
// calendar units, and the observations and dates of the active page.
// Dates are date numbers (day + fraction of the day); texts are read and
// written by date pictures and the active page's calendar.

namespace tamrix {

// Installs the handlers of the date and time functions.
void registerDateFunctions();

}  // namespace tamrix
