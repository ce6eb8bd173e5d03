/* The exports of tx_dbase as a C host sees them: the library's state after
 * load, initialisation twice, the handler setters, the error channel and the
 * caller-buffer convention. Built twice: against tx_dbase itself, and, with
 * TX_DBASE_PROBE, against the same library carrying one more export that
 * fails on request, so that the error channel can be seen from C. */

#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbengine/api/tx_dbase.h"

#ifdef TX_DBASE_PROBE
/* Fails with the code and argument given: -1 throws a C++ exception other
 * than the library's own, -2 asks the tracked allocator for `argument` bytes. */
int tx_dbase_probe_fail(int code, const char* argument);
#endif

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

static int quietHandler(const char* text) {
  (void)text;
  return 0;
}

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

int main(void) {
  checkLoadState();
  checkInitialiseTwice();
  checkHandlerSetters();
  checkTypeLibraryRegistration();
#ifdef TX_DBASE_PROBE
  checkErrorChannel();
#endif
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  return 0;
}
