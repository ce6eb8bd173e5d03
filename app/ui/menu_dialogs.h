#pragma once
// The dialogs that menu commands reach through commands typed without
// their arguments, which the engine asks for by template name with the
// control ids it fills: "Genr", "Sample" and "SampleOb", "WF_Sort",
// "PROG_RUN", "OBJ_NEW", "OBJ_NEWMATRIX" and "OBJ_COPY".

namespace tamrix {

// Registers their templates and dialogs; later calls change nothing.
void installMenuDialogs();

}  // namespace tamrix
