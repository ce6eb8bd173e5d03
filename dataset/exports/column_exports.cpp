// The exports of columns, rows and elements. DsReadElem and DsWriteElem
// convert between the dataset's current row and the host's buffers; the
// others are thin shells over one operation of the dataset.

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset.h"
#include "dataset/core/element_conversion.h"
#include "dataset/core/field_types.h"
#include "dataset/exports/export_frame.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix::dataset;
using tamrix::counted_string;
using tamrix::db_exception;

// The host's record and the library's descriptor, field by field.
void toDescriptor(const DsVarRecord& record, DsFieldDescriptor& d) {
  d.type = record.type;
  d.width = record.width;
  d.scale = record.scale;
  d.flags = record.flags;
  std::memcpy(d.format, record.format, sizeof d.format);
  d.format[sizeof d.format - 1] = '\0';
}

void toRecord(const DsFieldDescriptor& d, DsVarRecord& record) {
  record.type = d.type;
  record.width = d.width;
  record.scale = d.scale;
  record.flags = d.flags;
  std::memcpy(record.format, d.format, sizeof record.format);
}

void checkColumn(int32_t index, int32_t count) {
  if (index < 0 || index >= count) throw db_exception::with_number(DS_ERROR_BAD_COLUMN, index);
}

void checkRecord(const void* record, const void* buffer) {
  if (record == nullptr || buffer == nullptr)
    throw db_exception::with_text(tamrix::kErrorInternal, std::string_view("no element record or buffer"));
}

counted_string textOf(const char* text) { return text == nullptr ? counted_string() : counted_string(text); }

// Names and labels compare in lower case, bytewise, the shorter first on a
// common prefix.
int compareLower(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const int ca = lower(static_cast<unsigned char>(a[i]));
    const int cb = lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The columns in order by one key, the first key reversed when descending,
// then ascending by name within runs of equal keys.
std::vector<int32_t> sortedColumns(Dataset& dataset, int kind, bool descending) {
  const int32_t n = dataset.getVarCount();
  std::vector<int32_t> order(static_cast<size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
  if (kind < 0 || kind > 2) return order;
  std::vector<DsVariable> columns(order.size());
  for (int32_t i = 0; i < n; ++i) dataset.getVar(columns[static_cast<size_t>(i)], i);
  auto firstKey = [&](int32_t a, int32_t b) {
    const DsVariable& x = columns[static_cast<size_t>(a)];
    const DsVariable& y = columns[static_cast<size_t>(b)];
    switch (kind) {
      case 0: return compareLower(x.name.view(), y.name.view());
      case 1: {
        const int cx = typeClassOf(x.type);
        const int cy = typeClassOf(y.type);
        return cx == cy ? 0 : (cx < cy ? -1 : 1);
      }
      default: return compareLower(x.label.view(), y.label.view());
    }
  };
  auto byName = [&](int32_t a, int32_t b) {
    return compareLower(columns[static_cast<size_t>(a)].name.view(),
                        columns[static_cast<size_t>(b)].name.view());
  };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const int first = firstKey(a, b);
    if (first != 0) return descending ? first > 0 : first < 0;
    return kind != 0 && byName(a, b) < 0;
  });
  return order;
}

}  // namespace

DS_EXPORT int DsGetVarCount(Dataset* handle, int* count) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p)", static_cast<void*>(handle), static_cast<void*>(count));
  return runExport(entry, [&] {
    const int32_t n = checkedDataset(handle).getVarCount();
    if (count != nullptr) *count = n;
  });
}

DS_EXPORT int DsGetVar(Dataset* handle, int index, char* name, int nameCap, char* label, int labelCap,
                       char* labelTable, int labelTableCap, DsVarRecord* record) {
  const TracedEntry entry = traceEntry(__func__, "(%p, %i, %p, %i, %p, %i, %p)", static_cast<void*>(handle),
                                       index, static_cast<void*>(name), nameCap, static_cast<void*>(label),
                                       labelCap, static_cast<void*>(record));
  return runExport(entry, [&] {
    Dataset& dataset = checkedDataset(handle);
    checkColumn(index, dataset.getVarCount());
    DsVariable variable;
    dataset.getVar(variable, index);
    tamrix::counted_string_copy_to_buffer(variable.name, name, nameCap, nullptr);
    tamrix::counted_string_copy_to_buffer(variable.label, label, labelCap, nullptr);
    tamrix::counted_string_copy_to_buffer(variable.valueLabelTable, labelTable, labelTableCap, nullptr);
    if (record != nullptr) toRecord(variable, *record);
  });
}

DS_EXPORT int DsGetVarSortOrder(Dataset* handle, int* order, int count, int kind, int descending) {
  const TracedEntry entry = traceEntry(__func__, "(%p, %p, %i, %i)", static_cast<void*>(handle),
                                       static_cast<void*>(order), count, kind);
  return runExport(entry, [&] {
    const std::vector<int32_t> sorted = sortedColumns(checkedDataset(handle), kind, descending != 0);
    // The caller's array holds `count` entries, whatever the column count.
    const size_t n = std::min(sorted.size(), static_cast<size_t>(std::max(count, 0)));
    if (order != nullptr) std::copy_n(sorted.begin(), n, order);
  });
}

DS_EXPORT int DsSetVarCount(Dataset* handle, int count) {
  const TracedEntry entry = traceEntry(__func__, "(%p, %i)", static_cast<void*>(handle), count);
  return runExport(entry, [&] { checkedDataset(handle).setVarCount(count); });
}

DS_EXPORT int DsSetVar(Dataset* handle, int index, const char* name, const char* label,
                       const char* labelTable, const DsVarRecord* record) {
  const TracedEntry entry = traceEntry(__func__, "(%p, %i, %s, %s, %p)", static_cast<void*>(handle), index,
                                       traced(name), traced(label), static_cast<const void*>(record));
  return runExport(entry, [&] {
    Dataset& dataset = checkedDataset(handle);
    checkColumn(index, dataset.getVarCount());
    DsVariable variable;
    if (record != nullptr) toDescriptor(*record, variable);
    variable.name = textOf(name);
    variable.label = textOf(label);
    variable.valueLabelTable = textOf(labelTable);
    dataset.setVar(variable, index);
  });
}

DS_EXPORT int DsSelectNumberFormat(Dataset* handle, int hasMissing, int leastMantissa, int greatestMantissa,
                                   int exponent, DsVarRecord* record) {
  const TracedEntry entry = traceEntry(__func__, "(%p,...)", static_cast<void*>(handle));
  return runExport(entry, [&] {
    Dataset& dataset = checkedDataset(handle);
    checkRecord(record, record);
    DsFieldDescriptor variable;
    toDescriptor(*record, variable);
    dataset.selectNumberFormat(variable, hasMissing != 0, leastMantissa, greatestMantissa, exponent);
    toRecord(variable, *record);
  });
}

DS_EXPORT int DsCommitHeader(Dataset* handle) {
  const TracedEntry entry = traceEntry(__func__, "(%p)", static_cast<void*>(handle));
  return runExport(entry, [&] { checkedDataset(handle).commitHeader(); });
}

DS_EXPORT int DsGetRowCount(Dataset* handle, int* count) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p)", static_cast<void*>(handle), static_cast<void*>(count));
  return runExport(entry, [&] {
    const int32_t n = checkedDataset(handle).getRowCount();
    if (count != nullptr) *count = n;
  });
}

DS_EXPORT int DsReadRow(Dataset* handle, int* more) {
  const TracedEntry entry =
      traceEntry(__func__, "(%p, %p)", static_cast<void*>(handle), static_cast<void*>(more));
  return runExport(entry, [&] {
    const bool read = checkedDataset(handle).readRow();
    if (more != nullptr) *more = read ? 1 : 0;
  });
}

DS_EXPORT int DsWriteRow(Dataset* handle) {
  const TracedEntry entry = traceEntry(__func__, "(%p)", static_cast<void*>(handle));
  return runExport(entry, [&] { checkedDataset(handle).writeRow(); });
}

DS_EXPORT int DsReadElem(Dataset* handle, int* result, int column, const DsVarRecord* request, void* buffer,
                         int* state) {
  return runExport([&] {
    Dataset& dataset = checkedDataset(handle);
    checkColumn(column, dataset.columnElementCount());
    checkRecord(request, buffer);
    DsColumnElement& element = dataset.columnElement(column);
    DsFieldDescriptor wanted;
    toDescriptor(*request, wanted);
    int32_t stateOut = DsStateInvalid;
    const DsConvResult converted =
        convertElement(element, element.value(), element.state, wanted, buffer, &stateOut);
    if (result != nullptr) *result = converted;
    if (state != nullptr) *state = stateOut;
  });
}

DS_EXPORT int DsReadElems(Dataset* handle, int count, const int* columns, const DsVarRecord* request, void* buffer,
                          int stride, int* results, int* states) {
  return runExport([&] {
    Dataset& dataset = checkedDataset(handle);
    checkRecord(request, buffer);
    if (count > 0 && columns == nullptr) checkRecord(nullptr, nullptr);
    DsFieldDescriptor wanted;
    toDescriptor(*request, wanted);
    auto* out = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < count; ++i) {
      checkColumn(columns[i], dataset.columnElementCount());
      DsColumnElement& element = dataset.columnElement(columns[i]);
      int32_t stateOut = DsStateInvalid;
      const DsConvResult converted = convertElement(element, element.value(), element.state, wanted,
                                                    out + static_cast<ptrdiff_t>(i) * stride, &stateOut);
      if (results != nullptr) results[i] = converted;
      if (states != nullptr) states[i] = stateOut;
    }
  });
}

DS_EXPORT int DsReadColumnRows(Dataset* handle, int count, const int* columns, const DsVarRecord* requests,
                               double* const* targets, double missing, int most,
                               int (*visit)(void* context, int row), void* context, int* rowsRead) {
  return runExport([&] {
    Dataset& dataset = checkedDataset(handle);
    if (rowsRead != nullptr) *rowsRead = 0;
    if (count < 0 || most < 0 || (count > 0 && (columns == nullptr || requests == nullptr || targets == nullptr)))
      checkRecord(nullptr, nullptr);
    std::vector<int32_t> indexes(static_cast<size_t>(count));
    std::vector<DsFieldDescriptor> wanted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      checkColumn(columns[i], dataset.columnElementCount());
      checkRecord(&requests[i], targets[i]);
      indexes[static_cast<size_t>(i)] = columns[i];
      toDescriptor(requests[i], wanted[static_cast<size_t>(i)]);
      if (wanted[static_cast<size_t>(i)].type != DsTypeDouble && wanted[static_cast<size_t>(i)].type != DsTypeDateDays)
        throw db_exception::with_text(tamrix::kErrorInternal, std::string_view("a column read into no double"));
    }
    // The caller's visit, called between rows, raises nothing.
    struct Visit {
      int (*visit)(void*, int);
      void* context;
    } caller{visit, context};
    const row_visitor visitor{&caller, [](void* c, int32_t row) {
                                const auto& v = *static_cast<const Visit*>(c);
                                return v.visit(v.context, row) != 0;
                              }};
    const int32_t read = dataset.readColumnRows(count, indexes.data(), wanted.data(), targets, missing, most,
                                                visit != nullptr ? &visitor : nullptr);
    if (rowsRead != nullptr) *rowsRead = read;
  });
}

DS_EXPORT int DsWriteElem(Dataset* handle, int* result, int column, const DsVarRecord* given,
                          const void* buffer, int state) {
  return runExport([&] {
    Dataset& dataset = checkedDataset(handle);
    checkColumn(column, dataset.columnElementCount());
    checkRecord(given, buffer);
    DsColumnElement& element = dataset.columnElement(column);
    DsFieldDescriptor source;
    toDescriptor(*given, source);
    const DsConvResult converted =
        convertElement(source, buffer, state, element, element.value(), &element.state);
    if (result != nullptr) *result = converted;
  });
}
