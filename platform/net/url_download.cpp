// URL downloads over the shared fetch of platform/net.

#include "platform/net/url_download.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/net/url_fetch.h"
#include "platform/text/ascii_case.h"

namespace tamrix::platform::net {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (textchars::asciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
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
  // folder_ is set just after mkdtemp has made it, so remove_all is handed nothing but a folder of
  // this object's own. Removal errors are dropped because the destructor comes through here;
  // error_ is kept, so a failed fetch can still tell its reason.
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

  // The body goes straight to the file; the download reports no progress.
  class FileSink final : public FetchSink {
   public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    bool write(const char* data, size_t n) override { return std::fwrite(data, 1, n, file_) == n; }
    bool progress(uint64_t /*bytes*/) override { return false; }

   private:
    std::FILE* file_;
  };
  FileSink sink(file);
  FetchOptions fetchOptions;
  fetchOptions.followRedirects = true;
  fetchOptions.connectTimeoutSeconds = options.connectTimeoutSeconds;
  fetchOptions.stallTimeoutSeconds = options.stallTimeoutSeconds;
  FetchProxy proxy;
  proxy.server = options.proxy;
  const FetchResult result = fetchUrl(std::string(url), proxy, sink, fetchOptions);
  // Buffered bytes may be written out as late as this, so a failed close counts as a failed
  // download. Closing also comes before discard() removes the folder.
  const bool closed = std::fclose(file) == 0;
  if (result.kind != FetchResult::kDone || !closed) {
    if (result.kind == FetchResult::kHttpStatus) {
      error_ = "HTTP status " + std::to_string(result.status) + " " + result.text;
    } else if (result.kind == FetchResult::kTransport) {
      const std::string text = transferErrorText(result.error);
      error_ = text.empty() ? "transfer error " + std::to_string(result.error) : text;
    } else {
      // The sink never asks to stop, so what is left here is a finished transfer whose file could
      // not be closed. A failed write in the sink arrives as a transfer error above.
      error_ = "cannot write " + target;
    }
    discard();
    return false;
  }
  // Set last, so localPath() names a file only after the whole transfer and the close succeeded.
  localPath_ = target;
  return true;
}

}  // namespace tamrix::platform::net
