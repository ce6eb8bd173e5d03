#pragma once
// One download of an http, https or ftp URL into a sink, as the dataset
// library's URL fetch wants it: the first request goes without the URL's
// credentials, which are sent only when the server asks (401), and the
// proxy's only when the proxy asks (407). https keeps the transfer
// library's certificate and host-name checks. Credentials never appear in
// the texts it gives back.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tamrix::platform::net {

struct FetchProxy {
  std::string server;  // "host:port"; empty: none
  std::string user;
  std::string password;
};

struct FetchOptions {
  // Redirections are followed to http, https and ftp only when asked.
  bool followRedirects = false;
  long connectTimeoutSeconds = 30;  // NOLINT(runtime/int): the transfer library's type
  long stallTimeoutSeconds = 60;    // NOLINT(runtime/int): below 1 byte/s this long, the transfer fails
};

// Where the body goes and who hears of its progress.
class FetchSink {
 public:
  // False when the bytes could not be kept: the transfer fails.
  [[nodiscard]] virtual bool write(const char* data, size_t n) = 0;
  // Called at most every quarter second with the bytes so far; true stops.
  [[nodiscard]] virtual bool progress(uint64_t bytes) = 0;

 protected:
  ~FetchSink() = default;
};

struct FetchResult {
  enum Kind { kDone, kHttpStatus, kTransport, kStopped };
  Kind kind = kDone;
  long status = 0;  // NOLINT(runtime/int): the transfer library's type
  // The status line's reason (kHttpStatus).
  std::string text;
  // kTransport: the transfer library's error number and the step it
  // belongs to ("InternetConnect", "InternetReadFile", ...).
  int32_t error = 0;
  const char* step = "";
  uint64_t bytes = 0;
};

// The message of a transfer error number; empty for a number it does not know.
std::string transferErrorText(int32_t error);

// Fetches the URL. A status other than 200 after the retries is
// kHttpStatus and writes nothing to the sink; a body shorter than its
// Content-Length, a failed send or receive is kTransport.
FetchResult fetchUrl(const std::string& url, const FetchProxy& proxy, FetchSink& sink,
                     const FetchOptions& options = {});

}  // namespace tamrix::platform::net
