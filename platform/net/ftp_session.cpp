/*
 * Runs one FTP command at a time through libcurl's multi interface, with a single easy handle that
 * is reset for each command. After configure(), one of the start methods builds a URL and hands it
 * to start(), and the caller then repeats step() until the state leaves kRunning. While step()
 * runs, libcurl calls the callbacks below, which pass control lines, received data and upload
 * requests back to the session object. The multi handle keeps the connection between commands, so
 * it lives until close().
 */
#include "platform/net/ftp_session.h"

#include <cstdio>
#include <cstdlib>

#include "platform/net/curl_library.h"

namespace tamrix::platform::net {
namespace {

// Numbered from 1, so the initial 0 of kind_ matches no command.
enum Kind : int32_t { kLogin = 1, kChangeDirectory, kNameList, kStore, kRetrieve };

// For FTP the header types carry the control connection's lines; other kinds of debug data are
// passed over. The data has no terminating null, so its size must go with it.
int debugCallback(CURL* /*easy*/, curl_infotype type, char* data, size_t size, void* user) {
  auto* session = static_cast<FtpSession*>(user);
  if (type == CURLINFO_HEADER_IN) session->noteControlLine(true, std::string_view(data, size));
  if (type == CURLINFO_HEADER_OUT) session->noteControlLine(false, std::string_view(data, size));
  return 0;
}

// Returning a count other than the one offered makes libcurl end the transfer with a write error.
size_t writeCallback(char* data, size_t size, size_t count, void* user) {
  return static_cast<FtpSession*>(user)->deliver(data, size * count);
}

size_t readCallback(char* buffer, size_t size, size_t count, void* user) {
  return static_cast<FtpSession*>(user)->fill(buffer, size * count);
}

// Each path character outside the unreserved set escaped, '/' kept.
std::string escapedPath(std::string_view path) {
  std::string out;
  for (const char c : path) {
    // Made unsigned so that bytes above 127 give two hex digits: the UTF-8 bytes C3 A9 become
    // "%C3%A9".
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == '/') {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// attached tells whether easy is currently inside multi. It must be taken out before it can be
// started again or cleaned up.
struct FtpSession::Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool attached = false;
};

// Creating a session triggers the loading of libcurl. If that fails both handles are null, and
// start() answers false.
FtpSession::FtpSession() : handles_(std::make_unique<Handles>()) {
  handles_->multi = curlLibrary().multi_init();
  handles_->easy = curlLibrary().easy_init();
}

FtpSession::~FtpSession() { close(); }

void FtpSession::configure(std::string host, std::string user, std::string password, FtpEvents events) {
  if (host.rfind("ftp://", 0) == 0) host = host.substr(6);
  while (!host.empty() && host.back() == '/') host.pop_back();
  host_ = std::move(host);
  user_ = std::move(user);
  password_ = std::move(password);
  events_ = std::move(events);
}

std::string FtpSession::urlOf(std::string_view path, bool directory) const {
  std::string url = "ftp://" + host_ + "/";
  // A path from the root is marked as such; others follow the login folder.
  if (!path.empty() && path.front() == '/') {
    url += "%2F";
    path.remove_prefix(1);
  }
  url += escapedPath(path);
  // libcurl takes the last part of an FTP URL as a file unless a slash follows it. An empty path
  // already ends in one.
  if (directory && !url.empty() && url.back() != '/') url += '/';
  return url;
}

bool FtpSession::start(const std::string& url, int32_t kind, bool text) {
  // A refusal here leaves the state and the last failure as they were; only a failed
  // multi_add_handle below sets kFailed.
  if (handles_->easy == nullptr || handles_->multi == nullptr || state_ == FtpState::kRunning) return false;
  // A finished transfer stays attached until the next start. libcurl begins a new one only when
  // the handle is removed and added again.
  if (handles_->attached) {
    curlLibrary().multi_remove_handle(handles_->multi, handles_->easy);
    handles_->attached = false;
  }
  CURL* easy = handles_->easy;
  // Drops options of the command before, such as NOBODY or UPLOAD, so everything needed is set
  // anew. The open connection is not lost, as it belongs to the multi handle.
  curlLibrary().easy_reset(easy);
  curlLibrary().easy_setopt(easy, CURLOPT_URL, url.c_str());
  curlLibrary().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  curlLibrary().easy_setopt(easy, CURLOPT_USERNAME, user_.c_str());
  curlLibrary().easy_setopt(easy, CURLOPT_PASSWORD, password_.c_str());
  curlLibrary().easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));  // NOLINT(runtime/int)
  // Without verbose mode libcurl does not call the debug function, and no control line would be
  // reported.
  curlLibrary().easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  curlLibrary().easy_setopt(easy, CURLOPT_DEBUGFUNCTION, debugCallback);
  curlLibrary().easy_setopt(easy, CURLOPT_DEBUGDATA, this);
  curlLibrary().easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeCallback);
  curlLibrary().easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curlLibrary().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curlLibrary().easy_setopt(easy, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
  switch (kind) {
    case kLogin:
    // No data is transferred: libcurl only logs in and changes to the directory in the URL.
    case kChangeDirectory: curlLibrary().easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case kNameList: curlLibrary().easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L); break;
    case kStore:
      curlLibrary().easy_setopt(easy, CURLOPT_UPLOAD, 1L);
      curlLibrary().easy_setopt(easy, CURLOPT_READFUNCTION, readCallback);
      curlLibrary().easy_setopt(easy, CURLOPT_READDATA, this);
      break;
    default: break;
  }
  // The last reply and its code are not cleared; they stay until the server's next reply line.
  kind_ = kind;
  bytes_ = 0;
  errorText_.clear();
  failure_ = FtpFailure::kNone;
  if (curlLibrary().multi_add_handle(handles_->multi, easy) != CURLM_OK) {
    state_ = FtpState::kFailed;
    failure_ = FtpFailure::kTransfer;
    errorText_ = "the transfer could not be started";
    return false;
  }
  handles_->attached = true;
  state_ = FtpState::kRunning;
  return true;
}

bool FtpSession::startLogin() { return start(urlOf("", true), kLogin, false); }
bool FtpSession::startChangeDirectory(std::string_view directory) {
  return start(urlOf(directory, true), kChangeDirectory, false);
}
bool FtpSession::startNameList(std::string_view directory) { return start(urlOf(directory, true), kNameList, false); }
bool FtpSession::startStore(std::string_view remotePath, bool text) {
  return start(urlOf(remotePath, false), kStore, text);
}
bool FtpSession::startRetrieve(std::string_view remotePath, bool text) {
  return start(urlOf(remotePath, false), kRetrieve, text);
}

FtpState FtpSession::step(int32_t waitMilliseconds) {
  if (state_ != FtpState::kRunning) return state_;
  int running = 0;
  curlLibrary().multi_perform(handles_->multi, &running);
  // Polls at most once, so the call returns after about the given wait and the caller keeps
  // control. The second perform handles what arrived meanwhile.
  if (running > 0) {
    curlLibrary().multi_poll(handles_->multi, nullptr, 0, waitMilliseconds, nullptr);
    curlLibrary().multi_perform(handles_->multi, &running);
  }
  int queued = 0;
  // The outcome comes from this queue, not from the running count. Without a finished message the
  // state stays kRunning and the caller steps again.
  while (CURLMsg* message = curlLibrary().multi_info_read(handles_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode result = message->data.result;
    if (result == CURLE_OK) {
      state_ = FtpState::kDone;
      if (kind_ == kLogin) loggedIn_ = true;
      break;
    }
    state_ = FtpState::kFailed;
    errorText_ = curlLibrary().easy_strerror(result);
    if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
        result == CURLE_OPERATION_TIMEDOUT || result == CURLE_FTP_WEIRD_SERVER_REPLY) {
      // The same errors after a login mean that a working connection was lost, not that none could
      // be made.
      failure_ = loggedIn_ ? FtpFailure::kTransfer : FtpFailure::kConnect;
    } else if (result == CURLE_LOGIN_DENIED) {
      // Tested before the reply code, because a refused login also has one: 530 gives kLogin here,
      // while 550 for a file gives kReply below.
      failure_ = FtpFailure::kLogin;
    } else if (lastReplyCode_ >= 400) {
      failure_ = FtpFailure::kReply;
    } else {
      failure_ = FtpFailure::kTransfer;
    }
    break;
  }
  return state_;
}

void FtpSession::noteControlLine(bool incoming, std::string_view text) {
  if (!incoming) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    const bool password = text.size() >= 4 && (text.substr(0, 4) == "PASS" || text.substr(0, 4) == "pass");
    // Everything after the word is dropped, so "PASS abc" is reported as "PASS".
    if (events_.command) events_.command(password ? std::string_view("PASS") : text);
    return;
  }
  // Text may arrive in pieces. "220-Hi\r\n220 Re" reports one line now and keeps "220 Re" until
  // its line end comes.
  pendingIn_.append(text);
  size_t end = 0;
  while ((end = pendingIn_.find('\n')) != std::string::npos) {
    std::string line = pendingIn_.substr(0, end);
    pendingIn_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Continuation lines that do not start with a digit from 1 to 5 are still reported, but leave
    // the last reply unchanged.
    if (line.size() >= 3 && line[0] >= '1' && line[0] <= '5') {
      lastReplyCode_ = std::atoi(line.substr(0, 3).c_str());
      lastReply_ = line;
      // 234 is the server's acceptance of the request for TLS.
      if (lastReplyCode_ == 234) usingTls_ = true;
    }
    if (events_.reply) events_.reply(line);
  }
}

size_t FtpSession::deliver(const char* data, size_t size) {
  bytes_ += static_cast<int64_t>(size);
  // The bytes are counted before the receiver is asked, so a refused block is included. Without a
  // receiver, data is counted and dropped.
  if (events_.receive && !events_.receive(data, size)) return 0;
  return size;
}

size_t FtpSession::fill(char* buffer, size_t size) {
  // With no send function the count is 0, which ends the upload at once with an empty file.
  const size_t n = events_.send ? events_.send(buffer, size) : 0;
  bytes_ += static_cast<int64_t>(n);
  return n;
}

// libcurl wants the easy handle detached, then cleaned up, and the multi handle last. The pointers
// are nulled so that a second call, such as the destructor's, does nothing; start() refuses from
// then on.
void FtpSession::close() {
  if (handles_ == nullptr) return;
  if (handles_->attached) curlLibrary().multi_remove_handle(handles_->multi, handles_->easy);
  handles_->attached = false;
  if (handles_->easy != nullptr) curlLibrary().easy_cleanup(handles_->easy);
  handles_->easy = nullptr;
  // The connection cache of the multi handle ends the connection.
  if (handles_->multi != nullptr) curlLibrary().multi_cleanup(handles_->multi);
  handles_->multi = nullptr;
  state_ = FtpState::kIdle;
  loggedIn_ = false;
}

}  // namespace tamrix::platform::net
