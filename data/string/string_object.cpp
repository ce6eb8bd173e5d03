/*
 * Keeps one text for a page object and saves it as an outer record that refers to a nested string
 * record holding the text. Copying and writing do nothing while a thread error is pending.
 */
#include "data/string/string_object.h"

#include "objects/object_names.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {

StringObj::StringObj(const vstring& text) : text_(text) {}

StringObj::StringObj(diskBuffer& record) : text_(record.readString()), isNamed_(true) {}

int32_t StringObj::typeCode() const { return typecode::kString; }

void StringObj::setText(const vstring& text) {
  text_.setText(text);
  if (isNamed_) touch();
}

bool StringObj::rename(const vstring& name, bool validate, bool listed) {
  // The base result is stored as it comes, so setText touches the object only after a rename that
  // succeeded.
  isNamed_ = nobject::rename(name, validate, listed);
  return isNamed_;
}

nobject* StringObj::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  return placeNewObject(new StringObj(text_), name, false, false, vstring(), this, false);
}

void StringObj::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kStringObject, ObjRef::kBytes);
  ObjRef nested;
  record.writeNestedString(nested, text_, recordtype::kString);
  (void)record.finish(ref, nullptr, 0);
}

// The caller gets a temporary, so changing the result leaves text_ as it was.
vstring& StringObj::textValue() const { return nextTempString().assign(text_); }

}  // namespace tamrix
