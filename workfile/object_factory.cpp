/*
 * Turns a record reference into a live object. The record is opened through a buffer on the file,
 * the reader registered for the type code builds the object from it, and the attribute chain is
 * read last. Failures travel as the thread's pending error, tested between steps so that a failed
 * one starts no reader.
 */
#include "workfile/object_factory.h"

#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Attribute links of older files carry no meaning.
constexpr int32_t kAttributeLinksFrom = 800041;

bool isStateSpaceRecord(int16_t type) {
  return type == recordtype::kStateSpaceOlder || type == recordtype::kStateSpace;
}

}  // namespace

object* buildRecordObject(workIOFile& file, const ObjRef& ref, object* owner) {
  if (threadErrorPending() || ref.type == recordtype::kNone) return nullptr;
  // Records referring to records (and their chains) must end somewhere.
  const NestedRecordScope nested(file);
  if (!nested.entered()) return nullptr;
  diskBuffer buffer(file);
  buffer.openRecord(ref);
  if (threadErrorPending()) return nullptr;
  const recordtype::RecordReader reader = recordtype::recordReader(ref.type);
  if (reader == nullptr) {
    threadErrorSet(errorcode::kCannotBeLoaded);
    return nullptr;
  }
  const recordtype::RecordTypeInfo* info = recordtype::recordTypeInfo(ref.type);
  // Readers take a plain number, so a type registered without a variant passes 0.
  object* built = reader(buffer, info->variant == recordtype::kNoVariant ? 0 : info->variant);
  if (isStateSpaceRecord(ref.type)) return built;
  if (ref.attributeLink != 0 && file.version() >= kAttributeLinksFrom && !threadErrorPending()) {
    // The chain needs a named object: a target that is no nobject leaves it unread, without an
    // error.
    object* target = owner != nullptr ? owner : built;
    if (auto* named = dynamic_cast<nobject*>(target)) named->readAttributeChain(file, ref.attributeLink);
  }
  return built;
}

}  // namespace tamrix
