// The provider log and the error report: the entry's time stamp, messages of
// any length in the log and in the error description, and a log that only
// its user can read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "dbengine/api/tx_dbase.h"
#include "oledb/provider_log.h"
#include "platform/com/error_info.h"
#include "platform/testing/test_support.h"

namespace tamrix::oledb {
namespace {

TEST(ProviderLog, EntriesBeginWithTheLocalDateAndTime) {
  // Day 734260 is 4 May 2011 (Python: date(2011, 5, 4).toordinal() - 1).
  EXPECT_EQ(logTimeStamp(DatePair{734260, (15 * 3600 + 2 * 60 + 10) * 1000}), "2011-05-04 15:02:10 - ");
}

TEST(ProviderLog, ReportedErrorsReachTheDescriptionAndTheLogInFull) {
  // Starts without a log, so that the reported error is its first entry and the offset checked
  // below holds.
  std::filesystem::remove(providerLogPath());
  // Makes a message of 326 characters: 300 for the name, 2 quotes and 24 for the rest.
  const std::string longText(300, 'w');
  platform::comClearErrorInfo();
  reportError("'%s' is not a valid command.", longText.c_str());
  const auto info = platform::comTakeErrorInfo();
  ASSERT_TRUE(info);
  const std::string message = "'" + longText + "' is not a valid command.";
  EXPECT_EQ(info->description, message);
  EXPECT_EQ(info->source, "");

  logMessage("second %d", 2);
  const std::string log = tamrix::testing::readFileBytes(providerLogPath());
  // The separator in front and the line end behind show that the entry holds the whole message and
  // nothing more.
  const size_t first = log.find(" - " + message + "\r\n");
  ASSERT_NE(first, std::string::npos) << log;
  // A stamp such as "2011-05-04 15:02:10" has 10 + 1 + 8 = 19 characters, so the separator begins
  // at offset 19.
  EXPECT_EQ(first, 19u) << "after the time stamp";
  // Searching from the first entry onwards shows that the second was appended after it.
  EXPECT_NE(log.find(" - second 2\r\n", first), std::string::npos);

  struct stat file {};
  ASSERT_EQ(::stat(providerLogPath().c_str(), &file), 0);
  // The mask strips the file type bits, leaving the permissions.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  struct stat folder {};
  ASSERT_EQ(::stat(providerLogFolder().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST(ProviderLog, ALogThatCannotBeOpenedIsLeftOut) {
  std::filesystem::remove_all(providerLogFolder());
  std::filesystem::create_directories(providerLogFolder());
  // Opening a directory for writing fails even for root, which a permission bit would not ensure.
  std::filesystem::create_directory(providerLogPath());  // a folder where the file would be
  platform::comClearErrorInfo();
  reportError("still %s", "described");
  const auto info = platform::comTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "still described");
  // Removes the blocking folder so that later tests can write a log again.
  std::filesystem::remove_all(providerLogFolder());
}

TEST(ProviderLog, TheEngineTextStartsInUpperCase) {
  (void)tx_dbase_initialise_ex2(nullptr, nullptr);
  int handle = -1;
  ASSERT_NE(open_database_ex(&handle, 0, "/nonexistent/gone.tdb", 0, 0, 0, "", "", ""), 0);
  char raw[256] = {};
  int length = 0;
  get_errmsg_ex(raw, sizeof raw, &length);
  const std::string text = lastEngineErrorText();
  // Needed before substr(1), which throws on an empty string.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(1), std::string(raw).substr(1));
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[0])));
}

}  // namespace
}  // namespace tamrix::oledb
