/*
 * Keeps values in reference-counted bodies and copies a shared body before a handle changes it.
 * The storage functions work on a body they take to be private; the handle functions that write
 * reach it through unique_body, which calls counted_string_make_unique when the count is above 1,
 * while readers use body() directly. A new body starts with count 1, and the last release frees
 * its storage and then the body. One static body for the empty text stands outside the counting.
 */
#include "runtime/common/shared_buffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "runtime/common/tracked_alloc.h"

namespace tamrix {
namespace {

char emptyText[1] = {'\0'};
// Its count says "shared" to every copy-on-write test, so nothing writes into it.
shared_body emptyTextBody{1, emptyText, 1, std::numeric_limits<int32_t>::max()};

// n is 64-bit so that the product does not overflow: 600,000,000 integers of 4 bytes take
// 2,400,000,000 bytes, more than int32_t holds.
int64_t bytesOf(const shared_body& body, int64_t n) { return n * body.element_size; }

char* elementBytes(const shared_body& body, int32_t i) {
  if (body.data == nullptr) return nullptr;
  return static_cast<char*>(body.data) + bytesOf(body, i);
}

}  // namespace

shared_body* empty_text_body() noexcept { return &emptyTextBody; }

// Storage the body already has is not freed here, so the caller must pass a body without any. The
// count is set only after the allocation succeeds; if that throws, the body is left empty.
void shared_buffer_allocate_storage(shared_body& body, int32_t n) {
  body.data = nullptr;
  body.count = 0;
  if (n <= 0) return;
  body.data = tracked_alloc(bytesOf(body, n));
  body.count = n;
}

void shared_buffer_free_storage(shared_body& body) {
  if (body.data == nullptr) return;
  tracked_free(body.data, bytesOf(body, body.count));
  body.data = nullptr;
  body.count = 0;
}

void shared_buffer_resize(shared_body& body, int32_t n) {
  n = std::max(n, 0);
  if (n == body.count) return;
  if (body.data == nullptr) {
    shared_buffer_allocate_storage(body, n);
  } else if (n == 0) {
    shared_buffer_free_storage(body);
  } else {
    // The count changes after this call because the old byte size is worked out from it.
    body.data = tracked_realloc(body.data, bytesOf(body, body.count), bytesOf(body, n));
    body.count = n;
  }
}

void shared_buffer_copy_in(shared_body& body, int32_t position, int32_t n, const void* source) {
  if (n <= 0) return;
  std::memcpy(elementBytes(body, position), source, static_cast<size_t>(bytesOf(body, n)));
}

void shared_buffer_move(shared_body& body, int32_t destination, int32_t n, int32_t source_position) {
  if (n <= 0) return;
  std::memmove(elementBytes(body, destination), elementBytes(body, source_position),
               static_cast<size_t>(bytesOf(body, n)));
}

void shared_buffer_splice(shared_body& body, int32_t position, int32_t n_old, const void* source,
                          int32_t n_new) {
  assert(position >= 0 && n_old >= 0 && position + n_old <= body.count && "splice outside the body");
  // Shrinking moves the tail before the storage is cut, and growing makes room before the tail
  // moves; the reverse order would touch elements outside the storage. With count 5, position 1
  // and n_old 2, the tail is 2. For n_new 1, elements 3 and 4 move to 2 and 3 and the count falls
  // to 4; for n_new 4, the count first rises to 7 and they move to 5 and 6.
  const int32_t tail = body.count - position - n_old;
  if (n_new < n_old) {
    shared_buffer_move(body, position + n_new, tail, position + n_old);
    shared_buffer_resize(body, body.count - n_old + n_new);
  } else if (n_new > n_old) {
    shared_buffer_resize(body, body.count - n_old + n_new);
    shared_buffer_move(body, position + n_new, tail, position + n_old);
  }
  if (source != nullptr) shared_buffer_copy_in(body, position, n_new, source);
}

void shared_buffer_trim(shared_body& body, int32_t front, int32_t back) {
  const int32_t kept = body.count - front - back;
  if (kept <= 0) return;
  shared_buffer_move(body, 0, kept, front);
  shared_buffer_resize(body, kept);
}

bool shared_buffer_equals(const shared_body& body, const void* data, int32_t n) {
  if (body.count != n) return false;
  return n == 0 || std::memcmp(body.data, data, static_cast<size_t>(bytesOf(body, n))) == 0;
}

int32_t shared_buffer_compare(const shared_body& body, const void* data, int32_t n) {
  const int32_t common = std::min(body.count, n);
  if (common > 0) {
    const int r = std::memcmp(body.data, data, static_cast<size_t>(bytesOf(body, common)));
    if (r != 0) return r < 0 ? -1 : 1;
  }
  // Equal common elements leave the counts to decide: {1, 2} against {1, 2, 3} gives -1.
  return compare_int(body.count, n);
}

shared_body* shared_body_create(int32_t element_size, int32_t n) {
  auto* body = static_cast<shared_body*>(tracked_alloc(sizeof(shared_body)));
  *body = shared_body{element_size, nullptr, 0, 1};
  try {
    shared_buffer_allocate_storage(*body, n);
  } catch (...) {
    // No handle owns the body yet, so it has to be freed here before the exception goes on.
    tracked_free(body, sizeof(shared_body));
    throw;
  }
  return body;
}

shared_body* shared_body_retain(shared_body* body) noexcept {
  // The empty text's count stays fixed: it starts at the int32_t maximum, and one increment would
  // overflow it.
  if (body != &emptyTextBody) ++body->reference_count;
  return body;
}

void shared_body_release(shared_body* body) noexcept {
  if (body == &emptyTextBody || --body->reference_count > 0) return;
  shared_buffer_free_storage(*body);
  tracked_free(body, sizeof(shared_body));
}

body_handle::~body_handle() { shared_body_release(body_); }

body_handle::body_handle(const body_handle& other) noexcept : body_(shared_body_retain(other.body_)) {}

body_handle& body_handle::operator=(const body_handle& other) noexcept {
  // Retaining comes before the release inside replace_body. When a sole handle is assigned to
  // itself, the other order would free the body and then retain it.
  replace_body(shared_body_retain(other.body_));
  return *this;
}

void body_handle::replace_body(shared_body* adopted) noexcept {
  shared_body* old = body_;
  body_ = adopted;
  shared_body_release(old);
}

void counted_string_make_unique(body_handle& handle) {
  const shared_body& old = *handle.body_;
  shared_body* copy = shared_body_create(old.element_size, old.count);
  shared_buffer_copy_in(*copy, 0, old.count, old.data);
  // The old body is released last, since `old` still refers to it while its elements are copied.
  // If the allocation throws, the handle keeps its old body.
  handle.replace_body(copy);
}

shared_buffer::shared_buffer(int32_t element_size, int32_t n)
    : body_handle(shared_body_create(element_size, n)) {}

shared_buffer shared_buffer_create(int32_t element_size, int32_t n) { return shared_buffer(element_size, n); }

shared_buffer shared_buffer_create_from(int32_t element_size, int32_t n, const void* source) {
  shared_buffer buffer(element_size, n);
  shared_buffer_copy_in(buffer.unique_body(), 0, n, source);
  return buffer;
}

shared_buffer int_buffer_create(int32_t n) { return shared_buffer(4, n); }

int32_t shared_buffer_count(const shared_buffer& buffer) { return buffer.count(); }

const void* shared_buffer_element(const shared_buffer& buffer, int32_t i) {
  return elementBytes(buffer.body(), i);
}

void* shared_buffer_element_at(shared_buffer& buffer, int32_t i) {
  // Fetch the pointer anew after the handle has been copied: a write through an earlier one would
  // bypass copy on write and show in both handles.
  return elementBytes(buffer.unique_body(), i);
}

void shared_buffer_set_count(shared_buffer& buffer, int32_t n) {
  shared_buffer_resize(buffer.unique_body(), n);
}

void shared_buffer_clear(shared_buffer& buffer) { shared_buffer_set_count(buffer, 0); }

void int_buffer_fill(shared_buffer& buffer, int32_t value, int32_t start, int32_t n) {
  assert(buffer.element_size() == 4 && "not an integer buffer");
  // Leaving here keeps an empty fill from unsharing the buffer.
  if (n <= 0) return;
  auto* values = static_cast<int32_t*>(shared_buffer_element_at(buffer, start));
  std::fill(values, values + n, value);
}

bool shared_buffer_differs(const shared_buffer& buffer, const void* data, int32_t count) {
  return !shared_buffer_equals(buffer.body(), data, count);
}

shared_buffer shared_buffer_slice(const shared_buffer& source, int32_t start, int32_t n) {
  if (start == 0 && n == source.count()) return source;
  return shared_buffer_create_from(source.element_size(), n, shared_buffer_element(source, start));
}

shared_buffer shared_buffer_join(const shared_buffer& a, const shared_buffer& b) {
  assert(a.element_size() == b.element_size() && "joining buffers of different elements");
  shared_buffer joined(a.element_size(), a.count() + b.count());
  shared_body& body = joined.unique_body();
  shared_buffer_copy_in(body, 0, a.count(), a.body().data);
  shared_buffer_copy_in(body, a.count(), b.count(), b.body().data);
  return joined;
}

// Compares rather than subtracts, since a - b can overflow, as with the int32_t minimum and 1.
int32_t compare_int(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace tamrix
