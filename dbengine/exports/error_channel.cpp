/*
 * Every read, clear and store of the last error goes to one LastError object, so all exports share
 * whatever error was stored last.
 */
#include "dbengine/exports/error_channel.h"

#include "runtime/common/last_error.h"

namespace tamrix {
namespace {

LastError lastError;

}  // namespace

int32_t last_error_code() { return lastError.code(); }

const char* last_error_text() { return lastError.text(); }

void clear_last_error() noexcept { lastError.clear(); }

void store_export_error(const db_exception& error) noexcept { lastError.store(error); }

void store_current_exception() noexcept { lastError.storeCurrentException(); }

}  // namespace tamrix
