// The program's registration in a scratch class registry: the entries and
// what the object layer reads of them, a second registration, removal, and
// the failures; the start-up switches that run them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/automation/tamrix_type_library.h"
#include "app/shell/com_registration.h"
#include "app/shell/headless_start.h"
#include "platform/com/class_registry.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::classRegistryPath;
using platform::clsidFromProgId;
using platform::Guid;
using platform::guidOf;
using platform::guidText;
using platform::kComOk;
using platform::progIdFromClsid;
using platform::readClassKeyValue;
using platform::registeredLocalServer;
using platform::registeredServerLibrary;
using platform::registerServerLibrary;

class ComRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamrix-comreg-" + std::to_string(::getpid()));
    // The folder name holds only the process id, so a folder left by an earlier run with the same
    // id could still be there. It is removed first so that the registry starts out empty.
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "bin");
    std::ofstream(root_ / "bin" / "tamrix") << "program";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied before setenv replaces it. An unset variable is kept as nullopt, apart
    // from one set to empty text, so that TearDown can unset it again.
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    fs::remove_all(root_);
  }
  std::string program() const { return (root_ / "bin" / "tamrix").string(); }
  std::string manager() const { return (root_ / "bin" / "libTamrixMgr.so").string(); }
  void shipManager() const { std::ofstream(manager()) << "library"; }
  // A file that does not exist reads as empty text, so valueCount gives 0 when nothing was ever
  // written.
  static std::string registryText() {
    std::ifstream in(classRegistryPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The values the file holds: its lines that are not section headers.
  static int valueCount() {
    std::istringstream lines(registryText());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
      // Blank lines and section headers are passed over: a header, a blank line and two values
      // under it count as 2.
      if (!line.empty() && line.front() != '[') ++count;
    }
    return count;
  }

  fs::path root_;
  std::optional<std::string> saved_;
};

TEST_F(ComRegistrationTest, TheEntriesAreWhatActivationAndErrorSourcesRead) {
  testing::ScopedScriptedUi ui;
  shipManager();
  // The first argument is the silent flag. With false the outcome is shown in one message box;
  // with true only the return value tells it.
  ASSERT_TRUE(registerComServer(false, program()));
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Tamrix COM was registered successfully.");
  // The registry was empty before, so the count covers just what this one registration wrote. A
  // change to the set of entries has to change this number too.
  EXPECT_EQ(valueCount(), 44);

  EXPECT_EQ(registeredLocalServer(kApplicationClassId), program()) << "the quoted path, read without its quotes";
  EXPECT_EQ(registeredServerLibrary(kManagerClassId), manager());
  EXPECT_EQ(progIdFromClsid(kApplicationClassId), "Tamrix.Application.1");
  // The names mix the form with a version number, the form without one and a lower-case spelling,
  // so the lookup has to ignore case and resolve both forms to the same class.
  for (const char* progId : {"Tamrix.Application", "tamrix.application.1", "Tamrix.Manager"}) {
    Guid clsid{};
    ASSERT_EQ(clsidFromProgId(progId, clsid), kComOk) << progId;
    EXPECT_EQ(clsid, std::string_view(progId).ends_with("Manager") ? kManagerClassId : kApplicationClassId) << progId;
  }
  EXPECT_EQ(readClassKeyValue("Interface\\" + guidText(kIidManager) + "\\TypeLib", "Version"), "1.0");
  EXPECT_EQ(readClassKeyValue("AppId\\" + guidText(kManagerClassId), "DLLSurrogate"), "");
  EXPECT_EQ(readClassKeyValue("TypeLib\\" + guidText(kTypeLibraryId) + "\\1.0\\0\\Win32", ""), manager());

  // Registering again rewrites the same values.
  const std::string first = registryText();
  // The whole text is compared, so a second registration that appended duplicates or changed the
  // order of the entries would fail here even if the values read back the same.
  ASSERT_TRUE(registerComServer(true, program()));
  EXPECT_EQ(registryText(), first);
}

TEST_F(ComRegistrationTest, UnregisteringRemovesEverythingAndMissingEntriesAreSuccess) {
  testing::ScopedScriptedUi ui;
  // Other classes in the file stay.
  const Guid other = guidOf("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  // This class is written directly through the platform call. The first unregistration therefore
  // meets a file that exists but holds none of the program's entries.
  ASSERT_TRUE(registerServerLibrary(other, "Other.Thing", "/opt/other.so"));
  EXPECT_TRUE(unregisterComServer(true, program())) << "nothing registered yet";
  shipManager();
  ASSERT_TRUE(registerComServer(true, program()));
  // The earlier calls were silent, so the single message counted below comes from this one.
  ASSERT_TRUE(unregisterComServer(false, program()));
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Tamrix was unregistered successfully.");
  EXPECT_EQ(registeredLocalServer(kApplicationClassId), std::nullopt);
  EXPECT_EQ(progIdFromClsid(kApplicationClassId), std::nullopt);
  // Searching the raw text also finds a section header left without values, which the lookups
  // above would not notice. The search minds case, and the manager library's path would match it
  // as well.
  EXPECT_EQ(registryText().find("Tamrix"), std::string::npos) << registryText();
  EXPECT_EQ(registeredServerLibrary(other), "/opt/other.so");
}

TEST_F(ComRegistrationTest, WithoutTheManagerLibraryNothingIsWritten) {
  testing::ScopedScriptedUi ui;
  // No shipManager call comes before this, so the library is not beside the program and both
  // registrations have to fail.
  EXPECT_FALSE(registerComServer(true, program()));
  EXPECT_TRUE(ui->shownMessages().empty()) << "silent";
  EXPECT_FALSE(registerComServer(false, program()));
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Could not find libTamrixMgr.so in Tamrix program directory.");
  // The count of 0 shows that the library is looked for before the first entry is written; a later
  // check would leave a half-made registration behind.
  EXPECT_EQ(valueCount(), 0);
}

TEST(StartSwitches, OneTableOfWordsAndTheClassLibrarysForms) {
  // Matching ignores case and the name found is lower case. "/RegSilent" style words keep their
  // slash in that name, while "/Register" and "-regserver" lose the leading mark. The row
  // "x/helpregistersilentx" shows that a switch may also be found inside a longer word.
  const struct {
    const char* word;
    const char* shellSwitch;  // null: no switch that ends the start
    bool byActivation;
  } cases[] = {
      {"/regsilent", "/regsilent", false},     {"/UnRegSilent", "/unregsilent", false},
      {"/Register", "register", false},        {"-regserver", "regserver", false},
      {"/unregister", "unregister", false},    {"-UNREGSERVER", "unregserver", false},
      {"-Embedding", nullptr, true},           {"/automation", nullptr, true},
      {"/associatef", "/associatef", false},   {"x/helpregistersilentx", "/helpregistersilent", false},
      {"/TDXADD", "/tdxadd", false},          {"/tdxdropsilent", "/tdxdropsilent", false},
      {"/regcom", "/regcom", false},          {"/RegComSilent2", "/regcomsilent2", false},
      {"register", nullptr, false},  // a file of that name
  };
  for (const auto& c : cases) {
    const char* argv[] = {"tamrix", c.word};
    const StartCommandLine line = parseStartCommandLine(2, argv);
    EXPECT_EQ(line.shellSwitch, c.shellSwitch != nullptr ? c.shellSwitch : "") << c.word;
    // The action and the name go together: a word that is no switch leaves the name empty and the
    // action null.
    EXPECT_EQ(line.switchAction != nullptr, c.shellSwitch != nullptr) << c.word;
    EXPECT_EQ(line.startedByActivation, c.byActivation) << c.word;
    EXPECT_TRUE(line.error.empty()) << c.word;
  }
  // The rest of the line is the switch's.
  const char* add[] = {"tamrix", "/tdxadd", "Fake.Ext(name=Fake)", "server=x"};
  // The words after the switch are joined with one blank into the file field, so the two arguments
  // here come out as one text.
  EXPECT_EQ(parseStartCommandLine(4, add).file, "Fake.Ext(name=Fake) server=x");
  // Only the first word is a switch.
  const char* late[] = {"tamrix", "a.prg", "/regsilent"};
  EXPECT_TRUE(parseStartCommandLine(3, late).shellSwitch.empty());
}

}  // namespace
}  // namespace tamrix
