// One more export for the C test program's build of the library: it fails on
// request, so that a C host can watch the error channel at work.
#include <cstdlib>
#include <stdexcept>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/exports/error_channel.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/tracked_alloc.h"

extern "C" TX_DBASE_EXPORT int tx_dbase_probe_fail(int code, const char* argument);

extern "C" int tx_dbase_probe_fail(int code, const char* argument) {
  return tamrix::run_export([&] {
    if (code == -1) throw std::runtime_error(argument);
    if (code == -2) {
      const long long size = std::strtoll(argument, nullptr, 10);
      tamrix::tracked_free(tamrix::tracked_alloc(size), size);
      return;
    }
    throw tamrix::db_exception::with_text(code, std::string_view(argument));
  });
}
