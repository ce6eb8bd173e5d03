#pragma once
// The reference-counted body that the side libraries keep their texts and
// arrays in, and the shared buffer handle over it. Handing a value on shares
// the body (one increment); a handle that changes a shared body first takes a
// private copy (copy on write). Storage is always exactly the element count:
// no spare room, so every size change reallocates once.
//
// Reference counts are plain integers: a body, and every handle sharing it,
// belongs to one thread at a time. Bodies and storage come from the tracked
// allocator, whose failures raise db_exception 906.
//
// Positions and counts passed in are trusted: callers keep them within the
// current count, as the record model does.

#include <cstdint>

namespace tamrix {

// One shared value. The fields and their order are those of the stored model.
struct shared_body {
  int32_t element_size;  // bytes per element: 1 text and bytes, 4 integers, 8 doubles
  void* data;            // element_size x count bytes; null when count is 0
  int32_t count;         // elements; for text the length + 1 (the NUL included)
  int32_t reference_count;
};

// Operations on a body that the handle types build on. None of them unshares:
// callers hold the body privately (see body_handle::unique_body).

// Sets the count to n and allocates n elements (none for n <= 0).
void shared_buffer_allocate_storage(shared_body& body, int32_t n);
// Frees the storage; count 0 and a null data pointer.
void shared_buffer_free_storage(shared_body& body);
// New count n keeping the common prefix: from 0 allocates, to 0 frees.
void shared_buffer_resize(shared_body& body, int32_t n);
// Copies n elements from `source` to element position `position`.
void shared_buffer_copy_in(shared_body& body, int32_t position, int32_t n, const void* source);
// Moves n elements inside the storage from `source_position` to
// `destination`; the ranges may overlap.
void shared_buffer_move(shared_body& body, int32_t destination, int32_t n, int32_t source_position);
// Replaces n_old elements at `position` by n_new elements copied from
// `source` (left unset when source is null); the tail moves and the storage
// is resized to count - n_old + n_new.
void shared_buffer_splice(shared_body& body, int32_t position, int32_t n_old, const void* source,
                          int32_t n_new);
// Keeps the elements between the first `front` and the last `back`; nothing
// happens when none would remain.
void shared_buffer_trim(shared_body& body, int32_t front, int32_t back);
// True when the body holds n elements whose bytes equal `data`.
[[nodiscard]] bool shared_buffer_equals(const shared_body& body, const void* data, int32_t n);
// -1, 0 or 1: the common elements bytewise (unsigned), then the shorter first.
[[nodiscard]] int32_t shared_buffer_compare(const shared_body& body, const void* data, int32_t n);

class body_handle;
// The copy-on-write step: the handle gets a new body with a copy of every
// element and reference count 1, and the old body loses one reference.
void counted_string_make_unique(body_handle& handle);

// A handle: always refers to a body (there is no null handle). Copying shares
// the body, destruction releases it.
class body_handle {
 public:
  ~body_handle();

  const shared_body& body() const { return *body_; }
  int32_t element_size() const { return body_->element_size; }
  int32_t count() const { return body_->count; }
  int32_t reference_count() const { return body_->reference_count; }
  // The body after copy on write: private to this handle, safe to change.
  shared_body& unique_body() {
    if (is_shared()) counted_string_make_unique(*this);
    return *body_;
  }
  [[nodiscard]] bool is_shared() const { return body_->reference_count > 1; }

 protected:
  friend void counted_string_make_unique(body_handle& handle);

  // Takes over `adopted` with the reference it carries.
  explicit body_handle(shared_body* adopted) noexcept : body_(adopted) {}
  body_handle(const body_handle& other) noexcept;
  // The source's count rises first, so assigning a handle to itself is harmless.
  body_handle& operator=(const body_handle& other) noexcept;
  // Points this handle at `adopted` (carrying its reference), releasing the old body.
  void replace_body(shared_body* adopted) noexcept;

  shared_body* body_;
};

// A body that the caller owns one reference of, with `n` elements (none when
// n <= 0).
shared_body* shared_body_create(int32_t element_size, int32_t n);
// The body of the empty text, shared by every empty counted string. It is
// never counted, changed or freed, so making an empty string cannot fail and
// it may be shared across threads; changing such a string copies first.
shared_body* empty_text_body() noexcept;
// One reference more; the body itself.
shared_body* shared_body_retain(shared_body* body) noexcept;
// One reference less; at 0 the storage and then the body are freed.
void shared_body_release(shared_body* body) noexcept;

// An array of fixed-size elements.
class shared_buffer : public body_handle {
 public:
  shared_buffer(int32_t element_size, int32_t n);
  shared_buffer(const shared_buffer& other) noexcept = default;
  shared_buffer& operator=(const shared_buffer& other) noexcept = default;

  // Takes over a body with the reference it carries.
  static shared_buffer adopt(shared_body* body) noexcept { return shared_buffer(body); }

 private:
  explicit shared_buffer(shared_body* adopted) noexcept : body_handle(adopted) {}
};

shared_buffer shared_buffer_create(int32_t element_size, int32_t n);
shared_buffer shared_buffer_create_from(int32_t element_size, int32_t n, const void* source);
shared_buffer int_buffer_create(int32_t n);
int32_t shared_buffer_count(const shared_buffer& buffer);
// Element i for reading; never copies.
const void* shared_buffer_element(const shared_buffer& buffer, int32_t i);
// Element i for writing, after copy on write.
void* shared_buffer_element_at(shared_buffer& buffer, int32_t i);
void shared_buffer_set_count(shared_buffer& buffer, int32_t n);
void shared_buffer_clear(shared_buffer& buffer);
// Elements start .. start + n - 1 of an integer buffer set to `value`.
void int_buffer_fill(shared_buffer& buffer, int32_t value, int32_t start, int32_t n);
// False exactly when the buffer holds `count` elements equal to `data`.
[[nodiscard]] bool shared_buffer_differs(const shared_buffer& buffer, const void* data, int32_t count);
// n elements from `start`: the source's body shared when that is all of it,
// else a copy.
shared_buffer shared_buffer_slice(const shared_buffer& source, int32_t start, int32_t n);
// Every element of a followed by every element of b.
shared_buffer shared_buffer_join(const shared_buffer& a, const shared_buffer& b);

// Three-way comparison of integers, as field comparisons use it.
[[nodiscard]] int32_t compare_int(int32_t a, int32_t b);

}  // namespace tamrix
