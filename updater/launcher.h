#pragma once
// The update launcher's one run: the update file checked, handed to the
// installer with the trigger file, the installation watched, the new
// program checked and started. Every failure is written to standard error
// and the log, and shown through the installed message box.

#include <string>
#include <vector>

namespace tamrix::updater {

namespace exitcode {
inline constexpr int kStarted = 0;
inline constexpr int kArgumentCount = 1;
inline constexpr int kUpdateFile = 3;
inline constexpr int kOldTrigger = 5;
inline constexpr int kTriggerCreate = 7;
inline constexpr int kTriggerMissing = 8;
inline constexpr int kInstallerStart = 9;
inline constexpr int kInstallation = 11;
inline constexpr int kNewProgram = 12;
inline constexpr int kProgramStart = 13;
}  // namespace exitcode

inline constexpr const char* kLauncherLogName = "TamrixUpdateLauncher.log";
inline constexpr const char* kTriggerName = "TXUpdateDest.txt";
inline constexpr const char* kErrorCaption = "Tamrix Update Error";

// Shows a failure to a user at the display; null when there is none.
using MessageBoxHook = void (*)(const std::string& caption, const std::string& text);

// The run over the launcher's arguments (argv without its own name).
int runLauncher(const std::vector<std::string>& arguments, MessageBoxHook showMessage);

}  // namespace tamrix::updater
