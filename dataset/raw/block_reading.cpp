#include "dataset/raw/block_reading.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dataset/core/column_element.h"
#include "dataset/core/element_conversion.h"
#include "dataset/raw/rawfile_engine.h"
#include "dataset/raw/record_program.h"
#include "platform/sys/virtual_memory.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/number_scan.h"
#include "runtime/plain_decimal.h"

namespace tamrix::dataset {
namespace {

// Less data than this is read one row at a time: the blocks would not pay
// for their set-up.
constexpr int64_t kLeastBlockData = 1 << 20;
std::atomic<int64_t> leastBlockBytes{kLeastBlockData};
// More than this stays on the one-thread path, which holds one line at a
// time, instead of being read into memory whole.
constexpr int64_t kMostBlockData = int64_t{1} << 31;
// Blocks per part the runner can run at once, so that a slow thread holds
// up less of the whole.
constexpr int32_t kBlocksPerPart = 4;
constexpr int32_t kLargestRead = 1 << 26;
// Readable bytes after the data's closing line end.
constexpr size_t kWordPadding = 16;
// The bytes of a view of the file a block's reader passes before it gives
// them back: a quarter of the least block.
int64_t releasedStretch() { return std::max<int64_t>(leastBlockData() / 4, 4096); }

const part_runner* installedRunner = nullptr;

// What follows a file's bytes in its view: the line end that ends every scan
// of its last line, then zeros, kept there if the file shrinks beneath it.
std::string_view viewTail(int64_t extra) {
  static constexpr char kTail[1 + kWordPadding] = {'\n'};
  return {kTail, static_cast<size_t>(std::min<int64_t>(extra, static_cast<int64_t>(sizeof kTail)))};
}

// The data read into memory, mapped on its own (on large pages where the
// system has them, so that filling it faults once per large page). Its
// pages are given back side by side on the host's threads before the
// mapping goes: one thread takes long over a hundred megabytes of them.
class block_data {
 public:
  explicit block_data(int64_t size) : size_(size), bytes_(static_cast<char*>(platform::mapScratchMemory(size))) {}
  // A view of `size` bytes of a file from `offset` on and `extra` more
  // writable bytes; null where the file cannot be viewed.
  block_data(int descriptor, int64_t offset, int64_t size, int64_t extra)
      : size_(size + extra), offset_(offset), viewed_(true),
        bytes_(platform::mapFileView(descriptor, offset, size, extra, viewTail(extra))) {}
  ~block_data() {
    if (bytes_ == nullptr) return;
    if (viewed_) {
      platform::unmapFileView(bytes_, offset_, size_, 0);
      return;
    }
    const part_runner* runner = installed_part_runner();
    const int32_t parts = runner != nullptr && runner->partCount != nullptr && runner->runParts != nullptr
                              ? static_cast<int32_t>(std::min<int64_t>(runner->partCount(runner->context),
                                                                       size_ / leastBlockData()))
                              : 1;
    if (parts >= 2) {
      struct Work {
        char* bytes;
        int64_t size;
        int64_t page;
        int32_t parts;
      } work{bytes_, size_, std::max<int64_t>(sysconf(_SC_PAGESIZE), 1), parts};
      runner->runParts(
          runner->context, parts,
          [](void* w, int index) {
            const auto& job = *static_cast<const Work*>(w);
            const auto edge = [&](int64_t i) { return job.size * i / job.parts / job.page * job.page; };
            const int64_t from = edge(index);
            const int64_t to = index + 1 == job.parts ? job.size : edge(index + 1);
            // Advice only: what it leaves, the unmapping takes.
            if (to > from) (void)madvise(job.bytes + from, static_cast<size_t>(to - from), MADV_DONTNEED);
          },
          &work);
    }
    platform::unmapScratchMemory(bytes_, size_);
  }
  block_data(const block_data&) = delete;
  block_data& operator=(const block_data&) = delete;
  char* get() const { return bytes_; }
  char& operator[](int64_t i) const { return bytes_[i]; }
  bool viewed() const { return viewed_; }

 private:
  int64_t size_;
  int64_t offset_ = 0;
  bool viewed_ = false;
  char* bytes_ = nullptr;
};

// The rows a block of `stop` bytes is expected to hold, from the lines of
// its first stretch and a quarter more: the storage is sized once for most
// files, and grows where the guess falls short. Room no row takes is never
// touched, and its pages are given back once the block is read.
size_t expectedRows(const char* bytes, int64_t stop) {
  constexpr int64_t kSample = 65536;
  const int64_t sample = std::min(stop, kSample);
  int64_t lines = 0;
  for (const char* p = bytes; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(bytes + sample - p)))) != nullptr; ++p)
    ++lines;
  if (lines == 0 || sample == 0) return static_cast<size_t>(std::max<int64_t>(stop / 48, 16));
  const int64_t expected = stop / sample * lines + stop % sample * lines / sample;
  return static_cast<size_t>(expected + expected / 4 + 16);
}

// Bytes in memory as a read-only stream.
class byte_view_stream final : public resizeable_stream {
 public:
  byte_view_stream(const char* data, int64_t size) : data_(data), size_(size) {}

  int32_t read_chars(void* buffer, int32_t n) override {
    const int64_t got = std::clamp<int64_t>(size_ - position_, 0, std::max(n, 0));
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(got));
    position_ += got;
    return static_cast<int32_t>(got);
  }
  void read_block(void* buffer, int32_t n) override {
    if (read_chars(buffer, n) != n) throw db_exception(kErrorInternal);
  }
  bool has_more() override { return position_ < size_; }
  void write(const void* /*buffer*/, int32_t /*n*/) override { throw db_exception(kErrorInternal); }
  void seek(int64_t position) override { position_ = std::clamp<int64_t>(position, 0, size_); }
  void seek_from(int32_t offset, int32_t origin) override {
    const int64_t from = origin == kSeekFromCurrent ? position_ : origin == kSeekFromEnd ? size_ : 0;
    seek(from + offset);
  }
  int64_t tell() override { return position_; }
  void grow_to(int64_t /*length*/) override { throw db_exception(kErrorInternal); }
  void set_length(int64_t /*length*/) override { throw db_exception(kErrorInternal); }

 private:
  const char* data_;
  int64_t size_;
  int64_t position_ = 0;
};

// Whether a program reads exactly one record per row, field by field, with
// nothing that a row hands on to the next: no held record, no raw or
// informat takes (which a count of the rows does not take alike).
bool readsOneRecordPerRow(const std::vector<uint8_t>& code, const std::vector<int32_t>& entries) {
  if (entries.size() != 1) return false;
  int32_t records = 0;
  for (size_t at = static_cast<size_t>(entries[0]); at < code.size();) {
    const uint8_t op = code[at++];
    switch (op) {
      case OP_END: return records == 1;
      case OP_READ_RECORD: ++records; break;
      case OP_HOLD_RECORD:
      case OP_TAKE_RAW:
      case OP_TAKE_INFORMAT:
      case OP_WRITE_RECORD: return false;
      default: break;
    }
    const int32_t bytes = record_operand_bytes(op);
    if (bytes < 0) {
      while (at < code.size() && code[at] != 0) ++at;
      ++at;
    } else {
      at += static_cast<size_t>(bytes);
    }
  }
  return false;
}

// The fields of a program that reads one line field by field, each as
// OP_SKIP_BLANKS, OP_MARK, OP_SCAN_FIELD, OP_TAKE_TEXT, OP_SKIP_DELIM;
// empty when the program does anything else.
std::vector<lean_field> leanFields(const std::vector<uint8_t>& code, const std::vector<int32_t>& entries,
                                   int32_t columns) {
  std::vector<lean_field> fields;
  if (entries.size() != 1) return {};
  auto at = static_cast<size_t>(entries[0]);
  const auto word = [&](size_t k) {
    return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(code[k] | code[k + 1] << 8)));
  };
  if (at >= code.size() || code[at++] != OP_READ_RECORD) return {};
  constexpr size_t kFieldBytes = 9;
  while (at < code.size() && code[at] != OP_END) {
    if (at + kFieldBytes > code.size() || code[at] != OP_SKIP_BLANKS || code[at + 1] != OP_MARK ||
        code[at + 2] != OP_SCAN_FIELD || code[at + 5] != OP_TAKE_TEXT || code[at + 8] != OP_SKIP_DELIM)
      return {};
    lean_field field;
    field.width = word(at + 3);
    field.column = word(at + 6);
    if ((field.width <= 0 && field.width != kScanWholeField) || field.column < 0 || field.column >= columns)
      return {};
    fields.push_back(field);
    at += kFieldBytes;
  }
  if (at >= code.size()) return {};
  return fields;
}

bool sameType(const DsFieldDescriptor& a, const DsFieldDescriptor& b, bool text) {
  // A text column widens with its longest text; its width is no part of
  // how its rows were read.
  return a.type == b.type && a.scale == b.scale && (text || a.width == b.width) &&
         std::strncmp(a.format, b.format, sizeof a.format) == 0;
}

}  // namespace

const part_runner* install_part_runner(const part_runner* runner) {
  const part_runner* before = installedRunner;
  installedRunner = runner;
  return before;
}

const part_runner* installed_part_runner() { return installedRunner; }

int64_t leastBlockData() { return leastBlockBytes.load(std::memory_order_relaxed); }

void setLeastBlockDataForTest(int64_t bytes) {
  leastBlockBytes.store(bytes > 0 ? bytes : kLeastBlockData, std::memory_order_relaxed);
}

// The engine of one block: the main engine's layout over the block's bytes.
class block_engine final : public rawfile_engine {
 public:
  block_engine(rawfile_engine& main, const char* data, int64_t size) : view_(data, size) {
    adoptBlockLayout(main);
    attachStream(main.fileName(), &view_);
  }
  void openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) override {}

 private:
  byte_view_stream view_;
};

void rawfile_engine::adoptBlockLayout(rawfile_engine& main) {
  static_cast<rawfile_record_settings&>(layout_) = main.layout_;
  rawfile_layout& s = layout_;
  // The block starts at a record: nothing is skipped, and every row counts.
  s.skip_count = 0;
  s.skip_auto = 0;
  s.header_lines = 0;
  s.header_auto = 0;
  s.first_row = 0;
  s.last_row = std::numeric_limits<int32_t>::max();
  // The rows are read with their values even while the main engine counts
  // them, so that the reading after the count needs no second pass.
  s.raw_flags &= ~kRawCountingRows;
  line_terminator = main.line_terminator;
  writing = 0;
  data_start = -1;
  highest_field_ = main.highest_field_;
  pictures_.clear();
  for (const std::string& picture : s.date_formats) pictures_.push_back(picture.c_str());
  const int32_t n = main.columnElementCount();
  setColumnCount(n);
  for (int32_t i = 0; i < n; ++i) {
    const DsColumnElement& e = main.columnElement(i);
    setColumnType(i, e.type, e.width, e.scale, e.format);
  }
  table_open = true;
  row_count = -1;
  row_position = -1;
  ragged_ = RaggedRows();
  ragged_.tallying = true;
}

void rawfile_engine::planLeanLayout(block_set& set) const {
  const rawfile_layout& s = layout_;
  lean_layout& lean = set.lean;
  lean = lean_layout();
  if (!s.comment_text.empty() || (s.line_flags & kLinePadToLength) != 0 || s.merge_delimiters != 0) return;
  lean.fields = leanFields(*s.program_code, *s.program_entries, static_cast<int32_t>(set.columns.size()));
  if (lean.fields.empty()) return;
  for (const char c : s.blank_chars) lean.classes[static_cast<uint8_t>(c)] |= kLeanBlank;
  for (const char c : s.delimiter_chars) lean.classes[static_cast<uint8_t>(c)] |= kLeanDelimiter;
  // A byte whose line the program reads is nothing else here.
  for (const char c : s.quote_chars) lean.classes[static_cast<uint8_t>(c)] = kLeanUnread;
  if ((s.line_flags & kLineExpandTabs) != 0 && s.tab_width > 0) lean.classes['\t'] = kLeanUnread;
  // A line's text never holds its line end, whatever the sets say.
  lean.classes['\n'] = kLeanLineEnd;
  lean.classes['\r'] = kLeanLineEnd;
  // The bytes that end a field, when they are few enough to compare at once.
  int32_t stops = 0;
  for (int32_t b = 0; b < 256; ++b) {
    if ((lean.classes[static_cast<size_t>(b)] & (kLeanDelimiter | kLeanLineEnd | kLeanUnread)) == 0) continue;
    if (stops < kLeanMostStops) lean.stops[static_cast<size_t>(stops)] = static_cast<uint8_t>(b);
    ++stops;
  }
  lean.stopCount = stops <= kLeanMostStops ? stops : 0;
  lean.plain.assign(set.columns.size(), 0);
  lean.na.assign(set.columns.size(), 0);
  for (size_t c = 0; c < set.columns.size(); ++c) {
    const DsFieldDescriptor& type = set.columns[c].type;
    lean.na[c] = type.type == DsTypeChar || type.type == DsTypeVarChar ? 0 : 1;
    const uint32_t flags = c < s.field_flags.size() ? s.field_flags[c] : 0;
    lean.plain[c] = type.type == DsTypeDouble && type.scale <= 0 && (flags & kFieldDecimalComma) == 0 ? 1 : 0;
  }
  lean.usable = true;
}

namespace {

// Lines longer than this go to the record program, which has the rules
// for lines too long to read.
constexpr int64_t kLeanLongestLine = 65536;

// Past the bytes before the first byte that ends a field (a delimiter, a
// line end, a byte left to the program), sixteen at a time where the
// processor compares so; the bytes after the data let every load run whole.
// The scan by the classes goes on from where this stops.
class lean_stop_finder {
 public:
  explicit lean_stop_finder(const lean_layout& lean) : count_(lean.stopCount) {
#if defined(__SSE2__)
    // Unused places repeat the first byte: four compares or eight.
    for (int32_t k = 0; k < kLeanMostStops; ++k)
      stops_[k] = _mm_set1_epi8(static_cast<char>(lean.stops[static_cast<size_t>(k < count_ ? k : 0)]));
#endif
  }

  const uint8_t* find(const uint8_t* p) const {
#if defined(__SSE2__)
    if (count_ == 0) return p;
    for (;; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, stops_[0]), _mm_cmpeq_epi8(bytes, stops_[1])),
                                   _mm_or_si128(_mm_cmpeq_epi8(bytes, stops_[2]), _mm_cmpeq_epi8(bytes, stops_[3])));
      if (count_ > 4) {
        found = _mm_or_si128(found, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, stops_[4]),
                                                               _mm_cmpeq_epi8(bytes, stops_[5])),
                                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, stops_[6]),
                                                               _mm_cmpeq_epi8(bytes, stops_[7]))));
      }
      const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(found));
      if (mask != 0) return p + std::countr_zero(mask);
    }
#else
    return p;
#endif
  }

 private:
  int32_t count_;
#if defined(__SSE2__)
  __m128i stops_[kLeanMostStops];
#endif
};

}  // namespace

bool rawfile_engine::readLeanRow(const char* bytes, int64_t size, int64_t& at, block_rows& out,
                                 const block_set& set) {
  const rawfile_layout& s = layout_;
  const lean_layout& lean = set.lean;
  const uint8_t* classes = lean.classes.data();
  // The data ends in a line end of its own past `size`, so no scan below
  // needs a bound.
  const auto* line = reinterpret_cast<const uint8_t*>(bytes + at);
  if ((classes[line[0]] & kLeanLineEnd) != 0 || line[0] == 26) return false;
  const auto columns = set.columns.size();
  const auto row = static_cast<size_t>(out.rows);
  if (block_row_states_.size() < columns) block_row_states_.resize(columns);
  uint8_t* states = block_row_states_.data();
  uint8_t* fixed = out.fixed.data() + row * static_cast<size_t>(set.fixed_stride);
  std::memset(states, DsStateEmpty, columns);
  std::memset(fixed, 0, static_cast<size_t>(set.fixed_stride));
  const std::string& na = s.na_text;
  const lean_stop_finder stops(lean);
  const uint8_t* p = line;
  bool lineEndSeen = false;
  for (const lean_field& field : lean.fields) {
    while ((classes[*p] & kLeanBlank) != 0) ++p;
    const uint8_t* first = p;
    p = stops.find(p);
    while ((classes[*p] & (kLeanDelimiter | kLeanLineEnd | kLeanUnread)) == 0) ++p;
    if ((classes[*p] & kLeanUnread) != 0 || (field.width != kScanWholeField && p - first > field.width))
      return false;
    if ((classes[*p] & kLeanLineEnd) != 0) {
      // A field asked of a line already used up: a short row.
      if (lineEndSeen) return false;
      lineEndSeen = true;
    }
    const uint8_t* last = p;
    while (last > first && (classes[last[-1]] & kLeanBlank) != 0) --last;
    if ((classes[*p] & kLeanDelimiter) != 0) ++p;
    const auto c = static_cast<size_t>(field.column);
    if (last == first) {
      states[c] = DsStateEmpty;
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(first);
    const auto length = static_cast<int32_t>(last - first);
    const block_column& column = set.columns[c];
    if (lean.na[c] != 0 && !na.empty() && static_cast<size_t>(length) == na.size() &&
        std::memcmp(text, na.data(), na.size()) == 0) {
      states[c] = DsStateEmpty;
      continue;
    }
    if (lean.plain[c] != 0) {
      double x = 0.0;
      int32_t used = 0;
      // At least sixteen bytes follow every field: the data ends in a line
      // end and kWordPadding more.
      if (plaindecimal::scanShortField(text, length, x) ||
          (scanPaddedPlainDecimal(text, length, false, x, used) && used == length)) {
        std::memcpy(fixed + column.offset, &x, sizeof x);
        states[c] = DsStateValid;
        continue;
      }
    }
    // Any other value reads as the record program reads it; one that does
    // not read whole is left to the program and its rule for bad fields.
    DsColumnElement& e = columnElement(field.column);
    const uint32_t flags = c < s.field_flags.size() ? s.field_flags[c] : 0;
    if (column.text && s.text_utf8 != 0) {
      std::string decoded;
      const std::string_view stored = fieldText(std::string_view(text, static_cast<size_t>(length)), decoded);
      (void)e.setFromText(stored.data(), static_cast<int32_t>(stored.size()), static_cast<int32_t>(flags),
                          pictures_);
      states[c] = DsStateValid;
      continue;
    }
    int32_t used = std::clamp(e.setFromText(text, length, static_cast<int32_t>(flags), pictures_), 0, length);
    while (used < length && (classes[static_cast<uint8_t>(text[used])] & kLeanBlank) != 0) ++used;
    if (used != length) return false;
    states[c] = e.state == DsStateTooLarge || e.state == DsStateTooSmall ? e.state : DsStateValid;
    e.state = states[c];
    if (!column.text) std::memcpy(fixed + column.offset, e.value(), static_cast<size_t>(column.size));
  }
  // Past the last field only delimiters and blanks may follow.
  uint8_t ragged = 0;
  for (; (classes[*p] & kLeanLineEnd) == 0; ++p) {
    if ((classes[*p] & kLeanUnread) != 0) return false;
    if ((classes[*p] & (kLeanDelimiter | kLeanBlank)) == 0) ragged = 2;
  }
  if (p - line > kLeanLongestLine) return false;
  // The texts of the row, in the order of the columns.
  for (size_t c = 0; c < columns; ++c) {
    if (!set.columns[c].text || states[c] == DsStateEmpty) continue;
    appendBlockText(out, columnElement(static_cast<int32_t>(c)));
  }
  int64_t next = reinterpret_cast<const char*>(p) - bytes;
  if (next < size) next += *p == '\r' && next + 1 < size && p[1] == '\n' ? 2 : 1;
  at = next;
  ++lines_read;
  out.setRow(row, lines_read, ragged, states, columns);
  ++out.rows;
  return true;
}

void block_rows::makeRoom(size_t rows, size_t columns, size_t fixedStride) {
  room = rows;
  fixed.resize(rows * fixedStride);
  if (!row_lines.empty()) row_lines.resize(rows);
  if (!ragged.empty()) ragged.resize(rows);
  if (!states.empty()) states.resize(rows * columns);
}

void block_rows::setRow(size_t row, int64_t rowLine, uint8_t rowRagged, const uint8_t* rowStates, size_t columns) {
  if (row_lines.empty() && rowLine != static_cast<int64_t>(row) + 1) {
    row_lines.resize(room);
    for (size_t r = 0; r < row; ++r) row_lines[r] = static_cast<int64_t>(r) + 1;
  }
  if (!row_lines.empty()) row_lines[row] = rowLine;
  if (ragged.empty() && rowRagged != 0) {
    ragged.resize(room);
    std::memset(ragged.data(), 0, row);
  }
  if (!ragged.empty()) ragged[row] = rowRagged;
  if (states.empty()) {
    bool valid = true;
    for (size_t c = 0; c < columns && valid; ++c) valid = rowStates[c] == DsStateValid;
    if (valid) return;
    states.resize(room * columns);
    std::memset(states.data(), DsStateValid, row * columns);
  }
  std::memcpy(states.data() + row * columns, rowStates, columns);
}

namespace {

// The pages past a vector's elements, which its room for more rows held:
// a large page that was partly written holds all its small pages.
template <typename T>
void releaseSpare(unset_vector<T>& v) {
  if (!unset_allocator<T>::mapped(v.capacity())) return;
  platform::releasePages(v.data() + v.size(), static_cast<int64_t>((v.capacity() - v.size()) * sizeof(T)));
}

}  // namespace

void block_rows::releaseSpareRoom() {
  releaseSpare(row_lines);
  releaseSpare(ragged);
  releaseSpare(states);
  releaseSpare(fixed);
}

void block_rows::releaseStorage() {
  // Swapped with empty ones: an assignment would keep their storage.
  unset_vector<int64_t>().swap(row_lines);
  unset_vector<uint8_t>().swap(ragged);
  unset_vector<uint8_t>().swap(states);
  unset_vector<uint8_t>().swap(fixed);
  std::vector<char>().swap(texts);
  room = 0;
}

void rawfile_engine::appendBlockText(block_rows& out, DsColumnElement& e) {
  const auto* text = reinterpret_cast<const char*>(e.value());
  const auto length = static_cast<uint32_t>(strnlen(text, static_cast<size_t>(e.storageSize())));
  const size_t textAt = out.texts.size();
  out.texts.resize(textAt + sizeof length + length);
  std::memcpy(out.texts.data() + textAt, &length, sizeof length);
  std::memcpy(out.texts.data() + textAt + sizeof length, text, length);
}

void rawfile_engine::readBlockRows(block_rows& out, const block_set& set, const char* bytes, int64_t size) {
  const auto columns = set.columns.size();
  const int64_t stop = out.nominal_end - out.begin;
  // The engine starts at the block's first record; rows are counted from
  // there.
  rewind(2);
  row_position = 0;
  int64_t at = 0;
  int64_t linesBefore = 0;
  const auto stride = static_cast<size_t>(set.fixed_stride);
  out.makeRoom(expectedRows(bytes, stop), columns, stride);
  if (block_row_states_.size() < columns) block_row_states_.resize(columns);
  // The bytes read are given back as the reading passes them, where they
  // are a view of the file: a file many times the memory's size is read
  // with a few megabytes of it at a time.
  int64_t released = 0;
  const int64_t stretch = releasedStretch();
  for (;;) {
    if (at >= stop) break;
    if (static_cast<size_t>(out.rows) == out.room) out.makeRoom(out.room + out.room / 2 + 16, columns, stride);
    if (set.viewed && at - released >= stretch) {
      platform::releasePages(const_cast<char*>(bytes) + released, std::min(at, size) - released);
      released = at;
    }
    if (set.lean.usable && readLeanRow(bytes, size, at, out, set)) {
      linesBefore = lines_read;
      continue;
    }
    // The record program reads the row from where the last one ended.
    if (stream->tell() != at) stream->seek(at);
    const int64_t shorter = ragged_.shorter;
    const int64_t longer = ragged_.longer;
    const int64_t unclosed = ragged_.unclosed;
    bool more = false;
    try {
      more = readRow();
    } catch (...) {
      // The one-thread path reads this row again and raises what it raises.
      out.failed = true;
      break;
    }
    if (!more) {
      out.at_end = true;
      break;
    }
    const auto row = static_cast<size_t>(out.rows);
    uint8_t* states = block_row_states_.data();
    uint8_t* fixed = out.fixed.data() + row * stride;
    for (size_t c = 0; c < columns; ++c) {
      const block_column& column = set.columns[c];
      DsColumnElement& e = columnElement(static_cast<int32_t>(c));
      states[c] = static_cast<uint8_t>(e.state);
      if (!column.text) {
        std::memcpy(fixed + column.offset, e.value(), static_cast<size_t>(column.size));
      } else if (e.state != DsStateEmpty) {
        appendBlockText(out, e);
      }
    }
    out.setRow(row, currentLineNumber(),
               static_cast<uint8_t>((ragged_.shorter != shorter ? 1 : 0) | (ragged_.longer != longer ? 2 : 0) |
                                    (ragged_.unclosed != unclosed ? 4 : 0)),
               states, columns);
    ++out.rows;
    at = stream->tell();
    linesBefore = lines_read;
  }
  if (set.viewed) platform::releasePages(const_cast<char*>(bytes) + released, std::min(at, size) - released);
  out.makeRoom(static_cast<size_t>(out.rows), columns, stride);
  out.releaseSpareRoom();
  out.end = out.begin + at;
  out.lines = linesBefore;
}

bool rawfile_engine::blockReadingFits() {
  const rawfile_layout& s = layout_;
  const part_runner* runner = installed_part_runner();
  if (runner == nullptr || runner->partCount == nullptr || runner->runParts == nullptr) return false;
  if (!allowsBlockReading() || !layout_ready_ || writing != 0 || stream == nullptr || record_held ||
      at_end_of_file)
    return false;
  // Each row one line, its fields cut by delimiters, and nothing told
  // while the rows are read.
  if (s.binary_file != 0 || s.record_type != kRecordCrlf || s.record_lines != 1 ||
      s.field_type != kFieldDelimited || s.eol_lenient != 0 || s.eol_action == kEolWarn ||
      s.eol_action == kEolFlow || s.bad_field_action == kBadFieldWarn || (s.raw_flags & kRawFields) != 0)
    return false;
  if (s.program_code == nullptr || s.program_entries == nullptr ||
      !readsOneRecordPerRow(*s.program_code, *s.program_entries))
    return false;
  for (int32_t i = 0; i < columnElementCount(); ++i)
    if (isPaddedText(columnElement(i).type)) return false;
  return runner->partCount(runner->context) >= 2;
}

bool rawfile_engine::startBlockReading() {
  blocks_tried_ = true;
  if (!blockReadingFits()) return false;
  const int64_t position = stream->tell();
  bool kept = blocks_ != nullptr && blocks_->stream_begin == position && blocks_->lines_before == lines_read &&
              blocks_->columns.size() == static_cast<size_t>(columnElementCount());
  for (size_t c = 0; kept && c < blocks_->columns.size(); ++c) {
    const block_column& column = blocks_->columns[c];
    kept = sameType(column.type, columnElement(static_cast<int32_t>(c)), column.text);
  }
  kept = kept && !blocks_->served_released;
  if (!kept) {
    blocks_.reset();
    if (!readBlocks()) return false;
  }
  block_set& set = *blocks_;
  set.block = 0;
  set.row = 0;
  set.text_at = 0;
  set.block_lines = 0;
  serving_blocks_ = true;
  return true;
}

bool rawfile_engine::readDataInOrder(char* data, int64_t position, int64_t size) {
  stream->seek(position);
  for (int64_t got = 0; got < size;) {
    const int32_t part =
        stream->read_chars(data + got, static_cast<int32_t>(std::min<int64_t>(size - got, kLargestRead)));
    // The stream gave less than it holds: the one-thread path reads it.
    if (part <= 0) return false;
    got += part;
  }
  return true;
}

bool rawfile_engine::readDataInParts(char* data, int64_t position, int64_t size, int32_t parts) {
  char probe = 0;
  if (parts < 2 || readBytesAt(position, &probe, 0) < 0) return false;
  struct Work {
    const rawfile_engine* engine;
    char* data;
    int64_t position;
    int64_t size;
    int32_t parts;
    std::atomic<bool> whole{true};
  } work{this, data, position, size, parts};
  const part_runner& runner = *installed_part_runner();
  runner.runParts(
      runner.context, parts,
      [](void* w, int index) {
        auto& job = *static_cast<Work*>(w);
        const int64_t from = job.size * index / job.parts;
        const int64_t to = job.size * (index + 1) / job.parts;
        if (job.engine->readBytesAt(job.position + from, job.data + from, to - from) != to - from)
          job.whole = false;
      },
      &work);
  return work.whole.load();
}

bool rawfile_engine::readBlocks() {
  const int64_t position = stream->tell();
  stream->seek_from(0, kSeekFromEnd);
  const int64_t size = stream->tell() - position;
  stream->seek(position);
  if (size < leastBlockData() || size > kMostBlockData) return false;

  auto set = std::make_unique<block_set>();
  set->stream_begin = position;
  set->lines_before = lines_read;
  set->data_size = size;
  for (int32_t i = 0; i < columnElementCount(); ++i) {
    const DsColumnElement& e = columnElement(i);
    block_column column;
    column.type = e;
    column.text = isTerminatedText(e.type);
    if (!column.text) {
      column.offset = set->fixed_stride;
      column.size = e.storageSize();
      set->fixed_stride += column.size;
    }
    set->columns.push_back(column);
    set->has_texts = set->has_texts || column.text;
  }

  planLeanLayout(*set);

  // Not zeroed first: every byte is read into it next, in parts side by
  // side when the stream can be read so, else in order. A line end past the
  // data ends every scan of its last line, and the bytes after it let the
  // numbers be read a word at a time.
  // A file is viewed in place where it can be: its pages are read as the
  // blocks reach them and given back as they pass them, and no fresh
  // memory is filled with a copy of it.
  const int64_t extra = 1 + static_cast<int64_t>(kWordPadding);
  int64_t origin = 0;
  const int32_t descriptor = viewableDescriptor(origin);
  std::unique_ptr<block_data> viewed =
      descriptor >= 0 ? std::make_unique<block_data>(descriptor, origin + position, size, extra) : nullptr;
  const std::unique_ptr<block_data> owned =
      viewed != nullptr && viewed->get() != nullptr ? std::move(viewed) : std::make_unique<block_data>(size + extra);
  const block_data& data = *owned;
  if (data.get() == nullptr) return false;
  set->viewed = data.viewed();
  data[size] = '\n';
  std::memset(data.get() + size + 1, 0, kWordPadding);
  const part_runner& runner = *installed_part_runner();
  const int32_t parts = std::max(1, runner.partCount(runner.context));
  if (!data.viewed() && !readDataInParts(data.get(), position, size, parts) &&
      !readDataInOrder(data.get(), position, size)) {
    stream->seek(position);
    return false;
  }
  stream->seek(position);

  // Block starts are guessed at the first line end after an even share of
  // the bytes; each is checked against where the block before it ended.
  const int32_t count = std::max<int32_t>(1, static_cast<int32_t>(
                                                 std::min<int64_t>(parts * kBlocksPerPart, size / leastBlockData())));
  std::vector<int64_t> starts(static_cast<size_t>(count) + 1, size);
  starts[0] = 0;
  for (int32_t b = 1; b < count; ++b) {
    int64_t at = std::max(starts[static_cast<size_t>(b) - 1], size * b / count);
    while (at < size && data[at] != '\n' &&
           !(data[at] == '\r' && (at + 1 == size || data[at + 1] != '\n')))
      ++at;
    starts[static_cast<size_t>(b)] = std::min(at + 1, size);
  }
  set->blocks.resize(static_cast<size_t>(count));
  std::vector<std::unique_ptr<block_engine>> engines;
  for (int32_t b = 0; b < count; ++b) {
    block_rows& rows = set->blocks[static_cast<size_t>(b)];
    rows.begin = starts[static_cast<size_t>(b)];
    rows.nominal_end = starts[static_cast<size_t>(b) + 1];
    engines.push_back(std::make_unique<block_engine>(*this, data.get() + rows.begin, size - rows.begin));
  }
  struct Work {
    block_set* set;
    std::vector<std::unique_ptr<block_engine>>* engines;
    const char* data;
    int64_t size;
  } work{set.get(), &engines, data.get(), size};
  runner.runParts(
      runner.context, count,
      [](void* w, int index) {
        auto& job = *static_cast<Work*>(w);
        block_rows& rows = job.set->blocks[static_cast<size_t>(index)];
        try {
          (*job.engines)[static_cast<size_t>(index)]->readBlockRows(rows, *job.set, job.data + rows.begin,
                                                                      job.size - rows.begin);
        } catch (...) {
          // Memory ran out outside a row: the parts raise nothing, and
          // the rows are read one by one instead.
          rows.broken = true;
        }
      },
      &work);
  for (const block_rows& rows : set->blocks)
    if (rows.broken) return false;
  // A file another program shrank beneath its view is read anew, row by row,
  // as it is now.
  if (data.viewed() && platform::fileViewWasCut(data.get())) {
    stream->seek(position);
    return false;
  }

  // A block that did not start where the one before it ended is read again
  // from there; after a failed or final block nothing more is read.
  int64_t expected = 0;
  size_t kept = 0;
  for (; kept < set->blocks.size(); ++kept) {
    block_rows& rows = set->blocks[kept];
    if (rows.begin != expected) {
      block_rows again;
      again.begin = expected;
      again.nominal_end = std::max(expected, rows.nominal_end);
      block_engine engine(*this, data.get() + expected, size - expected);
      engine.readBlockRows(again, *set, data.get() + expected, size - expected);
      rows = std::move(again);
    }
    expected = rows.end;
    if (rows.failed || rows.at_end) {
      ++kept;
      break;
    }
  }
  set->blocks.resize(kept);
  blocks_ = std::move(set);
  return true;
}

void rawfile_engine::tallyUnreadBlockValues(const block_rows& rows, size_t row, int64_t line) {
  // The values a block's reader could not read, told as one thread tells them.
  if (layout_.bad_field_action != kBadFieldTallied) return;
  const block_set& set = *blocks_;
  const size_t columns = set.columns.size();
  for (size_t c = 0; c < columns; ++c)
    if (!set.columns[c].text && rows.state(row, c, columns) == DsStateInvalid)
      tallyUnreadValue(static_cast<int32_t>(c), line);
}

int32_t rawfile_engine::serveBlockRow() {
  block_set& set = *blocks_;
  const rawfile_layout& s = layout_;
  if (set.blocks.empty()) {
    leaveBlocks(0, set.lines_before);
    return -1;
  }
  if (!nextBlockRowReady()) {
    // After the last row of the blocks the one-thread path reads on: the
    // row that failed, which raises its error again, or what follows the
    // last record (nothing, or the lines that end the data).
    const block_rows& rows = set.blocks[set.block];
    leaveBlocks(rows.end, set.lines_before + set.block_lines + rows.lines);
    return -1;
  }
  // The row window ends rows as the reading of a record does.
  if (row_position >= s.last_row) return 0;
  const block_rows& rows = set.blocks[set.block];
  const auto row = static_cast<size_t>(set.row++);
  ++row_position;
  lines_read = set.lines_before + set.block_lines + rows.line(row);
  extra_lines_ = 0;
  tallyBlockRow(lines_read, rows.raggedness(row));
  if ((s.raw_flags & kRawCountingRows) == 0) tallyUnreadBlockValues(rows, row, lines_read);
  const size_t textAt = set.text_at;
  set.text_at = textsEnd(set, rows, row, textAt);
  if ((s.raw_flags & kRawCountingRows) == 0) loadBlockRow(rows, row, textAt);
  return 1;
}

bool rawfile_engine::nextBlockRowReady() {
  block_set& set = *blocks_;
  if (set.blocks.empty()) return false;
  while (set.row >= set.blocks[set.block].rows) {
    const block_rows& rows = set.blocks[set.block];
    if (rows.failed || rows.at_end || set.block + 1 == set.blocks.size()) return false;
    set.block_lines += rows.lines;
    ++set.block;
    set.row = 0;
    set.text_at = 0;
  }
  return true;
}

void rawfile_engine::loadBlockRow(const block_rows& rows, size_t row, size_t textAt) {
  const block_set& set = *blocks_;
  const auto columns = set.columns.size();
  const uint8_t* states = rows.rowStates(row, columns);
  const uint8_t* fixed = rows.fixed.data() + row * static_cast<size_t>(set.fixed_stride);
  for (size_t c = 0; c < columns; ++c) {
    const block_column& column = set.columns[c];
    DsColumnElement& e = columnElement(static_cast<int32_t>(c));
    const uint8_t state = states != nullptr ? states[c] : uint8_t{DsStateValid};
    if (column.text && state != DsStateEmpty) {
      uint32_t length = 0;
      std::memcpy(&length, rows.texts.data() + textAt, sizeof length);
      (void)e.setFromText(rows.texts.data() + textAt + sizeof length, static_cast<int32_t>(length), 0);
      textAt += sizeof length + length;
    } else if (!column.text) {
      // A double's size known here: one word moved rather than a call.
      if (column.size == sizeof(double))
        std::memcpy(e.value(), fixed + column.offset, sizeof(double));
      else
        std::memcpy(e.value(), fixed + column.offset, static_cast<size_t>(column.size));
    }
    e.state = state;
  }
}

int32_t rawfile_engine::serveBlockRows(int32_t most) {
  block_set& set = *blocks_;
  const rawfile_layout& s = layout_;
  if (set.block >= set.blocks.size()) return 0;
  const block_rows& rows = set.blocks[set.block];
  const int64_t n = std::min({int64_t{most}, int64_t{rows.rows} - set.row, int64_t{s.last_row} - row_position});
  if (n <= 0) return 0;
  const auto first = static_cast<size_t>(set.row);
  const size_t last = first + static_cast<size_t>(n) - 1;
  const int64_t base = set.lines_before + set.block_lines;
  const bool counting = (s.raw_flags & kRawCountingRows) != 0;
  if (ragged_.tallying && !counting)
    for (size_t r = first; r <= last; ++r) tallyBlockRow(base + rows.line(r), rows.raggedness(r));
  if (!counting && !rows.states.empty())
    for (size_t r = first; r <= last; ++r) tallyUnreadBlockValues(rows, r, base + rows.line(r));
  size_t textAt = set.text_at;
  size_t lastTextAt = textAt;
  if (set.has_texts) {
    for (size_t r = first; r <= last; ++r) {
      lastTextAt = textAt;
      textAt = textsEnd(set, rows, r, textAt);
    }
  }
  set.row += static_cast<int32_t>(n);
  set.text_at = textAt;
  row_position += static_cast<int32_t>(n);
  lines_read = base + rows.line(last);
  extra_lines_ = 0;
  if (!counting) loadBlockRow(rows, last, lastTextAt);
  return static_cast<int32_t>(n);
}

namespace {

// Rows of values converted on one thread before the host's threads pay.
constexpr size_t kRowsPerConversionPart = 8192;

}  // namespace

void rawfile_engine::convertBlockColumns(const std::vector<block_segment>& segments, size_t rows,
                                         const column_targets& targets) {
  struct Work {
    const block_set* set;
    const std::vector<block_segment>* segments;
    size_t rows;
    const column_targets* targets;
    int32_t parts;
  } work{blocks_.get(), &segments, rows, &targets, 1};
  const auto part = [](void* w, int index) {
    const auto& job = *static_cast<const Work*>(w);
    const block_set& set = *job.set;
    const column_targets& t = *job.targets;
    // The part's share of the rows, as rows of the targets.
    const size_t from = job.rows * static_cast<size_t>(index) / static_cast<size_t>(job.parts);
    const size_t to = job.rows * (static_cast<size_t>(index) + 1) / static_cast<size_t>(job.parts);
    const size_t columns = set.columns.size();
    const auto stride = static_cast<size_t>(set.fixed_stride);
    for (const block_segment& segment : *job.segments) {
      const size_t begin = std::max(from, segment.target);
      const size_t end = std::min(to, segment.target + segment.count);
      if (begin >= end) continue;
      const size_t first = segment.first + (begin - segment.target);
      for (int32_t k = 0; k < t.count; ++k) {
        const auto c = static_cast<size_t>(t.columns[k]);
        const block_column& column = set.columns[c];
        const DsFieldDescriptor& wanted = t.wanted[k];
        double* out = t.targets[k] + t.offset + begin;
        const uint8_t* states = segment.rows->rowStates(first, columns);
        const uint8_t* fixed = segment.rows->fixed.data() + first * stride + static_cast<size_t>(column.offset);
        // A valid double read as a double is the copy the conversion makes.
        const bool copies = column.type.type == DsTypeDouble && wanted.type == DsTypeDouble;
        if (copies && states == nullptr) {
          for (size_t r = 0; r < end - begin; ++r) std::memcpy(out + r, fixed + r * stride, sizeof(double));
          continue;
        }
        for (size_t r = 0; r < end - begin; ++r) {
          const uint8_t sourceState = states != nullptr ? states[r * columns + c] : uint8_t{DsStateValid};
          if (copies && sourceState == DsStateValid) {
            std::memcpy(out + r, fixed + r * stride, sizeof(double));
            continue;
          }
          double value = t.missing;
          int32_t state = DsStateInvalid;
          (void)convertElement(column.type, fixed + r * stride, sourceState, wanted, &value, &state);
          out[r] = state == DsStateValid ? value : t.missing;
        }
      }
    }
  };
  const part_runner* runner = installed_part_runner();
  if (runner != nullptr && runner->partCount != nullptr && runner->runParts != nullptr &&
      rows >= 2 * kRowsPerConversionPart) {
    work.parts = static_cast<int32_t>(std::min<size_t>(
        static_cast<size_t>(std::max(1, runner->partCount(runner->context))), rows / kRowsPerConversionPart));
  }
  if (work.parts < 2) {
    work.parts = 1;
    part(&work, 0);
    return;
  }
  runner->runParts(runner->context, work.parts, part, &work);
}

int32_t rawfile_engine::readColumnRows(int32_t count, const int32_t* columns, const DsFieldDescriptor* wanted,
                                       double* const* targets, double missing, int32_t most,
                                       const row_visitor* visitor) {
  requireTable();
  bool fixedOnly = true;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t type = columnElement(columns[k]).type;
    fixedOnly = fixedOnly && !isTerminatedText(type) && !isPaddedText(type);
  }
  int32_t n = 0;
  std::vector<block_segment> segments;
  while (n < most) {
    if (serving_blocks_ && fixedOnly) {
      // The rows of the blocks up to `most`, however many blocks they
      // span, are converted in one run.
      segments.clear();
      size_t taken = 0;
      while (n + static_cast<int32_t>(taken) < most && nextBlockRowReady()) {
        const block_set& set = *blocks_;
        const block_rows& rows = set.blocks[set.block];
        const auto first = static_cast<size_t>(set.row);
        const size_t textAt = set.text_at;
        const int32_t served = serveBlockRows(most - n - static_cast<int32_t>(taken));
        if (served == 0) break;
        segments.push_back({&rows, first, static_cast<size_t>(served), taken, textAt});
        taken += static_cast<size_t>(served);
      }
      if (taken > 0) {
        convertBlockColumns(segments, taken, column_targets{count, columns, wanted, targets, missing, n});
        if (visitor != nullptr) {
          const size_t visited = visitBlockRows(segments, *visitor, n);
          if (visited < taken) return n + static_cast<int32_t>(visited);
        }
        n += static_cast<int32_t>(taken);
        releaseServedBlocks();
        continue;
      }
    }
    if (!readRow()) break;
    storeColumnValues(count, columns, wanted, targets, missing, n);
    if (visitor != nullptr && !visitor->visit(visitor->context, n)) return n;
    ++n;
  }
  return n;
}

size_t rawfile_engine::visitBlockRows(const std::vector<block_segment>& segments, const row_visitor& visitor,
                                      int32_t base) {
  // Each row into the elements in turn, as serveBlockRow would leave it;
  // the last one stays there, as after serveBlockRows.
  const block_set& set = *blocks_;
  size_t visited = 0;
  for (const block_segment& segment : segments) {
    size_t textAt = segment.text_at;
    for (size_t r = segment.first; r < segment.first + segment.count; ++r, ++visited) {
      loadBlockRow(*segment.rows, r, textAt);
      textAt = textsEnd(set, *segment.rows, r, textAt);
      if (!visitor.visit(visitor.context, base + static_cast<int32_t>(visited))) return visited;
    }
  }
  return visited;
}

size_t rawfile_engine::textsEnd(const block_set& set, const block_rows& rows, size_t row, size_t textAt) {
  if (!set.has_texts) return textAt;
  const auto columns = set.columns.size();
  for (size_t c = 0; c < columns; ++c) {
    if (!set.columns[c].text || rows.state(row, c, columns) == DsStateEmpty) continue;
    uint32_t length = 0;
    std::memcpy(&length, rows.texts.data() + textAt, sizeof length);
    textAt += sizeof length + length;
  }
  return textAt;
}

void rawfile_engine::releaseServedBlocks() {
  if (blocks_ == nullptr || (layout_.raw_flags & kRawCountingRows) != 0) return;
  block_set& set = *blocks_;
  for (size_t b = 0; b < set.block && b < set.blocks.size(); ++b) {
    if (set.blocks[b].room == 0 && set.blocks[b].texts.empty()) continue;
    set.blocks[b].releaseStorage();
    set.served_released = true;
  }
}

void releaseBlocks(std::unique_ptr<block_set> set) {
  const part_runner* runner = installed_part_runner();
  if (set == nullptr || set->blocks.size() < 2 || runner == nullptr || runner->partCount == nullptr ||
      runner->runParts == nullptr || runner->partCount(runner->context) < 2)
    return;
  // The storage of many megabytes goes side by side: one thread takes long
  // over its pages.
  runner->runParts(
      runner->context, static_cast<int>(set->blocks.size()),
      [](void* w, int index) { static_cast<block_set*>(w)->blocks[static_cast<size_t>(index)] = block_rows(); },
      set.get());
}

void rawfile_engine::leaveBlocks(int64_t offset, int64_t lines) {
  serving_blocks_ = false;
  const int32_t position = row_position;
  const block_set& set = *blocks_;
  const int64_t streamAt = set.stream_begin + offset;
  resetRecordState();
  row_position = position;
  stream->seek(streamAt);
  window_base_ = streamAt;
  lines_read = lines;
  // The rows after a count are read from the kept blocks; once read they
  // are not needed again.
  if ((layout_.raw_flags & kRawCountingRows) == 0) releaseBlocks(std::move(blocks_));
}

}  // namespace tamrix::dataset
