#include "runtime/common/counted_string.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "runtime/common/tracked_alloc.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

int32_t textLengthOf(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

// A new body holding the n bytes and a NUL.
shared_body* textBody(const char* bytes, int32_t n) {
  if (n <= 0) return empty_text_body();
  shared_body* body = shared_body_create(1, n + 1);
  char* text = static_cast<char*>(body->data);
  std::memcpy(text, bytes, static_cast<size_t>(n));
  text[n] = '\0';
  return body;
}

counted_string** slots(shared_buffer& array) {
  return static_cast<counted_string**>(shared_buffer_element_at(array, 0));
}

counted_string* newStringHandle() {
  void* memory = tracked_alloc(sizeof(counted_string));
  return new (memory) counted_string();
}

void freeStringHandle(counted_string* handle) {
  if (handle == nullptr) return;
  handle->~counted_string();
  tracked_free(handle, sizeof(counted_string));
}

}  // namespace

counted_string::counted_string() noexcept : body_handle(empty_text_body()) {}

counted_string::counted_string(const char* text) : counted_string(text, textLengthOf(text)) {}

counted_string::counted_string(const char* bytes, int32_t n) : body_handle(textBody(bytes, n)) {}

counted_string::counted_string(std::string_view text)
    : counted_string(text.data(), static_cast<int32_t>(text.size())) {}

counted_string counted_string_of_length(int32_t n) {
  if (n <= 0) return counted_string();
  counted_string s = counted_string::adopt(shared_body_create(1, n + 1));
  std::memset(s.unique_text(), 0, static_cast<size_t>(n) + 1);
  return s;
}

void counted_string_set_length(counted_string& s, int32_t n) {
  if (n <= 0) {
    s = counted_string();
    return;
  }
  if (s.is_shared()) {
    counted_string resized = counted_string_of_length(n);
    std::memcpy(resized.unique_text(), s.text(), static_cast<size_t>(std::min(n, s.length())));
    s = resized;
    return;
  }
  counted_string_resize(s, n);
}

void counted_string_from_bytes(counted_string& s, const char* text, int32_t n) {
  s = counted_string(text, n);
}

void counted_string_assign_text(counted_string& s, const char* text) { s = counted_string(text); }

void counted_string_assign_substring(counted_string& s, const counted_string& source, int32_t start,
                                     int32_t n) {
  assert(start >= 0 && n >= 0 && start + n <= source.length() && "substring outside the string");
  s = counted_string(source.text() + start, n);
}

counted_string counted_string_substring(const counted_string& source, int32_t start, int32_t n) {
  counted_string result;
  counted_string_assign_substring(result, source, start, n);
  return result;
}

void counted_string_assign(counted_string& s, const counted_string& other) { s = other; }

void counted_string_release(counted_string& s) { s = counted_string(); }

int32_t counted_string_length(const counted_string& s) { return s.length(); }

const char* counted_string_text(const counted_string& s) { return s.text(); }

const char* counted_string_clear(counted_string& s) {
  s = counted_string();
  return s.text();
}

void counted_string_resize(counted_string& s, int32_t n) {
  n = std::max(n, 0);
  const int32_t old = s.length();
  if (n == old) return;
  if (n == 0) {
    s = counted_string();
    return;
  }
  shared_body& body = s.unique_body();
  shared_buffer_resize(body, n + 1);
  char* text = static_cast<char*>(body.data);
  if (n > old) std::memset(text + old, 0, static_cast<size_t>(n - old));
  text[n] = '\0';
}

void counted_string_splice(counted_string& s, int32_t position, int32_t m, const counted_string& other) {
  assert(position >= 0 && m >= 0 && position + m <= s.length() && "splice outside the string");
  // A copy of the handle keeps the inserted text alive and unchanged when it
  // is this very string.
  const counted_string inserted = other;
  shared_buffer_splice(s.unique_body(), position, m, inserted.text(), inserted.length());
}

void counted_string_append(counted_string& s, const counted_string& other) {
  counted_string_splice(s, s.length(), 0, other);
}

bool counted_string_equals_text(const counted_string& s, const char* text) {
  return shared_buffer_equals(s.body(), text, textLengthOf(text) + 1);
}

bool counted_string_differs_from_text(const counted_string& s, const char* text) {
  return !counted_string_equals_text(s, text);
}

void counted_string_replace_line_ends(counted_string& s, char ch) {
  const int32_t n = s.length();
  if (std::memchr(s.text(), '\r', static_cast<size_t>(n)) == nullptr &&
      std::memchr(s.text(), '\n', static_cast<size_t>(n)) == nullptr) {
    return;
  }
  char* text = s.unique_text();
  int32_t out = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      text[out++] = ch;
    } else {
      text[out++] = text[i];
    }
  }
  counted_string_resize(s, out);
}

uint32_t counted_string_hash(const counted_string& s, uint32_t seed) {
  return hashKey(s.text(), s.count(), seed);
}

void copy_to_caller_buffer(std::string_view text, char* buffer, int32_t capacity,
                           int32_t* full_length) noexcept {
  const auto n = static_cast<int32_t>(text.size());
  if (full_length != nullptr) *full_length = n;
  if (buffer == nullptr || capacity <= 0) return;
  const int32_t copied = std::min(n, capacity);
  // An empty view may have no characters behind it at all.
  if (copied > 0) std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
  if (copied < capacity) buffer[copied] = '\0';
}

void counted_string_copy_to_buffer(const counted_string& s, char* buffer, int32_t capacity,
                                   int32_t* full_length) {
  copy_to_caller_buffer(s.view(), buffer, capacity, full_length);
}

shared_buffer string_ptr_array_create(int32_t n) {
  shared_buffer array(static_cast<int32_t>(sizeof(counted_string*)), 0);
  string_ptr_array_resize(array, n);
  return array;
}

void string_ptr_array_resize(shared_buffer& array, int32_t n) {
  n = std::max(n, 0);
  const int32_t old = array.count();
  if (n == old) return;
  if (n < old) {
    counted_string** handles = slots(array);
    for (int32_t i = n; i < old; ++i) freeStringHandle(handles[i]);
    shared_buffer_set_count(array, n);
    return;
  }
  shared_buffer_set_count(array, n);
  counted_string** handles = slots(array);
  for (int32_t i = old; i < n; ++i) handles[i] = nullptr;
  try {
    for (int32_t i = old; i < n; ++i) handles[i] = newStringHandle();
  } catch (...) {
    for (int32_t i = old; i < n; ++i) freeStringHandle(handles[i]);
    shared_buffer_set_count(array, old);
    throw;
  }
}

void string_ptr_array_destroy(shared_buffer& array) { string_ptr_array_resize(array, 0); }

counted_string& string_ptr_array_at(shared_buffer& array, int32_t i) {
  return **static_cast<counted_string* const*>(shared_buffer_element(array, i));
}

const counted_string& string_ptr_array_at(const shared_buffer& array, int32_t i) {
  return **static_cast<counted_string* const*>(shared_buffer_element(array, i));
}

}  // namespace tamrix
