#include "runtime/settings/settings_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/settings/ini_file.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "platform/testing/test_support.h"
#include "platform/text/code_page.h"
#include "runtime/program_state.h"
#include "runtime/settings/program_key.h"
#include "runtime/settings/proxy_password.h"
#include "runtime/settings/registry_paths.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using settingskey::kBatchWrites;
using settingskey::kCollationLocale;
using settingskey::kConvergence;
using settingskey::kDatabaseExtension0;
using settingskey::kKeepSeasonalFiles;
using settingskey::kLastUpdate;
using settingskey::kLastUpdatePath;
using settingskey::kMatlabProgram;
using settingskey::kMaxCallDepth;
using settingskey::kMaxIterations;
using settingskey::kMaxObservations;
using settingskey::kMessageFontHeight;
using settingskey::kPath;
using settingskey::kPoolThreads;
using settingskey::kProgramKey;
using settingskey::kProxyPassword;
using settingskey::kProxyServer;
using settingskey::kProxyUser;
using settingskey::kRecentFile0;
using settingskey::kRProgram;
using settingskey::kRTimeout;
using settingskey::kUpdateDays;
using settingskey::kWarnWorkFile;
constexpr int32_t kOptions = settingssection::kOptions;

std::filesystem::path freshFolder(const std::string& name) {
  const std::filesystem::path folder = testing::testRunDirectory() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A settings record whose ini folder is a fresh folder of its own.
class SettingsFileTest : public ::testing::Test {
 protected:
  void useFolder(const std::string& name) {
    folder = freshFolder(name);
    record.iniFolder = folder.string();
  }
  void SetUp() override { useFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { threadErrorClear(); }

  std::filesystem::path folder;
  Settings record;
  SettingsStore store{record};
};

TEST(SettingsKeys, TablesHoldEveryName) {
  EXPECT_EQ(settingsSectionName(settingssection::kDatabasePreferences), "Database Preferences");
  EXPECT_EQ(settingsSectionName(7), "");
  const std::pair<int32_t, const char*> keys[] = {
      {0, "Printer"},
      {kWarnWorkFile, "WarnWorkFile"},
      {kPath, "Path"},
      {kRecentFile0 + 9, "F9"},
      {kConvergence, "Convergence"},
      {98, ""},
      {kMaxObservations, "MAT Max Obs"},
      {kPoolThreads, "Pool Threads"},
      {kProxyPassword, "Proxy Pwd"},
      {kDatabaseExtension0 + 9, "COM9"},
      {157, ""},
      {kBatchWrites, "DbBatchWritesEnabled"},
      {kCollationLocale, "Collation Locale"},
      {kProgramKey, "Program Key"},
      {kMaxCallDepth, "Max Call Depth"},
      {kKeepSeasonalFiles, "Keep Seasonal Files"},
      {kRProgram, "R Program"},
      {kRTimeout, "R Timeout"},
      {kMatlabProgram, "MATLAB Program"},
      {168, ""},
  };
  for (const auto& [key, name] : keys) EXPECT_EQ(settingsKeyName(key), name) << key;
}

TEST_F(SettingsFileTest, TextsIntegersAndRemoval) {
  EXPECT_EQ(store.readText(kOptions, kLastUpdate), "none") << "a missing file reads as missing keys";
  EXPECT_EQ(store.readInt(kOptions, kMaxIterations, 77), 77);

  ASSERT_TRUE(store.writeText(kOptions, kLastUpdate, "5/6/2021"));
  ASSERT_TRUE(store.writeInt(kOptions, kMaxIterations, -42));
  ASSERT_TRUE(store.writeTextNamed(settingssection::kDatabasePreferences, "Fame", "remote"));
  EXPECT_EQ(store.readText(kOptions, kLastUpdate), "5/6/2021");
  EXPECT_EQ(store.readText(kOptions, kLastUpdate, 4), "5/6") << "at most bufferSize - 1 bytes";
  EXPECT_EQ(store.readInt(kOptions, kMaxIterations, 500), -42);
  EXPECT_EQ(store.readTextNamed(settingssection::kDatabasePreferences, "fame"), "remote");
  EXPECT_NE(fileText(folder / "Tamrix32.ini").find("[Options]\nLast Update=5/6/2021\nMax Iterations=-42\n"),
            std::string::npos);

  ASSERT_TRUE(store.writeText(kOptions, kLastUpdate, nullptr));
  EXPECT_EQ(store.readText(kOptions, kLastUpdate), "none") << "a null text removes the key";
  EXPECT_TRUE(store.writeText(kOptions, kLastUpdate, nullptr)) << "removing a missing key is no failure";

  struct IntCase {
    const char* stored;
    int32_t expected;
  };
  const IntCase ints[] = {
      {"12abc", 12}, {"abc", 0}, {"", 500}, {"+7", 7}, {"none", 0}, {"99999999999", INT32_MAX}, {" 3 ", 3}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(store.writeText(kOptions, kMaxIterations, c.stored));
    EXPECT_EQ(store.readInt(kOptions, kMaxIterations, 500), c.expected);
  }
  EXPECT_EQ(store.readText(kOptions, 98), "none") << "a key without a name is never read";
  EXPECT_FALSE(threadErrorPending());
}

// A start-up reading takes its values from one reading of the file; the
// reads after it open the file again and see another program's change.
TEST_F(SettingsFileTest, AStartUpReadingLeavesLaterReadsToTheFile) {
  ASSERT_TRUE(store.writeInt(kOptions, kMaxIterations, 321));
  ASSERT_TRUE(store.writeInt(kOptions, kPoolThreads, 3));
  store.loadAtStart();
  EXPECT_EQ(record.maxIterations, 321);
  EXPECT_EQ(record.threadCountSetting, 3);
  std::ofstream(folder / "Tamrix32.ini", std::ios::trunc) << "[Options]\nMax Iterations=654\n";
  EXPECT_EQ(store.readInt(kOptions, kMaxIterations, 0), 654);
  EXPECT_EQ(store.readInt(kOptions, kPoolThreads, 0), 0);
  store.loadAtStart();
  EXPECT_EQ(record.maxIterations, 654);
  EXPECT_EQ(record.threadCountSetting, 0);
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(SettingsFileTest, AFailedWriteReportsTheFileAndKeepsIt) {
  // A folder where the file should be cannot be read, so it is never replaced.
  std::filesystem::create_directories(folder / "Tamrix32.ini");
  std::ofstream(folder / "Tamrix32.ini" / "kept") << "x";
  EXPECT_FALSE(store.writeInt(kOptions, kMaxIterations, 3));
  EXPECT_EQ(currentThreadErrorCode(), 48);
  EXPECT_NE(std::string(threadErrorRecord().detail.text()).find("Tamrix32.ini"), std::string::npos);
  EXPECT_EQ(fileText(folder / "Tamrix32.ini" / "kept"), "x");
  threadErrorClear();

  record.iniFolder.clear();
  EXPECT_FALSE(store.writeText(kOptions, kLastUpdate, "x"));
  EXPECT_EQ(currentThreadErrorCode(), 48);
}

// The fixtures' expectations come from make_settings_expectations.py, which
// reads them with Python's configparser and applies the reading rules itself.
class LoadAtStartFixture : public SettingsFileTest, public ::testing::WithParamInterface<const char*> {};

std::map<std::string, std::string> fieldsOf(const Settings& s) {
  std::map<std::string, std::string> f;
  auto put = [&f](const std::string& name, const auto& value) {
    std::ostringstream text;
    text << value;
    f[name] = text.str();
  };
  put("dayFirstDates", s.dayFirstDates);
  put("frequencyLetterDates", s.frequencyLetterDates);
  put("frequencyConversion", s.frequencyConversion);
  put("maxObservations", s.maxObservations);
  put("maxIterations", s.maxIterations);
  put("estimationOptions", s.estimationOptions);
  put("alphaTruncation", s.alphaTruncation);
  put("threadCountSetting", s.threadCountSetting);
  put("matlabProgId", s.matlabProgId);
  put("rProgId", s.rProgId);
  put("lastComponentCheck", s.lastComponentCheck);
  put("warnWorkfile", s.untitledWindows[0].warnOnClose);
  put("warnMatrix", s.untitledWindows[1].warnOnClose);
  put("oneUntitledMatrix", s.untitledWindows[1].oneUntitled);
  put("commandFocus", s.commandFocus);
  put("editFocus", s.editFocus);
  for (const auto& [name, font] :
       {std::pair{"editorFont", &s.editorFont}, std::pair{"tableFont", &s.tableFont},
        std::pair{"printerFont", &s.printerFont}}) {
    put(std::string(name) + ".height", font->heightPoints);
    put(std::string(name) + ".weight", font->weight);
    put(std::string(name) + ".face", font->face);
  }
  put("defaultDataFolder", s.defaultDataFolder);
  put("mainWindowMaximised", s.mainWindowMaximised);
  for (int i = 0; i < 3; ++i)
    put("recentFiles[" + std::to_string(i) + "]", s.recentFiles[static_cast<size_t>(i)]);
  put("tableNumberFormat", s.defaultDisplayFormat.numberWord);
  put("tableJustification", static_cast<int>(s.defaultDisplayFormat.settings[1]));
  put("tableIndent", static_cast<int>(s.defaultDisplayFormat.settings[0]));
  put("verbosePrograms", s.verbosePrograms);
  put("programTabSize", s.programTabSize);
  return f;
}

TEST_P(LoadAtStartFixture, FieldsMatchTheIndependentReading) {
  const std::string fixture = GetParam();
  const std::filesystem::path data = TAMRIX_TEST_DATA_DIR;
  if (std::filesystem::exists(data / (fixture + ".ini"))) {
    std::filesystem::copy_file(data / (fixture + ".ini"), folder / "Tamrix32.ini");
  }
  record.untitledWindows[0].warnOnClose = 0;
  store.loadAtStart();
  const std::map<std::string, std::string> fields = fieldsOf(record);

  std::ifstream expected(data / (fixture + ".expected"));
  ASSERT_TRUE(expected.good());
  std::string line;
  int32_t compared = 0;
  while (std::getline(expected, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string name = line.substr(0, line.find('='));
    std::string value = line.substr(line.find('=') + 1);
    SCOPED_TRACE(name);
    if (value == "$HOME") value = platform::homeFolder();
    if (value == "$STARTED") {
      const std::string started = platform::currentDirectory();
      value = started == "/" ? platform::documentsFolder() : started;
    }
    if (name == "convergence") {
      EXPECT_DOUBLE_EQ(record.convergence, std::stod(value));
    } else {
      ASSERT_EQ(fields.count(name), 1u);
      EXPECT_EQ(fields.at(name), value);
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int32_t>(fields.size()) + 1) << "every field is checked";
  EXPECT_FALSE(threadErrorPending());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoadAtStartFixture,
                         ::testing::Values("clamped_below", "clamped_above", "no_such_file"));

TEST_F(SettingsFileTest, CollationLocaleFollowsTheSettings) {
  store.loadAtStart();
  EXPECT_EQ(record.collationLocale, "en_US");
  EXPECT_EQ(platform::collationLocale(), "en_US");
  ASSERT_TRUE(store.writeText(kOptions, kCollationLocale, "sv_SE"));
  store.loadAtStart();
  EXPECT_EQ(record.collationLocale, "sv_SE");
  EXPECT_EQ(platform::collationLocale(), "sv_SE");
  // Swedish letters after z: the text keys of sorts follow the setting.
  EXPECT_GT(platform::compareUserText("\xE4", "z"), 0);
  platform::setCollationLocale("en_US");
  EXPECT_LT(platform::compareUserText("\xE4", "z"), 0);
}

TEST_F(SettingsFileTest, RecentFilesRotateAndKeepTheirCase) {
  for (int i = 9; i >= 0; --i) store.addRecentFile("/d/file" + std::to_string(i) + ".wf1", false);
  EXPECT_EQ(record.recentFiles[0], "/d/file0.wf1");
  EXPECT_EQ(record.recentFiles[9], "/d/file9.wf1");

  store.addRecentFile("/d/file4.wf1", false);
  const std::array<std::string, 10> afterSlot4 = {
      "/d/file4.wf1", "/d/file0.wf1", "/d/file1.wf1", "/d/file2.wf1", "/d/file3.wf1",
      "/d/file5.wf1", "/d/file6.wf1", "/d/file7.wf1", "/d/file8.wf1", "/d/file9.wf1"};
  EXPECT_EQ(record.recentFiles, afterSlot4) << "the others keep their order";

  store.addRecentFile("\"/d/New.wf1\"", false);
  EXPECT_EQ(record.recentFiles[0], "/d/New.wf1") << "one pair of quotes goes";
  EXPECT_EQ(record.recentFiles[9], "/d/file8.wf1") << "the last entry drops out of a full list";

  store.addRecentFile("/d/new.wf1", false);
  EXPECT_EQ(record.recentFiles[0], "/d/new.wf1");
  EXPECT_EQ(record.recentFiles[1], "/d/New.wf1") << "two spellings are two files";

  // The list on disk reads back the same.
  Settings other;
  other.iniFolder = record.iniFolder;
  SettingsStore(other).loadRecentFiles();
  EXPECT_EQ(other.recentFiles, record.recentFiles);
  EXPECT_EQ(other.firstRecentFile(), "/d/new.wf1");
  for (int i = 1; i < 10; ++i) EXPECT_EQ(other.nextRecentFile(), record.recentFiles[static_cast<size_t>(i)]);
  EXPECT_EQ(other.nextRecentFile(), "") << "nothing after the last slot";
}

TEST_F(SettingsFileTest, RecentFilesTakeOnlyKnownTypesWhenAsked) {
  struct Case {
    const char* path;
    bool taken;
  };
  const Case cases[] = {{"/d/a.WF1", true},    {"/d/b.prg", true},  {"/d/c.txt", true},
                        {"/d/d.wf", true},     {"/d/e.xls", false}, {"/d/noextension", false},
                        {"/d.dir/name", false}};
  // Without the foreign-data layer's answer, only the program's own types.
  const WorkfileExtensionQuery previous = installWorkfileExtensionQuery(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    store.addRecentFile(c.path, true);
    EXPECT_EQ(record.recentFiles[0] == c.path, c.taken);
  }
  (void)installWorkfileExtensionQuery([](std::string_view extension) { return extension == ".XLS"; });
  store.addRecentFile("/d/e.xls", true);
  EXPECT_EQ(record.recentFiles[0], "/d/e.xls");
  (void)installWorkfileExtensionQuery(previous);

  commandProcessorState().programRunning = true;
  store.addRecentFile("/d/during.prg", false);
  commandProcessorState().programRunning = false;
  threadErrorSet(14);
  store.addRecentFile("/d/after-error.prg", false);
  threadErrorClear();
  EXPECT_EQ(record.recentFiles[0], "/d/e.xls")
      << "nothing is added while a program runs or an error is pending";
}

TEST_F(SettingsFileTest, DefaultPathKeepsCaseAndNeedsAnAbsolutePath) {
  struct Case {
    const char* path;
    std::string expected;
  };
  const Case cases[] = {{"/Data/Series/ \t", "/Data/Series"},
                        {"/", "/"},
                        {"//srv//", "//srv"},
                        {"relative/dir", platform::homeFolder()},
                        {"7up", platform::homeFolder()},
                        {"", platform::homeFolder()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    store.setDefaultPath(c.path, false);
    EXPECT_EQ(record.defaultDataFolder, c.expected);
  }
  EXPECT_EQ(store.readText(settingssection::kPosition, kPath), "none") << "not persisted unless asked";
  store.setDefaultPath("/Mixed/Case/", true);
  EXPECT_EQ(store.readText(settingssection::kPosition, kPath), "/Mixed/Case");
  store.setDefaultPath("not/absolute", true);
  EXPECT_EQ(store.readText(settingssection::kPosition, kPath), "/Mixed/Case");
}

TEST_F(SettingsFileTest, WindowFlagsRoundTripButTheWorkfileWarningStaysOn) {
  record.untitledWindows[0] = {0, 0};
  record.untitledWindows[3] = {0, 1};
  record.commandFocus = 0;
  ASSERT_TRUE(store.writeWindowFlags());
  EXPECT_EQ(store.readInt(kOptions, kWarnWorkFile, 1), 0) << "key 10 is still written";
  Settings read;
  read.iniFolder = record.iniFolder;
  SettingsStore(read).readWindowFlags();
  EXPECT_EQ(read.untitledWindows[0].warnOnClose, 1);
  EXPECT_EQ(read.untitledWindows[0].oneUntitled, 0);
  EXPECT_EQ(read.untitledWindows[3].warnOnClose, 0);
  EXPECT_EQ(read.untitledWindows[3].oneUntitled, 1);
  EXPECT_EQ(read.commandFocus, 0);
  EXPECT_EQ(read.editFocus, 1);
}

TEST_F(SettingsFileTest, MessageFontFromItsKeysOrTheEditorDefaults) {
  store.readMessageFont();
  EXPECT_EQ(record.messageBoxFont.face, "Arial");
  EXPECT_EQ(record.messageBoxFont.heightPoints, 9);
  ASSERT_TRUE(store.writeInt(kOptions, kMessageFontHeight, 14));
  ASSERT_TRUE(store.writeInt(kOptions, kMessageFontHeight + 1, 700));
  ASSERT_TRUE(store.writeText(kOptions, kMessageFontHeight + 3, "Tahoma"));
  store.readMessageFont();
  EXPECT_EQ(record.messageBoxFont.heightPoints, 14);
  EXPECT_EQ(record.messageBoxFont.weight, 700);
  EXPECT_EQ(record.messageBoxFont.italic, 0);
  EXPECT_EQ(record.messageBoxFont.face, "Tahoma");
}

// The legacy values were made with Python: for each character,
// format(ord(c) ^ ord(key[i % 8]), "02x").
TEST(ProxyPassword, LegacyFormNeedsItsKey) {
  struct Case {
    const char* stored;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"46004015", "6a3f09c1", "pass"},
      {"460040154709115517", "6a3f09c1", "passw0rd!"},
      {"460040151", "6a3f09c1", "pass"},  // an odd last digit is ignored
      {"46004015", "", ""},               // no key: no password
      {"46004015", "6a3f09", ""},         // a key of the wrong length
      {"4600zz15", "6a3f09c1", ""},       // not hexadecimal
  };
  for (const Case& c : cases) EXPECT_EQ(unscrambleLegacy(c.stored, c.key), c.expected) << c.stored;
}

class ProxySettingsTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    record.programFolder = (folder / "program").string();
    std::filesystem::create_directories(record.programFolder);
  }
  void writeMachineFile(const std::string& network) {
    std::ofstream(std::filesystem::path(record.programFolder) / "internet.ini") << "[Network]\n" << network;
  }
};

TEST_F(ProxySettingsTest, TheUsersServerReplacesTheMachineSettingsWhole) {
  writeMachineFile("Proxy Server=machine:8080\nProxy User=m\nProxy Pwd Clear=mpw\n");
  ASSERT_TRUE(store.writeText(kOptions, kProxyServer, "user:3128"));
  store.readProxySettings();
  EXPECT_EQ(record.proxyServer, "user:3128");
  EXPECT_EQ(record.proxyUser, "") << "a missing user is empty, not \"none\"";
  EXPECT_EQ(record.proxyPassword, "") << "even without a password of its own";

  ASSERT_TRUE(store.writeText(kOptions, kProxyUser, "alice"));
  ASSERT_TRUE(store.writeScrambled(kOptions, kProxyPassword, "s3cret"));
  store.readProxySettings();
  EXPECT_EQ(record.proxyUser, "alice");
  EXPECT_EQ(record.proxyPassword, "s3cret");
  EXPECT_EQ(fileText(folder / "Tamrix32.ini").find("s3cret"), std::string::npos) << "never stored in clear";
}

TEST_F(ProxySettingsTest, MachineSettingsServeWhenTheUserNamesNoServer) {
  writeMachineFile("Proxy Server=machine:8080\nProxy User=m\nProxy Pwd=\nProxy Pwd Clear=clear pw\n");
  ASSERT_TRUE(store.writeText(kOptions, kProxyServer, "none"));
  store.readProxySettings();
  EXPECT_EQ(record.proxyServer, "machine:8080");
  EXPECT_EQ(record.proxyUser, "m");
  EXPECT_EQ(record.proxyPassword, "clear pw");

  writeMachineFile("Proxy Server=machine:8080\nProxy Pwd=46004015\nProxy Pwd Clear=ignored\n");
  store.readProxySettings();
  EXPECT_EQ(record.proxyPassword, "") << "a legacy value without the legacy key";
  ASSERT_TRUE(writeProductSetting(kLegacyScrambleKeyName, "6a3f09c1"));
  store.readProxySettings();
  EXPECT_EQ(record.proxyPassword, "pass");
  ASSERT_TRUE(writeProductSetting(kLegacyScrambleKeyName, ""));

  writeMachineFile("Proxy User=m\n");
  store.readProxySettings();
  EXPECT_EQ(record.proxyServer, "");
  EXPECT_EQ(record.proxyUser, "") << "no server, no proxy";
  EXPECT_EQ(fileText(std::filesystem::path(record.programFolder) / "internet.ini"),
            "[Network]\nProxy User=m\n")
      << "the machine file is only read";
}

// A start reads the proxy from the reading of the settings file it holds
// for every other value: the same proxy as the file read on its own, case by
// case.
TEST_F(ProxySettingsTest, AStartsReadingGivesTheProxyOfTheFileReadOnItsOwn) {
  struct Case {
    const char* user;     // the user's file; null: none
    const char* machine;  // internet.ini's [Network]; null: none
    const char* server;
    const char* account;
  };
  const Case cases[] = {
      {"[Options]\nProxy Server=user:3128\nProxy User=alice\n", "Proxy Server=machine:8080\nProxy User=m\n",
       "user:3128", "alice"},
      {"[Options]\nProxy Server=none\n", "Proxy Server=machine:8080\nProxy User=m\n", "machine:8080", "m"},
      {"[Options]\nMax Iterations=7\n", "Proxy Server=machine:8080\n", "machine:8080", ""},
      {nullptr, "Proxy Server=machine:8080\nProxy User=m\n", "machine:8080", "m"},
      {nullptr, nullptr, "", ""},
  };
  const std::filesystem::path user = folder / "Tamrix32.ini";
  const std::filesystem::path machine = std::filesystem::path(record.programFolder) / "internet.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user != nullptr ? c.user : "no user file");
    std::filesystem::remove(user);
    std::filesystem::remove(machine);
    if (c.user != nullptr) std::ofstream(user) << c.user;
    if (c.machine != nullptr) writeMachineFile(c.machine);
    store.readProxySettings();
    const std::string alone[] = {record.proxyServer, record.proxyUser, record.proxyPassword};
    record.proxyServer = record.proxyUser = record.proxyPassword = "unset";
    store.loadAtStart();
    EXPECT_EQ(record.proxyServer, alone[0]);
    EXPECT_EQ(record.proxyUser, alone[1]);
    EXPECT_EQ(record.proxyPassword, alone[2]);
    EXPECT_EQ(record.proxyServer, c.server);
    EXPECT_EQ(record.proxyUser, c.account);
  }
}

TEST_F(SettingsFileTest, SealedPasswordFailsAfterOneChangedByte) {
  ASSERT_TRUE(store.writeScrambled(kOptions, kProxyPassword, "s3cret"));
  const std::string stored = store.readText(kOptions, kProxyPassword);
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos) << "lower-case hexadecimal";
  EXPECT_EQ(store.readScrambled(kOptions, kProxyPassword), "s3cret");
  for (const size_t at : {size_t{2}, stored.size() / 2, stored.size() - 1}) {
    std::string changed = stored;
    changed[at] = changed[at] == '0' ? '1' : '0';
    ASSERT_TRUE(store.writeText(kOptions, kProxyPassword, changed.c_str()));
    EXPECT_EQ(store.readScrambled(kOptions, kProxyPassword), "") << at;
  }
  EXPECT_EQ(store.readScrambled(kOptions, kProxyUser), "none");
}

TEST_F(SettingsFileTest, ProgramKeyIsKeptSealed) {
  ASSERT_TRUE(store.saveProgramKey("prog k3y"));
  EXPECT_EQ(programKey(), "prog k3y");
  EXPECT_EQ(fileText(folder / "Tamrix32.ini").find("prog k3y"), std::string::npos) << "never stored in clear";
  setProgramKey("");
  store.loadAtStart();
  EXPECT_EQ(programKey(), "prog k3y") << "read back at start";
  ASSERT_TRUE(store.saveProgramKey(""));
  setProgramKey("stale");
  store.loadAtStart();
  EXPECT_EQ(programKey(), "") << "an empty key removes the stored one";
}

// Without a setting the help is found where the build or the install put
// it: an installed lib/tamrix/ or lib/<arch>/tamrix/ reaches share/doc/tamrix
// of its prefix, a build tree's app/ that of the build; a folder without the
// pages' contents does not count, and "Help Files" beside the program wins.
TEST_F(SettingsFileTest, HelpFolderIsFoundBesideTheProgramWithoutASetting) {
  const auto pages = [](const std::filesystem::path& help) {
    std::filesystem::create_directories(help / "Tamrix7Help");
    std::ofstream(help / "Tamrix7Help" / "index.html") << "<html></html>\n";
  };
  const std::filesystem::path prefix = folder / "prefix";
  std::filesystem::create_directories(prefix / "lib" / "tamrix");
  std::filesystem::create_directories(prefix / "lib" / "x86_64-linux-gnu" / "tamrix");
  std::filesystem::create_directories(prefix / "build" / "app");
  std::filesystem::create_directories(folder / "bare" / "lib" / "tamrix");
  std::filesystem::create_directories(folder / "bare" / "share" / "doc" / "tamrix" / "Tamrix7Help");
  pages(prefix / "share" / "doc" / "tamrix");
  pages(prefix / "build" / "share" / "doc" / "tamrix");
  const std::string installed = (prefix / "share" / "doc" / "tamrix").string();
  EXPECT_EQ(defaultHelpFolder((prefix / "lib" / "tamrix").string()), installed);
  EXPECT_EQ(defaultHelpFolder((prefix / "lib" / "x86_64-linux-gnu" / "tamrix").string()), installed);
  EXPECT_EQ(defaultHelpFolder((prefix / "build" / "app").string()), (prefix / "build" / "share" / "doc" / "tamrix").string());
  const std::string bare = (folder / "bare" / "lib" / "tamrix").string();
  EXPECT_EQ(defaultHelpFolder(bare), bare + "/Help Files") << "no index.html: not the pages";
  std::filesystem::create_directories(prefix / "lib" / "tamrix" / "Help Files");
  EXPECT_EQ(defaultHelpFolder((prefix / "lib" / "tamrix").string()), (prefix / "lib" / "tamrix" / "Help Files").string());
}

TEST_F(SettingsFileTest, FoldersComeFromProductSettingsOrTheSystem) {
  const std::filesystem::path ini = folder / "ini";
  const std::filesystem::path temp = folder / "temp";
  std::filesystem::create_directories(ini);
  std::filesystem::create_directories(temp);
  ASSERT_TRUE(writeProductSetting("IniPath", ini.string()));
  ASSERT_TRUE(writeProductSetting("TempPath", temp.string()));
  ASSERT_TRUE(writeProductSetting("DBIniPath", (folder / "missing").string()));
  ASSERT_TRUE(writeProductSetting("HelpPath", ""));
  std::ofstream(ini / "Tamrix32.ini") << "[Options]\nPool Threads=3\nSingle Instance=1\n";

  store.initFolders();
  const std::string program = std::filesystem::path(platform::programFilePath()).parent_path().string();
  EXPECT_EQ(record.programFolder, program);
  EXPECT_EQ(record.iniFolder, ini.string());
  EXPECT_EQ(record.tempFolder, temp.string());
  EXPECT_EQ(record.databaseIniFolder, ini.string()) << "a folder that does not exist does not count";
  EXPECT_EQ(record.objectAliasFile, (ini / "obalias.ini").string());
  EXPECT_EQ(record.helpFolder, defaultHelpFolder(program)) << "without a HelpPath setting";
  EXPECT_EQ(record.documentsFolder, program + "/Docs");
  EXPECT_EQ(record.threadCountSetting, 3);
  EXPECT_EQ(record.singleInstance, 1);

  // A work folder named in the ini folder wins, trailing slashes gone, case kept.
  std::ofstream(ini / "WORKDIR.ini") << "/Work/Scratch//\r\nignored\n";
  store.initFolders();
  EXPECT_EQ(record.tempFolder, "/Work/Scratch");
  std::ofstream(ini / "WORKDIR.ini") << "relative/work\n";
  store.initFolders();
  EXPECT_EQ(record.tempFolder, temp.string());

  // Without product settings: the user's settings folder, made with its
  // parents, and the system's temporary folder.
  ASSERT_TRUE(writeProductSetting("IniPath", ""));
  ASSERT_TRUE(writeProductSetting("TempPath", ""));
  const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", (folder / "fresh" / "config").c_str(), 1);
  store.initFolders();
  EXPECT_EQ(record.iniFolder, (folder / "fresh" / "config" / "tamrix").string());
  EXPECT_TRUE(std::filesystem::is_directory(record.iniFolder));
  EXPECT_EQ(record.tempFolder, platform::systemTempFolder());
  setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST_F(SettingsFileTest, UpdateKeysAndThePolicy) {
  ASSERT_TRUE(store.writeInt(kOptions, kUpdateDays, 7));
  ASSERT_TRUE(store.writeText(kOptions, kLastUpdate, ""));
  ASSERT_TRUE(store.writeText(kOptions, kLastUpdatePath, "none"));
  store.readUpdateSettings();
  EXPECT_EQ(record.updateDays, 7);
  EXPECT_EQ(record.lastUpdate, "1/1/2007");
  EXPECT_EQ(record.lastUpdatePath, "");
  const char* policy = "HKEY_LOCAL_MACHINE\\Software\\Kelmora\\Tamrix\\7.00.000";
  ASSERT_TRUE(regWriteString(policy, "DisableUpdateFeature", "Y"));
  store.readUpdateSettings();
  EXPECT_EQ(record.updateDays, 0) << "the administrator switched updates off";
  ASSERT_TRUE(regWriteString(policy, "DisableUpdateFeature", "no"));
  store.readUpdateSettings();
  EXPECT_EQ(record.updateDays, 7);
}

}  // namespace
}  // namespace tamrix
