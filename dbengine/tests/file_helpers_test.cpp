#include "dbengine/store/file_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "dbengine/tests/index_test_support.h"
#include "platform/settings/proxy_settings.h"
#include "platform/settings/registry.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

using testing::fileBytes;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using testing::codeOf;

counted_string nameOf(const fs::path& path) { return counted_string(path.string()); }

class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::testRunDirectory() / "helpers" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  fs::path folder;
};

TEST_F(FileHelpers, TargetsAndFileNamesFollowThePathRule) {
  fs::create_directories(folder / "backup");
  const std::string source = (folder / "data" / "a.tdb").string();
  const std::string base = folder.string();
  struct Case {
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {base + "/backup/", base + "/backup/a.tdb"}, {base + "\\backup\\", base + "\\backup\\a.tdb"},
      {base + "/backup", base + "/backup/a.tdb"},                 // an existing folder
      {base + "/b.tdb", base + "/b.tdb"},          {"D:", "D:"},  // no drives: an ordinary name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_target_path(counted_string(source), counted_string(c.target)).view(), c.expected)
        << c.target;
  }
  EXPECT_EQ(codeOf([&] { resolve_target_path(counted_string(source), counted_string(source)); }),
            kErrorSameFile);
  EXPECT_EQ(codeOf([&] { resolve_target_path(counted_string(source), counted_string()); }), kErrorSameFile);

  for (const auto& [path, name] : std::vector<std::pair<const char*, const char*>>{
           {"dir/sub\\x.tdb", "x.tdb"}, {"x.tdb", "x.tdb"}, {"dir/", ""}, {"C:x", "C:x"}}) {
    EXPECT_EQ(path_file_name(counted_string(path)).view(), name) << path;
  }
}

TEST_F(FileHelpers, ListingSkipsFoldersAndHiddenFiles) {
  for (const char* name : {"A.TDB", "b.tdb", ".c.tdb", "e.txt", "f.tdbx"}) writeFile(folder / name, "x");
  fs::create_directories(folder / "d.tdb");
  const std::string listed = list_matching_files(nameOf(folder), counted_string("*.tdb"), ';').text();
  std::set<std::string> names;
  std::stringstream split(listed);
  for (std::string name; std::getline(split, name, ';');) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"A.TDB", "b.tdb"}));
  EXPECT_EQ(list_matching_files(nameOf(folder), counted_string("?.TXT"), ';').view(), "e.txt");
  EXPECT_EQ(list_matching_files(nameOf(folder), counted_string("e.txt ignored"), ';').view(), "e.txt")
      << "the pattern ends at its first blank";
  EXPECT_EQ(list_matching_files(nameOf(folder), counted_string(), ';').view(), "");
}

TEST_F(FileHelpers, DeletingReportsOnlyWhenAsked) {
  const fs::path file = folder / "gone.dat";
  writeFile(file, "x");
  delete_file(nameOf(file), true);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(codeOf([&] { delete_file(nameOf(file), false); }), 0);
  EXPECT_EQ(codeOf([&] { delete_file(nameOf(file), true); }), kErrorFileMissing);
  // A folder stays: with the flag that is an error, never a silent success.
  fs::create_directories(folder / "sub");
  EXPECT_EQ(codeOf([&] { delete_file(nameOf(folder / "sub"), true); }), kErrorMysteryFile);
  EXPECT_EQ(codeOf([&] { delete_file(nameOf(folder / "sub"), false); }), 0);
  EXPECT_TRUE(is_directory(nameOf(folder / "sub")));
  EXPECT_FALSE(is_regular_file(nameOf(folder / "sub")));
  writeFile(file, "x");
  EXPECT_TRUE(is_regular_file(nameOf(file)));
  EXPECT_FALSE(is_directory(nameOf(file)));
}

TEST_F(FileHelpers, RenamingNeverReplacesAFile) {
  const fs::path a = folder / "a.dat";
  const fs::path b = folder / "b.dat";
  writeFile(a, "a");
  writeFile(b, "b");
  EXPECT_EQ(codeOf([&] { rename_file(nameOf(a), nameOf(b)); }), kErrorFileExists);
  EXPECT_EQ(fileBytes(a), "a");
  EXPECT_EQ(fileBytes(b), "b");
  EXPECT_EQ(codeOf([&] { rename_file(nameOf(folder / "none"), nameOf(folder / "x")); }), kErrorFileMissing);
  EXPECT_THROW(rename_file(nameOf(a), nameOf(folder / "no" / "x")), file_exception);
  rename_file(nameOf(a), nameOf(folder / "c.dat"));
  EXPECT_EQ(fileBytes(folder / "c.dat"), "a");
  EXPECT_FALSE(fs::exists(a));
}

TEST_F(FileHelpers, CopyingFiles) {
  const fs::path source = folder / "s.dat";
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
  writeFile(source, bytes);
  const fs::path existing = folder / "e.dat";
  writeFile(existing, "old");
  EXPECT_EQ(codeOf([&] { copy_file(nameOf(source), nameOf(existing), false); }), kErrorFileExists);
  EXPECT_EQ(fileBytes(existing), "old");
  copy_file(nameOf(source), nameOf(existing), true);
  EXPECT_EQ(fileBytes(existing), bytes);
  fs::create_directories(folder / "into");
  copy_file(nameOf(source), nameOf(folder / "into"), false);
  EXPECT_EQ(fileBytes(folder / "into" / "s.dat"), bytes);
  EXPECT_EQ(codeOf([&] { copy_file(nameOf(folder / "none"), nameOf(folder / "x"), false); }),
            kErrorFileMissing);
  writeFile(folder / "empty", "");
  copy_file(nameOf(folder / "empty"), nameOf(folder / "empty2"), false);
  EXPECT_EQ(fileBytes(folder / "empty2"), "");
}

// The progress interval of the copies below: a slow source pauses twice as
// long in each read, so that every read passes it.
constexpr int32_t kShortInterval = 1;

// A source that takes its time, so that progress is reported.
class SlowSource : public readable_stream {
 public:
  // Two full chunks, slowly, then a short one.
  int32_t read_chars(void* buffer, int32_t n) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kShortInterval));
    const int32_t k = ++reads < 3 ? n : n / 2;
    std::fill_n(static_cast<char*>(buffer), k, 'x');
    return k;
  }
  void read_block(void* buffer, int32_t n) override { (void)read_chars(buffer, n); }
  bool has_more() override { return true; }
  int32_t reads = 0;
};

std::string lastStatus;
int keepLastStatus(const char* text) {
  if (text != nullptr) lastStatus = text;
  return 0;
}
int stopStatus(const char* text) { return text != nullptr ? 1 : 0; }

TEST_F(FileHelpers, StreamCopies) {
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  ram_file source(counted_string("source"), 0);
  source.write(bytes.data(), static_cast<int32_t>(bytes.size()));
  source.seek(0);
  ram_file destination(counted_string("destination"), 0);
  copy_stream_with_progress(source, destination, 4096);
  EXPECT_EQ(std::string(destination.data(), static_cast<size_t>(destination.length())), bytes);

  source.seek(0);
  ram_file counted(counted_string("counted"), 0);
  copy_stream_bytes(source, counted, 20000);
  EXPECT_EQ(counted.length(), 20000);
  EXPECT_EQ(source.tell(), 20000);
  copy_stream_bytes(source, counted, 0);
  EXPECT_EQ(counted.length(), 20000);
  EXPECT_EQ(codeOf([&] { copy_stream_bytes(source, counted, 90000); }), kErrorFileIoFailed);

  set_status_handler(keepLastStatus);
  SlowSource slow;
  ram_file sink(counted_string("sink"), 0);
  copy_stream_with_progress(slow, sink, 10, kShortInterval);
  EXPECT_EQ(sink.length(), 25);
  EXPECT_EQ(lastStatus, "25 bytes read...");

  set_status_handler(stopStatus);
  SlowSource stopped;
  ram_file partial(counted_string("partial"), 0);
  EXPECT_EQ(codeOf([&] { copy_stream_with_progress(stopped, partial, 10, kShortInterval); }),
            kErrorUserAbort);
  EXPECT_EQ(partial.length(), 10) << "what was copied stays";
  set_status_handler(nullptr);
  clear_interrupt();
}

TEST_F(FileHelpers, SystemProbesAndHashes) {
  EXPECT_TRUE(dotnet_version_present(0));
  for (const int32_t code : {10, 11, 20, 30, 35, 40, 25}) EXPECT_FALSE(dotnet_version_present(code)) << code;
  // The two halves are mixed alike and XORed, so swapping them keeps the hash.
  EXPECT_EQ(position_hash(0x0000000500000007), position_hash(0x0000000700000005));
  EXPECT_EQ(position_hash(7), hashMix(7) ^ hashMix(0));
  EXPECT_NE(position_hash(7), position_hash(8));
}

TEST_F(FileHelpers, ProxySettingsComeFromTheUsersFile) {
  // The user's settings file in the folder the product setting names.
  ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, "IniPath", folder.string()));
  const std::optional<std::string> sealed = platform::sealProxyPassword("s3cret");
  ASSERT_TRUE(sealed.has_value());
  writeFile(folder / "Tamrix32.ini",
            "[Options]\nProxy Server=proxy:3128\nProxy User=alice\nProxy Pwd=" + *sealed + "\n");
  counted_string server;
  counted_string user;
  counted_string password;
  read_proxy_settings(server, user, password);
  EXPECT_EQ(server.view(), "proxy:3128");
  EXPECT_EQ(user.view(), "alice");
  EXPECT_EQ(password.view(), "s3cret");
  EXPECT_EQ(decode_proxy_password(counted_string(*sealed)).view(), "s3cret");
  EXPECT_EQ(decode_proxy_password(counted_string()).view(), "");

  // "NONE" names no server; without a machine-wide file beside the library
  // everything is empty.
  ASSERT_FALSE(fs::exists(fs::path(library_folder().text()) / "internet.ini"));
  writeFile(folder / "Tamrix32.ini", "[Options]\nProxy Server=NONE\nProxy User=alice\n");
  read_proxy_settings(server, user, password);
  EXPECT_EQ(server.view(), "");
  EXPECT_EQ(user.view(), "");
  EXPECT_EQ(password.view(), "");
  ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, "IniPath", ""));
}

}  // namespace
}  // namespace tamrix
