/* A host that serves its own pages and objects as a database through the
 * option callback, seen from C: the requests it receives, a larger buffer
 * asked for once, pages, identifier series, a search and reads through the
 * exports, and a failed "DATAATTR" answered with an error instead of a
 * record. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/tests/tx_dbase_c_check.h"

#define MAX_LOG 64

struct answer {
  const char* request;
  int result;
  const void* bytes;
  int length;
};

static char requests[MAX_LOG][200];
static int capacities[MAX_LOG];
static int requestCount = 0;
static int grownOnce = 0;

static const char* const series = "[Type] series\t[Freq] A\t[Start] 2000\t[End] 2002\t[Obs] 3\t";
static const char* const symmetric = "[Type] sym\t[Obs] 9\t";
static int seriesSizes[4] = {2, 0, 3, 1};
static int symmetricSizes[4] = {2, 0, 3, 3};
static double seriesValues[3];
static double symmetricValues[6] = {1, 2, 3, 5, 6, 9};

static const struct answer* findAnswer(const char* request) {
  static struct answer answers[16];
  static int filled = 0;
  int i;
  if (!filled) {
    const struct answer table[] = {
        {"PAGESPEC \"my book\"", 0, "BOOK::Annual", -1},
        {"PAGES BOOK::*", 0, "Annual \"Two words\" BOOK::Quarterly", -1},
        {"PAGEIDS BOOK::Annual", 0, "obs @DATE(dateid) region", -1},
        {"PAGES BOOK::Annual", 0, "Annual", -1},
        {"NAMES Annual\\*", 0, "GDP S BAD", -1},
        {"ATTR BOOK::Annual\\GDP", 0, series, -1},
        {"ATTR BOOK::Annual\\S", 0, symmetric, -1},
        {"ATTR BOOK::Annual\\BAD", 0, series, -1},
        {"DATAATTR BOOK::Annual\\GDP", 0, seriesSizes, 16},
        {"DATA BOOK::Annual\\GDP", 0, seriesValues, 24},
        {"DATAATTR BOOK::Annual\\S", 0, symmetricSizes, 16},
        {"DATA BOOK::Annual\\S", 0, symmetricValues, 48},
        {"DATAATTR BOOK::Annual\\BAD", 1, seriesSizes, 16},
        {"DATA BOOK::Annual\\BAD", 0, seriesValues, 24},
    };
    memcpy(answers, table, sizeof table);
    filled = (int)(sizeof table / sizeof table[0]);
  }
  for (i = 0; i < filled; ++i)
    if (strcmp(answers[i].request, request) == 0) return &answers[i];
  return NULL;
}

static int isCallbackRequest(const char* request) {
  static const char* const words[] = {"PAGESPEC ", "PAGES ", "NAMES ",  "ATTR ",
                                      "DATAATTR ", "DATA ",  "PAGEIDS "};
  size_t i;
  for (i = 0; i < sizeof words / sizeof words[0]; ++i)
    if (strncmp(request, words[i], strlen(words[i])) == 0) return 1;
  return 0;
}

static int host(char* buffer, int capacity, const char* request) {
  const struct answer* a;
  int length;
  if (!isCallbackRequest(request)) return 0; /* the library's own option requests */
  if (requestCount < MAX_LOG) {
    snprintf(requests[requestCount], sizeof requests[0], "%s", request);
    capacities[requestCount] = capacity;
  }
  ++requestCount;
  a = findAnswer(request);
  if (a == NULL) return 1;
  length = a->length >= 0 ? a->length : (int)strlen((const char*)a->bytes) + 1;
  if (a->length < 0 && length > capacity + 1) {
    if (grownOnce) return 1;
    grownOnce = 1;
    return -(length - 1);
  }
  if (length > capacity) length = capacity;
  memcpy(buffer, a->bytes, (size_t)length);
  return a->result;
}

static int logged(const char* request) {
  int i;
  for (i = 0; i < requestCount && i < MAX_LOG; ++i)
    if (strcmp(requests[i], request) == 0) return i;
  return -1;
}

int main(void) {
  int handle = -1;
  char buffer[512];
  int length = 0;
  int active = -1;
  int found = 0;
  int lastUpdate = 0;
  int count = 0;
  int rows = 0;
  int columns = 0;
  double values[8];
  char names[256] = "";
  int i;

  seriesValues[0] = 1.5;
  seriesValues[1] = HUGE_VAL;
  seriesValues[2] = 3.5;

  tx_dbase_initialise();
  set_status_message_handler(quietHandler);
  set_warning_message_handler(quietHandler);
  set_option_callback(host);

  /* Writing is refused before the host hears anything. */
  CHECK(open_database_ex(&handle, 27, "<my book>", 0, 1, 0, "", "", "") == 1);
  CHECK(get_errno() == 1504);
  CHECK(requestCount == 0);

  /* The name goes without its brackets and in quotes; the host's long page
   * list makes it ask for a bigger buffer once. */
  CHECK(open_database_ex(&handle, 27, "<my book>", 0, 0, 0, "", "", "") == 0);
  CHECK(logged("PAGESPEC \"my book\"") == 0);
  CHECK(capacities[0] == 1000);

  CHECK(get_page_list(handle, buffer, sizeof buffer, &length, &active) == 0);
  CHECK(strcmp(buffer, "Annual,Two words,Quarterly") == 0);
  CHECK(active == 0);

  CHECK(get_id_series(handle, buffer, sizeof buffer, &length, &active) == 0);
  CHECK(strcmp(buffer, "obs,dateid,region") == 0);
  CHECK(active == 1);

  /* Every object of the default page, found by a search. */
  CHECK(select_record_by_search(handle, "name", "name matches *", "") == 0);
  for (i = 0; i < 8; ++i) {
    CHECK(read_record(handle, &found, buffer, sizeof buffer, &length, ";") == 0);
    if (!found) break;
    strcat(names, buffer);
    strcat(names, "|");
  }
  CHECK(strcmp(names, "GDP|S|BAD|") == 0);

  /* A plain name is completed to database::page\name; an infinity comes
   * back as a missing value. */
  CHECK(read_series_by_name_ex(handle, "GDP", &lastUpdate, NULL, 0, &length, NULL, 0, &length, values, 8,
                               &count, &rows, &columns) == 0);
  CHECK(logged("ATTR BOOK::Annual\\GDP") >= 0);
  CHECK(count == 3);
  CHECK(values[0] == 1.5 && values[2] == 3.5);
  CHECK(!isinf(values[1]));

  /* A symmetric 3 x 3 matrix reads one triangle: 6 values of 48 bytes. */
  CHECK(read_series_by_name_ex(handle, "S", &lastUpdate, NULL, 0, &length, NULL, 0, &length, values, 8,
                               &count, &rows, &columns) == 0);
  CHECK(count == 6);
  CHECK(values[5] == 9);
  i = logged("DATA BOOK::Annual\\S");
  CHECK(i >= 0 && capacities[i] == 48);

  /* A failed DATAATTR is an error, and no DATA request follows it. */
  CHECK(read_series_by_name_ex(handle, "BAD", &lastUpdate, NULL, 0, &length, NULL, 0, &length, values, 8,
                               &count, &rows, &columns) == 1);
  CHECK(get_errno() == 507);
  CHECK(logged("DATA BOOK::Annual\\BAD") < 0);

  CHECK(close_database(handle) == 0);
  tx_dbase_cleanup();
  if (failures != 0) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
