// The C exports of SerstoreBin: each hands its call to the object behind an
// opaque handle and lets no exception out.

#include "readers/serstore/serstore_bin.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "readers/serstore/block_file.h"
#include "readers/serstore/series_objects.h"
#include "runtime/common/export_guard.h"

namespace {

using tamrix::serstore::CFdbDb;
using tamrix::serstore::CFdbObject;
using tamrix::serstore::CNumSeries;
using tamrix::serstore::CStrScalar;
using tamrix::serstore::CStrSeries;
using tamrix::serstore::IFdbDb;
using tamrix::serstore::INumSeries;
using tamrix::serstore::IStrScalar;
using tamrix::serstore::IStrSeries;
using tamrix::serstore::kMissingValue;
using tamrix::serstore::kNoPrice;

// A handle holds the very address that reinterpret_cast took from the interface pointer, so the
// cast back must name the same pointer type. createFdbDb returns IFdbDb*, hence IFdbDb here:
// casting to CFdbDb* would skip any pointer adjustment between base and derived class.
IFdbDb* as(SerstoreDb* h) { return reinterpret_cast<IFdbDb*>(h); }
// The handle's type picks the overload, so as(series) yields the matching interface without naming
// it, and a handle of another kind does not convert to it silently.
INumSeries* as(SerstoreNumSeries* h) { return reinterpret_cast<INumSeries*>(h); }
IStrSeries* as(SerstoreStrSeries* h) { return reinterpret_cast<IStrSeries*>(h); }
IStrScalar* as(SerstoreStrScalar* h) { return reinterpret_cast<IStrScalar*>(h); }
// Objects cross the boundary as the concrete CFdbObject, not as an interface, so this helper has
// its own name beside the `as` overloads.
CFdbObject* asObject(SerstoreObject* h) { return reinterpret_cast<CFdbObject*>(h); }
// Chosen for const handles, which the FromObject functions take; it keeps the const, so those
// functions can only reach a factory that accepts a const object.
const CFdbObject* asObject(const SerstoreObject* h) { return reinterpret_cast<const CFdbObject*>(h); }
// A null pointer stays null through the cast, so a lookup that returns no object reaches the C
// caller as a null handle without a separate test.
SerstoreObject* asHandle(CFdbObject* object) { return reinterpret_cast<SerstoreObject*>(object); }

}  // namespace

extern "C" {

// No guard is needed for lack of memory: createFdbDb reports that as null, which becomes a null
// handle. The database comes back closed, and fdbOpen must succeed before it holds any data.
SerstoreDb* fdbCreateDb(void) { return reinterpret_cast<SerstoreDb*>(CFdbDb::createFdbDb()); }

// Takes the address of the caller's handle so that it can clear it: a second call with the same
// variable finds null and does nothing. Other copies of the handle are not cleared and must not be
// used afterwards.
void fdbDelDb(SerstoreDb** db) {
  if (db == nullptr) return;
  // A null *db needs no test here, because fdbDestroy ignores a null handle. It also keeps
  // exceptions in, so the handle is cleared even when Destroy throws.
  fdbDestroy(*db);
  *db = nullptr;
}

SerstoreObject* fdbObjectCreate(void) { return asHandle(CFdbObject::createFdbObject()); }

// Clears the caller's handle like fdbDelDb, but destroys the object with a plain delete, which
// accepts null. The object must therefore be one allocated with new and not yet deleted elsewhere.
void fdbObjectDelete(SerstoreObject** obj) {
  if (obj == nullptr) return;
  delete asObject(*obj);
  *obj = nullptr;
}

// type and freq are short, so a C caller's larger int is narrowed at the call, before any check
// can see it: with a 16-bit short, 70000 typically arrives as 4464. The factory runs without a
// guard here and so must keep its exceptions to itself.
SerstoreNumSeries* numSeriesCreate(const char* name, short type, short freq) {
  return reinterpret_cast<SerstoreNumSeries*>(CNumSeries::createNumSeries(name, type, freq));
}

// The object is only read, through the const overload of asObject. A null obj is not stopped here;
// it reaches the factory as a null pointer.
SerstoreNumSeries* numSeriesFromObject(const SerstoreObject* obj) {
  return reinterpret_cast<SerstoreNumSeries*>(CNumSeries::createNumSeries(asObject(obj)));
}

// Same contract as fdbDelDb: a null address or a null handle is harmless, and the caller's
// variable ends up null. numSeriesDestroy alone leaves that variable pointing at the destroyed
// series.
void numSeriesDelete(SerstoreNumSeries** series) {
  if (series == nullptr) return;
  numSeriesDestroy(*series);
  *series = nullptr;
}

// Takes no type, unlike numSeriesCreate; only the name and the frequency are the caller's choice.
SerstoreStrSeries* strSeriesCreate(const char* name, short freq) {
  return reinterpret_cast<SerstoreStrSeries*>(CStrSeries::createStrSeries(name, freq));
}

SerstoreStrSeries* strSeriesFromObject(const SerstoreObject* obj) {
  return reinterpret_cast<SerstoreStrSeries*>(CStrSeries::createStrSeries(asObject(obj)));
}

void strSeriesDelete(SerstoreStrSeries** series) {
  if (series == nullptr) return;
  strSeriesDestroy(*series);
  *series = nullptr;
}

// A scalar has neither a type nor a frequency to pass, and its value is later read and set without
// a period.
SerstoreStrScalar* strScalarCreate(const char* name) {
  return reinterpret_cast<SerstoreStrScalar*>(CStrScalar::createStrScalar(name));
}

SerstoreStrScalar* strScalarFromObject(const SerstoreObject* obj) {
  return reinterpret_cast<SerstoreStrScalar*>(CStrScalar::createStrScalar(asObject(obj)));
}

void strScalarDelete(SerstoreStrScalar** scalar) {
  if (scalar == nullptr) return;
  strScalarDestroy(*scalar);
  *scalar = nullptr;
}

// Releases memory that came from std::malloc on this side of the boundary, such as the block of
// fdbObjectToBinary. Callers should use it rather than their own free or delete, since a program
// built against another C runtime has a different heap. Null is allowed.
void fnFreeSeriesData(void* block) { std::free(block); }

// Returns nothing, so when setMnem throws, the exception ends in the guard and the caller gets no
// sign of it; fdbObjectGetMnem shows what name the object has.
void fdbObjectSetMnem(SerstoreObject* obj, const char* name) {
  if (obj != nullptr) tamrix::guardExport([&] { asObject(obj)->setMnem(name); });
}

// Hands out the characters of the object's own string, without a copy, which relies on name()
// returning a reference. The pointer is good only until the name changes or the object is deleted,
// and must not be freed.
const char* fdbObjectGetMnem(SerstoreObject* obj) {
  return obj != nullptr ? asObject(obj)->name().c_str() : nullptr;
}

// Runs outside the guard, so setMetaDates must stay free of exceptions.
void fdbObjectSetMetaDates(SerstoreObject* obj, long created, long updated) {
  if (obj != nullptr) asObject(obj)->setMetaDates(created, updated);
}

// Serializes the object into a malloc block that the caller owns and releases with
// fnFreeSeriesData. A null size is accepted, but then the caller has no way to learn the block's
// length from this call.
unsigned char* fdbObjectToBinary(SerstoreObject* obj, int* size) {
  // Set before anything can fail, so a null handle, an exception, an oversized block or a failed
  // allocation leaves 0 rather than the caller's old value.
  if (size != nullptr) *size = 0;
  if (obj == nullptr) return nullptr;
  // The return type is spelled out because the lambda returns both nullptr and an unsigned char*,
  // from which no single type could be deduced.
  return tamrix::guardExport<unsigned char*>(nullptr, [&]() -> unsigned char* {
    // The vector frees its storage when the lambda ends, and that storage cannot be released with
    // std::free, so the bytes are copied into a block of their own below.
    const std::vector<uint8_t> block = asObject(obj)->toBinary();
    // The length is reported as an int. A block above INT_MAX bytes would not fit, so it is
    // refused before memory is taken for it.
    if (block.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    // For an empty vector this asks for 0 bytes, where malloc may return null; the caller then
    // sees the same null and 0 as for a failure.
    auto* out = static_cast<unsigned char*>(std::malloc(block.size()));
    if (out == nullptr) return nullptr;
    std::memcpy(out, block.data(), block.size());
    // Written last, once the copy is complete: a 100-byte record gives a 100-byte block and 100
    // here, and a nonzero size always comes with a valid block.
    if (size != nullptr) *size = static_cast<int>(block.size());
    return out;
  });
}

// The sign test must come before the cast to size_t, where -1 would turn into the largest possible
// length. The result is 0 or -1 only: a null handle, a negative size, rejected bytes and an
// exception all look the same to the caller.
int fdbObjectFromBinary(SerstoreObject* obj, int size, const unsigned char* bytes) {
  if (obj == nullptr || size < 0) return -1;
  return tamrix::guardExport<int>(
      -1, [&] { return asObject(obj)->fromBinary(bytes, static_cast<size_t>(size)) ? 0 : -1; });
}

// Receives the handle by value and so cannot clear the caller's copy, which is invalid afterwards;
// fdbDelDb does both. Destroying does not stand in for fdbSave: changes worth keeping must be
// committed first.
void fdbDestroy(SerstoreDb* db) {
  if (db != nullptr) tamrix::guardExport([&] { as(db)->Destroy(); });
}

// Reaches the interface's Open with a C string, not the string_view overload that only CFdbDb has.
// Results of Open pass through unchanged, and -1 also covers a null handle and an exception, so it
// does not say which of these happened.
int fdbOpen(SerstoreDb* db, const char* path, int mode) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->Open(path, mode); });
}

// The step that makes changes permanent in mode 1. A result of 0 does not prove that something was
// written, since a database without changes also gives 0.
int fdbSave(SerstoreDb* db) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->Save(); });
}

// The way out after an operation failed part way, because until then a writable database refuses
// to commit. If this call fails as well, the file is closed, but the handle still exists and must
// still be destroyed.
int fdbRestore(SerstoreDb* db) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->Restore(); });
}

// Closes the file but keeps the database object, so the handle remains valid and still needs
// fdbDestroy or fdbDelDb. In mode 1, call fdbSave first or the changes since the last commit are
// lost.
int fdbClose(SerstoreDb* db) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->Close(); });
}

// Only the database handle is tested here; a null obj goes on to objSet as a null pointer. The int
// that objSet returns is passed on as it is, unlike the 1 and 0 of the functions that wrap a bool.
int fdbObjSet(SerstoreDb* db, SerstoreObject* obj) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->objSet(asObject(obj)); });
}

// Null has several causes that look alike here: a null database handle, an exception, or objGet
// returning no object.
SerstoreObject* fdbObjGet(SerstoreDb* db, const char* name) {
  if (db == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreObject*>(nullptr, [&] { return asHandle(as(db)->objGet(name)); });
}

// Three results: 1 for done, 0 when objRemove returned false, and -1 for a null handle or an
// exception. Callers must compare with 1, because a plain truth test would take -1 for success.
int fdbObjRemove(SerstoreDb* db, const char* name) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->objRemove(name) ? 1 : 0; });
}

// Same three results as fdbObjRemove. The change lives in the database's uncommitted state until
// fdbSave, as with the other changing calls in mode 1.
int fdbObjRename(SerstoreDb* db, const char* from, const char* to) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->objRename(from, to) ? 1 : 0; });
}

// Also gives 1, 0 or -1, so success is again a test for 1.
int fdbObjCopy(SerstoreDb* db, const char* from, const char* to) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->objCopy(from, to) ? 1 : 0; });
}

SerstoreObject* fdbObjGetMeta(SerstoreDb* db, const char* name) {
  if (db == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreObject*>(nullptr, [&] { return asHandle(as(db)->objGetMeta(name)); });
}

// The search handle is meaningful only together with the database that issued it, so db must be
// the one passed to fdbObjSearchInit.
const char* fdbObjGetNextName(SerstoreDb* db, void* search) {
  if (db == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(db)->objGetNextName(search); });
}

// Advances through the same kind of search handle as fdbObjGetNextName, but returns an object
// handle instead of a name.
SerstoreObject* fdbObjGetNextMeta(SerstoreDb* db, void* search) {
  if (db == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreObject*>(nullptr,
                                              [&] { return asHandle(as(db)->objGetNextMeta(search)); });
}

// The returned search belongs to this database, which keeps track of the searches not yet ended.
// End it with fdbObjSearchTerminate; fdbClose ends those still running, after which their handles
// are of no further use.
void* fdbObjSearchInit(SerstoreDb* db, const char* pattern) {
  if (db == nullptr) return nullptr;
  return tamrix::guardExport<void*>(nullptr, [&] { return as(db)->objSearchInit(pattern); });
}

// Takes the address of the search handle in order to clear it. With a null db it returns early and
// leaves the caller's variable as it was.
void fdbObjSearchTerminate(SerstoreDb* db, void** search) {
  if (db == nullptr || search == nullptr) return;
  // objSearchTerminate works on the caller's own variable, by reference. The assignment after it
  // stands outside the guard, so the handle ends up null even when the call throws.
  tamrix::guardExport([&] { as(db)->objSearchTerminate(*search); });
  *search = nullptr;
}

// 1 or 0 is the answer and -1 means that there is none; treating any nonzero result as "exists"
// would misread a failure.
int fdbObjExists(SerstoreDb* db, const char* name) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(db)->objExists(name) ? 1 : 0; });
}

// The time is in seconds since 1970, where -1 would be the last second of 1969, so the failure
// value does not collide with a date after 1970.
long fdbGetCreateDate(SerstoreDb* db) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(db)->getCreateDate(); });
}

long fdbGetUpdateDate(SerstoreDb* db) {
  if (db == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(db)->getUpdateDate(); });
}

// Leaves the caller's handle dangling, since it gets only a copy of it; numSeriesDelete calls this
// and then clears the variable.
void numSeriesDestroy(SerstoreNumSeries* series) {
  if (series != nullptr) tamrix::guardExport([&] { as(series)->Destroy(); });
}

// Turns the series into the object form that the database functions take: its result can go to
// fdbObjSet or fdbObjectToBinary. numSeriesFromObject is the way back.
SerstoreObject* numSeriesToObject(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreObject*>(nullptr, [&] { return asHandle(as(series)->ToObject()); });
}

// Unlike fdbGetCreateDate, this reads the time held by the series in memory, which
// numSeriesSetCreated can change.
long numSeriesGetCreated(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(series)->getCreated(); });
}

long numSeriesGetUpdated(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(series)->getUpdated(); });
}

void numSeriesSetCreated(SerstoreNumSeries* series, long time) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setCreated(time); });
}

void numSeriesSetUpdated(SerstoreNumSeries* series, long time) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setUpdated(time); });
}

// This getter and the other int getters of the series return -1 for a null handle or an exception;
// other values come from the series unchanged.
int numSeriesGetClass(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getClass(); });
}

int numSeriesGetType(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getType(); });
}

int numSeriesGetVersion(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getVersion(); });
}

// Passes on the pointer that the series returns, without a copy made here, so its lifetime is up
// to the series. Copy the text before changing or destroying the series.
const char* numSeriesGetMnem(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getMnem(); });
}

// Like the other setters, this has no result: a null handle is ignored and an exception is
// dropped. Reading the value back is the only check these functions offer.
void numSeriesSetMnem(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setMnem(text); });
}

const char* numSeriesGetTitle(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getTitle(); });
}

void numSeriesSetTitle(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setTitle(text); });
}

const char* numSeriesGetSource(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getSource(); });
}

void numSeriesSetSource(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setSource(text); });
}

const char* numSeriesGetUnits(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getUnits(); });
}

void numSeriesSetUnits(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setUnits(text); });
}

const char* numSeriesGetGeoTitle(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getGeoTitle(); });
}

void numSeriesSetGeoTitle(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setGeoTitle(text); });
}

const char* numSeriesGetGeoCode(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getGeoCode(); });
}

void numSeriesSetGeoCode(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setGeoCode(text); });
}

const char* numSeriesGetAlias(SerstoreNumSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getAlias(); });
}

void numSeriesSetAlias(SerstoreNumSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setAlias(text); });
}

int numSeriesGetStartDate(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getStartDate(); });
}

int numSeriesGetEndDate(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getEndDate(); });
}

int numSeriesGetFreq(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getFreq(); });
}

// A count is not negative, so -1 stands clearly apart from the 0 of a series without observations.
int numSeriesGetNumObs(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getNumObs(); });
}

int numSeriesGetScale(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getScale(); });
}

// The value is not checked here. Should a series hold a scale of -1, numSeriesGetScale could not
// tell it from a failure.
void numSeriesSetScale(SerstoreNumSeries* series, int scale) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setScale(scale); });
}

int numSeriesGetConvMeth(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getConvMeth(); });
}

void numSeriesSetConvMeth(SerstoreNumSeries* series, int method) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setConvMeth(method); });
}

// Falls back to kNoPrice instead of the -1 used for integers, since -1 is an ordinary float that a
// price could equal.
float numSeriesGetPrice(SerstoreNumSeries* series) {
  if (series == nullptr) return kNoPrice;
  return tamrix::guardExport<float>(kNoPrice, [&] { return as(series)->getPrice(); });
}

void numSeriesSetPrice(SerstoreNumSeries* series, float price) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setPrice(price); });
}

int numSeriesGetLastHist(SerstoreNumSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getLastHist(); });
}

void numSeriesSetLastHist(SerstoreNumSeries* series, int period) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setLastHist(period); });
}

// kMissingValue is the answer for a null handle and for an exception, so the caller cannot tell
// either from an observation that holds that same value.
double numSeriesGetValue(SerstoreNumSeries* series, int period) {
  if (series == nullptr) return kMissingValue;
  return tamrix::guardExport<double>(kMissingValue, [&] { return as(series)->getValue(period); });
}

void numSeriesSetValue(SerstoreNumSeries* series, int period, double value) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setValue(period, value); });
}

// No length travels with values, so the caller must supply enough elements for the whole span from
// first to last.
void numSeriesSetRange(SerstoreNumSeries* series, int first, int last, const double* values) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setRange(first, last, values); });
}

// Only a pointer comes back, without a count: the caller has to know the length from the first and
// last it asked for, and must test for null before reading.
double* numSeriesGetRange(SerstoreNumSeries* series, int first, int last) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<double*>(nullptr, [&] { return as(series)->getRange(first, last); });
}

// The string-series functions repeat the numeric ones line for line, but the handle type makes
// `as` select IStrSeries. A change to the shared behaviour, such as a fallback value, has to be
// made in both groups and in the scalar one.
void strSeriesDestroy(SerstoreStrSeries* series) {
  if (series != nullptr) tamrix::guardExport([&] { as(series)->Destroy(); });
}

// Gives the same kind of object handle as numSeriesToObject, so the database functions store both
// kinds of series through one path.
SerstoreObject* strSeriesToObject(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreObject*>(nullptr, [&] { return asHandle(as(series)->ToObject()); });
}

long strSeriesGetCreated(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(series)->getCreated(); });
}

long strSeriesGetUpdated(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(series)->getUpdated(); });
}

void strSeriesSetCreated(SerstoreStrSeries* series, long time) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setCreated(time); });
}

void strSeriesSetUpdated(SerstoreStrSeries* series, long time) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setUpdated(time); });
}

int strSeriesGetClass(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getClass(); });
}

int strSeriesGetType(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getType(); });
}

int strSeriesGetVersion(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getVersion(); });
}

const char* strSeriesGetMnem(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getMnem(); });
}

void strSeriesSetMnem(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setMnem(text); });
}

const char* strSeriesGetTitle(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getTitle(); });
}

void strSeriesSetTitle(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setTitle(text); });
}

const char* strSeriesGetSource(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getSource(); });
}

void strSeriesSetSource(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setSource(text); });
}

const char* strSeriesGetUnits(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getUnits(); });
}

void strSeriesSetUnits(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setUnits(text); });
}

const char* strSeriesGetGeoTitle(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getGeoTitle(); });
}

void strSeriesSetGeoTitle(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setGeoTitle(text); });
}

const char* strSeriesGetGeoCode(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getGeoCode(); });
}

void strSeriesSetGeoCode(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setGeoCode(text); });
}

const char* strSeriesGetAlias(SerstoreStrSeries* series) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(series)->getAlias(); });
}

void strSeriesSetAlias(SerstoreStrSeries* series, const char* text) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setAlias(text); });
}

int strSeriesGetStartDate(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getStartDate(); });
}

int strSeriesGetEndDate(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getEndDate(); });
}

int strSeriesGetFreq(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getFreq(); });
}

int strSeriesGetNumObs(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getNumObs(); });
}

int strSeriesGetScale(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getScale(); });
}

void strSeriesSetScale(SerstoreStrSeries* series, int scale) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setScale(scale); });
}

int strSeriesGetConvMeth(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getConvMeth(); });
}

void strSeriesSetConvMeth(SerstoreStrSeries* series, int method) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setConvMeth(method); });
}

// Uses the same kNoPrice fallback as the numeric series, so one test in the caller serves both.
float strSeriesGetPrice(SerstoreStrSeries* series) {
  if (series == nullptr) return kNoPrice;
  return tamrix::guardExport<float>(kNoPrice, [&] { return as(series)->getPrice(); });
}

void strSeriesSetPrice(SerstoreStrSeries* series, float price) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setPrice(price); });
}

int strSeriesGetLastHist(SerstoreStrSeries* series) {
  if (series == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(series)->getLastHist(); });
}

void strSeriesSetLastHist(SerstoreStrSeries* series, int period) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setLastHist(period); });
}

// A null pointer replaces kMissingValue as the failure result, because the observations are
// strings here; test it before use.
char* strSeriesGetValue(SerstoreStrSeries* series, int period) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<char*>(nullptr, [&] { return as(series)->getValue(period); });
}

void strSeriesSetValue(SerstoreStrSeries* series, int period, const char* value) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setValue(period, value); });
}

// The two consts promise that neither the array of pointers nor the text behind them is changed.
// The array must cover the whole span from first to last, as no length is passed.
void strSeriesSetRange(SerstoreStrSeries* series, int first, int last, const char* const* values) {
  if (series == nullptr) return;
  tamrix::guardExport([&] { as(series)->setRange(first, last, values); });
}

// The result is an array of string pointers without a count or a promised terminator, so its
// length has to come from the first and last passed in.
char** strSeriesGetRange(SerstoreStrSeries* series, int first, int last) {
  if (series == nullptr) return nullptr;
  return tamrix::guardExport<char**>(nullptr, [&] { return as(series)->getRange(first, last); });
}

// The scalar functions keep the pattern of both series groups, minus those for dates of
// observations, frequency, scale, price and ranges, as a scalar has a single value.
void strScalarDestroy(SerstoreStrScalar* scalar) {
  if (scalar != nullptr) tamrix::guardExport([&] { as(scalar)->Destroy(); });
}

// The object handle carries no mark of its origin in its type, so the compiler cannot stop a
// scalar's object from being passed to numSeriesFromObject.
SerstoreObject* strScalarToObject(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreObject*>(nullptr, [&] { return asHandle(as(scalar)->ToObject()); });
}

long strScalarGetCreated(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(scalar)->getCreated(); });
}

long strScalarGetUpdated(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return -1;
  return tamrix::guardExport<long>(-1, [&] { return as(scalar)->getUpdated(); });
}

void strScalarSetCreated(SerstoreStrScalar* scalar, long time) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setCreated(time); });
}

void strScalarSetUpdated(SerstoreStrScalar* scalar, long time) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setUpdated(time); });
}

int strScalarGetClass(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(scalar)->getClass(); });
}

int strScalarGetType(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(scalar)->getType(); });
}

int strScalarGetVersion(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return -1;
  return tamrix::guardExport<int>(-1, [&] { return as(scalar)->getVersion(); });
}

const char* strScalarGetMnem(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getMnem(); });
}

void strScalarSetMnem(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setMnem(text); });
}

const char* strScalarGetTitle(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getTitle(); });
}

void strScalarSetTitle(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setTitle(text); });
}

const char* strScalarGetSource(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getSource(); });
}

void strScalarSetSource(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setSource(text); });
}

const char* strScalarGetUnits(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getUnits(); });
}

void strScalarSetUnits(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setUnits(text); });
}

const char* strScalarGetGeoTitle(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getGeoTitle(); });
}

void strScalarSetGeoTitle(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setGeoTitle(text); });
}

const char* strScalarGetGeoCode(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getGeoCode(); });
}

void strScalarSetGeoCode(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setGeoCode(text); });
}

const char* strScalarGetAlias(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<const char*>(nullptr, [&] { return as(scalar)->getAlias(); });
}

void strScalarSetAlias(SerstoreStrScalar* scalar, const char* text) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setAlias(text); });
}

// Needs no period, and null is the failure result as in strSeriesGetValue.
char* strScalarGetValue(SerstoreStrScalar* scalar) {
  if (scalar == nullptr) return nullptr;
  return tamrix::guardExport<char*>(nullptr, [&] { return as(scalar)->getValue(); });
}

// value is handed on unchecked, null included, and a failure inside setValue stays invisible to
// the caller; strScalarGetValue shows the outcome.
void strScalarSetValue(SerstoreStrScalar* scalar, const char* value) {
  if (scalar == nullptr) return;
  tamrix::guardExport([&] { as(scalar)->setValue(value); });
}

}  // extern "C"
