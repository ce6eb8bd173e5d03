#pragma once
// The table's "Table File Save" and "Insert Cell Comment" dialogs in their
// windows.

namespace tamrix {

// Registers "TAB_FILESAVE" and "TAB_CELLCOMMENT" and installs them as the
// table's save and comment dialogs.
void installTableFileDialogs();

}  // namespace tamrix
