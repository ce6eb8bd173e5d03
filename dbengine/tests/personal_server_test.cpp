/*
 * Exercises a personal server on real database files: naming and storing records, the error codes
 * for refused work, and the access rights of users, groups and others. Objects go in through
 * storeObject() and come back through fetchObject(), and codeOf() turns a refusal into a number to
 * compare. After a refusal the tests look at the record count, the name lookup or the index check
 * to see that nothing was left behind. SecuredServer adds security files, which it writes into the
 * database header through a plain record_file while no server has the database open. Its tests
 * then log in as different users and compare what they may do.
 */
#include "dbengine/native/personal_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbengine/native/login_record.h"
#include "dbengine/native/security_file.h"
#include "dbengine/tests/cheap_digests.h"
#include "dbengine/tests/native_server_support.h"

namespace tamrix {
namespace {

using nativetest::argumentOf;
using nativetest::codeOf;
using nativetest::cs;
using nativetest::fetchObject;
using nativetest::NativeServerTest;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

using PersonalServer = NativeServerTest;

TEST_F(PersonalServer, ANewDatabaseIndexesNameAndDescriptionAndGrantsEverythingToUserZeroOnly) {
  auto server = create();
  counted_string list;
  // The caller chooses the separator; the reopened server below is asked for the same list with a
  // bare comma.
  server->get_indexed_field_list(list, cs(", "));
  EXPECT_EQ(list.view(), "name, description");
  EXPECT_TRUE(std::filesystem::exists(path("db.e0")));
  EXPECT_TRUE(std::filesystem::exists(path("db.e1a")));
  EXPECT_TRUE(std::filesystem::exists(path("db.e1b")));
  EXPECT_EQ(server->get_format_id(), 1);
  EXPECT_EQ(server->get_format_name().view(), "Tamrix tdb");
  EXPECT_EQ(server->get_default_extension().view(), ".tdb");

  const access_record rights = server->database_rights();
  EXPECT_EQ(rights.owner, 0);
  EXPECT_EQ(rights.group, -1);
  EXPECT_EQ(rights.group_access, 0);
  EXPECT_EQ(rights.other_access, 0);
  // owner_access packs a code for each right into one value, and access_code() takes one of them
  // out. The owner, user 0, must have them all granted, while the group and the others have 0 for
  // everything.
  for (int32_t right = 0; right < kAccessRightCount; ++right) {
    EXPECT_EQ(access_code(rights.owner_access, right), accesscode::kGranted) << right;
  }
  EXPECT_EQ(server->login().current_user(), 0);

  // What the header keeps comes back on opening.
  server.reset();
  auto reopened = open();
  reopened->get_indexed_field_list(list, cs(","));
  EXPECT_EQ(list.view(), "name,description");
  EXPECT_EQ(reopened->database_rights().owner_access, rights.owner_access);
  EXPECT_EQ(reopened->records().link_type(), -1);
}

TEST_F(PersonalServer, ObjectsStoredByNameComeBackAndModesGuardNames) {
  auto server = create();
  storeObject(*server, "gdp", series("gdp", dbfreq::kQuarterly, {1.5, 2.5, 3.5}, "Gross product"),
              recordmode::kNew);
  EXPECT_EQ(server->get_last_record_name().view(), "gdp");
  // Stored as "gdp" and fetched as "GDP": names are found whatever their case.
  data_record back = fetchObject(*server, "GDP");
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(back.frequency, dbfreq::kQuarterly);
  int32_t id = -1;
  ASSERT_TRUE(server->find_record(cs("gdp"), id));

  // Mode 1 on a taken name: 502, and nothing changes.
  const int32_t count = server->records().record_count();
  // "Gdp" collides with "gdp", since the check for a taken name ignores case as well.
  EXPECT_EQ(codeOf([&] { storeObject(*server, "Gdp", series("gdp", 40, {9}), recordmode::kNew); }), 502);
  EXPECT_EQ(server->records().record_count(), count);
  // A refused store must not leave its record open; a stream left behind would show here.
  EXPECT_EQ(server->open_stream(), nullptr);
  EXPECT_EQ(valuesOf(fetchObject(*server, "gdp")), (std::vector<double>{1.5, 2.5, 3.5}));

  // Mode 2 replaces the data and keeps the record.
  storeObject(*server, "gdp", series("gdp", dbfreq::kAnnual, {7, 8}));
  int32_t again = -1;
  ASSERT_TRUE(server->find_record(cs("gdp"), again));
  // The same id before and after shows that the data was replaced inside the existing record, not
  // by deleting it and adding a new one.
  EXPECT_EQ(again, id);
  EXPECT_EQ(server->records().record_count(), count);
  back = fetchObject(*server, "gdp");
  EXPECT_EQ(valuesOf(back), (std::vector<double>{7, 8}));
  EXPECT_EQ(back.frequency, dbfreq::kAnnual);

  // Mode 0 with the write flag needs the record; reading needs it too.
  EXPECT_EQ(codeOf([&] { storeObject(*server, "cpi", series("cpi", 40, {1}), recordmode::kExisting); }), 501);
  EXPECT_EQ(codeOf([&] { (void)fetchObject(*server, "cpi"); }), 501);
  // "2cpi" begins with a digit, so it fails as a name with 500 before any question of whether it
  // exists. The legal but missing "cpi" gets 501.
  EXPECT_EQ(codeOf([&] { (void)fetchObject(*server, "2cpi"); }), 500);
  // With no record open there is no handle to give, and the call ends with 601.
  EXPECT_EQ(codeOf([&] { (void)server->get_record_handle(); }), 601);
  EXPECT_EQ(server->check_all_indexes(), 1);

  // The last stored state is what another opener reads.
  server.reset();
  auto reader = open("db", 0);
  EXPECT_EQ(valuesOf(fetchObject(*reader, "gdp")), (std::vector<double>{7, 8}));
  // This server was opened with 0 as the mode, for reading only, so storing is refused while the
  // fetch above works.
  EXPECT_EQ(codeOf([&] { storeObject(*reader, "x", series("x", 40, {1})); }), kErrorReadWriteMode);
}

TEST_F(PersonalServer, AWriteThatRunsPastItsSizeOrIsNoObjectLeavesNothingBehind) {
  auto server = create();
  storeObject(*server, "kept", series("kept", 40, {1}));
  const int32_t count = server->records().record_count();
  const int64_t inUse = server->records().bytes_in_use();

  // The record is announced with 4 bytes and then given 8, so the write itself must fail.
  // close_record() stands outside codeOf() because closing after the failed write is expected to
  // raise nothing.
  int32_t size = 4;
  server->open_record(cs("short"), recordmode::kNew, 1, size, nullptr);
  EXPECT_NE(codeOf([&] { server->get_record_handle().write("abcdefgh", 8); }), 0);
  server->close_record();

  size = 200;
  server->open_record(cs("junk"), recordmode::kNew, 1, size, nullptr);
  const std::string junk(200, 'j');
  // All 200 announced bytes are written, so the size is right and the write passes. The content is
  // first judged on closing, where bytes that form no object give 510.
  server->get_record_handle().write(junk.data(), size);
  EXPECT_EQ(codeOf([&] { server->close_record(); }), 510);

  // A size the record file cannot hold.
  size = (1 << 30) + 1;
  // One byte over 1 << 30, that is 1073741825, which still fits in an int32_t. The refusal comes
  // from open_record() itself, so there is nothing to close.
  EXPECT_EQ(codeOf([&] { server->open_record(cs("huge"), recordmode::kNew, 1, size, nullptr); }), 508);

  EXPECT_EQ(server->records().record_count(), count);
  // Equal byte counts show that space taken for the two unfinished records was given back, which
  // the record count alone would not reveal.
  EXPECT_EQ(server->records().bytes_in_use(), inUse);
  int32_t id = -1;
  EXPECT_FALSE(server->find_record(cs("huge"), id));
  EXPECT_FALSE(server->find_record(cs("short"), id));
  EXPECT_FALSE(server->find_record(cs("junk"), id));
  EXPECT_EQ(server->check(), 1);
}

TEST_F(PersonalServer, LegalNames) {
  auto server = create();
  const std::string longest(64, 'a');
  struct Case {
    std::string name;
    bool legal;
  };
  // Trailing blanks do not count: "gdp  " is legal, and 64 letters followed by three blanks pass
  // although the text is 67 characters long. A 65th letter fails, and so does a name made of
  // blanks only. "log" is refused in either case.
  const Case cases[] = {{"gdp", true},          {"gdp  ", true},        {"_x$1", true},
                        {"gdp us", false},      {"1gdp", false},        {"log", false},
                        {"LOG", false},         {"untitled", false},    {"", false},
                        {"   ", false},         {"g-dp", false},        {longest, true},
                        {longest + "a", false}, {longest + "   ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The length is passed apart from the pointer, so the name needs no terminator. The older
    // server below relies on this to test 24 and 25 characters of one string.
    EXPECT_EQ(server->is_legal_name(c.name.data(), static_cast<int32_t>(c.name.size())), c.legal);
  }
  // The name field of a version-200 file is 24 characters wide.
  auto older = create("older", recordfile::kOlderFormatId);
  const std::string wide(25, 'b');
  EXPECT_FALSE(older->is_legal_name(wide.data(), 25));
  EXPECT_TRUE(older->is_legal_name(wide.data(), 24));
}

TEST_F(PersonalServer, MakeLegalName) {
  auto server = create();
  struct Case {
    std::string in;
    std::string out;
    int32_t changed;
  };
  // A name of digits only gets "num" in front ("1990" becomes "num1990"), while other bad starts
  // get "_" ("2x" becomes "_2x"). A leading folder is cut off without counting as a change, so
  // "dir\gdp" gives "gdp" and 0. Only the first folder goes: "dir\a\b" leaves "a\b", whose
  // backslash turns into "_" and gives 1. Cutting 70 letters to 64 counts as a change too.
  const Case cases[] = {{"1990", "num1990", 1},
                        {"2x", "_2x", 1},
                        {"a-b", "a_b", 1},
                        {"log", "_log", 1},
                        {"gdp", "gdp", 0},
                        {"dir\\gdp", "gdp", 0},
                        {"dir\\a\\b", "a_b", 1},
                        {"", "", 0},
                        {"\xE9t\xE9", "ete", 1},
                        {"-x", "_x", 1},
                        {std::string(70, 'z'), std::string(64, 'z'), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The name is both input and output: make_legal_name() rewrites it in place and returns
    // whether it did so.
    counted_string name = cs(c.in);
    EXPECT_EQ(server->make_legal_name(name), c.changed);
    EXPECT_EQ(name.view(), c.out);
  }
}

TEST_F(PersonalServer, AnIntradayObjectNeedsARecordFileWithItsField) {
  data_record hourly = series("h", 87, {1, 2, 3});
  // Days 1 to 5, with times in milliseconds since midnight: 9 * 3600000 is 9:00, and 17 * 3600000
  // - 1 is the last millisecond before 17:00. That is why the text at the end of the test reads
  // 16:59:59 and not 17:00.
  hourly.intraday = intraday_window{1, 5, 9 * 3600000, 17 * 3600000 - 1};
  {
    auto older = create("older", recordfile::kOlderFormatId);
    // A record file of the older format has no field for the intraday window, so the store ends
    // with 208. The lines after it check that neither a name nor a record was entered.
    EXPECT_EQ(codeOf([&] { storeObject(*older, "h", hourly); }), 208);
    int32_t id = -1;
    EXPECT_FALSE(older->find_record(cs("h"), id));
    EXPECT_EQ(older->records().record_count(), 0);
    EXPECT_EQ(older->check_all_indexes(), 1);
    // An ordinary object is stored next, to show that the server still works after the refusal.
    ASSERT_EQ(codeOf([&] { storeObject(*older, "q1", series("q1", dbfreq::kQuarterly, {1})); }), 0);
    EXPECT_EQ(valuesOf(fetchObject(*older, "q1")), (std::vector<double>{1}));
  }
  auto server = create();
  const int32_t stored = codeOf([&] { storeObject(*server, "h", hourly); });
  // The message after << is evaluated only when the assertion fails, so the second store runs only
  // to fetch the error's argument.
  ASSERT_EQ(stored, 0) << argumentOf([&] { storeObject(*server, "h", hourly); });
  server->select_records_by_query(cs("idspec"), cs("name = h"), cs(""));
  char buffer[64] = {};
  int32_t length = 0;
  ASSERT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(";")), 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "Mon-Fri,9:00-16:59:59");
}

// Security files installed into a database the way its header keeps them.
class SecuredServer : public NativeServerTest {
 protected:
  // Users and groups are numbered in the order they are made: admin is 0, then alice 1, bob 2 and
  // carol 3, and staff is group 0. The tests pass these numbers to setDefaultAccess() and compare
  // them with current_user(), so a change of order here changes their meaning.
  void SetUp() override {
    NativeServerTest::SetUp();
    // Creates the database and closes it at once, because install() opens the same file directly.
    create().reset();
    users = path("users.txt");
    groups = path("groups.txt");
    login_record admin;
    admin.set_verifier_rounds(kFewestVerifierRounds);
    admin.create_security(cs(users), cs(groups), cs("admin"), cs("pw0"));
    EXPECT_EQ(admin.append_user(cs("alice"), cs("pw1"), cs("")), 1);
    EXPECT_EQ(admin.append_user(cs("bob"), cs("pw2"), cs("")), 2);
    EXPECT_EQ(admin.append_user(cs("carol"), cs("pw3"), cs("")), 3);
    EXPECT_EQ(admin.append_group(cs("staff"), cs(""), cs("alice,carol,admin"), cs("")), 0);
    // A second login_record reads the finished files back, so the stamps handed to install() are
    // those of the files as they now stand on disk.
    login_record loaded;
    loaded.load_security(cs(users), cs(groups), cs("admin"), cs("pw0"));
    install(loaded);
  }

  // Writes the name and the stamp of both security files into the database header. An open
  // compares the stamps with the files it finds, so a file made anew at the same path no longer
  // fits until this is called again. The members users and groups must be set first.
  void install(const login_record& login) {
    record_file file(cs(path("db.tdb")), kOpenExisting, true, 0, cs(""), 1);
    file.set_text_field(recordfile::kUserFileName, cs(users));
    file.set_user_file_stamp(login.user_file_stamp());
    file.set_text_field(recordfile::kGroupFileName, cs(groups));
    file.set_group_file_stamp(login.group_file_stamp());
  }

  // The text gives the access of the owner, the group and the others in that order, separated by
  // colons. Call it with no server open on the database, as it opens the record file for itself.
  void setDefaultAccess(int32_t owner, int32_t group, const std::string& text) {
    record_file file(cs(path("db.tdb")), kOpenExisting, true, 0, cs(""), 1);
    access_record record;
    // A failing ASSERT returns from this helper only; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(make_access_record(owner, group, cs(text), record));
    file.write_default_access(record);
  }

  std::string users;
  std::string groups;
};

TEST_F(SecuredServer, UsersLogInThroughTheSecurityFiles) {
  auto alice = open("db", 1, "alice", "pw1");
  EXPECT_EQ(alice->login().current_user(), 1);
  ASSERT_EQ(alice->login().current_groups().count(), 1);
  alice.reset();
  // Passwords keep their case, unlike record names. A wrong password and an unknown user both give
  // 304, so the code does not tell which of the two was wrong.
  EXPECT_EQ(codeOf([&] { (void)open("db", 1, "alice", "PW1"); }), 304);
  EXPECT_EQ(codeOf([&] { (void)open("db", 1, "nobody", "pw1"); }), 304);
}

TEST_F(SecuredServer, AReplacedSecurityFileRefusesTheOpenNamingTheFile) {
  // Another user file at the same place: the same users, another key.
  std::filesystem::remove(users);
  std::filesystem::remove(groups);
  login_record other;
  other.set_verifier_rounds(kFewestVerifierRounds);
  other.create_security(cs(users), cs(groups), cs("admin"), cs("pw0"));
  // The names and the password are right, yet the open ends with 302, because the new file's stamp
  // differs from the one in the header.
  EXPECT_EQ(codeOf([&] { (void)open("db", 1, "admin", "pw0"); }), 302);
  EXPECT_EQ(argumentOf([&] { (void)open("db", 1, "admin", "pw0"); }), users);

  // The user file as installed, the group file replaced: 302 naming it.
  install(other);
  std::filesystem::remove(groups);
  {
    security_file replaced(kGroupFileType, cs(groups), kCreateNew, true, 0);
    replaced.sync();
  }
  EXPECT_EQ(argumentOf([&] { (void)open("db", 1, "admin", "pw0"); }), groups);
}

TEST_F(PersonalServer, AWrongDatabasePasswordIsRefused) {
  const testing::ScopedCheapDigests cheapDigests;
  {
    auto server = create();
    storeObject(*server, "gdp", series("gdp", 40, {1}));
    server->records().store_password_digests(cs("reader"), cs("writer"));
  }
  // The check applies to both modes: a wrong password when opening for writing and an empty one
  // when opening for reading both give 202.
  EXPECT_EQ(codeOf([&] { (void)open("db", 1, "", "wrong"); }), 202);
  EXPECT_EQ(codeOf([&] { (void)open("db", 0, "", ""); }), 202);
  auto server = open("db", 1, "", "writer");
  EXPECT_EQ(valuesOf(fetchObject(*server, "gdp")), (std::vector<double>{1}));
}

// Database rights: owner admin (0) with every right; group staff (0: alice,
// carol, admin) "r+w?c+"; everyone else "r+". A record created by alice
// takes these values with alice as its owner, so that writing it is decided
// by its own owner access for alice and refused to the rest of the group.
TEST_F(SecuredServer, RightsOfOwnerGroupAndOthersAgainstReadWriteAndCreate) {
  // The owner part is "r+w+s+c+m+", the group part "r+w?c+" and the others' part "r+". A plus
  // grants the right, and the question mark leaves the decision to the record.
  setDefaultAccess(0, 0, "r+w+s+c+m+:r+w?c+:r+");
  {
    auto alice = open("db", 1, "alice", "pw1");
    storeObject(*alice, "mine", series("mine", 40, {1}), recordmode::kNew);
  }
  {
    auto admin = open("db", 1, "admin", "pw0");
    storeObject(*admin, "theirs", series("theirs", 40, {2}), recordmode::kNew);
  }
  struct Case {
    const char* user;
    const char* password;
    const char* operation;
    const char* name;
    int32_t error;
  };
  // The cases share one database, so what an earlier case stored is still there for the later
  // ones. Alice may write "mine" as its owner but not "theirs", where she is only a group member
  // and the "w?" is never turned into a grant. Admin does not own "mine", yet may write it with
  // the "w+" of the database owner.
  const Case cases[] = {
      // Read: granted to the group and to others.
      {"alice", "pw1", "read", "theirs", 0},
      {"bob", "pw2", "read", "mine", 0},
      // Write: alice owns "mine"; carol is in the group, bob is not.
      {"alice", "pw1", "write", "mine", 0},
      {"carol", "pw3", "write", "mine", 600},
      {"bob", "pw2", "write", "mine", 600},
      {"alice", "pw1", "write", "theirs", 600},
      {"admin", "pw0", "write", "mine", 0},
      // Create: the group may, others may not.
      {"carol", "pw3", "create", "new1", 0},
      {"bob", "pw2", "create", "new2", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.operation + " " + c.name);
    auto server = open("db", 1, c.user, c.password);
    // Taken after this user's open, so records made by earlier cases are already counted.
    const int32_t count = server->records().record_count();
    const std::string operation = c.operation;
    const int32_t error = codeOf([&] {
      if (operation == "read") {
        (void)fetchObject(*server, c.name);
      } else if (operation == "write") {
        storeObject(*server, c.name, series(c.name, 40, {5}), recordmode::kExisting);
      } else {
        storeObject(*server, c.name, series(c.name, 40, {5}), recordmode::kNew);
      }
    });
    EXPECT_EQ(error, c.error);
    if (error != 0) {
      // A refusal changes nothing: no record, no name entered.
      EXPECT_EQ(server->records().record_count(), count);
      int32_t id = -1;
      // Only a refused create can be checked by name. In the refused writes the record exists
      // already and has to stay.
      if (operation == "create") {
        EXPECT_FALSE(server->find_record(cs(c.name), id));
      }
      EXPECT_EQ(server->check_all_indexes(), 1);
    }
  }
}

TEST_F(SecuredServer, TheOwnerTakesTheOwnerAccessEvenWhenItsGroupMatches) {
  // Alice owns the database and is in its group; her own access grants
  // reading only, the group's would grant everything.
  setDefaultAccess(1, 0, "r+:r+w+s+c+m+:");
  // Opened for reading, which does not affect check_database_access(): it answers for the user's
  // rights alone. Alice is user 1, the owner set above, so the empty group part does not come into
  // play for her.
  auto alice = open("db", 0, "alice", "pw1");
  EXPECT_EQ(codeOf([&] { alice->check_database_access(accessright::kCreate); }), 600);
  EXPECT_EQ(codeOf([&] { alice->check_database_access(accessright::kRead); }), 0);
  // Changing the indexes needs more than the reading right alice has, so the refusal is 600 here
  // as well.
  EXPECT_EQ(codeOf([&] { alice->attach_index(cs("freq"), 1); }), 600);
  auto carol = open("db", 0, "carol", "pw3");
  EXPECT_EQ(codeOf([&] { carol->check_database_access(accessright::kCreate); }), 0);
  // Bob is in no group: the third value, which grants nothing.
  auto bob = open("db", 0, "bob", "pw2");
  EXPECT_EQ(codeOf([&] { bob->check_database_access(accessright::kRead); }), 600);
  EXPECT_EQ(codeOf([&] { bob->pack(); }), 600);
}

TEST_F(PersonalServer, AccessFlagsWithoutTheReadBitsRefuseReading) {
  auto server = create();
  storeObject(*server, "gdp", series("gdp", 40, {1}));
  // The flags belong to the open server and are changed between two fetches of one record. The
  // second fetch returning the stored value shows that the refusal with 512 touched nothing in the
  // file.
  server->set_access_flags(0x10000);
  EXPECT_EQ(codeOf([&] { (void)fetchObject(*server, "gdp"); }), 512);
  server->set_access_flags(0x4);
  EXPECT_EQ(valuesOf(fetchObject(*server, "gdp")), (std::vector<double>{1}));
}

}  // namespace
}  // namespace tamrix
