// Workfile records of text cells (declared in fstring_array.h): string
// arrays (type 100) and observation-group labels (type 104).

#include <algorithm>
#include <vector>

#include "data/series/fstring_array.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Reads width and count and checks them against the record: the cells must
// be exactly its trailing bytes, and `fixedPerCell` bytes per cell must
// follow in the fixed part.
bool readShape(diskBuffer& record, int32_t fixedPerCell, int32_t& width, int32_t& count) {
  // Width takes 2 bytes and count 4, the same order and sizes both writeRecord methods use;
  // position() then stands at the first per-cell value, if the record has any.
  width = record.readInt16();
  count = record.readInt32();
  if (threadErrorPending()) return false;
  const ObjRef& ref = record.reference();
  const int64_t fixedLeft = ref.fixedSize() - record.position();
  // The products are formed in 64 bits so that a damaged count cannot wrap round to a matching
  // size. Three cells of width 8 need exactly 24 trailing bytes.
  if (width < 0 || width > kMaxCellWidth || count < 0 || int64_t{count} * width != ref.trailingSize ||
      int64_t{count} * fixedPerCell > fixedLeft) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  return true;
}

bool readCells(diskBuffer& record, std::vector<char>& cells) {
  const ObjRef& ref = record.reference();
  // readShape has already matched trailingSize to count times width, neither of them negative, so
  // the cast to size_t keeps its value.
  cells.assign(static_cast<size_t>(ref.trailingSize), 0);
  if (cells.empty()) return true;
  workIOFile& file = record.file();
  if (!file.holds(ref.trailingPosition(), ref.trailingSize)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  return file.readAt(ref.trailingPosition(), ref.trailingSize, reinterpret_cast<uint8_t*>(cells.data()));
}

}  // namespace

// The fixed part is 6 bytes, width and count; the cells follow as one trailing block of width
// times count bytes.
void fstringArray::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kStringArray, 6);
  record.writeInt16(static_cast<int16_t>(width_));
  record.writeInt32(count_);
  (void)record.finish(ref, cellBytes(), static_cast<int32_t>(int64_t{width_} * count_));
}

// The cells go into a local buffer first, so a bad shape or a failed read leaves this array as it
// was.
bool fstringArray::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  int32_t width = 0;
  int32_t count = 0;
  if (!readShape(record, 0, width, count)) return false;
  std::vector<char> cells;
  if (!readCells(record, cells)) return false;
  return installCells(count, width, cells.data());
}

ObsGrpLabel::ObsGrpLabel(int32_t count, int32_t width) : fstringArray(count, width) {
  // Sized from the base's own cell count, so that each label starts with a value of 0.
  values_.assign(static_cast<size_t>(std::max(cellCount(), 0)), 0);
}

void ObsGrpLabel::copyLabelsFrom(const ObsGrpLabel& other) {
  if (&other == this) return;
  copyFrom(other);
  if (!threadErrorPending()) values_ = other.values_;
}

// Cells share one width, so adding a label rebuilds the whole array: two cells of width 4 plus
// "January" become three of width 7. The new array replaces the old one only when no error is
// pending.
void ObsGrpLabel::add(std::string_view text, int32_t value) {
  if (threadErrorPending()) return;
  const int32_t at = cellCount();
  fstringArray grown(at + 1, std::max<int32_t>(cellWidth(), static_cast<int32_t>(text.size())));
  for (int32_t i = 0; i < at; ++i) (void)grown.setString(i, textAt(i), false);
  (void)grown.setString(at, text, false);
  if (threadErrorPending()) return;
  takeCells(grown);
  values_.push_back(value);
}

void ObsGrpLabel::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const int32_t n = cellCount();
  diskBuffer record(file, recordtype::kObsGroupLabels, 6 + 4 * n);
  record.writeInt16(static_cast<int16_t>(cellWidth()));
  record.writeInt32(n);
  // One value per cell is written even if values_ is shorter, because the fixed part was sized as
  // 6 + 4n: 18 bytes for three labels.
  for (int32_t i = 0; i < n; ++i)
    record.writeInt32(i < static_cast<int32_t>(values_.size()) ? values_[static_cast<size_t>(i)] : 0);
  (void)record.finish(ref, cellBytes(), static_cast<int32_t>(int64_t{cellWidth()} * n));
}

bool ObsGrpLabel::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  int32_t width = 0;
  int32_t count = 0;
  if (!readShape(record, 4, width, count)) return false;
  // readShape was given 4 bytes per cell, so count is known to fit the fixed part before this
  // allocation.
  std::vector<int32_t> values(static_cast<size_t>(count));
  for (int32_t& v : values) v = record.readInt32();
  if (threadErrorPending()) return false;
  std::vector<char> cells;
  if (!readCells(record, cells) || !installCells(count, width, cells.data())) return false;
  // Values change only after the cells are installed, which keeps the two in step on failure.
  values_ = std::move(values);
  return true;
}

}  // namespace tamrix
