#pragma once
// The group report's settings dialogs: "TAB_GRS_Table" (the table's rows,
// columns, sample and NA label) and "TAB_GRS_Entry" (one series' rows,
// closed at once when another series is chosen).

namespace tamrix {

void installGroupReportDialogs();

}  // namespace tamrix
