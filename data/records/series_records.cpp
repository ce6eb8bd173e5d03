// Records of series and alpha series: the record type a save chooses, the
// alpha series records (types 66 and 74) and the series display record
// (type 55) with its value map name and definition (declared in series.h
// and series_alpha.h).

#include <algorithm>
#include <cassert>
#include <vector>

#include "data/records/matrix_records.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_dependency.h"
#include "objects/databases/database_links.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/packed_blocks.h"
#include "runtime/packed_values.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/save_choices.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kSeriesDisplayBytes = 54;
// Versions of the series display record's fields.
constexpr int32_t kDisplayRecordAfter = 800466;
constexpr int32_t kSortOrderAfter = 800477;
constexpr int32_t kKindFrom = 800513;

bool isAlpha(const series& s) { return s.valueKind() == typecode::kAlpha; }

}  // namespace

int16_t series::recordTypeCode() const {
  // Display formats whose first word has 7 or more in the high nibble of its
  // low byte need every digit a double holds.
  if (((static_cast<uint16_t>(displayFormat().numberWord) & 0xF0u) >> 4) >= 7)
    return recordtype::kSeriesDouble;
  return storagePrecision();
}

bool series::compressionWanted() const { return compressOnSave(); }

void series::writeDataRecord(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kDataAttributes, kSeriesDisplayBytes);
  writeDisplayBlock(record);
  ObjRef nested;
  record.writeNestedString(nested, valMapName(), recordtype::kString);
  // The definition of a formula, or of a database link unless the file is
  // the store of the series itself.
  vstring definition;
  if (kind() == serieskind::kFormula || (kind() == serieskind::kDatabaseLink && file.topObject() != this))
    definition = headerSpecText();
  record.writeNestedString(nested, definition, recordtype::kString);
  record.writeByte(sortOrder());
  int32_t storedKind = kind();
  if (storedKind == serieskind::kDatabaseLink && definition.isEmpty())
    storedKind = isAlpha(*this) ? serieskind::kAlpha : serieskind::kNumeric;
  record.writeByte(static_cast<uint8_t>(storedKind));
  (void)record.finish(ref, nullptr, 0);
}

void series::readDataRecord(workIOFile& file, const ObjRef& ref) {
  if (threadErrorPending() || file.version() <= kDisplayRecordAfter) return;
  diskBuffer record(file);
  record.openRecord(ref);
  readDisplayBlock(record);
  const vstring mapName = record.readString();
  const vstring definition = record.readString();
  int32_t storedKind = 0;
  if (file.version() > kSortOrderAfter) setSortOrder(record.readByte());
  if (file.version() >= kKindFrom) storedKind = record.readByte();
  if (threadErrorPending()) return;
  if (!definition.isEmpty()) installLoadedDefinition(definition, storedKind, file.version() < kKindFrom);
  if (!mapName.isEmpty() && valMap() == nullptr) {
    // A map read after the series finds it by the name when it is named
    // into the page; one missing from the page is no error of the load: the
    // series keeps the name and shows its numbers.
    setValMapName(mapName);
    attachNamedValueMap();
  }
}

void series::installLoadedDefinition(const vstring& definition, int32_t storedKind, bool olderFormula) {
  Page* page = currentPage();
  // A database entry named by the formula of an older file is linked
  // through the registry.
  const WorkfileReading reading(olderFormula);
  if (storedKind == serieskind::kDatabaseLink) {
    (void)makeDependencySpec(definition, depkind::kDatabaseLink, page, false);
    if (!threadErrorPending()) {
      setHeaderSpecText(definition);
      setKind(serieskind::kDatabaseLink);
    }
  } else {
    // The deferred kind takes names that are not loaded yet.
    (void)makeDependencySpec(definition, depkind::kDeferredFormula, page, true);
  }
  if (threadErrorPending()) {
    threadErrorClear();
    clearHistory();
    dropDefinition();
  }
}

bool series::readSeriesRecord(diskBuffer& record) {
  // The series made for its record is already numeric, without a value map
  // and in the default spreadsheet order: only its values and shape are read.
  assert(kind() == serieskind::kNumeric && valMap() == nullptr && valMapName().isEmpty() &&
         sortOrder() == static_cast<uint8_t>(globalSettings().spreadsheetSortOrder));
  return readMatrixRecord(record);
}

void seriesAlpha::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  // The cells are narrowed to the longest text, and never below one byte.
  const int32_t wanted = std::max(longestText(), 1);
  if (fstringArray::cellWidth() > wanted) (void)shrinkWidth(wanted);
  if (fstringArray::cellWidth() < 1) (void)setWidth(1);
  if (threadErrorPending()) return;
  MatrixHeaderBlock head = MatrixHeaderBlock::fromMatrix(*this);
  const int32_t width = fstringArray::cellWidth();
  const int32_t n = cellCount();
  head.count = n;
  head.flags = static_cast<int16_t>(width);
  if (compressionWanted()) {
    std::vector<uint8_t> packed(static_cast<size_t>(packedTextsCapacity(width, n)));
    const int32_t length = packTexts(cellBytes(), width, n, packed);
    if (length != -1) {
      diskBuffer record(file, recordtype::kAlphaSeriesCompressed, MatrixHeaderBlock::kBytes);
      head.write(record);
      (void)record.finish(ref, packed.data(), length);
      return;
    }
  }
  diskBuffer record(file, recordtype::kAlphaSeries, MatrixHeaderBlock::kBytes);
  head.write(record);
  (void)record.finish(ref, cellBytes(), static_cast<int32_t>(int64_t{width} * n));
}

bool seriesAlpha::readAlphaRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const ObjRef& ref = record.reference();
  MatrixHeaderBlock head = MatrixHeaderBlock::read(record);
  if (threadErrorPending()) return false;
  const int32_t width = head.flags;
  head.flags = 0;
  const int64_t n = head.count;
  const bool packed = ref.type == recordtype::kAlphaSeriesCompressed;
  const bool fits =
      packed ? ref.trailingSize >= 8 && n <= kMaxPackedValueCount : int64_t{ref.trailingSize} == n * width;
  // A width past what a cell holds is no width this system writes.
  if (n < 0 || width < 0 || width > kMaxCellWidth || ref.trailingSize < 0 || !fits) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  workIOFile& file = record.file();
  if (!file.holds(ref.trailingPosition(), ref.trailingSize)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  if (!takeRecordShape(head.rows, head.columns, head.count, head.flags)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.trailingSize));
  if (!bytes.empty() && !file.readAt(ref.trailingPosition(), ref.trailingSize, bytes.data())) return false;
  if (!packed)
    return installCells(static_cast<int32_t>(n), width, reinterpret_cast<const char*>(bytes.data()));
  if (!allocate(static_cast<int32_t>(n), width)) return false;
  // The block's words in this system's order; the texts of its table are bytes.
  if (file.isBigEndian()) packedBlockToLittleEndian(bytes, true);
  if (!decodePackedTexts(bytes, cellBytes(), width, static_cast<int32_t>(n))) {
    threadErrorSet(errorcode::kReadingFile);
    return false;
  }
  return true;
}

}  // namespace tamrix
