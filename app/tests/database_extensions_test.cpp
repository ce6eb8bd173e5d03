// Database extensions in a scratch settings folder: the announcement names,
// and a scan that asks the user: "&No" skips, a second scan finds nothing
// new, a rescan offers again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/shell/database_extensions.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

TEST(DatabaseExtensions, AnnouncementNamesAndBetaBuilds) {
  const struct {
    const char* file;
    bool taken;
    const char* progId;
    const char* display;
  } cases[] = {
      {"Example.DbManager(Example Data).txt", true, "Example.DbManager", "Example Data"},
      {"Plain_Manager.txt", true, "Plain_Manager", "Plain_Manager"},
      {"Empty.Name().txt", true, "Empty.Name", "Empty.Name"},
      {"not a progid!.txt", false, "", ""},
      {"Evil;rm -rf.txt", false, "", ""},
      {"A234567890123456789012345678901234567890.txt", false, "", ""},  // 40 characters
  };
  for (const auto& c : cases) {
    std::string progId;
    std::string display;
    EXPECT_EQ(parseAnnouncementName(c.file, progId, display), c.taken) << c.file;
    if (!c.taken) continue;
    EXPECT_EQ(progId, c.progId) << c.file;
    EXPECT_EQ(display, c.display) << c.file;
  }
  EXPECT_EQ(stripBetaSuffix("Fake.Ext.BETA"), "Fake.Ext");
  EXPECT_EQ(stripBetaSuffix("Fake.Beta.Ext"), "Fake.Beta.Ext");
  EXPECT_TRUE(isShippedComponent("tdxvantor.databasemanager.beta"));
  EXPECT_FALSE(isShippedComponent("TdxVantor"));
}

class ExtensionScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamrix-tdxscan-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "share" / "tamrix" / "TDX");
    const char* old = std::getenv("XDG_DATA_HOME");
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
    previousStamp_ = globalSettings().lastExtensionCheck;
    // The stamp goes into a settings file of the test's own.
    previousFolder_ = globalSettings().iniFolder;
    fs::create_directories(root_ / "config");
    globalSettings().iniFolder = (root_ / "config").string();
  }
  void TearDown() override {
    globalSettings().lastExtensionCheck = previousStamp_;
    globalSettings().iniFolder = previousFolder_;
    if (saved_) {
      ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(root_);
  }
  fs::path root_;
  std::optional<std::string> saved_;
  int32_t previousStamp_ = 0;
  std::string previousFolder_;
};

TEST_F(ExtensionScanTest, TheUserIsAskedOncePerAnnouncement) {
  std::ofstream(extensionAnnouncementFolder() / "Example.DbManager(Example Data).txt") << "";
  std::ofstream(extensionAnnouncementFolder() / "bad name.txt") << "";
  testing::ScopedScriptedUi ui;
  ui->expectDialog("NEW_TDX", ui::kAnswerNo);
  scanForDatabaseExtensions(true, false);
  ASSERT_EQ(ui->dialogRequests().size(), 1u) << "the file whose name is no ProgID is not offered";
  EXPECT_EQ(ui->dialogRequests()[0].values.text(368),
            "A new database extension was detected: Example Data\n\nRegister this extension with Tamrix?");
  EXPECT_GT(globalSettings().lastExtensionCheck, 0) << "the newest time seen is kept";
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the scan leaves no error behind";

  scanForDatabaseExtensions(false, false);
  EXPECT_EQ(ui->dialogRequests().size(), 1u) << "nothing new since";

  ui->expectDialog("NEW_TDX", ui::kAnswerNo);
  scanForDatabaseExtensions(true, false);
  EXPECT_EQ(ui->dialogRequests().size(), 2u) << "a rescan offers it again";
}

}  // namespace
}  // namespace tamrix
