#pragma once
// The command words that make, restructure, append, copy, contract, stack
// and unstack pages: PAGECREATE, WFCREATE, PAGESTRUCT, PAGEAPPEND, PAGECOPY
// and WFEXTRACT, PAGECONTRACT, PAGESTACK and PAGEUNSTACK, served by the page
// operations of the workfile.

namespace tamrix {

// Registers their handlers with the command processor; start-up calls it.
void registerPageOperationCommands();

}  // namespace tamrix
