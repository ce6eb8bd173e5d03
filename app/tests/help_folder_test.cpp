// The help folder's registration in a scratch registry file: the list's
// normal form, a folder listed already in other letters and slashes, the
// messages, a write that fails, and the switches on the built program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/shell/headless_start.h"
#include "app/shell/help_folder.h"
#include "platform/settings/registry_paths.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Points XDG_CONFIG_HOME at a scratch folder, so registrations change neither the user's settings
// nor another test's list.
class HelpFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamrix-helpreg-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left; an old list would make a
    // folder count as registered.
    fs::remove_all(root_);
    fs::create_directories(root_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps an
    // unset variable apart from one set to an empty text, so TearDown can restore either.
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    fs::remove_all(root_);
  }
  // The success flag of the read is dropped, so a caller sees the text alone and cannot tell a
  // failed read from a missing entry.
  static std::string allowList() {
    std::string list;
    (void)platform::regReadString(kHelpRestrictionsKey, "UrlAllowList", list);
    return list;
  }

  fs::path root_;
  std::optional<std::string> saved_;
};

TEST(HelpFolderNormalForm, QuotesSlashesCaseAndTheFinalBackslash) {
  const struct {
    const char* folder;
    const char* normal;
  } cases[] = {
      {"\"C:/Help/Tamrix\"", "c:\\help\\tamrix\\"},
      {"c:\\help\\TAMRIX\\", "c:\\help\\tamrix\\"},
      {"/opt/Tamrix", "\\opt\\tamrix\\"},
      {"\"", "\"\\"},  // a lone quote encloses nothing
      {"", "\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(helpFolderNormalForm(c.folder), c.normal) << c.folder;
}

TEST_F(HelpFolderTest, AddsTheFolderOnceAndSaysSo) {
  testing::ScopedScriptedUi ui;
  EXPECT_TRUE(registerHelpFolder("\\\\srv\\apps\\Tamrix", false));
  EXPECT_EQ(allowList(), "\\\\srv\\apps\\Tamrix;file://\\\\srv\\apps\\Tamrix");
  // Listed already: in other letters, with forward slashes and a final one.
  EXPECT_FALSE(registerHelpFolder("//SRV/apps/tamrix/", false));
  EXPECT_FALSE(registerHelpFolder("\"\\\\srv\\APPS\\Tamrix\"", true));
  EXPECT_TRUE(registerHelpFolder("/mnt/help", true));
  EXPECT_EQ(allowList(), "\\\\srv\\apps\\Tamrix;file://\\\\srv\\apps\\Tamrix;/mnt/help;file:///mnt/help");

  ASSERT_EQ(ui->shownMessages().size(), 2U) << "the silent calls show nothing";
  EXPECT_EQ(ui->shownMessages()[0].text, "Help folder \"\\\\srv\\apps\\Tamrix\" registered successfully.");
  // A folder listed already returns false yet shows the success text, with the spelling of this
  // call and not the listed one.
  EXPECT_EQ(ui->shownMessages()[1].text, "Help folder \"//SRV/apps/tamrix/\" registered successfully.");
  EXPECT_EQ(ui->shownMessages()[1].style, "MSG_EXCLAMATION");
}

TEST_F(HelpFolderTest, AFailedWriteIsReportedAndKeepsTheList) {
  testing::ScopedScriptedUi ui;
  // This first registration also creates the settings folder that is renamed below.
  ASSERT_TRUE(registerHelpFolder("/srv/a", true));
  // The settings folder turned into a file: nothing can be written there.
  const fs::path settings = root_ / "tamrix";
  // Must be read before the rename, while the list can still be reached.
  const std::string before = allowList();
  fs::rename(settings, root_ / "moved");
  std::ofstream(settings) << "not a folder\n";
  EXPECT_FALSE(registerHelpFolder("/srv/b", false));
  ASSERT_EQ(ui->shownMessages().size(), 1U);
  EXPECT_EQ(ui->shownMessages()[0].text, "Could not register the help folder.");
  // The real folder has to be back in place before the list can be read and compared.
  fs::remove(settings);
  fs::rename(root_ / "moved", settings);
  EXPECT_EQ(allowList(), before);
}

TEST_F(HelpFolderTest, TheSwitchesOnTheBuiltProgram) {
  const char* given[] = {"tamrix", "/HelpRegisterSilent", "/srv/help dir"};
  const StartCommandLine line = parseStartCommandLine(3, given);
  EXPECT_EQ(line.shellSwitch, "/helpregistersilent");
  EXPECT_EQ(line.file, "/srv/help dir");
  const char* late[] = {"tamrix", "a.prg", "/helpregister"};
  EXPECT_TRUE(parseStartCommandLine(3, late).shellSwitch.empty());

  const std::string program = std::string(tamrixTestBuildRoot()) + "/app/tamrix";
  // The child gets the same scratch folder, so what it registers is what allowList() reads in this
  // process.
  const auto run = [&] {
    const std::string commandLine = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + root_.string() + "' '" +
                                    program + "' /helpregistersilent '/srv/help dir'";
    const int raw = std::system(commandLine.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(allowList(), "/srv/help dir;file:///srv/help dir");
  // Depends on the run before it: status 0 means added, 1 not added.
  EXPECT_EQ(run(), 1) << "listed already";
}

}  // namespace
}  // namespace tamrix
