#pragma once
// Facts about the system and the process that the shell decides by: the
// user's rights, whether a folder can be written, and the build stamp.
// Rights here are the effective user's: user 0 is the administrator and is
// always elevated; the system has no account-control prompt and no 32-bit
// layer under a 64-bit system, so those probes answer false.

#include <ctime>
#include <string>
#include <string_view>

namespace tamrix {

bool isAdministrator();
bool isElevated();
bool isUacEnabled();
bool isWow64();

// Whether a file can be made in `folder`: test files "tx_test1.txt" and
// "tx_test2.txt" there are removed, the first is made and renamed to the
// second, and that one removed. `accessDenied` is set when the system
// refused for want of rights (a missing folder leaves it clear).
[[nodiscard]] bool folderIsWritable(std::string_view folder, bool& accessDenied);
// folderIsWritable of the root folder, the result only.
bool rootIsWritable();

// The date of this build ("Jun 30 2011").
std::string buildDateText();
// The build date and time as a calendar time in local time.
std::time_t buildTime();
// A date in the compiler's form ("Mmm dd yyyy") and a time ("hh:mm:ss") as a
// calendar time in local time, daylight saving left to the system.
std::time_t stampTime(std::string_view date, std::string_view time);

}  // namespace tamrix
