// The exports that need no dataset: the library's state and callbacks, its
// errors, the format table, deletion, and the column helpers that take no
// handle.

#include <cstring>
#include <string>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/data_object.h"
#include "dataset/base/format_table.h"
#include "dataset/base/url_fetch.h"
#include "dataset/core/element_conversion.h"
#include "dataset/core/field_types.h"
#include "dataset/exports/export_frame.h"
#include "dataset/exports/open_dispatcher.h"
#include "dataset/odbc/odbc_connect_info.h"
#include "dataset/raw/block_reading.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix::dataset;
using tamrix::counted_string;
using tamrix::db_exception;

constexpr int kLibraryVersion = 100;
// The ODBC source formats, whose datasets are data sources.
constexpr int kFirstOdbcSource = 109;
constexpr int kLastOdbcSource = 112;

// Set between DsInitialize and DsCleanup; nothing else depends on it.
bool initialised = false;

}  // namespace

DS_EXPORT int DsDllVersion(void) { return kLibraryVersion; }

DS_EXPORT int DsInitialize(void) {
  (void)traceEntry(__func__, "()");
  initialised = true;
  traceText("ok\n");
  return 0;
}

DS_EXPORT int DsCleanup(void) {
  (void)traceEntry(__func__, "()");
  initialised = false;
  traceText("ok\n");
  return 0;
}

DS_EXPORT void DsCallTraceOn(void) {}

DS_EXPORT void DsCallTraceOff(void) {}

DS_EXPORT DsOptionCallback DsSetOptionCallback(DsOptionCallback callback) {
  return tamrix::set_option_handler(callback);
}

DS_EXPORT DsMessageHandler DsSetStatusMessageHandler(DsMessageHandler handler) {
  return tamrix::set_status_handler(handler);
}

DS_EXPORT DsMessageHandler DsSetWarningMessageHandler(DsMessageHandler handler) {
  return tamrix::set_warning_handler(handler);
}

DS_EXPORT const DsDataObjectSource* DsSetDataObjectSource(const DsDataObjectSource* source) {
  return installDataObjectSource(source);
}

DS_EXPORT const DsPartRunner* DsSetPartRunner(const DsPartRunner* runner) {
  // The library keeps its own copy of the table, filled from the host's.
  static tamrix::dataset::part_runner copy;
  static const DsPartRunner* installed = nullptr;
  const DsPartRunner* before = installed;
  installed = runner;
  if (runner == nullptr) {
    (void)tamrix::dataset::install_part_runner(nullptr);
    return before;
  }
  copy = tamrix::dataset::part_runner{runner->context, runner->partCount, runner->runParts};
  (void)tamrix::dataset::install_part_runner(&copy);
  return before;
}

DS_EXPORT int DsGetErrno(void) { return lastErrorCode(); }

DS_EXPORT int DsClearError(void) {
  clearLastError();
  return 0;
}

DS_EXPORT int DsGetErrMsg(char* buffer, int capacity, int* lengthOut) {
  tamrix::copy_to_caller_buffer(lastErrorText(), buffer, capacity, lengthOut);
  return 0;
}

DS_EXPORT int DsGetFormatCount(void) { return kFormatRowCount; }

DS_EXPORT const DsFormatInfo* DsGetFormatTableEntry(int index) { return formatRowAt(index); }

DS_EXPORT const DsFormatInfo* DsGetFormatAttr(int formatId) { return formatRowById(formatId); }

DS_EXPORT int DsFormatFromFilename(int* formatId, const char* name) {
  // Detection never fails: whatever goes wrong on the way means the name
  // tells no format.
  int32_t id = DS_FORMAT_TEXT;
  const bool recognised =
      tamrix::guardExport(false, [&] { return name != nullptr && detectFormat(name, id); });
  if (formatId != nullptr) *formatId = recognised ? id : DS_FORMAT_TEXT;
  return recognised ? 1 : 0;
}

DS_EXPORT int DsFetchUrl(const char* url, const char* localName) {
  // The URL may carry credentials: only the local name is traced.
  const TracedEntry entry = traceEntry(__func__, "(%s)", traced(localName));
  return runExport(entry, [&] {
    if (url == nullptr || localName == nullptr || localName[0] == '\0')
      throw db_exception::with_whole_text(DS_ERROR_ILLEGAL_NAME, localName == nullptr ? "" : localName);
    fetchUrlToFile(localName, url);
  });
}

DS_EXPORT int DsListDatasets(int formatId, const char* server, const char* user, const char* password,
                             char* list, int listCapacity, char* second, int secondCapacity) {
  const TracedEntry entry = traceEntry(__func__, "(%i, %s, %s, %s, %p, %i)", formatId, traced(server),
                                       traced(user), "", static_cast<void*>(list), listCapacity);
  return runExport(entry, [&] {
    const std::string names =
        formatId >= kFirstOdbcSource && formatId <= kLastOdbcSource
            ? listOdbcDataSources(formatId, traced(server), traced(user), traced(password))
            : std::string();
    tamrix::copy_to_caller_buffer(names, list, listCapacity, nullptr);
    tamrix::copy_to_caller_buffer("", second, secondCapacity, nullptr);
  });
}

DS_EXPORT int DsDeleteDataset(int formatId, const char* name, const char* server, const char* user,
                              const char* /*password*/) {
  const TracedEntry entry =
      traceEntry(__func__, "(%i, %s, %s, %s, %s)", formatId, traced(name), traced(server), traced(user), "");
  return runExport(entry, [&] { deleteDataset(formatId, traced(name)); });
}

DS_EXPORT int DsDecodeVarFormat(int* typeClass, int* width, const DsVarRecord* record) {
  (void)traceEntry(__func__, "()");
  if (typeClass != nullptr) *typeClass = record == nullptr ? DsClassNone : typeClassOf(record->type);
  if (width != nullptr) *width = record == nullptr ? 0 : record->width;
  return succeed();
}

DS_EXPORT int DsAnalyzeDouble(int* hasMissing, int* leastMantissa, int* greatestMantissa, int* exponent,
                              double value) {
  if (hasMissing == nullptr || leastMantissa == nullptr || greatestMantissa == nullptr || exponent == nullptr)
    return 0;
  return analyzeDoubleForFormat(*hasMissing, *leastMantissa, *greatestMantissa, *exponent, value) ? 1 : 0;
}
