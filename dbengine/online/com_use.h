#pragma once
// What the drivers of data services reached through the object layer share:
// the library's count of its uses of the layer on the calling thread, the
// error that a failing call of a vendor's object becomes, and the readings
// of the variants those objects answer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace tamrix::online {

// One use of the object layer by the library. The first use initialises
// the thread (a thread that the host had initialised already is undone at
// once and not counted as the library's own); the last one uninitialises it
// when the library did the initialising.
class com_use {
 public:
  com_use();
  ~com_use();
  com_use(const com_use&) = delete;
  com_use& operator=(const com_use&) = delete;
};

// The library's uses now held.
[[nodiscard]] int32_t com_use_count();

// 1605 "% library error: '%'" with the word and the failure's description
// (the error information the object left, else the result code's text).
[[noreturn]] void raise_com_failure(const char* word, platform::ComResult result);

inline void check_com(const char* word, platform::ComResult result) {
  if (platform::comFailed(result)) raise_com_failure(word, result);
}

// A variant that clears itself.
struct variant_holder {
  platform::Variant value{};
  variant_holder() { platform::variantInit(value); }
  ~variant_holder() { (void)platform::variantClear(value); }
  variant_holder(const variant_holder&) = delete;
  variant_holder& operator=(const variant_holder&) = delete;
};

// The variant as text: a text as it is, anything else converted to one;
// empty for an empty or null variant or one that does not convert.
[[nodiscard]] std::string variant_text(const platform::Variant& value);

// Copies of the elements of an array variant (a value that is no array
// counts as a one-element array), cleared when the list goes. An array that
// cannot be read gives no elements.
class variant_list {
 public:
  explicit variant_list(const platform::Variant& value);
  ~variant_list();
  variant_list(const variant_list&) = delete;
  variant_list& operator=(const variant_list&) = delete;
  [[nodiscard]] size_t size() const { return items_.size(); }
  [[nodiscard]] bool empty() const { return items_.empty(); }
  [[nodiscard]] const platform::Variant& operator[](size_t i) const { return items_[i]; }

 private:
  std::vector<platform::Variant> items_;
};

// The interface `iid` of the object a variant holds: an object held as such
// is asked directly; any other value is converted to a dispatch object and,
// when that lacks the interface, to an unknown one. Empty when none gives it.
[[nodiscard]] platform::ObjectPtr<platform::Unknown> variant_object(const platform::Variant& value,
                                                                    const platform::Guid& iid);

// An object of the class that a ProgID (or a class identifier in braces)
// names, asked for `iid`: kComInvalidClassString when the name is no class,
// the creation's failure otherwise.
[[nodiscard]] platform::ComResult create_com_object(const char* prog_id, const platform::Guid& iid,
                                                    void** object);

}  // namespace tamrix::online
