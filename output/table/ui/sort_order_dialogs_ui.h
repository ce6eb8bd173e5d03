#pragma once
// The "Sort Order" dialogs of the group and series spreadsheets in their
// windows.

namespace tamrix {

// Registers "GROUP_SORT" and "SERIES_SORT".
void installSortOrderDialogs();

}  // namespace tamrix
