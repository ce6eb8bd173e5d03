#pragma once
// Fixed-width text cells: one block of count x width bytes, cell i at bytes
// i*width .. (i+1)*width - 1. The storage of alpha series and alpha vectors,
// and of other columns of short texts (observation labels, import buffers).
//
// A text shorter than the width is followed by a NUL byte; a text of exactly
// the width has none. Bytes after the first NUL are not significant. A cell
// is empty (the missing text) when the width is 0 or its first byte is NUL.
// Texts are single bytes of the program's code page. Every block is
// zero-filled when it is taken, so new cells are empty. The cell rules
// themselves (copy, compare, emptiness) are those of StrnRef (strn_vector.h).
//
// Widths run from 0 to 1000. Every operation returns at once, changing
// nothing, while an error is pending on the calling thread.

#include <cstdint>
#include <string_view>
#include <vector>

#include "matrix/views/strn_vector.h"
#include "runtime/text/ptr_list.h"

namespace tamrix {

class vstring;
class diskBuffer;
class workIOFile;
struct ObjRef;

inline constexpr int32_t kMaxCellWidth = 1000;
// Errors of the text cells.
inline constexpr int32_t kAlphaTruncation = 1092;

// An array of fixed-width text cells in one block.
class fstringArray {
 public:
  fstringArray() = default;
  // allocate(count, width).
  fstringArray(int32_t count, int32_t width);
  virtual ~fstringArray();
  fstringArray(const fstringArray&) = delete;
  fstringArray& operator=(const fstringArray&) = delete;

  // Both fields set and a new zero-filled block of count x width bytes in
  // place of the old one (whose texts are dropped). False, with the block
  // heap's error and no cells, when the block cannot be had; a negative
  // count or width is refused the same way (error 864).
  bool allocate(int32_t count, int32_t width);

  int32_t cellWidth() const { return width_; }
  int32_t cellCount() const { return count_; }
  // The first byte of the block; null when there is none.
  char* cellBytes() const { return cells_.slots(); }
  // Cell i as a reference (valid for 0 <= i < count).
  StrnRef cell(int32_t i) const;
  // All cells as a vector of fixed-width strings.
  StrnVector cellVector() const;

  // The text of cell i: up to the width, stopping at the first NUL; empty
  // outside 0 .. count-1 or at width 0. textAt is a view into the cell.
  std::string_view textAt(int32_t i) const;
  vstring& getString(int32_t i) const;
  // Stores the text into cell i, cut to the width without a NUL when it is
  // as long or longer. With widen, a text longer than the width first grows
  // it through ensureWidth (never warning: a cut at the limit is silent).
  // 1 when the width grew, else 0; nothing for i outside 0 .. count-1.
  int32_t setString(int32_t i, std::string_view text, bool widen);
  // 1 outside 0 .. count-1, at width 0 or when the cell's first byte is NUL.
  int32_t isEmptyCell(int32_t i) const;
  // The length of the longest text (0 for no cells); a full cell ends the
  // scan at once.
  int32_t longestText() const;
  // Narrows the width to w (at least 1) but never below the longest text;
  // 1 when the width changed.
  int32_t shrinkWidth(int32_t w);
  // Count, width and all cell bytes into target (re-allocated to the same
  // shape) or, without one, into a new array the caller owns; the copy.
  fstringArray* clone(fstringArray* target) const;
  // Re-allocates to the other's count and width and copies its bytes.
  void copyFrom(const fstringArray& other);
  // Sets every byte of the block to 0.
  void clearAll();

  // Workfile record (type 100): a 6-byte fixed part, the 16-bit width and
  // the 32-bit count, then count x width bytes of cells. Fills ref.
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  // Takes the cells of the record open in the buffer (type 100); a width or
  // count that does not match the record's bytes is error 502, found before
  // anything is allocated.
  bool readRecord(diskBuffer& record);

  // Makes every cell at least n wide within the array's limit (1000): 1
  // when the width changed. A plain array grows to min(n, 1000) and, with
  // warn, reports error 1092 when n is above 1000.
  virtual int32_t ensureWidth(int32_t n, bool warn);
  // Changes the width to exactly w, keeping the first min(old, w) bytes of
  // every cell (narrowing cuts texts, leaving no NUL in a full cell). A w
  // above 1000 or below 0 is error 864; a block that cannot be had keeps the
  // old one. 1 unless an error was raised.
  virtual int32_t setWidth(int32_t w);

 protected:
  // Takes the cells of `count` x `width` bytes as they are (readers fill the
  // block straight from a record); false when the block cannot be had.
  bool installCells(int32_t count, int32_t width, const char* bytes);
  // Replaces the block by `other`'s, with its count and width; other is
  // left without cells.
  void takeCells(fstringArray& other);

 private:
  int32_t width_ = 0;
  int32_t count_ = 0;
  Array<char> cells_;
};

// Observation-group labels: label cells with one integer attached to each.
class ObsGrpLabel : public fstringArray {
 public:
  ObsGrpLabel() { values_.reserve(100); }
  // count empty labels, each with the position 0.
  ObsGrpLabel(int32_t count, int32_t width);
  const std::vector<int32_t>& values() const { return values_; }
  // The other's labels and their integers.
  void copyLabelsFrom(const ObsGrpLabel& other);
  // Appends a label with its integer, widening the cells to the text.
  void add(std::string_view text, int32_t value);

  // Workfile record (type 104): fixed part the 16-bit width, the 32-bit
  // count n and n integers; then n x width bytes of cells.
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  bool readRecord(diskBuffer& record);

 private:
  std::vector<int32_t> values_;
};

}  // namespace tamrix
