#pragma once
/* The C interface of the database engine library tx_dbase. Functions that
 * answer an int return 0 for success and 1 for failure unless said
 * otherwise; after 1 the caller reads get_errno and get_errmsg and then calls
 * clear_error. Texts come back by the caller-buffer convention: the caller
 * gives a buffer and its capacity, the library copies min(length, capacity)
 * bytes, adds a NUL only when the text is shorter than the capacity, and
 * reports the full length where the function has a length pointer. No
 * failure of any kind leaves a function other than through its result. */

#ifdef __cplusplus
extern "C" {
#endif

#define TX_DBASE_EXPORT __attribute__((visibility("default")))

/* Status and warning texts for the host to show; a non-zero answer asks the
 * library to stop the operation in progress. */
typedef int (*tx_dbase_message_handler)(const char* text);
/* Answers a request of the library into the buffer; the meaning of the
 * result depends on the request. */
typedef int (*tx_dbase_option_callback)(char* buffer, int capacity, const char* request);

/* Initialises the library once; a call for an initialised library changes
 * nothing. The second argument is not used. Returns 0. */
TX_DBASE_EXPORT int tx_dbase_initialise_ex2(void* host_window, void* reserved);
/* Keeps the host window, then tx_dbase_initialise. */
TX_DBASE_EXPORT void tx_dbase_initialise_ex(void* host_window);
TX_DBASE_EXPORT void tx_dbase_initialise(void);
/* Closes every open database and returns the library to uninitialised. */
TX_DBASE_EXPORT int tx_dbase_cleanup(void);
/* Gives open databases their idle turn: 0, or 1 when an error was stored. */
TX_DBASE_EXPORT int tx_dbase_on_idle(int idle_argument);

/* Each installs its handler (null: the library's default) and returns it. */
TX_DBASE_EXPORT tx_dbase_message_handler set_status_message_handler(tx_dbase_message_handler handler);
TX_DBASE_EXPORT tx_dbase_message_handler set_warning_message_handler(tx_dbase_message_handler handler);
TX_DBASE_EXPORT tx_dbase_option_callback set_option_callback(tx_dbase_option_callback callback);

/* The last error's code, 0 when none was stored since load or clear_error. */
TX_DBASE_EXPORT int get_errno(void);
/* The last error's text, owned by the library and overwritten by the next error. */
TX_DBASE_EXPORT const char* get_errmsg(void);
/* The last error's text by the caller-buffer convention; length may be null. */
TX_DBASE_EXPORT void get_errmsg_ex(char* buffer, int capacity, int* length);
/* Forgets the last error; returns 0. */
TX_DBASE_EXPORT int clear_error(void);

/* The call-trace switch; both take a printf-style text and do nothing. */
TX_DBASE_EXPORT void db_call_trace_on(const char* format, ...);
TX_DBASE_EXPORT void db_call_trace_off(const char* format, ...);

/* The type library of the database-extension contract that the library
 * file carries, registered for that file (or its registration removed).
 * Both return the object layer's result code: 0 on success, negative on
 * failure. */
TX_DBASE_EXPORT int DllRegisterServer(void);
TX_DBASE_EXPORT int DllUnregisterServer(void);
/* The type library the library carries under `id` (1: TamrixTdx) as the
 * object layer's type-library description; null for any other id. */
TX_DBASE_EXPORT const void* com_type_library(int id);

#ifdef __cplusplus
}
#endif
