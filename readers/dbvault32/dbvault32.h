#pragma once
/* The C interface of dbvault32, the library that reads and writes bank
 * files.
 *
 * Every export takes every argument by pointer, integers and doubles that
 * are only read included, and reports its result in the status word that is
 * always its last argument: 0 for success, else one of the codes below. The
 * functions return nothing else, except getSeriesInfo and getSeriesObs,
 * which return the status. No failure leaves an export other than through
 * its status.
 *
 * Everything the library keeps lives in one context that startDbvault
 * creates and stopDbvault destroys; the caller holds a pointer to it and
 * passes the address of that pointer. A context serves one thread at a time.
 *
 * Names of objects and versions are 16-byte buffers: 15 name characters,
 * blank-padded, and one byte more that the library sets to the kind where it
 * matters. Bank names are 8-byte buffers compared in all 8 bytes. Texts
 * passed in end with a NUL. Texts passed out go to caller buffers with a
 * capacity: they are cut to capacity - 1 characters and always end with a
 * NUL when the capacity is above 0.
 *
 * Statuses: 1 out of memory (storage slot record, frequency handle); 5 file
 * not found; 6 file exists; 7 access denied (bank opened read only); 8
 * access denied; 13 not a bank file; 14 block chain broken; 15 end of block
 * chain; 16 short block read; 18 block is not a directory node; 19 directory
 * node with more than 10 keys; 20 short directory node read; 24 other open
 * failure; 25 seek failed; 26 read failed; 27 write failed; 257 sharing
 * asked with a create mode; 1025 out of memory (library state, node buffer);
 * 1281 storage slot in use; 1282 no free storage slot (10 banks open); 1300
 * key not found; 1301 end of directory; 1302 directory deeper than 50
 * levels; 1303 empty directory; 1304 directory would grow deeper than 50
 * levels; 1310 record format newer than this library; 2049 out of memory
 * (context); 2065 no open bank of that name; 2066 bank position out of
 * range; 2305 bank name already open; 2306 search-list position out of
 * range; 2309 foundObject before wantObjects; 2310 wantObjects called twice;
 * 2311 wantObjects while a search runs; 2312 no more objects; 2313 object
 * not found; 2317 series window of another frequency; 2318 empty series
 * window; 2319 matrix block outside the matrix; 2327 new series without
 * observations; 2328 new matrix without values; 2329 new matrix block not
 * starting at row 1, column 1; 2330 new list without text; 2331 document or
 * structure without field count. The frequency, period and stamp functions
 * use their own codes 1 to 10 (see there). */

#ifdef __cplusplus
extern "C" {
#endif

#define DBVAULT32_EXPORT __attribute__((visibility("default")))

/* The library context. */
typedef struct BankContext BankContext;
/* The library state: the first word of a context, that is
 * `*(BankState**)context`. getSeriesInfo and getSeriesObs take it. */
typedef struct BankState BankState;

/* A frequency: kind (1 periodic, 2 weekly, 3 daily); for kind 1 the periods
 * per year, else the weekday mask (64 Sunday, 32 Monday, 16 Tuesday, 8
 * Wednesday, 4 Thursday, 2 Friday, 1 Saturday); two caller parameters kept
 * as given; the frequency code (100 annual, 600 semiannual, 200 quarterly,
 * 700 bimonthly, 300 monthly, 800 ten-day, 400 + mask weekly and daily);
 * the months per period (kind 1 with at most 12 periods); the days in the
 * mask (kinds 2 and 3). */
typedef struct BankFrequency {
  int kind;
  int number;
  int parameter1;
  int parameter2;
  int code;
  int monthsPerPeriod;
  int daysInMask;
} BankFrequency;
typedef BankFrequency* FrequencyHandle;

/* Context. */

/* Creates a context; the options text is accepted and not used. Statuses
 * 2049 and 1025 when memory is short; nothing then stays allocated. */
DBVAULT32_EXPORT void startDbvault(BankContext** context, const char* options, int* status);
/* Closes every open bank (rewriting its header) and frees the context. The
 * caller's pointer is left as it was and must not be used again. */
DBVAULT32_EXPORT void stopDbvault(BankContext** context, int* status);

/* Banks. */

/* Opens a bank file under an 8-byte bank name: read/write (created when
 * missing) for mode 0, read only otherwise; shared lets other processes
 * read (read/write) or read and write (read only). Position 0 puts the bank
 * after all open banks, outside the search list; position p (1 = searched
 * first) inserts it into the search list. existed is 1 when an existing bank
 * was opened, 0 when a new one was made. 2305 name already open, 2306
 * position out of range, 1282 ten banks open, and the open failures. */
DBVAULT32_EXPORT void openBank(BankContext** context, const char* fileName, const char* bankName,
                               const int* mode, const int* shared, const int* position, int* existed,
                               int* status);
/* Closes the bank: the status is that of its header rewrite. 2065 when no
 * open bank has that name. */
DBVAULT32_EXPORT void closeBank(BankContext** context, const char* bankName, int* status);
/* Describes a bank. Position 0 selects it by name and returns its place in
 * the open order (from 1); positions 1 to the number of open banks select by
 * place and return the name. The file name and the description text are
 * copied when their capacity is above 0; the label buffer, when given, gets
 * the 16 label bytes unterminated. 2065, 2066. */
DBVAULT32_EXPORT void queryBank(BankContext** context, int* position, char* bankName,
                                const int* fileNameCapacity, char* fileName, int* created, int* modified,
                                char* label, const int* descriptionCapacity, char* description, int* mode,
                                int* shared, int* inSearch, int* status);

/* Searching. */

/* Clears the search and sets its kind filter: kind 30 any kind (mode 1 even
 * kinds only, mode 2 odd kinds only); another kind k: mode 0 exactly k, 1 k
 * with bit 0 cleared, 2 k with bit 0 set, 3 both. The reserved words are
 * not used. */
DBVAULT32_EXPORT void startSearch(BankContext** context, const int* kind, const int* kindMode,
                                  const int* reserved1, const int* reserved2, int* status);
/* Sets what to search: scope 1 the named bank only, else the search list;
 * for object and version names a pattern type (0 everything, 1 exact name,
 * 2 pattern with '*' and '?', 3 range from the pattern to the upper bound)
 * with its pattern and upper bound. 2310, 2311, 2065. */
DBVAULT32_EXPORT void wantObjects(BankContext** context, const int* scope, const char* bankName,
                                  const int* nameType, const char* namePattern, const char* nameUpper,
                                  const int* versionType, const char* versionPattern,
                                  const char* versionUpper, int* status);
/* The next object found: its bank name (8 bytes), object and version names
 * (16 bytes) and kind. 2309 before wantObjects, 2312 when none is left. */
DBVAULT32_EXPORT void foundObject(BankContext** context, char* bankName, char* objectName, char* versionName,
                                  int* kind, int* status);
/* The next version found (with its bank); foundObject then lists its
 * objects and answers 2312 at their end without ending the search. */
DBVAULT32_EXPORT void foundVersion(BankContext** context, char* bankName, char* versionName, int* status);
/* Starts the search again from the first bank with the same patterns. */
DBVAULT32_EXPORT void repeatSearch(BankContext** context, int* status);
/* Counts the objects the search finds and leaves it rewound. */
DBVAULT32_EXPORT void countFound(BankContext** context, int* count, int* status);
/* Ends the search; wantObjects answers 2311 until the next startSearch. */
DBVAULT32_EXPORT void stopSearch(BankContext** context, int* status);

/* Looking up and reading.
 *
 * The read and write calls name their object by a lookup value: 0 looks it
 * up now in the named bank under (version, name, kind); 1 takes the object
 * foundObject returned last; any other value keeps the object the previous
 * call selected.
 *
 * Read flags: 1 return the description length (in the description
 * capacity), 2 copy the description, 4 return the stamp; then per call:
 * readSeries 8 remark length, 0x10 copy the remark, 0x20 stored frequency,
 * first and last, 0x40 all observations, 0x80 a window; readMatrix 8 rows
 * and columns, 0x10 all values, 0x20 a block; readList 8 text length, 0x10
 * copy the text; readDocument and readStructure 8 the field count. */

/* Looks an object up: where 1 in the named bank only, else in every bank of
 * the search list in order. Kind 30 finds any kind and the kind found is
 * written back. 2313 when no bank holds it. */
DBVAULT32_EXPORT void checkObject(BankContext** context, const int* where, const char* bankName,
                                  const char* objectName, const char* versionName, int* kind, int* status);
DBVAULT32_EXPORT void readHeader(BankContext** context, const int* lookup, const char* bankName,
                                 const char* objectName, const char* versionName, int* kind, const int* flags,
                                 int* descriptionCapacity, char* description, int* stamp, int* status);
/* A window read (0x80) takes frequency, first and last in: the frequency
 * must be the stored one (2317), the window is cut to the stored periods
 * (2318 when nothing is left) and returned. */
DBVAULT32_EXPORT void readSeries(BankContext** context, const int* lookup, const char* bankName,
                                 const char* objectName, const char* versionName, const int* flags,
                                 int* descriptionCapacity, char* description, int* stamp, int* remarkCapacity,
                                 char* remark, int* frequency, int* first, int* last, double* values,
                                 int* status);
/* A block read (0x20) takes rows x columns values from (start row, start
 * column), counted from 1, row by row (2319 when it leaves the matrix). */
DBVAULT32_EXPORT void readMatrix(BankContext** context, const int* lookup, const char* bankName,
                                 const char* objectName, const char* versionName, const int* flags,
                                 int* descriptionCapacity, char* description, int* stamp, const int* startRow,
                                 const int* startColumn, int* rows, int* columns, double* values,
                                 int* status);
DBVAULT32_EXPORT void readList(BankContext** context, const int* lookup, const char* bankName,
                               const char* objectName, const char* versionName, const int* flags,
                               int* descriptionCapacity, char* description, int* stamp, int* textCapacity,
                               char* text, int* status);
/* Reads a document's header and field count; readDocumentField then reads
 * its fields in order. */
DBVAULT32_EXPORT void readDocument(BankContext** context, const int* lookup, const char* bankName,
                                   const char* objectName, const char* versionName, int* kind,
                                   const int* flags, int* descriptionCapacity, char* description, int* stamp,
                                   int* fieldCount, int* status);
/* The next field: copied with flag 8 (length as capacity), its full length
 * returned in length with flag 4. */
DBVAULT32_EXPORT void readDocumentField(BankContext** context, const int* flags, int* length, char* buffer,
                                        int* status);
DBVAULT32_EXPORT void readStructure(BankContext** context, const int* lookup, const char* bankName,
                                    const char* objectName, const char* versionName, const int* flags,
                                    int* descriptionCapacity, char* description, int* stamp, int* fieldCount,
                                    int* status);
/* The next field: name (16 bytes) with flag 0x10; text copied with flag 2
 * (text length as capacity) and its full length with flag 1; the number
 * (0 to 999) with flag 4; the flag byte with flag 0x20. */
DBVAULT32_EXPORT void readStructureField(BankContext** context, const int* flags, char* fieldName,
                                         int* textLength, char* text, int* number, char* flagByte,
                                         int* status);
/* The missing value, 1e15. */
DBVAULT32_EXPORT void queryMissing(BankContext** context, double* missing, int* status);
/* With the reader on a series body: the remark (into the buffer when given;
 * its full length into the capacity), the frequency code, first and last
 * period. Returns the status. */
DBVAULT32_EXPORT int getSeriesInfo(BankState* state, int* remarkCapacity, char* remark, int* frequency,
                                   int* first, int* last);
/* The next count observations, or skips them when values is null. */
DBVAULT32_EXPORT int getSeriesObs(BankState* state, const int* count, double* values);

/* Writing, copying and erasing.
 *
 * Write flags: 2 description given; writeSeries 0x10 remark given, 0x40
 * replace all observations, 0x80 overwrite a window, 0x100 update a window
 * (a missing value, 1e15, keeps the stored one); writeMatrix 0x10 replace
 * all values, 0x20 overwrite a block, 0x40 update a block; writeList 0x10
 * text given; writeDocument and writeStructure 8 field count given. Flags
 * of exactly 0x52 for a series, 0x12 for a matrix or list, write the
 * object afresh. Other writes merge with the stored object: periods and
 * cells that neither holds get the missing value.
 *
 * A write makes a complete new record before the object is pointed at it:
 * a write that fails leaves the stored object as it was. */

DBVAULT32_EXPORT void writeSeries(BankContext** context, const int* lookup, const char* bankName,
                                  const char* objectName, const char* versionName, const int* flags,
                                  const char* description, const char* remark, const int* frequency,
                                  const int* first, const int* last, const double* values, int* status);
DBVAULT32_EXPORT void writeMatrix(BankContext** context, const int* lookup, const char* bankName,
                                  const char* objectName, const char* versionName, const int* flags,
                                  const char* description, const int* startRow, const int* startColumn,
                                  const int* rows, const int* columns, const double* values, int* status);
DBVAULT32_EXPORT void writeList(BankContext** context, const int* lookup, const char* bankName,
                                const char* objectName, const char* versionName, const int* flags,
                                const char* description, const char* text, int* status);
/* Starts a document of the caller's kind; with flag 8 the declared number
 * of fields follow through writeDocumentField, the last of which finishes
 * the record (with 0 fields it is finished at once). Without flag 8 the
 * stored fields are kept. */
DBVAULT32_EXPORT void writeDocument(BankContext** context, const int* lookup, const char* bankName,
                                    const char* objectName, const char* versionName, const int* kind,
                                    const int* flags, const char* description, const int* fieldCount,
                                    int* status);
/* The next field: the text with flag 8, else the stored field is kept (an
 * empty one past the stored fields). */
DBVAULT32_EXPORT void writeDocumentField(BankContext** context, const int* flags, const char* text,
                                         int* status);
DBVAULT32_EXPORT void writeStructure(BankContext** context, const int* lookup, const char* bankName,
                                     const char* objectName, const char* versionName, const int* flags,
                                     const char* description, const int* fieldCount, int* status);
/* The next field: name (16 bytes) with flag 0x10, text with 2, number with
 * 4, flag byte with 0x20; a stored field keeps each item not given. */
DBVAULT32_EXPORT void writeStructureField(BankContext** context, const int* flags, const char* fieldName,
                                          const char* text, const int* number, const char* flagByte,
                                          int* status);
/* Copies the object foundObject returned last to the object named, which is
 * made when missing. */
DBVAULT32_EXPORT void copyFound(BankContext** context, const int* lookup, const char* bankName,
                                const char* objectName, const char* versionName, const int* kind,
                                int* status);
/* Erases the object; its version goes too when it held nothing else. */
DBVAULT32_EXPORT void eraseObject(BankContext** context, const int* lookup, const char* bankName,
                                  const char* objectName, const char* versionName, const int* kind,
                                  int* status);

/* Frequencies, periods and stamps. Statuses: 1 no memory, 2 unknown kind, 3
 * number or code out of range, 4 letter D or W without a reference of that
 * kind, 5 unknown letter, 6 unknown mode, 7 periodicity above 12 other than
 * 36 used with dates, 8 invalid year, period or date, 9 year before 1900, 10
 * date not among the days of a daily frequency with direction 0. */

DBVAULT32_EXPORT void acquireFreqHandle(FrequencyHandle* handle, int* status);
/* Kind 0 takes number as a frequency code; kinds 1 to 3 a periodicity or a
 * weekday mask. */
DBVAULT32_EXPORT void selectFrequency(FrequencyHandle* handle, const int* kind, const int* number,
                                      const int* parameter1, const int* parameter2, int* status);
DBVAULT32_EXPORT void describeFrequency(FrequencyHandle* handle, int* kind, int* number, int* parameter1,
                                        int* parameter2, int* code, int* status);
/* 0 for equal codes, else an order of the two frequencies. */
DBVAULT32_EXPORT void compareFrequencies(FrequencyHandle* first, FrequencyHandle* second, int* result);
/* A frequency letter (A S Q B M T, or D and W copying a reference of that
 * kind); the reference may be null or hold null. */
DBVAULT32_EXPORT void decodeFrequency(const char* letter, FrequencyHandle* reference, FrequencyHandle* handle,
                                      int* status);
DBVAULT32_EXPORT void encodeFrequency(FrequencyHandle* handle, char* letter, int* status);
DBVAULT32_EXPORT void discardFreqHandle(FrequencyHandle* handle, int* status);
/* Mode 1: a year and a period within it; mode 2: a calendar date. */
DBVAULT32_EXPORT void selectPeriod(FrequencyHandle* handle, const int* mode, const int* year,
                                   const int* periodOrMonth, const int* day, const int* direction,
                                   int* period, int* status);
DBVAULT32_EXPORT void describePeriod(FrequencyHandle* handle, const int* mode, const int* period,
                                     const int* direction, int* year, int* periodOrMonth, int* day,
                                     int* status);
/* Stamps: (year - 1980) * 512 + month * 32 + day. */
DBVAULT32_EXPORT void selectStamp(const int* year, const int* month, const int* day, int* stamp, int* status);
DBVAULT32_EXPORT void describeStamp(const int* stamp, int* year, int* month, int* day, int* status);

#ifdef __cplusplus
}
#endif
