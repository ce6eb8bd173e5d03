#pragma once
// The help folder's place in the help viewer's list of allowed folders,
// kept in the user's registry file under the viewer's restrictions key: a
// folder listed in "UrlAllowList" (or any folder while "MaxAllowedZone" is
// not 0) shows its help pages unrestricted.

#include <string>
#include <string_view>

namespace tamrix {

inline constexpr std::string_view kHelpRestrictionsKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\HTMLHelp\\1.x\\ItssRestrictions";

// A folder as the list compares it: enclosing quotes removed, "/" made "\",
// a final "\" added when missing, lower-cased.
std::string helpFolderNormalForm(std::string_view folder);

// Adds `folder` (the program's folder when null) to "UrlAllowList". False
// when it was listed already or the list could not be written; without
// `silent` the outcome is shown in a message box.
bool registerHelpFolder(const char* folder, bool silent);

// Whether help may be shown now. The browser shows help pages from any
// mounted folder, so every folder counts as local and the answer is true.
bool ensureHelpFolderAllowed();

// Set once help has been shown in this run.
extern bool helpShownThisSession;

// "/helpregister" and "/helpregistersilent" with the folder that may follow:
// registers it and returns the exit status (0 when it was added).
int runHelpRegisterSwitch(std::string_view shellSwitch, const std::string& folder);

}  // namespace tamrix
