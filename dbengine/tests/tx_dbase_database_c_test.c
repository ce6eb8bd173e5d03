/* A C host's road through the database exports of tx_dbase: databases
 * opened and closed through the handle table (pinned, dormant and reused,
 * 700, 701 and 702), objects stored and fetched as blobs and as series, a
 * selection by query, and whole databases renamed and copied by name. */

#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/tests/tx_dbase_c_check.h"

static char folder[64];

/* A database path in the test's own folder. */
static const char* pathOf(const char* name, char* out, size_t capacity) {
  snprintf(out, capacity, "%s/%s", folder, name);
  return out;
}

static void checkOpenBeforeInitialisation(void) {
  char path[128];
  int handle = 5;
  CHECK(create_database(&handle, pathOf("early", path, sizeof path)) == 1);
  CHECK(handle == -1);
  CHECK(get_errno() == 702);
  clear_error();
}

/* The stored form of "gdp", as the blob exports fetched it. */
static char stored[4096];
static int storedSize = 0;

/* Creates a database with a series of 12 quarters, then stores a second
 * object by streaming the series' stored form into a new blob in pieces. */
static void writeBlobAndSeries(const char* path) {
  double values[12];
  int handle = -1;
  int size = -1;
  int i = 0;
  for (i = 0; i < 12; ++i) values[i] = 1.5 * i;
  CHECK(create_database(&handle, path) == 0);
  CHECK(handle >= 0);
  CHECK(write_series_by_name(handle, "gdp", 7, "[Units] bn\t", "Q\t1990Q1", values, 12, 2, 0) == 0);
  /* A range of 3 quarters for 12 values is refused. */
  CHECK(write_series_by_name(handle, "short", 7, "", "Q\t1990Q1\t1990Q3", values, 12, 2, 0) == 1);
  CHECK(get_errno() == 1513);
  clear_error();

  CHECK(open_blob_by_name(handle, "gdp", 0, 0, &size) == 0);
  CHECK(seek_blob(handle, 0, 2) == 0);
  CHECK(tell_blob(handle, &storedSize) == 0);
  CHECK(storedSize == size && storedSize > 96 && storedSize < (int)sizeof stored);
  CHECK(seek_blob(handle, 0, 0) == 0);
  CHECK(read_blob(handle, stored, storedSize) == 0);
  /* Past the end: the read fails instead of returning less. */
  CHECK(read_blob(handle, stored + storedSize, 1) == 1);
  clear_error();
  CHECK(close_blob(handle) == 0);

  size = storedSize;
  CHECK(open_blob_by_name(handle, "blobby", 1, 1, &size) == 0);
  CHECK(write_blob(handle, stored, 20) == 0);
  CHECK(write_blob(handle, stored + 20, storedSize - 20) == 0);
  CHECK(close_blob(handle) == 0);
  /* Mode 1 refuses a name in use. */
  CHECK(open_blob_by_name(handle, "blobby", 1, 1, &size) == 1);
  CHECK(get_errno() == 502);
  clear_error();
  CHECK(close_database(handle) == 0);
  /* A closed handle is refused. */
  CHECK(close_database(handle) == 1);
  CHECK(get_errno() == 701);
  clear_error();
}

static void readBlobAndSeries(int handle) {
  char bytes[4096];
  char description[64];
  char attributes[4];
  double values[5];
  int size = -1;
  int position = -1;
  int count = -1;
  int lastUpdate = -1;
  int descriptionLength = -1;
  int attributesLength = -1;
  int rows = -1;
  int columns = -1;
  int representation = -1;
  int width = 0;

  CHECK(open_blob_by_name(handle, "blobby", 0, 0, &size) == 0);
  CHECK(size == storedSize);
  CHECK(seek_blob(handle, -4, 2) == 0);
  CHECK(tell_blob(handle, &position) == 0);
  CHECK(position == storedSize - 4);
  CHECK(seek_blob(handle, 0, 0) == 0);
  CHECK(read_blob(handle, bytes, storedSize) == 0);
  CHECK(memcmp(bytes, stored, (size_t)storedSize) == 0);
  CHECK(close_blob(handle) == 0);

  /* An array of 5 for 12 values: 5 copied, 12 reported; an attribute buffer
   * too small for its text gets the needed length. */
  memset(values, 0, sizeof values);
  memset(attributes, 'X', sizeof attributes);
  CHECK(read_series_by_name_ex(handle, "blobby", &lastUpdate, attributes, (int)sizeof attributes,
                               &attributesLength, description, (int)sizeof description, &descriptionLength,
                               values, 5, &count, &rows, &columns) == 0);
  CHECK(count == 12);
  CHECK(rows == 12 && columns == 1);
  CHECK(lastUpdate == 7);
  CHECK(values[0] == 0.0 && values[4] == 6.0);
  CHECK(strcmp(description, "Q\t1990Q1\t1992Q4") == 0);
  CHECK(descriptionLength == (int)strlen("Q\t1990Q1\t1992Q4"));
  CHECK(attributesLength > (int)sizeof attributes);
  CHECK(memcmp(attributes, "[Uni", 4) == 0);
  /* Capacity 0: nothing written, the full length reported. */
  attributes[0] = 'Z';
  CHECK(get_series_info_by_name(handle, "gdp", NULL, attributes, 0, &attributesLength, NULL, 0, NULL, &count,
                                &representation, &width) == 0);
  CHECK(attributes[0] == 'Z');
  CHECK(attributesLength > 4);
  CHECK(count == 12 && representation == 1 && width == -1);
  CHECK(read_series_by_name(handle, "absent", NULL, NULL, 0, NULL, NULL, 0, NULL, values, 5, &count) == 1);
  CHECK(get_errno() == 501);
  clear_error();
}

static void checkSelection(int handle) {
  char line[64];
  int length = 0;
  int found = -1;
  int pages = -1;
  CHECK(select_record_by_search(handle, "name", "name matches g*", "name") == 0);
  CHECK(read_record(handle, &found, line, (int)sizeof line, &length, "\t") == 0);
  CHECK(found != 0);
  CHECK(length == 3 && strcmp(line, "gdp") == 0);
  CHECK(read_record(handle, &found, line, (int)sizeof line, &length, "\t") == 0);
  CHECK(found == 0);
  CHECK(read_record(handle, &found, line, (int)sizeof line, &length, "\t") == 0);
  CHECK(found == 0);
  CHECK(get_page_count(handle, NULL) == 0);
  CHECK(get_page_count(handle, &pages) == 0 && pages == 1);
}

static void checkReopenAndSelect(const char* path) {
  int handle = -1;
  int again = -1;
  /* Pinned: the close leaves the entry dormant and the next open gets it back. */
  CHECK(pin_database(-1, 1) == 0);
  handle = open_database(path, 0, 3000, "", "");
  CHECK(handle >= 0);
  CHECK(close_database(handle) == 0);
  CHECK(get_page_count(handle, NULL) == 1);
  CHECK(get_errno() == 701);
  clear_error();
  again = open_database(path, 0, 3000, "", "");
  CHECK(again == handle);
  readBlobAndSeries(again);
  checkSelection(again);
  CHECK(close_database(again) == 0);
  /* Unpinning closes every dormant database. */
  CHECK(pin_database(-1, 0) == 0);
  CHECK(pin_database(again, 1) == 1);
  CHECK(get_errno() == 701);
  clear_error();
}

static void checkRenameAndCopy(const char* path) {
  char renamed[128];
  char copied[128];
  char line[32];
  int handle = -1;
  int length = 0;
  pathOf("renamed", renamed, sizeof renamed);
  pathOf("copied", copied, sizeof copied);
  CHECK(rename_database(path, "", "", renamed) == 0);
  CHECK(open_database(path, 0, 0, "", "") == -1);
  CHECK(get_errno() != 0);
  clear_error();
  CHECK(copy_database(renamed, "", "", copied) == 0);
  handle = open_database(copied, 0, 0, "", "");
  CHECK(handle >= 0);
  CHECK(get_record_info_by_name(handle, line, (int)sizeof line, &length, ";", "gdp") == 0);
  CHECK(close_database(handle) == 0);
  CHECK(remove_database(copied, "", "") == 0);
  CHECK(open_database(copied, 0, 0, "", "") == -1);
  clear_error();
}

/* A name proposed for the native format: digits get a prefix, and a buffer
 * too small for it gets what fits and the full length. */
static void checkProposedName(void) {
  char name[8];
  int length = 0;
  unsigned char changed = 0;
  CHECK(propose_name(1, "2024 sales", 1, NULL, name, sizeof name, &length, &changed) == 0);
  CHECK(length == 11);
  CHECK(memcmp(name, "_2024_sa", 8) == 0);
  CHECK(changed == 1);
}

static void checkTableFull(void) {
  char path[128];
  char name[16];
  int handles[12];
  int extra = -1;
  int i = 0;
  for (i = 0; i < 12; ++i) {
    snprintf(name, sizeof name, "many%d", i);
    CHECK(create_database(&handles[i], pathOf(name, path, sizeof path)) == 0);
  }
  CHECK(create_database(&extra, pathOf("thirteenth", path, sizeof path)) == 1);
  CHECK(extra == -1);
  CHECK(get_errno() == 700);
  clear_error();
  /* One close frees the index for the next open. */
  CHECK(close_database(handles[4]) == 0);
  CHECK(create_database(&extra, pathOf("thirteenth", path, sizeof path)) == 0);
  CHECK(extra == handles[4]);
  /* Clean-up closes all of them; afterwards opens wait for initialisation. */
  CHECK(tx_dbase_cleanup() == 0);
  CHECK(close_database(extra) == 1);
  CHECK(get_errno() == 701);
  clear_error();
  CHECK(create_database(&extra, pathOf("late", path, sizeof path)) == 1);
  CHECK(get_errno() == 702);
  clear_error();
}

int main(void) {
  char path[128];
  char command[160];
  strcpy(folder, "/tmp/tx_dbase_database_XXXXXX");
  if (mkdtemp(folder) == NULL) return 2;
  set_status_message_handler(quietHandler);
  set_warning_message_handler(quietHandler);
  checkOpenBeforeInitialisation();
  CHECK(tx_dbase_initialise_ex2(NULL, NULL) == 0);
  pathOf("road", path, sizeof path);
  writeBlobAndSeries(path);
  checkReopenAndSelect(path);
  checkRenameAndCopy(path);
  checkProposedName();
  checkTableFull();
  snprintf(command, sizeof command, "rm -rf '%s'", folder);
  if (system(command) != 0) ++failures;
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}
