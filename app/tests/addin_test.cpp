// The add-in registry and its file, the ADDIN registration rules, and the
// package layer: opening, finding, reading, listing and unpacking packages,
// hostile ones included. The packages are made by
// programs/data/make_packages.py.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/addins/addin_install.h"
#include "app/addins/addin_package.h"
#include "app/addins/addin_registry.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Joins the names without checking that the package exists. The tests for absent.aipz and for a
// path that runs on behind a package file, notzip.aipz/inside.aipz, depend on that.
std::string package(const char* name) { return std::string(TAMRIX_ADDIN_PACKAGES) + "/" + name; }

// A fresh folder named after the running test.
fs::path testFolder() {
  // current_test_info() is null while no test runs, so this may be called from SetUp or a test's
  // body, but not while static objects are being made.
  return testing::freshTestPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Keeps the set-user-ID, set-group-ID and sticky bits as well as the nine permission bits, and
// looks at a link itself, not at its goal. A path that is missing gives 0, so compare the result
// with a mode that is not 0.
mode_t modeOf(const fs::path& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The registry's file.

TEST(ProgRegFile, ReadsTheFolderLineAndTheEntries) {
  // The text mixes what a reader may meet: a lower-case key on the folder line, CRLF and bare LF
  // line ends, an empty line between entries, and a type number with a fraction.
  const ProgRegText read = parseProgRegText(
      "path=c:\\x\r\n\"tool.prg\" \"MYADD\" \"My Add-in\" 0 3 \"\" \"\"\r\n\n"
      "\"/opt/a.prg\" \"A\" \"A\" 44.9 1 \"a.pdf\" \"Says \"\"hi\"\"\"\n");
  ASSERT_TRUE(read.folder.has_value());
  EXPECT_EQ(*read.folder, "c:\\x");
  ASSERT_EQ(read.entries.size(), 2U);
  EXPECT_EQ(read.entries[0].programPath, "tool.prg");
  EXPECT_EQ(read.entries[0].procName, "MYADD");
  // The two bare numbers are the object type and then the flags: 0 and 3 in the first entry, 44.9
  // and 1 in the second.
  EXPECT_EQ(read.entries[0].flags, 3);
  EXPECT_EQ(read.entries[1].objectType, 44);  // truncated
  EXPECT_EQ(read.entries[1].docFile, "a.pdf");
  EXPECT_EQ(read.entries[1].description, "Says \"hi\"");
}

// The first line is taken as the folder's place whatever it holds. Here tool.prg is dropped
// without becoming the folder, and b.prg becomes entry 0, so a file must begin with its PATH line
// to keep its first entry.
TEST(ProgRegFile, AFirstLineThatIsAnEntryIsLost) {
  const ProgRegText read = parseProgRegText("\"tool.prg\" \"T\" \"T\" 0 3 \"\" \"\"\r\n\"b.prg\" \"B\" \"B\" 0 3 \"\" \"\"\r\n");
  EXPECT_FALSE(read.folder.has_value());
  ASSERT_EQ(read.entries.size(), 1U);
  EXPECT_EQ(read.entries[0].programPath, "b.prg");
}

TEST(ProgRegFile, TextsWithQuotesSurviveAWriteAndARead) {
  AddinEntry e;
  e.programPath = "Sub Dir/My Tool.prg";
  e.procName = "MYTOOL";
  e.menuText = "&Say \"hi\"";
  e.objectType = 38;
  e.flags = 3;
  e.docFile = "https://example.org/doc?a=\"b\"";
  // These quotes are partly doubled already. The writer has to double each one again, two into
  // four, because the reader turns every pair into one and would otherwise give back a shorter
  // text.
  e.description = "\"quoted\" and \"\"doubled\"\"";
  const std::string text = formatProgRegText("/home/u/Tamrix Addins", {e});
  // The part compared runs through the first line feed, which fixes the upper-case key, the folder
  // written without quotes in spite of its space, and the CRLF.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "PATH=/home/u/Tamrix Addins\r\n");
  const ProgRegText read = parseProgRegText(text);
  ASSERT_EQ(read.entries.size(), 1U);
  const AddinEntry& r = read.entries[0];
  EXPECT_EQ(r.programPath, e.programPath);
  EXPECT_EQ(r.menuText, e.menuText);
  EXPECT_EQ(r.docFile, e.docFile);
  EXPECT_EQ(r.description, e.description);
  EXPECT_EQ(r.objectType, 38);
}

// The registry.

class AddinRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testFolder();
    fs::create_directories(root_ / "ini");
    // The copy has to be taken before tempFolder changes, or TearDown would put this test's own
    // folder back into the settings for the tests that follow.
    saved_ = globalSettings();
    globalSettings().tempFolder = (root_ / "ini").string();
  }
  void TearDown() override {
    // The installed registry is a bare pointer to what registry_ owns. It is taken out here
    // because registry_ is destroyed with the fixture, after TearDown, and the pointer would then
    // lead to a dead object.
    installAddinRegistry(nullptr);
    globalSettings() = saved_;
    // A command that is refused can leave its error pending on the thread, and an ASSERT can end a
    // test before it clears one, so the next test would start with it.
    threadErrorClear();
  }
  // Makes the registry at the first call and not in SetUp, so a test can build its own over an
  // untouched folder, as the one with the name outside ASCII does. Later calls return the same
  // object, and registry_ stays its owner.
  AddinRegistry& registry() {
    if (registry_ == nullptr) {
      registry_ = std::make_unique<AddinRegistry>((root_ / "ini" / "ProgReg.ini").string(),
                                                  (root_ / "Tamrix Addins").string());
      installAddinRegistry(registry_.get());
    }
    return *registry_;
  }
  void writeProgram(const std::string& name) {
    // Called for its effect: making the registry makes the Tamrix Addins folder, which the next
    // line writes into.
    registry();
    testing::writeFileBytes(root_ / "Tamrix Addins" / name, "' a tool\n");
  }
  std::string iniText() { return testing::readFileBytes(root_ / "ini" / "ProgReg.ini"); }

  fs::path root_;
  Settings saved_;
  // Declared before registry_ and so destroyed after it, since members go in reverse order.
  testing::ScopedScriptedUi ui_;
  std::unique_ptr<AddinRegistry> registry_;
};

TEST_F(AddinRegistryTest, WithoutAFileTheDefaultFolderIsMadeAndServesAddinsPaths) {
  AddinRegistry& r = registry();
  EXPECT_EQ(r.entryCount(), 0);
  EXPECT_EQ(r.folder(), (root_ / "Tamrix Addins").string());
  EXPECT_TRUE(fs::is_directory(root_ / "Tamrix Addins"));
  // The registry writes its folder into the global settings, which is one reason why the fixture
  // saves and restores the whole record.
  EXPECT_EQ(globalSettings().addInsFolder, r.folder());
}

TEST_F(AddinRegistryTest, AddinRegistersWhatItsOptionsSayAndSavesAtOnce) {
  writeProgram("tool.prg");
  writeProgram("Other Tool.prg");
  AddinRegistry& r = registry();
  // The .prg ending may be left out. The proc name loses its blank and goes to upper case, so "my
  // add" is stored as MYADD, while the menu text stays as given.
  r.registerFromCommand("tool", {"proc=my add", "menu=My Add-in"});
  // tool.prg is registered five times in this test, each time for another type: global, link,
  // string, group and graph. Entries are told apart by file and type together, so no question
  // about replacing comes up.
  r.registerFromCommand("tool", {"type=link"});
  r.registerFromCommand("\"Other Tool\"", {"type=vector", "desc=\"A \"\"quoted\"\" text\"", "docs=guide.pdf"});
  r.registerFromCommand("tool", {"type=string"});
  r.registerFromCommand("tool", {"type=group"});
  r.registerFromCommand("tool", {"type=graph"});
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(r.entryCount(), 6);
  const AddinEntry& global = *r.entry(0);
  EXPECT_EQ(global.programPath, "tool.prg");
  EXPECT_EQ(global.procName, "MYADD");
  EXPECT_EQ(global.menuText, "My Add-in");
  EXPECT_EQ(global.flags, 3);
  EXPECT_EQ(global.objectType, 0);
  EXPECT_EQ(r.entry(1)->objectType, 44);
  EXPECT_EQ(r.entry(1)->flags, 0);
  // Without a menu option the text is made from the program's name with a capital first letter,
  // and without a proc option the name in upper case serves.
  EXPECT_EQ(r.entry(1)->menuText, "Tool");
  EXPECT_EQ(r.entry(1)->procName, "TOOL");
  const AddinEntry& vector = *r.entry(2);
  EXPECT_EQ(vector.objectType, 36);
  EXPECT_EQ(vector.programPath, "Other Tool.prg");  // case kept
  // The default proc name drops the blank and stops at eight characters: "Other Tool" becomes
  // OTHERTOOL, nine letters, and then OTHERTOO.
  EXPECT_EQ(vector.procName, "OTHERTOO");
  EXPECT_EQ(vector.description, "A \"quoted\" text");
  // A bare document name is stored with the add-ins folder in front, unlike the program path,
  // which stays relative to that folder.
  EXPECT_EQ(vector.docFile, (root_ / "Tamrix Addins" / "guide.pdf").string());
  EXPECT_EQ(r.entry(3)->objectType, 11);
  EXPECT_EQ(r.entry(4)->objectType, 38);
  EXPECT_EQ(r.entry(5)->objectType, 4);
  // Read from the file itself and with no save call in the test, so it shows that the
  // registrations wrote it.
  EXPECT_EQ(parseProgRegText(iniText()).entries.size(), 6U);

  // A second registry over the same file, with a default folder that must not be used: the file's
  // PATH line has to win, or folder() would answer "/nowhere".
  AddinRegistry reread((root_ / "ini" / "ProgReg.ini").string(), "/nowhere");
  EXPECT_EQ(reread.folder(), r.folder());
  ASSERT_EQ(reread.entryCount(), 6);
  EXPECT_EQ(reread.entry(2)->description, "A \"quoted\" text");
}

TEST_F(AddinRegistryTest, AFileNameOutsideAsciiIsWrittenAndReadUnderOneName) {
  // The registry's path is the program's text: "\xE9" is one byte there and
  // two in the file system's name.
  const std::string path = (root_ / "ini").string() + "/Prog\xE9.ini";
  AddinRegistry r(path, (root_ / "Tamrix Addins").string());
  // Saving with no entries still writes the PATH line, and that line is all the second registry
  // has to learn the folder from.
  ASSERT_TRUE(r.save());
  EXPECT_TRUE(fs::exists(root_ / "ini" / "Prog\xC3\xA9.ini"));
  AddinRegistry reread(path, "/nowhere");
  EXPECT_EQ(reread.folder(), r.folder());
}

TEST_F(AddinRegistryTest, AMissingFileAndAnUnknownTypeRegisterNothing) {
  AddinRegistry& r = registry();
  r.registerFromCommand("absent", {});
  EXPECT_EQ(currentThreadErrorCode(), 40);
  // Cleared so that the code read after the next command can come from that command alone.
  threadErrorClear();
  writeProgram("tool.prg");
  r.registerFromCommand("tool", {"type=gromit"});
  EXPECT_EQ(currentThreadErrorCode(), 600);
  EXPECT_EQ(r.entryCount(), 0);
  // A refused registration does not save either, so the file is still missing after both.
  EXPECT_FALSE(fs::exists(root_ / "ini" / "ProgReg.ini"));
}

TEST_F(AddinRegistryTest, TheSameFileTwiceForOneTypeAsksWhetherToReplace) {
  writeProgram("tool.prg");
  AddinRegistry& r = registry();
  r.registerFromCommand("tool", {"proc=first"});
  // The answer is queued before the command that asks for it, because the question comes up while
  // registerFromCommand runs.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  r.registerFromCommand("tool", {"proc=second"});
  // Yes replaces the entry in its place: the count stays 1 and index 0 now holds SECOND.
  ASSERT_EQ(r.entryCount(), 1);
  EXPECT_EQ(r.entry(0)->procName, "SECOND");
  ASSERT_EQ(ui_->shownMessages().size(), 1U);
  EXPECT_EQ(ui_->shownMessages()[0].text,
            "An Add-in \"tool.prg\" with type=global already exists.\n\nReplace?");
  // No brings the entry dialog back; its Cancel ends the command.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  ui_->expectDialog("PROGALIASDLG2", ui::kAnswerCancel);
  r.registerFromCommand("tool", {"proc=third"});
  EXPECT_EQ(r.entry(0)->procName, "SECOND");
  // Another type is another entry.
  r.registerFromCommand("tool", {"proc=third", "type=series"});
  EXPECT_EQ(r.entryCount(), 2);
  EXPECT_THAT(ui_->unexpectedMessages(), IsEmpty());
}

TEST_F(AddinRegistryTest, ProcNamesThatMayNotBeUsedBringTheEntryDialog) {
  writeProgram("my-tool.prg");
  writeProgram("tool.prg");
  AddinRegistry& r = registry();
  struct Case {
    const char* program;
    std::vector<std::string> options;
    const char* message;
  };
  // Three reasons for a refusal: a hyphen that came in through the default name of my-tool.prg, a
  // leading digit, and a command word. The last holds for a global add-in, as the registration
  // after the loop shows.
  const Case cases[] = {
      {"my-tool", {}, "MY-TOOL is an illegal proc name."},
      {"tool", {"proc=1st"}, "1ST is an illegal proc name."},
      {"tool", {"proc=ls"},
       "LS is an Tamrix command name and should not be used as a global add-in proc name."},
  };
  for (const Case& c : cases) {
    ui_->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
    ui_->expectDialog("PROGALIASDLG2", ui::kAnswerCancel);
    r.registerFromCommand(c.program, c.options);
    // Has to stop the test when nothing was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(ui_->shownMessages().empty());
    EXPECT_EQ(ui_->shownMessages().back().text, c.message);
  }
  EXPECT_EQ(r.entryCount(), 0);
  // A command word is a fine proc name of an object type.
  r.registerFromCommand("tool", {"proc=ls", "type=series"});
  EXPECT_EQ(r.entryCount(), 1);
  // The entry dialog's answer is registered when it passes.
  ui::DialogValues fixed;
  fixed.setText(addindialog::kProgramFile, "my-tool.prg");
  fixed.setText(addindialog::kProcName, "mytool");
  fixed.setNumber(addindialog::kAssignCheck, 1);
  // A place in the type list and not a type code. Counted from 0 at Global Command, row 10 is
  // Series Proc, which is stored as object type 44 below.
  fixed.setNumber(addindialog::kTypeList, 10);
  ui_->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
  ui_->expectDialog("PROGALIASDLG2", ui::kAnswerOk, fixed);
  r.registerFromCommand("my-tool", {});
  ASSERT_EQ(r.entryCount(), 2);
  EXPECT_EQ(r.entry(1)->procName, "MYTOOL");
  EXPECT_EQ(r.entry(1)->objectType, 44);
  EXPECT_EQ(r.entry(1)->flags, 2);
  EXPECT_THAT(ui_->unexpectedMessages(), IsEmpty());
}

TEST(AddinTypes, TheEntryDialogListsTheTypesInTheirOrder) {
  std::vector<std::string> labels;
  // The order matters as much as the labels, because the entry dialog answers with a row number. A
  // type put into the middle moves the number of every row behind it.
  for (int32_t type : addinTypeList()) labels.push_back(addinTypeListLabel(type));
  EXPECT_THAT(labels,
              ElementsAre("Global Command", "Equation Proc", "Factor Proc", "Graph Proc", "Group Proc", "Logl Proc",
                          "Mat/vec/sym Proc", "Model Proc", "Pool Proc", "Scalar Proc", "Series Proc",
                          "Series Alpha Proc", "Series Link Proc", "Spool Proc", "Sspace Proc", "String Proc",
                          "Svector Proc", "System Proc", "Table Proc", "Text Proc", "Valmap Proc", "Var Proc"));
  EXPECT_EQ(addinTypeOfName("ALL"), 0);
  EXPECT_EQ(addinTypeOfName("GLOBAL"), 0);
  // Several names may lead to one code: SYM, MATRIX and the "vector" of the registration test all
  // give 36, as ALL and GLOBAL both give 0.
  EXPECT_EQ(addinTypeOfName("SYM"), 36);
  EXPECT_EQ(addinTypeOfName("EQN"), 3);
  EXPECT_EQ(addinTypeOfName("MATRIX"), 36);
  EXPECT_FALSE(addinTypeOfName("GROMIT").has_value());
  // Without its blanks the name is MYLONGNAME, ten letters, and the cut at eight leaves MYLONGNA.
  EXPECT_EQ(defaultProcName("my long name"), "MYLONGNA");
  // The first word is brought down to one capital letter; the rest of the text stays as it was.
  EXPECT_EQ(defaultMenuText("REGRESS all"), "Regress all");
}

// Packages.

class AddinPackageTest : public ::testing::Test {
 protected:
  void SetUp() override { target_ = testFolder(); }
  void TearDown() override { threadErrorClear(); }
  fs::path target_;
};

TEST_F(AddinPackageTest, APackageThatCannotBeOpenedSaysWhy) {
  struct Case {
    std::string path;
    const char* reason;
  };
  // Four ways to fail: a file that does not open as a package, a missing one, a path that goes
  // through a file as if it were a folder, and a folder. The first and the last share one reason.
  const Case cases[] = {
      {package("notzip.aipz"), "unknown error"},
      {package("absent.aipz"), "invalid filename"},
      {package("notzip.aipz/inside.aipz"), "invalid filepath"},
      {std::string(TAMRIX_ADDIN_PACKAGES), "unknown error"},
  };
  for (const Case& c : cases) {
    // Each turn starts without a pending error, so an openPackage that failed without raising one
    // could not pass on the error of the case before.
    threadErrorClear();
    EXPECT_EQ(openPackage(c.path), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), kPackageOpenError) << c.path;
    vstring message;
    takeThreadErrorMessage(message);
    EXPECT_EQ(message.view(), std::string("Could not open file due to: ") + c.reason + ".") << c.path;
  }
}

TEST_F(AddinPackageTest, EntriesAreFoundByTheirFileNameTheFirstWinning) {
  // The search looks at the file name alone and ignores case, but the answer is the entry's full
  // name as the package spells it.
  EXPECT_EQ(findPackageEntry(package("subtoc.aipz"), "TOC.INI"), "sub/toc.ini");
  EXPECT_EQ(readPackageEntry(package("subtoc.aipz"), "toc.ini", 1024), "installer=none\r\nfolder=subpkg\r\n");
  // A backslash parts folder from file here as a slash does, and the name comes back with its
  // backslash unchanged.
  EXPECT_EQ(findPackageEntry(package("backslash.aipz"), "a.prg"), "sub\\a.prg");
  EXPECT_FALSE(findPackageEntry(package("notoc.aipz"), "toc.ini").has_value());
  // Finding nothing is an ordinary answer and raises no thread error, unlike a package that cannot
  // be opened.
  EXPECT_FALSE(threadErrorPending());
  // A read trusts no size and checks the data.
  EXPECT_FALSE(readPackageEntry(package("subtoc.aipz"), "toc.ini", 10).has_value());
  EXPECT_FALSE(readPackageEntry(package("badcrc.aipz"), "a.prg", 1 << 16).has_value());
}

TEST_F(AddinPackageTest, TheRootListsTopFoldersOnceAndRootFiles) {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  ASSERT_TRUE(listPackageRoot(package("notoc.aipz"), folders, files));
  EXPECT_THAT(folders, ElementsAre("addin1"));
  EXPECT_THAT(files, IsEmpty());
  // The lists still hold the names from the package before. That addin1 is gone afterwards shows
  // that listPackageRoot replaces their contents and does not add to them.
  ASSERT_TRUE(listPackageRoot(package("toolpkg.aipz"), folders, files));
  EXPECT_THAT(folders, ElementsAre("docs"));
  // ElementsAre checks the order too, and this one is not alphabetical: setup.prg would come
  // before toc.ini.
  EXPECT_THAT(files, ElementsAre("toc.ini", "setup.prg", "tool.prg"));
  ASSERT_TRUE(listPackageRoot(package("subtoc.aipz"), folders, files));
  EXPECT_THAT(folders, ElementsAre("sub", "other"));
}

TEST_F(AddinPackageTest, UnpackingKeepsEveryFileBelowTheTargetAndARefusalLeavesNothing) {
  struct Case {
    const char* package;
    bool unpacks;
    std::string written;  // a file unpacked before any refusal, relative to the target
  };
  // The long name is 251 letters and ".prg", 255 bytes in all, the most that common Linux file
  // systems take for one name. An unpacker that wrote it under a longer working name first would
  // fail there.
  const Case cases[] = {
      {"toolpkg.aipz", true, "docs/readme.txt"},
      {"backslash.aipz", true, "sub/a.prg"},
      {"longname.aipz", true, std::string(251, 'n') + ".prg"},
      {"dotdot.aipz", false, "ok.prg"},
      {"absolute.aipz", false, "toc.ini"},
      {"drive.aipz", false, "toc.ini"},
      {"symlink.aipz", false, "toc.ini"},
      {"badcrc.aipz", false, "toc.ini"},
  };
  for (const Case& c : cases) {
    // Neither level exists yet, and the extra "deep" leaves two folders of the test's own above
    // the target, where an entry that climbs out by one or two steps can be seen.
    const fs::path into = target_ / c.package / "deep";
    EXPECT_EQ(extractPackage(package(c.package), into.string()), c.unpacks) << c.package;
    // One flag serves both checks, so for a refused package this asks that even a file standing
    // before the refused entry is gone.
    EXPECT_EQ(fs::exists(into / c.written), c.unpacks) << c.package;
    // The folder the refused unpacking made goes with what it wrote.
    if (!c.unpacks) {
      EXPECT_FALSE(fs::exists(into)) << c.package;
    }
  }
  // One step above the target and, on the next line, two steps above it.
  EXPECT_FALSE(fs::exists(target_ / "dotdot.aipz" / "escaped.prg"));
  EXPECT_FALSE(fs::exists(target_ / "escaped.prg"));
  EXPECT_FALSE(fs::exists("/tmp/tamrix-absolute-entry.prg"));
  EXPECT_FALSE(fs::exists(target_ / "symlink.aipz" / "deep" / "link.prg"));
  // An entry whose data fail their checksum is not left behind.
  EXPECT_FALSE(fs::exists(target_ / "badcrc.aipz" / "deep" / "a.prg"));
  EXPECT_EQ(testing::readFileBytes(target_ / "toolpkg.aipz" / "deep" / "tool.prg"),
            "string pkgtool_said = \"package tool ran\"\r\n");
  // Five of the eight packages were refused, yet no error is pending: extractPackage reports a
  // refusal by its result, and raising an error is left to the caller.
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(AddinPackageTest, PermissionsStayWithinTheUsersAndReadOnlyFilesAreReplaced) {
  ASSERT_TRUE(extractPackage(package("modes.aipz"), target_.string()));
  EXPECT_EQ(modeOf(target_ / "ro.prg"), 0444U);
  // modeOf keeps the bits above the nine permissions, so a set-user-ID bit that got through would
  // show as 04755.
  EXPECT_EQ(modeOf(target_ / "setuid.prg"), 0755U);
  // The second round meets ro.prg with mode 0444, which an ordinary user cannot open for writing.
  // It succeeds because the file is replaced and not rewritten.
  EXPECT_TRUE(extractPackage(package("modes.aipz"), target_.string()));
  EXPECT_EQ(testing::readFileBytes(target_ / "ro.prg"), "scalar ro = 1\r\n");
}

TEST_F(AddinPackageTest, ALinkOnThePathIsNeverFollowed) {
  const fs::path elsewhere = target_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(target_ / "into");
  // backslash.aipz unpacks to sub/a.prg, so following this link would put a.prg into the folder
  // elsewhere.
  fs::create_directory_symlink(elsewhere, target_ / "into" / "sub");
  EXPECT_FALSE(extractPackage(package("backslash.aipz"), (target_ / "into").string()));
  EXPECT_FALSE(fs::exists(elsewhere / "a.prg"));
  // A link planted where a file goes is replaced, not written through; a
  // refused package replaces nothing.
  fs::create_directories(target_ / "over");
  testing::writeFileBytes(elsewhere / "victim", "kept");
  fs::create_symlink(elsewhere / "victim", target_ / "over" / "ok.prg");
  EXPECT_FALSE(extractPackage(package("dotdot.aipz"), (target_ / "over").string()));
  EXPECT_TRUE(fs::is_symlink(target_ / "over" / "ok.prg"));
  // Nor does one refused only as its files are to take their names.
  fs::remove(target_ / "over" / "ok.prg");
  testing::writeFileBytes(target_ / "over" / "ok.prg", "kept");
  EXPECT_FALSE(extractPackage(package("fileisfolder.aipz"), (target_ / "over").string()));
  EXPECT_EQ(testing::readFileBytes(target_ / "over" / "ok.prg"), "kept");
  EXPECT_FALSE(fs::exists(target_ / "over" / "x"));
  fs::create_symlink(elsewhere / "victim", target_ / "over" / "tool.prg");
  EXPECT_TRUE(extractPackage(package("toolpkg.aipz"), (target_ / "over").string()));
  EXPECT_EQ(testing::readFileBytes(elsewhere / "victim"), "kept");
  EXPECT_FALSE(fs::is_symlink(target_ / "over" / "tool.prg"));
}

TEST_F(AddinPackageTest, APackageBeyondTheSizeLimitIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* package;
    uint64_t limit;
    const char* refusal;
  };
  // 1073741824 is 1024 * 1024 * 1024, the default limit. The second case sets its own: tool.prg
  // alone is 42 bytes, so 40 is already too little, and the message names the limit that was
  // passed in.
  const Case cases[] = {
      {"huge.aipz", kMaxPackageBytes, "its entries unpack to more than 1073741824 bytes"},
      {"toolpkg.aipz", 40, "its entries unpack to more than 40 bytes"},
  };
  for (const Case& c : cases) {
    const fs::path into = target_ / c.package;
    std::string refusal;
    EXPECT_FALSE(extractPackage(package(c.package), into.string(), {}, &refusal, c.limit)) << c.package;
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_FALSE(fs::exists(into / "toc.ini")) << c.package;
  }
  std::string refusal;
  // The same package goes through under 4096, so the refusal above came from the limit and not
  // from the package.
  EXPECT_TRUE(extractPackage(package("toolpkg.aipz"), (target_ / "fits").string(), {}, &refusal, 4096));
}

TEST_F(AddinPackageTest, TheFoldersBelowTheTargetAreNeverEnteredThroughALink) {
  const fs::path elsewhere = target_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(target_ / "addins");
  fs::create_directory_symlink(elsewhere, target_ / "addins" / "linked");
  std::string refusal;
  // The names in braces are folders to be made below the target, one inside the other. The first
  // of them is the planted link, so the unpacking has to stop before it makes "pkg" behind it.
  EXPECT_FALSE(extractPackage(package("toolpkg.aipz"), (target_ / "addins").string(), {"linked", "pkg"}, &refusal));
  EXPECT_EQ(refusal, "folder \"linked\" cannot be made or is a link");
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // The same call with a name that is not taken succeeds, which leaves the link as the one cause
  // of the refusal.
  EXPECT_TRUE(extractPackage(package("toolpkg.aipz"), (target_ / "addins").string(), {"made", "pkg"}, &refusal));
  EXPECT_TRUE(fs::exists(target_ / "addins" / "made" / "pkg" / "docs" / "readme.txt"));
}

// A package names its install program itself, so the name may hold a quote:
// the program of that very name runs, and nothing of the name is read as
// more of the command.
TEST_F(AddinPackageTest, TheInstallProgramRunsUnderTheNameThePackageGivesIt) {
  fs::create_directories(target_);
  const fs::path program = target_ / "set\" up.prg";
  std::FILE* file = std::fopen(program.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The program leaves a trace that can be looked up: a workfile of its own with the scalar RAN in
  // it.
  std::fputs("wfcreate(wf=installed) u 1\nscalar ran = 1\n", file);
  std::fclose(file);
  executeCommandText(installProgramCommand(program.string()).c_str(), true);
  EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  ASSERT_NE(activePage(), nullptr);
  EXPECT_NE(activePage()->findObject(vstring("RAN"), 0, false), nullptr);
  // The workfile outlives the program that made it, so it is closed here and later tests do not
  // find its page active.
  executeCommandText("wfclose installed", false);
}

// The table of contents and the install location.

TEST_F(AddinRegistryTest, TheTableOfContentsIsReadWithOrWithoutItsSection) {
  registry();
  const PackageContents tool = readPackageContents(package("toolpkg.aipz"), "toolpkg");
  EXPECT_EQ(tool.installer, "setup.prg");
  EXPECT_EQ(tool.folder, "toolpkg");
  const PackageContents sub = readPackageContents(package("subtoc.aipz"), "subtoc");
  EXPECT_EQ(sub.installer, "none");
  // The folder named in the table wins over the name passed in, "subtoc". Where there is no table,
  // as in notoc.aipz, the passed name is what comes back.
  EXPECT_EQ(sub.folder, "subpkg");
  const PackageContents none = readPackageContents(package("notoc.aipz"), "notoc");
  EXPECT_EQ(none.installer, "");
  EXPECT_EQ(none.folder, "notoc");
  EXPECT_EQ(readPackageContents(package("rootfiles.aipz"), "rootfiles").folder, "");
  // The private copies are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "ini"), fs::directory_iterator()), 0);
}

TEST_F(AddinRegistryTest, TheInstallLocationFollowsItsRules) {
  AddinRegistry& r = registry();
  const std::string folder = r.folder();
  EXPECT_FALSE(acceptInstallLocation("  ", r, package("toolpkg.aipz")).has_value());
  // Blanks around the text go, the tag is known in any case, backslashes become slashes and the
  // last one is dropped, so the answer is the add-ins folder with "/mine".
  EXPECT_EQ(acceptInstallLocation(" <AddIns>\\mine\\ ", r, package("toolpkg.aipz")), folder + "/mine");
  fs::create_directories(root_ / "Tamrix Addins" / "mine");
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(acceptInstallLocation(folder + "/mine", r, package("toolpkg.aipz")).has_value());
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui_->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
  EXPECT_FALSE(acceptInstallLocation("", r, package("rootfiles.aipz")).has_value());
  // The add-ins folder itself is refused for rootfiles.aipz but accepted for foldersonly.aipz on
  // the next line.
  EXPECT_FALSE(acceptInstallLocation("<addins>", r, package("rootfiles.aipz")).has_value());
  EXPECT_EQ(acceptInstallLocation("<addins>", r, package("foldersonly.aipz")), folder);
  // The location is the same as before, but now a folder that the package brings along exists in
  // it. The question names that inner folder, and Yes still returns the location itself.
  fs::create_directories(root_ / "Tamrix Addins" / "onlyfolder");
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_EQ(acceptInstallLocation("<addins>", r, package("foldersonly.aipz")), folder);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().text,
            "Folder \"" + folder + "/onlyfolder\" already exists.\n\nUsing this folder may overwrite any previously "
            "installed add-ins in that folder.\n\nProceed?");
}

}  // namespace
}  // namespace tamrix
