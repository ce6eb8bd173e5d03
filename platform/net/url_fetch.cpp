/*
 * Runs one blocking libcurl transfer and turns its outcome into a FetchResult. fetchUrl first
 * splits the URL to take the credentials out, then performs the request and repeats it with
 * credentials if a 401 or 407 asks for them. During a pass libcurl calls onHeader, onBody and
 * onProgress, which share one Transfer: onHeader sets the status, and that decides whether onBody
 * hands bytes to the sink. The flags they leave in it tell a user's stop and a failed sink apart
 * from errors of the transfer itself.
 */
#include "platform/net/url_fetch.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/net/curl_library.h"
#include "platform/text/ascii_case.h"

namespace tamrix::platform::net {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportInterval = std::chrono::milliseconds(250);

struct Transfer {
  FetchSink* sink = nullptr;
  long status = 0;  // NOLINT(runtime/int)
  std::string reason;
  bool ftp = false;
  bool stopped = false;
  bool sinkFailed = false;
  uint64_t bytes = 0;
  Clock::time_point lastReport = Clock::now();

  // ftp has no status line, so its body is taken as it comes; over HTTP any status but 200, other
  // 2xx included, keeps the body from the sink.
  bool accepting() const { return ftp || status == 200; }
  // True when the user asked to stop.
  bool report() {
    const auto now = Clock::now();
    // lastReport starts at construction, so a transfer that ends within 250 ms may never call the
    // sink's progress.
    if (now - lastReport <= kReportInterval) return false;
    lastReport = now;
    if (sink->progress(bytes)) stopped = true;
    return stopped;
  }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // "HTTP/1.1 404 Not Found": each response of the retries has its own.
    const size_t code = line.find(' ');
    if (code != std::string_view::npos) {
      // For "HTTP/1.1 404 Not Found" the first blank is at 8, the three characters from 9 give 404
      // and the text after the blank at 12 is the reason. When redirections are followed, the last
      // response's status stays.
      t.status = std::strtol(std::string(line.substr(code + 1, 3)).c_str(), nullptr, 10);
      const size_t reason = line.find(' ', code + 1);
      std::string text(reason == std::string_view::npos ? std::string_view() : line.substr(reason + 1));
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
      t.reason = text.substr(0, 256);
    }
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  // The body of a refusal is not the resource.
  if (!t.accepting()) return n;
  if (!t.sink->write(data, n)) {
    // A count other than n makes libcurl abort with a write error; sinkFailed lets fetchUrl name
    // the step as the sink's.
    t.sinkFailed = true;
    return 0;
  }
  t.bytes += n;
  return t.report() ? 0 : n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  // While the status is not 200 the sink hears nothing, so refusals and redirections are not
  // reported as progress.
  if (!t.accepting() && !t.ftp) return 0;
  return t.report() ? 1 : 0;
}

// The step of the transfer a failure belongs to, by its code.
const char* stepOf(CURLcode code, bool ftp) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return "InternetCrackUrl";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_LOGIN_DENIED: return "InternetConnect";
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED: return ftp ? "FtpOpenFile" : "HttpOpenRequest";
    case CURLE_SEND_ERROR: return "HttpSendRequest";
    default: return "InternetReadFile";
  }
}

}  // namespace

std::string transferErrorText(int32_t error) {
  // Zero is success and CURL_LAST the end of the codes, so the cast below stays within the enum.
  if (error <= 0 || error >= CURL_LAST) return std::string();
  return curlLibrary().easy_strerror(static_cast<CURLcode>(error));
}

FetchResult fetchUrl(const std::string& url, const FetchProxy& proxy, FetchSink& sink,
                     const FetchOptions& options) {
  FetchResult result;
  CURLU* parts = curlLibrary().url();
  CURL* curl = curlLibrary().easy_init();
  // Either may exist without the other; both cleanups accept null.
  if (parts == nullptr || curl == nullptr) {
    curlLibrary().url_cleanup(parts);
    curlLibrary().easy_cleanup(curl);
    result.kind = FetchResult::kTransport;
    result.error = CURLE_OUT_OF_MEMORY;
    result.step = "InternetOpen";
    return result;
  }
  std::string user;
  std::string password;
  std::string scheme;
  std::string bare;
  // CURLU_NON_SUPPORT_SCHEME lets unknown schemes through the parser; the protocol list below then
  // refuses them, and stepOf gives that failure the same step as a malformed URL.
  if (curlLibrary().url_set(parts, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    curlLibrary().url_cleanup(parts);
    curlLibrary().easy_cleanup(curl);
    result.kind = FetchResult::kTransport;
    result.error = CURLE_URL_MALFORMAT;
    result.step = "InternetCrackUrl";
    return result;
  }
  const auto take = [&](CURLUPart part, std::string& into) {
    char* text = nullptr;
    if (curlLibrary().url_get(parts, part, &text, CURLU_URLDECODE) == CURLUE_OK && text != nullptr) into = text;
    curlLibrary().free(text);
  };
  take(CURLUPART_SCHEME, scheme);
  take(CURLUPART_USER, user);
  take(CURLUPART_PASSWORD, password);
  for (char& c : scheme) c = textchars::asciiLower(c);
  const bool ftp = scheme == "ftp";
  if (!ftp) {
    // HTTP sends the URL's credentials only when the server asks.
    (void)curlLibrary().url_set(parts, CURLUPART_USER, nullptr, 0);
    (void)curlLibrary().url_set(parts, CURLUPART_PASSWORD, nullptr, 0);
  }
  {
    // The URL is read back after the credentials were removed, so an http URL goes out without its
    // user and password, while an ftp URL keeps them for the login.
    char* text = nullptr;
    if (curlLibrary().url_get(parts, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) bare = text;
    curlLibrary().free(text);
  }
  curlLibrary().url_cleanup(parts);

  Transfer t;
  t.sink = &sink;
  t.ftp = ftp;
  curlLibrary().easy_setopt(curl, CURLOPT_URL, bare.c_str());
  curlLibrary().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curlLibrary().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curlLibrary().easy_setopt(curl, CURLOPT_USERAGENT, "Tamrix");
  curlLibrary().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curlLibrary().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curlLibrary().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
  if (options.followRedirects) {
    curlLibrary().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curlLibrary().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curlLibrary().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  }
  curlLibrary().easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curlLibrary().easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curlLibrary().easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curlLibrary().easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curlLibrary().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curlLibrary().easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curlLibrary().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  // Local hosts never go through a proxy.
  curlLibrary().easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  if (!proxy.server.empty()) curlLibrary().easy_setopt(curl, CURLOPT_PROXY, proxy.server.c_str());

  // Each flag allows one repeat, so there are at most three passes: say 407, then 401, then the
  // final answer. A second 401 or 407 breaks out and becomes the result.
  bool sentCredentials = false;
  bool sentProxyCredentials = false;
  CURLcode code = CURLE_OK;
  for (;;) {
    // Cleared before each pass, so a pass that gets no status line does not show the one before.
    t.status = 0;
    t.reason.clear();
    code = curlLibrary().easy_perform(curl);
    if (code != CURLE_OK || ftp) break;
    if (t.status == 401 && !sentCredentials && (!user.empty() || !password.empty())) {
      sentCredentials = true;
      curlLibrary().easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
      curlLibrary().easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
      curlLibrary().easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
      continue;
    }
    if (t.status == 407 && !sentProxyCredentials) {
      sentProxyCredentials = true;
      curlLibrary().easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
      curlLibrary().easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
      curlLibrary().easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
      continue;
    }
    break;
  }
  curlLibrary().easy_cleanup(curl);
  result.bytes = t.bytes;
  // ftp knows no HTTP status; 200 is given even after a failure, so kind has to be checked.
  result.status = ftp ? 200 : t.status;
  // Looked at first, since a stop asked for by the sink also ends easy_perform with an error code.
  if (t.stopped) {
    result.kind = FetchResult::kStopped;
  } else if (code != CURLE_OK) {
    result.kind = FetchResult::kTransport;
    result.error = static_cast<int32_t>(code);
    result.step = t.sinkFailed ? "WriteFile" : stepOf(code, ftp);
  } else if (!ftp && t.status != 200) {
    result.kind = FetchResult::kHttpStatus;
    result.text = t.reason.empty() ? std::to_string(t.status) : t.reason;
  }
  return result;
}

}  // namespace tamrix::platform::net
