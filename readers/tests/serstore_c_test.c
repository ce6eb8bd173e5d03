/* SerstoreBin and SerstoreData as a C host sees them: a file made through
 * SerstoreBin's exports with a numeric series of each type, a text series
 * and a text scalar, then listed and read through SerstoreData; a truncated
 * and a damaged copy of the file give failure results. Run with a directory
 * for the files as the only argument. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "readers/serstore/serstore_bin.h"
#include "readers/serstoredata/serstore_data.h"

static int failures = 0;

/* Evaluates the condition once, so calls with effects such as fdbSave() can stand inside it. A
   failure is printed and counted but does not stop the run; main() turns the count into the exit
   code. */
#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

/* The lowest finite float, written as a double: it passes through float and double series
   unchanged and can be compared with ==. */
static const double kMissing = -3.4028234663852886e38;

static char path[1024];
static char truncatedPath[1024];
static char damagedPath[1024];

/* The series and the record made from it are separate objects, and both are still the caller's to
   delete after fdbObjSet(). The delete functions take the pointer's address and set it to NULL. */
static void storeNumeric(SerstoreDb* db, const char* name, short type, const char* title) {
  SerstoreNumSeries* series = numSeriesCreate(name, type, 4);
  SerstoreObject* record;
  CHECK(series != NULL);
  numSeriesSetTitle(series, title);
  numSeriesSetSource(series, "Office");
  /* 0.1 has no exact binary form, so it shows whether a series was kept as float or double; 2.5 is
     exact in both. */
  numSeriesSetValue(series, 3, 0.1);
  numSeriesSetValue(series, 6, 2.5); /* periods 4 and 5 are missing */
  record = numSeriesToObject(series);
  CHECK(fdbObjSet(db, record) == 0);
  fdbObjectDelete(&record);
  CHECK(record == NULL);
  numSeriesDelete(&series);
  CHECK(series == NULL);
}

static void makeFile(void) {
  SerstoreDb* db = fdbCreateDb();
  SerstoreStrSeries* texts;
  SerstoreStrScalar* scalar;
  SerstoreObject* record;
  CHECK(db != NULL);
  /* Mode 1 would open a file left by an earlier run, and its old objects could upset the counts.
     If there is no such file, remove() fails and that does not matter. */
  remove(path);
  CHECK(fdbOpen(db, path, 1) == 0);
  storeNumeric(db, "gdp_f", 1, "Gross domestic product");
  storeNumeric(db, "gdp_d", 2, "Gross domestic product, doubles");
  storeNumeric(db, "emp", 2, "Total Employment");

  texts = strSeriesCreate("labels", 1);
  strSeriesSetTitle(texts, "employment labels");
  strSeriesSetValue(texts, 1, "first");
  strSeriesSetValue(texts, 2, "second");
  record = strSeriesToObject(texts);
  CHECK(fdbObjSet(db, record) == 0);
  fdbObjectDelete(&record);
  strSeriesDelete(&texts);

  scalar = strScalarCreate("note");
  strScalarSetValue(scalar, "hello");
  record = strScalarToObject(scalar);
  CHECK(fdbObjSet(db, record) == 0);
  fdbObjectDelete(&record);
  strScalarDelete(&scalar);

  /* Looked up in upper case though stored as "gdp_f", and before the save: a pending change is
     already visible. */
  CHECK(fdbObjExists(db, "GDP_F") == 1);
  CHECK(fdbSave(db) == 0);
  CHECK(fdbClose(db) == 0);
  fdbDelDb(&db);
  CHECK(db == NULL);
}

static void checkBinExports(void) {
  SerstoreDb* db = fdbCreateDb();
  SerstoreObject* record;
  SerstoreNumSeries* series;
  double* range;
  unsigned char* block;
  int size = 0;
  void* search;
  const char* name;
  int count = 0;

  CHECK(fdbOpen(db, path, 0) == 0);
  record = fdbObjGet(db, "Gdp_F");
  CHECK(record != NULL);
  if (record == NULL) return;
  CHECK(strcmp(fdbObjectGetMnem(record), "GDP_F") == 0);
  series = numSeriesFromObject(record);
  CHECK(numSeriesGetType(series) == 1);
  /* Type 1 keeps floats, so what comes back is 0.1 rounded to float, not the double 0.1. */
  CHECK(numSeriesGetValue(series, 3) == (double)0.1f);
  /* The array starts at the first period asked for: range[1] is period 4, a gap, and range[3] is
     period 6. */
  range = numSeriesGetRange(series, 3, 6);
  CHECK(range != NULL && range[1] == kMissing && range[3] == 2.5);
  fnFreeSeriesData(range);
  numSeriesDelete(&series);

  /* The record as one block: header, metadata, values. */
  block = fdbObjectToBinary(record, &size);
  CHECK(block != NULL && size > 32);
  CHECK(fdbObjectFromBinary(record, size - 1, block) == -1);
  CHECK(fdbObjectFromBinary(record, size, block) == 0);
  fnFreeSeriesData(block);
  fdbObjectDelete(&record);

  search = fdbObjSearchInit(db, "*");
  while ((name = fdbObjGetNextName(db, search)) != NULL) ++count;
  fdbObjSearchTerminate(db, &search);
  CHECK(search == NULL);
  CHECK(count == 5);
  CHECK(fdbObjSet(db, NULL) == -1);
  /* Here 0 means that nothing was removed, while fdbObjSet() and fdbSave() return 0 on success.
     checkLists() still finds EMP. */
  CHECK(fdbObjRemove(db, "EMP") == 0); /* read-only */
  CHECK(fdbClose(db) == 0);
  fdbDelDb(&db);

  /* Null handles answer failures. */
  CHECK(fdbOpen(NULL, path, 0) == -1);
  CHECK(numSeriesGetValue(NULL, 1) == kMissing);
  CHECK(strScalarGetValue(NULL) == NULL);
  /* Type 3 marks text, so no numeric series can be made with it. */
  CHECK(numSeriesCreate("x", 3, 1) == NULL);
}

static void checkMetaAndData(void) {
  SerstoreMeta* meta = fnGetMeta(path, "gdp_d");
  double values[8];
  int k;
  CHECK(meta != NULL);
  if (meta == NULL) return;
  CHECK(strcmp(meta->name, "GDP_D") == 0);
  CHECK(meta->objClass == 1 && meta->valueType == 2 && meta->frequency == 4);
  /* Gaps count as periods: 6 - 3 + 1 = 4. */
  CHECK(meta->firstPeriod == 3 && meta->lastPeriod == 6 && meta->numPeriods == 4);
  CHECK(meta->scale == 1 && meta->convMethod == 3);
  CHECK(strcmp(meta->title, "Gross domestic product, doubles") == 0);
  CHECK(strcmp(meta->source, "Office") == 0);
  CHECK(meta->next == NULL);

  /* 99 marks entries that were not written, which shows both that a refused call leaves the array
     alone and that a good one stops after four values. */
  for (k = 0; k < 8; ++k) values[k] = 99;
  CHECK(fnGetDataBounded(path, "gdp_d", values, 3) == -1);
  CHECK(values[0] == 99); /* nothing written */
  CHECK(fnGetDataBounded(path, "gdp_d", values, meta->numPeriods) == 0);
  CHECK(values[0] == 0.1 && values[1] == kMissing && values[2] == kMissing && values[3] == 2.5);
  CHECK(values[4] == 99);
  fnFreeMetaList(meta);

  /* fnGetData() is given no size, so the array must have room for the whole series: here 4 periods
     go into 8 entries. */
  CHECK(fnGetData(path, "GDP_F", values) == 0);
  CHECK(values[0] == (double)0.1f);
  CHECK(fnGetData(path, "labels", values) == -1);
  CHECK(fnGetDataBounded(path, "missing", values, 8) == -1);
  /* Text objects are no numeric series. */
  CHECK(fnGetMeta(path, "labels") == NULL);
  CHECK(fnGetMeta(path, "note") == NULL);
  CHECK(fnGetMeta(path, "missing") == NULL);
}

static void checkLists(void) {
  SerstoreMeta* list = fnGetMetaList(path, "*");
  SerstoreMeta* record;
  const char* order[] = {"EMP", "GDP_D", "GDP_F", "LABELS", "NOTE"};
  int k = 0;
  void* search;
  CHECK(list != NULL);
  for (record = list; record != NULL; record = record->next, ++k) {
    /* k < 5 is tested first, so an extra record fails the check without a read past the end of
       order. */
    CHECK(k < 5 && strcmp(record->name, order[k]) == 0);
  }
  CHECK(k == 5);
  /* Every match gives a record: the text series and the scalar too. */
  record = list->next->next->next;
  CHECK(record->objClass == 1 && record->valueType == 3 && record->numPeriods == 2);
  CHECK(record->next->objClass == 2 && record->next->valueType == 3 && record->next->frequency == 0 &&
        record->next->numPeriods == 0);
  fnFreeMetaList(list);
  CHECK(fnGetMetaList(path, "zz*") == NULL);

  search = fnInitMetaSearch(path, "gdp*");
  CHECK(search != NULL);
  k = 0;
  while ((record = fnGetNextMeta(search)) != NULL) {
    CHECK(strncmp(record->name, "GDP", 3) == 0);
    /* Each record a search returns is freed by the caller; the search handle is ended separately. */
    fnFreeMetaList(record);
    ++k;
  }
  CHECK(k == 2);
  fnEndMetaSearch(search);
  CHECK(fnGetNextMeta(NULL) == NULL);
  fnEndMetaSearch(NULL);
}

static char delivered[8][32];
static int deliveredCount = 0;
static int endCount = 0;
static char stopByte = 0;

/* A NULL record marks the end; any other is the callback's to free, so the name is copied out
   first. The count goes on past the eight names kept, so surplus records still show. */
static void collect(SerstoreMeta* record) {
  if (record == NULL) {
    ++endCount;
    return;
  }
  if (deliveredCount < 8) {
    strncpy(delivered[deliveredCount], record->name, 31);
    delivered[deliveredCount][31] = '\0';
  }
  ++deliveredCount;
  fnFreeMetaList(record);
}

static void resetCollect(void) {
  deliveredCount = 0;
  endCount = 0;
}

static void checkCallback(void) {
  /* No '.', '?' or '*': the titles that contain the text, in any case. */
  resetCollect();
  /* The text is in the titles "Total Employment" and "employment labels", not in the names. */
  fnGetMetaCallback(path, "employment", &stopByte, collect);
  CHECK(deliveredCount == 2 && endCount == 1);
  CHECK(strcmp(delivered[0], "EMP") == 0 && strcmp(delivered[1], "LABELS") == 0);

  resetCollect();
  fnGetMetaCallback(path, "GDP*", &stopByte, collect);
  CHECK(deliveredCount == 2 && endCount == 1);

  /* A stop byte already set: one record at most, then the end. */
  resetCollect();
  stopByte = 1;
  fnGetMetaCallback(path, "*", &stopByte, collect);
  CHECK(deliveredCount == 1 && endCount == 1);
  /* Cleared again because checkFailures() passes the same byte. */
  stopByte = 0;
}

/* A negative keep copies the whole file, otherwise at most keep bytes. Returns 1, or 0 if either
   file cannot be opened, after closing the one that was. */
static int copyFile(const char* from, const char* to, long keep, int damage) {
  FILE* in = fopen(from, "rb");
  FILE* out = fopen(to, "wb");
  long position = 0;
  int c;
  if (in == NULL || out == NULL) {
    if (in != NULL) fclose(in);
    if (out != NULL) fclose(out);
    return 0;
  }
  while ((c = fgetc(in)) != EOF && (keep < 0 || position < keep)) {
    /* Past the first block every byte is changed. */
    if (damage && position >= 512) c ^= 0x5A;
    fputc(c, out);
    ++position;
  }
  fclose(in);
  fclose(out);
  return 1;
}

static int calls = 0;
/* Counts a closing NULL as well, so 0 calls means that a file which cannot be opened does not even
   get the end call. */
static void countCalls(SerstoreMeta* record) {
  ++calls;
  fnFreeMetaList(record);
}

static void checkFailures(const char* file) {
  double values[8];
  SerstoreDb* db = fdbCreateDb();
  /* Any negative result will do, as the three files fail for different reasons. */
  CHECK(fdbOpen(db, file, 0) < 0);
  fdbDelDb(&db);
  CHECK(fnGetMeta(file, "GDP_D") == NULL);
  CHECK(fnGetData(file, "GDP_D", values) == -1);
  CHECK(fnGetDataBounded(file, "GDP_D", values, 8) == -1);
  CHECK(fnInitMetaSearch(file, "*") == NULL);
  CHECK(fnGetMetaList(file, "*") == NULL);
  calls = 0;
  fnGetMetaCallback(file, "*", &stopByte, countCalls);
  CHECK(calls == 0);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  snprintf(path, sizeof path, "%s/c_host.fdb", argv[1]);
  snprintf(truncatedPath, sizeof truncatedPath, "%s/c_host_truncated.fdb", argv[1]);
  snprintf(damagedPath, sizeof damagedPath, "%s/c_host_damaged.fdb", argv[1]);

  /* makeFile() has to run first: the checks after it read its file and leave it unchanged. */
  makeFile();
  checkBinExports();
  checkMetaAndData();
  checkLists();
  checkCallback();

  /* 300 bytes are less than one 512-byte block, so not even the header is whole. */
  CHECK(copyFile(path, truncatedPath, 300, 0));
  checkFailures(truncatedPath);
  /* The first block stays intact, so the failure has to come from what follows it. */
  CHECK(copyFile(path, damagedPath, -1, 1));
  checkFailures(damagedPath);
  checkFailures("/nonexistent/dir/none.fdb");

  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  return 0;
}
