#include "platform/com/running_objects.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/com/object_exporter.h"
#include "platform/com/termination_cleanup.h"
#include "platform/net/local_socket.h"
#include "platform/sys/child_process.h"
#include "platform/sys/file_access.h"

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;

// No entry of ours is larger; a larger file is not an entry.
constexpr size_t kMaxEntryBytes = 4096;
constexpr std::string_view kEntryPrefix = "rot-";
constexpr std::string_view kClassPrefix = "class-";
constexpr std::string_view kClassName = "class ";
constexpr std::string_view kEntrySuffix = ".entry";

struct Registration {
  uint64_t objectId = 0;
  std::string file;
  int removalSlot = -1;  // of the files a termination signal removes
};

std::mutex& registrationsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<uint32_t, Registration>& registrations() {
  static std::map<uint32_t, Registration> table;
  return table;
}

// The class objects this process offers, by the class registry's cookies.
std::map<uint32_t, Registration>& classFiles() {
  static std::map<uint32_t, Registration> files;
  return files;
}

uint32_t& lastCookie() {
  static uint32_t cookie = 0;
  return cookie;
}

template <class Number>
bool parseNumber(std::string_view text, Number& value) {
  // Written without leading zeros, so that an entry reads back as written.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// The entries' paths are the system's own, as the socket folder gives them.
void removeEntryFile(const std::string& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

// Writes an entry's file whole under another name and then moves it into
// place, so that a reader never takes a file still being written for a
// broken one and removes it. Only its owner may read it. It is not synced:
// it names a process that a crash of the system ends as well, and a reader
// removes an entry whose process is gone, or a file that is not an entry.
bool writeEntryFile(const std::string& file, const RunningObjectEntry& entry) {
  return replaceSystemFileWithBytes(file, runningObjectEntryText(entry), ReplacementAccess::ownerOnly,
                                    ReplacementSync::whileRuns);
}

// False for an entry left by a process that is gone, or by an earlier
// process that had this one's id.
bool entryIsLive(const RunningObjectEntry& entry, const std::string& file) {
  if (entry.pid == getpid()) {
    std::lock_guard<std::mutex> lock(registrationsMutex());
    for (const auto& [cookie, registration] : registrations()) {
      if (registration.file == file) return true;
    }
    for (const auto& [cookie, offered] : classFiles()) {
      if (offered.file == file) return true;
    }
    return false;
  }
  if (!processRuns(entry.pid)) return false;
  const int fd = net::connectOwnSocket(entry.socketPath);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::vector<std::pair<std::string, RunningObjectEntry>> liveEntries(std::string_view prefix,
                                                                    bool removeEndedFirst = true);

// The process id in the name of a file of the table: "rot-PID-..." and
// "class-PID-..." (entries, and what a write cut short left of one) and the
// exporters' "exporter-PID.sock"; 0 for any other name.
pid_t ownerInName(std::string_view name) {
  for (const std::string_view prefix : {kEntryPrefix, kClassPrefix, std::string_view("exporter-")}) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    const size_t end = rest.find_first_not_of("0123456789");
    pid_t pid = 0;
    if (end == std::string_view::npos || !parseNumber(rest.substr(0, end), pid)) return 0;
    const std::string_view after = rest.substr(end);
    const bool shaped = prefix == "exporter-" ? after == ".sock" : after.starts_with('-');
    return shaped ? pid : 0;
  }
  return 0;
}

// Removes what processes that are gone left in the table's folder: their
// entries, the files of entries they were still writing, and their
// exporters' sockets (a process killed outright removes none of them).
void removeFilesOfEndedProcesses() {
  const std::string folder = comSocketFolder();
  if (folder.empty()) return;
  std::error_code error;
  for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
    const pid_t pid = ownerInName(item.path().filename().string());
    if (pid > 0 && pid != getpid() && !processRuns(pid)) removeEntryFile(item.path().string());
  }
}

// A program that enters itself in the table reads it first, once, and so
// removes what an earlier program killed outright left there.
void sweepOnce() {
  static std::once_flag swept;
  std::call_once(swept, [] {
    removeFilesOfEndedProcesses();
    (void)liveEntries(kEntryPrefix, false);
    (void)liveEntries(kClassPrefix, false);
  });
}

ComResult registerName(const std::string& displayName, Unknown* object, uint32_t& cookie) {
  cookie = 0;
  if (displayName.size() < 2 || displayName.find_first_of("\r\n") != std::string::npos) return kComInvalidArgument;
  if (object == nullptr) return kComNullPointer;
  ObjectExporter* exporter = processExporter();
  const std::string folder = comSocketFolder();
  if (exporter == nullptr || folder.empty()) return kComNotInitialised;
  const uint64_t id = exporter->exportObject(object);
  if (id == 0) return kComNoInterface;
  sweepOnce();
  std::lock_guard<std::mutex> lock(registrationsMutex());
  const uint32_t next = ++lastCookie();
  RunningObjectEntry entry{displayName, getpid(), exporter->socketPath(), id};
  const std::string file = folder + "/" + std::string(kEntryPrefix) + std::to_string(getpid()) + "-" +
                           std::to_string(next) + std::string(kEntrySuffix);
  // A termination signal waits until the file is written and listed.
  const TerminationDeferral deferral;
  if (!writeEntryFile(file, entry)) {
    exporter->revokeObject(id);
    return kComAccessDenied;
  }
  registrations()[next] = Registration{id, file, listForRemovalOnSignal(file)};
  cookie = next;
  return kComOk;
}

// The entries' files with what they hold, stale ones removed; first, unless
// the caller has just done so, what ended processes left.
std::vector<std::pair<std::string, RunningObjectEntry>> liveEntries(std::string_view prefix, bool removeEndedFirst) {
  std::vector<std::pair<std::string, RunningObjectEntry>> found;
  const std::string folder = comSocketFolder();
  if (folder.empty()) return found;
  if (removeEndedFirst) removeFilesOfEndedProcesses();
  std::error_code error;
  std::vector<std::pair<std::pair<pid_t, uint32_t>, std::string>> files;
  for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
    const std::string name = item.path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(kEntrySuffix)) continue;
    const std::string_view middle =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kEntrySuffix.size());
    const size_t dash = middle.find('-');
    pid_t pid = 0;
    uint32_t cookie = 0;
    if (dash == std::string_view::npos || !parseNumber(middle.substr(0, dash), pid) ||
        !parseNumber(middle.substr(dash + 1), cookie)) {
      continue;
    }
    files.push_back({{pid, cookie}, item.path().string()});
  }
  std::sort(files.begin(), files.end());
  for (const auto& [order, file] : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kMaxEntryBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    std::optional<RunningObjectEntry> entry = parseRunningObjectEntry(text);
    if (!entry || entry->pid != order.first || !entryIsLive(*entry, file)) {
      removeEntryFile(file);
      continue;
    }
    found.emplace_back(file, std::move(*entry));
  }
  return found;
}

}  // namespace

std::string runningObjectEntryText(const RunningObjectEntry& entry) {
  return "name=" + entry.displayName + "\npid=" + std::to_string(entry.pid) + "\nsocket=" + entry.socketPath +
         "\nobject=" + std::to_string(entry.objectId) + "\n";
}

std::optional<RunningObjectEntry> parseRunningObjectEntry(std::string_view text) {
  if (text.size() > kMaxEntryBytes) return std::nullopt;
  static constexpr std::string_view kKeys[] = {"name=", "pid=", "socket=", "object="};
  std::string_view values[4];
  for (size_t i = 0; i < 4; ++i) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos || !text.starts_with(kKeys[i])) return std::nullopt;
    values[i] = text.substr(kKeys[i].size(), end - kKeys[i].size());
    text.remove_prefix(end + 1);
  }
  if (!text.empty()) return std::nullopt;
  RunningObjectEntry entry;
  entry.displayName = std::string(values[0]);
  entry.socketPath = std::string(values[2]);
  if (entry.displayName.size() < 2 || entry.displayName.find('\r') != std::string::npos ||
      !entry.socketPath.starts_with('/') || !parseNumber(values[1], entry.pid) || entry.pid <= 0 ||
      !parseNumber(values[3], entry.objectId) || entry.objectId == 0) {
    return std::nullopt;
  }
  return entry;
}

ComResult rotRegister(std::string_view item, Unknown* object, uint32_t& cookie) {
  if (item.empty()) {
    cookie = 0;
    return kComInvalidArgument;
  }
  return registerName("!" + std::string(item), object, cookie);
}

ComResult registerActiveObject(Unknown* object, const Guid& clsid, uint32_t& cookie) {
  return registerName("!" + guidText(clsid), object, cookie);
}

ComResult rotRevoke(uint32_t cookie) {
  Registration registration;
  {
    std::lock_guard<std::mutex> lock(registrationsMutex());
    const auto found = registrations().find(cookie);
    if (found == registrations().end()) return kComInvalidArgument;
    registration = found->second;
    registrations().erase(found);
  }
  // Removed before it leaves the list, so that a signal in between finds it listed.
  removeEntryFile(registration.file);
  unlistForRemovalOnSignal(registration.removalSlot);
  if (ObjectExporter* exporter = processExporter()) exporter->revokeObject(registration.objectId);
  return kComOk;
}

ComResult revokeActiveObject(uint32_t cookie) { return rotRevoke(cookie); }

std::vector<RunningObjectEntry> enumerateRunningObjects() {
  std::vector<RunningObjectEntry> entries;
  for (auto& [file, entry] : liveEntries(kEntryPrefix)) entries.push_back(std::move(entry));
  return entries;
}

ComResult rotGetObject(std::string_view displayName, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  for (const auto& [file, entry] : liveEntries(kEntryPrefix)) {
    if (entry.displayName != displayName) continue;
    if (entry.pid == getpid()) {
      ObjectExporter* exporter = processExporter();
      Dispatch* local = exporter == nullptr ? nullptr : exporter->exportedObject(entry.objectId);
      if (local == nullptr) continue;
      const ComResult result = local->queryInterface(iid, object);
      local->release();
      return result;
    }
    return connectToObject(entry.socketPath, entry.objectId, iid, object);
  }
  return kComUnexpected;
}

ComResult getActiveObject(const Guid& clsid, const Guid& iid, void** object) {
  return rotGetObject("!" + guidText(clsid), iid, object);
}

void publishClassObject(const Guid& clsid, uint32_t cookie) {
  ObjectExporter* exporter = processExporter();
  const std::string folder = comSocketFolder();
  if (exporter == nullptr || folder.empty() || cookie == 0) return;
  const RunningObjectEntry entry{std::string(kClassName) + guidText(clsid), getpid(), exporter->socketPath(), cookie};
  const std::string file = folder + "/" + std::string(kClassPrefix) + std::to_string(getpid()) + "-" +
                           std::to_string(cookie) + std::string(kEntrySuffix);
  sweepOnce();
  std::lock_guard<std::mutex> lock(registrationsMutex());
  const TerminationDeferral deferral;
  if (writeEntryFile(file, entry)) classFiles()[cookie] = Registration{cookie, file, listForRemovalOnSignal(file)};
}

void withdrawClassObject(uint32_t cookie) {
  Registration offered;
  {
    std::lock_guard<std::mutex> lock(registrationsMutex());
    const auto found = classFiles().find(cookie);
    if (found == classFiles().end()) return;
    offered = found->second;
    classFiles().erase(found);
  }
  removeEntryFile(offered.file);
  unlistForRemovalOnSignal(offered.removalSlot);
}

namespace {

std::optional<RunningObjectEntry> offeredClass(const Guid& clsid) {
  const std::string name = std::string(kClassName) + guidText(clsid);
  for (auto& [file, entry] : liveEntries(kClassPrefix)) {
    if (entry.displayName == name && entry.pid != getpid()) return std::move(entry);
  }
  return std::nullopt;
}

}  // namespace

ComResult activateLocalServer(const Guid& clsid, const std::string& program, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  std::optional<RunningObjectEntry> offered = offeredClass(clsid);
  if (!offered) {
    const std::unique_ptr<ChildProcess> server = ChildProcess::start({program, "-Embedding"});
    if (server == nullptr) return kComServerExecFailure;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kActivationTimeoutMs);
    while (!(offered = offeredClass(clsid))) {
      if (!server->running() || std::chrono::steady_clock::now() >= deadline) return kComServerExecFailure;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  return createRemoteInstance(offered->socketPath, clsid, iid, object);
}

}  // namespace tamrix::platform
