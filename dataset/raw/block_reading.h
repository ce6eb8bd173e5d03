#pragma once
// The reading of a delimited file's rows in blocks on the host's threads.
// Once the layout is known and the first rows were read one by one, the rest
// of the data is viewed in memory where it is a file (its pages read as the
// blocks reach them and given back as they pass them), else read into
// memory, cut into blocks at guessed line ends, and each block is read by an
// engine of its own running the same record program; the blocks' rows are
// then handed out one by one as if they had been read in order, each
// block's storage given back once its rows are handed out. A block whose start was guessed wrongly (inside a
// quoted field that holds a line break, or inside a run of empty lines) is
// read again from where the block before it ended; a row that raises an
// error, and every row after it, is read again by the one-thread path, which
// raises the error itself. The library has no threads of its own: the host
// installs the runner that runs the blocks.

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "dataset/core/field_types.h"
#include "platform/sys/virtual_memory.h"

namespace tamrix::dataset {

// What runs the blocks: `partCount` tells how many parts are worth running
// at once (below 2: the rows are read by the one-thread path), `runParts`
// calls part(work, 0) ... part(work, parts - 1) on any threads, in any
// order, and returns when all have returned. The parts throw nothing.
struct part_runner {
  void* context = nullptr;
  int (*partCount)(void* context) = nullptr;
  void (*runParts)(void* context, int parts, void (*part)(void* work, int index), void* work) = nullptr;
};

// Installs the runner (null: none) and returns the one installed before,
// null when there was none. The runner must outlive its use.
const part_runner* install_part_runner(const part_runner* runner);
const part_runner* installed_part_runner();

// The least data, after the first rows, that is read in blocks (1 MB); less
// is read one row at a time.
int64_t leastBlockData();
// A test seam, not for the product: another least block for this process
// (0 or less: the 1 MB again), so that a test can set records over every
// block start of a file of a few blocks without writing megabytes.
void setLeastBlockDataForTest(int64_t bytes);

// The least storage of a block's rows mapped on its own: given back to the
// system as the rows are handed out, where the heap would keep it.
inline constexpr size_t kMappedBlockStorage = size_t{256} << 10;

// An allocator whose resize leaves new elements unset: the rows' storage is
// sized for the rows expected and written row by row. Storage from
// kMappedBlockStorage on is mapped on its own, on large pages where the
// system has them, so that its first writes fault once per large page.
template <typename T>
struct unset_allocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = unset_allocator<U>;
  };
  unset_allocator() = default;
  template <typename U>
  unset_allocator(const unset_allocator<U>& /*other*/) noexcept {}
  T* allocate(size_t n) {
    if (!mapped(n)) return std::allocator<T>::allocate(n);
    void* p = tamrix::platform::mapScratchMemory(static_cast<int64_t>(n * sizeof(T)));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (mapped(n))
      tamrix::platform::unmapScratchMemory(p, static_cast<int64_t>(n * sizeof(T)));
    else
      std::allocator<T>::deallocate(p, n);
  }
  static bool mapped(size_t n) { return n >= kMappedBlockStorage / sizeof(T); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <typename T>
using unset_vector = std::vector<T, unset_allocator<T>>;

// The rows one block read: for each row its line, whether it was ragged,
// the state and the value of every column.
struct block_rows {
  // Offsets into the data read into memory: where the block's first record
  // begins, where it was meant to end (a record that begins before it is
  // read whole) and where the next record begins.
  int64_t begin = 0;
  int64_t nominal_end = 0;
  int64_t end = 0;
  // Lines of the file the block's records took, up to `end`.
  int64_t lines = 0;
  int32_t rows = 0;
  // The row after the last one read raised an error (`end` and `lines` are
  // where it begins), or the data ended in the block.
  bool failed = false;
  bool at_end = false;
  // The block could not be read at all (no memory for its rows).
  bool broken = false;
  // Rows the storage below has room for.
  size_t room = 0;
  // Kept only from the first row that leaves the common case, so that the
  // rows of a file of plain numbers hold their values alone: the line of
  // each row counted from the block's start (none kept: row r took line
  // r + 1), whether it was ragged (none kept: no row was), and the state of
  // every column (none kept: every value is valid).
  unset_vector<int64_t> row_lines;
  // per row: 1 fewer fields than the columns, 2 more, 4 a quote that never closes
  unset_vector<uint8_t> ragged;
  unset_vector<uint8_t> states;  // rows x columns
  unset_vector<uint8_t> fixed;   // rows x the fixed-size columns' bytes
  // Texts of the NUL-terminated columns, each with its length before it.
  std::vector<char> texts;

  int64_t line(size_t row) const { return row_lines.empty() ? static_cast<int64_t>(row) + 1 : row_lines[row]; }
  uint8_t raggedness(size_t row) const { return ragged.empty() ? 0 : ragged[row]; }
  uint8_t state(size_t row, size_t column, size_t columns) const {
    return states.empty() ? uint8_t{0} : states[row * columns + column];
  }
  // The row's states, null when every value of the block is valid.
  const uint8_t* rowStates(size_t row, size_t columns) const {
    return states.empty() ? nullptr : states.data() + row * columns;
  }
  // Room for `rows` rows in the storage kept.
  void makeRoom(size_t rows, size_t columns, size_t fixedStride);
  // Row `row`'s line, raggedness and states (`columns` of them), kept
  // where they leave the common case.
  void setRow(size_t row, int64_t rowLine, uint8_t rowRagged, const uint8_t* rowStates, size_t columns);
  // Gives back the pages of the room past the rows read.
  void releaseSpareRoom();
  // Gives back the storage of the rows, once they were handed out.
  void releaseStorage();
};

// How the columns are kept: a fixed-size column's bytes at its offset in a
// row of `fixed`, a NUL-terminated text in `texts`.
struct block_column {
  DsFieldDescriptor type;
  bool text = false;
  int32_t offset = 0;
  int32_t size = 0;
};

// The common layout read without the record program: a program that takes
// each field of one line in turn (blanks skipped, the field scanned to a
// delimiter, taken as text, the delimiter skipped) is read by one pass over
// the line's bytes. A line it cannot read alike (a quote, an empty line, a
// field cut at its width, too few fields, a value that does not read whole)
// goes to the record program.
struct lean_field {
  int32_t column = 0;
  int32_t width = 0;
};
inline constexpr int32_t kLeanMostStops = 8;
struct lean_layout {
  bool usable = false;
  std::vector<lean_field> fields;
  // Per byte: kLeanBlank, kLeanDelimiter, kLeanLineEnd, and kLeanUnread
  // for a byte whose line goes to the record program (a quote, a tab the
  // layout expands).
  std::array<uint8_t, 256> classes{};
  // Per column: a double read by the short exact reading of plain decimals;
  // whether the missing-value text reads as no value (not in texts).
  std::vector<uint8_t> plain;
  std::vector<uint8_t> na;
  // The bytes that end a field, when there are at most kLeanMostStops.
  std::array<uint8_t, kLeanMostStops> stops{};
  int32_t stopCount = 0;
};
inline constexpr uint8_t kLeanBlank = 1;
inline constexpr uint8_t kLeanDelimiter = 2;
inline constexpr uint8_t kLeanUnread = 4;
inline constexpr uint8_t kLeanLineEnd = 8;

// The blocks of the data after one row boundary, kept while the table is
// open so that a count of the rows and the reading after it read the file
// once.
struct block_set {
  int64_t stream_begin = 0;  // the stream position of the data's first byte
  int64_t lines_before = 0;  // lines of the file before it
  int64_t data_size = 0;
  std::vector<block_column> columns;
  int32_t fixed_stride = 0;
  bool has_texts = false;
  lean_layout lean;
  std::vector<block_rows> blocks;
  // The rows of the blocks before the cursor's were given back as they
  // were handed out: the set cannot serve them again.
  bool served_released = false;
  // The data are a view of the file (its pages may be given back once read).
  bool viewed = false;

  // The cursor of the rows handed out.
  size_t block = 0;
  int32_t row = 0;
  size_t text_at = 0;
  int64_t block_lines = 0;  // lines of the blocks before the cursor's
};

// Frees the blocks' rows, side by side on the host's threads when they are
// many, then the set.
void releaseBlocks(std::unique_ptr<block_set> set);

}  // namespace tamrix::dataset
