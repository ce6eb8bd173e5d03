// The impulse-response settings block of a saved VAR (record 51). Oracle: a
// block that reads gives settings in range whose factor is square over the
// variables, and that block written again reads back to the same bytes.

#include <cstdlib>
#include <span>
#include <string>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/var_settings_records.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::ImpRsp settings;
  if (tamrix::decodeImpRsp(std::span<const uint8_t>(data, size), settings)) {
    const auto order = static_cast<size_t>(settings.lastFactor.rows);
    if (settings.periods < 1 || settings.lastFactor.v.size() != order * order ||
        (order != 0 && order != settings.endogNames.size()))
      std::abort();
    const std::string again = tamrix::encodeImpRsp(settings);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) std::abort();
  }
  tamrix::threadErrorClear();
  return 0;
}
