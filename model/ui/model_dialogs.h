#pragma once
// The windows of the model dialogs: LeverSearchDialog ("Mod_LeverSearch")
// and ModelMergeDialog ("Mod_Merge").

namespace tamrix {

// Registers the dialog that answers the control search's request.
void installModelDialogs();

}  // namespace tamrix
