#pragma once
// The SPOOL declaration and the command layer's side of a spool's APPEND
// and INSERT: an object reference made into a new output object.

namespace tamrix {

// Registers the spool record, the spool destination of printing, the SPOOL
// declaration and the member source of APPEND and INSERT.
void registerSpoolDeclaration();

}  // namespace tamrix
