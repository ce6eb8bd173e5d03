#pragma once
// Information-only messages of the object model ("This object can not be
// copied", "... is illegal name - renamed ..."): they go to the status line
// and to the running program's log, never to the error record.

#include <cstdint>

namespace tamrix {

class vstring;

void showStatusMessage(const vstring& text);
// showStatusMessage for a caller that mostly shows again the text it showed
// last (a loop's statement reports its result on every pass): `logged`
// keeps which write to the program's log its last message was, and `same`
// says that the text is that message's. The same text with nothing written
// to the log since reaches the log as a counted repeat of its last line.
void showStatusMessage(const vstring& text, uint64_t& logged, bool same);

}  // namespace tamrix
