/*
 * Checks the settings files and the registry kept in one of them. The IniFile tests edit a file
 * through the class and then compare the saved text byte for byte, so that layout, comments and
 * order are covered as well as values. Others check that a failed or refused change leaves the
 * disk as it was, that concurrent updates lose nothing, and that new files are private. The
 * registry tests go through registry.ini in the folder that settingsFolder() derives from the
 * environment. Tests that change the environment or the creation mask put it back, since both
 * belong to the whole process.
 */
#include "platform/settings/ini_file.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

// Removes what an earlier use left under the name, so that tests may count the entries of the
// folder and compare whole files.
std::filesystem::path freshFolder(const char* name) {
  const std::filesystem::path folder = testing::testRunDirectory() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string fileText(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are on disk, which the exact comparisons below depend on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(IniFile, KeepsCommentsAndUnknownEntriesAcrossASave) {
  const std::filesystem::path folder = freshFolder("ini-keep");
  const std::filesystem::path path = folder / "a.ini";
  // Mixes both kinds of line end and leaves a blank after the value, to show that loading copes
  // with each.
  std::ofstream(path) << "; written by hand\r\n[Paths]\r\nData = /home/x/data \r\n\r\n[Other]\nkeep=1\n";

  IniFile file(path);
  ASSERT_TRUE(file.load());
  EXPECT_EQ(file.value("paths", "DATA"), "/home/x/data") << "names ignore case; blanks around values go";
  EXPECT_EQ(file.value("Other", "keep"), "1");
  EXPECT_EQ(file.value("Other", "missing"), std::nullopt);
  EXPECT_EQ(file.value("Missing", "keep"), std::nullopt);

  ASSERT_TRUE(file.setValue("Paths", "Temp", "/tmp"));
  // Finds the entry despite the different case and rewrites its line with the new spelling, so
  // keep=1 is saved as KEEP=2.
  ASSERT_TRUE(file.setValue("Other", "KEEP", "2"));
  ASSERT_TRUE(file.setValue("New", "x", "y"));
  EXPECT_TRUE(file.removeValue("Paths", "data"));
  // The second removal finds nothing and must say so.
  EXPECT_FALSE(file.removeValue("Paths", "data"));
  ASSERT_TRUE(file.save());

  // Line ends are all saved as a bare newline. Temp stands in front of the blank line that closes
  // its section, and the new section follows at the end behind a blank line of its own.
  EXPECT_EQ(fileText(path), "; written by hand\n[Paths]\nTemp=/tmp\n\n[Other]\nKEEP=2\n\n[New]\nx=y\n");
  // Only the file itself is left: the temporary was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
}

TEST(IniFile, EveryOperationTrimsNamesAlike) {
  IniFile file(freshFolder("ini-trim") / "t.ini");
  ASSERT_TRUE(file.load());
  ASSERT_TRUE(file.setValue(" Section ", "\tKey ", " value "));
  EXPECT_EQ(file.value(" Section ", "\tKey "), "value") << "a value just stored is found by the same names";
  EXPECT_EQ(file.value("section", "KEY"), "value");
  // A carriage return counts as a blank too, so it is trimmed from the name like spaces and tabs.
  EXPECT_TRUE(file.removeValue("  SECTION", "key\r"));
  EXPECT_EQ(file.value("Section", "Key"), std::nullopt);
  EXPECT_FALSE(file.removeValue(" Section ", " Key "));
}

TEST(IniFile, IndexFollowsEditsOfALargeFile) {
  const std::filesystem::path path = freshFolder("ini-large") / "large.ini";
  {
    std::ofstream out(path);
    out << "[First]\nshared=1\n\n";
    for (int s = 0; s < 30; ++s) {
      out << "[S" << s << "]\n";
      // Each value is unique across the file: k3 of S5 holds 5003. An index that points at the
      // wrong section or line therefore shows up as a wrong number.
      for (int k = 0; k < 1000; ++k) out << "k" << k << " = " << s * 1000 + k << "\n";
      out << "; end of S" << s << "\n\n";
    }
    out << "[First]\nshared=2\nlater=3\n";  // a section named again is not read
  }
  IniFile file(path);
  ASSERT_TRUE(file.load());
  // Samples sections 0, 7, 14, 21 and 28 and every thirteenth key, with the case of both names
  // changed.
  for (int s = 0; s < 30; s += 7) {
    for (int k = 0; k < 1000; k += 13) {
      ASSERT_EQ(file.value("s" + std::to_string(s), "K" + std::to_string(k)), std::to_string(s * 1000 + k));
    }
  }
  EXPECT_EQ(file.value("First", "shared"), "1");
  EXPECT_EQ(file.value("First", "later"), std::nullopt);

  // Edits keep the index: a new key goes behind the section's last line.
  ASSERT_TRUE(file.setValue("S5", "new", "x"));
  ASSERT_TRUE(file.setValue("S5", "k3", "changed"));
  // Removing a line moves everything behind it, so the additions that follow fail if the index
  // still holds the old positions.
  EXPECT_TRUE(file.removeValue("S6", "k999"));
  ASSERT_TRUE(file.setValue("S6", "added", "y"));
  ASSERT_TRUE(file.setValue("Fresh", "z", "1"));
  EXPECT_EQ(file.value("S5", "new"), "x");
  EXPECT_EQ(file.value("S5", "k3"), "changed");
  EXPECT_EQ(file.value("S6", "k999"), std::nullopt);
  ASSERT_TRUE(file.save());
  const std::string text = fileText(path);
  // The new key goes behind the comment that ends the section but in front of the blank line, so
  // the gap between sections stays.
  EXPECT_NE(text.find("k999 = 5999\n; end of S5\nnew=x\n\n[S6]\n"), std::string::npos);
  EXPECT_NE(text.find("k998 = 6998\n; end of S6\nadded=y\n\n[S7]\n"), std::string::npos);
  // A section that does not exist yet is appended after the last line of the file.
  EXPECT_NE(text.find("later=3\n\n[Fresh]\nz=1\n"), std::string::npos);

  // A copy has an index of its own.
  IniFile copy = file;
  // Edits the copy alone; if the index or the lines were shared, the original would find the key
  // as well.
  ASSERT_TRUE(copy.setValue("S5", "copy", "only"));
  EXPECT_EQ(copy.value("S5", "copy"), "only");
  EXPECT_EQ(file.value("S5", "copy"), std::nullopt);
  IniFile reread(path);
  ASSERT_TRUE(reread.load());
  EXPECT_EQ(reread.value("S6", "added"), "y");
}

TEST(IniFile, RepeatedKeysAndRemovingTheLastEntry) {
  const std::filesystem::path path = freshFolder("ini-repeat") / "r.ini";
  std::ofstream(path) << "[A]\nx=1\nx=2\n\n\n[B]\ny=1\n";
  IniFile file(path);
  ASSERT_TRUE(file.load());
  EXPECT_EQ(file.value("A", "x"), "1") << "the first of a repeated key";
  // Takes away only the first of the two lines, which uncovers the second.
  EXPECT_TRUE(file.removeValue("A", "x"));
  EXPECT_EQ(file.value("A", "x"), "2") << "then the next";
  EXPECT_TRUE(file.removeValue("A", "x"));
  EXPECT_FALSE(file.removeValue("A", "x"));
  ASSERT_TRUE(file.setValue("A", "z", "3"));
  ASSERT_TRUE(file.save());
  // The section had only its heading and two blank lines left, so z goes directly below the
  // heading and both blank lines stay.
  EXPECT_EQ(fileText(path), "[A]\nz=3\n\n\n[B]\ny=1\n");
}

TEST(IniFile, RefusesWhatTheFormatCannotHold) {
  IniFile file(freshFolder("ini-refuse") / "b.ini");
  ASSERT_TRUE(file.load()) << "a missing file reads as empty";
  // Each refusal guards the line format: a newline would split the entry, an equals sign would end
  // the key early, a closing bracket would end the heading, and a leading semicolon would turn the
  // entry into a comment.
  EXPECT_FALSE(file.setValue("S", "k", "two\nlines"));
  EXPECT_FALSE(file.setValue("S", "a=b", "v"));
  EXPECT_FALSE(file.setValue("S]", "k", "v"));
  EXPECT_FALSE(file.setValue("", "k", "v"));
  EXPECT_FALSE(file.setValue("S", " ", "v"));
  EXPECT_FALSE(file.setValue("S", ";k", "v"));
  // A refused call must not have stored part of its entry.
  EXPECT_EQ(file.value("S", "k"), std::nullopt);
}

TEST(IniFile, FailedSaveLeavesNothingBehind) {
  const std::filesystem::path folder = freshFolder("ini-fail");
  const std::filesystem::path path = folder / "c.ini";
  IniFile file(path);
  ASSERT_TRUE(file.load());
  ASSERT_TRUE(file.setValue("S", "k", "new"));
  // A folder that stands where the file should go cannot be replaced.
  std::filesystem::create_directories(path);
  // A file inside keeps the folder from being empty and lets the test prove that its content was
  // not touched.
  std::ofstream(path / "inside") << "kept";
  EXPECT_FALSE(file.save());
  EXPECT_EQ(fileText(path / "inside"), "kept");
  // Counts the entries beside the target: only the folder itself may remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1)
      << "the temporary file is removed";

  IniFile folderAsFile(path);
  // Differs from a missing file, which loads as empty: something that exists but cannot be read is
  // a failure.
  EXPECT_FALSE(folderAsFile.load());
}

// Two processes that change keys of one file at once, each through a fresh
// reading as a settings write makes it, keep every key of both.
TEST(IniFile, UpdatesOfTwoProcessesAtOnceKeepEveryKey) {
  const std::filesystem::path path = freshFolder("ini-two-writers") / "shared.ini";
  constexpr int kKeys = 40;
  std::vector<pid_t> children;
  for (const char* writer : {"A", "B"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child does its writes and leaves through _exit(), so it neither runs the remaining tests
    // nor the exit handlers inherited from the parent.
    if (child == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        // The update stands in front of the && so that it runs even after an earlier one failed;
        // one failure still makes the final result false.
        ok = updateIniFile(path, [&](IniFile& file) {
               return file.setValue("Options", std::string(writer) + std::to_string(i), "1") ? IniChange::changed
                                                                                              : IniChange::refused;
             }) && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    // Both writers must have ended before the file is read, or keys still to come would count as
    // missing.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  IniFile file(path);
  ASSERT_TRUE(file.load());
  int missing = 0;
  for (const char* writer : {"A", "B"}) {
    // Looks for A0 to A39 and B0 to B39. An update working from a stale reading would drop keys of
    // the other writer and raise the count.
    for (int i = 0; i < kKeys; ++i) missing += file.value("Options", std::string(writer) + std::to_string(i)) ? 0 : 1;
  }
  EXPECT_EQ(missing, 0) << fileText(path);
}

// A user's settings are the user's alone, whatever the file-creation mask.
TEST(IniFile, NewFoldersAndFilesAreTheOwnersAloneUnderAnOpenMask) {
  // Neither of the last two folders exists yet, so saving has to create both and choose their
  // permissions.
  const std::filesystem::path folder = freshFolder("ini-private") / "made" / "deeper";
  // With an empty mask nothing is taken from the modes asked for, so the restrictions seen below
  // come from the code itself.
  const mode_t mask = umask(0);
  IniFile file(folder / "s.ini");
  ASSERT_TRUE(file.setValue("A", "b", "c"));
  const bool saved = file.save();
  // The second way to write a file, which has to create it just as privately as save() does.
  const bool updated = updateIniFile(folder / "t.ini", [](IniFile& f) {
    return f.setValue("A", "b", "c") ? IniChange::changed : IniChange::refused;
  });
  // Restored before the first assertion, because a failed ASSERT returns at once and would leave
  // the open mask to later tests.
  umask(mask);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(updated);
  const auto mode = [](const std::filesystem::path& p) {
    return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
  };
  using std::filesystem::perms;
  EXPECT_EQ(mode(folder.parent_path()), perms::owner_all);
  EXPECT_EQ(mode(folder), perms::owner_all);
  EXPECT_EQ(mode(folder / "s.ini"), perms::owner_read | perms::owner_write);
  EXPECT_EQ(mode(folder / "t.ini"), perms::owner_read | perms::owner_write);
}

TEST(IniFile, AnUpdateRefusedOrOfAnUnreadableFileWritesNothing) {
  const std::filesystem::path folder = freshFolder("ini-refused");
  const std::filesystem::path path = folder / "r.ini";
  std::ofstream(path) << "[A]\nb=1\n";
  // The callback does change the file in memory; returning refused must keep that change from the
  // disk and make the update report false.
  EXPECT_FALSE(updateIniFile(path, [](IniFile& f) {
    (void)f.setValue("A", "b", "2");
    return IniChange::refused;
  }));
  EXPECT_EQ(fileText(path), "[A]\nb=1\n");
  // A folder in the file's place cannot be read: it is left alone.
  std::filesystem::create_directories(folder / "d.ini");
  // The callback here would accept, so the false result comes from the failed reading.
  EXPECT_FALSE(updateIniFile(folder / "d.ini", [](IniFile& f) {
    return f.setValue("A", "b", "2") ? IniChange::changed : IniChange::refused;
  }));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "d.ini"));
}

TEST(SettingsFolder, FollowsTheConfigHome) {
  const std::string saved = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  // The expected folder is built from the variable itself, so the test holds wherever the test run
  // keeps its settings.
  EXPECT_EQ(settingsFolder(), std::filesystem::path(saved) / "tamrix");
  // With this value ignored, the folder falls back to .config under HOME, which the next line sets
  // to a known path.
  setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(settingsFolder(), std::filesystem::path("/home/someone/.config/tamrix"));
  // Put back because the registry tests of this process use the settings folder too.
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

TEST(Registry, ValuesLiveInRegistryIni) {
  ASSERT_TRUE(writeRegistryValue("HKEY_CURRENT_USER\\Software\\Test", "size", "12"));
  // Key and value names ignore case, as in the file underneath.
  EXPECT_EQ(readRegistryValue("hkey_current_user\\software\\test", "SIZE"), "12");
  EXPECT_EQ(readRegistryValue("HKEY_CURRENT_USER\\Software\\Test", "other"), std::nullopt);
  // The whole key path is the section name, in the spelling it was written with.
  EXPECT_NE(
      fileText(settingsFolder() / "registry.ini").find("[HKEY_CURRENT_USER\\Software\\Test]\nsize=12\n"),
      std::string::npos);
}

}  // namespace
}  // namespace tamrix::platform

namespace tamrix::platform {
namespace {

TEST(IniFile, ListsAndAddsSections) {
  IniFile file(freshFolder("ini-sections") / "d.ini");
  ASSERT_TRUE(file.load());
  ASSERT_TRUE(file.setValue("A", "k", "1"));
  ASSERT_TRUE(file.addSection("B\\C"));
  ASSERT_TRUE(file.addSection("a")) << "an existing section is kept";
  EXPECT_FALSE(file.addSection("x]y"));
  EXPECT_FALSE(file.addSection(" "));
  // The names come in file order and with their first spelling, so adding "a" neither doubled nor
  // renamed "A".
  EXPECT_EQ(file.sectionNames(), (std::vector<std::string>{"A", "B\\C"}));
  ASSERT_TRUE(file.save());
  // A section without entries is saved as its heading alone and so survives a reload.
  EXPECT_EQ(fileText(file.path()), "[A]\nk=1\n\n[B\\C]\n");
}

TEST(IniFile, RemovesASectionWithItsLinesOnly) {
  IniFile file(freshFolder("ini-remove-section") / "r.ini");
  ASSERT_TRUE(file.load());
  ASSERT_TRUE(file.setValue("A", "k", "1"));
  ASSERT_TRUE(file.setValue("B", "k", "2"));
  ASSERT_TRUE(file.setValue("B", "m", "3"));
  ASSERT_TRUE(file.setValue("C", "k", "4"));
  EXPECT_TRUE(file.removeSection("b"));
  EXPECT_FALSE(file.removeSection("B")) << "gone already";
  EXPECT_FALSE(file.value("B", "m"));
  // The section C moved up when B went; the new key lands in the right place only if its position
  // was updated.
  ASSERT_TRUE(file.setValue("C", "n", "5")) << "the index follows the removal";
  ASSERT_TRUE(file.save());
  // One blank line remains between the neighbours, so the gap that belonged to B went with it.
  EXPECT_EQ(fileText(file.path()), "[A]\nk=1\n\n[C]\nk=4\nn=5\n");
}

TEST(Registry, ValuesKeepTheirType) {
  const char* key = "HKEY_CURRENT_USER\\Software\\Typed";
  struct Case {
    const char* name;
    RegistryValue value;
  };
  // The difficult texts are those that resemble a stored number or an encoded text, that have
  // blanks at their ends, or that contain line ends. Stored as they stand, they would be misread,
  // trimmed or refused.
  const Case cases[] = {
      {"plain", RegistryValue::ofText("C:/data files")},
      {"empty", RegistryValue::ofText("")},
      {"blanks", RegistryValue::ofText("  padded  ")},
      {"looksLikeNumber", RegistryValue::ofText("dword:0000000c")},
      {"looksEncoded", RegistryValue::ofText("TEXT:41")},
      {"twoLines", RegistryValue::ofText("one\r\ntwo")},
      {"number", RegistryValue::ofDword(0xDEADBEEF)},
      {"zero", RegistryValue::ofDword(0)},
  };
  // All entries are written before the first is read, so a write that harms a neighbouring entry
  // is noticed.
  for (const Case& c : cases) ASSERT_TRUE(writeRegistryEntry(key, c.name, c.value)) << c.name;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = readRegistryEntry(key, c.name);
    ASSERT_TRUE(read.has_value());
    // The kind is compared as well as the content: "dword:0000000c" must come back as text and not
    // as the number 12.
    EXPECT_EQ(read->kind, c.value.kind);
    EXPECT_EQ(read->text, c.value.text);
    EXPECT_EQ(read->dword, c.value.dword);
  }
  EXPECT_EQ(readRegistryValue(key, "number"), std::nullopt) << "a number is not text";
  EXPECT_EQ(readRegistryValue(key, "looksLikeNumber"), "dword:0000000c");
  EXPECT_NE(fileText(settingsFolder() / "registry.ini").find("plain=C:/data files\n"), std::string::npos)
      << "ordinary text is stored as it stands";
}

TEST(Registry, KeysExistThroughTheKeysBelowThem) {
  // Only the deepest key is written; its parents have no section of their own and exist through
  // its name.
  ASSERT_TRUE(writeRegistryValue("HKEY_CURRENT_USER\\A\\B\\C", "v", "1"));
  EXPECT_TRUE(registryKeyExists("HKEY_CURRENT_USER\\A"));
  EXPECT_TRUE(registryKeyExists("hkey_current_user\\a\\b"));
  EXPECT_TRUE(registryKeyExists("HKEY_CURRENT_USER\\A\\B\\C"));
  EXPECT_FALSE(registryKeyExists("HKEY_CURRENT_USER\\A\\B\\C\\D"));
  // A trailing backslash does not name the key in front of it.
  EXPECT_FALSE(registryKeyExists("HKEY_CURRENT_USER\\A\\B\\"));
  // The comparison has to end at a backslash: "AB" shares its beginning with "A\\B" but is no
  // parent of it.
  EXPECT_FALSE(registryKeyExists("HKEY_CURRENT_USER\\AB")) << "a name that merely starts alike";
  ASSERT_TRUE(createRegistryKey("HKEY_CURRENT_USER\\Empty\\Key"));
  EXPECT_TRUE(registryKeyExists("HKEY_CURRENT_USER\\Empty"));
  // The key exists without values, so a lookup in it finds nothing.
  EXPECT_EQ(readRegistryEntry("HKEY_CURRENT_USER\\Empty\\Key", "v"), std::nullopt);
}

// A start's reading: the file read once while the scope lives, a change
// another program makes seen only after it, this process's own writes at
// once, and a moved settings folder read anew.
TEST(Registry, AReadingHeldSeesTheFileAsItWasReadAndItsOwnWrites) {
  const std::string key = "HKEY_CURRENT_USER\\Software\\Held";
  const std::filesystem::path file = settingsFolder() / "registry.ini";
  ASSERT_TRUE(writeRegistryValue(key, "v", "1"));
  // What another program writes: the file replaced behind the registry's back.
  auto writeBehind = [&file, &key](const std::string& value, const std::filesystem::path& at) {
    std::filesystem::create_directories(at.parent_path());
    // Replaces the whole file, so earlier entries vanish, and adds a key below so that
    // registryKeyExists() has a difference to show.
    std::ofstream(at, std::ios::trunc) << "[" << key << "]\nv=" << value << "\n[" << key << "\\Below]\n";
  };
  {
    const RegistryReading reading;
    // Also makes sure the file has been read once before it is replaced.
    EXPECT_EQ(readRegistryValue(key, "v"), "1");
    writeBehind("2", file);
    EXPECT_EQ(readRegistryValue(key, "v"), "1") << "one reading while the scope lives";
    EXPECT_FALSE(registryKeyExists(key + "\\Below")) << "the key test reads the same reading";
    {
      // Scopes may nest; the inner one shares the reading already held instead of starting a new
      // one.
      const RegistryReading inner;
      EXPECT_EQ(readRegistryValue(key, "v"), "1");
    }
    EXPECT_EQ(readRegistryValue(key, "v"), "1") << "an inner scope's end leaves the outer's reading";
    ASSERT_TRUE(writeRegistryValue(key, "w", "own"));
    EXPECT_EQ(readRegistryValue(key, "w"), "own") << "a write of this process is read at once";
    // The write took the file as it then stood, with v=2, and added w to it. Starting from the
    // held reading would have put the old 1 back over the other program's change.
    EXPECT_EQ(readRegistryValue(key, "v"), "2") << "with the file as the write found it";
    EXPECT_TRUE(registryKeyExists(key + "\\Below"));

    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path moved = freshFolder("registry_moved");
    // Changes the folder while the reading is still held, so the held reading must be tied to the
    // path it came from.
    setenv("XDG_CONFIG_HOME", moved.c_str(), 1);
    writeBehind("elsewhere", settingsFolder() / "registry.ini");
    EXPECT_EQ(readRegistryValue(key, "v"), "elsewhere") << "another folder's file is read anew";
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    // Back in the first folder, its file still holds the 2 that the write above preserved.
    EXPECT_EQ(readRegistryValue(key, "v"), "2");
  }
  writeBehind("3", file);
  EXPECT_EQ(readRegistryValue(key, "v"), "3") << "without a scope every call reads the file";
  std::filesystem::remove(file);
  // A missing file reads as one without entries, with nothing remembered from the scope that has
  // ended.
  EXPECT_EQ(readRegistryValue(key, "v"), std::nullopt);
}

}  // namespace
}  // namespace tamrix::platform
