#include "dbengine/online/com_use.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "runtime/common/db_exception.h"

namespace tamrix::online {
namespace {

// Library-wide and unlocked: the drivers are used from one thread at a time.
int32_t useCount = 0;
bool initialisedByLibrary = false;

}  // namespace

com_use::com_use() {
  if (useCount++ > 0) return;
  const platform::ComResult result = platform::comInitialise();
  initialisedByLibrary = result == platform::kComOk;
  // The host had initialised the thread: that is its use, not ours.
  if (result == platform::kComAlready) platform::comUninitialise();
}

com_use::~com_use() {
  if (--useCount > 0) return;
  if (initialisedByLibrary) platform::comUninitialise();
  initialisedByLibrary = false;
}

int32_t com_use_count() { return useCount; }

void raise_com_failure(const char* word, platform::ComResult result) {
  std::string description;
  if (std::optional<platform::ErrorInfoRecord> info = platform::comTakeErrorInfo())
    description = info->description;
  if (description.empty()) description = platform::ComError(result).what();
  throw db_exception::with_whole_texts(kErrorLibrary, {word, description});
}

std::string variant_text(const platform::Variant& value) {
  const uint16_t type = value.type & platform::kVtTypeMask;
  if (type == platform::kVtBstr && (value.type & platform::kVtByRef) == 0)
    return platform::bstrToText(value.bstr);
  if (type == platform::kVtEmpty || type == platform::kVtNull) return {};
  variant_holder text;
  if (platform::comFailed(platform::variantChangeType(text.value, value, platform::kVtBstr))) return {};
  return platform::bstrToText(text.value.bstr);
}

variant_list::variant_list(const platform::Variant& value) {
  if ((value.type & platform::kVtArray) == 0) {
    platform::Variant copy{};
    platform::variantInit(copy);
    if (!platform::comFailed(platform::variantCopy(copy, value))) items_.push_back(copy);
    return;
  }
  platform::SafeArray* array = (value.type & platform::kVtByRef) == 0 ? value.array : nullptr;
  void* data = nullptr;
  if (array == nullptr || platform::comFailed(platform::safeArrayLock(array, &data))) return;
  const uint64_t count = platform::safeArrayElementCount(array);
  const uint16_t element = array->elementType;
  items_.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    platform::Variant item{};
    platform::variantInit(item);
    const auto* at = static_cast<const unsigned char*>(data) + i * array->elementSize;
    if (element == platform::kVtVariant) {
      platform::Variant held{};
      std::memcpy(&held, at, sizeof held);
      (void)platform::variantCopy(item, held);
    } else {
      // Elements are stored as the union holds them: wrap them, then copy
      // so that texts and objects get their own reference.
      platform::Variant view{};
      view.type = element;
      const size_t size = std::min<size_t>(array->elementSize, sizeof view.u8);
      std::memcpy(&view.u8, at, size);
      if (element != platform::kVtDecimal) (void)platform::variantCopy(item, view);
    }
    items_.push_back(item);
  }
  (void)platform::safeArrayUnlock(array);
}

variant_list::~variant_list() {
  for (platform::Variant& v : items_) (void)platform::variantClear(v);
}

platform::ObjectPtr<platform::Unknown> variant_object(const platform::Variant& value,
                                                      const platform::Guid& iid) {
  platform::ObjectPtr<platform::Unknown> found;
  const uint16_t type = value.type & platform::kVtTypeMask;
  if ((value.type & (platform::kVtArray | platform::kVtByRef)) == 0 &&
      (type == platform::kVtDispatch || type == platform::kVtUnknown)) {
    if (value.object != nullptr) (void)value.object->queryInterface(iid, found.putVoid());
    return found;
  }
  for (const uint16_t as : {platform::kVtDispatch, platform::kVtUnknown}) {
    variant_holder converted;
    if (platform::comFailed(platform::variantChangeType(converted.value, value, as))) continue;
    if (converted.value.object != nullptr) (void)converted.value.object->queryInterface(iid, found.putVoid());
    if (found) return found;
  }
  return found;
}

platform::ComResult create_com_object(const char* prog_id, const platform::Guid& iid, void** object) {
  *object = nullptr;
  platform::Guid clsid{};
  if (platform::comFailed(platform::clsidFromProgId(prog_id, clsid))) return platform::kComInvalidClassString;
  // Servers in other processes are not carried by the object layer, so the
  // class is made in process whatever context it was registered for.
  const platform::ComResult result = platform::createInstance(clsid, nullptr, iid, object);
  if (!platform::comFailed(result) && *object == nullptr) return platform::kComNoInterface;
  return result;
}

}  // namespace tamrix::online
