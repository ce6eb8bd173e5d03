// Message logs: lines taken only while active, long lines cut with their
// mark, the log closed by an error, and the saved log plain or coloured,
// read back by the independent RTF reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/tests/read_back.h"
#include "output/text/message_log.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(MessageLog, LinesAreTakenOnlyWhileActive) {
  threadErrorClear();
  MessageLog log;
  EXPECT_EQ(log.addLine(loglevel::kMessage, "before"), 0) << "inactive until logging begins";
  log.beginLogging();
  EXPECT_EQ(log.addLine(loglevel::kMessage, std::string(300, 'x')), 1);
  EXPECT_EQ(log.addLine(loglevel::kProgram, "cut at 5", 5), 1);
  threadErrorSet(48);
  EXPECT_EQ(log.addLine(loglevel::kError, "while an error is pending"), 0);
  threadErrorClear();
  EXPECT_FALSE(log.isActive());
  EXPECT_EQ(log.addLine(loglevel::kMessage, "after the error"), 0);
  EXPECT_EQ(log.allLines(), (std::vector<std::string>{std::string(128, 'x') + " ...", "cut a ..."}));
  EXPECT_EQ(log.levels(), (std::vector<int8_t>{1, 2}));
  log.clearText();
  EXPECT_TRUE(log.isActive()) << "clearing begins again";
  EXPECT_EQ(log.length(), 0);
  EXPECT_EQ(log.addLine(loglevel::kStatus, "again"), 1);
}

TEST(MessageLog, SavedPlainOrColoured) {
  threadErrorClear();
  MessageLog log;
  log.beginLogging();
  (void)log.addLine(loglevel::kMessage, "a message");
  (void)log.addLine(loglevel::kProgram, "series y = {x}\\1");
  (void)log.addLine(loglevel::kError, "Error 6: X not found");
  (void)log.addLine(loglevel::kStatus, "Status");

  const std::filesystem::path text = testing::scratch("log.txt");
  ASSERT_TRUE(log.writeLog(text.string(), false));
  EXPECT_EQ(testing::readFileBytes(text), "a message\nseries y = {x}\\1\nError 6: X not found\nStatus\n");

  const std::filesystem::path rtf = testing::scratch("log.rtf");
  ASSERT_TRUE(log.writeLog(rtf.string(), true));
  std::string read;
  if (!testing::runReader("rtfcolours", rtf, "log_colours.txt", read)) GTEST_SKIP() << "no python3";
  // Green messages, black program lines, red errors, blue status lines.
  EXPECT_EQ(read,
            "009600\ta message\n000000\tseries y = {x}\\1\nFF0000\tError 6: X not found\n0000FF\tStatus\n");
}

}  // namespace
}  // namespace tamrix
