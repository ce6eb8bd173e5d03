// The record of a pool (type 64, or 38 for the older form) as a workfile
// holds it: a file of any bytes, a record named by any reference, read under
// any file version. Oracles: a pool that reads has as many groups as its
// record can hold references for; written again and read back it has the
// same identifiers, groups, specification, options and codes.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "estimation/pool/pool.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace {

class VersionedFile : public tamrix::workIOFile {
 public:
  explicit VersionedFile(int32_t version) : version_(version) {}
  int32_t version() const override { return version_; }

 private:
  int32_t version_;
};

std::unique_ptr<tamrix::Pool> readBack(tamrix::workIOFile& file, const tamrix::ObjRef& ref) {
  std::unique_ptr<tamrix::object> built(tamrix::buildRecordObject(file, ref, nullptr));
  auto* p = dynamic_cast<tamrix::Pool*>(built.get());
  if (p != nullptr) (void)built.release();
  return std::unique_ptr<tamrix::Pool>(p);
}

void samePool(const tamrix::Pool& a, const tamrix::Pool& b) {
  if (a.crossSectionIds() != b.crossSectionIds() || a.estimatedIds() != b.estimatedIds() ||
      a.specification() != b.specification() || a.options() != b.options() || a.effectsKind() != b.effectsKind() ||
      a.glsVariant() != b.glsVariant() || a.groupDefs().size() != b.groupDefs().size())
    std::abort();
  for (size_t i = 0; i < a.groupDefs().size(); ++i)
    if (a.groupDefs()[i].name != b.groupDefs()[i].name) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  static const bool registered = [] {
    tamrix::registerPoolCommands();
    return true;
  }();
  (void)registered;
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t version = in.i32();
  tamrix::ObjRef ref;
  ref.type = in.flag() ? tamrix::Pool::kLegacyRecordType : tamrix::Pool::kRecordType;
  ref.size = in.i32();
  ref.trailingSize = in.i32();
  ref.position = in.i32();
  const std::string_view contents = in.rest();

  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "pool.wf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  VersionedFile file(version);
  if (!file.open(path)) std::abort();
  std::unique_ptr<tamrix::Pool> read = readBack(file, ref);
  if (read != nullptr && !tamrix::threadErrorPending()) {
    if (static_cast<int64_t>(read->groupDefs().size()) * 18 > ref.size) std::abort();
    const std::filesystem::path again = tamrix::fuzzing::scratchFolder() / "pool_again.wf";
    tamrix::workIOFile out;
    if (!out.create(again)) std::abort();
    tamrix::ObjRef written;
    read->write(out, written);
    if (!tamrix::threadErrorPending()) {
      std::unique_ptr<tamrix::Pool> back = readBack(out, written);
      if (back == nullptr) std::abort();
      samePool(*read, *back);
    }
    out.close();
  }
  tamrix::threadErrorClear();
  file.close();
  return 0;
}
