#pragma once
// The program's registration as the server of its automation classes, in
// the user's class registry file (com_classes.ini in the settings folder):
// the type library, the Application and Manager classes with their ProgIDs,
// application ids and interfaces. Registration is the user's only: nothing
// outside the user's folders is written and no switch needs more rights.

#include <string>
#include <string_view>

namespace tamrix {

// The manager library beside the program, which also carries the type library.
inline constexpr std::string_view kManagerLibraryName = "libTamrixMgr.so";

// Writes the entries for the program at `programPath` (the running program
// when empty) in their order, stopping at the first that fails. Without the
// manager library beside the program nothing is written. Unless silent the
// outcome is shown.
bool registerComServer(bool silent, const std::string& programPath = {});
// Removes the entries; entries already missing count as removed.
bool unregisterComServer(bool silent, const std::string& programPath = {});

// The start-up switches: register or unregister, silently or with messages.
// The exit status: 0 when done.
int runComRegistrationSwitch(std::string_view shellSwitch);

}  // namespace tamrix
