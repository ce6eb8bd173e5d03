/*
 * Performs HTTP GET and POST requests on a worker thread, one at a time per object, and keeps the
 * whole answer in memory. request() ends an earlier worker, resets the results, copies the
 * arguments into a Request and starts run(), then either returns or waits while asking the
 * callback about cancelling. run() drives libcurl, whose callbacks pass header lines, body bytes
 * and progress back to the object. Results are shared under mutex_, and the caller's callback is
 * called without it, so it may use the getters. initializeModule() must have run before an object
 * is made.
 */
#include "platform/net/win_http_helper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "platform/net/curl_library.h"
#include "platform/net/gzip_memory_decoder.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"

namespace tamrix::platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// The error numbers by which failures are told apart.
constexpr int32_t kErrorTimedOut = 12002;
constexpr int32_t kErrorInvalidUrl = 12005;
constexpr int32_t kErrorNameNotResolved = 12007;
constexpr int32_t kErrorCannotConnect = 12029;
constexpr int32_t kErrorConnection = 12030;

constexpr size_t kGrowthStep = 512000;
constexpr size_t kStatusTextLimit = 1000;
constexpr int64_t kConnectMs = 60000;
constexpr int64_t kSendMs = 30000;

std::once_flag& moduleOnce() {
  static std::once_flag once;
  return once;
}
std::atomic<bool>& moduleReady() {
  static std::atomic<bool> ready{false};
  return ready;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (textchars::asciiLowerByte(x) != textchars::asciiLowerByte(y)) return false;
  }
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && equalsNoCase(text.substr(0, start.size()), start);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

int32_t errorKindOfNumber(int32_t number) {
  switch (number) {
    case 0: return httpfailure::kNone;
    case kErrorInvalidUrl: return httpfailure::kInvalidUrl;
    case kErrorNameNotResolved: return httpfailure::kNameNotResolved;
    case kErrorConnection: return httpfailure::kConnectionError;
    case kErrorCannotConnect: return httpfailure::kCannotConnect;
    case kErrorTimedOut: return httpfailure::kTimedOut;
    default: return httpfailure::kOtherError;
  }
}

int32_t errorKindOfStatus(int32_t status) {
  switch (status) {
    case 200: return httpfailure::kNone;
    case 400: return httpfailure::kStatus400;
    case 404: return httpfailure::kStatus404;
    case 403: return httpfailure::kStatus403;
    case 407: return httpfailure::kStatus407;
    default: return httpfailure::kOtherStatus;
  }
}

std::string errorTextOfNumber(int32_t number) {
  switch (number) {
    case kErrorTimedOut: return "Request timed out.";
    case kErrorInvalidUrl: return "Invalid URL";
    case kErrorNameNotResolved: return "Name could not be resolved.";
    case kErrorCannotConnect: return "Cannot connect.";
    case kErrorConnection: return "Connection error.";
    // A number without a text of its own is shown as it is: a failed certificate check, 60 in
    // libcurl, reads "WinHTTP returned error number: 60".
    default: return "WinHTTP returned error number: " + std::to_string(number);
  }
}

// The transfer library's results as the failures the callers tell apart;
// any other result keeps its own number.
int32_t errorNumberOfResult(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kErrorTimedOut;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrorInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrorCannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return kErrorConnection;
    // libcurl's codes are far below 12000, so they cannot be mistaken for the numbers above;
    // errorKindOfNumber() gives them kOtherError.
    default: return static_cast<int32_t>(code);
  }
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The scheme we take for a proxy's challenge: the strongest it offers that
// the transfer library can answer.
unsigned long chosenProxyScheme(uint32_t offered) {  // NOLINT(runtime/int): the library's type
  // Negotiate and NTLM count just when this build of libcurl has them, so an offer of NTLM and
  // Basic falls to Basic without NTLM support. CURLAUTH_NONE tells run() to leave the 407 as the
  // final answer.
  const curl_version_info_data* info = curlLibrary().version_info(CURLVERSION_NOW);
  const bool spnego = info != nullptr && (info->features & CURL_VERSION_SPNEGO) != 0;
  const bool ntlm = info != nullptr && (info->features & CURL_VERSION_NTLM) != 0;
  if ((offered & kProxySchemeNegotiate) != 0 && spnego) return CURLAUTH_NEGOTIATE;
  if ((offered & kProxySchemeNtlm) != 0 && ntlm) return CURLAUTH_NTLM;
  if ((offered & kProxySchemeDigest) != 0) return CURLAUTH_DIGEST;
  if ((offered & kProxySchemeBasic) != 0) return CURLAUTH_BASIC;
  return CURLAUTH_NONE;
}

// Owns the list until run() returns, since libcurl reads it during easy_perform and keeps no copy.
// A failed append leaves the old list valid, so list goes on pointing at it and the destructor
// still frees it.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curlLibrary().slist_free_all(list); }
  [[nodiscard]] bool add(const std::string& line) {
    curl_slist* grown = curlLibrary().slist_append(list, line.c_str());
    if (grown == nullptr) return false;
    list = grown;
    return true;
  }
};

// One header line of ours or of the caller: "Name: value", no control
// characters (a line break inside would start a header nobody asked for).
bool isHeaderLine(std::string_view line) {
  const size_t colon = line.find(':');
  // "X-Id: 7" passes; ": 7" and "X-Id" fail here for want of a name or a colon, and "X-Id : 7"
  // fails below for the blank before the colon.
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    if (i < colon && (c == ' ' || c == '\t')) return false;
  }
  return true;
}

std::string headerName(std::string_view line) { return std::string(line.substr(0, line.find(':'))); }

}  // namespace

// Parses one block of header lines, status line first. False means no usable status: no lines, no
// blank after the version, a code that is not one to three digits, or a code of 0. headers may
// then be partly filled.
bool parseResponseHeaders(std::string_view raw, ResponseHeaders& headers) {
  headers = ResponseHeaders{};
  bool first = true;
  bool lengthSeen = false;
  while (!raw.empty()) {
    const size_t end = raw.find('\n');
    std::string_view line = raw.substr(0, end);
    raw = end == std::string_view::npos ? std::string_view() : raw.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (first) {
      first = false;
      headers.statusLine = std::string(line.substr(0, 999));
      // "HTTP/1.1 407 Auth" has blanks at 8 and 12, so the code is the 3 characters from 9 and the
      // reason starts at 13. Without a second blank the code runs to the end of the line and the
      // reason stays empty.
      const size_t blank = line.find(' ');
      if (blank == std::string_view::npos) return false;
      const size_t second = line.find(' ', blank + 1);
      const std::string_view code =
          line.substr(blank + 1, second == std::string_view::npos ? std::string_view::npos : second - blank - 1);
      if (code.empty() || code.size() > 3) return false;
      int32_t value = 0;
      for (const char c : code) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
      }
      headers.statusCode = value;
      if (second != std::string_view::npos) headers.reason = std::string(line.substr(second + 1, 999));
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trimmed(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    // Just the first Content-Length counts, even when its value is malformed.
    if (!lengthSeen && equalsNoCase(name, "Content-Length")) {
      lengthSeen = true;
      uint64_t n = 0;
      bool digits = !value.empty();
      for (const char c : value) {
        // The test against 32 bits comes before the multiplication, so n cannot overflow 64 bits:
        // 4294967296 is read whole and refused below, and one more digit stops the loop.
        // 4294967295 is the greatest length kept; a refused one leaves contentLength at its
        // initial value.
        if (c < '0' || c > '9' || n > 0xFFFFFFFFull) {
          digits = false;
          break;
        }
        n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      if (digits && n <= 0xFFFFFFFFull) headers.contentLength = static_cast<uint32_t>(n);
    } else if (equalsNoCase(name, "Proxy-Authenticate")) {
      // A value counts for the scheme it starts with. Repeated headers add their bits, so a proxy
      // that sends NTLM and Basic on two lines sets both.
      if (startsWithNoCase(value, "Negotiate")) headers.proxySchemes |= kProxySchemeNegotiate;
      else if (startsWithNoCase(value, "NTLM")) headers.proxySchemes |= kProxySchemeNtlm;
      else if (startsWithNoCase(value, "Digest")) headers.proxySchemes |= kProxySchemeDigest;
      else if (startsWithNoCase(value, "Basic")) headers.proxySchemes |= kProxySchemeBasic;
    }
  }
  return !first && headers.statusCode > 0;
}

// What one request was asked, copied so that the worker owns it.
struct WinHttpHelper::Request {
  bool isPost = false;
  std::string agent;
  std::string url;
  std::string host;
  std::string path;
  bool secure = false;
  std::string body;
  bool useSystemProxy = false;
  std::string proxyName;
  std::string proxyUser;
  std::string proxyPassword;
  int32_t timeoutSeconds = 0;
  bool allowCache = false;
  bool acceptApplication = false;
  bool acceptGzip = false;
  bool newConnection = false;
  std::string customHeader;
};

// The state of one transfer that the library's callbacks share with the
// worker.
struct WinHttpHelper::Transfer {
  WinHttpHelper* helper = nullptr;
  const Request* request = nullptr;
  std::string rawHeaders;
  bool sentReported = false;
  // Set by bodyBytes() once it has reported a failure, so that run() does not report the write
  // error that libcurl returns for it.
  bool failureReported = false;
  // Set by progress(), so that run() can tell its own abort from an error of the transfer.
  bool timedOut = false;
  // Moved on by each header line, piece of body and change of the counters; the idle limits in
  // progress() count from here.
  Clock::time_point lastActivity = Clock::now();
  bool connected = false;
  curl_off_t lastUp = 0;
  curl_off_t lastDown = 0;
  char errorText[CURL_ERROR_SIZE] = {};
};

void WinHttpHelper::initializeModule() {
  // moduleReady is set after curlLibrary() has returned; if that throws, call_once lets a later
  // call try again.
  std::call_once(moduleOnce(), [] {
    (void)curlLibrary();
    moduleReady() = true;
  });
}

WinHttpHelper::WinHttpHelper() {
  if (!moduleReady()) throw WinHttpError("WinHttpHelper not initialized");
}

WinHttpHelper::~WinHttpHelper() {
  // The order matters: the worker uses handle_ and this object until it is joined. Cancelling
  // first makes progress() abort a running transfer, so the join does not wait for the whole
  // answer.
  cancel_ = true;
  joinWorker();
  if (handle_ != nullptr) curlLibrary().easy_cleanup(static_cast<CURL*>(handle_));
}

void WinHttpHelper::joinWorker() {
  if (worker_.joinable()) worker_.join();
}

void WinHttpHelper::message(const char* text) {
  WinHttpHelperCallback* callback = callback_;
  if (callback == nullptr) return;
  // An exception from the callback stops here: out of the worker's thread function it would end
  // the program, and message() is also reached from inside libcurl's C code.
  try {
    callback->onMessage(text);
  } catch (...) {
  }
}

void WinHttpHelper::setStatusText(std::string text) {
  if (text.size() > kStatusTextLimit) text.resize(kStatusTextLimit);
  std::lock_guard lock(mutex_);
  statusText_ = std::move(text);
}

void WinHttpHelper::reportFailure(std::string_view text, int32_t errorNumber) {
  std::string message;
  // With a number, the text follows the number's own message as detail after an empty line: 12029
  // and "x" give "Cannot connect.", an empty line and "x". With 0 the text stands alone.
  if (errorNumber != 0) {
    message = errorTextOfNumber(errorNumber);
    if (!text.empty()) message += "\n\n" + std::string(text);
  } else {
    message = std::string(text);
  }
  {
    std::lock_guard lock(mutex_);
    failed_ = true;
    errorKind_ = errorKindOfNumber(errorNumber);
  }
  if (message.empty()) return;
  setStatusText(message);
  WinHttpHelperCallback* callback = callback_;
  if (callback == nullptr) return;
  try {
    callback->onError(message.c_str());
  } catch (...) {
  }
  try {
    callback->onMessage(message.c_str());
  } catch (...) {
  }
}

bool WinHttpHelper::get(const char* agent, const char* url, bool useSystemProxy, const char* proxyName,
                        const char* proxyUser, const char* proxyPassword, WinHttpHelperCallback* callback,
                        bool noWait, int32_t timeoutSeconds, bool allowCache, bool keepConnection,
                        bool acceptApplication, bool acceptGzip) {
  return request(false, agent, url, nullptr, useSystemProxy, proxyName, proxyUser, proxyPassword, callback,
                 noWait, timeoutSeconds, allowCache, keepConnection, acceptApplication, acceptGzip);
}

bool WinHttpHelper::post(const char* agent, const char* url, const char* body, bool useSystemProxy,
                         const char* proxyName, const char* proxyUser, const char* proxyPassword,
                         WinHttpHelperCallback* callback, bool noWait, int32_t timeoutSeconds, bool allowCache,
                         bool keepConnection, bool acceptApplication, bool acceptGzip) {
  return request(true, agent, url, body == nullptr ? "" : body, useSystemProxy, proxyName, proxyUser,
                 proxyPassword, callback, noWait, timeoutSeconds, allowCache, keepConnection, acceptApplication,
                 acceptGzip);
}

void WinHttpHelper::setCustomHeader(const char* text) { customHeader_ = text == nullptr ? "" : text; }

bool WinHttpHelper::request(bool isPost, const char* agent, const char* url, const char* body,
                            bool useSystemProxy, const char* proxyName, const char* proxyUser,
                            const char* proxyPassword, WinHttpHelperCallback* callback, bool noWait,
                            int32_t timeoutSeconds, bool allowCache, bool keepConnection, bool acceptApplication,
                            bool acceptGzip) {
  // One request at a time: one left running without waiting ends here.
  cancel_ = true;
  // cancel_ may be cleared just after the join, or the old worker could miss it and run on. The
  // results are reset after the join too, since that worker may still write them.
  joinWorker();
  cancel_ = false;
  {
    std::lock_guard lock(mutex_);
    complete_ = failed_ = headersReceived_ = false;
    errorKind_ = httpfailure::kNone;
    statusText_.clear();
    headers_ = ResponseHeaders{};
    body_.clear();
    body_.shrink_to_fit();
    readPosition_ = 0;
  }
  // Without waiting, the worker uses this pointer until it has ended, so the callback object must
  // outlive the request.
  callback_ = callback;
  // A null proxyName keeps the name from an earlier request, and an empty string removes it; user
  // and password are not carried over.
  if (proxyName != nullptr) proxyName_ = proxyName;

  auto req = std::make_shared<Request>();
  req->isPost = isPost;
  req->agent = agent == nullptr ? "" : agent;
  req->url = url == nullptr ? "" : url;
  req->body = body == nullptr ? "" : body;
  req->useSystemProxy = useSystemProxy;
  req->proxyName = proxyName_;
  req->proxyUser = proxyUser == nullptr ? "" : proxyUser;
  req->proxyPassword = proxyPassword == nullptr ? "" : proxyPassword;
  req->timeoutSeconds = timeoutSeconds;
  req->allowCache = allowCache;
  req->acceptApplication = acceptApplication;
  req->acceptGzip = acceptGzip;
  // Holds for one request: it is taken over here, so it is used up even when the URL below is
  // refused. A moved-from string has unspecified contents, hence the clear().
  req->customHeader = std::move(customHeader_);
  customHeader_.clear();

  // Only web addresses: anything else the library could reach (files, mail)
  // is no URL here.
  bool parsed = false;
  if (CURLU* u = curlLibrary().url()) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* path = nullptr;
    // No flag asks for guessing, so a text with no scheme, such as "example.org/a", is refused.
    // The pointers start null because a failed call skips the ones after it, and free() below gets
    // all three.
    if (curlLibrary().url_set(u, CURLUPART_URL, req->url.c_str(), 0) == CURLUE_OK &&
        curlLibrary().url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curlLibrary().url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curlLibrary().url_get(u, CURLUPART_PATH, &path, 0) == CURLUE_OK) {
      const std::string_view s(scheme);
      if (equalsNoCase(s, "http") || equalsNoCase(s, "https")) {
        parsed = true;
        req->secure = equalsNoCase(s, "https");
        req->host = host;
        req->path = path;
      }
    }
    curlLibrary().free(scheme);
    curlLibrary().free(host);
    curlLibrary().free(path);
    curlLibrary().url_cleanup(u);
  }
  if (!parsed) {
    reportFailure("Could not parse the URL.", kErrorInvalidUrl);
    callback_ = nullptr;
    return false;
  }

  // A handle is kept for another request to the same host so that its open connection can be used
  // again; a different host, or no handle kept, gets a new one.
  const bool sameHost = handle_ != nullptr && equalsNoCase(previousHost_, req->host);
  if (!sameHost) {
    if (handle_ != nullptr) curlLibrary().easy_cleanup(static_cast<CURL*>(handle_));
    handle_ = nullptr;
    previousHost_ = req->host;
    message("Creating HTTP session...");
    handle_ = curlLibrary().easy_init();
    if (handle_ == nullptr) {
      reportFailure("Could not get session handle.", 0);
      callback_ = nullptr;
      return false;
    }
    req->newConnection = true;
  }

  // Set before the thread starts; otherwise the wait below could find it false and take the
  // request for finished.
  running_ = true;
  worker_ = std::thread([this, req] { run(req); });
  if (noWait) return true;

  bool cancelled = false;
  {
    std::unique_lock lock(mutex_);
    while (running_) {
      // Wakes about every 100 ms to ask the callback about cancelling, and earlier when the worker
      // signals its end.
      if (changed_.wait_for(lock, std::chrono::milliseconds(100), [this] { return !running_.load(); })) break;
      if (complete_ || failed_ || callback == nullptr) continue;
      // Unlocked during the call, so the callback may use the getters and the worker can go on
      // storing data.
      lock.unlock();
      bool stop = false;
      try {
        stop = callback->cancelRequested();
      } catch (...) {
      }
      lock.lock();
      if (stop) {
        cancelled = true;
        break;
      }
    }
  }
  if (cancelled) {
    // The worker must have ended before the failure is reported, as it could otherwise still write
    // the same results.
    cancel_ = true;
    joinWorker();
    reportFailure("User cancelled operation.", 0);
  }
  joinWorker();
  finishWaiting(keepConnection);
  std::lock_guard lock(mutex_);
  // A finished answer with another status, such as 404, gives false as well; statusCode() and
  // errorKind() tell it from a failed transfer.
  return !cancelled && complete_ && headers_.statusCode == 200;
}

void WinHttpHelper::finishWaiting(bool keepConnection) {
  callback_ = nullptr;
  if (keepConnection) return;
  if (handle_ != nullptr) curlLibrary().easy_cleanup(static_cast<CURL*>(handle_));
  handle_ = nullptr;
  previousHost_.clear();
}

// Body of the worker thread. Prepares proxy and headers once, then makes one pass, or a second
// with proxy credentials after a 407. Each way out has to clear running_, or request() would wait
// for ever; the signal on changed_ just spares it the rest of its 100 ms.
void WinHttpHelper::run(std::shared_ptr<Request> req) {
  CURL* curl = static_cast<CURL*>(handle_);
  bool withCredentials = false;
  unsigned long scheme = CURLAUTH_NONE;  // NOLINT(runtime/int): the library's type
  std::string proxy;
  std::string bypass;
  // A proxy named by the caller wins over the environment, and bypass then stays empty. The choice
  // is made once, from the scheme of the first URL, and holds for redirects too.
  if (req->proxyName.empty() && req->useSystemProxy) detectProxy(req->url.c_str(), proxy, bypass);
  if (!req->proxyName.empty()) proxy = req->proxyName;

  HeaderList headers;
  std::vector<std::string> lines;
  {
    std::string accept = "Accept: text/*";
    if (req->acceptGzip) accept += ", application/gzip";
    if (req->acceptApplication) accept += ", application/*";
    lines.push_back(accept);
    if (req->acceptGzip) lines.emplace_back("Accept-Encoding: gzip");
    if (!req->allowCache) {
      lines.emplace_back("Cache-Control: no-cache");
      lines.emplace_back("Pragma: no-cache");
    }
    // The library's own wait for a go-ahead would only slow the posts down.
    lines.emplace_back("Expect:");
  }
  if (!req->customHeader.empty()) {
    std::string_view rest(req->customHeader);
    bool good = true;
    while (!rest.empty() && good) {
      const size_t end = rest.find("\r\n");
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
      if (line.empty()) continue;
      if (!isHeaderLine(line)) {
        good = false;
        break;
      }
      const std::string name = headerName(line);
      // A caller's line replaces the line of the same name, ours or an earlier one of its own:
      // "accept: application/json" removes the Accept line made above. "Expect:" can be replaced
      // in the same way.
      std::erase_if(lines, [&](const std::string& l) { return equalsNoCase(headerName(l), name); });
      lines.emplace_back(line);
    }
    if (!good) {
      reportFailure("Could not set the custom header.", 0);
      running_ = false;
      // Taken after running_ is cleared, so that the waiter cannot check running_ and fall asleep
      // between the change and the signal.
      std::lock_guard lock(mutex_);
      changed_.notify_all();
      return;
    }
  }
  for (const std::string& line : lines) {
    if (!headers.add(line)) {
      reportFailure("Could not set the custom header.", 0);
      running_ = false;
      std::lock_guard lock(mutex_);
      changed_.notify_all();
      return;
    }
  }

  if (req->newConnection) message(("Connecting to " + req->host + "...").c_str());

  // A second pass comes just through the continue after a 407; the other ways break out, so the
  // credentials are tried once.
  for (int pass = 0; pass < 2; ++pass) {
    Transfer t;
    t.helper = this;
    t.request = req.get();
    // Clears the options of the pass or request before but keeps open connections, so all options
    // have to be set again below.
    curlLibrary().easy_reset(curl);
    curlLibrary().easy_setopt(curl, CURLOPT_URL, req->url.c_str());
    curlLibrary().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never takes an https request to plain http.
    curlLibrary().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, req->secure ? "https" : "http,https");
    curlLibrary().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curlLibrary().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curlLibrary().easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));  // NOLINT
    curlLibrary().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curlLibrary().easy_setopt(curl, CURLOPT_USERAGENT, req->agent.c_str());
    curlLibrary().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectMs));  // NOLINT
    curlLibrary().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curlLibrary().easy_setopt(curl, CURLOPT_ERRORBUFFER, t.errorText);
    // Our own decoder reads gzip bodies; the library hands them over as sent.
    curlLibrary().easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // An empty proxy keeps the library from reading the environment itself.
    curlLibrary().easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    if (!bypass.empty()) curlLibrary().easy_setopt(curl, CURLOPT_NOPROXY, bypass.c_str());
    if (withCredentials) {
      message("Setting proxy server credentials...");
      curlLibrary().easy_setopt(curl, CURLOPT_PROXYAUTH, scheme);
      if (!req->proxyUser.empty()) curlLibrary().easy_setopt(curl, CURLOPT_PROXYUSERNAME, req->proxyUser.c_str());
      if (!req->proxyPassword.empty())
        curlLibrary().easy_setopt(curl, CURLOPT_PROXYPASSWORD, req->proxyPassword.c_str());
    }
    if (req->isPost) {
      curlLibrary().easy_setopt(curl, CURLOPT_POST, 1L);
      curlLibrary().easy_setopt(curl, CURLOPT_POSTFIELDS, req->body.c_str());
      curlLibrary().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->body.size() + 1));
    }
    curlLibrary().easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curlLibrary().easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curlLibrary().easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBodyBytes);
    curlLibrary().easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curlLibrary().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curlLibrary().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curlLibrary().easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    // The query is left out: it may carry a key.
    message(("Requesting " + req->host + req->path + "...").c_str());
    const CURLcode result = curlLibrary().easy_perform(curl);

    // Cancel and time-out come before the result, because both abort from progress() and would
    // otherwise be reported as transfer errors. A cancel gets no report here; request() gives it
    // when its own wait was cancelled.
    if (cancel_) {
      std::lock_guard lock(mutex_);
      failed_ = true;
      break;
    }
    if (t.timedOut) {
      reportFailure("", kErrorTimedOut);
      break;
    }
    if (result != CURLE_OK) {
      if (!t.failureReported) {
        const int32_t number = errorNumberOfResult(result);
        // Errors with a kind of their own have a full text already; just the rest get libcurl's
        // detail, from the error buffer if something was written there.
        const std::string detail =
            errorKindOfNumber(number) == httpfailure::kOtherError
                ? std::string(t.errorText[0] != '\0' ? t.errorText : curlLibrary().easy_strerror(result))
                : std::string();
        reportFailure(detail, number);
      }
      break;
    }
    ResponseHeaders last;
    {
      std::lock_guard lock(mutex_);
      last = headers_;
    }
    // The challenge may have left its page in body_, so the results are emptied before the second
    // pass. A 407 in pass 1, or with no scheme we can answer, goes on below as the final answer
    // and ends with kStatus407.
    if (last.statusCode == 407 && pass == 0) {
      scheme = chosenProxyScheme(last.proxySchemes);
      if (scheme != CURLAUTH_NONE) {
        withCredentials = true;
        std::lock_guard lock(mutex_);
        headers_ = ResponseHeaders{};
        statusText_.clear();
        headersReceived_ = failed_ = complete_ = false;
        body_.clear();
        continue;
      }
    }
    message("Read complete.");
    bool tooLarge = false;
    {
      std::lock_guard lock(mutex_);
      const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(body_.data()), body_.size());
      // The body's bytes decide, not acceptGzip or a header, so a gzip file fetched for its own
      // sake is unpacked too. Afterwards responseSize() counts the unpacked bytes, while
      // contentLength() still gives the server's number.
      if (GzipMemoryDecoder::looksLikeGzip(bytes)) {
        std::vector<char> decoded;
        GzipMemoryDecoder decoder;
        try {
          if (decoder.decode(bytes, decoded, bodyLimit_) == GzipMemoryDecoder::Outcome::kTooLarge)
            tooLarge = true;
          else
            body_ = std::move(decoded);
        } catch (const std::bad_alloc&) {
          tooLarge = true;
        }
      }
      readPosition_ = 0;
    }
    if (tooLarge) {
      {
        std::lock_guard lock(mutex_);
        body_.clear();
        body_.shrink_to_fit();
      }
      reportFailure("Could not allocate enough memory to store response.", 0);
      break;
    }
    {
      std::lock_guard lock(mutex_);
      // Set after decoding: from here readLine(), copyResponse() and responseSize() give out the
      // body, which then stays unchanged until the next request.
      complete_ = true;
      errorKind_ = errorKindOfStatus(headers_.statusCode);
    }
    if (WinHttpHelperCallback* callback = callback_) {
      try {
        callback->onComplete();
      } catch (...) {
      }
    }
    break;
  }
  std::lock_guard lock(mutex_);
  running_ = false;
  changed_.notify_all();
}

size_t WinHttpHelper::onHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.helper->headerLine(t, std::string_view(data, n));
  return n;
}

size_t WinHttpHelper::onBodyBytes(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  return t.helper->bodyBytes(t, data, n) ? n : 0;
}

int WinHttpHelper::onProgress(void* user, int64_t, int64_t downNow, int64_t upTotal, int64_t upNow) {
  auto& t = *static_cast<Transfer*>(user);
  // The sense turns round: progress() gives true to go on, while libcurl goes on at 0.
  return t.helper->progress(t, downNow, upTotal, upNow) ? 0 : 1;
}

void WinHttpHelper::reportSent(Transfer& t) {
  if (t.sentReported) return;
  t.sentReported = true;
  message("Request sent, waiting for response...");
}

void WinHttpHelper::headerLine(Transfer& t, std::string_view line) {
  t.lastActivity = Clock::now();
  // Each response, interim answers and redirects included, starts with its own status line, so the
  // lines gathered for the one before are dropped. The empty line ends the block, and the block is
  // judged then.
  if (line.starts_with("HTTP/")) {
    t.rawHeaders.assign(line);
    return;
  }
  t.rawHeaders.append(line);
  if (line != "\r\n" && line != "\n") return;
  ResponseHeaders h;
  if (!parseResponseHeaders(t.rawHeaders, h)) return;
  // Interim answers and redirects that the library follows are not the answer.
  if (h.statusCode < 200) return;
  // A 3xx with a Location will be followed, so nothing of it is stored or reported. Without a
  // Location, or with 304, it is treated as the answer.
  if (h.statusCode >= 300 && h.statusCode < 400 && h.statusCode != 304) {
    for (std::string_view rest(t.rawHeaders); !rest.empty();) {
      const size_t end = rest.find('\n');
      if (startsWithNoCase(trimmed(rest.substr(0, end)), "Location:")) return;
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  reportSent(t);
  // A 407 is stored so that run() can read its schemes, but headersReceived_ stays false and
  // onHeaders is not called, as a second pass may follow.
  const bool challenge = h.statusCode == 407;
  if (!challenge) message("Response received, reading data...");
  {
    std::lock_guard lock(mutex_);
    headers_ = h;
    statusText_ = h.reason.substr(0, kStatusTextLimit);
    if (challenge) return;
    headersReceived_ = true;
    // One step at most ahead of the bytes: a server's word on the length
    // must not make us reserve what never comes.
    try {
      body_.reserve(std::min<size_t>(h.contentLength, kGrowthStep));
    } catch (const std::bad_alloc&) {
    }
  }
  if (WinHttpHelperCallback* callback = callback_) {
    try {
      callback->onHeaders(h.contentLength);
    } catch (...) {
    }
  }
}

bool WinHttpHelper::bodyBytes(Transfer& t, const char* data, size_t n) {
  t.lastActivity = Clock::now();
  reportSent(t);
  size_t size = 0;
  const char* failure = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Checked before the bytes are stored and against what has really come, whatever
    // Content-Length said, so receiving cannot take body_ past bodyLimit_.
    if (body_.size() + n > bodyLimit_) {
      failure = "Could not allocate enough memory to store response.";
    } else {
      if (body_.size() + n > body_.capacity()) {
        // Grows by at least a step and at least doubles, so that a long body
        // is not copied once for every step it passes.
        const size_t capacity =
            std::min(bodyLimit_,
                     std::max(body_.size() + n, body_.capacity() + std::max(kGrowthStep, body_.capacity())));
        // With room for 512000 bytes and 512100 needed, capacity becomes 1024000, and the next
        // time 2048000, cut off at bodyLimit_. The limit test above makes sure that even the cut
        // value holds the old bytes and the new.
        try {
          body_.reserve(capacity);
        } catch (const std::bad_alloc&) {
          failure = body_.capacity() == 0 ? "Could not allocate enough memory to store initial response."
                                          : "Could not allocate enough memory to store response.";
        }
      }
      // Room has been reserved, so this does not allocate and no bad_alloc passes into libcurl.
      if (failure == nullptr) body_.insert(body_.end(), data, data + n);
    }
    size = body_.size();
  }
  if (failure != nullptr) {
    t.failureReported = true;
    reportFailure(failure, 0);
    return false;
  }
  if (WinHttpHelperCallback* callback = callback_) {
    try {
      callback->onData(size);
    } catch (...) {
    }
  }
  return true;
}

bool WinHttpHelper::progress(Transfer& t, int64_t downNow, int64_t upTotal, int64_t upNow) {
  if (cancel_) return false;
  const Clock::time_point now = Clock::now();
  if (!t.connected) {
    curl_off_t connectTime = 0;
    if (curlLibrary().easy_getinfo(static_cast<CURL*>(handle_), CURLINFO_CONNECT_TIME_T, &connectTime) != CURLE_OK ||
        connectTime <= 0)
      return true;  // the connect time-out of the library applies
    t.connected = true;
    // The idle time starts at the connection, so a slow connect is not counted against the answer.
    t.lastActivity = now;
  }
  if (downNow != t.lastDown || upNow != t.lastUp) {
    t.lastDown = downNow;
    t.lastUp = upNow;
    t.lastActivity = now;
  }
  // An upload still under way gets 30 s without movement; otherwise timeoutSeconds applies, so 5
  // gives 5000 ms and a value below 1 gives no limit. Both measure the pause since lastActivity,
  // not the whole time, so a slow but steady answer goes on.
  const bool sending = upTotal > 0 && upNow < upTotal;
  if (!sending) reportSent(t);
  const int64_t limitMs = sending ? kSendMs
                                  : (t.request->timeoutSeconds >= 1 ? int64_t{t.request->timeoutSeconds} * 1000 : 0);
  if (limitMs == 0) return true;
  const int64_t idleMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - t.lastActivity).count();
  if (idleMs > limitMs) {
    t.timedOut = true;
    return false;
  }
  return true;
}

bool WinHttpHelper::isComplete() const {
  std::lock_guard lock(mutex_);
  return complete_;
}

uint32_t WinHttpHelper::contentLength() const {
  std::lock_guard lock(mutex_);
  return headersReceived_ ? headers_.contentLength : 0;
}

size_t WinHttpHelper::responseSize() const {
  std::lock_guard lock(mutex_);
  return complete_ ? body_.size() : 0;
}

void WinHttpHelper::copyResponse(char* buffer, size_t capacity) const {
  std::lock_guard lock(mutex_);
  // Copies at most capacity bytes and adds no closing NUL; responseSize() tells the length.
  const size_t n = std::min(capacity, body_.size());
  if (!complete_ || buffer == nullptr || n == 0) return;
  std::memcpy(buffer, body_.data(), n);
}

bool WinHttpHelper::readLine(char* buffer, size_t capacity, size_t& length) {
  std::lock_guard lock(mutex_);
  length = 0;
  if (!complete_ || readPosition_ >= body_.size() || buffer == nullptr || capacity == 0) return false;
  const char* begin = body_.data() + readPosition_;
  const char* end = body_.data() + body_.size();
  const char* feed = std::find(begin, end, '\n');
  // Keeps a byte for the NUL. A longer line is cut and its rest skipped: capacity 4 on "abcdef"
  // gives "abc", and the next call starts after the line break.
  size_t n = std::min(static_cast<size_t>(feed - begin), capacity - 1);
  std::memcpy(buffer, begin, n);
  // Moves past the line break, or to the end for a last line without one; a body that ends in a
  // line break gives no extra empty line.
  readPosition_ = feed == end ? body_.size() : static_cast<size_t>(feed - body_.data()) + 1;
  if (n > 0 && buffer[n - 1] == '\r') --n;
  buffer[n] = '\0';
  length = n;
  return true;
}

bool WinHttpHelper::saveResponse(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return complete_ && replaceFileWithBytes(path, std::string_view(body_.data(), body_.size()));
}

void WinHttpHelper::detectProxy(const char* url, std::string& proxy, std::string& bypass) {
  proxy.clear();
  bypass.clear();
  const std::string_view u(url == nullptr ? "" : url);
  // Only the lower-case http_proxy: a web server's CGI programs get a
  // client's "Proxy:" header as HTTP_PROXY.
  if (startsWithNoCase(u, "https:")) {
    proxy = environmentValue("https_proxy");
    if (proxy.empty()) proxy = environmentValue("HTTPS_PROXY");
  } else {
    proxy = environmentValue("http_proxy");
  }
  bypass = environmentValue("no_proxy");
  if (bypass.empty()) bypass = environmentValue("NO_PROXY");
}

size_t WinHttpHelper::bodyLimit() const {
  std::lock_guard lock(mutex_);
  return bodyLimit_;
}

void WinHttpHelper::setBodyLimitForTest(size_t bytes) {
  std::lock_guard lock(mutex_);
  bodyLimit_ = bytes;
}

int32_t WinHttpHelper::errorKind() const {
  std::lock_guard lock(mutex_);
  return errorKind_;
}

std::string WinHttpHelper::statusText() const {
  std::lock_guard lock(mutex_);
  return statusText_;
}

int32_t WinHttpHelper::statusCode() const {
  std::lock_guard lock(mutex_);
  return headers_.statusCode;
}

}  // namespace tamrix::platform::net
