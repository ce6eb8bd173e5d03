/*
 * Stores a graph record's sample and label array as references to nested records and turns those
 * references back into objects. Writers save the nested record first, since that call fills in the
 * reference the parent then stores. Readers hand the caller a fresh object, or null both for an
 * empty reference and on failure, so the thread error tells the two apart.
 */
#include "graph/records/record_refs.h"

#include <memory>

#include "data/series/fstring_array.h"
#include "objects/sample_range.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

// A sample reference: a range record, or the range part of an older
// sample object.
std::unique_ptr<vsample> readSampleRef(diskBuffer& record) {
  const ObjRef ref = record.readObjectRef();
  if (threadErrorPending() || ref.type == recordtype::kNone) return nullptr;
  if (ref.type == recordtype::kSampleRange) {
    diskBuffer range(record.file());
    range.openRecord(ref);
    if (threadErrorPending()) return nullptr;
    auto s = std::make_unique<vsample>(range);
    if (threadErrorPending()) return nullptr;
    return s;
  }
  // Other types are built whole. The built object is freed on return, so the caller gets a clone;
  // an object that is no vsample gives null.
  std::unique_ptr<object> built(record.file().buildObject(ref, nullptr));
  if (threadErrorPending()) return nullptr;
  if (auto* s = dynamic_cast<vsample*>(built.get())) return std::unique_ptr<vsample>(s->clone());
  return nullptr;
}

void writeSampleRef(diskBuffer& record, vsample* s) {
  ObjRef ref;
  if (s != nullptr) s->write(record.file(), ref);
  record.writeObjectRef(ref);
}

std::unique_ptr<fstringArray> readLabelsRef(diskBuffer& record) {
  const ObjRef ref = record.readObjectRef();
  // Another record type also gives null, with no error raised here.
  if (threadErrorPending() || ref.type != recordtype::kStringArray) return nullptr;
  diskBuffer labels(record.file());
  labels.openRecord(ref);
  auto array = std::make_unique<fstringArray>();
  if (threadErrorPending() || !array->readRecord(labels)) return nullptr;
  return array;
}

void writeLabelsRef(diskBuffer& record, const fstringArray* labels) {
  ObjRef ref;
  if (labels != nullptr) labels->writeRecord(record.file(), ref);
  record.writeObjectRef(ref);
}

}  // namespace tamrix
