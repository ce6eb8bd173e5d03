/* Text and binary files through the dataset library's exports, as a C host
 * reads and writes them: comma, semicolon, tab and blank-aligned text with
 * the column types, heading names and missing values the library finds,
 * fixed binary records, and files written and read back. The values are
 * compared with references that Python's csv and struct modules read from
 * the same files (data/text/make_text_fixtures.py).
 *
 * Usage: text_files_c_test DATA_FOLDER WORK_FOLDER */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dataset/api/dataset_exports.h"

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    char text[300] = {0};
    int length = 0;
    DsGetErrMsg(text, (int)sizeof text, &length);
    fprintf(stderr, "failed: %s (last error %d '%s')\n", what, DsGetErrno(), text);
    ++failures;
  }
}

#define MOST_ROWS 16
#define MOST_COLUMNS 8
#define CELL 64

typedef struct Table {
  int columns;
  int rows;
  char names[MOST_COLUMNS][CELL];
  char cells[MOST_ROWS][MOST_COLUMNS][CELL];
} Table;

/* A reference file: a tab-separated heading line of names, then rows. */
static int readReference(const char* path, Table* t) {
  FILE* f = fopen(path, "rb");
  char line[1024];
  memset(t, 0, sizeof *t);
  if (f == NULL) return 0;
  while (fgets(line, (int)sizeof line, f) != NULL && t->rows < MOST_ROWS) {
    char* saved = NULL;
    char* item;
    int c = 0;
    const int heading = t->columns == 0;
    line[strcspn(line, "\r\n")] = '\0';
    for (item = strtok_r(line, "\t", &saved); item != NULL && c < MOST_COLUMNS;
         item = strtok_r(NULL, "\t", &saved), ++c)
      snprintf(heading ? t->names[c] : t->cells[t->rows][c], CELL, "%s", item);
    if (heading) {
      t->columns = c;
    } else {
      ++t->rows;
    }
  }
  fclose(f);
  return 1;
}

/* Reads every row of the open table into `t`: numbers as doubles written
 * with %.17g, texts as they are, missing values as "~". `typeClasses`
 * gets one digit per column (1 text, 2 number, 3 date). */
static void readTable(Dataset* d, Table* t, char* typeClasses) {
  int count = 0, more = 0, i;
  DsVarRecord records[MOST_COLUMNS];
  memset(t, 0, sizeof *t);
  check(DsGetVarCount(d, &count) == 0 && count > 0 && count <= MOST_COLUMNS, "the columns");
  if (count <= 0 || count > MOST_COLUMNS) return;
  t->columns = count;
  for (i = 0; i < count; ++i) {
    char label[CELL], table[CELL];
    int typeClass = 0, width = 0;
    check(DsGetVar(d, i, t->names[i], CELL, label, CELL, table, CELL, &records[i]) == 0, "a column");
    DsDecodeVarFormat(&typeClass, &width, &records[i]);
    typeClasses[i] = (char)('0' + typeClass);
  }
  typeClasses[count] = '\0';
  while (t->rows < MOST_ROWS && DsReadRow(d, &more) == 0 && more) {
    for (i = 0; i < count; ++i) {
      DsVarRecord request;
      int result = 0, state = 0;
      char* out = t->cells[t->rows][i];
      memset(&request, 0, sizeof request);
      if (typeClasses[i] == '2') {
        double x = 0;
        request.type = 20;
        request.width = 8;
        check(DsReadElem(d, &result, i, &request, &x, &state) == 0, "a number");
        /* A NaN read from a binary field is the missing value. */
        if (state == 0 && !isnan(x)) {
          snprintf(out, CELL, "%.17g", x);
        } else {
          snprintf(out, CELL, "~");
        }
      } else {
        char text[CELL] = {0};
        request.type = 2;
        request.width = CELL - 1;
        check(DsReadElem(d, &result, i, &request, text, &state) == 0, "a text");
        snprintf(out, CELL, "%s", state == 0 && text[0] != '\0' ? text : "~");
      }
    }
    ++t->rows;
  }
}

/* The table read equals the reference: the same names, texts byte for
 * byte, numbers equal to the reference's decimal text read by strtod. */
static void compareTables(const Table* got, const Table* want, const char* what) {
  int r, c;
  char message[200];
  snprintf(message, sizeof message, "%s: shape %dx%d, reference %dx%d", what, got->rows, got->columns, want->rows,
           want->columns);
  check(got->rows == want->rows && got->columns == want->columns, message);
  if (got->rows != want->rows || got->columns != want->columns) return;
  for (c = 0; c < got->columns; ++c) {
    snprintf(message, sizeof message, "%s: column %d named '%s', reference '%s'", what, c, got->names[c],
             want->names[c]);
    check(strcmp(got->names[c], want->names[c]) == 0, message);
  }
  for (r = 0; r < got->rows; ++r) {
    for (c = 0; c < got->columns; ++c) {
      const char* a = got->cells[r][c];
      const char* b = want->cells[r][c];
      char* end = NULL;
      const double x = strtod(b, &end);
      int same = strcmp(a, b) == 0;
      if (!same && end != b && *end == '\0') same = strtod(a, NULL) == x;
      snprintf(message, sizeof message, "%s: row %d column %d is '%s', reference '%s'", what, r, c, a, b);
      check(same, message);
    }
  }
}

static void readAndCompare(const char* data, const char* file, const char* options, const char* reference,
                           const char* classes, int formatId) {
  char path[1200], refPath[1200], got[MOST_COLUMNS + 1];
  Dataset* d = NULL;
  Table table, want;
  snprintf(path, sizeof path, "%s/%s", data, file);
  snprintf(refPath, sizeof refPath, "%s/%s", data, reference);
  check(readReference(refPath, &want), refPath);
  check(DsOpenDataset(&d, formatId, path, DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "", "", 0, 0, 0) == 0,
        path);
  if (d == NULL) return;
  check(DsOpenTable(d, options, 0, 0) == 0, options);
  readTable(d, &table, got);
  compareTables(&table, &want, file);
  if (strcmp(got, classes) != 0) {
    fprintf(stderr, "failed: %s: column kinds %s, expected %s\n", file, got, classes);
    ++failures;
  }
  DsCloseTable(d);
  DsCloseDataset(d);
}

static void testReading(const char* data) {
  char path[1200], info[400];
  int value = 0;
  Dataset* d = NULL;
  readAndCompare(data, "quarterly.csv", "", "quarterly.expected.tsv", "2221", 113);
  readAndCompare(data, "quarterly_semicolon.txt", "delim=;", "quarterly.expected.tsv", "2221", 113);
  readAndCompare(data, "quarterly.tab", "", "quarterly.expected.tsv", "2221", 113);
  readAndCompare(data, "quarterly_aligned.txt", "fieldtype=fixed, colhead=1", "quarterly_aligned.expected.tsv",
                 "2221", 113);
  readAndCompare(data, "quarterly.bin", "ftype=binary, format=(I4,F8)", "quarterly_bin.expected.tsv", "22", 114);

  /* What the open table was read with, the heading and missing-value text
   * found included. */
  snprintf(path, sizeof path, "%s/quarterly.csv", data);
  check(DsOpenDataset(&d, DS_FORMAT_DETECT, path, 0, 0, "", "", "", 0, 0, 0) == 0, "the csv again");
  if (d == NULL) return;
  check(DsOpenTable(d, "<data table>", 0, 0) == 0, "the data table by its name");
  check(DsGetOpenTableInfo(d, info, (int)sizeof info, &value) == 0 && value == -1, "the open table's options");
  check(strcmp(info, "ftype=ascii, rectype=crlf, skip=0, fieldtype=delimited, delim=comma, format=4W, "
                     "colhead=1") == 0,
        info);
  check(DsOpenTable(d, "", 0, 0) == 1 && DsGetErrno() == DS_ERROR_TABLE_OPEN, "a second table");
  DsCloseDataset(d);
}

static void setColumn(Dataset* d, int i, const char* name, int type, int width) {
  DsVarRecord record;
  memset(&record, 0, sizeof record);
  record.type = type;
  record.width = width;
  check(DsSetVar(d, i, name, "", "", &record) == 0, name);
}

/* Writes the rows of `want` (id and gdp) into a new dataset. */
static void writeTable(const char* path, int formatId, const char* options, const Table* want) {
  Dataset* d = NULL;
  int r;
  check(DsOpenDataset(&d, formatId, path, DS_DISPOSITION_CREATE_OR_EMPTY, DS_ACCESS_READ_WRITE, "", "", "", 0, 0,
                      0) == 0,
        path);
  if (d == NULL) return;
  check(DsOpenTable(d, options, 0, 1) == 0 && DsSetVarCount(d, 2) == 0, "a table to write");
  setColumn(d, 0, "id", 11, 4);
  setColumn(d, 1, "gdp", 20, 8);
  check(DsCommitHeader(d) == 0, "the header committed");
  for (r = 0; r < want->rows; ++r) {
    DsVarRecord given;
    int result = 0;
    int32_t id = atoi(want->cells[r][0]);
    const int missing = strcmp(want->cells[r][1], "~") == 0;
    double gdp = missing ? 0 : strtod(want->cells[r][1], NULL);
    memset(&given, 0, sizeof given);
    given.type = 11;
    given.width = 4;
    check(DsWriteElem(d, &result, 0, &given, &id, 0) == 0, "an id");
    given.type = 20;
    given.width = 8;
    check(DsWriteElem(d, &result, 1, &given, &gdp, missing ? 9 : 0) == 0, "a gdp");
    check(DsWriteRow(d) == 0, "a row");
  }
  check(DsCloseDataset(d) == 0, "the written file put in place");
}

static long fileBytes(const char* path, unsigned char* out, long capacity) {
  FILE* f = fopen(path, "rb");
  long n;
  if (f == NULL) return -1;
  n = (long)fread(out, 1, (size_t)capacity, f);
  fclose(f);
  return n;
}

static void testWriting(const char* data, const char* work) {
  char path[1200], refPath[1200], classes[MOST_COLUMNS + 1];
  unsigned char written[512], committed[512], swapped[512];
  Table want, got;
  Dataset* d = NULL;
  long n, m, i;

  /* A text file with a heading line of the names, read back. */
  snprintf(refPath, sizeof refPath, "%s/quarterly_bin.expected.tsv", data);
  check(readReference(refPath, &want), refPath);
  snprintf(want.names[0], CELL, "id");
  snprintf(want.names[1], CELL, "gdp");
  snprintf(path, sizeof path, "%s/written.csv", work);
  writeTable(path, 113, "delim=comma", &want);
  check(DsOpenDataset(&d, 113, path, 0, 0, "", "", "", 0, 0, 0) == 0 && DsOpenTable(d, "", 0, 0) == 0,
        "the written text file");
  if (d != NULL) {
    readTable(d, &got, classes);
    compareTables(&got, &want, "written.csv");
    DsCloseDataset(d);
  }

  /* Binary files in both byte orders: the little-endian one holds the
   * committed file's bytes, the big-endian one each field reversed. */
  snprintf(want.names[0], CELL, "Series01");
  snprintf(want.names[1], CELL, "Series02");
  snprintf(path, sizeof path, "%s/written_little.bin", work);
  writeTable(path, 114, "format=(I4,F8)", &want);
  snprintf(refPath, sizeof refPath, "%s/quarterly.bin", data);
  n = fileBytes(path, written, (long)sizeof written);
  m = fileBytes(refPath, committed, (long)sizeof committed);
  /* NaN's bytes are the writer's own: the records of missing values are
   * compared by reading them back. */
  check(n == 60 && n == m, "little-endian records of the committed file's length");
  for (i = 0; i + 12 <= n && i + 12 <= m; i += 12) {
    if (strcmp(want.cells[i / 12][1], "~") == 0) continue;
    check(memcmp(written + i, committed + i, 12) == 0, "a little-endian record as struct packs it");
  }
  snprintf(path, sizeof path, "%s/written_big.bin", work);
  writeTable(path, 114, "endian=big, format=(I4,F8)", &want);
  n = fileBytes(path, written, (long)sizeof written);
  for (i = 0; i + 12 <= m; i += 12) {
    int k;
    for (k = 0; k < 4; ++k) swapped[i + k] = committed[i + 3 - k];
    for (k = 0; k < 8; ++k) swapped[i + 4 + k] = committed[i + 11 - k];
  }
  check(n == m, "big-endian records of the same length");
  for (i = 0; i + 12 <= n && i + 12 <= m; i += 12) {
    if (strcmp(want.cells[i / 12][1], "~") == 0) continue;
    check(memcmp(written + i, swapped + i, 12) == 0, "a big-endian record");
  }
  check(DsOpenDataset(&d, 114, path, 0, 0, "", "", "", 0, 0, 0) == 0 &&
            DsOpenTable(d, "ftype=binary, endian=big, format=(I4,F8)", 0, 0) == 0,
        "the big-endian file");
  if (d != NULL) {
    readTable(d, &got, classes);
    compareTables(&got, &want, "written_big.bin");
    DsCloseDataset(d);
  }

  /* A misfit between a variable and its field is refused at the header. */
  snprintf(path, sizeof path, "%s/misfit.txt", work);
  check(DsOpenDataset(&d, 113, path, DS_DISPOSITION_CREATE_OR_EMPTY, DS_ACCESS_READ_WRITE, "", "", "", 0, 0, 0) ==
            0,
        "a text file to write");
  if (d != NULL) {
    char message[300] = {0};
    check(DsOpenTable(d, "format=(A10)", 0, 1) == 0 && DsSetVarCount(d, 1) == 0, "one column");
    setColumn(d, 0, "gdp", 20, 8);
    check(DsCommitHeader(d) == 1 && DsGetErrno() == 1926, "a number in a text field");
    DsGetErrMsg(message, (int)sizeof message, NULL);
    check(strcmp(message, "data type of 'gdp' is inconsistent with the specified field format") == 0, message);
    DsCloseDataset(d);
  }
  check(fileBytes(path, written, 4) == -1, "no file left by a table never written");
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: text_files_c_test DATA_FOLDER WORK_FOLDER\n");
    return 2;
  }
  testReading(argv[1]);
  testWriting(argv[1], argv[2]);
  if (failures > 0) {
    fprintf(stderr, "%d failed\n", failures);
    return 1;
  }
  printf("all passed\n");
  return 0;
}
