#pragma once
/* The C interface of SerstoreBin, the series-store database library: the
 * database, stored objects as records, and numeric series, text series and
 * text scalars, each over an opaque handle. The functions are named after
 * the operations they run (fdbObjGet runs objGet of the database, and so
 * on); a null handle gives the failure result (-1, 0 for the yes-or-no
 * answers, null, the missing value or no price) and does nothing.
 *
 * Databases: fdbOpen 0, -1 nothing opened, -2 not a series-store file, -3
 * reading or writing failed; modes 0 read, 1 read and write (the file is
 * made only when there is none), 2 create or empty and write in place.
 * Names are matched without regard to the case of ASCII letters and must
 * have 1 to 127 bytes. fdbObjRemove, fdbObjRename, fdbObjCopy and
 * fdbObjExists answer 1 or 0.
 *
 * Ownership: objects from fdbObjGet, fdbObjGetMeta, fdbObjGetNextMeta and
 * the ToObject functions are released with fdbObjectDelete; blocks from
 * fdbObjectToBinary, the getValue and getRange functions of series and
 * scalars (each text of a text range as well as the array) with
 * fnFreeSeriesData. Texts from the get functions of fields and
 * fdbObjGetNextName stay the library's. No failure leaves a function other
 * than through its result. */

#ifdef __cplusplus
extern "C" {
#endif

#define SERSTORE_EXPORT __attribute__((visibility("default")))

typedef struct SerstoreDb SerstoreDb;
typedef struct SerstoreObject SerstoreObject;
typedef struct SerstoreNumSeries SerstoreNumSeries;
typedef struct SerstoreStrSeries SerstoreStrSeries;
typedef struct SerstoreStrScalar SerstoreStrScalar;

/* Factories and release functions: a new closed database, a new empty
 * object, new series and scalars (null for a type other than 1 or 2, a
 * frequency outside 0 to 255, or when memory runs out), or decoded from a
 * record; the release functions destroy a non-null handle and clear it. */
SERSTORE_EXPORT SerstoreDb* fdbCreateDb(void);
SERSTORE_EXPORT void fdbDelDb(SerstoreDb** db);
SERSTORE_EXPORT SerstoreObject* fdbObjectCreate(void);
SERSTORE_EXPORT void fdbObjectDelete(SerstoreObject** obj);
SERSTORE_EXPORT SerstoreNumSeries* numSeriesCreate(const char* name, short type, short freq);
SERSTORE_EXPORT SerstoreNumSeries* numSeriesFromObject(const SerstoreObject* obj);
SERSTORE_EXPORT void numSeriesDelete(SerstoreNumSeries** series);
SERSTORE_EXPORT SerstoreStrSeries* strSeriesCreate(const char* name, short freq);
SERSTORE_EXPORT SerstoreStrSeries* strSeriesFromObject(const SerstoreObject* obj);
SERSTORE_EXPORT void strSeriesDelete(SerstoreStrSeries** series);
SERSTORE_EXPORT SerstoreStrScalar* strScalarCreate(const char* name);
SERSTORE_EXPORT SerstoreStrScalar* strScalarFromObject(const SerstoreObject* obj);
SERSTORE_EXPORT void strScalarDelete(SerstoreStrScalar** scalar);

/* Frees a block the library handed out. */
SERSTORE_EXPORT void fnFreeSeriesData(void* block);

/* Records: the name (null or empty clears it; the name is the object's),
 * the times (each that is not -1), and the record as one block of header,
 * metadata and values (null when memory runs out); fdbObjectFromBinary
 * answers 0, or -1 and leaves the object as it was when the block is
 * shorter than 32 bytes or than the sizes its header gives. */
SERSTORE_EXPORT void fdbObjectSetMnem(SerstoreObject* obj, const char* name);
SERSTORE_EXPORT const char* fdbObjectGetMnem(SerstoreObject* obj);
SERSTORE_EXPORT void fdbObjectSetMetaDates(SerstoreObject* obj, long created, long updated);
SERSTORE_EXPORT unsigned char* fdbObjectToBinary(SerstoreObject* obj, int* size);
SERSTORE_EXPORT int fdbObjectFromBinary(SerstoreObject* obj, int size, const unsigned char* bytes);

/* The database: one export per operation (see the notes above). */
SERSTORE_EXPORT void fdbDestroy(SerstoreDb* db);
SERSTORE_EXPORT int fdbOpen(SerstoreDb* db, const char* path, int mode);
SERSTORE_EXPORT int fdbSave(SerstoreDb* db);
SERSTORE_EXPORT int fdbRestore(SerstoreDb* db);
SERSTORE_EXPORT int fdbClose(SerstoreDb* db);
SERSTORE_EXPORT int fdbObjSet(SerstoreDb* db, SerstoreObject* obj);
SERSTORE_EXPORT SerstoreObject* fdbObjGet(SerstoreDb* db, const char* name);
SERSTORE_EXPORT int fdbObjRemove(SerstoreDb* db, const char* name);
SERSTORE_EXPORT int fdbObjRename(SerstoreDb* db, const char* from, const char* to);
SERSTORE_EXPORT int fdbObjCopy(SerstoreDb* db, const char* from, const char* to);
SERSTORE_EXPORT SerstoreObject* fdbObjGetMeta(SerstoreDb* db, const char* name);
SERSTORE_EXPORT const char* fdbObjGetNextName(SerstoreDb* db, void* search);
SERSTORE_EXPORT SerstoreObject* fdbObjGetNextMeta(SerstoreDb* db, void* search);
SERSTORE_EXPORT void* fdbObjSearchInit(SerstoreDb* db, const char* pattern);
SERSTORE_EXPORT void fdbObjSearchTerminate(SerstoreDb* db, void** search);
SERSTORE_EXPORT int fdbObjExists(SerstoreDb* db, const char* name);
SERSTORE_EXPORT long fdbGetCreateDate(SerstoreDb* db);
SERSTORE_EXPORT long fdbGetUpdateDate(SerstoreDb* db);

/* Numeric series. */
SERSTORE_EXPORT void numSeriesDestroy(SerstoreNumSeries* series);
SERSTORE_EXPORT SerstoreObject* numSeriesToObject(SerstoreNumSeries* series);
SERSTORE_EXPORT long numSeriesGetCreated(SerstoreNumSeries* series);
SERSTORE_EXPORT long numSeriesGetUpdated(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetCreated(SerstoreNumSeries* series, long time);
SERSTORE_EXPORT void numSeriesSetUpdated(SerstoreNumSeries* series, long time);
SERSTORE_EXPORT int numSeriesGetClass(SerstoreNumSeries* series);
SERSTORE_EXPORT int numSeriesGetType(SerstoreNumSeries* series);
SERSTORE_EXPORT int numSeriesGetVersion(SerstoreNumSeries* series);
SERSTORE_EXPORT const char* numSeriesGetMnem(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetMnem(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT const char* numSeriesGetTitle(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetTitle(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT const char* numSeriesGetSource(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetSource(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT const char* numSeriesGetUnits(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetUnits(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT const char* numSeriesGetGeoTitle(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetGeoTitle(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT const char* numSeriesGetGeoCode(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetGeoCode(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT const char* numSeriesGetAlias(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetAlias(SerstoreNumSeries* series, const char* text);
SERSTORE_EXPORT int numSeriesGetStartDate(SerstoreNumSeries* series);
SERSTORE_EXPORT int numSeriesGetEndDate(SerstoreNumSeries* series);
SERSTORE_EXPORT int numSeriesGetFreq(SerstoreNumSeries* series);
SERSTORE_EXPORT int numSeriesGetNumObs(SerstoreNumSeries* series);
SERSTORE_EXPORT int numSeriesGetScale(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetScale(SerstoreNumSeries* series, int scale);
SERSTORE_EXPORT int numSeriesGetConvMeth(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetConvMeth(SerstoreNumSeries* series, int method);
SERSTORE_EXPORT float numSeriesGetPrice(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetPrice(SerstoreNumSeries* series, float price);
SERSTORE_EXPORT int numSeriesGetLastHist(SerstoreNumSeries* series);
SERSTORE_EXPORT void numSeriesSetLastHist(SerstoreNumSeries* series, int period);
SERSTORE_EXPORT double numSeriesGetValue(SerstoreNumSeries* series, int period);
SERSTORE_EXPORT void numSeriesSetValue(SerstoreNumSeries* series, int period, double value);
SERSTORE_EXPORT void numSeriesSetRange(SerstoreNumSeries* series, int first, int last, const double* values);
SERSTORE_EXPORT double* numSeriesGetRange(SerstoreNumSeries* series, int first, int last);

/* Text series. */
SERSTORE_EXPORT void strSeriesDestroy(SerstoreStrSeries* series);
SERSTORE_EXPORT SerstoreObject* strSeriesToObject(SerstoreStrSeries* series);
SERSTORE_EXPORT long strSeriesGetCreated(SerstoreStrSeries* series);
SERSTORE_EXPORT long strSeriesGetUpdated(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetCreated(SerstoreStrSeries* series, long time);
SERSTORE_EXPORT void strSeriesSetUpdated(SerstoreStrSeries* series, long time);
SERSTORE_EXPORT int strSeriesGetClass(SerstoreStrSeries* series);
SERSTORE_EXPORT int strSeriesGetType(SerstoreStrSeries* series);
SERSTORE_EXPORT int strSeriesGetVersion(SerstoreStrSeries* series);
SERSTORE_EXPORT const char* strSeriesGetMnem(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetMnem(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT const char* strSeriesGetTitle(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetTitle(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT const char* strSeriesGetSource(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetSource(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT const char* strSeriesGetUnits(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetUnits(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT const char* strSeriesGetGeoTitle(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetGeoTitle(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT const char* strSeriesGetGeoCode(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetGeoCode(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT const char* strSeriesGetAlias(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetAlias(SerstoreStrSeries* series, const char* text);
SERSTORE_EXPORT int strSeriesGetStartDate(SerstoreStrSeries* series);
SERSTORE_EXPORT int strSeriesGetEndDate(SerstoreStrSeries* series);
SERSTORE_EXPORT int strSeriesGetFreq(SerstoreStrSeries* series);
SERSTORE_EXPORT int strSeriesGetNumObs(SerstoreStrSeries* series);
SERSTORE_EXPORT int strSeriesGetScale(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetScale(SerstoreStrSeries* series, int scale);
SERSTORE_EXPORT int strSeriesGetConvMeth(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetConvMeth(SerstoreStrSeries* series, int method);
SERSTORE_EXPORT float strSeriesGetPrice(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetPrice(SerstoreStrSeries* series, float price);
SERSTORE_EXPORT int strSeriesGetLastHist(SerstoreStrSeries* series);
SERSTORE_EXPORT void strSeriesSetLastHist(SerstoreStrSeries* series, int period);
SERSTORE_EXPORT char* strSeriesGetValue(SerstoreStrSeries* series, int period);
SERSTORE_EXPORT void strSeriesSetValue(SerstoreStrSeries* series, int period, const char* value);
SERSTORE_EXPORT void strSeriesSetRange(SerstoreStrSeries* series, int first, int last,
                                       const char* const* values);
SERSTORE_EXPORT char** strSeriesGetRange(SerstoreStrSeries* series, int first, int last);

/* Text scalars. */
SERSTORE_EXPORT void strScalarDestroy(SerstoreStrScalar* scalar);
SERSTORE_EXPORT SerstoreObject* strScalarToObject(SerstoreStrScalar* scalar);
SERSTORE_EXPORT long strScalarGetCreated(SerstoreStrScalar* scalar);
SERSTORE_EXPORT long strScalarGetUpdated(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetCreated(SerstoreStrScalar* scalar, long time);
SERSTORE_EXPORT void strScalarSetUpdated(SerstoreStrScalar* scalar, long time);
SERSTORE_EXPORT int strScalarGetClass(SerstoreStrScalar* scalar);
SERSTORE_EXPORT int strScalarGetType(SerstoreStrScalar* scalar);
SERSTORE_EXPORT int strScalarGetVersion(SerstoreStrScalar* scalar);
SERSTORE_EXPORT const char* strScalarGetMnem(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetMnem(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT const char* strScalarGetTitle(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetTitle(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT const char* strScalarGetSource(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetSource(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT const char* strScalarGetUnits(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetUnits(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT const char* strScalarGetGeoTitle(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetGeoTitle(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT const char* strScalarGetGeoCode(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetGeoCode(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT const char* strScalarGetAlias(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetAlias(SerstoreStrScalar* scalar, const char* text);
SERSTORE_EXPORT char* strScalarGetValue(SerstoreStrScalar* scalar);
SERSTORE_EXPORT void strScalarSetValue(SerstoreStrScalar* scalar, const char* value);
#ifdef __cplusplus
}
#endif
