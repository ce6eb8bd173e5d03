// The exports of the dataset library. No exception leaves an export: each
// catches everything and answers DS_ERROR_INTERNAL.

#include "dataset/api/dataset_exports.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dataset/formats/dataset_formats.h"

#define DS_EXPORT extern "C" __attribute__((visibility("default")))

struct DsDataset {
  std::vector<tamrix::dataset::TableEntry> tables;
};

namespace {

thread_local int lastError = 0;

int answer(int error) {
  lastError = error;
  return error;
}

void copyText(const std::string& text, char* out, int capacity) {
  if (out == nullptr || capacity <= 0) return;
  const size_t n =
      text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

DS_EXPORT int DsOpenDataset(DsDataset** dataset, int format, const char* path, int mode, const char* /*user*/,
                            const char* /*password*/, const char* /*options*/, int /*rowsToScan*/,
                            int /*columnsToScan*/) {
  try {
    if (dataset == nullptr || path == nullptr || mode != DS_MODE_READ) return answer(DS_ERROR_ARGUMENT);
    *dataset = nullptr;
    std::vector<tamrix::dataset::TableEntry> tables;
    const int error = tamrix::dataset::readTables(path, format, tables);
    if (error != 0) return answer(error);
    *dataset = new DsDataset{std::move(tables)};
    return answer(0);
  } catch (...) {
    return answer(DS_ERROR_INTERNAL);
  }
}

DS_EXPORT int DsGetTableCount(DsDataset* dataset, int* count) {
  if (dataset == nullptr || count == nullptr) return answer(DS_ERROR_ARGUMENT);
  *count = static_cast<int>(dataset->tables.size());
  return answer(0);
}

DS_EXPORT int DsGetTableInfo(DsDataset* dataset, int index, char* name, int nameCapacity, int* kind) {
  try {
    if (dataset == nullptr) return answer(DS_ERROR_ARGUMENT);
    if (index < 0 || static_cast<size_t>(index) >= dataset->tables.size()) return answer(DS_ERROR_TABLE);
    const tamrix::dataset::TableEntry& table = dataset->tables[static_cast<size_t>(index)];
    copyText(table.name, name, nameCapacity);
    if (kind != nullptr) *kind = table.kind;
    return answer(0);
  } catch (...) {
    return answer(DS_ERROR_INTERNAL);
  }
}

DS_EXPORT int DsCloseDataset(DsDataset* dataset) {
  delete dataset;
  return answer(0);
}

DS_EXPORT int DsGetErrno(void) { return lastError; }

DS_EXPORT int DsGetErrorText(int error, char* text, int capacity) {
  try {
    copyText(tamrix::dataset::errorText(error), text, capacity);
    return 0;
  } catch (...) {
    return DS_ERROR_INTERNAL;
  }
}
