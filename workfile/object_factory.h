#pragma once
// The object factory: builds the object a workfile record holds, through the
// reading constructor its class registered under the record type code
// (recordtype:: in runtime/type_codes.h), then reads the attribute chain
// that hangs off the record's reference.

#include "runtime/records/obj_ref.h"

namespace tamrix {

class object;
class workIOFile;

// The object, owned by the caller; null for type 0 without an error. A code
// that no registered class reads (an unknown code, one the file's owners
// read themselves, or a class not built in) is error 456. With an owner the
// attribute chain goes to the owner instead of the new object; the chain of
// a state-space record (42, 49) is not read. An object whose reading set an
// error is still handed back, for the caller to destroy.
object* buildRecordObject(workIOFile& file, const ObjRef& ref, object* owner);

}  // namespace tamrix
