/* The dataset library's exports as a C host uses them: a delimited text file
 * is one table named by the file; failures answer 1 and leave their code and
 * message as the process's last error until it is cleared. */
#include <stdio.h>
#include <string.h>

#include "dataset/api/dataset_exports.h"

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* The last error's code and whole message are the ones expected. */
static void checkError(int code, const char* message, const char* what) {
  char text[300];
  int length = -1;
  memset(text, 0, sizeof text);
  DsGetErrMsg(text, (int)sizeof text, &length);
  if (DsGetErrno() != code || strcmp(text, message) != 0 || length != (int)strlen(message)) {
    fprintf(stderr, "failed: %s (got %d '%s')\n", what, DsGetErrno(), text);
    ++failures;
  }
}

static int openRead(Dataset** out, const char* name) {
  return DsOpenDataset(out, DS_FORMAT_DETECT, name, DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "", "", 10,
                       30, 0);
}

int main(int argc, char** argv) {
  char path[1024], quoted[1100], missing[1024], other[1024], expected[1400], longName[1024];
  const char* folder = argc > 1 ? argv[1] : ".";
  snprintf(path, sizeof path, "%s/sales 2024.csv", folder);
  snprintf(quoted, sizeof quoted, "  \"%s\" ", path);
  snprintf(missing, sizeof missing, "%s/no such file.csv", folder);
  snprintf(other, sizeof other, "%s/picture.png", folder);
  FILE* f = fopen(path, "wb");
  if (f == NULL) return 2;
  fputs("a,b\n1,2\n", f);
  fclose(f);
  DsClearError();

  /* Reading: one data table named by the file, its name cut to the buffer
   * without a NUL when there is no room for one. */
  Dataset* dataset = NULL;
  check(openRead(&dataset, quoted) == 0 && dataset != NULL, "open a quoted name");
  int count = -1;
  check(DsGetTableCount(dataset, &count) == 0 && count == 1, "one table");
  char name[64], desc[8];
  int kind = -1;
  memset(desc, 'x', sizeof desc);
  check(DsGetTableInfo(dataset, name, (int)sizeof name, desc, (int)sizeof desc, &kind, 0) == 0, "table info");
  check(strcmp(name, "sales 2024") == 0 && desc[0] == '\0' && kind == DS_TABLE_DATA,
        "name, description, kind");
  memset(name, 'x', sizeof name);
  check(DsGetTableInfo(dataset, name, 5, desc, (int)sizeof desc, &kind, 0) == 0, "a short name buffer");
  check(memcmp(name, "sales", 5) == 0 && name[5] == 'x', "the name cut, no NUL past the capacity");
  check(DsGetErrno() == 0, "success records no error");
  check(DsGetTableInfo(dataset, name, (int)sizeof name, desc, (int)sizeof desc, &kind, 1) == 1, "no table 1");
  checkError(DS_ERROR_NO_SUCH_TABLE, "table '1' does not exist", "the missing table's error");
  check(DsGetTableCount(dataset, &count) == 0 && DsGetErrno() == DS_ERROR_NO_SUCH_TABLE,
        "a success leaves the last error");
  check(DsClearError() == 0 && DsGetErrno() == 0, "cleared");
  checkError(0, "", "the cleared message");
  check(DsCloseDataset(dataset) == 0, "close");
  check(DsCloseDataset(NULL) == 0 && DsGetErrno() == 0, "closing nothing changes nothing");

  /* A null handle. */
  check(DsGetTableCount(NULL, &count) == 1, "count on a null handle");
  checkError(DS_ERROR_INVALID_HANDLE, "invalid database handle", "the null handle's error");
  check(DsGetTableInfo(NULL, name, 64, desc, 8, &kind, 0) == 1, "table info on a null handle");

  /* The copy rule of the message: 10 of 23 characters, no NUL, full length. */
  char small[16];
  int length = -1;
  memset(small, 'x', sizeof small);
  DsGetErrMsg(small, 10, &length);
  check(memcmp(small, "invalid da", 10) == 0 && small[10] == 'x' && length == 23, "a message cut to 10");

  /* Files that cannot be read leave the out pointer null. */
  dataset = (Dataset*)&count;
  check(openRead(&dataset, missing) == 1 && dataset == NULL, "a missing file");
  snprintf(expected, sizeof expected, "file '%s' does not exist", missing);
  checkError(DS_ERROR_NO_SUCH_FILE, expected, "the missing file's error");
  check(openRead(&dataset, other) == 1 && dataset == NULL, "a format that is not read");
  snprintf(expected, sizeof expected, "file '%s' does not match expected format", other);
  checkError(DS_ERROR_FORMAT_MISMATCH, expected, "the unknown format's error");
  check(DsOpenDataset(&dataset, DS_FORMAT_TEXT, path, DS_DISPOSITION_OPEN, DS_ACCESS_READ_WRITE, "", "", "",
                      0, 0, 0) == 1 &&
            dataset == NULL,
        "write access");
  checkError(DS_ERROR_NO_WRITE_ACCESS,
             "write access not supported for Text file(*.txt, *.csv, *.prn, *.dat)  format datasets",
             "the write access error");
  check(DsOpenDataset(&dataset, 119, path, 0, 0, NULL, NULL, NULL, 0, 0, 0) == 1 &&
            DsGetErrno() == DS_ERROR_FORMAT_MISMATCH,
        "a format id without a format");
  check(DsOpenDataset(NULL, DS_FORMAT_DETECT, path, 0, 0, "", "", "", 10, 30, 0) == 1 &&
            DsGetErrno() == DS_ERROR_INVALID_HANDLE,
        "no place for the handle");
  check(openRead(&dataset, NULL) == 1 && DsGetErrno() == DS_ERROR_ILLEGAL_NAME, "no name");

  /* A name too long for a file name; its message, longer than 255
   * characters, keeps its first 255. */
  memset(longName, 'n', 400);
  strcpy(longName + 400, ".csv");
  check(openRead(&dataset, longName) == 1 && DsGetErrno() == DS_ERROR_ILLEGAL_NAME, "a name too long");
  char big[300];
  length = -1;
  DsGetErrMsg(big, (int)sizeof big, &length);
  check(length == DS_ERROR_MESSAGE_LIMIT && strncmp(big, "'nnnn", 5) == 0 && big[255] == '\0',
        "the message cut to 255");

  remove(path);
  if (failures == 0) printf("1 passed, 0 failed\n");
  return failures == 0 ? 0 : 1;
}
