#pragma once
// The LINK declaration, which creates or redefines links ("LINK name LINKTO
// ..."): the declaration creator of the link type.

namespace tamrix {

// Installs the creator with the declarations; start-up calls it.
void registerLinkDeclaration();

}  // namespace tamrix
