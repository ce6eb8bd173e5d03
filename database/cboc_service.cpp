// The FTP data request service: its settings, the request file, the FTP
// session with its wait loops and transfer log, and the request run.

#include "database/cboc_service.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "database/tsd_files.h"
#include "platform/settings/ini_file.h"
#include "platform/sys/file_access.h"
#include "platform/ui/text_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr const char* kSettingsFile = "CBOC_FTP.INI";
constexpr const char* kSection = "FTPConfig";
constexpr int32_t kHostWaitSeconds = 130;
constexpr int32_t kPollSeconds = 240;
constexpr size_t kBufferSize = 4000;

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string settingsPath() { return (std::filesystem::path(globalSettings().iniFolder) / kSettingsFile).string(); }

// A local file's full path. Paths keep their case: the folder of a file is
// never found by a name changed to lower case.
std::string fullPath(const std::string& name, const char* extension) {
  vstring path(name.c_str());
  if (extension != nullptr && getFileExtension(path).isEmpty())
    path = vstring(applyDefaultExtension(path, vstring(extension)));
  return std::string(resolveFilePath(path, vstring()).view());
}

bool flagOf(const std::string& text) { return asciiUpperCopy(text) == "TRUE"; }

int32_t numberOr(const std::string& text, int32_t fallback) {
  const std::string t = trimmedText(text, BlankSet::kCSpace);
  if (t.empty()) return fallback;
  char* end = nullptr;
  const long value = std::strtol(t.c_str(), &end, 10);  // NOLINT(runtime/int)
  if (*end != '\0' || value > 1000000) return fallback;
  return static_cast<int32_t>(value);
}

std::string localTimeText() {
  const std::time_t now = std::time(nullptr);
  char text[64] = "";
  ctime_r(&now, text);
  std::string out(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void showLevel0(const std::string& text) {
  if (displayUpdatesWanted()) ui::setStatusText(text, false);
}

}  // namespace

std::string& cbocPassword() {
  static std::string password;
  return password;
}

std::string cbocYearText(std::string_view entered) {
  std::string text = asciiUpperCopy(trimmedText(entered, BlankSet::kCSpace));
  size_t cut = text.find('.');
  if (cut == std::string::npos) cut = text.find(':');
  if (cut != std::string::npos && cut > 0) text.resize(cut);
  if (text.empty() || text == "ALL") return "ALL";
  char* end = nullptr;
  const long year = std::strtol(text.c_str(), &end, 10);  // NOLINT(runtime/int)
  if (*end != '\0' || year < 1 || year > 9999) return "ALL";
  char out[16];
  std::snprintf(out, sizeof out, "%04ld01", year);
  return out;
}

bool CbocRequest::load() {
  if (threadErrorPending()) return false;
  const std::string list = (std::filesystem::path(globalSettings().tempFolder) / "db.lst").string();
  databases.clear();
  std::ifstream in(list);
  std::string line;
  while (std::getline(in, line)) {
    line = trimmedText(line, BlankSet::kCSpace);
    if (!line.empty()) databases.push_back(line);
  }
  if (databases.empty()) {
    threadErrorSetWithTexts(kFtpNoDatabasesError, vstring(), vstring(list.c_str()));
    return false;
  }
  platform::IniFile ini{std::filesystem::path(settingsPath())};
  (void)ini.load();
  const auto get = [&ini](const char* key, const char* fallback) {
    const auto value = ini.value(kSection, key);
    return value && !value->empty() ? value->substr(0, 511) : std::string(fallback);
  };
  hostName = get("HostName", "");
  ftpUserName = get("FTPUserName", "ftp");
  userName = get("CBUserName", "");
  project = get("CBProject", "");
  const std::string chosen = get("CBDatabase", "");
  selectedDatabase = 0;
  for (size_t i = 0; i < databases.size(); ++i) {
    if (databases[i] == chosen) selectedDatabase = static_cast<int32_t>(i);
  }
  remoteInputPath = get("RemoteInputPath", "/input");
  remoteOutputPath = get("RemoteOutputPath", "/output");
  localRequestFile = fullPath("input.cmd", nullptr);
  localOutputFile = fullPath(get("OutputFile", "getdata.tsd"), ".tsd");
  localStatusFile = fullPath(get("StatusFile", "FOUND.LOG"), nullptr);
  mergeData = flagOf(get("MergeData", "TRUE"));
  keepFiles = flagOf(get("KeepFiles", "TRUE"));
  logTransactions = flagOf(get("LogTransactions", "FALSE"));
  pollingDelay = std::max(0, numberOr(get("PollingDelay", "0"), 0));
  numberOfServers = std::max(1, numberOr(get("NumberOfServers", "4"), 1));
  return true;
}

bool CbocRequest::saveSetting(std::string_view key, std::string_view value) {
  return platform::updateIniFile(std::filesystem::path(settingsPath()), [&](platform::IniFile& ini) {
    return ini.setValue(kSection, key, value) ? platform::IniChange::changed : platform::IniChange::refused;
  });
}

std::string CbocRequest::selectedDatabaseName() const {
  if (selectedDatabase < 0 || selectedDatabase >= static_cast<int32_t>(databases.size())) return std::string();
  return databases[static_cast<size_t>(selectedDatabase)];
}

std::string CbocRequest::requestText(const std::string& password, int64_t requestNumber) {
  requestName = userName + std::to_string(requestNumber);
  const std::string lines[] = {std::to_string(requestNumber), userName,   password, project, "data",
                               selectedDatabaseName(),         firstYear,  lastYear, "TSD",   seriesNames};
  std::string text;
  for (std::string line : lines) {
    // One item a line: a line break inside an item would shift the others.
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    text += line + "\n";
  }
  return text;
}

// The session.

CbocFtpSession::CbocFtpSession(CbocRequest& request) : request_(request) {}

CbocFtpSession::~CbocFtpSession() { close(); }

void CbocFtpSession::log(const std::string& text, int32_t level, bool newFile) {
  if (logLevel_ < level) return;
  if (std::FILE* f = platform::openFile(logPath_, newFile ? "w" : "a")) {
    std::fputs(text.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
  if (level == 0) {
    showLevel0(text);
    if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(text.c_str()));
  }
}

bool CbocFtpSession::open(const std::string& password) {
  if (threadErrorPending()) return false;
  logPath_ = fullPath("xferlog.txt", nullptr);
  logLevel_ = request_.logTransactions ? 1 : 0;
  const int64_t number = static_cast<int64_t>(std::time(nullptr));
  if (!platform::writePrivateFile(request_.localRequestFile, request_.requestText(password, number))) {
    threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), vstring(request_.localRequestFile.c_str()));
    return false;
  }
  opened_ = true;
  // Every request starts the log afresh.
  log("Download started at " + localTimeText(), 0, true);
  platform::net::FtpEvents events;
  events.reply = [this](std::string_view line) { log("Reply ---> " + std::string(line) + " <---", 1); };
  events.command = [this](std::string_view line) { log("Command ---> " + std::string(line), 1); };
  events.send = [this](char* buffer, size_t size) -> size_t {
    if (!localFile_.isOpen()) return 0;
    const int32_t n = localFile_.readBytes(buffer, static_cast<int32_t>(std::min(size, kBufferSize - 1)));
    if (n <= 0) {
      log("Send: ---> Data connection closing.", 1);
      return 0;
    }
    log("Send: ---> Transferring: " + std::to_string(n) + " bytes", 1);
    // The request's third line is its password: never logged.
    std::string shown;
    for (int32_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (sentLines_ != 2) shown += c;
      if (c == '\n') {
        if (sentLines_ == 2) shown += "********\n";
        ++sentLines_;
      }
    }
    log("Send: ---> data: " + shown, 1);
    return static_cast<size_t>(n);
  };
  events.receive = [this](const char* data, size_t size) {
    std::string text(data, size);
    log("Recv data: pre strip count = " + std::to_string(size), 1);
    if (textMode_) std::erase(text, '\r');
    if (localFile_.isOpen()) {
      localFile_.writeBytes(text.data(), static_cast<int32_t>(text.size()));
      received_ += static_cast<int64_t>(text.size());
      log("Recv: ---> Transferred so far : " + std::to_string(received_), 1);
      return !threadErrorPending();
    }
    if (nameListResult_ == 0 && !text.empty()) {
      nameListResult_ = 2;
      size_t at = 0;
      while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmedText(std::string_view(text).substr(at, end - at), BlankSet::kCSpace);
        const size_t slash = line.find_last_of('/');
        if (slash != std::string::npos) line = line.substr(slash + 1);
        if (line == searchedName_) nameListResult_ = 1;
        at = end + 1;
      }
    }
    return true;
  };
  ftp_.configure(request_.hostName, request_.ftpUserName, request_.userName, std::move(events));
  return true;
}

double CbocFtpSession::secondsSinceLogin() const { return nowSeconds() - loginTime_; }

int32_t CbocFtpSession::checkBreak(bool tolerant) {
  if (!tolerant && threadErrorPending()) return currentThreadErrorCode();
  const int32_t code = pumpMessagesAndCheckBreak();
  if (code == 1) {
    if (tolerant) {
      threadErrorClear();
      return 0;
    }
    log("User Break", 0);
  }
  return tolerant ? 0 : currentThreadErrorCode();
}

void CbocFtpSession::timedOut(const std::string& text) {
  log(text + " timed out", 0);
  threadErrorSetWithTexts(kFtpTimeoutError, vstring(), vstring(text.c_str()));
}

bool CbocFtpSession::waitForReply(const std::string& text, int32_t limitSeconds, bool tolerant) {
  const double start = nowSeconds();
  int64_t shown = -1;
  for (;;) {
    const platform::net::FtpState state = ftp_.step(100);
    if (state == platform::net::FtpState::kDone) return true;
    if (state == platform::net::FtpState::kFailed) {
      if (tolerant) return false;
      if (!threadErrorPending()) {
        const std::string detail = ftp_.lastReplyCode() >= 400 ? ftp_.lastReply() : ftp_.errorText();
        log("Exception: Error: ---> " + detail + "<---", 1);
        threadErrorSetWithTexts(ftp_.failure() == platform::net::FtpFailure::kConnect ? kFtpConnectError : kFtpError,
                                vstring(), vstring(detail.c_str()));
      }
      return false;
    }
    if (checkBreak(tolerant) != 0) return false;
    const auto elapsed = static_cast<int64_t>(nowSeconds() - start);
    if (!text.empty() && elapsed != shown) {
      shown = elapsed;
      showLevel0(text + ": " + std::to_string(static_cast<int64_t>(secondsSinceLogin())) + " sec. elapsed");
    }
    if (elapsed >= limitSeconds) {
      if (!tolerant) timedOut(text);
      return false;
    }
  }
}

std::string CbocFtpSession::remotePath(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  if (directory_.empty()) return path;
  return directory_ + (directory_.back() == '/' ? "" : "/") + path;
}

bool CbocFtpSession::connectAndLogin(const std::string& host, const std::string& user,
                                     const std::string& password) {
  if (checkBreak(false) != 0) return false;
  (void)host;
  (void)user;
  (void)password;
  loginTime_ = nowSeconds();
  log("Do connect and login", 1);
  if (!ftp_.startLogin()) {
    threadErrorSetWithTexts(kFtpConnectError, vstring(), vstring(ftp_.errorText().c_str()));
    return false;
  }
  const bool ok = waitForReply("Waiting for login", kHostWaitSeconds, false);
  if (ok && ftp_.usingTls()) log("The session is protected by TLS", 1);
  return ok;
}

bool CbocFtpSession::changeDirectory(const std::string& path) {
  if (checkBreak(false) != 0) return false;
  const std::string target = remotePath(path);
  (void)ftp_.startChangeDirectory(target);
  log("Do change directory " + target, 1);
  if (!waitForReply("Waiting for Host to process request", kHostWaitSeconds, false)) return false;
  directory_ = target;
  return true;
}

bool CbocFtpSession::listDirectory(const std::string& text) {
  if (checkBreak(false) != 0) return false;
  nameListResult_ = 0;
  const size_t slash = text.find_last_of('/');
  searchedName_ = slash == std::string::npos ? text : text.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? directory_ : remotePath(text.substr(0, slash));
  textMode_ = true;
  (void)ftp_.startNameList(folder);
  log("Do directory (" + searchedName_ + ")", 1);
  return waitForReply("Waiting for Host to process request", kHostWaitSeconds, false);
}

bool CbocFtpSession::storeFile(const std::string& localPath, const std::string& remoteName, bool text) {
  if (checkBreak(false) != 0) return false;
  if (!localFile_.openNamed(vstring(localPath.c_str()), FileSpecification::kReadBinary)) return false;
  sentLines_ = 0;
  uploading_ = true;
  textMode_ = text;
  (void)ftp_.startStore(remotePath(remoteName), text);
  log("Storing " + localPath + " as " + remoteName, 1);
  const bool ok = waitForReply("Waiting for Host to process request", kHostWaitSeconds, false);
  uploading_ = false;
  (void)localFile_.close();
  return ok;
}

bool CbocFtpSession::retrieveFile(const std::string& remoteName, const std::string& localPath, bool text) {
  if (checkBreak(false) != 0) return false;
  if (!localFile_.openNamedForWrite(vstring(localPath.c_str()), true, true)) return false;
  textMode_ = text;
  received_ = 0;
  (void)ftp_.startRetrieve(remotePath(remoteName), text);
  log("Retrieving " + localPath, 1);
  const bool ok = waitForReply("Retrieving " + localPath, kHostWaitSeconds, false);
  if (ok) {
    log("Recv done: ---> " + std::to_string(ftp_.bytesTransferred()) + " bytes", 1);
    (void)localFile_.close();
  } else {
    // A failed download leaves whatever file was there before.
    localFile_.discard();
  }
  return ok;
}

bool CbocFtpSession::pollForName(const std::string& name, int32_t limitSeconds, bool exact) {
  const double start = nowSeconds();
  bool found = false;
  while (!threadErrorPending()) {
    if (!listDirectory(name)) return false;
    found = exact ? nameListResult_ == 1 : nameListResult_ != 0;
    if (found || nowSeconds() - start >= limitSeconds) break;
    // Without a polling delay the listing is asked again after a short pause.
    const double waitUntil = nowSeconds() + (request_.pollingDelay > 0 ? request_.pollingDelay : 0.5);
    while (nowSeconds() < waitUntil && checkBreak(false) == 0) {
      showLevel0("Waiting for Host to process request: " +
                 std::to_string(static_cast<int64_t>(secondsSinceLogin())) + " sec. elapsed");
      ui::pumpEvents();
    }
  }
  if (threadErrorPending()) return false;
  if (nameListResult_ == 1) return true;
  if (nameListResult_ == 2) {
    log("Request for " + name + " failed", 0);
    if (!exact) threadErrorSetWithTexts(kFtpNotFoundError, vstring(name.c_str()), vstring());
  }
  // An exact poll that never saw the name has waited in vain.
  if (!threadErrorPending()) timedOut(name);
  return false;
}

void CbocFtpSession::logout() {
  ThreadErrorScope aside;
  if (ftp_.loggedIn()) log("Do logout", 1);
  ftp_.close();
}

void CbocFtpSession::close() {
  if (!opened_) return;
  opened_ = false;
  ftp_.close();
  if (displayUpdatesWanted()) ui::clearStatusText();
  log("Download ended at " + localTimeText(), 0);
}

// The request run.

void runCbocRequest(CbocRequest& request, CbocFtpSession& session) {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int32_t> server(1, std::max(1, request.numberOfServers));
  const std::string upload = "server" + std::to_string(server(generator));

  (void)session.connectAndLogin(request.hostName, request.ftpUserName, request.userName);
  (void)session.changeDirectory(request.remoteInputPath);
  (void)session.storeFile(request.localRequestFile, upload, true);
  (void)session.changeDirectory(request.remoteOutputPath);
  const bool polled = !threadErrorPending() && session.pollForName(request.requestName, kPollSeconds, true) &&
                      session.pollForName(request.requestName + "/FOUND.LOG", kPollSeconds, true);
  bool fetched = false;
  if (polled) {
    fetched = session.changeDirectory(request.requestName) &&
              session.retrieveFile(request.remoteResultFile, request.localOutputFile, true);
  }
  // The status log after a failed download, or when the log is kept.
  if ((polled && !fetched) || (request.logTransactions && !threadErrorPending())) {
    std::string firstLine;
    std::string secondLine;
    std::string text;
    {
      ThreadErrorScope aside;
      if (session.retrieveFile("FOUND.LOG", request.localStatusFile, true)) {
        std::ifstream in(request.localStatusFile, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
        std::istringstream lines(text);
        std::getline(lines, firstLine);
        std::getline(lines, secondLine);
      }
    }
    const bool failed = polled && !fetched;
    if (failed && threadErrorPending() && !firstLine.empty())
      threadErrorRecord().detail = vstring((": " + firstLine).c_str());
    // The service's log is shown when asked for, or when it explains a failure.
    if (!text.empty() && (request.logTransactions || (failed && !secondLine.empty())))
      ui::showListingWindow({"TEXT", request.localStatusFile, text});
  }
  session.logout();
  session.close();
  if (!threadErrorPending() && request.mergeData) (void)mergeTsdFile(vstring(request.localOutputFile.c_str()),
                                                                     request.conversionCode);
  if (!threadErrorPending() && !request.keepFiles) {
    platform::removeFile(request.localOutputFile);
    platform::removeFile(request.localStatusFile);
  }
  platform::removeFile(request.localRequestFile);
}

}  // namespace tamrix
