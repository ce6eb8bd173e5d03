#pragma once
// The page's automatic series: the series that stands in a list for an
// expression ("LOG(X)", "X+Y") or for a database name ("DB::X"). An
// expression gives an unnamed formula series whose values are the
// expression evaluated at every observation of the page; a database name
// the series the search databases fetch for it (error 182 when none has it).
// The series is marked as its holders' own, so the last list that lets go
// of it deletes it.

#include <cstdint>

namespace tamrix {

class nobject;
class vstring;

// Whether the text names a database series: a valid object name after
// "::" and a part before it that holds no blank.
bool isDatabaseSeriesName(const vstring& text);

// The automatic series of the text; null with an error pending when none
// can be had. Mode 2 fetches database series as links.
nobject* pageAutoSeries(const vstring& text, int32_t mode);

}  // namespace tamrix
