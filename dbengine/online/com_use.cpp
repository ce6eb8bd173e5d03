#include "dbengine/online/com_use.h"

#include <optional>

#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "runtime/common/db_exception.h"

namespace tamrix::online {
namespace {

constexpr int32_t kErrorLibrary = 1605;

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
