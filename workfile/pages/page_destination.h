#pragma once
// The destination options "WF" and "PAGE" that the page copy, stack and
// unstack commands share.

#include <string>

namespace tamrix {

class vstring;

// Reads the workfile name (the value of "WF"; 256 characters or more is
// error 1748) and the page name (the value of "PAGE", cut to 31 characters
// and trimmed) from a line's upper-case options (kCommandOptionSlots of
// them). False with the error pending.
[[nodiscard]] bool readDestinationOptions(const vstring* options, std::string& workfileName,
                                          std::string& pageName);

}  // namespace tamrix
