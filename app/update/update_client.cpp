/*
 * Finds, fetches and launches program updates, with the network work on two worker threads. After
 * initUpdateClient, a check fetches a signed patch list, picks one entry and leaves its file name
 * in the shared Module; a download then takes that name, verifies the file's signature and saves
 * both in the update folder. Workers post their final result to a one-slot mailbox, which
 * deliverUpdateResult empties into the installed message sink on the interface thread, while
 * progress goes to the sink directly. launchUpdate is a separate last step that starts a copy of
 * the launcher. Each mutex in Module guards its own group of fields, and endUpdateClient stops the
 * workers.
 */
#include "app/update/update_client.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "app/shell/system_probes.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "platform/crypto/code_signature.h"
#include "platform/net/win_http_helper.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"
#include "platform/sys/child_process.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/message_table.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::net::WinHttpHelper;

constexpr int32_t kErrorNotVisible = 2301;
constexpr int32_t kErrorCheckStart = 2302;
constexpr int32_t kErrorDownloadStart = 2303;
constexpr int32_t kErrorNotInitialised = 2304;
constexpr int32_t kErrorLauncherUnverified = 2305;
constexpr int32_t kErrorNoPatchFile = 2306;
constexpr int32_t kErrorLaunch = 2307;
constexpr int32_t kErrorLauncherCopy = 2309;
// Counted from the creation of the callback. A check uses one callback for the list and its
// signature, so both fetches share these 120 seconds.
constexpr uint32_t kCheckTimeLimitSeconds = 120;
constexpr int32_t kReceiveTimeoutSeconds = 60;
constexpr size_t kPatchLineBuffer = 400;
constexpr double kSecondsPerDay = 86400.0;

// State shared by the interface thread and the workers. threadLock covers starting and ending the
// threads and the handover of updateFile, mailboxLock covers the result and the wrote... texts,
// and logLock covers writing to the log file. baseAddress and logPath are filled before a worker
// can start, and the workers only read them.
struct Module {
  bool initialised = false;
  std::string baseAddress;
  std::string site;
  std::string updateFile;

  std::mutex threadLock;
  std::thread check;
  std::thread download;
  // Set by the starting function before the thread exists and cleared by the worker's RunningFlag
  // as it ends, so a second start in between finds the work already under way.
  std::atomic<bool> checkRunning{false};
  std::atomic<bool> downloadRunning{false};

  // One flag for both workers: stopUpdateThreads sets it, and starting either worker clears it.
  std::atomic<bool> cancel{false};

  std::mutex mailboxLock;
  // Zero means the mailbox is empty, so 0 can't be posted as a message.
  int32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  // What the workers wrote into the settings file, for the record of the
  // interface thread.
  std::string wroteLastUpdate;
  std::string wroteLastUpdatePath;

  std::mutex logLock;
  std::atomic<bool> logging{false};
  std::string logPath;
};

Module& module() {
  static Module m;
  return m;
}

std::atomic<UpdateMessageSink> messageSink{nullptr};

uint32_t randomDraw() {
  std::random_device device;
  return device() % 10;
}
std::atomic<StaggerDraw> staggerDraw{randomDraw};

// Runs the sink on the calling thread. Progress messages 10 and 11 therefore reach it on a worker,
// whereas results pass through the mailbox first. With no sink installed the message is dropped.
void toFrame(int32_t message, uint64_t wParam, int64_t lParam) {
  if (UpdateMessageSink sink = messageSink.load(); sink != nullptr) sink(message, wParam, lParam);
}

void logErrorCode(int32_t code) {
  updateLog("%s", std::string(errorMessageText(code)).c_str());
}

// A start failure: the thread error, its text logged, logging off.
bool startFailure(int32_t code) {
  // Logging is switched off last, since updateLog writes nothing once it is off and the reason for
  // the failure would be lost.
  threadErrorSet(code);
  logErrorCode(code);
  setUpdateLogging(false);
  return false;
}

// Month, day, year: the order in which parseUpdateDate reads the numbers back.
std::string todayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

// Settings written by a worker go through a copy of the record (its folders
// name the file); the interface thread takes the new values at its idle turn.
void writeSetting(const Settings& folders, int32_t key, const std::string& text) {
  Settings copy = folders;
  SettingsStore store(copy);
  // A failed write is not passed on: the thread error is cleared, and the text still goes to the
  // interface thread, so the running program uses the new value even if the file doesn't hold it.
  if (!store.writeText(settingssection::kOptions, key, text.c_str())) threadErrorClear();
  Module& m = module();
  const std::lock_guard hold(m.mailboxLock);
  (key == settingskey::kLastUpdate ? m.wroteLastUpdate : m.wroteLastUpdatePath) = text;
}

// Connects a transfer to the log, the cancel flag and the progress messages. A time limit of 0
// means none, which leaves cancellation as the only way this class ends a transfer.
class CUpdateClientGenericCallback final : public platform::net::WinHttpHelperCallback {
 public:
  CUpdateClientGenericCallback(bool reportProgress, uint32_t timeLimit)
      : reportProgress_(reportProgress), timeLimit_(timeLimit), startTime_(std::time(nullptr)) {}
  bool cancelRequested() override {
    // Running out of time doesn't set the shared cancel flag, so the worker can tell a timeout
    // from a cancellation and still report the failure.
    if (timeLimit_ > 0 && std::time(nullptr) - startTime_ > static_cast<std::time_t>(timeLimit_)) return true;
    return updateCancelled();
  }
  void onMessage(const char* text) override { updateLog("%s", text); }
  void onError(const char* text) override {
    updateLog("Error: -------------------------------");
    updateLog("%s", text);
    updateLog("--------------------------------------");
  }
  void onHeaders(uint32_t contentLength) override {
    contentLength_ = contentLength;
    if (reportProgress_) toFrame(kUpdateMessageBase + 10, contentLength, 0);
  }
  void onData(uint64_t bytesSoFar) override {
    if (reportProgress_) toFrame(kUpdateMessageBase + 11, contentLength_, static_cast<int64_t>(bytesSoFar));
  }
  void onComplete() override {}
  uint32_t contentLength() const { return contentLength_; }

 private:
  bool reportProgress_;
  uint32_t timeLimit_;
  std::time_t startTime_;
  uint32_t contentLength_ = 0;
};

// One GET into memory; false on failure, cancellation or an answer past `limit`.
bool fetch(const std::string& url, const Settings& settings, CUpdateClientGenericCallback& callback,
           bool download, std::vector<char>& body) {
  WinHttpHelper::initializeModule();
  WinHttpHelper helper;
  updateLog("About to retrieve: '%s'...", url.c_str());
  // An unset proxy field is handed over as a null pointer instead of an empty string.
  const auto text = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  if (!helper.get(kUpdateAgent, url.c_str(), false, text(settings.proxyServer), text(settings.proxyUser),
                  text(settings.proxyPassword), &callback, false, kReceiveTimeoutSeconds, false, false, download,
                  download))
    return false;
  const size_t size = helper.responseSize();
  // The limit holds for each fetch made with download off, which includes the signatures; the
  // patch file itself is exempt. An answer of exactly kMaxPatchListBytes still passes.
  if (!download && size > kMaxPatchListBytes) {
    updateLog("The patch list is longer than %zu bytes.", kMaxPatchListBytes);
    return false;
  }
  body.resize(size);
  // An empty answer counts as success with an empty body; the signature check that follows has to
  // judge it.
  if (size > 0) helper.copyResponse(body.data(), size);
  return true;
}

// Ties the thread state and the running flag to the worker's scope, so every early return ends
// both. Workers declare it ahead of their buffers and callbacks, which are then destroyed before
// the flag drops.
class RunningFlag {
 public:
  explicit RunningFlag(std::atomic<bool>& flag) : flag_(flag) { initThreadState(false, 0); }
  ~RunningFlag() {
    // The thread state goes first. Once the flag is false, stopUpdateThreads stops waiting and a
    // new start may join this thread.
    freeThreadState();
    flag_ = false;
  }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  std::atomic<bool>& flag_;
};

// Body of the check worker. It owns a copy of the settings, because the interface thread may
// change the global record meanwhile. Each exit turns logging off except the one with an update
// found, which leaves the log open for the download.
void updateCheckThread(bool manual, Settings settings) {
  Module& m = module();
  RunningFlag running(m.checkRunning);
  updateLog("Checking for update...");
  if (updateCancelled()) {
    setUpdateLogging(false);
    return;
  }
  CUpdateClientGenericCallback callback(false, kCheckTimeLimitSeconds);
  std::vector<char> list;
  std::vector<char> signature;
  const std::string address = m.baseAddress + kPatchListName;
  // The signature is looked for at the list's own address with the suffix added, and is not
  // requested when the list itself failed.
  if (!fetch(address, settings, callback, false, list) ||
      !fetch(address + platform::kSignatureSuffix, settings, callback, false, signature)) {
    updateLog("Could not get patchlist.txt file due to error.");
    // The last value tells the receiver who asked: 0 for a failed manual check, 2 for an automatic
    // one. A cancelled automatic check posts nothing, but a cancelled manual check still answers.
    if (!updateCancelled() || manual) postUpdateResult(kUpdateMessageBase + 7, 0, manual ? 0 : 2);
    setUpdateLogging(false);
    return;
  }
  if (updateCancelled()) {
    setUpdateLogging(false);
    return;
  }
  const auto bytes = [](const std::vector<char>& v) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size());
  };
  // The signature covers the raw bytes as received, so it is checked before a single line is
  // parsed.
  const platform::SignatureCheck check =
      platform::checkBytesSignature(bytes(list), bytes(signature), platform::updatePublicKey());
  if (check != platform::SignatureCheck::kAccepted) {
    updateLog("The patch list could not be verified: %s", platform::signatureCheckText(check));
    // An automatic check with an unverified list ends with a log entry only; a manual one gets its
    // own code, kCheckListUnverified.
    if (manual) postUpdateResult(kUpdateMessageBase + 7, 0, kCheckListUnverified);
    setUpdateLogging(false);
    return;
  }
  const std::time_t reference = buildTime();
  PatchChoice choice = readPatchList(std::string_view(list.data(), list.size()), reference, manual);
  // Staggering applies to automatic checks with a positive delay; a manual check always keeps what
  // it found.
  if (choice.found && !manual && choice.delay > 0 && !staggeringKeepsOffer(choice, reference, staggerDraw.load()())) {
    updateLog("Randomization cancelled update.");
    choice.found = false;
  }
  if (updateCancelled()) {
    setUpdateLogging(false);
    return;
  }
  // Reached only with a verified list, so a failed check leaves the old date and stays due. An
  // offer dropped by staggering does count as a check, and the next one waits the full interval.
  writeSetting(settings, settingskey::kLastUpdate, todayText());
  if (choice.found) {
    {
      // The name has to be stored before the result is posted, because the receiver may answer by
      // starting the download, which reads it.
      const std::lock_guard hold(m.threadLock);
      m.updateFile = choice.file;
    }
    updateLog("Updated version found. '%s'", choice.file.c_str());
    postUpdateResult(kUpdateMessageBase + 6, 0, manual ? 1 : 0);
  } else {
    postUpdateResult(kUpdateMessageBase + 7, 0, manual ? 1 : 2);
    setUpdateLogging(false);
  }
}

// Writes the bytes into the update folder beside a new signature: each goes
// to a file of its own beside the older one, readable by this user only, and
// then over it.
bool saveWithSignature(const std::string& destination, const std::vector<char>& data,
                       const std::vector<char>& signature) {
  const auto save = [](const std::string& path, const std::vector<char>& bytes) {
    return platform::replaceSystemFileWithBytes(path, std::string_view(bytes.data(), bytes.size()),
                                                platform::ReplacementAccess::ownerOnly);
  };
  // The signature goes first, and a failure there leaves the older data file untouched.
  return save(destination + platform::kSignatureSuffix, signature) && save(destination, data);
}

bool readFile(const std::string& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Body of the download worker. The file name comes by value, since a new check clears the shared
// one while this thread may still run. Failures post message 8, success posts 9, and cancellation
// mostly ends without a message.
void updateDownloadThread(std::string file, Settings settings) {
  Module& m = module();
  RunningFlag running(m.downloadRunning);
  updateLog("Starting update patch download process...");
  if (updateCancelled()) {
    setUpdateLogging(false);
    return;
  }
  const UpdateTransfer transfer = updateTransferFor(file, m.baseAddress);
  const std::string folder = updateFolder();
  if (!transfer.valid || folder.empty()) {
    updateLog(!transfer.valid ? "The update file name '%s' is not a plain file name."
                              : "The update folder could not be made for '%s'.",
              file.c_str());
    postUpdateResult(kUpdateMessageBase + 8, 0, 0);
    setUpdateLogging(false);
    return;
  }
  // Joined without a separator, so the folder text has to end in a slash.
  const std::string destination = folder + transfer.fileName;
  updateLog("SrcFile: '%s'", transfer.source.c_str());
  updateLog("DestFile: '%s'", destination.c_str());

  std::vector<char> data;
  std::vector<char> signature;
  uint64_t total = 0;
  if (transfer.copy) {
    std::error_code error;
    total = fs::file_size(transfer.source, error);
    // An unknown size is reported as 0 and doesn't stop the copy; the read below decides that.
    if (error) total = 0;
    toFrame(kUpdateMessageBase + 10, total, 0);
    if (!readFile(transfer.source, data) || !readFile(transfer.source + platform::kSignatureSuffix, signature)) {
      const int32_t code = errno != 0 ? errno : ENOENT;
      updateLog("Could not copy the update patch file (EXE).");
      if (!updateCancelled()) postUpdateResult(kUpdateMessageBase + 8, static_cast<uint64_t>(code), 0);
      setUpdateLogging(false);
      return;
    }
    toFrame(kUpdateMessageBase + 11, total, static_cast<int64_t>(data.size()));
  } else {
    // No time limit here: a large file may take as long as it needs, and cancellation is what can
    // end it early.
    CUpdateClientGenericCallback callback(true, 0);
    const bool fetched = fetch(transfer.source, settings, callback, true, data);
    total = callback.contentLength();
    // A second callback without progress, so that the small signature file doesn't restart the
    // progress shown for the patch. The expected total was taken from the first callback just
    // before.
    CUpdateClientGenericCallback quiet(false, 0);
    if (updateCancelled()) {
      setUpdateLogging(false);
      return;
    }
    if (!fetched || !fetch(transfer.source + platform::kSignatureSuffix, settings, quiet, false, signature)) {
      updateLog("Could not get update patch file (EXE) due to error.");
      if (!updateCancelled()) postUpdateResult(kUpdateMessageBase + 8, 0, 0);
      setUpdateLogging(false);
      return;
    }
  }
  // Downloaded code is kept only when its signature holds.
  const auto bytes = [](const std::vector<char>& v) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size());
  };
  // Copied files go through the same check as downloaded ones. It works on the bytes in memory,
  // and those same bytes are saved below, so nothing is read again in between.
  const platform::SignatureCheck check =
      platform::checkBytesSignature(bytes(data), bytes(signature), platform::updatePublicKey());
  if (check != platform::SignatureCheck::kAccepted) {
    updateLog("The update patch file (EXE) could not be verified: %s", platform::signatureCheckText(check));
    postUpdateResult(kUpdateMessageBase + 8, 0, 0);
    setUpdateLogging(false);
    return;
  }
  // Last point where cancelling has an effect; after this the file is saved and the result posted.
  if (updateCancelled()) {
    setUpdateLogging(false);
    return;
  }
  if (!saveWithSignature(destination, data, signature)) {
    updateLog("Could not save the update patch file (EXE) to '%s'.", destination.c_str());
    postUpdateResult(kUpdateMessageBase + 8, 0, 0);
    setUpdateLogging(false);
    return;
  }
  if (transfer.copy) {
    updateLog("Successfully copied the update patch file (EXE).");
    total = data.size();
  } else {
    updateLog("Successfully downloaded the update patch file (EXE).  Size: %i", static_cast<int>(data.size()));
  }
  // Stored before the result is posted, so deliverUpdateResult has already put the new path into
  // the settings when the sink hears of message 9.
  writeSetting(settings, settingskey::kLastUpdatePath, destination);
  // Carries the expected and the received size. For a copy both are the bytes read; for a download
  // the first is the length given by the headers.
  postUpdateResult(kUpdateMessageBase + 9, total, static_cast<int64_t>(data.size()));
  setUpdateLogging(false);
}

// A calendar time from local fields; -1 when they give none.
std::time_t localTime(int year, int month, int day, int hour, int minute) {
  return static_cast<std::time_t>(cTimeFromLocalFields(year, month, day, hour, minute));
}

// The fields of a patch-list line: blank-separated, a field in double
// quotes may hold blanks.
std::vector<std::string> lineFields(std::string_view line) {
  // A line such as: a 5 "my patch.exe" gives three fields, a, 5 and my patch.exe without its
  // quotes. An empty pair of quotes still counts as a field, and a quote inside an unquoted field
  // is an ordinary character.
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string field;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // A quote that is never closed takes the rest of the line.
      const size_t end = close == std::string_view::npos ? line.size() : close;
      field = std::string(line.substr(i + 1, end - i - 1));
      i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      field = std::string(line.substr(start, i - start));
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::string trimmed(std::string_view text) {
  size_t from = 0;
  size_t to = text.size();
  while (from < to && text[from] == ' ') ++from;
  while (to > from && text[to - 1] == ' ') --to;
  return std::string(text.substr(from, to - from));
}

bool beginsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && asciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string programFileName() {
  const std::string path = platform::programFilePath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Reads up to five runs of digits as month, day, year, hour and minute, whatever stands between
// them. Numbers that are missing stay 0, so a time of day is optional.
std::time_t parseUpdateDate(std::string_view text) {
  int numbers[5] = {0, 0, 0, 0, 0};
  size_t count = 0;
  for (size_t i = 0; i < text.size() && count < 5;) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Capped at 1000000 on each digit, so a long run of digits can't overflow the int it is
      // stored in.
      value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000000);
      ++i;
    }
    numbers[count++] = static_cast<int>(value);
  }
  int year = numbers[2];
  // Years up to 1900 count from 1900: 99 becomes 1999 and 124 becomes 2024, but 24 becomes 1924.
  // Larger years stay as written.
  if (year <= 1900) year += 1900;
  return localTime(year, numbers[0], numbers[1], numbers[3], numbers[4]);
}

// Picks the earliest entry that is later than the reference, not the newest. With a reference at
// day 10 and entries at days 30, 20 and 5, day 30 is taken first, day 20 replaces it and day 5 is
// skipped. Of two entries with the same date the first in the list wins.
PatchChoice readPatchList(std::string_view text, std::time_t reference, bool manual) {
  PatchChoice choice;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Keeps at most 399 characters of a line; what lies beyond is ignored, even if that cuts the
    // file name.
    if (line.size() > kPatchLineBuffer - 1) line = line.substr(0, kPatchLineBuffer - 1);
    if (line.empty()) continue;
    const std::vector<std::string> fields = lineFields(line);
    // Scope, date, delay and file name are required; further fields are ignored, so a line may
    // carry more.
    if (fields.size() < 4) continue;
    const std::string scope = asciiLowerCopy(trimmed(fields[0]));
    // Scope a is open to every check, scope m to manual ones only.
    if (scope != "a" && !(scope == "m" && manual)) continue;
    const std::time_t date = parseUpdateDate(fields[1]);
    if (date == -1 || date <= reference) continue;
    if (choice.found && date >= choice.date) continue;
    choice.found = true;
    choice.date = date;
    // Text that isn't a number gives 0, which means no staggering.
    choice.delay = static_cast<int32_t>(std::strtol(fields[2].c_str(), nullptr, 10));
    choice.file = fields[3];
  }
  return choice;
}

// Keeps the offer when the patch is newer than the reference by at least the delay plus a random
// share. With delay 2, n is 3; a draw of 5 adds 0.5 * 3 = 1.5, so the patch must be 3.5 days
// newer. With delay 10, n stops at 5 and a draw of 9 asks for 14.5 days.
bool staggeringKeepsOffer(const PatchChoice& choice, std::time_t reference, uint32_t r) {
  if (choice.delay <= 0) return true;
  const double n = std::min<double>(choice.delay + 1.0, 5.0);
  const double shift = -(choice.delay + static_cast<double>(r % 10) / 10.0 * n) * kSecondsPerDay;
  return choice.date + static_cast<std::time_t>(shift) >= reference;
}

// The name is appended to the update folder, so it may not contain a slash or be a dot entry,
// which would lead elsewhere. A leading dash is refused as well, since it could be read as an
// option on a command line.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." && name.front() != '-' &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Three forms are accepted. A full web address is fetched as it stands and named after its last
// slash, query text included. A path from the root, such as /mnt/p.exe, is copied. Anything else
// is added to the base address, so sub/p.exe keeps its slash in the name and ends up invalid.
UpdateTransfer updateTransferFor(const std::string& file, const std::string& baseAddress) {
  UpdateTransfer transfer;
  if (beginsNoCase(file, "http:") || beginsNoCase(file, "https:")) {
    transfer.source = file;
    const size_t slash = file.rfind('/');
    transfer.fileName = slash == std::string::npos ? file : file.substr(slash + 1);
  } else if (!file.empty() && file.front() == '/') {
    transfer.copy = true;
    transfer.source = file;
    transfer.fileName = file.substr(file.rfind('/') + 1);
  } else {
    transfer.source = baseAddress + file;
    transfer.fileName = file;
  }
  transfer.valid = isPlainFileName(transfer.fileName);
  return transfer;
}

std::string updateFolder() { return platform::programCacheFolder("updates"); }

std::string updateSiteAddress() {
  std::string site;
  if (!platform::regReadString(platform::kProductKeyPath, kUpdateSiteSetting, site) || site.empty()) {
    site = kDefaultUpdateSite;
  }
  // back() needs a non-empty string, which is why an empty registry value is replaced by the
  // default first.
  if (site.back() != '/') site += '/';
  return site;
}

std::string updateBaseAddress() { return updateSiteAddress() + kUpdateFolderPath; }

void initUpdateClient() {
  Module& m = module();
  // A second call changes nothing. The site and the log folder are read again only after
  // endUpdateClient.
  if (m.initialised) return;
  m.site = updateSiteAddress();
  m.baseAddress = m.site + kUpdateFolderPath;
  // stopUpdateThreads leaves the cancel flag set, so it is lowered here for the new session, and a
  // result nobody collected is dropped.
  m.cancel = false;
  m.message = 0;
  const std::string temp = globalSettings().tempFolder;
  m.logPath = (temp.empty() ? platform::systemTempFolder() : temp) + "/" + kUpdateLogName;
  m.initialised = true;
}

void endUpdateClient() {
  Module& m = module();
  // The workers are given up to two seconds to end before the shared state is reset.
  stopUpdateThreads(2);
  m.updateFile.clear();
  m.initialised = false;
}

bool updateCancelled() { return module().cancel.load(); }

void setUpdateLogging(bool on) { module().logging = on; }

void updateLog(const char* format, ...) {
  Module& m = module();
  if (!m.logging || m.logPath.empty()) return;
  // Longer text is cut to 2047 characters by vsnprintf.
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // Keeps lines from different threads apart. The file is opened and closed for each line, so
  // earlier lines are on file even if the program stops abruptly; if it can't be opened, the line
  // is dropped.
  const std::lock_guard hold(m.logLock);
  if (std::FILE* file = std::fopen(m.logPath.c_str(), "a")) {
    std::fprintf(file, "%04i-%02i-%02i %02i:%02i:%02i -- %s\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                 t.tm_min, t.tm_sec, text);
    std::fflush(file);
    std::fclose(file);
  }
}

// Counts the processes under /proc whose executable has this program's file name, this one
// included. The folder isn't compared, so a copy run from elsewhere counts too. If /proc can't be
// opened the answer is false, and an automatic check is skipped.
bool isOnlyRunningInstance() {
  const std::string own = programFileName();
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  int found = 0;
  while (dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    char target[4096];
    const std::string link = std::string("/proc/") + entry->d_name + "/exe";
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    // Links that can't be read, as with many processes of other users, are not counted.
    if (n <= 0) continue;
    std::string_view path(target, static_cast<size_t>(n));
    // Linux adds this ending, 10 characters long, when the executable was removed or replaced
    // while running; with it the names would not match.
    if (path.ends_with(" (deleted)")) path.remove_suffix(10);
    const size_t slash = path.rfind('/');
    if (asciiEqualsNoCase(slash == std::string_view::npos ? path : path.substr(slash + 1), own) && ++found >= 2)
      break;
  }
  ::closedir(proc);
  return found < 2;
}

// An interval of 0 or less turns automatic checks off, and a last date that can't be used makes
// one due at once. The stored date has no time of day, so days count from local midnight: with 7
// days, a check made at 15:00 is due again after 6 days and 9 hours.
bool updateCheckDue() {
  const Settings& s = globalSettings();
  if (s.updateDays <= 0) return false;
  const std::time_t last = parseUpdateDate(s.lastUpdate);
  if (last <= 0) return true;
  return static_cast<double>(std::time(nullptr) - last) / kSecondsPerDay > s.updateDays;
}

bool isCheckRunning() { return module().checkRunning.load(); }
bool isDownloadRunning() { return module().downloadRunning.load(); }

// False means that starting failed. True also covers the cases where no thread was started:
// another instance, a check not yet due, or one already running. The first two tests don't apply
// to a manual check.
bool startUpdateCheck(bool manual) {
  Module& m = module();
  if (!m.initialised) return startFailure(kErrorNotInitialised);
  if (!ui::mainFrameVisible()) return startFailure(kErrorNotVisible);
  if (!manual) {
    if (!isOnlyRunningInstance()) {
      updateLog("Instance was not unique.");
      setUpdateLogging(false);
      return true;
    }
    if (!updateCheckDue()) {
      updateLog("Not time to check again.");
      setUpdateLogging(false);
      return true;
    }
  }
  const std::lock_guard hold(m.threadLock);
  if (m.checkRunning) {
    setUpdateLogging(false);
    return true;
  }
  // Assigning to a std::thread that is still joinable ends the program, so the finished one is
  // joined first. This can't deadlock under threadLock: the worker takes that lock only while
  // checkRunning is true.
  if (m.check.joinable()) m.check.join();
  // A new check forgets what an earlier one offered.
  m.updateFile.clear();
  m.cancel = false;
  // Raised before the thread starts, because the worker only ever lowers it. If the thread can't
  // be created, no RunningFlag exists and the handler has to lower it.
  m.checkRunning = true;
  try {
    m.check = std::thread(updateCheckThread, manual, globalSettings());
  } catch (const std::system_error&) {
    m.checkRunning = false;
    threadErrorSet(kErrorCheckStart);
    logErrorCode(kErrorCheckStart);
    setUpdateLogging(false);
    return false;
  }
  return true;
}

// Downloads the file named by the last successful check. A new check clears that name, so without
// a fresh offer this fails with kErrorNoPatchFile.
bool startUpdateDownload() {
  Module& m = module();
  if (!m.initialised) return startFailure(kErrorNotInitialised);
  const std::lock_guard hold(m.threadLock);
  if (m.downloadRunning) {
    setUpdateLogging(false);
    return true;
  }
  if (m.updateFile.empty()) {
    threadErrorSet(kErrorNoPatchFile);
    logErrorCode(kErrorNoPatchFile);
    setUpdateLogging(false);
    return false;
  }
  if (m.download.joinable()) m.download.join();
  m.cancel = false;
  m.downloadRunning = true;
  try {
    // std::thread copies the name and the settings for the worker, which then needs no lock to
    // read them.
    m.download = std::thread(updateDownloadThread, m.updateFile, globalSettings());
  } catch (const std::system_error&) {
    m.downloadRunning = false;
    threadErrorSet(kErrorDownloadStart);
    logErrorCode(kErrorDownloadStart);
    setUpdateLogging(false);
    return false;
  }
  return true;
}

// Returns false and leaves the arguments alone when nothing is waiting; otherwise empties the
// slot, so each result is handed out once.
bool takeUpdateResult(int32_t& message, uint64_t& wParam, int64_t& lParam) {
  Module& m = module();
  const std::lock_guard hold(m.mailboxLock);
  if (m.message == 0) return false;
  message = m.message;
  wParam = m.wParam;
  lParam = m.lParam;
  m.message = 0;
  return true;
}

// There is a single slot, so a result not yet taken is replaced by the newer one.
void postUpdateResult(int32_t message, uint64_t wParam, int64_t lParam) {
  Module& m = module();
  {
    const std::lock_guard hold(m.mailboxLock);
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
  }
  // The idle turn that takes it runs when the interface thread's queue
  // empties again: an empty call wakes a loop that waits for events.
  ui::postToGui([] {});
}

// Asks both workers to stop and waits for the given time at most; a negative value counts as 0. It
// polls the flags every 20 ms because std::thread::join has no time limit.
void stopUpdateThreads(int32_t seconds) {
  Module& m = module();
  m.cancel = true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(seconds, 0));
  while ((m.checkRunning || m.downloadRunning) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Taken after the wait, not before: a check about to finish needs this lock itself to store the
  // file name.
  const std::lock_guard hold(m.threadLock);
  // A worker still running is left to the ending process.
  for (std::thread* worker : {&m.check, &m.download}) {
    // A std::thread destroyed while joinable ends the program, so each one has to be joined or
    // detached before Module goes away.
    if (!worker->joinable()) continue;
    const bool ended = worker == &m.check ? !m.checkRunning : !m.downloadRunning;
    if (ended) {
      worker->join();
    } else {
      worker->detach();
    }
  }
}

UpdateMessageSink installUpdateMessageSink(UpdateMessageSink sink) { return messageSink.exchange(sink); }

// Null brings back randomDraw, so the stored function is never null and the check worker calls it
// without a test.
StaggerDraw installStaggerDrawForTest(StaggerDraw draw) { return staggerDraw.exchange(draw != nullptr ? draw : randomDraw); }

void deliverUpdateResult() {
  Module& m = module();
  if (!m.initialised) return;
  {
    const std::lock_guard hold(m.mailboxLock);
    Settings& s = globalSettings();
    // Settings are updated ahead of the message, so the sink already sees the new values. The lock
    // is released before the sink runs, as it may call functions that take the same lock.
    if (!m.wroteLastUpdate.empty()) s.lastUpdate = std::exchange(m.wroteLastUpdate, {});
    if (!m.wroteLastUpdatePath.empty()) s.lastUpdatePath = std::exchange(m.wroteLastUpdatePath, {});
  }
  int32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  if (takeUpdateResult(message, wParam, lParam)) toFrame(message, wParam, lParam);
}

// On failure the reason goes to the log and, if given, to diagnostic, which is left unchanged on
// success.
bool verifyCodeSigner(const std::string& path, std::string* diagnostic) {
  const platform::SignatureCheck check = platform::checkFileSignature(path, platform::updatePublicKey());
  if (check == platform::SignatureCheck::kAccepted) return true;
  const char* text = platform::signatureCheckText(check);
  updateLog("%s: %s", path.c_str(), text);
  if (diagnostic != nullptr) *diagnostic = text;
  return false;
}

std::vector<std::string> launcherArguments(const std::string& updateFile, const std::string& programFolder) {
  return {"\"" + updateFile + "\"", "\"" + programFolder + "/" + kDefaultProgramName + "\"", "-d"};
}

bool launchUpdate(const std::string& updateFile, ContinueQuestion askToContinue) {
  updateLog("About to launch TamrixUpdateLauncher for update file '%s'...", updateFile.c_str());
  const std::string programFolder = globalSettings().programFolder;
  const std::string launcher = programFolder + "/" + kLauncherName;
  // An unverified launcher goes on only if the question is answered with yes; with no question to
  // ask, the launch is refused.
  if (!verifyCodeSigner(launcher) &&
      (askToContinue == nullptr ||
       !askToContinue("Unable to verify signature of Tamrix Update Launcher.  Continue?"))) {
    return startFailure(kErrorLauncherUnverified);
  }
  const std::string folder = updateFolder();
  const std::string copy = folder + kLauncherName;
  std::error_code error;
  if (folder.empty() || !fs::copy_file(launcher, copy, fs::copy_options::overwrite_existing, error) || error) {
    return startFailure(kErrorLauncherCopy);
  }
  // Sets the copy's rights to read, write and execute for the owner and none for others, whatever
  // the installed file had.
  fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace, error);
  std::vector<std::string> arguments = launcherArguments(updateFile, programFolder);
  // The program to run is the first argument, ahead of the launcher's own.
  arguments.insert(arguments.begin(), copy);
  // Cleared so that an older errno isn't reported as the cause; if the start sets none, ENOENT
  // stands in.
  errno = 0;
  if (platform::ChildProcess::start(arguments, programFolder) == nullptr) {
    const std::string text = std::system_category().message(errno != 0 ? errno : ENOENT);
    vstring detail;
    detail.assignView(text);
    threadErrorSetWithTexts(kErrorLaunch, vstring(), detail);
    updateLog("%s", text.c_str());
    setUpdateLogging(false);
    return false;
  }
  return true;
}

namespace {

void checkUpdateCommand(CommandProcessor& p) {
  const std::string arguments = trimmed(p.rawArguments.view());
  const size_t blank = arguments.find(' ');
  // The first word alone is compared, in any letter case. Logging has to be on before the check
  // starts, or its first lines would be missing.
  if (asciiEqualsNoCase(arguments.substr(0, blank), "DEBUG")) {
    setUpdateLogging(true);
    updateLog("%s", std::string(41, '-').c_str());
  }
  (void)startUpdateCheck(true);
}

}  // namespace

void registerUpdateCommand() { (void)registerCommandHandler("CHECKTXUPDATE", checkUpdateCommand); }

}  // namespace tamrix
