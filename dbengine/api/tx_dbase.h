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

/* Databases by handle: a small int naming one of 12 entries of the
 * library's table. A pinned handle is not closed by close_database but kept
 * dormant, and the next open of the same database with the same texts gets
 * it back. 700 when all 12 entries are taken, 701 for a bad handle, 702 for
 * an open before initialisation. */
TX_DBASE_EXPORT int open_database_ex(int* handle, int format_id, const char* name, int create, int write,
                                     int wait_ms, const char* server, const char* user, const char* password);
/* The handle of a native database, or -1 on failure. */
TX_DBASE_EXPORT int open_database(const char* name, int write, int wait_ms, const char* user,
                                  const char* password);
TX_DBASE_EXPORT int create_database(int* handle, const char* name);
TX_DBASE_EXPORT int close_database(int handle);
/* A handle's pinned bit; handle -1 sets (pin non-zero) the pin mode of
 * entries opened from now on, or clears it and closes every dormant one. */
TX_DBASE_EXPORT int pin_database(int handle, unsigned char pin);
/* hold non-zero: the changes of the calls that follow on the handle join
 * one change of the database, written through its journal and synced once
 * when the hold ends (hold 0) or the handle closes; a call that fails
 * still undoes only its own part. Formats that keep no journal ignore it. */
TX_DBASE_EXPORT int hold_database_changes(int handle, int hold);
TX_DBASE_EXPORT int get_format_type(int handle, int* format_id);
/* Whole databases by name; format id 0 is derived from the name. */
TX_DBASE_EXPORT int remove_database_ex(int format_id, const char* name, const char* server, const char* user,
                                       const char* password);
TX_DBASE_EXPORT int remove_database(const char* name, const char* user, const char* password);
TX_DBASE_EXPORT int rename_database_ex(int format_id, const char* old_name, const char* new_name,
                                       const char* server, const char* user, const char* password);
TX_DBASE_EXPORT int rename_database(const char* old_name, const char* user, const char* password,
                                    const char* new_name);
TX_DBASE_EXPORT int copy_database_ex(int source_format, const char* source_name, const char* source_server,
                                     const char* source_user, const char* source_password,
                                     int destination_format, const char* destination_name,
                                     const char* destination_server, const char* destination_user,
                                     const char* destination_password, int overwrite);
TX_DBASE_EXPORT int copy_database(const char* source_name, const char* user, const char* password,
                                  const char* destination_name);

/* Selections: select_record_by_search replaces the selection, read_record
 * walks it (found 0 once it is exhausted). Buffers follow the caller-buffer
 * convention. The bulk operations report the records acted on (count) and
 * those skipped for want of a right (refused). */
TX_DBASE_EXPORT int select_record_by_search(int handle, const char* attributes, const char* query,
                                            const char* order_by);
TX_DBASE_EXPORT int read_record(int handle, int* found, char* buffer, int capacity, int* length,
                                const char* separator);
/* As read_record (its fields the record's name alone), with the record
 * then open for reading as open_blob_by_name opens it (its size in *size):
 * a selection's records read in one pass. close_blob closes it. */
TX_DBASE_EXPORT int open_next_selected_blob(int handle, int* found, char* buffer, int capacity, int* length,
                                            const char* separator, int* size);
/* As open_next_selected_blob, with a record of at most `room` bytes then
 * read into `data` and closed at once; a larger one (and any when data is
 * null) is left open as open_next_selected_blob leaves it. */
TX_DBASE_EXPORT int read_next_selected_blob(int handle, int* found, char* buffer, int capacity, int* length,
                                            const char* separator, int* size, void* data, int room);
TX_DBASE_EXPORT int reread_record(int handle, int* found, char* buffer, int capacity, int* length,
                                  const char* separator);
TX_DBASE_EXPORT int abort_selection(int handle);
/* Whether the database holds a record of the name, looked up in its name
   index: *found 1 or 0, or -1 for a format that answers only through a
   selection (select_record_by_search). */
TX_DBASE_EXPORT int find_record_by_name(int handle, const char* name, int* found);
TX_DBASE_EXPORT int select_record_by_name(int handle, char* buffer, int capacity, int* length,
                                          const char* separator, const char* attributes, const char* name);
TX_DBASE_EXPORT int get_record_info_by_name(int handle, char* buffer, int capacity, int* length,
                                            const char* separator, const char* name);
TX_DBASE_EXPORT int get_last_record_written(int handle, char* buffer, int capacity, int* length);
TX_DBASE_EXPORT int update_record_by_name(int handle, const char* assignments, const char* name);
TX_DBASE_EXPORT int update_record_by_search(int handle, int* count, int* refused, const char* assignments,
                                            const char* query);
TX_DBASE_EXPORT int delete_record_by_name(int handle, const char* name);
TX_DBASE_EXPORT int delete_record_by_pattern(int handle, int* count, int* refused, const char* pattern);
TX_DBASE_EXPORT int delete_record_by_search(int handle, int* count, int* refused, const char* query);
TX_DBASE_EXPORT int copy_record_by_name(int handle, const char* name, const char* new_name, int overwrite);
TX_DBASE_EXPORT int copy_record_by_pattern(int handle, int* count, int* refused, const char* pattern,
                                           const char* destination_pattern, int overwrite);
TX_DBASE_EXPORT int copy_record_by_search(int handle, int* count, int* refused, const char* query,
                                          const char* destination_pattern, int overwrite);
/* The transfers check both handles, source first, before anything else. */
TX_DBASE_EXPORT int transfer_record_by_name(int handle, const char* name, int destination_handle,
                                            const char* destination_name, int overwrite);
TX_DBASE_EXPORT int transfer_record_by_pattern(int handle, int* count, int* refused, const char* pattern,
                                               int destination_handle, const char* destination_pattern,
                                               int overwrite);
TX_DBASE_EXPORT int transfer_record_by_search(int handle, int* count, int* refused, const char* query,
                                              int destination_handle, const char* destination_pattern,
                                              int overwrite);
TX_DBASE_EXPORT int rename_record_by_name(int handle, const char* name, const char* new_name);
TX_DBASE_EXPORT int rename_record_by_pattern(int handle, int* count, int* refused, const char* pattern,
                                             const char* new_pattern);
TX_DBASE_EXPORT int rename_record_by_search(int handle, int* count, int* refused, const char* query,
                                            const char* new_pattern);
/* An object name made legal for the destination format (1 native, 18
 * workfile, 50..59 an extension; others take it as it is) after the source
 * format's own conversion (25, or an extension). option: for the native
 * destination the characters allowed besides letters and digits, the first
 * of them replacing illegal ones ("_$" when null or empty); an extension
 * gets it as the destination frequency text. The name comes back by the
 * caller-buffer convention; changed (may be null) receives 1 when the name
 * was altered or an extension asks for the user to confirm it. Needs no
 * open database. */
TX_DBASE_EXPORT int propose_name(int source_format, const char* name, int destination_format,
                                 const char* option, char* buffer, int capacity, int* length,
                                 unsigned char* changed);
/* Matching the objects of two open databases by name; next_match gives the
 * pairs in key order (an empty name for an object on one side only) and
 * found 0 at the end. */
TX_DBASE_EXPORT int initialize_match(int source_handle, int destination_handle, const char* source_pattern,
                                     const char* destination_pattern, const char* source_query,
                                     const char* destination_query);
TX_DBASE_EXPORT int next_match(unsigned char* found, char* buffer1, int capacity1, int* length1,
                               char* buffer2, int capacity2, int* length2);
/* Compares an object in two open databases: result is the comparison's
 * code (4 types differ, 5 frequencies cannot be aligned, 6 texts against
 * numbers; 1 neither holds it, 2 only the first, 3 only the second). The
 * start of the overlap is a day number and day fraction, NaN when there is
 * none; the relative differences are NaN when nothing differs. Null
 * pointers take nothing. */
TX_DBASE_EXPORT int compare_objects(int handle1, const char* name1, int handle2, const char* name2,
                                    int* result, int* first_offset, int* last_offset, double* overlap_start,
                                    int* overlap_length, int* differences, int* first_difference,
                                    int* last_difference, double* smallest_relative, double* largest_relative,
                                    double tolerance, int* only_in_second, int* only_in_first,
                                    int* attributes_different, const char* attributes);

/* Blobs: one record of an open database as a byte stream, one open record
 * per handle. Modes: 0 read an existing record, 1 write a new one, 2 write
 * over (or create) one. size: in, the bytes to be written; out, the size
 * read. */
TX_DBASE_EXPORT int open_blob_by_name(int handle, const char* name, int mode, int write, int* size);
/* Completes a write: the record exists from now on. */
TX_DBASE_EXPORT int close_blob(int handle);
/* Origin 0 start, 1 current position, 2 end. */
TX_DBASE_EXPORT int seek_blob(int handle, int offset, int origin);
/* The low 32 bits of the position. */
TX_DBASE_EXPORT int tell_blob(int handle, int* position);
/* Exactly count bytes, or a failure. */
TX_DBASE_EXPORT int read_blob(int handle, void* buffer, int count);
TX_DBASE_EXPORT int write_blob(int handle, const void* buffer, int count);

/* Series: the attribute text and the description (frequency, TAB, start,
 * TAB, end) by the caller-buffer convention; the values copied up to the
 * array's length while count reports all of them. Representation 2 is
 * texts; text_width is the element width of texts, else -1. */
TX_DBASE_EXPORT int get_series_info_by_name(int handle, const char* name, int* last_update, char* attributes,
                                            int attributes_capacity, int* attributes_length,
                                            char* description, int description_capacity,
                                            int* description_length, int* count, int* representation,
                                            int* text_width);
TX_DBASE_EXPORT int get_series_info_by_name_ex(int handle, const char* name, int* last_update,
                                               char* attributes, int attributes_capacity,
                                               int* attributes_length, char* description,
                                               int description_capacity, int* description_length, int* count,
                                               int* representation, int* text_width, int* rows, int* columns);
TX_DBASE_EXPORT int read_series_by_name(int handle, const char* name, int* last_update, char* attributes,
                                        int attributes_capacity, int* attributes_length, char* description,
                                        int description_capacity, int* description_length, double* values,
                                        int length, int* count);
TX_DBASE_EXPORT int read_series_by_name_ex(int handle, const char* name, int* last_update, char* attributes,
                                           int attributes_capacity, int* attributes_length, char* description,
                                           int description_capacity, int* description_length, double* values,
                                           int length, int* count, int* rows, int* columns);
/* Each text is cut at the text width and NUL-terminated there: every
 * caller string needs text width + 1 bytes. */
TX_DBASE_EXPORT int read_alpha_series_by_name(int handle, const char* name, int* last_update,
                                              char* attributes, int attributes_capacity,
                                              int* attributes_length, char* description,
                                              int description_capacity, int* description_length, char** texts,
                                              int length, int* count);
/* 1513 when the count does not match the description's range. */
TX_DBASE_EXPORT int write_series_by_name(int handle, const char* name, int last_update,
                                         const char* attributes, const char* description,
                                         const double* values, int count, int value_kind, int overwrite);

/* The object layer's variant: a 16-bit type code, three reserved words and
 * an 8-byte value. */
typedef struct tx_variant {
  unsigned short vt;
  unsigned short reserved1;
  unsigned short reserved2;
  unsigned short reserved3;
  union {
    long long i8;
    double r8;
    void* pointer;
  } value;
} tx_variant;

/* An object as three variants (attributes in the form asked for: 8, 8200
 * or 8204; missing values as NaN); the caller's variants are cleared and
 * then owned by the caller. */
TX_DBASE_EXPORT int read_data_object(int handle, const char* name, const char* options, tx_variant* attr,
                                     tx_variant* vals, tx_variant* ids, int form);
/* Stores the object the variants describe. With a valid handle the
 * variants are taken over and left empty whatever the outcome; with a bad
 * one they stay with the caller. */
TX_DBASE_EXPORT int write_data_object(int handle, const char* name, tx_variant* attr, tx_variant* vals,
                                      tx_variant* ids, int overwrite);

/* Pages: a database without pages has the one page "<default>". */
TX_DBASE_EXPORT int get_page_count(int handle, int* count);
TX_DBASE_EXPORT int get_page_list(int handle, char* buffer, int capacity, int* length, int* active);
TX_DBASE_EXPORT int set_active_page(int handle, const char* page);
TX_DBASE_EXPORT int get_id_series(int handle, char* buffer, int capacity, int* length, int* date_position);

/* A database as a whole. Texts out follow the caller-buffer convention. */
TX_DBASE_EXPORT int set_database_passwords(int handle, const char* first, const char* second);
TX_DBASE_EXPORT int set_description(int handle, const char* description);
TX_DBASE_EXPORT int get_description(int handle, char* buffer, int capacity, int* length);
TX_DBASE_EXPORT int get_summary_info(int handle, char* buffer, int capacity, int* length);
TX_DBASE_EXPORT int get_attribute_list(int handle, char* buffer, int capacity, int* length,
                                       const char* scan_text, int add_custom, const char* separator);
TX_DBASE_EXPORT int set_security_info(int handle, const char* user_file, const char* group_file,
                                      const char* user, const char* password, int force);
TX_DBASE_EXPORT int set_connection_info(int handle, int link_type, const char* connection, const char* user,
                                        const char* password, const char* bank);
/* -1: not a link database. */
TX_DBASE_EXPORT int get_link_type(int handle, int* type);
TX_DBASE_EXPORT int test_link(int handle);
TX_DBASE_EXPORT int set_timeout_info(int handle, int connection, int conversation);
TX_DBASE_EXPORT int get_timeout_info(int handle, int* connection, int* conversation);
TX_DBASE_EXPORT int set_cache_control_info(int handle, int refresh, int size_limit);
TX_DBASE_EXPORT int get_cache_control_info(int handle, int* refresh, int* size_limit);
TX_DBASE_EXPORT int reset_cache(int handle);
TX_DBASE_EXPORT int prune_database(int handle, int percentage);
TX_DBASE_EXPORT int clear_database(int handle);
TX_DBASE_EXPORT int get_indexed_fields(int handle, char* buffer, int capacity, int* length,
                                       const char* separator);
TX_DBASE_EXPORT int attach_index_ex(int handle, const char* field, int flag);
TX_DBASE_EXPORT int attach_index(int handle, const char* field);
TX_DBASE_EXPORT int detach_index(int handle, const char* field);
TX_DBASE_EXPORT int detach_all_indexes(int handle);
TX_DBASE_EXPORT int check_index_files(int handle);
TX_DBASE_EXPORT int rebuild_all_indexes(int handle);
TX_DBASE_EXPORT int pack_all(int handle);
TX_DBASE_EXPORT int repair_all(int handle);
TX_DBASE_EXPORT int rebuild_from(int handle, const char* destination, const char* options);
/* Do nothing and return 0, whatever the handle: pack_all packs. */
TX_DBASE_EXPORT int pack_index_files(int handle);
TX_DBASE_EXPORT int pack_record_file(int handle);
TX_DBASE_EXPORT int pack_rids(int handle);
/* 0 when the check finds no damage; 901 otherwise. The status handler
 * hears "No errors found" or "Errors found". */
TX_DBASE_EXPORT int check_all(int handle);
/* The byte counts as ints: a count beyond 2147483647 reads as 2147483647. */
TX_DBASE_EXPORT int get_record_file_stats(int handle, int* objects, int* size, int* blocks, int* free_bytes,
                                          int* free_blocks);
TX_DBASE_EXPORT int get_record_file_stats64(int handle, int* objects, long long* size, int* blocks,
                                            long long* free_bytes, int* free_blocks);
/* The memory cache: a negative handle works on every open database (dormant
 * ones included) and, for the mode, on databases opened later. Mask and
 * value both 0 mean mask -1 and value 0x10101. The loops stop once the
 * total reaches the maximum (-1: never). */
TX_DBASE_EXPORT int set_memcache_mode(int handle, int mask, int value);
TX_DBASE_EXPORT int refresh_memcache(int handle, int flags, const char* name, int fourth, int maximum,
                                     int* total);
TX_DBASE_EXPORT int flush_memcache(int handle, int a, int b, int c, int maximum, int* total);

/* A row of the format table, owned by the library; texts are never null
 * but for dbidlabel. */
typedef struct tx_format_entry {
  int id;
  int kind;
  const char* name;
  const char* ext;
  const char* extlist;
  const char* description;
  const char* type;
  const char* shorttype;
  int flags;
  const char* server;
  const char* dbidlabel;
  int reserved;
  const char* dbid;
} tx_format_entry;

/* The bits of a row's flags: each bit has one name here, and the table's
 * rows, the library and the host write the names. A login value comes in
 * two strengths: a NEEDS bit makes the host ask for it before it opens a
 * database of the format, a TAKES bit only offers its field and names it
 * among the login words of the attribute text; an extension's "login=user"
 * and "login=pass" set both. */
#define TX_FORMAT_NEEDS_PASSWORD 0x1
#define TX_FORMAT_NEEDS_USER 0x2
/* The format's databases have names (a file's path, a server's database id:
 * the login word "dbid"); a format without them has one database, whose
 * name is the row's name. */
#define TX_FORMAT_NAMED_DATABASES 0x4
/* The databases are reached through a server, which the login asks for. */
#define TX_FORMAT_NEEDS_SERVER 0x8
#define TX_FORMAT_READ_ONLY 0x10
/* Offered for making a database only, never for opening one: its files open
 * as another format's (a Tamrix v6 database opens as a Tamrix database). */
#define TX_FORMAT_CREATE_ONLY 0x20
#define TX_FORMAT_CREATABLE 0x40
/* The format's own browser finds its objects ("search=browser"): the host
 * shows the browser's view menu and bar. */
#define TX_FORMAT_BROWSER_SEARCH 0x80
#define TX_FORMAT_TAKES_USER 0x100
#define TX_FORMAT_TAKES_PASSWORD 0x200
/* The server lists its databases by id ("dbids", get_database_list), and
 * the host browses that list for a database's name. */
#define TX_FORMAT_LISTS_DATABASES 0x400
/* A database is locked only for the length of an operation
 * ("locking=short"): the host closes its handle between operations, and a
 * database refused for writing is not opened for reading instead. */
#define TX_FORMAT_SHORT_LOCKING 0x20000
/* The format cannot search for every object, or by attributes. */
#define TX_FORMAT_NO_SEARCH_ALL 0x40000
#define TX_FORMAT_NO_ATTRIBUTE_SEARCH 0x80000

/* The format ids that hosts compare by name, each its row's id. */
/* The native database; also the format of a name without a known extension. */
#define TX_FORMAT_ID_NATIVE 1
/* A Fame database of a local file, and one reached through a server. */
#define TX_FORMAT_ID_FAME 2
#define TX_FORMAT_ID_FAME_SERVER 11
#define TX_FORMAT_ID_HAVER 3
/* The files of other programs that the file dialogs open as databases: a
 * Tolven TSD file, a Rats 4.x file and a Rats portable file, a GiveWin/PcGive
 * file and a TSP portable file. */
#define TX_FORMAT_ID_TSD 4
#define TX_FORMAT_ID_RATS 5
#define TX_FORMAT_ID_RATS_PORTABLE 6
#define TX_FORMAT_ID_GIVEWIN 7
#define TX_FORMAT_ID_TSP_PORTABLE 8
/* A dumpbank DDS file, which foreign data import also reads. */
#define TX_FORMAT_ID_DDS 12
/* A bank on a server whose objects are found by the engine's name search. */
#define TX_FORMAT_ID_KVBBASE 10
/* The link to a bank, a native database that caches the bank's objects. */
#define TX_FORMAT_ID_LINK 15
/* A workfile read as a database. */
#define TX_FORMAT_ID_WORKFILE 18
/* A server database found through its own browser. */
#define TX_FORMAT_ID_ECOWIN 19
/* The other servers found through their own browsers: FactSet, Datastream
 * over XML and Datastream. */
#define TX_FORMAT_ID_FACTSET 21
#define TX_FORMAT_ID_DATASTREAM_XML 22
#define TX_FORMAT_ID_DATASTREAM 26
/* The older native version: made on request, its files open as native ones. */
#define TX_FORMAT_ID_NATIVE_V6 24
/* The ids of the rows of registered database extensions, first to last. */
#define TX_FORMAT_ID_FIRST_EXTENSION 50
#define TX_FORMAT_ID_LAST_EXTENSION 59

/* The kinds of a row: its databases are files, are reached through a
 * server, or are links. */
#define TX_FORMAT_KIND_FILE 0
#define TX_FORMAT_KIND_SERVER 1
#define TX_FORMAT_KIND_LINK 2

/* The format ids offered to the user, ended by 0; owned by the library. */
TX_DBASE_EXPORT const int* get_format_list(void);
/* The row of the id, or null. */
TX_DBASE_EXPORT const tx_format_entry* get_format_attributes(int format_id);
TX_DBASE_EXPORT int get_format_attribute_string(int format_id, int create, char* buffer, int capacity,
                                                int* length);
/* 1 for a name without a known extension. */
TX_DBASE_EXPORT int filename_to_format(const char* name);
/* The id whose type or short type is the word (11 for 2 when the low byte
 * of server_flag is set); 0 when none. */
TX_DBASE_EXPORT int type_to_format(const char* type, int server_flag);
TX_DBASE_EXPORT int lookup_format_by_reg_name(const char* type, int* format_id);
/* Kind 0: a database manager named by ProgID or CLSID, optionally followed
 * by an attribute text in parentheses. format_id: in, the id wanted (0 any);
 * out, the id given. */
TX_DBASE_EXPORT int register_database_extension(int kind, const char* text, int* format_id);
TX_DBASE_EXPORT int set_database_format_preferences(int format_id, const char* preferences);
TX_DBASE_EXPORT int configure_database_format_preferences(int format_id, const char* server, const char* user,
                                                          const char* password, char* buffer, int capacity,
                                                          int* length);
TX_DBASE_EXPORT int get_database_list(int format_id, const char* server, const char* user,
                                      const char* password, char* buffer, int capacity, int* length);
TX_DBASE_EXPORT int get_format_name(int handle, char* buffer, int capacity, int* length);
TX_DBASE_EXPORT int check_format(int handle);
/* The database's own user-interface object, null when it has none. */
TX_DBASE_EXPORT int get_custom_gui(int handle, void** available, int flag);
/* changed: 1 unless the format's dialog answered 1 (nothing changed). */
TX_DBASE_EXPORT int run_custom_gui(int handle, int* changed, const char* command);
TX_DBASE_EXPORT int run_custom_gui_ex(int handle, int* changed, const char* command, char* buffer,
                                      int capacity, void** browser);

/* The type library of the database-extension contract that the library
 * file carries, registered for that file (or its registration removed).
 * Both return the object layer's result code: 0 on success, negative on
 * failure. */
TX_DBASE_EXPORT int DllRegisterServer(void);
TX_DBASE_EXPORT int DllUnregisterServer(void);
/* The type library the library carries under `id` (1: TamrixTdx) as the
 * object layer's type-library description; null for any other id. */
TX_DBASE_EXPORT const void* com_type_library(int id);
/* Alias maps: two-way tables of name pairs (left, right) in which each name
 * stands once on its side, kept by the host in sections of text files of
 * "left=right" lines. Created empty; freed by alias_map_destroy. */
typedef struct tx_alias_map tx_alias_map;

/* A new empty map; null when no memory is left for it. */
TX_DBASE_EXPORT tx_alias_map* alias_map_create(void);
/* Frees the map and its pairs; null does nothing. */
TX_DBASE_EXPORT void alias_map_destroy(tx_alias_map* map);
/* The number of pairs. */
TX_DBASE_EXPORT int alias_map_entry_count(tx_alias_map* map);
/* Adds a pair: error 1300 names the left text when it is taken on the
 * left, else the right text when it is taken on the right. */
TX_DBASE_EXPORT int alias_map_insert_entry(tx_alias_map* map, const char* left, const char* right);
/* Removes the pair with that name on that side; 1301 when there is none. */
TX_DBASE_EXPORT int alias_map_remove_entry_by_lhs(tx_alias_map* map, const char* left);
TX_DBASE_EXPORT int alias_map_remove_entry_by_rhs(tx_alias_map* map, const char* right);
/* The other name of the pair by the caller-buffer convention; an empty text
 * and length 0 when there is no such pair. */
TX_DBASE_EXPORT int alias_map_lookup_entry_by_lhs(tx_alias_map* map, const char* left, char* buffer,
                                                  int capacity, int* length);
TX_DBASE_EXPORT int alias_map_lookup_entry_by_rhs(tx_alias_map* map, const char* right, char* buffer,
                                                  int capacity, int* length);
/* Writes the map as the section of the file, keeping the other sections; a
 * title, when not empty, names the written section. */
TX_DBASE_EXPORT int alias_map_save(tx_alias_map* map, const char* file, const char* section,
                                   const char* title);
/* Empties the map and reads the section of the file (a missing file or
 * section reads as empty); 1302 for a line that is not a pair. */
TX_DBASE_EXPORT int alias_map_load(tx_alias_map* map, const char* file, const char* section);
/* alias_map_load, and the number of pairs read (0 after a failure). */
TX_DBASE_EXPORT int alias_map_load_ex(tx_alias_map* map, const char* file, const char* section, int* count);
/* Empties the map and reads the pair lines of the text (length bytes; a
 * negative length takes the text up to its NUL). */
TX_DBASE_EXPORT int alias_map_read_from_buffer(tx_alias_map* map, const char* text, int length);
/* The pairs as "left=right" lines ending in CR LF, pair by pair while the
 * next one leaves room for the NUL; the length is that of the whole text
 * plus 1. */
TX_DBASE_EXPORT int alias_map_write_to_buffer(tx_alias_map* map, char* buffer, int capacity, int* length);
/* Orders the map for writing out (by left name, and by right name for
 * lookups from the right); alias_map_unsort returns it to hashed form. */
TX_DBASE_EXPORT int alias_map_sort(tx_alias_map* map);
TX_DBASE_EXPORT int alias_map_unsort(tx_alias_map* map);

/* String filters: a word pattern of the query language ("gdp* and not
 * forecast") tested against texts, letters without case. */
typedef struct tx_string_filter tx_string_filter;

/* A new filter; null when the pattern does not compile (no error is
 * stored then) or when another failure was stored. One pair of enclosing
 * double quotes is taken off the pattern. */
TX_DBASE_EXPORT tx_string_filter* string_filter_create(const char* pattern, int skip_stop_words);
/* 1 when the text matches, else 0 (also after a stored failure). */
TX_DBASE_EXPORT int string_filter_matches(tx_string_filter* filter, const char* text);
TX_DBASE_EXPORT void string_filter_destroy(tx_string_filter* filter);

/* A web client for one HTTP/1.0 GET request. The host is a host name or a
 * dotted-decimal address, with ":port" after it when the server is not on
 * port 80. */
typedef struct tx_http_client tx_http_client;

/* Connects; on failure the client is null and the error stored. */
TX_DBASE_EXPORT int http_client_create(tx_http_client** client, const char* host);
/* Closes the connection and frees the client; returns 0. */
TX_DBASE_EXPORT int http_client_destroy(tx_http_client* client);
TX_DBASE_EXPORT int http_client_set_request_field(tx_http_client* client, const char* name,
                                                  const char* value);
/* Sends the request for the path and reads the response header; 1715 for a
 * status other than 200, 1716 for a header that breaks the rules. */
TX_DBASE_EXPORT int http_client_send_get_request(tx_http_client* client, const char* path);
/* A response field by the caller-buffer convention; empty when absent. */
TX_DBASE_EXPORT int http_client_get_response_field(tx_http_client* client, const char* name, char* buffer,
                                                   int capacity, int* length);
/* Whether more of the body follows (waiting for it when needed). */
TX_DBASE_EXPORT int http_client_has_more(tx_http_client* client, int* more);
/* Exactly count bytes of the body; 1711 when the server closes first. */
TX_DBASE_EXPORT int http_client_read_block(tx_http_client* client, void* buffer, int count);
/* One line of the body, at most capacity characters, without its line end
 * and without a NUL; count gets the characters stored. */
TX_DBASE_EXPORT int http_client_read_line(tx_http_client* client, char* buffer, int capacity, int* count);
/* Up to count bytes; fewer only at the end of the body. */
TX_DBASE_EXPORT int http_client_read_chars(tx_http_client* client, void* buffer, int count, int* count_read);

/* DDE: an address is "application|topic", with "!item" after it where an
 * item is named. 1000 when no server offers the application, 1001 when it
 * does not answer, 1002 for other DDE failures, 1003 for a bad address. */
TX_DBASE_EXPORT int db_dde_execute(const char* address, const char* command, int timeout_ms);
/* Pokes the data to the item; the format "TEXT" is plain text, any other
 * name a registered format. */
TX_DBASE_EXPORT int db_dde_poke(const char* address, const char* data, const char* format, int timeout_ms);
/* Requests the item and keeps the answer in the library (replacing an
 * earlier one); length gets its length. */
TX_DBASE_EXPORT int db_dde_req_init(const char* address, const char* format, int timeout_ms, int* length);
/* Copies the kept answer by the caller-buffer convention and forgets it;
 * returns 0. */
TX_DBASE_EXPORT int db_dde_req_fetch(char* buffer, int capacity);

#ifdef __cplusplus
}
#endif
