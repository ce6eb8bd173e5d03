#pragma once
// Who is logged in to a native database: the security files it names, their
// stamps (the keys of the files as loaded), the users and groups they hold,
// the current user's number and the numbers of the groups that list the
// user. A database without a user file has user 0 and no groups.

#include <cstdint>
#include <vector>

#include "dbengine/native/security_file.h"
#include "dbengine/query/field_value.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

// Numbers and names of users or groups, each entry reachable by either key.
// An insertion succeeds only when neither its number nor its name is there.
class id_name_table {
 public:
  id_name_table();

  [[nodiscard]] bool insert(int32_t number, const counted_string& name);
  // The name of a number, or null.
  [[nodiscard]] const counted_string* name_of(int32_t number) const;
  // The number of a name (compared exactly), or false.
  [[nodiscard]] bool number_of(const counted_string& name, int32_t& number) const;
  void clear();
  [[nodiscard]] int32_t size() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct entry {
    int32_t number;
    counted_string name;
    uint32_t number_hash;
    uint32_t name_hash;
    int32_t next_by_number;
    int32_t next_by_name;
  };

  void rehash(int32_t bucket_count);

  std::vector<entry> entries_;
  // The first half chains by number, the second by name; -1 ends a chain.
  std::vector<int32_t> buckets_;
  int32_t bucketCount_ = 8;
};

// Who is logged in to one native database.
class login_record : public security_names {
 public:
  // Loads both files and logs the user in: 302 and 303 for damaged or
  // inconsistent files, 304 for an unknown user or a wrong password. An
  // empty user file name means no security files. On failure the record
  // stays as it was.
  void load_security(const counted_string& user_file, const counted_string& group_file,
                     const counted_string& user, const counted_string& password);

  // Makes new user and group files (106 when one of them exists; no group
  // file for an empty name) whose only user is `user`, number 0, the one
  // who may add users and groups, and logs in as that user.
  void create_security(const counted_string& user_file, const counted_string& group_file,
                       const counted_string& user, const counted_string& password);

  // "NONE" without a user file; 305 for a number without a user.
  [[nodiscard]] counted_string user_name_of(int32_t user) const;
  // "NONE" without a group file; 306 for a number without a group.
  [[nodiscard]] counted_string group_name_of(int32_t group) const;

  // Adds a user line (the next free number) and returns the number; 0 and
  // nothing done without a user file. Only user 0 may (307); a name in use
  // raises 300, a file replaced since it was loaded 302. The file is
  // written beside and moved over the old one, so an interruption leaves
  // the old file whole.
  int32_t append_user(const counted_string& name, const counted_string& password, const counted_string& text);
  // The same for a group line; -1 and nothing done without a user file.
  int32_t append_group(const counted_string& name, const counted_string& password,
                       const counted_string& members, const counted_string& text);

  // The rounds of the verifiers that new lines get: kVerifierRounds unless
  // set, and never outside kFewestVerifierRounds .. kMostVerifierRounds.
  // Lines keep their rounds, so files with either read alike.
  void set_verifier_rounds(int32_t rounds);
  [[nodiscard]] int32_t verifier_rounds() const { return verifierRounds_; }

  [[nodiscard]] const counted_string& user_file_name() const { return userFile_; }
  [[nodiscard]] uint32_t user_file_stamp() const { return userStamp_; }
  [[nodiscard]] const counted_string& group_file_name() const { return groupFile_; }
  [[nodiscard]] uint32_t group_file_stamp() const { return groupStamp_; }
  [[nodiscard]] int32_t current_user() const { return currentUser_; }
  // The current user's group numbers, in file order (int32).
  [[nodiscard]] const shared_buffer& current_groups() const { return groups_; }
  [[nodiscard]] const id_name_table& users() const { return users_; }
  [[nodiscard]] const id_name_table& groups() const { return groupTable_; }
  // User 0, no files, no groups.
  void clear();

  counted_string user_name(int32_t user) const override { return user_name_of(user); }
  counted_string group_name(int32_t group) const override { return group_name_of(group); }

 private:
  void loadUsers(const counted_string& user, const counted_string& password);
  void loadGroups();
  int32_t appendLine(const char* type_text, const counted_string& file, uint32_t stamp,
                     const counted_string& name, const counted_string& password,
                     const counted_string& after_number, bool is_group);

  counted_string userFile_;
  uint32_t userStamp_ = 0;
  id_name_table users_;
  counted_string groupFile_;
  uint32_t groupStamp_ = 0;
  id_name_table groupTable_;
  int32_t currentUser_ = 0;
  shared_buffer groups_ = shared_buffer(4, 0);
  int32_t verifierRounds_ = kVerifierRounds;
};

}  // namespace tamrix
