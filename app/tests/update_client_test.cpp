/*
 * Exercises the update client from its text parsers up to the start of a downloaded update. The
 * plain tests hand dates, patch lists, delays and file fields straight to the parsing functions.
 * The fixture tests run the client's worker threads against a scripted HTTP server: a check
 * fetches the list and its signature, a download then fetches or copies the file that check chose,
 * and each ends in one message triple that the test takes. Site address and public key reach the
 * client through registry settings, so a test sets them before it initialises the client, and the
 * workers are stopped before the fixture puts the settings back.
 */
#include "app/update/update_client.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lang/command/command_processor.h"
#include "platform/crypto/code_signature.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"
#include "platform/testing/scripted_http_server.h"
#include "platform/testing/signing_key.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedHttpServer;

// Local time, as the expected values are compared with dates the client reads as local. std::tm
// counts years from 1900 and months from 0, so at(2011, 6, 30) stores 111 and 5.
std::time_t at(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // With -1 mktime itself works out whether daylight saving holds; a fixed 0 would move summer
  // dates by an hour in zones that have it.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Slashes and dashes both separate the parts, and a date without a time means midnight.
TEST(UpdateDates, ReadMonthDayYearHourMinute) {
  EXPECT_EQ(parseUpdateDate("06/30/2011 14:20"), at(2011, 6, 30, 14, 20));
  // 1900 + 111 = 2011.
  EXPECT_EQ(parseUpdateDate("6-30-111"), at(2011, 6, 30)) << "a small year counts from 1900";
  EXPECT_EQ(parseUpdateDate("12/31/1999"), at(1999, 12, 31));
  EXPECT_LE(parseUpdateDate("never"), 0) << "no numbers: no date after 1970";
}

// A line holds a scope letter, a date, a delay and a file. Of the a lines, 05/01 and 06/01 12:00
// are not after the build and 08/01 has no file, which leaves two at 07/20 10:00, where the first
// in the list wins. The x line of 06/02 would beat them all if unknown letters counted. The manual
// line ends in \r\n, so its expected name also shows that the carriage return is dropped.
TEST(PatchList, TheEarliestLineInScopeAfterTheReferenceIsChosen) {
  const std::time_t build = at(2011, 6, 1, 12, 0);
  const std::string list =
      "m \"07/10/2011 10:00\" 0 manual.bin\r\n"
      "\n"
      "a \"07/20/2011 10:00\" 2 auto.bin\n"
      "x \"06/02/2011\" 0 unknown.bin\n"
      " A  \"06/01/2011 12:00\" 0 same-time.bin\n"
      "a \"05/01/2011\" 0 older.bin\n"
      "a \"07/20/2011 10:00\" 0 tie-loses.bin\n"
      "a \"08/01/2011\" 0\n";
  const PatchChoice automatic = readPatchList(list, build, false);
  ASSERT_TRUE(automatic.found);
  EXPECT_EQ(automatic.file, "auto.bin");
  EXPECT_EQ(automatic.delay, 2);
  EXPECT_EQ(automatic.date, at(2011, 7, 20, 10, 0));
  const PatchChoice manual = readPatchList(list, build, true);
  EXPECT_EQ(manual.file, "manual.bin") << "a manual check also sees the earlier m line";
  EXPECT_FALSE(readPatchList("a \"06/01/2011 12:00\" 0 same.bin\n", build, true).found)
      << "a date equal to the build is not newer";
  EXPECT_FALSE(readPatchList("", build, true).found);
  // Only 399 characters of a line count: a file name past them is cut.
  const std::string longName(500, 'n');
  // The text before the name, "a 07/01/2011 0 ", takes 15 characters, so 399 - 15 = 384 letters of
  // the name remain.
  EXPECT_EQ(readPatchList("a 07/01/2011 0 " + longName, build, true).file.size(), 399u - 15u);
}

// The offer must lie a number of days after the build that grows with the last argument. With 0 it
// is the delay itself: June 3 is 2 days on and dropped, June 5 is 4 days on and kept. With 9 it is
// 6.6 days: June 5 is now dropped and June 8, 7 days on, is kept.
TEST(PatchList, StaggeringDropsAnUpdateTooCloseToTheBuild) {
  const std::time_t build = at(2011, 6, 1);
  PatchChoice choice{true, at(2011, 6, 3), 3, "setup.bin"};
  EXPECT_FALSE(staggeringKeepsOffer(choice, build, 0)) << "two days after the build, delay 3";
  choice.date = at(2011, 6, 5);
  EXPECT_TRUE(staggeringKeepsOffer(choice, build, 0));
  // r = 9: 3 + 0.9 * 4 = 6.6 days.
  EXPECT_FALSE(staggeringKeepsOffer(choice, build, 9));
  choice.date = at(2011, 6, 8);
  EXPECT_TRUE(staggeringKeepsOffer(choice, build, 9));
  // Without a delay nothing is staggered: the 0.9 * 4 share alone would ask for 3.6 days, yet an
  // update one second newer than the build is kept.
  choice.delay = 0;
  choice.date = build + 1;
  EXPECT_TRUE(staggeringKeepsOffer(choice, build, 9));
}

// The source is filled in even for a refused field, so a caller has to look at valid before it
// fetches anything.
TEST(UpdateTransfer, TheFileFieldNamesAnAddressAPathOrANameInTheSiteFolder) {
  const std::string base = "http://site/Tamrix7/Tamrix7/";
  struct Case {
    std::string field;
    bool copy;
    std::string source;
    std::string name;
    bool valid;
  };
  // Addresses and absolute paths give the part after their last slash as the name. A relative
  // field is its own name, slashes included, which is why "sub/setup.bin" is refused while
  // "/srv/updates/setup.bin" is accepted. Also refused are an empty name, "..", a leading dash and
  // a name of 256 characters.
  const Case cases[] = {
      {"https://cdn.example/dl/setup.bin", false, "https://cdn.example/dl/setup.bin", "setup.bin", true},
      {"HTTP://cdn.example/setup.bin", false, "HTTP://cdn.example/setup.bin", "setup.bin", true},
      {"setup.bin", false, base + "setup.bin", "setup.bin", true},
      {"/srv/updates/setup.bin", true, "/srv/updates/setup.bin", "setup.bin", true},
      {"../setup.bin", false, base + "../setup.bin", "../setup.bin", false},
      {"sub/setup.bin", false, base + "sub/setup.bin", "sub/setup.bin", false},
      {"https://cdn.example/dl/", false, "https://cdn.example/dl/", "", false},
      {"https://cdn.example/..", false, "https://cdn.example/..", "..", false},
      {"-rf", false, base + "-rf", "-rf", false},
      {std::string(256, 'x'), false, base + std::string(256, 'x'), std::string(256, 'x'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const UpdateTransfer t = updateTransferFor(c.field, base);
    EXPECT_EQ(t.copy, c.copy);
    EXPECT_EQ(t.source, c.source);
    EXPECT_EQ(t.fileName, c.name);
    EXPECT_EQ(t.valid, c.valid);
  }
}

// Messages the workers sent to the frame.
std::mutex sentLock;
std::vector<std::array<int64_t, 3>> sent;
// Runs on the worker threads, hence the lock. The unsigned wParam is stored signed so that a
// triple compares directly with number literals.
void recordSent(int32_t message, uint64_t wParam, int64_t lParam) {
  const std::lock_guard hold(sentLock);
  sent.push_back({message, static_cast<int64_t>(wParam), lParam});
}

class UpdateClientTest : public ::testing::Test {
 protected:
  // The settings are saved before the folders are redirected, so TearDown can put back the state
  // from before the test.
  void SetUp() override {
    saved_ = globalSettings();
    root_ = testing::testRunDirectory() / ("update-" + std::to_string(++counter_));
    fs::create_directories(root_ / "ini");
    fs::create_directories(root_ / "temp");
    globalSettings().iniFolder = (root_ / "ini").string();
    globalSettings().tempFolder = (root_ / "temp").string();
    // Downloads land under cache/tamrix/updates in this folder. The last argument 1 replaces a
    // value already in the environment, which keeps the test out of the user's own cache.
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    // From here on signatures made with key_ verify, and those of any other SigningKey do not.
    ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting,
                                         key_.publicLine()));
    registerUpdateCommand();
    previousSink_ = installUpdateMessageSink(recordSent);
    sent.clear();
  }
  // The threads are stopped first: a worker that still ran would meet the exchanged sink and the
  // restored settings in the middle of its work.
  void TearDown() override {
    stopUpdateThreads(5);
    endUpdateClient();
    (void)installUpdateMessageSink(previousSink_);
    (void)platform::regWriteString(platform::kProductKeyPath, kUpdateSiteSetting, "");
    globalSettings() = saved_;
    threadErrorClear();
  }

  // Each server has its own address, so a test calls this again for every server it builds. The
  // setting is written before the client is ended and initialised anew, so that the new start
  // finds it.
  void useSite(const ScriptedHttpServer& server) {
    ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, kUpdateSiteSetting, server.url("/")));
    endUpdateClient();
    initUpdateClient();
  }
  // The signature travels as the raw bytes of the body. The body given here must be byte for byte
  // the one served in the answer before it.
  std::string signedAnswer(const std::string& body) const {
    const std::vector<uint8_t> signature = key_.sign(body);
    return ScriptedHttpServer::answer(200, "OK", std::string(signature.begin(), signature.end()));
  }
  // Gives up after 500 * 20 ms = 10 seconds without failing by itself; the comparison the caller
  // makes afterwards shows the timeout.
  static void waitForThreads() {
    for (int i = 0; i < 500 && (isCheckRunning() || isDownloadRunning()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The message a worker ended with: after a check 0x8006 for an offer and 0x8007 for none, after
  // a download 0x8009 with the size twice or 0x8008 with zeros. Three zeros mean there was no
  // result to take, which matches none of these.
  static std::array<int64_t, 3> result() {
    waitForThreads();
    int32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    if (!takeUpdateResult(message, wParam, lParam)) return {0, 0, 0};
    return {message, static_cast<int64_t>(wParam), lParam};
  }
  // Reads the settings store rather than globalSettings().lastUpdatePath, which does not hold the
  // new path until deliverUpdateResult has run.
  std::string storedPath() {
    return SettingsStore(globalSettings()).readText(settingssection::kOptions, settingskey::kLastUpdatePath);
  }

  // Static, so that it goes on counting from test to test and each gets a folder of its own.
  static inline int counter_ = 0;
  testing::SigningKey key_;
  Settings saved_;
  fs::path root_;
  testing::ScopedScriptedUi ui_;
  UpdateMessageSink previousSink_ = nullptr;
};

// The four answers are used in the order of the requests: list, list signature, file, file
// signature. The m line of 2099 comes before the a line of 2100, so a manual check must choose
// manual.bin.
TEST_F(UpdateClientTest, AManualCheckOffersTheUpdateAndTheDownloadKeepsItWithItsSignature) {
  const std::string list = "a \"01/01/2100\" 0 setup.bin\nm \"01/01/2099\" 0 manual.bin\n";
  const std::string file(300000, 'u');
  ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", list), signedAnswer(list),
                             ScriptedHttpServer::answer(200, "OK", file), signedAnswer(file)});
  useSite(server);
  executeCommandText("CHECKTXUPDATE DEBUG", false);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(result(), (std::array<int64_t, 3>{0x8006, 0, 1}));
  EXPECT_FALSE(SettingsStore(globalSettings()).readText(settingssection::kOptions, settingskey::kLastUpdate).empty());

  // Takes no argument: it downloads what the check before it chose.
  ASSERT_TRUE(startUpdateDownload());
  EXPECT_EQ(result(), (std::array<int64_t, 3>{0x8009, 300000, 300000}));
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  // rfind with start 0 can match at the very beginning alone, so a result of 0 means the request
  // starts with this text.
  EXPECT_EQ(requests[0].rfind("GET /Tamrix7/Tamrix7/PatchList4.txt HTTP", 0), 0u);
  EXPECT_EQ(requests[1].rfind("GET /Tamrix7/Tamrix7/PatchList4.txt.sig HTTP", 0), 0u);
  EXPECT_EQ(requests[2].rfind("GET /Tamrix7/Tamrix7/manual.bin HTTP", 0), 0u) << "the earlier m line";
  EXPECT_NE(requests[0].find("User-Agent: Tamrix/7.00"), std::string::npos);

  const fs::path kept = root_ / "cache/tamrix/updates/manual.bin";
  EXPECT_EQ(storedPath(), kept.string());
  EXPECT_EQ(fs::file_size(kept), file.size());
  EXPECT_TRUE(verifyCodeSigner(kept.string())) << "the signature is kept beside it";
  struct stat info {};
  ASSERT_EQ(stat(kept.parent_path().c_str(), &info), 0);
  // The mask leaves the permission bits: nobody but the owner may enter or change the folder from
  // which the update will be run.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  {
    const std::lock_guard hold(sentLock);
    // The number of progress messages in between depends on how the data arrives, so just the
    // first, with the total and nothing received, and the last, with all received, are pinned.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front(), (std::array<int64_t, 3>{0x800A, 300000, 0}));
    EXPECT_EQ(sent.back()[0], 0x800B);
    EXPECT_EQ(sent.back()[2], 300000);
  }
  // The idle turn's delivery brings the record to the settings object.
  deliverUpdateResult();
  EXPECT_EQ(globalSettings().lastUpdatePath, kept.string());
  std::ifstream log(root_ / "temp" / kUpdateLogName);
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" -- " + std::string(41, '-') + "\n"), std::string::npos);
  EXPECT_NE(text.find("Updated version found. 'manual.bin'"), std::string::npos);
  EXPECT_NE(text.find("Successfully downloaded the update patch file (EXE).  Size: 300000"), std::string::npos);
}

// In each case the check ends with 0x8007, and the last value tells why: kCheckListUnverified for
// a wrong signature, 0 when the list or its signature could not be had, 1 when the list is good
// but holds nothing newer.
TEST_F(UpdateClientTest, APatchListThatDoesNotVerifyOffersNothing) {
  const std::string list = "a \"01/01/2100\" 0 setup.bin\n";
  testing::SigningKey stranger;
  const std::vector<uint8_t> foreign = stranger.sign(list);
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    int64_t outcome;
  };
  const Case cases[] = {
      {"signed by another key",
       {ScriptedHttpServer::answer(200, "OK", list),
        ScriptedHttpServer::answer(200, "OK", std::string(foreign.begin(), foreign.end()))},
       kCheckListUnverified},
      {"without a signature",
       {ScriptedHttpServer::answer(200, "OK", list), ScriptedHttpServer::answer(404, "Not Found", "")},
       0},
      {"longer than 1 MiB", {ScriptedHttpServer::answer(200, "OK", std::string(kMaxPatchListBytes + 1, ' '))}, 0},
      {"up to date", {ScriptedHttpServer::answer(200, "OK", "a 01/01/2000 0 old.bin\n"),
                      signedAnswer("a 01/01/2000 0 old.bin\n")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHttpServer server(c.answers);
    useSite(server);
    ASSERT_TRUE(startUpdateCheck(true));
    EXPECT_EQ(result(), (std::array<int64_t, 3>{0x8007, 0, c.outcome}));
    // With no choice to fetch the download does not start and sets error 2306, which is cleared so
    // that the next case begins without one.
    EXPECT_FALSE(startUpdateDownload()) << "nothing was chosen";
    EXPECT_EQ(currentThreadErrorCode(), 2306);
    threadErrorClear();
  }
  // Without the key setting nothing verifies.
  ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting, ""));
  // The list is properly signed this time, so the empty key setting is the one cause of the
  // refusal.
  ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", list), signedAnswer(list)});
  useSite(server);
  ASSERT_TRUE(startUpdateCheck(true));
  EXPECT_EQ(result(), (std::array<int64_t, 3>{0x8007, 0, kCheckListUnverified}));
}

// After three kinds of failed download neither a stored path nor a file may be left.
TEST_F(UpdateClientTest, DownloadsThatFailLeaveNoRecord) {
  const std::string file = "installer";
  // The list is signed with the right key, so the check succeeds and the failure belongs to the
  // download. The tail holds the answers to the requests after the list and its signature. The
  // server is local to the call, and result() waits for the workers before it goes.
  const auto checkThenDownload = [&](const std::string& field, std::vector<std::string> tail) {
    const std::string list = "a \"01/01/2100\" 0 " + field + "\n";
    std::vector<std::string> answers{ScriptedHttpServer::answer(200, "OK", list), signedAnswer(list)};
    answers.insert(answers.end(), tail.begin(), tail.end());
    ScriptedHttpServer server(answers);
    useSite(server);
    EXPECT_TRUE(startUpdateCheck(true));
    EXPECT_EQ(result()[0], 0x8006);
    EXPECT_TRUE(startUpdateDownload());
    return result();
  };
  // The server stops in the middle of the body.
  const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\npart";
  EXPECT_EQ(checkThenDownload("setup.bin", {cut}), (std::array<int64_t, 3>{0x8008, 0, 0}));
  // A name that is not a plain file name is never fetched.
  EXPECT_EQ(checkThenDownload("../evil.bin", {}), (std::array<int64_t, 3>{0x8008, 0, 0}));
  // A file whose signature does not hold is not kept.
  testing::SigningKey stranger;
  // Signs the very bytes that are served, so nothing but the key is wrong.
  const std::vector<uint8_t> foreign = stranger.sign(file);
  EXPECT_EQ(checkThenDownload("setup.bin", {ScriptedHttpServer::answer(200, "OK", file),
                                             ScriptedHttpServer::answer(200, "OK",
                                                                        std::string(foreign.begin(), foreign.end()))}),
            (std::array<int64_t, 3>{0x8008, 0, 0}));
  EXPECT_TRUE(storedPath().empty() || storedPath() == "none");
  EXPECT_FALSE(fs::exists(root_ / "cache/tamrix/updates/setup.bin"));
  // "../evil.bin" taken from the updates folder would land here, one folder higher.
  EXPECT_FALSE(fs::exists(root_ / "cache/tamrix/evil.bin"));
}

TEST_F(UpdateClientTest, ALocalPathIsCopiedWithItsSignature) {
  const fs::path source = root_ / "share" / "setup.bin";
  fs::create_directories(source.parent_path());
  // The unnamed stream closes at the end of the statement, so the file is complete on disk before
  // signFile reads it.
  std::ofstream(source, std::ios::binary) << std::string(1000, 'c');
  key_.signFile(source.string());
  const std::string list = "a \"01/01/2100\" 0 \"" + source.string() + "\"\n";
  ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", list), signedAnswer(list)});
  useSite(server);
  ASSERT_TRUE(startUpdateCheck(true));
  EXPECT_EQ(result()[0], 0x8006);
  ASSERT_TRUE(startUpdateDownload());
  EXPECT_EQ(result(), (std::array<int64_t, 3>{0x8009, 1000, 1000}));
  EXPECT_EQ(storedPath(), (root_ / "cache/tamrix/updates/setup.bin").string());
  // Just the list and its signature were requested; the file and its signature did not come over
  // HTTP.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(UpdateClientTest, ASecondCheckWhileOneRunsStartsNoOther) {
  // The silent answer keeps the first check waiting. The second is there for a second worker,
  // should one be started.
  ScriptedHttpServer server({ScriptedHttpServer::kSilent, ScriptedHttpServer::answer(200, "OK", "")});
  useSite(server);
  ASSERT_TRUE(startUpdateCheck(true));
  for (int i = 0; i < 200 && server.requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(isCheckRunning());
  // Still returns true: a check that already runs is no error for the caller.
  ASSERT_TRUE(startUpdateCheck(true));
  // Time for a second worker to send its request, so that the count of 1 below means something.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server.requests().size(), 1u);
  // The exit cancels it; a cancelled manual check still says it failed.
  stopUpdateThreads(5);
  EXPECT_FALSE(isCheckRunning());
  EXPECT_EQ(result(), (std::array<int64_t, 3>{0x8007, 0, 0}));
}

TEST_F(UpdateClientTest, StartFailuresSetTheirErrors) {
  endUpdateClient();
  EXPECT_FALSE(startUpdateCheck(true));
  EXPECT_EQ(currentThreadErrorCode(), 2304);
  threadErrorClear();
  // The client is running again before the frame is hidden, so 2301 can come from the hidden frame
  // alone and not from the ended client.
  initUpdateClient();
  ui_->setMainFrameVisible(false);
  EXPECT_FALSE(startUpdateCheck(true));
  EXPECT_EQ(currentThreadErrorCode(), 2301);
  threadErrorClear();
  ui_->setMainFrameVisible(true);
}

TEST_F(UpdateClientTest, AnAutomaticCheckIsDueByTheLastCheckAndTheInterval) {
  char today[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%m/%d/%Y", &local);
  std::tm earlier = local;
  earlier.tm_mday -= 10;
  // Brings a day below 1 back into the month before: March 5 less 10 is day -5, which becomes
  // February 23 in a common year.
  std::mktime(&earlier);
  char tenDaysAgo[32];
  std::strftime(tenDaysAgo, sizeof tenDaysAgo, "%m/%d/%Y", &earlier);
  struct Case {
    int32_t days;
    std::string last;
    bool due;
  };
  // An interval of 0 or less turns the automatic check off, even with no check recorded. Otherwise
  // an empty or unreadable date counts as due. Ten days after the last check an interval of 7 has
  // passed and one of 11 has not.
  const Case cases[] = {
      {0, "", false}, {-1, "", false}, {7, "", true}, {7, "not a date", true},
      {7, today, false}, {7, tenDaysAgo, true}, {11, tenDaysAgo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last + " " + std::to_string(c.days));
    globalSettings().updateDays = c.days;
    globalSettings().lastUpdate = c.last;
    EXPECT_EQ(updateCheckDue(), c.due);
  }
}

TEST_F(UpdateClientTest, TheLauncherIsCheckedCopiedAndStartedWithTheUpdate) {
  const fs::path program = root_ / "program";
  fs::create_directories(program);
  globalSettings().programFolder = program.string();
  const fs::path launcher = program / kLauncherName;
  const fs::path seen = root_ / "launcher-arguments.txt";
  // The stand-in writes its arguments beside the file the test waits for
  // and renames it there, so the test never reads a half-written list.
  std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << seen.string() << ".part' && mv '"
                          << seen.string() << ".part' '" << seen.string() << "'\n";
  // The script needs its execute permission to be started.
  fs::permissions(launcher, fs::perms::owner_all);
  const std::string update = (root_ / "cache/tamrix/updates/setup.bin").string();

  // Static, so that the lambdas can count without a capture; set to 0 again because a static keeps
  // its value when the test is repeated in one process.
  static int questions = 0;
  questions = 0;
  const ContinueQuestion no = [](const char*) { return ++questions, false; };
  const ContinueQuestion yes = [](const char*) { return ++questions, true; };
  EXPECT_FALSE(launchUpdate(update, no)) << "an unsigned launcher, and the user says no";
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(currentThreadErrorCode(), 2305);
  threadErrorClear();

  // The launcher runs as a process of its own, so the list is awaited for up to 10 seconds. The
  // old list is removed first, or the wait would end at once on the arguments of the previous
  // start.
  const auto launchedWith = [&](ContinueQuestion answer) {
    fs::remove(seen);
    EXPECT_TRUE(launchUpdate(update, answer));
    for (int i = 0; i < 1000 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  // The first line is $0 and shows that the copy beside the update was run, not the original in
  // the program folder. The quotation marks are part of the arguments themselves.
  const std::vector<std::string> expected{(root_ / "cache/tamrix/updates" / kLauncherName).string(),
                                          "\"" + update + "\"", "\"" + program.string() + "/tamrix\"", "-d"};
  EXPECT_EQ(launchedWith(yes), expected) << "the user may go on with an unverified launcher";
  EXPECT_EQ(questions, 2);
  // Signs the original in the program folder. The answer is no from here on, so the start can
  // succeed only if the question is not asked.
  key_.signFile(launcher.string());
  EXPECT_EQ(launchedWith(no), expected) << "a signed launcher asks nothing";
  EXPECT_EQ(questions, 2);
  struct stat info {};
  ASSERT_EQ(stat(expected[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  fs::remove(launcher);
  fs::remove(launcher.string() + ".sig");
  // The answer yes does not help here, as it covers a missing signature and not a missing
  // launcher.
  EXPECT_FALSE(launchUpdate(update, yes));
  EXPECT_EQ(currentThreadErrorCode(), 2309) << "no launcher to copy";
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
