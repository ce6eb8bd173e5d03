// The exports every caller of tx_dbase uses: initialisation and clean-up, the
// idle turn, the host's handlers, the error channel and the call trace.
#include "dbengine/api/tx_dbase.h"

#include "dbengine/core/library_state.h"
#include "dbengine/drivers/economy_client.h"
#include "dbengine/drivers/haver_client.h"
#include "dbengine/drivers/tolven_library.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/online/factset_client.h"
#include "dbengine/online/fame_client.h"
#include "dbengine/online/kvbpro_link.h"
#include "dbengine/server/extension_registry.h"
#include "dbengine/server/format_table.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/host_channel.h"

extern "C" {

int tx_dbase_initialise_ex2(void* host_window, void* /*reserved*/) {
  if (tamrix::engine_library().initialised != 0) return 0;
  tx_dbase_initialise_ex(host_window);
  return 0;
}

void tx_dbase_initialise_ex(void* host_window) {
  tamrix::engine_library().host_window = host_window;
  tx_dbase_initialise();
}

void tx_dbase_initialise(void) {
  // The format guess may take ".dat" files for Haver databases from now on.
  (void)tamrix::install_haver_file_check(&tamrix::haver_file_check);
  tamrix::engine_library().initialised = 1;
}

int tx_dbase_cleanup(void) {
  return tamrix::run_export([] {
    tamrix::kvbpro_link_cleanup();
    // Open databases close first, dormant and pinned ones included: their
    // servers may still use an extension's manager.
    tamrix::release_all_handles();
    // Every extension's manager is closed and released; their rows go with them.
    tamrix::release_all_extensions();
    // A bank context that outlived its databanks ends here.
    tamrix::tolven_end_context();
    tamrix::economy_free_library();
    tamrix::haver_library_unload();
    tamrix::fame_library_unload();
    // Lookups left running after a stop are joined once they have ended.
    tamrix::online::factset_reap_agents();
    tamrix::engine_library().initialised = 0;
  });
}

int tx_dbase_on_idle(int idle_argument) {
  return tamrix::run_export([idle_argument] { tamrix::idle_all_handles(idle_argument); });
}

tx_dbase_message_handler set_status_message_handler(tx_dbase_message_handler handler) {
  return tamrix::set_status_handler(handler);
}

tx_dbase_message_handler set_warning_message_handler(tx_dbase_message_handler handler) {
  return tamrix::set_warning_handler(handler);
}

tx_dbase_option_callback set_option_callback(tx_dbase_option_callback callback) {
  return tamrix::set_option_handler(callback);
}

int get_errno(void) { return tamrix::last_error_code(); }

const char* get_errmsg(void) { return tamrix::last_error_text(); }

void get_errmsg_ex(char* buffer, int capacity, int* length) {
  tamrix::copy_to_caller_buffer(tamrix::last_error_text(), buffer, capacity, length);
}

int clear_error(void) {
  tamrix::clear_last_error();
  return 0;
}

void db_call_trace_on(const char* /*format*/, ...) {}

void db_call_trace_off(const char* /*format*/, ...) {}

}  // extern "C"
