// SerstoreData: each call opens its file read-only through SerstoreBin's C
// exports, reads what it needs and closes the file; no state is kept between
// calls except a search's, which lives in its handle. No exception leaves an
// export.

#include "readers/serstoredata/serstore_data.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "readers/serstore/serstore_bin.h"
#include "runtime/common/export_guard.h"

namespace {

constexpr int kReadOnly = 0;

// A database opened read-only, closed and released when it goes.
class OpenFile {
 public:
  // A null path creates nothing, and a failed open leaves db_ null again because fdbDelDb clears
  // the handle. Callers therefore need to test only db(), and the destructor closes only a
  // database that did open.
  explicit OpenFile(const char* path) : db_(path != nullptr ? fdbCreateDb() : nullptr) {
    if (db_ != nullptr && fdbOpen(db_, path, kReadOnly) != 0) fdbDelDb(&db_);
  }
  ~OpenFile() {
    if (db_ == nullptr) return;
    (void)fdbClose(db_);
    fdbDelDb(&db_);
  }
  // A copy would close and release the same database a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  SerstoreDb* db() const { return db_; }
  // Hands the open database over to a search handle.
  SerstoreDb* release() {
    // Clearing db_ turns the destructor into a no-op, so whoever takes the pointer must close and
    // release the database.
    SerstoreDb* db = db_;
    db_ = nullptr;
    return db;
  }

 private:
  SerstoreDb* db_;
};

// An object read from the file, released when it goes.
struct ObjectHolder {
  SerstoreObject* object = nullptr;
  ~ObjectHolder() { fdbObjectDelete(&object); }
};

struct SeriesHolder {
  SerstoreNumSeries* series = nullptr;
  ~SeriesHolder() { numSeriesDelete(&series); }
};

// Plain data held in a malloc block and given back with free, so it must not gain members that
// need a constructor or destructor. It owns both the open database and the running search.
struct SearchHandle {
  SerstoreDb* db;
  void* search;
};

// Null becomes an empty text, so a null result means only that memory ran out. The block must come
// from malloc because fnFreeMetaList uses free; "abc" takes 4 bytes with its terminator.
char* copyText(const char* text) {
  if (text == nullptr) text = "";
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

// A successful decode does not settle what the object is, so the calls that look up a single name
// test the class and type here before they use it.
bool isNumericSeries(SerstoreNumSeries* series) {
  const int type = numSeriesGetType(series);
  return numSeriesGetClass(series) == 1 && (type == 1 || type == 2);
}

// A record of the object decoded as a numeric series; null when memory runs
// out.
SerstoreMeta* recordOf(SerstoreNumSeries* series) {
  // Zeroed memory lets fnFreeMetaList take a half-filled record: a text not copied and the next
  // link are null, which free and the list walk both accept.
  auto* record = static_cast<SerstoreMeta*>(std::calloc(1, sizeof(SerstoreMeta)));
  if (record == nullptr) return nullptr;
  record->name = copyText(numSeriesGetMnem(series));
  record->title = copyText(numSeriesGetTitle(series));
  record->source = copyText(numSeriesGetSource(series));
  if (record->name == nullptr || record->title == nullptr || record->source == nullptr) {
    fnFreeMetaList(record);
    return nullptr;
  }
  record->objClass = numSeriesGetClass(series);
  record->valueType = numSeriesGetType(series);
  record->frequency = numSeriesGetFreq(series);
  record->firstPeriod = numSeriesGetStartDate(series);
  record->lastPeriod = numSeriesGetEndDate(series);
  record->numPeriods = numSeriesGetNumObs(series);
  record->scale = numSeriesGetScale(series);
  record->convMethod = numSeriesGetConvMeth(series);
  record->next = nullptr;
  return record;
}

// Used by the searches without the isNumericSeries test, so a decoded object of another class or
// type gets a record too.
SerstoreMeta* recordOf(SerstoreObject* object) {
  SeriesHolder decoded{numSeriesFromObject(object)};
  return decoded.series != nullptr ? recordOf(decoded.series) : nullptr;
}

// The values of a numeric series into out when they fit `capacity` (no
// bound when negative).
int readData(const char* path, const char* name, double* out, long long capacity) {
  // The three holders are destroyed in reverse order on every return: the series, then the object,
  // then the file they came from.
  OpenFile file(path);
  if (file.db() == nullptr || name == nullptr) return -1;
  ObjectHolder object{fdbObjGet(file.db(), name)};
  if (object.object == nullptr) return -1;
  SeriesHolder series{numSeriesFromObject(object.object)};
  if (series.series == nullptr || !isNumericSeries(series.series)) return -1;
  const int count = numSeriesGetNumObs(series.series);
  // An empty series succeeds before out is examined, so out may be null here, and the range call
  // below is not made with a start period of -1.
  if (count == 0) return 0;
  // The check comes before anything is written: 12 periods against a capacity of 10 give -1 and
  // leave out untouched.
  if (out == nullptr || (capacity >= 0 && count > capacity)) return -1;
  double* values = numSeriesGetRange(series.series, numSeriesGetStartDate(series.series),
                                     numSeriesGetEndDate(series.series));
  if (values == nullptr) return -1;
  // The library returns its own block, which goes back through fnFreeSeriesData once copied.
  // Periods 100 to 111 are 12 values, so 96 bytes are copied.
  std::memcpy(out, values, static_cast<size_t>(count) * sizeof(double));
  fnFreeSeriesData(values);
  return 0;
}

// Only a to z change, so the result does not depend on the locale and bytes above ASCII pass
// through as they are. The text must not be null.
std::string upperAscii(const char* text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

extern "C" {

SerstoreMeta* fnGetMeta(const char* path, const char* name) {
  return tamrix::guardExport<SerstoreMeta*>(nullptr, [&]() -> SerstoreMeta* {
    OpenFile file(path);
    if (file.db() == nullptr || name == nullptr) return nullptr;
    ObjectHolder object{fdbObjGet(file.db(), name)};
    if (object.object == nullptr) return nullptr;
    SeriesHolder series{numSeriesFromObject(object.object)};
    if (series.series == nullptr || !isNumericSeries(series.series)) return nullptr;
    // The record holds copies of the texts, so it stays valid after the series is released and the
    // file closed on return.
    return recordOf(series.series);
  });
}

int fnGetData(const char* path, const char* name, double* out) {
  return tamrix::guardExport<int>(-1, [&]() -> int { return readData(path, name, out, -1); });
}

int fnGetDataBounded(const char* path, const char* name, double* out, int capacity) {
  // readData takes a negative capacity to mean no bound, so one from the caller is refused here.
  if (capacity < 0) return -1;
  return tamrix::guardExport<int>(-1, [&]() -> int { return readData(path, name, out, capacity); });
}

void* fnInitMetaSearch(const char* path, const char* pattern) {
  return tamrix::guardExport<void*>(nullptr, [&]() -> void* {
    OpenFile file(path);
    if (file.db() == nullptr || pattern == nullptr) return nullptr;
    auto* handle = static_cast<SearchHandle*>(std::malloc(sizeof(SearchHandle)));
    if (handle == nullptr) return nullptr;
    handle->search = fdbObjSearchInit(file.db(), pattern);
    if (handle->search == nullptr) {
      std::free(handle);
      return nullptr;
    }
    // Ownership moves only once the search exists; on each earlier return the local file still
    // closes the database.
    handle->db = file.release();
    return handle;
  });
}

SerstoreMeta* fnGetNextMeta(void* search) {
  if (search == nullptr) return nullptr;
  return tamrix::guardExport<SerstoreMeta*>(nullptr, [&]() -> SerstoreMeta* {
    auto* handle = static_cast<SearchHandle*>(search);
    ObjectHolder object{fdbObjGetNextMeta(handle->db, handle->search)};
    return object.object != nullptr ? recordOf(object.object) : nullptr;
  });
}

void fnEndMetaSearch(void* search) {
  if (search == nullptr) return;
  auto* handle = static_cast<SearchHandle*>(search);
  // The search ends while its database is still open, and the handle is freed last because the
  // calls before it use its members.
  fdbObjSearchTerminate(handle->db, &handle->search);
  (void)fdbClose(handle->db);
  fdbDelDb(&handle->db);
  std::free(handle);
}

SerstoreMeta* fnGetMetaList(const char* path, const char* pattern) {
  // Declared outside the guarded body so that the cleanup passed as the last argument can free the
  // records linked so far.
  SerstoreMeta* first = nullptr;
  return tamrix::guardExport<SerstoreMeta*>(
      nullptr,
      [&]() -> SerstoreMeta* {
        OpenFile file(path);
        if (file.db() == nullptr || pattern == nullptr) return nullptr;
        void* search = fdbObjSearchInit(file.db(), pattern);
        // tail points at the link to fill next, at first &first and then the last record's next,
        // which keeps search order without a special case. Records A and B give first = A and
        // A->next = B.
        SerstoreMeta** tail = &first;
        for (;;) {
          ObjectHolder object{fdbObjGetNextMeta(file.db(), search)};
          if (object.object == nullptr) break;
          SerstoreMeta* record = recordOf(object.object);
          if (record == nullptr) {
            // Out of memory: a partial list would look complete.
            fdbObjSearchTerminate(file.db(), &search);
            fnFreeMetaList(first);
            return nullptr;
          }
          *tail = record;
          tail = &record->next;
        }
        fdbObjSearchTerminate(file.db(), &search);
        return first;
      },
      [&] { fnFreeMetaList(first); });
}

void fnFreeMetaList(SerstoreMeta* list) {
  while (list != nullptr) {
    // The link must be read before the record that holds it is freed.
    SerstoreMeta* next = list->next;
    std::free(list->name);
    std::free(list->title);
    std::free(list->source);
    std::free(list);
    list = next;
  }
}

void fnGetMetaCallback(const char* path, const char* pattern, const char* stop,
                       void (*callback)(SerstoreMeta*)) {
  if (callback == nullptr || pattern == nullptr) return;
  // Set only after the file has opened and kept outside the guarded body, so the closing null call
  // still happens when the body is cut short.
  bool opened = false;
  tamrix::guardExport([&] {
    OpenFile file(path);
    if (file.db() == nullptr) return;
    opened = true;
    // A pattern without '.', '?' or '*' is a text to find in the titles.
    const bool byTitle = std::strpbrk(pattern, ".?*") == nullptr;
    // An empty pattern also counts as a title text and is found in every title, so it selects all
    // objects.
    const std::string filter = byTitle ? upperAscii(pattern) : std::string();
    void* search = fdbObjSearchInit(file.db(), byTitle ? "*" : pattern);
    bool delivered = false;
    for (;;) {
      // The byte is read again before each further match, so a callback can set it to stop. A byte
      // set beforehand still lets one record through, and titles that were skipped do not count as
      // delivered.
      if (delivered && stop != nullptr && *stop != 0) break;
      ObjectHolder object{fdbObjGetNextMeta(file.db(), search)};
      if (object.object == nullptr) break;
      SerstoreMeta* record = recordOf(object.object);
      if (record == nullptr) break;
      if (byTitle && upperAscii(record->title).find(filter) == std::string::npos) {
        fnFreeMetaList(record);
        continue;
      }
      // The callback owns the record from here on, so it must not be read or freed afterwards.
      callback(record);
      delivered = true;
    }
    fdbObjSearchTerminate(file.db(), &search);
  });
  // The end of the delivery, also after a failure part way.
  if (opened) callback(nullptr);
}

}  // extern "C"
