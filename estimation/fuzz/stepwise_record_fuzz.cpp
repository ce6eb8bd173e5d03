// The stepwise selection record (type 105) as files hold it: a file of any
// bytes and a reference to the record in it, in either byte order, with its
// nested text and type-63 arrays. Oracles: a failed read leaves no steps; a
// read that succeeds has a known method and a growth step of at least 1,
// and writes a record that reads back to the same steps.

#include <cstdlib>
#include <fstream>
#include <string>

#include "estimation/equation/stepwise_selection.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  fuzzing::FuzzInput in(data, size);
  const bool bigEndian = in.flag();
  ObjRef ref;
  ref.type = StepwiseSelection::kRecordType;
  ref.size = in.i32();
  ref.trailingSize = in.i32();
  ref.position = in.i32();
  const std::string_view contents = in.rest();
  const std::filesystem::path path = fuzzing::scratchFolder() / "stepwise.wf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  workIOFile file;
  if (!file.open(path)) std::abort();
  file.setBigEndian(bigEndian);
  diskBuffer record(file);
  record.openRecord(ref);
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  const StepwiseSelection read(record);
  if (threadErrorPending()) {
    if (read.stepCount() != 0) std::abort();
    threadErrorClear();
    return 0;
  }
  if (read.method < 0 || read.method > 3 || read.growthStep < 1) std::abort();
  workIOFile copy;
  if (!copy.create(fuzzing::scratchFolder() / "stepwise_copy.wf")) std::abort();
  ObjRef again;
  read.write(copy, again);
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  diskBuffer reopened(copy);
  reopened.openRecord(again);
  const StepwiseSelection back(reopened);
  if (threadErrorPending() || back.stepCount() != read.stepCount() || back.indexCount() != read.indexCount())
    std::abort();
  for (int32_t i = 0; i < read.stepCount(); ++i)
    if (back.enteredAt(i) != read.enteredAt(i) || back.indexAt(i) != read.indexAt(i)) std::abort();
  threadErrorClear();
  return 0;
}
