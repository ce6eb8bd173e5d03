/*
 * Implements a one-number object that can be named, copied, saved as an eight-byte record and read
 * by the page's value lookups. Its header and block come from the nobject base, while the number
 * and the named flag are its own fields. Copying, writing and filling a target do nothing while an
 * error is pending on the thread.
 */
#include "data/scalar/scalar.h"

#include <algorithm>
#include <cstring>

#include "objects/change_stamp.h"
#include "objects/object_header.h"

#include "objects/object_names.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kScalarRecordBytes = 8;

}  // namespace

// Both bases start fresh and the two flags keep their false defaults, so the copy takes the number
// alone, and a copy of a program variable is an ordinary scalar.
Scalar::Scalar(const Scalar& other) : nobject(), PageValueObject(), value_(other.value_) {}

Scalar::Scalar(diskBuffer& record) : value_(record.readDouble()), isNamed_(true) {}

std::unique_ptr<Scalar> Scalar::constructWithValue(double x) {
  return std::make_unique<Scalar>(threadErrorPending() ? 0.0 : x);
}

int32_t Scalar::typeCode() const { return typecode::kScalar; }

int32_t Scalar::valueKind() const { return typecode::kScalar; }

bool Scalar::isBareTemporary() const {
  const ObjectHeader* h = header();
  return h != nullptr && !isNamed_ && h->name[0] == 0 && flags() == 0 && holdCount() == 0 &&
         payloadSize() == kObjectHeaderBytes && h->window == nullptr && h->labels == nullptr &&
         h->dependencies == nullptr && h->specificationText == nullptr && h->graphAttributes == nullptr;
}

void Scalar::reviveAsTemporary(double x) {
  // The same steps as the constructors: a zeroed header, listed, touched,
  // then the creation time.
  ObjectHeader* h = header();
  // Clearing has to come first, since it would wipe the listed mark and the creation time set
  // below.
  std::memset(static_cast<void*>(block()), 0, static_cast<size_t>(kObjectHeaderBytes));
  h->listed = 1;
  value_ = x;
  touch();
  h->creationTime = static_cast<int32_t>(currentUnixSeconds());
}

bool Scalar::rename(const vstring& name, bool validate, bool listed) {
  // A failed rename clears the flag even if the scalar was named before.
  isNamed_ = nobject::rename(name, validate, listed);
  return isNamed_;
}

nobject* Scalar::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  return placeNewObject(new Scalar(*this), name, false, false, vstring(), this, false);
}

void Scalar::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kScalar, kScalarRecordBytes);
  record.writeDouble(value_);
  (void)record.finish(ref, nullptr, 0);
}

void Scalar::copyToDoubles(std::span<double> target, bool allRequired) const {
  if (threadErrorPending()) return;
  // Tested before the fill, so a refused NA leaves the target as it was.
  if (allRequired && isNA(value_)) {
    threadErrorSet(errorcode::kMissingValue);
    return;
  }
  std::fill(target.begin(), target.end(), value_);
}

}  // namespace tamrix
