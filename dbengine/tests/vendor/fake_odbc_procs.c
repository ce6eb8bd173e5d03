/* An ODBC driver of the tests' own: a relational database that offers only
 * the seven stored procedures of the series driver (ReadHeaders, ReadData,
 * WriteHeader, WriteDataBlock, RenameObject, DeleteObject, CopyObject) over
 * series kept in memory. The driver manager loads it through an odbcinst.ini
 * of the test; the test opens the same file to fill the store and read what
 * happened:
 *
 *   fake_procs_reset()            empties the store, the log and the settings
 *   fake_procs_add(...)           adds a series
 *   fake_procs_series(name)       "FREQ START END OBS|DESC|v1 v2 ..." or NULL
 *   fake_procs_log()              one line per call: the call text, " |",
 *                                 and each bound parameter (' text', numbers,
 *                                 dates, NULL, "-" for an unbound one)
 *   fake_procs_misuse()           what the caller did wrong, "" when nothing
 *   fake_procs_set(what, value)   "answer_steps": the return value comes at
 *                                 that call of SQLMoreResults (0 at once, -1
 *                                 never); "fail_block": that WriteDataBlock
 *                                 call (1 the first) fails; "extra_rows":
 *                                 ReadData returns that many rows more than
 *                                 the series holds
 *
 * The driver file name that SQLGetInfo reports is the connection string's
 * DRIVERFILE attribute. Every call checks its handles, the texts it is given
 * (terminated inside their buffers) and that the markers of a call are bound
 * as the call needs; misuse is recorded. A transaction (automatic commit
 * off) keeps a copy of the store that a rollback brings back. */

#include <ctype.h>
#include <math.h>
#include <sql.h>
#include <sqlext.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Also bounds the rows that ReadHeaders can return, since it gives one row a series. */
#define MAX_SERIES 32
#define MAX_VALUES 400
#define MAX_PARAMS 110
#define MAX_COLUMNS 8
/* One size serves both reads: 32 + 400 + 16 = 448 rows. ReadHeaders needs at most 32; ReadData on
   a full series of 400 values leaves 48 rows for extra_rows. */
#define MAX_ROWS (MAX_SERIES + MAX_VALUES + 16)

/* The header and the values are separate facts: obs is what the header claims, count is how many
   values are held. WriteHeader sets obs with count still 0, and each WriteDataBlock then raises
   count. */
typedef struct {
  char name[64];
  char freq;
  SQL_TIMESTAMP_STRUCT start, end, updated;
  int obs;
  char description[160];
  int has_description;
  int count;
  double values[MAX_VALUES];
} Series;

/* Holds no pointers, so a plain assignment copies the whole content. The transaction snapshot
   depends on this; a pointer added to Series would be shared between store and saved. */
typedef struct {
  int count;
  Series series[MAX_SERIES];
} Store;

/* saved has a meaning only while in_transaction is set. Both belong to the library and not to a
   connection, so all connections see one store and one transaction. */
static Store store, saved;
static int in_transaction;
/* Both texts stay NULL until something is written; the lengths leave out the closing NUL. */
static char *log_text, *misuse_text;
static size_t log_length, misuse_length;
/* blocks_written counts WriteDataBlock calls since the last reset, over all statements. It is
   raised before it is compared with fail_block, so a fail_block of 0 matches no call. */
static int answer_steps, fail_block, extra_rows, blocks_written;

/* Starts at 1 so that 0, which SQLFreeHandle writes before freeing, is the kind of no handle. */
enum { ENV = 1, DBC, STMT };

/* Must stay the first member of Env, Dbc and Stmt: is_kind and the diagnostic calls cast an opaque
   handle straight to Handle. An empty state means that no error is recorded. */
typedef struct {
  int kind;
  char state[6];
  char message[256];
} Handle;

typedef struct {
  Handle h;
  int version;
} Env;

typedef struct {
  Handle h;
  int connected, autocommit;
  char driver_file[128];
} Dbc;

/* Holds the caller's pointers, not the values. They are read when SQLExecDirect runs, and the
   return value may be written as late as SQLMoreResults, so the buffers must live that long. A
   NULL value counts as unbound. */
typedef struct {
  SQLSMALLINT direction, c_type, sql_type;
  SQLULEN size;
  SQLPOINTER value;
  SQLLEN buffer_length;
  SQLLEN* indicator;
} Param;

typedef struct {
  SQLSMALLINT c_type;
  SQLPOINTER value;
  SQLLEN length;
  SQLLEN* indicator;
} Column;

/* One cell of a result row. */
typedef struct {
  /* The C type of the bound column decides in put_cell which of number, text and stamp is
     delivered, so a row fills just the member that suits each column. */
  int null;
  double number;
  char text[160];
  SQL_TIMESTAMP_STRUCT stamp;
} Cell;

/* Parameters and columns are numbered from 1 as in ODBC, hence the extra element in each array;
   element 0 stays unused. The statement owns rows, and close_cursor frees them. */
typedef struct {
  Handle h;
  Dbc* dbc;
  Param params[MAX_PARAMS + 1];
  Column columns[MAX_COLUMNS + 1];
  int has_cursor, row_count, next_row, column_count;
  Cell (*rows)[7];
  /* The return value waits in pending_return until steps_left runs out; returned keeps it from
     being written twice. */
  int has_return, returned, pending_return, steps_left;
} Stmt;

/* Formats into a fixed piece, then grows the text by exactly that much. One piece keeps at most
   4095 bytes. */
static void append(char** text, size_t* length, const char* format, va_list args) {
  char piece[4096];
  int n = vsnprintf(piece, sizeof piece, format, args);
  if (n < 0) return;
  /* vsnprintf reports the length the full text would have had, so it has to be cut back to what
     piece really holds before the copy. */
  if ((size_t)n >= sizeof piece) n = (int)sizeof piece - 1;
  *text = realloc(*text, *length + (size_t)n + 1);
  /* The extra byte is the NUL; the length does not count it, so the next append starts on top of
     it. */
  memcpy(*text + *length, piece, (size_t)n + 1);
  *length += (size_t)n;
}

/* The underscore keeps the name apart from logf, which math.h declares. */
static void logf_(const char* format, ...) {
  va_list args;
  va_start(args, format);
  append(&log_text, &log_length, format, args);
  va_end(args);
}

static void misuse(const char* format, ...) {
  va_list args;
  va_start(args, format);
  append(&misuse_text, &misuse_length, format, args);
  va_end(args);
  /* Room for the newline and a new NUL. The length grows by one only, so the next record
     overwrites that NUL. */
  misuse_text = realloc(misuse_text, misuse_length + 2);
  memcpy(misuse_text + misuse_length++, "\n", 2);
}

/* Keeps one error per handle, a later one replacing the earlier. On a statement it lasts until the
   next SQLExecDirect clears it. */
static void set_error(Handle* h, const char* state, const char* message) {
  snprintf(h->state, sizeof h->state, "%s", state);
  snprintf(h->message, sizeof h->message, "[fake][procs]%s", message);
}

static void clear_error(Handle* h) { h->state[0] = '\0'; }

/* ---- the test's side ---------------------------------------------------- */

void fake_procs_reset(void) {
  /* Handles that are still open are not touched. Texts handed out earlier by fake_procs_log and
     fake_procs_misuse are freed here and must not be read afterwards. */
  memset(&store, 0, sizeof store);
  in_transaction = 0;
  free(log_text);
  free(misuse_text);
  log_text = misuse_text = NULL;
  log_length = misuse_length = 0;
  answer_steps = fail_block = extra_rows = blocks_written = 0;
}

static SQL_TIMESTAMP_STRUCT stamp_of(int y, int m, int d) {
  SQL_TIMESTAMP_STRUCT t;
  /* Clears the time and the fraction too, so a plain date is logged without a time part. */
  memset(&t, 0, sizeof t);
  t.year = (SQLSMALLINT)y;
  t.month = (SQLUSMALLINT)m;
  t.day = (SQLUSMALLINT)d;
  return t;
}

/* Dates as yyyymmdd; NAN values are NULL; description NULL for none. */
int fake_procs_add(const char* name, char freq, int start, int end, int obs, const char* description,
                   const double* values, int count) {
  /* Refuses before anything is changed. A name that is already present is accepted, and find then
     returns the earlier series. */
  if (store.count == MAX_SERIES || count > MAX_VALUES) return 0;
  Series* s = &store.series[store.count++];
  memset(s, 0, sizeof *s);
  snprintf(s->name, sizeof s->name, "%s", name);
  s->freq = freq;
  /* Splits the decimal digits: 20240315 / 10000 is 2024, 20240315 / 100 % 100 is 3 and 20240315 %
     100 is 15. */
  s->start = stamp_of(start / 10000, start / 100 % 100, start % 100);
  s->end = stamp_of(end / 10000, end / 100 % 100, end % 100);
  /* A fixed stamp with a time of day, so a test can compare the update column with known values. */
  s->updated = stamp_of(2024, 5, 6);
  s->updated.hour = 7;
  s->updated.minute = 8;
  s->updated.second = 9;
  s->obs = obs;
  s->has_description = description != NULL;
  if (description) snprintf(s->description, sizeof s->description, "%s", description);
  s->count = count;
  for (int i = 0; i < count; ++i) s->values[i] = values[i];
  return 1;
}

/* Compares names without regard to case, so two names that differ only in case are the same object
   to every procedure. The pointer leads into store: a deletion or a rollback can put another
   series in that place. */
static Series* find(const char* name) {
  for (int i = 0; i < store.count; ++i)
    if (strcasecmp(store.series[i].name, name) == 0) return &store.series[i];
  return NULL;
}

/* A double printed with %.17g takes at most 24 characters, so 26 a value covers the blank as well;
   the 256 hold the header and the description. Each call of fake_procs_series overwrites the text
   returned before. */
static char series_text[MAX_VALUES * 26 + 256];

const char* fake_procs_series(const char* name) {
  const Series* s = find(name);
  if (s == NULL) return NULL;
  int n = snprintf(series_text, sizeof series_text, "%c %04d-%02d-%02d %04d-%02d-%02d %d|%s|", s->freq,
                   s->start.year, s->start.month, s->start.day, s->end.year, s->end.month, s->end.day, s->obs,
                   s->has_description ? s->description : "NULL");
  /* Stops while there is still room for one more value, so n cannot run past the buffer. A NULL
     value is kept as NAN and shows up as nan. */
  for (int i = 0; i < s->count && n < (int)sizeof series_text - 30; ++i)
    n += snprintf(series_text + n, sizeof series_text - (size_t)n, i ? " %.17g" : "%.17g", s->values[i]);
  return series_text;
}

/* The pointer holds until the next line is logged or the store is reset, as either may move or
   free the text. */
const char* fake_procs_log(void) { return log_text ? log_text : ""; }
const char* fake_procs_misuse(void) { return misuse_text ? misuse_text : ""; }

/* A setting stays in force until it is set again or fake_procs_reset clears it. A misspelt name
   ends up in the misuse text instead of being ignored. */
void fake_procs_set(const char* what, int value) {
  if (strcmp(what, "answer_steps") == 0)
    answer_steps = value;
  else if (strcmp(what, "fail_block") == 0)
    fail_block = value;
  else if (strcmp(what, "extra_rows") == 0)
    extra_rows = value;
  else
    misuse("fake_procs_set: unknown setting %s", what);
}

/* ---- handles ------------------------------------------------------------ */

static int is_kind(SQLHANDLE handle, int kind) { return handle != NULL && ((Handle*)handle)->kind == kind; }

/* A connection needs an environment as its parent and a statement needs a connection; a parent of
   another kind gives SQL_INVALID_HANDLE. calloc leaves a new handle without an error, bindings or
   a cursor. */
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  if (output == NULL) return SQL_ERROR;
  switch (type) {
    case SQL_HANDLE_ENV: {
      Env* e = calloc(1, sizeof *e);
      e->h.kind = ENV;
      *output = e;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
      if (!is_kind(input, ENV)) return SQL_INVALID_HANDLE;
      Dbc* d = calloc(1, sizeof *d);
      d->h.kind = DBC;
      /* ODBC connections start with automatic commit on, so no transaction is open until the
         caller turns it off. */
      d->autocommit = 1;
      *output = d;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
      if (!is_kind(input, DBC)) return SQL_INVALID_HANDLE;
      Stmt* s = calloc(1, sizeof *s);
      s->h.kind = STMT;
      s->dbc = input;
      *output = s;
      return SQL_SUCCESS;
    }
    default: return SQL_ERROR;
  }
}

/* Drops the result set only. Bindings and the pending return value survive, which SQLMoreResults
   needs because it closes the cursor before it delivers that value. */
static void close_cursor(Stmt* s) {
  free(s->rows);
  s->rows = NULL;
  s->has_cursor = 0;
  s->row_count = s->next_row = 0;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  /* The rows belong to the statement and have to go before the statement itself is freed. */
  if (type == SQL_HANDLE_STMT && is_kind(handle, STMT)) close_cursor(handle);
  /* The type named by the caller must fit the kind stored in the handle: an environment passed as
     SQL_HANDLE_DBC is refused and stays allocated. */
  if (!is_kind(handle, type == SQL_HANDLE_ENV ? ENV : type == SQL_HANDLE_DBC ? DBC : STMT))
    return SQL_INVALID_HANDLE;
  ((Handle*)handle)->kind = 0;
  free(handle);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  Stmt* s = handle;
  /* Returns at once because the statement no longer exists; the lines below would touch freed
     memory. */
  if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, handle);
  if (option == SQL_CLOSE) close_cursor(s);
  /* Zeroed entries have NULL pointers, which put_cell and bound take as not bound. */
  if (option == SQL_UNBIND) memset(s->columns, 0, sizeof s->columns);
  if (option == SQL_RESET_PARAMS) memset(s->params, 0, sizeof s->params);
  return SQL_SUCCESS;
}

/* Succeeds without an open cursor as well, since SQL_CLOSE does not ask for one. */
SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle) { return SQLFreeStmt(handle, SQL_CLOSE); }

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  (void)length;
  if (!is_kind(handle, ENV)) return SQL_INVALID_HANDLE;
  /* ODBC passes integer attributes inside the pointer itself, so the value is converted and not
     dereferenced. Other attributes are accepted without effect. */
  if (attribute == SQL_ATTR_ODBC_VERSION) ((Env*)handle)->version = (int)(SQLLEN)value;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length,
                                SQLINTEGER* out) {
  (void)length;
  (void)out;
  if (!is_kind(handle, ENV)) return SQL_INVALID_HANDLE;
  if (value && attribute == SQL_ATTR_ODBC_VERSION) *(SQLINTEGER*)value = ((Env*)handle)->version;
  return SQL_SUCCESS;
}

/* Ends the transaction altogether, whereas SQLEndTran leaves it open with a new snapshot. A keep
   of 0 first brings the snapshot back. */
static void commit(int keep) {
  if (in_transaction && !keep) store = saved;
  in_transaction = 0;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER length) {
  (void)length;
  if (!is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  Dbc* d = handle;
  if (attribute == SQL_ATTR_AUTOCOMMIT) {
    const int on = (SQLULEN)value == SQL_AUTOCOMMIT_ON;
    /* Turning automatic commit on keeps what was written since the snapshot. */
    if (on && !d->autocommit) commit(1);
    /* Only the change from on to off takes a snapshot. Turning it off again must not, or a later
       rollback would keep the changes made in between. */
    if (!on && d->autocommit) {
      saved = store;
      in_transaction = 1;
    }
    d->autocommit = on;
    /* Logged on each setting, also when the mode does not change, so a test sees the caller's
       exact sequence. */
    logf_("autocommit %s\n", on ? "on" : "off");
  }
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length,
                                    SQLINTEGER* out) {
  (void)length;
  (void)out;
  if (!is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  /* SQL_AUTOCOMMIT_ON is 1 and OFF is 0, so the flag can be handed out as it is. Other attributes
     read as 0. */
  if (value && attribute == SQL_ATTR_AUTOCOMMIT)
    *(SQLUINTEGER*)value = (SQLUINTEGER)((Dbc*)handle)->autocommit;
  else if (value)
    *(SQLUINTEGER*)value = 0;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  /* Only a connection can end a transaction here; an environment handle is refused. */
  if (type != SQL_HANDLE_DBC || !is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  /* Written even when no transaction is open, so the log shows the call itself and not its effect. */
  logf_("%s\n", completion == SQL_COMMIT ? "commit" : "rollback");
  if (in_transaction) {
    /* Automatic commit is still off, so the next transaction begins right here with a new
       snapshot. Write A, commit, write B, roll back: A stays and B is gone. */
    if (completion != SQL_COMMIT) store = saved;
    saved = store;
  }
  return SQL_SUCCESS;
}

/* The value of the attribute in a connection string; "" when absent. */
static void attribute_of(const char* text, size_t length, const char* name, char* out, size_t capacity) {
  out[0] = '\0';
  const size_t n = strlen(name);
  size_t i = 0;
  while (i < length) {
    size_t end = i;
    while (end < length && text[end] != ';') ++end;
    /* The part must be longer than the name, so that text[i + n] still lies inside it. For
       "DRIVERFILE=x.so" the name takes 10 of 15 characters and k becomes 15 - 10 - 1 = 4. When a
       name is repeated, the last one wins. */
    if (end - i > n && strncasecmp(text + i, name, n) == 0 && text[i + n] == '=') {
      size_t k = end - i - n - 1;
      if (k >= capacity) k = capacity - 1;
      memcpy(out, text + i + n + 1, k);
      out[k] = '\0';
    }
    /* Steps over the semicolon; after the last part i passes length and the loop ends. */
    i = end + 1;
  }
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND window, SQLCHAR* in, SQLSMALLINT in_length,
                                   SQLCHAR* out, SQLSMALLINT out_capacity, SQLSMALLINT* out_length,
                                   SQLUSMALLINT completion) {
  (void)window;
  (void)completion;
  if (!is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  Dbc* d = handle;
  /* The text need not end with a NUL when a length is given, so the code below works with length
     alone. */
  const size_t length = in_length == SQL_NTS ? strlen((const char*)in) : (size_t)in_length;
  attribute_of((const char*)in, length, "DRIVERFILE", d->driver_file, sizeof d->driver_file);
  /* Set before any SQLGetInfo can ask for it, so that a connection string without the attribute
     still yields a driver name. */
  if (d->driver_file[0] == '\0') snprintf(d->driver_file, sizeof d->driver_file, "libfakeprocs.so");
  d->connected = 1;
  if (out && out_capacity > 0) {
    size_t k = length < (size_t)out_capacity - 1 ? length : (size_t)out_capacity - 1;
    memcpy(out, in, k);
    out[k] = '\0';
  }
  /* Reports the full length even when the copy was cut, which lets the caller notice the
     truncation. */
  if (out_length) *out_length = (SQLSMALLINT)length;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLConnect(SQLHDBC handle, SQLCHAR* dsn, SQLSMALLINT dsn_length, SQLCHAR* user,
                             SQLSMALLINT user_length, SQLCHAR* password, SQLSMALLINT password_length) {
  (void)dsn;
  (void)dsn_length;
  (void)user;
  (void)user_length;
  (void)password;
  (void)password_length;
  if (!is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  ((Dbc*)handle)->connected = 1;
  /* There is no connection string to carry DRIVERFILE here, so the default name is used and the
     data source is ignored. */
  snprintf(((Dbc*)handle)->driver_file, sizeof((Dbc*)handle)->driver_file, "libfakeprocs.so");
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
  if (!is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  Dbc* d = handle;
  /* SQLEndTran leaves in_transaction set, so a commit or a rollback alone does not allow the
     disconnect; automatic commit has to be turned on first. */
  if (!d->autocommit && in_transaction) {
    set_error(&d->h, "25000", "transaction still open");
    return SQL_ERROR;
  }
  d->connected = 0;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT capacity,
                             SQLSMALLINT* length) {
  if (!is_kind(handle, DBC)) return SQL_INVALID_HANDLE;
  const char* text = NULL;
  if (type == SQL_DRIVER_NAME)
    text = ((Dbc*)handle)->driver_file;
  else if (type == SQL_DRIVER_ODBC_VER)
    text = "03.00";
  else if (type == SQL_DBMS_NAME)
    text = "procedures";
  else if (type == SQL_DBMS_VER)
    text = "01.00.0000";
  /* Texts are cut to the caller's buffer but reported with their full length. */
  if (text) {
    if (value && capacity > 0) snprintf(value, (size_t)capacity, "%s", text);
    if (length) *length = (SQLSMALLINT)strlen(text);
    return SQL_SUCCESS;
  }
  if (value) {
    /* Other items answer 0. A stated capacity below 4 gets a two-byte zero, so that a short buffer
       is not overrun; a capacity of 0 is taken as not stated. */
    if (capacity >= 4 || capacity == 0)
      *(SQLUINTEGER*)value = 0;
    else
      *(SQLUSMALLINT*)value = 0;
  }
  if (length) *length = 4;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT capacity,
                                SQLSMALLINT* length) {
  (void)type;
  if (handle == NULL) return SQL_INVALID_HANDLE;
  Handle* h = handle;
  /* A handle holds one record at most, so asking for record 2 ends the caller's loop with
     SQL_NO_DATA. */
  if (record != 1 || h->state[0] == '\0') return SQL_NO_DATA;
  /* Six bytes: the five characters of the state and its NUL. */
  if (state) memcpy(state, h->state, 6);
  if (native) *native = 1;
  if (message && capacity > 0) snprintf((char*)message, (size_t)capacity, "%s", h->message);
  if (length) *length = (SQLSMALLINT)strlen(h->message);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                  SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length) {
  (void)type;
  (void)record;
  (void)capacity;
  (void)length;
  if (handle == NULL) return SQL_INVALID_HANDLE;
  /* The record count is the only field with a value: 1 while the handle holds an error, otherwise
     0. */
  if (field == SQL_DIAG_NUMBER && value) *(SQLINTEGER*)value = ((Handle*)handle)->state[0] ? 1 : 0;
  return ((Handle*)handle)->state[0] ? SQL_SUCCESS : SQL_NO_DATA;
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  (void)length;
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  /* SQLFetch can only move forward, so a request for another cursor type is recorded, though the
     call still succeeds. */
  if (attribute == SQL_ATTR_CURSOR_TYPE && (SQLULEN)value != SQL_CURSOR_FORWARD_ONLY)
    misuse("cursor type %lu", (unsigned long)(SQLULEN)value);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length,
                                 SQLINTEGER* out) {
  (void)length;
  (void)out;
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  /* An error, because the 0 that other attributes get would read as a null descriptor handle. */
  if (attribute == SQL_ATTR_APP_ROW_DESC || attribute == SQL_ATTR_APP_PARAM_DESC ||
      attribute == SQL_ATTR_IMP_ROW_DESC || attribute == SQL_ATTR_IMP_PARAM_DESC) {
    set_error(handle, "HYC00", "no descriptors");
    return SQL_ERROR;
  }
  if (value) *(SQLULEN*)value = 0;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT direction,
                                   SQLSMALLINT c_type, SQLSMALLINT sql_type, SQLULEN size, SQLSMALLINT digits,
                                   SQLPOINTER value, SQLLEN buffer_length, SQLLEN* indicator) {
  (void)digits;
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  Stmt* s = handle;
  /* Slot 0 is unused and the array ends at MAX_PARAMS, so this check guards the store into params
     below. */
  if (number < 1 || number > MAX_PARAMS) {
    set_error(&s->h, "07009", "parameter number out of range");
    return SQL_ERROR;
  }
  /* Only recorded: the binding is kept, but the NULL makes the marker count as unbound when the
     call runs. */
  if (value == NULL) misuse("parameter %d bound without a buffer", number);
  Param* p = &s->params[number];
  p->direction = direction;
  p->c_type = c_type;
  p->sql_type = sql_type;
  p->size = size;
  p->value = value;
  p->buffer_length = buffer_length;
  p->indicator = indicator;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER value,
                             SQLLEN length, SQLLEN* indicator) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  Stmt* s = handle;
  if (column < 1 || column > MAX_COLUMNS) {
    set_error(&s->h, "07009", "column number out of range");
    return SQL_ERROR;
  }
  /* Bindings outlast a result set; SQL_UNBIND clears them. Binding with both pointers NULL has the
     same effect for that column. */
  s->columns[column] = (Column){c_type, value, length, indicator};
  return SQL_SUCCESS;
}

/* ---- the procedures ------------------------------------------------------ */

static int bound(const Stmt* s, int number) { return s->params[number].value != NULL; }

/* A text parameter, checked to end inside its buffer. */
static const char* text_param(Stmt* s, int number) {
  /* A wrong type or length is recorded and the text is still used; only a missing NUL makes it
     empty. log_param reads texts through here too, so one mistake can be recorded twice for a
     call. */
  const Param* p = &s->params[number];
  if (!bound(s, number)) return "";
  if (p->c_type != SQL_C_CHAR || p->sql_type != SQL_VARCHAR)
    misuse("parameter %d is no VARCHAR text", number);
  if (p->indicator && *p->indicator == SQL_NULL_DATA) return "";
  if (p->indicator == NULL || (*p->indicator != SQL_NTS && *p->indicator < 0))
    misuse("parameter %d has neither a length nor a terminator", number);
  /* With an explicit length the NUL must sit right there and inside the buffer. "GDP" with length
     3 passes in a buffer of 4; in a buffer of 3 the first test is already true and the byte beyond
     is not read. */
  if (p->indicator && *p->indicator >= 0 &&
      (*p->indicator >= p->buffer_length || ((const char*)p->value)[*p->indicator] != '\0'))
    misuse("parameter %d: length %ld does not end at its NUL", number, (long)*p->indicator);
  /* The search stays within the stated buffer, so a text without an end is never handed on to
     strlen or the comparisons. */
  if (p->buffer_length <= 0 || memchr(p->value, '\0', (size_t)p->buffer_length) == NULL) {
    misuse("parameter %d has no NUL inside its buffer of %ld", number, (long)p->buffer_length);
    return "";
  }
  return p->value;
}

/* An unbound parameter reads as 0. A wrong C type is recorded, yet the buffer is still read as an
   SQLINTEGER. */
static int int_param(Stmt* s, int number) {
  const Param* p = &s->params[number];
  if (!bound(s, number)) return 0;
  if (p->c_type != SQL_C_SLONG) misuse("parameter %d is no integer", number);
  return *(SQLINTEGER*)p->value;
}

static SQL_TIMESTAMP_STRUCT stamp_param(Stmt* s, int number) {
  const Param* p = &s->params[number];
  SQL_TIMESTAMP_STRUCT zero;
  memset(&zero, 0, sizeof zero);
  if (!bound(s, number)) return zero;
  /* 19 is the length of "yyyy-mm-dd hh:mm:ss", the column size of a timestamp without a fraction. */
  if (p->c_type != SQL_C_TYPE_TIMESTAMP || p->sql_type != SQL_TYPE_TIMESTAMP || p->size != 19)
    misuse("parameter %d is no timestamp of size 19", number);
  return *(SQL_TIMESTAMP_STRUCT*)p->value;
}

static void log_param(Stmt* s, int number) {
  const Param* p = &s->params[number];
  if (!bound(s, number)) {
    logf_(" -");
    return;
  }
  /* Tested before the value is looked at, because an output buffer has nothing meaningful in it
     before the call. */
  if (p->direction != SQL_PARAM_INPUT) {
    logf_(" out");
    return;
  }
  if (p->indicator && *p->indicator == SQL_NULL_DATA) {
    logf_(" NULL");
    return;
  }
  switch (p->c_type) {
    case SQL_C_CHAR: logf_(" '%s'", text_param(s, number)); break;
    case SQL_C_SLONG: logf_(" %d", *(SQLINTEGER*)p->value); break;
    case SQL_C_DOUBLE: logf_(" %.17g", *(double*)p->value); break;
    case SQL_C_TYPE_TIMESTAMP: {
      const SQL_TIMESTAMP_STRUCT* t = p->value;
      logf_(" %04d-%02d-%02d", t->year, t->month, t->day);
      /* The time is shown only when it is not midnight, so plain dates stay short in the log. */
      if (t->hour || t->minute || t->second) logf_("T%02d:%02d:%02d", t->hour, t->minute, t->second);
      break;
    }
    default: logf_(" ?%d", p->c_type);
  }
}

/* Matches an SQL LIKE pattern without regard to case; there is no escape character. */
static int like(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  /* The percent sign either matches nothing more or takes one character and stays. For "a%c" and
     "abbc" it takes both b before c matches c. It must come before the test for an empty text, or
     "a%" would not match "a". */
  if (*pattern == '%') return like(pattern + 1, text) || (*text && like(pattern, text + 1));
  if (*text == '\0') return 0;
  if (*pattern == '_' || tolower((unsigned char)*pattern) == tolower((unsigned char)*text))
    return like(pattern + 1, text + 1);
  return 0;
}

/* The limit of 64 leaves room for the NUL in Series.name, so an accepted name is stored uncut. */
static int legal(const char* name) {
  return name[0] != '\0' && strchr(name, ' ') == NULL && strlen(name) < 64;
}

static void add_row(Stmt* s, const Series* x) {
  /* The order of the cells is the column order of ReadHeaders: cell 0 becomes column 1 and cell 6,
     the description, column 7. */
  Cell* row = s->rows[s->row_count++];
  memset(row, 0, sizeof(Cell) * 7);
  snprintf(row[0].text, sizeof row[0].text, "%s", x->name);
  row[1].stamp = x->updated;
  row[2].text[0] = x->freq;
  row[3].stamp = x->start;
  row[4].stamp = x->end;
  row[5].number = x->obs;
  row[6].null = !x->has_description;
  snprintf(row[6].text, sizeof row[6].text, "%s", x->description);
}

/* Runs a procedure; its return value (or -1 when it has none to give). */
static int run(Stmt* s, const char* procedure, int first, int markers) {
  /* Results are 0 for done, 2 for an unknown series, 3 for an illegal name and 9 for a full store;
     1 means that the name is taken, but for DeleteObject that it is unknown. A -2 makes
     SQLExecDirect fail. first is the marker of the first argument. */
  if (strcmp(procedure, "ReadHeaders") == 0) {
    const char* pattern = text_param(s, first);
    s->rows = calloc(MAX_ROWS, sizeof *s->rows);
    for (int i = 0; i < store.count; ++i)
      if (like(pattern, store.series[i].name)) add_row(s, &store.series[i]);
    /* Set even when no name matched, so that fetching gives SQL_NO_DATA and not a cursor error. */
    s->has_cursor = 1;
    s->column_count = 7;
    return 0;
  }
  if (strcmp(procedure, "ReadData") == 0) {
    /* An unknown series is no error here: it gives an empty result set and the return value 0. */
    const Series* x = find(text_param(s, first));
    s->rows = calloc(MAX_ROWS, sizeof *s->rows);
    const int n = x ? x->count : 0;
    for (int i = 0; i < n + (x ? extra_rows : 0); ++i) {
      Cell* cell = &s->rows[s->row_count++][0];
      /* Surplus rows carry numbers that tell them apart: a series of 3 values with extra_rows 2
         ends with 1003 and 1004. */
      cell->number = i < n ? x->values[i] : 1000 + i;
      cell->null = i < n && isnan(x->values[i]);
    }
    s->has_cursor = 1;
    s->column_count = 1;
    return 0;
  }
  if (strcmp(procedure, "WriteHeader") == 0) {
    const char* name = text_param(s, first);
    /* The refusals come before the count is raised, so a refused header leaves the store as it
       was. */
    if (!legal(name)) return 3;
    if (find(name)) return 1;
    if (store.count == MAX_SERIES) return 9;
    Series* x = &store.series[store.count++];
    /* Needed because a deletion only lowers the count; the slot may still hold an old series with
       its values. */
    memset(x, 0, sizeof *x);
    snprintf(x->name, sizeof x->name, "%s", name);
    x->updated = stamp_param(s, first + 1);
    const char* freq = text_param(s, first + 2);
    if (strlen(freq) != 1 || s->params[first + 2].size != 12)
      misuse("frequency '%s' not one letter of size 12", freq);
    x->freq = freq[0];
    x->start = stamp_param(s, first + 3);
    x->end = stamp_param(s, first + 4);
    x->obs = int_param(s, first + 5);
    const Param* d = &s->params[first + 6];
    x->has_description = d->indicator && *d->indicator != SQL_NULL_DATA;
    if (x->has_description) {
      /* The indicator must be the real length, 100 at most; SQL_NTS is recorded as misuse here.
         Looking at 101 bytes is enough to find a text that is too long. */
      if (*d->indicator < 0 || *d->indicator > 100 || (size_t)*d->indicator != strnlen(d->value, 101))
        misuse("description indicator %ld", (long)*d->indicator);
      snprintf(x->description, sizeof x->description, "%.*s", (int)*d->indicator, (const char*)d->value);
    }
    return 0;
  }
  if (strcmp(procedure, "WriteDataBlock") == 0) {
    ++blocks_written;
    /* Refused before any value is stored. The count has already moved on, so the following block
       goes through. */
    if (blocks_written == fail_block) return -2;
    Series* x = find(text_param(s, 2));
    const int count = int_param(s, 3);
    /* Marker 1 is the return value, 2 the name and 3 the count, and the rest are pairs. With 103
       markers, (103 - 2) / 2 gives 50; the odd one is lost in the division. */
    const int pairs = (markers - 2) / 2;
    if (count < 0 || count > pairs) misuse("block count %d of %d pairs", count, pairs);
    if (x == NULL) return 2;
    /* Values are appended in the order in which the blocks arrive, and those beyond MAX_VALUES are
       dropped. */
    for (int i = 0; i < count && x->count < MAX_VALUES; ++i) {
      /* The value is the second marker of a pair: 5 for the first pair, 7 for the second. The
         marker before it shows up in the log but is not read here. */
      const Param* v = &s->params[5 + 2 * i];
      if (v->c_type != SQL_C_DOUBLE || v->indicator == NULL) misuse("value %d without an indicator", i);
      x->values[x->count++] = v->indicator && *v->indicator == SQL_NULL_DATA ? NAN : *(double*)v->value;
    }
    return 0;
  }
  const char* a = text_param(s, 2);
  if (strcmp(procedure, "DeleteObject") == 0) {
    /* The last series moves into the gap, so a deletion changes the order in which ReadHeaders
       lists the rest. */
    Series* x = find(a);
    if (x == NULL) return 1;
    *x = store.series[--store.count];
    return 0;
  }
  /* Read only now, because DeleteObject has no third marker. */
  const char* b = text_param(s, 3);
  Series* x = find(a);
  if (strcmp(procedure, "RenameObject") == 0 || strcmp(procedure, "CopyObject") == 0) {
    if (x == NULL) return 2;
    if (!legal(b)) return 3;
    /* As names compare without case, renaming gdp to GDP also answers 1. */
    if (find(b)) return 1;
    /* Only two names reach this point, so the first letter decides. The copy takes the next free
       slot and x moves to it, so the new name below goes to the copy and not to the original. */
    if (procedure[0] == 'C') {
      if (store.count == MAX_SERIES) return 9;
      store.series[store.count] = *x;
      x = &store.series[store.count++];
    }
    snprintf(x->name, sizeof x->name, "%s", b);
    return 0;
  }
  misuse("unknown procedure %s", procedure);
  return -1;
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  Stmt* s = handle;
  clear_error(&s->h);
  const char* call = (const char*)text;
  if (length != SQL_NTS) misuse("statement text of length %d", (int)length);
  /* An open cursor has to be closed first, even after its last row was fetched. Otherwise run
     would overwrite rows and lose the old block. A call refused here leaves no log line. */
  if (s->has_cursor) {
    set_error(&s->h, "24000", "invalid cursor state");
    return SQL_ERROR;
  }
  logf_("%s |", call);
  /* The two prefixes are 10 and 6 characters long. In "{? = call ReadData(?)}" the name starts at
     10, open points at the parenthesis and procedure becomes "ReadData". */
  int has_return = strncmp(call, "{? = call ", 10) == 0;
  const char* name = has_return ? call + 10 : strncmp(call, "{call ", 6) == 0 ? call + 6 : NULL;
  const char* open = name ? strchr(name, '(') : NULL;
  /* The first two tests also ensure that the text is longer than two characters before its end is
     compared. */
  if (name == NULL || open == NULL || strcmp(call + strlen(call) - 2, ")}") != 0) {
    logf_("\n");
    set_error(&s->h, "42000", "syntax error");
    return SQL_ERROR;
  }
  char procedure[32];
  snprintf(procedure, sizeof procedure, "%.*s", (int)(open - name), name);
  /* The loop starts at the parenthesis and misses the marker of the return value, so that one is
     counted here. */
  int markers = has_return;
  for (const char* c = open; *c; ++c) markers += *c == '?';
  /* Logged before the procedure runs, so that a refused block appears in the log too. */
  for (int i = 1; i <= markers; ++i) log_param(s, i);
  logf_("\n");
  /* Every marker bound, but the last one of the Oracle form of the reads. */
  const int oracle_read = strstr(call, "(?,?)") && (strstr(call, "ReadHeaders") || strstr(call, "ReadData"));
  /* For "{call ReadData(?,?)}" there are 2 markers and only the first is checked. */
  for (int i = 1; i <= markers - oracle_read; ++i)
    if (!bound(s, i)) misuse("%s: marker %d unbound", procedure, i);
  if (has_return) {
    const Param* r = &s->params[1];
    if (r->direction != SQL_PARAM_OUTPUT || r->c_type != SQL_C_SLONG)
      misuse("%s: return value not an output integer", procedure);
  }
  const int first = has_return ? 2 : 1;
  const int result = run(s, procedure, first, markers);
  if (result == -2) {
    set_error(&s->h, "HY000", "block refused");
    return SQL_ERROR;
  }
  s->has_return = has_return;
  s->returned = 0;
  s->pending_return = result;
  s->steps_left = answer_steps;
  /* Without steps the value is there as soon as the call returns. Otherwise SQLMoreResults writes
     it through the same bound pointer, and with -1 it is never written. */
  if (has_return && answer_steps == 0) {
    *(SQLINTEGER*)s->params[1].value = result;
    s->returned = 1;
  }
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  (void)text;
  (void)length;
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  misuse("SQLPrepare is not expected");
  return SQL_ERROR;
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  /* 0 tells the caller that the call gave no result set to fetch. */
  if (count) *count = (SQLSMALLINT)(((Stmt*)handle)->has_cursor ? ((Stmt*)handle)->column_count : 0);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  /* -1 is the ODBC answer for a row count that is not known. */
  if (count) *count = -1;
  return SQL_SUCCESS;
}

static void put_cell(Stmt* s, int column, const Cell* cell) {
  const Column* c = &s->columns[column];
  /* A column without any binding is skipped, so a caller may fetch just the columns it wants. */
  if (c->value == NULL && c->indicator == NULL) return;
  /* For NULL only the indicator is written; the value buffer keeps what the previous row left in
     it. */
  if (cell->null) {
    if (c->indicator == NULL)
      misuse("NULL in column %d without an indicator", column);
    else
      *c->indicator = SQL_NULL_DATA;
    return;
  }
  switch (c->c_type) {
    case SQL_C_CHAR: {
      const size_t n = strlen(cell->text);
      if (c->length <= 0) {
        misuse("text column %d without room", column);
        return;
      }
      /* Keeps one byte for the NUL. With room for 4, "GDPQ" arrives as "GDP" while the indicator
         says 4, which reveals the cut. */
      const size_t k = n < (size_t)c->length - 1 ? n : (size_t)c->length - 1;
      memcpy(c->value, cell->text, k);
      ((char*)c->value)[k] = '\0';
      if (c->indicator) *c->indicator = (SQLLEN)n;
      break;
    }
    /* The ODBC 2 and ODBC 3 type codes share one structure. */
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: *(SQL_TIMESTAMP_STRUCT*)c->value = cell->stamp; break;
    case SQL_C_SLONG: *(SQLINTEGER*)c->value = (SQLINTEGER)cell->number; break;
    case SQL_C_DOUBLE:
      *(double*)c->value = cell->number;
      if (c->indicator) *c->indicator = 8;
      break;
    default: misuse("column %d of C type %d", column, c->c_type);
  }
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  Stmt* s = handle;
  if (!s->has_cursor) {
    set_error(&s->h, "24000", "no result set");
    return SQL_ERROR;
  }
  /* The cursor stays open after the last row, so the caller still has to close it before the next
     call. */
  if (s->next_row >= s->row_count) return SQL_NO_DATA;
  Cell* row = s->rows[s->next_row++];
  /* Columns count from 1 and cells from 0. */
  for (int c = 1; c <= s->column_count; ++c) put_cell(s, c, &row[c - 1]);
  return SQL_SUCCESS;
}

/* The return value comes at the call of answer_steps; the calls before it
 * step over empty result sets. */
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle) {
  if (!is_kind(handle, STMT)) return SQL_INVALID_HANDLE;
  Stmt* s = handle;
  /* Rows not yet fetched are lost here, so the caller must read them all before it moves on. */
  close_cursor(s);
  if (s->has_return && !s->returned && s->steps_left > 0) {
    /* With answer_steps 2 the first call lowers it to 1 and reports another, empty result; the
       second reaches 0, writes the value and ends with SQL_NO_DATA. */
    if (--s->steps_left > 0) return SQL_SUCCESS;
    *(SQLINTEGER*)s->params[1].value = s->pending_return;
    s->returned = 1;
  }
  return SQL_NO_DATA;
}
