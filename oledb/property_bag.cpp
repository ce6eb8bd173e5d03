/*
 * Keeps named variants in a map that ignores ASCII case and frees itself when its last reference
 * is released. write stores a deep copy that the bag then owns; read hands out a copy, converted
 * to the type the caller left in the variant. find and text are shortcuts for code that holds the
 * bag itself.
 */
#include "oledb/property_bag.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <cctype>

namespace tamrix::oledb {

bool MemoryPropertyBag::NoCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return textchars::asciiLower(x) < textchars::asciiLower(y);
  });
}

MemoryPropertyBag* MemoryPropertyBag::create() {
  auto* bag = new MemoryPropertyBag;
  bag->addRef();
  return bag;
}

MemoryPropertyBag::~MemoryPropertyBag() {
  for (auto& [name, value] : values_) (void)platform::variantClear(value);
}

ComResult MemoryPropertyBag::queryInterface(const Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  if (iid == platform::kIidUnknown || iid == kIidPropertyBag) {
    *object = static_cast<PropertyBag*>(this);
    addRef();
    return platform::kComOk;
  }
  *object = nullptr;
  return platform::kComNoInterface;
}

uint32_t MemoryPropertyBag::release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

ComResult MemoryPropertyBag::read(const char* name, Variant& value) {
  if (name == nullptr) return platform::kComNullPointer;
  const auto found = values_.find(name);
  if (found == values_.end()) return platform::kComInvalidArgument;
  // The requested type has to be saved before the clear; an empty type asks for the value as
  // stored.
  const uint16_t wanted = value.type;
  (void)platform::variantClear(value);
  if (wanted == platform::kVtEmpty || wanted == found->second.type) return platform::variantCopy(value, found->second);
  if (wanted == platform::kVtUi4) {
    Variant number;
    const ComResult converted = platform::variantChangeType(number, found->second, platform::kVtR8);
    if (platform::comFailed(converted)) return converted;
    // An unsigned number goes through a double: 4294967296 and -1 overflow, 2.7 becomes 2, and the
    // negated test also refuses NaN.
    if (!(number.r8 >= 0 && number.r8 <= 4294967295.0)) return platform::kComOverflow;
    value.type = platform::kVtUi4;
    value.u4 = static_cast<uint32_t>(number.r8);
    return platform::kComOk;
  }
  return platform::variantChangeType(value, found->second, wanted);
}

ComResult MemoryPropertyBag::write(const char* name, const Variant& value) {
  if (name == nullptr) return platform::kComNullPointer;
  // Copying first means that a failed copy neither adds the name nor loses the old value.
  Variant copy;
  const ComResult copied = platform::variantCopy(copy, value);
  if (platform::comFailed(copied)) return copied;
  Variant& slot = values_[name];
  (void)platform::variantClear(slot);
  // The slot takes over what the copy holds, so the copy is not cleared here.
  slot = copy;
  return platform::kComOk;
}

const Variant* MemoryPropertyBag::find(std::string_view name) const {
  const auto found = values_.find(std::string(name));
  // The pointer leads into the map, so a later write under the same name changes what it shows.
  return found == values_.end() ? nullptr : &found->second;
}

std::string MemoryPropertyBag::text(std::string_view name) const {
  const Variant* v = find(name);
  if (v == nullptr) return {};
  Variant converted;
  // A value that cannot become text reads as empty, just like an absent name.
  if (platform::comFailed(platform::variantChangeType(converted, *v, platform::kVtBstr))) return {};
  std::string out = platform::bstrToText(converted.bstr);
  (void)platform::variantClear(converted);
  return out;
}

}  // namespace tamrix::oledb
