/* ODBC data sources through the dataset library's exports, as a C host
 * uses them, against a SQLite database that the sqlite3 tool makes from
 * data/odbc_sales.sql. The SQLite ODBC driver is registered in an
 * odbcinst.ini of the test's own (ODBCSYSINI), with the data source
 * "Sales" in its own odbc.ini (ODBCINI). What is written is checked with
 * the sqlite3 tool, not with the library's reader.
 *
 * usage: odbc_c_test WORK_FOLDER SQL_SCRIPT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dataset/api/dataset_exports.h"

/* Drives the dataset exports through a row of scenarios on a scratch SQLite database and counts
   mismatches in one shared counter, from which main takes its exit status. main builds the work
   folder, the database and the ODBC settings first, since the scenarios open their source by the
   names registered there. Reading scenarios turn a table into text and compare it with expected
   text or with the tool's output; writing ones close the table and then ask the tool what was
   stored. The scenarios share the database, so their order counts: the listing expects six tables
   and has to run before the writing scenario creates more. */
static int failures = 0;
/* Both paths are set once by main; sqlite() and the scenarios build their file names and commands
   from them. */
static char folder[1024];
static char database[1200];

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* Returns one static buffer that the next call overwrites. Clearing it first gives an empty string
   if the library writes nothing. */
static const char* lastMessage(void) {
  static char text[300];
  memset(text, 0, sizeof text);
  DsGetErrMsg(text, (int)sizeof text, NULL);
  return text;
}

/* The call failed with this code and message. */
static void checkFailure(int result, int code, const char* message, const char* what) {
  /* The text is copied out before the error is cleared. A failure has to match three ways: result
     1, the error number and the whole message, compared byte for byte. */
  const char* text = lastMessage();
  if (result != 1 || DsGetErrno() != code || strcmp(text, message) != 0) {
    fprintf(stderr, "failed: %s (got %d, %d '%s')\n", what, result, DsGetErrno(), text);
    ++failures;
  }
  /* Cleared on a match too, so that an expected error cannot be taken for the result of a later
     call. */
  DsClearError();
}

/* The call succeeded; otherwise the library's message is shown. */
static int ok(int result, const char* what) {
  /* Turns the library's convention round: 0 from a call becomes 1 here, so that calls can be
     chained with && and used as conditions. A failure is counted and cleared here, and callers
     need only stop. */
  if (result != 0) {
    fprintf(stderr, "failed: %s (%d '%s')\n", what, DsGetErrno(), lastMessage());
    ++failures;
    DsClearError();
    return 0;
  }
  return 1;
}

/* Binary mode keeps line ends as the caller wrote them, which matters for the query file with its
   CR LF lines. A file that cannot be written ends the run with status 2, like the other setup
   failures in main. */
static void writeText(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (f == NULL) {
    fprintf(stderr, "cannot write %s\n", path);
    exit(2);
  }
  fputs(text, f);
  fclose(f);
}

/* What the sqlite3 tool prints for an SQL text, into out. */
static void sqlite(const char* sql, char* out, size_t capacity) {
  /* The SQL goes through a file and not the command line, so the quotes it contains never meet the
     shell's own quoting. */
  char script[1200];
  char command[4000];
  snprintf(script, sizeof script, "%s/check.sql", folder);
  writeText(script, sql);
  snprintf(command, sizeof command, "sqlite3 -batch '%s' < '%s'", database, script);
  FILE* p = popen(command, "r");
  size_t n = 0;
  out[0] = '\0';
  if (p == NULL) return;
  /* One byte is kept back for the terminator, and output past the capacity is dropped. The pipe
     carries standard output alone, so an error message from the tool does not end up in out. */
  n = fread(out, 1, capacity - 1, p);
  out[n] = '\0';
  pclose(p);
}

/* The comparison is exact, so the expected text has to include the line feed that ends each
   printed row. */
static void checkSqlite(const char* sql, const char* expected, const char* what) {
  char got[8192];
  sqlite(sql, got, sizeof got);
  if (strcmp(got, expected) != 0) {
    fprintf(stderr, "failed: %s\n  sqlite3 printed: [%s]\n  expected:        [%s]\n", what, got, expected);
    ++failures;
  }
}

/* Returns NULL after a failure that ok() has already counted, so callers just return. The formats
   used here are 109 for a data source by name, 108 for a query file and 107 for a file data
   source. */
static Dataset* openSource(int format, const char* name, int access) {
  Dataset* dataset = NULL;
  if (!ok(DsOpenDataset(&dataset, format, name, DS_DISPOSITION_OPEN, access, "", "", "", 5, 5, 0), name))
    return NULL;
  return dataset;
}

/* Status handler that drops the text, which keeps the library's progress messages out of the
   test's output. */
static int quiet(const char* text) {
  (void)text;
  return 0;
}

/* Zeroing the record leaves its other members, such as scale and format, empty until a caller sets
   them. */
static DsVarRecord recordOf(int type, int width) {
  DsVarRecord r;
  memset(&r, 0, sizeof r);
  r.type = type;
  r.width = width;
  return r;
}

/* Element `column` of the current row as text in the way sqlite3 prints
 * it: NULL for a missing value, numbers by %.17g, bytes in hexadecimal. */
static void elementText(Dataset* d, int column, const DsVarRecord* described, char* out, size_t capacity) {
  int result = 0;
  int state = 0;
  out[0] = '\0';
  if (described->type == 11 || described->type == 13) {
    /* Integer columns are fetched as a double as well. "%.17g" prints a whole number without a
       decimal point, so 7 comes out as "7", the way sqlite3 prints it. */
    DsVarRecord want = recordOf(20, 8);
    double v = 0;
    DsReadElem(d, &result, column, &want, &v, &state);
    /* State 9 marks a missing value; writeIntText passes the same 9 when it writes one. */
    if (state == 9)
      snprintf(out, capacity, "NULL");
    else
      snprintf(out, capacity, "%.17g", v);
  } else if (described->type == 17 || described->type == 19 || described->type == 20) {
    DsVarRecord want = recordOf(20, 8);
    double v = 0;
    DsReadElem(d, &result, column, &want, &v, &state);
    if (state == 9)
      snprintf(out, capacity, "NULL");
    else
      snprintf(out, capacity, "%.17g", v);
  } else if (described->type == 33 || described->type == 34 || described->type == 35) {
    static unsigned char bytes[8192];
    DsVarRecord want = recordOf(33, 3000);
    int i;
    int n = 0;
    memset(bytes, 0, sizeof bytes);
    DsReadElem(d, &result, column, &want, bytes, &state);
    if (state == 9) {
      snprintf(out, capacity, "NULL");
      return;
    }
    /* Fixed bytes come padded with blanks to the width asked for. */
    n = 3000;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    /* Byte i takes positions 2i and 2i+1 and sprintf puts the terminator at 2i+2, which is why
       that index must stay below the capacity. Upper-case digits match SQLite's hex(). When no
       bytes remain the loop does not run and out stays the empty string set at the top. */
    for (i = 0; i < n && (size_t)(2 * i + 2) < capacity; ++i) sprintf(out + 2 * i, "%02X", bytes[i]);
  } else if (described->type == 27) {
    DsVarRecord want = recordOf(25, 40);
    /* Asks for the date as text in this layout, the same one in which sqlite3 prints the day
       column. */
    strcpy(want.format, "YYYY-MM-DD");
    DsReadElem(d, &result, column, &want, out, &state);
    if (state == 9) snprintf(out, capacity, "NULL");
  } else {
    /* The width is one less than the capacity, which leaves a byte for the terminator. */
    DsVarRecord want = recordOf(2, (int)capacity - 1);
    DsReadElem(d, &result, column, &want, out, &state);
    if (state == 9) snprintf(out, capacity, "NULL");
  }
}

/* Every row of the open table, columns separated by "|", a row a line. */
static void tableText(Dataset* d, char* out, size_t capacity) {
  int count = 0;
  int more = 1;
  int i;
  DsVarRecord records[16];
  char name[64];
  char cell[8200];
  out[0] = '\0';
  /* records has room for 16 columns; a wider table is not read and leaves out empty. */
  if (!ok(DsGetVarCount(d, &count), "column count") || count > 16) return;
  for (i = 0; i < count; ++i) DsGetVar(d, i, name, 64, NULL, 0, NULL, 0, &records[i]);
  /* Two ways out: a failed read, which ok() counts, and more set to 0 after the last row, which is
     no failure. */
  while (ok(DsReadRow(d, &more), "read row") && more) {
    for (i = 0; i < count; ++i) {
      elementText(d, i, &records[i], cell, sizeof cell);
      /* The last argument of strncat is the room left without the terminator, so a table too long
         for out is cut short and does not overrun it. */
      if (i > 0) strncat(out, "|", capacity - strlen(out) - 1);
      strncat(out, cell, capacity - strlen(out) - 1);
    }
    strncat(out, "\n", capacity - strlen(out) - 1);
  }
}

/* Renders the same rows twice, once through the library and once with the sqlite3 tool, and
   expects identical text. The rest checks how a table name is told from a query. */
static void readsTypedRowsAsSqlitePrintsThem(void) {
  static char ours[40000];
  static char theirs[40000];
  char name[64];
  DsVarRecord record;
  int i;
  int count = 0;
  Dataset* d = openSource(109, "Sales", DS_ACCESS_READ_ONLY);
  if (d == NULL) return;
  if (ok(DsOpenTable(d, "obs", 0, 0), "open obs")) {
    /* The columns' types by the driver's SQL types: the SQLite driver
     * gives BLOB as binary and NUMERIC as double. */
    static const int types[] = {11, 2, 20, 3, 33, 20, 27};
    check(DsGetVarCount(d, &count) == 0 && count == 7, "obs has seven columns");
    /* The bound of 7 keeps the index inside types even when the column count is wrong. */
    for (i = 0; i < count && i < 7; ++i) {
      DsGetVar(d, i, name, 64, NULL, 0, NULL, 0, &record);
      if (record.type != types[i]) {
        fprintf(stderr, "failed: column %s has type %d, not %d\n", name, record.type, types[i]);
        ++failures;
      }
    }
    tableText(d, ours, sizeof ours);
    /* The query shapes its output like elementText: 17 digits for doubles, hexadecimal for bytes,
       with the tool's default "|" between columns. The iif calls are needed because hex() and
       printf() turn a NULL into ordinary text before .nullvalue could show it. */
    sqlite(
        ".nullvalue NULL\nSELECT id, name, printf('%.17g', value), note, iif(raw IS NULL, 'NULL', hex(raw)), "
        "iif(price IS NULL, 'NULL', printf('%.17g', price)), day FROM obs;\n",
        theirs, sizeof theirs);
    if (strcmp(ours, theirs) != 0) {
      /* The strings are known to differ here, so the scan stops at the terminator of the shorter
         one at the latest. */
      size_t at = 0;
      while (ours[at] == theirs[at]) ++at;
      fprintf(stderr, "failed: typed rows differ at %zu\n  ours:    [%.80s]\n  sqlite3: [%.80s]\n", at,
              ours + at, theirs + at);
      ++failures;
    }
    DsCloseTable(d);
  }
  /* A name with a blank and double quotes. */
  if (ok(DsOpenTable(d, "odd \"name\" table", 0, 0), "open the odd name")) {
    tableText(d, ours, sizeof ours);
    check(strcmp(ours, "7\n") == 0, "the odd name's row");
    DsCloseTable(d);
  }
  checkFailure(DsOpenTable(d, "nosuch", 0, 0), 1902, "table 'nosuch' does not exist", "a missing table");
  /* Text that starts with select is run as a query, so the error is the driver's 1800 and not the
     1902 that a missing table name gives. */
  checkFailure(DsOpenTable(d, "select * frm obs", 0, 0), 1800,
               "ODBC Error HY000: near \"frm\": syntax error (1)",
               "a query in error keeps the driver's text");
  DsCloseDataset(d);
}

static void listsSourcesAndTables(void) {
  char list[512];
  char second[64];
  char name[128];
  char description[64];
  int count = 0;
  int kind = -1;
  int i;
  int seen = 0;
  Dataset* d;
  check(ok(DsListDatasets(109, "", "", "", list, sizeof list, second, sizeof second), "list sources") &&
            strcmp(list, "\"Sales\" \"Spare\"") == 0 && second[0] == '\0',
        "the data sources in quotes");
  d = openSource(109, "Sales", DS_ACCESS_READ_ONLY);
  if (d == NULL) return;
  check(ok(DsGetTableCount(d, &count), "table count") && count == 6, "five tables and a view");
  for (i = 0; i < count; ++i) {
    ok(DsGetTableInfo(d, name, sizeof name, description, sizeof description, &kind, i), "table info");
    /* Each right match adds its own digit, 1 for the view and 10 for the odd table, and a wrong
       kind adds 100. The sum 11 thus means both were found once with the right kind: a view that
       is not listed leaves 10, one of the wrong kind gives 110. */
    if (strcmp(name, "recent") == 0) seen += kind == 2 ? 1 : 100;
    if (strcmp(name, "odd \"name\" table") == 0) seen += kind == 0 ? 10 : 100;
  }
  check(seen == 11, "the view has kind 2, the odd table kind 0");
  check(DsMakeQuotedIdentifier(d, name, sizeof name, "odd \"name\" table") == 0 &&
            strcmp(name, "\"odd \"\"name\"\" table\"") == 0,
        "inner quotes doubled");
  checkFailure(DsBuildSqlQuery(d, NULL, 0), 1600, "unable to find Microsoft Query directory",
               "no query builder");
  checkFailure(DsBuildSqlQuery(d, name, sizeof name), 1600, "unable to find Microsoft Query directory",
               "no query builder to run");
  DsCloseDataset(d);
}

static void refusesChangingStatements(void) {
  /* The texts cover leading blanks, lower case, a second statement after a semicolon, and a
     semicolon inside a comment followed by a real one, with the DROP on the line after a "--"
     comment. */
  static const char* refused[] = {"DELETE FROM obs", "  drop table obs", "SELECT 1; DELETE FROM obs",
                                  "update obs set id = 5", "SELECT 1 /* ; */; -- x\n DROP TABLE obs"};
  size_t i;
  /* Opened for writing, so the refusals cannot come from a read-only source. */
  Dataset* d = openSource(109, "Sales", DS_ACCESS_READ_WRITE);
  if (d == NULL) return;
  for (i = 0; i < sizeof refused / sizeof refused[0]; ++i)
    checkFailure(DsOpenTable(d, refused[i], 0, 0), 1800, "ODBC Error : statement did not return a result set",
                 refused[i]);
  /* A reading statement still runs. */
  if (ok(DsOpenTable(d, "select count(*) from obs where id > 1", 0, 0), "a query")) {
    static char rows[64];
    tableText(d, rows, sizeof rows);
    check(strcmp(rows, "2\n") == 0, "the query's row");
    DsCloseTable(d);
  }
  DsCloseDataset(d);
  /* The error alone would not show that nothing ran; the tool looks at the stored rows themselves. */
  checkSqlite("SELECT count(*) FROM obs;\n", "3\n", "the refused statements left obs as it was");
  checkSqlite(".tables obs\n", "obs\n", "and obs is still there");
}

static void readsAQueryFileAndAFileDataSource(void) {
  char path[1200];
  char text[2000];
  char name[64];
  static char rows[256];
  int count = 0;
  int kind = 0;
  Dataset* d;
  snprintf(path, sizeof path, "%s/first.dqy", folder);
  /* The file holds four lines: the XLODBC mark, a 1, the connection string and the SQL text. */
  writeText(path, "XLODBC\r\n1\r\nDSN=Sales\r\nSELECT name, id FROM obs WHERE id = 1\r\n");
  d = openSource(108, path, DS_ACCESS_READ_ONLY);
  if (d != NULL) {
    check(ok(DsGetTableCount(d, &count), "query file tables") && count == 1, "one table");
    check(ok(DsGetTableInfo(d, name, sizeof name, NULL, 0, &kind, 0), "query table") &&
              strcmp(name, "<data table>") == 0 && kind == 2,
          "the query's table");
    /* The table is listed as "<data table>" and opened in capitals, so its name has to match
       whatever the case. */
    if (ok(DsOpenTable(d, "<DATA TABLE>", 0, 0), "open the query")) {
      tableText(d, rows, sizeof rows);
      check(strcmp(rows, "gdp|1\n") == 0, "the query's row");
      DsCloseTable(d);
    }
    DsCloseDataset(d);
  }
  snprintf(path, sizeof path, "%s/bad.dqy", folder);
  writeText(path, "xlodbc\n1\nDSN=Sales\nSELECT 1\n");
  snprintf(text, sizeof text, "file '%s' does not match expected format", path);
  d = NULL;
  checkFailure(DsOpenDataset(&d, 108, path, 0, 0, "", "", "", 5, 5, 0), 1500, text, "lower-case XLODBC");

  /* This file names the driver and database itself, without the Sales entry. It leads to the same
     database, hence the same six tables. */
  snprintf(path, sizeof path, "%s/sales.dsn", folder);
  snprintf(text, sizeof text, "[ODBC]\nDRIVER=TestSQLite3\nDatabase=%s\n", database);
  writeText(path, text);
  d = openSource(107, path, DS_ACCESS_READ_ONLY);
  if (d != NULL) {
    check(ok(DsGetTableCount(d, &count), "file data source tables") && count == 6, "its tables");
    DsCloseDataset(d);
  }
}

/* Checks that counting rows rewinds the table. Five rows are read, then the count is taken; had
   the position been kept, the next read would give the sixth row and not the first. */
static void countsRowsAndStartsAgain(void) {
  int i;
  int more = 0;
  int count = 0;
  int result = 0;
  int state = 0;
  int32_t n = 0;
  /* Type 11 with width 4 is read into the 32-bit n. */
  DsVarRecord want = recordOf(11, 4);
  Dataset* d = openSource(109, "Sales", DS_ACCESS_READ_ONLY);
  if (d == NULL) return;
  if (ok(DsOpenTable(d, "counts", 0, 0), "open counts")) {
    for (i = 0; i < 5; ++i) DsReadRow(d, &more);
    check(ok(DsGetRowCount(d, &count), "row count") && count == 20, "twenty rows");
    check(DsReadRow(d, &more) == 0 && more == 1, "a row after the count");
    DsReadElem(d, &result, 0, &want, &n, &state);
    check(n == 1, "the first row again after the count");
    DsCloseTable(d);
  }
  checkFailure(DsGetRowCount(d, &count), 1905, "no table is currently open on the dataset handle",
               "no table");
  DsCloseDataset(d);
}

/* Starts a written table of the given columns. */
static int startTable(Dataset* d, const char* table, int disposition, int n, const char** names,
                      const DsVarRecord* records) {
  int i;
  /* Opening comes first, then the column count, then each column. The header is not committed
     here: the disposition 1 case calls DsCommitHeader itself to see the refusal, while the others
     go straight on to writing rows. */
  if (!ok(DsOpenTable(d, table, 0, disposition), table)) return 0;
  if (!ok(DsSetVarCount(d, n), "column count")) return 0;
  for (i = 0; i < n; ++i)
    if (!ok(DsSetVar(d, i, names[i], "", "", &records[i]), names[i])) return 0;
  return 1;
}

/* Writes one row of a number and a text. A negative a or a NULL b stands for a missing value and
   is sent with state 9: (3, NULL) is stored as 3 and NULL. The result is that of DsWriteRow; those
   of the two elements are not looked at. */
static int writeIntText(Dataset* d, int a, const char* b) {
  int result = 0;
  double x = a;
  DsVarRecord number = recordOf(20, 8);
  DsVarRecord text = recordOf(2, 40);
  DsWriteElem(d, &result, 0, &number, &x, a < 0 ? 9 : 0);
  DsWriteElem(d, &result, 1, &text, b == NULL ? "" : b, b == NULL ? 9 : 0);
  return DsWriteRow(d);
}

/* The ledger steps build on one another: the table starts with the row 1|old, gains two rows under
   disposition 2, and is left with the single row 9|only under disposition 3. The tool is asked
   after DsCloseTable, once the write has ended. */
static void writesTablesByDisposition(void) {
  static const char* names[] = {"a", "b"};
  DsVarRecord records[2];
  Dataset* d = openSource(109, "Sales", DS_ACCESS_READ_WRITE);
  if (d == NULL) return;
  records[0] = recordOf(11, 4);
  records[1] = recordOf(2, 10);

  /* 1: a new table only. */
  if (startTable(d, "ledger", 1, 2, names, records))
    checkFailure(DsCommitHeader(d), 1903, "table 'ledger' already exists", "disposition 1, existing table");
  DsCloseTable(d);
  checkSqlite("SELECT * FROM ledger;\n", "1|old\n", "disposition 1 left the table");

  /* 2: rows appended. */
  if (startTable(d, "ledger", 2, 2, names, records)) {
    ok(writeIntText(d, 2, "new"), "append a row");
    ok(writeIntText(d, 3, NULL), "append a row with a NULL");
  }
  ok(DsCloseTable(d), "close the appended table");
  checkSqlite(".nullvalue NULL\nSELECT * FROM ledger;\n", "1|old\n2|new\n3|NULL\n", "disposition 2 appends");

  /* 3: dropped and made anew, with the columns as the host gives them. */
  if (startTable(d, "ledger", 3, 2, names, records)) ok(writeIntText(d, 9, "only"), "the one row");
  ok(DsCloseTable(d), "close the replaced table");
  checkSqlite("SELECT * FROM ledger;\n", "9|only\n", "disposition 3 replaces");
  /* The definition follows from the two records: type 11 of width 4 becomes integer, and type 2 of
     width 10 becomes varchar(10). */
  checkSqlite(".schema ledger\n", "CREATE TABLE ledger (a integer, b varchar(10));\n",
              "the new table's definition");

  /* A new table whose name and columns need quoting. */
  {
    /* The first name is an SQL keyword and the second holds a blank, so neither can stand in
       CREATE TABLE without quotes. */
    static const char* odd[] = {"order", "my value"};
    DsVarRecord types[2];
    types[0] = recordOf(20, 8);
    types[1] = recordOf(2, 40);
    if (startTable(d, "new \"one\"", 1, 2, odd, types)) ok(writeIntText(d, 5, "five"), "a row");
    ok(DsCloseTable(d), "close the new table");
    /* The column is double, so SQLite stores the 5 as a real number and prints 5.0. */
    checkSqlite("SELECT * FROM \"new \"\"one\"\"\";\n", "5.0|five\n", "the quoted table's row");
    checkSqlite("SELECT sql FROM sqlite_master WHERE name = 'new \"one\"';\n",
                "CREATE TABLE \"new \"\"one\"\"\" (\"order\" double, \"my value\" varchar(40))\n",
                "the quoted table's definition");
  }

  /* Dates, decimals and a long text as the driver's types take them: the
   * SQLite driver has no NUMERIC, so the decimal falls back to DOUBLE. */
  {
    static const char* typed[] = {"day", "amount", "body"};
    /* One byte longer than the text: static storage starts as zeros and memset fills 3000 bytes,
       so the last one stays the terminator. */
    static char body[3001];
    DsVarRecord types[3];
    DsVarRecord date = recordOf(25, 10);
    DsVarRecord number = recordOf(20, 8);
    DsVarRecord text = recordOf(2, 3000);
    double amount = -1234.56;
    int result = 0;
    types[0] = recordOf(27, 6);
    types[1] = recordOf(17, 10);
    types[1].scale = 2;
    types[2] = recordOf(3, -1);
    strcpy(date.format, "YYYY-MM-DD");
    memset(body, 'q', 3000);
    if (startTable(d, "typed", 1, 3, typed, types)) {
      DsWriteElem(d, &result, 0, &date, "2024-02-29", 0);
      DsWriteElem(d, &result, 1, &number, &amount, 0);
      DsWriteElem(d, &result, 2, &text, body, 0);
      ok(DsWriteRow(d), "the typed row");
    }
    ok(DsCloseTable(d), "close the typed table");
    /* The length shows that the long text was not cut; characters 2999 and 3000 are the two q's at
       its end. */
    checkSqlite("SELECT day, amount, length(body), substr(body, 2999) FROM typed;\n",
                "2024-02-29|-1234.56|3000|qq\n", "the typed row as the driver stored it");
    checkSqlite("SELECT sql FROM sqlite_master WHERE name = 'typed';\n",
                "CREATE TABLE typed (\"day\" date, amount double, body text)\n",
                "the typed table's definition");
  }

  checkFailure(DsDeleteTable(d, "nosuch", 0), 1902, "table 'nosuch' does not exist",
               "DROP of a missing table");
  DsCloseDataset(d);
}

/* Provokes one refusal by the database and one by the library, and checks each time that the table
   keeps its old rows. */
static void failedWritesLeaveTheOldTable(void) {
  static const char* names[] = {"v"};
  static const char* obsNames[] = {"id", "name"};
  DsVarRecord records[2];
  int result = 0;
  double x = 0;
  DsVarRecord number = recordOf(20, 8);
  Dataset* d = openSource(109, "Sales", DS_ACCESS_READ_WRITE);
  if (d == NULL) return;
  records[0] = recordOf(11, 4);
  /* The second row breaks the table's CHECK constraint. */
  if (startTable(d, "guarded", 2, 1, names, records)) {
    /* The constraint accepts 5, yet the final check finds just the old rows 1 and 2. An append
       therefore holds as a whole or not at all: the refused 500 takes the accepted row with it. */
    x = 5;
    DsWriteElem(d, &result, 0, &number, &x, 0);
    ok(DsWriteRow(d), "a row the constraint takes");
    x = 500;
    DsWriteElem(d, &result, 0, &number, &x, 0);
    check(DsWriteRow(d) == 1 && DsGetErrno() == 1800, "a row the constraint refuses");
    DsClearError();
  }
  DsCloseTable(d);
  checkSqlite("SELECT * FROM guarded;\n", "1\n2\n", "the failed append left the old rows alone");

  /* A missing value for a column that refuses NULL is not sent. */
  records[1] = recordOf(2, 20);
  /* The -1 makes writeIntText send id as missing. Error 1930 names the column, unlike the 1800
     that carries a driver's refusal. */
  if (startTable(d, "obs", 2, 2, obsNames, records))
    checkFailure(writeIntText(d, -1, "none"), 1930, "column 'id' does not accept missing values",
                 "a missing value for NOT NULL");
  DsCloseTable(d);
  checkSqlite("SELECT count(*) FROM obs;\n", "3\n", "obs keeps its rows");
  DsCloseDataset(d);
}

/* Returns 0 when no check failed, 1 when some did and 2 when the setup could not be made. */
int main(int argc, char** argv) {
  char path[1200];
  char text[4000];
  if (argc < 3) {
    fprintf(stderr, "usage: odbc_c_test WORK_FOLDER SQL_SCRIPT\n");
    return 2;
  }
  snprintf(folder, sizeof folder, "%s/odbc_c_test.work", argv[1]);
  /* Starting from an empty folder matters because the scenarios change the database, and tables
     left by an earlier run would upset the counts. */
  snprintf(text, sizeof text, "rm -rf '%s' && mkdir -p '%s'", folder, folder);
  if (system(text) != 0) return 2;
  snprintf(database, sizeof database, "%s/sales.db", folder);
  snprintf(text, sizeof text, "sqlite3 -batch '%s' < '%s'", database, argv[2]);
  if (system(text) != 0) {
    fprintf(stderr, "the sqlite3 tool could not make the database\n");
    return 2;
  }
  snprintf(path, sizeof path, "%s/odbcinst.ini", folder);
  writeText(path, "[TestSQLite3]\nDescription=SQLite 3\nDriver=libsqlite3odbc.so\n");
  snprintf(path, sizeof path, "%s/odbc.ini", folder);
  snprintf(text, sizeof text,
           "[Sales]\nDriver=TestSQLite3\nDatabase=%s\n\n[Spare]\nDriver=TestSQLite3\nDatabase=%s/spare.db\n",
           database, folder);
  /* path still holds the name of odbc.ini here and is used again for ODBCINI below, so it must not
     be reused in between. */
  writeText(path, text);
  /* ODBCSYSINI names the folder that holds odbcinst.ini, while ODBCINI names a file. Both have to
     be set before the first scenario makes the driver manager look for its settings. */
  setenv("ODBCSYSINI", folder, 1);
  setenv("ODBCINI", path, 1);

  DsSetStatusMessageHandler(quiet);
  listsSourcesAndTables();
  readsTypedRowsAsSqlitePrintsThem();
  refusesChangingStatements();
  readsAQueryFileAndAFileDataSource();
  countsRowsAndStartsAgain();
  writesTablesByDisposition();
  failedWritesLeaveTheOldTable();
  if (failures == 0) printf("all passed\n");
  return failures == 0 ? 0 : 1;
}
