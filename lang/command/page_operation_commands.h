#pragma once
// The command words that make, restructure and contract pages: PAGECREATE,
// WFCREATE, PAGESTRUCT and PAGECONTRACT, served by the page operations of
// the workfile.

namespace tamrix {

// Registers their handlers with the command processor; start-up calls it.
void registerPageOperationCommands();

}  // namespace tamrix
