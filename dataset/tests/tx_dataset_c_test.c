/* The dataset library's exports as a C host uses them: a delimited text file
 * is one table named by the file, and failures answer their error numbers. */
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

/* Answers 2 when the sample file cannot be written, 1 when a check failed and 0 otherwise. Without
   an argument the current folder is used. */
int main(int argc, char** argv) {
  char path[1024];
  char missing[1024];
  char other[1024];
  const char* folder = argc > 1 ? argv[1] : ".";
  snprintf(path, sizeof path, "%s/sales 2024.csv", folder);
  snprintf(missing, sizeof missing, "%s/no such file.csv", folder);
  snprintf(other, sizeof other, "%s/picture.png", folder);
  FILE* f = fopen(path, "wb");
  if (f == NULL) return 2;
  fputs("a,b\n1,2\n", f);
  fclose(f);

  DsDataset* dataset = NULL;
  check(DsOpenDataset(&dataset, DS_FORMAT_DETECT, path, DS_MODE_READ, "", "", "", 10, 30) == 0, "open");
  /* Starts from a value that is no count, so a call that leaves it alone cannot pass. */
  int count = -1;
  check(DsGetTableCount(dataset, &count) == 0 && count == 1, "one table");
  char name[8];
  int kind = -1;
  check(DsGetTableInfo(dataset, 0, name, sizeof name, &kind) == 0, "table info");
  /* Seven characters and the NUL fill the 8 bytes, so "sales 2024" ends after its first digit. */
  check(strcmp(name, "sales 2") == 0, "the name cut to its buffer");
  check(kind == DS_TABLE_DATA, "a data table");
  check(DsGetTableInfo(dataset, 1, name, sizeof name, &kind) == DS_ERROR_TABLE, "no second table");
  /* The code returned by the failed call can still be asked for afterwards. */
  check(DsGetErrno() == DS_ERROR_TABLE, "the error stays");
  check(DsCloseDataset(dataset) == 0, "close");

  dataset = NULL;
  check(DsOpenDataset(&dataset, DS_FORMAT_DETECT, missing, DS_MODE_READ, "", "", "", 10, 30) == DS_ERROR_OPEN,
        "a missing file");
  /* The pointer was null before the call, so this shows that a failed open stores no handle. */
  check(dataset == NULL, "nothing opened");
  check(DsOpenDataset(&dataset, DS_FORMAT_DETECT, other, DS_MODE_READ, NULL, NULL, NULL, 10, 30) ==
            DS_ERROR_FORMAT,
        "an unknown format");
  /* Here the handle's address itself is null, and that is reported although the file exists. */
  check(DsOpenDataset(NULL, DS_FORMAT_DETECT, path, DS_MODE_READ, "", "", "", 10, 30) == DS_ERROR_ARGUMENT,
        "no handle");
  char text[64];
  check(DsGetErrorText(DS_ERROR_OPEN, text, sizeof text) == 0 && strlen(text) > 0, "an error text");
  remove(path);
  if (failures == 0) printf("1 passed, 0 failed\n");
  return failures == 0 ? 0 : 1;
}
