#pragma once
// The text value of the side libraries: a handle to a shared body of
// one-byte elements whose last element is always NUL. The length is the
// count - 1; the empty string has count 1 and a string is set (non-empty)
// exactly when its count is at least 2. Copies share the body; operations
// that change the text copy a shared body first.
//
// Positions and lengths passed in must lie inside the string: the record
// model checks outside input before it calls these.

#include <cstdint>
#include <string_view>

#include "runtime/common/shared_buffer.h"

namespace tamrix {

// The text value of the side libraries.
class counted_string : public body_handle {
 public:
  // The empty string; making one cannot fail.
  counted_string() noexcept;
  // A private copy of a C string.
  explicit counted_string(const char* text);
  // A private copy of n bytes (NUL bytes among them are kept).
  counted_string(const char* bytes, int32_t n);
  explicit counted_string(std::string_view text);
  counted_string(const counted_string& other) noexcept = default;
  counted_string& operator=(const counted_string& other) noexcept = default;

  // Takes over a text body with the reference it carries.
  static counted_string adopt(shared_body* body) noexcept { return counted_string(body); }

  const char* text() const { return static_cast<const char*>(body().data); }
  int32_t length() const { return count() - 1; }
  bool is_set() const { return count() >= 2; }
  std::string_view view() const { return {text(), static_cast<size_t>(length())}; }
  // The characters for writing, after copy on write.
  char* unique_text() { return static_cast<char*>(unique_body().data); }

 private:
  explicit counted_string(shared_body* adopted) noexcept : body_handle(adopted) {}
};

// A string of n characters (zero bytes) plus its NUL, in a body of its own.
counted_string counted_string_of_length(int32_t n);

// The handle gets a new string of length n, its own body; the first
// characters are kept and the rest are zero bytes.
void counted_string_set_length(counted_string& s, int32_t n);
void counted_string_from_bytes(counted_string& s, const char* text, int32_t n);
void counted_string_assign_text(counted_string& s, const char* text);
void counted_string_assign_substring(counted_string& s, const counted_string& source, int32_t start,
                                     int32_t n);
counted_string counted_string_substring(const counted_string& source, int32_t start, int32_t n);
// Shares the other's body.
void counted_string_assign(counted_string& s, const counted_string& other);
// Drops the handle's reference; the handle holds the empty string afterwards.
void counted_string_release(counted_string& s);
int32_t counted_string_length(const counted_string& s);
const char* counted_string_text(const counted_string& s);
// The empty string in place; returns its text.
const char* counted_string_clear(counted_string& s);
// Length n in place, keeping the first characters; new ones are zero bytes.
void counted_string_resize(counted_string& s, int32_t n);
// In place: the m characters at `position` replaced by the other's text.
void counted_string_splice(counted_string& s, int32_t position, int32_t m, const counted_string& other);
void counted_string_append(counted_string& s, const counted_string& other);
// Case-sensitive comparison of the whole text with a C string.
[[nodiscard]] bool counted_string_equals_text(const counted_string& s, const char* text);
[[nodiscard]] bool counted_string_differs_from_text(const counted_string& s, const char* text);
// In place: every CR LF pair, lone CR and lone LF becomes `ch`.
void counted_string_replace_line_ends(counted_string& s, char ch);
// The byte hash over all count bytes, the NUL included, from `seed`.
[[nodiscard]] uint32_t counted_string_hash(const counted_string& s, uint32_t seed);
// The caller-buffer convention of the exports: min(length, capacity)
// characters, a NUL only when the text is shorter than the capacity, and the
// full length through `full_length` when that is not null. A null buffer or a
// capacity below 1 takes nothing. Cannot fail.
void copy_to_caller_buffer(std::string_view text, char* buffer, int32_t capacity,
                           int32_t* full_length) noexcept;
// copy_to_caller_buffer of the string's text.
void counted_string_copy_to_buffer(const counted_string& s, char* buffer, int32_t capacity,
                                   int32_t* full_length);

// Arrays of counted strings: a shared buffer whose elements point to
// separately allocated handles. The array owns the handles; copies of the
// array buffer share the same handles, so only one of them is destroyed.
shared_buffer string_ptr_array_create(int32_t n);
// Shrinking frees the handles beyond n; growing adds handles to empty strings.
void string_ptr_array_resize(shared_buffer& array, int32_t n);
// Frees every handle and empties the array.
void string_ptr_array_destroy(shared_buffer& array);
counted_string& string_ptr_array_at(shared_buffer& array, int32_t i);
const counted_string& string_ptr_array_at(const shared_buffer& array, int32_t i);

}  // namespace tamrix
