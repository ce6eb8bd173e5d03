/*
 * Keeps a column of short texts as equal-width cells in one zero-filled block, so a cell is found
 * by multiplying its index by the width. Changing the shape always means taking a new block:
 * allocate drops the old texts, while setWidth carries them over. Storing a text can widen all
 * cells through ensureWidth, which relies on setWidth; both are virtual, so a derived array can
 * step in. Pointers and views into the cells are no longer valid once the block is replaced.
 */
#include "data/series/fstring_array.h"

#include <algorithm>
#include <cstring>

#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// A new zero-filled block of count x width bytes in `into`; false (with the
// block heap's error) when it cannot be had.
bool takeZeroedBlock(Array<char>& into, int32_t count, int32_t width) {
  // Multiplied in 64 bits, because count times width can exceed the 32-bit range.
  const int64_t bytes = int64_t{count} * width;
  if (bytes == 0) {
    into.releaseBlock();
    return true;
  }
  return into.allocateZeroed(bytes) != nullptr && !threadErrorPending();
}

// The unsigned cast makes one comparison cover both ends: -1 turns into 4294967295 and fails like
// 1001 does.
bool validWidth(int32_t w) { return static_cast<uint32_t>(w) <= static_cast<uint32_t>(kMaxCellWidth); }

}  // namespace

fstringArray::fstringArray(int32_t count, int32_t width) { (void)allocate(count, width); }

fstringArray::~fstringArray() = default;

bool fstringArray::allocate(int32_t count, int32_t width) {
  if (threadErrorPending()) return false;
  if (count < 0 || !validWidth(width)) {
    threadErrorSet(errorcode::kInvalidStringLength);
    return false;
  }
  // Reset before the block is taken, so a failure leaves an array of no cells and not a shape
  // without storage.
  width_ = 0;
  count_ = 0;
  if (!takeZeroedBlock(cells_, count, width)) {
    cells_.releaseBlock();
    return false;
  }
  width_ = width;
  count_ = count;
  return true;
}

bool fstringArray::installCells(int32_t count, int32_t width, const char* bytes) {
  if (!allocate(count, width)) return false;
  const int64_t n = int64_t{count} * width;
  // With null bytes the cells simply stay zero-filled, that is, empty.
  if (n > 0 && bytes != nullptr) std::memcpy(cells_.slots(), bytes, static_cast<size_t>(n));
  return true;
}

void fstringArray::takeCells(fstringArray& other) {
  // The blocks change hands without copying any text; the release then frees the block this array
  // held before.
  cells_.swapBlocks(other.cells_);
  other.cells_.releaseBlock();
  width_ = other.width_;
  count_ = other.count_;
  other.width_ = 0;
  other.count_ = 0;
}

StrnRef fstringArray::cell(int32_t i) const {
  return StrnRef{cells_.slots() + static_cast<ptrdiff_t>(i) * width_, width_};
}

StrnVector fstringArray::cellVector() const { return StrnVector::overData(cells_.slots(), width_, count_); }

std::string_view fstringArray::textAt(int32_t i) const {
  if (i < 0 || i >= count_ || width_ <= 0 || cells_.slots() == nullptr) return {};
  return cell(i).view();
}

vstring& fstringArray::getString(int32_t i) const { return nextTempString().assignView(textAt(i)); }

int32_t fstringArray::setString(int32_t i, std::string_view text, bool widen) {
  if (threadErrorPending() || i < 0 || i >= count_) return 0;
  int32_t grew = 0;
  const auto length = static_cast<int64_t>(text.size());
  if (length > width_ && widen) {
    // Clamped only so that the length fits 32 bits; ensureWidth applies the real limit of 1000.
    const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
    grew = ensureWidth(wanted, false);
  }
  // A text kept as UTF-8 is cut at a character, never inside one, and what
  // is left takes the form the one text rule gives it.
  std::string cut;
  if (text.size() > static_cast<size_t>(std::max(width_, 0)) && platform::isUtf8ProgramText(text)) {
    // Steps back while the first byte to be dropped continues a character. With width 4 and "abc"
    // followed by a two-byte character, n goes from 4 to 3 and only "abc" is kept.
    size_t n = static_cast<size_t>(std::max(width_, 0));
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    cut = platform::programTextOfUtf8(text.substr(0, n));
    // text now views the bytes of cut, which is why cut is declared outside this branch and lives
    // until the copy below.
    text = cut;
  }
  if (width_ > 0 && cells_.slots() != nullptr && !threadErrorPending()) cell(i).copyText(text);
  return grew;
}

int32_t fstringArray::isEmptyCell(int32_t i) const {
  if (i < 0 || i >= count_ || width_ <= 0 || cells_.slots() == nullptr) return 1;
  return cell(i).isEmpty() ? 1 : 0;
}

int32_t fstringArray::longestText() const {
  if (width_ <= 0 || cells_.slots() == nullptr) return 0;
  int32_t longest = 0;
  for (int32_t i = 0; i < count_; ++i) {
    const auto n = static_cast<int32_t>(cell(i).view().size());
    if (n >= width_) return width_;
    longest = std::max(longest, n);
  }
  return longest;
}

int32_t fstringArray::shrinkWidth(int32_t w) {
  if (threadErrorPending()) return 0;
  if (w <= 0) w = 1;
  if (w >= width_) return 0;
  // Never cuts a text: asked for 5 with a longest text of 7 in cells of 20, it narrows to 7.
  w = std::max(w, longestText());
  if (w >= width_) return 0;
  return setWidth(w);
}

fstringArray* fstringArray::clone(fstringArray* target) const {
  // With an error pending the target comes back unchanged, which is null when none was given.
  if (threadErrorPending()) return target;
  fstringArray* copy = target != nullptr ? target : new fstringArray();
  copy->copyFrom(*this);
  return copy;
}

void fstringArray::copyFrom(const fstringArray& other) {
  if (this == &other) return;
  (void)installCells(other.count_, other.width_, other.cells_.slots());
}

void fstringArray::clearAll() {
  const int64_t bytes = int64_t{count_} * width_;
  if (bytes > 0 && cells_.slots() != nullptr) std::memset(cells_.slots(), 0, static_cast<size_t>(bytes));
}

int32_t fstringArray::ensureWidth(int32_t n, bool warn) {
  if (threadErrorPending() || width_ >= n) return 0;
  const int32_t changed = setWidth(std::min(n, kMaxCellWidth));
  if (n > kMaxCellWidth && warn) threadErrorSet(kAlphaTruncation);
  return changed;
}

int32_t fstringArray::setWidth(int32_t w) {
  if (threadErrorPending()) return 0;
  if (!validWidth(w)) {
    threadErrorSet(errorcode::kInvalidStringLength);
    return 0;
  }
  // The new block is filled completely before the swap, so a failed allocation leaves cells and
  // width as they were.
  Array<char> grown;
  if (!takeZeroedBlock(grown, count_, w)) return 0;
  // Bytes past the kept part are already zero, so a text that filled its old cell gains its ending
  // NUL when widened. Going from 4 to 6, cell 2 moves from byte 8 to byte 12.
  const int32_t keep = std::min(width_, w);
  if (keep > 0 && cells_.slots() != nullptr) {
    for (int32_t i = 0; i < count_; ++i) {
      std::memcpy(grown.slots() + static_cast<ptrdiff_t>(i) * w,
                  cells_.slots() + static_cast<ptrdiff_t>(i) * width_, static_cast<size_t>(keep));
    }
  }
  cells_.swapBlocks(grown);
  width_ = w;
  return 1;
}

}  // namespace tamrix
