#pragma once
// A monthly workfile for the TRAMO/SEATS tests: 1990m1 to 1999m12 with the
// sample 1990m1 1995m12, series X (1, 2, ...) and X2, and the group G of
// both; the program's folder an empty one of its own, so that a run that
// gets past its checks stops at the missing engines (error 9).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "lang/command/command_processor.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {

struct CommandOutcome {
  int32_t error = 0;
  std::string message;
};

// Runs a line as a program line (or as typed); the error it left.
inline CommandOutcome runTramoLine(const std::string& line, bool inProgram = true) {
  programErrorCounter().forgetLast();
  CommandProcessor& p = theCommandProcessor();
  p.setInProgram(inProgram);
  // An object's command goes through DO_, as a program line does.
  const size_t blank = line.find(' ');
  const bool method = line.substr(0, blank).find('.') != std::string::npos;
  vstring text((method ? "do_ " + line : line).c_str());
  p.dispatch(text, nullptr, false);
  p.setInProgram(false);
  CommandOutcome o;
  o.error = currentThreadErrorCode();
  if (o.error != 0) {
    o.message = str(formatThreadErrorMessage(false));
    threadErrorClear();
  } else {
    o.error = programErrorCounter().lastCode;
    o.message = str(programErrorCounter().lastMessage);
  }
  return o;
}

// The private folder a seasonal run made last in the work folder (the work
// folder itself before any run), where the tests keep the runs' folders.
inline std::filesystem::path newestSeasonalRunFolder(const std::filesystem::path& work) {
  std::filesystem::path last = work;
  std::filesystem::file_time_type newest{};
  for (const auto& e : std::filesystem::directory_iterator(work)) {
    if (!e.is_directory() || e.path().filename().string().rfind("tamrix-seas-", 0) != 0) continue;
    if (last == work || e.last_write_time() >= newest) {
      last = e.path();
      newest = e.last_write_time();
    }
  }
  return last;
}

class TramoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    previousProgramFolder_ = globalSettings().programFolder;
    engines_ = freshTestPath(
        (std::string("engines-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str());
    std::filesystem::create_directories(engines_);
    globalSettings().programFolder = engines_.string();
    // The runs' private folders stay, for their files to be looked at.
    previousKeep_ = globalSettings().keepSeasonalFiles;
    globalSettings().keepSeasonalFiles = true;
    book_ = std::make_unique<CreatedWorkfile>("m 1990m1 1999m12");
    ASSERT_EQ(runCommandLine("series x = @trend + 1"), 0);
    ASSERT_EQ(runCommandLine("series x2 = 2 * @trend"), 0);
    ASSERT_EQ(runCommandLine("group g x x2"), 0);
    book_->smpl("1990m1 1995m12");
  }
  void TearDown() override {
    book_.reset();
    globalSettings().programFolder = previousProgramFolder_;
    globalSettings().keepSeasonalFiles = previousKeep_;
    threadErrorClear();
  }

  std::filesystem::path engines_;
  std::unique_ptr<CreatedWorkfile> book_;

 private:
  std::string previousProgramFolder_;
  bool previousKeep_ = false;
};

}  // namespace tamrix::testing
