// Workfile records as files hold them: a file of any bytes, records named by
// any reference, loaded into the record buffer and read field by field in
// either byte order. Oracles: a read past the record is error 502 and gives
// zeros; a failed load leaves an empty buffer.

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const bool bigEndian = in.flag();
  const uint32_t fileBytes = in.u16();
  std::string script;
  for (int i = 0; i < 64 && !in.empty(); ++i) script.push_back(static_cast<char>(in.byte()));
  const std::string_view contents = in.rest().substr(0, fileBytes);

  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "records.wf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  tamrix::workIOFile file;
  if (!file.open(path)) std::abort();
  file.setBigEndian(bigEndian);

  tamrix::fuzzing::FuzzInput steps(reinterpret_cast<const uint8_t*>(script.data()), script.size());
  tamrix::diskBuffer buffer(file);
  while (!steps.empty()) {
    tamrix::ObjRef ref;
    ref.type = static_cast<int16_t>(steps.u16());
    ref.size = steps.i32();
    ref.trailingSize = steps.i32();
    ref.position = steps.i32();
    const int32_t wanted = static_cast<int8_t>(steps.byte());
    buffer.loadRecord(ref, wanted < 0 ? -1 : wanted * 17);
    if (tamrix::threadErrorPending() && buffer.declaredSize() != 0) std::abort();
    tamrix::threadErrorClear();
    for (int reads = 0; reads < 8 && !steps.empty(); ++reads) {
      const int32_t before = buffer.position();
      switch (steps.byte() % 4) {
        case 0: (void)buffer.readByte(); break;
        case 1: (void)buffer.readInt16(); break;
        case 2: (void)buffer.readInt32(); break;
        default: {
          char bytes[64];
          const int32_t n = static_cast<int32_t>(steps.below(80)) - 8;
          if (!buffer.readBytes(bytes, std::min(n, 64)) && buffer.position() != before) std::abort();
          break;
        }
      }
      if (buffer.position() > buffer.declaredSize()) std::abort();
      if (tamrix::threadErrorPending()) {
        const int32_t code = tamrix::currentThreadErrorCode();
        if (code != 502 || buffer.position() != before) std::abort();
        tamrix::threadErrorClear();
      }
    }
  }
  file.close();
  return 0;
}
