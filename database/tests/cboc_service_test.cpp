// The FTP data request service against a loopback stand-in of the service
// (programs/data/cboc/cboc_server.py over python3-pyftpdlib): the uploaded request, the
// polls, the download merged into the page, a refused download, and what
// the transfer log and the local folder keep afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/series/series.h"
#include "database/cboc_service.h"
#include "platform/sys/file_access.h"
#include "platform/ui/scripted_backend.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns visible to the tests. A file that cannot be opened reads as
// an empty text, so a check that something is absent needs a partner that finds something in the
// same file.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One server process serves the whole suite, while each test gets its own local folder, settings
// files and quarterly workbook. Commands run as if from a program, and the tests that script
// dialogs switch that flag off themselves.
class CbocService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    served_ = testing::freshTestPath("cboc_server");
    fs::create_directories(served_);
    // With exec the shell is replaced by the Python process, so the later pclose waits for the
    // server itself and not for a shell around it.
    const std::string command = "exec /usr/bin/python3 " + std::string(TAMRIX_DB_PROGRAM_DATA_DIR) +
                                "/cboc/cboc_server.py " + served_.string() + " </dev/null";
    pipe_ = popen(command.c_str(), "r");
    ASSERT_NE(pipe_, nullptr);
    char line[200] = {};
    // Reading blocks until the server has written its first line, which holds its process id and
    // port. If that line is missing or malformed, port_ stays 0 and the assertion below stops the
    // suite.
    if (std::fgets(line, sizeof line, pipe_) != nullptr) (void)std::sscanf(line, "%d %d", &pid_, &port_);
    ASSERT_GT(port_, 0) << "the server did not start: " << line;
  }
  static void TearDownTestSuite() {
    // The signal must come before pclose, which waits for the child to end. The test for a
    // positive id matters because kill with 0 would signal the test's own process group.
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (pipe_ != nullptr) pclose(pipe_);
  }
  void SetUp() override {
    threadErrorClear();
    previous_ = activePage();
    wasRunning_ = commandProcessorState().programRunning;
    commandProcessorState().programRunning = true;
    local_ = testing::freshTestPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(local_ / "settings");
    fs::create_directories(local_ / "temp");
    globalSettings().iniFolder = (local_ / "settings").string();
    globalSettings().tempFolder = (local_ / "temp").string();
    globalSettings().defaultDataFolder = local_.string();
    // The refused download test gives no d= and expects USECON, the first name here, in its
    // message.
    std::ofstream(local_ / "temp" / "db.lst") << "USECON\nCANSIM\n";
    std::ofstream(local_ / "settings" / "CBOC_FTP.INI")
        << "[FTPConfig]\nHostName=127.0.0.1:" << port_ << "\nNumberOfServers=0\nCBUserName=stored\n";
    // Twelve quarters, counted from 0: 1999q1 is observation 0, 2000q1 is 4 and 2001q1 is 8.
    book_ = createPageFromSpec(nullptr, vstring("q 1999q1 2001q4"), vstring(), vstring(), false, 0, nullptr);
    ASSERT_NE(book_, nullptr);
  }
  // The test's workbook is closed before the earlier page becomes active again. The password is
  // emptied because its storage outlives the fixture and would reach the next test.
  void TearDown() override {
    threadErrorClear();
    closeWorkbook(book_);
    (void)setActivePage(previous_);
    commandProcessorState().programRunning = wasRunning_;
    cbocPassword().clear();
  }
  // Clears the old error first, so the returned code belongs to this line. The new error stays
  // pending, which lets a test read its detail text before clearing it.
  int32_t run(const char* line) {
    threadErrorClear();
    executeCommandText(line, false);
    return currentThreadErrorCode();
  }
  // A missing object, or one that is not a series, gives -999, which fails the comparisons with
  // the served values instead of dereferencing null.
  double valueOf(const char* name, int32_t obs) const {
    auto* s = dynamic_cast<series*>(activePage()->objects().findByName(name, 0, false));
    return s == nullptr ? -999.0 : s->valueAt(obs);
  }

  // These are static because the server is started once, before any fixture object exists.
  static inline fs::path served_;
  static inline std::FILE* pipe_ = nullptr;
  static inline int pid_ = 0;
  static inline int port_ = 0;
  SettingsScope settings_;
  fs::path local_;
  workbook* book_ = nullptr;
  workfile* previous_ = nullptr;
  bool wasRunning_ = false;
};

TEST_F(CbocService, RequestsUploadsPollsAndMerges) {
  ASSERT_EQ(run("cboc(u=alice,p=Proj,w=s3cret,b=1995:3,d=cansim,x) gdp cpi"), 0) << currentThreadErrorCode();
  // NumberOfServers 0 counts as 1: the upload is "server1", ten lines.
  const std::string uploaded = contents(served_ / "input" / "server1");
  // The first line is read but not compared, so the checks start at index 1. Should the upload be
  // shorter than ten lines, the remaining strings stay empty and their comparisons fail.
  std::istringstream lines(uploaded);
  std::string line[10];
  for (std::string& l : line) std::getline(lines, l);
  EXPECT_EQ(line[1], "alice");
  EXPECT_EQ(line[2], "s3cret");
  EXPECT_EQ(line[3], "Proj");
  EXPECT_EQ(line[4], "data");
  EXPECT_EQ(line[5], "CANSIM");
  EXPECT_EQ(line[6], "199501");
  EXPECT_EQ(line[7], "ALL");
  EXPECT_EQ(line[8], "TSD");
  EXPECT_EQ(line[9], "gdp cpi");
  // 2000:1 to 2000:4 with the values 1 to 4, merged into the page.
  EXPECT_EQ(valueOf("GDP", 4), 1.0);
  // Observation 7 is 2000q4, the last quarter served. Observation 8 lies past the data and must
  // remain NA.
  EXPECT_EQ(valueOf("CPI", 7), 4.0);
  EXPECT_TRUE(isNA(valueOf("GDP", 8)));
  // The request file is gone; the data arrive without CRs; the log keeps no password.
  EXPECT_FALSE(fs::exists(local_ / "input.cmd"));
  const std::string data = contents(local_ / "getdata.tsd");
  EXPECT_NE(data.find("GDP"), std::string::npos);
  EXPECT_EQ(data.find('\r'), std::string::npos);
  const std::string log = contents(local_ / "xferlog.txt");
  EXPECT_NE(log.find("server1"), std::string::npos);
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  // TLS is asked for; this server does not offer it, so the session goes on in the clear.
  EXPECT_NE(log.find("AUTH TLS"), std::string::npos);
  EXPECT_TRUE(fs::exists(local_ / "FOUND.LOG"));
}

TEST_F(CbocService, ARefusedDownloadNamesTheStatusLogAndMergesNothing) {
  // Each test asks as a user of its own: request names hold the second.
  EXPECT_EQ(run("cboc(u=bob,w=s3cret,f,k) missing"), kFtpError);
  // The series name was entered in lower case and is expected in upper case here. The detail has
  // to be read before the error is cleared below.
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find(": Series MISSING is not in database USECON"),
            std::string::npos)
      << threadErrorRecord().detail.view();
  threadErrorClear();
  EXPECT_EQ(activePage()->objects().findByName("MISSING", 0, false), nullptr);
  EXPECT_FALSE(fs::exists(local_ / "input.cmd"));
}

// The first test gives neither f nor k and finds both the merged series and getdata.tsd. With both
// options the command still succeeds, but neither is left behind.
TEST_F(CbocService, WithoutMergeOrKeepTheFilesGo) {
  ASSERT_EQ(run("cboc(u=carol,w=s3cret,f,k) gdp"), 0);
  EXPECT_EQ(activePage()->objects().findByName("GDP", 0, false), nullptr);
  EXPECT_FALSE(fs::exists(local_ / "getdata.tsd"));
  EXPECT_FALSE(fs::exists(local_ / "input.cmd"));
}

// Drives the session directly instead of through a command, so the steps must be made in order:
// open, log in, then change to the folder to be polled.
TEST_F(CbocService, PollsEndInATimeOutOrANameNotFound) {
  CbocRequest request;
  ASSERT_TRUE(request.load());
  request.userName = "frank";
  CbocFtpSession session(request);
  ASSERT_TRUE(session.open("pw"));
  ASSERT_TRUE(session.connectAndLogin(request.hostName, request.ftpUserName, request.userName));
  ASSERT_TRUE(session.changeDirectory("/output"));
  EXPECT_FALSE(session.pollForName("nosuch", 1, true));
  EXPECT_EQ(currentThreadErrorCode(), kFtpTimeoutError);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "nosuch");
  threadErrorClear();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // poll. The second poll differs from the first in two ways: the folder now holds another name,
  // and the last argument is false.
  std::ofstream(served_ / "output" / "other") << "x";
  EXPECT_FALSE(session.pollForName("nosuch", 1, false));
  EXPECT_EQ(currentThreadErrorCode(), kFtpNotFoundError);
  threadErrorClear();
  EXPECT_FALSE(session.changeDirectory("/nowhere"));
  EXPECT_EQ(currentThreadErrorCode(), kFtpError);
  threadErrorClear();
  // No command cleans up after a session made by hand, so the test logs out, closes it and removes
  // the request file itself.
  session.logout();
  session.close();
  fs::remove(request.localRequestFile);
}

TEST_F(CbocService, AHostThatDoesNotAnswerFailsTheConnect) {
  // Replaces the settings from SetUp with a loopback port on which no server is expected to
  // listen.
  std::ofstream(local_ / "settings" / "CBOC_FTP.INI", std::ios::trunc) << "[FTPConfig]\nHostName=127.0.0.1:1\n";
  EXPECT_EQ(run("cboc(u=erin,w=s3cret) gdp"), kFtpConnectError);
  EXPECT_FALSE(fs::exists(local_ / "input.cmd"));
}

TEST_F(CbocService, SettingsAndDatabaseListErrors) {
  EXPECT_EQ(run("cboc(u=alice,w=s3cret,d=nosuch) gdp"), kFtpNoDatabasesError);
  // A list holding just an empty line counts as having no databases, and the detail must then name
  // the list file.
  std::ofstream(local_ / "temp" / "db.lst", std::ios::trunc) << "\n";
  EXPECT_EQ(run("cboc(u=alice,w=s3cret) gdp"), kFtpNoDatabasesError);
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("db.lst"), std::string::npos);
  // The list is made usable again so that the command gets as far as the settings, which now lack
  // a HostName.
  std::ofstream(local_ / "temp" / "db.lst", std::ios::trunc) << "USECON\n";
  std::ofstream(local_ / "settings" / "CBOC_FTP.INI", std::ios::trunc) << "[FTPConfig]\nRemoteInputPath=/in\n";
  EXPECT_EQ(run("cboc(u=alice,w=s3cret) gdp"), kFtpConfigurationError);
}

TEST_F(CbocService, TheStoredPasswordShowsAsAsterisksAndStays) {
  // Dialogs are shown only outside a running program. TearDown puts the flag back.
  commandProcessorState().programRunning = false;
  testing::ScopedScriptedUi ui;
  cbocPassword() = "abcdef";
  std::ofstream(local_ / "settings" / "CBOC_FTP.INI", std::ios::trunc) << "[FTPConfig]\nHostName=127.0.0.1:1\n";
  ui::DialogValues user;
  // The scripted answer fills in the user name and leaves the password field 1313 alone. That
  // field shows six asterisks for the six characters of abcdef, and these must not be stored as
  // the password.
  user.setText(1312, "dave");
  ui->expectDialog("FtpPasswordDlg", ui::kAnswerOk, user);
  ui->expectDialog("FtpFetchDlg", ui::kAnswerCancel);
  EXPECT_EQ(run("cboc"), 0);
  // Asserted rather than expected, because the next line indexes the list.
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(1313), "******");
  EXPECT_EQ(cbocPassword(), "abcdef");
  EXPECT_NE(contents(local_ / "settings" / "CBOC_FTP.INI").find("CBUserName=dave"), std::string::npos);
}

TEST_F(CbocService, TheFetchDialogReachesTheConfiguration) {
  commandProcessorState().programRunning = false;
  testing::ScopedScriptedUi ui;
  // Button 999 of the fetch dialog leads to the configuration dialog, after which the fetch dialog
  // comes up again. The three answers are therefore queued in that order.
  ui->expectDialog("FtpFetchDlg", 999);
  ui::DialogValues configured;
  configured.setText(1310, "other.host:2121");
  // A negative delay is expected in the file as 0, and the server count of 0 written by SetUp as
  // 1.
  configured.setText(1321, "-5");
  ui->expectDialog("FtpConfigDlg", ui::kAnswerOk, configured);
  ui->expectDialog("FtpFetchDlg", ui::kAnswerCancel);
  EXPECT_EQ(run("cboc(u=gina,w=s3cret)"), 0);
  const std::string ini = contents(local_ / "settings" / "CBOC_FTP.INI");
  EXPECT_NE(ini.find("HostName=other.host:2121"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PollingDelay=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("NumberOfServers=1"), std::string::npos) << ini;
  // The password never goes to the settings file.
  EXPECT_EQ(ini.find("s3cret"), std::string::npos);
}

TEST(CbocRequestFile, IsWrittenForItsOwnerAlone) {
  const fs::path path = testing::freshTestPath("private") / "input.cmd";
  fs::create_directories(path.parent_path());
  // The file already exists, is open to everyone and is longer than the new text: 20 characters
  // against 14. A write that kept the old mode or did not truncate would fail the checks below.
  std::ofstream(path) << "left by someone else";
  fs::permissions(path, fs::perms::all);
  ASSERT_TRUE(platform::writePrivateFile(path.string(), "1\nuser\nsecret\n"));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(contents(path), "1\nuser\nsecret\n");
}

TEST(CbocYears, ARequestYearIsAYearAndPeriodOne) {
  // Each pair is the text entered and the text expected. Whatever period is entered is replaced by
  // 01, so 1995:3 gives 199501, and an empty year means ALL.
  const std::pair<const char*, const char*> cases[] = {
      {"1995:3", "199501"}, {"1995.3", "199501"}, {"all", "ALL"}, {"", "ALL"}, {"2001", "200101"}};
  for (const auto& [entered, written] : cases) EXPECT_EQ(cbocYearText(entered), written) << entered;
}

}  // namespace
}  // namespace tamrix
