/*
 * Runs a link object against an in-process server double and judges it by three traces: the
 * double's log of executes and pokes, the status texts, and the number and text of raised errors.
 * The fixture gives each test its own folder and a registry that holds only a version, which has
 * to agree with the version the double is built with. Status texts reach a file-level list through
 * a handler that can also ask for an interrupt. Where a whole log is compared, it is cleared just
 * before the call, so the expected list is that call's exact traffic.
 */
#include "dbengine/online/kvbpro_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/tests/index_test_support.h"
#include "dbengine/tests/kvbpro_server_double.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_paths.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using kvbtest::KvbServerDouble;

std::vector<std::string> statuses;
bool interrupt = false;
// The return value is the handler's answer to the link: 1 while a test has set interrupt, which
// ends a wait with error 902.
int keepLinkStatus(const char* text) {
  if (text != nullptr) statuses.emplace_back(text);
  return interrupt ? 1 : 0;
}

using testing::raised;

// Matches whole entries, not parts of them, so a status text must be given with its dots.
bool saw(const std::vector<std::string>& list, const std::string& entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

// Ends in a comma so that a test can append the values. The ninth of the eleven numbers, 3, is the
// observation count: "1,2,3" fits, while "1,2" fails to decode.
const char* kRow =
    "\"GDP@X\",\"@BANK\",\"Gross product\",\"n1\",\"bn\",,,,,,,040315,101500,12,0,2001,1,2001,3,3,1,14,";

class KvbproLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = testing::testRunDirectory() / "kvbpro" / info->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The last argument replaces the folder left in the environment by the test before.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    statuses.clear();
    interrupt = false;
    clear_interrupt();
    previous_ = set_status_handler(&keepLinkStatus);
    // Clearing comes before installing, since it would remove the version again. Tests therefore
    // start with version 4.2 and no server or client directory.
    forgetInstallation();
    installVersion("4.2");
  }
  // The registry holds nothing of the client software.
  static void forgetInstallation() {
    platform::IniFile registry(platform::settingsFolder() / "registry.ini");
    ASSERT_TRUE(registry.load());
    for (const char* value : {"Version", "ServerDirectory", "ClientDirectory"})
      (void)registry.removeValue(kKvbproRegistryKey, value);
    ASSERT_TRUE(registry.save());
  }
  // A double declared in a test body is already destroyed here, while the link, a fixture member,
  // is still alive. The test's handler stays in place until the link has disconnected.
  void TearDown() override {
    link.disconnect();
    set_status_handler(previous_);
    clear_interrupt();
  }
  static void installVersion(const char* version) {
    ASSERT_TRUE(platform::regWriteString(kKvbproRegistryKey, "Version", version));
  }
  void connect(const std::string& server = "S", const std::string& user = "U",
               const std::string& password = "P", int32_t response = 2000) {
    link.connect(server, user, password, 2000, response);
  }

  std::filesystem::path folder;
  kvbpro_link link;

 private:
  message_handler previous_ = nullptr;
};

TEST_F(KvbproLinkTest, ConnectingLogsInAndFixesTheDownloadLayout) {
  KvbServerDouble server(4);
  ASSERT_TRUE(server.listening());
  // An unnamed server becomes DEFAULT. A password without a user gets a blank in the user's place,
  // giving ": ,P"; without a password the comma goes too, and without both the whole login part.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"S", "U", "P"}, "0:S:U,P"},
      {{"", "", "P"}, "0:DEFAULT: ,P"},
      {{"", "", ""}, "0:DEFAULT"},
      {{"S", "U", ""}, "0:S:U"},
  };
  for (const auto& [login, command] : cases) {
    SCOPED_TRACE(command);
    server.clearLog();
    connect(login[0], login[1], login[2]);
    // The advise stands before the layout poke because the reply to a poke arrives as advise data.
    EXPECT_EQ(server.log(), (std::vector<std::string>{std::string("execute ") + command, "advise GET",
                                                      std::string("poke ") + kKvbproLayoutCommand}));
    EXPECT_TRUE(link.is_connected());
    // Mode 0 is the download mode; a listing on a version 4 server moves the link to mode 1.
    EXPECT_EQ(link.mode(), 0);
    EXPECT_EQ(link.major_version(), 4);
    link.disconnect();
  }
  EXPECT_TRUE(saw(statuses, "Establishing connection..."));
  EXPECT_TRUE(saw(statuses, "Initializing connection..."));
}

TEST_F(KvbproLinkTest, TheInstalledSoftwareIsCheckedFirst) {
  ASSERT_TRUE(platform::regWriteString(kKvbproRegistryKey, "Version", "6.0"));
  EXPECT_EQ(raised([&] { connect(); }),
            (std::pair<int32_t, std::string>{1115, "KVBPro version not supported"}));
  // No server answers and the client folder holds no server program.
  installVersion("5.1.7");
  // Error 1101 instead of 1115 shows that the three-part version passed the version check and that
  // the search for the program failed.
  EXPECT_EQ(raised([&] { connect(); }),
            (std::pair<int32_t, std::string>{1101, "KVBPro software not installed"}));
  ASSERT_TRUE(platform::regWriteString(kKvbproRegistryKey, "ServerDirectory", ""));
  ASSERT_TRUE(platform::regWriteString(kKvbproRegistryKey, "ClientDirectory", folder.string()));
  {
    platform::IniFile settings(folder / "kvbpro.ini");
    // The link type is looked up in the section named after the server, here Default because no
    // server is named. TCP/IP leads to the Control value 15 checked below.
    ASSERT_TRUE(settings.setValue("Default", "LinkType", "TCP/IP"));
    ASSERT_TRUE(settings.save());
  }
  EXPECT_EQ(
      raised([&] { connect(""); }),
      (std::pair<int32_t, std::string>{903, "couldn't execute program '" + folder.string() + "/kvbprosv'"}));
  // Read afresh, because the link changes the file on disk. Control is set even though the start
  // failed, so it is written before the program is run.
  platform::IniFile settings(folder / "kvbpro.ini");
  ASSERT_TRUE(settings.load());
  EXPECT_EQ(settings.value("Header", "Control").value_or(""), "15");
  EXPECT_TRUE(saw(statuses, "Running KVBPro Server..."));
  EXPECT_FALSE(link.is_connected());
}

TEST_F(KvbproLinkTest, ServerProgramStartedWhenNoneAnswers) {
  ASSERT_TRUE(platform::regWriteString(kKvbproRegistryKey, "ServerDirectory", folder.string()));
  // The program of the folder; the service it offers comes up a little later.
  const std::filesystem::path program = folder / "kvbprosv";
  {
    // The script offers no service itself; it only gives the link something to start. The double
    // plays the service from the thread below.
    std::ofstream script(program);
    script << "#!/bin/sh\nsleep 3\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::unique_ptr<KvbServerDouble> server;
  // The double appears after 300 ms, so the link has to keep trying after its first attempt finds
  // nobody.
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server = std::make_unique<KvbServerDouble>(4);
  });
  // The error comes back as a value, with 0 for none, so the join below is reached; destroying a
  // joinable thread would end the process.
  const std::pair<int32_t, std::string> result = raised([&] { connect("Remote"); });
  later.join();
  EXPECT_EQ(result.first, 0) << result.second;
  EXPECT_TRUE(link.is_connected());
  EXPECT_TRUE(saw(statuses, "Running KVBPro Server..."));
  platform::IniFile settings(folder / "kvbpro.ini");
  ASSERT_TRUE(settings.load());
  EXPECT_EQ(settings.value("Header", "Control").value_or(""), "0") << "no LinkType of section Remote";
  link.disconnect();
}

TEST_F(KvbproLinkTest, ASilentServerIsDroppedAndATricklingOneWaitedFor) {
  KvbServerDouble server(5);
  installVersion("5.0");
  server.silent = true;
  // The double acknowledges the layout poke but sends no data, so the wait runs into the short
  // response time of 250.
  EXPECT_EQ(raised([&] { connect("S", "U", "P", 250); }),
            (std::pair<int32_t, std::string>{1104, "KVBPro connection not responding"}));
  EXPECT_FALSE(link.is_connected());
  EXPECT_TRUE(saw(statuses, "Unrecoverable error. Disconnecting..."));
  EXPECT_EQ(statuses.back(), "Disconnected");
  // Each request brings a piece: the time-out counts only silent steps.
  server.silent = false;
  server.trickle = true;
  // The layout reply is just the version 5 terminator, three characters handed out one per
  // request. Its end can only be recognised on the joined pieces.
  connect("S", "U", "P", 250);
  EXPECT_TRUE(link.is_connected());
}

TEST_F(KvbproLinkTest, AnInterruptedWaitDisconnectsBeforeTheAbortGoesOn) {
  KvbServerDouble server(4);
  server.silent = true;
  interrupt = true;
  // The handler still returns 1 while the link disconnects, yet both closing texts must arrive:
  // the interrupt may not cut the clean-up short.
  EXPECT_EQ(raised([&] { connect(); }).first, 902);
  EXPECT_FALSE(link.is_connected());
  EXPECT_TRUE(saw(statuses, "Unrecoverable error. Disconnecting..."));
  EXPECT_TRUE(saw(statuses, "Disconnected"));
}

TEST_F(KvbproLinkTest, DownloadsAndTheirMessagesOnBothVersions) {
  for (const int version : {4, 5}) {
    SCOPED_TRACE(version);
    // Built anew for each version and destroyed at the end of the turn, which frees the service
    // name for the next double.
    KvbServerDouble server(version);
    installVersion(version == 4 ? "4.0" : "5.0");
    connect();
    server.setDownload("GDP@X", std::string(kRow) + "1.5,2.5,NA");
    std::tm t{};
    t.tm_year = 104;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 10;
    t.tm_min = 2;
    t.tm_sec = 3;
    // Lets mktime work out daylight saving time itself.
    t.tm_isdst = -1;
    kvbpro_series s;
    server.clearLog();
    link.fetch_series(s, "BANK", "GDP_X", 12, 0, std::mktime(&t));
    // Version 4 sends the day only. Version 5 adds the time, one second past the given 10:02:03,
    // hence 100204.
    const std::string after = version == 4 ? ",AFTER=104065" : ",AFTER=2004065100204";
    EXPECT_EQ(server.log(),
              (std::vector<std::string>{"poke GET<FORMAT=CSV,SRC=@BANK,FREQ=M" + after + ">GDP@X"}));
    EXPECT_EQ(s.values, (std::vector<double>{1.5, 2.5, kDbMissing})) << "the terminator is cut first";
    EXPECT_TRUE(saw(statuses, "Fetching series 'GDP_X'..."));

    // Replies that are messages instead of data are told apart by their wording. An unknown one is
    // passed on whole, terminator included, as error 1105; a row with two values where three are
    // announced gives 1107.
    const std::pair<std::string, std::pair<int32_t, std::string>> messages[] = {
        {version == 4 ? "...SERIES SKIPPED" : "...WARNING: GET: AFTER: none",
         {1110, "series 'GDP_X' is up to date"}},
        {"...YOU DO NOT HAVE ACCESS RIGHTS", {1112, "access denied to KVBPro bank 'BANK'"}},
        {"...ACCESS ERROR 5", {1112, "access denied to KVBPro bank 'BANK'"}},
        {"...NOT IN BANK", {1114, "couldn't find series 'GDP@X(M)'"}},
        {"...WHAT?", {1105, "KVBPro error: ...WHAT?" + server.terminator()}},
        {std::string(kRow) + "1,2", {1107, "can't decode series data"}},
    };
    for (const auto& [reply, error] : messages) {
      SCOPED_TRACE(reply);
      server.setDownload("GDP@X", reply);
      // The bank is given in lower case and reported as BANK. The time -1 asks for no AFTER
      // clause.
      EXPECT_EQ(raised([&] { link.fetch_series(s, "bank", "GDP_X", 12, 0, -1); }), error);
    }
    EXPECT_TRUE(link.is_connected()) << "a refused series keeps the conversation";
    link.disconnect();
  }
}

TEST_F(KvbproLinkTest, ADroppedConversationIsOpenedAgainByTheNextDownload) {
  KvbServerDouble server(4);
  connect();
  server.setDownload("GDP", std::string(kRow) + "1,2,3");
  server.dropOnDownload = true;
  kvbpro_series s;
  EXPECT_NE(raised([&] { link.fetch_series(s, "BANK", "GDP", 12, 0, -1); }).first, 0);
  EXPECT_FALSE(link.is_connected());
  server.dropOnDownload = false;
  // No connect call stands in between, so the download itself opens the second conversation that
  // the double counts.
  link.fetch_series(s, "BANK", "GDP", 12, 0, -1);
  EXPECT_EQ(server.connections.load(), 2);
  EXPECT_EQ(s.values.size(), 3u);
}

const char* kLineGdp = "Product; gross {GDP} |@BANK,040315,101500,0,1,14|12,1,3,2001,1,2001,3";
const char* kLineCpi = "Prices {CPI} |@BANK,040315,101500,0,1,14|4,1,4,2001,1,2001,4";
const char* kLinePpi = "Prices {PP$I} |@BANK,040315,101500,0,1,14|1,1,2,2001,1,2002,1";

TEST_F(KvbproLinkTest, ListingsArePagedCachedAndReplayed) {
  KvbServerDouble server(4);
  connect();
  // The blank line on the second page must yield no series, and that page is fetched only by a "+"
  // poke.
  server.setPages({{kLineGdp, kLineCpi}, {"", kLinePpi}});
  server.clearLog();
  link.start_query("Bank/Sub", " '\\{P'");
  std::vector<std::string> names;
  kvbpro_series s;
  while (link.next_result(s) == 1) names.push_back(s.name + " " + s.long_name);
  EXPECT_EQ(names, (std::vector<std::string>{"GDP gross Product", "CPI Prices", "PP$I Prices"}));
  // The bank goes out in lower case with "/" turned into ".". The two blanks before the quote are
  // the separator and the search text's own leading blank. "Q" brings the prompt before the search
  // and again after the last page.
  EXPECT_EQ(server.log(), (std::vector<std::string>{"execute 5:TSD", "poke Q",
                                                    "poke xlocate bank.sub  '\\{P'", "poke +", "poke Q"}));
  EXPECT_TRUE(saw(statuses, "Query complete"));
  EXPECT_EQ(link.mode(), 1);

  server.clearLog();
  link.start_query("Bank/Sub", " '\\{P'");
  std::vector<std::string> again;
  while (link.next_result(s) == 1) again.push_back(s.name + " " + s.long_name);
  EXPECT_EQ(again, names);
  EXPECT_TRUE(server.log().empty()) << "a finished listing is replayed, nothing is sent";
  // The lookup ignores case: "cpi" finds CPI in the replayed listing.
  ASSERT_TRUE(link.find_cached_result("cpi", s));
  EXPECT_EQ(s.frequency, 4);

  // One series by name: found in the finished listing of its bank, else
  // listed on its own; a name with "$" is searched with "\$".
  link.select_by_name(s, "Bank/Sub", "GDP");
  EXPECT_TRUE(server.log().empty());
  server.setPages({{kLinePpi}});
  link.select_by_name(s, "BANK", "PP$I");
  EXPECT_EQ(s.name, "PP$I");
  EXPECT_TRUE(saw(server.log(), "poke xlocate bank '{PP\\$I}'"));
  // A listing without lines ends at once, which for a search by name means that the object does
  // not exist.
  server.setPages({{}});
  EXPECT_EQ(raised([&] { link.select_by_name(s, "OTHER", "NONE"); }),
            (std::pair<int32_t, std::string>{501, "object 'NONE' does not exist"}));

  // A download switches a version 4 server back.
  server.clearLog();
  server.setDownload("GDP", std::string(kRow) + "1,2,3");
  // The link is still in listing mode, so the switch and the layout must both go out again before
  // the download.
  link.fetch_series(s, "BANK", "GDP", 12, 0, -1);
  EXPECT_EQ(server.log(),
            (std::vector<std::string>{"execute 5:KVBPRO", std::string("poke ") + kKvbproLayoutCommand,
                                      "poke GET<FORMAT=CSV,SRC=@BANK,FREQ=M>GDP"}));
}

TEST_F(KvbproLinkTest, ListingRefusalsAndAborts) {
  KvbServerDouble server(4);
  connect();
  server.setListingRefusal("No such file or directory");
  link.start_query("NOBANK", " 'x'");
  kvbpro_series s;
  // The refusal surfaces at the first result, not in start_query. The double holds the prompt back
  // until a second request, and the listing that follows must not be disturbed by it.
  EXPECT_EQ(raised([&] { (void)link.next_result(s); }),
            (std::pair<int32_t, std::string>{1111, "'NOBANK' is not a valid KVBPro bankname"}));
  server.setListingRefusal("");
  // Lines are decoded one at a time, so the good first line is delivered before the second raises
  // its error.
  server.setPages({{kLineGdp, "garbage line"}});
  link.start_query("BANK", " 'y'");
  ASSERT_EQ(link.next_result(s), 1);
  EXPECT_EQ(raised([&] { (void)link.next_result(s); }),
            (std::pair<int32_t, std::string>{1108, "can't decode query data: 'garbage line'"}));
  // Two pages keep the listing unfinished after one result, so there is something to abort.
  server.setPages({{kLineGdp, kLineCpi}, {kLinePpi}});
  link.start_query("BANK", " 'z'");
  ASSERT_EQ(link.next_result(s), 1);
  server.clearLog();
  link.abort_query();
  EXPECT_TRUE(saw(statuses, "Query aborted"));
  EXPECT_TRUE(link.is_connected());
}

TEST_F(KvbproLinkTest, AVersion5ServerSwitchesNoMode) {
  KvbServerDouble server(5);
  installVersion("5.2");
  connect();
  server.setPages({{kLineCpi}});
  server.clearLog();
  link.start_query("BANK", " 'c'");
  kvbpro_series s;
  ASSERT_EQ(link.next_result(s), 1);
  // The search is the very first entry: neither the mode switch nor the "Q" of version 4 goes
  // ahead of it.
  EXPECT_EQ(server.log().front(), "poke xlocate bank  'c'");
  EXPECT_EQ(link.next_result(s), 0);
  // Version 5 words the refusal differently, but it must end in the same error 1111.
  server.setListingRefusal("Error: can't open NOBANK");
  link.start_query("NOBANK", " 'c'");
  EXPECT_EQ(raised([&] { (void)link.next_result(s); }),
            (std::pair<int32_t, std::string>{1111, "'NOBANK' is not a valid KVBPro bankname"}));
}

}  // namespace
}  // namespace tamrix
