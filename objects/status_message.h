#pragma once
// Information-only messages of the object model ("This object can not be
// copied", "... is illegal name - renamed ..."): they go to the status line
// and to the running program's log, never to the error record.

namespace tamrix {

class vstring;

void showStatusMessage(const vstring& text);

}  // namespace tamrix
