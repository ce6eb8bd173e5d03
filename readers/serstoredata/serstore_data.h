#pragma once
/* The C interface of SerstoreData: read access to series-store files for the
 * database engine's series-store driver. Every call opens the file for
 * reading only, does its work and closes it again; a search keeps its file
 * open from fnInitMetaSearch to fnEndMetaSearch. Names and patterns are
 * matched without regard to the case of ASCII letters.
 *
 * Records are allocated by this library and freed only with fnFreeMetaList.
 * Failures are results only: null, -1, or no callback. */

#ifdef __cplusplus
extern "C" {
#endif

#define SERSTOREDATA_EXPORT __attribute__((visibility("default")))

/* One object's metadata, taken as a numeric series whatever its class. */
typedef struct SerstoreMeta {
  char* name;    /* upper-case name */
  int objClass;  /* 1 series, 2 scalar */
  int valueType; /* 1 and 2 numeric, 3 text */
  int frequency;
  int firstPeriod; /* -1 when the series has no values */
  int lastPeriod;
  int numPeriods; /* last - first + 1, or 0 */
  int scale;
  int convMethod;
  char* title;  /* empty when the object has none */
  char* source; /* likewise */
  struct SerstoreMeta* next;
} SerstoreMeta;

/* The metadata of a numeric series (class 1, type 1 or 2); null when the
 * file does not open, the name is missing or the object is no numeric
 * series. */
SERSTOREDATA_EXPORT SerstoreMeta* fnGetMeta(const char* path, const char* name);
/* Copies a numeric series' values, one double per period from the first to
 * the last, into out, which the caller sized from fnGetMeta's numPeriods;
 * missing periods hold -3.4028234663852886e38. 0, or -1 when the file does
 * not open, the name is missing or the object is no numeric series. */
SERSTOREDATA_EXPORT int fnGetData(const char* path, const char* name, double* out);
/* As fnGetData into a buffer of `capacity` doubles: -1, and nothing
 * written, when the series holds more periods than that. */
SERSTOREDATA_EXPORT int fnGetDataBounded(const char* path, const char* name, double* out, int capacity);
/* A search over the names matching the pattern; null when the file does not
 * open. */
SERSTOREDATA_EXPORT void* fnInitMetaSearch(const char* path, const char* pattern);
/* The next match's record in name order; null at the end or for no handle. */
SERSTOREDATA_EXPORT SerstoreMeta* fnGetNextMeta(void* search);
/* Ends the search and closes its file; null is ignored. */
SERSTOREDATA_EXPORT void fnEndMetaSearch(void* search);
/* Every match's record, linked through next in name order; null when the
 * file does not open or nothing matches. */
SERSTOREDATA_EXPORT SerstoreMeta* fnGetMetaList(const char* path, const char* pattern);
/* Frees the record and every record after it; null is ignored. */
SERSTOREDATA_EXPORT void fnFreeMetaList(SerstoreMeta* list);
/* Hands the matches one by one to the callback, which owns each record,
 * then calls it once with null. A pattern without '.', '?' or '*' selects
 * the objects whose title contains it, in any letter case. Once a record has
 * been delivered, a non-zero byte at `stop` ends the delivery. When the
 * file does not open the callback is not called. */
SERSTOREDATA_EXPORT void fnGetMetaCallback(const char* path, const char* pattern, const char* stop,
                                           void (*callback)(SerstoreMeta*));

#ifdef __cplusplus
}
#endif
