/* Workbooks through the dataset library's exports, as a C host reads them:
 * the tables of an xlsx workbook (defined names and worksheets), a sheet
 * read with its heading row, text, number and date columns, the xlsx
 * format refusing to be written, and the spreadsheet automation that this
 * system does not have refused with its message. The expected values are
 * those the fixture script writes (data/sheet/xlsx/make_xlsx_fixtures.py);
 * day numbers are Python's date.toordinal() - 1.
 *
 * Usage: sheet_files_c_test DATA_FOLDER */
#include <math.h>
#include <stdio.h>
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

/* The last error has the code and its message begins with the text. */
static void lastErrorIs(int code, const char* message, const char* what) {
  char text[300] = {0};
  int length = 0;
  DsGetErrMsg(text, (int)sizeof text, &length);
  if (DsGetErrno() != code || strncmp(text, message, strlen(message)) != 0) {
    fprintf(stderr, "failed: %s: error %d '%s', expected %d '%s'\n", what, DsGetErrno(), text, code, message);
    ++failures;
  }
}

static void listsTables(const char* data) {
  char path[1024];
  Dataset* d = NULL;
  int count = 0, index = -1, i;
  static const char* const expected[] = {"Prices|Name\tData!$A$1:$B$3", "Spaced|Name\tMixed!$C$1:$D$3",
                                         "Data|Sheet\tData!$A$1:$D$4", "Mixed|Sheet\tMixed!$A$1"};
  snprintf(path, sizeof path, "%s/sheet/xlsx/several_sheets.xlsx", data);
  check(DsOpenDataset(&d, 121, path, DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "", "", 0, 0, 0) == 0, "open xlsx");
  if (d == NULL) return;
  check(DsGetTableCount(d, &count) == 0 && count == 4, "four tables");
  check(DsGetDefaultTable(d, &index) == 0 && index == 3, "the active sheet is the default");
  for (i = 0; i < count && i < 4; ++i) {
    char name[64] = {0}, description[128] = {0}, both[200];
    int kind = -1;
    check(DsGetTableInfo(d, name, (int)sizeof name, description, (int)sizeof description, &kind, i) == 0, "a table");
    snprintf(both, sizeof both, "%s|%s", name, description);
    if (strcmp(both, expected[i]) != 0) {
      fprintf(stderr, "failed: table %d is '%s', expected '%s'\n", i, both, expected[i]);
      ++failures;
    }
  }

  /* The sheet Data: a heading row, then texts, numbers and dates. */
  check(DsOpenTable(d, "Data", 0, 0) == 0, "open the sheet");
  {
    static const char* const names[] = {"name", "price", "when", "share"};
    /* "share" holds a number and a date: neither kind has the share of its
     * cells that makes a column numeric or a date, so it is text. */
    static const int classes[] = {1, 2, 3, 1};
    static const char* const texts[] = {"tea", "caf\xe9", "abcd "};
    static const double prices[] = {1.5, -2000, NAN};
    static const double days[] = {738959, 737971.5, NAN};
    int columns = 0, rows = 0, more = 0, row = 0;
    check(DsGetVarCount(d, &columns) == 0 && columns == 4, "four columns");
    check(DsGetRowCount(d, &rows) == 0 && rows == 3, "three rows");
    for (i = 0; i < columns && i < 4; ++i) {
      char name[64] = {0}, label[64], table[64];
      DsVarRecord record;
      int typeClass = 0, width = 0;
      check(DsGetVar(d, i, name, 64, label, 64, table, 64, &record) == 0, "a column");
      DsDecodeVarFormat(&typeClass, &width, &record);
      check(strcmp(name, names[i]) == 0 && typeClass == classes[i], names[i]);
    }
    while (row < 3 && DsReadRow(d, &more) == 0 && more) {
      char text[64] = {0};
      double price = 0, day = 0;
      int result = 0, state = 0;
      DsVarRecord request;
      memset(&request, 0, sizeof request);
      request.type = 2;
      request.width = 63;
      check(DsReadElem(d, &result, 0, &request, text, &state) == 0 && strcmp(text, texts[row]) == 0, "a text");
      request.type = 20;
      request.width = 8;
      check(DsReadElem(d, &result, 1, &request, &price, &state) == 0, "a price");
      check(isnan(prices[row]) ? state != 0 : (state == 0 && price == prices[row]), "the price's value");
      request.type = 30;
      check(DsReadElem(d, &result, 2, &request, &day, &state) == 0, "a date");
      check(isnan(days[row]) ? state != 0 : (state == 0 && day == days[row]), "the date's value");
      ++row;
    }
    check(row == 3 && DsReadRow(d, &more) == 0 && !more, "the rows end");
  }
  check(DsCloseTable(d) == 0, "close the table");
  check(DsCloseDataset(d) == 0, "close the workbook");
}

static void refusals(const char* data) {
  char path[1024];
  Dataset* d = NULL;
  snprintf(path, sizeof path, "%s/sheet/xlsx/several_sheets.xlsx", data);
  check(DsOpenDataset(&d, 121, path, DS_DISPOSITION_CREATE_OR_EMPTY, DS_ACCESS_READ_WRITE, "", "", "", 0, 0, 0) != 0,
        "writing xlsx is refused");
  lastErrorIs(1900, "write access not supported for Excel file", "writing xlsx");
  snprintf(path, sizeof path, "%s/sheet/xlwt_biff8_1900.xls", data);
  check(DsOpenDataset(&d, 115, path, DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "refresh", "", "", 0, 0, 0) != 0,
        "refresh is refused");
  lastErrorIs(1601, "unable to load Microsoft Excel automation library", "refresh");
  check(DsOpenDataset(&d, 115, path, DS_DISPOSITION_OPEN_OR_CREATE, DS_ACCESS_READ_WRITE, "", "", "", 0, 0, 0) != 0,
        "writing into a workbook is refused");
  lastErrorIs(1601, "unable to load Microsoft Excel automation library", "writing into a workbook");
  check(d == NULL, "no handle after a refusal");
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  DsInitialize();
  listsTables(argv[1]);
  refusals(argv[1]);
  DsCleanup();
  if (failures == 0) printf("all workbook checks passed\n");
  return failures == 0 ? 0 : 1;
}
