/* The exports of dbvault32 as a C host sees them: a context, a new bank
 * with one object of each kind, a read-only reopening with a search and the
 * objects read back, a copy and an erasure; then a truncated and a damaged
 * copy of the bank, which must give their statuses and never fault. The
 * first argument is a folder for the files. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "readers/dbvault32/dbvault32.h"

static int failures = 0;

/* A failed check is counted and the run goes on, so one run reports every failure it reaches; main
   turns the count into the exit status. The do-while makes the macro a single statement, fit to be
   the body of a for loop. */
#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

/* The exports take their numbers by address, so these two give the literals 0 and 1 one to pass. */
static const int zero = 0;
static const int one = 1;

/* A 16-byte name, blank-padded. */
static void name16(char out[16], const char* text) {
  size_t n = strlen(text);
  memset(out, ' ', 16);
  /* At most 15 characters are copied, so the last byte stays blank and there is no terminating
     zero. */
  memcpy(out, text, n < 15 ? n : 15);
}

static void bank8(char out[8], const char* text) {
  size_t n = strlen(text);
  memset(out, 0, 8);
  /* Bank names are padded with zeros, not blanks: "BANK1" is followed by three. Eight characters
     fill the array and leave no terminator, so these names are compared with memcmp. */
  memcpy(out, text, n < 8 ? n : 8);
}

static long copyFile(const char* from, const char* to, long keep) {
  FILE* in = fopen(from, "rb");
  FILE* out = fopen(to, "wb");
  long copied = 0;
  int c;
  if (in == NULL || out == NULL) {
    if (in != NULL) fclose(in);
    if (out != NULL) fclose(out);
    return -1;
  }
  /* A negative keep copies the whole file. The limit is tested before fgetc, so no byte is read
     beyond it, and c is an int so that a 0xFF byte is not taken for EOF. */
  while ((keep < 0 || copied < keep) && (c = fgetc(in)) != EOF) {
    fputc(c, out);
    ++copied;
  }
  fclose(in);
  fclose(out);
  return copied;
}

static void writeObjects(BankContext** context, const char* bank) {
  char name[16];
  char version[16];
  int status = -1;
  int flags;
  int i;
  name16(version, "V1");

  {
    double values[30];
    const int frequency = 300;
    const int first = 1200;
    const int last = 1229;
    /* Multiples of a quarter are exact in binary, so readObjects can compare them with ==. Periods
       1200 to 1229 inclusive make the 30 values. */
    for (i = 0; i < 30; ++i) values[i] = i * 0.25;
    flags = 0x52;
    name16(name, "GDP");
    writeSeries(context, &zero, bank, name, version, &flags, "gross product", "quarterly sums", &frequency,
                &first, &last, values, &status);
    CHECK(status == 0);
  }
  {
    const double values[6] = {1, 2, 3, 4, 5, 6};
    const int rows = 2;
    const int columns = 3;
    flags = 0x12;
    name16(name, "COV");
    writeMatrix(context, &zero, bank, name, version, &flags, "covariance", &one, &one, &rows, &columns,
                values, &status);
    CHECK(status == 0);
  }
  flags = 0x12;
  name16(name, "GROUP");
  writeList(context, &zero, bank, name, version, &flags, NULL, "GDP CONS INV", &status);
  CHECK(status == 0);
  {
    const int kind = 9;
    /* The count is announced first and the fields follow in calls of their own. Those calls name
       no bank or object, so the context has to carry the open document from one to the next; keep
       the count equal to the number of field calls. */
    const int count = 2;
    flags = 8;
    name16(name, "NOTE");
    writeDocument(context, &zero, bank, name, version, &kind, &flags, NULL, &count, &status);
    CHECK(status == 0);
    flags = 8;
    writeDocumentField(context, &flags, "first field", &status);
    CHECK(status == 0);
    writeDocumentField(context, &flags, "second field", &status);
    CHECK(status == 0);
  }
  {
    const int count = 1;
    const int number = 17;
    const char flag = 'A';
    char fieldName[16];
    flags = 8;
    name16(name, "SHAPE");
    writeStructure(context, &zero, bank, name, version, &flags, NULL, &count, &status);
    CHECK(status == 0);
    flags = 0x10 | 2 | 4 | 0x20;
    name16(fieldName, "WIDTH");
    writeStructureField(context, &flags, fieldName, "twelve", &number, &flag, &status);
    CHECK(status == 0);
  }
}

static void readObjects(BankContext** context, const char* bank) {
  char name[16];
  char version[16];
  int status = -1;
  int flags;
  name16(version, "V1");
  {
    double values[40];
    char remark[64];
    int remarkCapacity = sizeof remark;
    int frequency = 0;
    int first = 0;
    int last = 0;
    int i;
    flags = 0x10 | 0x20 | 0x40;
    name16(name, "GDP");
    readSeries(context, &zero, bank, name, version, &flags, NULL, NULL, NULL, &remarkCapacity, remark,
               &frequency, &first, &last, values, &status);
    CHECK(status == 0);
    CHECK(strcmp(remark, "quarterly sums") == 0);
    CHECK(frequency == 300 && first == 1200 && last == 1229);
    for (i = 0; i < 30; ++i) CHECK(values[i] == i * 0.25);
  }
  {
    double values[6] = {0};
    int rows = 2;
    int columns = 2;
    /* Rows and columns count from 1 and the values lie row by row. From 1 2 3 / 4 5 6, a 2 by 2
       part starting at row 1, column 2 is 2, 3, 5, 6. */
    const int row = 1;
    const int column = 2;
    flags = 0x20;
    name16(name, "COV");
    readMatrix(context, &zero, bank, name, version, &flags, NULL, NULL, NULL, &row, &column, &rows, &columns,
               values, &status);
    CHECK(status == 0);
    CHECK(values[0] == 2 && values[1] == 3 && values[2] == 5 && values[3] == 6);
  }
  {
    char text[64];
    int capacity = sizeof text;
    flags = 0x10;
    name16(name, "GROUP");
    readList(context, &zero, bank, name, version, &flags, NULL, NULL, NULL, &capacity, text, &status);
    CHECK(status == 0);
    CHECK(strcmp(text, "GDP CONS INV") == 0);
  }
  {
    /* The kind goes in as 30 and must come back as 9, the kind NOTE was written with. */
    int kind = 30;
    int count = 0;
    char text[64];
    int length = sizeof text;
    flags = 8;
    name16(name, "NOTE");
    readDocument(context, &zero, bank, name, version, &kind, &flags, NULL, NULL, NULL, &count, &status);
    CHECK(status == 0 && kind == 9 && count == 2);
    readDocumentField(context, &flags, &length, text, &status);
    CHECK(status == 0 && strcmp(text, "first field") == 0);
    /* The length is passed by address, so it is set again to offer the second read the full
       buffer. */
    length = sizeof text;
    readDocumentField(context, &flags, &length, text, &status);
    CHECK(status == 0 && strcmp(text, "second field") == 0);
  }
  {
    int count = 0;
    char fieldName[16];
    char text[16];
    int length = sizeof text;
    int number = 0;
    char flag = 0;
    flags = 8;
    name16(name, "SHAPE");
    readStructure(context, &zero, bank, name, version, &flags, NULL, NULL, NULL, &count, &status);
    CHECK(status == 0 && count == 1);
    flags = 0x10 | 2 | 4 | 0x20;
    readStructureField(context, &flags, fieldName, &length, text, &number, &flag, &status);
    CHECK(status == 0);
    CHECK(memcmp(fieldName, "WIDTH           ", 16) == 0);
    CHECK(strcmp(text, "twelve") == 0 && number == 17 && flag == 'A');
  }
}

/* Lists the objects whose names match the pattern; returns how many. */
static int countMatches(BankContext** context, const char* pattern) {
  char namePattern[16];
  char blank[16];
  const int kind = 30;
  const int wildcard = 2;
  int count = -1;
  int status = -1;
  name16(namePattern, pattern);
  name16(blank, "");
  /* The three calls must come in this order, since the context holds the search between them. The
     found objects stay there after the return, and main fetches and copies one of them. The count
     starts at -1 so that an untouched result does not look like zero matches. */
  startSearch(context, &kind, &zero, NULL, NULL, &status);
  wantObjects(context, &zero, NULL, &wildcard, namePattern, blank, &zero, blank, blank, &status);
  CHECK(status == 0);
  countFound(context, &count, &status);
  CHECK(status == 0);
  return count;
}

static void checkDamaged(const char* path, int expectOpen) {
  BankContext* context = NULL;
  char bank[8];
  char name[16];
  char version[16];
  int status = -1;
  int existed = -1;
  int kind = 30;
  double values[64];
  int frequency = 0;
  int first = 0;
  int last = 0;
  const int flags = 0x20 | 0x40;
  startDbvault(&context, "", &status);
  CHECK(status == 0);
  bank8(bank, "BAD");
  openBank(&context, path, bank, &one, &zero, &one, &existed, &status);
  CHECK(status == expectOpen);
  if (status == 0) {
    name16(version, "V1");
    name16(name, "GDP");
    /* Whatever the damage, the calls come back with a status. */
    checkObject(&context, &one, bank, name, version, &kind, &status);
    readSeries(&context, &zero, bank, name, version, &flags, NULL, NULL, NULL, NULL, NULL, &frequency, &first,
               &last, values, &status);
    /* The series read has to be refused, while the search that follows must still end with status
       0; only its count is ignored. */
    CHECK(status != 0);
    (void)countMatches(&context, "*");
  }
  stopDbvault(&context, &status);
}

int main(int argc, char** argv) {
  char path[512];
  char readOnlyPath[512];
  char brokenPath[512];
  BankContext* context = NULL;
  char bank[8];
  char other[8];
  char name[16];
  char version[16];
  int status = -1;
  int existed = -1;
  const char* folder = argc > 1 ? argv[1] : ".";
  snprintf(path, sizeof path, "%s/c_host.bnk", folder);
  snprintf(readOnlyPath, sizeof readOnlyPath, "%s/c_host_truncated.bnk", folder);
  snprintf(brokenPath, sizeof brokenPath, "%s/c_host_broken.bnk", folder);
  /* A bank left by an earlier run would make existed come back as 1. */
  remove(path);

  startDbvault(&context, "", &status);
  CHECK(status == 0 && context != NULL);
  bank8(bank, "BANK1");
  openBank(&context, path, bank, &zero, &zero, &one, &existed, &status);
  CHECK(status == 0 && existed == 0);
  writeObjects(&context, bank);
  closeBank(&context, bank, &status);
  CHECK(status == 0);

  /* Closing and opening again makes the reads below work on a bank opened anew, now read-only,
     which is why the later write must be refused with status 7. */
  openBank(&context, path, bank, &one, &zero, &one, &existed, &status);
  CHECK(status == 0 && existed == 1);
  CHECK(countMatches(&context, "G*") == 2);
  /* GROUP is not matched, as its O stands in third place. */
  CHECK(countMatches(&context, "?O*") == 2); /* COV, NOTE */
  readObjects(&context, bank);
  {
    const int flags = 0x52;
    double value = 1;
    name16(name, "GDP");
    name16(version, "V1");
    writeSeries(&context, &zero, bank, name, version, &flags, NULL, NULL, &one, &one, &one, &value, &status);
    CHECK(status == 7);
  }

  /* Copy the list into a second bank, then erase it there. */
  {
    char found[16];
    char foundVersion[16];
    char foundBank[8];
    int kind = 0;
    const int list = 12;
    bank8(other, "BANK2");
    snprintf(path, sizeof path, "%s/c_host_copy.bnk", folder);
    remove(path);
    openBank(&context, path, other, &zero, &zero, &zero, &existed, &status);
    CHECK(status == 0);
    /* This search is a step of the copy as well as a check: foundObject and copyFound take the
       object it found, so no other search may come between them. */
    CHECK(countMatches(&context, "GROUP") == 1);
    foundObject(&context, foundBank, found, foundVersion, &kind, &status);
    CHECK(status == 0 && kind == 12 && memcmp(foundBank, bank, 8) == 0);
    name16(name, "COPIED");
    copyFound(&context, &zero, other, name, foundVersion, &list, &status);
    CHECK(status == 0);
    {
      char text[64];
      int capacity = sizeof text;
      const int flags = 0x10;
      readList(&context, &zero, other, name, foundVersion, &flags, NULL, NULL, NULL, &capacity, text,
               &status);
      CHECK(status == 0 && strcmp(text, "GDP CONS INV") == 0);
    }
    eraseObject(&context, &zero, other, name, foundVersion, &list, &status);
    CHECK(status == 0);
    /* Erasing a second time must fail, which shows that the first call really removed the object. */
    eraseObject(&context, &zero, other, name, foundVersion, &list, &status);
    CHECK(status == 2313);
  }
  {
    double missing = 0;
    queryMissing(&context, &missing, &status);
    /* 1e15 is a whole number below 2^53, so a double holds it exactly and == is enough. */
    CHECK(status == 0 && missing == 1e15);
  }
  stopDbvault(&context, &status);
  CHECK(status == 0);

  /* A bank cut short inside its header, and one whose object chains are
   * overwritten with noise. */
  snprintf(path, sizeof path, "%s/c_host.bnk", folder);
  /* A block has 256 bytes, so 100 bytes end inside the first one. */
  CHECK(copyFile(path, readOnlyPath, 100) == 100);
  checkDamaged(readOnlyPath, 13);
  {
    long size = copyFile(path, brokenPath, -1);
    FILE* file = fopen(brokenPath, "r+b");
    long offset;
    /* More than 1024 bytes means that the loop below finds at least one whole block to overwrite,
       the one from 768 to 1023. */
    CHECK(size > 1024 && file != NULL);
    if (file != NULL) {
      /* The first three blocks are left alone, so the bank still opens with status 0 and the
         damage shows only when objects are read. */
      for (offset = 3 * 256; offset + 256 <= size; offset += 256) {
        int i;
        fseek(file, offset + 4, SEEK_SET);
        /* The first four bytes of a block, its chain id, are kept; the link to the next block and
           196 bytes after it are overwritten. The offset is a multiple of 256 and drops out under
           the mask, so each block gets the same repeatable run: 0, 37, 74, 111 and so on. */
        for (i = 0; i < 200; ++i) fputc((i * 37 + (int)offset) & 0xFF, file);
      }
      /* The noise must reach the file before checkDamaged opens it. */
      fclose(file);
    }
    checkDamaged(brokenPath, 0);
  }

  if (failures == 0) printf("dbvault32 C host: all checks passed\n");
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
