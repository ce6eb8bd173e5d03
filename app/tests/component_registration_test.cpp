// REGCOMPONENTS with scripted answers in a scratch settings folder and
// class registry: what the dialog lists and asks, the failure list of a
// registration (the manager library not beside this test program, the
// provider library missing, the .NET extension), the stop box stored on
// "&No", and the offer to register everything again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/tamrix_type_library.h"
#include "app/shell/component_registration.h"
#include "dbengine/api/tx_dbase.h"
#include "platform/com/class_registry.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::Guid;
using platform::guidOf;
using platform::guidText;
using platform::writeClassKeyValue;

class ComponentRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamrix-regcom-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    previousFolder_ = globalSettings().iniFolder;
    previousCheck_ = globalSettings().componentCheck;
    previousLastCheck_ = globalSettings().lastComponentCheck;
    globalSettings().iniFolder = (root_ / "config").string();
    globalSettings().componentCheck = 1;
  }
  void TearDown() override {
    globalSettings().iniFolder = previousFolder_;
    globalSettings().componentCheck = previousCheck_;
    globalSettings().lastComponentCheck = previousLastCheck_;
    if (saved_) {
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    fs::remove_all(root_);
  }
  // The asked dialog's values.
  static const ui::DialogValues& asked(testing::ScopedScriptedUi& ui) { return ui->dialogRequests().back().values; }

  fs::path root_;
  std::optional<std::string> saved_;
  std::string previousFolder_;
  int32_t previousCheck_ = 1;
  std::string previousLastCheck_;
};

TEST_F(ComponentRegistrationTest, MissingComponentsAreListedAndTheirFailuresReported) {
  testing::ScopedScriptedUi ui;
  ui->expectDialog("REG_COMPONENTS", ui::kAnswerOk);
  registerComponentsCommand(true);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(asked(ui).text(367), "Some Tamrix components require registration/installation.");
  EXPECT_EQ(asked(ui).text(368), "Register components?");
  EXPECT_EQ(asked(ui).text(369),
            "COM Automation\tNot Registered\n"
            "Database Extension Interface\tNot Registered\n"
            "OLEDB Provider\tNot Registered")
      << "neither the .NET extension nor the Excel add-in exists on this system";
  std::vector<std::string> shown;
  for (const ui::ShownMessage& m : ui->shownMessages()) shown.push_back(m.text);
  ASSERT_EQ(shown.size(), 1u);
  // The manager library is not beside this test program; the provider is
  // not built; the engine registers its interface; the .NET extension is
  // not tried.
  EXPECT_EQ(shown[0],
            "The following items did not register successfully:\n\n"
            "\tTamrix COM\n\tTamrix OLEDB Provider");
  ComponentStatus status;
  checkComponents(status);
  EXPECT_TRUE(status.extensionInterfaceRegistered) << "the engine's own registration ran";
  EXPECT_TRUE(status.components.at(0).stored) << "the shipped extension is stored with its attributes";
}

TEST_F(ComponentRegistrationTest, NoStillStoresTheStopBox) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues values;
  values.setNumber(364, 1);
  ui->expectDialog("REG_COMPONENTS", ui::kAnswerCancel, values);
  registerComponentsCommand(true);
  EXPECT_EQ(globalSettings().componentCheck, 0);
  EXPECT_TRUE(ui->shownMessages().empty()) << "nothing registered";
}

TEST_F(ComponentRegistrationTest, EverythingRegisteredOffersToRegisterAgain) {
  const Guid some = guidOf("{11111111-2222-3333-4444-555555555555}");
  for (const char* progId :
       {"Tamrix.Application", "Tamrix.Manager", "TamrixOleDbProvider.TamrixProv", "TdxVantor.DatabaseManager"}) {
    ASSERT_TRUE(writeClassKeyValue(std::string(progId) + "\\CLSID", "", guidText(some)));
  }
  ASSERT_EQ(DllRegisterServer(), 0) << "the engine's interface";
  testing::ScopedScriptedUi ui;
  ui->expectDialog("REG_COMPONENTS", ui::kAnswerCancel);
  registerComponentsCommand(true);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(asked(ui).text(367), "These Tamrix components have already been registered/installed.");
  EXPECT_EQ(asked(ui).text(368), "Re-register all components?");
  EXPECT_EQ(asked(ui).text(369),
            "COM Automation\tRegistered\n"
            "Database Extension Interface\tRegistered\n"
            "OLEDB Provider\tRegistered");

  // The daily check asks nothing while nothing is missing.
  ComponentStatus status;
  checkComponents(status);
  EXPECT_FALSE(status.needsComponentRegistration());
  registerComponentsCommand(false);
  EXPECT_EQ(ui->dialogRequests().size(), 1u);
}


// The list holds what can exist here: a .NET component only where its
// version is installed, the Excel add-in only where it was shipped.
TEST(ComponentRows, ListOnlyComponentsThisSystemCanHave) {
  const struct {
    bool dotNetPresent;
    bool excelShipped;
    std::vector<std::string> names;
  } cases[] = {
      {false, false, {"COM Automation", "Database Extension Interface", "OLEDB Provider"}},
      {true, false, {"COM Automation", "Database Extension Interface", "Bank", "OLEDB Provider"}},
      {false, true, {"COM Automation", "Database Extension Interface", "OLEDB Provider", "Excel Add In"}},
  };
  for (const auto& c : cases) {
    ComponentStatus status;
    ExtensionComponentState bank;
    bank.name = "Bank";
    bank.dotNetVersion = "35";
    bank.dotNetPresent = c.dotNetPresent;
    status.components.push_back(bank);
    ExtensionComponentState plain;
    plain.name = "Plain";
    plain.registered = plain.stored = true;
    status.components.push_back(plain);
    status.excelAddinShipped = c.excelShipped;
    std::vector<std::string> names;
    for (const auto& [name, text] : componentRows(status))
      if (name != "Plain") names.push_back(name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(componentRows(status).size(), c.names.size() + 1) << "a component without .NET is always listed";
  }
}

// The local date `daysAgo` days back as the settings keep it, "%m/%d/%Y".
std::string localDate(int daysAgo) {
  const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 24 * 60 * 60;
  std::tm local{};
  (void)localtime_r(&then, &local);
  char text[16] = {};
  (void)std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

TEST_F(ComponentRegistrationTest, TheDailyCheckRunsOnceADayWhileItIsOn) {
  const std::string today = localDate(0);
  const std::string yesterday = localDate(1);
  // Checked today already: nothing is asked.
  {
    testing::ScopedScriptedUi ui;
    globalSettings().lastComponentCheck = today;
    dailyComponentCheck();
    EXPECT_TRUE(ui->dialogRequests().empty());
  }
  // Turned off: nothing is asked and the date stays.
  {
    testing::ScopedScriptedUi ui;
    globalSettings().componentCheck = 0;
    globalSettings().lastComponentCheck = yesterday;
    dailyComponentCheck();
    EXPECT_TRUE(ui->dialogRequests().empty());
    EXPECT_EQ(globalSettings().lastComponentCheck, yesterday);
  }
  // Last checked yesterday: the date is stored, and the dialog shows since
  // components are missing; "&No" registers nothing.
  {
    testing::ScopedScriptedUi ui;
    globalSettings().componentCheck = 1;
    ui->expectDialog("REG_COMPONENTS", ui::kAnswerCancel);
    dailyComponentCheck();
    ASSERT_EQ(ui->dialogRequests().size(), 1u);
    EXPECT_EQ(asked(ui).text(367), "Some Tamrix components require registration/installation.");
    EXPECT_TRUE(ui->shownMessages().empty());
    EXPECT_EQ(globalSettings().lastComponentCheck, today);
    std::ifstream file(root_ / "config" / "Tamrix32.ini");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Last Component Check=" + today), std::string::npos) << text.str();
    // A second start the same day asks nothing.
    dailyComponentCheck();
    EXPECT_EQ(ui->dialogRequests().size(), 1u);
  }
}

}  // namespace
}  // namespace tamrix
