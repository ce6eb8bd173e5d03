#pragma once
// One FTP session over libcurl, driven a step at a time so that the caller
// keeps its own wait loop (the user interface alive, time-outs and the break
// key). The session logs in once and keeps its connection for the commands
// that follow: changing directory, listing names, storing and retrieving
// files. TLS is asked for and used when the server offers it; a server that
// offers it must present a certificate the system trusts.
//
// What passes on the control connection is reported line by line, except
// the password, which is never handed out.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tamrix::platform::net {

struct FtpEvents {
  // A reply line of the server, without its line end.
  std::function<void(std::string_view line)> reply;
  // A command sent, without its line end ("PASS" alone for the password).
  std::function<void(std::string_view line)> command;
  // Fills the buffer with upload data; the count, 0 at the end.
  std::function<size_t(char* buffer, size_t size)> send;
  // Data received (a file or a listing); false stops the transfer.
  std::function<bool(const char* data, size_t size)> receive;
};

enum class FtpState { kIdle, kRunning, kDone, kFailed };

enum class FtpFailure { kNone, kConnect, kLogin, kReply, kTransfer };

class FtpSession {
 public:
  FtpSession();
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // The server (a host name, "host:port" or an ftp:// URL) and the login.
  void configure(std::string host, std::string user, std::string password, FtpEvents events);

  // Each start begins one command; step() runs it on until it ends. Paths
  // are absolute on the server or relative to the login folder.
  bool startLogin();
  bool startChangeDirectory(std::string_view directory);
  bool startNameList(std::string_view directory);
  // Text mode transfers in ASCII.
  bool startStore(std::string_view remotePath, bool text);
  bool startRetrieve(std::string_view remotePath, bool text);

  // Runs the current command for up to `waitMilliseconds`; kDone or kFailed
  // once it ended.
  FtpState step(int32_t waitMilliseconds);
  FtpState state() const { return state_; }
  FtpFailure failure() const { return failure_; }
  // The last reply line and its code; the library's text of a failure.
  const std::string& lastReply() const { return lastReply_; }
  int32_t lastReplyCode() const { return lastReplyCode_; }
  const std::string& errorText() const { return errorText_; }
  bool loggedIn() const { return loggedIn_; }
  bool usingTls() const { return usingTls_; }
  int64_t bytesTransferred() const { return bytes_; }

  // Ends the current command and the connection (QUIT when logged in).
  void close();

  // For the library's callbacks.
  void noteControlLine(bool incoming, std::string_view text);
  size_t deliver(const char* data, size_t size);
  size_t fill(char* buffer, size_t size);

 private:
  bool start(const std::string& url, int32_t kind, bool text);
  std::string urlOf(std::string_view path, bool directory) const;

  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::string host_;
  std::string user_;
  std::string password_;
  FtpEvents events_;
  FtpState state_ = FtpState::kIdle;
  FtpFailure failure_ = FtpFailure::kNone;
  int32_t kind_ = 0;
  std::string lastReply_;
  int32_t lastReplyCode_ = 0;
  std::string errorText_;
  std::string pendingIn_;
  bool loggedIn_ = false;
  bool usingTls_ = false;
  int64_t bytes_ = 0;
};

}  // namespace tamrix::platform::net
