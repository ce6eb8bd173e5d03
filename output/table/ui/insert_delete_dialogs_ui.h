#pragma once
// The insert-delete dialogs of tables and spreadsheets in their windows.

namespace tamrix {

// Registers "TAB_DenseInsDel", the observation templates,
// "GROUP_INSERTSERIES", "TAB_GRP_NEWSER" and "TAB_GRP_INVLD_NAME".
void installInsertDeleteDialogs();

}  // namespace tamrix
