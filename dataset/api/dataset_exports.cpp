// The exports of the dataset library. Each export that works on a dataset
// handle is a thin shell: it checks the handle, does its work, and turns any
// failure into the last error with the result 1. No exception leaves an
// export.

#include "dataset/api/dataset_exports.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dataset/formats/dataset_formats.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

// Opens a dataset as a heap object that holds its table list, hands the caller the raw pointer as
// a handle, and answers queries from that list until the handle is closed. The working exports
// catch everything and return through fail(), which sorts the exception in flight and has
// storeError() record it in process-wide state. Success never resets that state, so a caller
// should look at the return value first and read the error afterwards.
#define DS_EXPORT extern "C" __attribute__((visibility("default")))

struct Dataset {
  int format = DS_FORMAT_TEXT;
  std::vector<tamrix::dataset::TableEntry> tables;
};

namespace {

using tamrix::db_exception;

// The last error of the whole process: its code and its message, cut to
// DS_ERROR_MESSAGE_LIMIT characters.
int lastCode = 0;
// One element more than the limit, so a message of full length still has room for its NUL.
char lastText[DS_ERROR_MESSAGE_LIMIT + 1] = {};

// A text of 300 characters keeps its first 255, and the NUL lands in lastText[255], the last
// element.
void keepText(const char* text, size_t length) noexcept {
  const size_t n = std::min(length, static_cast<size_t>(DS_ERROR_MESSAGE_LIMIT));
  std::memcpy(lastText, text, n);
  lastText[n] = '\0';
}

// The code is stored before the message is built. If building the message throws, the unfilled
// template, or an empty text, takes its place, so code and text still belong to the same error.
void storeError(const db_exception& error) noexcept {
  lastCode = error.code;
  try {
    const tamrix::counted_string message = tamrix::db_exception_message(error);
    keepText(message.text(), static_cast<size_t>(message.length()));
  } catch (...) {
    const char* bare = tamrix::error_template(error.code);
    if (bare == nullptr) bare = "";
    keepText(bare, std::strlen(bare));
  }
}

// Any failure the export caught as the last error; the result of the export.
int fail() noexcept {
  try {
    throw;
  } catch (const db_exception& error) {
    storeError(error);
  } catch (const std::bad_alloc&) {
    storeError(db_exception(tamrix::kErrorOutOfMemoryUnsized));
  } catch (const std::exception& error) {
    // Building the string can itself throw, and an exception leaving this noexcept function would
    // end the process.
    try {
      std::string what(error.what());
      std::replace(what.begin(), what.end(), tamrix::kErrorSeparator, ',');
      storeError(db_exception::with_text(tamrix::kErrorInternal, what));
    } catch (...) {
      storeError(db_exception(tamrix::kErrorInternal));
    }
  } catch (...) {
    storeError(db_exception(tamrix::kErrorInternal));
  }
  return 1;
}

// Throws instead of returning a status, so call it inside the export's try block.
void checkHandle(const Dataset* handle) {
  if (handle == nullptr) throw db_exception(DS_ERROR_INVALID_HANDLE);
}

}  // namespace

DS_EXPORT int DsOpenDataset(Dataset** out, int formatId, const char* name, int disposition, int access,
                            const char* /*o1*/, const char* /*o2*/, const char* /*o3*/, int /*x1*/,
                            int /*x2*/, intptr_t /*x3*/) {
  try {
    if (out == nullptr) throw db_exception(DS_ERROR_INVALID_HANDLE);
    *out = nullptr;
    // The unique_ptr owns the dataset until release(), so a throw from openTables frees it and
    // leaves the caller's handle null.
    auto dataset = std::make_unique<Dataset>();
    dataset->tables = tamrix::dataset::openTables(name == nullptr ? std::string_view() : name, formatId,
                                                  disposition, access);
    dataset->format = formatId == DS_FORMAT_DETECT ? DS_FORMAT_TEXT : formatId;
    *out = dataset.release();
    return 0;
  } catch (...) {
    return fail();
  }
}

DS_EXPORT int DsCloseDataset(Dataset* handle) {
  // Deleting null does nothing, so a null handle succeeds here and leaves the last error alone.
  delete handle;
  return 0;
}

DS_EXPORT int DsGetTableCount(Dataset* handle, int* count) {
  try {
    checkHandle(handle);
    if (count != nullptr) *count = static_cast<int>(handle->tables.size());
    return 0;
  } catch (...) {
    return fail();
  }
}

DS_EXPORT int DsGetTableInfo(Dataset* handle, char* nameBuf, int nameCap, char* descBuf, int descCap,
                             int* kind, int index) {
  try {
    checkHandle(handle);
    // With three tables, 0 to 2 pass, while -1 and 3 raise 1902 before any output is written.
    if (index < 0 || static_cast<size_t>(index) >= handle->tables.size())
      throw db_exception::with_number(DS_ERROR_NO_SUCH_TABLE, index);
    const tamrix::dataset::TableEntry& table = handle->tables[static_cast<size_t>(index)];
    tamrix::copy_to_caller_buffer(table.name, nameBuf, nameCap, nullptr);
    tamrix::copy_to_caller_buffer(table.description, descBuf, descCap, nullptr);
    if (kind != nullptr) *kind = table.kind;
    return 0;
  } catch (...) {
    return fail();
  }
}

DS_EXPORT int DsGetErrno(void) { return lastCode; }

DS_EXPORT int DsClearError(void) {
  lastCode = 0;
  lastText[0] = '\0';
  return 0;
}

DS_EXPORT int DsGetErrMsg(char* buffer, int capacity, int* lengthOut) {
  // The length reported is that of the stored text, so it never exceeds 255.
  tamrix::copy_to_caller_buffer(lastText, buffer, capacity, lengthOut);
  return 0;
}
