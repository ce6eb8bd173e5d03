#ifndef TAMRIX_DATASET_EXPORTS_H
#define TAMRIX_DATASET_EXPORTS_H
/* The dataset library: foreign data files and sources opened as datasets of
 * tables. The host detects or names a format, opens a dataset, lists and
 * opens its tables, describes their columns, and moves rows element by
 * element, each element converted between the column's type and the host's.
 *
 * Every export that works on a dataset handle returns 0 on success and 1 on
 * failure; the failure's code and message (cut to 255 characters) become
 * the library's last error, one for the whole process, read with DsGetErrno
 * and DsGetErrMsg. A successful call leaves the last error as it is: only
 * DsClearError clears it. The library has no locks; the host calls it from
 * one thread at a time.
 *
 * Texts out follow one rule: the first min(length, capacity) characters,
 * and a NUL only when there is room for it. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Dataset Dataset;

/* Format ids: those that hosts compare by name (the format table's rows
 * carry the others). */
#define DS_FORMAT_DETECT (-1)
#define DS_FORMAT_SAS_TRANSPORT 103
#define DS_FORMAT_ODBC_SOURCE 109
#define DS_FORMAT_TEXT 113
#define DS_FORMAT_BINARY 114
#define DS_FORMAT_EXCEL 115
#define DS_FORMAT_HTML 117
#define DS_FORMAT_LOTUS 118
#define DS_FORMAT_EXCEL_XML 121

/* Dispositions: open an existing file, create a new one, open or create,
 * create or empty. */
#define DS_DISPOSITION_OPEN 0
#define DS_DISPOSITION_CREATE_NEW 1
#define DS_DISPOSITION_OPEN_OR_CREATE 2
#define DS_DISPOSITION_CREATE_OR_EMPTY 3

/* Access. */
#define DS_ACCESS_READ_ONLY 0
#define DS_ACCESS_READ_WRITE 1

/* Table kinds: a table of data, and a table that only describes others. */
#define DS_TABLE_DATA 0
#define DS_TABLE_DESCRIPTION 1

/* The last error's message is cut to this many characters. */
#define DS_ERROR_MESSAGE_LIMIT 255

/* Format attribute bits: each bit of a row's attribute word has one name
 * here. The library reads DS_FORMAT_IS_FILE, DS_FORMAT_READ_ONLY,
 * DS_FORMAT_NO_DEFAULT_EXTENSION and DS_FORMAT_NOT_DETECTED; the host reads
 * them and the table and value-map bits. */
#define DS_FORMAT_IS_FILE 0x1
/* A dataset of several tables by name: the host reads a table part after
 * the source's name, opens an existing file to add a table to it, and can
 * write a value map as a table of its own that holds both forms. */
#define DS_FORMAT_NAMED_TABLES 0x100
/* The format stores value maps of numbers, and of texts, in tables of
 * their own. */
#define DS_FORMAT_NUMBER_MAPS 0x200
#define DS_FORMAT_TEXT_MAPS 0x400
/* A database: a table may be a query, and the host reads the columns it
 * chose as a query of them. */
#define DS_FORMAT_DATABASE 0x800
/* A table is a part of the file that the host describes (a sheet's range,
 * a page's table, the text reader's layout), so the host takes the whole
 * table part as given and picks no table for it. */
#define DS_FORMAT_RANGE_TABLES 0x1000
/* The host writes the value maps before the table of data. */
#define DS_FORMAT_MAPS_FIRST 0x4000
#define DS_FORMAT_READ_ONLY 0x10000
#define DS_FORMAT_NO_DEFAULT_EXTENSION 0x20000
#define DS_FORMAT_NOT_DETECTED 0x40000
/* Bits the rows carry for callers, stored as the table gives them; neither
 * the library nor the host reads them. Each is named after the rows that
 * carry it: the servers, which take a server (their server label), a user
 * and a password; the formats that take a password (the servers, an Access
 * file, a data source); SQL Server, which logs in as the user when no user
 * is given; the two SPSS formats; Stata, the one format with versions; and
 * the sources of the ODBC driver manager (a DSN file, a query file, a data
 * source, the servers). */
#define DS_FORMAT_CARRIED_SERVER 0x2
#define DS_FORMAT_CARRIED_USER 0x4
#define DS_FORMAT_CARRIED_PASSWORD 0x8
#define DS_FORMAT_CARRIED_TRUSTED_LOGIN 0x10
#define DS_FORMAT_CARRIED_SPSS 0x2000
#define DS_FORMAT_CARRIED_VERSIONS 0x8000
#define DS_FORMAT_CARRIED_ODBC 0x80000000

/* Error codes that the library raises (the engine's error table). */
#define DS_ERROR_ACCESS_DENIED 101    /* "access denied to file '%' by operating system" */
#define DS_ERROR_FILE_IO 103          /* "file IO failed for file '%'" */
#define DS_ERROR_NO_SUCH_FILE 104     /* "file '%' does not exist" */
#define DS_ERROR_FILE_EXISTS 106      /* "file '%' already exists" */
#define DS_ERROR_MYSTERY 109          /* "mystery error in file '%'" */
#define DS_ERROR_ILLEGAL_NAME 117     /* "'%' is not a legal file name" */
#define DS_ERROR_INVALID_HANDLE 701   /* "invalid database handle" */
#define DS_ERROR_USER_ABORT 902       /* "operation aborted by user" */
#define DS_ERROR_FORMAT_MISMATCH 1500 /* "file '%' does not match expected format" */
#define DS_ERROR_NO_DIRECTORY 1600    /* "unable to find % directory" */
#define DS_ERROR_NO_LIBRARY 1601      /* "unable to load % library" */
#define DS_ERROR_NO_WRITE_ACCESS 1900 /* "write access not supported for % format datasets" */
#define DS_ERROR_NO_SUCH_TABLE 1902   /* "table '%' does not exist" */
#define DS_ERROR_TABLE_OPEN 1904      /* "a table is already open on the dataset handle" */
#define DS_ERROR_NO_TABLE_OPEN 1905   /* "no table is currently open on the dataset handle" */
#define DS_ERROR_NOT_SUPPORTED 1920   /* "% is currently not supported" */
#define DS_ERROR_BAD_COLUMN 1929      /* "column index % out of range" */

/* The fixed part of a column description, copied field by field between
 * the library and the host: the column's type code (1 to 35), its width
 * (characters, bytes or decimal digits; -1 unbounded), its scale (decimal
 * places), a word carried through unchanged, and a NUL-terminated text (the
 * number format of types 4 and 5, the date picture of 24 and 25). */
typedef struct DsVarRecord {
  int32_t type;
  int32_t width;
  int32_t scale;
  int32_t flags;
  char format[36];
} DsVarRecord;

/* A row of the format table: constant data of the library, valid for its
 * whole life. The filter and versions separate their items with ";"; the
 * clipboard formats are null when the format has none. */
typedef struct DsFormatInfo {
  int id;
  const char* description;
  const char* shortName;
  const char* extension;
  const char* filter;
  const char* versions;
  const char* nameLabel;
  const char* serverLabel;
  uint32_t attributes;
  const char* clipboardFormats;
} DsFormatInfo;

/* The host's callbacks. An option callback writes the option's value as
 * text into the buffer; a message handler shows a text and answers nonzero
 * when the user asks to stop. */
typedef int (*DsOptionCallback)(char* buffer, int capacity, const char* option);
typedef int (*DsMessageHandler)(const char* text);

/* The host's data objects: the clipboard ("<clipboard>") and the data
 * objects it registers ("<dataobject:" with eight hexadecimal digits and
 * ">"), as the library detects and reads sources that are no files. `bind`
 * answers the object of a name or null when none is available; `hasFormat`
 * whether the object offers a clipboard format by that name ("Text", "CSV",
 * "Biff8"...); `getData` copies at most `capacity` bytes of the data in
 * that format and answers their full count, -1 when it refuses; `release`
 * ends the use of a bound object. */
typedef struct DsDataObjectSource {
  void* context;
  void* (*bind)(void* context, const char* name);
  int (*hasFormat)(void* context, void* object, const char* format);
  int64_t (*getData)(void* context, void* object, const char* format, void* buffer, int64_t capacity);
  void (*release)(void* context, void* object);
} DsDataObjectSource;

/* ---- library state, callbacks and errors ---- */

/* 100. */
int DsDllVersion(void);
int DsInitialize(void);
int DsCleanup(void);
/* The call trace goes nowhere; these have no effect. */
void DsCallTraceOn(void);
void DsCallTraceOff(void);
/* Each stores its callback (null: the built-in one) and returns it. The
 * library asks the option callback only for "GETTEMPDIR". */
DsOptionCallback DsSetOptionCallback(DsOptionCallback callback);
DsMessageHandler DsSetStatusMessageHandler(DsMessageHandler handler);
DsMessageHandler DsSetWarningMessageHandler(DsMessageHandler handler);
/* Installs the host's data objects (null: none, so that "<clipboard>" and
 * data-object names are not recognised) and returns the one installed
 * before. The source must outlive its use. */
const DsDataObjectSource* DsSetDataObjectSource(const DsDataObjectSource* source);
/* The host's threads, on which the rows of large delimited files are read
 * in blocks: `partCount` answers how many parts are worth running at once
 * (below 2: none are), `runParts` calls part(work, 0) ... part(work,
 * parts - 1) in any order on any threads and returns when all have
 * returned. The parts raise nothing. */
typedef struct DsPartRunner {
  void* context;
  int (*partCount)(void* context);
  void (*runParts)(void* context, int parts, void (*part)(void* work, int index), void* work);
} DsPartRunner;
/* Installs the runner (null: none, every row is read on the caller's
 * thread) and returns the one installed before. The runner must outlive
 * its use. */
const DsPartRunner* DsSetPartRunner(const DsPartRunner* runner);
/* The last error's code (0: none). */
int DsGetErrno(void);
/* Sets the last error's code to 0 and its text to empty; returns 0. */
int DsClearError(void);
/* Copies the last error's text and puts its full length into *lengthOut
 * (when not null). The result carries no meaning. */
int DsGetErrMsg(char* buffer, int capacity, int* lengthOut);

/* ---- formats ---- */

/* The rows of the format table (22). */
int DsGetFormatCount(void);
/* Row `index`; null outside 0 to the count - 1. */
const DsFormatInfo* DsGetFormatTableEntry(int index);
/* The row of a format id; null when no row has it. */
const DsFormatInfo* DsGetFormatAttr(int formatId);
/* 1 when the name (a file name, "<clipboard>" or a data-object name) tells
 * a format, with its id in *formatId; 0 when not, with 113 (text). */
int DsFormatFromFilename(int* formatId, const char* name);
/* Downloads a URL into a local file. */
int DsFetchUrl(const char* url, const char* localName);
/* For the ODBC source formats (109 to 112) the names of the ODBC data
 * sources, each in double quotes, separated by one blank; the second text
 * is empty. Both texts are empty for every other format. */
int DsListDatasets(int formatId, const char* server, const char* user, const char* password, char* list,
                   int listCapacity, char* second, int secondCapacity);
/* Deletes the file of a file dataset (-1: the format told from the name);
 * sources that are no files are left alone. */
int DsDeleteDataset(int formatId, const char* name, const char* server, const char* user,
                    const char* password);

/* ---- datasets and tables ---- */

/* Sets *out to null, then to the new dataset. `name` is the file or
 * connection; o1 to o3 and x1 to x3 are texts and numbers some formats take
 * (o3 is a password). A format whose reader this build lacks fails with
 * 1601. */
int DsOpenDataset(Dataset** out, int formatId, const char* name, int disposition, int access, const char* o1,
                  const char* o2, const char* o3, int x1, int x2, intptr_t x3);
/* Finishes and destroys the dataset; a null handle is accepted and does
 * nothing. A written file takes the place of the one it names only here;
 * when finishing it fails, the result is 1, the old file is left as it was,
 * and the dataset is destroyed all the same. */
int DsCloseDataset(Dataset* handle);
int DsGetDatasetFormat(Dataset* handle, int* formatId);
int DsGetOdbcConnectString(Dataset* handle, char* buffer, int capacity);
/* With a buffer the data source's query builder runs and its query text is
 * copied; without one, only whether it can run. */
int DsBuildSqlQuery(Dataset* handle, char* buffer, int capacity);
int DsMakeQuotedIdentifier(Dataset* handle, char* buffer, int capacity, const char* identifier);
int DsGetTableCount(Dataset* handle, int* count);
int DsGetDefaultTable(Dataset* handle, int* index);
/* The name, description and kind of table `index` (0-based). */
int DsGetTableInfo(Dataset* handle, char* nameBuf, int nameCap, char* descBuf, int descCap, int* kind,
                   int index);
int DsOpenTable(Dataset* handle, const char* table, int mode, int option);
int DsCloseTable(Dataset* handle);
/* The third argument is not used. */
int DsDeleteTable(Dataset* handle, const char* table, int unused);
int DsGetOpenTableInfo(Dataset* handle, char* buffer, int capacity, int* value);
int DsSetOpenTableInfo(Dataset* handle, const char* text, int value);

/* ---- columns, rows and elements ---- */

int DsGetVarCount(Dataset* handle, int* count);
/* Column `index`: its name, label and value-label table name, and its
 * record. An index outside the columns fails with 1929. */
int DsGetVar(Dataset* handle, int index, char* name, int nameCap, char* label, int labelCap, char* labelTable,
             int labelTableCap, DsVarRecord* record);
/* Column indexes in order (kind 0 by name, 1 by type class then name, 2 by
 * label then name; descending reverses the first key). At most `count`
 * entries are written; another kind writes the columns in their order. */
int DsGetVarSortOrder(Dataset* handle, int* order, int count, int kind, int descending);
/* The class of the record's type (0 none, 1 text, 2 number, 3 date or time,
 * 4 binary) and its width; returns 0. */
int DsDecodeVarFormat(int* typeClass, int* width, const DsVarRecord* record);
int DsSetVarCount(Dataset* handle, int count);
int DsSetVar(Dataset* handle, int index, const char* name, const char* label, const char* labelTable,
             const DsVarRecord* record);
/* Folds one value into a column's statistics (all zero before the first
 * value): missing values set *hasMissing; 0 when the value cannot be held
 * as a scaled integer, 1 otherwise. */
int DsAnalyzeDouble(int* hasMissing, int* leastMantissa, int* greatestMantissa, int* exponent, double value);
/* The column type the dataset chooses for those statistics. */
int DsSelectNumberFormat(Dataset* handle, int hasMissing, int leastMantissa, int greatestMantissa,
                         int exponent, DsVarRecord* record);
int DsCommitHeader(Dataset* handle);
int DsGetRowCount(Dataset* handle, int* count);
/* *more is 1 when a row was read, 0 after the last. */
int DsReadRow(Dataset* handle, int* more);
int DsWriteRow(Dataset* handle);
/* Element `column` of the current row into the caller's type and buffer;
 * *result gets the conversion's result (0 exact, 7 text cut, 2 no
 * conversion...) and *state the value's state (0 present, 9 missing). */
int DsReadElem(Dataset* handle, int* result, int column, const DsVarRecord* request, void* buffer,
               int* state);
/* Elements columns[0] ... columns[count - 1] of the current row, each as
 * DsReadElem reads it into `request`'s type: value i at buffer + i * stride
 * bytes, its result and state at results[i] and states[i] (either may be
 * null). One call for the columns of a row that share a type. */
int DsReadElems(Dataset* handle, int count, const int* columns, const DsVarRecord* request, void* buffer,
                int stride, int* results, int* states);
/* Up to `most` rows, each read as DsReadRow reads it, and of each the
 * elements columns[0] ... columns[count - 1] read as DsReadElem reads them
 * into requests[i]'s type, which must be held in a double (a number or a
 * date): the value of row r at targets[i][r], or `missing` where its state
 * is not 0. *rowsRead gets the rows read, fewer than `most` only after the
 * last row. One call for the number columns of many rows. With `visit`,
 * visit(context, r) is called for each row r in order once it is read,
 * while it is the current row (DsReadElem reads its other columns); the
 * read ends before a row whose visit returns 0. */
int DsReadColumnRows(Dataset* handle, int count, const int* columns, const DsVarRecord* requests,
                     double* const* targets, double missing, int most, int (*visit)(void* context, int row),
                     void* context, int* rowsRead);
/* The caller's value and state into element `column` of the current row. */
int DsWriteElem(Dataset* handle, int* result, int column, const DsVarRecord* given, const void* buffer,
                int state);

#ifdef __cplusplus
}
#endif

#endif
