// The exports of datasets and their tables. Each is a thin shell: it checks
// the handle, calls one operation of the dataset, and turns any failure into
// the last error with the result 1.

#include "dataset/api/dataset_exports.h"

#include <memory>
#include <string_view>

#include "dataset/base/dataset.h"
#include "dataset/exports/export_frame.h"
#include "dataset/exports/open_dispatcher.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix::dataset;
using tamrix::counted_string;

counted_string textOf(const char* text) { return text == nullptr ? counted_string() : counted_string(text); }

void copyOut(const counted_string& text, char* buffer, int capacity) {
  tamrix::counted_string_copy_to_buffer(text, buffer, capacity, nullptr);
}

}  // namespace

DS_EXPORT int DsOpenDataset(Dataset** out, int formatId, const char* name, int disposition, int access,
                            const char* o1, const char* o2, const char* o3, int x1, int x2, intptr_t x3) {
  const TracedEntry entry = traceEntry(
      __func__, "(%i, '%s', %i, '%s', '%s', '%s', '%s', %i, %i)", formatId, traced(name), disposition,
      access == DS_ACCESS_READ_WRITE ? "READ_WRITE" : "READ_ONLY", traced(o1), traced(o2), "", x1, x2);
  return runExport(entry, [&] {
    if (out == nullptr) throw tamrix::db_exception(DS_ERROR_INVALID_HANDLE);
    *out = nullptr;
    const OpenArguments arguments{traced(o1), traced(o2), traced(o3), x1, x2, x3};
    std::unique_ptr<Dataset> dataset =
        openDatasetByFormat(formatId, traced(name), disposition, access, arguments);
    *out = dataset.release();
  });
}

DS_EXPORT int DsCloseDataset(Dataset* handle) {
  (void)traceEntry(__func__, "(%p)", static_cast<void*>(handle));
  if (handle == nullptr) {
    traceText("ok.\n\n");
    return 0;
  }
  // The dataset goes whatever its finishing says; a failure is the last
  // error, and what it wrote is then not put in place.
  std::unique_ptr<Dataset> dataset(handle);
  const int failed = runExport([&] { dataset->closeDataset(); });
  if (failed == 0) traceText("ok.\n\n");
  return failed;
}

DS_EXPORT int DsGetDatasetFormat(Dataset* handle, int* formatId) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p)", static_cast<void*>(handle), static_cast<void*>(formatId));
  return runExport(entry, [&] {
    const int32_t id = checkedDataset(handle).getFormatId();
    if (formatId != nullptr) *formatId = id;
  });
}

DS_EXPORT int DsGetOdbcConnectString(Dataset* handle, char* buffer, int capacity) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p, %i)", static_cast<void*>(handle), static_cast<void*>(buffer), capacity);
  return runExport(entry, [&] { copyOut(checkedDataset(handle).getOdbcConnectString(), buffer, capacity); });
}

DS_EXPORT int DsBuildSqlQuery(Dataset* handle, char* buffer, int capacity) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p, %i)", static_cast<void*>(handle), static_cast<void*>(buffer), capacity);
  return runExport(entry, [&] {
    const counted_string query = checkedDataset(handle).buildSqlQuery(buffer == nullptr);
    if (buffer != nullptr) copyOut(query, buffer, capacity);
  });
}

DS_EXPORT int DsMakeQuotedIdentifier(Dataset* handle, char* buffer, int capacity, const char* identifier) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p, %i, %p)", static_cast<void*>(handle), static_cast<void*>(buffer),
                 capacity, static_cast<const void*>(identifier));
  return runExport(entry, [&] {
    copyOut(checkedDataset(handle).makeQuotedIdentifier(textOf(identifier)), buffer, capacity);
  });
}

DS_EXPORT int DsGetTableCount(Dataset* handle, int* count) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p)", static_cast<void*>(handle), static_cast<void*>(count));
  return runExport(entry, [&] {
    const int32_t n = checkedDataset(handle).getTableCount();
    if (count != nullptr) *count = n;
  });
}

DS_EXPORT int DsGetDefaultTable(Dataset* handle, int* index) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p)", static_cast<void*>(handle), static_cast<void*>(index));
  return runExport(entry, [&] {
    const int32_t table = checkedDataset(handle).getDefaultTable();
    if (index != nullptr) *index = table;
  });
}

DS_EXPORT int DsGetTableInfo(Dataset* handle, char* nameBuf, int nameCap, char* descBuf, int descCap,
                             int* kind, int index) {
  const TracedEntry entry = traceEntry(__func__, "(%p, %p, %i, %p, %i, %p, %i)", static_cast<void*>(handle),
                                       static_cast<void*>(nameBuf), nameCap, static_cast<void*>(descBuf),
                                       descCap, static_cast<void*>(kind), index);
  return runExport(entry, [&] {
    Dataset& dataset = checkedDataset(handle);
    counted_string name;
    counted_string description;
    int32_t tableKind = DS_TABLE_DATA;
    if (!dataset.getTableInfo(name, description, tableKind, index))
      throw tamrix::db_exception::with_number(DS_ERROR_NO_SUCH_TABLE, index);
    copyOut(name, nameBuf, nameCap);
    copyOut(description, descBuf, descCap);
    if (kind != nullptr) *kind = tableKind;
  });
}

DS_EXPORT int DsOpenTable(Dataset* handle, const char* table, int mode, int option) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, '%s', %i, %i)", static_cast<void*>(handle), traced(table), mode, option);
  return runExport(entry, [&] { checkedDataset(handle).openTable(textOf(table), mode, option); });
}

DS_EXPORT int DsCloseTable(Dataset* handle) {
  const TracedEntry entry = traceEntry(__func__, "(%p)", static_cast<void*>(handle));
  return runExport(entry, [&] { checkedDataset(handle).closeTable(); });
}

DS_EXPORT int DsDeleteTable(Dataset* handle, const char* table, int unused) {
  // The trace shows the handle as a number, as it always has.
  const TracedEntry entry =
      traceEntry(__func__, "(%i, '%s', %i)", static_cast<int>(reinterpret_cast<intptr_t>(handle)),
                 traced(table), unused);
  return runExport(entry, [&] { checkedDataset(handle).deleteTable(textOf(table), 1); });
}

DS_EXPORT int DsGetOpenTableInfo(Dataset* handle, char* buffer, int capacity, int* value) {
  const TracedEntry entry = traceEntry(__func__, "(%p, %p, %i, %p)", static_cast<void*>(handle),
                                       static_cast<void*>(buffer), capacity, static_cast<void*>(value));
  return runExport(entry, [&] {
    counted_string text;
    int32_t number = -1;
    checkedDataset(handle).getOpenTableInfo(text, number);
    copyOut(text, buffer, capacity);
    if (value != nullptr) *value = number;
  });
}

DS_EXPORT int DsSetOpenTableInfo(Dataset* handle, const char* text, int value) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p, %i)", static_cast<void*>(handle), static_cast<const void*>(text), value);
  return runExport(entry, [&] { checkedDataset(handle).setOpenTableInfo(textOf(text), value); });
}
