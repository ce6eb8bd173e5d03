#pragma once
// The templates of the graph copy, save and alignment dialogs; installed
// with the graph windows.

namespace tamrix {

void installGraphDialogTemplates();

}  // namespace tamrix
