#ifndef TAMRIX_DATASET_EXPORTS_H
#define TAMRIX_DATASET_EXPORTS_H
/* The dataset library: foreign data files opened as datasets of tables. A
 * dataset is opened with its format (-1: told from the file), counted and
 * listed table by table, and closed. Every export returns 0 on success or a
 * library error number, which DsGetErrno also answers until the next call
 * of the calling thread, with its text from DsGetErrorText. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DsDataset DsDataset;

/* Format numbers. */
#define DS_FORMAT_DETECT (-1)
#define DS_FORMAT_DELIMITED_TEXT 1

/* Open modes. */
#define DS_MODE_READ 0

/* Table kinds: a table of data, and a table that only describes others. */
#define DS_TABLE_DATA 0
#define DS_TABLE_DESCRIPTION 1

/* Library errors. */
#define DS_ERROR_OPEN 900      /* the file cannot be read */
#define DS_ERROR_FORMAT 901    /* no format reads the file */
#define DS_ERROR_CANCELLED 902 /* the user cancelled a question of the library */
#define DS_ERROR_ARGUMENT 903  /* a null or invalid argument */
#define DS_ERROR_TABLE 904     /* a table index outside the dataset */
#define DS_ERROR_INTERNAL 905  /* the library failed */

/* Opens the file read-only (the only mode). The three texts (user, password
 * and options of formats that need them) may be empty or null; rowsToScan
 * and columnsToScan bound what format detection reads. */
int DsOpenDataset(DsDataset** dataset, int format, const char* path, int mode, const char* user,
                  const char* password, const char* options, int rowsToScan, int columnsToScan);
int DsGetTableCount(DsDataset* dataset, int* count);
/* The name of table index (0-based), cut to fit nameCapacity with its NUL,
 * and its kind. */
int DsGetTableInfo(DsDataset* dataset, int index, char* name, int nameCapacity, int* kind);
int DsCloseDataset(DsDataset* dataset);
int DsGetErrno(void);
/* The text of a library error number, cut to fit capacity with its NUL. */
int DsGetErrorText(int error, char* text, int capacity);

#ifdef __cplusplus
}
#endif

#endif
