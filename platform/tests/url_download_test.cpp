// URL downloads against a local `python3 -m http.server` on the loopback
// address: the file lands in a private folder beside a same-named file of the
// user's, which stays untouched; an empty last part gives "default.htm"; a
// missing file fails and leaves nothing behind.

#include "platform/net/url_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/local_web_server.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform::net {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing download shows up as a content
// mismatch.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream closes at the end of the statement, so the text is on disk before the next
// line runs.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(UrlNames, LocalNamesAndSchemes) {
  struct Case {
    const char* url;
    const char* local;
  };
  // Each row traces one naming rule. Without a slash after the host, the host itself is the last
  // part; a backslash separates like a slash; "." and ".." count as empty. The query stays in the
  // name, with "?" and ":" turned into "_": get?id=1:2 becomes get_id=1_2.
  const Case cases[] = {
      {"http://example.org/data/gdp.csv", "gdp.csv"},  {"http://example.org/", "default.htm"},
      {"http://example.org", "example.org"},           {"https://example.org/a/..", "default.htm"},
      {"https://example.org/a/.", "default.htm"},      {"ftp://example.org\\dir\\file.wf1", "file.wf1"},
      {"http://example.org/get?id=1:2", "get_id=1_2"}, {"http://example.org/a\"<b>", "a__b_"},
  };
  for (const Case& c : cases) EXPECT_EQ(localNameOfUrl(c.url), c.local) << c.url;
  EXPECT_TRUE(isDownloadUrl("HTTPS://example.org/x"));
  EXPECT_TRUE(isDownloadUrl("Ftp://example.org/x"));
  EXPECT_FALSE(isDownloadUrl("file:///etc/passwd"));
  // The scheme matches in any letter case, but both slashes after the colon are needed.
  EXPECT_FALSE(isDownloadUrl("http:/example.org"));
  EXPECT_FALSE(isDownloadUrl("data.csv"));
}

class UrlDownloadTest : public ::testing::Test {
 protected:
  // The user's file has the same name as the served one but other text, so a download written
  // straight into the folder would be noticed.
  void SetUp() override {
    root_ = testing::testRunDirectory() / "web";
    downloads_ = testing::testRunDirectory() / "downloads";
    fs::create_directories(root_);
    fs::create_directories(downloads_);
    writeFile(root_ / "data.csv", "year,gdp\n2000,1.5\n2001,2.25\n");
    writeFile(downloads_ / "data.csv", "the user's own file\n");
  }
  void TearDown() override {
    fs::remove_all(root_);
    fs::remove_all(downloads_);
  }
  // What the download folder holds besides the user's file.
  size_t entriesInDownloads() const {
    // The iterator does not descend, so a private folder counts as one entry whatever it holds; a
    // result of 1 means that only the user's file is there.
    return static_cast<size_t>(std::distance(fs::directory_iterator(downloads_), fs::directory_iterator()));
  }

  fs::path root_;
  fs::path downloads_;
};

TEST_F(UrlDownloadTest, DownloadsBesideASameNamedUserFileAndCleansUp) {
  // Being local to the test body, the server is gone before TearDown removes the folder it serves.
  testing::LocalWebServer server(root_);
  ASSERT_GT(server.port(), 0) << "python3 -m http.server did not start";
  // The path is copied out of the block because it is checked after the download object is
  // destroyed.
  std::string kept;
  {
    UrlDownload download;
    ASSERT_TRUE(download.fetch(server.url("data.csv"), downloads_.string())) << download.error();
    const fs::path local(download.localPath());
    EXPECT_EQ(local.filename(), "data.csv") << "the name keeps the extension the type detection reads";
    // Together the two parent checks place the file exactly one folder below the download folder.
    EXPECT_EQ(local.parent_path().parent_path(), downloads_);
    EXPECT_NE(local.parent_path(), downloads_);
    EXPECT_EQ(readFile(local), "year,gdp\n2000,1.5\n2001,2.25\n");
    // The mask leaves out the set-id and sticky bits; what remains must be 0700.
    EXPECT_EQ(fs::status(local.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    kept = local.parent_path().string();
  }
  EXPECT_FALSE(fs::exists(kept)) << "the private folder goes with the download";
  EXPECT_EQ(readFile(downloads_ / "data.csv"), "the user's own file\n");
  EXPECT_EQ(entriesInDownloads(), 1u);

  UrlDownload index;
  ASSERT_TRUE(index.fetch(server.url(""), downloads_.string())) << index.error();
  EXPECT_EQ(fs::path(index.localPath()).filename(), "default.htm");
  EXPECT_NE(readFile(index.localPath()).find("data.csv"), std::string::npos) << "the folder listing";
}

TEST_F(UrlDownloadTest, FailuresLeaveNothingBehind) {
  testing::LocalWebServer server(root_);
  ASSERT_GT(server.port(), 0);
  UrlDownload download;
  EXPECT_FALSE(download.fetch(server.url("missing.csv"), downloads_.string()));
  EXPECT_NE(download.error().find("404"), std::string::npos) << download.error();
  EXPECT_TRUE(download.localPath().empty());
  EXPECT_EQ(entriesInDownloads(), 1u);
  EXPECT_EQ(readFile(downloads_ / "data.csv"), "the user's own file\n");

  EXPECT_FALSE(download.fetch("file:///etc/hostname", downloads_.string()));
  // The target folder must already exist: it is not created, as the count below confirms.
  EXPECT_FALSE(download.fetch(server.url("data.csv"), (downloads_ / "no-such-folder").string()));
  EXPECT_EQ(entriesInDownloads(), 1u);
}

}  // namespace
}  // namespace tamrix::platform::net
