#pragma once
// What the frame shows for the messages of the update check and download:
// the update-available question, the check's outcome, the download's
// progress on the status line's meter, its success or failure. The workers
// post them from their own threads; the numbers travel by value and no
// memory is shared.

#include <cstdint>
#include <string>

namespace tamrix {

namespace updatemessage {
inline constexpr int32_t kAvailable = 6;          // lParam: 1 asked by the user, 0 automatic
inline constexpr int32_t kCheckOutcome = 7;       // lParam: 1 up to date, 0 no connection, 3 list unverified
inline constexpr int32_t kDownloadFailed = 8;     // wParam: system error code or 0
inline constexpr int32_t kDownloaded = 9;         // lParam: final byte count
inline constexpr int32_t kDownloadStarts = 10;    // wParam: total bytes
inline constexpr int32_t kDownloadProgress = 11;  // wParam: total bytes, lParam: bytes received
}  // namespace updatemessage

// The update-available dialog ("UPDATE_AVAILABLE_DLG"): the question in
// 357, buttons Yes (354, ends with 6), No (355, ends with 7) and "No (and
// Stop Checking)" (356, ends with 3; disabled for a check the user
// started). The request's numbers 1 and 2 say whether the name warning is
// there and whether the check started by itself.
inline constexpr int32_t kUpdateQuestionText = 357;
inline constexpr int32_t kUpdateYesButton = 354;
inline constexpr int32_t kUpdateNoButton = 355;
inline constexpr int32_t kUpdateStopButton = 356;
inline constexpr int32_t kUpdateNameWarning = 1;
inline constexpr int32_t kUpdateAutomatic = 2;
inline constexpr int32_t kUpdateNeverAgain = 3;
void installUpdateDialog();

// The installation question ("UPDATE_CONFIRM_DLG"): the count-down text
// 353, "Install Now" 351 (ends with 6), "Install Later" 352 (7), "Install
// Never (delete update)" 349 (3, after its question). The request's number
// 1 is the count-down in seconds (0 hides it); at 0 the dialog ends with 7.
inline constexpr int32_t kConfirmCountdownText = 353;
inline constexpr int32_t kConfirmInstallNow = 351;
inline constexpr int32_t kConfirmInstallLater = 352;
inline constexpr int32_t kConfirmInstallNever = 349;
inline constexpr int32_t kConfirmSeconds = 1;
inline constexpr int32_t kConfirmCountdownSeconds = 60;
inline constexpr int32_t kConfirmAnswerNow = 6;
inline constexpr int32_t kConfirmAnswerLater = 7;
inline constexpr int32_t kConfirmAnswerNever = 3;
std::string countdownText(int32_t seconds);

// The exit's question while a download runs: false when the user stays.
bool exitAllowedByUpdate();

// The hand-over at start-up of a recorded update: true when the launcher
// was started and the program is to end.
bool handOverUpdate();

// The name an update installs the program under.
struct UpdateSource {
  std::string defaultProgramName = "tamrix";
};
UpdateSource& updateSource();

// The update-available question; the warning follows when the running
// program's name differs, without case, from the update's default name.
std::string updateQuestionText(const std::string& runningName, const std::string& defaultName);

// Shows an update message on the interface thread.
void showUpdateMessage(int32_t message, uint64_t wParam, int64_t lParam);
// Posts one from any thread.
void postUpdateMessage(int32_t message, uint64_t wParam, int64_t lParam);

}  // namespace tamrix
