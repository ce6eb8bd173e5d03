#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/url_fetch.h"
#include "platform/testing/test_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

std::vector<std::string> statusTexts;
int stopAfter = -1;

int recordStatus(const char* text) {
  if (text == nullptr) return 0;
  statusTexts.emplace_back(text);
  return stopAfter >= 0 && static_cast<int>(statusTexts.size()) > stopAfter ? 1 : 0;
}

// The loopback servers of url_server.py, serving a folder with file.bin.
class UrlFetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = testing::freshTestPath("url_server").string();
    std::filesystem::create_directories(folder_);
    for (int i = 0; i < 100000; ++i) content_ += static_cast<char>((i * 7919 + i / 251) & 0xFF);
    testing::writeFileBytes(folder_ + "/file.bin", content_);
    // The system Python, where python3-pyftpdlib is installed.
    const std::string command = "exec /usr/bin/python3 " + std::string(TAMRIX_TEST_DATA_DIR) +
                                "/url_server.py " + folder_ + " </dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[200] = {};
    if (std::fgets(line, sizeof line, pipe) != nullptr)
      (void)std::sscanf(line, "%d http %d ftp %d https %d", &pid_, &http_, &ftp_, &https_);
    pipe_ = pipe;
    ASSERT_GT(https_, 0) << "the servers did not start: " << line;
  }
  static void TearDownTestSuite() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (pipe_ != nullptr) pclose(pipe_);
  }
  void SetUp() override {
    statusTexts.clear();
    stopAfter = -1;
    previous_ = set_status_handler(recordStatus);
  }
  void TearDown() override { (void)set_status_handler(previous_); }

  static std::string http(const std::string& path, const std::string& credentials = "") {
    return "http://" + credentials + "127.0.0.1:" + std::to_string(http_) + path;
  }
  static std::string target(const char* name) { return testing::freshTestPath(name).string(); }
  static std::string bytesOf(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "<none>";
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
  }
  static db_exception failureOf(const std::string& file, const std::string& url) {
    try {
      fetchUrlToFile(file, url);
    } catch (const db_exception& e) {
      return e;
    }
    ADD_FAILURE() << "no failure for " << url;
    return db_exception(0);
  }

  static inline std::string folder_;
  static inline std::string content_;
  static inline int pid_ = 0;
  static inline int http_ = 0;
  static inline int ftp_ = 0;
  static inline int https_ = 0;
  static inline std::FILE* pipe_ = nullptr;
  message_handler previous_ = nullptr;
};

TEST_F(UrlFetch, HttpAndFtpDownloadsAreTheServedBytes) {
  struct Case {
    std::string url;
    size_t size;
  };
  const Case cases[] = {
      {http("/file.bin"), content_.size()},
      {http("/empty"), 0},
      // The credentials go only after the server asks for them.
      {http("/secret", "alice:s3cret@"), content_.size()},
      {"ftp://127.0.0.1:" + std::to_string(ftp_) + "/file.bin", content_.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    statusTexts.clear();
    const std::string file = target("download.bin");
    fetchUrlToFile(file, c.url);
    EXPECT_EQ(bytesOf(file), content_.substr(0, c.size));
    ASSERT_FALSE(statusTexts.empty());
    EXPECT_EQ(statusTexts.back(), std::to_string(c.size) + " bytes read.");
  }
  // Into a stream.
  ram_file memory(counted_string("memory"), 16);
  downloadUrl(memory, http("/file.bin"));
  EXPECT_EQ(memory.tell(), static_cast<int64_t>(content_.size()));
}

TEST_F(UrlFetch, FailuresKeepTheOldFileAndNameNoCredentials) {
  const std::string file = target("kept.bin");
  testing::writeFileBytes(file, "old contents");
  struct Case {
    std::string url;
    const char* text;  // the start of the message
  };
  const Case cases[] = {
      {http("/missing"), "web server error: Not Found"},
      {http("/secret"), "web server error: Unauthorized"},
      {http("/secret", "alice:wrong@"), "web server error: Unauthorized"},
      {http("/cut"), "web server error: "},
      // A self-signed certificate fails the check.
      {"https://127.0.0.1:" + std::to_string(https_) + "/file.bin", "web server error: SSL peer certificate"},
      {"https://bob:hunter2@127.0.0.1:" + std::to_string(https_) + "/file.bin", "web server error: "},
      {"ftp://127.0.0.1:" + std::to_string(ftp_) + "/no_such_file", "web server error: "},
      {"http://127.0.0.1:1/x", "web server error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const db_exception e = failureOf(file, c.url);
    EXPECT_EQ(e.code, 1715);
    const std::string message(db_exception_message(e).view());
    EXPECT_EQ(message.rfind(c.text, 0), 0u) << message;
    EXPECT_EQ(message.find("hunter2"), std::string::npos);
    EXPECT_EQ(message.find("wrong"), std::string::npos);
    EXPECT_EQ(bytesOf(file), "old contents");
    for (const std::string& s : statusTexts) EXPECT_EQ(s.find("hunter2"), std::string::npos);
  }
  // A transport failure names its step.
  const std::string cut(db_exception_message(failureOf(file, http("/cut"))).view());
  EXPECT_NE(cut.find("\r\n\r\n[InternetReadFile]"), std::string::npos) << cut;
}

TEST_F(UrlFetch, SlowBodyReportsProgressAndStops) {
  const std::string file = target("slow.bin");
  fetchUrlToFile(file, http("/slow"));
  EXPECT_EQ(bytesOf(file), content_.substr(0, 1000));
  ASSERT_GE(statusTexts.size(), 3u);
  EXPECT_EQ(statusTexts.back(), "1000 bytes read.");
  EXPECT_NE(statusTexts.front().find(" bytes read..."), std::string::npos);

  testing::writeFileBytes(file, "before");
  statusTexts.clear();
  stopAfter = 0;
  EXPECT_EQ(failureOf(file, http("/slow")).code, 902);
  EXPECT_EQ(bytesOf(file), "before");
}

TEST(InternetError, Texts) {
  struct Case {
    const char* operation;
    int32_t error;
    const char* text;
  };
  const Case cases[] = {
      {nullptr, 0, "No last error."},
      {"InternetConnect", 0, "No last error.\r\n\r\n[InternetConnect]"},
      {"FtpOpenFile", 99999, "Unknown error #99999\r\n\r\n[FtpOpenFile]"},
  };
  for (const Case& c : cases) {
    try {
      raiseInternetError(c.operation, c.error);
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1715);
      EXPECT_EQ(e.arguments.view(), c.text);
    }
  }
}

TEST(DsFetchUrl, RefusesAnEmptyLocalName) { EXPECT_NE(DsFetchUrl("http://127.0.0.1:1/", ""), 0); }

}  // namespace
}  // namespace tamrix::dataset
