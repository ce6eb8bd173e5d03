#pragma once
// The user and group files of a native database: text files of CR LF lines
// whose every line carries a check code keyed by the file's own key, so that
// a line changed by hand, or cut short, is noticed (302).
//
// Line 1: the type text, ":" and the key in six characters. Every further
// line: its content, ":" and six characters of the byte hash of the content
// (with its NUL) seeded with the key. Content of a user line: name ":"
// password ":" user number ":" free text; of a group line: name ":"
// password ":" group number ":" member names joined by "," ":" free text.
//
// The password field holds either a verifier ("$pbkdf2-sha256$" rounds "$"
// salt "$" key, both in hexadecimal: a salted, slow derivation that this
// program writes for every new line) or, in lines of older files, the six
// characters of the byte hash of the password, which still log in.
//
// The check codes keep a file whole; they do not keep anyone from writing
// one: the key stands in line 1. The files are to be protected by the
// system's file permissions, which rewrites keep.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

inline constexpr char kUserFileType[] = "Tamrix Database User File";
inline constexpr char kGroupFileType[] = "Tamrix Database Group File";
// Wait for a security file that another program holds.
inline constexpr int32_t kSecurityFileWaitMilliseconds = 3000;

// The value in six characters, six bits each, lowest first, in the word
// alphabet (A-Z, a-z, 0-9, "+", "-").
[[nodiscard]] counted_string six_char_code(uint32_t value);
// The inverse; 0 for a text that is not six characters of the alphabet.
[[nodiscard]] uint32_t six_char_value(const counted_string& text);
[[nodiscard]] bool is_six_char_code(const counted_string& text);

// The older password field: six characters of the byte hash of the password
// as typed (no trimming, no case change), seed 0.
[[nodiscard]] counted_string password_code(const counted_string& password);
// Rounds of the derivation in new password fields, and the range of rounds
// a stored field may ask for: fewer are too weak to honour, more would let
// one damaged line stall every login.
inline constexpr int32_t kVerifierRounds = 600000;
inline constexpr int32_t kFewestVerifierRounds = 1000;
inline constexpr int32_t kMostVerifierRounds = 10000000;
static_assert(kVerifierRounds >= 600000, "the current guidance for PBKDF2-HMAC-SHA256");

// The password field of new lines: a fresh salt and the slow derivation
// with `rounds` rounds (kFewestVerifierRounds .. kMostVerifierRounds).
[[nodiscard]] counted_string password_verifier(const counted_string& password,
                                               int32_t rounds = kVerifierRounds);
// The rounds of a verifier field; 0 for any other text.
[[nodiscard]] int32_t verifier_rounds(const counted_string& field);
// Whether a password field admits the password: 1 yes, 0 no, -1 when the
// field is in neither form (a damaged line).
[[nodiscard]] int32_t password_matches(const counted_string& field, const counted_string& password);

// A new key for a security file, from the system's random source; never 0.
[[nodiscard]] uint32_t make_security_file_key();

// One line of a stream without its CR and LF; empty at the end. Lines of
// more than 64 KiB raise 302 with the stream's name.
[[nodiscard]] counted_string read_security_line(readable_stream& stream);

// A user or group file of a native database.
class security_file : public file_handle {
 public:
  // Opens the file; mode 1 makes a new file with a new key, every other
  // mode reads line 1, whose type text must be `type_text` (302).
  security_file(const char* type_text, const counted_string& name, int32_t mode, bool writable,
                int32_t wait_milliseconds);

  // The content of the next line, its check code verified (302).
  counted_string read_line_text() override;
  // The content, ":", its check code and CR LF.
  void write_checked_line(const counted_string& content);

  [[nodiscard]] uint32_t key() const { return key_; }
  // Line 1 as it stands in the file.
  [[nodiscard]] const counted_string& first_line() const { return firstLine_; }

  // A whole checked line (without CR LF) for a content under a key.
  [[nodiscard]] static counted_string checked_line(const counted_string& content, uint32_t key);

 private:
  [[noreturn]] void corrupted() const;

  uint32_t key_ = 0;
  counted_string firstLine_;
};

}  // namespace tamrix
