#pragma once
// A page made a regular dated page of a calendar over its observations:
// observation i becomes the calendar's i-th period, the values staying where
// they are. A page indexed by identifiers loses them first.

namespace tamrix {

class FrequencyCalendar;
class workfile;

// False, with error 39 and the page as it was, when the calendar has no
// regular frequency or no start date.
[[nodiscard]] bool structureByCalendar(workfile& page, const FrequencyCalendar& calendar);

}  // namespace tamrix
