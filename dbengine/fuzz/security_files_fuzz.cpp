// User and group files as they come, loaded for a login; a user file that
// logs user 0 in gets a user appended. The lines may be signed with the
// file's key first, so that the fields behind the check codes are reached.
// Oracles: failures are the engine's own errors; after an append the file
// still loads, the new user logs in with the next number and the old user
// keeps its number.
//
// Input: a flag byte (bit 0: sign the user lines, bit 1: sign the group
// lines), then NUL-terminated texts: user name, password, user file, and
// the group file as the rest.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "dbengine/native/login_record.h"
#include "dbengine/native/security_file.h"
#include "platform/testing/fuzz_support.h"

namespace {

using namespace tamrix;

// Each line after the first signed with the key that line 1 names.
std::string signedLines(const std::string& text) {
  const size_t end = text.find('\n');
  if (end == std::string::npos || end < 7) return text;
  std::string first = text.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first.size() < 7) return text;
  const uint32_t key = six_char_value(counted_string(std::string_view(first).substr(first.size() - 6)));
  std::string out = first + "\r\n";
  size_t start = end + 1;
  while (start < text.size()) {
    size_t next = text.find('\n', start);
    if (next == std::string::npos) next = text.size();
    std::string line = text.substr(start, next - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out +=
        std::string(security_file::checked_line(counted_string(std::string_view(line)), key).view()) + "\r\n";
    start = next + 1;
  }
  return out;
}

// Derivations of many rounds are slow by design; inputs keep to the fewest.
bool asksForManyRounds(const std::string& text) {
  for (size_t at = text.find("$pbkdf2-sha256$"); at != std::string::npos;
       at = text.find("$pbkdf2-sha256$", at + 1)) {
    const std::string_view rounds = std::string_view(text).substr(at + 15, 5);
    if (rounds.find('$') == std::string_view::npos) return true;
  }
  return false;
}

void write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput input(data, size);
  const uint8_t flags = input.byte();
  const std::string user = input.text();
  const std::string password = input.text();
  std::string users = input.text();
  std::string groups(input.rest());
  if ((flags & 1) != 0) users = signedLines(users);
  if ((flags & 2) != 0) groups = signedLines(groups);
  if (asksForManyRounds(users)) return 0;
  const std::string userPath = (tamrix::fuzzing::scratchFolder() / "users.txt").string();
  const std::string groupPath = (tamrix::fuzzing::scratchFolder() / "groups.txt").string();
  write(userPath, users);
  write(groupPath, groups);

  login_record login;
  login.set_verifier_rounds(kFewestVerifierRounds);
  const counted_string userFile{std::string_view(userPath)};
  // No group text: no group file.
  const counted_string groupFile =
      groups.empty() ? counted_string() : counted_string(std::string_view(groupPath));
  try {
    login.load_security(userFile, groupFile, counted_string(std::string_view(user)),
                        counted_string(std::string_view(password)));
  } catch (const db_exception&) {
    return 0;
  }
  if (login.current_user() != 0 || user == "fuzz appended") return 0;
  int32_t number = 0;
  try {
    number = login.append_user(counted_string("fuzz appended"), counted_string("pw"), counted_string());
  } catch (const db_exception&) {
    return 0;
  }
  login_record again;
  again.load_security(userFile, groupFile, counted_string("fuzz appended"), counted_string("pw"));
  if (again.current_user() != number) std::abort();
  login_record old;
  old.load_security(userFile, groupFile, counted_string(std::string_view(user)),
                    counted_string(std::string_view(password)));
  if (old.current_user() != 0) std::abort();
  return 0;
}
