/*
 * Builds, edits, joins, loads and saves a column of texts held as one flat block of equal-width
 * cells. Operations check the thread's pending error first and report failures through it, so a
 * null or early return is explained there. The three joining operations all go through combine,
 * which reads its inputs completely before it writes. Changes to an existing vector end in touch,
 * except that setElementText calls it before storing. write and read are a pair and must agree on
 * field order and sizes.
 */
#include "data/matrix/vec_alpha.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/nv_matrix.h"
#include "objects/object_names.h"
#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/object_allocator.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// A record that does not hold what it says.
// The fixed part of record 115: the width and the count.
constexpr int32_t kFixedBytes = 6;

}  // namespace

vecAlpha::vecAlpha(int32_t rows, int32_t width) : nvMatrix(0), fstringArray(rows, width) {}

// Both bases start fresh, so the copy holds only what copyFrom and copyDisplaySettings bring over;
// copy supplies the name.
vecAlpha::vecAlpha(const vecAlpha& other) : nvMatrix(0), fstringArray() {
  copyFrom(other);
  copyDisplaySettings(other, false);
}

vecAlpha::~vecAlpha() = default;

vecAlpha* vecAlpha::read(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  const int32_t width = record.readInt16();
  const int32_t rows = record.readInt32();
  // One test covers both reads, before either number is used.
  if (threadErrorPending()) return nullptr;
  const ObjRef& ref = record.reference();
  // The product is taken in 64 bits: 3,000,000 rows of width 1000 would overflow 32. Two negative
  // factors would give a positive product, so the check below also tests each one by itself.
  const int64_t bytes = int64_t{rows} * width;
  // Checked before any block is taken: a damaged record must not ask for a
  // huge one.
  if (width < 0 || width > kMaxCellWidth || rows < 0 || ref.trailingSize < 0 || bytes > ref.trailingSize ||
      ref.fixedSize() < kFixedBytes) {
    threadErrorSet(errorcode::kDamagedRecord);
    return nullptr;
  }
  std::vector<char> cells(static_cast<size_t>(bytes));
  if (bytes > 0 && !record.file().readAt(ref.trailingPosition(), static_cast<int32_t>(bytes), cells.data())) {
    // An error already set by the failed read is kept; the general one only fills the gap.
    if (!threadErrorPending()) threadErrorSet(errorcode::kDamagedRecord);
    return nullptr;
  }
  auto made = std::make_unique<vecAlpha>(0, 0);
  if (!made->installCells(rows, width, cells.data())) return nullptr;
  return made.release();
}

int32_t vecAlpha::typeCode() const { return typecode::kStringVector; }

// The cells start one character wide and widen as longer lines arrive. The loop stops at the first
// error, and the partly filled vector is then freed.
nobject* stringVectorOfLines(const std::vector<std::string>& lines) {
  if (threadErrorPending()) return nullptr;
  auto made = std::make_unique<vecAlpha>(static_cast<int32_t>(lines.size()), 1);
  for (size_t i = 0; i < lines.size() && !threadErrorPending(); ++i) {
    (void)made->setElementText(static_cast<int32_t>(i), lines[i]);
  }
  if (threadErrorPending()) return nullptr;
  return made.release();
}

double* const* vecAlpha::columnPointers(int32_t /*rowOffset*/) {
  threadErrorSet(kBadArgumentToFunction);
  return nullptr;
}

bool vecAlpha::isValidCell(int32_t column, int32_t row, bool report) const {
  if (column == 0 && row >= 0 && row < cellCount()) return true;
  // The text puts the row before the column, the reverse of the parameters: column 2, row 4 reads
  // "(5,3)". The 64-bit sum keeps the largest index from overflowing when 1 is added.
  if (report) {
    vstring cellText("(");
    cellText.appendChars(std::to_string(int64_t{row} + 1).c_str());
    cellText.appendChar(',');
    cellText.appendChars(std::to_string(int64_t{column} + 1).c_str());
    cellText.appendChar(')');
    threadErrorSetWithTexts(kInvalidIndexFor, cellText, vstring("vecAlpha ").concat(nameTempString()));
  }
  return false;
}

vstring& vecAlpha::elementText(int32_t row) const { return getString(row); }

int32_t vecAlpha::setElementText(int32_t row, std::string_view text) {
  if (threadErrorPending()) return 0;
  touch();
  return setString(row, text, true);
}

void vecAlpha::resize(int32_t rows) {
  if (threadErrorPending() || rows == cellCount()) return;
  // The texts are one block: a length no block holds is refused as a matrix
  // of too many elements is, before any is asked for.
  if (int64_t{rows} * std::max(cellWidth(), 1) >= TamrixObjectAllocator::kMaxLength) {
    threadErrorSet(kMatrixDimensionsTooLarge);
    return;
  }
  // The new block is filled apart and swapped in last, so a failed allocation leaves the vector
  // unchanged. Both blocks have the same width, so the kept rows are simply the leading bytes:
  // going from 100 rows to 30 at width 20 copies 600.
  fstringArray grown(rows, cellWidth());
  if (threadErrorPending()) return;
  const int64_t keep = int64_t{std::min(rows, cellCount())} * cellWidth();
  if (keep > 0) std::memcpy(grown.cellBytes(), cellBytes(), static_cast<size_t>(keep));
  takeCells(grown);
  touch();
}

void vecAlpha::fillWith(std::string_view text) {
  if (threadErrorPending()) return;
  const auto width = static_cast<int32_t>(std::min<size_t>(text.size(), kMaxCellWidth));
  // The old cells are replaced outright, so the width can shrink as well as grow: a 12-character
  // text gives width 12.
  if (!allocate(cellCount(), width)) return;
  for (int32_t i = 0; i < cellCount(); ++i) cell(i).copyText(text);
  touch();
}

void vecAlpha::assignFrom(const vecAlpha& other) {
  if (threadErrorPending() || this == &other) return;
  copyFrom(other);
  touch();
}

// Starts the result at width 0 and lets each stored row widen it: prefixing "A" to "x" and "yz"
// ends at width 3. After an error a new vector is freed, while a given target may already have
// lost its old rows.
template <class Left, class Right>
vecAlpha* vecAlpha::combine(vecAlpha* target, Left left, Right right) const {
  const int32_t rows = cellCount();
  // The rows are read before the target changes: the target may be this vector.
  std::vector<std::string> joined(static_cast<size_t>(rows));
  for (int32_t i = 0; i < rows; ++i) {
    // These views may look into the target's own cells, which allocate replaces, so each joined
    // row is kept as a separate string first.
    const std::string_view a = left(i);
    const std::string_view b = right(i);
    joined[static_cast<size_t>(i)] = platform::joinProgramTexts(a, b);
  }
  std::unique_ptr<vecAlpha> made;
  vecAlpha* result = target;
  if (result == nullptr) {
    made = std::make_unique<vecAlpha>(rows, 0);
    result = made.get();
  } else if (!result->allocate(rows, 0)) {
    return nullptr;
  }
  for (int32_t i = 0; i < rows && !threadErrorPending(); ++i) {
    (void)result->setString(i, joined[static_cast<size_t>(i)], true);
  }
  if (threadErrorPending()) return nullptr;
  result->touch();
  (void)made.release();
  return result;
}

vecAlpha* vecAlpha::prefixAll(std::string_view text, vecAlpha* target) const {
  if (threadErrorPending()) return nullptr;
  return combine(
      target, [text](int32_t) { return text; }, [this](int32_t i) { return textAt(i); });
}

vecAlpha* vecAlpha::suffixAll(std::string_view text, vecAlpha* target) const {
  if (threadErrorPending()) return nullptr;
  return combine(
      target, [this](int32_t i) { return textAt(i); }, [text](int32_t) { return text; });
}

vecAlpha* vecAlpha::concatenate(const vecAlpha& other, vecAlpha* target) const {
  if (threadErrorPending()) return nullptr;
  // combine takes its row count from this vector alone, so the other must match before its rows
  // are read.
  if (other.cellCount() != cellCount()) {
    threadErrorSet(errorcode::kSizeMismatch);
    return nullptr;
  }
  return combine(
      target, [this](int32_t i) { return textAt(i); }, [&other](int32_t i) { return other.textAt(i); });
}

nobject* vecAlpha::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  return placeNewObject(new vecAlpha(*this), name, false, false, vstring(), this, false);
}

// Saving can change the vector in memory, because the cells themselves are narrowed before they
// are written.
void vecAlpha::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  (void)shrinkWidth(0);
  // Texts that are all empty would leave width 0, so one character is the least that is stored.
  if (cellWidth() == 0) (void)setWidth(1);
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kAlphaVector, kFixedBytes);
  // The width takes 2 bytes and the count 4, which makes up kFixedBytes; read takes them in this
  // order. Three rows whose longest text has 4 characters are followed by 12 cell bytes.
  record.writeInt16(static_cast<int16_t>(cellWidth()));
  record.writeInt32(cellCount());
  const int64_t bytes = int64_t{cellCount()} * cellWidth();
  (void)record.finish(ref, cellBytes(), static_cast<int32_t>(bytes));
}

}  // namespace tamrix
