#pragma once
// The command words that make, restructure, append, contract and stack
// pages: PAGECREATE, WFCREATE, PAGESTRUCT, PAGEAPPEND, PAGECONTRACT and
// PAGESTACK, served by the page operations of the workfile.

namespace tamrix {

// Registers their handlers with the command processor; start-up calls it.
void registerPageOperationCommands();

}  // namespace tamrix
