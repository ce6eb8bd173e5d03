#ifndef TAMRIX_DATASET_EXPORTS_H
#define TAMRIX_DATASET_EXPORTS_H
/* The dataset library: foreign data files opened as datasets of tables. A
 * dataset is opened with its format (-1: told from the name), its tables are
 * counted and listed, and it is closed.
 *
 * Every export that works on a dataset handle returns 0 on success and 1 on
 * failure; the failure's code and message become the library's last error,
 * one for the whole process, read with DsGetErrno and DsGetErrMsg. A
 * successful call leaves the last error as it is: only DsClearError clears
 * it. The library has no locks; the host calls it from one thread at a time. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Dataset Dataset;

/* Format ids. */
#define DS_FORMAT_DETECT (-1)
#define DS_FORMAT_TEXT 113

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

/* Error codes that the library raises (the engine's error table). */
#define DS_ERROR_ACCESS_DENIED 101    /* "access denied to file '%' by operating system" */
#define DS_ERROR_FILE_IO 103          /* "file IO failed for file '%'" */
#define DS_ERROR_NO_SUCH_FILE 104     /* "file '%' does not exist" */
#define DS_ERROR_ILLEGAL_NAME 117     /* "'%' is not a legal file name" */
#define DS_ERROR_INVALID_HANDLE 701   /* "invalid database handle" */
#define DS_ERROR_USER_ABORT 902       /* "operation aborted by user" */
#define DS_ERROR_FORMAT_MISMATCH 1500 /* "file '%' does not match expected format" */
#define DS_ERROR_NO_WRITE_ACCESS 1900 /* "write access not supported for % format datasets" */
#define DS_ERROR_NO_SUCH_TABLE 1902   /* "table '%' does not exist" */

/* Sets *out to null, then to the new dataset. `name` is the file; o1..o3
 * and x1..x3 are texts and numbers that some formats take (the text format
 * takes none). Only reading is supported: access 0 with disposition 0. */
int DsOpenDataset(Dataset** out, int formatId, const char* name, int disposition, int access, const char* o1,
                  const char* o2, const char* o3, int x1, int x2, intptr_t x3);
/* Destroys the dataset; a null handle is accepted and does nothing. */
int DsCloseDataset(Dataset* handle);
int DsGetTableCount(Dataset* handle, int* count);
/* The name, description and kind of table `index` (0-based). Texts are
 * copied by the caller-buffer rule: the first min(length, capacity)
 * characters, and a NUL only when there is room for it. */
int DsGetTableInfo(Dataset* handle, char* nameBuf, int nameCap, char* descBuf, int descCap, int* kind,
                   int index);

/* The last error's code (0: none). */
int DsGetErrno(void);
/* Sets the last error's code to 0 and its text to empty; returns 0. */
int DsClearError(void);
/* Copies the last error's text by the caller-buffer rule and puts its full
 * length into *lengthOut (when not null). The result carries no meaning. */
int DsGetErrMsg(char* buffer, int capacity, int* lengthOut);

#ifdef __cplusplus
}
#endif

#endif
