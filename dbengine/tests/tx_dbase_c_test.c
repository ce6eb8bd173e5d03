/* The exports of tx_dbase as a C host sees them: the library's state after
 * load, initialisation twice, the handler setters, the error channel and the
 * caller-buffer convention, alias maps, string filters and DDE. Built twice: against tx_dbase itself, and,
 * with TX_DBASE_PROBE, against the same library carrying one more export that fails on request, so that the
 * error channel can be seen from C. */

#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/tests/tx_dbase_c_check.h"

#ifdef TX_DBASE_PROBE
/* Fails with the code and argument given: -1 throws a C++ exception other
 * than the library's own, -2 asks the tracked allocator for `argument` bytes. */
int tx_dbase_probe_fail(int code, const char* argument);
#endif

static int optionAnswer(char* buffer, int capacity, const char* request) {
  (void)buffer;
  (void)capacity;
  (void)request;
  return 0;
}

static void checkLoadState(void) {
  char buffer[8];
  int length = -1;
  CHECK(get_errno() == 0);
  CHECK(get_errmsg() != NULL && get_errmsg()[0] == '\0');
  memset(buffer, 'X', sizeof buffer);
  get_errmsg_ex(buffer, (int)sizeof buffer, &length);
  CHECK(length == 0);
  CHECK(buffer[0] == '\0');
}

static void checkInitialiseTwice(void) {
  int first = 1;
  int second = 2;
  CHECK(tx_dbase_initialise_ex2(&first, NULL) == 0);
  CHECK(tx_dbase_initialise_ex2(&second, NULL) == 0);
  CHECK(tx_dbase_on_idle(7) == 0);
  CHECK(tx_dbase_cleanup() == 0);
  CHECK(tx_dbase_initialise_ex2(&first, NULL) == 0);
}

static void checkHandlerSetters(void) {
  CHECK(set_status_message_handler(quietHandler) == quietHandler);
  CHECK(set_warning_message_handler(quietHandler) == quietHandler);
  CHECK(set_option_callback(optionAnswer) == optionAnswer);
  /* Null puts the library's default back; the library must still run. */
  CHECK(set_option_callback(NULL) == NULL);
  db_call_trace_on("trace %d", 1);
  db_call_trace_off("trace %d", 2);
}

/* Whether the file holds the text. */
static int fileHolds(const char* path, const char* text) {
  char content[4096];
  size_t n = 0;
  FILE* f = fopen(path, "rb");
  if (f == NULL) return 0;
  n = fread(content, 1, sizeof content - 1, f);
  fclose(f);
  content[n] = '\0';
  return strstr(content, text) != NULL;
}

/* The type library registers for the library file in a settings folder of
 * the test's own, and its registration goes again. */
static void checkTypeLibraryRegistration(void) {
  char folder[] = "/tmp/tx_dbase_c_test_XXXXXX";
  char registry[128];
  CHECK(com_type_library(1) != NULL);
  CHECK(com_type_library(2) == NULL);
  if (mkdtemp(folder) == NULL) {
    CHECK(!"no temporary folder");
    return;
  }
  setenv("XDG_CONFIG_HOME", folder, 1);
  snprintf(registry, sizeof registry, "%s/tamrix/com_classes.ini", folder);
  CHECK(DllRegisterServer() == 0);
  CHECK(fileHolds(registry, "{03FF96C6-3C5E-4B3F-9308-04E48DA61D10} 1.0 1033"));
  CHECK(fileHolds(registry, "libtx_dbase"));
  CHECK(DllUnregisterServer() == 0);
  CHECK(!fileHolds(registry, "libtx_dbase"));
  CHECK(DllUnregisterServer() < 0); /* nothing left to remove */
  remove(registry);
  snprintf(registry, sizeof registry, "%s/tamrix", folder);
  remove(registry);
  remove(folder);
}

#ifdef TX_DBASE_PROBE
static void checkErrorChannel(void) {
  /* "file 'data.tdb' does not exist": 30 characters. */
  const char* message = "file 'data.tdb' does not exist";
  char buffer[40];
  int length = -1;

  CHECK(tx_dbase_probe_fail(104, "data.tdb") == 1);
  CHECK(get_errno() == 104);
  CHECK(strcmp(get_errmsg(), message) == 0);

  memset(buffer, 'X', sizeof buffer);
  get_errmsg_ex(buffer, 10, &length);
  CHECK(length == 30);
  CHECK(memcmp(buffer, message, 10) == 0);
  CHECK(buffer[10] == 'X'); /* no NUL: the text arrived cut */

  memset(buffer, 'X', sizeof buffer);
  length = -1;
  get_errmsg_ex(buffer, 31, &length);
  CHECK(length == 30);
  CHECK(strcmp(buffer, message) == 0);

  /* A successful export leaves the last error as it was. */
  CHECK(tx_dbase_cleanup() == 0);
  CHECK(get_errno() == 104);

  CHECK(clear_error() == 0);
  CHECK(get_errno() == 0);
  CHECK(get_errmsg()[0] == '\0');

  /* Neither a foreign exception nor a failed allocation leaves the export. */
  CHECK(tx_dbase_probe_fail(-1, "boom") == 1);
  CHECK(get_errno() == 908);
  CHECK(strcmp(get_errmsg(), "internal error: boom") == 0);
  CHECK(tx_dbase_probe_fail(-2, "209715200") == 1);
  CHECK(get_errno() == 906);
  CHECK(strcmp(get_errmsg(), "out of memory (cannot allocate 209715200 bytes)") == 0);
  CHECK(clear_error() == 0);
}
#endif

/* Alias maps through the exports: conflicts, lookups into small buffers,
 * a file section saved, loaded with its count, and written out sorted. */
static void checkAliasMaps(void) {
  const char* folder = getenv("TMPDIR");
  char file[512];
  char buffer[64];
  int length = -1;
  int count = -1;
  tx_alias_map* map = alias_map_create();
  tx_alias_map* loaded = alias_map_create();
  FILE* out;

  CHECK(map != NULL && loaded != NULL);
  snprintf(file, sizeof file, "%s/tx_dbase_c_test_%ld.ini", folder != NULL ? folder : "/tmp", (long)getpid());
  remove(file);

  CHECK(alias_map_insert_entry(map, "A", "B") == 0);
  CHECK(alias_map_insert_entry(map, "A", "C") == 1);
  CHECK(get_errno() == 1300);
  CHECK(strcmp(get_errmsg(), "name 'A' conflicts with an existing alias") == 0);
  CHECK(alias_map_insert_entry(map, "D", "B") == 1);
  CHECK(strcmp(get_errmsg(), "name 'B' conflicts with an existing alias") == 0);
  CHECK(alias_map_insert_entry(map, "B", "A") == 0);
  CHECK(alias_map_insert_entry(map, "sixteen_chars_16", "seventeen_chars17") == 0);
  CHECK(alias_map_entry_count(map) == 3);
  clear_error();

  memset(buffer, 'X', sizeof buffer);
  CHECK(alias_map_lookup_entry_by_lhs(map, "unknown", buffer, 10, &length) == 0);
  CHECK(length == 0 && buffer[0] == '\0');
  CHECK(alias_map_lookup_entry_by_rhs(map, "seventeen_chars17", buffer, (int)sizeof buffer, &length) == 0);
  CHECK(length == 16 && strcmp(buffer, "sixteen_chars_16") == 0);
  CHECK(alias_map_lookup_entry_by_lhs(map, "sixteen_chars_16", buffer, 4, &length) == 0);
  CHECK(length == 17 && memcmp(buffer, "seve", 4) == 0);
  CHECK(alias_map_remove_entry_by_rhs(map, "nothing") == 1 && get_errno() == 1301);
  clear_error();

  /* A missing file loads empty: no error, no pairs. */
  CHECK(alias_map_load_ex(loaded, file, "sales", &count) == 0);
  CHECK(count == 0 && get_errno() == 0);

  out = fopen(file, "wb");
  CHECK(out != NULL);
  if (out != NULL) {
    fputs("[other]\r\nkeep=me\r\n[SALES]\r\nold=pair\r\n", out);
    fclose(out);
  }
  CHECK(alias_map_sort(map) == 0);
  CHECK(alias_map_save(map, file, "sales", "") == 0);
  CHECK(alias_map_load_ex(loaded, file, "Sales", &count) == 0);
  CHECK(count == 3);
  CHECK(alias_map_load_ex(loaded, file, "other", &count) == 0);
  CHECK(count == 1);
  CHECK(alias_map_load(loaded, file, "sales") == 0);
  CHECK(alias_map_sort(loaded) == 0);
  CHECK(alias_map_write_to_buffer(loaded, buffer, (int)sizeof buffer, &length) == 0);
  CHECK(strcmp(buffer, "A=B\r\nB=A\r\nsixteen_chars_16=seventeen_chars17\r\n") == 0);
  CHECK(length == (int)strlen(buffer) + 1);
  CHECK(alias_map_write_to_buffer(loaded, buffer, 1, &length) == 0);
  CHECK(buffer[0] == '\0' && length == 47);
  CHECK(alias_map_unsort(loaded) == 0);

  CHECK(alias_map_read_from_buffer(loaded, "x = y\r\ntwo names\r\n", -1) == 1);
  CHECK(get_errno() == 1302);
  CHECK(strcmp(get_errmsg(), "invalid line in alias file 'two names'") == 0);
  clear_error();
  CHECK(alias_map_read_from_buffer(loaded, "p=q\r\nr=s", 3) == 0);
  CHECK(alias_map_entry_count(loaded) == 1);

  alias_map_destroy(map);
  alias_map_destroy(loaded);
  alias_map_destroy(NULL);
  remove(file);
}

static void checkStringFilters(void) {
  tx_string_filter* filter = string_filter_create("gdp* and not forecast", 0);
  tx_string_filter* quoted = string_filter_create("\"gdp* and not forecast\"", 0);
  tx_string_filter* stop = string_filter_create("the", 1);
  tx_string_filter* plain = string_filter_create("the", 0);

  CHECK(filter != NULL && quoted != NULL && stop != NULL && plain != NULL);
  CHECK(string_filter_matches(filter, "Quarterly GDP growth") == 1);
  CHECK(string_filter_matches(filter, "GDP forecast") == 0);
  CHECK(string_filter_matches(quoted, "Quarterly GDP growth") == 1);
  CHECK(string_filter_matches(quoted, "GDP forecast") == 0);
  CHECK(string_filter_matches(stop, "the economy") == 0);
  CHECK(string_filter_matches(plain, "the economy") == 1);

  /* A pattern that does not compile gives no filter and no error. */
  clear_error();
  CHECK(string_filter_create("(gdp", 0) == NULL);
  CHECK(get_errno() == 0);

  string_filter_destroy(filter);
  string_filter_destroy(quoted);
  string_filter_destroy(stop);
  string_filter_destroy(plain);
  string_filter_destroy(NULL);
}

/* DDE without a server; the answer kept by a request is fetched once. */
static void checkDde(void) {
  char buffer[16];
  int length = -1;

  CHECK(db_dde_execute("NoSuchDdeServer|System", "[Run()]", 500) == 1);
  CHECK(get_errno() == 1000);
  CHECK(strcmp(get_errmsg(), "DDE server 'NoSuchDdeServer' not found") == 0);
  CHECK(db_dde_execute("no bar here", "[Run()]", 500) == 1);
  CHECK(get_errno() == 1003);
  CHECK(db_dde_poke("app!item|topic", "data", "TEXT", 500) == 1);
  CHECK(get_errno() == 1003);
  CHECK(db_dde_req_init("NoSuchDdeServer|topic!item", "TEXT", 500, &length) == 1);
  CHECK(get_errno() == 1000 && length == 0);
  memset(buffer, 'X', sizeof buffer);
  CHECK(db_dde_req_fetch(buffer, (int)sizeof buffer) == 0);
  CHECK(buffer[0] == '\0');
  clear_error();
}

int main(void) {
  checkLoadState();
  checkInitialiseTwice();
  checkHandlerSetters();
  checkTypeLibraryRegistration();
  checkAliasMaps();
  checkStringFilters();
  checkDde();
#ifdef TX_DBASE_PROBE
  checkErrorChannel();
#endif
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  return 0;
}
