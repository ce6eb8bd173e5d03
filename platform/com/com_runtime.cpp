#include "platform/com/com_runtime.h"

#include <cstdio>

namespace tamrix::platform {
namespace {

thread_local int32_t initialisations = 0;

}  // namespace

ComResult comInitialise() { return initialisations++ == 0 ? kComOk : kComAlready; }

void comUninitialise() {
  if (initialisations > 0) --initialisations;
}

bool comInitialised() { return initialisations > 0; }

const char* ComError::what() const noexcept {
  std::snprintf(text_, sizeof text_, "object layer failure 0x%08X", static_cast<uint32_t>(code_));
  return text_;
}

}  // namespace tamrix::platform
