#pragma once
// Downloads of files named by URLs (http, https and ftp), for commands that
// open a file from the web as they would a local one. A download lands in a
// new private folder made inside the download folder, under the URL's last
// part, so that a file of the user's of the same name is never touched and
// the name still tells the file's kind by its extension; the folder and
// everything in it go when the download object does.

#include <string>
#include <string_view>

namespace tamrix::platform::net {

// Whether the text begins with "http://", "https://" or "ftp://" (letters
// compared without case).
bool isDownloadUrl(std::string_view text);

// The local name of a URL: its part after the last slash or backslash, with
// every double quote, colon, less-than and greater-than sign and question
// mark turned into an underscore; "default.htm" for an empty part and for
// "." and "..".
std::string localNameOfUrl(std::string_view url);

// What a download may be told beyond the URL.
struct DownloadOptions {
  std::string proxy;                // "host:port"; empty: none
  long connectTimeoutSeconds = 30;  // NOLINT(runtime/int): the transfer library's type
  long stallTimeoutSeconds = 60;    // NOLINT(runtime/int): below 1 byte/s this long, the transfer fails
};

class UrlDownload {
 public:
  UrlDownload() = default;
  // Removes the private folder and what it holds.
  ~UrlDownload();
  UrlDownload(const UrlDownload&) = delete;
  UrlDownload& operator=(const UrlDownload&) = delete;

  // Fetches the URL into a new private folder inside `downloadFolder`
  // (which must exist). Redirections are followed only to http, https and
  // ftp, an HTTP status of 400 or above is a failure. False with a reason
  // in error(); the partial file and the folder are removed then.
  [[nodiscard]] bool fetch(std::string_view url, const std::string& downloadFolder,
                           const DownloadOptions& options = {});
  // The downloaded file; empty before a successful fetch.
  const std::string& localPath() const { return localPath_; }
  const std::string& error() const { return error_; }
  // Removes the private folder now.
  void discard();

 private:
  std::string folder_;
  std::string localPath_;
  std::string error_;
};

}  // namespace tamrix::platform::net
