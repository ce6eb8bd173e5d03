/* The dataset library's exports as a C host uses them: its error channel,
 * the format table and the detection of formats, the open dispatcher and
 * deletion, the text format's one table, and the column helpers that
 * take no handle. Failures answer 1 and leave their code and message as the
 * process's last error until it is cleared. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dataset/api/dataset_exports.h"

/* Raised by check and checkError; main turns it into the exit code, so one failed check does not
   stop the rest. */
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
  /* DsGetErrMsg writes no NUL when a message fills the buffer, so the zeros end the text for
     strcmp. */
  memset(text, 0, sizeof text);
  DsGetErrMsg(text, (int)sizeof text, &length);
  /* The code is asked for after the message, so reading the message must not clear it. Comparing
     the length as well catches a message that was cut. */
  if (DsGetErrno() != code || strcmp(text, message) != 0 || length != (int)strlen(message)) {
    fprintf(stderr, "failed: %s (got %d '%s')\n", what, DsGetErrno(), text);
    ++failures;
  }
}

/* Opens an existing dataset with the arguments the tests do not vary. Returns 0, or 1 with the
   reason left as the last error. */
static int openAs(Dataset** out, int format, const char* name, int access) {
  return DsOpenDataset(out, format, name, DS_DISPOSITION_OPEN, access, "", "", "", 10, 30, 0);
}

/* Takes a byte count because some contents hold NULs. The program ends at once with 2 when the
   file cannot be made, since the checks that follow would mean nothing without it. */
static void writeFile(const char* path, const void* bytes, size_t n) {
  FILE* f = fopen(path, "wb");
  if (f == NULL) {
    fprintf(stderr, "cannot write %s\n", path);
    exit(2);
  }
  fwrite(bytes, 1, n, f);
  fclose(f);
}

/* Tries to open the file for reading, so one that exists but cannot be read counts as absent. */
static int fileExists(const char* path) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) return 0;
  fclose(f);
  return 1;
}

/* ---- an in-process data-object source: "<clipboard>" offers CSV, one
 * registered data object offers a BIFF8 workbook ---- */

static const char* kRegisteredObject = "<dataobject:0000ABCD>";
/* Goes up with each successful bind and down with each release, so it returns to 0 only when the
   library pairs the two. */
static int boundObjects = 0;

/* The object handed out is simply the name of the one format it offers. That lets objectHasFormat
   answer with strcmp, and releaseObject has nothing to free. An unknown name gives null and is not
   counted. */
static void* bindObject(void* context, const char* name) {
  (void)context;
  if (strcmp(name, "<CLIPBOARD>") == 0 || strcmp(name, "<clipboard>") == 0) {
    ++boundObjects;
    return (void*)"CSV";
  }
  if (strcmp(name, kRegisteredObject) == 0) {
    ++boundObjects;
    return (void*)"Biff8";
  }
  return NULL;
}

static int objectHasFormat(void* context, void* object, const char* format) {
  (void)context;
  return strcmp((const char*)object, format) == 0;
}

/* Answers -1 and leaves the buffer alone: the tests only detect the formats of data objects and
   never open one. */
static int64_t objectData(void* context, void* object, const char* format, void* buffer, int64_t capacity) {
  (void)context;
  (void)object;
  (void)format;
  (void)buffer;
  (void)capacity;
  return -1;
}

static void releaseObject(void* context, void* object) {
  (void)context;
  (void)object;
  --boundObjects;
}

/* Lives as long as the program because the library keeps the pointer: uninstalling the source
   later gives back this very address. */
static const DsDataObjectSource kSource = {NULL, bindObject, objectHasFormat, objectData, releaseObject};

/* ---- the parts ---- */

static void testErrorChannel(const char* folder) {
  Dataset* dataset = NULL;
  int count = -1;
  char small[16];
  int length = -1;
  char longName[1024];
  char big[300];

  DsClearError();
  check(DsDllVersion() == 100, "version 100");
  check(DsInitialize() == 0 && DsCleanup() == 0, "initialise and clean up");
  DsCallTraceOn();
  DsCallTraceOff();

  /* Every export on a null handle fails with 701. */
  {
    int value = 0;
    char text[64];
    DsVarRecord record;
    double number = 0;
    memset(&record, 0, sizeof record);
    /* C leaves the order of these calls open. That does no harm, as each must fail with the same
       error and they share only scratch variables. The number in a failure message is the place in
       this list, counted from 0. */
    const int results[] = {
        DsGetTableCount(NULL, &value),
        DsGetDatasetFormat(NULL, &value),
        DsGetDefaultTable(NULL, &value),
        DsGetTableInfo(NULL, text, 64, text, 64, &value, 0),
        DsOpenTable(NULL, "t", 0, 0),
        DsCloseTable(NULL),
        DsGetOdbcConnectString(NULL, text, 64),
        DsBuildSqlQuery(NULL, NULL, 0),
        DsGetVarCount(NULL, &value),
        DsGetVar(NULL, 0, text, 64, text, 64, text, 64, &record),
        DsReadRow(NULL, &value),
        DsReadElem(NULL, &value, 0, &record, &number, &value),
        DsWriteElem(NULL, &value, 0, &record, &number, 0),
        DsSelectNumberFormat(NULL, 0, 0, 0, 0, &record),
    };
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) {
      char what[64];
      snprintf(what, sizeof what, "null handle, export %d", (int)i);
      check(results[i] == 1, what);
    }
  }
  /* One check is enough for the whole list: whichever call ran last left this error. */
  checkError(DS_ERROR_INVALID_HANDLE, "invalid database handle", "the null handle's error");
  check(DsCloseDataset(NULL) == 0 && DsGetErrno() == DS_ERROR_INVALID_HANDLE,
        "closing nothing succeeds and keeps the last error");

  /* The copy rule of the message: 10 of 23 characters, no NUL, full length. */
  memset(small, 'x', sizeof small);
  DsGetErrMsg(small, 10, &length);
  check(memcmp(small, "invalid da", 10) == 0 && small[10] == 'x' && length == 23, "a message cut to 10");

  /* A successful call leaves the error; only clearing removes it. */
  check(DsGetFormatCount() == 22 && DsGetErrno() == DS_ERROR_INVALID_HANDLE,
        "a success keeps the last error");
  check(DsClearError() == 0 && DsGetErrno() == 0, "cleared");
  checkError(0, "", "the cleared message");

  /* A message longer than 255 characters keeps its first 255. */
  snprintf(longName, sizeof longName, "%s/", folder);
  /* The folder and its slash take strlen(folder) + 1 bytes and the 400 letters follow, which puts
     the extension at strlen(folder) + 401. The memset overwrites the NUL and strcpy sets a new
     one. The whole fits while the folder has at most 618 characters. */
  memset(longName + strlen(longName), 'n', 400);
  strcpy(longName + strlen(folder) + 401, ".csv");
  check(openAs(&dataset, DS_FORMAT_DETECT, longName, DS_ACCESS_READ_ONLY) == 1, "a name too long");
  length = -1;
  memset(big, 'x', sizeof big);
  DsGetErrMsg(big, (int)sizeof big, &length);
  /* The buffer of 300 is larger than the limit, so the cut is made by the library and not by the
     capacity. There is room for a NUL here, unlike in the 10-byte case, and the length reported is
     that of the text kept. */
  check(length == DS_ERROR_MESSAGE_LIMIT && big[255] == '\0' && strncmp(big, "'", 1) == 0,
        "the message cut to 255");
  /* A null place for the handle gives the same code as a null handle, even though the name is also
     too long to open. */
  check(DsOpenDataset(NULL, DS_FORMAT_DETECT, longName, 0, 0, "", "", "", 0, 0, 0) == 1 &&
            DsGetErrno() == DS_ERROR_INVALID_HANDLE,
        "no place for the handle");
  (void)count;
  DsClearError();
}

static void testFormatTable(void) {
  const DsFormatInfo* row;
  check(DsGetFormatCount() == 22, "22 formats");
  /* This function takes a row index, valid from 0 to 21, while DsGetFormatAttr takes a format id.
     The two must not be mixed up: row 0 has id 100 and row 21 has id 122, and the ids leave a gap
     at 119. */
  check(DsGetFormatTableEntry(22) == NULL && DsGetFormatTableEntry(-1) == NULL, "rows outside the table");
  check(DsGetFormatAttr(119) == NULL, "no format 119");
  row = DsGetFormatTableEntry(0);
  check(row != NULL && row->id == 100 && strcmp(row->versions, "v5;v6;v7;v7/SE") == 0, "the first row");
  row = DsGetFormatTableEntry(21);
  check(row != NULL && row->id == 122 && row->attributes == 0x10001, "the last row");
  row = DsGetFormatAttr(120);
  check(row != NULL && strcmp(row->description, "dBASE file") == 0 && strcmp(row->extension, "dbf") == 0 &&
            row->attributes == 0x10001 && row->clipboardFormats == NULL,
        "the dBASE row");
  row = DsGetFormatAttr(113);
  check(row != NULL && strcmp(row->filter, "*.txt; *.csv; *.prn; *.dat") == 0 &&
            strcmp(row->clipboardFormats, "Text;CSV") == 0 && row->attributes == 0x21001,
        "the text row");
  row = DsGetFormatAttr(110);
  check(row != NULL && strcmp(row->nameLabel, "Database Name") == 0 &&
            strcmp(row->serverLabel, "Server") == 0 && row->attributes == 0x8000091Eu,
        "the SQL Server row");
}

static void testDetection(const char* folder) {
  struct Case {
    const char* name;
    int recognised;
    int id;
  };
  char gauss[1100], dht[1100], dat[1100], named[1100];
  static const unsigned char header[44] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0,    0,    0,    0xFF, 0xFF, 0xFF,
                                           0xFF, 0,    0,    0,    0, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,
                                           0,    0,    0,    0,    0, 0,    0x02, 0xEF, 0xCD, 0xAB, 1,
                                           0,    0,    0,    0,    0, 0,    0,    1,    0,    0,    0};
  static const unsigned char description[4] = {0xDA, 0xDA, 0, 0};
  /* Id 113, text, is also the answer for a name that is not recognised, so only the returned 0 or
     1 tells "table.csv" from "picture.png". Blanks and quotes around a name are dropped and the
     extension is matched without regard to case. No file is written for these names: the name
     alone decides. */
  const struct Case cases[] = {
      {"report.DBF", 1, 120},      {"  \"Book.XLSX\" ", 1, 121},
      {"x.sas7bdat", 1, 122},                           /* row 106 takes no part in detection */
      {"old.sd2", 1, 122},         {"old.ssd", 0, 113}, /* only row 106 lists it */
      {"sheet.wk3", 1, 118},       {"table.csv", 1, 113},
      {"noextension", 0, 113},     {"picture.png", 0, 113},
      {"<dataobject:AB>", 0, 113}, /* too short to name a data object */
  };
  int id = -1;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    char what[128];
    /* Reset in each round, so a call that leaves the id alone cannot pass on the answer of the
       round before. */
    id = -1;
    snprintf(what, sizeof what, "detect %s", cases[i].name);
    check(DsFormatFromFilename(&id, cases[i].name) == cases[i].recognised && id == cases[i].id, what);
  }

  /* ".dat" is a GAUSS dataset only with a GAUSS header or description. */
  snprintf(dat, sizeof dat, "%s/data.dat", folder);
  writeFile(dat, "1 2\n3 4\n", 8);
  check(DsFormatFromFilename(&id, dat) == 1 && id == 113, "data.dat of text");
  snprintf(gauss, sizeof gauss, "%s/g96.dat", folder);
  writeFile(gauss, header, sizeof header);
  check(DsFormatFromFilename(&id, gauss) == 1 && id == 104, "a GAUSS header");
  snprintf(named, sizeof named, "%s/OLD.DAT", folder);
  /* Four zero bytes are no GAUSS header, so the answer 104 has to come from OLD.dht. The data
     file's extension is in capitals and the description's is not, and the pair must still be
     found. */
  writeFile(named, "\0\0\0\0", 4);
  snprintf(dht, sizeof dht, "%s/OLD.dht", folder);
  writeFile(dht, description, sizeof description);
  check(DsFormatFromFilename(&id, named) == 1 && id == 104, "a GAUSS description beside the data");
  remove(dat);
  remove(gauss);
  remove(named);
  remove(dht);

  /* Data objects: not recognised without a source, then by the clipboard
   * formats they offer. */
  check(DsSetDataObjectSource(NULL) == NULL, "no source at first");
  check(DsFormatFromFilename(&id, "<clipboard>") == 0 && id == 113, "the clipboard without a source");
  check(DsSetDataObjectSource(&kSource) == NULL, "a source installed");
  /* The id is 113 with and without a source, so it is the returned 1 that shows the CSV offer was
     seen. */
  check(DsFormatFromFilename(&id, "<CLIPBOARD>") == 1 && id == 113, "the clipboard offers CSV");
  check(DsFormatFromFilename(&id, kRegisteredObject) == 1 && id == 115, "a data object offers Biff8");
  /* The name is long enough for a data object, but bindObject answers null for it, which detection
     treats as not recognised. */
  check(DsFormatFromFilename(&id, "<dataobject:FFFFFFFF>") == 0 && id == 113,
        "a data object that binds nothing");
  check(boundObjects == 0, "every bound object released");
  /* The setter returns the source it replaces, and the tests after this one run without any. */
  check(DsSetDataObjectSource(NULL) == &kSource, "the source uninstalled");
}

/* Follows one file, "sales 2024.csv", from its first opening to its deletion, so the order of the
   parts matters: the reading, the writing that changes nothing and the data source deletion all
   need it in place. The dBASE name is never written to, which lets its checks tell a refused
   access from a missing file. */
static void testDispatcher(const char* folder) {
  char path[1100], quoted[1200], missing[1100], expected[1400], dbf[1100];
  Dataset* dataset = NULL;
  int count = -1, kind = -1, value = -1;
  char name[64], desc[8], text[80];
  DsVarRecord record;
  double number = 0;

  snprintf(path, sizeof path, "%s/sales 2024.csv", folder);
  snprintf(quoted, sizeof quoted, "  \"%s\" ", path);
  snprintf(missing, sizeof missing, "%s/no such file.csv", folder);
  snprintf(dbf, sizeof dbf, "%s/never written.dbf", folder);
  writeFile(path, "a,b\n1,2\n", 8);
  DsClearError();

  /* The text format lists one data table named by the file. */
  check(openAs(&dataset, DS_FORMAT_DETECT, quoted, DS_ACCESS_READ_ONLY) == 0 && dataset != NULL,
        "open a quoted name");
  check(DsGetDatasetFormat(dataset, &value) == 0 && value == 113, "the text format");
  check(DsGetTableCount(dataset, &count) == 0 && count == 1, "one table");
  check(DsGetDefaultTable(dataset, &value) == 0 && value == 0, "the default table");
  /* Filled with x so that the empty description is known to have been written by the call. */
  memset(desc, 'x', sizeof desc);
  check(DsGetTableInfo(dataset, name, (int)sizeof name, desc, (int)sizeof desc, &kind, 0) == 0, "table info");
  check(strcmp(name, "sales 2024") == 0 && desc[0] == '\0' && kind == DS_TABLE_DATA,
        "name, description, kind");
  memset(name, 'x', sizeof name);
  check(DsGetTableInfo(dataset, name, 5, desc, (int)sizeof desc, &kind, 0) == 0, "a short name buffer");
  check(memcmp(name, "sales", 5) == 0 && name[5] == 'x', "the name cut, no NUL past the capacity");
  /* The error was cleared before the open, and the calls since then all succeeded; cutting a name
     to its buffer does not count as a failure. */
  check(DsGetErrno() == 0, "success records no error");
  check(DsGetTableInfo(dataset, name, (int)sizeof name, desc, (int)sizeof desc, &kind, 1) == 1, "no table 1");
  checkError(DS_ERROR_NO_SUCH_TABLE, "table '1' does not exist", "the missing table's error");

  /* The base's defaults. */
  check(DsBuildSqlQuery(dataset, NULL, 0) == 1, "no query builder");
  checkError(DS_ERROR_NO_DIRECTORY, "unable to find Microsoft Query directory", "the query builder's error");
  memset(text, 'x', sizeof text);
  check(DsMakeQuotedIdentifier(dataset, text, (int)sizeof text, "my col") == 0 && strcmp(text, "my col") == 0,
        "identifiers unchanged");
  check(DsGetOdbcConnectString(dataset, text, (int)sizeof text) == 0 && text[0] == '\0',
        "no connection text");
  /* With no table open the call still succeeds, answering an empty text and -1. */
  check(DsGetOpenTableInfo(dataset, text, (int)sizeof text, &value) == 0 && text[0] == '\0' && value == -1,
        "no open-table information");
  check(DsSetOpenTableInfo(dataset, "report", 3) == 0, "setting information does nothing");
  /* A dataset opened for reading cannot empty its file. */
  check(DsDeleteTable(dataset, "sales 2024", 5) == 1 && DsGetErrno() == DS_ERROR_FILE_IO, "no table deleted");

  /* The table opens by its name with the default options; without an open
   * table there are no columns. */
  check(DsGetVarCount(dataset, &count) == 1, "no columns");
  checkError(DS_ERROR_NO_TABLE_OPEN, "no table is currently open on the dataset handle", "no table open");
  /* The file has two lines and the first serves as the heading, so its "a,b" gives both the count
     of 2 and the name "b" checked next. */
  check(DsOpenTable(dataset, "sales 2024", 0, 0) == 0 && DsGetVarCount(dataset, &count) == 0 && count == 2,
        "the table read");
  check(DsGetVar(dataset, 1, name, (int)sizeof name, text, (int)sizeof text, text, (int)sizeof text, &record) == 0 &&
            strcmp(name, "b") == 0,
        "the second column named by the heading");
  memset(&record, 0, sizeof record);
  record.type = 20;
  /* Valid indexes are 0 and 1, so 2 is the first one past the end. No row has been read yet, but
     the error is about the column. */
  check(DsReadElem(dataset, &value, 2, &record, &number, &value) == 1, "no element 2");
  checkError(DS_ERROR_BAD_COLUMN, "column index 2 out of range", "the column index error");
  /* The dataset was opened for reading only, yet a bad index is what gets reported here, not the
     missing write access. */
  check(DsWriteElem(dataset, &value, -1, &record, &number, 0) == 1 && DsGetErrno() == DS_ERROR_BAD_COLUMN,
        "no element -1");
  /* The table is still open at this point; closing the dataset does not require DsCloseTable
     first. */
  check(DsCloseDataset(dataset) == 0, "close");

  /* Failures leave the out pointer null. */
  dataset = (Dataset*)&count;
  /* The pointer was set to a non-null address beforehand, so the null afterwards shows that the
     failed open cleared it. */
  check(openAs(&dataset, DS_FORMAT_DETECT, missing, DS_ACCESS_READ_ONLY) == 1 && dataset == NULL,
        "a missing file");
  snprintf(expected, sizeof expected, "file '%s' does not exist", missing);
  checkError(DS_ERROR_NO_SUCH_FILE, expected, "the missing file's error");
  /* A text file opened for writing is left as it was until a table is
   * written and the dataset closed. */
  check(openAs(&dataset, DS_FORMAT_TEXT, path, DS_ACCESS_READ_WRITE) == 0 && dataset != NULL,
        "writing text files");
  check(DsCloseDataset(dataset) == 0, "closed without a table");
  {
    FILE* f = fopen(path, "rb");
    char kept[16] = {0};
    /* The buffer is twice the size of the file, so bytes added at its end would show up as a count
       above 8. If the file is gone, the count is 0 and the check fails. */
    const size_t n = f != NULL ? fread(kept, 1, sizeof kept, f) : 0;
    if (f != NULL) fclose(f);
    check(n == 8 && memcmp(kept, "a,b\n1,2\n", 8) == 0, "the file kept");
  }

  /* Write access to a read-only format fails before any file is touched. */
  check(openAs(&dataset, DS_FORMAT_DETECT, dbf, DS_ACCESS_READ_WRITE) == 1 && dataset == NULL,
        "writing dBASE");
  /* The file does not exist either, but the access is judged first, so the message is about
     writing. */
  checkError(DS_ERROR_NO_WRITE_ACCESS, "write access not supported for dBASE file(*.dbf)  format datasets",
             "the dBASE write error");
  check(!fileExists(dbf), "no dBASE file made");
  /* The id is given, so the name needs no extension to settle the format. */
  check(openAs(&dataset, 121, "book", DS_ACCESS_READ_WRITE) == 1, "writing Excel files");
  checkError(DS_ERROR_NO_WRITE_ACCESS,
             "write access not supported for Excel file(*.xlsx, *.xlsm)  format datasets",
             "the Excel write error");

  /* A missing file of a format, and ids without a format. */
  check(openAs(&dataset, 116, "C:\\data\\survey", DS_ACCESS_READ_ONLY) == 1, "SAS program");
  /* The name was passed without an extension; the format's own ".sas" is added before the file is
     looked for, and the message shows the completed name. */
  checkError(DS_ERROR_NO_SUCH_FILE, "file 'C:\\data\\survey.sas' does not exist", "a missing SAS program");
  /* The same dBASE name as above, now opened for reading: with the access allowed, the missing
     file is what fails. */
  check(openAs(&dataset, DS_FORMAT_DETECT, dbf, DS_ACCESS_READ_ONLY) == 1 &&
            DsGetErrno() == DS_ERROR_NO_SUCH_FILE,
        "a missing dBASE file");
  /* The file exists, so the failure comes from the id alone. */
  check(openAs(&dataset, 119, path, DS_ACCESS_READ_ONLY) == 1 && DsGetErrno() == DS_ERROR_FORMAT_MISMATCH,
        "an id without a format");
  DsClearError();

  /* Deletion: sources that are no files are left alone, files go. */
  check(DsDeleteDataset(109, path, "", "", "secret") == 0 && fileExists(path), "deleting a data source");
  check(DsDeleteDataset(DS_FORMAT_DETECT, path, "", "", "") == 0 && !fileExists(path), "deleting the file");
  /* A file that is already gone is an error for deletion, not a success. */
  check(DsDeleteDataset(DS_FORMAT_DETECT, path, "", "", "") == 1, "deleting it again");
  snprintf(expected, sizeof expected, "file '%s' does not exist", path);
  checkError(DS_ERROR_NO_SUCH_FILE, expected, "the deleted file's error");
  DsClearError();
}

static void testColumnHelpers(void) {
  struct Case {
    int type;
    int typeClass;
  };
  /* The types sit at the edges of the classes: 3 is still text and 4 a number, 23 still a number
     and 24 a date, 32 still a date and 33 the next class. On either side of the known types, 0, -1
     and 36 get class 0. */
  const struct Case cases[] = {{0, 0},  {1, 1},  {3, 1},  {4, 2},  {20, 2}, {23, 2}, {24, 3},
                               {30, 3}, {32, 3}, {33, 4}, {35, 4}, {36, 0}, {-1, 0}};
  DsVarRecord record;
  int typeClass = -1, width = 0;
  char list[16], second[16];
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    char what[64];
    memset(&record, 0, sizeof record);
    record.type = cases[i].type;
    /* The width is handed through as it stands, a negative one included. */
    record.width = -1;
    snprintf(what, sizeof what, "class of type %d", cases[i].type);
    check(
        DsDecodeVarFormat(&typeClass, &width, &record) == 0 && typeClass == cases[i].typeClass && width == -1,
        what);
  }
  /* Hosts pass this record by pointer, so a change of its size would break those built with the
     former layout. */
  check(sizeof(DsVarRecord) == 52, "the record is 52 bytes");

  /* Statistics of a column: -5 and 200; 0 and 300; 1.50 and 999.99. */
  {
    const double values[3][2] = {{-5, 200}, {0, 300}, {1.5, 999.99}};
    /* Least and greatest are counted in units of ten to the power of the exponent, the largest
       unit in which the column's values are whole. For -5 and 200 the -5 needs units of 1; 0 and
       300 fit tens, which makes 300 a 30; 999.99 needs hundredths, so 1.50 becomes 150. */
    const int least[3] = {-5, 0, 150}, greatest[3] = {200, 30, 99999}, exponents[3] = {0, 1, -2};
    for (int i = 0; i < 3; ++i) {
      /* These variables carry the running statistics from one call to the next and start at 0 for
         each column. The starting zeros are not taken for a value: the least of the third column
         is 150. */
      int missing = 0, lo = 0, hi = 0, e = 0;
      check(DsAnalyzeDouble(&missing, &lo, &hi, &e, values[i][0]) == 1 &&
                DsAnalyzeDouble(&missing, &lo, &hi, &e, values[i][1]) == 1,
            "values analysed");
      check(missing == 0 && lo == least[i] && hi == greatest[i] && e == exponents[i], "the statistics");
    }
  }
  {
    int missing = 0, lo = 0, hi = 0, e = 0;
    /* A value without a short decimal form is refused with 0 and leaves the statistics as they
       were. */
    check(DsAnalyzeDouble(&missing, &lo, &hi, &e, 1.0 / 3.0) == 0 && lo == 0 && e == 0,
          "a third is no decimal");
    /* strtod turns "NAN" into a NaN without a need for math.h. The call returns 1, as for a usable
       value, and raises only the missing count checked here. */
    check(DsAnalyzeDouble(&missing, &lo, &hi, &e, strtod("NAN", NULL)) == 1 && missing == 1,
          "a missing value");
  }

  /* Listing data sources only concerns the ODBC source formats. */
  memset(list, 'x', sizeof list);
  memset(second, 'x', sizeof second);
  /* Format 100 is kept in files. Both lists were filled with x first, so the two NULs show that
     the call emptied them. */
  check(DsListDatasets(100, "s", "u", "p", list, (int)sizeof list, second, (int)sizeof second) == 0 &&
            list[0] == '\0' && second[0] == '\0',
        "no data sources for files");
  /* Nothing listens on port 1: the web server error, and no file is left. */
  check(DsFetchUrl("http://127.0.0.1:1/x.csv", "x.csv") == 1 && DsGetErrno() == 1715 &&
            fopen("x.csv", "rb") == NULL,
        "a download that cannot connect fails");
  check(DsSetOptionCallback(NULL) == NULL && DsSetStatusMessageHandler(NULL) == NULL &&
            DsSetWarningMessageHandler(NULL) == NULL,
        "each callback setter returns what it stored");
  DsClearError();
}

/* The folder must exist and be writable, as the parts create their files in it. They run one after
   another on the same last error and the same data-object source, so each part clears or restores
   what a later one relies on. */
int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : ".";
  testErrorChannel(folder);
  testFormatTable();
  testDetection(folder);
  testDispatcher(folder);
  testColumnHelpers();
  if (failures == 0) printf("all passed\n");
  return failures == 0 ? 0 : 1;
}
