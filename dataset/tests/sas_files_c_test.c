/* SAS files through the dataset library's exports as a C host uses them:
 * a transport library written, listed and read back, a member replaced; a
 * SAS program's data table and value labels read from the test data; and
 * the whole messages of the refusals. Arguments: the test data folder of
 * SAS files and a folder for the files written. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "dataset/api/dataset_exports.h"

/* A failed check only counts, so one run reports all failures; main turns the count into the exit
   status. */
static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* Compares code and whole text of the library's last error, then clears it so that the next check
   starts without one. Call it right after the refused call, before another export can change the
   error. */
static void checkError(int code, const char* message, const char* what) {
  char text[300];
  int length = -1;
  memset(text, 0, sizeof text);
  DsGetErrMsg(text, (int)sizeof text, &length);
  if (DsGetErrno() != code || strcmp(text, message) != 0) {
    fprintf(stderr, "failed: %s (got %d '%s')\n", what, DsGetErrno(), text);
    ++failures;
  }
  DsClearError();
}

/* The calls below use disposition 0 to read, 1 for a new library and 2 to change an existing one,
   the last two with access 1. */
static int openSas(Dataset** out, int format, const char* name, int disposition, int access) {
  return DsOpenDataset(out, format, name, disposition, access, "", "", "", 0, 0, 0);
}

/* The record is zeroed first, so the fields not set here go in as 0. The column name doubles as
   the failure text. */
static void setColumn(Dataset* d, int index, const char* name, const char* label, int type, int width) {
  DsVarRecord r;
  memset(&r, 0, sizeof r);
  r.type = type;
  r.width = width;
  check(DsSetVar(d, index, name, label, "", &r) == 0, name);
}

/* State 9 marks the element as missing, although x is passed as well; it reads back as a NaN. */
static void putNumber(Dataset* d, int column, double x, int missing) {
  DsVarRecord r;
  int result = 0;
  memset(&r, 0, sizeof r);
  r.type = 20;
  r.width = 8;
  check(DsWriteElem(d, &result, column, &r, &x, missing ? 9 : 0) == 0, "a number");
}

/* The width is the length of the text without its NUL, so "ann" goes in as 3 bytes even for a
   column 6 wide. */
static void putText(Dataset* d, int column, const char* text) {
  DsVarRecord r;
  int result = 0;
  memset(&r, 0, sizeof r);
  r.type = 2;
  r.width = (int)strlen(text);
  check(DsWriteElem(d, &result, column, &r, text, 0) == 0, "a text");
}

/* Asks for an 8-byte double whatever type the column reports, and leaves the conversion to the
   library. */
static double getNumber(Dataset* d, int column, int* state) {
  DsVarRecord r;
  int result = 0;
  double x = 0;
  memset(&r, 0, sizeof r);
  r.type = 20;
  r.width = 8;
  check(DsReadElem(d, &result, column, &r, &x, state) == 0, "read a number");
  return x;
}

/* A width of capacity - 1 on a zeroed buffer keeps the last byte NUL. The loop then cuts trailing
   blanks, so "ann   " compares equal to "ann". */
static void getText(Dataset* d, int column, char* text, int capacity) {
  DsVarRecord r;
  int result = 0, state = 0;
  memset(&r, 0, sizeof r);
  r.type = 2;
  r.width = capacity - 1;
  memset(text, 0, (size_t)capacity);
  check(DsReadElem(d, &result, column, &r, text, &state) == 0, "read a text");
  for (int i = (int)strlen(text); i > 0 && text[i - 1] == ' '; --i) text[i - 1] = 0;
}

/* Keeps the order the library is driven in: open, column count, columns, rows, close. A scale of
   1.5 gives the amounts 1.5, 3 and a missing value. */
static void writeMember(Dataset* d, const char* name, int mode, double scale) {
  check(DsOpenTable(d, name, 0, mode) == 0, "open a member for writing");
  check(DsSetVarCount(d, 2) == 0, "two columns");
  setColumn(d, 0, "amount", "Amount paid", 20, 8);
  setColumn(d, 1, "who", "", 1, 6);
  for (int i = 0; i < 3; ++i) {
    putNumber(d, 0, scale * (i + 1), i == 2);
    putText(d, 1, i == 0 ? "ann" : "bob");
    check(DsWriteRow(d) == 0, "a row");
  }
  check(DsCloseTable(d) == 0, "close the member");
}

/* The steps build on each other through one file: two members written, one replaced, the result
   read back, and last a change that fails and must leave the file as it was. */
static void testTransportLibrary(const char* out) {
  char path[600], name[64], description[64], label[64], labels[64], text[32];
  Dataset* d = NULL;
  int count = 0, kind = 0, state = 0, more = 1;
  DsVarRecord r;
  snprintf(path, sizeof path, "%s/payments.xpt", out);
  /* A library left by an earlier run would otherwise still be there when the new one is opened. */
  remove(path);
  check(openSas(&d, 103, path, 1, 1) == 0, "a new library");
  writeMember(d, "first", 1, 1.5);
  writeMember(d, "second", 1, 10);
  check(DsCloseDataset(d) == 0, "the library written");

  /* The middle member replaced: it moves to the end. */
  check(openSas(&d, 103, path, 2, 1) == 0, "the library reopened");
  /* Mode 3 replaces where mode 1 adds. The name differs from "first" only in case and still finds
     that member, so the count below stays at two. */
  writeMember(d, "FIRST", 3, -2);
  check(DsCloseDataset(d) == 0, "a member replaced");

  check(openSas(&d, 103, path, 0, 0) == 0, "the library read");
  check(DsGetTableCount(d, &count) == 0 && count == 2, "two members");
  check(DsGetTableInfo(d, name, 64, description, 64, &kind, 0) == 0 && strcmp(name, "SECOND") == 0,
        "SECOND first");
  check(DsGetTableInfo(d, name, 64, description, 64, &kind, 1) == 0 && strcmp(name, "FIRST") == 0,
        "FIRST last");
  check(DsOpenTable(d, "first", 0, 0) == 0, "open a member");
  check(DsGetRowCount(d, &count) == 0 && count == 3, "three rows");
  memset(&r, 0, sizeof r);
  /* The name comes back in capitals, and the column set with type 20 reports type 23. */
  check(DsGetVar(d, 0, name, 64, label, 64, labels, 64, &r) == 0 && strcmp(name, "AMOUNT") == 0 &&
            strcmp(label, "Amount paid") == 0 && r.type == 23,
        "the number column");
  /* -2 is the replacement's scale; the old member would give 1.5. */
  check(DsReadRow(d, &more) == 0 && more == 1 && getNumber(d, 0, &state) == -2 && state == 0, "row 1");
  getText(d, 1, text, sizeof text);
  check(strcmp(text, "ann") == 0, "row 1's text");
  check(DsReadRow(d, &more) == 0 && more == 1 && getNumber(d, 0, &state) == -4, "row 2");
  check(DsReadRow(d, &more) == 0 && more == 1 && isnan(getNumber(d, 0, &state)), "row 3 missing");
  /* The end of the rows is a success with more set to 0, not an error. */
  check(DsReadRow(d, &more) == 0 && more == 0, "no row 4");
  check(DsCloseTable(d) == 0, "closed");
  /* The refusal repeats the name as the caller spelled it, and the library stays open. */
  check(DsOpenTable(d, "third", 0, 0) == 1, "no third member");
  checkError(1902, "table 'third' does not exist", "a missing member");
  check(DsCloseDataset(d) == 0, "the library closed");

  check(openSas(&d, 103, path, 2, 1) == 0, "the library reopened");
  check(DsOpenTable(d, "third", 0, 1) == 0 && DsSetVarCount(d, 1) == 0, "a new member");
  memset(&r, 0, sizeof r);
  r.type = 20;
  check(DsSetVar(d, 0, "1abc", "", "", &r) == 1, "a bad name");
  checkError(1908, "'1abc' is not a legal column name in SAS Transport (XPORT) file datasets", "1908");
  r.type = 33;
  check(DsSetVar(d, 0, "raw", "", "", &r) == 1, "a bad type");
  checkError(1909, "data type of column 'raw' is not supported in SAS Transport (XPORT) file datasets", "1909");
  check(DsSetVarCount(d, 40000) == 1, "too many columns");
  checkError(1906, "too many columns for table (maximum of 32767 allowed in this format)", "1906");
  /* Both attempts to define column 0 were refused and the count of 1 still stands, so the column
     has no type when the row comes. */
  check(DsWriteRow(d) == 1, "a row of an unset column");
  checkError(1911, "uninitialized column in dataset", "1911");
  /* Closing reports the failure, and the reopening below finds the old two members, so a failed
     change does not reach the file. The error is cleared without comparing its text. */
  check(DsCloseDataset(d) == 1, "the failed library is not put in place");
  DsClearError();
  check(openSas(&d, 103, path, 0, 0) == 0 && DsGetTableCount(d, &count) == 0 && count == 2, "still two members");
  check(DsCloseDataset(d) == 0, "closed again");
}

static void testSasProgram(const char* data, const char* out) {
  char path[600], text[64];
  Dataset* d = NULL;
  int count = 0, state = 0, more = 1;
  snprintf(path, sizeof path, "%s/survey.sas", data);
  check(openSas(&d, 116, path, 0, 0) == 0, "the survey program");
  /* Each label set of the program counts as a table beside the data. */
  check(DsGetTableCount(d, &count) == 0 && count == 3, "data and two label sets");
  check(DsOpenTable(d, "survey", 0, 0) == 0 && DsGetRowCount(d, &count) == 0 && count == 3, "three rows");
  check(DsReadRow(d, &more) == 0 && more == 1 && getNumber(d, 4, &state) == 1200, "income 1,200");
  getText(d, 1, text, sizeof text);
  check(strcmp(text, "Anna") == 0, "the first name");
  check(DsCloseTable(d) == 0, "closed");
  /* A label set opens like any table, with the value in column 0 and its label in column 1. */
  check(DsOpenTable(d, "$sexfmt", 0, 0) == 0 && DsReadRow(d, &more) == 0 && more == 1, "a label row");
  getText(d, 1, text, sizeof text);
  check(strcmp(text, "Male") == 0, "the label of M");
  check(DsCloseDataset(d) == 0, "the program closed");

  snprintf(path, sizeof path, "%s/reversed.sas", out);
  FILE* f = fopen(path, "w");
  if (f != NULL) {
    fputs("data a; input x 5-3; run;\n", f);
    fclose(f);
  }
  /* The program is parsed during the open, so a syntax error shows here. d still held the closed
     dataset's pointer, so NULL proves that a failed open resets it. */
  check(openSas(&d, 116, path, 0, 0) == 1 && d == NULL, "a bad program");
  checkError(1921, "syntax error: range last is less than first '5-3'", "1921");
  snprintf(path, sizeof path, "%s/survey.sas", data);
  check(openSas(&d, 116, path, 0, 1) == 1, "writing a program");
  /* The whole text is compared, so even the two blanks before "format" count. */
  checkError(1900, "write access not supported for SAS Program file(*.sas)  format datasets", "1900");
}

/* Exit status 2 means missing arguments, 1 failed checks, 0 success. */
int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: sas_files_c_test DATA-FOLDER OUT-FOLDER\n");
    return 2;
  }
  testTransportLibrary(argv[2]);
  testSasProgram(argv[1], argv[2]);
  if (failures != 0) fprintf(stderr, "%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
