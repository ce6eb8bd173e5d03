#include "dbengine/api/handle_table.h"

#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {

database_handle_table& database_handles() {
  static database_handle_table table;
  return table;
}

void check_handle(int32_t handle) {
  // An abort answered during one call never stops the next one.
  clear_interrupt();
  if (handle < 0 || handle >= kDatabaseHandleCount) throw db_exception(kErrorInvalidHandle);
  const database_handle_entry& entry = database_handles()[static_cast<size_t>(handle)];
  if (entry.server == nullptr || (entry.flags & kHandleDormant) != 0) throw db_exception(kErrorInvalidHandle);
}

}  // namespace tamrix
