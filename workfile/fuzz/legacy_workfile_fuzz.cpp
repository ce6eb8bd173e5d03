// The readers of the earlier product's workfile forms over any bytes. The
// first byte chooses the form: even the DOS form, whose header length
// follows as a little-endian uint32, then the header text and the data
// file's bytes; odd the Mac form, whose file is the rest. A read may fail
// with the forms' own errors and the file layer's only; the sanitizers
// watch memory, and no allocation may grow with what a file claims rather
// than with what it holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/legacy_workfile.h"

namespace {

bool isReadError(int32_t code) {
  switch (code) {
    case 0:
    case 8:     // a series name given twice
    case 17:    // a name no series may take
    case 412:   // too many observations
    case 1079:  // not the Mac form
    case 1709:  // counts the Mac form cannot hold
    case 1710:  // counts the DOS form cannot hold
    case 2121:  // a text too long
      return true;
    default: return false;
  }
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const bool dos = (input.byte() & 1) == 0;
  std::string path;
  if (dos) {
    const uint32_t headerLength = input.u32();
    const std::string_view rest = input.rest();
    const size_t cut = std::min<size_t>(headerLength, rest.size());
    writeFile(fuzzing::scratchFolder() / "legacy.H", rest.substr(0, cut));
    writeFile(fuzzing::scratchFolder() / "legacy.wf", rest.substr(cut));
    path = (fuzzing::scratchFolder() / "legacy.wf").string();
  } else {
    writeFile(fuzzing::scratchFolder() / "legacy.mac", input.rest());
    path = (fuzzing::scratchFolder() / "legacy.mac").string();
  }
  threadErrorClear();
  workfile* previous = activePage();
  {
    auto page = std::make_unique<workfile>();
    ActivePageScope scope(page.get());
    const bool ok = dos ? readLegacyDosWorkfile(*page, vstring(path.c_str()))
                        : readLegacyMacWorkfile(*page, vstring(path.c_str()));
    if (ok == threadErrorPending() || !isReadError(currentThreadErrorCode())) std::abort();
    threadErrorClear();
  }
  (void)setActivePage(previous);
  threadErrorClear();
  return 0;
}
