/* A C host's road through the stacked-file databases of tx_dbase, once for
 * each of their formats (portable object text, TSD, RATS portable, TSP,
 * level-4 MAT and DDS files): a database created, two series written, a
 * selection, a series read back, an object copied, renamed and deleted, the
 * database closed (which compacts it) and opened again read-only. */

#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/tests/tx_dbase_c_check.h"

static char folder[64];

struct format {
  int id;
  const char* extension;
};

static const struct format formats[] = {{14, "edp"}, {4, "tsd"}, {6, "trl"},
                                        {8, "tsp"},  {9, "mat"}, {12, "dds"}};

/* The names a selection of every object reads, joined by commas. */
static void selectedNames(int handle, char* out, size_t capacity) {
  char line[64];
  int found = 0;
  int length = 0;
  out[0] = '\0';
  CHECK(select_record_by_search(handle, "name", "name matches *", "name") == 0);
  for (;;) {
    CHECK(read_record(handle, &found, line, (int)sizeof line, &length, "\t") == 0);
    if (found == 0) break;
    if (out[0] != '\0') strncat(out, ",", capacity - strlen(out) - 1);
    strncat(out, line, capacity - strlen(out) - 1);
  }
}

static void checkValues(int handle, const char* name, const double* expected, int n) {
  double values[16];
  int count = -1;
  int i = 0;
  CHECK(read_series_by_name(handle, name, NULL, NULL, 0, NULL, NULL, 0, NULL, values, 16, &count) == 0);
  CHECK(count == n);
  for (i = 0; i < n && i < count; ++i) CHECK(values[i] == expected[i]);
}

static void road(const struct format* f) {
  static const double gdp[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  static const double cons[8] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
  char path[128];
  char names[256];
  int handle = -1;
  fprintf(stderr, "format %s\n", f->extension);
  snprintf(path, sizeof path, "%s/bank.%s", folder, f->extension);
  CHECK(open_database_ex(&handle, f->id, path, 3, 1, 0, "", "", "") == 0);
  CHECK(handle >= 0);
  CHECK(write_series_by_name(handle, "gdp", 7, "", "Q\t1990Q1", gdp, 8, 2, 0) == 0);
  CHECK(write_series_by_name(handle, "cons", 7, "", "Q\t1990Q1", cons, 8, 2, 0) == 0);
  selectedNames(handle, names, sizeof names);
  CHECK(strcmp(names, "cons,gdp") == 0 || strcmp(names, "CONS,GDP") == 0);
  checkValues(handle, "gdp", gdp, 8);
  CHECK(copy_record_by_name(handle, "gdp", "gdp2", 0) == 0);
  CHECK(rename_record_by_name(handle, "cons", "spend") == 0);
  CHECK(delete_record_by_name(handle, "gdp") == 0);
  CHECK(rename_record_by_name(handle, "gdp2", "GDP2") == 1);
  CHECK(get_errno() == 502);
  clear_error();
  CHECK(close_database(handle) == 0);

  handle = -1;
  CHECK(open_database_ex(&handle, f->id, path, 0, 0, 0, "", "", "") == 0);
  selectedNames(handle, names, sizeof names);
  CHECK(strcmp(names, "gdp2,spend") == 0);
  checkValues(handle, "gdp2", gdp, 8);
  checkValues(handle, "SPEND", cons, 8);
  CHECK(read_series_by_name(handle, "gdp", NULL, NULL, 0, NULL, NULL, 0, NULL, NULL, 0, NULL) == 1);
  CHECK(get_errno() == 501);
  clear_error();
  CHECK(close_database(handle) == 0);
}

int main(void) {
  char command[160];
  size_t i = 0;
  strcpy(folder, "/tmp/tx_dbase_stacked_XXXXXX");
  if (mkdtemp(folder) == NULL) return 2;
  set_status_message_handler(quietHandler);
  set_warning_message_handler(quietHandler);
  CHECK(tx_dbase_initialise_ex2(NULL, NULL) == 0);
  for (i = 0; i < sizeof formats / sizeof formats[0]; ++i) road(&formats[i]);
  CHECK(tx_dbase_cleanup() == 0);
  snprintf(command, sizeof command, "rm -rf '%s'", folder);
  if (system(command) != 0) ++failures;
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}
