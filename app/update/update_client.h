#pragma once
// The update client: whether a newer build was published (the signed patch
// list of the update site), the user's download of it into the private
// update folder in the background, and its hand-over to the update
// launcher at the next start. The check and the download run on threads of
// their own; their outcome waits in a one-message mailbox that the idle
// turn empties, and download progress goes straight to the frame.
//
// Every file taken from the site is accepted only with its detached
// signature (platform/crypto/code_signature.h) under the product setting
// "Update Public Key"; without it nothing is offered.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// The messages of the frame (WM_APP + n, with n as in app/ui/update_messages.h).
inline constexpr int32_t kUpdateMessageBase = 0x8000;
// WM_APP+7's lParam beyond the three of the check: a manual check whose
// patch list did not verify.
inline constexpr int64_t kCheckListUnverified = 3;

inline constexpr const char* kUpdateSiteSetting = "Update Site";
inline constexpr const char* kDefaultUpdateSite = "http://update.tamrix.org/";
inline constexpr const char* kUpdateFolderPath = "Tamrix7/Tamrix7/";
inline constexpr const char* kPatchListName = "PatchList4.txt";
inline constexpr const char* kUpdateAgent = "Tamrix/7.00";
inline constexpr const char* kDefaultProgramName = "tamrix";
inline constexpr const char* kUpdateLogName = "TXUpdateLog.out";
inline constexpr const char* kLauncherName = "TamrixUpdateLauncher";
// The patch list is read up to this size; a longer answer is a failed request.
inline constexpr size_t kMaxPatchListBytes = size_t{1} << 20;

// The patch list's reading of a date: month, day, year, hour, minute as runs
// of digits; a year of 1900 or less counts from 1900; local time. -1 when
// no calendar time results.
std::time_t parseUpdateDate(std::string_view text);

// The line chosen from a patch list: of the lines in scope whose date is
// later than `reference`, the earliest (the first on a tie).
struct PatchChoice {
  bool found = false;
  std::time_t date = 0;
  int32_t delay = 0;
  std::string file;
};
PatchChoice readPatchList(std::string_view text, std::time_t reference, bool manual);
// Staggering of an automatic offer: false when the chosen date shifted back
// by (delay + r / 10 * min(delay + 1, 5)) days falls before `reference`.
bool staggeringKeepsOffer(const PatchChoice& choice, std::time_t reference, uint32_t r);

// Where a download comes from and goes to, by the patch list's file field.
struct UpdateTransfer {
  bool copy = false;      // a local absolute path, copied
  std::string source;     // address or path
  std::string fileName;   // the plain name kept in the update folder
  bool valid = false;     // false when the name is not a plain file name
};
UpdateTransfer updateTransferFor(const std::string& file, const std::string& baseAddress);
// A name fit for the update folder: no "/", not "." or "..", no leading
// "-", not empty, at most 255 bytes.
bool isPlainFileName(std::string_view name);

// The private folder of downloaded updates, $XDG_CACHE_HOME/tamrix/updates/
// (default ~/.cache), made for the user alone; empty when it cannot be made
// or others may enter it.
std::string updateFolder();

// The module. Every call but the workers' is made on the interface thread.
void initUpdateClient();
void endUpdateClient();
bool startUpdateCheck(bool manual);
bool startUpdateDownload();
bool updateCheckDue();
bool isCheckRunning();
bool isDownloadRunning();
bool takeUpdateResult(int32_t& message, uint64_t& wParam, int64_t& lParam);
void postUpdateResult(int32_t message, uint64_t wParam, int64_t lParam);
void stopUpdateThreads(int32_t seconds);
bool updateCancelled();
void setUpdateLogging(bool on);
void updateLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool isOnlyRunningInstance();
// The update site's base address (the setting, ending in "/") and the
// folder of the patch list under it.
std::string updateSiteAddress();
std::string updateBaseAddress();

// Where the frame's messages go: the frame installs its handler; the idle
// turn delivers the mailbox's message through it and the workers their
// progress (WM_APP+10, +11). Without one nothing is shown.
using UpdateMessageSink = void (*)(int32_t message, uint64_t wParam, int64_t lParam);
UpdateMessageSink installUpdateMessageSink(UpdateMessageSink sink);
// The idle turn's part: delivers the pending message, and keeps the
// settings record in step with what the workers wrote.
void deliverUpdateResult();
// The draw of staggering (0 to 9); tests install a fixed one.
using StaggerDraw = uint32_t (*)();
StaggerDraw installStaggerDrawForTest(StaggerDraw draw);

// The hand-over at start-up and its launch.
//
// The check of a file that may run: its signature under the update key;
// the reason goes to `diagnostic` and the update log.
bool verifyCodeSigner(const std::string& path, std::string* diagnostic = nullptr);
// Copies the launcher of the program folder into the update folder and
// starts it with the update file; false with the thread error set (2305,
// 2307, 2309). `askToContinue` answers the question after a launcher that
// fails its check.
using ContinueQuestion = bool (*)(const char* text);
bool launchUpdate(const std::string& updateFile, ContinueQuestion askToContinue);
// The launcher's arguments: the update file and the program path in
// double quotes, then "-d".
std::vector<std::string> launcherArguments(const std::string& updateFile, const std::string& programFolder);

// CHECKTXUPDATE in the command language.
void registerUpdateCommand();

}  // namespace tamrix
