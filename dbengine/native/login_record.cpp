#include "dbengine/native/login_record.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dbengine/core/hash_table.h"
#include "dbengine/native/security_file.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/stream_errors.h"
#include "runtime/common/string_tokenizer.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorNameInUse = 300;
constexpr int32_t kErrorInconsistent = 303;
constexpr int32_t kErrorUnknownUser = 305;
constexpr int32_t kErrorUnknownGroup = 306;
constexpr int32_t kErrorNotUserZero = 307;
// Tries to open a security file that is not moved over while it is opened.
constexpr int32_t kOpenAttempts = 10;

// Compared against when no line names the user, so that a wrong name costs
// what a wrong password costs. Not a secret: it admits no password.
counted_string decoyVerifier(int32_t rounds) {
  const std::string text =
      "$pbkdf2-sha256$" + std::to_string(rounds) + "$" + std::string(32, '0') + "$" + std::string(64, '0');
  return counted_string(std::string_view(text));
}

std::vector<counted_string> fieldsOf(const counted_string& text, const char* delimiter) {
  std::vector<counted_string> fields;
  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, text, counted_string(delimiter), 0);
  while (string_tokenizer_has_more(tokenizer)) fields.push_back(string_tokenizer_next(tokenizer));
  return fields;
}

bool sameText(const counted_string& a, const counted_string& b) { return a.view() == b.view(); }

// Texts that would add or split fields or lines of a security file.
void requireFieldText(const counted_string& text, std::string_view forbidden, bool may_be_empty) {
  const std::string_view view = text.view();
  const bool bad = (!may_be_empty && view.empty()) ||
                   view.find_first_of(forbidden) != std::string_view::npos ||
                   view.find('\0') != std::string_view::npos;
  if (bad) {
    throw db_exception::with_text(kErrorSyntax,
                                  "user and group names, member lists and texts of security files "
                                  "cannot hold these characters: ':' ',' '\"' or line breaks");
  }
}

uint32_t numberHash(int32_t number) { return int_key_hash(number); }
uint32_t nameHash(const counted_string& name) { return counted_string_hash(name, 0); }

// The security file at `name`, open for writing, that the name still
// designates: a file moved over it while this opener waited is opened anew.
std::unique_ptr<security_file> openForAppending(const char* type_text, const counted_string& name) {
  for (int32_t attempt = 0;; ++attempt) {
    const auto before = platform::fileIdentity(system_file_name(name.view()));
    auto file =
        std::make_unique<security_file>(type_text, name, kOpenExisting, true, kSecurityFileWaitMilliseconds);
    if (platform::fileIdentity(system_file_name(name.view())) == before || attempt + 1 == kOpenAttempts)
      return file;
  }
}

}  // namespace

// The table of numbers and names.

id_name_table::id_name_table() : buckets_(16, -1) {}

void id_name_table::rehash(int32_t bucket_count) {
  bucketCount_ = bucket_count;
  buckets_.assign(2 * static_cast<size_t>(bucket_count), -1);
  const uint32_t mask = static_cast<uint32_t>(bucket_count) - 1;
  for (int32_t i = 0; i < size(); ++i) {
    entry& e = entries_[static_cast<size_t>(i)];
    int32_t& byNumber = buckets_[e.number_hash & mask];
    e.next_by_number = byNumber;
    byNumber = i;
    int32_t& byName = buckets_[static_cast<size_t>(bucket_count) + (e.name_hash & mask)];
    e.next_by_name = byName;
    byName = i;
  }
}

bool id_name_table::insert(int32_t number, const counted_string& name) {
  int32_t existing = 0;
  if (name_of(number) != nullptr || number_of(name, existing)) return false;
  entries_.push_back(entry{number, name, numberHash(number), nameHash(name), -1, -1});
  if (size() > bucketCount_) {
    rehash(2 * bucketCount_);
  } else {
    rehash(bucketCount_);
  }
  return true;
}

const counted_string* id_name_table::name_of(int32_t number) const {
  const uint32_t mask = static_cast<uint32_t>(bucketCount_) - 1;
  for (int32_t i = buckets_[numberHash(number) & mask]; i >= 0;) {
    const entry& e = entries_[static_cast<size_t>(i)];
    if (e.number == number) return &e.name;
    i = e.next_by_number;
  }
  return nullptr;
}

bool id_name_table::number_of(const counted_string& name, int32_t& number) const {
  const uint32_t mask = static_cast<uint32_t>(bucketCount_) - 1;
  const uint32_t hash = nameHash(name);
  for (int32_t i = buckets_[static_cast<size_t>(bucketCount_) + (hash & mask)]; i >= 0;) {
    const entry& e = entries_[static_cast<size_t>(i)];
    if (e.name_hash == hash && sameText(e.name, name)) {
      number = e.number;
      return true;
    }
    i = e.next_by_name;
  }
  return false;
}

void id_name_table::clear() {
  entries_.clear();
  bucketCount_ = 8;
  buckets_.assign(16, -1);
}

// Loading.

void login_record::set_verifier_rounds(int32_t rounds) {
  verifierRounds_ = std::clamp(rounds, kFewestVerifierRounds, kMostVerifierRounds);
}

void login_record::clear() {
  userFile_ = counted_string();
  userStamp_ = 0;
  users_.clear();
  groupFile_ = counted_string();
  groupStamp_ = 0;
  groupTable_.clear();
  currentUser_ = 0;
  groups_ = shared_buffer(4, 0);
}

void login_record::load_security(const counted_string& user_file, const counted_string& group_file,
                                 const counted_string& user, const counted_string& password) {
  // Built apart and taken over only when whole: a failed login must not
  // leave this record naming new files with user 0 logged in.
  login_record loaded;
  loaded.verifierRounds_ = verifierRounds_;
  loaded.userFile_ = user_file;
  loaded.groupFile_ = user_file.is_set() ? group_file : counted_string();
  if (loaded.userFile_.is_set()) loaded.loadUsers(user, password);
  if (loaded.groupFile_.is_set()) loaded.loadGroups();
  *this = std::move(loaded);
}

void login_record::create_security(const counted_string& user_file, const counted_string& group_file,
                                   const counted_string& user, const counted_string& password) {
  requireFieldText(user, ":,\"\r\n", false);
  {
    security_file users(kUserFileType, user_file, kCreateNew, true, kSecurityFileWaitMilliseconds);
    std::string line(user.view());
    line += ':';
    line += password_verifier(password, verifierRounds_).view();
    line += ":0:";
    users.write_checked_line(counted_string(std::string_view(line)));
    users.sync();
  }
  if (group_file.is_set()) {
    security_file groups(kGroupFileType, group_file, kCreateNew, true, kSecurityFileWaitMilliseconds);
    groups.sync();
  }
  load_security(user_file, group_file, user, password);
}

void login_record::loadUsers(const counted_string& user, const counted_string& password) {
  security_file file(kUserFileType, userFile_, kOpenExisting, false, kSecurityFileWaitMilliseconds);
  userStamp_ = file.key();
  if (!file.has_more()) throw db_exception(kErrorLoginInvalid);
  bool matched = false;
  int32_t rounds = 0;
  while (file.has_more()) {
    const counted_string content = file.read_line_text();
    const std::vector<counted_string> fields = fieldsOf(content, ":");
    if (fields.size() < 3) throw db_exception(kErrorSecurityFileCorrupted, userFile_);
    const counted_string& name = fields[0];
    const int32_t number = counted_string_to_int(fields[2]);
    rounds = std::max(rounds, tamrix::verifier_rounds(fields[1]));
    if (sameText(name, user)) {
      const int32_t match = password_matches(fields[1], password);
      if (match < 0) throw db_exception(kErrorSecurityFileCorrupted, userFile_);
      if (match == 0) throw db_exception(kErrorLoginInvalid);
      currentUser_ = number;
      matched = true;
    }
    if (!users_.insert(number, name)) throw db_exception(kErrorInconsistent, userFile_);
  }
  if (!matched) {
    if (rounds > 0) (void)password_matches(decoyVerifier(rounds), password);
    throw db_exception(kErrorLoginInvalid);
  }
}

void login_record::loadGroups() {
  security_file file(kGroupFileType, groupFile_, kOpenExisting, false, kSecurityFileWaitMilliseconds);
  groupStamp_ = file.key();
  const counted_string me = user_name_of(currentUser_);
  std::vector<int32_t> mine;
  while (file.has_more()) {
    const counted_string content = file.read_line_text();
    const std::vector<counted_string> fields = fieldsOf(content, ":");
    if (fields.size() < 4) throw db_exception(kErrorSecurityFileCorrupted, groupFile_);
    const int32_t number = counted_string_to_int(fields[2]);
    for (const counted_string& member : fieldsOf(fields[3], ",")) {
      if (sameText(member, me)) mine.push_back(number);
    }
    if (!groupTable_.insert(number, fields[0])) throw db_exception(kErrorInconsistent, groupFile_);
  }
  groups_ = shared_buffer_create_from(4, static_cast<int32_t>(mine.size()), mine.data());
}

counted_string login_record::user_name_of(int32_t user) const {
  if (!userFile_.is_set()) return counted_string("NONE");
  const counted_string* name = users_.name_of(user);
  if (name == nullptr) throw db_exception(kErrorUnknownUser);
  return *name;
}

counted_string login_record::group_name_of(int32_t group) const {
  if (!groupFile_.is_set()) return counted_string("NONE");
  const counted_string* name = groupTable_.name_of(group);
  if (name == nullptr) throw db_exception(kErrorUnknownGroup);
  return *name;
}

// Appending.

int32_t login_record::append_user(const counted_string& name, const counted_string& password,
                                  const counted_string& text) {
  if (currentUser_ != 0) throw db_exception(kErrorNotUserZero);
  if (!userFile_.is_set()) return 0;
  requireFieldText(name, ":,\"\r\n", false);
  requireFieldText(text, "\r\n", true);
  return appendLine(kUserFileType, userFile_, userStamp_, name, password, text, false);
}

int32_t login_record::append_group(const counted_string& name, const counted_string& password,
                                   const counted_string& members, const counted_string& text) {
  if (currentUser_ != 0) throw db_exception(kErrorNotUserZero);
  if (!userFile_.is_set()) return -1;
  requireFieldText(name, ":,\"\r\n", false);
  requireFieldText(members, ":\"\r\n", true);
  requireFieldText(text, "\r\n", true);
  std::string after(members.view());
  after += ':';
  after += text.view();
  return appendLine(kGroupFileType, groupFile_, groupStamp_, name, password,
                    counted_string(std::string_view(after)), true);
}

int32_t login_record::appendLine(const char* type_text, const counted_string& file, uint32_t stamp,
                                 const counted_string& name, const counted_string& password,
                                 const counted_string& after_number, bool is_group) {
  const size_t fewestFields = is_group ? 4 : 3;
  const std::unique_ptr<security_file> original = openForAppending(type_text, file);
  if (original->key() != stamp) throw db_exception(kErrorSecurityFileCorrupted, file);
  std::vector<counted_string> lines;
  int64_t largest = -1;
  while (original->has_more()) {
    const counted_string content = original->read_line_text();
    const std::vector<counted_string> fields = fieldsOf(content, ":");
    if (fields.size() < fewestFields) throw db_exception(kErrorSecurityFileCorrupted, file);
    if (sameText(fields[0], name)) {
      if (is_group) throw db_exception(kErrorNameInUse, name);
      throw db_exception(kErrorNameInUse);
    }
    largest = std::max<int64_t>(largest, counted_string_to_int(fields[2]));
    lines.push_back(content);
  }
  if (largest >= std::numeric_limits<int32_t>::max()) throw db_exception(kErrorInconsistent, file);
  const auto number = static_cast<int32_t>(largest + 1);
  std::string added(name.view());
  added += ':';
  added += password_verifier(password, verifierRounds_).view();
  added += ':';
  added += std::to_string(number);
  added += ':';
  added += after_number.view();
  lines.emplace_back(std::string_view(added));

  // The new file is written beside the old one, synced and moved over it in
  // one step: readers see the old file or the new one, never half of it.
  std::string text(original->first_line().view());
  text += "\r\n";
  for (const counted_string& content : lines) {
    text += security_file::checked_line(content, original->key()).view();
    text += "\r\n";
  }
  platform::FileReplacement out;
  if (!out.open(file.view())) throw db_exception(kErrorMysteryFile, file);
  const bool written = std::fwrite(text.data(), 1, text.size(), out.file()) == text.size();
  if (!written || !out.commit()) throw db_exception(kErrorDiskFull, file);
  return number;
}

}  // namespace tamrix
