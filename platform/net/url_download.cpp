// URL downloads over libcurl.

#include "platform/net/url_download.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace tamrix::platform::net {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

void initialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { (void)curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t writeToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

}  // namespace

bool isDownloadUrl(std::string_view text) {
  return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://") ||
         startsWithNoCase(text, "ftp://");
}

std::string localNameOfUrl(std::string_view url) {
  const size_t cut = url.find_last_of("/\\");
  std::string name(cut == std::string_view::npos ? url : url.substr(cut + 1));
  for (char& c : name) {
    if (c == '"' || c == ':' || c == '<' || c == '>' || c == '?') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "default.htm";
  return name;
}

UrlDownload::~UrlDownload() { discard(); }

void UrlDownload::discard() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  folder_.clear();
  localPath_.clear();
}

bool UrlDownload::fetch(std::string_view url, const std::string& downloadFolder,
                        const DownloadOptions& options) {
  discard();
  error_.clear();
  if (!isDownloadUrl(url)) {
    error_ = "not an http, https or ftp address";
    return false;
  }
  // A folder of our own, readable by us alone: nothing of the user's shares its names.
  std::string pattern = (downloadFolder.empty() ? std::string(".") : downloadFolder) + "/download-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a folder in " + downloadFolder;
    return false;
  }
  folder_ = pattern;
  const std::string target = folder_ + "/" + localNameOfUrl(url);
  std::FILE* file = std::fopen(target.c_str(), "wbx");
  if (file == nullptr) {
    error_ = "cannot write " + target;
    discard();
    return false;
  }

  initialiseOnce();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    std::fclose(file);
    error_ = "the transfer library could not start";
    discard();
    return false;
  }
  const std::string address(url);
  char reason[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  if (!options.proxy.empty()) curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy.c_str());
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  const bool closed = std::fclose(file) == 0;
  if (code != CURLE_OK || !closed) {
    error_ = code != CURLE_OK
                 ? (reason[0] != '\0' ? std::string(reason) : std::string(curl_easy_strerror(code)))
                 : "cannot write " + target;
    discard();
    return false;
  }
  localPath_ = target;
  return true;
}

}  // namespace tamrix::platform::net
