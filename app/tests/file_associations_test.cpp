#include "app/shell/file_associations.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) { return testing::readFileBytes(path); }
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  testing::writeFileBytes(path, text);
}
std::string expected(const char* name, const std::string& folder = TAMRIX_ASSOCIATION_FILES) {
  std::string text = readText(fs::path(folder) / name);
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  for (size_t at; (at = text.find("@PROGRAM@")) != std::string::npos;) text.replace(at, 9, program);
  return text;
}

// The user's and the system's folders, all scratch: the system knows four
// of the foreign types (Access files among them, which no driver here
// reads), names an editor for programs, and the user chose another
// spreadsheet for ".xls".
class FileAssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamrix-assoc-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                             "ODBCSYSINI", "XDG_CURRENT_DESKTOP"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "etc").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    // The driver manager's list of drivers is the test's, empty.
    setenv("ODBCSYSINI", (root_ / "odbc").c_str(), 1);
    writeText(root_ / "odbc/odbcinst.ini", "");
    writeText(root_ / "system/mime/globs2",
              "# weight:type:glob\n50:application/vnd.ms-excel:*.xls\n50:text/csv:*.csv\n"
              "50:text/plain:*.txt\n10:text/plain:*,v\n50:application/vnd.ms-access:*.mdb\n");
    writeText(root_ / "system/applications/mimeapps.list",
              "[Default Applications]\napplication/x-tamrix-program=editor.desktop;\n");
    // The desktop's cache offers a viewer for text and nothing for CSV.
    writeText(root_ / "system/applications/mimeinfo.cache",
              "[MIME Cache]\ntext/plain=tamrix-old.desktop;viewer.desktop;\n");
    writeText(root_ / "config/mimeapps.list",
              "[Default Applications]\napplication/vnd.ms-excel=other.desktop;\n");
    globalSettings().singleInstance = 0;
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    globalSettings().singleInstance = 0;
    fs::remove_all(root_);
  }
  std::string entry() const { return readText(root_ / "share/applications/tamrix.desktop"); }
  std::string choices() const { return readText(root_ / "config/mimeapps.list"); }
  static constexpr const char* kUserChoices =
      "[Default Applications]\napplication/vnd.ms-excel=other.desktop;\n";
  // An install's entry and package in the system's data folder.
  void install() {
    writeText(
        root_ / "system/applications/tamrix.desktop",
        "[Desktop Entry]\nType=Application\nName=Tamrix\nExec=\"/opt/my apps/bin/tamrix\" %f\nIcon=tamrix\n"
        "MimeType=application/x-tamrix-workfile;\n");
    writeText(root_ / "system/mime/packages/tamrix.xml", mimePackageText());
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FileAssociationsTest, TheFirstStartWritesEverythingAndTheNextNothing) {
  EXPECT_FALSE(registerProgramAssociations(false)) << "most foreign types are unknown here";
  EXPECT_TRUE(associationsChanged());
  EXPECT_EQ(readText(root_ / "share/mime/packages/tamrix.xml"), expected("tamrix.xml", TAMRIX_DESKTOP_FILES));
  // The foreign types it reads join the entry, text/plain and the Access
  // files it cannot open here not; no default is written.
  EXPECT_EQ(entry(), expected("tamrix.desktop"));
  EXPECT_EQ(choices(), kUserChoices);
  EXPECT_EQ(mimeTypeOfExtension(".XLS"), "application/vnd.ms-excel");
  EXPECT_EQ(mimeTypeOfExtension(".tsd"), "");

  const auto entryTime = fs::last_write_time(root_ / "share/applications/tamrix.desktop");
  const auto choicesTime = fs::last_write_time(root_ / "config/mimeapps.list");
  (void)registerProgramAssociations(false);
  EXPECT_FALSE(associationsChanged());
  EXPECT_EQ(fs::last_write_time(root_ / "share/applications/tamrix.desktop"), entryTime);
  EXPECT_EQ(fs::last_write_time(root_ / "config/mimeapps.list"), choicesTime);
  EXPECT_EQ(entry(), expected("tamrix.desktop"));
}

TEST_F(FileAssociationsTest, AnOldQuotedEntryIsRewrittenAndOthersKept) {
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  writeText(root_ / "share/applications/tamrix.desktop",
            "[Desktop Entry]\nType=Application\nName=Tamrix\nExec=\"" + program + "\" %f\nIcon=tamrix\n");
  (void)registerProgramAssociations(false);
  const std::string now = entry();
  EXPECT_NE(now.find("\nExec=" + program + " %f\n"), std::string::npos) << now;
  EXPECT_NE(now.find("\nIcon=tamrix\n"), std::string::npos) << "lines of the user's stay";

  // An entry naming another program is left alone unforced and rewritten forced.
  writeText(root_ / "share/applications/tamrix.desktop", "[Desktop Entry]\nExec=/opt/old/tamrix %f\n");
  (void)registerProgramAssociations(false);
  EXPECT_NE(entry().find("\nExec=/opt/old/tamrix %f\n"), std::string::npos);
  (void)reassociateProgramFiles();
  EXPECT_NE(entry().find("\nExec=" + program + " --dde-open %f\n"), std::string::npos) << entry();
  // REASSOCIATE, the user's asking, takes the program's own types from the editor too.
  EXPECT_NE(choices().find("application/x-tamrix-program=tamrix.desktop;"), std::string::npos);
  EXPECT_NE(choices().find("application/vnd.ms-excel=other.desktop;"), std::string::npos);
}

TEST_F(FileAssociationsTest, SingleInstanceSwitchedOffAndOn) {
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  globalSettings().singleInstance = 1;
  (void)registerProgramAssociations(false);
  EXPECT_NE(entry().find("\nExec=" + program + " --dde-open %f\n"), std::string::npos) << entry();
  globalSettings().singleInstance = 0;
  singleInstanceSwitched(false);
  EXPECT_NE(entry().find("\nExec=" + program + " %f\n"), std::string::npos) << entry();
  (void)registerProgramAssociations(false);
  EXPECT_EQ(entry().find("--dde-open"), std::string::npos) << "unforced runs never add it while off";
  globalSettings().singleInstance = 1;
  singleInstanceSwitched(true);
  EXPECT_NE(entry().find("\nExec=" + program + " --dde-open %f\n"), std::string::npos) << entry();
  EXPECT_EQ(choices(), kUserChoices) << "switching it writes no default";
}

TEST_F(FileAssociationsTest, RemovalTakesOutOnlyWhatIsOurs) {
  (void)registerProgramAssociations(false);
  writeText(
      root_ / "config/mimeapps.list",
      "[Default Applications]\napplication/vnd.ms-excel=other.desktop;\ntext/plain=Tamrix-old.desktop;\n"
      "application/x-tamrix-workfile=tamrix.desktop;\n"
      "[Added Associations]\ntext/csv=tamrix.desktop;sheet.desktop;\n");
  EXPECT_TRUE(unregisterForeignAssociations());
  EXPECT_EQ(choices(),
            "[Default Applications]\napplication/vnd.ms-excel=other.desktop;\n"
            "application/x-tamrix-workfile=tamrix.desktop;\n"
            "[Added Associations]\ntext/csv=sheet.desktop;\n");
  EXPECT_NE(entry().find("\nMimeType=application/x-tamrix-workfile;application/x-tamrix-program;"
                         "application/x-tamrix-addin-package;application/x-tamrix-database;\n"),
            std::string::npos)
      << entry();
  // ASSOCIATEF puts them back.
  EXPECT_FALSE(registerForeignAssociations(true));
  EXPECT_EQ(entry(), expected("tamrix.desktop"));
}

// With an installed entry, that entry is the one: the program writes none of
// its name for the user (it takes away one it wrote, which would hide the
// installed one, and leaves the user's own), no copy of the package, and
// the foreign types go to an entry of their own that starts what the
// installed one starts; UNASSOCIATEF takes that entry away again.
TEST_F(FileAssociationsTest, AnInstalledEntryIsTheOne) {
  install();
  const fs::path user = root_ / "share/applications/tamrix.desktop";
  const fs::path foreign = root_ / "share/applications/tamrix-foreign.desktop";
  writeText(
      user,
      "[Desktop Entry]\nType=Application\nName=Tamrix\nExec=/build/app/tamrix %f\nX-Tamrix-Written=true\n");
  EXPECT_FALSE(registerProgramAssociations(false)) << "most foreign types are unknown here";
  EXPECT_FALSE(fs::exists(user));
  EXPECT_FALSE(fs::exists(root_ / "share/mime/packages/tamrix.xml"));
  const std::string foreignEntry =
      "[Desktop Entry]\nType=Application\nName=Tamrix\nExec=\"/opt/my apps/bin/tamrix\" %f\nIcon=tamrix\n"
      "NoDisplay=true\nTerminal=false\nMimeType=application/vnd.ms-excel;text/csv;\nX-Tamrix-Written=true\n";
  EXPECT_EQ(readText(foreign), foreignEntry);
  EXPECT_EQ(choices(), kUserChoices);

  // REASSOCIATE, the user's own choice: the program's types become its
  // defaults, still through the installed entry.
  (void)reassociateProgramFiles();
  EXPECT_FALSE(fs::exists(user));
  EXPECT_EQ(readText(foreign), foreignEntry);
  EXPECT_NE(choices().find("\napplication/x-tamrix-workfile=tamrix.desktop;\n"), std::string::npos)
      << choices();
  EXPECT_NE(choices().find("\napplication/vnd.ms-excel=other.desktop;\n"), std::string::npos) << choices();

  const std::string mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/home/me/tamrix %f\n";
  writeText(user, mine);
  (void)registerProgramAssociations(false);
  EXPECT_EQ(entry(), mine) << "an entry the program did not write is the user's";

  EXPECT_TRUE(unregisterForeignAssociations());
  EXPECT_FALSE(fs::exists(foreign));
  EXPECT_EQ(entry(), mine);
}

// The foreign types entered are those the program opens here: Access files
// only where the driver manager lists a driver of them, and never
// text/plain, which an older entry's list loses.
TEST_F(FileAssociationsTest, OnlyTypesTheProgramOpensAreOffered) {
  writeText(root_ / "share/applications/tamrix.desktop",
            "[Desktop Entry]\nType=Application\nName=Tamrix\nExec=/opt/t/tamrix %f\n"
            "MimeType=application/x-tamrix-workfile;text/plain;application/vnd.ms-access;\n");
  const struct {
    const char* drivers;
    bool access;
  } cases[] = {
      {"", false},
      {"[Microsoft Access Driver (*.mdb)]\nDriver=/nowhere/libaccess.so\n", true},
      {"[Microsoft Access Driver (*.mdb, *.accdb)]\nDriver=/nowhere/libaccess.so\n", true},
      {"[MDBTools]\nDriver=/nowhere/libmdbodbc.so\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drivers);
    writeText(root_ / "odbc/odbcinst.ini", c.drivers);
    EXPECT_FALSE(registerForeignAssociations(true));
    const std::string now = entry();
    EXPECT_EQ(now.find("text/plain"), std::string::npos) << now;
    EXPECT_EQ(now.find("application/vnd.ms-access;") != std::string::npos, c.access) << now;
    EXPECT_NE(now.find("application/x-tamrix-workfile;"), std::string::npos) << now;
    EXPECT_NE(now.find("text/csv;"), std::string::npos) << now;
  }
  EXPECT_EQ(choices(), kUserChoices);
}

// Where no list names a default for a type, the desktop opens it with the
// first entry that lists it, the user's first: a foreign type that another
// application offers is entered only where a default is named (the user's,
// the system's or the current desktop's), so that entering it never takes
// it from that application; a type no application offers is entered.
TEST_F(FileAssociationsTest, AForeignTypeIsNeverTakenFromTheApplicationThatOpensIt) {
  writeText(root_ / "system/applications/mimeinfo.cache",
            "[MIME Cache]\ntext/plain=viewer.desktop;\ntext/csv=sheet.desktop;\n");
  const struct {
    const char* what;
    const char* desktop;  // XDG_CURRENT_DESKTOP; null for none
    fs::path list;        // a list naming sheet.desktop for text/csv; empty for none
    bool entered;
  } cases[] = {
      {"offered, no default", nullptr, {}, false},
      {"the user's default", nullptr, "config/mimeapps.list", true},
      {"the system's default", nullptr, "system/applications/mimeapps.list", true},
      {"the current desktop's default", "X-Cinnamon:GNOME", "etc/gnome-mimeapps.list", true},
      {"another desktop's default", "KDE", "etc/gnome-mimeapps.list", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(root_ / "share/applications/tamrix.desktop");
    // An older entry listed it.
    writeText(root_ / "share/applications/tamrix.desktop",
              "[Desktop Entry]\nType=Application\nName=Tamrix\nExec=/opt/t/tamrix %f\nMimeType=text/csv;\n");
    writeText(root_ / "config/mimeapps.list", kUserChoices);
    writeText(root_ / "system/applications/mimeapps.list", "");
    writeText(root_ / "etc/gnome-mimeapps.list", "");
    if (!c.list.empty()) writeText(root_ / c.list, "[Default Applications]\ntext/csv=sheet.desktop;\n");
    if (c.desktop != nullptr) {
      setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
    } else {
      unsetenv("XDG_CURRENT_DESKTOP");
    }
    (void)registerForeignAssociations(true);
    EXPECT_EQ(entry().find("text/csv;") != std::string::npos, c.entered) << entry();
    EXPECT_NE(entry().find("application/vnd.ms-excel;"), std::string::npos)
        << "the user chose a default for it";
  }
}

// The Exec value: a plain path as it is, one with reserved characters in
// quotes, with the escapes of the entry format.
TEST(DesktopExecTest, ProgramPathsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* program;
    bool dde;
    const char* exec;
  } cases[] = {
      {"/opt/tamrix/tamrix", false, "/opt/tamrix/tamrix %f"},
      {"/opt/tamrix-7.0/bin/tamrix", true, "/opt/tamrix-7.0/bin/tamrix --dde-open %f"},
      {"/opt/100%/tamrix", false, "/opt/100%%/tamrix %f"},
      {"/opt/my apps/tamrix", true, R"("/opt/my apps/tamrix" --dde-open %f)"},
      {R"(/o/a"b$c`d\e%f)", false, R"("/o/a\\"b\\$c\\`d\\\\e%%f" %f)"},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopExecValue(c.program, c.dde), c.exec) << c.program;
}

// The desktop's own tool finds the type of a workfile once the package is in
// (where shared-mime-info, xdg-utils and gio are installed; the tool's
// generic answer comes from file(1), which knows no user types, so it is
// asked as on a desktop that reads the shared MIME database).
TEST_F(FileAssociationsTest, TheDesktopKnowsAWorkfile) {
  if (std::system("command -v xdg-mime >/dev/null && command -v update-mime-database >/dev/null && command "
                  "-v gio >/dev/null") != 0)
    GTEST_SKIP() << "xdg-utils, shared-mime-info or gio missing";
  (void)registerProgramAssociations(false);
  writeText(root_ / "book.wf1", "not a real workfile");
  const std::string command =
      "XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype '" + (root_ / "book.wf1").string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  const std::string answer = fgets(buffer, sizeof buffer, pipe) != nullptr ? buffer : "";
  (void)pclose(pipe);
  EXPECT_EQ(answer, "application/x-tamrix-workfile\n");
}

}  // namespace
}  // namespace tamrix
