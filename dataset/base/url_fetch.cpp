#include "dataset/base/url_fetch.h"

#include <cstdio>
#include <exception>

#include "dataset/api/dataset_exports.h"
#include "platform/net/url_fetch.h"
#include "platform/sys/file_access.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

platform::net::FetchProxy proxyOfSettings() {
  counted_string server;
  counted_string user;
  counted_string password;
  read_proxy_settings(server, user, password);
  return {std::string(server.view()), std::string(user.view()), std::string(password.view())};
}

// Passes the body on and the progress to the host's status handler.
class ReportingSink : public platform::net::FetchSink {
 public:
  explicit ReportingSink(stream_handle* stream, std::FILE* file) : stream_(stream), file_(file) {}

  bool write(const char* data, size_t n) override {
    if (file_ != nullptr) return std::fwrite(data, 1, n, file_) == n;
    try {
      stream_->write(data, static_cast<int32_t>(n));
      return true;
    } catch (...) {
      failure_ = std::current_exception();
      return false;
    }
  }
  bool progress(uint64_t bytes) override {
    const std::string text = std::to_string(bytes) + " bytes read...";
    return report_status_text(text.c_str()) != 0;
  }
  std::exception_ptr failure() const { return failure_; }

 private:
  stream_handle* stream_;
  std::FILE* file_;
  std::exception_ptr failure_;
};

void runDownload(ReportingSink& sink, const std::string& url) {
  const platform::net::FetchResult r = platform::net::fetchUrl(url, proxyOfSettings(), sink);
  switch (r.kind) {
    case platform::net::FetchResult::kDone: {
      const std::string text = std::to_string(r.bytes) + " bytes read.";
      (void)report_status_text(text.c_str());
      return;
    }
    case platform::net::FetchResult::kStopped: raise_user_abort();
    case platform::net::FetchResult::kHttpStatus:
      throw db_exception::with_whole_text(kErrorWebServer, r.text);
    case platform::net::FetchResult::kTransport:
      if (sink.failure()) std::rethrow_exception(sink.failure());
      raiseInternetError(r.step, r.error);
  }
}

}  // namespace

void raiseInternetError(const char* operation, int32_t error) {
  std::string text;
  if (error == 0) {
    text = "No last error.";
  } else {
    const std::string message = platform::net::transferErrorText(error);
    text = message.empty() ? "Unknown error #" + std::to_string(error)
                           : message + " [" + std::to_string(error) + "]";
  }
  if (operation != nullptr && operation[0] != '\0') {
    if (!text.empty()) text += "\r\n\r\n";
    text += "[" + std::string(operation) + "]";
  }
  throw db_exception::with_whole_text(kErrorWebServer, text);
}

void downloadUrl(stream_handle& out, const std::string& url) {
  ReportingSink sink(&out, nullptr);
  runDownload(sink, url);
}

void fetchUrlToFile(const std::string& localName, const std::string& url) {
  // A download that fails leaves the new file removed and the old one alone.
  platform::FileReplacement file;
  if (!file.open(localName)) throw db_exception::with_whole_text(DS_ERROR_ACCESS_DENIED, localName);
  ReportingSink sink(nullptr, file.file());
  runDownload(sink, url);
  if (!file.commit()) throw db_exception::with_whole_text(DS_ERROR_FILE_IO, localName);
}

}  // namespace tamrix::dataset
