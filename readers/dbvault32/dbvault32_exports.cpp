// The C exports of dbvault32: each translates its pointer arguments, runs
// the library function behind it and stores the status. No exception
// leaves an export: memory running short inside a call is status 1025.
#include "readers/dbvault32/dbvault32.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "readers/dbvault32/bank_context.h"
#include "readers/dbvault32/bank_search.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/frequency.h"
#include "readers/dbvault32/object_reading.h"
#include "readers/dbvault32/object_writing.h"
#include "runtime/common/export_guard.h"

namespace {

namespace bank = tamrix::bank;

static_assert(sizeof(BankFrequency) == sizeof(bank::FrequencyRecord), "the handle records are one layout");

template <typename Body>
void run(int* status, Body body) {
  const int result = tamrix::guardExport<int>(bank::kStatusStateNoMemory, body);
  if (status != nullptr) *status = result;
}

bank::BankContext* contextOf(BankContext** context) {
  return context == nullptr ? nullptr : reinterpret_cast<bank::BankContext*>(*context);
}

// Runs a body that needs a context; no context is the context's own
// out-of-memory status, as a failed start leaves none.
template <typename Body>
void withContext(BankContext** context, int* status, Body body) {
  bank::BankContext* c = contextOf(context);
  if (c == nullptr || c->state == nullptr) {
    if (status != nullptr) *status = bank::kStatusContextNoMemory;
    return;
  }
  run(status, [&] { return body(*c); });
}

int valueOf(const int* p, int fallback = 0) { return p == nullptr ? fallback : *p; }

template <typename T>
void put(T* out, T value) {
  if (out != nullptr) *out = value;
}

// A text into a caller buffer: cut to capacity - 1 and terminated.
void copyText(const std::string& text, char* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

void copyBytes(const uint8_t* bytes, size_t n, char* out) {
  if (out != nullptr) std::memcpy(out, bytes, n);
}

bank::ReadTarget readTarget(const int* lookup, const char* bankName, const char* objectName,
                            const char* versionName, const int* flags, int* descriptionCapacity,
                            char* description, int* stamp) {
  bank::ReadTarget target;
  target.lookup = valueOf(lookup);
  target.bank = bank::bankName(bankName);
  target.name = bank::nameKey(objectName);
  target.version = bank::nameKey(versionName);
  target.flags = valueOf(flags);
  target.descriptionCapacity = descriptionCapacity;
  target.description = description;
  target.stamp = stamp;
  return target;
}

bank::WriteTarget writeTarget(const int* lookup, const char* bankName, const char* objectName,
                              const char* versionName, const int* flags, const char* description) {
  bank::WriteTarget target;
  target.lookup = valueOf(lookup);
  target.bank = bank::bankName(bankName);
  target.name = bank::nameKey(objectName);
  target.version = bank::nameKey(versionName);
  target.flags = valueOf(flags);
  target.description = description;
  return target;
}

bank::FrequencyRecord* recordOf(FrequencyHandle* handle) {
  return handle == nullptr ? nullptr : reinterpret_cast<bank::FrequencyRecord*>(*handle);
}

}  // namespace

extern "C" {

void startDbvault(BankContext** context, const char* /*options*/, int* status) {
  bank::BankContext* created = nullptr;
  const int result = bank::createContext(created);
  if (context != nullptr && result == bank::kStatusOk) *context = reinterpret_cast<BankContext*>(created);
  if (context == nullptr) (void)bank::destroyContext(created);
  put(status, result);
}

void stopDbvault(BankContext** context, int* status) {
  bank::BankContext* c = contextOf(context);
  if (c == nullptr) {
    put(status, bank::kStatusOk);
    return;
  }
  run(status, [&] {
    (void)bank::destroyContext(c);
    return bank::kStatusOk;
  });
}

void openBank(BankContext** context, const char* fileName, const char* bankName, const int* mode,
              const int* shared, const int* position, int* existed, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    int32_t opened = 0;
    const int result = bank::openBank(c, fileName, bank::bankName(bankName), valueOf(mode), valueOf(shared),
                                      valueOf(position), opened);
    put(existed, opened);
    return result;
  });
}

void closeBank(BankContext** context, const char* bankName, int* status) {
  withContext(context, status,
              [&](bank::BankContext& c) { return bank::closeBank(c, bank::bankName(bankName)); });
}

void queryBank(BankContext** context, int* position, char* bankName, const int* fileNameCapacity,
               char* fileName, int* created, int* modified, char* label, const int* descriptionCapacity,
               char* description, int* mode, int* shared, int* inSearch, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    bank::BankQuery query;
    query.position = valueOf(position);
    query.name = bank::bankName(bankName);
    const int describe = valueOf(descriptionCapacity);
    query.wantDescription = describe > 0 && description != nullptr;
    const int result = bank::queryBank(c, query);
    if (result == bank::kStatusBankNotOpen || result == bank::kStatusBankPositionOutOfRange) return result;
    put(position, query.position);
    copyBytes(query.name.data(), query.name.size(), bankName);
    copyText(query.fileName, fileName, valueOf(fileNameCapacity));
    put(mode, query.mode);
    put(shared, query.shared);
    put(inSearch, query.inSearch);
    if (result != bank::kStatusOk) return result;
    put(created, query.created);
    put(modified, query.modified);
    copyBytes(query.label.data(), query.label.size(), label);
    if (query.wantDescription) copyText(query.description, description, describe);
    return result;
  });
}

void startSearch(BankContext** context, const int* kind, const int* kindMode, const int* /*reserved1*/,
                 const int* /*reserved2*/, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    bank::startSearch(c, valueOf(kind, bank::kAnyKind), valueOf(kindMode));
    return bank::kStatusOk;
  });
}

void wantObjects(BankContext** context, const int* scope, const char* bankName, const int* nameType,
                 const char* namePattern, const char* nameUpper, const int* versionType,
                 const char* versionPattern, const char* versionUpper, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::wantObjects(c, valueOf(scope), bank::bankName(bankName), valueOf(nameType),
                             bank::nameKey(namePattern), bank::nameKey(nameUpper), valueOf(versionType),
                             bank::nameKey(versionPattern), bank::nameKey(versionUpper));
  });
}

void foundObject(BankContext** context, char* bankName, char* objectName, char* versionName, int* kind,
                 int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    bank::FoundObject found;
    const int result = bank::foundObject(c, found);
    if (result != bank::kStatusOk) return result;
    copyBytes(found.bank.data(), found.bank.size(), bankName);
    copyBytes(found.name.data(), found.name.size(), objectName);
    copyBytes(found.version.data(), found.version.size(), versionName);
    put(kind, found.kind);
    return result;
  });
}

void foundVersion(BankContext** context, char* bankName, char* versionName, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    bank::FoundObject found;
    const int result = bank::foundVersion(c, found);
    if (result != bank::kStatusOk) return result;
    copyBytes(found.bank.data(), found.bank.size(), bankName);
    copyBytes(found.version.data(), found.version.size(), versionName);
    return result;
  });
}

void repeatSearch(BankContext** context, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    bank::repeatSearch(c);
    return bank::kStatusOk;
  });
}

void countFound(BankContext** context, int* count, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    int32_t n = 0;
    const int result = bank::countFound(c, n);
    put(count, n);
    return result;
  });
}

void stopSearch(BankContext** context, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    bank::stopSearch(c);
    return bank::kStatusOk;
  });
}

void checkObject(BankContext** context, const int* where, const char* bankName, const char* objectName,
                 const char* versionName, int* kind, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    int32_t k = valueOf(kind, bank::kAnyKind);
    const int result = bank::checkObject(c, valueOf(where), bank::bankName(bankName),
                                         bank::nameKey(objectName), bank::nameKey(versionName), k);
    if (result == bank::kStatusOk) put(kind, k);
    return result;
  });
}

void readHeader(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                const char* versionName, int* kind, const int* flags, int* descriptionCapacity,
                char* description, int* stamp, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    int32_t k = valueOf(kind, bank::kAnyKind);
    const int result = bank::readHeader(
        c,
        readTarget(lookup, bankName, objectName, versionName, flags, descriptionCapacity, description, stamp),
        k);
    if (result == bank::kStatusOk) put(kind, k);
    return result;
  });
}

void readSeries(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                const char* versionName, const int* flags, int* descriptionCapacity, char* description,
                int* stamp, int* remarkCapacity, char* remark, int* frequency, int* first, int* last,
                double* values, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::readSeries(
        c,
        readTarget(lookup, bankName, objectName, versionName, flags, descriptionCapacity, description, stamp),
        bank::SeriesRead{remarkCapacity, remark, frequency, first, last, values});
  });
}

void readMatrix(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                const char* versionName, const int* flags, int* descriptionCapacity, char* description,
                int* stamp, const int* startRow, const int* startColumn, int* rows, int* columns,
                double* values, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::readMatrix(
        c,
        readTarget(lookup, bankName, objectName, versionName, flags, descriptionCapacity, description, stamp),
        bank::MatrixRead{valueOf(startRow, 1), valueOf(startColumn, 1), rows, columns, values});
  });
}

void readList(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
              const char* versionName, const int* flags, int* descriptionCapacity, char* description,
              int* stamp, int* textCapacity, char* text, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::readList(
        c,
        readTarget(lookup, bankName, objectName, versionName, flags, descriptionCapacity, description, stamp),
        textCapacity, text);
  });
}

void readDocument(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                  const char* versionName, int* kind, const int* flags, int* descriptionCapacity,
                  char* description, int* stamp, int* fieldCount, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    int32_t k = valueOf(kind, bank::kAnyKind);
    const int result = bank::readDocument(
        c,
        readTarget(lookup, bankName, objectName, versionName, flags, descriptionCapacity, description, stamp),
        k, fieldCount);
    if (result == bank::kStatusOk) put(kind, k);
    return result;
  });
}

void readDocumentField(BankContext** context, const int* flags, int* length, char* buffer, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::readDocumentField(*c.state, valueOf(flags), length, buffer);
  });
}

void readStructure(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                   const char* versionName, const int* flags, int* descriptionCapacity, char* description,
                   int* stamp, int* fieldCount, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::readStructure(
        c,
        readTarget(lookup, bankName, objectName, versionName, flags, descriptionCapacity, description, stamp),
        fieldCount);
  });
}

void readStructureField(BankContext** context, const int* flags, char* fieldName, int* textLength, char* text,
                        int* number, char* flagByte, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::readStructureField(*c.state, valueOf(flags),
                                    bank::StructureFieldRead{fieldName, textLength, text, number, flagByte});
  });
}

void queryMissing(BankContext** context, double* missing, int* status) {
  withContext(context, status, [&](bank::BankContext&) {
    put(missing, bank::kMissingValue);
    return bank::kStatusOk;
  });
}

int getSeriesInfo(BankState* state, int* remarkCapacity, char* remark, int* frequency, int* first,
                  int* last) {
  if (state == nullptr) return bank::kStatusContextNoMemory;
  int result = bank::kStatusStateNoMemory;
  run(&result, [&] {
    return bank::getSeriesInfo(*reinterpret_cast<bank::BankState*>(state), remarkCapacity, remark, frequency,
                               first, last);
  });
  return result;
}

int getSeriesObs(BankState* state, const int* count, double* values) {
  if (state == nullptr) return bank::kStatusContextNoMemory;
  int result = bank::kStatusStateNoMemory;
  run(&result,
      [&] { return bank::getSeriesObs(*reinterpret_cast<bank::BankState*>(state), valueOf(count), values); });
  return result;
}

void writeSeries(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                 const char* versionName, const int* flags, const char* description, const char* remark,
                 const int* frequency, const int* first, const int* last, const double* values, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::writeSeries(
        c, writeTarget(lookup, bankName, objectName, versionName, flags, description),
        bank::SeriesWrite{remark, valueOf(frequency), valueOf(first), valueOf(last, -1), values});
  });
}

void writeMatrix(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                 const char* versionName, const int* flags, const char* description, const int* startRow,
                 const int* startColumn, const int* rows, const int* columns, const double* values,
                 int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::writeMatrix(c, writeTarget(lookup, bankName, objectName, versionName, flags, description),
                             bank::MatrixWrite{valueOf(startRow, 1), valueOf(startColumn, 1), valueOf(rows),
                                               valueOf(columns), values});
  });
}

void writeList(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
               const char* versionName, const int* flags, const char* description, const char* text,
               int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::writeList(c, writeTarget(lookup, bankName, objectName, versionName, flags, description),
                           text);
  });
}

void writeDocument(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                   const char* versionName, const int* kind, const int* flags, const char* description,
                   const int* fieldCount, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::writeDocument(c, writeTarget(lookup, bankName, objectName, versionName, flags, description),
                               valueOf(kind, bank::kAnyKind), valueOf(fieldCount));
  });
}

void writeDocumentField(BankContext** context, const int* flags, const char* text, int* status) {
  withContext(context, status,
              [&](bank::BankContext& c) { return bank::writeDocumentField(*c.state, valueOf(flags), text); });
}

void writeStructure(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                    const char* versionName, const int* flags, const char* description, const int* fieldCount,
                    int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::writeStructure(c, writeTarget(lookup, bankName, objectName, versionName, flags, description),
                                valueOf(fieldCount));
  });
}

void writeStructureField(BankContext** context, const int* flags, const char* fieldName, const char* text,
                         const int* number, const char* flagByte, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::writeStructureField(
        *c.state, valueOf(flags),
        bank::StructureFieldWrite{fieldName, text, valueOf(number), flagByte == nullptr ? '\0' : *flagByte});
  });
}

void copyFound(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
               const char* versionName, const int* kind, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::copyFound(c, writeTarget(lookup, bankName, objectName, versionName, nullptr, nullptr),
                           valueOf(kind, bank::kAnyKind));
  });
}

void eraseObject(BankContext** context, const int* lookup, const char* bankName, const char* objectName,
                 const char* versionName, const int* kind, int* status) {
  withContext(context, status, [&](bank::BankContext& c) {
    return bank::eraseObject(c, writeTarget(lookup, bankName, objectName, versionName, nullptr, nullptr),
                             valueOf(kind, bank::kAnyKind));
  });
}

void acquireFreqHandle(FrequencyHandle* handle, int* status) {
  bank::FrequencyHandle record = nullptr;
  int result = bank::kFrequencyNoMemory;
  run(&result, [&] { return bank::acquireFreqHandle(record); });
  if (result != bank::kFrequencyOk) result = bank::kFrequencyNoMemory;
  if (handle != nullptr)
    *handle = reinterpret_cast<FrequencyHandle>(record);
  else if (record != nullptr)
    bank::discardFreqHandle(record);
  put(status, result);
}

void selectFrequency(FrequencyHandle* handle, const int* kind, const int* number, const int* parameter1,
                     const int* parameter2, int* status) {
  bank::FrequencyRecord* record = recordOf(handle);
  if (record == nullptr) {
    put(status, bank::kFrequencyNoMemory);
    return;
  }
  put(status, bank::selectFrequency(*record, valueOf(kind), valueOf(number), valueOf(parameter1),
                                    valueOf(parameter2)));
}

void describeFrequency(FrequencyHandle* handle, int* kind, int* number, int* parameter1, int* parameter2,
                       int* code, int* status) {
  bank::FrequencyRecord* record = recordOf(handle);
  if (record == nullptr) {
    put(status, bank::kFrequencyNoMemory);
    return;
  }
  int32_t k = 0, n = 0, p1 = 0, p2 = 0, c = 0;
  bank::describeFrequency(*record, k, n, p1, p2, c);
  put(kind, k);
  put(number, n);
  put(parameter1, p1);
  put(parameter2, p2);
  put(code, c);
  put(status, bank::kFrequencyOk);
}

void compareFrequencies(FrequencyHandle* first, FrequencyHandle* second, int* result) {
  const bank::FrequencyRecord* a = recordOf(first);
  const bank::FrequencyRecord* b = recordOf(second);
  put(result, a == nullptr || b == nullptr ? 0 : bank::compareFrequencies(*a, *b));
}

void decodeFrequency(const char* letter, FrequencyHandle* reference, FrequencyHandle* handle, int* status) {
  bank::FrequencyRecord* record = recordOf(handle);
  if (record == nullptr) {
    put(status, bank::kFrequencyNoMemory);
    return;
  }
  put(status, bank::decodeFrequency(letter == nullptr ? '\0' : *letter, recordOf(reference), *record));
}

void encodeFrequency(FrequencyHandle* handle, char* letter, int* status) {
  const bank::FrequencyRecord* record = recordOf(handle);
  if (record != nullptr && letter != nullptr) bank::encodeFrequency(*record, *letter);
  put(status, bank::kFrequencyOk);
}

void discardFreqHandle(FrequencyHandle* handle, int* status) {
  bank::FrequencyRecord* record = recordOf(handle);
  if (record != nullptr) bank::discardFreqHandle(record);
  put(status, bank::kFrequencyOk);
}

void selectPeriod(FrequencyHandle* handle, const int* mode, const int* year, const int* periodOrMonth,
                  const int* day, const int* direction, int* period, int* status) {
  const bank::FrequencyRecord* record = recordOf(handle);
  if (record == nullptr) {
    put(status, bank::kFrequencyNoMemory);
    return;
  }
  int32_t p = 0;
  const int result = bank::selectPeriod(*record, valueOf(mode), valueOf(year), valueOf(periodOrMonth),
                                        valueOf(day), valueOf(direction), p);
  if (result == bank::kFrequencyOk) put(period, p);
  put(status, result);
}

void describePeriod(FrequencyHandle* handle, const int* mode, const int* period, const int* direction,
                    int* year, int* periodOrMonth, int* day, int* status) {
  const bank::FrequencyRecord* record = recordOf(handle);
  if (record == nullptr) {
    put(status, bank::kFrequencyNoMemory);
    return;
  }
  int32_t y = 0, m = 0, d = 0;
  const int result =
      bank::describePeriod(*record, valueOf(mode), valueOf(period), valueOf(direction), y, m, d);
  if (result == bank::kFrequencyOk) {
    put(year, y);
    put(periodOrMonth, m);
    put(day, d);
  }
  put(status, result);
}

void selectStamp(const int* year, const int* month, const int* day, int* stamp, int* status) {
  int32_t s = 0;
  const int result = bank::selectStamp(valueOf(year), valueOf(month), valueOf(day), s);
  if (result == bank::kFrequencyOk) put(stamp, s);
  put(status, result);
}

void describeStamp(const int* stamp, int* year, int* month, int* day, int* status) {
  int32_t y = 0, m = 0, d = 0;
  bank::describeStamp(valueOf(stamp), y, m, d);
  put(year, y);
  put(month, m);
  put(day, d);
  put(status, bank::kFrequencyOk);
}

}  // extern "C"
