// Array records as files hold them: a file of any bytes, a record named by
// any reference, read as an array of doubles, ints or bytes in either byte
// order. Oracles: a failed read leaves no elements; a read that succeeds
// holds exactly the trailing block's bytes, which the file holds.

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "runtime/records/array_record.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace {

template <typename T>
void readOne(tamrix::workIOFile& file, const tamrix::ObjRef& ref) {
  tamrix::diskBuffer buffer(file);
  buffer.openRecord(ref);
  if (tamrix::threadErrorPending()) return;
  tamrix::RecordArray<T> array(buffer);
  const int64_t bytes = static_cast<int64_t>(array.count()) * static_cast<int64_t>(sizeof(T));
  if (tamrix::threadErrorPending()) {
    if (array.count() != 0) std::abort();
    return;
  }
  if (bytes != ref.trailingSize) std::abort();
  if (bytes > 0 && !file.holds(ref.trailingPosition(), bytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const bool bigEndian = in.flag();
  const int kind = in.byte() % 3;
  tamrix::ObjRef ref;
  ref.type = 63;
  ref.size = in.i32();
  ref.trailingSize = in.i32();
  ref.position = in.i32();
  const std::string_view contents = in.rest();

  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "arrays.wf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  tamrix::workIOFile file;
  if (!file.open(path)) std::abort();
  file.setBigEndian(bigEndian);
  switch (kind) {
    case 0: readOne<double>(file, ref); break;
    case 1: readOne<int>(file, ref); break;
    default: readOne<unsigned char>(file, ref); break;
  }
  tamrix::threadErrorClear();
  file.close();
  return 0;
}
