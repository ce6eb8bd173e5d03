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
inline constexpr int32_t kCheckOutcome = 7;       // lParam: 1 up to date, 0 no connection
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

// Where updates come from, as the update check keeps it.
struct UpdateSource {
  std::string server = "update.tamrix.org";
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
