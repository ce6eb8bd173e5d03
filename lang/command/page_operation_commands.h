#pragma once
// The command words that make and restructure pages: PAGECREATE, WFCREATE
// and PAGESTRUCT, served by the page operations of the workfile.

namespace tamrix {

// Registers their handlers with the command processor; start-up calls it.
void registerPageOperationCommands();

}  // namespace tamrix
