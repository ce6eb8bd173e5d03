#include "workfile/files/legacy_route.h"

#include <string>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorReading = 47;
constexpr int32_t kErrorWriting = 48;

void refuse(int32_t code, const vstring& path, const char* what) {
  if (threadErrorPending()) return;
  threadErrorSetWithTexts(code, vstring(), vstring((std::string(path.view()) + what).c_str()));
}

}  // namespace

bool readLegacyWorkfile(workfile& /*page*/, const vstring& path, int32_t /*type*/) {
  refuse(kErrorReading, path, " - the earlier product's workfile forms cannot be read yet");
  return false;
}

bool writeLegacyWorkfile(workfile& /*page*/, const vstring& path, int32_t /*type*/) {
  refuse(kErrorWriting, path, " - the earlier product's workfile forms cannot be written yet");
  return false;
}

}  // namespace tamrix
