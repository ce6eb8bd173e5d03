/*
 * Checks what a native database reports about itself and which of its settings survive being
 * closed and reopened. A test creates a server on a database, changes settings through it, lets it
 * go out of scope and then opens the file again, so the values compared come from disk and not
 * from memory. The summary text serves as a second view of the same state: its description,
 * security type and statistics are matched against the record file or the settings just made.
 * Refusals are checked by error code through codeOf().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dbengine/native/login_record.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/native/security_file.h"
#include "dbengine/tests/cheap_digests.h"
#include "dbengine/tests/native_server_support.h"

namespace tamrix {
namespace {

using nativetest::codeOf;
using nativetest::cs;
using nativetest::NativeServerTest;
using nativetest::series;
using nativetest::storeObject;

using ServerSettings = NativeServerTest;

using testing::fileBytes;

TEST_F(ServerSettings, TheSummaryOfANewDatabase) {
  auto server = create();
  storeObject(*server, "gdp", series("gdp", 40, {1, 2}));
  record_file& file = server->records();
  // The expected text is built from the record file's own counters, so the test holds whatever
  // space the stored object takes. The unused space is what remains of area_end() after the bytes
  // in use.
  const std::string statistics =
      "Database Statistics:\n\nnumber of objects: 1\nused space: " + std::to_string(file.bytes_in_use()) +
      " bytes in " + std::to_string(file.allocated_count()) +
      " blocks\nunused space: " + std::to_string(file.area_end() - file.bytes_in_use()) + " bytes in " +
      std::to_string(file.free_count()) + " blocks\n";
  EXPECT_EQ(server->get_summary_information().view(),
            "Database Description:\n\nTamrix Database\n\n\nDatabase Information:\n\nversion number: 4.0\n"
            "security type: none\nindexed fields: name, description\n\n\n" +
                statistics);

  int32_t objects = 0;
  int64_t area = 0;
  int32_t blocks = 0;
  int64_t freeBytes = 0;
  int32_t freeBlocks = 0;
  server->get_stats(objects, area, blocks, freeBytes, freeBlocks);
  EXPECT_EQ(objects, 1);
  // The blocks returned by get_stats() are allocated and free ones together, while the summary
  // text lists the two apart.
  EXPECT_EQ(blocks, file.allocated_count() + file.free_count());
  EXPECT_EQ(freeBytes + file.bytes_in_use(), area);
  // The area follows the two headers to the end of the file.
  EXPECT_EQ(area + recordfile::kAreaStart, static_cast<int64_t>(std::filesystem::file_size(path("db.tdb"))));

  auto older = create("older", recordfile::kOlderFormatId);
  const std::string text(older->get_summary_information().view());
  // rfind() with position 0 can match only at the start, so this is a prefix test. A version 2.0
  // database has no description section here: its text opens with the information section.
  EXPECT_EQ(text.rfind("Database Information:\n\nversion number: 2.0\n", 0), 0U) << text;
}

TEST_F(ServerSettings, DescriptionAndPasswordsAreKeptInTheFile) {
  // Declared ahead of the servers, so it stays in force while the passwords are set and during
  // both later opens.
  const testing::ScopedCheapDigests cheapDigests;
  {
    auto server = create();
    server->set_description(cs("Quarterly accounts"));
    server->set_passwords(cs("reader"), cs("writer"));
  }
  // Once passwords are set, an open without one gets 202. The write password alone, with an empty
  // user name, is enough to open for writing.
  EXPECT_EQ(codeOf([&] { (void)open("db", 1, "", ""); }), 202);
  auto server = open("db", 1, "", "writer");
  EXPECT_EQ(server->get_description().view(), "Quarterly accounts");
  const std::string text(server->get_summary_information().view());
  EXPECT_EQ(text.rfind("Database Description:\n\nQuarterly accounts\n\n\n", 0), 0U);
  EXPECT_NE(text.find("security type: global passwords\n"), std::string::npos);
  // An empty description removes its whole section and not only the text, so the summary then
  // begins with the information section.
  server->set_description(cs(""));
  EXPECT_EQ(std::string(server->get_summary_information().view()).rfind("Database Information:", 0), 0U);
}

TEST_F(ServerSettings, LinkSettingsRoundTripWithTheCredentialsSealed) {
  {
    auto server = create();
    server->set_link_information(1, cs("host:7000"), cs("link user"), cs("s3cret pass"), cs("bank"));
    // The type reported is the one read on opening.
    EXPECT_EQ(server->get_link_type(), -1);
    // While the link is set, description does not count as indexed. The end of the test clears the
    // link and expects the index back.
    EXPECT_EQ(server->test_if_field_is_indexed(cs("description")), 0);
    server->set_timeout_info(1500, 60000);
    server->set_cache_control_info(-5, 2000);
    server->reset_cache();
  }
  // The block above has closed the server, so this reads the finished file. Neither the password
  // nor the user name may appear in it as plain text, though both come back unchanged through
  // get_link_information().
  const std::string bytes = fileBytes(path("db.tdb"));
  EXPECT_EQ(bytes.find("s3cret pass"), std::string::npos);
  EXPECT_EQ(bytes.find("link user"), std::string::npos);

  auto server = open();
  int32_t type = 0;
  counted_string connection, user, password, bank;
  server->get_link_information(type, connection, user, password, bank);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(connection.view(), "host:7000");
  EXPECT_EQ(user.view(), "link user");
  EXPECT_EQ(password.view(), "s3cret pass");
  EXPECT_EQ(bank.view(), "bank");
  int32_t a = 0, b = 0;
  server->get_timeout_info(a, b);
  EXPECT_EQ(a, 1500);
  EXPECT_EQ(b, 60000);
  server->get_cache_control_info(a, b);
  // The -5 given above reads back as -1, while 2000 is kept as it was.
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 2000);
  EXPECT_GT(server->records().cache_reset_time(), 1600000000);

  // Back to an ordinary database: the description index returns.
  server->set_link_information(-1, cs(""), cs(""), cs(""), cs(""));
  EXPECT_EQ(server->test_if_field_is_indexed(cs("description")), 1);
  EXPECT_EQ(server->check_all_indexes(), 1);
}

TEST_F(ServerSettings, SecurityFilesAreSetOnceUnlessForced) {
  const std::string users = path("users.txt");
  const std::string groups = path("groups.txt");
  {
    login_record admin;
    admin.set_verifier_rounds(kFewestVerifierRounds);
    admin.create_security(cs(users), cs(""), cs("admin"), cs("pw0"));
  }
  {
    auto server = create();
    server->set_security_info(cs(users), cs(""), cs("admin"), cs("pw0"), 0);
    EXPECT_NE(std::string(server->get_summary_information().view()).find("security type: by user\n"),
              std::string::npos);
    // Set before add_user(), so that alice's entry is made with the same low round count as the
    // admin's.
    server->set_verifier_rounds(kFewestVerifierRounds);
    server->add_user(cs("alice"), cs("pw1"), cs(""));
  }
  EXPECT_EQ(codeOf([&] { (void)open("db", 1, "admin", "wrong"); }), 304);
  auto server = open("db", 1, "alice", "pw1");
  // The admin made by create_security() is user 0, so alice, the first one added, is user 1.
  EXPECT_EQ(server->login().current_user(), 1);
  EXPECT_EQ(server->login().user_file_name().view(), users);
  server.reset();

  // Other security files need the force flag; a group file makes the type
  // "by user and group".
  const std::string users2 = path("users2.txt");
  {
    login_record admin;
    admin.set_verifier_rounds(kFewestVerifierRounds);
    admin.create_security(cs(users2), cs(groups), cs("root"), cs("pw9"));
  }
  server = open("db", 1, "admin", "pw0");
  // The first set_security_info() passed with flag 0 because the new database had no security
  // files yet. Now that it has, the same flag gives 602.
  EXPECT_EQ(codeOf([&] { server->set_security_info(cs(users2), cs(groups), cs("root"), cs("pw9"), 0); }),
            602);
  server->set_security_info(cs(users2), cs(groups), cs("root"), cs("pw9"), 1);
  EXPECT_NE(std::string(server->get_summary_information().view()).find("security type: by user and group\n"),
            std::string::npos);
  server.reset();
  // The temporary server lives to the end of the full expression, so the view it hands out is
  // still valid when it is compared.
  EXPECT_EQ(open("db", 1, "root", "pw9")->login().group_file_name().view(), groups);
}

}  // namespace
}  // namespace tamrix
