/*
 * Adapts the dataset library's C exports to the engine's DatasetFormatTable interface, copying
 * each library row into strings the engine owns. The first request for the table also hands the
 * library a set of callbacks, through which it binds, queries, reads and releases this program's
 * data objects. The extension test gets its rows from that same table, so either entry point puts
 * the callbacks in place.
 */
#include "import/services/dataset_formats.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dataset/api/dataset_exports.h"
#include "import/services/ole_data_object.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// The host reads the library's attribute bits under names of its own.
static_assert(kDatasetFormatIsFile == DS_FORMAT_IS_FILE);
static_assert(kDatasetFormatReadOnly == DS_FORMAT_READ_ONLY);
// Two host names stand for the one read-only bit, so a row that carries it answers to both.
static_assert(kDatasetFormatNoSecondVariantDefault == DS_FORMAT_READ_ONLY);
static_assert(kDatasetFormatNotInDialogs == DS_FORMAT_NOT_DETECTED);
static_assert(kDatasetFormatRawText == DS_FORMAT_TEXT);
static_assert(kDatasetFormatOdbcSource == DS_FORMAT_ODBC_SOURCE);

// Null texts become empty strings, so code that parses a row needs no null test.
DatasetFormatRow rowOf(const DsFormatInfo& info) {
  DatasetFormatRow row;
  row.id = info.id;
  row.attributes = info.attributes;
  row.extension = info.extension == nullptr ? "" : info.extension;
  row.filter = info.filter == nullptr ? "" : info.filter;
  row.description = info.description == nullptr ? "" : info.description;
  row.clipboardFormats = info.clipboardFormats == nullptr ? "" : info.clipboardFormats;
  return row;
}

class DatasetLibraryFormats final : public DatasetFormatTable {
 public:
  int32_t formatFromFilename(std::string_view name) const override {
    // The copy supplies the terminating NUL that a string_view need not have. The id counts only
    // when the export returns 1; any other result gives -1, whatever id then holds.
    const std::string text(name);
    int id = DS_FORMAT_TEXT;
    return DsFormatFromFilename(&id, text.c_str()) == 1 ? id : -1;
  }
  std::optional<DatasetFormatRow> formatRow(int32_t id) const override {
    const DsFormatInfo* info = DsGetFormatAttr(id);
    if (info == nullptr) return std::nullopt;
    return rowOf(*info);
  }
  int32_t formatCount() const override { return DsGetFormatCount(); }
  std::optional<DatasetFormatRow> formatAt(int32_t index) const override {
    const DsFormatInfo* info = DsGetFormatTableEntry(index);
    if (info == nullptr) return std::nullopt;
    return rowOf(*info);
  }
};

// The program's data objects: the clipboard of the installed interface (the
// desktop's in the program, one inside the process when headless) and the
// live drops of this process. The library holds each bound object until it
// releases it.
void* bindDataObject(void* /*context*/, const char* name) {
  auto object = std::make_unique<OleDataObject>(name == nullptr ? "" : name);
  // On this path the unique_ptr still owns the object and deletes it. On success ownership passes
  // to the library, and releaseDataObject takes it back.
  if (object->source() != OleDataObject::Source::Clipboard && object->source() != OleDataObject::Source::Drop)
    return nullptr;
  return object.release();
}

int clipboardHasFormat(void* /*context*/, void* object, const char* format) {
  return static_cast<const OleDataObject*>(object)->hasFormatNamed(format == nullptr ? "" : format) ? 1 : 0;
}

// Returns the full size of the data even when the buffer took only part of it: with 10 bytes of
// data and a capacity of 4, four are written and 10 is returned. A null buffer or zero capacity
// copies nothing, so the size can be asked for first. No data in the format gives -1.
int64_t clipboardData(void* /*context*/, void* object, const char* format, void* buffer, int64_t capacity) {
  std::string data;
  if (!static_cast<const OleDataObject*>(object)->getDataNamed(format == nullptr ? "" : format, data)) return -1;
  if (buffer != nullptr && capacity > 0)
    std::memcpy(buffer, data.data(),
                static_cast<size_t>(std::min<int64_t>(capacity, static_cast<int64_t>(data.size()))));
  return static_cast<int64_t>(data.size());
}

void releaseDataObject(void* /*context*/, void* object) {
  std::unique_ptr<OleDataObject> owned(static_cast<OleDataObject*>(object));
}

const DsDataObjectSource kClipboardSource{nullptr, bindDataObject, clipboardHasFormat, clipboardData,
                                          releaseDataObject};

}  // namespace

const DatasetFormatTable& datasetLibraryFormats() {
  static const DatasetLibraryFormats formats;
  // The initializer of a local static runs once, even when threads race to the first call, and
  // finishes before the table is returned.
  static const bool sourceInstalled = [] {
    (void)DsSetDataObjectSource(&kClipboardSource);
    return true;
  }();
  (void)sourceInstalled;
  return formats;
}

bool isDatasetFileExtension(std::string_view upperCaseExtension) {
  if (upperCaseExtension.size() < 2 || upperCaseExtension.front() != '.') return false;
  const DatasetFormatTable& formats = datasetLibraryFormats();
  for (int32_t i = 0; i < formats.formatCount(); ++i) {
    const std::optional<DatasetFormatRow> row = formats.formatAt(i);
    if (!row) continue;
    // The filter's patterns are "*.ext" items separated by ";" and blanks.
    std::string_view filter = row->filter;
    while (!filter.empty()) {
      // Without a further separator, find gives npos and min turns it into the rest of the filter.
      // For "*.dta;*.xls" end is 5, the pattern is "*.dta", and six characters are removed to
      // leave "*.xls".
      const size_t end = std::min(filter.find(';'), filter.size());
      std::string_view pattern = filter.substr(0, end);
      filter.remove_prefix(std::min(end + 1, filter.size()));
      while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
      while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
      // Dropping the star leaves ".DTA", dot included, which is the form of the argument. Only the
      // pattern is upper-cased here, so a lower-case argument finds nothing.
      if (pattern.size() > 1 && pattern.front() == '*' && asciiUpperCopy(pattern.substr(1)) == upperCaseExtension)
        return true;
    }
  }
  return false;
}

}  // namespace tamrix
