// The record of a System (type 37, or 108 for ARCH) as a workfile holds it:
// a file of any bytes, a record named by any reference, read under any file
// version. Oracles: a System that reads keeps at most ten messages and a
// text that fits the record's trailing part; written again and read back it
// has the same text, method, counts, messages and options.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "estimation/system/system.h"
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

std::unique_ptr<tamrix::System> readBack(tamrix::workIOFile& file, const tamrix::ObjRef& ref) {
  std::unique_ptr<tamrix::object> built(tamrix::buildRecordObject(file, ref, nullptr));
  auto* s = dynamic_cast<tamrix::System*>(built.get());
  if (s != nullptr) (void)built.release();
  return std::unique_ptr<tamrix::System>(s);
}

void sameSystem(const tamrix::System& a, const tamrix::System& b) {
  if (a.view() != b.view() || a.method != b.method || a.coefCount != b.coefCount ||
      a.equationCount != b.equationCount || a.messageCount != b.messageCount || a.options != b.options)
    std::abort();
  for (int32_t i = 0; i < a.messageCount; ++i)
    if (a.messages[static_cast<size_t>(i)] != b.messages[static_cast<size_t>(i)]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t version = in.i32();
  tamrix::ObjRef ref;
  ref.type = in.flag() ? tamrix::System::kArchRecordType : tamrix::System::kRecordType;
  ref.size = in.i32();
  ref.trailingSize = in.i32();
  ref.position = in.i32();
  const std::string_view contents = in.rest();

  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "system.wf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  VersionedFile file(version);
  if (!file.open(path)) std::abort();
  std::unique_ptr<tamrix::System> read = readBack(file, ref);
  if (read != nullptr && !tamrix::threadErrorPending()) {
    if (read->messageCount < 0 || read->messageCount > tamrix::kSystemMessageSlots) std::abort();
    if (int64_t{read->length()} + 1 > ref.trailingSize) std::abort();
    const std::filesystem::path again = tamrix::fuzzing::scratchFolder() / "system_again.wf";
    tamrix::workIOFile out;
    if (!out.create(again)) std::abort();
    tamrix::ObjRef written;
    read->write(out, written);
    if (!tamrix::threadErrorPending()) {
      std::unique_ptr<tamrix::System> back = readBack(out, written);
      if (back == nullptr) std::abort();
      sameSystem(*read, *back);
    }
    out.close();
  }
  tamrix::threadErrorClear();
  file.close();
  return 0;
}
