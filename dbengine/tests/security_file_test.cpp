/*
 * Tests the text form of access rights, then the user and group files and the login record that
 * loads, creates and extends them. The first line of a file gives its type and key, and the lines
 * after it carry check codes made with that key. Loading checks the lines, then the name and
 * password, and collects the groups that list the user. Appending goes through a record that is
 * logged in as user 0 and whose key still matches the file. Failures arrive as exceptions, which
 * codeOf turns into numbers, with 0 for none.
 */
#include "dbengine/native/security_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/core/access_rights.h"
#include "dbengine/native/login_record.h"
#include "dbengine/tests/record_file_support.h"

namespace tamrix {
namespace {

using recordtest::codeOf;
using recordtest::cs;
using recordtest::fileBytes;
using recordtest::freshPath;
using recordtest::idAt;

// Fixture verifiers take the fewest rounds a file may ask for, so that the
// tests stay quick; new lines take the full count.
counted_string quickVerifier(const char* password) {
  return password_verifier(cs(password), kFewestVerifierRounds);
}

// A security file of a type with a key and lines of content.
void writeSecurityFile(const std::string& path, const char* type, uint32_t key,
                       const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << type << ':' << six_char_code(key).view() << "\r\n";
  for (const std::string& line : lines) out << security_file::checked_line(cs(line), key).view() << "\r\n";
}

// Order and repeats are kept as the record holds them, so that tests can check both.
std::vector<int32_t> groupsOf(const login_record& login) {
  const shared_buffer& groups = login.current_groups();
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < groups.count(); ++i) numbers.push_back(idAt(groups, i));
  return numbers;
}

TEST(AccessRights, ValuesAndRecordsInTheirTextForms) {
  int32_t all = 0;
  for (int32_t right = 0; right < kAccessRightCount; ++right)
    set_access_code(all, right, accesscode::kGranted);
  char text[16] = {};
  int32_t length = 0;
  ASSERT_TRUE(format_access_text(all, text, sizeof(text), length));
  // Each right takes a letter and a sign, written in the order of the rights' numbers; five rights
  // make ten characters.
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "r+w+s+c+m+");
  // Rights with no setting are left out, so 0 gives an empty text and still counts as success.
  ASSERT_TRUE(format_access_text(0, text, sizeof(text), length));
  EXPECT_EQ(length, 0);

  struct Case {
    const char* text;
    bool ok;
  };
  // The text is read in pairs of a letter and one of the signs +, - and ?. "r+w" ends inside a
  // pair, "x+" has an unknown letter and "r*" an unknown sign.
  for (const Case& c : {Case{"r+w-s?", true}, Case{"r+w", false}, Case{"x+", false}, Case{"r*", false}}) {
    SCOPED_TRACE(c.text);
    int32_t value = 0;
    EXPECT_EQ(parse_access_text(c.text, static_cast<int32_t>(std::strlen(c.text)), value), c.ok);
  }

  // Owner, group, other; a part that fails leaves the others applied.
  access_record record;
  // The unknown letter q makes the result false, yet the r+ before it and the part after it are
  // both applied.
  EXPECT_FALSE(make_access_record(3, 9, cs("r+w+:r+q+:r-"), record));
  EXPECT_EQ(record.owner, 3);
  EXPECT_EQ(record.group, 9);
  EXPECT_EQ(access_code(record.owner_access, 1), accesscode::kGranted);
  EXPECT_EQ(access_code(record.group_access, 0), accesscode::kGranted);
  EXPECT_EQ(access_code(record.other_access, 0), accesscode::kDenied);
  ASSERT_TRUE(parse_access_record_text(record, cs("::w?")));
  EXPECT_EQ(access_code(record.other_access, 1), accesscode::kAsRecord);
  EXPECT_EQ(access_code(record.other_access, 0), accesscode::kDenied) << "applied to the value as it stands";

  // The owner's own access wins even when the owner is in the group.
  access_record owned{3, 9, 0, 0, 0};
  // Each of the three parts gets a different answer, so the result tells which one was used.
  set_access_code(owned.owner_access, 0, accesscode::kDenied);
  set_access_code(owned.group_access, 0, accesscode::kGranted);
  set_access_code(owned.other_access, 0, accesscode::kAsRecord);
  const int32_t groups[] = {4, 9};
  EXPECT_EQ(check_access(owned, 3, groups, 2, 0), accesscode::kDenied);
  EXPECT_EQ(check_access(owned, 5, groups, 2, 0), accesscode::kGranted);
  // With a count of 1 only group 4 is seen, so user 5 no longer matches group 9 and falls through
  // to the access for others.
  EXPECT_EQ(check_access(owned, 5, groups, 1, 0), accesscode::kAsRecord);
}

TEST(SecurityFile, AFileWrittenFromTheDescriptionLogsItsUserIn) {
  // make_security_vectors.py: key 0x12345678 is "4ZFNSA", the password code
  // of "secret" "OtV7NC", the line's check code "jbve1C".
  const std::string path = freshPath("users.txt");
  {
    std::ofstream out(path, std::ios::binary);
    // The fields are name, password code, number, free text and check code. A plain six-character
    // password code is accepted here as well as the longer verifiers used further down.
    out << "Tamrix Database User File:4ZFNSA\r\nalice:OtV7NC:1:first user:jbve1C\r\n";
  }
  login_record login;
  // An empty second name means that there is no group file.
  login.load_security(cs(path), cs(""), cs("alice"), cs("secret"));
  EXPECT_EQ(login.current_user(), 1);
  EXPECT_EQ(login.user_file_stamp(), 0x12345678u);
  EXPECT_EQ(login.user_name_of(1).view(), "alice");
  // The password is taken as typed.
  for (const char* wrong : {"Secret", " secret", "secret "}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(codeOf([&] { login.load_security(cs(path), cs(""), cs("alice"), cs(wrong)); }), 304);
  }
}

TEST(SecurityFile, DamagedFilesAreRefused) {
  const uint32_t key = 0x0BADC0DE;
  const std::string good(security_file::checked_line(cs("alice:OtV7NC:1:"), key).view());
  struct Case {
    const char* what;
    std::string content;
    int32_t error;
  };
  const std::string first =
      std::string(kUserFileType) + ":" + std::string(six_char_code(key).view()) + "\r\n";
  std::string edited = good;
  // This turns "alice" into "alIce" and leaves the check code alone, so a change of case is enough
  // to be noticed.
  edited[2] = 'I';
  // Damage gives 302, a repeated name 303, and a sound file without the user 304, the same as a
  // failed login. The lines with too few fields or a bad verifier carry correct check codes, so it
  // is their content that gets them refused. The sound case shows that the common parts of the
  // others are in order.
  const Case cases[] = {
      {"sound", first + good + "\r\n", 0},
      {"a line edited by hand", first + edited + "\r\n", 302},
      {"a line cut short", first + good.substr(0, 5) + "\r\n", 302},
      {"another type", "Tamrix Database Group File:" + std::string(six_char_code(key).view()) + "\r\n", 302},
      {"line 1 too short", "Tamrix\r\n", 302},
      {"a key outside the alphabet", std::string(kUserFileType) + ":ab*def\r\n" + good + "\r\n", 302},
      {"an endless line", first + std::string(70000, 'a'), 302},
      {"too few fields",
       first + std::string(security_file::checked_line(cs("alice:OtV7NC"), key).view()) + "\r\n", 302},
      {"a damaged verifier",
       first + std::string(security_file::checked_line(cs("alice:$pbkdf2-sha256$5$00$00:1"), key).view()) +
           "\r\n",
       302},
      {"the same name twice", first + good + "\r\n" + good + "\r\n", 303},
      {"only line 1", first, 304},
  };
  const std::string path = freshPath("users.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The cases share one path, so the content of the case before must be cut off.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.content;
    }
    login_record login;
    EXPECT_EQ(codeOf([&] { login.load_security(cs(path), cs(""), cs("alice"), cs("secret")); }), c.error);
  }
}

TEST(LoginRecord, GroupsThatListTheUserAreTakenInFileOrder) {
  const std::string users = freshPath("users.txt");
  const std::string groups = freshPath("groups.txt");
  writeSecurityFile(users, kUserFileType, 11,
                    {"root:" + std::string(quickVerifier("root pw").view()) + ":0:",
                     "alice:" + std::string(quickVerifier("alice pw").view()) + ":4:"});
  writeSecurityFile(
      groups, kGroupFileType, 12,
      {"staff:x:5:bob,alice:", "admins:x:2:alice:", "other:x:7:bob:", "again:x:8:alice,alice:"});
  login_record login;
  login.load_security(cs(users), cs(groups), cs("alice"), cs("alice pw"));
  EXPECT_EQ(login.current_user(), 4);
  // Staff, admins and again list alice, and their numbers come in file order, unsorted. The last
  // names her twice, so 8 appears twice.
  EXPECT_EQ(groupsOf(login), (std::vector<int32_t>{5, 2, 8, 8}));
  EXPECT_EQ(login.group_file_stamp(), 12u);
  // Names are known for all groups in the file, including one that does not list the user.
  EXPECT_EQ(login.group_name_of(7).view(), "other");
  EXPECT_EQ(codeOf([&] { (void)login.user_name_of(99); }), 305);
  EXPECT_EQ(codeOf([&] { (void)login.group_name_of(99); }), 306);
  // Another user's password and an unknown name give the same code, so the error does not tell
  // which of the two was wrong.
  EXPECT_EQ(codeOf([&] { login.load_security(cs(users), cs(groups), cs("alice"), cs("root pw")); }), 304);
  EXPECT_EQ(codeOf([&] { login.load_security(cs(users), cs(groups), cs("nobody"), cs("alice pw")); }), 304);

  login_record none;
  // Without a user file no password is checked: whoever logs in becomes user 0, and every number
  // asked for here has the name "NONE".
  none.load_security(cs(""), cs(groups), cs("anyone"), cs(""));
  EXPECT_EQ(none.current_user(), 0);
  EXPECT_EQ(none.user_name_of(42).view(), "NONE");
  EXPECT_EQ(none.group_name_of(42).view(), "NONE");
  EXPECT_EQ(none.group_file_name().view(), "") << "no group file without a user file";
}

// A failed login must not leave the record naming the new files with user
// 0, the user that may change them, logged in.
TEST(LoginRecord, AFailedLoginLeavesTheRecordAsItWas) {
  const std::string users = freshPath("users.txt");
  writeSecurityFile(users, kUserFileType, 21,
                    {"root:" + std::string(quickVerifier("root pw").view()) + ":0:",
                     "alice:" + std::string(quickVerifier("alice pw").view()) + ":4:"});
  login_record login;
  login.load_security(cs(users), cs(""), cs("alice"), cs("alice pw"));
  const std::string other = freshPath("other users.txt");
  writeSecurityFile(other, kUserFileType, 22, {"root:" + std::string(quickVerifier("x").view()) + ":0:"});
  // The name exists in the other file and has number 0, so only the password stands in the way.
  EXPECT_EQ(codeOf([&] { login.load_security(cs(other), cs(""), cs("root"), cs("guess")); }), 304);
  EXPECT_EQ(login.current_user(), 4);
  EXPECT_EQ(login.user_file_name().view(), users);
  // 307 is the refusal for a user other than 0. It shows that the record still acts as user 4
  // after the failed attempt.
  EXPECT_EQ(codeOf([&] { (void)login.append_user(cs("mallory"), cs("pw"), cs("")); }), 307);
}

TEST(LoginRecord, AppendedUsersAndGroupsGetTheNextNumberAndAVerifier) {
  const std::string users = freshPath("users.txt");
  const std::string groups = freshPath("groups.txt");
  login_record login;
  EXPECT_EQ(login.verifier_rounds(), kVerifierRounds);
  // A count below the minimum is raised to it and not refused.
  login.set_verifier_rounds(1);
  EXPECT_EQ(login.verifier_rounds(), kFewestVerifierRounds);
  // Creating the files also logs the record in as their first user, who gets number 0.
  login.create_security(cs(users), cs(groups), cs("admin"), cs("admin pw"));
  EXPECT_EQ(login.current_user(), 0);
  // An existing file is not overwritten.
  EXPECT_EQ(codeOf([&] { login.create_security(cs(users), cs(""), cs("admin"), cs("x")); }), 106);
  // Permissions set by hand now, so that the check after the appends can tell whether rewriting
  // the file kept them.
  ASSERT_EQ(::chmod(users.c_str(), 0640), 0);
  const uint32_t key = login.user_file_stamp();

  // The free text may contain a colon, unlike a name. The number follows the 0 of admin.
  EXPECT_EQ(login.append_user(cs("carol"), cs("carol pw"), cs("text: kept")), 1);
  // Groups are numbered apart from users, so the first one gets 0 although user 0 exists.
  EXPECT_EQ(login.append_group(cs("team"), cs(""), cs("admin,carol"), cs("")), 0);
  EXPECT_EQ(codeOf([&] { (void)login.append_user(cs("carol"), cs("again"), cs("")); }), 300);
  EXPECT_EQ(codeOf([&] { (void)login.append_group(cs("team"), cs(""), cs(""), cs("")); }), 300);
  // Such names would break the format: a colon separates fields, a line break ends the line and a
  // comma separates the members of a group.
  for (const char* bad : {"eve:0", "", "a\r\nb", "x,y"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(codeOf([&] { (void)login.append_user(cs(bad), cs("pw"), cs("")); }), 900);
  }

  const std::string bytes = fileBytes(users);
  // The file must hold the verifier and never the password. The 1000 in it is the raised round
  // count from above.
  EXPECT_EQ(bytes.find("carol pw"), std::string::npos);
  EXPECT_NE(bytes.find("carol:$pbkdf2-sha256$1000$"), std::string::npos);
  struct stat info = {};
  ASSERT_EQ(::stat(users.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the rewrite keeps the file's permissions";

  // A second record reads the files from disk, which shows that the appended lines carry valid
  // check codes and a usable verifier.
  login_record carol;
  carol.load_security(cs(users), cs(groups), cs("carol"), cs("carol pw"));
  EXPECT_EQ(carol.current_user(), 1);
  EXPECT_EQ(carol.user_file_stamp(), key) << "the key stays with the file";
  EXPECT_EQ(groupsOf(carol), std::vector<int32_t>{0});
  // Carol is user 1, so she can log in but not append.
  EXPECT_EQ(codeOf([&] { (void)carol.append_user(cs("dave"), cs("pw"), cs("")); }), 307);

  // A file put in place of the loaded one (another key) is not written.
  writeSecurityFile(users, kUserFileType, key + 1, {"admin:x:0:"});
  EXPECT_EQ(codeOf([&] { (void)login.append_user(cs("dave"), cs("pw"), cs("")); }), 302);

  // A record that has neither loaded nor created files does not throw: it returns 0 for a user and
  // -1 for a group.
  login_record unguarded;
  EXPECT_EQ(unguarded.append_user(cs("x"), cs("y"), cs("")), 0);
  EXPECT_EQ(unguarded.append_group(cs("x"), cs("y"), cs(""), cs("")), -1);
}

// The new file is written beside the old one and moved over it: a write
// that fails half-way (here: the file size limit) leaves the old file as
// it was, where a line appended in place would have been cut short and
// refused every login with 302.
TEST(LoginRecord, AnAppendStoppedHalfWayLeavesTheOldFileWhole) {
  const std::string users = freshPath("users.txt");
  login_record login;
  login.set_verifier_rounds(kFewestVerifierRounds);
  login.create_security(cs(users), cs(""), cs("admin"), cs("admin pw"));
  const std::string before = fileBytes(users);

  rlimit old = {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process. Ignored, it lets the write beyond the limit fail with
  // an error that the code can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  // The old content fits within the limit but the new line with its verifier does not, so the
  // write stops inside that line. Only the soft limit is lowered, since an ordinary process may
  // raise it again up to the hard one.
  limited.rlim_cur = before.size() + 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The code is stored and compared later, so that the limit and the signal are restored before a
  // check can fail and print.
  const int32_t error = codeOf([&] { (void)login.append_user(cs("carol"), cs("carol pw"), cs("")); });
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(error, 113);
  EXPECT_EQ(fileBytes(users), before);
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(users).parent_path())) {
    // Files whose names begin with the user file's name and a dot count as leftovers of the
    // rewrite; the user file itself does not match.
    if (entry.path().filename().string().rfind(std::filesystem::path(users).filename().string() + ".", 0) ==
        0)
      beside.push_back(entry.path().string());
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(beside.empty()) << beside.front();
  login_record admin;
  admin.set_verifier_rounds(kFewestVerifierRounds);
  admin.load_security(cs(users), cs(""), cs("admin"), cs("admin pw"));
  // With the limit lifted the same append succeeds and gets number 1, so the failed attempt used
  // up neither the name nor the number.
  EXPECT_EQ(admin.append_user(cs("carol"), cs("carol pw"), cs("")), 1);
}

}  // namespace
}  // namespace tamrix
