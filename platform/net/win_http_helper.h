#pragma once
// The program's HTTP client: one GET or POST at a time, run on a worker
// thread of its own over the transfer library, the body collected in
// memory (gzip bodies decoded), read back as bytes, as lines or into a
// file. Progress, failures and cancellation pass through a callback object.
// The program's update check and the database engine's web-service drivers
// share it.
//
// Texts are the program's 8-bit texts; the body is handed over as the bytes
// that arrived (decoded when gzip), whatever its character set.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tamrix::platform::net {

// The client's own exception: a helper made before initializeModule.
class WinHttpError : public std::runtime_error {
 public:
  explicit WinHttpError(const char* text) : std::runtime_error(text) {}
};

// What the client tells its user. All but cancelRequested are called on the
// request's worker thread; whatever they throw is dropped.
class WinHttpHelperCallback {
 public:
  // Asked every 100 ms while a blocking request waits; true abandons it.
  virtual bool cancelRequested() = 0;
  // Progress texts, and every failure text after onError.
  virtual void onMessage(const char* text) = 0;
  virtual void onError(const char* text) = 0;
  // The response headers arrived: their Content-Length, or 0.
  virtual void onHeaders(uint32_t contentLength) = 0;
  // Body bytes received so far.
  virtual void onData(uint64_t bytesSoFar) = 0;
  // The whole body arrived (and was decoded).
  virtual void onComplete() = 0;

 protected:
  ~WinHttpHelperCallback() = default;
};

// The parts of a response's header block that the client reads. The status
// line is the block's first line; Content-Length the first such line; the
// proxy's offered schemes come from its Proxy-Authenticate lines.
struct ResponseHeaders {
  std::string statusLine;
  int32_t statusCode = 0;
  std::string reason;
  uint32_t contentLength = 0;
  // Bits of kProxyScheme* offered by a proxy's challenge.
  uint32_t proxySchemes = 0;
};
inline constexpr uint32_t kProxySchemeBasic = 1;
inline constexpr uint32_t kProxySchemeDigest = 2;
inline constexpr uint32_t kProxySchemeNtlm = 4;
inline constexpr uint32_t kProxySchemeNegotiate = 8;

// Reads a raw header block (lines ended by CR LF or LF); false when it holds
// no status line with a code.
[[nodiscard]] bool parseResponseHeaders(std::string_view raw, ResponseHeaders& headers);

// Failure kinds after a failed request.
namespace httpfailure {
inline constexpr int32_t kNone = 0;  // a step failed without an error number
inline constexpr int32_t kInvalidUrl = 1;
inline constexpr int32_t kNameNotResolved = 2;
inline constexpr int32_t kConnectionError = 3;
inline constexpr int32_t kCannotConnect = 4;
inline constexpr int32_t kTimedOut = 5;
inline constexpr int32_t kOtherError = 6;
inline constexpr int32_t kStatus400 = 7;
inline constexpr int32_t kStatus404 = 8;
inline constexpr int32_t kStatus403 = 9;
inline constexpr int32_t kStatus407 = 10;
inline constexpr int32_t kOtherStatus = 11;
}  // namespace httpfailure

// The largest body kept, encoded or decoded.
inline constexpr size_t kMaxResponseBytes = size_t{1} << 30;

class WinHttpHelper {
 public:
  // Once per process before the first helper; later calls do nothing.
  static void initializeModule();

  // Throws WinHttpError "WinHttpHelper not initialized" before initializeModule.
  WinHttpHelper();
  // Cancels a running request and waits for its worker.
  ~WinHttpHelper();
  WinHttpHelper(const WinHttpHelper&) = delete;
  WinHttpHelper& operator=(const WinHttpHelper&) = delete;

  // One request. True when the response is complete and its status is 200;
  // with noWait, true once the request runs (the owner then watches
  // isComplete and keeps the helper alive). A proxy name, once given, stays
  // for later requests that pass none (null). Proxy credentials are used
  // only after the proxy asks for them. timeoutSeconds below 1: no limit on
  // the wait for answer bytes.
  [[nodiscard]] bool get(const char* agent, const char* url, bool useSystemProxy, const char* proxyName,
                         const char* proxyUser, const char* proxyPassword, WinHttpHelperCallback* callback,
                         bool noWait, int32_t timeoutSeconds, bool allowCache, bool keepConnection,
                         bool acceptApplication, bool acceptGzip);
  // The same with the method POST; the body is sent with its terminating
  // zero byte.
  [[nodiscard]] bool post(const char* agent, const char* url, const char* body, bool useSystemProxy,
                          const char* proxyName, const char* proxyUser, const char* proxyPassword,
                          WinHttpHelperCallback* callback, bool noWait, int32_t timeoutSeconds, bool allowCache,
                          bool keepConnection, bool acceptApplication, bool acceptGzip);

  // Extra header lines ("Name: value" CR LF each) for the next request only,
  // replacing a header of the same name; null clears them.
  void setCustomHeader(const char* text);

  bool isComplete() const;
  // The response's Content-Length once its headers arrived, else 0.
  uint32_t contentLength() const;
  // The body's size once complete, else 0.
  size_t responseSize() const;
  // Once complete, the first min(size, capacity) bytes; nothing before.
  void copyResponse(char* buffer, size_t capacity) const;
  // The next line of the body (without its line feed and a carriage return
  // before it), cut to capacity - 1 characters and zero-terminated; false
  // before completion or at the end.
  [[nodiscard]] bool readLine(char* buffer, size_t capacity, size_t& length);
  // Writes the body to the file, replacing it whole (written beside it and
  // renamed over it); false before completion or when it cannot be written.
  [[nodiscard]] bool saveResponse(const std::string& path) const;

  // The proxy the environment names for the URL (http_proxy or https_proxy
  // by its scheme) and the hosts that bypass it (no_proxy); each empty when
  // none is named.
  static void detectProxy(const char* url, std::string& proxy, std::string& bypass);

  // The largest body this helper keeps, encoded or decoded: kMaxResponseBytes.
  size_t bodyLimit() const;
  // A test seam, not for the product: a lower limit for this helper's
  // requests, so that a test sees a body refused at the limit without a
  // gigabyte sent or decoded.
  void setBodyLimitForTest(size_t bytes);

  // The kind of the last failure (httpfailure), reset by every request.
  int32_t errorKind() const;
  // The last status text (at most 1000 characters): the failure text, or
  // after a status line its reason phrase.
  std::string statusText() const;
  int32_t statusCode() const;

 private:
  struct Request;
  struct Transfer;

  bool request(bool isPost, const char* agent, const char* url, const char* body, bool useSystemProxy,
               const char* proxyName, const char* proxyUser, const char* proxyPassword,
               WinHttpHelperCallback* callback, bool noWait, int32_t timeoutSeconds, bool allowCache,
               bool keepConnection, bool acceptApplication, bool acceptGzip);
  void run(std::shared_ptr<Request> request);
  void joinWorker();
  void finishWaiting(bool keepConnection);

  // The transfer library's callbacks and what they do for the helper.
  static size_t onHeaderLine(char* data, size_t size, size_t count, void* user);
  static size_t onBodyBytes(char* data, size_t size, size_t count, void* user);
  static int onProgress(void* user, int64_t downTotal, int64_t downNow, int64_t upTotal, int64_t upNow);
  void headerLine(Transfer& t, std::string_view line);
  [[nodiscard]] bool bodyBytes(Transfer& t, const char* data, size_t n);
  [[nodiscard]] bool progress(Transfer& t, int64_t downNow, int64_t upTotal, int64_t upNow);
  void reportSent(Transfer& t);

  // Failure texts: the error text of the number, then the step's text.
  void reportFailure(std::string_view text, int32_t errorNumber);
  void message(const char* text);
  void setStatusText(std::string text);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};

  // Guarded by mutex_.
  bool complete_ = false;
  bool failed_ = false;
  bool headersReceived_ = false;
  int32_t errorKind_ = 0;
  std::string statusText_;
  ResponseHeaders headers_;
  std::vector<char> body_;
  size_t readPosition_ = 0;
  size_t bodyLimit_ = kMaxResponseBytes;

  WinHttpHelperCallback* callback_ = nullptr;
  std::string proxyName_;
  std::string customHeader_;
  std::string previousHost_;
  // The transfer handle kept between requests to the same host.
  void* handle_ = nullptr;
};

}  // namespace tamrix::platform::net
