#pragma once
// The FTP data request service: the client uploads a small request file to
// the service's FTP server, the service prepares the data as a TSD file in
// a folder named after the request with a status log beside it, and the
// client fetches the file and merges it into the active page.
//
// The request file has to carry the service password in the clear, because
// the service reads it from there: it is written for its owner alone,
// deleted after every request, and its password line never reaches the
// transfer log. The session asks for TLS and uses it when offered.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/ftp_session.h"
#include "runtime/text/io_specification.h"

namespace tamrix {

inline constexpr int32_t kFtpTimeoutError = 256;
inline constexpr int32_t kFtpError = 257;
inline constexpr int32_t kFtpNotFoundError = 258;
inline constexpr int32_t kFtpConnectError = 259;
inline constexpr int32_t kFtpConfigurationError = 261;
inline constexpr int32_t kFtpNoDatabasesError = 263;

struct CbocRequest {
  std::string hostName;
  std::string ftpUserName = "ftp";
  std::string userName;
  std::string project;
  std::vector<std::string> databases;
  int32_t selectedDatabase = 0;
  std::string remoteInputPath = "/input";
  std::string remoteOutputPath = "/output";
  std::string localRequestFile;
  std::string localOutputFile;
  std::string remoteResultFile = "GETDATA.TSD";
  std::string requestName;
  std::string localStatusFile;
  std::string firstYear = "ALL";
  std::string lastYear = "ALL";
  std::string seriesNames;
  bool mergeData = true;
  bool keepFiles = true;
  bool logTransactions = false;
  int32_t pollingDelay = 0;
  int32_t numberOfServers = 4;
  int16_t conversionCode = 0;

  // The database list ("db.lst" in the temporary folder; error 263 with its
  // path when empty), then the settings of "CBOC_FTP.INI".
  bool load();
  // Writes one setting of the section "FTPConfig".
  static bool saveSetting(std::string_view key, std::string_view value);
  std::string selectedDatabaseName() const;
  // The ten lines of the request file; the request name is set from them.
  std::string requestText(const std::string& password, int64_t requestNumber);
};

// The year of a request: "ALL", or the year and "01".
std::string cbocYearText(std::string_view entered);
// The service password, held for the life of the process.
std::string& cbocPassword();

class CbocFtpSession {
 public:
  explicit CbocFtpSession(CbocRequest& request);
  ~CbocFtpSession();
  CbocFtpSession(const CbocFtpSession&) = delete;
  CbocFtpSession& operator=(const CbocFtpSession&) = delete;

  // Starts the log and writes the request file.
  bool open(const std::string& password);
  bool connectAndLogin(const std::string& host, const std::string& user, const std::string& password);
  bool changeDirectory(const std::string& path);
  bool listDirectory(const std::string& text);
  bool storeFile(const std::string& localPath, const std::string& remoteName, bool text);
  bool retrieveFile(const std::string& remoteName, const std::string& localPath, bool text);
  bool pollForName(const std::string& name, int32_t limitSeconds, bool exact);
  void logout();
  void close();
  void log(const std::string& text, int32_t level, bool newFile = false);
  const std::string& logPath() const { return logPath_; }

 private:
  int32_t checkBreak(bool tolerant);
  bool waitForReply(const std::string& text, int32_t limitSeconds, bool tolerant);
  void timedOut(const std::string& text);
  std::string remotePath(const std::string& path) const;
  double secondsSinceLogin() const;

  CbocRequest& request_;
  platform::net::FtpSession ftp_;
  FileSpecification localFile_;
  std::string logPath_;
  int32_t logLevel_ = 0;
  std::string directory_;
  std::string searchedName_;
  int32_t nameListResult_ = 0;
  bool textMode_ = true;
  bool uploading_ = false;
  int32_t sentLines_ = 0;
  int64_t received_ = 0;
  double loginTime_ = 0;
  bool opened_ = false;
};

// The whole request on an open session: upload, polls, download, status log,
// logout; then the merge and the clean-up of the local files.
void runCbocRequest(CbocRequest& request, CbocFtpSession& session);

}  // namespace tamrix
